// The symbolic module's functions by name, the conversions they read their
// arguments with, integration, and the methods of expression and polynomial
// values through the runtime's method dispatcher.
#include <gtest/gtest.h>

#include <cmath>

#include "core/budget.h"
#include "pysym/module.h"
#include "pysym/test_support.h"
#include "runtime/methods.h"

using namespace sym_test;
using namespace test_values;

namespace {

// One call and its expected outcome. The text in want covers failures as well: it opens with the
// variant of the value, as in "Expr 3", or with the kind of the error, as in "Type(...)", so a row
// checks the kind and the content at once.
struct CallRow {
  const char* name;
  std::vector<Value> args;
  const char* want;  // shown() of the result
};

void expect_calls(const std::vector<CallRow>& rows) {
  for (const CallRow& r : rows) {
    std::string args;
    for (const Value& a : r.args) args += (args.empty() ? "" : ", ") + py::repr(a);
    // EXPECT rather than ASSERT, so a failing row is reported with its call written out and the
    // rows after it still run.
    EXPECT_EQ(shown(pysym::call(r.name, r.args)), r.want) << "sympy." << r.name << "(" << args << ")";
  }
}

struct MethodRow {
  Value self;
  const char* name;
  std::vector<Value> args;
  const char* want;
};

// Works as expect_calls does, but goes through py::call_method. The failure message names only the
// receiver and the method, so rows that differ in their arguments alone are told apart by the
// expected text.
void expect_methods(const std::vector<MethodRow>& rows) {
  for (const MethodRow& r : rows)
    EXPECT_EQ(shown(py::call_method(r.self, r.name, r.args)), r.want) << py::repr(r.self) << "." << r.name;
}

// x**3 runs through 3*x**2, 6*x and 6 to 0, so four derivatives exhaust it; the count rows of the
// Diff test rely on that.
Value cube() { return Ex(pw(x(), n(3))); }
Value x2p1() { return Ex(add({pw(x(), n(2)), n(1)})); }

}  // namespace

TEST(SymModule, FunctionsByName) {
  // The two rows for gamma and the one for cos without arguments fix the order of the checks: an
  // unknown name is reported as unsupported even when no argument is given, and only a known name
  // complains of a missing one. Names are case-sensitive.
  expect_calls({
      {"sin", {X()}, "Expr sin(x)"},
      {"Abs", {I(-3)}, "Expr 3"},
      {"exp", {I(0)}, "Expr 1"},
      {"log", {Px({1, 1})}, "Expr log(x + 1)"},
      {"sqrt", {I(8)}, "Expr 2*sqrt(2)"},
      {"sqrt", {S("x")}, "Type(\"cannot use str as an expression\")"},
      {"cos", {}, "Type(\"sympy.cos() missing an argument\")"},
      {"sin", {X(), I(2)}, "Expr sin(x)"},  // further arguments are ignored
      {"gamma", {X()}, "Unsupported(\"sympy.gamma\")"},
      {"SIN", {X()}, "Unsupported(\"sympy.SIN\")"},
      {"gamma", {}, "Unsupported(\"sympy.gamma\")"},
  });
}

TEST(SymModule, Diff) {
  // After the expression come variables, each with an optional count: X, 2, Y, 2 takes x**2*y**2
  // to 2*y**2 and then to 4. Zero, negative and NaN counts leave the expression as it is. Huge
  // counts are accepted where a derivative equals the one before it, as with 0 or exp(x). The
  // derivatives of sin(x) go round in a cycle of four and so do not settle, which is why 1001 of
  // them are refused.
  expect_calls({
      {"diff", {cube(), X()}, "Expr 3*x**2"},
      {"diff", {cube(), X(), I(2)}, "Expr 6*x"},
      {"diff", {cube(), S("x"), F(2.9)}, "Expr 6*x"},  // a count is truncated
      {"diff", {cube(), X(), I(0)}, "Expr x**3"},
      {"diff", {cube(), X(), I(-4)}, "Expr x**3"},
      {"diff", {cube(), X(), F(NAN)}, "Expr x**3"},
      {"diff", {cube(), X(), I(7)}, "Expr 0"},
      {"diff", {cube(), X(), F(1e300)}, "Expr 0"},  // stops where the derivatives stop changing
      {"diff", {Ex(mul({pw(x(), n(2)), pw(y(), n(2))})), X(), Y()}, "Expr 4*x*y"},
      {"diff", {Ex(mul({pw(x(), n(2)), pw(y(), n(2))})), X(), I(2), Y(), I(2)}, "Expr 4"},
      {"diff", {Ex(fn(FuncKind::Exp, x())), X(), I(INT64_MAX)}, "Expr exp(x)"},
      {"diff", {cube()}, "Type(\"diff() needs a variable\")"},
      {"diff", {}, "Type(\"sympy.diff() missing an argument\")"},
      {"diff", {cube(), X(), B(true)}, "Type(\"a variable is expected\")"},  // a Bool is no count
      {"diff", {cube(), I(2)}, "Type(\"a variable is expected\")"},
      {"diff", {S("x"), X()}, "Type(\"cannot use str as an expression\")"},
      {"diff", {Px({0, 0, 1}), X()}, "Expr 2*x"},
      {"diff", {Ex(fn(FuncKind::Sin, x())), X(), I(1001)},
       "Value(\"diff() takes at most 1000 derivatives of an expression whose derivatives keep changing\")"},
  });
}

TEST(SymModule, PolyConstructor) {
  // A polynomial given with another variable keeps its coefficients and changes its generator: 2*x
  // + 1 with y becomes 2*y + 1, not a constant in y. A function of the generator or a negative
  // power of it is a PolynomialError.
  expect_calls({
      {"Poly", {x2p1(), X()}, "Poly Poly(x**2 + 1, x, domain='QQ')"},
      {"Poly", {Px({1, 2}), S("y")}, "Poly Poly(2*y + 1, y, domain='QQ')"},
      {"Poly", {I(0), X()}, "Poly Poly(0, x, domain='QQ')"},
      {"Poly", {X()}, "Unsupported(\"Poly without a generator\")"},
      {"Poly", {X(), I(1)}, "Type(\"a variable is expected\")"},
      {"Poly", {Ex(fn(FuncKind::Sin, x())), X()}, "Other(\"PolynomialError\")"},
      {"Poly", {Ex(pw(x(), n(-1))), X()}, "Other(\"PolynomialError\")"},
  });
  // Not rational in the generator: the expression coefficients, trailing zeros dropped.
  py::PyResult<Value> p = pysym::call("Poly", std::vector<Value>{x2p1(), S("y")});
  // The cast below is valid only for a value tagged Poly, so the test has to stop here if the call
  // failed or gave another variant.
  ASSERT_TRUE(p.ok() && p.value().is(py::Tag::Poly));
  // This reference points into the object that p holds. Don't use it after p is assigned again
  // further down.
  const sym::Poly& poly = static_cast<const py::PolyObj*>(p.value().obj())->p;
  ASSERT_TRUE(poly.expr_coeffs.has_value());
  // x**2 + 1 doesn't contain y, so as a polynomial in y it is a constant: one coefficient, which
  // is the whole expression.
  ASSERT_EQ(poly.expr_coeffs->size(), 1u);
  EXPECT_EQ(Expr::print((*poly.expr_coeffs)[0]), "x**2 + 1");
  EXPECT_TRUE(poly.coeffs.empty());
  p = pysym::call("Poly", std::vector<Value>{Ex(mul({x(), y()})), X()});
  ASSERT_TRUE(p.ok() && p.value().is(py::Tag::Poly));
  // x*y in x has the coefficients 0 and y, lowest power first. The zero for x**0 has to be kept,
  // since the position gives the power.
  EXPECT_EQ(static_cast<const py::PolyObj*>(p.value().obj())->p.expr_coeffs->size(), 2u);
}

TEST(SymModule, SignProdNumericAndSympify) {
  // The sign of a constant expression is found even when it is no plain number: pi - 4 is about
  // -0.86, hence -1. A free symbol is unsupported for sign, while N turns it into nan instead of
  // failing. S reads a string as a formula, with ^ as power and 2x as a product; N refuses
  // strings, even "2".
  expect_calls({
      {"sign", {Q(-3, 4)}, "Expr -1"},
      {"sign", {I(0)}, "Expr 0"},
      {"sign", {Ex(Expr::pi())}, "Expr 1"},
      {"sign", {Ex(add({Expr::pi(), n(-4)}))}, "Expr -1"},
      {"sign", {F(2.5)}, "Expr 1"},
      {"sign", {X()}, "Unsupported(\"sign\")"},
      {"sign", {S("x")}, "Type(\"sign() of this value\")"},
      {"sign", {Px({1})}, "Type(\"sign() of this value\")"},
      {"prod", {L({})}, "Expr 1"},
      {"prod", {L({I(2), I(3)})}, "Expr 6"},
      {"prod", {T({X(), X(), Q(1, 2)})}, "Expr x**2/2"},
      {"prod", {L({I(2), S("a")})}, "Type(\"unsupported operand for *\")"},
      {"prod", {I(3)}, "Type(\"object is not iterable\")"},
      {"N", {I(2)}, "Float 2.0"},
      {"N", {Ex(Expr::pi())}, "Float 3.141592653589793"},
      {"N", {Q(1, 3)}, "Float 0.3333333333333333"},
      {"N", {Ex(fn(FuncKind::Log, n(-2)))}, "Complex (nan+nanj)"},
      {"N", {X()}, "Float nan"},
      {"N", {Ex(Expr::zoo())}, "Float nan"},
      {"N", {S("2")}, "Type(\"cannot use str as an expression\")"},
      {"S", {S("x^2 + 2x")}, "Expr x**2 + 2*x"},
      {"S", {S("1/0")}, "Value(\"division by zero in the expression\")"},
      {"S", {Px({1, 1})}, "Poly Poly(x + 1, x, domain='QQ')"},
      {"S", {F(0.5)}, "Expr 1/2"},
      {"S", {L({})}, "Type(\"cannot use list as an expression\")"},
  });
}

TEST(SymModule, Conversions) {
  EXPECT_EQ(pysym::to_symbol(S("t")).value()->text, "t");
  EXPECT_EQ(pysym::to_symbol(Y()).value()->text, "y");
  EXPECT_EQ(pysym::to_symbol(Ex(add({x(), n(1)}))).error().debug(), "Type(\"a variable is expected\")");
  EXPECT_EQ(pysym::to_symbol(I(1)).error().debug(), "Type(\"a variable is expected\")");
  std::vector<py::Pair> pairs{{X(), I(2)}, {S("y"), Q(1, 2)}};
  py::PyResult<sym::Substitution> s = pysym::subs_args(pairs);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.value().size(), 2u);
  EXPECT_EQ(s.value()[1].first->text, "y");
  EXPECT_EQ(Expr::print(s.value()[1].second), "1/2");
  // Both new pairs are bad, the first in its key and the second in its value. The message expected
  // is the one for the key; a string value would be reported as "cannot use str as an expression".
  pairs.push_back({I(3), I(1)});
  pairs.push_back({X(), S("bad")});
  EXPECT_EQ(pysym::subs_args(pairs).error().debug(), "Type(\"a variable is expected\")");
}

TEST(SymIntegrate, PolynomialsAndSimpleTerms) {
  auto integrate = [](Expr e, std::vector<Value> args) { return shown(pysym::integrate(e, args)); };
  const Expr sin_lin = fn(FuncKind::Sin, add({mul({n(2), x()}), n(1)}));
  EXPECT_EQ(integrate(pw(x(), n(2)), {X()}), "Expr x**3/3");
  // A linear inner argument is allowed: the result is divided by its slope, here 2, which gives
  // -3/2 in front of the cosine.
  EXPECT_EQ(integrate(mul({n(3), sin_lin}), {X()}), "Expr -3*cos(2*x + 1)/2");
  EXPECT_EQ(integrate(add({fn(FuncKind::Exp, x()), x()}), {X()}), "Expr x**2/2 + exp(x)");
  EXPECT_EQ(integrate(pw(Expr::e(), mul({n(3), x()})), {S("x")}), "Expr exp(3*x)/3");
  EXPECT_EQ(integrate(mul({y(), fn(FuncKind::Cos, x())}), {X()}), "Expr y*sin(x)");
  EXPECT_EQ(integrate(x(), {T({X(), I(0), I(2)})}), "Expr 2");
  // Bounds may be expressions: x**2/2 taken from y to 1 is 1/2 - y**2/2.
  EXPECT_EQ(integrate(x(), {T({X(), Y(), I(1)})}), "Expr -y**2/2 + 1/2");
  // Several variables are integrated one after the other: x*y gives x**2*y/2 and then x**2*y**2/4.
  EXPECT_EQ(integrate(mul({x(), y()}), {X(), Y()}), "Expr x**2*y**2/4");
  EXPECT_EQ(integrate(y(), {X()}), "Expr x*y");
  // The expected text is that of the expanded square, x**2 + 2*x + 1, integrated term by term; (x
  // + 1)**3/3 would differ from it by a constant.
  EXPECT_EQ(integrate(pw(add({x(), n(1)}), n(2)), {X()}), "Expr x**3/3 + x**2 + x");
  // Each of these lies just outside the supported forms: a product of two factors in x, a power of
  // a function, an inner argument that isn't linear, a base other than e, and a logarithm. They
  // must be refused rather than answered wrongly.
  for (const Expr& e : {mul({x(), fn(FuncKind::Sin, x())}), pw(fn(FuncKind::Sin, x()), n(2)),
                        fn(FuncKind::Sin, pw(x(), n(2))), pw(n(2), x()), fn(FuncKind::Log, x()),
                        fn(FuncKind::Exp, pw(x(), n(2)))})
    EXPECT_EQ(integrate(e, {X()}), "Unsupported(\"integrate of a non-polynomial\")") << Expr::print(e);
  // The slope of the inner argument may be another symbol, as long as it is free of the variable
  // of integration.
  EXPECT_EQ(integrate(fn(FuncKind::Sin, mul({x(), y()})), {X()}), "Expr -cos(x*y)/y");
  EXPECT_EQ(integrate(fn(FuncKind::Sin, mul({x(), y()})), {Y()}), "Expr -cos(x*y)/x");
  EXPECT_EQ(integrate(x(), {}), "Unsupported(\"integrate without a variable\")");
  EXPECT_EQ(integrate(x(), {L({X(), I(0), I(1)})}), "Type(\"a variable is expected\")");  // a list is no bound
  EXPECT_EQ(integrate(x(), {T({X(), S("a"), I(1)})}), "Type(\"cannot use str as an expression\")");
}

TEST(SymMethods, ExpressionMethods) {
  const Value e = Ex(add({pw(fn(FuncKind::Sin, x()), n(2)), y()}));
  // For has, one match among the arguments is enough, a symbol inside sin counts, and a string
  // matches nothing, although subs does take a string as a variable. subs accepts a dict or a
  // variable and a value, but no list of pairs. The digits asked of evalf don't change the result,
  // which is still a double.
  expect_methods({
      {e, "has", {X()}, "Bool True"},
      {e, "has", {S("x")}, "Bool False"},
      {e, "has", {}, "Bool False"},
      {e, "has", {I(1), Ex(z()), Y()}, "Bool True"},
      {x2p1(), "subs", {D({{X(), I(2)}})}, "Expr 5"},
      {x2p1(), "subs", {X(), I(2)}, "Expr 5"},
      {x2p1(), "subs", {S("x"), Y(), S("ignored")}, "Expr y**2 + 1"},
      {x2p1(), "subs", {L({T({X(), I(2)})})}, "Type(\"subs() arguments\")"},
      {x2p1(), "subs", {}, "Type(\".subs() missing an argument\")"},
      {x2p1(), "subs", {I(1), I(2)}, "Type(\"a variable is expected\")"},
      {x2p1(), "subs", {X(), S("2")}, "Type(\"cannot use str as an expression\")"},
      {x2p1(), "diff", {X()}, "Expr 2*x"},
      {x2p1(), "diff", {}, "Type(\"diff() needs a variable\")"},
      {Ex(Expr::pi()), "evalf", {I(50)}, "Float 3.141592653589793"},
      {Ex(mul({n(2), add({x(), y()})})), "expand", {}, "Expr 2*x + 2*y"},
      {Ex(pw(add({x(), n(1)}), n(2))), "expand", {I(1)}, "Expr x**2 + 2*x + 1"},
      {x2p1(), "as_expr", {}, "Expr x**2 + 1"},
      {x2p1(), "integrate", {X()}, "Expr x**3/3 + x"},
      {x2p1(), "integrate", {}, "Unsupported(\"integrate without a variable\")"},
      {x2p1(), "simplify", {}, "Unsupported(\"expression method .simplify\")"},
  });
  // The receiver never changes.
  const Value p = Ex(pw(add({x(), n(1)}), n(2)));
  (void)py::call_method(p, "expand", {});
  (void)py::call_method(p, "integrate", std::vector<Value>{X()});
  EXPECT_EQ(py::repr(p), "(x + 1)**2");
}

TEST(SymMethods, PolynomialMethods) {
  const Value p = Px({1, 0, 1});                                   // x**2 + 1
  // Coefficients run from the lowest power up. The two zeros at the end must not count as leading
  // ones: monic has to divide by 2, not by 0.
  const Value sq = Px({num::Fraction::from_i64(-2, 1), 0, 2, 0, 0});  // 2*x**2 - 2
  // The zero polynomial has no coefficients at all. Its degree is the float -inf, all_coeffs still
  // lists one 0, and eval at a float gives 0.0.
  const Value zero = Px({});
  // The point decides what eval returns. An exact number gives an exact expression, so 1/2 gives
  // 1/4 + 1 = 5/4, and True counts as 1. A float gives a float, and so does a constant such as pi,
  // while a free symbol has no float value. all_coeffs lists the highest power first, the reverse
  // of the order Px takes.
  expect_methods({
      {p, "diff", {X()}, "Poly Poly(2*x, x, domain='QQ')"},
      {p, "integrate", {}, "Poly Poly(x**3/3 + x, x, domain='QQ')"},
      {sq, "monic", {}, "Poly Poly(x**2 - 1, x, domain='QQ')"},
      {Px({1, 2, 1}), "sqf_part", {}, "Poly Poly(x + 1, x, domain='QQ')"},
      {p, "degree", {}, "Int 2"},
      {Px({5}), "degree", {}, "Int 0"},
      {zero, "degree", {}, "Float -inf"},
      {p, "as_expr", {}, "Expr x**2 + 1"},
      {p, "all_coeffs", {}, "List [1, 0, 1]"},
      {zero, "all_coeffs", {}, "List [0]"},
      {Px({2, 4, 2}), "sqf_list", {}, "Tuple (2, [(Poly(x + 1, x, domain='QQ'), 2)])"},
      {p, "eval", {I(2)}, "Expr 5"},
      {p, "eval", {Q(1, 2)}, "Expr 5/4"},
      {p, "eval", {B(true)}, "Expr 2"},
      {p, "eval", {Ex(n(3))}, "Expr 10"},
      {p, "eval", {F(2.0)}, "Float 5.0"},
      {zero, "eval", {F(2.0)}, "Float 0.0"},
      {p, "eval", {X()}, "Type(\"Cannot convert expression to float\")"},
      {p, "eval", {Ex(Expr::pi())}, "Float 10.869604401089358"},
      {p, "eval", {S("2")}, "Type(\"a number is required\")"},
      {p, "eval", {}, "Type(\"eval() needs a point\")"},
      {p, "roots", {}, "Unsupported(\"polynomial method .roots\")"},
  });
  // With expression coefficients only three names are known.
  py::PyResult<Value> irr = pysym::call("Poly", std::vector<Value>{Ex(add({mul({y(), pw(x(), n(2))}), x()})), X()});
  ASSERT_TRUE(irr.ok());
  // In x the coefficients are 0, 1 and y, stored from the lowest power and listed here from the
  // highest.
  expect_methods({
      {irr.value(), "degree", {}, "Int 2"},
      {irr.value(), "as_expr", {}, "Expr y*x**2 + x"},
      {irr.value(), "all_coeffs", {}, "List [y, 1, 0]"},
      {irr.value(), "diff", {}, "Unsupported(\"method .diff of a polynomial with irrational coefficients\")"},
  });
}

TEST(SymModule, WorkLimitIsReportedNotAnUndefinedExpression) {
  // The limit is compared with a running count that earlier tests have already raised, so it is
  // set relative to the current count. Expanded, the power has 496 terms, far more than 50 units
  // of work allow.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 50);
  py::PyResult<Value> e = py::call_method(Ex(pw(add({x(), y(), z()}), n(30))), "expand", {});
  // Lifted before the checks, because the budget outlives this test and a limit left on would stop
  // later ones.
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  EXPECT_EQ(shown(e), "Unsupported(\"work limit\")");
}

// Each derivative of x**x*sin(x**2) is about three times the size of the
// one before; fifteen of them would take minutes. Under a limit the work
// is counted by the nodes differentiated, built and compared, so the
// limit stops it close to where it is set.
TEST(SymModule, RepeatedDerivativesOfAGrowingExpressionStopAtTheLimit) {
  // Neither of diff's own stops helps here: the derivatives keep changing, and 15 is well below
  // the 1000 allowed. Only the work limit can end the call.
  const Value growing = Ex(mul({pw(x(), x()), fn(sym::FuncKind::Sin, pw(x(), n(2)))}));
  constexpr uint64_t kLimit = 1'000'000;
  const uint64_t before = py::WorkBudget::count();
  py::WorkBudget::set_limit(before + kLimit);
  py::PyResult<Value> e = pysym::call("diff", std::vector<Value>{growing, X(), Value::from_int(15)});
  const uint64_t spent = py::WorkBudget::count() - before;
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  EXPECT_EQ(shown(e), "Unsupported(\"work limit\")");
  // An overrun of less than one percent, 10,000 units, is accepted. A step that did much work
  // before counting it would fail here.
  EXPECT_LT(spent, kLimit + kLimit / 100);
  // Without a limit a few derivatives are taken as before.
  py::PyResult<Value> two = pysym::call("diff", std::vector<Value>{growing, X(), Value::from_int(2)});
  ASSERT_TRUE(two.ok());
}
