// The methods of expression and polynomial values by name: they read and
// convert their arguments, call the symbolic operations and wrap the results
// as new values; the receiver never changes. A polynomial whose coefficients
// are not all rational answers only degree, as_expr and all_coeffs.
#include <limits>

#include "pysym/module.h"
#include "runtime/containers.h"
#include "runtime/convert.h"

namespace pysym {

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using sym::Expr;
using sym::Poly;
using Args = std::span<const Value>;

PyResult<Value> subs(const Expr& e, Args args) {
  if (args.empty()) return type_error(".subs() missing an argument");
  sym::Substitution pairs;
  // One argument must be a dict of replacements; with two, the first is the variable and the
  // second its value.
  if (args.size() == 1) {
    if (!args[0].is(Tag::Dict)) return type_error("subs() arguments");
    // The borrow stays in scope while subs_args walks the dict's pairs. When it cannot be had, the
    // call fails instead of reading entries that may be changing.
    py::ReadBorrow read(args[0]);
    if (!read.ok()) return py::changed_while_read(args[0]);
    PY_TRY(pairs, subs_args(args[0].dict()));
  } else {
    PY_TRY(sym::SymName name, to_symbol(args[0]));
    PY_TRY(Expr value, to_expr(args[1]));
    pairs.emplace_back(std::move(name), std::move(value));
  }
  return within_work_limit(Value::from_expr(Expr::subs(e, pairs)));
}

// The expression of a polynomial with expression coefficients: the sum of
// c_k * gen**k, lowest power first.
Expr irrational_as_expr(const Poly& p) {
  const Expr g = Expr::symbol(p.gen);
  std::vector<Expr> terms;
  const std::vector<Expr>& cs = *p.expr_coeffs;
  for (size_t k = 0; k < cs.size(); ++k) {
    Expr power = Expr::pow(g, Expr::integer(static_cast<int64_t>(k)));
    terms.push_back(k == 0 ? Expr::mul(cs[k], std::move(power)) : Expr::mul_all({cs[k], std::move(power)}));
  }
  return Expr::add_all(std::move(terms));
}

PyResult<Value> irrational_poly_method(const Poly& p, std::string_view name) {
  const std::vector<Expr>& cs = *p.expr_coeffs;
  if (name == "degree") return Value::from_int(static_cast<int64_t>(cs.size()) - 1);
  if (name == "as_expr") return within_work_limit(Value::from_expr(irrational_as_expr(p)));
  if (name == "all_coeffs") {
    std::vector<Value> items;
    items.reserve(cs.size());
    // Storage is lowest power first but the answer is highest first, hence the reverse walk:
    // stored c0, c1, c2 is listed as c2, c1, c0.
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) items.push_back(Value::from_expr(*it));
    return Value::from_list(std::move(items));
  }
  return py::unsupported(py::fmt1("method .{} of a polynomial with irrational coefficients", name));
}

PyResult<Value> eval_at(const Poly& p, Args args) {
  if (args.empty()) return eval_point_error();
  const Value& x = args[0];
  // A point that is a number but not a Float is evaluated exactly and gives an expression; a
  // Float, or an expression that is not a plain number, goes on to doubles. For x**2 + 1 the Int 2
  // gives the expression 5, while 2.0 gives the float 5.0.
  if (!x.is(Tag::Float)) {
    std::optional<Expr> e = py::value_to_expr(x);
    if (e && e->is_number()) return Value::from_expr(Expr::number(Poly::eval(p, e->num())));
  }
  PY_TRY(double t, py::to_f64(x));
  // Horner's rule in doubles, highest power first.
  double acc = 0.0;
  // The decrement inside the condition lets an unsigned index reach 0 without wrapping. With
  // coefficients 1, 0, 2 at t = 3, acc runs 2, 6, 19; with no coefficients it stays 0.0.
  for (size_t k = p.coeffs.size(); k-- > 0;) {
    acc = acc * t + p.coeffs[k].to_double();
  }
  return Value::from_float(acc);
}

}  // namespace

PyResult<Value> expr_method(const Value& self, std::string_view name, Args args) {
  const Expr& e = self.expr();
  if (name == "has") {
    // One matching argument is enough. Arguments that are not expressions are passed over, so a
    // Str never matches, and an empty list gives false.
    for (const Value& a : args)
      if (a.is(Tag::Expr) && Expr::has(e, a.expr())) return Value::from_bool(true);
    return Value::from_bool(false);
  }
  if (name == "subs") return subs(e, args);
  if (name == "diff") {
    // call() expects the expression as its first argument, so the receiver is put in front.
    // Without a variable the list has one entry and diff() reports the missing one.
    std::vector<Value> all{self};
    all.insert(all.end(), args.begin(), args.end());
    return call("diff", all);
  }
  if (name == "evalf") return call("N", std::span<const Value>(&self, 1));
  if (name == "expand") return within_work_limit(Value::from_expr(Expr::expand(e)));
  if (name == "as_expr") return Value::from_expr(e);
  if (name == "integrate") return integrate(e, args);
  return py::unsupported(py::fmt1("expression method .{}", name));
}

PyResult<Value> poly_method(const Value& self, std::string_view name, Args args) {
  const Poly& p = poly_of(self);
  // This has to stay ahead of the other methods, which work on the rational coefficients. A
  // polynomial made with expression coefficients by Poly() has only expr_coeffs set.
  if (p.expr_coeffs) return irrational_poly_method(p, name);
  if (name == "diff") return Value::from_poly(Poly::diff(p));
  if (name == "integrate") return Value::from_poly(Poly::integrate(p));
  if (name == "monic") return Value::from_poly(Poly::monic(p));
  if (name == "sqf_part") return within_work_limit(Value::from_poly(Poly::sqf_part(p)));
  if (name == "degree") {
    // The zero polynomial answers with a Float, minus infinity, because size less one would give
    // it -1; other polynomials answer with an Int.
    if (p.is_zero()) return Value::from_float(-std::numeric_limits<double>::infinity());
    return Value::from_int(static_cast<int64_t>(p.size()) - 1);
  }
  if (name == "as_expr") return within_work_limit(Value::from_expr(Poly::as_expr(p)));
  if (name == "all_coeffs") return exprs_to_list(Poly::all_coeffs(p));
  if (name == "sqf_list") {
    sym::SqfList s = Poly::sqf_list(p);
    // The factors pass the limit check before the tuple is built, so a factorization cut short
    // becomes an error and not a tuple with an incomplete list.
    PY_TRY(Value checked, within_work_limit(Value::from_list(sqf_list_value(std::move(s.factors)))));
    return Value::from_tuple({Value::from_expr(Expr::number(std::move(s.lc))), std::move(checked)});
  }
  if (name == "eval") return eval_at(p, args);
  return py::unsupported(py::fmt1("polynomial method .{}", name));
}

}  // namespace pysym
