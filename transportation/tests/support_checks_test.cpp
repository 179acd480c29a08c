// The shared input checks: which entry fails first and with which message,
// what passes, and that runtime errors of the checks' own operations pass
// through unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "procedures/checks.h"
#include "runtime/text.h"
#include "test-support/test_values.h"

namespace {

using py::PyResult;
using py::Value;

using namespace test_values;

// A default-constructed Value is None, which the checks must refuse like other input that is not a
// number.
const Value kNone;

// The Value error's message, or a marker naming what came instead.
std::string value_message(const PyResult<Value>& r) {
  // The markers stand in angle brackets, so an outcome of the wrong sort differs from the expected
  // message and the failed comparison shows what came instead.
  if (r.ok()) return "<ok " + py::repr(r.value()) + ">";
  // A result may be neither ok nor an error, so this case has to be ruled out before error() is
  // read below.
  if (!r.is_error()) return "<not handled>";
  if (r.error().kind != py::ErrKind::Value) return "<" + r.error().debug() + ">";
  return r.error().message;
}

// A success gives the bare repr, without the marker, so one expected string in a table can hold
// either a result or a message. A check that passes with no result reads "None".
std::string passed(const PyResult<Value>& r) { return r.ok() ? py::repr(r.value()) : value_message(r); }

// 10^400, far above the largest double (about 1.8e308), so it is a valid integer that cannot be
// converted to a float.
Value huge_int() { return Value::from_bigint(*num::BigInt::from_decimal("1" + std::string(400, '0'))); }

// The refusal goes by type as well as by size: True, the fraction 1/3 and the complex 1+0i fail
// with the same message as NaN, although each has a numeric meaning.
TEST(CheckFinite, NonNumbersFailWithTheirName) {
  const std::vector<std::pair<const char*, Value>> cases = {
      {"True", B(true)},
      {"False", B(false)},
      {"None", kNone},
      {"a Fraction", Value::from_fraction(num::Fraction::from_i64(1, 3))},
      {"a Complex", Value::from_complex(1.0, 0.0)},
      {"a Str", S("3")},
      {"a List", L({F(1.0)})},
      {"NaN", F(kNan)},
      {"infinity", F(kInf)},
      {"minus infinity", F(-kInf)},
  };
  for (const auto& [what, value] : cases) {
    EXPECT_EQ(value_message(procedures::check_finite({{"v", value}})), "v must be a finite number") << what;
  }
}

TEST(CheckFinite, NumbersPass) {
  // 10^20 does not fit in 64 bits, yet lies well within double range. The assertion below makes
  // sure that the BigInt path is the one being tested.
  const Value big = Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"));
  ASSERT_TRUE(big.is(py::Tag::BigInt));
  for (const Value& v : {I(0), I(-7), F(0.0), F(-1e308), big}) {
    PyResult<Value> r = procedures::check_finite({{"x", v}});
    ASSERT_TRUE(r.ok()) << value_message(r);
    EXPECT_TRUE(r.value().is_none());
  }
}

TEST(CheckFinite, FirstFailingEntryInOrderIsReported) {
  // Both b (NaN) and c (a Bool) are invalid; the message names b because it comes first.
  EXPECT_EQ(value_message(procedures::check_finite({{"a", F(1.0)}, {"b", F(kNan)}, {"c", B(true)}})),
            "b must be a finite number");
}

// The integer is finite, so the failure comes from its conversion to double and keeps the kind
// Overflow instead of becoming the "must be a finite number" message.
TEST(CheckFinite, BigIntBeyondDoubleRangePassesTheConversionErrorOn) {
  PyResult<Value> r = procedures::check_finite({{"n", huge_int()}});
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, py::ErrKind::Overflow);
}

// The checks go over the entries twice: a = -1.0 would fail the sign test, but the infinite b
// after it is reported because finiteness is settled for the whole list first.
TEST(CheckPositive, EveryFinitenessTestRunsBeforeAnySignTest) {
  EXPECT_EQ(value_message(procedures::check_positive({{"a", F(-1.0)}, {"b", F(kInf)}})),
            "b must be a finite number");
  EXPECT_EQ(value_message(procedures::check_nonnegative({{"a", F(-1.0)}, {"b", F(kInf)}})),
            "b must be a finite number");
  EXPECT_EQ(value_message(procedures::check_positive({{"m", I(-1)}, {"C_f", F(kInf)}})),
            "C_f must be a finite number");
}

TEST(CheckPositive, SignTable) {
  struct Case {
    Value value;
    std::string positive;
    std::string nonnegative;
  };
  // Negative zero compares equal to zero, so it is neither positive nor negative and gets the same
  // two results as 0.0. 5e-324 is the smallest double above zero and must still count as positive.
  const std::vector<Case> cases = {
      {F(0.0), "x must be positive", "None"},
      {F(-0.0), "x must be positive", "None"},
      {F(-0.5), "x must be positive", "x must not be negative"},
      {F(5e-324), "None", "None"},
      {I(1), "None", "None"},
      {I(0), "x must be positive", "None"},
      {I(-3), "x must be positive", "x must not be negative"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passed(procedures::check_positive({{"x", c.value}})), c.positive) << py::repr(c.value);
    EXPECT_EQ(passed(procedures::check_nonnegative({{"x", c.value}})), c.nonnegative) << py::repr(c.value);
  }
}

TEST(CheckPositive, FirstNonPositiveEntryInOrder) {
  EXPECT_EQ(value_message(procedures::check_positive({{"v", F(1.0)}, {"a", F(0.0)}, {"b", F(-1.0)}})),
            "a must be positive");
}

// Two entries cost one comparison each, hence 2 units; the finiteness tests add nothing. The
// counter keeps running between tests, so only the difference is compared.
TEST(CheckPositive, SignComparisonsChargeTheBudget) {
  const uint64_t before = py::WorkBudget::count();
  ASSERT_TRUE(procedures::check_positive({{"a", F(1.0)}, {"b", F(2.0)}}).ok());
  EXPECT_EQ(py::WorkBudget::count() - before, 2u);
}

TEST(CheckPositive, WorkLimitIsPassedOn) {
  const uint64_t saved = py::WorkBudget::limit();
  // With the limit set to the work already done, the first sign comparison goes over it.
  py::WorkBudget::set_limit(py::WorkBudget::count());
  PyResult<Value> r = procedures::check_positive({{"a", F(1.0)}});
  // The limit and the exhausted flag are shared state. They are restored before the assertions,
  // because a failing ASSERT_TRUE leaves the test at once and later tests would inherit the tiny
  // limit.
  py::WorkBudget::set_limit(saved);
  py::WorkBudget::clear_exhausted();
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")");
}

// An entry may hold a failed computation in place of a number. Here a passes and b returns its own
// ZeroDivision error, not a message about finiteness.
TEST(CheckFinite, AFailedValuePassesItsErrorOn) {
  PyResult<Value> r = procedures::check_positive({{"a", F(1.0)}, {"b", procedures::Num(py::zero_division())}});
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, py::ErrKind::ZeroDivision);
}

// An empty message still makes a failure; success depends on the condition alone.
TEST(Require, FailsWithTheMessageWhenFalse) {
  PyResult<Value> r = procedures::require(true, "unused");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().is_none());
  EXPECT_EQ(value_message(procedures::require(false, "the text")), "the text");
  EXPECT_EQ(value_message(procedures::require(false, "")), "");
}

TEST(CheckNumberList, Table) {
  struct Case {
    const char* what;
    const char* name;
    Value values;
    // nullopt leaves the length unchecked.
    std::optional<int64_t> n;
    procedures::Entries rule;
    std::string expected;  // the result's repr or the message
  };
  // The order is: a non-empty list or tuple, then the entries, then the count. [1.0, 0.0] with a
  // count of 3 breaks two rules and reports the zero. Each entry meets all its rules before the
  // next is looked at, so [-1.0, infinity] reports the sign, whereas check_positive would report
  // the infinity.
  const std::vector<Case> cases = {
      {"empty list", "speeds", L({}), std::nullopt, {}, "speeds must be a list of numbers"},
      {"a Dict", "speeds", Value::from_pairs({{S("a"), F(1.0)}}), std::nullopt, {}, "speeds must be a list of numbers"},
      {"a Str", "speeds", S("1,2"), std::nullopt, {}, "speeds must be a list of numbers"},
      {"None", "speeds", kNone, std::nullopt, {}, "speeds must be a list of numbers"},
      {"ints become floats", "x", L({I(1), F(2.5)}), std::nullopt, {}, "[1.0, 2.5]"},
      {"a tuple gives a list", "x", T({I(1), F(2.5)}), std::nullopt, {}, "[1.0, 2.5]"},
      {"a Bool entry", "x", L({F(1.0), B(true)}), std::nullopt, {}, "x must hold finite numbers"},
      {"a NaN entry", "x", L({F(kNan)}), std::nullopt, {}, "x must hold finite numbers"},
      {"a Str entry", "x", L({S("1")}), std::nullopt, {}, "x must hold finite numbers"},
      {"entries before the count", "a", L({F(1.0), F(0.0)}), 3, {.positive = true},
       "every entry of a must be positive"},
      {"the count", "a", L({F(1.0), F(2.0)}), 3, {.positive = true}, "a must have 3 entries"},
      {"zero allowed by nonneg", "x", L({F(0.0), F(2.0)}), std::nullopt, {.nonneg = true}, "[0.0, 2.0]"},
      {"negative refused by nonneg", "x", L({F(0.0), F(-2.0)}), std::nullopt, {.nonneg = true},
       "every entry of x must be zero or positive"},
      {"positive comes before nonneg", "x", L({F(0.0)}), std::nullopt, {.positive = true, .nonneg = true}, "every entry of x must be positive"},
      {"first bad entry decides", "x", L({F(-1.0), F(kInf)}), std::nullopt, {.positive = true},
       "every entry of x must be positive"},
  };
  for (const Case& c : cases) {
    PyResult<Value> r = procedures::check_number_list(c.name, c.values, c.n, c.rule);
    EXPECT_EQ(passed(r), c.expected) << c.what;
  }
}

// The converted floats go into a new list: the caller's value still prints as [1, 2], not [1.0,
// 2.0].
TEST(CheckNumberList, LeavesItsArgumentUnchanged) {
  Value values = L({I(1), I(2)});
  ASSERT_TRUE(procedures::check_number_list("x", values, std::nullopt, {}).ok());
  EXPECT_EQ(py::repr(values), "[1, 2]");
}

TEST(CheckMatrix, Table) {
  struct Case {
    const char* what;
    Value values;
    std::optional<int64_t> rows;
    std::optional<int64_t> cols;
    procedures::Entries rule;
    std::string expected;
  };
  const Value square = L({L({I(0), I(1)}), L({I(1), I(0)})});
  // Rows are checked as number lists under the matrix's own name, and before their lengths are
  // compared: [[1, 2], []] is reported for its empty row, while [[1, 2], [3]] gets as far as the
  // rectangular test. An empty or non-list outer value gets the matrix message instead.
  const std::vector<Case> cases = {
      {"ragged", L({L({I(1), I(2)}), L({I(3)})}), std::nullopt, std::nullopt, {}, "X must be rectangular"},
      {"an empty row", L({L({I(1), I(2)}), L({})}), std::nullopt, std::nullopt, {}, "X must be a list of numbers"},
      {"not a list", S("rows"), std::nullopt, std::nullopt, {}, "X must be a matrix"},
      {"empty", L({}), std::nullopt, std::nullopt, {}, "X must be a matrix"},
      {"zeros allowed by nonneg", square, 2, 2, {.nonneg = true}, "[[0.0, 1.0], [1.0, 0.0]]"},
      {"zeros refused by positive", square, 2, 2, {.positive = true, .nonneg = true}, "every entry of X must be positive"},
      {"row count", square, 3, std::nullopt, {}, "X must have 3 rows"},
      {"column count", square, std::nullopt, 1, {}, "X must have 1 columns"},
      {"a bad entry in a row", L({L({F(1.0), B(false)})}), std::nullopt, std::nullopt, {}, "X must hold finite numbers"},
      {"tuples of tuples", T({T({I(1)}), T({I(2)})}), 2, 1, {}, "[[1.0], [2.0]]"},
  };
  for (const Case& c : cases) {
    PyResult<Value> r = procedures::check_matrix("X", c.values, c.rows, c.cols, c.rule);
    EXPECT_EQ(passed(r), c.expected) << c.what;
  }
}

}  // namespace
