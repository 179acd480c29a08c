// BigInt and Fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "num/bigint.h"

using num::BigInt;
using num::Fraction;

// Checks exact arithmetic where a conversion or a reduction can slip: the ends of the 64-bit
// range, ties in rounding to double, and signs and shared factors in fractions. Some fraction
// operands are built from BigInt powers, so those tests rest on the integer arithmetic as well.
// Expected doubles are compared with exact equality, as correct rounding leaves only one answer.
TEST(BigIntTest, ToI64Boundaries) {
  BigInt min = BigInt(INT64_MIN);
  EXPECT_EQ(min.to_i64(), INT64_MIN);
  EXPECT_FALSE((min - BigInt(1)).to_i64().has_value());
  EXPECT_FALSE((BigInt(INT64_MAX) + BigInt(1)).to_i64().has_value());
  EXPECT_EQ(BigInt::from_decimal("-00123")->to_i64(), -123);
  EXPECT_FALSE(BigInt::from_decimal("12a").has_value());
  EXPECT_FALSE(BigInt::from_decimal("-").has_value());
}

TEST(BigIntTest, ToDoubleRoundsToNearestEven) {
  BigInt two = BigInt(2);
  EXPECT_TRUE(std::isinf(two.pow(1024).to_double()));
  // The largest finite double is 2^1024 - 2^971, and 2^1024 - 1 lies nearer to 2^1024, so it
  // overflows too.
  EXPECT_TRUE(std::isinf((two.pow(1024) - BigInt(1)).to_double()));
  EXPECT_EQ(two.pow(1023).to_double(), 8.98846567431158e307);
  // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: even wins.
  EXPECT_EQ((two.pow(53) + BigInt(1)).to_double(), 9007199254740992.0);
  // A tie again, between 2^53 + 2 and 2^53 + 4; the latter has the even significand, so this one
  // goes up.
  EXPECT_EQ((two.pow(53) + BigInt(3)).to_double(), 9007199254740996.0);
  // Truncation would give 2^54 - 2; the nearest is 2^54.
  EXPECT_EQ((two.pow(54) - BigInt(1)).to_double(), 18014398509481984.0);
  EXPECT_EQ((-two.pow(54) + BigInt(1)).to_double(), -18014398509481984.0);
}

TEST(FractionTest, ReducedWithPositiveDenominator) {
  Fraction f(BigInt(4), BigInt(-8));
  EXPECT_EQ(f.num().to_i64(), -1);
  EXPECT_EQ(f.den().to_i64(), 2);
  EXPECT_EQ(Fraction(BigInt(0), BigInt(-5)).den().to_i64(), 1);
  EXPECT_EQ(Fraction::from_i64(1, 2), Fraction::from_i64(2, 4));
  EXPECT_EQ((Fraction::from_i64(1, 2) + Fraction::from_i64(1, 3)).to_string(), "5/6");
  EXPECT_EQ((Fraction::from_i64(1, 2) * Fraction(2)).to_string(), "1");
  // -7/2 over 2 is -7/4, truncated to -1, which leaves -7/2 + 2 = -3/2: the remainder takes the
  // sign of the dividend.
  EXPECT_EQ(Fraction::from_i64(-7, 2).rem_trunc(2).to_string(), "-3/2");
  EXPECT_EQ(Fraction::from_i64(2, 3).pow(3).to_string(), "8/27");
  EXPECT_LT(Fraction::from_i64(-1, 1).cmp(Fraction(0)), 0);
  EXPECT_LT(Fraction::from_i64(1, 3).cmp(Fraction::from_i64(1, 2)), 0);
}

TEST(FractionTest, EveryOperationKeepsLowestTerms) {
  // Signs on either part, shared factors, zero, whole numbers and parts
  // beyond 64 bits.
  const BigInt big = BigInt(2).pow(70) * BigInt(3);
  const std::vector<Fraction> xs = {
      Fraction(0),        Fraction(BigInt(0), BigInt(-7)), Fraction(BigInt(6), BigInt(-4)),
      Fraction(-12),      Fraction(BigInt(-9), BigInt(-27)), Fraction(big, BigInt(6)),
      Fraction(BigInt(5), big), Fraction(BigInt(1), BigInt(1) - big)};
  for (const Fraction& a : xs) {
    SCOPED_TRACE(a.to_string());
    EXPECT_TRUE(a.is_canonical());
    EXPECT_TRUE((-a).is_canonical());
    EXPECT_TRUE(a.abs().is_canonical());
    EXPECT_TRUE(a.pow(0).is_canonical());
    EXPECT_TRUE(a.pow(3).is_canonical());
    EXPECT_TRUE(a.rem_trunc(4).is_canonical());
    EXPECT_TRUE(a.rem_trunc(-3).is_canonical());
    if (!a.is_zero()) {
      EXPECT_TRUE(a.reciprocal().is_canonical());
    }
    // Pairing the list with itself includes a - a, where the difference must come out as a
    // canonical zero.
    for (const Fraction& b : xs) {
      SCOPED_TRACE(b.to_string());
      EXPECT_TRUE((a + b).is_canonical());
      EXPECT_TRUE((a - b).is_canonical());
      EXPECT_TRUE((a * b).is_canonical());
      if (!b.is_zero()) {
        EXPECT_TRUE((a / b).is_canonical());
      }
    }
  }
}

TEST(FractionTest, ToDoubleIsCorrectlyRounded) {
  // IEEE division gives the double nearest the exact quotient, so equality is the right
  // comparison.
  EXPECT_EQ(Fraction::from_i64(1, 3).to_double(), 1.0 / 3.0);
  EXPECT_EQ(Fraction::from_i64(1, 10).to_double(), 0.1);
  // A subnormal result rounds once, at the subnormal's precision.
  Fraction tiny(BigInt(3), BigInt(2).pow(1075));
  // 1.5 * 2^-1074 is a tie; the even neighbour is 2 * 2^-1074.
  EXPECT_EQ(tiny.to_double(), std::ldexp(1.0, -1073));
  // 2^-1076 is a quarter of the least subnormal, below the halfway point, so it goes to zero.
  Fraction below(BigInt(1), BigInt(2).pow(1076));
  EXPECT_EQ(below.to_double(), 0.0);
}
