// The tokenizer. The text is normalised (typographic dashes, quotes and
// operators become their ASCII forms, characters that show nothing are
// dropped), decoded once into characters, and every rule works on character
// positions.
#include "ask/tokens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "ask/words.h"
#include "num/text.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "units/written.h"

namespace ask {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// How far a bracket may be from its partner.
constexpr size_t kParenLookahead = 4000;
constexpr size_t kBracketLookahead = 4001;
// The most numbers a parenthesised list may hold.
constexpr size_t kMaxParenParts = 2000;

using Chars = std::u32string;

// The first kMaxChars characters with typographic and full-width forms
// replaced. Format characters (a byte-order mark, zero-width spaces and
// joiners, direction marks, soft hyphens) come with texts pasted from
// elsewhere and show nothing: they are dropped, so that a question or a
// query reads as it looks.
// Terminal colour and cursor codes pasted with a text ("ESC [ 0 m") show
// nothing either: the escape, its parameters and its final letter go, so
// that no digit of a code is read as a value.
Chars normalise(std::string_view text) {
  Chars out;
  out.reserve(std::min(text.size(), kMaxChars) + 8);
  size_t i = 0;
  for (size_t n = 0; n < kMaxChars && i < text.size(); ++n) {
    const char32_t c = py::utf8_decode(text, i);
    if (c == 0x1B) {
      if (i < text.size() && text[i] == '[') {
        ++i;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ';' || text[i] == '?')) ++i;
        if (i < text.size() && text[i] >= 0x40 && text[i] <= 0x7E) ++i;
      }
      continue;
    }
    if (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') continue;
    switch (c) {
      case 0x00B7: case 0x00D7: case 0x22C5: out.push_back(U'*'); break;
      case 0x2013: case 0x2014: case 0x2212: out.push_back(U'-'); break;
      case 0x2018: case 0x2019: out.push_back(U'\''); break;
      case 0x201C: case 0x201D: out.push_back(U'"'); break;
      case 0x2264: out.append(U"<="); break;
      case 0x2265: out.append(U">="); break;
      // East Asian punctuation parts clauses with no space after it: a
      // space follows, so that "60 km/h。5 cars" never reads ".5" and
      // "20，30" is never one grouped number.
      case 0x3000: out.push_back(U' '); break;
      case 0x3001: case 0xFF0C: out.append(U", "); break;
      case 0x3002: case 0xFF61: out.append(U". "); break;
      default:
        // Full-width digits, letters and signs ("２８ｍ", "３．５ｓ") are the
        // ASCII ones written wide.
        if (c >= 0xFF01 && c <= 0xFF5E) out.push_back(c - 0xFEE0);
        else if (!py::is_format(c)) out.push_back(c);
    }
  }
  // "1 450 kg" with a thin or a no-break space: the space groups digits, as
  // a comma does in "1,450 kg"; anywhere else it is a space.
  auto digit = [&](size_t i) { return i < out.size() && out[i] >= U'0' && out[i] <= U'9'; };
  size_t kept = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const char32_t c = out[i];
    if (c == 0x00A0 || c == 0x2009 || c == 0x202F) {
      if (kept > 0 && digit(kept - 1) && digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4)) continue;
      out[kept++] = U' ';
      continue;
    }
    out[kept++] = c;
  }
  out.resize(kept);
  // A bullet that opens a line ("- speed 80 km/h", "* t1 4 s", "• ...")
  // parts its item from the last as a semicolon would; a dash is then never
  // read as joining the two ("3.6 s - t2").
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0 && out[i - 1] != U'\n') continue;
    size_t j = i;
    while (j < out.size() && (out[j] == U' ' || out[j] == U'\t')) ++j;
    const bool bullet = j < out.size() && (out[j] == U'-' || out[j] == U'*' || out[j] == 0x2022 || out[j] == 0x25AA);
    if (bullet && j + 1 < out.size() && (out[j + 1] == U' ' || out[j + 1] == U'\t')) out[j] = U';';
  }
  return out;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Abbreviations written with a point before an approximate number.
bool is_hedge_abbreviation(std::string_view w) { return one_of(w, {"approx", "appr", "ca", "abt", "apprx"}); }

// A terminal's colour or cursor code pasted as text, its escape written out
// or lost ("^[[0m", "\e[1;32m", "\x1b[0m", "\033[K", a bare "[0m"): it shows
// nothing meant, and no digit of it is a value. A bare one is taken only
// where no "]" closes it as a list.
void drop_written_codes(Chars& s) {
  static const std::u32string_view kEscapes[] = {U"\\u001b", U"\\u001B", U"\\x1b", U"\\x1B", U"\\033", U"\\e", U"\\E", U"^["};
  Chars out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t k = 0; k < n; ++k) {
    if (s[k] == U'[') {
      size_t j = k + 1;
      while (j < n && (is_digit(s[j]) || s[j] == U';')) ++j;
      const bool code = j > k + 1 && j < n && (s[j] == U'm' || s[j] == U'K' || s[j] == U'J');
      size_t lead = 0;
      for (const std::u32string_view e : kEscapes) {
        if (out.size() >= e.size() && std::u32string_view(out).substr(out.size() - e.size()) == e) {
          lead = e.size();
          break;
        }
      }
      bool closed = false;
      for (size_t q = j; q < n && s[q] != U'['; ++q) closed = closed || s[q] == U']';
      if (code && (lead > 0 || !closed)) {
        out.resize(out.size() - lead);
        k = j;
        continue;
      }
    }
    out.push_back(s[k]);
  }
  s = std::move(out);
}
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Letters beyond ASCII count from U+00AA on (so the degree sign is none).
bool is_wide_alpha(char32_t c) { return c >= 0xAA && py::is_alphabetic(c); }
bool is_letter(char32_t c) { return is_ascii_letter(c) || is_wide_alpha(c); }

// "w.r.t.", "e.g.", "i.e.": single letters each with its point, two or
// more in a row, are one abbreviation, read as one word ("wrt"). Their
// points end no sentence, so a request written after one ("cross
// elasticity of the bus share w.r.t. car time?") stays whole. The last
// point ends the sentence only before a capital or at the end.
void join_dotted_letters_in(Chars& s) {
  const size_t n = s.size();
  const auto single = [&](size_t k) {
    return k < n && is_ascii_letter(s[k]) && (k == 0 || (!is_letter(s[k - 1]) && !is_digit(s[k - 1]) && s[k - 1] != U'.')) &&
           k + 1 < n && s[k + 1] == U'.';
  };
  Chars out;
  out.reserve(n);
  for (size_t k = 0; k < n;) {
    size_t j = k;
    Chars letters;
    while (j < n && is_ascii_letter(s[j]) && j + 1 < n && s[j + 1] == U'.' && (j == k ? single(k) : true)) {
      letters.push_back(s[j]);
      j += 2;
      if (j < n && is_letter(s[j]) && (j + 1 >= n || s[j + 1] != U'.') && (j + 1 >= n || !is_letter(s[j + 1]))) {
        letters.push_back(s[j]);  // "w.r.t": the last letter without its point
        ++j;
        break;
      }
    }
    if (letters.size() < 2) {
      out.push_back(s[k]);
      ++k;
      continue;
    }
    out += letters;
    // The last point: kept before a capital, a line's end or the end.
    if (j > 0 && s[j - 1] == U'.') {
      size_t q = j;
      while (q < n && (s[q] == U' ' || s[q] == U'\t')) ++q;
      if (q >= n || s[q] == U'\n' || (is_ascii_letter(s[q]) && s[q] >= U'A' && s[q] <= U'Z')) out.push_back(U'.');
    }
    k = j;
  }
  s = std::move(out);
}

std::string utf8(const Chars& s, size_t from, size_t to) {
  std::string out;
  out.reserve(to - from);
  for (size_t i = from; i < to; ++i) text::append_utf8(out, s[i]);
  return out;
}

bool in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// "(1,2 , 3)" as one list token "(1, 2, 3)", or nothing; `end` is set past
// the ")".
bool paren_list(const Chars& s, size_t k, std::string& text, size_t& end) {
  size_t close = std::u32string::npos;
  const size_t limit = std::min(s.size(), k + 1 + kParenLookahead);
  for (size_t j = k + 1; j < limit; ++j) {
    if (s[j] == U'(') return false;
    if (s[j] == U')') {
      close = j;
      break;
    }
  }
  if (close == std::u32string::npos) return false;
  std::vector<std::string> parts;
  size_t from = k + 1;
  while (true) {
    size_t to = from;
    while (to < close && s[to] != U',') ++to;
    size_t a = from, b = to;
    while (a < b && py::is_space(s[a])) ++a;
    while (b > a && py::is_space(s[b - 1])) --b;
    bool digit = false;
    for (size_t j = a; j < b; ++j) {
      if (is_digit(s[j])) {
        digit = true;
      } else if (!in(s[j], U"+-.eE")) {
        return false;
      }
    }
    if (!digit) return false;  // also an empty part
    std::string part = utf8(s, a, b);
    if (!num::read_decimal(part)) return false;
    parts.push_back(std::move(part));
    if (parts.size() > kMaxParenParts) return false;
    if (to == close) break;
    from = to + 1;
  }
  if (parts.size() < 2) return false;
  std::string joined(1, '(');
  for (size_t p = 0; p < parts.size(); ++p) {
    if (p) joined.append(", ");
    joined.append(parts[p]);
  }
  joined.push_back(')');
  text = std::move(joined);
  end = close + 1;
  return true;
}

// The end (past the partner) of the bracket group at k, or 0 when the "["
// has none within reach.
size_t bracket_end(const Chars& s, size_t k) {
  int64_t depth = 0;
  const size_t limit = std::min(s.size(), k + kBracketLookahead);
  for (size_t j = k; j < limit; ++j) {
    if (s[j] == U'[') ++depth;
    if (s[j] == U']' && --depth == 0) return j + 1;
  }
  return 0;
}

// "[5 marks]", "[2 pts]", "[see note 4]": one number among words, in
// brackets, is a remark read as words are, never a list; anything with a
// separator, a link or a second number stays a group.
bool bracket_remark(const Chars& s, size_t k, size_t end) {
  size_t numbers = 0;
  bool letter = false;
  for (size_t j = k + 1; j + 1 < end; ++j) {
    if (in(s[j], U",;[]-\u2013\u2192>=:\n")) return false;
    if (is_digit(s[j]) && (j == k + 1 || !is_digit(s[j - 1])) && (j == k + 1 || s[j - 1] != U'.')) ++numbers;
    letter = letter || is_ascii_letter(s[j]);
  }
  return numbers == 1 && letter;
}

bool sign_starts_number(const Chars& s, size_t k) {
  const size_t n = s.size();
  const bool digit_next = k + 1 < n && (is_digit(s[k + 1]) || (s[k + 1] == U'.' && k + 2 < n && is_digit(s[k + 2])));
  if (!digit_next) return false;
  return k == 0 || py::is_space(s[k - 1]) || in(s[k - 1], U"([{,=:;<>");
}

// The end of the number that starts at k (a sign, if any, already accepted).
size_t number_end(const Chars& s, size_t k) {
  const size_t n = s.size();
  size_t j = k;
  if (s[j] == U'+' || s[j] == U'-') ++j;
  while (j < n && is_digit(s[j])) ++j;
  if (j + 1 < n && s[j] == U'.' && is_digit(s[j + 1])) {
    ++j;
    while (j < n && is_digit(s[j])) ++j;
  }
  if (j < n && (s[j] == U'e' || s[j] == U'E')) {
    size_t e = j + 1;
    if (e < n && (s[e] == U'+' || s[e] == U'-')) ++e;
    const size_t digits = e;
    while (e < n && is_digit(s[e])) ++e;
    if (e > digits && !(e < n && is_letter(s[e]))) j = e;
  }
  return j;
}

// The end of a run of digits, points and commas from k that is no number
// nor a list of numbers ("1.2.3", "1,,,,000"): a piece between commas that
// is empty or holds two points. 0 when the run reads (a point or a comma
// that ends it is the sentence's).
size_t garbled_end(const Chars& s, size_t k) {
  const size_t n = s.size();
  size_t r = k;
  while (r < n && (is_digit(s[r]) || s[r] == U'.' || s[r] == U',')) ++r;
  size_t end = r;
  while (end > k && (s[end - 1] == U'.' || s[end - 1] == U',')) --end;
  size_t points = 0, digits = 0;
  for (size_t j = k; j <= end; ++j) {
    if (j == end || s[j] == U',') {
      if (digits == 0 || points > 1) return end;
      points = digits = 0;
    } else if (s[j] == U'.') {
      ++points;
    } else {
      ++digits;
    }
  }
  return 0;
}

// Digits with commas between them ("1,400", "3,4", "50,60,70") from the
// integer digits at [from, k) on. Thousands are a lead of one or two
// digits and groups of exactly three ("12,500"), or a lead of three and
// groups "000" ("120,000"); any other comma between
// digits, a decimal comma or a list without spaces, cannot be read for
// sure; nor can a lead that starts with "0". Returns the end of the run (k when no comma follows), and sets
// `thousands` when the run is a thousands number.
size_t comma_run_end(const Chars& s, size_t from, size_t k, bool& thousands) {
  const size_t n = s.size();
  thousands = false;
  if (!(k + 1 < n && s[k] == U',' && is_digit(s[k + 1]))) return k;
  // A lead "0" groups nothing ("0,006" is a decimal comma or two values).
  bool grouped = k - from >= 1 && k - from <= 3 && s[from] != U'0';
  bool round = true;  // every group "000"
  size_t j = k;
  while (j + 1 < n && s[j] == U',' && is_digit(s[j + 1])) {
    size_t g = j + 1;
    while (g < n && is_digit(s[g])) ++g;
    grouped = grouped && g - (j + 1) == 3;
    for (size_t d = j + 1; d < g; ++d) round = round && s[d] == U'0';
    j = g;
  }
  // Three digits before the comma and a group that is not "000" read as
  // well as two values of three digits written without a space ("speeds
  // of 100,120 km/h"): which is meant is the writer's to say.
  thousands = grouped && (k - from < 3 || round);
  return j;
}

// Digits grouped in threes by points or apostrophes from `from` on, as
// much of Europe writes thousands ("1.500", "12.000.000", "1'800"), with a
// decimal comma after the groups if one follows ("1.234,5").
struct MarkedGroups {
  size_t end = 0;      // 0 when no such number starts at `from`
  char32_t mark = 0;   // the point or the apostrophe
  size_t groups = 0;   // the groups after the lead
  bool hundreds = false;  // the last group ends "00" ("1.500", "2.400")
  bool fraction = false;  // a decimal comma follows the groups
  std::string digits;  // the number with a decimal point, no separators
};

MarkedGroups marked_groups(const Chars& s, size_t from) {
  const size_t n = s.size();
  MarkedGroups m;
  if (from > 0 && (is_digit(s[from - 1]) || s[from - 1] == U'.' || s[from - 1] == U',' || s[from - 1] == U'\'')) return m;
  size_t j = from;
  while (j < n && is_digit(s[j])) ++j;
  if (j == from || j - from > 3 || s[from] == U'0' || j >= n || (s[j] != U'.' && s[j] != U'\'')) return m;
  const char32_t mark = s[j];
  std::string digits = utf8(s, from, j);
  while (j + 1 < n && s[j] == mark && is_digit(s[j + 1])) {
    size_t g = j + 1;
    while (g < n && is_digit(s[g])) ++g;
    if (g - (j + 1) != 3) return m;
    digits += utf8(s, j + 1, g);
    m.hundreds = s[g - 1] == U'0' && s[g - 2] == U'0';
    ++m.groups;
    j = g;
  }
  // A point or an apostrophe that goes on with digits is no thousands mark
  // ("502.555.0163", "5'10\"").
  if (j < n && (s[j] == U'"' || ((s[j] == U'.' || s[j] == U'\'') && j + 1 < n && is_digit(s[j + 1])))) return m;
  if (mark == U'.' && j + 1 < n && s[j] == U',' && is_digit(s[j + 1])) {
    size_t f = j + 1;
    while (f < n && is_digit(s[f])) ++f;
    if (f < n && (s[f] == U',' || s[f] == U'.') && f + 1 < n && is_digit(s[f + 1])) return m;
    digits += "." + utf8(s, j + 1, f);
    m.fraction = true;
    j = f;
  }
  m.end = j;
  m.mark = mark;
  m.digits = std::move(digits);
  return m;
}

// Whether the question writes a number with a decimal point ("0.35"):
// then its commas group thousands or part values, never a decimal. Points
// before groups of three digits ("1.450") may group thousands: no sign.
bool writes_decimal_points(const Chars& s, size_t* groups = nullptr) {
  bool decimals = false;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] != U'.' || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) continue;
    size_t from = i;
    while (from > 0 && is_digit(s[from - 1])) --from;
    const MarkedGroups m = marked_groups(s, from);
    if (m.end != 0) {
      if (groups != nullptr && m.groups == 1 && m.mark == U'.' && !m.fraction) ++*groups;
      i = m.end;  // the number's later points are its thousands marks too
      continue;
    }
    decimals = true;
    if (groups == nullptr) return true;
  }
  return decimals;
}

// Whether the question writes a decimal comma ("0,8", "2,25"): digits, one
// comma, and digits that cannot be a group of thousands (not three, or a
// lead "0"), with no other comma between digits beside them. Then "1,225"
// is a decimal comma as likely as a thousands separator.
bool writes_decimal_commas(const Chars& s) {
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] != U',' || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) continue;
    size_t from = i;
    while (from > 0 && is_digit(s[from - 1])) --from;
    size_t to = i + 1;
    while (to < s.size() && is_digit(s[to])) ++to;
    const bool joined = (from > 0 && (s[from - 1] == U',' || s[from - 1] == U'.')) ||
                        (to + 1 < s.size() && (s[to] == U',' || s[to] == U'.') && is_digit(s[to + 1]));
    if (joined) continue;
    if (to - (i + 1) != 3 || (i - from == 1 && s[from] == U'0')) return true;
  }
  return false;
}

// "6,5 m/s^2", "0,35", "12,75 km": one comma whose digits after it cannot
// be a group of thousands (not three of them, or a lead "0") is a decimal
// comma, in a question that writes no decimal point. The number with a
// point, or nothing.
std::optional<std::string> decimal_comma(const Chars& s, size_t from, size_t run) {
  size_t comma = from;
  while (comma < run && is_digit(s[comma])) ++comma;
  if (comma == from || comma >= run || s[comma] != U',') return std::nullopt;
  for (size_t i = comma + 1; i < run; ++i) {
    if (!is_digit(s[i])) return std::nullopt;
  }
  const size_t after = run - comma - 1;
  if (after == 0 || (after == 3 && !(comma - from == 1 && s[from] == U'0'))) return std::nullopt;
  return utf8(s, from, comma) + "." + utf8(s, comma + 1, run);
}

// Digits that read as no one number for sure, after the whole number at
// [from, end): a group after a space ("1 200", "4 00"), after an
// apostrophe ("1'00"), or a fraction ("3/4"). Returns the end of the run,
// or 0 when the number stands alone. Spaced numbers of a list ("52 61 48",
// "100 105 110") are left as they are.
size_t split_number_end(const Chars& s, size_t from, size_t end) {
  const size_t n = s.size();
  auto digits_to = [&](size_t j) {
    while (j < n && is_digit(s[j])) ++j;
    return j;
  };
  if (end >= n || end + 1 >= n || !is_digit(s[end + 1]) || end - from > 3) return 0;
  // Only a number that stands on its own: not the end of a link ("1-4 800").
  if (from > 0 && !py::is_space(s[from - 1]) && s[from - 1] != U'=' && s[from - 1] != U':' && s[from - 1] != U'(') return 0;
  const size_t g = digits_to(end + 1);
  const size_t group = g - (end + 1);
  // An apostrophe where no thousands are read ("0'000", "1'00"); "5'10\""
  // is feet and inches, read as written.
  if (s[end] == U'\'' && !(g < n && (is_letter(s[g]) || (s[g] == U'"' && group != 3)))) {
    size_t j = g;
    while (group == 3 && j + 3 < n && s[j] == U'\'' && digits_to(j + 1) == j + 4) j += 4;
    return j;
  }
  if (s[end] == U'/') {
    // The fraction of a mixed number ("1 1/2 s") is read with its whole.
    if (from >= 2 && py::is_space(s[from - 1]) && is_digit(s[from - 2])) return 0;
    // Not the exponent or the divisor of a unit ("s^2/3"), nor a count
    // over a unit ("1/h").
    if ((from > 0 && (s[from - 1] == U'^' || s[from - 1] == U'/')) || (g < n && (is_letter(s[g]) || s[g] == U'/'))) return 0;
    // Pairs of data ("90/12, 70/25") are no fraction: one is taken only
    // before its unit, outside a list.
    size_t before = from;
    while (before > 0 && py::is_space(s[before - 1])) --before;
    const bool listed = before > 0 && s[before - 1] == U',';
    return !listed && g + 1 < n && py::is_space(s[g]) && is_letter(s[g + 1]) ? g : 0;
  }
  if (s[end] != U' ' || s[from] == U'0' || !(group == 3 || s[end + 1] == U'0')) return 0;
  if (g < n && (s[g] == U'.' || s[g] == U',' || s[g] == U'\'')) return 0;
  if (g + 1 < n && py::is_space(s[g]) && is_digit(s[g + 1])) return 0;
  if (from >= 2 && py::is_space(s[from - 1]) && (is_digit(s[from - 2]) || s[from - 2] == U',')) return 0;
  return g;
}

// Whether a unit is written from k on, after white space: the text up to
// the next space, without the sentence's marks after it ("kg;", "veh/h,").
bool unit_written_at(const Chars& s, size_t k, bool lower = false) {
  const size_t n = s.size();
  while (k < n && (s[k] == U' ' || s[k] == U'\t')) ++k;
  size_t end = k;
  while (end < n && !py::is_space(s[end])) ++end;
  while (end > k && in(s[end - 1], U".,;:)!?")) --end;
  return end > k && units::read_written(lower ? py::to_lower(utf8(s, k, end)) : utf8(s, k, end)).ok();
}

// "0x1b", "4e1b9d0", "6M47", "4x4": digits with letters glued after them,
// and digits again among those letters, are a code, a hash or a name: one
// word, no value. So is a hexadecimal number ("0xff"). A unit glued to its
// number ("3.4m/s2", "10m2", "1.2MS2") keeps the number a value. Gives the
// end of the word, or 0.
size_t glued_code_end(const Chars& s, const QuestionToken& number, size_t k) {
  const size_t n = s.size();
  if (k >= n || !is_ascii_letter(s[k])) return 0;
  size_t end = k;
  bool digits = false;
  for (; end < n && (is_ascii_letter(s[end]) || is_digit(s[end]) || s[end] == U'_'); ++end) digits = digits || is_digit(s[end]);
  if (!digits && !(number.text == "0" && (s[k] == U'x' || s[k] == U'X'))) return 0;
  // The unit as the unit reader or a message in capitals ("8.5M2") writes it.
  const auto unit = [&](size_t to) {
    const std::string x = utf8(s, k, to);
    return units::read_written(x).ok() || capital_unit(x).has_value();
  };
  size_t word = end;
  while (word < n && !py::is_space(s[word])) ++word;
  while (word > end && in(s[word - 1], U".,;:)!?")) --word;
  return !unit(end) && !unit(word) ? end : 0;
}

// "Annex B.4", "Fig.3", "Table C.2.1": a point glued between a capitalised
// word and digits numbers a part of a document, as a clause's number does.
// Read as one word, its digits are never a value (".4" of "B.4").
size_t section_code_end(const Chars& s, size_t k, const Tokens& out) {
  const size_t n = s.size();
  if (k == 0 || s[k] != U'.' || !is_letter(s[k - 1]) || k + 1 >= n || !is_digit(s[k + 1]) || out.empty() ||
      out.back().kind != TokenKind::Word || out.back().text.empty() || out.back().text[0] < 'A' || out.back().text[0] > 'Z') {
    return 0;
  }
  size_t end = k;
  while (end + 1 < n && s[end] == U'.' && is_digit(s[end + 1])) {
    ++end;
    while (end < n && is_digit(s[end])) ++end;
  }
  return end;
}

// Where a number stands as the one value of a name written before "=" or
// ":" ("k = 180 000", "mass: 12 500 kg"): 0 when it does not, 1 when the
// name is one of many ("volumes: 450 520 610", which may be a list), 2 when
// it names one thing.
int after_a_name(const Chars& s, size_t from) {
  size_t k = from;
  while (k > 0 && (s[k - 1] == U' ' || s[k - 1] == U'\t')) --k;
  if (k == 0 || !in(s[k - 1], U"=:")) return 0;
  const bool equals = s[k - 1] == U'=';
  --k;
  while (k > 0 && (s[k - 1] == U' ' || s[k - 1] == U'\t')) --k;
  size_t word = k;
  while (word > 0 && (is_letter(s[word - 1]) || is_digit(s[word - 1]) || s[word - 1] == U'_')) --word;
  // "k (N/m) = ...": a unit in brackets; "(hh, cars, trips): 120 150" heads columns.
  if (word == k) return equals && k > 0 && in(s[k - 1], U")]") ? 2 : 0;
  if (!is_letter(s[word])) return 0;
  // A plural name ("counts", "speeds") may head a list; "mass", "radius"
  // and "axis" end in "s" and name one thing.
  const auto low = [&](size_t i) { return static_cast<char32_t>(s[i] | 0x20); };
  const bool plural = k - word > 3 && low(k - 1) == U's' && !in(low(k - 2), U"su") &&
                      !(low(k - 2) == U'i' && low(k - 1) == U's');
  return plural ? 1 : 2;
}

// "1 600 kg", "12 500 veh/day", "120 000 N/rad": digits grouped by plain
// spaces, as many write thousands, read as one number where nothing else
// fits: a lead of one or two digits (three only before groups "000"),
// groups of exactly three digits, a unit right after, and no number
// before it that would make the digits a list ("52 61 480 km/h"). After a
// name of one thing and its "=" or ":" ("k = 185 500 N/m", "mass: 12 500,")
// the number is that name's one value: a lead of three digits before one
// group and a unit is read there too, and groups after a lead of one or two
// digits may end the clause without a unit.
// The end of the number, or 0.
size_t spaced_thousands_end(const Chars& s, size_t from, size_t end) {
  const size_t n = s.size();
  const size_t lead = end - from;
  if (lead == 0 || lead > 3 || s[from] == U'0' || end >= n || s[end] != U' ') return 0;
  if (from > 0 && !py::is_space(s[from - 1]) && !in(s[from - 1], U"=:(~")) return 0;
  const int named = after_a_name(s, from);
  size_t j = end;
  bool round = true;
  while (j + 3 < n && s[j] == U' ' && is_digit(s[j + 1]) && is_digit(s[j + 2]) && is_digit(s[j + 3]) &&
         (j + 4 >= n || !is_digit(s[j + 4]))) {
    round = round && s[j + 1] == U'0' && s[j + 2] == U'0' && s[j + 3] == U'0';
    j += 4;
  }
  // After a number or a comma the digits may go on a list ("52, 61 480
  // km/h"); groups of "000" are never a list's values ("the way down, 60
  // 000 N/rad").
  if (from >= 2 && py::is_space(s[from - 1]) && (is_digit(s[from - 2]) || s[from - 2] == U',') && !(round && j != end)) {
    return 0;
  }
  // "450 520 610" after even one name is more likely a list than a number.
  if (j == end || (lead == 3 && !round && (named != 2 || j != end + 4))) return 0;
  // Without a unit after it, "450 620" could still be two counts.
  if (named == 2 && (lead < 3 || round)) {
    // The clause ends after the groups, or words follow: no more numbers.
    if (j == n || in(s[j], U",;\n\r") || (s[j] == U'.' && (j + 1 == n || py::is_space(s[j + 1])))) return j;
    size_t next = j;
    while (next < n && (s[next] == U' ' || s[next] == U'\t')) ++next;
    if (py::is_space(s[j]) && (next == n || is_letter(s[next]) || in(s[next], U"(["))) return j;
  }
  if (j < n && !py::is_space(s[j])) return 0;
  return unit_written_at(s, j) ? j : 0;
}

// "85th", "1st", "2nd", "3rd": an ordinal is a word, not a value.
size_t ordinal_end(const Chars& s, size_t j) {
  auto lower = [&](size_t i) { return i < s.size() ? static_cast<char32_t>(s[i] | 0x20) : U'\0'; };
  const char32_t a = lower(j), b = lower(j + 1);
  const bool suffix = (a == U's' && b == U't') || (a == U'n' && b == U'd') || (a == U'r' && b == U'd') ||
                      (a == U't' && b == U'h');
  if (!suffix || !is_ascii_letter(s[j]) || !is_ascii_letter(s[j + 1])) return 0;
  if (j + 2 < s.size() && (is_letter(s[j + 2]) || is_digit(s[j + 2]))) return 0;
  return j + 2;
}

// A queue written in Kendall's notation ("M/M/1", "M/D/1", "M/M/c") is
// one word: the name of a kind of queue, neither a division nor a value.
// Returns the end of the notation at `k`, or 0.
size_t queue_notation_end(const Chars& s, size_t k) {
  auto upper = [&](size_t i) { return i < s.size() && s[i] >= U'A' && s[i] <= U'Z'; };
  auto slash = [&](size_t i) { return i < s.size() && s[i] == U'/'; };
  if ((k > 0 && slash(k - 1)) || !upper(k) || !slash(k + 1) || !upper(k + 2) || !slash(k + 3) || k + 4 >= s.size()) return 0;
  size_t end = k + 5;
  if (is_digit(s[k + 4])) {
    while (end < s.size() && is_digit(s[end])) ++end;
  } else if (!is_ascii_letter(s[k + 4])) {
    return 0;
  }
  if (end < s.size() && (is_letter(s[end]) || is_digit(s[end]) || s[end] == U'/' || s[end] == U'_')) return 0;
  return end;
}

// Whether the word from `k` to `j` opens with one to five capitals and
// holds only capitals, digits and hyphens: the head of a code.
bool capitals_code(const Chars& s, size_t k, size_t j) {
  size_t caps = k;
  while (caps < j && s[caps] >= U'A' && s[caps] <= U'Z') ++caps;
  if (caps == k || caps - k > 5) return false;
  for (size_t i = caps; i < j; ++i) {
    if (!(s[i] >= U'A' && s[i] <= U'Z') && !is_digit(s[i]) && s[i] != U'-') return false;
  }
  return true;
}

size_t word_end(const Chars& s, size_t k) {
  const size_t n = s.size();
  size_t j = k + 1;
  while (j < n) {
    const char32_t c = s[j];
    if (is_ascii_letter(c) || is_digit(c) || c == U'_' || is_wide_alpha(c) || (c >= 0xB2 && py::is_numeric(c))) {
      ++j;
    } else if ((c == U'-' || c == U'\'') && j + 1 < n && is_letter(s[j + 1])) {
      ++j;
    } else if (c == U'-' && j + 1 < n && is_digit(s[j + 1]) && capitals_code(s, k, j)) {
      // A file, unit or route code ("CLM-7441-S", "WO-48813", "I-95"): its
      // digits number a thing, and a letter after them is no unit.
      ++j;
    } else if (c == U'.' && is_digit(s[j - 1]) && j + 1 < n && is_digit(s[j + 1])) {
      // A release or a code ("v2.3.1", "KR2.1"): the name of a thing, no value.
      ++j;
    } else {
      break;
    }
  }
  return j;
}

// Lower case; ASCII text, the common case, without the full mapping.
std::string lower_case(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return py::to_lower(text);
  }
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A value, its unit and a noun made one word by hyphens ("a 300-foot-radius
// ramp", "a 66-inch-wide track"): the unit ends the word at its hyphen, so
// that the noun stays a word of the question. A word that is a unit
// whole ("slug-ft") stays one.
size_t unit_of_hyphened_value_end(const Chars& s, size_t k, size_t end, const Tokens& before) {
  if (before.size() < 2 || before.back().text != "-" || before.back().spaced ||
      before[before.size() - 2].kind != TokenKind::Number || (k > 0 && py::is_space(s[k - 1]))) {
    return end;
  }
  size_t hyphen = k;
  while (hyphen < end && s[hyphen] != U'-') ++hyphen;
  if (hyphen == end || units::read_written(utf8(s, k, end)).ok()) return end;
  return units::read_written(utf8(s, k, hyphen)).ok() ? hyphen : end;
}

QuestionToken make(std::string text, TokenKind kind, bool spaced) {
  std::string lower = lower_case(text);
  return QuestionToken{std::move(lower), std::move(text), kNaN, spaced, kind};
}

// A number token with the value its text says.
QuestionToken valued_number(std::string text, bool spaced) {
  QuestionToken t = make(std::move(text), TokenKind::Number, spaced);
  t.value = num::read_decimal(t.text).value_or(kNaN);
  return t;
}

// The number that starts at `k` (its digits from `digits_from`, after a
// sign), pushed to `out`; gives where it ends. A number no one can be sure
// of ("1,2,3", a garbled run) is a Number token without a value; an integer
// with an ordinal's ending ("3rd") is a word.
size_t read_number_token(const Chars& s, size_t k, bool signed_number, bool spaced, bool point_decimals,
                         bool comma_decimals, size_t point_groups, Tokens& out) {
  const size_t n = s.size();
  const size_t digits_from = k + (signed_number ? 1 : 0);
  auto unsure = [&](size_t end) {
    out.push_back(make(utf8(s, k, end), TokenKind::Number, spaced));
    return end;
  };
  // Thousands marked by points or apostrophes: two groups or more, or a
  // decimal comma after them, are thousands for sure. "1.450" alone is
  // thousands in a question that writes decimal commas, a decimal in one
  // that writes decimal points; "1.500", a decimal rarely written ending
  // "00", is the writer's to say in one that writes neither or both. So is
  // any such number where the question writes two of them and no other
  // decimal ("1.950 veh/h ... 1.250 veh/h"): a writer whose every decimal
  // has three places more likely marks thousands.
  if (const MarkedGroups m = marked_groups(s, digits_from); m.end != 0) {
    const bool sure = m.groups > 1 || m.fraction || m.mark == U'\'';
    if (sure || (comma_decimals && !point_decimals)) {
      out.push_back(valued_number(utf8(s, k, digits_from) + m.digits, spaced));
      return m.end;
    }
    const bool grouping_style = !point_decimals && !comma_decimals && point_groups >= 2;
    if (m.groups == 1 && ((m.hundreds && (comma_decimals || !point_decimals)) || grouping_style)) return unsure(m.end);
  }
  if (const size_t garbled = garbled_end(s, digits_from)) return unsure(garbled);
  const size_t end = number_end(s, k);
  size_t int_end = digits_from;
  while (int_end < n && is_digit(s[int_end])) ++int_end;
  const bool plain_integer = int_end == end && int_end > digits_from;
  if (plain_integer && !signed_number) {
    if (const size_t word = ordinal_end(s, end)) {
      out.push_back(make(utf8(s, k, word), TokenKind::Word, spaced));
      return word;
    }
  }
  bool thousands = false;
  const size_t run = plain_integer ? comma_run_end(s, digits_from, end, thousands) : end;
  // "1,225" where the question writes "0,8" elsewhere: a decimal comma or
  // thousands, which the writer is to say.
  if (run != end && thousands && comma_decimals && !point_decimals &&
      std::count(s.begin() + static_cast<std::ptrdiff_t>(digits_from), s.begin() + static_cast<std::ptrdiff_t>(run), U',') == 1) {
    return unsure(run);
  }
  if (run != end && thousands) {
    // "1,400.5 kg": the number without its separators.
    std::string digits = utf8(s, k, run);
    std::erase(digits, ',');
    const size_t rest = number_end(s, run - 1);  // a fraction or an exponent after the last group
    out.push_back(valued_number(digits + utf8(s, run, rest), spaced));
    return rest;
  }
  if (run != end && !point_decimals) {
    if (const std::optional<std::string> decimal = decimal_comma(s, digits_from, run)) {
      out.push_back(valued_number(utf8(s, k, digits_from) + *decimal, spaced));
      return run;
    }
  }
  if (run != end) return unsure(run);
  if (const size_t grouped = plain_integer && !signed_number ? spaced_thousands_end(s, digits_from, end) : 0) {
    std::string digits = utf8(s, k, grouped);
    std::erase(digits, U' ');
    out.push_back(valued_number(std::move(digits), spaced));
    return grouped;
  }
  if (const size_t split = plain_integer && !signed_number ? split_number_end(s, digits_from, end) : 0) return unsure(split);
  out.push_back(valued_number(utf8(s, k, end), spaced));
  return end;
}

// The group that opens at `k`: a list in parentheses ("(3, 4, 5)") or a
// run in brackets, pushed to `out`; gives where it ends, 0 when none opens.
size_t read_group_token(const Chars& s, size_t k, bool spaced, Tokens& out) {
  if (s[k] == U'(' && k + 1 < s.size()) {
    std::string text;
    size_t end = 0;
    if (paren_list(s, k, text, end)) {
      std::string lower = text;
      out.push_back(QuestionToken{std::move(lower), std::move(text), kNaN, spaced, TokenKind::Group});
      return end;
    }
  }
  if (s[k] == U'[') {
    if (const size_t end = bracket_end(s, k); end != 0 && !bracket_remark(s, k, end)) {
      out.push_back(make(utf8(s, k, end), TokenKind::Group, spaced));
      return end;
    }
  }
  return 0;
}

// "downgrade¹", "conditions²", "veh/h¹": superscript digits glued to a
// word that is no unit mark a footnote, and are left out of the word; so
// does a lone "¹", a power no unit is written with. After a unit the others
// are its power ("m²", "s⁻¹"). Gives where the word's own letters end.
size_t footnote_mark_start(const Chars& s, size_t k, size_t end) {
  const auto superscript = [](char32_t c) { return c == 0xB9 || c == 0xB2 || c == 0xB3 || (c >= 0x2070 && c <= 0x2079); };
  size_t cut = end;
  while (cut > k && superscript(s[cut - 1])) --cut;
  if (cut == end || cut == k || !is_letter(s[cut - 1])) return end;
  if (end == cut + 1 && s[cut] == 0xB9) return cut;
  return units::read_written(utf8(s, k, cut)).ok() ? end : cut;
}

// "approx. 1,200 veh/h", "ca. 40 m": the point of a hedge's abbreviation
// before a number ends no sentence, and would part the value from the words
// that name it.
bool hedge_point(const Chars& s, size_t k, bool spaced, const Tokens& out) {
  if (s[k] != U'.' || spaced || out.empty() || out.back().kind != TokenKind::Word ||
      !is_hedge_abbreviation(out.back().lower)) {
    return false;
  }
  size_t j = k + 1;
  while (j < s.size() && (s[j] == U' ' || s[j] == U'\t')) ++j;
  return j > k + 1 && j < s.size() && (is_digit(s[j]) || s[j] == U'~');
}

}  // namespace

// Whether the tokens read so far end in a value's unit ("60 KM/H", "6%",
// "150 M"): no word of a bracket or a clause stands between it and its
// number.
bool value_ends(const Tokens& out) {
  if (out.empty() || out.back().kind == TokenKind::Number) return false;
  for (size_t back = 1; back <= 4 && back <= out.size(); ++back) {
    const QuestionToken& t = out[out.size() - back];
    if (t.kind == TokenKind::Number) return true;
    if (one_of(t.text, {"(", ")", ",", ":", ";"})) return false;
  }
  return false;
}

// Whether a value is written from `k` before the item ends: at a
// sentence's end, a line's or another slash or dash spaced on both sides.
bool item_follows(const Chars& s, size_t k) {
  for (size_t i = k; i < s.size() && !in(s[i], U".?!;\n"); ++i) {
    if (is_digit(s[i])) return true;
    if (i + 2 < s.size() && py::is_space(s[i]) && in(s[i + 1], U"/-") && py::is_space(s[i + 2])) return false;
  }
  return false;
}

Tokens tokenize(std::string_view input) {
  Chars s = normalise(input);
  drop_written_codes(s);
  const size_t n = s.size();
  size_t point_groups = 0;  // numbers of one point before three digits ("1.950")
  const bool point_decimals = writes_decimal_points(s, &point_groups);
  const bool comma_decimals = writes_decimal_commas(s);
  Tokens out;
  size_t k = 0;
  bool line_open = true;
  size_t line_first = 0;  // the first token read since the line opened
  while (k < n && out.size() < kMaxTokens) {
    const char32_t c = s[k];
    if (line_open && out.size() > line_first) {
      out[line_first].opens_line = true;
      line_open = false;
    }
    if (c == U'\n') {
      line_open = true;
      line_first = out.size();
    }
    if (py::is_space(c)) {
      ++k;
      continue;
    }
    const bool spaced = k == 0 || py::is_space(s[k - 1]);
    if (const size_t end = read_group_token(s, k, spaced, out)) {
      k = end;
      continue;
    }
    if (const size_t end = spaced ? 0 : section_code_end(s, k, out)) {
      out.back() = make(out.back().text + utf8(s, k, end), TokenKind::Word, out.back().spaced);
      k = end;
      continue;
    }
    const bool signed_number = (c == U'+' || c == U'-') && sign_starts_number(s, k);
    if (signed_number || is_digit(c) || (c == U'.' && k + 1 < n && is_digit(s[k + 1]))) {
      const size_t from = k;
      k = read_number_token(s, k, signed_number, spaced, point_decimals, comma_decimals, point_groups, out);
      if (const size_t code = out.back().kind == TokenKind::Number ? glued_code_end(s, out.back(), k) : 0) {
        out.back() = make(utf8(s, from, code), TokenKind::Word, spaced);
        k = code;
      }
      continue;
    }
    if (is_ascii_letter(c) || c == U'_' || is_wide_alpha(c)) {
      const size_t notation = queue_notation_end(s, k);
      size_t end = notation != 0 ? notation : word_end(s, k);
      if (notation == 0) end = unit_of_hyphened_value_end(s, k, end, out);
      out.push_back(make(utf8(s, k, footnote_mark_start(s, k, end)), TokenKind::Word, spaced));
      k = end;
      continue;
    }
    if (hedge_point(s, k, spaced, out)) {
      ++k;
      continue;
    }
    // "RAD 150 M / BANKED 4% / SIDE FRICTION 0.15", "60 KM/H - SUPER 6% -
    // SIDE FRIC 0.15": a slash or a dash spaced on both sides, between a
    // value and an item of words and a value, parts the items of a line,
    // as a comma does. After a number it may be a formula's ("1 -
    // ef") or an item's number ("17 - The study"); before words alone it
    // sets off a remark or the request ("- both speeds").
    if ((c == U'/' || c == U'-') && spaced && value_ends(out) && k + 2 < n && py::is_space(s[k + 1]) && is_letter(s[k + 2]) &&
        !unit_written_at(s, k + 1) && !unit_written_at(s, k + 1, true) && item_follows(s, k + 1)) {
      out.push_back(make(",", TokenKind::Symbol, spaced));
      ++k;
      continue;
    }
    out.push_back(make(utf8(s, k, k + 1), TokenKind::Symbol, spaced));
    ++k;
  }
  if (line_open && out.size() > line_first) out[line_first].opens_line = true;
  return out;
}

std::string without_written_codes(std::string_view text) {
  Chars s;
  for (size_t i = 0; i < text.size();) s.push_back(py::utf8_decode(text, i));
  drop_written_codes(s);
  return utf8(s, 0, s.size());
}

bool opens_named_line(const Tokens& tokens, size_t i) {
  if (i >= tokens.size() || !tokens[i].opens_line) return false;
  for (size_t k = i; k < tokens.size() && (k == i || !tokens[k].opens_line); ++k) {
    if (tokens[k].kind == TokenKind::Number) return false;
    if (tokens[k].text == "=" || tokens[k].text == ":") return k > i;
  }
  return false;
}

std::string join_dotted_letters(std::string_view text) {
  if (text.find('.') == std::string_view::npos) return std::string(text);
  Chars s;
  for (size_t i = 0; i < text.size();) s.push_back(py::utf8_decode(text, i));
  join_dotted_letters_in(s);
  return utf8(s, 0, s.size());
}

}  // namespace ask
