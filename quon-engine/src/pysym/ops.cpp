// The symbolic delegate of the operators: +, -, * and ** of polynomials stay
// polynomials when both operands are polynomials in the first one's
// generator; everything else with an expression or a polynomial in it is
// expression arithmetic, whose result is an expression value even when it is
// a plain number.
//
// The symbolic constructors cannot fail, so a result built past the thread's
// work limit is cut short there and reported here as the work limit.
#include "pysym/ops.h"

#include "core/budget.h"
#include "pysym/module.h"
#include "runtime/convert.h"
#include "runtime/symbolic.h"

namespace pysym {

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using sym::Expr;
using sym::Poly;

// Largest exponent of a polynomial power.
constexpr int64_t kMaxPolyPower = 512;

const char* type_name(Tag t) {
  switch (t) {
    case Tag::None: return "NoneType";
    case Tag::Bool: return "bool";
    case Tag::Int:
    case Tag::BigInt: return "int";
    case Tag::Float: return "float";
    case Tag::Complex: return "complex";
    case Tag::Fraction: return "Fraction";
    case Tag::Str: return "str";
    case Tag::List: return "list";
    case Tag::Tuple: return "tuple";
    case Tag::Dict: return "dict";
    case Tag::Set: return "set";
    case Tag::Function: return "function";
    case Tag::Pattern: return "re.Pattern";
    case Tag::Match: return "re.Match";
    case Tag::Expr: return "Expr";
    case Tag::Poly: return "Poly";
    case Tag::Mpf: return "mpf";
  }
  return "object";
}

PyResult<Value> expr_rule(Expr x, Expr y, std::string_view op) {
  Expr r;
  if (op == "*") r = Expr::mul(std::move(x), std::move(y));
  else if (op == "+") r = Expr::add(std::move(x), std::move(y));
  else if (op == "-") r = Expr::sub(std::move(x), std::move(y));
  else if (op == "/") r = y.is_integer_value(0) ? Expr::zoo() : Expr::div(std::move(x), std::move(y));
  else r = Expr::pow(std::move(x), std::move(y));
  return within_work_limit(Value::from_expr(std::move(r)));
}

// Rule 2: a polynomial operand.
PyResult<Value> poly_rule(const Value& a, const Value& b, std::string_view op) {
  const sym::SymName& x = poly_of(a.is(Tag::Poly) ? a : b).gen;
  if (op == "+" || op == "-" || op == "*") {
    std::optional<Poly> pa = to_poly(a, x), pb = to_poly(b, x);
    if (pa && pb) {
      if (op == "+") return within_work_limit(Value::from_poly(Poly::add(*pa, pb->coeffs)));
      if (op == "-") return within_work_limit(Value::from_poly(Poly::add(*pa, Poly::neg(*pb).coeffs)));
      return within_work_limit(Value::from_poly(Poly::mul(*pa, pb->coeffs)));
    }
  } else if (op == "**" && a.is(Tag::Poly) && !poly_of(a).expr_coeffs) {
    std::optional<Expr> e = py::value_to_expr(b);
    if (e && e->is_number() && e->num().is_integer() && !e->num().is_negative()) {
      std::optional<int64_t> n = e->num().num().to_i64();
      if (n && *n <= kMaxPolyPower)
        return within_work_limit(Value::from_poly(Poly::pow(poly_of(a), static_cast<uint32_t>(*n))));
    }
  }
  PY_TRY(Expr ex, to_expr(a));
  PY_TRY(Expr ey, to_expr(b));
  return expr_rule(std::move(ex), std::move(ey), op);
}

}  // namespace

PyResult<Value> within_work_limit(PyResult<Value> r) {
  if (sym::work_limit_passed()) return py::work_limit_reached();
  return r;
}

PyResult<Expr> to_expr(const Value& v) {
  if (v.is(Tag::Poly)) return Poly::as_expr(poly_of(v));
  if (std::optional<Expr> e = py::value_to_expr(v)) return std::move(*e);
  return py::type_error(py::fmt1("cannot use {} as an expression", type_name(v.tag())));
}

// A polynomial with expression coefficients, or in another generator, is
// not combined position by position: it takes the expression rule, which
// keeps the value right (Poly(a*x, x) + 1 is a*x + 1, Poly(x) * Poly(y) is
// x*y).
std::optional<Poly> to_poly(const Value& v, const sym::SymName& x) {
  if (v.is(Tag::Poly)) {
    const Poly& p = poly_of(v);
    if (p.expr_coeffs || p.gen->text != x->text) return std::nullopt;
    return p;
  }
  std::optional<Expr> e = py::value_to_expr(v);
  if (!e) return std::nullopt;
  sym::PolyFromExpr p = Poly::from_expr(*e, x);
  if (p.outcome != sym::PolyFromExpr::Outcome::Ok) return std::nullopt;
  return std::move(p.poly);
}

std::optional<PyResult<Value>> binary_op(const Value& a, const Value& b, std::string_view op) {
  if (!a.is(Tag::Expr) && !a.is(Tag::Poly) && !b.is(Tag::Expr) && !b.is(Tag::Poly)) return std::nullopt;
  if (a.is(Tag::Poly) || b.is(Tag::Poly)) return poly_rule(a, b, op);
  std::optional<Expr> x = py::value_to_expr(a), y = py::value_to_expr(b);
  if (!x || !y) return PyResult<Value>(py::unsupported_operand(op));
  return expr_rule(std::move(*x), std::move(*y), op);
}

// The runtime reaches this rule and the methods of its Expr and Poly values
// through runtime/symbolic.h. The module's functions, which make such
// values, stand on this file (within_work_limit, to_expr), so a program that
// can make one links it and has the rules installed before main.
namespace {
constexpr py::SymbolicRules kRules{&binary_op, &expr_method, &poly_method};
[[maybe_unused]] const bool kInstalled = (py::install_symbolic_rules(&kRules), true);
}  // namespace

}  // namespace pysym
