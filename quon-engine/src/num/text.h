// Number texts of the whole engine: the shortest round-trip text of a double
// in the runtime's layout, texts with a number of significant digits, the
// decimal text of big integers with its 4300-digit limit, and the one reader
// of decimal number texts. What a caller accepts around a decimal (white
// space, words such as inf, digit separators, units) is the caller's rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace num {
class BigInt;

inline constexpr int kMaxStrDigits = 4300;

// 0.1, 1e+16, 1000000000000000.0, 1e-05, nan, -inf, -0.0
std::string float_repr(double x);
// float_repr's text appended to `out`.
void append_float_repr(double x, std::string& out);
// The most bytes of a float_repr text.
inline constexpr size_t kFloatReprRoom = 32;
// float_repr's text written at `out`, which has kFloatReprRoom bytes of
// room; the end of the text.
char* write_float_repr(double x, char* out);
// float_repr without a final ".0"; "nan", "inf", "-inf" for non-finite.
std::string complex_part_text(double x);
// The %g-style text with n significant digits (n < 1 counts as 1).
std::string format_sig(double x, int n);
// Decimal text; Value error beyond 4300 digits.
py::PyResult<std::string> bigint_text(const BigInt& b);
// The Value error of a decimal conversion beyond the digit limit.
py::RuntimeError digit_limit_error();

// The decimal grammar: an optional "+" or "-"; digits with an optional "."
// and more digits, or "." and at least one digit; then an optional exponent,
// "e" or "E" with an optional sign and at least one digit ("12", "-1.",
// ".5", "+2.5e-3"). No white space, words (inf, nan), hex or separators.
//
// The length of the decimal number that `text` starts with, 0 when it
// starts with none. An "e" without an exponent digit is not part of the
// number: "5em" starts with the number 5.
size_t decimal_prefix(std::string_view text);
// The nearest double of a text that is one decimal number as a whole,
// correctly rounded; beyond the double range it is the infinity or zero the
// text stands for. Nothing when the text is not in the decimal grammar.
std::optional<double> read_decimal(std::string_view text);

// Shortest round-trip digits of a finite, non-zero |x| and the decimal
// exponent of the first digit: |x| = d1.d2...dk x 10^exp.
void shortest_digits(double x, std::string& digits, int& exp);
// |x| correctly rounded (ties to even) to p significant digits: d1..dp and
// the decimal exponent of d1. x must be finite and non-zero; p >= 1.
void sig_digits(double x, int p, std::string& digits, int& exp);
// x correctly rounded (ties to even) to p significant digits and read back:
// the double of its format_sig text, without the text. x must be finite
// and non-zero; 1 <= p <= 17.
double round_sig(double x, int p);

}  // namespace num
