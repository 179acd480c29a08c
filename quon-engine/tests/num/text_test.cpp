// Number texts: float_repr, complex_part_text, format_sig and round_sig,
// the decimal text of big integers and the decimal reader, checked on fixed
// tables and against python3.
#include <gtest/gtest.h>
#include <gmp.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "num/bigint.h"
#include "num/text.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using testing_oracle::run_python;

// Checks conversions between numbers and text with fixed tables and with large seeded samples. For
// a sample, one case per line goes to a python3 script, and the answers are matched to the cases
// by position, so their counts must agree first. Doubles travel as the sixteen hex digits of their
// bits, which keeps decimal conversion out of the transport and preserves signed zeros and NaNs.
// The rounding tests need no Python: they compare round_sig with the text of format_sig read back
// by read_decimal. Long comparisons count every mismatch but print only the first ten.
std::string hex64(uint64_t b) {
  char buf[24];
  // The cast makes the argument match %llx on platforms where uint64_t is unsigned long; sixteen
  // digits and the NUL fit in the buffer.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(b));
  return buf;
}

// Doubles over every exponent range: random bit patterns (NaNs and
// infinities included), subnormals, short decimals, neighbours of powers of
// ten, powers of two, whole numbers near the fixed/exponent switch, dyadic
// ties, and the special values.
std::vector<double> sample_doubles(size_t random_patterns, uint64_t seed) {
  // The sequence of mt19937_64 is fixed by the standard, so a seed gives the same raw numbers in
  // every run and a failing case can be met again.
  std::mt19937_64 rng(seed);
  std::vector<double> xs;
  const double specials[] = {0.0,     -0.0,    kInf,     -kInf,   kNan,    -kNan,    DBL_MAX,  -DBL_MAX,
                             DBL_MIN, -DBL_MIN, 5e-324, -5e-324, 1e15,   1e16,     1e16 - 2, 1e15 + 0.5,
                             0.0001,  0.00001, 9.9999e-5, 0.1,    1.0 / 3, 2.5,      -2.5,     123.45,
                             1e22,    1e23,    9007199254740993.0, 4.35,  0.3,     2.0 / 3, 1e-5, 1e-4};
  for (double s : specials) xs.push_back(s);
  for (size_t i = 0; i < random_patterns; ++i) xs.push_back(from_bits(rng()));
  for (int i = 0; i < 20000; ++i) {  // subnormals
    // Only the 52 fraction bits are drawn. With the exponent field left at zero, the bits form a
    // subnormal.
    uint64_t mant = rng() & ((uint64_t{1} << 52) - 1);
    // One value in four keeps only its low 16 bits and another is shifted right by 0 to 51, which
    // adds subnormals with few significant bits; uniform draws would nearly all have long ones.
    if (i % 4 == 1) mant &= 0xFFFF;
    if (i % 4 == 2) mant >>= (rng() % 52);
    // A zero fraction would be the number zero, so it becomes the least subnormal instead.
    if (mant == 0) mant = 1;
    uint64_t sign = (rng() & 1) << 63;
    xs.push_back(from_bits(sign | mant));
  }
  for (int i = 0; i < 20000; ++i) {  // short decimals m x 10^j
    int digits = 1 + static_cast<int>(rng() % 17);
    // m is drawn below 10^17 and then cut to the chosen number of digits: with digits = 3, lim is
    // 1000 and m lies in 0 to 999. The largest lim, 10^17, still fits in 64 bits.
    uint64_t m = rng() % 100000000000000000ULL;
    uint64_t lim = 1;
    for (int d = 0; d < digits; ++d) lim *= 10;
    m %= lim;
    // j runs from -340 to 319, so some of these texts underflow to zero and some overflow to
    // infinity.
    int j = static_cast<int>(rng() % 660) - 340;
    // Going through text gives the double nearest to the decimal; multiplying by a computed power
    // of ten could round more than once.
    std::string s = std::to_string(m) + "e" + std::to_string(j);
    double x = std::strtod(s.c_str(), nullptr);
    if (rng() & 1) x = -x;
    xs.push_back(x);
  }
  // 1e-324 reads as zero, so the first round gives zero, the least subnormal and zero again. From
  // there on the two neighbours lie on either side of the power.
  for (int k = -324; k <= 308; ++k) {  // around powers of ten
    std::string s = "1e" + std::to_string(k);
    double x = std::strtod(s.c_str(), nullptr);
    xs.push_back(x);
    xs.push_back(std::nextafter(x, kInf));
    xs.push_back(std::nextafter(x, 0.0));
  }
  // From the least subnormal, 2^-1074, to the largest finite power of two; ldexp is exact for each
  // of them.
  for (int k = -1074; k <= 1023; ++k) xs.push_back(std::ldexp(1.0, k));
  for (int i = 0; i < 4000; ++i) {  // whole numbers, many near 1e15..1e17
    // Above 2^53 the conversion to double may round, but the result is still a whole number. The
    // remainder below 10^8 converts exactly.
    int64_t m = static_cast<int64_t>(rng() % 200000000000000000ULL);
    xs.push_back(static_cast<double>(m));
    xs.push_back(static_cast<double>(m % 100000000));
  }
  // k / 2^j has a finite decimal expansion that can end in a 5 just past the kept digits: k = 1
  // and j = 3 give 0.125, a tie at two digits.
  for (int i = 0; i < 4000; ++i) {  // dyadic values with ties at few digits
    int64_t k = static_cast<int64_t>(rng() % 100000) - 50000;
    int j = static_cast<int>(rng() % 20);
    xs.push_back(std::ldexp(static_cast<double>(k), -j));
  }
  return xs;
}

}  // namespace

// ---------------------------------------------------------------------------
// float_repr and complex_part_text

TEST(FloatRepr, Table) {
  // The table pins the layout rule: fixed when the decimal exponent is from -4 to 15, otherwise an
  // exponent of at least two digits. So 9999999999999998.0 stays fixed while 1e16 becomes "1e+16",
  // and 0.0001 stays fixed while 0.00001 becomes "1e-05". Whole numbers in the fixed layout end in
  // ".0", and NaN loses its sign while zero keeps it.
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {-2.5, "-2.5"},
      {1.5e-05, "1.5e-05"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1e100, "1e+100"},
      {0.00012, "0.00012"},
      {123.45, "123.45"},
      {3.14, "3.14"},
      {100.0, "100.0"},
      {1.0, "1.0"},
      {-1.0, "-1.0"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1234567890123456.0, "1234567890123456.0"},
      {12345678901234567.0, "1.2345678901234568e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {0.5, "0.5"},
      {0.000999, "0.000999"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNan, "nan"},
      {-kNan, "nan"},
      // Around 2^52 and 2^53, where whole numbers begin and end being exact.
      {9007199254740992.0, "9007199254740992.0"},
      {9007199254740994.0, "9007199254740994.0"},
      {4503599627370495.5, "4503599627370495.5"},
      {4503599627370496.0, "4503599627370496.0"},
      // The neighbours of 1e-4, on either side of the layout switch.
      {9.999999999999999e-05, "9.999999999999999e-05"},
      {0.00010000000000000002, "0.00010000000000000002"},
      {0.00012345678901234567, "0.00012345678901234567"},
      // Sixteen and seventeen digits in the fixed layout.
      {0.1 + 0.2, "0.30000000000000004"},
      {27.77777777777778, "27.77777777777778"},
      {100000000000000.75, "100000000000000.75"},
      {1234567890123456.8, "1234567890123456.8"},
      {123456789012345.6, "123456789012345.6"},
      // Halfway between two decimals of sixteen digits.
      {100000000000000.25, "100000000000000.25"},
      // Short decimals, as computed values rounded to twelve digits are.
      {113.471314452, "113.471314452"},
      {8.16993464052, "8.16993464052"},
      {3.4, "3.4"},
      {1e23, "1e+23"},
  };
  for (const Case& c : cases) EXPECT_EQ(num::float_repr(c.x), c.text) << "x=" << hex64(bits_of(c.x));
}

TEST(FloatRepr, ShortestDigits) {
  // The digits carry no sign and no point, and exp is the decimal exponent of the first digit:
  // -123.45 gives "12345" and 2, for 1.2345 x 10^2.
  struct Case {
    double x;
    const char* digits;
    int exp;
  };
  const Case cases[] = {
      {1.0, "1", 0}, {-123.45, "12345", 2}, {0.001, "1", -3}, {5e-324, "5", -324}, {1e16, "1", 16},
      {1.0 / 3, "3333333333333333", -1},
  };
  for (const Case& c : cases) {
    std::string d;
    // No case expects 99, so an exponent that was never written fails the comparison.
    int e = 99;
    num::shortest_digits(c.x, d, e);
    EXPECT_EQ(d, c.digits);
    EXPECT_EQ(e, c.exp);
  }
}

TEST(ComplexPartText, Table) {
  // The texts are those of float_repr with a final ".0" dropped. The sign of a negative zero
  // stays, as in "-0", and the switch to an exponent at 1e16 is the same.
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1"},       {-0.0, "-0"},       {0.0, "0"},     {2.5, "2.5"}, {1e16, "1e+16"},
      {1e15, "1000000000000000"}, {-3.0, "-3"}, {kNan, "nan"}, {kInf, "inf"}, {-kInf, "-inf"},
      {1e-05, "1e-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(num::complex_part_text(c.x), c.text);
}

// Doubles of the fixed layout, 1e-5 to 1e17 and so a little beyond it on
// both sides: any bits in the magnitude, the decimals of 15 to 17 digits
// there, and the neighbours of short decimals (the values a digit routine
// for short decimals must turn away).
std::vector<double> fixed_layout_doubles(size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  // Drawing the power of ten evenly gives each decade about the same share; drawing the value
  // evenly would put nearly everything in the topmost decades.
  std::uniform_real_distribution<double> decade(-5.0, 17.0);
  std::vector<double> xs;
  for (size_t i = 0; i < count; ++i) {
    const double magnitude = std::pow(10.0, decade(rng));
    const uint64_t mantissa_bits = rng() & ((uint64_t{1} << 52) - 1);
    // The exponent bits of the magnitude are kept and the fraction bits replaced, so the value
    // stays within the same power of two. A magnitude near 1e17 can therefore end as high as 2^57,
    // about 1.44e17.
    xs.push_back(from_bits((bits_of(magnitude) & ~((uint64_t{1} << 52) - 1)) | mantissa_bits));
    const int digits = 15 + static_cast<int>(rng() % 3);
    // format_sig only shapes the sample here. The expected text comes from Python, so the function
    // is not checked against itself.
    const double decimal = std::strtod(num::format_sig(magnitude, digits).c_str(), nullptr);
    xs.push_back(decimal);
    // One to twelve digits. The short decimal itself is not stored, only the doubles one step
    // above and below it.
    const double short_decimal = std::strtod(num::format_sig(magnitude, 1 + static_cast<int>(rng() % 12)).c_str(), nullptr);
    xs.push_back(std::nextafter(short_decimal, kInf));
    xs.push_back(std::nextafter(short_decimal, 0.0));
  }
  return xs;
}

TEST(FloatRepr, MatchesPythonRepr) {
  std::vector<double> xs = sample_doubles(60000, 0x5eed1234abcdULL);
  // Each round of the helper gives four values, so this adds 60000 doubles in the range where the
  // fixed layout applies.
  for (double x : fixed_layout_doubles(15000, 0xf1cedULL)) xs.push_back(x);
  ASSERT_GE(xs.size(), 100000u);
  std::string input;
  for (double x : xs) input += hex64(bits_of(x)) + "\n";
  // Both struct formats name little-endian order, so the bits become the same double whatever the
  // byte order of the machine.
  const char* script =
      "import sys, struct\n"
      "out = []\n"
      "for line in open(sys.argv[1]):\n"
      "    x = struct.unpack('<d', struct.pack('<Q', int(line, 16)))[0]\n"
      "    out.append(repr(x))\n"
      "sys.stdout.write('\\n'.join(out) + '\\n')\n";
  std::vector<std::string> expected = run_python(script, input);
  // This must stop the test: the loop indexes expected by the positions of xs and would read past
  // its end after a short answer.
  ASSERT_EQ(expected.size(), xs.size()) << "python3 did not answer every case";
  int mismatches = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    std::string got = num::float_repr(xs[i]);
    if (got != expected[i]) {
      // The increment comes first, so mismatches after the tenth are still counted and appear in
      // the final total.
      if (++mismatches <= 10)
        ADD_FAILURE() << "bits " << hex64(bits_of(xs[i])) << ": got " << got << ", python " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------
// format_sig

TEST(FormatSig, Table) {
  // The rules are those of printf's %g: trailing zeros go, and the exponent form is used when the
  // decimal exponent is below -4 or not below n. The exponent is taken after rounding: 999.5 at
  // three digits becomes 1000, whose exponent 3 is no longer below 3, so the text is "1e+03".
  // Counts below 1 act as 1, which is why 0 and -7 give the same text.
  struct Case {
    double x;
    int n;
    const char* text;
  };
  const Case cases[] = {
      {123456.0, 3, "1.23e+05"},
      {0.00001, 3, "1e-05"},
      {0.000123, 3, "0.000123"},
      {0.0001, 3, "0.0001"},
      {123.456, 4, "123.5"},
      {100.0, 3, "100"},
      {2.5, 3, "2.5"},
      {0.0, 3, "0"},
      {-0.0, 3, "-0"},
      {1234.5, 0, "1e+03"},
      {1234.5, -7, "1e+03"},
      {kNan, 3, "nan"},
      {kInf, 3, "inf"},
      {-kInf, 3, "-inf"},
      {-1234.5, 2, "-1.2e+03"},
      {999.5, 3, "1e+03"},
      {999.4, 3, "999"},
      {0.125, 2, "0.12"},   // exact tie: even digit
      {0.375, 2, "0.38"},
      {2.5, 1, "2"},
      {3.5, 1, "4"},
      {0.1, 17, "0.10000000000000001"},
      {0.1, 20, "0.10000000000000000555"},
      {1e-300, 1, "1e-300"},
      {123456.0, 6, "123456"},
      {123456.0, 10, "123456"},
      {5e-324, 3, "4.94e-324"},
      {1e16, 17, "10000000000000000"},
      {1e16, 16, "1e+16"},
      {-0.5, 1, "-0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(num::format_sig(c.x, c.n), c.text) << "x=" << c.x << " n=" << c.n;
}

TEST(FormatSig, SigDigits) {
  std::string d;
  int e = 0;
  num::sig_digits(-2.675, 3, d, e);  // 2.67499999... in binary
  EXPECT_EQ(d, "267");
  EXPECT_EQ(e, 0);
  // The carry runs through both digits: 9.96 becomes 10, so the exponent rises from 0 to 1. The
  // result still has exactly two digits, and the trailing zero stays, unlike in format_sig.
  num::sig_digits(9.96, 2, d, e);
  EXPECT_EQ(d, "10");
  EXPECT_EQ(e, 1);
  num::sig_digits(0.5, 0, d, e);  // a count below 1 counts as 1
  EXPECT_EQ(d, "5");
  EXPECT_EQ(e, -1);
}

TEST(FormatSig, MatchesPythonG) {
  std::mt19937_64 rng(0xf00dULL);
  std::vector<double> xs = sample_doubles(20000, 0xabcdef01ULL);
  std::vector<std::pair<double, int>> cases;
  // Every digit count from 0 to 17 on a structured spread, then random
  // pairs, then long counts that expose the exact binary expansion.
  for (size_t i = 0; i < xs.size(); i += 7)
    for (int n = 0; n <= 17; ++n) cases.emplace_back(xs[i], n);
  // The count is drawn from 1 to 17 here; 0 is covered by the loop before.
  for (double x : xs) cases.emplace_back(x, 1 + static_cast<int>(rng() % 17));
  // No double needs more than 767 significant digits, so 800 and 100000 ask for more than exist
  // and must give the exact expansion without padding.
  const int long_counts[] = {20, 25, 30, 40, 60, 120, 400, 800, 100000};
  // The strides 7 and 61 share no factor with the sample's repeating groups of two, three and
  // four, so they do not keep hitting the same kind of value within a group.
  for (size_t i = 0; i < xs.size(); i += 61)
    for (int n : long_counts) cases.emplace_back(xs[i], n);
  ASSERT_GE(cases.size(), 50000u);
  std::string input;
  for (auto& [x, n] : cases) input += hex64(bits_of(x)) + " " + std::to_string(n) + "\n";
  // Python's g format treats a precision of 0 as 1, which agrees with format_sig. It refuses a
  // negative precision, so negative counts are checked in the table only.
  const char* script =
      "import sys, struct\n"
      "out = []\n"
      "for line in open(sys.argv[1]):\n"
      "    h, n = line.split()\n"
      "    x = struct.unpack('<d', struct.pack('<Q', int(h, 16)))[0]\n"
      "    out.append(format(x, '.%sg' % n))\n"
      "sys.stdout.write('\\n'.join(out) + '\\n')\n";
  std::vector<std::string> expected = run_python(script, input);
  ASSERT_EQ(expected.size(), cases.size()) << "python3 did not answer every case";
  int mismatches = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string got = num::format_sig(cases[i].first, cases[i].second);
    if (got != expected[i]) {
      if (++mismatches <= 10)
        ADD_FAILURE() << "bits " << hex64(bits_of(cases[i].first)) << " n=" << cases[i].second << ": got " << got
                      << ", python " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// round_sig is the format_sig text read back, without the text: the same
// double, bit for bit, for every digit count it takes.
TEST(RoundSig, IsTheFormatSigTextReadBack) {
  int mismatches = 0;
  for (double x : sample_doubles(20000, 0x5eed5eedULL)) {
    // The texts "inf" and "nan" are no decimals to read_decimal, so values that are not finite
    // have no expected result here.
    if (!std::isfinite(x) || x == 0.0) continue;
    for (int p = 1; p <= 17; ++p) {
      // Rounding can leave the finite range: DBL_MAX at one digit gives "2e+308", which reads as
      // infinity, and round_sig must return infinity as well.
      const std::optional<double> expected = num::read_decimal(num::format_sig(x, p));
      ASSERT_TRUE(expected.has_value()) << hex64(bits_of(x)) << " p=" << p;
      const double got = num::round_sig(x, p);
      // Comparing bits demands the very same double. The count goes up only when they differ,
      // since && skips the increment otherwise.
      if (bits_of(got) != bits_of(*expected) && ++mismatches <= 10) {
        ADD_FAILURE() << "bits " << hex64(bits_of(x)) << " p=" << p << ": got " << num::float_repr(got)
                      << ", the text reads " << num::float_repr(*expected);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Values a hair from a rounding tie, where a rounding made without the text
// is most likely to go wrong: p digits and a 5 after them, and the doubles
// next to each, over the sizes outputs usually have.
TEST(RoundSig, NearTiesAreTheFormatSigTextReadBack) {
  std::mt19937_64 rng(0x71e5ULL);
  int mismatches = 0;
  for (int i = 0; i < 40000; ++i) {
    const int p = 1 + static_cast<int>(rng() % 17);
    std::string digits;
    // The first digit is never 0, so p is the true number of significant digits before the 5.
    for (int d = 0; d < p; ++d) digits += static_cast<char>('0' + (d == 0 ? 1 + rng() % 9 : rng() % 10));
    const int exp = static_cast<int>(rng() % 50) - 25;
    // With digits "37" and exp -3 the text is "375e-3", or 0.375, an exact tie at two digits. Most
    // such decimals have no exact double, and the value read then already lies slightly to one
    // side of the tie.
    const double tie = std::strtod((digits + "5e" + std::to_string(exp)).c_str(), nullptr);
    // One step toward zero and one step up put values on either side of the one read, and -tie
    // shows that the sign does not change which way a tie goes.
    for (double x : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, kInf), -tie}) {
      const double expected = *num::read_decimal(num::format_sig(x, p));
      const double got = num::round_sig(x, p);
      if (bits_of(got) != bits_of(expected) && ++mismatches <= 10) {
        ADD_FAILURE() << "bits " << hex64(bits_of(x)) << " p=" << p << ": got " << num::float_repr(got)
                      << ", the text reads " << num::float_repr(expected);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------
// bigint_text

namespace {

// Compared as a whole with the error message, so a change in its wording has to be made in both
// places.
const char* kLimitText =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
    "the limit";

void expect_refused(const num::BigInt& b) {
  auto r = num::bigint_text(b);
  // A failed ASSERT returns from this helper only; the calling test goes on with its next value.
  ASSERT_TRUE(r.is_error()) << b.bit_length() << " bits";
  EXPECT_EQ(r.error().kind, py::ErrKind::Value);
  EXPECT_EQ(r.error().message, kLimitText);
}

}  // namespace

TEST(BigIntText, DigitLimitError) {
  py::RuntimeError e = num::digit_limit_error();
  EXPECT_EQ(e.kind, py::ErrKind::Value);
  EXPECT_EQ(e.message, kLimitText);
}

TEST(BigIntText, SmallValues) {
  struct Case {
    int64_t v;
    const char* text;
  };
  // INT64_MIN is the case whose magnitude, 2^63, does not fit in a signed 64-bit integer.
  const Case cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {INT64_MIN, "-9223372036854775808"}};
  for (const Case& c : cases) {
    auto r = num::bigint_text(num::BigInt(c.v));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), c.text);
  }
}

TEST(BigIntText, FourThousandThreeHundredDigits) {
  // 10^4299 has 4300 digits; 10^4300 - 1 also, with 14285 bits (counted);
  // 10^4300 has 4301 digits.
  struct Case {
    // The limit applies to digits and not to characters, so each value stands beside its negative:
    // -10^4299 has 4301 characters but 4300 digits and is accepted.
    num::BigInt b;
    bool ok;
  };
  const Case cases[] = {
      {pow10(4299), true},
      {-pow10(4299), true},
      {pow10(4300) - num::BigInt(1), true},
      {num::BigInt(1) - pow10(4300), true},
      {pow10(4300), false},
      {-pow10(4300), false},
      {pow10(4300) + num::BigInt(1), false},
      {pow10(5000), false},
      {num::BigInt(2).pow(1000000), false},
  };
  for (const Case& c : cases) {
    if (c.ok) {
      auto r = num::bigint_text(c.b);
      ASSERT_TRUE(r.ok()) << c.b.bit_length() << " bits";
      EXPECT_EQ(r.value(), c.b.to_decimal());
      // The minus sign is taken off before counting; every accepted case in the table has exactly
      // 4300 digits.
      size_t digits = r.value().size() - (c.b.sign() < 0 ? 1 : 0);
      EXPECT_EQ(digits, 4300u);
    } else {
      expect_refused(c.b);
    }
  }
  // 10^4300 - 1 has the same bit length and is accepted, while this value is refused, so at 14285
  // bits the length alone cannot decide and the digits must be counted.
  EXPECT_EQ(pow10(4300).bit_length(), 14285u);
  auto r = num::bigint_text(pow10(4299));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "1" + std::string(4299, '0'));
}

TEST(BigIntText, BitLengthBoundariesMatchPython) {
  // For each bit length around the shortcut bounds: the smallest and the
  // largest magnitude of that length and random ones, both signs. python3
  // (with its own limit lifted) says how many digits each has.
  gmp_randstate_t st;
  gmp_randinit_default(st);
  gmp_randseed_ui(st, 4300);
  std::vector<num::BigInt> values;
  // 10^4300 is about 2^14284.29. Up to 14284 bits every value therefore fits in 4300 digits, from
  // 14286 bits none does, and 14285 bits holds both kinds.
  for (uint64_t bits = 14280; bits <= 14292; ++bits) {
    num::BigInt lo = num::BigInt(2).pow(bits - 1);
    num::BigInt hi = num::BigInt(2).pow(bits) - num::BigInt(1);
    values.push_back(lo);
    values.push_back(hi);
    values.push_back(-hi);
    for (int i = 0; i < 6; ++i) {
      num::BigInt r;
      // The random part fills the bits below the top one, and setting the top bit then gives
      // exactly the wanted length; without it the number could be shorter.
      mpz_urandomb(r.raw(), st, bits - 1);
      mpz_setbit(r.raw(), bits - 1);
      if (i % 2) mpz_neg(r.raw(), r.raw());
      values.push_back(r);
    }
  }
  values.push_back(pow10(4300) - num::BigInt(1));
  values.push_back(pow10(4300));
  // The GMP state owns memory that has to be released by hand, and nothing draws from it after
  // this point.
  gmp_randclear(st);

  std::string input;
  // to_decimal also writes values past the 4300 digits, which bigint_text would refuse.
  for (const num::BigInt& b : values) input += b.to_decimal() + "\n";
  // The limit has to be lifted before the loop, because it applies to int() reading the line as
  // well as to str().
  const char* script =
      "import sys\n"
      "sys.set_int_max_str_digits(0)\n"
      "for line in open(sys.argv[1]):\n"
      "    x = int(line)\n"
      "    s = str(x)\n"
      "    print('%d %d %s' % (x.bit_length(), len(str(abs(x))), s))\n";
  std::vector<std::string> expected = run_python(script, input);
  ASSERT_EQ(expected.size(), values.size()) << "python3 did not answer every case";
  int ok_count = 0, refused_count = 0, counted_ok = 0, counted_refused = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    std::istringstream ss(expected[i]);
    uint64_t bits = 0;
    size_t digits = 0;
    std::string text;
    ss >> bits >> digits >> text;
    const num::BigInt& b = values[i];
    // The bit length is that of the magnitude, so a value and its negative agree with Python
    // alike.
    ASSERT_EQ(b.bit_length(), bits);
    auto r = num::bigint_text(b);
    if (digits <= 4300) {
      ASSERT_TRUE(r.ok()) << bits << " bits, " << digits << " digits";
      EXPECT_EQ(r.value(), text);
      ++ok_count;
      // Accepted values above 14284 bits are those of 14285 bits that lie below 10^4300.
      if (bits > 14284) ++counted_ok;
    } else {
      expect_refused(b);
      ++refused_count;
      // Refused values up to 14288 bits include 10^4300 itself and every sample of 14286 to 14288
      // bits.
      if (bits <= 14288) ++counted_refused;
    }
  }
  // The sample reaches both answers inside the counted band.
  EXPECT_GT(ok_count, 0);
  EXPECT_GT(refused_count, 0);
  EXPECT_GT(counted_ok, 0);
  EXPECT_GT(counted_refused, 0);
}

// ---------------------------------------------------------------------------
// the decimal reader

TEST(ReadDecimal, Grammar) {
  // prefix is the length of the longest decimal at the start, and whole holds when that prefix is
  // nonempty and covers the full text. An exponent mark counts only with digits after it: "5e3m"
  // gives 3, but "5em" and "1e+" give 1. The table also keeps out forms that strtod accepts, such
  // as "0x1p3", "inf" and "nan".
  struct Case {
    const char* text;
    size_t prefix;  // decimal_prefix
    bool whole;     // read_decimal gives a value
  };
  const Case cases[] = {
      {"12", 2, true},      {"-1.", 3, true},   {".5", 2, true},     {"+2.5e-3", 7, true},
      {"1E+9", 4, true},    {"-0", 2, true},    {"5em", 1, false},   {"5e3m", 3, false},
      {"1e", 1, false},     {"1e+", 1, false},  {"2.5e-", 3, false}, {"1..2", 2, false},
      {"1,5", 1, false},    {"1_0", 1, false},  {"1 ", 1, false},    {"+-3", 0, false},
      {"", 0, false},       {" 1", 0, false},   {"+", 0, false},     {".", 0, false},
      {"-.", 0, false},     {".e1", 0, false},  {"e1", 0, false},    {"0x1p3", 1, false},
      {"INF", 0, false},    {"inf", 0, false},  {"-infinity", 0, false}, {"nan", 0, false},
      {"nan(abc)", 0, false}, {"\xD9\xA1", 0, false},  // U+0661, a digit of another script
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num::decimal_prefix(c.text), c.prefix) << c.text;
    EXPECT_EQ(num::read_decimal(c.text).has_value(), c.whole) << c.text;
  }
}

// Texts around the hard places of decimal reading: halfway cases between
// neighbouring doubles, long digit strings, subnormals, and both ends of the
// double range (where the value becomes infinity or zero), with signs.
TEST(ReadDecimal, MatchesPythonFloat) {
  std::mt19937_64 rng(0x2ead0ec1ULL);
  // The pair near 2.47e-324 lies on either side of half the least subnormal, so one reads as zero
  // and the other as 5e-324. Likewise 1.7976931348623158e308 still rounds to the largest double,
  // while 1.797693134862316e308 becomes infinity. 9007199254740993 is a tie that goes down to the
  // even neighbour, and the 1 at the far end of the longer text breaks that tie upward.
  std::vector<std::string> texts = {"0",     "-0",   "+0.0e5", "1e-400", "-1e-400", "1e400",  "-1e999",
                                    "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9e-324",
                                    "1.7976931348623157e308",  "1.7976931348623158e308",  "1.797693134862316e308",
                                    "9007199254740993", "9007199254740993.000000000000000000001", "0.1",
                                    "123456789012345678901234567890", ".5", "5."};
  // The generator is captured by reference, so each call moves the shared sequence on; a copy
  // would repeat the same digits.
  auto digits = [&rng](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    if (rng() % 3 == 0) t += rng() % 2 ? '-' : '+';
    const size_t int_digits = rng() % 25;
    // Without integer digits there must be at least one fraction digit, since a lone point is not
    // a decimal.
    const size_t frac_digits = int_digits == 0 ? 1 + rng() % 25 : rng() % 25;
    t += digits(int_digits);
    // With no fraction digits a bare point is still written one time in four, which gives texts
    // such as "12.".
    if (frac_digits > 0 || rng() % 4 == 0) t += '.' + digits(frac_digits);
    if (rng() % 2) {
      t += rng() % 2 ? 'e' : 'E';
      const int e = static_cast<int>(rng() % 700) - 350;
      // to_string brings its own minus sign, so a plus is added only to exponents that are not
      // negative, and only to about half of those.
      t += (e >= 0 && rng() % 2) ? "+" + std::to_string(e) : std::to_string(e);
    }
    texts.push_back(t);
  }
  // Short decimals, as people write them: up to 17 digits with a point
  // anywhere and small exponents.
  for (int i = 0; i < 20000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    const std::string d = digits(1 + rng() % 17);
    // The point may fall before the first digit, as in ".12", or after the last, where it is
    // written only half of the time: "12." or "12".
    const size_t point = rng() % (d.size() + 1);
    t += d.substr(0, point) + (point < d.size() || rng() % 2 ? "." : "") + d.substr(point);
    if (rng() % 2) t += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
    texts.push_back(t);
  }
  // The hex form of a Python float is exact, so no second decimal conversion enters the
  // comparison.
  const char* script =
      "import sys\n"
      "out = [float(line.strip()).hex() for line in open(sys.argv[1])]\n"
      "sys.stdout.write('\\n'.join(out) + '\\n')\n";
  std::vector<std::string> expected = run_python(script, texts);
  ASSERT_EQ(expected.size(), texts.size()) << "python3 did not answer every case";
  int mismatches = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    std::optional<double> got = num::read_decimal(texts[i]);
    const std::string got_hex = got ? testing_oracle::hex_double(*got) : std::string("nothing");
    const double want = std::strtod(expected[i].c_str(), nullptr);  // C99 reads python's hex form
    // A text that read_decimal turns down counts as a mismatch too. Comparing bits also checks the
    // sign of zero, as for "-1e-400", which must give -0.0.
    if (!got || bits_of(*got) != bits_of(want)) {
      if (++mismatches <= 10) ADD_FAILURE() << texts[i] << ": got " << got_hex << ", python " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}
