// The number built-ins: float() and its text reader, int(), fsum(),
// factorial() and exact range products, on fixed tables and against python3.
#include <gtest/gtest.h>
#include <gmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "runtime/numbers.h"
#include "runtime/pympf.h"
#include "sym/expr.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

using namespace py;
using num::BigInt;
using num::Fraction;
using sym::Expr;
using testing_oracle::hex_bytes;
using testing_oracle::hex_double;
using testing_oracle::run_python;

namespace {

using namespace test_values;

// Folds a result into one string, so a test can compare the error kind and message in one step. A
// call that unexpectedly succeeds yields "ok" and fails the comparison, and error() is not read on
// a success.
std::string err(const PyResult<Value>& r) { return r.ok() ? "ok" : r.error().debug(); }

// The exact integer of an Int or BigInt result, as decimal text.
std::string int_text(const Value& v) {
  // Both integer tags print the same way, so a check through this helper proves the value but not
  // the representation. Tests that care about the tag check it separately.
  if (v.is(Tag::Int)) return std::to_string(v.as_int());
  if (v.is(Tag::BigInt)) return v.bigint().to_decimal();
  // This text can never equal a decimal number, so a result of the wrong kind shows up as a
  // mismatch.
  return "not an integer";
}

}  // namespace

// ===========================================================================
// float()

TEST(ParseFloat, AcceptedTexts) {
  struct Case {
    std::string text;
    double value;
  };
  // The last two rows are exact ties. 9007199254740993 is 2^53 + 1, halfway between 2^53 and 2^53
  // + 2, and goes down to the even mantissa. 9007199254740995 is 2^53 + 3 and goes up to 2^53 + 4
  // for the same reason.
  const Case cases[] = {
      {" 1_000.5 ", 1000.5},
      {"1e5", 100000.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"-0", -0.0},
      {"+1E-3", 0.001},
      {"1_0e1_0", 10e10},
      {"00012.50", 12.5},
      {"1e+5", 1e5},
      {"\t\n\v\f\r 7 \r\n", 7.0},
      {"\xc2\xa0" "2.5" "\xe3\x80\x80", 2.5},         // no-break space, ideographic space
      {"\xe2\x80\x89-3\xc2\x85", -3.0},                // thin space, next line
      {"0.1", 0.1},
      {"2.2250738585072011e-308", 2.225073858507201e-308},  // just below the normal range
      {"4.9406564584124654e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},   // just above half the smallest subnormal
      {"2.4703282292062327e-324", 0.0},      // just below: rounds to zero
      {"1.7976931348623158e308", 1.7976931348623157e308},
      {"1.7976931348623159e308", kInf},      // rounds past the largest double
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1e99999999999999999999999", kInf},
      {"0e99999999999999999999999", 0.0},
      {"9007199254740993", 9007199254740992.0},  // ties to even
      {"9007199254740995", 9007199254740996.0},
  };
  for (const Case& c : cases) {
    // The flag reports syntax only. Texts out of range, such as "1e400" or "1e-400", are still
    // accepted and give infinity or zero.
    auto [ok, x] = parse_float(c.text);
    EXPECT_TRUE(ok) << c.text;
    // Bits are compared because 0.0 == -0.0 holds, so a plain comparison would miss a lost sign in
    // "-0" or "-1e-400".
    EXPECT_EQ(bits_of(x), bits_of(c.value)) << c.text << " gave " << hex_double(x);
  }
}

TEST(ParseFloat, SpecialNames) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"INFINITY", kInf}, {"-Inf", -kInf}, {"+inf", kInf}, {" iNfInItY ", kInf},
                        {"-infinity", -kInf}};
  for (const Case& c : cases) {
    auto [ok, x] = parse_float(c.text);
    EXPECT_TRUE(ok) << c.text;
    // Plain equality is enough for infinities, as it tells the two signs apart. NaN is unequal
    // even to itself, so those names get their own loop.
    EXPECT_EQ(x, c.value) << c.text;
  }
  for (const char* t : {"nan", "NaN", "-nan", "+NAN", " nan\n"}) {
    auto [ok, x] = parse_float(t);
    EXPECT_TRUE(ok) << t;
    EXPECT_TRUE(std::isnan(x)) << t;
    EXPECT_FALSE(std::signbit(x)) << t;  // a "-" does not change the NaN
  }
}

TEST(ParseFloat, RejectedTexts) {
  // The elements are std::string so that the entry with an embedded NUL keeps both bytes; taken as
  // a C string it would shrink to "1", which is valid. Literals such as "\x1c" "1" are split
  // because a hex escape would otherwise swallow the digit after it.
  const std::string rejected[] = {
      "1__0", "_1", "1_", "1_.5", "1._5", "", "+", "-", "--1", "+-1", "e5", ".", "1e", "1.2.3", "0x10",
      "1,5", "infinit", "infinityy", "nana", "in f", "1e_5", "1_e5", "1e5_", "+_1", "1 0", "1.5f", "E5",
      ".e5", "1e+", "1e-", "1e+-5", "1.5e5.5", "   ", "- 1", "1-", "1+1", "١", "\xef\xbc\x91",  // Arabic-Indic, fullwidth one
      "\x1c" "1", "1\x1f",  // U+001C..U+001F are not white space here
      "\xc2" "1", "1\xe3\x80", "\xff", std::string("1\0", 2), "\xe2\x80\x8b" "1",  // broken UTF-8, NUL, zero-width space
  };
  for (const std::string& t : rejected) {
    auto [ok, x] = parse_float(t);
    EXPECT_FALSE(ok) << "'" << t << "'";
    // A refused text must also yield exactly 0.0, not the value of the part read before the error.
    EXPECT_EQ(x, 0.0) << "'" << t << "'";
  }
}

TEST(Float, Conversions) {
  EXPECT_EQ(float_(S(" 1_000.5 ")).value().as_float(), 1000.5);
  EXPECT_EQ(err(float_(S("1__0"))), "Value(\"could not convert string to float: '1__0'\")");
  EXPECT_EQ(err(float_(S(""))), "Value(\"could not convert string to float: ''\")");
  // The message quotes the argument with its outer spaces, although the reader itself skips them.
  EXPECT_EQ(err(float_(S(" x "))), "Value(\"could not convert string to float: ' x '\")");
  EXPECT_EQ(float_(I(3)).value().as_float(), 3.0);
  EXPECT_EQ(float_(Value::from_bool(true)).value().as_float(), 1.0);
  EXPECT_EQ(float_(Value::from_fraction(Fraction::from_i64(1, 3))).value().as_float(), 1.0 / 3.0);
  EXPECT_EQ(float_(Big(pow10(30))).value().as_float(), 1e30);
  // 2^1024 lies just beyond the largest double. An integer that large is an error, whereas a text
  // that large, such as "1e400", reads as infinity.
  EXPECT_EQ(err(float_(Big(BigInt(2).pow(1024)))), "Overflow");
  EXPECT_EQ(float_(Value::from_expr(Expr::pi())).value().as_float(), 3.141592653589793);
  EXPECT_EQ(err(float_(Value::from_expr(Expr::symbol("x")))), "Type(\"Cannot convert expression to float\")");
  EXPECT_EQ(err(float_(Value::none())), "Type(\"a number is required\")");
  // A complex value is refused even when its imaginary part is zero.
  EXPECT_EQ(err(float_(Value::from_complex(1, 0))), "Type(\"a number is required\")");
  Value f = F(2.5);
  EXPECT_EQ(float_(f).value().as_float(), 2.5);
}

// ===========================================================================
// int()

TEST(Int, Texts) {
  struct Case {
    std::string text;
    std::string value;
  };
  const Case accepted[] = {
      {" -42 ", "-42"}, {"+7", "7"}, {"0_0_7", "7"}, {"0012", "12"}, {"-0", "0"},
      {"9223372036854775807", "9223372036854775807"}, {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "9223372036854775808"}, {"1_000_000_000_000_000_000_000", "1000000000000000000000"},
      {"\xe3\x80\x80" "5\xc2\xa0", "5"},
  };
  for (const Case& c : accepted) EXPECT_EQ(int_text(int_(S(c.text)).value()), c.value) << c.text;
  // These three lines pin the switch of representation: 2^63 - 1 and -2^63 still fit an Int, and
  // 2^63 is the first positive value that needs a BigInt.
  EXPECT_TRUE(int_(S("9223372036854775807")).value().is(Tag::Int));
  EXPECT_TRUE(int_(S("9223372036854775808")).value().is(Tag::BigInt));
  EXPECT_TRUE(int_(S("-9223372036854775808")).value().is(Tag::Int));

  // "1.0" and "1e3" are in this list because int() takes no fraction or exponent, though float()
  // reads such texts.
  const std::string rejected[] = {"1__0", "_1", "1_", "-", "+", "", " ", "1.0", "1e3", "0x1f", "١٢", "\xef\xbc\x91",
                                  "--1", "+-1", "- 1", "1 2", "_", "-_1", "\x1c" "1"};
  for (const std::string& t : rejected) {
    Value s = S(t);
    auto r = int_(s);
    // An assertion rather than an expectation, because the next lines read error(), which needs a
    // failed result.
    ASSERT_FALSE(r.ok()) << t;
    EXPECT_EQ(r.error().kind, ErrKind::Value) << t;
    EXPECT_TRUE(r.error().message.starts_with("invalid literal for int() with base 10: '")) << r.error().message;
  }
  // The message quotes the text as passed in, untrimmed.
  EXPECT_EQ(err(int_(S(" 1.0 "))), "Value(\"invalid literal for int() with base 10: ' 1.0 '\")");
}

TEST(Int, DigitLimit) {
  // Exactly 4300 digits, the longest text that int() still converts.
  std::string digits(4300, '7');
  Value r = int_(S(digits)).value();
  EXPECT_TRUE(r.is(Tag::BigInt));
  EXPECT_EQ(r.bigint().to_decimal(), digits);
  // Leading zeros count as digits; underscores do not.
  EXPECT_EQ(int_text(int_(S(std::string(4300, '0'))).value()), "0");
  std::string spaced = digits;
  spaced.insert(1, "_");
  // The text has 4302 characters, but the sign and the underscore are not counted, so it stays at
  // 4300 digits and passes.
  EXPECT_TRUE(int_(S("-" + spaced)).ok());
  const char* limit =
      "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
      "sys.set_int_max_str_digits() to increase the limit\")";
  EXPECT_EQ(err(int_(S(digits + "1"))), limit);
  // The limit applies to the digits written, not to the size of the value: 4301 zeros are refused
  // although they mean 0.
  EXPECT_EQ(err(int_(S(std::string(4301, '0')))), limit);
  // The spaces, the sign and the underscore are left out of the count, so the message must again
  // say 4301.
  EXPECT_EQ(err(int_(S(" -" + digits + "_1 "))), limit);
  // Invalid text is reported as such even when long.
  EXPECT_EQ(int_(S(digits + digits + "x")).error().message.substr(0, 40), "invalid literal for int() with base 10: ");
}

TEST(Int, Numbers) {
  struct Case {
    const char* what;
    Value v;
    std::string expect;  // decimal text or an error's debug text
  };
  pympf::Mpf m(128);
  // The 128-bit number holds exactly the double nearest to -7.9, and int() must cut it to -7.
  mpfr_set_d(m.raw(), -7.9, MPFR_RNDN);
  // Fractions are cut toward zero, not floored: -2.7 gives -2, and -7/2 gives -3 where a floor
  // would give -4. NaN is a Value error, while either infinity is an Overflow.
  const Case cases[] = {
      {"-2.7", F(-2.7), "-2"},
      {"2.7", F(2.7), "2"},
      {"-0.5", F(-0.5), "0"},
      {"1e20", F(1e20), "100000000000000000000"},
      {"2^63", F(9223372036854775808.0), "9223372036854775808"},
      {"-2^63", F(-9223372036854775808.0), "-9223372036854775808"},
      {"NaN", F(kNan), "Value(\"cannot convert float NaN to integer\")"},
      {"inf", F(kInf), "Overflow"},
      {"-inf", F(-kInf), "Overflow"},
      {"Fraction -7/2", Value::from_fraction(Fraction::from_i64(-7, 2)), "-3"},
      {"Fraction 7/2", Value::from_fraction(Fraction::from_i64(7, 2)), "3"},
      {"Fraction 10^30/7", Value::from_fraction(Fraction(pow10(30), BigInt(7))), "142857142857142857142857142857"},
      {"True", Value::from_bool(true), "1"},
      {"False", Value::from_bool(false), "0"},
      {"Int", I(-5), "-5"},
      {"BigInt", Big(pow10(25)), "10000000000000000000000000"},
      {"Expr -7/2", Value::from_expr(Expr::number(Fraction::from_i64(-7, 2))), "-3"},
      {"Expr pi", Value::from_expr(Expr::pi()), "3"},
      {"Expr x", Value::from_expr(Expr::symbol("x")), "Type(\"Cannot convert expression to float\")"},
      {"Mpf -7.9", Value::from_mpf(m), "-7"},
      {"None", Value::none(), "Type(\"unsupported operand for int\")"},
      {"Complex", Value::from_complex(1, 0), "Type(\"unsupported operand for int\")"},
      {"List", Value::from_list({}), "Type(\"unsupported operand for int\")"},
  };
  for (const Case& c : cases) {
    auto r = int_(c.v);
    // The expect column holds either digits or an error's debug text, so both outcomes go through
    // one comparison.
    EXPECT_EQ(r.ok() ? int_text(r.value()) : r.error().debug(), c.expect) << c.what;
  }
  // A large double converts exactly.
  BigInt exact;
  // The double 1e308 is not exactly 10^308, so the expected digits come from GMP's exact
  // conversion of the same double and not from a power of ten.
  mpz_set_d(exact.raw(), 1e308);
  EXPECT_EQ(int_(F(1e308)).value().bigint().to_decimal(), exact.to_decimal());
  EXPECT_TRUE(int_(F(1e20)).value().is(Tag::BigInt));
  // -2^63 is exactly representable as a double and is the lowest Int, so it must not spill into a
  // BigInt.
  EXPECT_TRUE(int_(F(-9223372036854775808.0)).value().is(Tag::Int));
}

// ===========================================================================
// fsum

TEST(Fsum, Table) {
  // From 2^53 on, neighbouring doubles are 2 apart, so 2^53 + 1 is a tie and rounds to the even
  // 2^53. An extra 1e-16 puts the exact sum above the tie, and the result must be 2^53 + 2. Adding
  // from left to right would lose that 1e-16.
  const double two53 = 9007199254740992.0;
  struct Case {
    const char* what;
    std::vector<double> items;
    double expect;
  };
  // An infinity survives alone but becomes NaN as soon as a number is added to it, and two 1e308
  // also end in NaN, not in an error. A lone -0.0 keeps its sign, while 0.1 - 0.1 gives a positive
  // zero.
  const Case cases[] = {
      {"ten times 0.1", std::vector<double>(10, 0.1), 1.0},
      {"cancellation", {1e100, 1.0, -1e100, 1e-100, 1e50, -1.0, -1e50}, 1e-100},
      {"empty", {}, 0.0},
      {"half-even correction", {two53, 1.0, 1e-16}, two53 + 2.0},
      {"tie stays even", {two53, 1.0}, two53},
      {"overflowing partial sum is NaN", {1e308, 1e308}, kNan},
      {"single infinity", {kInf}, kInf},
      {"single -infinity", {-kInf}, -kInf},
      {"infinity and a number is NaN", {kInf, 1.0}, kNan},
      {"NaN", {1.0, kNan}, kNan},
      {"a single negative zero", {-0.0}, -0.0},
      {"exact cancellation", {0.1, -0.1}, 0.0},
      {"huge and tiny", {1e308, -1e308, 5e-324}, 5e-324},
      {"large sum", {1e308, 1e307, -1e308}, 1e307},
  };
  for (const Case& c : cases) {
    auto r = fsum(Value::from_f64_list(c.items));
    ASSERT_TRUE(r.ok()) << c.what;
    double got = r.value().as_float();
    // NaN needs its own branch: it never compares equal, and its payload bits are not part of what
    // is checked.
    if (std::isnan(c.expect)) {
      EXPECT_TRUE(std::isnan(got)) << c.what;
    } else {
      EXPECT_EQ(bits_of(got), bits_of(c.expect)) << c.what << " gave " << hex_double(got);
    }
  }
}

TEST(Fsum, ItemsAndErrors) {
  // Items of different kinds are converted one by one: 1 + True + 1/2 is 1 + 1 + 0.5 = 2.5.
  EXPECT_EQ(fsum(Value::from_list({I(1), Value::from_bool(true), Value::from_fraction(Fraction::from_i64(1, 2))}))
                .value()
                .as_float(),
            2.5);
  EXPECT_EQ(fsum(Value::from_tuple({F(0.5), F(0.25)})).value().as_float(), 0.75);
  EXPECT_EQ(err(fsum(I(1))), "Type(\"object is not iterable\")");
  EXPECT_EQ(err(fsum(Value::from_list({I(1), S("a"), Value::none()}))), "Type(\"a number is required\")");
  // 2^1100 fails while the item is converted to a double, so the result is an error. This differs
  // from doubles whose partial sum overflows, which give NaN.
  EXPECT_EQ(err(fsum(Value::from_list({Big(BigInt(2).pow(1100))}))), "Overflow");
  // Charges nothing.
  const uint64_t c0 = WorkBudget::count();
  (void)fsum(Value::from_f64_list(std::vector<double>(50, 0.1)));
  EXPECT_EQ(WorkBudget::count(), c0);
}

TEST(Fsum, RandomFiniteListsMatchPython) {
  // The fixed seed repeats the same lists on each run, so the list index in a failure message can
  // be found again.
  std::mt19937_64 rng(4242);
  std::vector<std::vector<double>> lists;
  std::string input;
  for (int i = 0; i < 600; ++i) {
    // Lengths run from 0 to 59. An empty list becomes a blank input line, for which the script
    // still prints a zero, so output lines and lists stay paired.
    size_t n = rng() % 60;
    std::vector<double> xs;
    for (size_t k = 0; k < n; ++k) {
      double x;
      switch (rng() % 4) {
        // The shift leaves an integer of at most 52 bits plus sign, which a double holds exactly.
        // The scale then runs from 2^-100 to 2^99.
        case 0: x = std::ldexp(static_cast<double>(static_cast<int64_t>(rng()) >> 11), static_cast<int>(rng() % 200) - 100); break;
        // The same with scales from 2^-1100 to 2^799, which reaches subnormals and puts items of
        // hugely different size in one list.
        case 1: x = std::ldexp(static_cast<double>(static_cast<int64_t>(rng()) >> 11), static_cast<int>(rng() % 1900) - 1100); break;
        case 2: x = (rng() % 2 ? 1 : -1) * 0.1 * static_cast<double>(rng() % 10); break;
        // Negates an earlier item, whole or halved, so that large parts cancel and the small
        // remainders decide the result.
        default: x = xs.empty() ? 1.0 : -xs[rng() % xs.size()] * (rng() % 2 ? 1.0 : 0.5); break;  // cancellations
      }
      // With at most 59 items of up to 1e300, a sum stays below 1e302. No list can then reach the
      // overflow case, which the runtime answers with NaN.
      if (!std::isfinite(x) || std::fabs(x) > 1e300) x = 1.0;
      xs.push_back(x);
    }
    std::string line;
    // Hexadecimal text carries each double exactly; decimal text could add a rounding of its own.
    for (double x : xs) line += hex_double(x) + " ";
    input += line + "\n";
    lists.push_back(std::move(xs));
  }
  const char* script = R"PY(
import sys, math
for line in open(sys.argv[1]):
    print(math.fsum(float.fromhex(t) for t in line.split()).hex())
)PY";
  std::vector<std::string> lines = run_python(script, input);
  // Results are paired by index, so a missing line must stop the test before lines[i] is read.
  ASSERT_EQ(lines.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    double got = fsum(Value::from_f64_list(lists[i])).value().as_float();
    // strtod also reads the hexadecimal form printed by the script, so the expected value comes
    // back without rounding.
    double want = std::strtod(lines[i].c_str(), nullptr);
    // python drops a zero running sum that the runtime keeps as -0.0 or 0.0;
    // zeros are compared by value.
    if (want == 0.0) {
      EXPECT_EQ(got, 0.0) << i;
    } else {
      EXPECT_EQ(bits_of(got), bits_of(want)) << "list " << i << ": " << hex_double(got) << " vs " << lines[i];
    }
  }
}

// ===========================================================================
// factorial and products

TEST(Factorial, Table) {
  EXPECT_EQ(int_text(factorial(I(0)).value()), "1");
  EXPECT_EQ(int_text(factorial(I(1)).value()), "1");
  EXPECT_EQ(int_text(factorial(I(5)).value()), "120");
  Value f20 = factorial(I(20)).value();
  // 20! is the last factorial below 2^63; 21! is about 5.1e19 and must come back as a BigInt.
  EXPECT_TRUE(f20.is(Tag::Int));
  EXPECT_EQ(f20.as_int(), 2432902008176640000);
  Value f21 = factorial(I(21)).value();
  EXPECT_TRUE(f21.is(Tag::BigInt));
  EXPECT_EQ(int_text(f21), "51090942171709440000");
  // A bool is refused here, although int() and fsum() take it as 1.
  EXPECT_EQ(err(factorial(Value::from_bool(true))), "Type(\"factorial() only accepts integral values\")");
  EXPECT_EQ(err(factorial(F(5.0))), "Type(\"factorial() only accepts integral values\")");
  // A BigInt argument gets the same message as a float or a text; of the kinds tried here, only an
  // Int is accepted.
  EXPECT_EQ(err(factorial(Big(pow10(30)))), "Type(\"factorial() only accepts integral values\")");
  EXPECT_EQ(err(factorial(S("5"))), "Type(\"factorial() only accepts integral values\")");
  EXPECT_EQ(err(factorial(I(-1))), "Value(\"factorial() not defined for negative values\")");
  EXPECT_EQ(err(factorial(I(INT64_MIN))), "Value(\"factorial() not defined for negative values\")");
  // 200000 is the largest argument accepted, and the next test computes it. This is the first one
  // refused.
  EXPECT_EQ(err(factorial(I(200001))), "Unsupported(\"an integer beyond 64 bits\")");
  EXPECT_EQ(err(factorial(I(INT64_MAX))), "Unsupported(\"an integer beyond 64 bits\")");
}

TEST(Factorial, ValuesMatchPython) {
  const std::vector<int64_t> ns = {0, 1, 2, 3, 15, 16, 17, 18, 19, 20, 21, 22, 33, 34, 100, 257, 1000, 4321, 20000, 200000};
  std::string input;
  for (int64_t n : ns) input += std::to_string(n) + "\n";
  // The full digits of small ones; for large ones the bit length and the
  // residue modulo a large prime.
  const char* script = R"PY(
import sys, math
P = 2**127 - 1
for line in open(sys.argv[1]):
    f = math.factorial(int(line))
    print(f.bit_length(), f % P, str(f) if f.bit_length() < 4000 else '-')
)PY";
  std::vector<std::string> lines = run_python(script, input);
  ASSERT_EQ(lines.size(), ns.size());
  // Must stay equal to P in the script, or the residues would not match.
  BigInt p = BigInt(2).pow(127) - BigInt(1);
  for (size_t i = 0; i < ns.size(); ++i) {
    Value v = factorial(I(ns[i])).value();
    // Small factorials come back as Int and larger ones as BigInt; both are lifted to BigInt so
    // that the steps below are the same.
    BigInt b = v.is(Tag::Int) ? BigInt(v.as_int()) : v.bigint();
    BigInt q, r;
    BigInt::floor_divmod(b, p, q, r);
    // Rebuilds the script's output line: bit length, residue, then the digits or "-". Below 4000
    // bits a number has at most about 1205 digits, which keeps python's str() under its own digit
    // limit. The script must use the same threshold.
    std::string got = std::to_string(b.bit_length()) + " " + r.to_decimal() + " " +
                      (b.bit_length() < 4000 ? b.to_decimal() : "-");
    EXPECT_EQ(got, lines[i]) << "factorial(" << ns[i] << ")";
  }
}

TEST(ProductRange, Table) {
  struct Case {
    int64_t lo, hi;
    std::string expect;
  };
  // An empty range, lo above hi, gives the empty product 1. An odd number of negative factors
  // gives a negative result, as in -3..-1 with -6, and a range across zero gives 0. The rows at
  // the ends of int64 catch overflow in hi - lo or in a counter stepped past hi.
  const Case cases[] = {
      {5, 4, "1"},
      {INT64_MAX, INT64_MIN, "1"},
      {3, 3, "3"},
      {-3, -1, "-6"},
      {-4, -1, "24"},
      {-2, 2, "0"},
      {1, 17, "355687428096000"},
      {-17, -1, "-355687428096000"},
      {INT64_MAX - 1, INT64_MAX, "85070591730234615838173535747377725442"},
      {INT64_MIN, INT64_MIN + 1, "85070591730234615856620279821087277056"},
  };
  for (const Case& c : cases) EXPECT_EQ(product_range(c.lo, c.hi).to_decimal(), c.expect) << c.lo << ".." << c.hi;
  // A long range is split in halves; the result is the same product.
  BigInt slow(1);
  // Multiplies the 38 factors one at a time as an independent reference; their number is even, so
  // the product is positive.
  for (int64_t i = -40; i <= -3; ++i) slow = slow * BigInt(i);
  EXPECT_EQ(product_range(-40, -3).to_decimal(), slow.to_decimal());
}

TEST(ToBigint, Kinds) {
  EXPECT_EQ(to_bigint(Value::from_bool(true))->to_decimal(), "1");
  EXPECT_EQ(to_bigint(I(-7))->to_decimal(), "-7");
  EXPECT_EQ(to_bigint(I(INT64_MIN))->to_decimal(), "-9223372036854775808");
  EXPECT_EQ(to_bigint(Big(pow10(30)))->to_decimal(), pow10(30).to_decimal());
  EXPECT_FALSE(to_bigint(F(1.0)).has_value());
  // Only the kind counts, not the value: the fraction 3 is whole, yet it yields no integer.
  EXPECT_FALSE(to_bigint(Value::from_fraction(Fraction(3))).has_value());
  EXPECT_FALSE(to_bigint(S("1")).has_value());
}

// ===========================================================================
// float() and int() of texts against python3

TEST(NumberTextOracle, FloatAndIntMatchPython) {
  // ASCII texts only: python also reads digits of other scripts and counts
  // U+001C..U+001F as white space, which the runtime does not.
  std::vector<std::string> texts = {
      "0", "-0", "+0", "1", "-1", "+1", " 12 ", "\t12\n", "1_2", "1__2", "_12", "12_", "1_2_3", "0_0", "00",
      "0012", "1.5", "1.", ".5", ".", "-.5", "+.5", "1e5", "1E5", "1e+5", "1e-5", "1e05", "1e", "e1", "1e+",
      "1.e5", ".1e5", "1._5", "1_.5", "1.5_", "1_e5", "1e_5", "1e5_0", "1e5_", "1.2.3", "1e2e3", "0x10", "0b1",
      "0o7", "1,5", "1 5", "inf", "INF", "-inf", "+inf", "infinity", "-Infinity", "infinit", "nan", "-nan",
      "+NaN", "nan1", "", " ", "+", "-", "--1", "+-1", "-+1", "- 1", "1-", "\v1\f", "\r1", "1e400", "-1e400",
      "1e-400", "1e-320", "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
      "1.7976931348623158e308", "1.7976931348623159e308", "9007199254740993", "123456789012345678901234567890",
      "0.1000000000000000055511151231257827021181583404541015625", "1e99999999999999999999", "1e-99999999999999999",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "1_000_000", "+_1", "-_1", "1__", "1.0", "1e3", "0x1f", "12abc", "abc", "١", "x1"};
  std::mt19937_64 rng(5);
  // The characters are those that matter to number syntax, so that random texts often come close
  // to valid numbers.
  const char alphabet[] = "0123456789_.eE+- ";
  for (int i = 0; i < 1500; ++i) {
    std::string t;
    size_t n = 1 + rng() % 10;
    // sizeof counts the terminating NUL, so one is subtracted to draw from the 17 real characters
    // only.
    for (size_t k = 0; k < n; ++k) t += alphabet[rng() % (sizeof alphabet - 1)];
    texts.push_back(t);
  }
  // Long runs of digits with exponents down to -699 give far more digits than a double can hold
  // and reach both ends of its range. The dot makes each of them invalid for int().
  for (int i = 0; i < 50; ++i) texts.push_back(std::string(1 + rng() % 400, static_cast<char>('0' + rng() % 10)) +
                                               "." + std::string(rng() % 400, '3') + "e-" + std::to_string(rng() % 700));
  std::string input;
  // Texts may hold newlines or non-ASCII bytes, so they travel as hex, one per line; the empty
  // text becomes a blank line.
  for (const std::string& t : texts) input += hex_bytes(t) + "\n";
  const char* script = R"PY(
import sys
out = []
for line in open(sys.argv[1]):
    s = bytes.fromhex(line.strip()).decode('utf-8')
    try: f = float(s).hex()
    except ValueError: f = 'E'
    try: i = str(int(s))
    except ValueError: i = 'E'
    out.append(f + ' ' + i)
print('\n'.join(out))
)PY";
  std::vector<std::string> lines = run_python(script, input);
  ASSERT_EQ(lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    if (t == "١") continue;  // python reads it as 1; here it is not a number
    auto [ok, x] = parse_float(t);
    // Uses the words python prints: "E" for a refused text, then nan, inf or -inf. An empty string
    // here means a finite number that is still to be formatted.
    std::string f = !ok ? "E" : std::isnan(x) ? "nan" : std::isinf(x) ? (x > 0 ? "inf" : "-inf") : "";
    if (ok && f.empty()) {
      char buf[64];
      // python's hex(): 0x1.8000000000000p+0 style, with 13 fraction digits.
      if (x == 0.0) {
        // Zero is handled apart because it has no leading 1 bit for the code below to remove.
        std::snprintf(buf, sizeof buf, "%s0x0.0p+0", std::signbit(x) ? "-" : "");
      } else {
        int e;
        // python writes the mantissa as 1.x, twice what frexp returns, so the printed exponent is
        // e - 1. For 3.0, m is 0.75 and e is 2; 0.75 * 2^53 minus the leading 2^52 leaves
        // 0x8000000000000, printed as 0x1.8000000000000p+1.
        double m = std::frexp(std::fabs(x), &e);  // [0.5, 1)
        uint64_t mant;
        // e >= -1021 means that |x| is at least 2^-1022, the smallest normal double.
        if (e >= -1021) {
          mant = static_cast<uint64_t>(std::ldexp(m, 53)) - (uint64_t{1} << 52);
          std::snprintf(buf, sizeof buf, "%s0x1.%013llxp%+d", x < 0 ? "-" : "", static_cast<unsigned long long>(mant), e - 1);
        } else {
          // A subnormal is a whole multiple of 2^-1074, so this scaling gives its mantissa
          // exactly. 5e-324 becomes 1 and prints as 0x0.0000000000001p-1022.
          mant = static_cast<uint64_t>(std::ldexp(std::fabs(x), 1074));
          std::snprintf(buf, sizeof buf, "%s0x0.%013llxp-1022", x < 0 ? "-" : "", static_cast<unsigned long long>(mant));
        }
      }
      f = buf;
    }
    auto r = int_(S(t));
    // Only a Value error counts as "E", matching the script's except ValueError. An error of
    // another kind keeps its debug text and so fails the comparison.
    std::string iv = r.ok() ? int_text(r.value()) : (r.error().kind == ErrKind::Value ? "E" : r.error().debug());
    EXPECT_EQ(f + " " + iv, lines[i]) << "'" << t << "'";
  }
}
