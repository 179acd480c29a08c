// Powers and function application: the rules as exact trees, exact numeric
// powers with perfect-power extraction, and the bounds on their work.
#include <gtest/gtest.h>

#include "core/budget.h"
#include "sym/test_support.h"

using namespace sym_test;
using num::BigInt;
using num::Fraction;

namespace sym {
// Declared by hand, so the name and parameter types must match the definition or the test will not
// link. A changed return type may pass the linker unnoticed, so keep it in step too. The pair (a,
// m) satisfies n = a**q * m.
std::optional<std::pair<num::BigInt, num::BigInt>> split_power(const num::BigInt& n, uint32_t q);
}

namespace {

Expr f(FuncKind k, Expr a) { return fn(k, std::move(a)); }
// Gives a*pi/b, so pi_times(7, 6) is 7pi/6. It is built with mul and reaches the function in
// canonical form.
Expr pi_times(int64_t a, int64_t b) { return mul({q(a, b), Expr::pi()}); }
Expr big(const BigInt& b) { return Expr::number(Fraction(b)); }
// Computed on BigInt directly, so expected values and huge exponents do not depend on the power
// rules under test.
BigInt two_to(uint64_t e) { return BigInt(2).pow(e); }

}  // namespace

TEST(SymPow, SpecialBasesAndExponents) {
  // Where two rules meet, the rows fix which one wins: an exponent of 0 gives 1 even for zoo and
  // 0, but nan stays nan. zoo with a symbolic exponent becomes nan, while 0**x is kept because its
  // value depends on the sign of x. Powers of E turn into exp, except E**1, which stays the
  // constant.
  expect_trees({
      {"x**0", pw(x(), n(0)), "1"},
      {"0**0", pw(n(0), n(0)), "1"},
      {"zoo**0", pw(Expr::zoo(), n(0)), "1"},
      {"nan**0", pw(Expr::nan(), n(0)), "nan"},
      {"1**x", pw(n(1), x()), "1"},
      {"x**1", pw(x(), n(1)), "x"},
      {"E**x", pw(Expr::e(), x()), "exp[x]"},
      {"E**2", pw(Expr::e(), n(2)), "exp[2]"},
      {"E**1", pw(Expr::e(), n(1)), "E"},
      {"zoo**2", pw(Expr::zoo(), n(2)), "zoo"},
      {"zoo**(-1/2)", pw(Expr::zoo(), q(-1, 2)), "0"},
      {"zoo**x", pw(Expr::zoo(), x()), "nan"},
      {"0**2", pw(n(0), n(2)), "0"},
      {"0**-2", pw(n(0), n(-2)), "zoo"},
      {"0**(1/2)", pw(n(0), q(1, 2)), "0"},
      {"0**x", pw(n(0), x()), "Pow[0, x]"},
  });
}

TEST(SymPow, MergesPowersOfPowersProductsAndExp) {
  // Symbols are treated as real, so the square root of x**2 is Abs[x] and not x. For x**6 it is
  // Abs[x] cubed, while for x**4 the even power makes the Abs needless. An integer exponent is
  // spread over a product, as in (2x)**2, but 1/2 is not, since x and y might both be negative.
  expect_trees({
      {"(x**2)**3", pw(pw(x(), n(2)), n(3)), "Pow[x, 6]"},
      {"(x**(1/2))**2", pw(pw(x(), q(1, 2)), n(2)), "x"},
      {"(2x)**2", pw(mul({n(2), x()}), n(2)), "Mul[4, Pow[x, 2]]"},
      {"exp(x)**2", pw(f(FuncKind::Exp, x()), n(2)), "exp[Mul[2, x]]"},
      {"(x + 1)**2", pw(add({x(), n(1)}), n(2)), "Pow[Add[1, x], 2]"},
      {"(x**2)**(1/2)", pw(pw(x(), n(2)), q(1, 2)), "Abs[x]"},
      {"(x**4)**(1/2)", pw(pw(x(), n(4)), q(1, 2)), "Pow[x, 2]"},
      {"(x**6)**(1/2)", pw(pw(x(), n(6)), q(1, 2)), "Pow[Abs[x], 3]"},
      {"(pi**2)**(1/2)", pw(pw(Expr::pi(), n(2)), q(1, 2)), "Pow[Pow[pi, 2], 1/2]"},
      {"Abs(x)**-2", pw(f(FuncKind::Abs, x()), n(-2)), "Pow[x, -2]"},
      {"(x*y)**(1/2)", pw(mul({x(), y()}), q(1, 2)), "Pow[Mul[x, y], 1/2]"},
      {"x**y", pw(x(), y()), "Pow[x, y]"},
  });
}

TEST(SymPow, ExactNumericPowers) {
  // Perfect powers leave the radical: 12 = 2**2 * 3 gives 2*sqrt(3), and 2**(-1/2) becomes
  // sqrt(2)/2. A fraction keeps its numerator radical first, then the denominator's with a
  // negative exponent. (8/27)**(-2/3) is (3/2)**2 = 9/4. Fractional powers of negative numbers are
  // left alone, even (-8)**(1/3). The last row shows that the size cap does not stop a base of -1,
  // where only the parity of the exponent counts.
  expect_trees({
      {"2**(1/2)", pw(n(2), q(1, 2)), "Pow[2, 1/2]"},
      {"12**(1/2)", pw(n(12), q(1, 2)), "Mul[2, Pow[3, 1/2]]"},
      {"-4**(1/2)", pw(n(-4), q(1, 2)), "Pow[-4, 1/2]"},
      {"(-8)**(1/3)", pw(n(-8), q(1, 3)), "Pow[-8, 1/3]"},
      {"8**(1/2)", pw(n(8), q(1, 2)), "Mul[2, Pow[2, 1/2]]"},
      {"4**(1/2)", pw(n(4), q(1, 2)), "2"},
      {"4**(3/2)", pw(n(4), q(3, 2)), "8"},
      {"2**(3/2)", pw(n(2), q(3, 2)), "Mul[2, Pow[2, 1/2]]"},
      {"2**(-1/2)", pw(n(2), q(-1, 2)), "Mul[1/2, Pow[2, 1/2]]"},
      {"(1/4)**(1/2)", pw(q(1, 4), q(1, 2)), "1/2"},
      {"(2/3)**(1/2)", pw(q(2, 3), q(1, 2)), "Mul[Pow[2, 1/2], Pow[3, -1/2]]"},
      {"(3/2)**(1/2)", pw(q(3, 2), q(1, 2)), "Mul[Pow[3, 1/2], Pow[2, -1/2]]"},
      {"(8/27)**(-2/3)", pw(q(8, 27), q(-2, 3)), "9/4"},
      {"2**3", pw(n(2), n(3)), "8"},
      {"2**-3", pw(n(2), n(-3)), "1/8"},
      {"(-2)**3", pw(n(-2), n(3)), "-8"},
      {"0**-1", pw(n(0), n(-1)), "zoo"},
      {"(-1)**(2**62+1)", pw(n(-1), big(two_to(62) + BigInt(1))), "-1"},
  });
}

TEST(SymPow, ExactPowersAreBounded) {
  // Beyond 64 bits, beyond the 4,194,304-bit cap of exact powers, or a root
  // of degree 2**32 and up: the power stays unevaluated.
  expect_trees({
      {"2**(2**63)", pw(n(2), big(two_to(63))), "Pow[2, 9223372036854775808]"},
      {"2**(2**22 + 1)", pw(n(2), n((1 << 22) + 1)), "Pow[2, 4194305]"},
      {"(1/3)**-(2**22 + 1)", pw(q(1, 3), n(-(1 << 22) - 1)), "Pow[1/3, -4194305]"},
      {"2**(1/2**32)", pw(n(2), Expr::number(Fraction(BigInt(1), two_to(32)))), "Pow[2, 1/4294967296]"},
      {"2**(2**40 + 1/2)", pw(n(2), Expr::number(Fraction(two_to(41) + BigInt(1), BigInt(2)))),
       "Pow[2, 2199023255553/2]"},
  });
  // The largest exponent of 2 still worked out. The result has 4,194,305 bits, one more than the
  // exponent, so the cap is not a limit on the bit length of the result. One step further,
  // 2**(2**22 + 1) stays a Pow above.
  EXPECT_EQ(pw(n(2), n(1 << 22)).num().num().bit_length(), (1u << 22) + 1);
  // A root of huge degree gives up at once: 2**q already passes the radicand.
  Expr r = pw(big(two_to(100) + BigInt(1)), Expr::number(Fraction(BigInt(1), BigInt((int64_t{1} << 31) + 1))));
  // The degree 2**31 + 1 still fits in 32 bits, so the degree bound does not reject it. The
  // radicand has only 101 bits, so no integer from 2 up can be its root.
  EXPECT_TRUE(r.is(Kind::Pow));
  // A radicand past 65,536 bits skips the trial divisors but not the whole root.
  const BigInt four_k = BigInt(4).pow(40000);
  // 4**40000 is 2**80000, which has 80,001 bits, and its exact square root is still found.
  EXPECT_EQ(show(pw(big(four_k), q(1, 2))), show(big(two_to(40000))));
  // With the factor 3 the number is no longer a square, and without trial divisors the 2**40000 is
  // not pulled out. Compare 12**(1/2), which becomes Mul[2, Pow[3, 1/2]].
  EXPECT_TRUE(pw(big(four_k * BigInt(3)), q(1, 2)).is(Kind::Pow));
}

TEST(SymSplitPower, TrialDivisorsThenTheWholeRoot) {
  // Each row states n = a**q * m with a as large as the search can find.
  struct Row {
    BigInt n;
    uint32_t q;
    int64_t a, m;
  };
  // 72 = 2**3 * 3**2 gives a = 2 * 3 = 6 and leaves m = 2. 99991 is a prime within reach of the
  // trial divisors, but it occurs once and stays in m. 100003 lies beyond them, so its square is
  // found only by taking the root of what is left.
  for (const Row& r : std::vector<Row>{{72, 2, 6, 2},
                                       {64, 3, 4, 1},
                                       {99991, 2, 1, 99991},
                                       {BigInt(100003) * BigInt(100003), 2, 100003, 1},
                                       // The trial divisors stop at 99999, and 3 * 100003**2 is no square.
                                       {BigInt(100003) * BigInt(100003) * BigInt(12), 2, 2, 30001800027},
                                       {1, 5, 1, 1}}) {
    auto got = sym::split_power(r.n, r.q);
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(got) << r.n.to_decimal();
    EXPECT_EQ(got->first.to_i64(), r.a) << r.n.to_decimal();
    EXPECT_EQ(got->second.to_i64(), r.m) << r.n.to_decimal();
  }
}

TEST(SymSplitPower, TrialDivisionsAreChargedAndTheLimitKeepsThePow) {
  const BigInt p = 1000000007;  // prime: every divisor up to 99999 is tried
  uint64_t before = py::WorkBudget::count();
  ASSERT_TRUE(sym::split_power(p, 2));
  // A lower bound and not an exact count, so the way the divisors are stepped through can change
  // without breaking the test.
  EXPECT_GE(py::WorkBudget::count() - before, 30000u);

  // 100 units are far fewer than the 30,000 or more this search was just seen to use, so it must
  // stop partway.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 100);
  Expr r = pw(big(p), q(1, 2));
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  // The radicand is prime, so a finished search would leave the same Pow. Only this flag shows
  // that the limit was reached; the tree check then shows that running out keeps the power intact
  // instead of losing it.
  EXPECT_TRUE(py::WorkBudget::take_exhausted());
  EXPECT_EQ(show(r), "Pow[1000000007, 1/2]");
}

TEST(SymSigns, LooksNegativeAndExtractMinus) {
  struct Row {
    Expr e;
    bool negative;
    const char* extracted;  // nullptr: nothing
  };
  // In these rows a number inside a sum does not decide its sign: 1 - x is negative and turns into
  // -1 + x, while x - 1 is not. So only one of the two opposite forms is flipped, and flipping
  // cannot go back and forth. With mixed symbolic terms, as in y - x, the sum is left as it is.
  for (const Row& r : std::vector<Row>{
           {Expr::neg(x()), true, "x"},
           {mul({n(-2), x(), y()}), true, "Mul[2, x, y]"},
           {n(-3), true, "3"},
           {sub(y(), x()), false, nullptr},
           {add({Expr::neg(x()), Expr::neg(y())}), true, "Add[x, y]"},
           {add({n(-1), x()}), false, nullptr},
           {add({n(1), Expr::neg(x())}), true, "Add[-1, x]"},
           {x(), false, nullptr},
       }) {
    // The two functions must agree: extract_minus returns a value in exactly the rows where
    // looks_negative is true.
    EXPECT_EQ(Expr::looks_negative(r.e), r.negative) << show(r.e);
    std::optional<Expr> y = Expr::extract_minus(r.e);
    // A std::string cannot be built from a null pointer, so both sides use "none" for the empty
    // case.
    EXPECT_EQ(y ? show(*y) : std::string("none"), r.extracted ? r.extracted : "none") << show(r.e);
  }
}

TEST(SymFunc, ValuesAtMultiplesOfPi) {
  // Signs and quadrants reduce to a few exact values: sin(7pi/6) = -sin(pi/6) = -1/2, and
  // cot(5pi/6) = -cot(pi/6) = -sqrt(3). Poles give zoo. pi/5 has no value here and stays a call,
  // though its minus sign still comes out. A symbolic multiple such as 2*pi*x is not reduced by
  // the period, since x need not be an integer.
  expect_trees({
      {"sin(0)", f(FuncKind::Sin, n(0)), "0"},
      {"cos(0)", f(FuncKind::Cos, n(0)), "1"},
      {"csc(0)", f(FuncKind::Csc, n(0)), "zoo"},
      {"cot(0)", f(FuncKind::Cot, n(0)), "zoo"},
      {"sin(pi/6)", f(FuncKind::Sin, pi_times(1, 6)), "1/2"},
      {"sin(7pi/6)", f(FuncKind::Sin, pi_times(7, 6)), "-1/2"},
      {"cos(-pi/3)", f(FuncKind::Cos, pi_times(-1, 3)), "1/2"},
      {"cos(pi/4)", f(FuncKind::Cos, pi_times(1, 4)), "Mul[1/2, Pow[2, 1/2]]"},
      {"sin(-3pi/4)", f(FuncKind::Sin, pi_times(-3, 4)), "Mul[-1/2, Pow[2, 1/2]]"},
      {"tan(pi/3)", f(FuncKind::Tan, pi_times(1, 3)), "Pow[3, 1/2]"},
      {"tan(pi/6)", f(FuncKind::Tan, pi_times(1, 6)), "Mul[1/3, Pow[3, 1/2]]"},
      {"sec(pi/4)", f(FuncKind::Sec, pi_times(1, 4)), "Pow[2, 1/2]"},
      {"cot(5pi/6)", f(FuncKind::Cot, pi_times(5, 6)), "Mul[-1, Pow[3, 1/2]]"},
      {"sin(pi)", f(FuncKind::Sin, Expr::pi()), "0"},
      {"cos(pi)", f(FuncKind::Cos, Expr::pi()), "-1"},
      {"tan(pi/2)", f(FuncKind::Tan, pi_times(1, 2)), "zoo"},
      {"sec(3pi/2)", f(FuncKind::Sec, pi_times(3, 2)), "zoo"},
      {"sin(pi/5)", f(FuncKind::Sin, pi_times(1, 5)), "sin[Mul[1/5, pi]]"},
      {"sin(-pi/5)", f(FuncKind::Sin, pi_times(-1, 5)), "Mul[-1, sin[Mul[1/5, pi]]]"},
      {"cos(2pi*x)", f(FuncKind::Cos, mul({n(2), Expr::pi(), x()})), "cos[Mul[2, pi, x]]"},
  });
}

TEST(SymFunc, InversePairsParitiesAndSpecialArguments) {
  // Odd functions move a minus sign outside and even ones drop it, but acos and exp are neither
  // and keep it. Whether an argument counts as negative agrees with the SymSigns rows: -x - y is
  // flipped and x - y is not. log(exp(x)) = x again relies on real symbols. Abs disappears around
  // an even power but stays around x**3, as Abs[Pow[x, 3]], which is a different tree from the
  // Pow[Abs[x], 3] that the square root of x**6 gives.
  expect_trees({
      {"sin(-x)", f(FuncKind::Sin, Expr::neg(x())), "Mul[-1, sin[x]]"},
      {"cos(-x)", f(FuncKind::Cos, Expr::neg(x())), "cos[x]"},
      {"sec(-x)", f(FuncKind::Sec, Expr::neg(x())), "sec[x]"},
      {"cot(-2x)", f(FuncKind::Cot, mul({n(-2), x()})), "Mul[-1, cot[Mul[2, x]]]"},
      {"cos(x - y)", f(FuncKind::Cos, sub(x(), y())), "cos[Add[x, Mul[-1, y]]]"},
      {"sin(-x - y)", f(FuncKind::Sin, add({Expr::neg(x()), Expr::neg(y())})), "Mul[-1, sin[Add[x, y]]]"},
      {"sin(2)", f(FuncKind::Sin, n(2)), "sin[2]"},
      {"sin(-2)", f(FuncKind::Sin, n(-2)), "Mul[-1, sin[2]]"},
      {"asin(1/2)", f(FuncKind::Asin, q(1, 2)), "asin[1/2]"},
      {"asin(1)", f(FuncKind::Asin, n(1)), "Mul[1/2, pi]"},
      {"asin(-1)", f(FuncKind::Asin, n(-1)), "Mul[-1/2, pi]"},
      {"asin(-x)", f(FuncKind::Asin, Expr::neg(x())), "Mul[-1, asin[x]]"},
      {"acos(-1)", f(FuncKind::Acos, n(-1)), "pi"},
      {"acos(0)", f(FuncKind::Acos, n(0)), "Mul[1/2, pi]"},
      {"acos(-x)", f(FuncKind::Acos, Expr::neg(x())), "acos[Mul[-1, x]]"},
      {"atan(-1)", f(FuncKind::Atan, n(-1)), "Mul[-1/4, pi]"},
      {"atan(1)", f(FuncKind::Atan, n(1)), "Mul[1/4, pi]"},
      {"sinh(-x)", f(FuncKind::Sinh, Expr::neg(x())), "Mul[-1, sinh[x]]"},
      {"tanh(0)", f(FuncKind::Tanh, n(0)), "0"},
      {"cosh(-x)", f(FuncKind::Cosh, Expr::neg(x())), "cosh[x]"},
      {"cosh(0)", f(FuncKind::Cosh, n(0)), "1"},
      {"exp(0)", f(FuncKind::Exp, n(0)), "1"},
      {"exp(1)", f(FuncKind::Exp, n(1)), "E"},
      {"exp(log(x))", f(FuncKind::Exp, f(FuncKind::Log, x())), "x"},
      {"exp(-x)", f(FuncKind::Exp, Expr::neg(x())), "exp[Mul[-1, x]]"},
      {"log(E)", f(FuncKind::Log, Expr::e()), "1"},
      {"log(1)", f(FuncKind::Log, n(1)), "0"},
      {"log(0)", f(FuncKind::Log, n(0)), "zoo"},
      {"log(exp(x))", f(FuncKind::Log, f(FuncKind::Exp, x())), "x"},
      {"Abs(-3)", f(FuncKind::Abs, n(-3)), "3"},
      {"Abs(-1/2)", f(FuncKind::Abs, q(-1, 2)), "1/2"},
      {"Abs(-x)", f(FuncKind::Abs, Expr::neg(x())), "Abs[x]"},
      {"Abs(Abs(x))", f(FuncKind::Abs, f(FuncKind::Abs, x())), "Abs[x]"},
      {"Abs(x**2)", f(FuncKind::Abs, pw(x(), n(2))), "Pow[x, 2]"},
      {"Abs(x**3)", f(FuncKind::Abs, pw(x(), n(3))), "Abs[Pow[x, 3]]"},
      {"exp(zoo)", f(FuncKind::Exp, Expr::zoo()), "nan"},
      {"sin(zoo)", f(FuncKind::Sin, Expr::zoo()), "nan"},
      {"log(zoo)", f(FuncKind::Log, Expr::zoo()), "zoo"},
      {"Abs(zoo)", f(FuncKind::Abs, Expr::zoo()), "zoo"},
      {"Abs(nan)", f(FuncKind::Abs, Expr::nan()), "nan"},
  });
}
