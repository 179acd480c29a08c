// The phrase reader and its word lists.
#include "ask/phrase.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ask/words.h"

namespace ask {
namespace {

constexpr size_t kMaxHead = 8;
constexpr size_t kMaxQualifier = 6;

// Skipped before the first head word.
constexpr std::array<std::string_view, 29> kFillers = {
    "a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this", "that", "will",
    "much", "many", "their", "these", "would", "value", "exact", "total", "values", "needed",
    "required", "expected", "resulting", "numerical", "approximate", "corresponding"};

// End a phrase.
constexpr std::array<std::string_view, 55> kStops = {
    "given", "with", "when", "if", "where", "using", "that", "which", "whose", "assuming", "for",
    "from", "of", "in", "at", "to", "by", "on", "after", "before", "under", "between", "while",
    "as", "than", "and", "or", "is", "are", "was", "were", "be", "will", "does", "do", "would",
    "should", "can", "could", "must", "has", "have", "had", "about", "around", "over", "across",
    "among", "within", "per", "versus", "vs", "into", "onto", "through"};

constexpr std::array<std::string_view, 5> kQualifierOpeners = {"of", "in", "for", "about", "around"};

constexpr std::array<std::string_view, 10> kQualifierSkips = {"a", "an", "of", "the", "its",
                                                              "for", "this", "each", "these", "their"};

template <size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

}  // namespace

Phrase read_phrase(const Tokens& tokens, size_t start, size_t end) {
  end = std::min(end, tokens.size());
  Phrase out;
  size_t i = start;
  for (; i < end && out.head.size() < kMaxHead; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word) {
      if (!out.head.empty()) break;
      if (t.kind == TokenKind::Number || t.text == "'" || t.text == "%") continue;
      return out;
    }
    std::string w = without_apostrophes(t.lower);
    // "w/" and "w/o" are "with" and "without".
    if (w == "w" && i + 1 < end && tokens[i + 1].text == "/") break;
    if (out.head.empty()) {
      if (in(kFillers, w)) continue;
    } else if (in(kStops, w)) {
      break;
    }
    out.head.push_back(std::move(w));
  }
  if (i < end && in(kQualifierOpeners, tokens[i].lower)) {
    for (size_t j = i + 1; j < end && out.qualifier.size() < kMaxQualifier; ++j) {
      if (tokens[j].kind != TokenKind::Word) break;
      std::string w = without_apostrophes(tokens[j].lower);
      if (in(kQualifierSkips, w)) continue;
      if (in(kStops, w)) break;
      out.qualifier.push_back(std::move(w));
    }
  }
  return out;
}

}  // namespace ask
