// format(value, spec): the spec grammar, integer, float, fraction and complex
// rendering, filling to a width and digit grouping.
//
// Floats have two readings of a spec. A spec with a width, an alignment or
// the space sign is rendered in two stages: the number alone under an inner
// spec, then filled. Every other spec is read directly by a simpler reading
// that knows only a leading '+', a ',' and ".precision" before the type, so
// options it does not know leave the default precision in force.
#include "runtime/pyfmt.h"

#include <gmp.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "num/bigint.h"
#include "num/text.h"
#include "runtime/convert.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "text/utf8.h"

namespace pyfmt {
namespace {

using py::PyResult;

// A magnitude of up to this many bits has at most 4300 decimal digits, and
// one of more than kBitsAlwaysLong has more: only the four bit lengths in
// between need their digits counted.
constexpr uint64_t kBitsAlwaysShort = 14284;
constexpr uint64_t kBitsAlwaysLong = 14288;

// The digit-limit message of integer presentation. Its spacing differs from
// the plain decimal text's message (num::digit_limit_error) and is kept
// exactly as it is, 26 spaces after "use".
constexpr std::string_view kIntPresentationLimit =
    "Exceeds the limit (4300 digits) for integer string conversion; use                          "
    "sys.set_int_max_str_digits() to increase the limit";

constexpr std::string_view kPrecisionTooBig = "precision too big";

// One character of UTF-8 text at a byte position: its scalar value and byte
// count. A malformed byte reads as U+FFFD of one byte.
struct Char {
  char32_t cp;
  size_t len;
};

Char decode_at(std::string_view s, size_t i) {
  const size_t from = i;
  const char32_t cp = text::decode_utf8(s, i).value_or(text::kReplacementChar);
  return {cp, i - from};
}

bool is_align(char32_t c) { return c == U'<' || c == U'>' || c == U'=' || c == U'^'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Appends `digits` with `sep` between groups of `size` counted from the right.
void append_grouped(std::string& out, std::string_view digits, char sep, size_t size) {
  const size_t n = digits.size();
  out.reserve(out.size() + n + n / size);
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % size == 0) out.push_back(sep);
    out.push_back(digits[k]);
  }
}

// ---------------------------------------------------------------------------
// Integers

struct IntPresentation {
  FormatSpec spec;
  int base = 10;
  bool upper = false;
  bool is_char = false;
};

std::optional<IntPresentation> int_presentation(std::string_view text) {
  std::optional<FormatSpec> spec = parse_spec(text);
  if (!spec) return std::nullopt;
  IntPresentation p;
  const std::string& t = spec->type;
  if (t.empty() || t == "d" || t == "n") {
    p.base = 10;
  } else if (t == "b") {
    p.base = 2;
  } else if (t == "o") {
    p.base = 8;
  } else if (t == "x") {
    p.base = 16;
  } else if (t == "X") {
    p.base = 16, p.upper = true;
  } else if (t == "c") {
    p.is_char = true;
  } else {
    return std::nullopt;
  }
  p.spec = std::move(*spec);
  return p;
}

// Precision, sign, '#' and grouping play no part in 'c'.
PyResult<std::string> format_char(bool negative, std::optional<uint64_t> magnitude, const FormatSpec& spec) {
  const bool valid = !negative && magnitude && *magnitude < 0x110000 && !(*magnitude >= 0xD800 && *magnitude <= 0xDFFF);
  if (!valid) return py::value_error("%c arg not in range(0x110000)");
  std::string body;
  text::append_utf8(body, static_cast<char32_t>(*magnitude));
  return pad(spec, "", "", body, '<');
}

py::Status check_int_options(const IntPresentation& p) {
  if (p.spec.precision_given) return py::value_error("Precision not allowed in integer format specifier");
  if (p.spec.grouping == ',' && p.base != 10)
    return py::value_error(py::fmt1("Cannot specify ',' with '{}'.", p.spec.type));
  return py::ok_status();
}

std::string u64_digits(uint64_t m, int base, bool upper) {
  char buf[72];
  auto r = std::to_chars(buf, buf + sizeof buf, m, base);
  std::string s(buf, r.ptr);
  if (upper)
    for (char& c : s)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

PyResult<std::string> bigint_digits(const num::BigInt& m, int base, bool upper) {
  const uint64_t bits = m.bit_length();
  if (base == 10 && bits > kBitsAlwaysLong) return py::value_error(std::string(kIntPresentationLimit));
  num::BigInt mag = m.sign() < 0 ? m.abs() : num::BigInt();
  const num::BigInt& src = m.sign() < 0 ? mag : m;
  std::string s(mpz_sizeinbase(src.raw(), base) + 2, '\0');
  mpz_get_str(s.data(), upper ? -base : base, src.raw());
  s.resize(std::char_traits<char>::length(s.data()));
  if (base == 10 && bits > kBitsAlwaysShort && s.size() > static_cast<size_t>(num::kMaxStrDigits))
    return py::value_error(std::string(kIntPresentationLimit));
  return s;
}

std::string finish_int(bool negative, const IntPresentation& p, const std::string& digits) {
  const FormatSpec& spec = p.spec;
  std::string body;
  if (spec.grouping)
    append_grouped(body, digits, *spec.grouping, p.base == 10 ? 3 : 4);
  else
    body = digits;
  const char* sign = negative ? "-" : spec.sign == '+' ? "+" : spec.sign == ' ' ? " " : "";
  const char* prefix = "";
  if (spec.alternate) {
    switch (p.base) {
      case 2:
        prefix = "0b";
        break;
      case 8:
        prefix = "0o";
        break;
      case 16:
        prefix = p.upper ? "0X" : "0x";
        break;
      default:
        break;
    }
  }
  return pad(spec, sign, prefix, body, '>');
}

// ---------------------------------------------------------------------------
// Floats

// "e+05", "e-308"
void append_exponent(std::string& out, int e) {
  out.push_back('e');
  out.push_back(e < 0 ? '-' : '+');
  const int a = e < 0 ? -e : e;
  if (a < 10) out.push_back('0');
  out += std::to_string(a);
}

// x in scientific notation with n decimals (n <= kMaxDecimals).
std::string exponent_form(double x, uint64_t n) {
  if (!std::isfinite(x)) return num::format_sig(x, 6);
  std::string out;
  if (std::signbit(x)) out.push_back('-');
  if (x == 0.0) {
    out.push_back('0');
    if (n > 0) {
      out.push_back('.');
      out.append(n, '0');
    }
    append_exponent(out, 0);
    return out;
  }
  std::string d;
  int e = 0;
  num::sig_digits(x, static_cast<int>(n + 1), d, e);
  out.push_back(d[0]);
  if (n > 0) {
    out.push_back('.');
    out.append(d, 1, std::string::npos);
  }
  append_exponent(out, e);
  return out;
}

// The precision text of the direct reading: "." then ASCII digits, with a
// '+' allowed right after the point. A count beyond 64 bits saturates; every
// use of it then meets a limit.
std::optional<uint64_t> direct_precision(std::string_view t) {
  if (t.empty() || t[0] != '.') return std::nullopt;
  size_t i = 1;
  if (i < t.size() && t[i] == '+') ++i;
  if (i >= t.size()) return std::nullopt;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return std::nullopt;
    const uint64_t d = static_cast<uint64_t>(t[i] - '0');
    if (v > (UINT64_MAX - d) / 10)
      v = UINT64_MAX;
    else
      v = v * 10 + d;
  }
  return v;
}

int sig_count(uint64_t p) { return p > 65536 ? 65536 : static_cast<int>(p); }

PyResult<std::string> direct_float(double x, std::string_view spec) {
  size_t i = 0;
  const bool plus = !spec.empty() && spec[0] == '+';
  if (plus) ++i;
  bool grouping = false;
  if (i < spec.size() && spec[i] == ',') {
    grouping = true;
    ++i;
  }
  const std::string_view rest = spec.substr(i);
  size_t t = 0;
  while (t < rest.size() && rest[t] != '%' && !is_ascii_letter(rest[t])) ++t;
  const std::optional<uint64_t> given = direct_precision(rest.substr(0, t));

  std::string text;
  if (t == rest.size()) {
    text = num::format_sig(x, sig_count(given.value_or(12)));
    if (grouping) text = group_thousands(text);
  } else if (t + 1 == rest.size()) {
    const char type = rest[t];
    const uint64_t prec = given.value_or(6);
    switch (type) {
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case '%':
        if (prec > kMaxDecimals) return py::value_error(std::string(kPrecisionTooBig));
        break;
      default:
        break;
    }
    switch (type) {
      case 'f':
      case 'F':
        text = fixed(x, prec, grouping);
        break;
      case 'e':
      case 'E':
        text = exponent_form(x, prec);
        break;
      case 'g':
      case 'G':
        text = num::format_sig(x, sig_count(prec));
        if (grouping) text = group_thousands(text);
        break;
      case '%':
        text = fixed(x * 100.0, prec, grouping);
        text.push_back('%');
        break;
      default:
        text = num::float_repr(x);
        break;
    }
  } else {
    text = num::float_repr(x);
  }
  if (plus && (text.empty() || text[0] != '-')) text.insert(text.begin(), '+');
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Grammar

std::optional<FormatSpec> parse_spec(std::string_view s) {
  FormatSpec f;
  size_t pos = 0;
  const size_t n = s.size();
  if (n > 0) {
    const Char c0 = decode_at(s, 0);
    if (c0.len < n) {
      const Char c1 = decode_at(s, c0.len);
      if (is_align(c1.cp)) {
        f.fill = c0.cp;
        f.align = static_cast<char>(c1.cp);
        pos = c0.len + c1.len;
      }
    }
    if (!f.align && is_align(c0.cp)) {
      f.align = static_cast<char>(c0.cp);
      pos = 1;
    }
  }
  const bool align_written = f.align.has_value();
  if (pos < n && (s[pos] == '+' || s[pos] == '-' || s[pos] == ' ')) f.sign = s[pos++];
  if (pos < n && s[pos] == 'z') ++pos;
  if (pos < n && s[pos] == '#') {
    f.alternate = true;
    ++pos;
  }
  if (pos < n && s[pos] == '0') {
    f.zero = true;
    ++pos;
  }
  // The width never decreases as digits are read, so stopping at the limit
  // also keeps it from overflowing.
  while (pos < n && is_digit(s[pos])) {
    f.width = f.width * 10 + static_cast<uint64_t>(s[pos] - '0');
    if (f.width > kMaxWidth) return std::nullopt;
    ++pos;
  }
  if (pos < n && (s[pos] == ',' || s[pos] == '_')) f.grouping = s[pos++];
  if (pos < n && s[pos] == '.') {
    ++pos;
    if (pos >= n || !is_digit(s[pos])) return std::nullopt;
    uint64_t p = 0;
    while (pos < n && is_digit(s[pos])) {
      const uint64_t d = static_cast<uint64_t>(s[pos] - '0');
      if (p > (UINT64_MAX - d) / 10) return std::nullopt;
      p = p * 10 + d;
      ++pos;
    }
    f.precision_given = true;
    f.precision = p;
  }
  if (pos < n) {
    if (pos + decode_at(s, pos).len != n) return std::nullopt;
    f.type = std::string(s.substr(pos));
  }
  if (f.zero && !align_written) {
    f.fill = U'0';
    f.align = '=';
  }
  return f;
}

// ---------------------------------------------------------------------------
// Filling and grouping

std::string pad(const FormatSpec& spec, std::string_view sign, std::string_view prefix, std::string_view body,
                char default_align) {
  const size_t len = py::utf8_length(sign) + py::utf8_length(prefix) + py::utf8_length(body);
  // parse_spec never gives a wider width; a hand-made spec is held to it too.
  const uint64_t width = spec.width > kMaxWidth ? kMaxWidth : spec.width;
  std::string out;
  if (len >= width) {
    out.reserve(sign.size() + prefix.size() + body.size());
    out.append(sign).append(prefix).append(body);
    return out;
  }
  const size_t m = static_cast<size_t>(width) - len;
  std::string fill;
  text::append_utf8(fill, spec.fill);
  // A width runs to a million characters: a one-byte fill goes in at once.
  auto fills = [&](size_t k) {
    if (fill.size() == 1) {
      out.append(k, fill[0]);
      return;
    }
    for (size_t i = 0; i < k; ++i) out += fill;
  };
  out.reserve(sign.size() + prefix.size() + body.size() + m * fill.size());
  switch (spec.align.value_or(default_align)) {
    case '<':
      out.append(sign).append(prefix).append(body);
      fills(m);
      break;
    case '=':
      out.append(sign).append(prefix);
      fills(m);
      out.append(body);
      break;
    case '^':
      fills(m / 2);
      out.append(sign).append(prefix).append(body);
      fills(m - m / 2);
      break;
    default:  // '>'
      fills(m);
      out.append(sign).append(prefix).append(body);
      break;
  }
  return out;
}

std::string group_thousands(std::string_view text) {
  std::string out;
  size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    out.push_back('-');
    i = 1;
  }
  size_t j = i;
  while (j < text.size() && is_digit(text[j])) ++j;
  append_grouped(out, text.substr(i, j - i), ',', 3);
  out.append(text.substr(j));
  return out;
}

// ---------------------------------------------------------------------------
// Numbers

std::string fixed(double x, uint64_t decimals, bool grouping) {
  if (!std::isfinite(x)) return num::format_sig(x, 6);
  const int n = static_cast<int>(decimals > kMaxDecimals ? kMaxDecimals : decimals);
  // Sign, up to 309 integer digits, the point and the decimals.
  std::string buf(static_cast<size_t>(n) + 320, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, n);
  buf.resize(r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf.data()) : 0);
  return grouping ? group_thousands(buf) : buf;
}

std::optional<PyResult<std::string>> format_int(bool negative, uint64_t magnitude, std::string_view spec) {
  std::optional<IntPresentation> p = int_presentation(spec);
  if (!p) return std::nullopt;
  if (p->is_char) return format_char(negative, magnitude, p->spec);
  PY_CHECK(check_int_options(*p));
  return finish_int(negative, *p, u64_digits(magnitude, p->base, p->upper));
}

std::optional<PyResult<std::string>> format_int(bool negative, const num::BigInt& magnitude,
                                                    std::string_view spec) {
  std::optional<IntPresentation> p = int_presentation(spec);
  if (!p) return std::nullopt;
  if (p->is_char) {
    std::optional<uint64_t> m;
    if (magnitude.bit_length() <= 32) m = static_cast<uint64_t>(*magnitude.abs().to_i64());
    return format_char(negative, m, p->spec);
  }
  PY_CHECK(check_int_options(*p));
  PY_TRY(std::string digits, bigint_digits(magnitude, p->base, p->upper));
  return finish_int(negative, *p, digits);
}

PyResult<std::string> format_float(double x, std::string_view spec) {
  if (spec.empty()) return num::float_repr(x);
  std::optional<FormatSpec> f = parse_spec(spec);
  if (!f || (f->width == 0 && !f->align && f->sign != ' ')) return direct_float(x, spec);
  // Two stages: the number alone, then its sign split off and the rest filled.
  std::string inner;
  if (f->sign == '+') inner.push_back('+');
  if (f->grouping) inner.push_back(*f->grouping);
  if (f->precision_given) {
    inner.push_back('.');
    inner += std::to_string(f->precision);
  }
  inner += f->type;
  // The inner spec is always shorter than the outer one (the width, the
  // alignment or the space sign is gone), so this recursion ends.
  PY_TRY(std::string text, format_float(x, inner));
  std::string_view body = text;
  std::string_view sign;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    sign = body.substr(0, 1);
    body.remove_prefix(1);
  } else if (f->sign == ' ') {
    sign = " ";
  }
  return pad(*f, sign, "", body, '>');
}

std::optional<PyResult<std::string>> format_fraction(const num::Fraction& v, std::string_view spec) {
  if (spec.size() < 3 || spec[0] != '.' || spec.back() != 'f') return std::nullopt;
  std::string_view digits = spec.substr(1, spec.size() - 2);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    const uint64_t d = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  if (n > kMaxDecimals) return py::value_error(std::string(kPrecisionTooBig));

  // |v| * 10^n = q + r/den; round q half to even on the remainder.
  num::BigInt scaled = v.num().abs() * num::BigInt(10).pow(n);
  num::BigInt q, r;
  num::BigInt::floor_divmod(scaled, v.den(), q, r);
  mpz_mul_2exp(r.raw(), r.raw(), 1);
  const int c = r.cmp(v.den());
  if (c > 0 || (c == 0 && !q.is_even())) q = q + num::BigInt(1);

  std::string d = q.to_decimal();
  const size_t nd = static_cast<size_t>(n);
  if (d.size() < nd + 1) d.insert(0, nd + 1 - d.size(), '0');
  std::string out;
  if (v.is_negative()) out.push_back('-');
  out.append(d, 0, d.size() - nd);
  if (nd > 0) {
    out.push_back('.');
    out.append(d, d.size() - nd, nd);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Dispatch by value kind

namespace {

PyResult<std::string> int_value(int64_t i, std::string_view spec) {
  const bool negative = i < 0;
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  if (auto r = format_int(negative, magnitude, spec)) return std::move(*r);
  return format_float(static_cast<double>(i), spec);
}

PyResult<std::string> bigint_value(const num::BigInt& b, std::string_view spec) {
  if (spec.empty() || spec == "d") return num::bigint_text(b);
  if (spec == "," || spec == ",d") {
    PY_TRY(std::string text, num::bigint_text(b));
    return group_thousands(text);
  }
  if (auto r = b.sign() < 0 ? format_int(true, b.abs(), spec) : format_int(false, b, spec)) return std::move(*r);
  const double x = b.to_double();
  if (std::isinf(x)) return py::overflow_error();
  return format_float(x, spec);
}

PyResult<std::string> complex_value(double re, double im, std::string_view spec) {
  PY_TRY(std::string out, format_float(re, spec));
  PY_TRY(std::string imag, format_float(im, spec));
  // A '+' joins the parts unless the imaginary text already has a sign of
  // its own: "+.1f" gives +1.0+2.0j, not +1.0++2.0j.
  if (imag.empty() || (imag[0] != '-' && imag[0] != '+')) out.push_back('+');
  out += imag;
  out.push_back('j');
  return out;
}

}  // namespace

PyResult<std::string> format(const py::Value& v, std::string_view spec) {
  using py::Tag;
  switch (v.tag()) {
    case Tag::Bool:
      if (spec.empty()) return std::string(v.as_bool() ? "True" : "False");
      return int_value(v.as_bool() ? 1 : 0, spec);
    case Tag::Int:
      return int_value(v.as_int(), spec);
    case Tag::BigInt:
      return bigint_value(v.bigint(), spec);
    case Tag::Float:
      return format_float(v.as_float(), spec);
    case Tag::Complex:
      if (spec.empty()) return py::str_checked(v);
      return complex_value(v.re(), v.im(), spec);
    case Tag::Fraction: {
      if (spec.empty()) return py::str_checked(v);
      if (auto r = format_fraction(v.fraction(), spec)) return std::move(*r);
      PY_TRY(double x, py::to_f64(v));  // Overflow beyond the double range, as for a big Int
      return format_float(x, spec);
    }
    case Tag::Str:
      if (spec.empty()) return v.str();
      break;
    case Tag::None:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf:
      if (spec.empty()) return py::str_checked(v);
      break;
  }
  return py::unsupported(py::fmt1("format spec {} for this value", spec));
}

}  // namespace pyfmt
