// The procedures' own work allowance: its bound answers with the
// procedure's message, a lower thread limit keeps its own error and mark,
// the thread's limit is as it was afterwards, and uncounted work is charged
// to the innermost allowance.
#include <gtest/gtest.h>

#include "core/budget.h"
#include "procedures/work_allowance.h"
#include "runtime/arith.h"

namespace {

using py::Value;
using py::WorkBudget;

// Adds 1 to 0 `steps` times, each addition one counted step.
py::PyResult<Value> count_to(int steps) {
  Value x = Value::from_int(0);
  for (int i = 0; i < steps; ++i) {
    PY_TRY(Value next, py::add(x, Value::from_int(1)));
    x = next;
  }
  return x;
}

// Runs `steps` additions under an allowance of 100 with the thread's limit
// `room` steps ahead; gives the answer's text and the exhausted mark.
std::pair<std::string, bool> run(int steps, uint64_t room) {
  const uint64_t saved = WorkBudget::limit();
  const uint64_t limit = room == WorkBudget::kUnlimited ? room : WorkBudget::count() + room;
  WorkBudget::clear_exhausted();
  WorkBudget::set_limit(limit);
  std::string text;
  {
    procedures::WorkAllowance allowance(100);
    py::PyResult<Value> r = allowance.finish(count_to(steps), "the count", "count less");
    text = r.ok() ? "ok" : r.error().debug();
  }
  EXPECT_EQ(WorkBudget::limit(), limit);
  const bool exhausted = WorkBudget::take_exhausted();
  WorkBudget::set_limit(saved);
  return {text, exhausted};
}

TEST(WorkAllowance, OwnBoundAndThreadLimit) {
  struct Case {
    int steps;
    uint64_t room;
    std::string text;
    bool exhausted;
  };
  const std::string own = "Value(\"the count needs more than 100 steps; count less\")";
  const std::string limit = "Unsupported(\"work limit\")";
  const Case cases[] = {
      {100, WorkBudget::kUnlimited, "ok", false},
      {101, WorkBudget::kUnlimited, own, false},
      {101, 1000, own, false},
      // The thread's limit below the allowance: the thread's error decides.
      {60, 50, limit, true},
      {101, 100, limit, true},
      {100, 100, "ok", false},
  };
  for (const Case& c : cases) {
    auto [text, exhausted] = run(c.steps, c.room);
    EXPECT_EQ(text, c.text) << c.steps << " steps, room " << c.room;
    EXPECT_EQ(exhausted, c.exhausted) << c.steps << " steps, room " << c.room;
  }
}

TEST(WorkAllowance, UncountedWork) {
  // With no allowance on the thread nothing is charged.
  EXPECT_TRUE(procedures::charge_uncounted(1'000'000'000'000).ok());
  procedures::WorkAllowance outer(100, 1000);
  {
    procedures::WorkAllowance inner(100, 10);
    EXPECT_TRUE(procedures::charge_uncounted(10).ok());
    py::PyResult<Value> r = [] () -> py::PyResult<Value> {
      PY_CHECK(procedures::charge_uncounted(1));
      return Value();
    }();
    r = inner.finish(std::move(r), "the copying", "copy less");
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().debug(), "Value(\"the copying needs more than 100 steps; copy less\")");
  }
  // The outer allowance is the innermost again, with its own units.
  EXPECT_TRUE(procedures::charge_uncounted(1000).ok());
  EXPECT_FALSE(procedures::charge_uncounted(1).ok());
}

}  // namespace
