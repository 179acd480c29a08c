// The power operator: integer, big-integer, fraction, double and complex
// powers, their caps, and python3 as an oracle for the numeric results.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/budget.h"
#include "test-support/arith_oracle.h"

namespace {

using namespace arith_test;

// The expected text is what show() prints: the kind of value and then its repr, as in "Int 1024",
// or the error kind with its message. Comparing the kind as well as the digits keeps an Int 8
// apart from a Float 8.0.
struct PowCase {
  Value base, exp;
  std::string expected;
};

void expect_pow(const std::vector<PowCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const PowCase& c = cases[i];
    EXPECT_EQ(show(py::pow(c.base, c.exp)), c.expected)
        << "case " << i << ": " << py::repr(c.base) << " ** " << py::repr(c.exp);
  }
}

// The 64-bit wording covers more than it says: 2 ** 64 succeeds as a BigInt, and this text comes
// when the estimated size of an exact power passes the cap measured in ExactPowerSizeCap.
// kBeyondExact belongs to the exponent limit of Fraction powers.
const std::string kBeyond64 = "Unsupported(\"an integer beyond 64 bits\")";
const std::string kBeyondExact = "Unsupported(\"an exact power beyond 100000\")";
const std::string kUnsupportedPow = "Type(\"unsupported operand for **\")";

}  // namespace

// The rows walk the border between Int and BigInt. 2 ** 63 needs a BigInt while (-2) ** 63 is
// exactly the smallest int64_t and stays an Int; 3037000499 is the largest base whose square still
// fits. A negative exponent gives a Float, and 2 ** -1075, half the smallest subnormal double,
// rounds to 0.0.
TEST(Pow, IntegerPowers) {
  // Bases 0, 1 and -1 must bypass the size estimate, since their powers stay small at huge
  // exponents; for -1 just the parity counts. Elsewhere the estimate is exponent x (bit length -
  // 1): 3 has 2 bits, so 4194304 x 1 passes although the real result has 6647815 bits, and 4194305
  // is refused.
  expect_pow({
      {I(2), I(10), "Int 1024"},
      {I(2), I(64), "BigInt 18446744073709551616"},
      {I(2), I(63), "BigInt 9223372036854775808"},
      {I(2), I(62), "Int 4611686018427387904"},
      {I(-2), I(63), "Int -9223372036854775808"},
      {I(-2), I(64), "BigInt 18446744073709551616"},
      {I(3), I(39), "Int 4052555153018976267"},
      {I(3), I(40), "BigInt 12157665459056928801"},
      {I(3037000499), I(2), "Int 9223372030926249001"},
      {I(3037000500), I(2), "BigInt 9223372037000250000"},
      {I(10), I(18), "Int 1000000000000000000"},
      {I(10), I(19), "BigInt 10000000000000000000"},
      {I(2), I(-1), "Float 0.5"},
      {I(-2), I(-3), "Float -0.125"},
      {I(2), I(-1075), "Float 0.0"},
      {I(0), I(0), "Int 1"},
      {I(0), I(5), "Int 0"},
      {I(0), I(-1), "ZeroDivision"},
      {B(false), I(-1), "ZeroDivision"},
      {I(1), I(-5), "Float 1.0"},
      {I(7), I(0), "Int 1"},
      {I(7), I(1), "Int 7"},
      {I(7), B(true), "Int 7"},
      {B(true), I(100), "Int 1"},
      {B(false), B(false), "Int 1"},
      {I(-1), I(int64_t{1} << 40), "Int 1"},
      {I(-1), I((int64_t{1} << 40) + 1), "Int -1"},
      {I(0), I(int64_t{1} << 40), "Int 0"},
      {I(1), I(std::numeric_limits<int64_t>::max()), "Int 1"},
      {I(2), I(int64_t{1} << 32), kBeyond64},
      {I(-2), I(int64_t{1} << 32), kBeyond64},
      {I(2), I(5000000), kBeyond64},
      {I(2), I(4194305), kBeyond64},
      {I(3), I(4194305), kBeyond64},
      {I(-3), I(4194304), "BigInt <int of 6647815 bits>"},
      {I(1) , Big(pow10(30)), "Int 1"},
  });
  // The squaring must not overflow past the last bit it needs: 2^32
  // squared once more would leave 64 bits, yet 2^33 is all that is asked.
  EXPECT_EQ(show(py::pow(I(2), I(33))), "Int 8589934592");
  // 65536 is 2^16 and the exponent 3 has two bits, so the work needs 2^16 and 2^32. A further
  // squaring would form 2^64, outside int64_t, though the result 2^48 fits.
  EXPECT_EQ(show(py::pow(I(65536), I(3))), "Int 281474976710656");
}

TEST(Pow, ExactPowerSizeCap) {
  auto ok = py::pow(I(2), I(4000000));
  ASSERT_TRUE(ok.ok());
  ASSERT_TRUE(ok.value().is(Tag::BigInt));
  EXPECT_EQ(ok.value().bigint().bit_length(), 4000001u);
  // exponent x (bit length - 1) = 4,194,304 exactly is allowed.
  auto edge = py::pow(I(2), I(4194304));
  ASSERT_TRUE(edge.ok());
  EXPECT_EQ(edge.value().bigint().bit_length(), 4194305u);
  // 4 has 3 bits, so the estimate is 2097153 x 2 = 4194306, just over the cap. Likewise 2^64 has
  // 65 bits: 65537 x 64 = 4194368 is refused, while 65536 x 64 meets the cap exactly and passes.
  EXPECT_EQ(show(py::pow(I(4), I(2097153))), kBeyond64);
  EXPECT_EQ(show(py::pow(Big(pow2(64)), I(65537))), kBeyond64);
  auto big = py::pow(Big(pow2(64)), I(65536));
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big.value().bigint().bit_length(), 4194305u);
}

// A result that fits comes back as Int, as with exponent 0. A negative exponent goes through
// double, so 10^400 ** -1 is an Overflow although the true value is tiny: the base has no double.
// Exponents beyond 64 bits are still answered for 0, 1 and -1, where 10^30 is even and 10^30 + 1
// odd.
TEST(Pow, BigIntegers) {
  expect_pow({
      {Big(pow2(64)), I(2), "BigInt 340282366920938463463374607431768211456"},
      {Big(-pow2(64)), I(3), "BigInt -6277101735386680763835789423207666416102355444464034512896"},
      {Big(pow2(64)), I(0), "Int 1"},
      {Big(pow2(64)), I(-1), "Float 5.421010862427522e-20"},
      {Big(pow10(400)), I(-1), "Overflow"},
      {Big(pow2(64)), F(0.5), "Float 4294967296.0"},
      {I(2), Big(-pow10(30)), "Float 0.0"},
      {I(0), Big(pow10(30)), "Int 0"},
      {I(1), Big(pow10(30)), "Int 1"},
      {I(-1), Big(pow10(30)), "Int 1"},
      {I(-1), Big(pow10(30) + num::BigInt(1)), "Int -1"},
      {B(true), Big(pow10(30)), "Int 1"},
      {I(2), Big(pow2(64)), kBeyond64},
      {I(2), Big(pow2(63)), kBeyond64},
      {I(0), Big(-pow10(30)), "ZeroDivision"},
  });
}

// Within the caps a Fraction base with an Int exponent stays a Fraction, even where the value is
// 1. An integer base with a whole Fraction exponent gives an integer for a positive exponent and a
// Fraction for a negative one: 2 ** Fraction(3, 1) is Int 8, 2 ** Fraction(-1, 1) is 1/2.
// Fractional exponents go through double, where a negative base turns Complex.
TEST(Pow, Fractions) {
  // The limit of 100000 holds for both signs of the exponent and for whole Fraction exponents. A
  // BigInt exponent takes the double route instead, so (1/2) ** 2^64 ends as Float 0.0, while the
  // same number written as a Fraction is refused.
  expect_pow({
      {Q(2, 3), I(2), "Fraction Fraction(4, 9)"},
      {Q(2, 3), I(-2), "Fraction Fraction(9, 4)"},
      {Q(2, 3), I(0), "Fraction Fraction(1, 1)"},
      {Q(2, 3), B(true), "Fraction Fraction(2, 3)"},
      {Q(-2, 3), I(3), "Fraction Fraction(-8, 27)"},
      {Q(4, 1), Q(1, 2), "Float 2.0"},
      {Q(4, 1), F(0.5), "Float 2.0"},
      {Q(-8, 1), Q(1, 3), "Complex (1.0000000000000002+1.7320508075688772j)"},
      {Q(2, 3), I(100001), kBeyondExact},
      {Q(2, 3), I(-100001), kBeyondExact},
      {Q(2, 3), Q(100001, 1), kBeyondExact},
      {Q(0, 1), I(-1), "ZeroDivision"},
      {Q(0, 1), I(0), "Fraction Fraction(1, 1)"},
      {I(2), Q(-1, 1), "Fraction Fraction(1, 2)"},
      {I(0), Q(-1, 1), "ZeroDivision"},
      {I(2), Q(3, 1), "Int 8"},
      {B(true), Q(-2, 1), "Fraction Fraction(1, 1)"},
      {Big(pow2(64)), Q(1, 1), "BigInt 18446744073709551616"},
      {Big(pow2(64)), Q(-1, 1), "Fraction Fraction(1, 18446744073709551616)"},
      {I(2), Q(1, 2), "Float 1.4142135623730951"},
      {F(2.0), Q(2, 1), "Float 4.0"},
      {F(4.0), Q(1, 2), "Float 2.0"},
      {Q(3, 2), Q(2, 1), "Fraction Fraction(9, 4)"},
      {Q(1, 2), Big(pow2(64)), "Float 0.0"},
      {Q(1, 2), Value::from_fraction(num::Fraction(pow2(64))), kBeyond64},
      // A Fraction base reaches the double rule with a Str exponent and
      // fails there on the conversion.
      {Q(1, 2), S("x"), "Type(\"a number is required\")"},
      {Q(1, 2), Value(), "Type(\"a number is required\")"},
      {S("x"), Q(1, 2), kUnsupportedPow},
      {S("x"), Q(2, 1), kUnsupportedPow},
      {L({}), Q(2, 1), kUnsupportedPow},
  });
  // 100000 itself is allowed.
  auto edge = py::pow(Q(1, 2), I(-100000));
  ASSERT_TRUE(edge.ok());
  ASSERT_TRUE(edge.value().is(Tag::Fraction));
  // The negative exponent swaps numerator and denominator: 1/2 becomes 2^100000 over 1, and that
  // numerator has 100001 bits.
  EXPECT_EQ(edge.value().fraction().num().bit_length(), 100001u);
}

TEST(Pow, FractionPowersStayWithinTheExactSizeCap) {
  // A long numerator to an allowed exponent would need gigabytes.
  Value long_fraction = Value::from_fraction(num::Fraction(pow2(100000) + num::BigInt(1), num::BigInt(3)));
  // The exponent passes its own limit, so the size estimate has to stop the work: the numerator
  // has 100001 bits, and 100000 x 100000 is 10^10 bits.
  EXPECT_EQ(show(py::pow(long_fraction, I(100000))), kBeyond64);
  EXPECT_EQ(show(py::pow(long_fraction, I(-100000))), kBeyond64);
  // 40 x 100000 = 4000000 stays under the cap of 4194304. The fraction keeps its full length,
  // because 2^100000 leaves 1 on division by 3, so the numerator leaves 2 and nothing cancels.
  auto ok = py::pow(long_fraction, I(40));
  ASSERT_TRUE(ok.ok());
  EXPECT_TRUE(ok.value().is(Tag::Fraction));
}

// Overflow is reported when finite operands have no finite result; an infinite operand may give
// inf without an error, and underflow quietly gives 0.0. Zero to a negative power is a
// ZeroDivision except for an exponent of -inf. Exponent 0 and base 1 give 1.0 even against nan. A
// BigInt too large for a double is an Overflow on either side.
TEST(Pow, Doubles) {
  expect_pow({
      {F(-8.0), F(1.0 / 3.0), "Complex (1.0000000000000002+1.7320508075688772j)"},
      {F(-8.0), F(3.0), "Float -512.0"},
      {F(-8.0), I(3), "Float -512.0"},
      {F(10.0), I(400), "Overflow"},
      {F(10.0), F(-400.0), "Float 0.0"},
      {F(0.0), F(-kInf), "Float inf"},
      {F(0.0), F(-1.0), "ZeroDivision"},
      {F(-0.0), I(-1), "ZeroDivision"},
      {F(-0.0), F(-0.5), "ZeroDivision"},
      {I(0), F(-2.5), "ZeroDivision"},
      {F(1.0), F(kNan), "Float 1.0"},
      {F(2.0), F(kNan), "Float nan"},
      {F(kNan), I(0), "Float 1.0"},
      {F(kNan), F(-0.0), "Float 1.0"},
      {F(kNan), F(1.0), "Float nan"},
      {F(kInf), F(2.0), "Float inf"},
      {F(-kInf), F(3.0), "Float -inf"},
      {F(kInf), F(-1.0), "Float 0.0"},
      {F(-1.0), F(kInf), "Float 1.0"},
      {F(0.5), F(kInf), "Float 0.0"},
      {F(2.0), F(0.5), "Float 1.4142135623730951"},
      {I(2), F(0.5), "Float 1.4142135623730951"},
      {I(-8), F(1.0 / 3.0), "Complex (1.0000000000000002+1.7320508075688772j)"},
      {F(-1e300), F(1.5), "Overflow"},
      {B(true), F(0.5), "Float 1.0"},
      {Big(pow10(400)), F(0.5), "Overflow"},
      {F(2.0), Big(pow10(400)), "Overflow"},
      {F(2.0), S("x"), kUnsupportedPow},
      {S("x"), I(2), kUnsupportedPow},
      {Value(), Value(), kUnsupportedPow},
      {L({I(1)}), I(2), kUnsupportedPow},
  });
}

// A whole exponent gives the exact 2j for (1+1j) ** 2 whether it arrives as Int, Float or Complex
// with a zero imaginary part. Exponent 0 gives 1 even for a nan base. A zero base refuses negative
// exponents and those with an imaginary part. Unlike a Float base, a Complex base answers an
// oversized BigInt exponent with the operand type error.
TEST(Pow, Complex) {
  expect_pow({
      {C(1, 1), I(2), "Complex 2j"},
      {C(1, 1), F(2.0), "Complex 2j"},
      {C(1, 1), C(2, 0), "Complex 2j"},
      {C(0, 1), I(4), "Complex (1+0j)"},
      {C(0, 1), I(-1), "Complex -1j"},
      {C(1, 1), F(2.5), "Complex (-0.9101797211244547+2.19736822693562j)"},
      {C(0, 0), I(-1), "ZeroDivision"},
      {C(0, 0), F(-1.5), "ZeroDivision"},
      {C(0, 0), C(1, 1), "ZeroDivision"},
      {C(0, 0), C(1.5, 0), "Complex 0j"},
      {C(0, 0), I(0), "Complex (1+0j)"},
      {C(kNan, kNan), I(0), "Complex (1+0j)"},
      {C(2, 3), I(0), "Complex (1+0j)"},
      {C(1, 0), C(0, 0), "Complex (1+0j)"},
      {I(2), C(0, 1), "Complex (0.7692389013639721+0.6389612763136348j)"},
      {C(1e200, 1e200), I(2), "Overflow"},
      {C(10, 0), F(400.5), "Overflow"},
      {C(1, 0), Big(pow10(400)), kUnsupportedPow},
      {C(1, 0), S("x"), kUnsupportedPow},
      {Q(1, 2), C(2, 0), "Complex (0.25+0j)"},
  });
}

TEST(Pow, DoublePowerHelpers) {
  EXPECT_EQ(show(num::float_pow(-8.0, 1.0 / 3.0)), "Complex (1.0000000000000002+1.7320508075688772j)");
  EXPECT_EQ(show(num::float_pow(0.0, 0.0)), "Float 1.0");
  EXPECT_EQ(show(num::float_pow(1e308, 2.0)), "Overflow");
  EXPECT_EQ(show(num::float_pow(kInf, 2.0)), "Float inf");
  // (1+1j)^2 is 2j, so the 100th power is (2j)^50 = -2^50, and the expected text shows no rounding
  // error. The next line shows that an infinite part yields nan parts here and no Overflow.
  EXPECT_EQ(show(num::complex_pow({1, 1}, {100, 0})), "Complex (-1125899906842624+0j)");
  EXPECT_EQ(show(num::complex_pow({kInf, 0}, {2, 0})), "Complex (nan+nanj)");
  EXPECT_EQ(show(num::bigint_pow_checked(num::BigInt(-3), 3)), "Int -27");
  EXPECT_EQ(show(num::bigint_pow_checked(num::BigInt(-1), 3)), "Int -1");
  EXPECT_EQ(show(num::bigint_pow_checked(num::BigInt(0), 0)), "Int 1");
  EXPECT_EQ(show(num::bigint_pow_checked(num::BigInt(2), std::numeric_limits<uint64_t>::max())), kBeyond64);
  EXPECT_EQ(show(num::fraction_pow_i64(num::Fraction::from_i64(1, 3), -2)), "Fraction Fraction(9, 1)");
  EXPECT_EQ(show(num::fraction_pow_i64(num::Fraction::from_i64(0, 1), -2)), "ZeroDivision");
  // The smallest int64_t has no positive counterpart in its type, so the exponent limit must catch
  // it before its sign is turned.
  EXPECT_EQ(show(num::fraction_pow_i64(num::Fraction::from_i64(1, 3), std::numeric_limits<int64_t>::min())),
            kBeyondExact);
}

TEST(Pow, ChargesNoBudget) {
  // The count is compared with its value at the start and not with zero, so work charged earlier
  // in the process does not matter.
  const uint64_t before = py::WorkBudget::count();
  EXPECT_EQ(show(py::pow(I(2), I(3))), "Int 8");
  EXPECT_EQ(show(py::pow(Q(1, 2), F(0.5))), "Float 0.7071067811865476");
  EXPECT_EQ(show(py::pow(C(1, 1), I(2))), "Complex 2j");
  EXPECT_EQ(py::WorkBudget::count(), before);
}

// Random and edge operands through `**`, compared with python3. The caps
// are kept out of reach: exponents of big powers are bounded, complex
// operands are finite, and Fractions meet only 64-bit integer exponents.
TEST(Pow, AgreesWithPython) {
  OperandGen g(0x5eed0106);
  std::vector<OracleCase> cases;
  // Both ends are included: small_exp(-70, 150) draws from 221 values and shifts them by -70.
  auto small_exp = [&](int64_t lo, int64_t hi) {
    return code_int(lo + static_cast<int64_t>(g.below(static_cast<size_t>(hi - lo + 1))));
  };
  for (int i = 0; i < 16000; ++i) {
    switch (g.below(12)) {
      case 0: cases.push_back({"pow", g.any_i64(), small_exp(-70, 150)}); break;
      case 1: cases.push_back({"pow", g.small_int(), small_exp(-1100, 1100)}); break;
      case 2: cases.push_back({"pow", code_int(g.big(300)), small_exp(-5, 40)}); break;
      case 3: {
        // Any finite or infinite doubles, but no complex result from an
        // infinite base.
        double x = g.any_double(false), y = g.any_double(false);
        // Rounding the exponent down, 2.5 to 2.0 for example, keeps an infinite negative base on
        // the real branch.
        if (std::isinf(x) && x < 0 && std::isfinite(y) && y != std::floor(y)) y = std::floor(y);
        cases.push_back({"pow", code_float(x), code_float(y)});
        break;
      }
      case 4: cases.push_back({"pow", g.any_float(true), small_exp(-400, 400)}); break;
      case 5: cases.push_back({"pow", g.any_i64(), g.any_float(true)}); break;
      case 6: cases.push_back({"pow", g.any_complex(true), small_exp(-120, 120)}); break;
      case 7: cases.push_back({"pow", g.any_complex(true), g.coin() ? g.any_float(true) : g.any_complex(true)}); break;
      case 8: cases.push_back({"pow", g.any_fraction(), small_exp(-12, 12)}); break;
      case 9: {
        // Fractions with exponents that are Fractions, Floats and Bools.
        std::string e;
        switch (g.below(3)) {
          // Numerators run from -6 to 6 and denominators from 1 to 4, so some exponents reduce to
          // whole numbers, as 4/2 does, and take the exact route while others go through double.
          case 0: e = code_fraction(num::BigInt(static_cast<int64_t>(g.below(13)) - 6),
                                    num::BigInt(static_cast<int64_t>(1 + g.below(4))));
                  break;
          case 1: e = g.any_float(true); break;
          default: e = g.boolean();
        }
        cases.push_back({"pow", g.coin() ? g.any_fraction() : g.small_int(), e});
        break;
      }
      case 10: cases.push_back({"pow", g.any_float(true), g.any_fraction()}); break;
      default: cases.push_back({"pow", g.boolean(), g.coin() ? g.boolean() : small_exp(-3, 3)}); break;
    }
  }
  // Negative bases with fractional exponents turn complex.
  for (int i = 0; i < 500; ++i)
    cases.push_back({"pow", code_float(-std::fabs(g.any_double(true))), code_float(g.any_double(true) / 7.0)});
  // The loops above just collect operands; the powers are computed and compared here in one batch.
  expect_oracle_agrees(cases);
}
