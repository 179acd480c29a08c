// Number texts: the shortest round-trip text of a double, the significant-
// digit text, and the decimal text of big integers under the digit limit.
// Digit generation is libstdc++'s std::to_chars: without a precision it gives
// the shortest digits that read back to the same double, with a precision the
// digits correctly rounded (ties to even) from the exact binary value. The
// layouts built around those digits are the runtime's own.
#include "num/num_text.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "num/num_bigint.h"

namespace num {
namespace {

// A magnitude of up to this many bits has at most 4300 decimal digits.
constexpr uint64_t kBitsAlwaysShort = 14284;
// A magnitude of more than this many bits has more than 4300 decimal digits.
constexpr uint64_t kBitsAlwaysLong = 14288;
// format_sig's callers pass small constants; larger counts are cut here so
// that a stray argument cannot ask for an unbounded buffer.
constexpr int kMaxSigDigits = 65536;

// Turns to_chars' scientific text "d[.ddd]e[+-]xx" of a positive value,
// in place, into its digits (the point removed) and exponent; the count of
// digits, which now begin at `first`.
size_t split_scientific(char* first, const char* last, int& exp) {
  char* w = first;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') *w++ = *p;
  }
  exp = 0;
  if (p != last) {
    ++p;  // 'e'
    bool neg = false;
    if (p != last && (*p == '+' || *p == '-')) {
      neg = *p == '-';
      ++p;
    }
    int e = 0;
    for (; p != last; ++p) e = e * 10 + (*p - '0');
    exp = neg ? -e : e;
  }
  return static_cast<size_t>(w - first);
}

// "e+05", "e-308": the exponent with its sign and at least two digits.
void append_exponent(std::string& out, int e) {
  out.push_back('e');
  out.push_back(e < 0 ? '-' : '+');
  const int a = e < 0 ? -e : e;  // at most 324
  if (a >= 100) out.push_back(static_cast<char>('0' + a / 100));
  out.push_back(static_cast<char>('0' + a / 10 % 10));
  out.push_back(static_cast<char>('0' + a % 10));
}

void strip_trailing_zeros(std::string& s) {
  size_t n = s.find_last_not_of('0');
  s.erase(n == std::string::npos ? 0 : n + 1);
}

}  // namespace

namespace {

// Room for the shortest scientific text of any double: "d.", 16 more
// digits and "e-308".
constexpr size_t kShortestRoom = 32;

// The shortest digits of a finite, non-zero |x| into `buf` (at least
// kShortestRoom bytes), their count, and the exponent of the first.
size_t shortest_digits_in(double x, char* buf, int& exp) {
  auto r = std::to_chars(buf, buf + kShortestRoom, std::fabs(x), std::chars_format::scientific);
  return split_scientific(buf, r.ptr, exp);
}

}  // namespace

void shortest_digits(double x, std::string& digits, int& exp) {
  char buf[kShortestRoom];
  digits.assign(buf, shortest_digits_in(x, buf, exp));
}

void sig_digits(double x, int p, std::string& digits, int& exp) {
  if (p < 1) p = 1;
  // Sign, first digit, point, p - 1 digits, "e-308": p + 8 fits with room.
  std::string buf(static_cast<size_t>(p) + 16, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific, p - 1);
  digits.assign(buf.data(), split_scientific(buf.data(), r.ptr, exp));
}

double round_sig(double x, int p) {
  // Sign, first digit, point, 16 digits and "e-308" fit.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, p - 1);
  return read_decimal(std::string_view(buf, static_cast<size_t>(r.ptr - buf))).value_or(x);
}

void append_float_repr(double x, std::string& out) {
  if (std::isnan(x)) {
    out += "nan";
    return;
  }
  if (std::isinf(x)) {
    out += x > 0 ? "inf" : "-inf";
    return;
  }
  if (std::signbit(x)) out.push_back('-');
  if (x == 0.0) {
    out += "0.0";
    return;
  }
  char buf[kShortestRoom];
  int e = 0;
  const size_t k = shortest_digits_in(x, buf, e);
  const std::string_view d(buf, k);
  if (e < -4 || e > 15) {
    out.push_back(d[0]);
    if (k > 1) {
      out.push_back('.');
      out += d.substr(1);
    }
    append_exponent(out, e);
  } else if (e < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-e - 1), '0');
    out += d;
  } else if (static_cast<size_t>(e) + 1 < k) {
    out += d.substr(0, static_cast<size_t>(e) + 1);
    out.push_back('.');
    out += d.substr(static_cast<size_t>(e) + 1);
  } else {
    out += d;
    out.append(static_cast<size_t>(e) + 1 - k, '0');
    out += ".0";
  }
}

std::string float_repr(double x) {
  std::string out;
  append_float_repr(x, out);
  return out;
}

std::string complex_part_text(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string s = float_repr(x);
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

std::string format_sig(double x, int n) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0" : "0";
  const int p = std::clamp(n, 1, kMaxSigDigits);
  std::string d;
  int e = 0;
  sig_digits(x, p, d, e);
  std::string out;
  if (std::signbit(x)) out.push_back('-');
  if (e < -4 || e >= p) {
    out.push_back(d[0]);
    std::string rest = d.substr(1);
    strip_trailing_zeros(rest);
    if (!rest.empty()) {
      out.push_back('.');
      out += rest;
    }
    append_exponent(out, e);
  } else if (e < 0) {
    strip_trailing_zeros(d);
    out += "0.";
    out.append(static_cast<size_t>(-e - 1), '0');
    out += d;
  } else {
    out.append(d, 0, static_cast<size_t>(e + 1));
    std::string rest = d.substr(static_cast<size_t>(e + 1));
    strip_trailing_zeros(rest);
    if (!rest.empty()) {
      out.push_back('.');
      out += rest;
    }
  }
  return out;
}

py::RuntimeError digit_limit_error() {
  return py::value_error(py::fmt1(
      "Exceeds the limit ({} digits) for integer string conversion; use sys.set_int_max_str_digits() to "
      "increase the limit",
      std::to_string(kMaxStrDigits)));
}

py::PyResult<std::string> bigint_text(const BigInt& b) {
  const uint64_t bits = b.bit_length();
  if (bits > kBitsAlwaysLong) return digit_limit_error();
  std::string s = b.to_decimal();
  if (bits > kBitsAlwaysShort) {
    size_t first = s.find_first_not_of('-');
    if (first == std::string::npos) first = s.size();
    if (s.size() - first > static_cast<size_t>(kMaxStrDigits)) return digit_limit_error();
  }
  return s;
}

size_t decimal_prefix(std::string_view s) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const size_t n = s.size();
  size_t i = 0;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t int_start = i;
  while (i < n && is_digit(s[i])) ++i;
  if (i > int_start) {
    if (i < n && s[i] == '.') {
      ++i;
      while (i < n && is_digit(s[i])) ++i;
    }
  } else if (i + 1 < n && s[i] == '.' && is_digit(s[i + 1])) {
    i += 2;
    while (i < n && is_digit(s[i])) ++i;
  } else {
    return 0;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && is_digit(s[j])) {
      while (j < n && is_digit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::optional<double> read_decimal(std::string_view text) {
  if (text.empty() || decimal_prefix(text) != text.size()) return std::nullopt;
  // from_chars takes no "+".
  const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  double d = 0.0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (ec == std::errc() && ptr == digits.data() + digits.size()) return d;
  // from_chars gives no value out of range; strtod_l rounds correctly at any
  // length too and gives the infinity or zero the text stands for. The
  // locale is made once and lives as long as the process.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return std::nullopt;
  const std::string copy(text);
  return strtod_l(copy.c_str(), nullptr, loc);
}

}  // namespace num
