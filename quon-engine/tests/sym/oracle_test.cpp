// The symbolic layer against python3-sympy, and canonical form as an
// invariant.
//
// Random expressions are built twice from one recipe: here with the
// canonical constructors, there with sympy's own. python3 reads back this
// side's printed text and compares both values at random real points, so a
// wrong rule or a wrong text shows as a different number. Polynomial gcd,
// division, square-free decomposition and monic forms are compared exactly,
// and so is the printed form of univariate polynomials, where the two
// printers agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sym/expr_gen.h"
#include "sym/poly.h"
#include "sym/print.h"
#include "test-support/python_oracle.h"

using namespace sym_test;
using num::Fraction;
using sym::Poly;

namespace {

// Reads "recipe<TAB>our text" lines; prints "ok", "skip" (a value that is
// not a finite number at some point on either side) or the mismatch.
const std::string kValueOracle = std::string(kSympyPrelude) + R"PY(
for line in open(sys.argv[1]):
    recipe, text = line.rstrip('\n').split('\t')
    try:
        ref = eval(recipe, ns)
        ours = sympify(text, locals=ns)
    except Exception as ex:
        print('error ' + type(ex).__name__ + ': ' + recipe)
        continue
    print(compare(ref, ours))
)PY";

TEST(SymOracle, RandomExpressionsKeepTheirValueAndTheirTextReadsBack) {
  ExprGen gen(20240611u, true);
  std::vector<std::string> lines, texts;
  for (int i = 0; i < 400; ++i) {
    Built b = gen.any(4);
    texts.push_back(Expr::print(b.e));
    lines.push_back(b.py + "\t" + texts.back());
  }
  std::vector<std::string> verdicts = testing_oracle::run_python(kValueOracle, lines);
  ASSERT_EQ(verdicts.size(), lines.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  int skipped = 0, failures = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (verdicts[i] == "skip") ++skipped;
    else if (verdicts[i] != "ok" && ++failures <= 10)
      ADD_FAILURE() << lines[i] << "\n  " << verdicts[i];
  }
  EXPECT_EQ(failures, 0);
  // zoo, nan and poles at the sample points: most cases must be compared.
  EXPECT_LT(skipped, 80) << "too few cases compared by value";
}

// --- canonical form as an invariant ----------------------------------------

// Sums built from the same terms in another order and grouping, and
// products of the same factors in another order, are the same tree with
// the same text; so are products in another grouping when no factor is a
// sum or a power of one (a number times a lone sum is distributed, so a
// group that comes to a number and one sum is expanded where the whole
// product is not). Roots of fractions are left out of the parts: a root of
// p/q keeps its numerator radical first, and a product that meets it again
// sorts the two radicals (sqrt(3)/sqrt(2) as Mul[3**(1/2), 2**(-1/2)] and
// as Mul[2**(-1/2), 3**(1/2)]); and so are non-integer powers of products,
// whose merged factors can repeat a base (sqrt(x*y)**2*x is Mul[x, x, y]
// built flat and x**2*y built in two steps).
bool has_power_of(const Expr& e, Kind base_kind) {
  if (e.is(Kind::Pow) && e.base().is(base_kind)) return true;
  if (e.is(Kind::Add) || e.is(Kind::Mul) || e.is(Kind::Pow) || e.is(Kind::Func))
    for (const Expr& c : e.args())
      if (has_power_of(c, base_kind)) return true;
  return false;
}

TEST(SymCanonicalForm, SameValueByAnotherRouteIsTheSameTree) {
  ExprGen gen(99u, false);
  int checked = 0, regrouped_products = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<Expr> parts;
    const int count = 2 + gen.pick(4);
    for (int i = 0; i < count; ++i) parts.push_back(gen.any(2).e);
    if (std::any_of(parts.begin(), parts.end(), [](const Expr& e) { return has_power_of(e, Kind::Mul); })) continue;
    std::vector<Expr> shuffled = parts;
    std::shuffle(shuffled.begin(), shuffled.end(), gen.rng());
    const size_t cut = 1 + gen.pick(static_cast<int>(parts.size()) - 1);
    auto grouped = [&](auto build) {
      std::vector<Expr> head(shuffled.begin(), shuffled.begin() + cut), tail(shuffled.begin() + cut, shuffled.end());
      return build(std::vector<Expr>{build(head), build(tail)});
    };
    const Expr s1 = add(parts), s2 = grouped([](std::vector<Expr> v) { return add(std::move(v)); });
    EXPECT_TRUE(Expr::eq(s1, s2)) << show(s1) << "\n" << show(s2);
    EXPECT_EQ(Expr::print(s1), Expr::print(s2));
    const Expr p1 = mul(parts), p2 = mul(shuffled);
    EXPECT_TRUE(Expr::eq(p1, p2)) << show(p1) << "\n" << show(p2);
    EXPECT_EQ(Expr::print(p1), Expr::print(p2));
    const bool sums = std::any_of(parts.begin(), parts.end(),
                                  [](const Expr& e) { return e.is(Kind::Add) || has_power_of(e, Kind::Add); });
    if (!sums) {
      const Expr p3 = grouped([](std::vector<Expr> v) { return mul(std::move(v)); });
      EXPECT_TRUE(Expr::eq(p1, p3)) << show(p1) << "\n" << show(p3);
      EXPECT_EQ(Expr::print(p1), Expr::print(p3));
      ++regrouped_products;
    }
    // x - x vanishes and -(-x) is x, for every finite x.
    if (!s1.is(Kind::ComplexInfinity) && !s1.is(Kind::NaN)) {
      EXPECT_EQ(show(add({s1, Expr::neg(s1)})), "0") << show(s1);
    }
    EXPECT_TRUE(Expr::eq(Expr::neg(Expr::neg(p1)), p1)) << show(p1);
    ++checked;
  }
  EXPECT_GT(checked, 200);
  EXPECT_GT(regrouped_products, 50);
}

// --- polynomials against sympy's Poly over QQ --------------------------------

std::string coeff_list(const Poly::Coeffs& c) {
  std::string s;
  for (size_t i = 0; i < c.size(); ++i) s += (i ? " " : "") + c[i].to_string();
  return s;
}

// Reads "a-coeffs|b-coeffs" lines (lowest power first, n/d) and prints the
// results in the order this side writes them.
constexpr const char* kPolyOracle = R"PY(
import sys
from sympy import Poly, QQ, Rational, symbols
x = symbols('x')
def P(text):
    cs = [Rational(t) for t in text.split()]
    return Poly(list(reversed(cs)) or [0], x, domain=QQ)
def C(p):
    return ' '.join(str(c) for c in reversed(p.all_coeffs())) if not p.is_zero else ''
for line in open(sys.argv[1]):
    ta, tb = line.rstrip('\n').split('|')
    a, b = P(ta), P(tb)
    out = ['gcd ' + C(a.gcd(b))]
    if not b.is_zero:
        q, r = a.div(b)
        out.append('div ' + C(q) + ' / ' + C(r))
    lc, fs = a.sqf_list()
    out.append('sqf ' + str(lc) + ' ' + '; '.join(C(f) + ' ^' + str(m) for f, m in fs))
    out.append('monic ' + (C(a.monic()) if not a.is_zero else ''))
    out.append('part ' + (C(a.sqf_part()) if a.degree() > 0 else C(a.monic()) if not a.is_zero else ''))
    # The printers agree where the leading coefficient is positive; a
    # negative one keeps its term first here (-x + 1), not in sympy (1 - x).
    if a.is_zero or a.LC() > 0:
        out.append('text ' + str(a.as_expr()))
    print(' | '.join(out))
)PY";

Poly::Coeffs random_coeffs(std::mt19937& rng, int degree) {
  std::uniform_int_distribution<int> num(-9, 9), den(1, 4);
  Poly::Coeffs c;
  for (int i = 0; i <= degree; ++i) c.push_back(Fraction::from_i64(num(rng), den(rng)));
  return c;
}

std::string ours(const Poly& a, const Poly& b) {
  std::vector<std::string> out;
  out.push_back("gcd " + coeff_list(Poly::gcd(a, b).coeffs));
  if (!b.is_zero()) {
    auto [q, r] = Poly::divmod(a, b.coeffs);
    out.push_back("div " + coeff_list(q.coeffs) + " / " + coeff_list(r.coeffs));
  }
  sym::SqfList s = Poly::sqf_list(a);
  std::string sqf = "sqf " + s.lc.to_string() + " ";
  for (size_t i = 0; i < s.factors.size(); ++i)
    sqf += (i ? "; " : "") + coeff_list(s.factors[i].first.coeffs) + " ^" + std::to_string(s.factors[i].second);
  out.push_back(sqf);
  out.push_back("monic " + coeff_list(Poly::monic(a).coeffs));
  out.push_back("part " + coeff_list(Poly::sqf_part(a).coeffs));
  if (a.is_zero() || !a.coeffs.back().is_negative()) out.push_back("text " + sym::print_poly(a));
  std::string line;
  for (size_t i = 0; i < out.size(); ++i) line += (i ? " | " : "") + out[i];
  return line;
}

TEST(SymOracle, PolynomialsAgreeWithSympyOverTheRationals) {
  std::mt19937 rng(4242);
  const sym::SymName g = sym::SymName::make("x");
  std::vector<std::string> lines, mine;
  for (int i = 0; i < 150; ++i) {
    std::uniform_int_distribution<int> deg(0, 4);
    // Shared and repeated factors, so that gcds and multiplicities are not trivial.
    Poly common = Poly::make(random_coeffs(rng, deg(rng)), g);
    Poly rep = Poly::make(random_coeffs(rng, 1 + deg(rng) % 2), g);
    Poly a = Poly::mul(Poly::mul(common, Poly::pow(rep, 1 + i % 3).coeffs), random_coeffs(rng, deg(rng)));
    Poly b = Poly::mul(common, random_coeffs(rng, deg(rng)));
    if (i % 17 == 0) b = Poly::make({}, g);
    if (i % 23 == 0) a = Poly::make({}, g);
    lines.push_back(coeff_list(a.coeffs) + "|" + coeff_list(b.coeffs));
    mine.push_back(ours(a, b));
  }
  std::vector<std::string> want = testing_oracle::run_python(kPolyOracle, lines);
  ASSERT_EQ(want.size(), lines.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  int failures = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (mine[i] != want[i] && ++failures <= 10)
      ADD_FAILURE() << lines[i] << "\n  ours:  " << mine[i] << "\n  sympy: " << want[i];
  EXPECT_EQ(failures, 0);
}

}  // namespace
