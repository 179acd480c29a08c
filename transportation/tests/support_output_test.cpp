// Output normalisation and the unit helpers: what is kept, how numbers are
// rounded (checked against python3's float(format(x, ".12g")) + 0.0 over many
// doubles of every magnitude), and the conversions, snapping and g.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/arith.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using py::PyResult;
using py::Value;

using namespace test_values;

// A result can be a value, an error or neither, and each state gets its own text. A table row that
// expects a value therefore fails with a readable message instead of reading a value that is not
// there.
std::string repr_of(const PyResult<Value>& r) {
  if (!r.ok()) return r.is_error() ? "<" + r.error().debug() + ">" : "<not handled>";
  return py::repr(r.value());
}

// Failure is recorded without ending the test, and NaN stands in for the missing Float. The bit
// comparison in the python3 test then fails for that one input, since the inputs there are finite,
// and the loop goes on.
double float_of(const PyResult<Value>& r) {
  EXPECT_TRUE(r.ok()) << repr_of(r);
  if (!r.ok() || !r.value().is(py::Tag::Float)) return kNan;
  return r.value().as_float();
}

// A Bool stays a Bool here and does not become 1.0, although Ints do become Floats.
TEST(CleanOutput, KeepsNoneBoolAndStr) {
  EXPECT_EQ(repr_of(procedures::clean_output(Value::from_bool(true))), "True");
  EXPECT_EQ(repr_of(procedures::clean_output(Value::from_str("oversteer"))), "'oversteer'");
  EXPECT_EQ(repr_of(procedures::clean_output(Value())), "None");
}

TEST(CleanOutput, NumbersTable) {
  struct Case {
    Value in;
    std::string out;
  };
  // Rounding is to twelve significant digits, not decimals: 0.1 + 0.2 is 0.30000000000000004 and
  // becomes 0.3, while 123456789012345.0 loses its last three digits and becomes
  // 123456789012000.0. Negative zero loses its sign, and infinities and NaN stay as they are.
  const std::vector<Case> cases = {
      {I(3), "3.0"},
      {F(-0.0), "0.0"},
      {I(0), "0.0"},
      {F(0.1 + 0.2), "0.3"},
      {F(1.0 / 3.0), "0.333333333333"},
      {Value::from_fraction(num::Fraction::from_i64(1, 3)), "0.333333333333"},
      {F(123456789012345.0), "123456789012000.0"},
      {F(1.23456789012345e-7), "1.23456789012e-07"},
      {F(kInf), "inf"},
      {F(-kInf), "-inf"},
      {F(kNan), "nan"},
      {F(-1e-300), "-1e-300"},
      {F(5e-324), "5e-324"},
      {F(1.7976931348623157e308), "1.79769313486e+308"},
      {Value::from_bool(false), "False"},
  };
  for (const Case& c : cases) EXPECT_EQ(repr_of(procedures::clean_output(c.in)), c.out) << py::repr(c.in);
}

TEST(CleanOutput, SequencesBecomeListsOfCleanedItems) {
  Value tuple = Value::from_tuple({I(1), F(2.5)});
  EXPECT_EQ(repr_of(procedures::clean_output(tuple)), "[1.0, 2.5]");
  // Cleaning reaches every depth: the inner tuple becomes a list too, its -0.0 becomes 0.0, and
  // the text and None keep their places.
  Value nested = Value::from_list(
      {Value::from_list({F(1.0 / 3.0), Value::from_str("a")}), Value::from_tuple({F(-0.0)}), Value()});
  EXPECT_EQ(repr_of(procedures::clean_output(nested)), "[[0.333333333333, 'a'], [0.0], None]");
  EXPECT_EQ(repr_of(procedures::clean_output(Value::from_list({}))), "[]");
}

TEST(CleanOutput, ConversionErrorsPassThrough) {
  Value dict = Value::from_pairs({{Value::from_str("a"), F(1.0)}});
  PyResult<Value> r = procedures::clean_output(dict);
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Type(\"a number is required\")");

  PyResult<Value> c = procedures::clean_output(Value::from_complex(1.0, 2.0));
  ASSERT_TRUE(c.is_error());
  EXPECT_EQ(c.error().kind, py::ErrKind::Type);

  // The first failing item of a list ends the cleaning.
  PyResult<Value> l = procedures::clean_output(Value::from_list({F(1.0), dict}));
  ASSERT_TRUE(l.is_error());
  EXPECT_EQ(l.error().kind, py::ErrKind::Type);

  // 10 to the power 400 is beyond the largest double, about 1.8e308, so it fails as an Overflow
  // and does not turn into inf.
  Value huge = Value::from_bigint(*num::BigInt::from_decimal("1" + std::string(400, '0')));
  PyResult<Value> o = procedures::clean_output(huge);
  ASSERT_TRUE(o.is_error());
  EXPECT_EQ(o.error().kind, py::ErrKind::Overflow);
}

// Doubles of every magnitude and digit pattern, each rounded by python3 as
// the reference says and compared bit for bit.
TEST(CleanOutput, AgreesWithPythonFormatRoundTrip) {
  // The fixed seed gives the same inputs on each run with a given standard library, so a failure
  // can be repeated.
  std::mt19937_64 rng(20240611);
  std::vector<double> xs;
  std::uniform_int_distribution<int> exp10(-320, 308);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  for (int i = 0; i < 1500; ++i) {
    // The low exponents reach the subnormals. At the top, a product such as 9 * 1e308 overflows to
    // inf, which the next line drops.
    double x = mant(rng) * std::pow(10.0, exp10(rng));
    if (!std::isfinite(x) || x == 0.0) continue;
    xs.push_back(i % 2 ? -x : x);
  }
  // Random bit patterns and values just around 12-digit rounding ties.
  for (int i = 0; i < 500; ++i) {
    uint64_t bits = rng();
    double x;
    // Copying the bytes is the defined way to read the bits as a double. Patterns that form an
    // infinity, a NaN or a zero are skipped.
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x) && x != 0.0) xs.push_back(x);
  }
  // Each base has thirteen significant digits ending in 5, so it lies next to a tie at twelve. The
  // neighbouring doubles on both sides show that the stored binary value decides the direction,
  // not the decimal text; 9.999999999995 also tries the carry into a new digit.
  for (double base : {1.000000000005, 2.500000000005, 9.999999999995, 0.1234567890125}) {
    xs.push_back(base);
    xs.push_back(std::nextafter(base, 0.0));
    xs.push_back(std::nextafter(base, 10.0));
  }

  std::string input;
  for (double x : xs) {
    char buf[64];
    // Hexadecimal notation is exact, so python3 reads the very same double; a rounded decimal
    // could move a value across a tie.
    std::snprintf(buf, sizeof buf, "%a\n", x);
    input += buf;
  }
  const testing_oracle::PythonRun run = testing_oracle::run_python_script(
      "import sys\n"
      "for l in open(sys.argv[1]):\n"
      "    x = float.fromhex(l.strip()); print((float(format(x, '.12g')) + 0.0).hex())\n",
      input);
  ASSERT_EQ(run.status, 0) << run.err;

  std::istringstream lines(run.out);
  std::string line;
  size_t i = 0;
  // The index counts the lines compared. If python3 prints too few, it stays below the number of
  // inputs and the check after the loop fails, so missing answers cannot pass unnoticed.
  for (; std::getline(lines, line) && i < xs.size(); ++i) {
    double expected = std::strtod(line.c_str(), nullptr);
    double got = float_of(procedures::clean_output(F(xs[i])));
    // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << std::hexfloat << xs[i] << " gave " << got;
  }
  EXPECT_EQ(i, xs.size());
}

TEST(CleanOutput, ChargesTheAdditionOfZero) {
  // The count keeps running across operations, so only the difference between two readings says
  // what one call charged.
  const uint64_t before = py::WorkBudget::count();
  ASSERT_TRUE(procedures::clean_output(F(1.5)).ok());
  EXPECT_EQ(py::WorkBudget::count() - before, 1u);
}

// A Float and every other number charge alike: the addition of zero, and
// only for a finite non-zero value; at the work limit that addition fails
// and its error is passed on.
TEST(CleanOutput, ChargeAndWorkLimitOfEveryNumber) {
  struct Case {
    Value in;
    uint64_t charged;
  };
  const std::vector<Case> cases = {
      {F(1.5), 1},
      {F(-2e-300), 1},
      {I(3), 1},
      {Value::from_fraction(num::Fraction::from_i64(1, 3)), 1},
      {F(0.0), 0},
      {F(-0.0), 0},
      {I(0), 0},
      {F(kInf), 0},
      {F(kNan), 0},
  };
  for (const Case& c : cases) {
    const uint64_t before = py::WorkBudget::count();
    ASSERT_TRUE(procedures::clean_output(c.in).ok()) << py::repr(c.in);
    EXPECT_EQ(py::WorkBudget::count() - before, c.charged) << py::repr(c.in);

    const uint64_t saved = py::WorkBudget::limit();
    // Setting the limit to the current count leaves room for no operation: a value that charges
    // one must fail, and a value that charges none must still succeed.
    py::WorkBudget::set_limit(py::WorkBudget::count());
    PyResult<Value> r = procedures::clean_output(c.in);
    // The limit is restored and the exhausted mark cleared before the checks, so that neither
    // reaches the next row or a later test.
    py::WorkBudget::set_limit(saved);
    py::WorkBudget::clear_exhausted();
    EXPECT_EQ(r.is_error(), c.charged != 0) << py::repr(c.in);
    if (r.is_error()) {
      EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")") << py::repr(c.in);
    }
  }
}

// Each answer has its own entries, in the order given, whichever answers
// before it are still held; the first failed value is the answer instead.
TEST(Outputs, EachAnswerHasItsOwnEntries) {
  using procedures::Num;
  std::vector<Value> held;
  for (int round = 0; round < 3; ++round) {
    const PyResult<Value> three = procedures::outputs({{"d", Num(1.0)}, {"t", Num(2.0)}, {"v", Num(3.0)}});
    ASSERT_TRUE(three.ok());
    EXPECT_EQ(py::repr(three.value()), "{'d': 1.0, 't': 2.0, 'v': 3.0}");
    // Round 1 keeps the three-entry answer and the other rounds keep the one-entry answer, so
    // later answers are built both while earlier ones are held and after others were dropped.
    if (round == 1) held.push_back(three.value());
    const PyResult<Value> one = procedures::outputs({{"x", Num(4.5)}});
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(py::repr(one.value()), "{'x': 4.5}");
    if (round != 1) held.push_back(one.value());
    // Two entries fail with different kinds; ZeroDivision shows that the earlier one, b, is
    // reported and not c.
    const PyResult<Value> failed =
        procedures::outputs({{"a", Num(1.0)}, {"b", Num(py::zero_division())}, {"c", Num(py::value_error("c"))}});
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().kind, py::ErrKind::ZeroDivision);
  }
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(py::repr(Value::from_list(held)), "[{'x': 4.5}, {'d': 1.0, 't': 2.0, 'v': 3.0}, {'x': 4.5}]");
  // Equal contents are not enough: the two held answers must be separate objects.
  EXPECT_NE(held[0].obj(), held[2].obj());
}

// Output symbols are usually literals, but a symbol's text decides its key,
// wherever it is kept: a buffer rewritten between two results gives each
// result its own text.
TEST(ResultDict, KeysAreTheSymbolsText) {
  // The first text is longer than the ones assigned later, so the buffer need not grow and its
  // address can stay the same while the text changes. A key looked up by address alone would then
  // repeat an earlier symbol.
  std::string symbol = "first";
  for (const char* text : {"d", "t", "SSD", "t", "d_r", ""}) {
    symbol.assign(text);
    const Value dict = procedures::result_dict({{symbol, F(1.0)}});
    ASSERT_EQ(dict.dict().size(), 1u);
    EXPECT_EQ(py::repr(dict.dict()[0].first), py::repr(Value::from_str(text)));
    const PyResult<Value> listed = procedures::outputs({{symbol, procedures::Num(2.0)}});
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(py::repr(listed.value()), "{" + py::repr(Value::from_str(text)) + ": 2.0}");
  }
}

TEST(UnitHelpers, ToKmhAndPerHour) {
  EXPECT_EQ(repr_of(procedures::to_kmh(I(10))), "36.0");
  // 27.7777777778 * 3.6 is about 100.00000000008, which twelve significant digits round to 100.0.
  EXPECT_EQ(repr_of(procedures::to_kmh(F(27.7777777778))), "100.0");
  EXPECT_EQ(repr_of(procedures::to_kmh(F(100 / 3.6))), "100.0");
  EXPECT_EQ(repr_of(procedures::per_hour(F(0.5))), "1800.0");
  EXPECT_EQ(repr_of(procedures::per_hour(I(2))), "7200.0");
  PyResult<Value> bad = procedures::to_kmh(Value::from_str("x"));
  ASSERT_TRUE(bad.is_error());
  EXPECT_EQ(bad.error().debug(), "Type(\"unsupported operand for *\")");
}

TEST(UnitHelpers, SnapToZero) {
  struct Case {
    Value x;
    Value scale;
    std::string out;
  };
  // Smallness is judged relative to the scale: 5 against 1e13 is a ratio of 5e-13 and snaps, while
  // 1e-11 against 1.0 is kept. With a zero scale even 1e-300 is kept, and an Int zero comes back
  // as the Float 0.0.
  const std::vector<Case> cases = {
      {F(1e-15), F(1.0), "0.0"},
      {F(1e-11), F(1.0), "1e-11"},
      {F(-3e-13), F(0.5), "0.0"},
      {F(1e-300), I(0), "1e-300"},
      {F(0.0), I(0), "0.0"},
      {I(0), I(0), "0.0"},
      {F(kNan), F(1.0), "nan"},
      {I(5), F(1e13), "0.0"},
      {I(7), F(1.0), "7"},  // returned as given: not cleaned, not converted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repr_of(procedures::snap_to_zero(c.x, c.scale)), c.out) << py::repr(c.x) << " " << py::repr(c.scale);
  }
  PyResult<Value> bad = procedures::snap_to_zero(Value::from_str("x"), F(1.0));
  ASSERT_TRUE(bad.is_error());
  EXPECT_EQ(bad.error().kind, py::ErrKind::Type);
}

TEST(UnitHelpers, GravityOnEveryThread) {
  EXPECT_EQ(repr_of(procedures::gravity()), "9.81");
  std::string other;
  std::thread t([&] { other = py::repr(procedures::gravity()); });
  // The join must come before the check, because the other thread writes the string that is read
  // there.
  t.join();
  EXPECT_EQ(other, "9.81");
}

}  // namespace
