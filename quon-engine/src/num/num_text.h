// Number texts of the whole engine: the shortest round-trip text of a double
// in the runtime's layout, texts with a number of significant digits, and the
// decimal text of big integers with its 4300-digit limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/py_error.h"

namespace num {
class BigInt;

inline constexpr int kMaxStrDigits = 4300;

// 0.1, 1e+16, 1000000000000000.0, 1e-05, nan, -inf, -0.0
std::string float_repr(double x);
// float_repr without a final ".0"; "nan", "inf", "-inf" for non-finite.
std::string complex_part_text(double x);
// The %g-style text with n significant digits (n < 1 counts as 1).
std::string format_sig(double x, int n);
// Decimal text; Value error beyond 4300 digits.
py::PyResult<std::string> bigint_text(const BigInt& b);
// The Value error of a decimal conversion beyond the digit limit.
py::RuntimeError digit_limit_error();

// The nearest double of a decimal text (the C library's grammar, C locale),
// correctly rounded; beyond the double range it is the infinity or zero the
// text stands for. Nothing when the whole text is not one number.
std::optional<double> read_decimal(std::string_view text);

// Shortest round-trip digits of a finite, non-zero |x| and the decimal
// exponent of the first digit: |x| = d1.d2...dk x 10^exp.
void shortest_digits(double x, std::string& digits, int& exp);
// |x| correctly rounded (ties to even) to p significant digits: d1..dp and
// the decimal exponent of d1. x must be finite and non-zero; p >= 1.
void sig_digits(double x, int p, std::string& digits, int& exp);

}  // namespace num
