// The operators *, /, +, -, unary minus, abs(), complex() and +=: their
// rule sequences, errors, budget charges, and python3 as an oracle for the
// numeric results.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/budget.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/pympf.h"
#include "test-support/arith_oracle.h"

namespace {

using namespace arith_test;
using py::WorkBudget;

// The expected text starts with the value's tag, so a row checks the kind of the result as well as
// its number: "Int 2" and "Float 2.0" differ. Errors are given by their debug text.
struct BinCase {
  char op;  // * / + -
  Value a, b;
  std::string expected;
};

PyResult<Value> apply(char op, const Value& a, const Value& b) {
  switch (op) {
    case '*': return py::mul(a, b);
    case '/': return py::truediv(a, b);
    case '+': return py::add(a, b);
    case '-': return py::sub(a, b);
  }
  // A mistyped operator in a table ends up here and fails its row's comparison instead of running
  // off the end of the function.
  return py::unsupported("unknown operator");
}

void expect_cases(const std::vector<BinCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const BinCase& c = cases[i];
    EXPECT_EQ(show(apply(c.op, c.a, c.b)), c.expected)
        << "case " << i << ": " << py::repr(c.a) << " " << c.op << " " << py::repr(c.b);
  }
}

struct UnaryCase {
  Value a;
  std::string expected;
};

// Nothing here removes duplicates, so the rows must list items that are already distinct.
Value SetOf(std::vector<Value> items) { return Value::from_distinct_items(std::move(items)); }

// 128 bits hold any double exactly, so the operand carries no rounding of its own.
Value mpf(double x) { return Value::from_mpf(pympf::Mpf::from_f64(x, 128)); }
// The cast is unchecked, so the value must hold an Mpf; results are tested for their tag before
// they come here. The pointer is borrowed and must not outlive the value.
mpfr_srcptr mpf_raw(const Value& v) { return static_cast<py::MpfObj*>(v.obj())->v.raw(); }

const std::string kTwoE400 = "2" + std::string(400, '0');

}  // namespace

TEST(Arith, IntegerRules) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  // A result is an Int exactly when it fits 64 bits, even if an operand was a BigInt: 2^63 - 1
  // comes back as an Int. The products sit on both sides of the edge: 3037000499 squared is
  // 9223372030926249001 and fits, 3037000500 squared is 9223372037000250000 and does not. Booleans
  // count as 0 and 1. With a Float the integer is converted first, so 10^400 overflows, and -0.0 +
  // 0 is 0.0 because the integer zero turns into a positive zero.
  expect_cases({
      {'*', I(int64_t{1} << 62), I(2), "BigInt 9223372036854775808"},
      {'-', Big(pow2(63)), I(1), "Int 9223372036854775807"},
      {'+', I(kMax), I(1), "BigInt 9223372036854775808"},
      {'-', I(kMin), I(1), "BigInt -9223372036854775809"},
      {'*', I(kMin), I(-1), "BigInt 9223372036854775808"},
      {'*', I(-3037000500), I(3037000500), "BigInt -9223372037000250000"},
      {'*', I(-3037000499), I(3037000499), "Int -9223372030926249001"},
      {'+', I(kMin), I(-1), "BigInt -9223372036854775809"},
      {'-', I(0), I(kMin), "BigInt 9223372036854775808"},
      {'+', B(true), B(true), "Int 2"},
      {'*', B(true), I(7), "Int 7"},
      {'-', B(false), B(true), "Int -1"},
      {'*', B(true), B(false), "Int 0"},
      {'+', Big(pow2(64)), B(true), "BigInt 18446744073709551617"},
      {'+', Big(pow2(63)), I(kMin), "Int 0"},
      {'-', Big(pow2(64)), Big(pow2(64)), "Int 0"},
      {'*', Big(pow2(64)), I(0), "Int 0"},
      {'+', Big(pow10(400)), Big(pow10(400)), "BigInt " + kTwoE400},
      {'+', I(2), F(0.5), "Float 2.5"},
      {'*', I(3), F(0.1), "Float 0.30000000000000004"},
      {'-', B(true), F(0.25), "Float 0.75"},
      {'+', Big(pow2(64)), F(1.0), "Float 1.8446744073709552e+19"},
      {'+', Big(pow10(400)), F(1.0), "Overflow"},
      {'-', F(1.0), Big(pow10(400)), "Overflow"},
      {'*', F(kInf), I(0), "Float nan"},
      {'+', F(-0.0), F(-0.0), "Float -0.0"},
      {'+', F(-0.0), I(0), "Float 0.0"},
  });
}

TEST(Arith, ExactProductSizeCap) {
  // 2^4194303 has exactly 4,194,304 bits: the largest product allowed.
  auto ok = py::mul(Big(pow2(4000000)), Big(pow2(194303)));
  ASSERT_TRUE(ok.ok());
  ASSERT_TRUE(ok.value().is(Tag::BigInt));
  EXPECT_EQ(ok.value().bigint().bit_length(), uint64_t{1} << 22);
  // One more doubling gives 2^4194304, which needs 4,194,305 bits and is refused, so the cap is
  // exact to the bit.
  EXPECT_EQ(show(py::mul(Big(pow2(4000000)), Big(pow2(194304)))), "Unsupported(\"an integer beyond 64 bits\")");
  EXPECT_EQ(show(py::mul(Big(pow2(3000000)), Big(pow2(3000000)))), "Unsupported(\"an integer beyond 64 bits\")");
  // Sums are not capped.
  auto sum = py::add(Big(pow2(4194304)), Big(pow2(4194304)));
  ASSERT_TRUE(sum.ok());
  // Adding 2^4194304 to itself gives 2^4194305, whose length is 4,194,306 bits, two more than a
  // product may have.
  EXPECT_EQ(sum.value().bigint().bit_length(), (uint64_t{1} << 22) + 2);
}

TEST(Arith, Division) {
  // The zero test comes before anything else is decided, so even NaN / 0 is a ZeroDivision.
  // Dividing 9007199254740993 by 3 shows the conversion to doubles: the dividend rounds to
  // 9007199254740992 and the quotient to ...330.5, where the exact ratio would be ...331. With a
  // BigInt the ratio is formed first, so 10^400 / 10^399 is 10.0 although neither operand fits a
  // double. For the complex row, (1+2j)(3-4j)/25 is (11+2j)/25 = 0.44+0.08j.
  expect_cases({
      {'/', I(7), I(2), "Float 3.5"},
      {'/', I(1), I(0), "ZeroDivision"},
      {'/', F(1.0), F(-0.0), "ZeroDivision"},
      {'/', F(0.0), F(0.0), "ZeroDivision"},
      {'/', F(kNan), I(0), "ZeroDivision"},
      {'/', I(1), B(false), "ZeroDivision"},
      {'/', B(true), B(true), "Float 1.0"},
      {'/', I(-7), I(2), "Float -3.5"},
      {'/', I(1), I(3), "Float 0.3333333333333333"},
      // Two 64-bit integers divide as doubles, not as the exact ratio.
      {'/', I(9007199254740993), I(3), "Float 3002399751580330.5"},
      {'/', Big(pow10(400)), Big(pow10(399)), "Float 10.0"},
      {'/', Big(pow10(400)), I(3), "Overflow"},
      {'/', I(1), Big(pow10(400)), "Float 0.0"},
      {'/', Big(pow2(64)), I(0), "ZeroDivision"},
      {'/', Big(pow2(64)), B(false), "ZeroDivision"},
      // The exact ratio 1 + 2^-64 is rounded once, to 1.0.
      {'/', Big(pow2(64) + num::BigInt(1)), Big(pow2(64)), "Float 1.0"},
      {'/', Big(pow2(64)), F(2.0), "Float 9.223372036854776e+18"},
      // The divisor is converted (and tested for zero) before the dividend.
      {'/', Big(pow10(400)), F(0.0), "ZeroDivision"},
      {'/', Big(pow10(400)), F(2.0), "Overflow"},
      {'/', Q(1, 2), Q(0, 1), "ZeroDivision"},
      {'/', Q(1, 2), I(0), "ZeroDivision"},
      {'/', I(1), Q(1, 3), "Fraction Fraction(3, 1)"},
      {'/', Q(1, 2), F(0.0), "ZeroDivision"},
      {'/', F(1.0), Q(0, 1), "ZeroDivision"},
      {'/', C(1, 2), C(0, 0), "ZeroDivision"},
      {'/', C(1, 2), I(0), "ZeroDivision"},
      {'/', C(1, 2), F(-0.0), "ZeroDivision"},
      {'/', C(1, 2), C(3, 4), "Complex (0.44+0.08j)"},
      {'/', I(1), C(0, 1), "Complex -1j"},
      {'/', C(1, 1), C(kNan, 1), "Complex (nan+nanj)"},
      {'/', S("a"), I(1), "Type(\"unsupported operand for /\")"},
      {'/', L({}), L({}), "Type(\"unsupported operand for /\")"},
  });
}

// With integers and booleans a Fraction stays a Fraction, even when the result is whole. A Float
// or Complex partner turns it into floating point instead: 1/10 becomes the double 0.1, so 0.1 -
// 1/10 is exactly 0.0.
TEST(Arith, Fractions) {
  expect_cases({
      {'*', Q(1, 2), I(2), "Fraction Fraction(1, 1)"},
      {'+', Q(1, 2), F(0.5), "Float 1.0"},
      {'+', F(0.5), Q(1, 2), "Float 1.0"},
      {'+', Q(1, 3), I(1), "Fraction Fraction(4, 3)"},
      {'-', B(true), Q(1, 2), "Fraction Fraction(1, 2)"},
      {'+', Q(1, 2), Big(pow2(64)), "Fraction Fraction(36893488147419103233, 2)"},
      {'*', Q(1, 2), C(2, 2), "Complex (1+1j)"},
      {'-', F(0.1), Q(1, 10), "Float 0.0"},
      {'*', Q(2, 3), Q(3, 2), "Fraction Fraction(1, 1)"},
      {'-', Q(1, 2), Q(1, 2), "Fraction Fraction(0, 1)"},
      {'/', Q(2, 3), Q(4, 3), "Fraction Fraction(1, 2)"},
      {'+', Q(1, 2), S("x"), "Type(\"unsupported operand for +\")"},
      {'*', Q(1, 2), L({I(1)}), "Type(\"unsupported operand for *\")"},
  });
}

// A real operand takes part with an imaginary part of 0.0. That is why (1-0j) + 1.0 prints as
// 2+0j: -0.0 + 0.0 is positive zero. The first product is (3 - 8) + (4 + 6)j = -5+10j.
TEST(Arith, Complex) {
  expect_cases({
      {'*', C(1, 2), C(3, 4), "Complex (-5+10j)"},
      {'+', C(1, 2), I(1), "Complex (2+2j)"},
      {'-', C(1, 2), F(0.5), "Complex (0.5+2j)"},
      {'-', I(1), C(1, 2), "Complex -2j"},
      {'+', C(1, -0.0), F(1.0), "Complex (2+0j)"},
      {'*', C(0, 1), C(0, 1), "Complex (-1+0j)"},
      {'*', C(1, 0), Big(pow2(64)), "Complex (1.8446744073709552e+19+0j)"},
      // A BigInt beyond the double range is no complex, and no later rule
      // takes a Complex.
      {'*', C(1, 0), Big(pow10(400)), "Type(\"unsupported operand for *\")"},
      {'+', Big(pow10(400)), C(1, 0), "Type(\"unsupported operand for +\")"},
      {'*', C(1, 2), S("a"), "Type(\"unsupported operand for *\")"},
      {'+', C(1, 2), L({}), "Type(\"unsupported operand for +\")"},
  });
}

// A repeat count must be an Int. A boolean is refused here although it acts as a number in
// IntegerRules, and so is a BigInt. Zero and negative counts give an empty result. Tuples can be
// joined but not repeated, and + does not mix a list with a tuple.
TEST(Arith, RepetitionAndConcatenation) {
  expect_cases({
      {'*', S("ab"), I(3), "Str 'ababab'"},
      {'*', I(3), S("ab"), "Str 'ababab'"},
      {'*', S("ab"), I(-1), "Str ''"},
      {'*', S("ab"), I(0), "Str ''"},
      {'*', S(""), I(5), "Str ''"},
      {'*', S("ab"), B(true), "Type(\"unsupported operand for *\")"},
      {'*', B(true), S("ab"), "Type(\"unsupported operand for *\")"},
      {'*', S("ab"), F(2.0), "Type(\"unsupported operand for *\")"},
      {'*', S("ab"), Big(pow2(64)), "Type(\"unsupported operand for *\")"},
      {'*', S("ab"), S("cd"), "Type(\"unsupported operand for *\")"},
      {'*', L({I(1), I(2)}), I(2), "List [1, 2, 1, 2]"},
      {'*', I(2), L({I(1), I(2)}), "List [1, 2, 1, 2]"},
      {'*', L({I(1)}), I(-5), "List []"},
      {'*', L({}), I(1000), "List []"},
      {'*', T({I(1)}), I(2), "Type(\"unsupported operand for *\")"},
      {'*', I(2), T({I(1)}), "Type(\"unsupported operand for *\")"},
      // Results no allocation should be asked for are refused.
      {'*', S("ab"), I(std::numeric_limits<int64_t>::max()), "Overflow"},
      {'*', L({I(1)}), I(int64_t{1} << 40), "Overflow"},
      {'+', S("ab"), S("cd"), "Str 'abcd'"},
      {'+', S(""), S(""), "Str ''"},
      {'+', L({I(1)}), L({I(2), I(3)}), "List [1, 2, 3]"},
      {'+', T({I(1)}), T({I(2)}), "Tuple (1, 2)"},
      {'+', L({I(1)}), T({I(2)}), "Type(\"unsupported operand for +\")"},
      {'+', S("a"), L({}), "Type(\"unsupported operand for +\")"},
      {'+', S("a"), I(1), "Type(\"unsupported operand for +\")"},
      {'+', D({}), D({}), "Type(\"unsupported operand for +\")"},
      {'+', Value(), Value(), "Type(\"unsupported operand for +\")"},
      {'-', S("ab"), S("b"), "Type(\"unsupported operand for -\")"},
  });
}

TEST(Arith, RepetitionCopiesItems) {
  Value inner = L({I(1)});
  Value list = L({inner});
  auto r = py::mul(list, I(3));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.value().list().size(), 3u);
  // New outer list; the items are shared handles, as copies of Values are.
  EXPECT_NE(r.value().obj(), list.obj());
  // The third copy still refers to the same inner list, so a change made through one copy would be
  // seen in all three.
  EXPECT_EQ(r.value().list()[2].obj(), inner.obj());
  EXPECT_EQ(list.list().size(), 1u);
}

// The difference of lists or sets is a Set that keeps the left operand's order, hence {3, 1}.
// Items are matched by equality: 1, 1.0 and True collapse into the first of them, and 2.0 on the
// right removes 2. An item may itself be a list. Tuples and dictionaries are refused on either
// side.
TEST(Arith, Difference) {
  expect_cases({
      {'-', L({I(1), I(2), I(2), I(3)}), L({I(2)}), "Set {1, 3}"},
      {'-', SetOf({I(1), I(2)}), L({I(1)}), "Set {2}"},
      {'-', L({I(1), F(1.0), B(true), I(2)}), L({}), "Set {1, 2}"},
      {'-', L({I(1), I(2)}), SetOf({F(2.0)}), "Set {1}"},
      {'-', SetOf({I(3), I(1)}), SetOf({}), "Set {3, 1}"},
      {'-', L({I(1)}), L({I(1)}), "Set set()"},
      {'-', L({S("a"), L({I(1)})}), L({L({I(1)})}), "Set {'a'}"},
      {'-', D({{I(1), I(2)}}), D({}), "Type(\"unsupported operand for -\")"},
      {'-', L({I(1)}), T({I(1)}), "Type(\"unsupported operand for -\")"},
      {'-', T({I(1)}), T({I(1)}), "Type(\"unsupported operand for -\")"},
      {'-', L({I(1)}), I(1), "Type(\"unsupported operand for -\")"},
  });
}

// Both operands are the same object here. The result must be a new set, with the shared list
// keeping its two items.
TEST(Arith, DifferenceOfAListWithItself) {
  Value a = L({I(1), I(2)});
  EXPECT_EQ(show(py::sub(a, a)), "Set set()");
  EXPECT_EQ(a.list().size(), 2u);
}

TEST(Arith, UnaryMinus) {
  // The range of Int is lopsided, so negation crosses the border both ways: -2^63 becomes the
  // BigInt 2^63, and the BigInt 2^63 becomes the Int -2^63. Float and Complex zeros change sign,
  // each part on its own, while a zero Fraction has no sign to change.
  const std::vector<UnaryCase> cases = {
      {I(std::numeric_limits<int64_t>::min()), "BigInt 9223372036854775808"},
      {Big(pow2(63)), "Int -9223372036854775808"},
      {Big(pow2(64)), "BigInt -18446744073709551616"},
      {B(true), "Int -1"},
      {B(false), "Int 0"},
      {I(5), "Int -5"},
      {I(0), "Int 0"},
      {F(0.0), "Float -0.0"},
      {F(-0.0), "Float 0.0"},
      {F(kNan), "Float nan"},
      {F(-kInf), "Float inf"},
      {C(1, -2), "Complex (-1+2j)"},
      {C(0, 0), "Complex (-0-0j)"},
      {Q(1, 2), "Fraction Fraction(-1, 2)"},
      {Q(0, 1), "Fraction Fraction(0, 1)"},
      {S("a"), "Type(\"unsupported operand for unary -\")"},
      {Value(), "Type(\"unsupported operand for unary -\")"},
      {L({I(1)}), "Type(\"unsupported operand for unary -\")"},
      {T({}), "Type(\"unsupported operand for unary -\")"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(show(py::neg(cases[i].a)), cases[i].expected) << "case " << i;
}

TEST(Arith, Abs) {
  // An infinite part wins over a NaN in the other. The modulus of two parts of 1.5e308 is about
  // 2.12e308, beyond the largest double, and is an Overflow, while 1e308 twice gives a finite
  // 1.414e308. Squaring the parts directly would overflow for that row and drop to zero for the
  // 5e-320 one, so both need a scaled computation.
  const std::vector<UnaryCase> cases = {
      {B(true), "Int 1"},
      {B(false), "Int 0"},
      {I(-5), "Int 5"},
      {I(5), "Int 5"},
      {I(std::numeric_limits<int64_t>::min()), "BigInt 9223372036854775808"},
      {Big(-pow2(64)), "BigInt 18446744073709551616"},
      {F(-0.0), "Float 0.0"},
      {F(-kInf), "Float inf"},
      {F(-2.5), "Float 2.5"},
      {C(kInf, kNan), "Float inf"},
      {C(kNan, -kInf), "Float inf"},
      {C(kNan, 1), "Float nan"},
      {C(1, kNan), "Float nan"},
      {C(3, 4), "Float 5.0"},
      {C(-3, -4), "Float 5.0"},
      {C(1.5e308, 1.5e308), "Overflow"},
      {C(1e308, 1e308), "Float 1.4142135623730951e+308"},
      {C(0, -0.0), "Float 0.0"},
      {C(5e-324, 0), "Float 5e-324"},
      {C(-3e-320, 4e-320), "Float 5e-320"},
      {C(0.1, 0.2), "Float 0.223606797749979"},
      {Q(-1, 2), "Fraction Fraction(1, 2)"},
      {S("a"), "Type(\"unsupported operand for abs\")"},
      {Value(), "Type(\"unsupported operand for abs\")"},
      {L({}), "Type(\"unsupported operand for abs\")"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(show(py::abs(cases[i].a)), cases[i].expected) << "case " << i;
}

TEST(Arith, VectorNorm) {
  struct NormCase {
    double re, im, expected;
  };
  const NormCase cases[] = {
      {3.0, 4.0, 5.0},
      {0.0, 0.0, 0.0},
      {-0.0, -0.0, 0.0},
      {5.0, 12.0, 13.0},
      {1.0, 0.0, 1.0},
      {0.0, -7.5, 7.5},
      {3e-320, 4e-320, 5e-320},
      {kInf, kNan, kInf},
      {kNan, kInf, kInf},
      {kNan, 0.0, kNan},
      {1.7976931348623157e308, 0.0, 1.7976931348623157e308},
  };
  for (const NormCase& c : cases) {
    auto r = num::vector_norm2(c.re, c.im);
    // The value is read next, so an error has to end the test here.
    ASSERT_TRUE(r.ok()) << c.re << " " << c.im;
    // NaN is unequal to itself, so the plain comparison in the other branch could not pass for it.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(r.value()));
    } else {
      // Zero and negative zero compare equal, so this does not check the sign of a zero result.
      // The printed rows of the Abs test do, as "Float 0.0".
      EXPECT_EQ(r.value(), c.expected) << c.re << " " << c.im;
    }
  }
  // Both parts are the largest finite double, so the norm is too large by a factor of about 1.41.
  // It must come back as an Overflow error, not as infinity.
  auto big = num::vector_norm2(1.7976931348623157e308, 1.7976931348623157e308);
  ASSERT_TRUE(big.is_error());
  EXPECT_EQ(big.error().kind, py::ErrKind::Overflow);
}

TEST(Arith, ComplexBuiltin) {
  struct Case {
    Value re, im;
    std::string expected;
  };
  // The result is the first argument plus the second times 1j, also when either is complex: (1+2j)
  // + (3+4j)*1j = 1 + 2j + 3j - 4 = -3+5j. A negative zero as second argument keeps its sign. An
  // integer beyond the double range is a Type error here, not an Overflow.
  const std::vector<Case> cases = {
      {I(1), I(2), "Complex (1+2j)"},
      {C(1, 2), C(3, 4), "Complex (-3+5j)"},
      {S("1"), I(2), "Type(\"unsupported operand for complex\")"},
      {I(1), S("2"), "Type(\"unsupported operand for complex\")"},
      {I(1), F(-0.0), "Complex (1-0j)"},
      {F(1.5), B(true), "Complex (1.5+1j)"},
      {Q(1, 2), I(0), "Complex (0.5+0j)"},
      {I(1), Big(pow10(400)), "Type(\"unsupported operand for complex\")"},
      {C(1, 2), I(0), "Complex (1+2j)"},
      {I(0), C(0, 1), "Complex (-1+0j)"},
      {Value(), I(0), "Type(\"unsupported operand for complex\")"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(show(py::complex(cases[i].re, cases[i].im)), cases[i].expected) << "case " << i;
}

TEST(Arith, AugmentedAdditionExtendsTheSharedList) {
  Value a = L({I(1)});
  // A second handle to the same list. The checks below go through b to show that += changes the
  // shared object rather than rebinding a to a new one.
  Value b = a;
  auto r = py::iadd(a, L({I(2)}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().obj(), a.obj());
  EXPECT_EQ(py::repr(b), "[1, 2]");

  // The list is its own source here, so the append must stop after the two items it held at the
  // start. Reading up to a moving end would never finish.
  auto twice = py::iadd(a, a);
  ASSERT_TRUE(twice.ok());
  EXPECT_EQ(py::repr(b), "[1, 2, 1, 2]");

  // A tuple is accepted on the right of +=, although list + tuple is a Type error.
  ASSERT_TRUE(py::iadd(a, T({S("x")})).ok());
  EXPECT_EQ(py::repr(b), "[1, 2, 1, 2, 'x']");

  EXPECT_EQ(show(py::iadd(a, S("yz"))), "Type(\"unsupported operand for +\")");
  // The refused string must leave the list as it was, with no characters appended before the
  // error.
  EXPECT_EQ(py::repr(b), "[1, 2, 1, 2, 'x']");
}

TEST(Arith, AugmentedAdditionOfOtherKinds) {
  EXPECT_EQ(show(py::iadd(I(1), I(2))), "Int 3");
  EXPECT_EQ(show(py::iadd(S("a"), S("b"))), "Str 'ab'");
  // Tuples follow the plain + rule: the result is a new object and the original keeps its single
  // item.
  Value t = T({I(1)});
  auto r = py::iadd(t, T({I(2)}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(py::repr(r.value()), "(1, 2)");
  EXPECT_NE(r.value().obj(), t.obj());
  EXPECT_EQ(py::repr(t), "(1,)");
  EXPECT_EQ(show(py::iadd(T({}), L({}))), "Type(\"unsupported operand for +\")");
}

// The charge comes before the operand kinds are looked at, so a failing + or a division by zero
// costs the same 1 as a success. A Fraction with a Float costs 2, because the operator runs again
// once both are Floats. Extending a list is free, while += on integers goes through + and pays its
// 1.
TEST(Arith, BudgetCharges) {
  struct Case {
    const char* what;
    // The operands are built inside the call and so inside the measured span. The expected counts
    // hold because building them charges nothing.
    std::function<PyResult<Value>()> run;
    uint64_t charged;
  };
  const std::vector<Case> cases = {
      {"int +", [] { return py::add(I(1), I(2)); }, 1},
      {"float -", [] { return py::sub(F(1), F(2)); }, 1},
      {"int *", [] { return py::mul(I(1), I(2)); }, 1},
      {"int /", [] { return py::truediv(I(1), I(2)); }, 1},
      {"failing +", [] { return py::add(S("a"), I(2)); }, 1},
      {"zero division", [] { return py::truediv(I(1), I(0)); }, 1},
      {"fraction * float", [] { return py::mul(Q(1, 2), F(0.5)); }, 2},
      {"float - fraction", [] { return py::sub(F(0.5), Q(1, 2)); }, 2},
      {"fraction * int", [] { return py::mul(Q(1, 2), I(2)); }, 1},
      {"list difference", [] { return py::sub(L({I(1), I(2)}), L({I(2)})); }, 1},
      {"power", [] { return py::pow(I(2), I(3)); }, 0},
      {"float power", [] { return py::pow(F(2), F(0.5)); }, 0},
      {"negation", [] { return py::neg(I(2)); }, 0},
      {"abs", [] { return py::abs(C(3, 4)); }, 0},
      {"complex()", [] { return py::complex(I(1), I(2)); }, 0},
      {"list +=", [] { return py::iadd(L({}), L({I(1)})); }, 0},
      {"int +=", [] { return py::iadd(I(1), I(2)); }, 1},
  };
  for (const Case& c : cases) {
    // The count is a running total over earlier work on this thread, so differences are compared,
    // not absolute values.
    const uint64_t before = WorkBudget::count();
    auto r = c.run();
    EXPECT_EQ(WorkBudget::count() - before, c.charged) << c.what;
  }
  // Equality is free but an ordering comparison is charged 1.
  const uint64_t before = WorkBudget::count();
  EXPECT_TRUE(py::eq(I(1), F(1.0)));
  EXPECT_EQ(WorkBudget::count(), before);
  ASSERT_TRUE(py::lt(I(1), I(2)).ok());
  EXPECT_EQ(WorkBudget::count(), before + 1);
}

TEST(Arith, FirstChargeOnANewThread) {
  // The 99s cannot be mistaken for a real reading, so the zero expected below must have been
  // written by the thread. The counter is kept per thread and starts at zero whatever this one has
  // used. The variables are read after join(), when the thread no longer writes them.
  uint64_t before = 99, after = 99;
  bool ok = false;
  std::thread t([&] {
    before = WorkBudget::count();
    ok = py::add(I(1), I(2)).ok();
    after = WorkBudget::count();
  });
  t.join();
  EXPECT_EQ(before, 0u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(after, 1u);
}

TEST(Arith, WorkLimitStopsTheOperator) {
  WorkBudget::clear_exhausted();
  // With the limit set to the present count, the very next charge goes over it.
  WorkBudget::set_limit(WorkBudget::count());
  const uint64_t before = WorkBudget::count();
  EXPECT_EQ(show(py::add(I(1), I(2))), "Unsupported(\"work limit\")");
  EXPECT_EQ(show(py::mul(S("a"), I(2))), "Unsupported(\"work limit\")");
  // The budget is tested before the divisor, so the work limit hides the ZeroDivision this would
  // otherwise give.
  EXPECT_EQ(show(py::truediv(I(1), I(0))), "Unsupported(\"work limit\")");
  // Refused charges are still counted, so the total keeps growing past the limit.
  EXPECT_EQ(WorkBudget::count(), before + 3);
  // Uncharged operations go on.
  EXPECT_EQ(show(py::pow(I(2), I(3))), "Int 8");
  EXPECT_EQ(show(py::neg(I(2))), "Int -2");
  // Taking the mark also clears it, which is why the second call returns false.
  EXPECT_TRUE(WorkBudget::take_exhausted());
  EXPECT_FALSE(WorkBudget::take_exhausted());

  // A Fraction with a Float passes the first charge and fails on the retry.
  WorkBudget::set_limit(WorkBudget::count() + 1);
  EXPECT_EQ(show(py::mul(Q(1, 2), F(0.5))), "Unsupported(\"work limit\")");
  EXPECT_TRUE(WorkBudget::take_exhausted());
  // The limit outlives this test, so it has to be lifted before other tests on the thread run. The
  // checks above use EXPECT, so a failed one does not skip this line.
  WorkBudget::set_limit(WorkBudget::kUnlimited);
  EXPECT_EQ(show(py::mul(Q(1, 2), F(0.5))), "Float 0.25");
  EXPECT_FALSE(WorkBudget::take_exhausted());
}

TEST(Arith, MpfNegationAndMagnitude) {
  // At the starting working precision of 53 bits an Mpf result is a Float.
  EXPECT_EQ(show(py::neg(mpf(-0.5))), "Float 0.5");
  EXPECT_EQ(show(py::abs(mpf(-kInf))), "Float inf");
  EXPECT_EQ(show(py::neg(mpf(kNan))), "Float nan");
  EXPECT_EQ(show(py::abs(mpf(kNan))), "Float nan");

  pymp::PrecisionGuard keep;
  // Set after the Float checks above, which depend on the starting precision. At 100 bits the
  // results stay Mpf and are read through the raw number. The values used, 0.5 and infinity,
  // convert to double without rounding, so plain equality is enough.
  ASSERT_TRUE(pymp::set_precision("workprec", I(100)).ok());
  Value x = mpf(-0.5);
  auto n = py::neg(x);
  ASSERT_TRUE(n.ok());
  ASSERT_TRUE(n.value().is(Tag::Mpf));
  EXPECT_EQ(mpfr_get_d(mpf_raw(n.value()), MPFR_RNDN), 0.5);
  EXPECT_EQ(mpfr_get_d(mpf_raw(x), MPFR_RNDN), -0.5);  // operand unchanged
  auto a = py::abs(mpf(-kInf));
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(a.value().is(Tag::Mpf));
  EXPECT_EQ(mpfr_get_d(mpf_raw(a.value()), MPFR_RNDN), kInf);
}

TEST(Arith, PairOperations) {
  // A pair function returns nothing when its rule does not apply: at least one operand must
  // already be of its kind and the other must convert to it. Two Ints are therefore no BigInt
  // pair. Operands keep their order, so True on the left comes back as the first BigInt, 1.
  EXPECT_FALSE(py::bigint_pair(I(1), I(2)));
  EXPECT_FALSE(py::bigint_pair(Big(pow2(64)), F(1.0)));
  auto bp = py::bigint_pair(B(true), Big(pow2(64)));
  ASSERT_TRUE(bp);
  EXPECT_EQ(bp->first, num::BigInt(1));
  EXPECT_EQ(bp->second, pow2(64));

  EXPECT_FALSE(py::fraction_pair(I(1), I(2)));
  EXPECT_FALSE(py::fraction_pair(Q(1, 2), F(0.5)));
  auto fp = py::fraction_pair(Q(1, 2), Big(pow2(64)));
  ASSERT_TRUE(fp);
  EXPECT_EQ(fp->second, num::Fraction(pow2(64)));

  EXPECT_FALSE(py::complex_pair(F(1.0), I(2)));
  EXPECT_FALSE(py::complex_pair(C(1, 2), S("a")));
  // An integer too large for a double gives no pair rather than an error. This is what leads to
  // the Type error for such operands in the Complex test.
  EXPECT_FALSE(py::complex_pair(C(1, 2), Big(pow10(400))));
  auto cp = py::complex_pair(Q(1, 2), C(1, 2));
  ASSERT_TRUE(cp);
  EXPECT_EQ(cp->first, std::make_pair(0.5, 0.0));
  EXPECT_EQ(cp->second, std::make_pair(1.0, 2.0));

  EXPECT_FALSE(py::fraction_float_pair(Q(1, 2), I(1)));
  EXPECT_FALSE(py::fraction_float_pair(F(1.0), F(1.0)));
  auto ff = py::fraction_float_pair(F(2.0), Q(1, 4));
  // There are two layers to check: an empty optional means the rule does not apply, and an error
  // inside it means the rule applies but the Fraction cannot be converted. Either operand may be
  // the Fraction, and the order is kept.
  ASSERT_TRUE(ff && ff->ok());
  EXPECT_EQ(show(ff->value().first), "Float 2.0");
  EXPECT_EQ(show(ff->value().second), "Float 0.25");
  // A Fraction beyond the double range is the pair's Overflow.
  auto over = py::fraction_float_pair(F(0.0), Value::from_fraction(num::Fraction(pow10(400), num::BigInt(3))));
  ASSERT_TRUE(over && over->is_error());
  EXPECT_EQ(over->error().debug(), "Overflow");
}

// Equal items collapse to the first one seen, and the order of first appearance is kept. A string
// gives its characters and a dictionary its keys. In the last case 2.0, 2 and 4/2 are all equal,
// so the Float, being first, is the one that stays.
TEST(Arith, SetAndDistinctItems) {
  EXPECT_EQ(show(py::set(L({I(1), B(true), F(1.0), I(2)}))), "Set {1, 2}");
  EXPECT_EQ(show(py::set(S("abca"))), "Set {'a', 'b', 'c'}");
  EXPECT_EQ(show(py::set(D({{I(2), I(0)}, {I(1), I(0)}}))), "Set {2, 1}");
  EXPECT_EQ(show(py::set(L({}))), "Set set()");
  EXPECT_EQ(show(py::set(I(1))), "Type(\"object is not iterable\")");
  auto kept = py::distinct_items({F(2.0), I(2), S("x"), S("x"), Q(4, 2)});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(show(kept[0]), "Float 2.0");
  EXPECT_EQ(show(kept[1]), "Str 'x'");
}

// Random and edge operands of every numeric kind through + - * /, unary
// minus and abs(), compared with python3 result by result.
TEST(Arith, AgreesWithPython) {
  // The fixed seed makes a failing case come up again on the next run. Changing the order or
  // number of draws below changes all the cases after that point.
  OperandGen g(0x5eed0104);
  auto operand = [&](int kind) -> std::string {
    switch (kind) {
      case 0: return g.any_i64();
      case 1: return g.any_int(1100);
      case 2: return g.boolean();
      case 3: return g.any_float();
      case 4: return g.any_complex();
      default: return g.any_fraction();
    }
  };
  static const char* const kBinary[] = {"add", "sub", "mul", "div"};
  std::vector<OracleCase> cases;
  for (int i = 0; i < 24000; ++i) {
    // One case in eight is unary: of the 24000, 3000 are neg or abs with an empty second operand,
    // and 21000 are binary.
    if (i % 8 == 7) {
      cases.push_back({g.coin() ? "neg" : "abs", operand(static_cast<int>(g.below(6))), ""});
      continue;
    }
    // The fields of a braced list are evaluated from left to right, so the operator, left and
    // right operand are drawn in that order.
    cases.push_back({kBinary[g.below(4)], operand(static_cast<int>(g.below(6))), operand(static_cast<int>(g.below(6)))});
  }
  // The modulus on both sides of the subnormal, normal and overflow ranges.
  for (int i = 0; i < 2000; ++i) {
    // The exponent runs from -1075 to 1024. At the low end the scale itself rounds to zero and at
    // the high end it is infinite, so both extremes are covered along with the ranges between
    // them.
    const double scale = std::ldexp(1.0, static_cast<int>(g.below(2100)) - 1075);
    // The real part is scaled each time, the imaginary part about half the time. This mixes parts
    // of similar size with parts so far apart that the smaller hardly affects the modulus.
    cases.push_back({"abs",
                     code_complex(g.any_double(true) * scale, g.any_double(true) * (g.coin() ? scale : 1.0)),
                     ""});
  }
  expect_oracle_agrees(cases);
}
