// The tokenizer of the expression reader: Python's tokens over a normalised
// text (numbers, names with letters beyond ASCII, string literals with their
// prefixes, comments, line joins, operators), with the bracket depth that
// decides whether a line break ends the expression. It only tells tokens
// apart; whether they form an expression is the parser's question.
#include <string>

#include "pysym/symparse.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace symparse {

namespace {

using Chars = std::u32string;

// Longest first: three characters, then two, then one.
constexpr std::u32string_view kOps3[] = {U"**=", U"//=", U">>=", U"<<=", U"..."};
// The order inside a table does not matter, since its entries are equally long and at most one can
// match at a given place.
constexpr std::u32string_view kOps2[] = {U"**", U"//", U"<<", U">>", U"<=", U">=", U"==", U"!=", U"->", U":=",
                                         U"+=", U"-=", U"*=", U"/=", U"%=", U"&=", U"|=", U"^=", U"@="};
// There is no "!" here, so it is accepted only as part of "!=".
constexpr std::u32string_view kOps1 = U"+-*/%@&|^~<>()[]{},:.;=";

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// U+00AA is the first letter beyond ASCII, so the bound spares lower characters the Unicode
// lookup.
bool name_start(char32_t c) { return ascii_letter(c) || c == '_' || (c >= 0xAA && py::is_alphabetic(c)); }
bool name_part(char32_t c) {
  return ascii_letter(c) || ascii_digit(c) || c == '_' || (c >= 0xAA && (py::is_alphabetic(c) || py::is_numeric(c)));
}
bool is_quote(char32_t c) { return c == '"' || c == '\''; }

// From here on positions count code points, not bytes. decode_utf8 moves i forward itself, which
// is why the loop has no step, and malformed input becomes the replacement character instead of
// failing.
Chars decode(std::string_view s) {
  Chars out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(text::decode_utf8(s, i).value_or(text::kReplacementChar));
  return out;
}

std::string encode(const Chars& c, size_t from, size_t to) {
  std::string s;
  for (size_t k = from; k < to; ++k) text::append_utf8(s, c[k]);
  return s;
}

bool trimmed_piece_ok(const Chars& c, size_t from, size_t to) {
  while (from < to && py::is_space(c[from])) ++from;
  return from == to || c[from] == '#';
}

// Past the end of the string literal whose opening quote is at i, or
// nothing when it does not close.
std::optional<size_t> string_end(const Chars& c, size_t i) {
  // An empty literal such as "" fails the triple-quote test and falls to the second loop, which
  // closes it at i + 1.
  const char32_t q = c[i];
  const size_t n = c.size();
  if (i + 2 < n && c[i + 1] == q && c[i + 2] == q) {
    for (size_t k = i + 3; k < n; ++k) {
      if (c[k] == '\\') {
        // Together with the loop's own step this passes over the escaped character, so an escaped
        // quote does not close the literal.
        ++k;
        continue;
      }
      if (k + 2 < n && c[k] == q && c[k + 1] == q && c[k + 2] == q) return k + 3;
    }
    return std::nullopt;
  }
  for (size_t k = i + 1; k < n; ++k) {
    if (c[k] == '\\') {
      ++k;
      continue;
    }
    // A bare line break is refused only in this form; the triple-quoted loop above runs across
    // lines.
    if (c[k] == '\n') return std::nullopt;
    if (c[k] == q) return k + 1;
  }
  return std::nullopt;
}

// A longer name before a quote is no prefix: it becomes a Name token, and the quote then starts a
// separate Str.
bool string_prefix(const std::string& name) {
  if (name.size() > 2) return false;
  for (char ch : name)
    if (std::string_view("rRbBuUfF").find(ch) == std::string_view::npos) return false;
  return true;
}

// Takes the longest run that could belong to a number without checking its form, so 1.2.3 comes
// out as one token. A sign is taken only after an exponent's e: 1e-5 is one token, while 0xe-1
// stops at the minus because that e is a hex digit.
size_t number_end(const Chars& c, size_t i) {
  size_t k = i + 1;
  auto hex = [&] { return k - i >= 2 && c[i] == '0' && (c[i + 1] == 'x' || c[i + 1] == 'X'); };
  while (k < c.size()) {
    const char32_t ch = c[k];
    if (ascii_letter(ch) || ascii_digit(ch) || ch == '.' || ch == '_') {
      ++k;
    } else if ((ch == '+' || ch == '-') && (c[k - 1] == 'e' || c[k - 1] == 'E') && !hex()) {
      ++k;
    } else {
      break;
    }
  }
  return k;
}

}  // namespace

// Makes one pass in which each branch either moves i forward or refuses the whole text with
// nullopt. An empty text gives just the End token.
std::optional<std::vector<Token>> tokenize(std::string_view normalised) {
  const Chars c = decode(normalised);
  const size_t n = c.size();
  std::vector<Token> out;
  // One count serves all three bracket kinds, so "(]" balances here and is passed on as two Op
  // tokens.
  int64_t depth = 0;
  size_t i = 0;
  auto push = [&out](Token::Kind k, std::string text) { out.push_back(Token{k, std::move(text)}); };
  while (i < n) {
    const char32_t ch = c[i];
    if (ch == ' ' || ch == '\t' || ch == '\f') {
      ++i;
    } else if (ch == '\n' || ch == '\r') {
      if (depth > 0) {
        ++i;
        continue;
      }
      // At depth 0 a line break ends the expression: only blank lines and
      // comments may follow.
      size_t from = i;
      // Running k up to n also checks a last piece that has no line break after it; the k == n
      // test comes first so that c[n] is not examined.
      for (size_t k = i; k <= n; ++k) {
        if (k == n || c[k] == '\n') {
          if (!trimmed_piece_ok(c, from, k)) return std::nullopt;
          from = k + 1;
        }
      }
      i = n;
      break;
    } else if (ch == '#') {
      while (i < n && c[i] != '\n') ++i;
    } else if (ch == '\\') {
      if (i + 1 < n && (c[i + 1] == '\r' || c[i + 1] == '\n')) i += 2;
      else return std::nullopt;
    } else if (ascii_digit(ch) || (ch == '.' && i + 1 < n && ascii_digit(c[i + 1]))) {
      // This branch must come before the operators, or .5 would split into "." and 5.
      const size_t end = number_end(c, i);
      push(Token::Kind::Number, encode(c, i, end));
      i = end;
    } else if (name_start(ch)) {
      size_t end = i + 1;
      while (end < n && name_part(c[end])) ++end;
      std::string name = encode(c, i, end);
      if (end < n && is_quote(c[end]) && string_prefix(name)) {
        std::optional<size_t> close = string_end(c, end);
        if (!close) return std::nullopt;
        // The literal's contents and prefix are dropped; the token records only that a string
        // stood here.
        push(Token::Kind::Str, std::string());
        i = *close;
      } else {
        push(Token::Kind::Name, std::move(name));
        i = end;
      }
    } else if (is_quote(ch)) {
      std::optional<size_t> close = string_end(c, i);
      if (!close) return std::nullopt;
      push(Token::Kind::Str, std::string());
      i = *close;
    } else {
      const std::u32string_view rest(c.data() + i, n - i);
      size_t len = 0;
      for (std::u32string_view op : kOps3)
        if (rest.starts_with(op)) len = 3;
      if (len == 0)
        for (std::u32string_view op : kOps2)
          if (rest.starts_with(op)) len = 2;
      if (len == 0 && kOps1.find(ch) != std::u32string_view::npos) len = 1;
      if (len == 0) return std::nullopt;
      // Brackets are all single characters, so longer operators cannot change the depth.
      if (len == 1) {
        if (ch == '(' || ch == '[' || ch == '{') ++depth;
        if (ch == ')' || ch == ']' || ch == '}') --depth;
        // Checked at each bracket because the final count alone would accept ")(", which returns
        // to zero.
        if (depth < 0) return std::nullopt;
      }
      push(Token::Kind::Op, encode(c, i, i + len));
      i += len;
    }
  }
  if (depth != 0) return std::nullopt;
  push(Token::Kind::End, std::string());
  return out;
}

}  // namespace symparse
