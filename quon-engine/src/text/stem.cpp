// Snowball's stemmer object holds the word it works on, so a thread never
// shares one: each thread makes its own on first use and frees it when the
// thread ends.
#include "text/stem.h"

#include <libstemmer.h>

#include <memory>

namespace text {
namespace {

// Longer than any word; such a token is left as it is rather than stemmed.
constexpr size_t kMaxWordBytes = 64;

struct StemmerDelete {
  void operator()(sb_stemmer* s) const { sb_stemmer_delete(s); }
};

sb_stemmer* thread_stemmer() {
  thread_local const std::unique_ptr<sb_stemmer, StemmerDelete> stemmer(sb_stemmer_new("english", "UTF_8"));
  return stemmer.get();
}

}  // namespace

std::string english_stem(std::string_view word) {
  sb_stemmer* s = thread_stemmer();
  if (s == nullptr || word.empty() || word.size() > kMaxWordBytes) return std::string(word);
  const sb_symbol* out =
      sb_stemmer_stem(s, reinterpret_cast<const sb_symbol*>(word.data()), static_cast<int>(word.size()));
  if (out == nullptr) return std::string(word);
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(sb_stemmer_length(s)));
}

}  // namespace text
