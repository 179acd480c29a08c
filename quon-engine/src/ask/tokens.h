// The question reader's tokens: a question in words or a search query cut
// into words, numbers, bracketed lists and single characters. Every later
// step of the reader and of the capability search reads text through these.
// What the tokens mean (words, units, stated values) is decided elsewhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ask {

enum class TokenKind : uint8_t { Word, Number, Group, Symbol };

struct QuestionToken {
  std::string lower;  // the text in full lower case (a parenthesised list: a plain copy)
  std::string text;   // as written, after the character normalisation
  double value;       // a Number's decimal value (NaN when it does not read); NaN otherwise
  bool spaced;        // first of the text, or white space just before it
  TokenKind kind;
  // A count said in words before what it counts ("three cars"): no value
  // of a capability that counts nothing.
  bool said_count = false;
  // First of its line: a report's section number opens one ("2.4
  // Transition curves").
  bool opens_line = false;
};

using Tokens = std::vector<QuestionToken>;

// Whether `text` is one of `texts`: the short closed lists of small words
// and marks ("a", "an", "the"; ",", ";") that a rule compares one token with.
inline bool one_of(std::string_view text, std::initializer_list<std::string_view> texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Only the first kMaxChars characters are read, and reading stops once
// kMaxTokens tokens exist.
inline constexpr size_t kMaxChars = 2000;
inline constexpr size_t kMaxTokens = 400;

// Never fails: any text, the empty one included, gives a list.
Tokens tokenize(std::string_view text);
// A question's abbreviations of single letters with their points ("w.r.t.",
// "e.g.") as one word each ("wrt"): their points end no sentence. The last
// point stays before a capital, a line's end or the end of the text.
std::string join_dotted_letters(std::string_view text);
// The text without the terminal colour and cursor codes written out in it
// ("\x1b[0m", "^[[1;32m", "\033[K"): read before TeX markup is, whose
// commands they would otherwise open ("\x" is no command).
std::string without_written_codes(std::string_view text);

// The marks that end a sentence (". ; ? !") and, with them, those that end
// a clause within one (", :").
inline bool ends_sentence(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";");
}
inline bool ends_clause(const QuestionToken& t) {
  return ends_sentence(t) || (t.kind == TokenKind::Symbol && (t.text == "," || t.text == ":"));
}

// Whether the token at `i` opens a line that names its own value with a
// name and its "=" or ":" ("Cd = 0.30"): no word or unit of that line is
// the value's that ends the line before ("eff 0.90").
bool opens_named_line(const Tokens& tokens, size_t i);

}  // namespace ask
