// Fraction literals: the shortest decimal text of a double read as an exact
// ratio of integers. The reader takes the whole literal grammar of a
// fraction text (a sign, n/d, digits with a point and an exponent), although
// a double's text only ever uses the decimal forms.
#include "pysym/pyfrac.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <string_view>

#include "num/text.h"
#include "runtime/text.h"
#include "text/unicode.h"

namespace pyfrac {

namespace {

using num::BigInt;
using num::Fraction;
using Read = result::Result<Fraction, std::string>;

// Decimal scales beyond this are refused before any power is built.
constexpr int64_t kMaxScale = 100000;

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

BigInt digits_value(std::string_view s) {
  while (!s.empty() && s.front() == '0') s.remove_prefix(1);
  if (s.empty()) return BigInt(0);
  return *BigInt::from_decimal(s);
}

Read parse_text(std::string_view whole) {
  const std::string invalid = py::fmt1("Invalid literal for Fraction: {}", py::str_repr(whole));
  std::string_view s = whole;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  auto with_sign = [negative](Fraction f) { return negative ? -f : f; };

  if (const size_t slash = s.find('/'); slash != std::string_view::npos) {
    const std::string_view n = s.substr(0, slash), d = s.substr(slash + 1);
    if (n.empty() || d.empty() || !all_digits(n) || !all_digits(d)) return invalid;
    BigInt den = digits_value(d);
    if (den.is_zero()) return invalid;
    return with_sign(Fraction(digits_value(n), std::move(den)));
  }

  int64_t exponent = 0;
  if (const size_t e = s.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view x = s.substr(e + 1);
    s = s.substr(0, e);
    bool x_negative = false;
    if (!x.empty() && (x.front() == '+' || x.front() == '-')) {
      x_negative = x.front() == '-';
      x.remove_prefix(1);
    }
    if (x.empty() || !all_digits(x)) return invalid;
    // The digits as a negative number first, so that the least 64-bit
    // exponent is read as well.
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(x.data(), x.data() + x.size(), magnitude);
    if (ec != std::errc() || end != x.data() + x.size()) return invalid;
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + (x_negative ? 1 : 0)) return invalid;
    exponent = x_negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }
  std::string_view whole_digits = s, fraction_digits;
  if (const size_t dot = s.find('.'); dot != std::string_view::npos) {
    whole_digits = s.substr(0, dot);
    fraction_digits = s.substr(dot + 1);
  }
  if ((whole_digits.empty() && fraction_digits.empty()) || !all_digits(whole_digits) || !all_digits(fraction_digits))
    return invalid;

  const int64_t count = static_cast<int64_t>(fraction_digits.size());
  if (exponent < -kMaxScale - count || exponent > kMaxScale + count) return std::string("a decimal exponent beyond 100000");
  const int64_t scale = exponent - count;
  if (scale < -kMaxScale || scale > kMaxScale) return std::string("a decimal exponent beyond 100000");

  BigInt d = digits_value(std::string(whole_digits) + std::string(fraction_digits));
  const BigInt ten(10);
  if (scale >= 0) return with_sign(Fraction(d * ten.pow(static_cast<uint64_t>(scale))));
  return with_sign(Fraction(std::move(d), ten.pow(static_cast<uint64_t>(-scale))));
}

}  // namespace

result::Result<Fraction, std::string> parse_literal(double v) {
  if (!std::isfinite(v)) return std::string();
  const std::string text = num::float_repr(v);
  return parse_text(py::trim_space(text));
}

}  // namespace pyfrac
