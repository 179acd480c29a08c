// The procedures' value wrapper: formulas run left to right whatever order
// C++ gives to operands, each step once, the first error ends them and
// passes on uncharged, and literals keep their runtime types.
#include <gtest/gtest.h>

#include <string>

#include "procedures/num.h"
#include "runtime/py_budget.h"
#include "runtime/py_text.h"
#include "test-support/test_values.h"

namespace {

using procedures::Num;
using py::Value;
using namespace test_values;

// The repr of the value, or the debug text of the error.
std::string show(const Num& n) { return n.ok() ? py::repr(n.value()) : "!" + n.error().debug(); }

// What a formula gave and how many operations it charged.
struct Counted {
  std::string shown;
  uint64_t work;
};
template <class F>
Counted run(F formula) {
  const uint64_t before = py::WorkBudget::count();
  Num n = formula();
  return {show(n), py::WorkBudget::count() - before};
}

TEST(Num, FormulasKeepTheRuntimeArithmeticAndCount) {
  const Num v = F(27.77777777777778), a = F(3.4), three = I(3);
  struct Case {
    const char* what;
    Counted got;
    std::string shown;
    uint64_t work;
  };
  const Case cases[] = {
      {"v^2/(2a)", run([&] { return Num(v * v / (2 * a)); }), "113.47131445170662", 3},
      {"an int literal is an Int", run([&] { return Num(2 * three); }), "6", 1},
      {"a float literal is a Float", run([&] { return Num(2.0 * three); }), "6.0", 1},
      {"Int / Int is true division", run([&] { return Num(three / 2); }), "1.5", 1},
      {"minus and power", run([&] { return Num(-pow(three, 2) + 1); }), "-8", 1},
      {"max keeps the first of equals", run([&] { return Num(procedures::max(0.0, three - 3)); }), "0.0", 2},
      {"sqrt by name", run([&] { return Num(procedures::sqrt(three * 3)); }), "3.0", 1},
      {"math domain error", run([&] { return Num(procedures::sqrt(-three)); }),
       "!Value(\"math domain error\")", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.shown, c.shown) << c.what;
    EXPECT_EQ(c.got.work, c.work) << c.what;
  }
}

TEST(Num, LeftOperandFirstAndTheFirstErrorEndsTheFormula) {
  const Num zero = I(0), one = I(1), text = S("a");
  // Both sides fail, differently: the left one is met first, and the right
  // one never runs (one charge: the division's).
  Counted r = run([&] { return Num(one / zero + text * 2.5); });
  EXPECT_EQ(r.shown, "!ZeroDivision");
  EXPECT_EQ(r.work, 1u);
  // A failed Num passes on through later steps without a charge: only the
  // first addition runs.
  const Num failed = py::zero_division();
  Counted later = run([&] { return Num(one + one + failed * 2); });
  EXPECT_EQ(later.shown, "!ZeroDivision");
  EXPECT_EQ(later.work, 1u);
}

TEST(Num, ComparisonsRunAtOnceAndPassErrorsOn) {
  const Num one = I(1), failed = py::zero_division();
  py::PyResult<bool> lt = one < 2;
  ASSERT_TRUE(lt.ok());
  EXPECT_TRUE(lt.value());
  py::PyResult<bool> le = one + 1 <= 1.5;
  ASSERT_TRUE(le.ok());
  EXPECT_FALSE(le.value());
  py::PyResult<bool> bad = 0 < failed;
  ASSERT_TRUE(bad.is_error());
  EXPECT_EQ(bad.error().debug(), "ZeroDivision");
  EXPECT_TRUE(Num().is_none());
  EXPECT_FALSE(failed.is_none());
}

}  // namespace
