// The word lists and the word operations over texts and tokens.
#include "ask/words.h"

#include <algorithm>
#include <array>

#include "text/unicode.h"

namespace ask {
namespace {

constexpr std::array<std::string_view, 110> kStopWords = {
    "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was", "were",
    "be", "been", "by", "with", "from", "as", "that", "this", "these", "those", "it", "its", "what",
    "which", "who", "whom", "find", "compute", "calculate", "determine", "given", "give", "using",
    "use", "how", "does", "do", "if", "when", "where", "there", "then", "than", "into", "per", "has",
    "have", "had", "will", "would", "can", "could", "should", "must", "we", "you", "your", "our", "i",
    "me", "my", "they", "their", "he", "she", "his", "her", "them", "so", "such", "each", "any",
    "all", "some", "about", "after", "before", "over", "under", "between", "through", "during",
    "out", "up", "down", "off", "not", "no", "only", "also", "very", "just", "please", "evaluate",
    "obtain", "get", "whats", "what's", "let", "suppose", "assume", "consider", "value", "result",
    "answer"};

constexpr std::array<std::string_view, 26> kListNouns = {
    "set", "data", "list", "item", "value", "given", "score", "point", "these", "those",
    "above", "below", "entry", "group", "sample", "number", "series", "result", "figure",
    "record", "dataset", "reading", "following", "collection", "observation", "measurement"};

struct Greek {
  std::string_view letter;
  std::string_view name;
};
constexpr std::array<Greek, 12> kGreek = {{{"α", "alpha"}, {"β", "beta"}, {"δ", "delta"},
                                           {"Δ", "delta"}, {"θ", "theta"}, {"λ", "lambda"},
                                           {"μ", "mu"}, {"µ", "mu"}, {"π", "pi"}, {"ρ", "rho"},
                                           {"σ", "sigma"}, {"ω", "omega"}}};

template <size_t N>
std::array<std::string_view, N> sorted(std::array<std::string_view, N> words) {
  std::sort(words.begin(), words.end());
  return words;
}

}  // namespace

size_t char_count(std::string_view s) {
  size_t n = 0;
  for (const char c : s) n += !py::utf8_is_continuation(static_cast<unsigned char>(c));
  return n;
}

std::vector<std::string_view> hyphen_pieces(std::string_view s) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (from <= s.size()) {
    const size_t to = std::min(s.find('-', from), s.size());
    if (to > from) out.push_back(s.substr(from, to - from));
    from = to + 1;
  }
  return out;
}

bool is_stop_word(std::string_view word) {
  static const auto words = sorted(kStopWords);
  return std::binary_search(words.begin(), words.end(), word);
}

bool is_list_noun(std::string_view word) {
  static const auto words = sorted(kListNouns);
  return std::binary_search(words.begin(), words.end(), word);
}

std::string without_apostrophes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c != '\'') out.push_back(c);
  }
  return out;
}

std::string normalize_word(std::string_view w) {
  for (const Greek& g : kGreek) {
    if (w == g.letter) return std::string(g.name);
  }
  if (w == "times") return std::string(w);
  const size_t c = char_count(w);
  if (c < 4) return std::string(w);
  if (c >= 5 && w.ends_with("ies")) return std::string(w.substr(0, w.size() - 3)) + "y";
  if (w.ends_with("s") && !w.ends_with("ss") && !w.ends_with("us") && !w.ends_with("is")) {
    return std::string(w.substr(0, w.size() - 1));
  }
  return std::string(w);
}

std::vector<std::string> text_words(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokenize(text)) {
    if (t.kind != TokenKind::Word) continue;
    const std::string clean = without_apostrophes(t.lower);
    if (!is_stop_word(clean)) {
      std::string norm = normalize_word(clean);
      if (!is_stop_word(norm)) out.push_back(std::move(norm));
    }
    if (clean.find('-') != std::string::npos) {
      for (const std::string_view piece : hyphen_pieces(clean)) {
        if (!is_stop_word(piece)) out.push_back(normalize_word(piece));
      }
    }
  }
  return out;
}

std::vector<std::string> question_words(const Tokens& tokens) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    for (const std::string_view piece : hyphen_pieces(t.lower)) out.push_back(without_apostrophes(piece));
  }
  return out;
}

std::optional<std::pair<std::string, float>> ContentWords::next() {
  if (left_ == 0) return std::nullopt;
  while (pos_ < tokens_.size()) {
    const QuestionToken& t = tokens_[pos_++];
    if (t.kind != TokenKind::Word) continue;
    std::string norm = normalize_word(without_apostrophes(t.lower));
    if (is_stop_word(norm) || seen_.contains(norm)) continue;
    seen_.insert(norm);
    --left_;
    return std::make_pair(std::move(norm), 1.0f);
  }
  return std::nullopt;
}

}  // namespace ask
