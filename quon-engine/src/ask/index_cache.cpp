// The process-wide cache of reader indexes and the model fingerprint that
// keys it. An index is built outside the cache's lock; a thread that asks for
// an index that another thread is building waits for that build instead of
// making its own.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>

#include "ask/index.h"
#include "json/json.h"
#include "model/record.h"

namespace ask {
namespace {

constexpr size_t kMaxCachedIndexes = 64;
constexpr char kTextEnd = static_cast<char>(0xFF);

uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
  void absorb(uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

uint64_t read_le(const unsigned char* p, size_t n) {
  uint64_t m = 0;
  for (size_t i = 0; i < n; ++i) m |= static_cast<uint64_t>(p[i]) << (8 * i);
  return m;
}

// SipHash-1-3 of bytes given in pieces, as of their concatenation, so
// that a long text is hashed where it lies instead of copied first.
class SipStream {
 public:
  SipStream(uint64_t k0, uint64_t k1)
      : s_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
           k1 ^ 0x7465646279746573ULL} {}
  void add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    length_ += n;
    if (held_ > 0) {
      const size_t take = std::min(n, 8 - held_);
      std::memcpy(tail_ + held_, p, take);
      held_ += take, p += take, n -= take;
      if (held_ < 8) return;
      s_.absorb(read_le(tail_, 8));
      held_ = 0;
    }
    for (; n >= 8; p += 8, n -= 8) s_.absorb(read_le(p, 8));
    std::memcpy(tail_, p, n);
    held_ = n;
  }
  uint64_t finish() {
    s_.absorb(read_le(tail_, held_) | (static_cast<uint64_t>(length_ & 0xFF) << 56));
    s_.v2 ^= 0xFF;
    for (int r = 0; r < 3; ++r) s_.round();
    return s_.v0 ^ s_.v1 ^ s_.v2 ^ s_.v3;
  }

 private:
  SipState s_;
  unsigned char tail_[8] = {};
  size_t held_ = 0;
  uint64_t length_ = 0;
};

// The fingerprint's byte stream: texts end in 0xFF, counts are 8 bytes
// little-endian.
class Stream {
 public:
  void text(std::string_view s) {
    hash_.add(s);
    hash_.add(std::string_view(&kTextEnd, 1));
  }
  void count(uint64_t n) {
    char le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    hash_.add(std::string_view(le, 8));
  }
  uint64_t finish() { return hash_.finish(); }

 private:
  SipStream hash_{0, 0};
};

// A 64-bit mix of a word (the finaliser of SplitMix64).
uint64_t mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Up to eight bytes of a text from `at`, little-endian.
inline uint64_t word_at(std::string_view s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return s.size() - at >= 8 ? read_le(p, 8) : read_le(p, s.size() - at);
}

// A digest of the corpus cheap enough for every search, which a hash of
// all its texts is not (it takes several searches' time): the number of
// questions and, each in its place, the length of the question's key and
// text with their first, middle and last eight bytes. Questions added,
// dropped, moved, given another key or a text of another length all change
// it; an edit inside a long text that keeps its length and those bytes
// does not.
uint64_t corpus_digest(const json::Value& questions) {
  uint64_t digest = mix(questions.items().size());
  uint64_t place = 0;
  auto add = [&](uint64_t word) { digest += mix(word + ++place * 0x9e3779b97f4a7c15ULL); };
  for (const json::Value& q : questions.items()) {
    for (const json::Member& m : q.members()) {
      if (!m.second.is_string()) continue;
      const std::string_view v = m.second.text();
      add(v.size() ^ (static_cast<uint64_t>(m.first == "key") << 63));
      if (v.empty()) continue;
      const size_t last = v.size() >= 8 ? v.size() - 8 : 0;
      add(word_at(v, 0) ^ rotl(word_at(v, last), 21) ^ rotl(word_at(v, std::min(v.size() / 2, last)), 42));
    }
  }
  return digest;
}

using IndexPtr = std::shared_ptr<const ReaderIndex>;

struct CacheSlot {
  const model::Model* model;
  uint64_t fingerprint;
  std::shared_future<IndexPtr> index;
};

struct Cache {
  std::mutex mutex;
  std::deque<CacheSlot> slots;  // oldest first
  bool broken = false;          // a thread failed while holding the lock
};

Cache& cache() {
  static Cache* c = new Cache();  // never destroyed: detached threads may use it
  return *c;
}

std::atomic<uint64_t> g_builds{0};

IndexPtr build(const model::Model& model) {
  ++g_builds;
  return std::make_shared<const ReaderIndex>(build_index(model));
}

}  // namespace

uint64_t siphash13(std::string_view bytes, uint64_t k0, uint64_t k1) {
  SipStream s(k0, k1);
  s.add(bytes);
  return s.finish();
}

uint64_t model_fingerprint(const model::Model& model) {
  Stream st;
  st.text(model.model);
  st.text(model.version);
  st.count(model.forms.size());
  for (const model::Relation& r : model.relations) st.text(r.key);
  for (const model::Procedure& p : model.procedures) {
    st.text(p.key);
    st.text(p.name);
    st.count(p.templates.size());
    st.count(p.inputs.size());
  }
  // The corpus the ranking learns from makes another index.
  if (const json::Value* questions = corpus_questions(model)) st.count(corpus_digest(*questions));
  return st.finish();
}

uint64_t index_builds() { return g_builds.load(); }

std::shared_ptr<const ReaderIndex> reader_index(const model::Model& model) {
  const uint64_t fp = model_fingerprint(model);
  Cache& c = cache();
  std::promise<IndexPtr> promise;
  {
    std::unique_lock lock(c.mutex);
    if (c.broken) {
      lock.unlock();
      return build(model);
    }
    try {
      for (const CacheSlot& s : c.slots) {
        if (s.model == &model && s.fingerprint == fp) {
          std::shared_future<IndexPtr> found = s.index;
          lock.unlock();
          return found.get();  // waits when another thread is still building it
        }
      }
      if (c.slots.size() >= kMaxCachedIndexes) c.slots.pop_front();
      c.slots.push_back(CacheSlot{&model, fp, promise.get_future().share()});
    } catch (...) {
      c.broken = true;
      throw;
    }
  }
  try {
    IndexPtr index = build(model);
    promise.set_value(index);
    return index;
  } catch (...) {
    // Waiters see the failure; the next caller builds again.
    promise.set_exception(std::current_exception());
    std::lock_guard lock(c.mutex);
    std::erase_if(c.slots, [&](const CacheSlot& s) { return s.model == &model && s.fingerprint == fp; });
    throw;
  }
}

}  // namespace ask
