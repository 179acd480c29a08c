// The math module: every name, the domain checks and error kinds, the exact
// integer paths, the own gamma and lgamma, and a differential run against
// python3's math module, which uses the same libm and the same Lanczos code.
#include <gtest/gtest.h>
#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "num/bigint.h"
#include "runtime/pymath.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::ErrKind;
using py::Tag;
using py::Value;

// The text must be bare hexadecimal digits with an optional minus sign: given an explicit base 16,
// mpz_set_str takes no 0x prefix.
num::BigInt big_hex(const std::string& hex) {
  num::BigInt b;
  mpz_set_str(b.raw(), hex.c_str(), 16);
  return b;
}

// Gives lowercase digits with a leading minus for negative values. This is the form python's
// format(r, 'x') prints and int(a, 16) reads, so it serves both for results and for the script's
// input.
std::string hex_of(const num::BigInt& b) {
  // With a null buffer GMP allocates the string itself, and the caller has to release it.
  char* s = mpz_get_str(nullptr, 16, b.raw());
  std::string out(s);
  void (*freefunc)(void*, size_t);
  // The string must go back through the deallocator GMP currently uses, which need not be free().
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  // GMP's deallocator also takes the block size, which for this string is its length plus the
  // terminating zero.
  freefunc(s, std::strlen(s) + 1);
  return out;
}

// A result as one comparable line: "F <bits>", "I <hex>", "B 0|1",
// "EV <text>", "EO", or "EX <kind>" for anything else.
std::string describe(const py::PyResult<Value>& r) {
  if (r.is_error()) {
    const auto& e = r.error();
    // The message is kept for Value errors, so the differential run compares the wording with
    // python's str(e) too.
    if (e.kind == ErrKind::Value) return "EV " + e.message;
    // Overflow drops its message, matching the bare "EO" the python script prints for
    // OverflowError.
    if (e.kind == ErrKind::Overflow) return "EO";
    return "EX " + e.debug();
  }
  // A PyResult can be neither an error nor ok, so this test has to come before value() is read.
  if (!r.ok()) return "EX not handled";
  const Value& v = r.value();
  switch (v.tag()) {
    case Tag::Float: {
      // All NaNs become one text, so their sign and payload bits do not count as differences.
      if (std::isnan(v.as_float())) return "F nan";
      char buf[32];
      // Printing the bits makes the comparison exact and keeps the zeros apart: 0.0 ends in
      // 0000000000000000 and -0.0 in 8000000000000000.
      std::snprintf(buf, sizeof buf, "F %016llx", static_cast<unsigned long long>(bits_of(v.as_float())));
      return buf;
    }
    // Int and BigInt share one form, so a comparison through describe() tests the number and not
    // which of the two tags holds it.
    case Tag::Int: return "I " + hex_of(num::BigInt(v.as_int()));
    case Tag::BigInt: return "I " + hex_of(v.bigint());
    case Tag::Bool: return std::string("B ") + (v.as_bool() ? "1" : "0");
    default: return "EX unexpected kind";
  }
}

// ---------------------------------------------------------------------------
// Fixed tables

struct Case {
  const char* name;
  Value arg;
  std::string expect;  // as by describe()
};

// The expected double passes through describe() as well, so both sides of a comparison are
// formatted by the same code.
std::string float_is(double d) { return describe(py::PyResult<Value>(Value::from_float(d))); }
std::string int_is(int64_t i) { return "I " + hex_of(num::BigInt(i)); }
std::string int_is(const num::BigInt& b) { return "I " + hex_of(b); }
const std::string kDomain = "EV math domain error";
const std::string kOverflow = "EO";
const std::string kNanInt = "EV cannot convert float NaN to integer";

TEST(MathCall, EdgeCases) {
  // 10^400 has no double, so it separates functions that work on the integer itself from those
  // that convert first: log10 answers 400.0, while isfinite reports the conversion's overflow.
  const num::BigInt e400 = pow10(400);
  // The expected bits include the sign of zero: gamma(-200.5) underflows to -0.0 and gamma(-201.5)
  // to 0.0, because gamma changes sign from one unit interval to the next below zero. For 1e300
  // the hexadecimal mantissa has 52 bits after its point, so the integer is that mantissa times
  // 2^(996 - 52) = 2^944.
  const Case cases[] = {
      {"sqrt", F(-0.0), float_is(-0.0)},
      {"sqrt", F(-1.0), kDomain},
      {"sqrt", F(-kInf), kDomain},
      {"sqrt", F(kNan), float_is(kNan)},
      {"sqrt", I(4), float_is(2.0)},
      {"sqrt", Value::from_bool(true), float_is(1.0)},
      {"sqrt", Q(9, 4), float_is(1.5)},
      {"log", F(0.0), kDomain},
      {"log", F(-0.0), kDomain},
      {"log", F(-1.0), kDomain},
      {"log", F(-kInf), kDomain},
      {"log", F(kInf), float_is(kInf)},
      {"log", F(kNan), float_is(kNan)},
      {"log", I(0), kDomain},
      {"log", Big(e400), float_is(921.0340371976182)},
      {"log", Big(-e400), kDomain},
      {"log10", Big(e400), float_is(400.0)},
      {"log2", Big(pow2(5000)), float_is(5000.0)},
      {"log2", I(1024), float_is(10.0)},
      {"log1p", F(-1.0), kDomain},
      {"log1p", F(-0.0), float_is(-0.0)},
      {"exp", F(1000.0), kOverflow},
      {"exp", F(kInf), float_is(kInf)},
      {"exp", F(-kInf), float_is(0.0)},
      {"exp", F(kNan), float_is(kNan)},
      {"exp", F(-1000.0), float_is(0.0)},
      {"expm1", F(710.0), kOverflow},
      {"sinh", F(-711.0), kOverflow},
      {"cosh", F(-kInf), float_is(kInf)},
      {"cosh", F(711.0), kOverflow},
      {"tanh", F(kInf), float_is(1.0)},
      {"asin", F(2.0), kDomain},
      {"asin", F(kNan), kDomain},
      {"acos", F(kNan), kDomain},
      {"acos", F(-1.0000000000000002), kDomain},
      {"asin", F(1.0), float_is(std::asin(1.0))},
      {"atanh", F(1.0), kDomain},
      {"atanh", F(-1.0), kDomain},
      {"atanh", F(kNan), float_is(kNan)},
      {"acosh", F(1.0), float_is(0.0)},
      {"acosh", F(0.9999999999999999), kDomain},
      {"sin", F(kInf), kDomain},
      {"cos", F(-kInf), kDomain},
      {"tan", F(kInf), kDomain},
      {"sin", F(kNan), float_is(kNan)},
      {"atan", F(kInf), float_is(std::atan(kInf))},
      {"erf", F(-kInf), float_is(-1.0)},
      {"erfc", F(-kInf), float_is(2.0)},
      {"fabs", F(-0.0), float_is(0.0)},
      {"fabs", I(-3), float_is(3.0)},
      {"degrees", F(1.0), float_is(57.29577951308232)},
      {"radians", F(180.0), float_is(180.0 * 0.017453292519943295)},
      {"isnan", F(kNan), "B 1"},
      {"isnan", I(3), "B 0"},
      {"isinf", F(-kInf), "B 1"},
      {"isinf", F(1e308), "B 0"},
      {"isfinite", F(kNan), "B 0"},
      {"isfinite", Big(pow10(30)), "B 1"},
      {"isfinite", Big(e400), kOverflow},  // the conversion's error
      // Rounding to integers, exact.
      {"floor", F(-2.5), int_is(-3)},
      {"ceil", F(-2.5), int_is(-2)},
      {"trunc", F(-2.5), int_is(-2)},
      {"floor", F(-0.0), int_is(0)},
      {"ceil", F(-0.5), int_is(0)},
      {"floor", F(1e300), int_is(big_hex("17e43c8800759c") * pow2(944))},  // 1e300 is 0x1.7e43c8800759cp+996
      {"floor", F(9223372036854775808.0), int_is(pow2(63))},
      {"floor", F(-9223372036854775808.0), int_is(INT64_MIN)},
      {"trunc", F(-1e20), int_is(-pow10(20))},
      {"floor", Q(-7, 2), int_is(-4)},
      {"ceil", Q(-7, 2), int_is(-3)},
      {"trunc", Q(-7, 2), int_is(-3)},
      {"floor", Q(7, 2), int_is(3)},
      {"ceil", Q(7, 2), int_is(4)},
      {"trunc", Q(7, 2), int_is(3)},
      {"ceil", Q(6, 3), int_is(2)},
      {"floor", I(INT64_MAX), int_is(INT64_MAX)},
      {"ceil", I(-5), int_is(-5)},
      {"trunc", Big(-e400), int_is(-e400)},
      {"floor", Value::from_bool(true), int_is(1)},
      {"floor", F(kNan), kNanInt},
      {"ceil", F(kNan), kNanInt},
      {"trunc", F(kNan), kNanInt},
      {"floor", F(kInf), kOverflow},
      {"ceil", F(-kInf), kOverflow},
      {"trunc", F(kInf), kOverflow},
      // gamma and lgamma.
      {"gamma", F(5.0), float_is(24.0)},
      {"gamma", F(23.0), float_is(1124000727777607680000.0)},
      {"gamma", F(0.5), float_is(1.7724538509055159)},
      {"gamma", F(0.0), kDomain},
      {"gamma", F(-0.0), kDomain},
      {"gamma", F(-1.0), kDomain},
      {"gamma", F(-1e300), kDomain},
      {"gamma", F(-kInf), kDomain},
      {"gamma", F(kInf), float_is(kInf)},
      {"gamma", F(kNan), float_is(kNan)},
      {"gamma", F(172.0), kOverflow},
      {"gamma", F(200.5), kOverflow},
      {"gamma", F(-200.5), float_is(-0.0)},
      {"gamma", F(-201.5), float_is(0.0)},
      // Near zero gamma is 1/x: 1/1e-30 is the double just below 1e30.
      {"gamma", F(1e-30), float_is(1.0 / 1e-30)},
      {"gamma", F(-1e-30), float_is(-1.0 / 1e-30)},
      {"gamma", F(5e-324), kOverflow},
      {"gamma", I(5), float_is(24.0)},
      {"lgamma", F(1.0), float_is(0.0)},
      {"lgamma", F(2.0), float_is(0.0)},
      {"lgamma", F(0.0), kDomain},
      {"lgamma", F(-3.0), kDomain},
      {"lgamma", F(-kInf), float_is(kInf)},
      {"lgamma", F(kInf), float_is(kInf)},
      {"lgamma", F(kNan), float_is(kNan)},
      {"lgamma", F(1e-30), float_is(-std::log(1e-30))},
      {"lgamma", F(1e308), kOverflow},
      // Names are matched exactly; the conversion comes first.
      {"cbrt", F(8.0), "EX Unsupported(\"math.cbrt\")"},
      {"Sqrt", F(4.0), "EX Unsupported(\"math.Sqrt\")"},
      {"factorial", I(5), "EX Unsupported(\"math.factorial\")"},
      {"", I(5), "EX Unsupported(\"math.\")"},
      {"cbrt", Value::from_str("8"), "EX Type(\"a number is required\")"},
      {"floor", Value::from_str("8"), "EX Type(\"a number is required\")"},
      {"sqrt", Value::none(), "EX Type(\"a number is required\")"},
      {"cbrt", Big(e400), kOverflow},
  };
  for (const Case& c : cases) {
    // Both sides are describe() texts, so a wrong error kind, result type or bit pattern shows up
    // as a plain string difference.
    EXPECT_EQ(describe(pymath::call(c.name, c.arg)), c.expect) << c.name;
  }
}

TEST(MathCall, EveryNameAnswers) {
  const char* names[] = {"sqrt",  "exp",   "expm1", "sinh",    "cosh",    "tanh",  "log",      "log2",
                         "log10", "log1p", "sin",   "cos",     "tan",     "asin",  "acos",     "atan",
                         "asinh", "acosh", "atanh", "erf",     "erfc",    "fabs",  "degrees",  "radians",
                         "floor", "ceil",  "trunc", "isnan",   "isinf",   "isfinite", "gamma", "lgamma"};
  // 0.5 lies inside the domain of the other names, so one argument is enough to show that a name
  // is known and which type it returns.
  for (const char* n : names) {
    // acosh needs an argument of at least 1.
    auto r = pymath::call(n, F(std::string_view(n) == "acosh" ? 1.5 : 0.5));
    // The assertion stops the test before value() is read from a failed result.
    ASSERT_TRUE(r.ok()) << n << " " << describe(r);
    Tag t = r.value().tag();
    std::string_view sv(n);
    // The three rounding functions return integers, the names beginning with "is" return bools,
    // and the rest return floats. A new name beginning with "is" would be expected to answer a
    // Bool.
    if (sv == "floor" || sv == "ceil" || sv == "trunc")
      EXPECT_EQ(t, Tag::Int) << n;
    else if (sv.substr(0, 2) == "is")
      EXPECT_EQ(t, Tag::Bool) << n;
    else
      EXPECT_EQ(t, Tag::Float) << n;
  }
}

TEST(MathCall, ExactPathsKeepTheValue) {
  // An Int or BigInt under floor/ceil/trunc is the same value, not a copy
  // through a double (which would lose digits).
  num::BigInt b = pow10(30) + num::BigInt(1);
  // Doubles near 10^30 are 2^47 apart, so a detour through one would lose the added 1.
  auto r = pymath::call("ceil", Big(b));
  ASSERT_TRUE(r.ok());
  // The tag is asserted first because the next check reads the value as a BigInt.
  ASSERT_EQ(r.value().tag(), Tag::BigInt);
  EXPECT_EQ(r.value().bigint(), b);
  // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold; a conversion
  // would turn it into 9007199254740992.
  auto s = pymath::call("trunc", I(9007199254740993));
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().as_int(), 9007199254740993);
  // A Fraction with a huge numerator stays exact.
  num::Fraction f(pow10(50) * num::BigInt(3) + num::BigInt(1), num::BigInt(3));
  // The fraction is (3·10^50 + 1) / 3, that is 10^50 + 1/3, and its floor is exactly 10^50.
  auto t = pymath::call("floor", Value::from_fraction(f));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.value().bigint(), pow10(50));
}

TEST(MathCall, BigIntegerLogarithm) {
  // Just below the double range the ordinary path runs; from the first
  // integer that rounds to infinity on, the big-integer path.
  num::BigInt edge = pow2(1024) - pow2(970);
  // The value edge = 2^1024 - 2^970 is halfway between the largest finite double, 2^1024 - 2^971,
  // and 2^1024. One less than edge still rounds down to the finite double; edge itself is a tie
  // that goes up and out of range.
  auto below = pymath::call("log2", Big(edge - num::BigInt(1)));
  ASSERT_TRUE(below.ok());
  // (1 - 2^-53) · 2^1024 spells out the largest finite double, 2^1024 - 2^971, which is what edge
  // - 1 converts to.
  EXPECT_EQ(below.value().as_float(), std::log2(std::ldexp(1.0 - std::ldexp(1.0, -53), 1024)));
  auto at = pymath::call("log2", Big(edge));
  ASSERT_TRUE(at.ok());
  EXPECT_EQ(at.value().as_float(), 1024.0);  // m rounds to 1.0, so 0.5 · 2^1025
  // 2^3000 - 1 divided by 2^3000 rounds to 1.0 as well.
  auto all_ones = pymath::call("log2", Big(pow2(3000) - num::BigInt(1)));
  ASSERT_TRUE(all_ones.ok());
  EXPECT_EQ(all_ones.value().as_float(), 3000.0);
  // Any size stays finite.
  auto huge = pymath::call("log10", Big(pow10(100000)));
  ASSERT_TRUE(huge.ok());
  // Here a tolerance is used because scaling and adding logarithms may round in the last places.
  // Doubles near 100000 are about 1.5e-11 apart, so 1e-9 leaves room for some dozens of steps.
  EXPECT_NEAR(huge.value().as_float(), 100000.0, 1e-9);
  // The sign decides before the size does: a negative integer beyond the double range is a domain
  // error, not an overflow.
  EXPECT_EQ(describe(pymath::call("log10", Big(-pow2(2000)))), kDomain);
  // The logarithm of a BigInt within range is that of its double.
  auto mid = pymath::call("log", Big(pow10(300)));
  ASSERT_TRUE(mid.ok());
  EXPECT_EQ(mid.value().as_float(), std::log(1e300));
}

// The flag decides how a non-finite result is read. With true, NaN means a domain error and an
// infinity of either sign an overflow; with false, both pass through as values. The table above
// shows the same split: exp(1000.0) overflows while exp(kInf) is infinity.
TEST(MathHelpers, ClassifyResult) {
  EXPECT_EQ(describe(pymath::classify_result(kNan, true)), kDomain);
  EXPECT_EQ(describe(pymath::classify_result(kInf, true)), kOverflow);
  EXPECT_EQ(describe(pymath::classify_result(-kInf, true)), kOverflow);
  EXPECT_EQ(describe(pymath::classify_result(kInf, false)), float_is(kInf));
  EXPECT_EQ(describe(pymath::classify_result(kNan, false)), float_is(kNan));
  // A finite result is returned unchanged even with the flag set.
  EXPECT_EQ(describe(pymath::classify_result(2.5, true)), float_is(2.5));
  EXPECT_EQ(pymath::domain_error(), py::value_error("math domain error"));
}

TEST(MathHelpers, LogByName) {
  EXPECT_EQ(pymath::log_by_name("log10", 1000.0), 3.0);
  EXPECT_EQ(pymath::log_by_name("log", 1.0), 0.0);
  // std::exp(2.0) is a rounded e², so the expected value is the logarithm of that same double and
  // not a literal 2.0.
  EXPECT_EQ(pymath::log_by_name("log", std::exp(2.0)), std::log(std::exp(2.0)));
  EXPECT_EQ(pymath::log_by_name("log2", 8.0), 3.0);
  // A name other than "log" and "log10" falls through to base 2, so the caller has to check names
  // beforehand.
  EXPECT_EQ(pymath::log_by_name("anything", 8.0), 3.0);
}

TEST(MathHelpers, Sinpi) {
  // Expected values are written as the branch computes them. For 0.75, twice the value is 1.5,
  // which rounds to 2, and the result is the sine of pi · (1 - 0.75). At whole numbers the result
  // is a true zero, with the sign of x in the rows for -0.0 and -1.0.
  struct {
    double x, want;
  } cases[] = {
      {0.0, 0.0},     {-0.0, -0.0},   {0.5, 1.0},    {-0.5, -1.0},   {1.0, 0.0},   {-1.0, -0.0},
      {1.5, -1.0},    {2.0, 0.0},     {2.5, 1.0},    {-2.5, -1.0},   {3.0, 0.0},   {1e300, 0.0},
      // 2·0.25 rounds half away to 1, so 0.25 takes the cosine branch.
      {0.25, std::cos(3.141592653589793 * -0.25)},   {0.75, std::sin(3.141592653589793 * 0.25)},
  };
  for (const auto& c : cases) {
    double got = pymath::sinpi(c.x);
    // Bits are compared because 0.0 == -0.0 holds, so a plain comparison would not notice a lost
    // sign at -1.0.
    EXPECT_EQ(bits_of(got), bits_of(c.want)) << c.x << " -> " << got;
  }
  // Exact reduction: far from zero sin(pi*x) of a half-integer is still ±1.
  EXPECT_EQ(pymath::sinpi(1e15 + 0.5), 1.0);
  // This helper reports no error for infinity or NaN; it just yields NaN.
  EXPECT_TRUE(std::isnan(pymath::sinpi(kInf)));
  EXPECT_TRUE(std::isnan(pymath::sinpi(kNan)));
}

TEST(MathHelpers, LanczosSum) {
  // Both evaluation orders describe the same rational function: they agree
  // across the switch at 5.
  double below = pymath::lanczos_sum(std::nextafter(5.0, 0.0));
  double at = pymath::lanczos_sum(5.0);
  // The two arguments are neighbouring doubles on either side of 5, so a gap larger than rounding
  // would mean the two evaluation orders disagree. The tolerance is relative to the size of the
  // sum.
  EXPECT_NEAR(below, at, std::fabs(at) * 1e-14);
  // The sum tends to the leading coefficient ratio n12/d12 for large x.
  EXPECT_NEAR(pymath::lanczos_sum(1e300), 2.5066282746310002, 1e-15);
  // At 1e308 even x² exceeds the double range, so a finite answer shows that the branch for large
  // x does not form rising powers of x.
  EXPECT_TRUE(std::isfinite(pymath::lanczos_sum(1e308)));
}

TEST(MathHelpers, GammaFailures) {
  // Zero and the negative integers are poles of gamma, which are domain errors; a result too large
  // for a double is an overflow instead.
  EXPECT_EQ(pymath::gamma(-2.0).fail, pymath::Fail::Domain);
  EXPECT_EQ(pymath::gamma(-kInf).fail, pymath::Fail::Domain);
  // The largest argument with a finite gamma is about 171.62, so 171.7 fails while 171.5 below
  // still succeeds.
  EXPECT_EQ(pymath::gamma(171.7).fail, pymath::Fail::Overflow);
  // Near zero gamma is close to 1/x, and the reciprocal of 5e-324 does not fit a double. The
  // failure kind is the same for both signs of x.
  EXPECT_EQ(pymath::gamma(-5e-324).fail, pymath::Fail::Overflow);
  EXPECT_EQ(pymath::gamma(171.5).fail, pymath::Fail::None);
  EXPECT_EQ(pymath::lgamma(0.0).fail, pymath::Fail::Domain);
  // Doubles this large have no fractional part, so -1e300 is a negative integer and therefore a
  // pole.
  EXPECT_EQ(pymath::lgamma(-1e300).fail, pymath::Fail::Domain);
  EXPECT_EQ(pymath::lgamma(1.7e308).fail, pymath::Fail::Overflow);
  EXPECT_EQ(pymath::lgamma(-2.5).fail, pymath::Fail::None);
  // Every table entry is exact.
  double f = 1.0;
  // At the top of a round f holds (n - 1)!, the value of gamma(n): for n = 5 it is 24. The loop
  // can demand equality up to 23 because 22! is still exact in a double; 23! would need more than
  // 53 significant bits.
  for (int n = 1; n <= 23; ++n) {
    auto r = pymath::gamma(n);
    ASSERT_EQ(r.fail, pymath::Fail::None);
    EXPECT_EQ(r.value, f) << n;
    // The product is updated after the check, so it becomes the expected value of the next round.
    f *= n;
  }
}

// ---------------------------------------------------------------------------
// Differential run against python3

// Each input line is "<name> <kind> <arg>": kind f with a float.hex text, i
// with a hexadecimal integer, b with 0 or 1, q with hex numerator/denominator.
// Each output line describes the result as describe() does.
const char* kScript = R"PY(
import sys, math
from fractions import Fraction
out = []
for line in open(sys.argv[1]):
    name, kind, a = line.split()
    if kind == 'f':
        x = float.fromhex(a)
    elif kind == 'i':
        x = int(a, 16)
    elif kind == 'b':
        x = a == '1'
    else:
        n, d = a.split('/')
        x = Fraction(int(n, 16), int(d, 16))
    try:
        r = getattr(math, name)(x)
    except ValueError as e:
        out.append('EV ' + str(e)); continue
    except OverflowError:
        out.append('EO'); continue
    except Exception as e:
        out.append('EX ' + type(e).__name__); continue
    if isinstance(r, bool):
        out.append('B %d' % r)
    elif isinstance(r, int):
        out.append('I ' + format(r, 'x'))
    else:
        out.append('F ' + r.hex())
print('\n'.join(out))
)PY";

// One input in two forms: arg goes to the C++ function and line to python. Both must describe the
// same number, or a reported mismatch says nothing about the function.
struct DiffCase {
  std::string name;
  Value arg;
  std::string line;  // the input line for python
};

// python's float.hex line turned into describe()'s form.
std::string normalise_python(const std::string& line) {
  // Integer, bool and error lines already have the form describe() uses, so they pass through
  // untouched.
  if (line.rfind("F ", 0) != 0) return line;
  // Skipping two characters drops the "F ". strtod reads hexadecimal floats without rounding
  // python's digits, and also the texts nan, inf and -inf that float.hex gives.
  double d = std::strtod(line.c_str() + 2, nullptr);
  return float_is(d);
}

// Builds the C++ value and the python text from the same argument, so the two forms of a case
// cannot drift apart. The kind letter in the text has to match the branches of the script.
class CaseBuilder {
 public:
  void add_float(const std::string& name, double d) {
    // The hexadecimal text carries the double's exact bits, which a short decimal text might not.
    cases_.push_back({name, F(d), name + " f " + testing_oracle::hex_double(d)});
  }
  void add_int(const std::string& name, const num::BigInt& b) {
    cases_.push_back({name, Value::from_bigint(b), name + " i " + hex_of(b)});
  }
  void add_bool(const std::string& name, bool b) {
    cases_.push_back({name, Value::from_bool(b), name + " b " + (b ? "1" : "0")});
  }
  void add_fraction(const std::string& name, const num::BigInt& n, const num::BigInt& d) {
    num::Fraction f(n, d);
    // The text is taken from the built Fraction and not from n and d, so python receives the
    // numerator and denominator the C++ side really holds.
    cases_.push_back({name, Value::from_fraction(f), name + " q " + hex_of(f.num()) + "/" + hex_of(f.den())});
  }
  // The reference is not const, so that build_cases can move the finished vector out.
  std::vector<DiffCase>& cases() { return cases_; }

 private:
  std::vector<DiffCase> cases_;
};

// The argument bits must be at least 1, because the top bit set at the end is bits - 1.
num::BigInt random_bigint(std::mt19937_64& rng, unsigned bits) {
  num::BigInt b;
  // Appends 64 random bits per round until there are enough. For bits = 65 two rounds give 128
  // random bits, the reduction keeps the low 65, and setting bit 64 fixes the width.
  for (unsigned i = 0; i < bits; i += 64) {
    mpz_mul_2exp(b.raw(), b.raw(), 64);
    num::BigInt w = num::BigInt::from_u64(rng());
    mpz_add(b.raw(), b.raw(), w.raw());
  }
  // Keeps the remainder modulo 2^bits, which drops the surplus from whole 64-bit words.
  mpz_fdiv_r_2exp(b.raw(), b.raw(), bits);
  mpz_setbit(b.raw(), bits - 1);  // exactly `bits` bits
  return b;
}

std::vector<DiffCase> build_cases() {
  // The fixed seed makes a failure repeatable. All random cases draw from this one generator, so
  // an added or removed draw changes the cases that come after it.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  CaseBuilder cb;
  const std::vector<std::string> names = {
      "sqrt", "exp",  "expm1", "sinh",  "cosh", "tanh",  "log",   "log2",    "log10", "log1p",   "sin",
      "cos",  "tan",  "asin",  "acos",  "atan", "asinh", "acosh", "atanh",   "erf",   "erfc",    "fabs",
      "degrees", "radians", "floor", "ceil", "trunc", "isnan", "isinf", "isfinite", "gamma", "lgamma"};
  // Besides signed zeros, subnormals and the neighbours of ±1, the list straddles turning points:
  // exp still fits at 709.78 and overflows at 709.79, and gamma does so between 171.62 and 171.63.
  // 4503599627370495.5 is 2^52 - 0.5, the last double with a half, and 9223372036854774784.0 is
  // the last double below 2^63.
  const double edges[] = {0.0,     -0.0,    1.0,     -1.0,    0.5,     -0.5,   2.0,       -2.0,      3.0,
                          5.0,     -5.0,    1e-300,  -1e-300, 5e-324,  -5e-324, 2.2250738585072014e-308,
                          1e-20,   -1e-20,  1e-21,   -1e-21,  0.9999999999999999, 1.0000000000000002,
                          -0.9999999999999999, -1.0000000000000002, 1e308, -1e308, 1.7976931348623157e308,
                          kInf,    -kInf,   kNan,    709.78,  709.79,  710.0,  -745.1,    -746.0,    3.141592653589793,
                          1.5707963267948966, 171.5, 171.62, 171.63, 172.0,  140.0,     139.99,    140.5,
                          -140.5,  200.0,   200.5,   -200.5,  -199.5,  23.0,    24.0,     22.5,      4.999999999999999,
                          5.524680040776729, 6.024680040776729, 1e15 + 0.5, 4503599627370495.5,
                          9007199254740992.0, 9223372036854775808.0, -9223372036854775808.0,
                          9223372036854774784.0, 1e20, -1e20, 1e300, -2.5, 2.5, -0.1, 0.1, 1e-8, -1e-8};
  for (const auto& n : names) {
    for (double e : edges) cb.add_float(n, e);
    // Random bit patterns: every exponent, NaNs and infinities included.
    for (int i = 0; i < 200; ++i) cb.add_float(n, from_bits(rng()));
    // Moderate magnitudes of both signs, where most functions do real work.
    for (int i = 0; i < 300; ++i) {
      // The exponent runs evenly from -8 to 4, so small magnitudes are drawn as often as large
      // ones; a uniform draw up to 10^4 would hardly ever give a value below 1.
      double scale = std::pow(10.0, -8.0 + 12.0 * unit(rng));
      cb.add_float(n, (unit(rng) < 0.5 ? -1 : 1) * scale * unit(rng));
    }
    for (int i = 0; i < 100; ++i) cb.add_float(n, -4.0 + 8.0 * unit(rng));
    cb.add_bool(n, true);
    cb.add_bool(n, false);
    // Integers, bools and a fraction go through every name to test the argument conversion as well
    // as the function.
    cb.add_int(n, num::BigInt(7));
    cb.add_int(n, num::BigInt(-7));
    cb.add_int(n, pow10(30));
    cb.add_int(n, pow10(400));  // beyond the double range
    cb.add_fraction(n, num::BigInt(-7), num::BigInt(3));
  }
  // Ranges where particular functions turn over.
  for (int i = 0; i < 400; ++i) {
    // The interval passes both ends of exp's range: overflow above about 709.78 and underflow to
    // zero below about -745.
    cb.add_float("exp", -800.0 + 1600.0 * unit(rng));
    cb.add_float("expm1", -800.0 + 1600.0 * unit(rng));
    // sinh and cosh overflow a little above 710 in magnitude, so ±720 has cases on both sides of
    // the limit.
    cb.add_float("sinh", -720.0 + 1440.0 * unit(rng));
    cb.add_float("cosh", -720.0 + 1440.0 * unit(rng));
    // About one draw in eleven falls outside [-1, 1], so domain errors are mixed with ordinary
    // results right at the border.
    cb.add_float("asin", -1.1 + 2.2 * unit(rng));
    cb.add_float("acos", -1.1 + 2.2 * unit(rng));
    cb.add_float("atanh", -1.1 + 2.2 * unit(rng));
    cb.add_float("acosh", 0.9 + 3.0 * unit(rng));
    cb.add_float("log1p", -1.1 + 3.0 * unit(rng));
  }
  // gamma and lgamma over their whole working range, both signs, near the
  // poles, the table, the switch to the split power and the tiny branch.
  for (const char* g : {"gamma", "lgamma"}) {
    // This interval runs past gamma's overflow near 171.62 and, on the negative side, into the
    // region where its results underflow to zero.
    for (int i = 0; i < 1500; ++i) cb.add_float(g, -210.0 + 420.0 * unit(rng));
    for (int i = 0; i < 300; ++i) cb.add_float(g, -1e-3 + 2e-3 * unit(rng));
    // Gives magnitudes below 2^-60, about 8.7e-19, spread over some forty binary exponents.
    for (int i = 0; i < 300; ++i) cb.add_float(g, std::ldexp(unit(rng), -60 - static_cast<int>(unit(rng) * 40)));
    for (int k = -30; k <= 30; ++k) {
      // The nearest doubles on both sides of each integer: for k ≤ 0 these sit right beside a pole
      // without being one, so they must not be taken for domain errors. For k = 0 they are
      // ±5e-324.
      cb.add_float(g, std::nextafter(static_cast<double>(k), kInf));
      cb.add_float(g, std::nextafter(static_cast<double>(k), -kInf));
      cb.add_float(g, k + 0.5);
      cb.add_float(g, k + 1e-9);
    }
    for (int i = 0; i < 200; ++i) cb.add_float(g, 130.0 + 45.0 * unit(rng));
    // Magnitudes from 10^3 to 10^308, even in the exponent. gamma overflows on all of them, while
    // lgamma stays finite until about 2.5e305.
    for (int i = 0; i < 200; ++i) cb.add_float(g, std::pow(10.0, 3.0 + 305.0 * unit(rng)));
  }
  // Integer logarithms on both sides of the double range, including the
  // integers whose scaled mantissa rounds to 1.
  const num::BigInt edge = pow2(1024) - pow2(970);
  for (const char* lg : {"log", "log2", "log10"}) {
    // The widths surround the places where the representation changes: 53 bits of a double's
    // mantissa, the 64-bit integer limit, and 1024 bits, the end of the double range.
    for (unsigned bits : {1u, 2u, 53u, 63u, 64u, 65u, 100u, 1000u, 1023u, 1024u, 1025u, 1100u, 3000u, 70000u}) {
      for (int i = 0; i < 8; ++i) cb.add_int(lg, random_bigint(rng, bits));
      // The smallest and the largest integer of this width; for bits = 1 both are 1.
      cb.add_int(lg, pow2(bits - 1));
      cb.add_int(lg, pow2(bits) - num::BigInt(1));
      // Negative integers of every width must give the domain error, including those too large for
      // a double.
      cb.add_int(lg, -random_bigint(rng, bits));
    }
    // With d = -2 and -1 the integer still rounds to the largest finite double; from d = 0 on it
    // rounds out of range.
    for (int d = -2; d <= 2; ++d) cb.add_int(lg, edge + num::BigInt(d));
    cb.add_int(lg, num::BigInt(0));
  }
  // Exact rounding of integers, fractions and large doubles.
  for (const char* r : {"floor", "ceil", "trunc"}) {
    for (int i = 0; i < 60; ++i) {
      // Numerators have 1 to 300 bits and denominators 1 to 200, so quotients range from far below
      // 1 to far beyond 64 bits.
      unsigned nb = 1 + static_cast<unsigned>(unit(rng) * 300);
      unsigned db = 1 + static_cast<unsigned>(unit(rng) * 200);
      num::BigInt n = random_bigint(rng, nb);
      // Both signs are needed because floor and trunc agree for positive values and differ for
      // negative fractions.
      if (i % 2) n = -n;
      cb.add_fraction(r, n, random_bigint(rng, db));
      // The sign follows a different pattern from the fraction's, so the integer cases also cover
      // both signs.
      cb.add_int(r, i % 3 ? n : -n);
    }
    for (int i = 0; i < 200; ++i) {
      // Exponents run from -60 to 1039: values below 1, which round to 0 or ±1, values from 2^52
      // up, which are whole already, and from 2^1024 infinities, which must be refused.
      double x = std::ldexp(1.0 + unit(rng), static_cast<int>(unit(rng) * 1100) - 60);
      cb.add_float(r, i % 2 ? -x : x);
    }
  }
  // cases() returns a reference to the member, so without the move the whole vector would be
  // copied.
  return std::move(cb.cases());
}

TEST(MathDifferential, MatchesPython) {
  std::vector<DiffCase> cases = build_cases();
  std::string input;
  // All cases go to python in one input, so the interpreter starts once and not for every case.
  for (const DiffCase& c : cases) input += c.line + "\n";
  std::vector<std::string> expected = testing_oracle::run_python(kScript, input);
  // Answers are matched to cases by position, so one missing answer would shift the rest; the loop
  // must not run then.
  ASSERT_EQ(expected.size(), cases.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  int failures = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const DiffCase& c = cases[i];
    std::string want = normalise_python(expected[i]);
    // asin and acos refuse NaN here, where python passes it through.
    if ((c.name == "asin" || c.name == "acos") && c.arg.is(Tag::Float) && std::isnan(c.arg.as_float()))
      want = kDomain;
    // A Fraction's float conversion: python refuses one beyond the double
    // range; none of the cases here is.
    std::string got = describe(pymath::call(c.name, c.arg));
    if (got != want) {
      // The message holds the input text and python's raw answer beside the normalised one, enough
      // to repeat the case by hand.
      ADD_FAILURE() << c.line << "\n  got:  " << got << "\n  want: " << want << " (" << expected[i] << ")";
      // Stops after 25 mismatches, as one wrong function can fail in thousands of cases.
      if (++failures >= 25) break;
    }
  }
  // Guards the generator itself: a change that drops most of the cases would otherwise still pass.
  EXPECT_GT(cases.size(), 20000u);
}

}  // namespace
