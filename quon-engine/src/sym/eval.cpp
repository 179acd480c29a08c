// The double value of an expression, behind the module functions N and sign:
// a value, infinities and nan included, or why there is none (a pole, a
// symbol without a value, a point outside the function's real domain).
//
// It is not the runtime's numeric conversion (py::exact_to_f64), which
// refuses infinite and nan results and does not clamp integer exponents.
#include <climits>
#include <cmath>

#include "sym/expr.h"

namespace sym {

namespace {

// Computes a double bottom-up over an expression tree: eval switches on the node kind, evaluates
// children first, and hands powers to eval_pow and function applications to eval_func. A failed
// child is returned upward unchanged, so the caller gets the reason from the first failing node.
// No state is kept between calls; only the symbol lookup is passed down.
EvalF64 value(double v) { return EvalF64{true, v, EvalFailure::NoValue}; }
EvalF64 failure(EvalFailure f) { return EvalF64{false, 0.0, f}; }

EvalF64 eval(const Expr& e, const SymbolLookup& lookup);

// The base is evaluated first, so its failure is reported even if the exponent would fail too.
// Integer and one-half exponents are recognised on the exact fraction, before any rounding to
// double.
EvalF64 eval_pow(const Expr& b, const Expr& x, const SymbolLookup& lookup) {
  EvalF64 base = eval(b, lookup);
  if (!base.ok) return base;
  const double t = base.value;
  if (x.is_number() && x.num().is_integer()) {
    const num::BigInt& n = x.num().num();
    std::optional<int64_t> wide = n.to_i64();
    // An exponent too large for 64 bits keeps only its sign: 2**(10**30) becomes pow(2,
    // 2147483647), which is infinity and counts as a value.
    int64_t k = wide ? *wide : (n.sign() < 0 ? INT32_MIN : INT32_MAX);
    if (k < INT32_MIN) k = INT32_MIN;
    if (k > INT32_MAX) k = INT32_MAX;
    if (t == 0.0 && k < 0) return failure(EvalFailure::Pole);
    return value(std::pow(t, static_cast<double>(k)));
  }
  if (x.is_number() && x.num() == num::Fraction::from_i64(1, 2)) {
    // -0.0 and nan both get past this test, and sqrt returns them unchanged.
    if (t < 0.0) return failure(EvalFailure::Domain);
    return value(std::sqrt(t));
  }
  EvalF64 ex = eval(x, lookup);
  if (!ex.ok) return ex;
  const double u = ex.value;
  if (t == 0.0 && u < 0.0) return failure(EvalFailure::Pole);
  // trunc(u) != u also holds for nan, so isfinite keeps a nan exponent out of Domain: (-8)**0.3 is
  // refused here, while (-8)**nan goes on to pow and yields nan.
  if (std::isfinite(u) && std::trunc(u) != u && t < 0.0) return failure(EvalFailure::Domain);
  return value(std::pow(t, u));
}

EvalF64 eval_func(FuncKind k, double t) {
  switch (k) {
    case FuncKind::Sin: return value(std::sin(t));
    case FuncKind::Cos: return value(std::cos(t));
    case FuncKind::Tan: return value(std::tan(t));
    case FuncKind::Sec: return value(1.0 / std::cos(t));
    case FuncKind::Csc: {
      const double s = std::sin(t);
      if (s == 0.0) return failure(EvalFailure::Pole);
      return value(1.0 / s);
    }
    case FuncKind::Cot: {
      const double s = std::sin(t);
      if (s == 0.0) return failure(EvalFailure::Pole);
      return value(std::cos(t) / s);
    }
    case FuncKind::Asin:
    case FuncKind::Acos:
      if (std::fabs(t) > 1.0) return failure(EvalFailure::Domain);
      return value(k == FuncKind::Asin ? std::asin(t) : std::acos(t));
    case FuncKind::Atan: return value(std::atan(t));
    case FuncKind::Sinh: return value(std::sinh(t));
    case FuncKind::Cosh: return value(std::cosh(t));
    case FuncKind::Tanh: return value(std::tanh(t));
    case FuncKind::Exp: return value(std::exp(t));
    case FuncKind::Log:
      if (t < 0.0) return failure(EvalFailure::Domain);
      // Zero of either sign gives minus infinity as a value, not a Pole.
      if (t == 0.0) return value(-HUGE_VAL);
      return value(std::log(t));
    case FuncKind::Abs: return value(std::fabs(t));
  }
  return failure(EvalFailure::NoValue);
}

EvalF64 eval(const Expr& e, const SymbolLookup& lookup) {
  switch (e.kind()) {
    case Kind::Number: return value(e.num().to_double());
    case Kind::Pi: return value(3.141592653589793);
    case Kind::E: return value(2.718281828459045);
    case Kind::Symbol: {
      // Calling an empty std::function throws, so it is tested first.
      std::optional<double> v = lookup ? lookup(e.name()) : std::nullopt;
      if (!v) return failure(EvalFailure::NoValue);
      return value(*v);
    }
    case Kind::Add:
    case Kind::Mul: {
      const bool sum = e.is(Kind::Add);
      double acc = sum ? 0.0 : 1.0;
      bool first = true;
      for (const Expr& c : e.args()) {
        EvalF64 r = eval(c, lookup);
        // A zero factor does not hide a later failure: 0 times a symbol without a value is still
        // NoValue.
        if (!r.ok) return r;
        // Left to right from the first term, so that -0.0 stays -0.0.
        acc = first ? r.value : (sum ? acc + r.value : acc * r.value);
        first = false;
      }
      return value(acc);
    }
    case Kind::Pow: return eval_pow(e.base(), e.exponent(), lookup);
    case Kind::Func: {
      EvalF64 a = eval(e.arg(), lookup);
      if (!a.ok) return a;
      return eval_func(e.func(), a.value);
    }
    // These nodes fail, whereas a nan that arises in the arithmetic above is returned as a value.
    case Kind::ComplexInfinity:
    case Kind::NaN: return failure(EvalFailure::NoValue);
  }
  return failure(EvalFailure::NoValue);
}

}  // namespace

EvalF64 Expr::eval_f64(const Expr& e, const SymbolLookup& lookup) { return eval(e, lookup); }

}  // namespace sym
