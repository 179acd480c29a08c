// Symbolic integration as far as the system goes: polynomials in the
// variable, and constants times sin, cos or exp of a linear function of it;
// indefinite integrals (no constant added) and definite ones as F(U) - F(L).
// Anything else is refused, never approximated.
#include "pysym/module.h"

namespace pysym {

namespace {

using py::PyResult;
using py::Value;
using sym::Expr;
using sym::FuncKind;
using sym::Kind;

// Used both for a term that fits no rule and for collected polynomial terms whose sum yields no
// coefficients, so callers see one message.
py::RuntimeError non_polynomial() { return py::unsupported("integrate of a non-polynomial"); }

// The antiderivative of a constant times sin, cos or exp of a*var + b, or
// nothing when the term is not one.
std::optional<Expr> integrate_simple_term(const Expr& term, const std::string& var) {
  std::vector<Expr> single{term};
  // A term that is not a product is handled as a product of one factor. The reference may point
  // into single, which therefore has to live as long as factors and varying.
  const std::vector<Expr>& factors = term.is(Kind::Mul) ? term.args() : single;
  std::vector<Expr> constant;
  const Expr* varying = nullptr;
  for (const Expr& f : factors) {
    if (!Expr::has_symbol(f, var)) {
      constant.push_back(f);
    } else if (varying) {
      // At most one factor may contain the variable: 5*sin(x) passes, x*sin(x) does not.
      return std::nullopt;
    } else {
      varying = &f;
    }
  }
  if (!varying) return std::nullopt;
  const Expr& g = *varying;
  Expr inner;
  FuncKind kind = FuncKind::Exp;
  // An exponential can arrive as a power of E or as an Exp function; both end with kind Exp and
  // the exponent in inner.
  if (g.is(Kind::Pow) && g.base().is(Kind::E)) {
    inner = g.exponent();
  } else if (g.is(Kind::Func) &&
             (g.func() == FuncKind::Sin || g.func() == FuncKind::Cos || g.func() == FuncKind::Exp)) {
    inner = g.arg();
    kind = g.func();
  } else {
    return std::nullopt;
  }
  std::optional<std::vector<Expr>> line = Expr::poly_coeffs(Expr::expand(inner), var);
  // Exactly two coefficients, constant and slope, make a linear argument: 3*x + 1 gives 1, 3,
  // while x**2 gives three and is refused. The slope is divided by below, so zero must not get
  // through.
  if (!line || line->size() != 2 || (*line)[1].is_integer_value(0)) return std::nullopt;
  const Expr& slope = (*line)[1];
  Expr antiderivative = kind == FuncKind::Sin   ? Expr::neg(Expr::func(FuncKind::Cos, inner))
                        : kind == FuncKind::Cos ? Expr::func(FuncKind::Sin, inner)
                                                : Expr::func(FuncKind::Exp, inner);
  // With no constant factors the list is empty, and the result relies on an empty product being 1.
  // For 5*sin(2*x) the constant is 5, the antiderivative -cos(2*x), and the slope's inverse 1/2.
  Expr scaled = Expr::mul_all({Expr::mul_all(std::move(constant)), std::move(antiderivative)});
  return Expr::mul_all({std::move(scaled), Expr::pow(slope, Expr::integer(-1))});
}

}  // namespace

Expr integrate_coefficients(const std::vector<Expr>& coefficients, const std::string& var) {
  const Expr x = Expr::symbol(var);
  std::vector<Expr> terms;
  terms.reserve(coefficients.size());
  for (size_t i = 0; i < coefficients.size(); ++i) {
    // Coefficient i belongs to var**i, so its integral has power i + 1. The coefficients 5, 0, 3
    // give 5*x + 0 + 3*x**3/3.
    const int64_t k = static_cast<int64_t>(i) + 1;
    Expr c = Expr::mul_all({coefficients[i], Expr::number(num::Fraction::from_i64(1, k))});
    terms.push_back(Expr::mul_all({std::move(c), Expr::pow(x, Expr::integer(k))}));
  }
  return Expr::add_all(std::move(terms));
}

PyResult<Expr> integrate_polynomial(const Expr& x, const std::string& var) {
  const Expr whole = Expr::expand(x);
  // The common case: the expanded expression is a polynomial as a whole. Only when it is not are
  // its terms looked at one by one.
  if (std::optional<std::vector<Expr>> cs = Expr::poly_coeffs(whole, var)) return integrate_coefficients(*cs, var);

  std::vector<Expr> single{whole};
  const std::vector<Expr>& terms = whole.is(Kind::Add) ? whole.args() : single;
  std::vector<Expr> polynomial_terms, results;
  for (const Expr& t : terms) {
    // Polynomial terms are set aside and integrated together after the loop, so x + sin(x) + x**2
    // takes one coefficient list for x + x**2 and the simple rule for sin(x).
    if (Expr::poly_coeffs(t, var)) {
      polynomial_terms.push_back(t);
      continue;
    }
    std::optional<Expr> r = integrate_simple_term(t, var);
    if (!r) return non_polynomial();
    results.push_back(std::move(*r));
  }
  if (!polynomial_terms.empty()) {
    std::optional<std::vector<Expr>> cs = Expr::poly_coeffs(Expr::add_all(std::move(polynomial_terms)), var);
    if (!cs) return non_polynomial();
    results.push_back(integrate_coefficients(*cs, var));
  }
  return Expr::add_all(std::move(results));
}

PyResult<Value> integrate(const Expr& x, std::span<const Value> args) {
  if (args.empty()) return py::unsupported("integrate without a variable");
  Expr cur = x;
  for (const Value& a : args) {
    // A tuple of another size is not a bound triple; it goes to to_symbol, which answers that a
    // variable is expected.
    if (a.is(py::Tag::Tuple) && a.tuple().size() == 3) {
      const std::vector<Value>& bounds = a.tuple();
      PY_TRY(sym::SymName var, to_symbol(bounds[0]));
      PY_TRY(Expr lower, to_expr(bounds[1]));
      PY_TRY(Expr upper, to_expr(bounds[2]));
      PY_TRY(Expr f, integrate_polynomial(cur, var->text));
      // The antiderivative is evaluated at both bounds and the difference becomes the integrand
      // for the next argument. For 2*x from 1 to 3, f is x**2 and the result 9 - 1 = 8.
      Expr at_upper = Expr::subs(f, {{var, std::move(upper)}});
      Expr at_lower = Expr::subs(f, {{var, std::move(lower)}});
      cur = Expr::sub(std::move(at_upper), std::move(at_lower));
    } else {
      PY_TRY(sym::SymName var, to_symbol(a));
      PY_TRY(cur, integrate_polynomial(cur, var->text));
    }
  }
  // The work limit is checked once, after the last argument, and covers the intermediate integrals
  // too.
  return within_work_limit(Value::from_expr(Expr::expand(cur)));
}

}  // namespace pysym
