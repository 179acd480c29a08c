// Number texts: the shortest round-trip text of a double, the significant-
// digit text, and the decimal text of big integers under the digit limit.
// Digit generation is libstdc++'s std::to_chars: without a precision it gives
// the shortest digits that read back to the same double, with a precision the
// digits correctly rounded (ties to even) from the exact binary value. The
// layouts built around those digits are the runtime's own.
#include "num/text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "num/bigint.h"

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

// The powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;

// |x| scaled by 10^k (|k| <= 22) in one rounding.
double scaled(double a, int k) { return k >= 0 ? a * kExactPow10[k] : a / kExactPow10[-k]; }

// The k for which a finite, non-zero `a` times 10^k has exactly `digits`
// whole digits as far as one rounding can tell, the scaled value in `y`;
// nothing when 10^k is no exact double.
std::optional<int> scale_to_digits(double a, int digits, double& y) {
  // The binary exponent from the bits (a subnormal's reads as -1023).
  const int e2 = static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7FF) - 1023;
  if (e2 < -200 || e2 > 200) return std::nullopt;
  // floor(log10(a)) or one less, from the binary exponent.
  const int e10 = (e2 * 78913) >> 18;
  int k = digits - 1 - e10;
  if (k < -kMaxExactPow10 || k > kMaxExactPow10) return std::nullopt;
  y = scaled(a, k);
  if (y >= kExactPow10[digits]) {
    --k;
    if (k < -kMaxExactPow10) return std::nullopt;
    y = scaled(a, k);
  }
  return k;
}

// The digits are made as words of eight bytes, the first digit in the
// lowest byte, and stored as they are.
static_assert(std::endian::native == std::endian::little, "digit words are stored lowest byte first");

constexpr uint64_t kAsciiZeros = 0x3030303030303030;

// The eight decimal digits of v < 10^8 in ASCII, in one word: v split into
// halves of four digits, each half into pairs, each pair into digits, every
// lane of the word at once (x * 10486 >> 20 is x / 100 for x < 10^4, and
// x * 103 >> 10 is x / 10 for x < 100).
uint64_t eight_digits(uint32_t v) {
  const uint64_t halves = (v / 10000) | (uint64_t{v % 10000} << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
  const uint64_t pairs = hundreds | ((halves - 100 * hundreds) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return (tens | ((pairs - 10 * tens) << 8)) | kAsciiZeros;
}

// The `n` (1 to 8) digits of v < 10^n at p, and '0' after them up to p + 8:
// the word of eight digits moved down past its leading zeros.
void put_leading(char* p, uint32_t v, size_t n) {
  const uint64_t word = (eight_digits(v) >> (8 * (8 - n))) | kAsciiZeros;
  std::memcpy(p, &word, 8);
}

void put_eight(char* p, uint32_t v) {
  const uint64_t word = eight_digits(v);
  std::memcpy(p, &word, 8);
}

// The `count` decimal digits (1 to 17) of `whole` at buf, and '0' after
// them up to buf + 8.
void put_digits(uint64_t whole, size_t count, char* buf) {
  constexpr uint64_t kBlock = 100000000;
  if (count <= 8) {
    put_leading(buf, static_cast<uint32_t>(whole), count);
  } else if (count <= 16) {
    put_leading(buf, static_cast<uint32_t>(whole / kBlock), count - 8);
    put_eight(buf + count - 8, static_cast<uint32_t>(whole % kBlock));
  } else {
    const uint64_t high = whole / kBlock;
    put_leading(buf, static_cast<uint32_t>(high / kBlock), count - 16);
    put_eight(buf + count - 16, static_cast<uint32_t>(high % kBlock));
    put_eight(buf + count - 8, static_cast<uint32_t>(whole % kBlock));
  }
}

// The shortest digits of |x| when it is the double of a decimal of at most
// 15 significant digits, as most values people give and outputs rounded to
// twelve digits are, without the general digit generation: that decimal is
// then the only one of 15 digits or fewer that reads back as |x| (doubles are
// closer together than such decimals), so it is the shortest. Nothing, 0,
// for any other value.
size_t short_decimal_digits(double a, char* buf, int& exp) {
  constexpr int kDigits = 15;  // 10^15 < 2^53: the digits are an exact double
  double y = 0.0;
  const std::optional<int> k = scale_to_digits(a, kDigits, y);
  if (!k) return 0;
  // y + 0.5 is exact below 2^52, and positive: the cast is its floor.
  const auto whole = static_cast<uint64_t>(y + 0.5);
  const auto n = static_cast<double>(whole);
  if (n < kExactPow10[kDigits - 1] || n >= kExactPow10[kDigits]) return 0;
  // One correctly rounded operation on exact numbers: the double the
  // decimal reads as.
  if ((*k >= 0 ? n / kExactPow10[*k] : n * kExactPow10[-*k]) != a) return 0;
  // All fifteen digits, then the trailing zeros off the count: the zero
  // digits of a word are its zero bytes once the '0's are taken away, and
  // the last digit is in the highest byte.
  put_digits(whole, kDigits, buf);
  uint64_t last_eight = 0;
  std::memcpy(&last_eight, buf + kDigits - 8, 8);
  last_eight ^= kAsciiZeros;
  size_t zeros = 0;
  if (last_eight != 0) {
    zeros = static_cast<size_t>(std::countl_zero(last_eight)) / 8;
  } else {
    // The first digit is not zero.
    uint64_t first_eight = 0;
    std::memcpy(&first_eight, buf, 8);
    zeros = kDigits - 8 + static_cast<size_t>(std::countl_zero(first_eight ^ kAsciiZeros)) / 8;
  }
  const size_t count = kDigits - zeros;
  exp = kDigits - 1 - *k;
  return count;
}

// The shortest digits of a, 1e-4 <= a < 2^52, when short_decimal_digits
// found none, so that they are 16 or 17, in exact integer arithmetic. With
// a = m / 2^s, a decimal W / 10^k reads back as a when it lies within half
// a unit in the last place of a: 2 |W 2^s - m 10^k| < 10^k, or equal with
// m even (a tie reads as the even neighbour). Fewer digits being ruled out,
// the nearest decimal of 16 digits is the shortest when it reads back (the
// range a decimal may lie in is as wide on either side of a, but for m =
// 2^52, left to the general route), and else the nearest of 17, which
// always does. Nothing, 0, for a value halfway between two such decimals
// and for anything unexpected: the general route takes those.
size_t long_decimal_digits(double a, char* buf, int& exp) {
  using Wide = unsigned __int128;
  static constexpr auto kPow10 = [] {
    std::array<Wide, 21> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  constexpr uint64_t kHidden = uint64_t{1} << 52;
  if (!(a >= 1e-4 && a < 0x1p52)) return 0;
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const uint64_t m = (bits & (kHidden - 1)) | kHidden;
  if (m == kHidden) return 0;
  const int biased = static_cast<int>(bits >> 52);
  const int s = 1075 - biased;  // 1 to 66 in this range
  // floor(log10(a)) or one less, from the binary exponent; k puts a times
  // 10^k in [10^15, 10^16).
  int k = 15 - (((biased - 1023) * 78913) >> 18);
  if (Wide{m} * kPow10[static_cast<size_t>(k)] >= kPow10[16] << s) --k;
  const Wide half = Wide{1} << (s - 1);
  for (size_t digits = 16; digits <= 17; ++digits, ++k) {
    const Wide scaled = Wide{m} * kPow10[static_cast<size_t>(k)];  // a 10^k 2^s
    if ((scaled & (2 * half - 1)) == half) return 0;
    const auto w = static_cast<uint64_t>((scaled + half) >> s);
    if (w < kPow10[digits - 1] || w >= kPow10[digits] || w % 10 == 0) return 0;
    const Wide back = Wide{w} << s;
    const Wide twice_off = 2 * (back > scaled ? back - scaled : scaled - back);
    if (twice_off < kPow10[static_cast<size_t>(k)] || (twice_off == kPow10[static_cast<size_t>(k)] && m % 2 == 0)) {
      put_digits(w, digits, buf);
      exp = static_cast<int>(digits) - 1 - k;
      return digits;
    }
  }
  return 0;
}

// The shortest digits of a finite, non-zero |x| into `buf` (at least
// kShortestRoom bytes), their count, and the exponent of the first.
size_t shortest_digits_in(double x, char* buf, int& exp) {
  if (size_t count = short_decimal_digits(std::fabs(x), buf, exp)) return count;
  if (size_t count = long_decimal_digits(std::fabs(x), buf, exp)) return count;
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

namespace {

// round_sig without any text, for the usual sizes: |x| scaled by an exact
// power of ten to p whole digits is one rounding away from the true scaled
// value, so when it lies clearly away from a rounding tie its nearest whole
// number N is the p digits the text would carry, and N (below 2^53) scaled
// back by the same exact power in one correctly rounded operation is the
// double the text reads back as. Nothing when the value is too close to a tie
// or to a change of exponent, or its scale has no exact power of ten.
std::optional<double> round_sig_exact_scale(double x, int p) {
  constexpr int kMaxDigits = 15;  // 10^15 < 2^53: N is exact
  if (p < 1 || p > kMaxDigits) return std::nullopt;
  double y = 0.0;
  const std::optional<int> k = scale_to_digits(std::fabs(x), p, y);
  if (!k) return std::nullopt;
  // Well inside [10^(p-1), 10^p): the exponent of the first digit is sure.
  if (!(y > kExactPow10[p - 1] + 1 && y < kExactPow10[p] - 1)) return std::nullopt;
  // y is positive and below 2^53: the cast is its floor.
  const auto whole = static_cast<double>(static_cast<uint64_t>(y));
  const double fraction = y - whole;  // exact: y and whole are close
  // The scaled value is within y * 2^-52 of y; a tie must be farther.
  const double doubt = y * 0x1p-52 + 0x1p-60;
  if (std::fabs(fraction - 0.5) <= doubt) return std::nullopt;
  const double n = fraction > 0.5 ? whole + 1 : whole;
  const double r = *k >= 0 ? n / kExactPow10[*k] : n * kExactPow10[-*k];
  return std::copysign(r, x);
}

}  // namespace

double round_sig(double x, int p) {
  if (std::optional<double> quick = round_sig_exact_scale(x, p)) return *quick;
  // Sign, first digit, point, 16 digits and "e-308" fit.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, p - 1);
  return read_decimal(std::string_view(buf, static_cast<size_t>(r.ptr - buf))).value_or(x);
}

namespace {

// The fixed layout of a value whose shortest digits are d[0..k) with the
// first at exponent e, -4 <= e <= 15: "0.000ddd", "dd.ddd", "ddd00.0".
// `d` has kShortestRoom bytes, '0' after the digits, so that every piece
// is copied at one constant size (the end of it is written over or left
// out) and the zeros before the point come with the copy.
char* lay_out_fixed(const char* d, size_t k, int e, char* out) {
  char t[48];
  size_t length = 0;
  if (e < 0) {
    std::memcpy(t, "0.000000", 8);
    std::memcpy(t + 1 - e, d, 24);
    length = static_cast<size_t>(1 - e) + k;
  } else {
    const auto whole = static_cast<size_t>(e) + 1;
    std::memcpy(t, d, 16);
    t[whole] = '.';
    std::memcpy(t + whole + 1, d + whole, 16);
    length = whole + 1 + (k > whole ? k - whole : 1);
  }
  std::memcpy(out, t, 24);
  return out + length;
}

}  // namespace

// Python's repr: the shortest digits that read back as x, laid out fixed
// for 1e-4 <= |x| < 1e16 and with an exponent of at least two digits
// otherwise. The shortest decimal of |x| lies on the same side of 1e-4 and
// of 1e16 as |x| does (both bounds read back as themselves), so the layout
// is known before the digits are. A short decimal's digits are made here;
// any other's come from to_chars, whose fixed and scientific texts are
// then that layout already, but for the ".0" of a whole number.
char* write_float_repr(double x, char* out) {
  auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  if (std::isnan(x)) {
    put("nan");
    return out;
  }
  if (std::isinf(x)) {
    put(x > 0 ? "inf" : "-inf");
    return out;
  }
  if (std::signbit(x)) *out++ = '-';
  if (x == 0.0) {
    put("0.0");
    return out;
  }
  const double a = std::fabs(x);
  // The room after a sign.
  char* const last = out + (kFloatReprRoom - 1);
  if (a < 1e-4 || a >= 1e16) return std::to_chars(out, last, a, std::chars_format::scientific).ptr;
  char d[kShortestRoom];
  std::memset(d, '0', sizeof d);
  int e = 0;
  if (const size_t k = short_decimal_digits(a, d, e)) return lay_out_fixed(d, k, e, out);
  if (const size_t k = long_decimal_digits(a, d, e)) return lay_out_fixed(d, k, e, out);
  out = std::to_chars(out, last, a, std::chars_format::fixed).ptr;
  // Every double from 2^52 on is a whole number.
  const bool whole = a >= 0x1p52 || static_cast<double>(static_cast<int64_t>(a)) == a;
  if (whole) put(".0");
  return out;
}

void append_float_repr(double x, std::string& out) {
  char buf[kFloatReprRoom];
  out.append(buf, static_cast<size_t>(write_float_repr(x, buf) - buf));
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

namespace {

// The double of a short decimal text without the general reader: at most 15
// significant digits make a whole number that a double holds exactly, and
// with a power of ten that one holds exactly too, one correctly rounded
// product or quotient is the correctly rounded value of the text. Nothing
// for any text that is not such a decimal in full (the general reader then
// judges it), and for zero, whose sign the general reader keeps.
std::optional<double> read_short_decimal(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t digits = 0;
  int significant = 0;
  int scale = 0;  // the power of ten of the last digit kept
  bool any_digit = false;
  auto take = [&](char c) {
    any_digit = true;
    if (significant == 0 && c == '0') return;
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    ++significant;
  };
  for (; p != end && *p >= '0' && *p <= '9'; ++p) take(*p);
  if (p != end && *p == '.') {
    for (++p; p != end && *p >= '0' && *p <= '9'; ++p) {
      take(*p);
      --scale;
    }
  }
  constexpr int kMaxDigits = 15;
  if (!any_digit || significant > kMaxDigits || digits == 0) return std::nullopt;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
    int exp = 0;
    int exp_digits = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p, ++exp_digits) {
      if (exp_digits == 4) return std::nullopt;
      exp = exp * 10 + (*p - '0');
    }
    if (exp_digits == 0) return std::nullopt;
    scale += exp_negative ? -exp : exp;
  }
  if (p != end || scale < -kMaxExactPow10 || scale > kMaxExactPow10) return std::nullopt;
  const auto whole = static_cast<double>(digits);
  const double value = scale >= 0 ? whole * kExactPow10[scale] : whole / kExactPow10[-scale];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
  if (std::optional<double> quick = read_short_decimal(text)) return quick;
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
