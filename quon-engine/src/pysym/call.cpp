// The symbolic module's functions by name (the fifteen functions, sqrt,
// diff, Poly, sign, prod, N and S) and the conversions of runtime values
// into symbols and substitutions that they and the methods share.
#include <cmath>
#include <limits>

#include "core/budget.h"
#include "pysym/module.h"
#include "pysym/symparse.h"
#include "runtime/arith.h"
#include "runtime/containers.h"
#include "runtime/convert.h"

namespace pysym {

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using sym::Expr;
using sym::FuncKind;
using sym::Poly;

// Derivatives taken by one diff call beyond the point where they repeat;
// past it the count is refused rather than left to run for ever.
constexpr uint64_t kMaxDerivatives = 1000;

// The symbolic constructors have no way to report failure, so an expression cut short by the work
// limit looks like any other result. Returning it through here is what turns it into an error.
PyResult<Value> expr_value(Expr e) { return within_work_limit(Value::from_expr(std::move(e))); }

struct FunctionName {
  std::string_view name;
  FuncKind kind;
};
// Names are matched exactly, case included: "Abs" is found, "abs" is not. A function added here is
// picked up by call() without further change, whereas sqrt and the other special names have their
// own branches there.
constexpr FunctionName kFunctions[] = {
    {"sin", FuncKind::Sin},   {"cos", FuncKind::Cos},   {"tan", FuncKind::Tan},   {"sec", FuncKind::Sec},
    {"csc", FuncKind::Csc},   {"cot", FuncKind::Cot},   {"asin", FuncKind::Asin}, {"acos", FuncKind::Acos},
    {"atan", FuncKind::Atan}, {"sinh", FuncKind::Sinh}, {"cosh", FuncKind::Cosh}, {"tanh", FuncKind::Tanh},
    {"exp", FuncKind::Exp},   {"log", FuncKind::Log},   {"Abs", FuncKind::Abs},
};

// A count after a variable: truncated toward zero, negative and nan as 0,
// beyond the unsigned range as its largest value.
uint64_t derivative_count(double v) {
  // The nan and negative cases must go before the cast, which is undefined for them. A fraction
  // below one also ends as 0, through the cast itself: 0.5 gives 0 and 2.9 gives 2.
  if (std::isnan(v) || v <= 0.0) return 0;
  // The bound is 2^64, which a double holds exactly. The largest uint64_t is not a double value,
  // so the test is made against the first value that no longer fits.
  if (v >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(v);
}

// d^count e / dvar^count. Once a derivative stops changing (0, nan, exp(x))
// the rest are the same and are not taken.
PyResult<Expr> repeated_diff(Expr e, const std::string& var, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    Expr d = Expr::diff(e, var);
    // Compared before the move below, while e still holds the previous derivative.
    const bool fixed = Expr::eq(d, e);
    e = std::move(d);
    // On a passed work limit the loop just stops and hands back what it has; diff() reports the
    // limit when it wraps the final expression.
    if (fixed || sym::work_limit_passed()) break;
    // The refusal comes only after the 1000th derivative has been taken and still differs from the
    // 999th. A count of exactly 1000 is therefore accepted, 1001 is not, and x**3 with a count of
    // 5000 is fine: its fifth derivative equals its fourth, 0, and the loop has already ended.
    if (i + 1 == kMaxDerivatives && count > kMaxDerivatives)
      return py::value_error("diff() takes at most 1000 derivatives of an expression whose derivatives keep changing");
  }
  return e;
}

PyResult<Value> diff(std::span<const Value> args) {
  PY_TRY(Expr e, to_expr(args[0]));
  if (args.size() < 2) return type_error("diff() needs a variable");
  // The header has no increment because a step takes one or two arguments: a variable, then
  // possibly its count. For (e, x, 2, y) the index goes 1, 3, 4, giving two derivatives by x and
  // one by y.
  for (size_t i = 1; i < args.size();) {
    PY_TRY(sym::SymName var, to_symbol(args[i]));
    uint64_t count = 1;
    ++i;
    // Only Int and Float are taken as counts. A value of another kind is left for the next round,
    // where to_symbol accepts it as a variable or fails with a Type error.
    if (i < args.size() && (args[i].is(Tag::Int) || args[i].is(Tag::Float))) {
      PY_TRY(double c, py::to_f64(args[i]));
      count = derivative_count(c);
      ++i;
    }
    // Each variable works on the result of the one before. A count of 0 leaves the expression as
    // it is.
    PY_TRY(e, repeated_diff(std::move(e), var->text, count));
  }
  return expr_value(std::move(e));
}

PyResult<Value> poly(std::span<const Value> args) {
  if (args.size() < 2) return py::unsupported("Poly without a generator");
  PY_TRY(sym::SymName gen, to_symbol(args[1]));
  if (args[0].is(Tag::Poly)) {
    return Value::from_poly(Poly::make(Poly::clone_coeffs(poly_of(args[0]).coeffs), gen));
  }
  PY_TRY(Expr e, to_expr(args[0]));
  sym::PolyFromExpr r = Poly::from_expr(e, gen);
  switch (r.outcome) {
    case sym::PolyFromExpr::Outcome::Ok: return within_work_limit(Value::from_poly(std::move(r.poly)));
    case sym::PolyFromExpr::Outcome::NotRational: {
      // Coefficients are stored lowest power first, so zeros at the back are missing high powers.
      // They are dropped because the degree method answers with the list's size less one: a, b, 0
      // must become a, b to report degree 1.
      std::vector<Expr> cs = std::move(r.expr_coeffs);
      while (!cs.empty() && cs.back().is_integer_value(0)) cs.pop_back();
      Poly p;
      p.gen = gen;
      p.expr_coeffs = std::move(cs);
      return within_work_limit(Value::from_poly(std::move(p)));
    }
    case sym::PolyFromExpr::Outcome::NotPolynomial: break;
  }
  return py::other_error("PolynomialError");
}

PyResult<Value> sign(const Value& v) {
  std::optional<Expr> e = py::value_to_expr(v);
  if (!e) return type_error("sign() of this value");
  int s = 0;
  // A plain number gives its sign exactly. Other expressions are judged by their double value, and
  // one that has none is refused rather than given a guess.
  if (e->is_number()) {
    s = e->num().sign();
  } else {
    sym::EvalF64 r = Expr::eval_f64(*e);
    if (!r.ok) return py::unsupported("sign");
    s = r.value > 0.0 ? 1 : (r.value < 0.0 ? -1 : 0);
  }
  return Value::from_expr(Expr::integer(s));
}

PyResult<Value> prod(const Value& v) {
  PY_TRY(std::vector<Value> items, py::collect_items(v));
  // Starting from the expression 1 means an empty iterable gives that expression, not an Int. The
  // first multiplication that fails ends the product with its error.
  Value acc = Value::from_expr(Expr::integer(1));
  for (const Value& item : items) {
    PY_TRY(acc, py::mul(acc, item));
  }
  return acc;
}

PyResult<Value> numeric(const Value& v) {
  // Int and Float skip the detour through an expression; other values are converted first and then
  // evaluated as doubles.
  if (v.is(Tag::Int) || v.is(Tag::Float)) {
    PY_TRY(double d, py::to_f64(v));
    return Value::from_float(d);
  }
  PY_TRY(Expr e, to_expr(v));
  sym::EvalF64 r = Expr::eval_f64(e);
  if (r.ok) return Value::from_float(r.value);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Once the value has become an expression, a failed evaluation is still a result and not an
  // error: a domain failure gives a complex nan, other failures a float nan.
  if (r.failure == sym::EvalFailure::Domain) return Value::from_complex(nan, nan);
  return Value::from_float(nan);
}

PyResult<Value> sympify(const Value& v) {
  if (v.is(Tag::Str)) {
    symparse::ReadResult r = symparse::read_expression(v.str());
    // A reading cut short by the work limit says so, not that the text is wrong.
    if (sym::work_limit_passed()) return py::work_limit_reached();
    if (!r.ok()) return py::value_error(r.take_error());
    return Value::from_expr(r.take());
  }
  // This must come before to_expr, which would turn the polynomial into an expression and lose its
  // generator.
  if (v.is(Tag::Poly)) return v;
  PY_TRY(Expr e, to_expr(v));
  return Value::from_expr(std::move(e));
}

}  // namespace

PyResult<Value> call(std::string_view name, std::span<const Value> args) {
  const FunctionName* fn = nullptr;
  for (const FunctionName& f : kFunctions)
    if (f.name == name) fn = &f;
  const bool known = fn || name == "sqrt" || name == "diff" || name == "Poly" || name == "sign" || name == "prod" ||
                     name == "N" || name == "S";
  // The name is checked before the arguments, so an unknown name is Unsupported even when called
  // with none. After the empty check that follows, the branches below may read args[0].
  if (!known) return py::unsupported(py::fmt1("sympy.{}", name));
  if (args.empty()) return type_error(py::fmt1("sympy.{}() missing an argument", name));
  if (fn) {
    PY_TRY(Expr e, to_expr(args[0]));
    return expr_value(Expr::func(fn->kind, std::move(e)));
  }
  if (name == "sqrt") {
    PY_TRY(Expr e, to_expr(args[0]));
    return expr_value(Expr::sqrt(std::move(e)));
  }
  if (name == "diff") return diff(args);
  if (name == "Poly") return poly(args);
  if (name == "sign") return sign(args[0]);
  if (name == "prod") return prod(args[0]);
  if (name == "N") return numeric(args[0]);
  // S is the one known name left at this point. A name added to the known list without its own
  // branch above would end up here.
  return sympify(args[0]);
}

// --- conversions -------------------------------------------------------------------

PyResult<sym::SymName> to_symbol(const Value& v) {
  if (v.is(Tag::Str)) return sym::SymName::make(v.str());
  if (v.is(Tag::Expr) && v.expr().is(sym::Kind::Symbol)) return v.expr().shared_name();
  return type_error("a variable is expected");
}

PyResult<sym::Substitution> subs_args(std::span<const py::Pair> pairs) {
  sym::Substitution out;
  out.reserve(pairs.size());
  for (const auto& [key, value] : pairs) {
    PY_TRY(sym::SymName name, to_symbol(key));
    PY_TRY(Expr e, to_expr(value));
    out.emplace_back(std::move(name), std::move(e));
  }
  return out;
}

Value exprs_to_list(std::vector<num::Fraction> numbers) {
  std::vector<Value> items;
  items.reserve(numbers.size());
  for (num::Fraction& f : numbers) items.push_back(Value::from_expr(Expr::number(std::move(f))));
  return Value::from_list(std::move(items));
}

std::vector<Value> sqf_list_value(std::vector<std::pair<Poly, uint32_t>> factors) {
  std::vector<Value> out;
  out.reserve(factors.size());
  for (auto& [p, m] : factors)
    out.push_back(Value::from_tuple({Value::from_poly(std::move(p)), Value::from_int(static_cast<int64_t>(m))}));
  return out;
}

py::RuntimeError type_error(std::string message) { return py::type_error(std::move(message)); }
py::RuntimeError eval_point_error() { return type_error("eval() needs a point"); }

}  // namespace pysym
