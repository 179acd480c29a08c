// The process-wide cache of reader indexes and the model fingerprint that
// keys it. An index is built outside the cache's lock; a thread that asks for
// an index that another thread is building waits for that build instead of
// making its own.
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>

#include "ask/index.h"
#include "model/record.h"

namespace ask {
namespace {

constexpr size_t kMaxCachedIndexes = 64;
constexpr unsigned char kTextEnd = 0xFF;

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

// The fingerprint's byte stream: texts end in 0xFF, counts are 8 bytes
// little-endian.
class Stream {
 public:
  void text(std::string_view s) {
    bytes_.append(s);
    bytes_.push_back(static_cast<char>(kTextEnd));
  }
  void count(uint64_t n) {
    char le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes_.append(le, 8);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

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
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) s.absorb(read_le(p + i, 8));
  s.absorb(read_le(p + i, n - i) | (static_cast<uint64_t>(n & 0xFF) << 56));
  s.v2 ^= 0xFF;
  for (int r = 0; r < 3; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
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
  return siphash13(st.bytes());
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
