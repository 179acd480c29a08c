// The runtime's format function: format(value, spec) with the
// format-spec mini-language (fill, alignment, sign, alternate form, zero
// fill, width, digit grouping, precision, presentation type).
//
// This file owns the spec grammar, the rendering of integers, doubles,
// fractions and complex numbers under a spec, filling to a width and digit
// grouping. The number texts it builds on (shortest and significant-digit
// texts of doubles, decimal text of big integers) are num/text.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace num {
class BigInt;
class Fraction;
}  // namespace num
namespace py {
class Value;
}  // namespace py

namespace pyfmt {

// A width above this makes a spec invalid.
inline constexpr uint64_t kMaxWidth = 1048576;
// The largest number of decimals that the fixed, exponent and percent forms
// and the exact fraction text will build; beyond it they fail with a Value
// error instead of building an unbounded text.
inline constexpr uint64_t kMaxDecimals = 65535;

struct FormatSpec {
  bool precision_given = false;
  uint64_t precision = 0;  // meaningful only when precision_given
  std::string type;        // empty or one character (UTF-8)
  uint64_t width = 0;      // 0 when none was written
  char32_t fill = U' ';
  char sign = '-';               // '+', '-' or ' '
  std::optional<char> align;     // '<', '>', '=' or '^'
  std::optional<char> grouping;  // ',' or '_'
  bool alternate = false;
  bool zero = false;
};

// The spec grammar [[fill]align][sign][z][#][0][width][grouping][.precision][type];
// nothing when the text does not fit it (which is not an error by itself).
std::optional<FormatSpec> parse_spec(std::string_view spec);

// format(value, spec): the text of the value under the spec.
py::PyResult<std::string> format(const py::Value& v, std::string_view spec);

// An integer given by its sign and magnitude. Nothing when the spec is not
// an integer presentation; a Value error for a precision, ',' with a
// non-decimal base, a 'c' beyond the character range or a decimal text
// beyond the digit limit.
std::optional<py::PyResult<std::string>> format_int(bool negative, uint64_t magnitude, std::string_view spec);
std::optional<py::PyResult<std::string>> format_int(bool negative, const num::BigInt& magnitude,
                                                    std::string_view spec);

// A double under a spec. Fails (kind Value) only when the fixed, exponent or
// percent form is asked for more than kMaxDecimals decimals.
py::PyResult<std::string> format_float(double x, std::string_view spec);

// The exact fixed-point text of a fraction for a spec "." digits "f" (a '+'
// may follow the point). Nothing for any other spec; a Value error for
// more than kMaxDecimals decimals.
std::optional<py::PyResult<std::string>> format_fraction(const num::Fraction& v, std::string_view spec);

// sign + prefix + body filled with spec.fill to spec.width by spec.align
// (default_align when the spec has none). Widths count characters.
std::string pad(const FormatSpec& spec, std::string_view sign, std::string_view prefix, std::string_view body,
                char default_align);

// ',' between groups of three digits of the integer part of a number text;
// a leading '-' and everything after the first digit run are kept as they are.
std::string group_thousands(std::string_view text);

// x with exactly `decimals` decimals, correctly rounded (ties to even);
// "inf", "-inf" or "nan" for non-finite x; grouped with ',' when asked.
// Callers keep decimals within kMaxDecimals (larger counts are cut to it).
std::string fixed(double x, uint64_t decimals, bool grouping);

}  // namespace pyfmt
