// The phrase reader; its word lists are the reader data's.
#include "ask/phrase.h"

#include <algorithm>

#include "ask/words.h"

namespace ask {
namespace {

constexpr size_t kMaxHead = 8;
constexpr size_t kMaxQualifier = 6;

}  // namespace

bool opens_data(const Tokens& tokens, size_t from, size_t end) {
  end = std::min(end, tokens.size());
  for (size_t k = from; k < end; ++k) {
    const QuestionToken& t = tokens[k];
    const bool digits = std::any_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (t.kind == TokenKind::Number || (t.kind == TokenKind::Group && digits)) {
      return k == from || tokens[k - 1].kind != TokenKind::Word || !is_rule_word(RuleWords::ValueOpeners, tokens[k - 1].lower);
    }
    if (t.kind != TokenKind::Symbol) continue;
    if (one_of(t.text, {"=", ":"})) return true;
    if (one_of(t.text, {",", ".", "?", "!", ";"})) return false;
  }
  return false;
}

Phrase read_phrase(const Tokens& tokens, size_t start, size_t end) {
  end = std::min(end, tokens.size());
  Phrase out;
  size_t i = start;
  for (; i < end && out.head.size() < kMaxHead; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word) {
      if (!out.head.empty()) break;
      if (t.kind == TokenKind::Number || one_of(t.text, {"'", "%"})) continue;
      // "Expected: the offsets at 60 m": the colon after a request's word
      // opens what it asks for; "CALC: SLOW VEH 70KMH" opens the data.
      if (t.text == ":" && !opens_data(tokens, i + 1, end)) continue;
      return out;
    }
    std::string w = without_apostrophes(t.lower);
    // "w/" and "w/o" are "with" and "without".
    if (w == "w" && i + 1 < end && tokens[i + 1].text == "/") break;
    if (out.head.empty()) {
      if (is_phrase_word(PhraseWord::Filler, w)) continue;
    } else if (is_phrase_word(PhraseWord::Stop, w)) {
      break;
    }
    out.head.push_back(std::move(w));
  }
  if (i < end && is_phrase_word(PhraseWord::QualifierOpener, tokens[i].lower)) {
    for (size_t j = i + 1; j < end && out.qualifier.size() < kMaxQualifier; ++j) {
      if (tokens[j].kind != TokenKind::Word) break;
      std::string w = without_apostrophes(tokens[j].lower);
      if (is_phrase_word(PhraseWord::QualifierSkip, w)) continue;
      if (is_phrase_word(PhraseWord::Stop, w)) break;
      out.qualifier.push_back(std::move(w));
    }
  }
  return out;
}

}  // namespace ask
