// The power operator `**` and the powers behind it: exact integer powers
// with a size cap, exact fraction powers with an exponent bound, double
// powers (a negative base with a fractional exponent turns complex) and
// complex powers. Powers charge no operation budget.
#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/arith.h"
#include "runtime/convert.h"

namespace py {

namespace {

constexpr std::string_view kOp = "**";
// An exact power's bit count is estimated as exponent x (bit length - 1).
using num::kMaxExactBits;
// Int exponents from here on are never worth squaring.
constexpr int64_t kMaxSquaringExponent = int64_t{1} << 32;

RuntimeError beyond_64_bits() { return unsupported("an integer beyond 64 bits"); }

inline bool in_number_class(Tag t) {
  return t == Tag::Bool || t == Tag::Int || t == Tag::BigInt || t == Tag::Float || t == Tag::Mpf;
}

// The double rule: both operands as doubles, the base first.
PyResult<Value> double_rule(const Value& x, const Value& y) {
  PY_TRY(double b, to_f64(x));
  PY_TRY(double e, to_f64(y));
  return num::float_pow(b, e);
}

// Rule 5: both operands Bool or Int.
PyResult<Value> int_pow(int64_t b, int64_t n) {
  if (n < 0) {
    if (b == 0) return zero_division();
    return num::float_pow(static_cast<double>(b), static_cast<double>(n));
  }
  if (b == -1) return Value::from_int((n & 1) ? -1 : 1);
  if (b == 0) return Value::from_int(n == 0 ? 1 : 0);
  if (b == 1) return Value::from_int(1);
  if (n >= kMaxSquaringExponent) return beyond_64_bits();
  int64_t acc = 1, sq = b;
  for (int64_t m = n; m != 0;) {
    if ((m & 1) && __builtin_mul_overflow(acc, sq, &acc)) return num::bigint_pow_checked(num::BigInt(b), n);
    m >>= 1;
    // No square past the last bit: it could overflow with nothing left to use it.
    if (m != 0 && __builtin_mul_overflow(sq, sq, &sq)) return num::bigint_pow_checked(num::BigInt(b), n);
  }
  return Value::from_int(acc);
}

// Rule 6: at least one BigInt, both integers.
PyResult<Value> bigint_pow(const Value& x, const Value& y, const num::BigInt& b, const num::BigInt& e) {
  if (e.sign() < 0) return double_rule(x, y);
  if (e.is_zero()) return Value::from_int(1);  // a BigInt base to an Int 0
  if (b.is_zero()) return Value::from_int(0);
  if (b.is_one()) return Value::from_int(1);
  if (b.bit_length() == 1) return Value::from_int(e.is_even() ? 1 : -1);  // b = -1
  auto n = e.to_i64();
  if (!n) return beyond_64_bits();
  return num::bigint_pow_checked(b, static_cast<uint64_t>(*n));
}

// Rule 4: a Fraction on either side. A non-integer exponent, or a Float or
// Mpf base, takes the double rule with the operands converted as doubles,
// Fractions included: a Fraction to a fractional power is a double.
PyResult<Value> fraction_pow(const Value& x, const Value& y) {
  std::optional<int64_t> n;
  if (y.is_bool_or_int()) {
    n = y.as_int();
  } else if (y.is(Tag::Fraction) && y.fraction().is_integer()) {
    n = y.fraction().num().to_i64();
    if (!n) return beyond_64_bits();
  }
  switch (x.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
      if (!n) return double_rule(x, y);
      if (*n < 0) return num::fraction_pow_i64(*to_fraction(x), *n);
      return pow(x, Value::from_int(*n));
    case Tag::Fraction:
      if (!n) return double_rule(x, y);
      return num::fraction_pow_i64(x.fraction(), *n);
    case Tag::Float:
    case Tag::Mpf: return double_rule(x, y);
    case Tag::None:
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
    case Tag::Poly: break;
  }
  return unsupported_operand(kOp);
}

}  // namespace

// Rules in order: Mpf, symbolic, complex, fraction, 64-bit integers, big
// integers, doubles. Two Ints or two Floats meet none of the first four, so
// they go straight to their own rule.
PyResult<Value> pow(const Value& x, const Value& y) {
  if (x.is_bool_or_int() && y.is_bool_or_int()) return int_pow(x.as_int(), y.as_int());
  if (x.is(Tag::Float) && y.is(Tag::Float)) return num::float_pow(x.as_float(), y.as_float());
  if (auto r = try_delegates(x, y, kOp)) return std::move(*r);
  if (x.is(Tag::Complex) || y.is(Tag::Complex)) {
    auto a = to_complex(x);
    auto b = to_complex(y);
    if (a && b) return num::complex_pow(*a, *b);
  }
  if (x.is(Tag::Fraction) || y.is(Tag::Fraction)) return fraction_pow(x, y);
  if (auto p = bigint_pair(x, y)) return bigint_pow(x, y, p->first, p->second);
  if (in_number_class(x.tag()) && in_number_class(y.tag())) return double_rule(x, y);
  return unsupported_operand(kOp);
}

}  // namespace py

namespace num {

namespace {

using Cpx = std::pair<double, double>;

inline Cpx cmul(Cpx x, Cpx y) {
  return {x.first * y.first - x.second * y.second, x.first * y.second + x.second * y.first};
}

// base^n for n >= 0 by squaring from the lowest bit.
Cpx complex_powu(Cpx base, int64_t n) {
  Cpx acc{1.0, 0.0};
  Cpx p = base;
  for (int64_t mask = 1; n >= mask; mask <<= 1) {
    if (n & mask) acc = cmul(acc, p);
    p = cmul(p, p);
  }
  return acc;
}

// An integral real exponent: squaring, and 1/z for a negative one.
py::PyResult<Cpx> complex_powi(Cpx base, int64_t n) {
  if (n >= 0) return complex_powu(base, n);
  const Cpx z = complex_powu(base, -n);
  const double u = z.first, v = z.second;
  if (std::fabs(u) >= std::fabs(v)) {
    if (u == 0.0) return py::zero_division();
    const double t = v / u;
    const double den = v * t + u;
    return Cpx{1.0 / den, -t / den};
  }
  if (std::fabs(u) <= std::fabs(v)) {
    const double t = u / v;
    const double den = u * t + v;
    return Cpx{t / den, -1.0 / den};
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Cpx{nan, nan};
}

// The polar form.
py::PyResult<Cpx> complex_polar_pow(Cpx base, Cpx ex) {
  const double a = base.first, b = base.second, c = ex.first, d = ex.second;
  if (c == 0.0 && d == 0.0) return Cpx{1.0, 0.0};
  if (a == 0.0 && b == 0.0) {
    if (c < 0.0 || d != 0.0 || std::isnan(d)) return py::zero_division();
    return Cpx{0.0, 0.0};
  }
  const double r = std::hypot(a, b);
  double m = std::pow(r, c);
  const double theta = std::atan2(b, a);
  double phi = c * theta;
  if (d != 0.0 || std::isnan(d)) {
    m /= std::exp(theta * d);
    phi += std::log(r) * d;
  }
  return Cpx{m * std::cos(phi), m * std::sin(phi)};
}

}  // namespace

py::PyResult<py::Value> complex_pow(std::pair<double, double> base, std::pair<double, double> exp) {
  const double c = exp.first, d = exp.second;
  auto r = (d == 0.0 && c == std::floor(c) && std::fabs(c) <= 100.0)
               ? complex_powi(base, static_cast<int64_t>(c))
               : complex_polar_pow(base, exp);
  if (!r.ok()) return r.take_error();
  const Cpx z = r.value();
  const bool inputs_finite =
      std::isfinite(base.first) && std::isfinite(base.second) && std::isfinite(c) && std::isfinite(d);
  if (inputs_finite && (!std::isfinite(z.first) || !std::isfinite(z.second))) return py::overflow_error();
  return py::Value::from_complex(z.first, z.second);
}

py::PyResult<py::Value> float_pow(double x, double y) {
  if (y == 0.0) return py::Value::from_float(1.0);
  if (std::isnan(x)) return py::Value::from_float(x);
  if (std::isnan(y)) return py::Value::from_float(x == 1.0 ? 1.0 : y);
  if (std::isfinite(y)) {
    if (y < 0.0 && x == 0.0) return py::zero_division();
    if (x < 0.0 && y != std::floor(y)) return complex_pow({x, 0.0}, {y, 0.0});
  }
  const double r = std::pow(x, y);
  if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return py::overflow_error();
  return py::Value::from_float(r);
}

py::PyResult<py::Value> bigint_pow_checked(const BigInt& base, uint64_t n) {
  if (n == 0) return py::Value::from_int(1);
  const uint64_t bits = base.bit_length();
  if (bits == 0) return py::Value::from_int(0);
  if (bits == 1) return py::Value::from_int(base.sign() < 0 && (n & 1) ? -1 : 1);
  unsigned __int128 size = static_cast<unsigned __int128>(n) * (bits - 1);
  if (size > kMaxExactBits) return py::unsupported("an integer beyond 64 bits");
  return py::Value::from_bigint(base.pow(n));
}

py::PyResult<py::Value> fraction_pow_i64(const Fraction& f, int64_t n) {
  if (n < -100000 || n > 100000) return py::unsupported("an exact power beyond 100000");
  Fraction b = f;
  uint64_t m = static_cast<uint64_t>(n);
  if (n < 0) {
    if (f.is_zero()) return py::zero_division();
    b = f.reciprocal();
    m = static_cast<uint64_t>(-n);
  }
  // The exponent bound alone still lets a long numerator or denominator
  // grow past memory; hold the parts to the cap of exact integer powers.
  const uint64_t bits = std::max(b.num().bit_length(), b.den().bit_length());
  if (bits > 1 && static_cast<unsigned __int128>(m) * (bits - 1) > kMaxExactBits)
    return py::unsupported("an integer beyond 64 bits");
  return py::Value::from_fraction(b.pow(m));
}

}  // namespace num
