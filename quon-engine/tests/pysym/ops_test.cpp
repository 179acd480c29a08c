// The runtime's operators on expression and polynomial values: which rule
// answers, the variant and text of the result, and the refusals.
#include <gtest/gtest.h>

#include "core/budget.h"
#include "pysym/ops.h"
#include "pysym/test_support.h"
#include "runtime/arith.h"
#include "runtime/text.h"

using namespace sym_test;
using namespace test_values;
using py::PyResult;

namespace {

using Op = PyResult<Value> (*)(const Value&, const Value&);

}  // namespace

TEST(SymOperators, ExpressionArithmetic) {
  struct Row {
    Op op;
    Value a, b;
    const char* want;
  };
  // 1 + a*x, built by hand with expression coefficients. Adding 1 to it gives the expression a*x +
  // 2 and not a polynomial.
  Value poly_with_symbol = Value::from_poly([] {
    sym::Poly p;
    p.gen = sym::SymName::make("x");
    p.expr_coeffs = std::vector<Expr>{n(1), Expr::symbol("a")};
    return p;
  }());
  // Floats turn into exact fractions, so 0.5*x is x/2, and division by zero gives zoo instead of
  // an error. A polynomial power stays a polynomial up to the exponent 512 and becomes an
  // expression from 513 on. A bad operand is worded differently by the two kinds: an expression
  // reports an unsupported operand, a polynomial a value that cannot be used as an expression.
  for (const Row& r : std::vector<Row>{
           {py::add, X(), I(1), "Expr x + 1"},
           {py::add, I(1), X(), "Expr x + 1"},
           {py::sub, X(), X(), "Expr 0"},
           {py::mul, X(), Q(1, 2), "Expr x/2"},
           {py::mul, F(0.5), X(), "Expr x/2"},
           {py::truediv, X(), I(0), "Expr zoo"},
           {py::truediv, I(1), Ex(n(0)), "Expr zoo"},
           {py::truediv, X(), I(2), "Expr x/2"},
           {py::truediv, I(3), X(), "Expr 3/x"},
           {py::pow, X(), I(2), "Expr x**2"},
           {py::pow, I(2), X(), "Expr 2**x"},
           {py::pow, Ex(n(4)), Q(1, 2), "Expr 2"},
           {py::add, Ex(n(2)), I(3), "Expr 5"},  // a number stays an expression
           {py::add, Ex(n(2)), Big("100000000000000000000"), "Expr 100000000000000000002"},
           {py::add, Ex(n(2)), B(true), "Expr 3"},
           {py::add, X(), S("y"), "Type(\"unsupported operand for +\")"},
           {py::mul, C(1, 1), X(), "Type(\"unsupported operand for *\")"},
           {py::pow, X(), L({}), "Type(\"unsupported operand for **\")"},
           // Polynomials: + - * stay polynomials in the first generator.
           {py::add, Px({1, 1}), Px({0, 2}), "Poly Poly(3*x + 1, x, domain='QQ')"},
           {py::add, Px({1, 1}), I(2), "Poly Poly(x + 3, x, domain='QQ')"},
           {py::sub, I(1), Px({1, 1}), "Poly Poly(-x, x, domain='QQ')"},
           {py::mul, Px({1, 1}), X(), "Poly Poly(x**2 + x, x, domain='QQ')"},
           {py::mul, Px({1, 1}), Px({-1, 1}), "Poly Poly(x**2 - 1, x, domain='QQ')"},
           {py::pow, Px({1, 1}), I(3), "Poly Poly(x**3 + 3*x**2 + 3*x + 1, x, domain='QQ')"},
           {py::pow, Px({1, 1}), I(0), "Poly Poly(1, x, domain='QQ')"},
           {py::pow, Px({0, 1}), I(512), nullptr},
           // ... and go over to expressions where they cannot.
           {py::pow, Px({0, 1}), I(513), "Expr x**513"},
           {py::pow, Px({1, 1}), Q(1, 2), "Expr sqrt(x + 1)"},
           {py::pow, I(2), Px({0, 1}), "Expr 2**x"},
           {py::truediv, Px({0, 2}), I(2), "Expr x"},
           {py::add, Px({0, 1}), Ex(y()), "Expr x + y"},
           {py::mul, Px({0, 1}), Px({0, 1}, "y"), "Expr x*y"},
           {py::add, poly_with_symbol, I(1), "Expr a*x + 2"},
           {py::add, Px({0, 1}), S("y"), "Type(\"cannot use str as an expression\")"},
           {py::mul, L({}), Px({0, 1}), "Type(\"cannot use list as an expression\")"},
       }) {
    PyResult<Value> got = r.op(r.a, r.b);
    // A null want marks a result whose text isn't compared, here x**512; only its being a
    // polynomial matters.
    if (r.want) {
      EXPECT_EQ(shown(got), r.want) << py::repr(r.a) << " with " << py::repr(r.b);
    } else {
      EXPECT_TRUE(got.ok() && got.value().is(py::Tag::Poly));
    }
  }
  // With no symbolic operand binary_op has no answer, which must be told apart from an error: 1 +
  // 2.0 is not its business.
  EXPECT_FALSE(pysym::binary_op(I(1), F(2.0), "+"));
}

TEST(SymOperators, UnaryMinus) {
  EXPECT_EQ(shown(py::neg(Ex(add({x(), n(1)})))), "Expr -x - 1");
  EXPECT_EQ(shown(py::neg(Ex(n(0)))), "Expr 0");
  // Px takes the constant first, so this is -2*x + 1 and its negation is 2*x - 1.
  EXPECT_EQ(shown(py::neg(Px({1, -2}))), "Poly Poly(2*x - 1, x, domain='QQ')");
  // Negating a polynomial without coefficients gives the zero polynomial again, not an expression.
  EXPECT_EQ(shown(py::neg(Px({}))), "Poly Poly(0, x, domain='QQ')");
}

TEST(SymOperators, WorkLimitStopsAGrowingProduct) {
  // 512 is the largest exponent that is still multiplied out as a polynomial. The full result
  // would have degree 1536, so 2000 units run out on the way, and the operator must then report
  // the limit and not a partial product.
  Value p = Px({1, 1, 1, 1});
  py::WorkBudget::set_limit(py::WorkBudget::count() + 2000);
  PyResult<Value> r = py::pow(p, I(512));
  // The limit is lifted before the checks, so that a failure here can't carry it over into other
  // tests.
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  EXPECT_EQ(shown(r), "Unsupported(\"work limit\")");
}
