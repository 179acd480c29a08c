// Canonical sums and products: the constructors' results as exact trees, the
// checkers of the canonical shape, and the work charge that bounds them.
#include <gtest/gtest.h>

#include "core/budget.h"
#include "runtime/arith.h"
#include "runtime/text.h"
#include "sym/test_support.h"

using namespace sym_test;

namespace {

// The trailing underscores keep these helpers apart from the C library's sin and exp.
Expr sin_(Expr a) { return fn(FuncKind::Sin, std::move(a)); }
Expr exp_(Expr a) { return fn(FuncKind::Exp, std::move(a)); }

}  // namespace

// Trees put the number first, though printing puts it last. Like terms add their coefficients: x +
// 2*x is 3*x, which then sorts after y. A single zoo absorbs finite terms, but two of them give
// nan, and so does any nan.
TEST(SymAddAll, CollectsFoldsAndSorts) {
  expect_trees({
      {"[]", add({}), "0"},
      {"[x]", add({x()}), "x"},
      {"[5]", add({n(5)}), "5"},
      {"[x, -x]", add({x(), Expr::neg(x())}), "0"},
      {"[1, x, -1]", add({n(1), x(), n(-1)}), "x"},
      {"[x, y, 2x]", add({x(), y(), mul({n(2), x()})}), "Add[y, Mul[3, x]]"},
      {"[3, x]", add({n(3), x()}), "Add[3, x]"},
      {"[x, 3]", add({x(), n(3)}), "Add[3, x]"},
      {"[zoo, 1, x]", add({Expr::zoo(), n(1), x()}), "zoo"},
      {"[zoo, zoo]", add({Expr::zoo(), Expr::zoo()}), "nan"},
      {"[nan, zoo]", add({Expr::nan(), Expr::zoo()}), "nan"},
      {"[x + 1, x - 1]", add({add({x(), n(1)}), sub(x(), n(1))}), "Mul[2, x]"},
      {"2xy + xy", add({mul({n(2), x(), y()}), mul({x(), y()})}), "Mul[3, x, y]"},
      {"1/2 + 1/3 + x", add({q(1, 2), q(1, 3), x()}), "Add[5/6, x]"},
      {"sin(x) + pi + x**2", add({sin_(x()), Expr::pi(), pw(x(), n(2))}), "Add[pi, Pow[x, 2], sin[x]]"},
  });
}

// Equal bases add their exponents, and exp factors add their arguments. A number is distributed
// over a sum only when the sum is the sole other factor: 2*(x + y) is split up, 2*x*(x + y) is
// not. For x**zoo twice, zoo + zoo makes the exponent nan and the power nan; beside y that nan
// stays as a factor.
TEST(SymMulAll, MergesBasesAndFoldsCoefficients) {
  expect_trees({
      {"[]", mul({}), "1"},
      {"[2, x, 3, y, x]", mul({n(2), x(), n(3), y(), x()}), "Mul[6, y, Pow[x, 2]]"},
      {"[x, x**-1]", mul({x(), pw(x(), n(-1))}), "1"},
      {"[exp(x), exp(-x)]", mul({exp_(x()), exp_(Expr::neg(x()))}), "1"},
      {"[exp(a), exp(b)]", mul({exp_(x()), exp_(y())}), "exp[Add[x, y]]"},
      {"[E, E]", mul({Expr::e(), Expr::e()}), "exp[2]"},
      {"[x, x**2]", mul({x(), pw(x(), n(2))}), "Pow[x, 3]"},
      {"[sqrt x, sqrt x]", mul({pw(x(), q(1, 2)), pw(x(), q(1, 2))}), "x"},
      {"[0, x]", mul({n(0), x()}), "0"},
      {"[zoo, 2]", mul({Expr::zoo(), n(2)}), "zoo"},
      {"[zoo, 0]", mul({Expr::zoo(), n(0)}), "nan"},
      {"[nan, 0]", mul({Expr::nan(), n(0)}), "nan"},
      {"[2, x + y]", mul({n(2), add({x(), y()})}), "Add[Mul[2, x], Mul[2, y]]"},
      {"[-1, x + y]", mul({n(-1), add({x(), y()})}), "Add[Mul[-1, x], Mul[-1, y]]"},
      {"[2, x, x + y]", mul({n(2), x(), add({x(), y()})}), "Mul[2, x, Add[x, y]]"},
      {"x**zoo * x**zoo", mul({pw(x(), Expr::zoo()), pw(x(), Expr::zoo())}), "nan"},
      {"x**zoo * x**zoo * y", mul({pw(x(), Expr::zoo()), pw(x(), Expr::zoo()), y()}), "Mul[y, nan]"},
      // A merged power that folds to a product hands its number to the
      // coefficient: 2**(3/2) is 2*2**(1/2).
      {"[2**(1/2), 2**(1/2), 2**(1/2)]", mul({pw(n(2), q(1, 2)), pw(n(2), q(1, 2)), pw(n(2), q(1, 2))}),
       "Mul[2, Pow[2, 1/2]]"},
  });
}

// zoo has no sign, so negating it changes nothing. Division multiplies by the inverse: 0/0 is 0
// times zoo, hence nan.
TEST(SymSmallProducts, NegDivAndSplit) {
  expect_trees({
      {"neg 5", Expr::neg(n(5)), "-5"},
      {"neg zoo", Expr::neg(Expr::zoo()), "zoo"},
      {"neg 0", Expr::neg(n(0)), "0"},
      {"div(1, 0)", Expr::div(n(1), n(0)), "zoo"},
      {"div(0, 0)", Expr::div(n(0), n(0)), "nan"},
      {"div(x, x)", Expr::div(x(), x()), "1"},
      {"div(x, 2)", Expr::div(x(), n(2)), "Mul[1/2, x]"},
  });
  struct Split {
    Expr e;
    const char* coeff;
    const char* rest;
  };
  // Coefficient times rest gives back the expression. A product without a number has coefficient
  // 1, and a plain number has rest 1.
  for (const Split& s : std::vector<Split>{{mul({n(3), x(), y()}), "3", "Mul[x, y]"},
                                           {mul({x(), y()}), "1", "Mul[x, y]"},
                                           {n(7), "7", "1"},
                                           {mul({q(-1, 2), x()}), "-1/2", "x"}}) {
    auto [c, rest] = Expr::split_coefficient(s.e);
    EXPECT_EQ(c.to_string(), s.coeff) << show(s.e);
    EXPECT_EQ(show(rest), s.rest) << show(s.e);
  }
}

// The factor goes into each term of a sum and in front of a product, giving Mul[2, x, y] rather
// than a nested product. Factors 0 and 1 leave no Mul node behind.
TEST(SymScale, BuildsWithoutCollecting) {
  using num::Fraction;
  expect_trees({
      {"0 * x", Expr::scale(Fraction(0), x()), "0"},
      {"3 * 1", Expr::scale(Fraction(3), n(1)), "3"},
      {"1 * x", Expr::scale(Fraction(1), x()), "x"},
      {"2 * (x + y)", Expr::scale(Fraction(2), add({x(), y()})), "Add[Mul[2, x], Mul[2, y]]"},
      {"2 * (x*y)", Expr::scale(Fraction(2), mul({x(), y()})), "Mul[2, x, y]"},
      {"-1 * sin(x)", Expr::scale(Fraction(-1), sin_(x())), "Mul[-1, sin[x]]"},
  });
}

// Both checkers see the same operand list, but their rules differ. A 1 is a valid term but not a
// valid factor, and a nested sum is valid only inside a product. Since {x, x} passes as a product,
// a true from mul_is_canonical does not show that equal factors were merged.
TEST(SymCanonicalCheckers, RefuseEveryBrokenShape) {
  const Expr two = n(2), s = sin_(x());
  struct Shape {
    const char* what;
    std::vector<Expr> items;
    bool add_ok, mul_ok;
  };
  for (const Shape& c : std::vector<Shape>{
           {"sorted pair", {x(), y()}, true, true},
           {"number first", {two, x()}, true, true},
           {"one item", {x()}, false, false},
           {"descending", {y(), x()}, false, false},
           {"number not first", {x(), two}, false, false},
           {"two numbers", {two, n(3), x()}, false, false},
           {"zero number", {n(0), x()}, false, false},
           {"unit coefficient", {n(1), x()}, true, false},
           {"nested sum", {x(), add({y(), z()})}, false, true},
           {"nested product", {x(), mul({y(), z()})}, true, false},
           {"zoo", {x(), Expr::zoo()}, false, false},
           {"nan last", {x(), Expr::nan()}, false, true},
           {"like terms", {x(), mul({two, x()})}, false, false},
           {"like products", {mul({n(3), x(), y()}), mul({x(), y()})}, false, false},
           {"number times lone sum", {two, add({x(), y()})}, false, false},
           {"equal factors", {x(), x()}, false, true},
           {"function after power", {pw(x(), n(2)), s}, true, true},
       }) {
    EXPECT_EQ(Expr::add_is_canonical(c.items), c.add_ok) << c.what;
    EXPECT_EQ(Expr::mul_is_canonical(c.items), c.mul_ok) << c.what;
  }
  EXPECT_TRUE(Expr::pow_is_canonical(x(), y()));
  // A power of E is kept as the function exp, as E*E giving exp[2] shows, so a power node with
  // base E is refused.
  EXPECT_FALSE(Expr::pow_is_canonical(Expr::e(), x()));
  EXPECT_FALSE(Expr::pow_is_canonical(n(1), x()));
  EXPECT_FALSE(Expr::pow_is_canonical(x(), n(1)));
  EXPECT_FALSE(Expr::pow_is_canonical(x(), n(0)));
  EXPECT_FALSE(Expr::pow_is_canonical(x(), Expr::nan()));
  EXPECT_FALSE(Expr::pow_is_canonical(Expr::zoo(), n(2)));
  // An exponent of zoo is kept as a power, unlike nan, which folds the whole power.
  EXPECT_TRUE(Expr::pow_is_canonical(x(), Expr::zoo()));
}

// The budget is static state shared with whatever else runs in the process, so the test measures
// differences from the current count and must lift its limit again before it ends.
TEST(SymWorkCharge, EveryTermIsChargedAndTheLimitCutsShort) {
  const uint64_t before = py::WorkBudget::count();
  Expr sum = add({x(), y(), z(), n(1)});
  // Four terms must cost at least four units; the lower bound leaves room for extra charges.
  EXPECT_GE(py::WorkBudget::count() - before, 4u);
  EXPECT_FALSE(sym::work_limit_passed());

  // The limit is set relative to the work already counted: three more units, too few for the
  // ten-term sum below. Clearing the flag ensures that a true read later comes from this test.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 3);
  py::WorkBudget::clear_exhausted();
  std::vector<Expr> many;
  for (int i = 0; i < 10; ++i) many.push_back(Expr::symbol("v" + std::to_string(i)));
  Expr cut = add(many);
  EXPECT_TRUE(sym::work_limit_passed());
  // Lifted before the checks that follow, so that later sums are not cut short as well.
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  // Taking the flag also resets it, which the work_limit_passed() check below relies on.
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  // A sum that is cut short comes back as nan, not as a partial sum that could pass for a result.
  EXPECT_EQ(show(cut), "nan");
  EXPECT_FALSE(sym::work_limit_passed());
  // The same terms now add up normally, so the cut-short attempt left nothing behind.
  EXPECT_EQ(Expr::print(add(many)).substr(0, 7), "v0 + v1");
}

// Negating a sum reaches each term, so -(x + 1) prints as -x - 1, and negating an expression
// holding 0 gives plain 0 without a sign.
TEST(SymRuntimeHooks, UnaryMinusAndTextOfExpressionValues) {
  py::Value v = py::Value::from_expr(add({x(), n(1)}));
  py::PyResult<py::Value> r = py::neg(v);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(py::repr(r.value()), "-x - 1");
  EXPECT_EQ(py::str(py::neg(py::Value::from_expr(n(0))).value()), "0");
}
