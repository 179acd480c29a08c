// The expression printer: sums by print degree, products as signed
// fractions, powers with their sqrt and 1/... forms, and a polynomial's
// expression form.
#include <gtest/gtest.h>

#include "sym/poly.h"
#include "sym/print.h"
#include "sym/test_support.h"

using namespace sym_test;
using num::BigInt;
using num::Fraction;

namespace {

// Builds symbolic expressions with the helpers of sym_test and pins the exact text printed for
// each. The first four tests are tables of expression and text, which expect_texts runs through
// Expr::print. A mismatch also reports the tree from show, so it can be seen whether the stored
// expression or only its printing differs. Rows mostly go through the ordinary builders, so a
// changed text can come from either side. The polynomial test compares print_poly and
// Poly::as_expr directly.
struct Case {
  Expr e;
  const char* text;
};

// EXPECT_EQ does not stop the loop, so one run reports every row that differs.
void expect_texts(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Expr::print(c.e), c.text) << show(c.e);
}

Expr inv(Expr a) { return pw(std::move(a), n(-1)); }

}  // namespace

// The two large integers lie beyond 64 bits and must come out digit for digit, with no exponent
// form.
TEST(SymPrint, Leaves) {
  expect_texts({
      {n(0), "0"},
      {n(-7), "-7"},
      {q(-3, 4), "-3/4"},
      {Expr::number(Fraction(BigInt(10).pow(40) + BigInt(1))), "10000000000000000000000000000000000000001"},
      {Expr::number(Fraction(-BigInt(3).pow(50))), "-717897987691852588770249"},
      {Expr::pi(), "pi"},
      {Expr::e(), "E"},
      {Expr::symbol("x_1"), "x_1"},
      {Expr::zoo(), "zoo"},
      {Expr::nan(), "nan"},
      {fn(FuncKind::Acos, x()), "acos(x)"},
      {fn(FuncKind::Abs, add({x(), n(1)})), "Abs(x + 1)"},
  });
}

// Higher degree comes first and a constant counts as 0: 1 + 1/x is 0 before -1, x + sqrt(x) is 1
// before 1/2, and x**3 + x*y is 3 before 2. A negative term after the first joins with " - " and
// loses its own sign, as in x**2 - 3*x/2.
TEST(SymPrint, SumsByPrintDegree) {
  expect_texts({
      {add({pw(x(), n(2)), n(-1)}), "x**2 - 1"},
      {add({x(), q(-1, 2)}), "x - 1/2"},
      {add({pw(x(), n(2)), mul({q(-3, 2), x()})}), "x**2 - 3*x/2"},
      {add({Expr::neg(x()), n(1)}), "-x + 1"},
      {add({fn(FuncKind::Sin, x()), n(2)}), "sin(x) + 2"},
      {add({n(1), inv(x())}), "1 + 1/x"},
      {add({pw(x(), n(3)), mul({x(), y()})}), "x**3 + x*y"},
      {add({x(), Expr::pi()}), "x + pi"},
      {add({Expr::pi(), n(3)}), "pi + 3"},
      {add({pw(x(), n(2)), mul({n(2), x()}), n(1)}), "x**2 + 2*x + 1"},
      {add({y(), mul({n(3), x()})}), "y + 3*x"},
      {add({pw(x(), q(1, 2)), x()}), "x + sqrt(x)"},
      {sub(y(), x()), "y - x"},  // equal degrees keep the stored order
  });
}

// The rational coefficient is split across the bar: 3/2 with x and 1/y gives 3*x over 2*y.
// Negative exponents move below and turn positive, so z to -3/2 shows as z**(3/2). The denominator
// is bracketed only when it holds several factors.
TEST(SymPrint, ProductsAsSignedFractions) {
  expect_texts({
      {mul({q(3, 2), x(), inv(y())}), "3*x/(2*y)"},
      {Expr::neg(x()), "-x"},
      {mul({q(1, 2), x()}), "x/2"},
      {mul({inv(x()), inv(y())}), "1/(x*y)"},
      {mul({n(-1), inv(x())}), "-1/x"},
      {mul({n(3), inv(x())}), "3/x"},
      {mul({n(2), x(), add({x(), n(1)})}), "2*x*(x + 1)"},
      {mul({n(2), y(), add({x(), n(1)})}), "2*y*(x + 1)"},
      {mul({n(2), pw(x(), n(2))}), "2*x**2"},
      {mul({x(), inv(add({x(), n(1)}))}), "x/(x + 1)"},
      {mul({n(2), pw(x(), q(-1, 2))}), "2/sqrt(x)"},
      {mul({x(), pw(add({x(), n(1)}), n(-2))}), "x/(x + 1)**2"},
      {mul({q(-2, 3), x(), y()}), "-2*x*y/3"},
      {mul({q(-1, 3), Expr::pi()}), "-pi/3"},
      {pw(q(3, 2), q(1, 2)), "sqrt(3)/sqrt(2)"},
      {pw(n(2), q(-1, 2)), "sqrt(2)/2"},
      {mul({x(), pw(y(), n(-3)), pw(z(), q(-3, 2))}), "x/(y**3*z**(3/2))"},
  });
}

// Standing alone, exponents -1 and -1/2 take the 1/... form, but -2 stays x**(-2). raw_pow keeps
// -2 cubed unevaluated, so that a negative base reaches the printer and needs its brackets.
TEST(SymPrint, Powers) {
  expect_texts({
      {pw(x(), q(1, 2)), "sqrt(x)"},
      {pw(add({x(), n(1)}), q(1, 2)), "sqrt(x + 1)"},
      {inv(add({x(), n(1)})), "1/(x + 1)"},
      {pw(add({x(), n(1)}), q(-1, 2)), "1/sqrt(x + 1)"},
      {pw(x(), n(-2)), "x**(-2)"},
      {pw(q(1, 2), x()), "(1/2)**x"},
      {pw(pw(x(), n(2)), y()), "(x**2)**y"},
      {pw(fn(FuncKind::Sin, x()), n(2)), "sin(x)**2"},
      {pw(add({x(), n(1)}), n(3)), "(x + 1)**3"},
      {Expr::raw_pow(n(-2), n(3)), "(-2)**3"},
      {pw(n(-8), q(1, 3)), "(-8)**(1/3)"},
      {pw(x(), q(3, 2)), "x**(3/2)"},
      {pw(x(), y()), "x**y"},
      {pw(n(2), x()), "2**x"},
      {pw(x(), Expr::pi()), "x**pi"},
      {pw(x(), add({y(), n(1)})), "x**(y + 1)"},
      {pw(x(), mul({n(2), y()})), "x**(2*y)"},
      {pw(x(), fn(FuncKind::Sin, y())), "x**(sin(y))"},
      {pw(mul({x(), y()}), q(1, 3)), "(x*y)**(1/3)"},
      {pw(n(3), q(2, 3)), "3**(2/3)"},
  });
}

TEST(SymPrint, PolynomialExpressionForm) {
  // Coefficients run from the constant upwards, the index being the exponent: {-1/4, 0, 0, 1/2} is
  // x**3/2 - 1/4. Zero coefficients leave no term, and an empty list is the zero polynomial.
  sym::SymName g = sym::SymName::make("x");
  auto poly = [&](std::vector<Fraction> c) { return sym::Poly::make(std::move(c), g); };
  EXPECT_EQ(sym::print_poly(poly({1, 2, 1})), "x**2 + 2*x + 1");
  EXPECT_EQ(sym::print_poly(poly({Fraction::from_i64(-1, 4), 0, 0, Fraction::from_i64(1, 2)})), "x**3/2 - 1/4");
  EXPECT_EQ(sym::print_poly(poly({0, -1})), "-x");
  EXPECT_EQ(sym::print_poly(poly({})), "0");
  EXPECT_EQ(show(sym::Poly::as_expr(poly({}))), "0");
  // The generator's name is shared, not copied.
  Expr ex = sym::Poly::as_expr(poly({0, 3}));
  // The form of {0, 3} is the product of 3 and x, so args()[1] is the symbol. Comparing the
  // pointers proves sharing, which equal text would not.
  EXPECT_EQ(ex.args()[1].shared_name().get(), g.get());
  // Expression coefficients, when present, are what the form shows.
  sym::Poly p;
  p.gen = g;
  p.expr_coeffs = std::vector<Expr>{n(1), Expr::symbol("a")};
  EXPECT_EQ(sym::print_poly(p), "a*x + 1");
}
