// The math module's dispatch: the name table, the domain checks placed around
// the library functions, the exact integer paths of floor, ceil and trunc,
// and the logarithm of integers too large for a double. gamma and lgamma are
// in pymath_gamma.cpp.

#include "runtime/pymath.h"

#include <gmp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "num/bigint.h"
#include "runtime/convert.h"

namespace pymath {

using py::PyResult;
using py::RuntimeError;
using py::Tag;
using py::Value;

namespace {

constexpr double kDegrees = 57.29577951308232;       // 180/pi
constexpr double kRadians = 0.017453292519943295;    // pi/180
constexpr double kLog10Of2 = 0.3010299956639812;

enum class Fn : uint8_t {
  Sqrt, Exp, Expm1, Sinh, Cosh, Tanh, Log, Log2, Log10, Log1p, Sin, Cos, Tan, Asin, Acos, Atan,
  Asinh, Acosh, Atanh, Erf, Erfc, Fabs, Degrees, Radians, Floor, Ceil, Trunc, IsNan, IsInf,
  IsFinite, Gamma, Lgamma,
};

// The extent must match the number of entries: a larger one would leave empty names paired with
// the zero enumerator, Sqrt, and a smaller one does not compile. A new function needs an
// enumerator, an entry here and a case in call().
constexpr std::array<std::pair<std::string_view, Fn>, 32> kNames = {{
    {"sqrt", Fn::Sqrt},         {"exp", Fn::Exp},       {"expm1", Fn::Expm1},
    {"sinh", Fn::Sinh},         {"cosh", Fn::Cosh},     {"tanh", Fn::Tanh},
    {"log", Fn::Log},           {"log2", Fn::Log2},     {"log10", Fn::Log10},
    {"log1p", Fn::Log1p},       {"sin", Fn::Sin},       {"cos", Fn::Cos},
    {"tan", Fn::Tan},           {"asin", Fn::Asin},     {"acos", Fn::Acos},
    {"atan", Fn::Atan},         {"asinh", Fn::Asinh},   {"acosh", Fn::Acosh},
    {"atanh", Fn::Atanh},       {"erf", Fn::Erf},       {"erfc", Fn::Erfc},
    {"fabs", Fn::Fabs},         {"degrees", Fn::Degrees}, {"radians", Fn::Radians},
    {"floor", Fn::Floor},       {"ceil", Fn::Ceil},     {"trunc", Fn::Trunc},
    {"isnan", Fn::IsNan},       {"isinf", Fn::IsInf},   {"isfinite", Fn::IsFinite},
    {"gamma", Fn::Gamma},       {"lgamma", Fn::Lgamma},
}};

// Matches the whole name, case included, by a linear scan. On failure out is left untouched, so
// the caller must test the result before reading it.
bool find_fn(std::string_view name, Fn& out) {
  for (const auto& [n, f] : kNames) {
    if (n == name) {
      out = f;
      return true;
    }
  }
  return false;
}

bool is_rounding(std::string_view name) { return name == "floor" || name == "ceil" || name == "trunc"; }
// log1p is left out on purpose of the test: it has no big-integer path and goes through the double
// conversion in call().
bool is_log(std::string_view name) { return name == "log" || name == "log2" || name == "log10"; }

// Whether the integer's top 64 bits, rounded to a double and scaled by the
// power of two of the bits below them, are infinite. The whole integer is
// never converted.
bool beyond_double_range(const num::BigInt& n) {
  uint64_t bits = n.bit_length();
  // With 64 bits or fewer the value is below 2^64, far inside the double range, and the shift
  // count below would not be positive.
  if (bits <= 64) return false;
  mpz_t top;
  mpz_init(top);
  // The shift truncates toward zero, so a negative integer leaves the same top bits as its
  // magnitude. The sign has to go before the floor divisions below, which would round a negative
  // value the other way.
  mpz_tdiv_q_2exp(top, n.raw(), bits - 64);
  mpz_abs(top, top);
  // Exactly 64 bits are left; read them as two halves.
  mpz_t lo;
  mpz_init(lo);
  // The low half must be taken before the next line overwrites top. Each half is below 2^32, so
  // mpz_get_ui returns it whole even where unsigned long has 32 bits.
  mpz_fdiv_r_2exp(lo, top, 32);
  mpz_fdiv_q_2exp(top, top, 32);
  uint64_t t = (static_cast<uint64_t>(mpz_get_ui(top)) << 32) | static_cast<uint64_t>(mpz_get_ui(lo));
  mpz_clear(lo);
  mpz_clear(top);
  // bits - 64 may exceed an int; any such scale is infinite anyway.
  if (bits - 64 > 2048) return true;
  // Rounding to a double can decide the answer. A 1024-bit integer whose top 64 bits are all ones
  // gives t = 2^64 - 1, which rounds to 2^64; scaled by 2^960 that is 2^1024, which is infinite.
  return std::isinf(std::ldexp(static_cast<double>(t), static_cast<int>(bits - 64)));
}

// log, log2 or log10 of an integer beyond the double range, as m·2^b with
// m in [0.5, 1).
PyResult<Value> bigint_log(std::string_view name, const num::BigInt& n) {
  // beyond_double_range() looks only at the magnitude, so negative integers arrive here too. Zero
  // never does, having no bits.
  if (n.sign() < 0) return domain_error();
  uint64_t b = n.bit_length();
  num::BigInt pow2;
  // Setting bit b of a zero integer makes 2^b, the divisor that brings n below 1. For n = 2^2000,
  // b is 2001 and m is 0.5, so log2 yields -1 + 2001 = 2000.
  mpz_setbit(pow2.raw(), b);
  double m = num::Fraction(n, std::move(pow2)).to_double();
  // A quotient just under 1 can round up to 1.0. Since 1.0·2^b equals 0.5·2^(b+1), this restores
  // the range of m without changing the value.
  if (m == 1.0) {
    m = 0.5;
    ++b;
  }
  // The factor is the logarithm of 2 in the base asked for, because log(m·2^b) = log(m) +
  // b·log(2).
  double f = name == "log" ? std::log(2.0) : name == "log10" ? kLog10Of2 : 1.0;
  return Value::from_float(log_by_name(name, m) + static_cast<double>(b) * f);
}

Value int_value(num::BigInt&& b) { return Value::from_bigint(std::move(b)); }

// floor, ceil or trunc of a Fraction, exactly.
Value round_fraction(std::string_view name, const num::Fraction& x) {
  num::BigInt q, r;
  if (name == "floor") {
    num::BigInt::floor_divmod(x.num(), x.den(), q, r);
  } else if (name == "ceil") {
    // Uses ceil(x) = -floor(-x). For 7/2, floor(-7/2) is -4 and the result 4; for -7/2, floor(7/2)
    // is 3 and the result -3.
    num::BigInt::floor_divmod(-x.num(), x.den(), q, r);
    q = -q;
  } else {
    num::BigInt::trunc_divmod(x.num(), x.den(), q, r);
  }
  return int_value(std::move(q));
}

// The exact integer of an integral double.
PyResult<Value> integral_double(double v) {
  if (std::isnan(v)) return py::value_error("cannot convert float NaN to integer");
  if (std::isinf(v)) return py::overflow_error();
  // -2^63 and everything above it, below 2^63, fits.
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return Value::from_int(static_cast<int64_t>(v));
  num::BigInt b;
  mpz_set_d(b.raw(), v);  // exact: v is an integer
  return int_value(std::move(b));
}

PyResult<Value> flt(double y) { return Value::from_float(y); }

}  // namespace

RuntimeError domain_error() { return py::value_error("math domain error"); }

// Any name other than log10 and log is taken as log2, so callers must pass one of the three.
double log_by_name(std::string_view name, double x) {
  if (name == "log10") return std::log10(x);
  if (name == "log") return std::log(x);
  return std::log2(x);
}

// Tells a failure of the function from a special value passed in: exp(1000) is infinite from a
// finite input and reports overflow, while exp of infinity returns infinity. Underflow to zero is
// an ordinary result.
PyResult<Value> classify_result(double y, bool input_finite) {
  if (input_finite && std::isnan(y)) return domain_error();
  if (input_finite && std::isinf(y)) return py::overflow_error();
  return Value::from_float(y);
}

// Exact paths that depend on the value's kind come first, then conversion to a double, then the
// lookup by name. A kind that breaks out of the first switch continues on the double path.
PyResult<Value> call(std::string_view name, const Value& x) {
  switch (x.tag()) {
    case Tag::BigInt:
      if (is_rounding(name)) return x;
      // This must precede the conversion below, since the integer has no finite double. Smaller
      // big integers take the ordinary logarithm.
      if (is_log(name) && beyond_double_range(x.bigint())) return bigint_log(name, x.bigint());
      break;
    case Tag::Fraction:
      if (is_rounding(name)) return round_fraction(name, x.fraction());
      break;
    case Tag::Int:
      if (is_rounding(name)) return x;
      break;
    case Tag::None:
    case Tag::Bool:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }

  // The conversion comes before the name: a non-number reports its own error
  // whatever the name.
  PY_TRY(double d, py::to_f64(x));

  Fn fn;
  if (!find_fn(name, fn)) return py::unsupported(py::fmt1("math.{}", name));

  bool finite = std::isfinite(d);
  switch (fn) {
    case Fn::Sqrt:
      // The comparison is false for NaN and for -0.0, so both reach std::sqrt and come back
      // unchanged.
      if (d < 0) return domain_error();
      return flt(std::sqrt(d));
    case Fn::Exp: return classify_result(std::exp(d), finite);
    case Fn::Expm1: return classify_result(std::expm1(d), finite);
    case Fn::Sinh: return classify_result(std::sinh(d), finite);
    case Fn::Cosh: return classify_result(std::cosh(d), finite);
    case Fn::Tanh: return flt(std::tanh(d));
    case Fn::Log:
    case Fn::Log2:
    case Fn::Log10:
      // Zero is refused as well, where the library would give minus infinity. NaN fails the
      // comparison and passes through.
      if (d <= 0) return domain_error();
      return flt(log_by_name(name, d));
    case Fn::Log1p:
      if (d <= -1) return domain_error();
      return flt(std::log1p(d));
    case Fn::Sin:
      // Only infinities are refused; a NaN input gives NaN.
      if (std::isinf(d)) return domain_error();
      return flt(std::sin(d));
    case Fn::Cos:
      if (std::isinf(d)) return domain_error();
      return flt(std::cos(d));
    case Fn::Tan:
      if (std::isinf(d)) return domain_error();
      return flt(std::tan(d));
    case Fn::Asin:
      if (std::isnan(d) || std::fabs(d) > 1) return domain_error();
      return flt(std::asin(d));
    case Fn::Acos:
      if (std::isnan(d) || std::fabs(d) > 1) return domain_error();
      return flt(std::acos(d));
    case Fn::Atan: return flt(std::atan(d));
    case Fn::Asinh: return flt(std::asinh(d));
    case Fn::Acosh:
      if (d < 1) return domain_error();
      return flt(std::acosh(d));
    case Fn::Atanh:
      // The endpoints 1 and -1 are refused too, as the function is infinite there.
      if (std::fabs(d) >= 1) return domain_error();
      return flt(std::atanh(d));
    case Fn::Erf: return flt(std::erf(d));
    case Fn::Erfc: return flt(std::erfc(d));
    case Fn::Fabs: return flt(std::fabs(d));
    // The product is not classified: a finite input large enough to overflow returns infinity.
    case Fn::Degrees: return flt(d * kDegrees);
    case Fn::Radians: return flt(d * kRadians);
    // The rounded double is exact, so integral_double() can turn it into an integer without
    // further loss; NaN and infinities become errors there.
    case Fn::Floor: return integral_double(std::floor(d));
    case Fn::Ceil: return integral_double(std::ceil(d));
    case Fn::Trunc: return integral_double(std::trunc(d));
    case Fn::IsNan: return Value::from_bool(std::isnan(d));
    case Fn::IsInf: return Value::from_bool(std::isinf(d));
    case Fn::IsFinite: return Value::from_bool(std::isfinite(d));
    case Fn::Gamma:
    case Fn::Lgamma: {
      GammaResult r = fn == Fn::Gamma ? gamma(d) : lgamma(d);
      // The failure field is tested before the value is used, which keeps domain and overflow
      // errors apart.
      if (r.fail == Fail::Domain) return domain_error();
      if (r.fail == Fail::Overflow) return py::overflow_error();
      return flt(r.value);
    }
  }
  return py::unsupported(py::fmt1("math.{}", name));
}

}  // namespace pymath
