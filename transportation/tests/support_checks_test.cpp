// The shared input checks: which entry fails first and with which message,
// what passes, and that runtime errors of the checks' own operations pass
// through unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "num/num_bigint.h"
#include "procedures/checks.h"
#include "runtime/py_budget.h"
#include "runtime/py_text.h"
#include "test-support/test_values.h"

namespace {

using procedures::named;
using py::PyResult;
using py::Value;

using namespace test_values;

const Value kNone;

// The Value error's message, or a marker naming what came instead.
std::string value_message(const PyResult<Value>& r) {
  if (r.ok()) return "<ok " + py::repr(r.value()) + ">";
  if (!r.is_error()) return "<not handled>";
  if (r.error().kind != py::ErrKind::Value) return "<" + r.error().debug() + ">";
  return r.error().message;
}

std::string passed(const PyResult<Value>& r) { return r.ok() ? py::repr(r.value()) : value_message(r); }

Value huge_int() { return Value::from_bigint(*num::BigInt::from_decimal("1" + std::string(400, '0'))); }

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
    EXPECT_EQ(value_message(procedures::check_finite(named({{"v", value}}))), "v must be a finite number") << what;
  }
}

TEST(CheckFinite, NumbersPass) {
  const Value big = Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"));
  ASSERT_TRUE(big.is(py::Tag::BigInt));
  for (const Value& v : {I(0), I(-7), F(0.0), F(-1e308), big}) {
    PyResult<Value> r = procedures::check_finite(named({{"x", v}}));
    ASSERT_TRUE(r.ok()) << value_message(r);
    EXPECT_TRUE(r.value().is_none());
  }
}

TEST(CheckFinite, FirstFailingEntryInOrderIsReported) {
  EXPECT_EQ(value_message(procedures::check_finite(named({{"a", F(1.0)}, {"b", F(kNan)}, {"c", B(true)}}))),
            "b must be a finite number");
}

TEST(CheckFinite, BigIntBeyondDoubleRangePassesTheConversionErrorOn) {
  PyResult<Value> r = procedures::check_finite(named({{"n", huge_int()}}));
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, py::ErrKind::Overflow);
}

TEST(CheckPositive, EveryFinitenessTestRunsBeforeAnySignTest) {
  EXPECT_EQ(value_message(procedures::check_positive(named({{"a", F(-1.0)}, {"b", F(kInf)}}))),
            "b must be a finite number");
  EXPECT_EQ(value_message(procedures::check_nonnegative(named({{"a", F(-1.0)}, {"b", F(kInf)}}))),
            "b must be a finite number");
  EXPECT_EQ(value_message(procedures::check_positive(named({{"m", I(-1)}, {"C_f", F(kInf)}}))),
            "C_f must be a finite number");
}

TEST(CheckPositive, SignTable) {
  struct Case {
    Value value;
    std::string positive;
    std::string nonnegative;
  };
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
    EXPECT_EQ(passed(procedures::check_positive(named({{"x", c.value}}))), c.positive) << py::repr(c.value);
    EXPECT_EQ(passed(procedures::check_nonnegative(named({{"x", c.value}}))), c.nonnegative) << py::repr(c.value);
  }
}

TEST(CheckPositive, FirstNonPositiveEntryInOrder) {
  EXPECT_EQ(value_message(procedures::check_positive(named({{"v", F(1.0)}, {"a", F(0.0)}, {"b", F(-1.0)}}))),
            "a must be positive");
}

TEST(CheckPositive, SignComparisonsChargeTheBudget) {
  const uint64_t before = py::WorkBudget::count();
  ASSERT_TRUE(procedures::check_positive(named({{"a", F(1.0)}, {"b", F(2.0)}})).ok());
  EXPECT_EQ(py::WorkBudget::count() - before, 2u);
}

TEST(CheckPositive, WorkLimitIsPassedOn) {
  const uint64_t saved = py::WorkBudget::limit();
  py::WorkBudget::set_limit(py::WorkBudget::count());
  PyResult<Value> r = procedures::check_positive(named({{"a", F(1.0)}}));
  py::WorkBudget::set_limit(saved);
  py::WorkBudget::clear_exhausted();
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")");
}

TEST(CheckFinite, ANonDictIsTheErrorOfItsItemsMethod) {
  PyResult<Value> r = procedures::check_finite(I(3));
  ASSERT_TRUE(r.is_error());
  EXPECT_NE(r.error().kind, py::ErrKind::Value);
}

TEST(Require, FalsyConditionsFailWithStrOfTheMessage) {
  for (const Value& cond : {kNone, I(0), F(0.0), S(""), L({}), B(false)}) {
    EXPECT_EQ(value_message(procedures::require(cond, S("went wrong"))), "went wrong") << py::repr(cond);
  }
  EXPECT_EQ(value_message(procedures::require(kNone, I(42))), "42");
  EXPECT_EQ(value_message(procedures::require(kNone, F(1.5))), "1.5");
  EXPECT_EQ(value_message(procedures::require(kNone, kNone)), "None");
}

TEST(Require, TruthyConditionsGiveNone) {
  for (const Value& cond : {I(1), F(kNan), S("x"), L({kNone}), B(true)}) {
    PyResult<Value> r = procedures::require(cond, S("unused"));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().is_none());
  }
  EXPECT_TRUE(procedures::require(true, "unused").ok());
  EXPECT_EQ(value_message(procedures::require(false, "the text")), "the text");
}

TEST(CheckNumberList, Table) {
  struct Case {
    const char* what;
    Value name;
    Value values;
    Value n;
    bool positive;
    bool nonneg;
    std::string expected;  // the result's repr or the message
  };
  const std::vector<Case> cases = {
      {"empty list", S("speeds"), L({}), kNone, false, false, "speeds must be a list of numbers"},
      {"a Dict", S("speeds"), named({{"a", F(1.0)}}), kNone, false, false, "speeds must be a list of numbers"},
      {"a Str", S("speeds"), S("1,2"), kNone, false, false, "speeds must be a list of numbers"},
      {"None", S("speeds"), kNone, kNone, false, false, "speeds must be a list of numbers"},
      {"ints become floats", S("x"), L({I(1), F(2.5)}), kNone, false, false, "[1.0, 2.5]"},
      {"a tuple gives a list", S("x"), T({I(1), F(2.5)}), kNone, false, false, "[1.0, 2.5]"},
      {"a Bool entry", S("x"), L({F(1.0), B(true)}), kNone, false, false, "x must hold finite numbers"},
      {"a NaN entry", S("x"), L({F(kNan)}), kNone, false, false, "x must hold finite numbers"},
      {"a Str entry", S("x"), L({S("1")}), kNone, false, false, "x must hold finite numbers"},
      {"entries before the count", S("a"), L({F(1.0), F(0.0)}), I(3), true, false,
       "every entry of a must be positive"},
      {"the count", S("a"), L({F(1.0), F(2.0)}), I(3), true, false, "a must have 3 entries"},
      {"the count as a Float", S("a"), L({F(1.0), F(2.0)}), F(2.0), false, false, "[1.0, 2.0]"},
      {"zero allowed by nonneg", S("x"), L({F(0.0), F(2.0)}), kNone, false, true, "[0.0, 2.0]"},
      {"negative refused by nonneg", S("x"), L({F(0.0), F(-2.0)}), kNone, false, true,
       "every entry of x must be zero or positive"},
      {"positive comes before nonneg", S("x"), L({F(0.0)}), kNone, true, true, "every entry of x must be positive"},
      {"first bad entry decides", S("x"), L({F(-1.0), F(kInf)}), kNone, true, false,
       "every entry of x must be positive"},
      {"a non-Str name is formatted", I(7), L({}), kNone, false, false, "7 must be a list of numbers"},
  };
  for (const Case& c : cases) {
    PyResult<Value> r = procedures::check_number_list(c.name, c.values, c.n, B(c.positive), B(c.nonneg));
    EXPECT_EQ(passed(r), c.expected) << c.what;
  }
}

TEST(CheckNumberList, LeavesItsArgumentUnchanged) {
  Value values = L({I(1), I(2)});
  ASSERT_TRUE(procedures::check_number_list(S("x"), values, kNone, B(false), B(false)).ok());
  EXPECT_EQ(py::repr(values), "[1, 2]");
}

TEST(CheckMatrix, Table) {
  struct Case {
    const char* what;
    Value values;
    Value rows;
    Value cols;
    bool nonneg;
    bool positive;
    std::string expected;
  };
  const Value square = L({L({I(0), I(1)}), L({I(1), I(0)})});
  const std::vector<Case> cases = {
      {"ragged", L({L({I(1), I(2)}), L({I(3)})}), kNone, kNone, false, false, "X must be rectangular"},
      {"an empty row", L({L({I(1), I(2)}), L({})}), kNone, kNone, false, false, "X must be a list of numbers"},
      {"not a list", S("rows"), kNone, kNone, false, false, "X must be a matrix"},
      {"empty", L({}), kNone, kNone, false, false, "X must be a matrix"},
      {"zeros allowed by nonneg", square, I(2), I(2), true, false, "[[0.0, 1.0], [1.0, 0.0]]"},
      {"zeros refused by positive", square, I(2), I(2), true, true, "every entry of X must be positive"},
      {"row count", square, I(3), kNone, false, false, "X must have 3 rows"},
      {"column count", square, kNone, I(1), false, false, "X must have 1 columns"},
      {"a bad entry in a row", L({L({F(1.0), B(false)})}), kNone, kNone, false, false, "X must hold finite numbers"},
      {"tuples of tuples", T({T({I(1)}), T({I(2)})}), I(2), I(1), false, false, "[[1.0], [2.0]]"},
  };
  for (const Case& c : cases) {
    PyResult<Value> r = procedures::check_matrix(S("X"), c.values, c.rows, c.cols, B(c.nonneg), B(c.positive));
    EXPECT_EQ(passed(r), c.expected) << c.what;
  }
}

TEST(CheckMatrix, FlagsAreReadInTheirOwnOrder) {
  // nonneg is the fifth argument, positive the sixth.
  const Value zero_row = L({L({F(0.0)})});
  EXPECT_TRUE(procedures::check_matrix(S("C"), zero_row, kNone, kNone, B(true), B(false)).ok());
  EXPECT_EQ(value_message(procedures::check_matrix(S("C"), zero_row, kNone, kNone, B(false), B(true))),
            "every entry of C must be positive");
}

}  // namespace
