// The application's capability search with its one-entry cache.
#include "search/capability_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

#include "ask/search.h"
#include "data/builtin_data.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "lib/model_info.h"

namespace search {

namespace {

// The code point at `i` and its length in bytes; a malformed byte reads as
// itself, which is never white space.
char32_t code_point_at(std::string_view s, size_t i, size_t& len) {
  // The high bits of the lead byte give the length: 0xE3 >> 4 is 14, so three bytes. A
  // continuation byte or an impossible lead gives 0 and is handled as malformed.
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // Also catches a sequence cut off by the end of the text. A length of 1 keeps the callers' loops
  // moving forward, and U+FFFD is not in the white-space list.
  if (n == 0 || i + n > s.size()) {
    len = 1;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte, then each continuation byte adds six. For E3
  // 80 80, 0xE3 & 0x0F is 3, and two shifts by six make 0x3000, the ideographic space.
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 2) {
      len = 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  len = n;
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The byte offset where the trailing white space begins.
size_t white_space_tail(std::string_view s) {
  // Scans forwards, since sequences are decoded from their lead byte, and remembers the end of the
  // last character that is not white. "ab  " gives 2; a text of white space only gives 0.
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    size_t len = 1;
    char32_t c = code_point_at(s, i, len);
    i += len;
    if (!is_white_space(c)) end = i;
  }
  return end;
}

// The limit belongs to the key along with the query, because the stored hits are already cut to
// it.
struct CacheEntry {
  std::string query;
  size_t limit = 0;
  std::vector<app::SearchHit> hits;
};

// The mutex, like the cache entry below, is allocated once and never deleted, so a thread still
// searching while the program exits does not meet a destroyed object.
std::mutex& cache_mutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
std::optional<CacheEntry>& cache() {
  static auto* entry = new std::optional<CacheEntry>();
  return *entry;
}
std::atomic<size_t> g_runs{0};

const std::string kModelId = "transportation";

std::string text_member(const json::Value& item, std::string_view key) {
  const json::Value* v = item.find(key);
  return v && v->is_string() ? v->text() : std::string();
}

// A missing, non-numeric or non-finite score becomes 0. A NaN must not get through, as it would
// compare as equal to every score and upset the ordering in run_search.
float score_of(const json::Value& item) {
  const json::Value* v = item.find("score");
  if (!v || !v->is_number()) return 0.0f;
  std::optional<double> d = v->to_double();
  if (!d || !std::isfinite(*d)) return 0.0f;
  return static_cast<float>(*d);
}

std::vector<app::SearchHit> run_search(std::string_view query, size_t limit) {
  g_runs.fetch_add(1, std::memory_order_relaxed);
  model::force_builtin_model();
  std::string text;
  try {
    text = ask::search(query, limit);
  } catch (...) {
    return {};
  }
  std::optional<json::Value> parsed = json::parse(text, nullptr);
  std::vector<app::SearchHit> hits;
  // Text that does not parse as an array gives no hits, and single items without a text key are
  // skipped, so one bad item does not lose the rest.
  if (!parsed || !parsed->is_array()) return hits;
  for (const json::Value& item : parsed->items()) {
    if (!item.is_object()) continue;
    const json::Value* key = item.find("key");
    if (!key || !key->is_string()) continue;
    hits.push_back(make_hit(kModelId, key->text(), text_member(item, "name"), text_member(item, "topic"),
                            score_of(item)));
  }
  try {
    // The shares are fetched before any hit is changed, so a throw leaves every hit with the match
    // it got from make_hit. Once they are there, a hit missing from them gets 0.
    const std::vector<std::pair<std::string, float>> shares = ask::query_shares(model::BUILTIN.model(), query);
    for (app::SearchHit& hit : hits) {
      hit.match = 0.0f;
      for (const auto& [key, share] : shares) {
        if (key == hit.key) hit.match = share;
      }
    }
  } catch (...) {
    // Without the measure every hit counts as close.
  }
  // Ties on score fall to the model id and then the key, so equal scores come out in the same
  // order on every run.
  std::stable_sort(hits.begin(), hits.end(), [](const app::SearchHit& a, const app::SearchHit& b) {
    if (a.score > b.score) return true;
    if (b.score > a.score) return false;
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
  });
  // Cut only after sorting, so that the hits dropped are the lowest ranked.
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

}  // namespace

std::string_view trim_white_space_start(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 1;
    if (!is_white_space(code_point_at(text, i, len))) break;
    i += len;
  }
  return text.substr(i);
}

std::string_view trim_white_space(std::string_view text) {
  std::string_view start = trim_white_space_start(text);
  return start.substr(0, white_space_tail(start));
}

std::vector<app::SearchHit> search_capabilities(std::string_view query, size_t limit) {
  // Only the start is trimmed, so "bus" and "bus " are separate queries to the cache and to the
  // reader.
  std::string_view trimmed = trim_white_space_start(query);
  if (trimmed.empty()) return {};
  {
    std::lock_guard<std::mutex> lock(cache_mutex());
    if (cache() && cache()->query == trimmed && cache()->limit == limit) return cache()->hits;
  }
  // The search runs without the lock, so a slow one does not hold up other threads. Two threads
  // that miss on the same query both search, and the later one's entry stays.
  std::vector<app::SearchHit> hits = run_search(trimmed, limit);
  std::lock_guard<std::mutex> lock(cache_mutex());
  cache() = CacheEntry{std::string(trimmed), limit, hits};
  return hits;
}

app::SearchHit make_hit(std::string_view model_id, std::string_view key, std::string_view name,
                        std::string_view topic, float score) {
  app::SearchHit hit;
  hit.key = std::string(key);
  hit.model_id = std::string(model_id);
  hit.score = score;
  // Names are settled in steps: the caller's name, or the key when that is empty, and then the
  // index's name and topic over both when it lists the key.
  hit.name = name.empty() ? std::string(key) : std::string(name);
  hit.topic = std::string(topic);
  const data::IndexModel* entry = data::find_index_model(data::models_index(), model_id);
  if (entry) {
    hit.model_name = entry->display;
    if (std::optional<data::TripleHit> found = data::find_triple(*entry, key)) {
      hit.name = found->triple->name;
      hit.topic = found->topic->name;
    }
  } else {
    hit.model_name = std::string(model_id);
  }
  return hit;
}

std::vector<app::SearchHit> close_hits(std::vector<app::SearchHit> hits) {
  // A hit exactly at kCloseMatch stays.
  std::erase_if(hits, [](const app::SearchHit& hit) { return hit.match < kCloseMatch; });
  return hits;
}

size_t search_runs() { return g_runs.load(std::memory_order_relaxed); }

}  // namespace search
