// Units of measure: the symbol table, the prefixes and the special symbols as
// data, exact exponent arithmetic, and the reading of unit and exponent texts.
//
// Bounds that keep every input safe:
// - A unit text longer than 60 characters (after normalisation and trimming)
//   is refused before it is cut into tokens, so the token list and the depth
//   of nested parentheses are at most 60; any input is read in linear time.
// - Exponents are exact 64-bit fractions. Sums, differences and products are
//   formed in 128-bit integers, where they cannot overflow, and reduced; a
//   reduced result outside the 64-bit range (only reachable with absurd
//   powers such as 'm^9223372036854775807*m') refuses the text with
//   "not a unit: {}".
// - A scale that overflows to infinity, underflows below the smallest normal
//   double or becomes NaN (again only with absurd powers such as 'km^400')
//   would turn every quantity of the unit into a wrong SI value; such a text
//   is refused with "not a unit: {}" as well.
// - Bytes that are not valid UTF-8 are read as characters that begin no token.
#include "units/units.h"
#include "units/written.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "text/icu.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace units {

namespace {

// ---------------------------------------------------------------------------
// Data

struct SymbolEntry {
  std::string_view symbol;
  std::array<int8_t, kDimCount> dim;  // mass, length, time, current, temperature, amount, luminous, angle
  double scale;
  bool prefixable;
};

constexpr bool P = true;
constexpr bool NP = false;

// Matched exactly, case and all. A whole symbol is looked up before any
// prefix reading, so "min", "mi", "cd", "mmHg", "Pa" and "kg" are their own rows.
constexpr SymbolEntry kSymbols[] = {
    // mass
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, 0.001, P},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1.0, NP},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, 1000.0, NP},
    // length
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, 1.0, P},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, NP},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, NP},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, NP},
    // volume
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, 0.001, P},
    // time
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, 1.0, P},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, 60.0, NP},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, NP},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, NP},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, 86400.0, NP},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, 31557600.0, NP},
    // frequency
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, 1.0, P},
    // speed
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, NP},
    // base units of their own
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, 1.0, P},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, 1.0, P},
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, 1.0, P},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, 1.0, NP},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, 1.0, P},
    // angular speed: 2 pi / 60
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, NP},
    // force
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, 1.0, P},
    // energy
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, 1.0, P},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, 1.0, NP},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, 3600.0, P},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, P},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4.184, P},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184.0, NP},
    // power
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, P},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, P},
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, P},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, P},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, NP},
    // pressure
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, 1.0, P},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, 100000.0, P},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, 101325.0, NP},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, NP},
    // electricity and magnetism
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, 1.0, P},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, 1.0, P},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, 1.0, P},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1.0, P},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, P},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, NP},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, 1.0, P},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, 1.0, P},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, 1.0, P},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, 1.0, P},
    // dimensionless
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01, NP},
    {"\u2030", {0, 0, 0, 0, 0, 0, 0, 0}, 0.001, NP},  // per mille
};

// Tried only when the table has no row for the text; none takes a prefix.
struct SpecialEntry {
  std::string_view text;
  std::array<int8_t, kDimCount> dim;
  double scale;
  double offset;
};

constexpr SpecialEntry kSpecials[] = {
    {"\u00B0", {0, 0, 0, 0, 0, 0, 0, 1}, 0.017453292519943295, 0.0},  // pi / 180
    {"deg", {0, 0, 0, 0, 0, 0, 0, 1}, 0.017453292519943295, 0.0},
    {"rev", {0, 0, 0, 0, 0, 0, 0, 1}, 6.283185307179586, 0.0},  // 2 pi
    {"\u00B0C", {0, 0, 0, 0, 1, 0, 0, 0}, 1.0, 273.15},
    {"degC", {0, 0, 0, 0, 1, 0, 0, 0}, 1.0, 273.15},
};

struct Prefix {
  char32_t ch;
  double factor;
};

// No deci, hecto, tera, atto or exa.
constexpr Prefix kPrefixes[] = {
    {U'G', 1e9},     {U'M', 1e6},     {U'k', 1e3},      {U'c', 1e-2},
    {U'm', 1e-3},    {U'u', 1e-6},    {U'\u00B5', 1e-6}, {U'\u03BC', 1e-6},
    {U'n', 1e-9},    {U'p', 1e-12},   {U'f', 1e-15},
};

constexpr size_t kMaxUnitChars = 60;

const SymbolEntry* find_symbol(std::string_view s) {
  for (const SymbolEntry& e : kSymbols)
    if (e.symbol == s) return &e;
  return nullptr;
}

const SpecialEntry* find_special(std::string_view s) {
  for (const SpecialEntry& e : kSpecials)
    if (e.text == s) return &e;
  return nullptr;
}

const Prefix* find_prefix(char32_t c) {
  for (const Prefix& p : kPrefixes)
    if (p.ch == c) return &p;
  return nullptr;
}

Dims small_dims(const std::array<int8_t, kDimCount>& d) {
  Dims out;
  for (int i = 0; i < kDimCount; ++i) out[i] = Exponent(d[i]);
  return out;
}

// ---------------------------------------------------------------------------
// Characters

// Stands for a byte that begins no valid UTF-8 sequence; it is no character
// of any class below, so it fails wherever it stands.
constexpr char32_t kBadByte = 0x110000;

bool is_white_space(char32_t c) { return py::is_space(c); }

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_symbol_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == 0x00B0 || c == 0x00B5 ||
         c == 0x03A9 || c == 0x03BC;
}

bool is_letter_or_digit(char32_t c) { return c <= 0x10FFFF && text::icu().is_alnum(static_cast<UChar32>(c)); }

// The code point at s[i], advancing i past it; an invalid sequence reads as
// kBadByte and advances one byte.
char32_t next_code_point(std::string_view s, size_t& i) { return text::decode_utf8(s, i).value_or(kBadByte); }

std::string utf8(std::span<const char32_t> cps) {
  std::string out;
  for (char32_t c : cps) text::append_utf8(out, c);
  return out;
}

std::string_view trim(std::string_view s) { return py::trim_space(s); }

// ---------------------------------------------------------------------------
// Exact arithmetic

using i128 = __int128;

i128 gcd128(i128 a, i128 b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Reduces num/den in place, the sign moved to the numerator; false when den
// is 0 or the reduced fraction leaves the 64-bit range. The inputs are 64-bit
// values or products (or sums of two products) of them, so negating them
// cannot overflow 128 bits.
bool reduce_in_place(i128& num, i128& den) {
  if (den == 0) return false;
  if (den < 0) num = -num, den = -den;
  // Whole exponents, nearly all of them, are in lowest terms already; the
  // 128-bit division of the general case is the costly part of reading a unit.
  if (den != 1) {
    const i128 g = gcd128(num, den);
    if (g >= 2) num /= g, den /= g;
  }
  return num >= INT64_MIN && num <= INT64_MAX && den <= INT64_MAX;
}

std::optional<Exponent> reduce(i128 num, i128 den) {
  if (!reduce_in_place(num, den)) return std::nullopt;
  return Exponent::ratio(static_cast<int64_t>(num), static_cast<int64_t>(den));
}

// A signed 64-bit decimal: an optional sign and one or more ASCII digits.
std::optional<int64_t> parse_int(std::string_view s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  // Accumulated negatively so that INT64_MIN reads.
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, s[i] - '0', &v))
      return std::nullopt;
  }
  if (neg) return v;
  if (v == INT64_MIN) return std::nullopt;
  return -v;
}

// ---------------------------------------------------------------------------
// Tokens

enum class Tok : uint8_t { LParen, RParen, Star, Slash, One, Percent, Power, Symbol };

struct Token {
  Tok kind;
  size_t begin;  // code points [begin, end) of the normalised text
  size_t end;
};

// Cuts the normalised text into tokens; false when a character begins none.
bool cut(const std::u32string& t, std::vector<Token>& out) {
  const size_t n = t.size();
  auto skip_ws = [&](size_t& k) {
    while (k < n && is_white_space(t[k])) ++k;
  };
  auto digits = [&](size_t& k) {
    const size_t from = k;
    while (k < n && is_ascii_digit(t[k])) ++k;
    return k > from;
  };
  size_t i = 0;
  while (true) {
    skip_ws(i);
    if (i == n) return true;
    const char32_t c = t[i];
    const size_t start = i;
    Tok kind;
    if (c == U'(') {
      kind = Tok::LParen, ++i;
    } else if (c == U')') {
      kind = Tok::RParen, ++i;
    } else if (c == U'*') {
      kind = Tok::Star, ++i;
    } else if (c == U'/') {
      kind = Tok::Slash, ++i;
    } else if (c == U'%' || c == 0x2030) {
      kind = Tok::Percent, ++i;
    } else if (c == U'1') {
      if (i + 1 < n && (is_letter_or_digit(t[i + 1]) || t[i + 1] == U'.' || t[i + 1] == U'_'))
        return false;
      kind = Tok::One, ++i;
    } else if (is_symbol_char(c)) {
      kind = Tok::Symbol;
      while (i < n && is_symbol_char(t[i])) ++i;
    } else if (c == U'^') {
      kind = Tok::Power;
      size_t k = i + 1;
      if (k < n && t[k] == U'(') {
        ++k;
        skip_ws(k);
        if (k < n && t[k] == U'-') ++k;
        if (!digits(k)) return false;
        skip_ws(k);
        if (k < n && t[k] == U'/') {
          ++k;
          skip_ws(k);
          if (!digits(k)) return false;
          skip_ws(k);
        }
        if (k == n || t[k] != U')') return false;
        ++k;
      } else {
        if (k < n && t[k] == U'-') ++k;
        if (!digits(k)) return false;
        // '^1.' is the power '^1' and then a '.', which begins no token.
        if (k + 1 < n && t[k] == U'.' && is_ascii_digit(t[k + 1])) {
          ++k;
          digits(k);
        }
      }
      i = k;
    } else {
      return false;
    }
    out.push_back({kind, start, i});
  }
}

// ---------------------------------------------------------------------------
// Grammar

bool sane_scale(double s) { return std::isfinite(s) && s >= DBL_MIN; }

class Reader {
 public:
  Reader(std::string_view original, const std::u32string& text, const std::vector<Token>& tokens,
         const MoreSymbols* more)
      : original_(original), text_(text), tokens_(tokens), more_(more) {}

  UnitResult read() {
    Unit u;
    if (!expression(u)) return std::move(error_);
    if (pos_ != tokens_.size()) return not_a_unit();
    return u;
  }

 private:
  std::string not_a_unit() { return "not a unit: " + std::string(original_); }

  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  std::span<const char32_t> chars(const Token& t) const {
    return std::span<const char32_t>(text_).subspan(t.begin, t.end - t.begin);
  }

  bool at(Tok kind) const { return pos_ < tokens_.size() && tokens_[pos_].kind == kind; }

  bool expression(Unit& out) {
    if (!factor(out)) return false;
    while (at(Tok::Star) || at(Tok::Slash)) {
      const bool times = tokens_[pos_++].kind == Tok::Star;
      Unit right;
      if (!factor(right)) return false;
      if (out.offset != 0.0 || right.offset != 0.0)
        return fail("an offset unit cannot be combined with another unit");
      for (int d = 0; d < kDimCount; ++d) {
        auto e = times ? add(out.dim[d], right.dim[d]) : sub(out.dim[d], right.dim[d]);
        if (!e) return fail(not_a_unit());
        out.dim[d] = *e;
      }
      out.scale = times ? out.scale * right.scale : out.scale / right.scale;
      out.offset = 0.0;
      if (!sane_scale(out.scale)) return fail(not_a_unit());
    }
    return true;
  }

  bool factor(Unit& out) {
    if (pos_ == tokens_.size()) return fail(not_a_unit());
    const Token& t = tokens_[pos_];
    switch (t.kind) {
      case Tok::One:
        out = Unit{};
        ++pos_;
        break;
      case Tok::LParen:
        ++pos_;
        if (!expression(out)) return false;
        if (!at(Tok::RParen)) return fail("unbalanced parenthesis");
        ++pos_;
        break;
      case Tok::RParen:
      case Tok::Star:
      case Tok::Slash:
      case Tok::Power:
        return fail(not_a_unit());
      case Tok::Percent:
      case Tok::Symbol:
        if (!symbol(t, out)) return false;
        ++pos_;
        break;
    }
    if (at(Tok::Power)) return power(tokens_[pos_++], out);
    return true;
  }

  bool symbol(const Token& t, Unit& out) {
    const std::string text = utf8(chars(t));
    if (const SymbolEntry* e = find_symbol(text)) {
      out = Unit{small_dims(e->dim), e->scale, 0.0};
      return true;
    }
    if (const SpecialEntry* e = find_special(text)) {
      out = Unit{small_dims(e->dim), e->scale, e->offset};
      return true;
    }
    if (t.end - t.begin >= 2) {
      if (const Prefix* p = find_prefix(text_[t.begin])) {
        const SymbolEntry* e = find_symbol(utf8(chars(t).subspan(1)));
        if (e && e->prefixable) {
          out = Unit{small_dims(e->dim), p->factor * e->scale, 0.0};
          return true;
        }
      }
    }
    if (more_ != nullptr) {
      if (const std::optional<Unit> u = more_->find(text)) {
        out = *u;
        return true;
      }
    }
    return fail("unknown unit: " + text);
  }

  bool power(const Token& t, Unit& out) {
    // The text after '^' without the brackets and spaces of its parenthesised form.
    std::string text = utf8(chars(t).subspan(1));
    const size_t b = text.find_first_not_of(" ()");
    const size_t e = text.find_last_not_of(" ()");
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    std::erase(text, ' ');
    const std::optional<Exponent> p = parse_exponent(text);
    if (!p) return fail(not_a_unit());
    if (out.offset != 0.0) return fail("an offset unit cannot be raised to a power");
    for (Exponent& d : out.dim) {
      auto m = mul(d, *p);
      if (!m) return fail(not_a_unit());
      d = *m;
    }
    out.scale = std::pow(out.scale, static_cast<double>(p->num()) / static_cast<double>(p->den()));
    if (!sane_scale(out.scale)) return fail(not_a_unit());
    return true;
  }

  std::string_view original_;
  const std::u32string& text_;
  const std::vector<Token>& tokens_;
  const MoreSymbols* more_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Exponent

std::optional<Exponent> Exponent::ratio(int64_t num, int64_t den) {
  i128 n = num;
  i128 d = den;
  if (!reduce_in_place(n, d)) return std::nullopt;
  Exponent r;
  r.num_ = static_cast<int64_t>(n);
  r.den_ = static_cast<int64_t>(d);
  assert(r.is_canonical());
  return r;
}

bool Exponent::is_canonical() const {
  return den_ > 0 && gcd128(num_, den_) == 1;
}

std::optional<Exponent> add(Exponent a, Exponent b) {
  return reduce(i128(a.num()) * b.den() + i128(b.num()) * a.den(), i128(a.den()) * b.den());
}

std::optional<Exponent> sub(Exponent a, Exponent b) {
  return reduce(i128(a.num()) * b.den() - i128(b.num()) * a.den(), i128(a.den()) * b.den());
}

std::optional<Exponent> mul(Exponent a, Exponent b) {
  return reduce(i128(a.num()) * b.num(), i128(a.den()) * b.den());
}

// ---------------------------------------------------------------------------
// Reading texts

std::optional<Exponent> parse_exponent(std::string_view text) {
  const std::string_view s = trim(text);
  if (s.empty()) return std::nullopt;
  if (const size_t slash = s.find('/'); slash != std::string_view::npos) {
    const auto num = parse_int(trim(s.substr(0, slash)));
    const auto den = parse_int(trim(s.substr(slash + 1)));
    if (!num || !den) return std::nullopt;
    return Exponent::ratio(*num, *den);
  }
  if (const size_t dot = s.find('.'); dot != std::string_view::npos) {
    const bool negative = s.front() == '-';
    std::string_view whole = s.substr(0, dot);
    while (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) whole.remove_prefix(1);
    const std::string_view fraction = s.substr(dot + 1);
    // 10^18 is the largest power of ten a 64-bit denominator holds.
    if (fraction.size() > 18) return std::nullopt;
    const auto digits = parse_int(std::string(whole) + std::string(fraction));
    if (!digits) return std::nullopt;
    int64_t den = 1;
    for (size_t k = 0; k < fraction.size(); ++k) den *= 10;
    return reduce(negative ? -i128(*digits) : i128(*digits), den);
  }
  const auto n = parse_int(s);
  if (!n) return std::nullopt;
  return Exponent(*n);
}

namespace {

UnitResult read_unit(std::string_view text, const MoreSymbols* more) {
  // Typographic forms become the plain ones: ² ³ · ⋅ − .
  std::u32string norm;
  norm.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    switch (c) {
      case 0x00B2: norm += U"^2"; break;
      case 0x00B3: norm += U"^3"; break;
      case 0x00B7:
      case 0x22C5: norm += U'*'; break;
      case 0x2212: norm += U'-'; break;
      default: norm += c;
    }
  }
  std::u32string t;
  t.reserve(norm.size());
  for (size_t i = 0; i < norm.size(); ++i) {
    if (norm[i] == U'*' && i + 1 < norm.size() && norm[i + 1] == U'*') {
      t += U'^';
      ++i;
    } else {
      t += norm[i];
    }
  }
  size_t b = 0;
  size_t e = t.size();
  while (b < e && is_white_space(t[b])) ++b;
  while (e > b && is_white_space(t[e - 1])) --e;
  t = t.substr(b, e - b);
  if (t.empty() || t.size() > kMaxUnitChars) return std::string("empty or oversized unit");

  std::vector<Token> tokens;
  if (!cut(t, tokens)) return "not a unit: " + std::string(text);
  return Reader(text, t, tokens, more).read();
}

// Requests name the same few units again and again (every Compute of a
// page, every variant of a figure), and finding a text read before costs a
// small part of reading it, so each thread keeps the units it read last,
// one per slot of a small table indexed by the text's hash. Only units are
// kept: a refusal is rare, and its message is worded afresh.
class RememberedUnits {
 public:
  UnitResult find_or_read(std::string_view text) {
    if (text.size() > kLongestText) return read_unit(text, nullptr);
    Slot& slot = slots_[std::hash<std::string_view>()(text) % kSlots];
    if (slot.filled && slot.text == text) return slot.unit;
    UnitResult read = read_unit(text, nullptr);
    if (read.ok()) {
      slot.text.assign(text);
      slot.unit = read.value();
      slot.filled = true;
    }
    return read;
  }

 private:
  static constexpr size_t kSlots = 64;
  static constexpr size_t kLongestText = 64;
  struct Slot {
    std::string text;
    Unit unit;
    bool filled = false;
  };
  std::array<Slot, kSlots> slots_;
};

}  // namespace

namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Every symbol the reader reads, by its spelling in lower-case ASCII
// letters; made once.
class Spellings {
 public:
  Spellings() {
    for (const SymbolEntry& e : kSymbols) {
      add(e.symbol);
      if (!e.prefixable) continue;
      for (const Prefix& p : kPrefixes) {
        std::string prefixed;
        text::append_utf8(prefixed, p.ch);
        prefixed += e.symbol;
        // A whole symbol wins over a prefix reading ("mmHg", "cd" are rows).
        if (find_symbol(prefixed) == nullptr && find_special(prefixed) == nullptr) add(prefixed);
      }
    }
    for (const SpecialEntry& e : kSpecials) {
      if (find_symbol(e.text) == nullptr) add(e.text);
    }
  }

  std::span<const std::string> of(std::string_view symbol) const {
    const auto it = by_lower_.find(ascii_lower(symbol));
    if (it == by_lower_.end()) return {};
    return it->second;
  }

 private:
  void add(std::string_view spelling) {
    std::vector<std::string>& all = by_lower_[ascii_lower(spelling)];
    if (std::find(all.begin(), all.end(), spelling) == all.end()) all.emplace_back(spelling);
  }

  std::map<std::string, std::vector<std::string>, std::less<>> by_lower_;
};

}  // namespace

std::span<const std::string> case_spellings(std::string_view symbol) {
  static const Spellings spellings;
  return spellings.of(symbol);
}

UnitResult parse_unit(std::string_view text) {
  static thread_local RememberedUnits remembered;
  return remembered.find_or_read(text);
}

UnitResult parse_unit(std::string_view text, const MoreSymbols& more) { return read_unit(text, &more); }

}  // namespace units
