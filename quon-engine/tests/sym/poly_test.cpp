// Polynomials: coefficients of an expression, arithmetic, division, gcd and
// square-free decomposition on exact rationals.
#include <gtest/gtest.h>

#include "core/budget.h"
#include "sym/poly.h"
#include "sym/print.h"
#include "sym/test_support.h"

using namespace sym_test;
using num::Fraction;
using sym::Poly;
using Outcome = sym::PolyFromExpr::Outcome;

namespace {

// One generator serves the whole file. The function-local static is built on first use, and each
// call returns a reference to that same object, which lets the coefficient test compare gen by
// pointer.
const sym::SymName& gen_x() {
  static const sym::SymName g = sym::SymName::make("x");
  return g;
}

// Coefficients run from the lowest power up, so P({1, 2, 3}) is 1 + 2x + 3x**2. Construction goes
// through Poly::make, which drops trailing zeros, so P({}) is the zero polynomial.
Poly P(std::vector<Fraction> c) { return Poly::make(std::move(c), gen_x()); }

// Keeps the storage order, lowest power first, so the constant term is the first entry. The zero
// polynomial has no coefficients and shows as "[]", not "[0]".
std::string coeffs_text(const Poly::Coeffs& c) {
  std::string s = "[";
  for (size_t i = 0; i < c.size(); ++i) s += (i ? ", " : "") + c[i].to_string();
  return s + "]";
}
std::string coeffs_text(const Poly& p) { return coeffs_text(p.coeffs); }

// The counterpart for NotRational results, whose coefficients are expressions: a*x + 1 gives "[1,
// a]".
std::string exprs_text(const std::vector<Expr>& c) {
  std::string s = "[";
  for (size_t i = 0; i < c.size(); ++i) s += (i ? ", " : "") + Expr::print(c[i]);
  return s + "]";
}

Fraction F(int64_t a, int64_t b = 1) { return Fraction::from_i64(a, b); }

}  // namespace

// NotRational still means a polynomial in x, only with coefficients such as y, a or pi, while
// NotPolynomial means that x occurs in a way no coefficient list can hold.
TEST(SymPolyFromExpr, CoefficientsAndFailures) {
  Expr a = Expr::symbol("a");
  struct Row {
    const char* what;
    Expr e;
    Outcome outcome;
    const char* coeffs;  // rational coefficients, or the expression ones for NotRational
  };
  // The input need not be expanded: x*(x - 1)/2 gives -x/2 + x**2/2, hence [0, -1/2, 1/2]. Degree
  // 512 is the last one accepted and 513 is refused. Negative, fractional and symbolic exponents
  // of x are refused too, as is x inside a function or in an exponent.
  for (const Row& r : std::vector<Row>{
           {"x**2 - 1", sub(pw(x(), n(2)), n(1)), Outcome::Ok, "[-1, 0, 1]"},
           {"(x + 1)**3", pw(add({x(), n(1)}), n(3)), Outcome::Ok, "[1, 3, 3, 1]"},
           {"0", n(0), Outcome::Ok, "[]"},
           {"5", n(5), Outcome::Ok, "[5]"},
           {"x*(x - 1)/2", mul({q(1, 2), x(), sub(x(), n(1))}), Outcome::Ok, "[0, -1/2, 1/2]"},
           {"x + 1 - x", add({x(), n(1), Expr::neg(x())}), Outcome::Ok, "[1]"},
           {"x**512", pw(x(), n(512)), Outcome::Ok, nullptr},
           {"y", y(), Outcome::NotRational, "[y]"},
           {"a*x + 1", add({mul({a, x()}), n(1)}), Outcome::NotRational, "[1, a]"},
           {"pi*x**2", mul({Expr::pi(), pw(x(), n(2))}), Outcome::NotRational, "[0, 0, pi]"},
           {"x**513", pw(x(), n(513)), Outcome::NotPolynomial, nullptr},
           {"x**-1", pw(x(), n(-1)), Outcome::NotPolynomial, nullptr},
           {"x**(1/2)", pw(x(), q(1, 2)), Outcome::NotPolynomial, nullptr},
           {"sin(x)", fn(FuncKind::Sin, x()), Outcome::NotPolynomial, nullptr},
           {"x**y", pw(x(), y()), Outcome::NotPolynomial, nullptr},
           {"2**x", pw(n(2), x()), Outcome::NotPolynomial, nullptr},
           {"(x + 1)**x", pw(add({x(), n(1)}), x()), Outcome::NotPolynomial, nullptr},
       }) {
    sym::PolyFromExpr got = Poly::from_expr(r.e, gen_x());
    EXPECT_EQ(got.outcome, r.outcome) << r.what;
    // A null text leaves only the outcome to check, either because there are no coefficients to
    // show or because there are too many.
    if (!r.coeffs) continue;
    if (r.outcome == Outcome::Ok) {
      EXPECT_EQ(coeffs_text(got.poly), r.coeffs) << r.what;
    } else {
      EXPECT_EQ(exprs_text(got.expr_coeffs), r.coeffs) << r.what;
    }
  }
  // x**512 is checked by its size: powers 0 to 512 make 513 coefficients. The result must also
  // carry the very generator passed in, not an equal copy.
  sym::PolyFromExpr big = Poly::from_expr(pw(x(), n(512)), gen_x());
  EXPECT_EQ(big.poly.size(), 513u);
  EXPECT_EQ(big.poly.gen.get(), gen_x().get());
}

TEST(SymPolyOps, Arithmetic) {
  const Poly p = P({1, 2, 3});
  // 1 + 2*(1/2) + 3*(1/4) = 11/4.
  EXPECT_EQ(Poly::eval(p, F(1, 2)).to_string(), "11/4");
  EXPECT_EQ(Poly::eval(P({}), F(3)).to_string(), "0");
  // all_coeffs lists the highest power first, the reverse of the storage order, and gives the zero
  // polynomial one explicit 0 where storage has none.
  EXPECT_EQ(coeffs_text(Poly::all_coeffs(P({}))), "[0]");
  EXPECT_EQ(coeffs_text(Poly::all_coeffs(P({1, 0, 3}))), "[3, 0, 1]");
  // Every coefficient cancels, so the sum must shrink to the empty list and not stay as three
  // zeros.
  EXPECT_EQ(coeffs_text(Poly::add(p, Poly::neg(p).coeffs)), "[]");
  EXPECT_EQ(coeffs_text(Poly::add(P({1}), P({0, 0, 5}).coeffs)), "[1, 0, 5]");
  EXPECT_EQ(coeffs_text(Poly::mul(P({1, 1}), P({-1, 1}).coeffs)), "[-1, 0, 1]");
  EXPECT_EQ(coeffs_text(Poly::mul(P({}), p.coeffs)), "[]");
  // An exponent of 0 gives 1 even for the zero polynomial, matching 0**0 on expressions.
  EXPECT_EQ(coeffs_text(Poly::pow(P({}), 0)), "[1]");
  EXPECT_EQ(coeffs_text(Poly::pow(p, 0)), "[1]");
  EXPECT_EQ(coeffs_text(Poly::pow(P({1, 1}), 4)), "[1, 4, 6, 4, 1]");
  EXPECT_EQ(coeffs_text(Poly::diff(P({7}))), "[]");
  EXPECT_EQ(coeffs_text(Poly::diff(p)), "[2, 6]");
  // The constant of integration is 0: 1 + 2x becomes x + x**2.
  EXPECT_EQ(coeffs_text(Poly::integrate(P({1, 2}))), "[0, 1, 1]");
  EXPECT_EQ(coeffs_text(Poly::integrate(P({}))), "[]");
  EXPECT_EQ(coeffs_text(Poly::monic(P({1, 2, 4}))), "[1/4, 1/2, 1]");
  EXPECT_EQ(coeffs_text(Poly::clone_coeffs(p.coeffs)), "[1, 2, 3]");
  // Trailing zeros never stay.
  EXPECT_EQ(coeffs_text(P({1, 0, 0})), "[1]");
}

TEST(SymPolyOps, DivisionGcdAndSquareFreeParts) {
  auto [q, r] = Poly::divmod(P({-1, 0, 1}), P({-1, 1}).coeffs);
  EXPECT_EQ(coeffs_text(q), "[1, 1]");
  EXPECT_EQ(coeffs_text(r), "[]");
  // A dividend of lower degree than the divisor comes back whole as the remainder, with a zero
  // quotient.
  auto [q2, r2] = Poly::divmod(P({1, 1}), P({1, 0, 1}).coeffs);
  EXPECT_EQ(coeffs_text(q2), "[]");
  EXPECT_EQ(coeffs_text(r2), "[1, 1]");
  // 2x**3 + 1 = (2x + 1)(x**2 - x/2 + 1/4) + 3/4, so a divisor that is not monic brings in
  // fractions, which stay exact.
  auto [q3, r3] = Poly::divmod(P({1, 0, 0, 2}), P({1, 2}).coeffs);
  EXPECT_EQ(coeffs_text(q3), "[1/4, -1/2, 1]");
  EXPECT_EQ(coeffs_text(r3), "[3/4]");

  // A gcd is made monic. With a zero operand it is the other one made monic, so 4x + 2 becomes x +
  // 1/2, and two zeros give zero.
  EXPECT_EQ(coeffs_text(Poly::gcd(P({-1, 0, 1}), P({1, -2, 1}))), "[-1, 1]");
  EXPECT_EQ(coeffs_text(Poly::gcd(P({2, 4}), P({}))), "[1/2, 1]");
  EXPECT_EQ(coeffs_text(Poly::gcd(P({}), P({}))), "[]");
  EXPECT_EQ(coeffs_text(Poly::gcd(P({1, 1}), P({2, 1}))), "[1]");

  // 2x**3 - 2x has no repeated factor and only loses its leading 2. A nonzero constant gives 1.
  EXPECT_EQ(coeffs_text(Poly::sqf_part(P({0, -2, 0, 2}))), "[0, -1, 0, 1]");
  EXPECT_EQ(coeffs_text(Poly::sqf_part(P({6}))), "[1]");

  // 2*(x - 1)**2*(x + 2) = 2x**3 - 6x + 4
  sym::SqfList s = Poly::sqf_list(P({4, -6, 0, 2}));
  // The leading coefficient is held in lc and the factors are monic, listed by rising
  // multiplicity.
  EXPECT_EQ(s.lc.to_string(), "2");
  ASSERT_EQ(s.factors.size(), 2u);
  EXPECT_EQ(sym::print_poly(s.factors[0].first) + " ^" + std::to_string(s.factors[0].second), "x + 2 ^1");
  EXPECT_EQ(sym::print_poly(s.factors[1].first) + " ^" + std::to_string(s.factors[1].second), "x - 1 ^2");
  sym::SqfList c = Poly::sqf_list(P({7}));
  EXPECT_EQ(c.lc.to_string(), "7");
  EXPECT_TRUE(c.factors.empty());
  sym::SqfList z = Poly::sqf_list(P({}));
  EXPECT_EQ(z.lc.to_string(), "0");
  EXPECT_TRUE(z.factors.empty());
  // (x - 1)**3 * x**5 / 3: multiplicities 3 and 5, nothing in between.
  Poly cube = Poly::pow(P({-1, 1}), 3);
  Poly f = Poly::mul(Poly::mul(cube, Poly::pow(P({0, 1}), 5).coeffs), P({F(1, 3)}).coeffs);
  sym::SqfList m = Poly::sqf_list(f);
  EXPECT_EQ(m.lc.to_string(), "1/3");
  ASSERT_EQ(m.factors.size(), 2u);
  EXPECT_EQ(coeffs_text(m.factors[0].first) + "^" + std::to_string(m.factors[0].second), "[-1, 1]^3");
  EXPECT_EQ(coeffs_text(m.factors[1].first) + "^" + std::to_string(m.factors[1].second), "[0, 1]^5");
}

TEST(SymPolyOps, ProductsAreChargedAndStopAtTheLimit) {
  // The counter is read before and after, since other work may already have raised it. Three
  // coefficients times two make 6 units.
  const uint64_t before = py::WorkBudget::count();
  Poly p = Poly::mul(P({1, 1, 1}), P({1, 1}).coeffs);
  EXPECT_EQ(py::WorkBudget::count() - before, 6u);
  // The limit is an absolute count, so the allowance of 1000 is added to what is already used. A
  // 512th power needs far more: by the charge above, squaring a degree 256 polynomial alone costs
  // 257 * 257 = 66,049.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 1000);
  Poly big = Poly::pow(P({1, 1}), 512);
  // The limit is lifted before the checks so that it cannot affect them or later tests. A power
  // cut short yields the zero polynomial, which is also a valid value, so the exhausted flag is
  // what tells the two apart.
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  EXPECT_TRUE(big.is_zero());
}
