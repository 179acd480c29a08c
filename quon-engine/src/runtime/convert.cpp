// Conversions of values to numbers and the numeric evaluation of
// expressions. Values to JSON and model inputs to values are exchange/'s.
#include "runtime/convert.h"

#include <cmath>
#include <limits>

#include "num/text.h"
#include "runtime/nesting.h"
#include "runtime/pympf.h"
#include "runtime/text.h"
#include "sym/poly.h"
#include "sym/print.h"

namespace py {

// Each conversion picks its case by the value's tag, and a tag it doesn't handle ends in an error
// or an empty optional. The results that carry an error tell a wrong kind of value from one that
// doesn't fit, while the optional ones drop the reason. Real values reach the complex pair through
// the double conversion, which hands expressions to the recursive evaluator with a resolver that
// knows no symbol. Floats enter expressions through their exact binary fraction, so no digits are
// lost there. The switches spell out their tags without a default, so a compiler that warns about
// unhandled enumerators can point at each one when a Tag is added.
PyResult<int64_t> to_i64(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return v.as_int();
    // The tag alone decides: a BigInt is refused without looking at its magnitude.
    case Tag::BigInt: return unsupported("an integer beyond 64 bits");
    case Tag::None:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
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
  return type_error("an integer is required");
}

PyResult<double> to_f64(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return static_cast<double>(v.as_int());
    case Tag::Float: return v.as_float();
    case Tag::BigInt: {
      double d = v.bigint().to_double();
      // An infinite double here means the integer is too large for the type, so it becomes an
      // error instead of a value that later arithmetic would carry on.
      if (std::isinf(d)) return overflow_error();
      return d;
    }
    case Tag::Fraction: {
      double d = v.fraction().to_double();
      if (std::isinf(d)) return overflow_error();
      return d;
    }
    case Tag::Expr: {
      // With no symbols known, an expression converts only if it is constant. Every evaluation
      // failure, whether a free symbol, an overflow or a missing real result, becomes the same
      // type error.
      ExactEval r = exact_to_f64(v.expr(), no_symbols());
      if (!r.ok) return type_error("Cannot convert expression to float");
      return r.value;
    }
    case Tag::Mpf: return static_cast<MpfObj*>(v.obj())->v.to_f64();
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
    case Tag::Poly: break;
  }
  return type_error("a number is required");
}

std::optional<std::pair<double, double>> to_complex(const Value& v) {
  switch (v.tag()) {
    case Tag::Complex: return std::make_pair(v.re(), v.im());
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Fraction:
    case Tag::Mpf:
    case Tag::Expr: {
      auto r = to_f64(v);
      // The error is dropped here, so an integer too large for a double gives the same empty
      // result as a Str.
      if (!r.ok()) return std::nullopt;
      return std::make_pair(r.value(), 0.0);
    }
    case Tag::None:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Poly: break;
  }
  return std::nullopt;
}

// Floats are left out although they have an exact ratio; a caller that wants it must ask
// float_to_fraction.
std::optional<num::Fraction> to_fraction(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return num::Fraction(v.as_int());
    case Tag::BigInt: return num::Fraction(v.bigint());
    case Tag::Fraction: return v.fraction();
    case Tag::None:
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
  return std::nullopt;
}

// The result equals the double exactly, not the decimal it was written as. For 0.75, frexp gives m
// = 0.75 and exp = 0, so the numerator is 0.75 * 2^53 and the denominator 2^53.
PyResult<num::Fraction> float_to_fraction(double x) {
  if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
  if (std::isinf(x)) return overflow_error();
  int exp = 0;
  double m = std::frexp(x, &exp);  // x = m * 2^exp, 0.5 <= |m| < 1
  // 53 bits of significand as an integer, then the power of two.
  auto mant = static_cast<int64_t>(std::ldexp(m, 53));
  // The significand was scaled up by 2^53, so the exponent gives back the same amount. Since |m| <
  // 1, the scaled value stays below 2^53 and fits an int64_t.
  exp -= 53;
  num::BigInt n(mant);
  // The shift count is unsigned, so the sign of the exponent decides which side is shifted. From
  // |x| = 2^52 upward the value is an integer and needs no denominator.
  if (exp >= 0) {
    num::BigInt p;
    mpz_mul_2exp(p.raw(), n.raw(), static_cast<mp_bitcnt_t>(exp));
    return num::Fraction(p);
  }
  num::BigInt d;
  mpz_set_ui(d.raw(), 1);
  mpz_mul_2exp(d.raw(), d.raw(), static_cast<mp_bitcnt_t>(-exp));
  return num::Fraction(n, d);
}

std::optional<sym::Expr> value_to_expr(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return sym::Expr::integer(v.as_int());
    case Tag::BigInt: return sym::Expr::number(num::Fraction(v.bigint()));
    case Tag::Float: {
      auto f = float_to_fraction(v.as_float());
      // NaN and the infinities have no ratio, so they give no expression.
      if (!f.ok()) return std::nullopt;
      return sym::Expr::number(f.take());
    }
    case Tag::Fraction: return sym::Expr::number(v.fraction());
    case Tag::Expr: return v.expr();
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
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  return std::nullopt;
}

// --- numeric evaluation of expressions ---------------------------------------

namespace {

// Every computed result passes through here, so overflow, NaN and division by zero turn into a
// General failure, and a successful result is finite. The failure field means nothing when ok is
// true.
ExactEval ok_value(double x) {
  if (!std::isfinite(x)) return ExactEval{false, 0.0, EvalFailure::General};
  return ExactEval{true, x, EvalFailure::General};
}
ExactEval general() { return ExactEval{false, 0.0, EvalFailure::General}; }
ExactEval domain() { return ExactEval{false, 0.0, EvalFailure::Domain}; }

bool is_half(const num::Fraction& f) { return f.num().is_one() && f.den() == num::BigInt(2); }

// Works bottom-up and returns the first failure met, so its kind depends on the order of the
// arguments. Nothing is short-circuited: zero times an unknown symbol still fails.
ExactEval eval(const sym::Expr& e, const SymbolResolver& resolve) {
  using sym::Kind;
  switch (e.kind()) {
    case Kind::Number: return ok_value(e.num().to_double());
    case Kind::Pi: return ok_value(3.141592653589793);
    case Kind::E: return ok_value(2.718281828459045);
    case Kind::Symbol: {
      auto d = resolve(e.name());
      if (!d) return general();
      return ok_value(*d);
    }
    case Kind::Add: {
      double s = 0.0;
      for (const sym::Expr& t : e.args()) {
        ExactEval r = eval(t, resolve);
        if (!r.ok) return r;
        s += r.value;
      }
      return ok_value(s);
    }
    case Kind::Mul: {
      double p = 1.0;
      for (const sym::Expr& f : e.args()) {
        ExactEval r = eval(f, resolve);
        if (!r.ok) return r;
        p *= r.value;
      }
      return ok_value(p);
    }
    case Kind::Pow: {
      ExactEval b = eval(e.base(), resolve);
      if (!b.ok) return b;
      const sym::Expr& ex = e.exponent();
      // Integer exponents come first because they are valid for a negative base: (-2)^3 gives -8
      // without reaching the domain test below.
      if (ex.is_number() && ex.num().is_integer()) {
        auto n = ex.num().num().to_i64();
        if (!n || *n < -2147483648LL || *n > 2147483647LL) return general();
        if (b.value == 0.0 && *n < 0) return general();
        return ok_value(std::pow(b.value, static_cast<double>(*n)));
      }
      if (ex.is_number() && is_half(ex.num())) {
        if (b.value < 0) return domain();
        return ok_value(std::sqrt(b.value));
      }
      ExactEval m = eval(ex, resolve);
      if (!m.ok) return m;
      // A negative base needs an exponent whose double is integral. (-8)^(1/3) is therefore a
      // domain failure, as the principal root is not real, even though -2 cubed is -8.
      if (b.value < 0 && m.value != std::floor(m.value)) return domain();
      if (b.value == 0.0 && m.value < 0) return general();
      return ok_value(std::pow(b.value, m.value));
    }
    case Kind::Func: {
      ExactEval a = eval(e.arg(), resolve);
      if (!a.ok) return a;
      double x = a.value;
      switch (e.func()) {
        case sym::FuncKind::Sin: return ok_value(std::sin(x));
        case sym::FuncKind::Cos: return ok_value(std::cos(x));
        case sym::FuncKind::Tan: return ok_value(std::tan(x));
        case sym::FuncKind::Sec: return ok_value(1.0 / std::cos(x));
        case sym::FuncKind::Csc: return ok_value(1.0 / std::sin(x));
        case sym::FuncKind::Cot: return ok_value(std::cos(x) / std::sin(x));
        case sym::FuncKind::Asin:
          if (std::fabs(x) > 1) return domain();
          return ok_value(std::asin(x));
        case sym::FuncKind::Acos:
          if (std::fabs(x) > 1) return domain();
          return ok_value(std::acos(x));
        case sym::FuncKind::Atan: return ok_value(std::atan(x));
        case sym::FuncKind::Sinh: return ok_value(std::sinh(x));
        case sym::FuncKind::Cosh: return ok_value(std::cosh(x));
        case sym::FuncKind::Tanh: return ok_value(std::tanh(x));
        case sym::FuncKind::Exp: return ok_value(std::exp(x));
        case sym::FuncKind::Log:
          if (x < 0) return domain();
          // Zero is a pole, not a point with a non-real logarithm, so it counts as General and not
          // Domain.
          if (x == 0) return general();
          return ok_value(std::log(x));
        case sym::FuncKind::Abs: return ok_value(std::fabs(x));
      }
      return general();
    }
    case Kind::ComplexInfinity:
    case Kind::NaN: return general();
  }
  return general();
}

}  // namespace

ExactEval exact_to_f64(const sym::Expr& e, const SymbolResolver& resolve) { return eval(e, resolve); }

const SymbolResolver& no_symbols() {
  // Built once on first use and never deleted, so the returned reference stays valid even while
  // other static objects are being destroyed at exit.
  static const SymbolResolver* r = new SymbolResolver([](std::string_view) { return std::optional<double>(); });
  return *r;
}

}  // namespace py
