// The procedures' value wrapper: formulas run left to right whatever order
// C++ gives to operands, each step once, the first error ends them and
// passes on uncharged, and literals keep their runtime types.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/budget.h"
#include "procedures/num.h"
#include "runtime/arith.h"
#include "runtime/text.h"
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

// A formula of runtime operators written out by hand, one call per
// operator in the formula's order: the reference the Nums must match. The
// right operand runs only when the left one did not fail.
using Result = py::PyResult<Value>;
Result by_hand(char op, const Result& l, const std::function<Result()>& right) {
  if (!l.ok()) return l;
  Result r = right();
  if (!r.ok()) return r;
  switch (op) {
    case '*': return py::mul(l.value(), r.value());
    case '/': return py::truediv(l.value(), r.value());
    case '+': return py::add(l.value(), r.value());
    default: return py::sub(l.value(), r.value());
  }
}
std::string show(const Result& r) { return r.ok() ? py::repr(r.value()) : "!" + r.error().debug(); }

// What a run gave, what it charged and whether it met the limit.
struct Outcome {
  std::string shown;
  uint64_t work;
  bool exhausted;
  bool operator==(const Outcome&) const = default;
};
template <class F>
Outcome counted(F formula) {
  py::WorkBudget::clear_exhausted();
  const uint64_t before = py::WorkBudget::count();
  std::string shown = formula();
  const uint64_t work = py::WorkBudget::count() - before;
  return {shown, work, py::WorkBudget::take_exhausted()};
}

TEST(Num, PlainFormulasMatchTheOperatorsOneByOne) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  // Ints, Floats and their edges (overflow, zero divisors, -0.0, inf, nan),
  // the numbers that are not plain (Bool, Fraction, BigInt), a text and a
  // failed Num.
  const std::vector<Num> leaves = {
      I(3), I(0), I(-2), I(kMax), F(2.5), F(-0.0), F(kInf), F(kNan), F(1e300),
      B(true), Q(1, 3), Big(pow2(64)), S("a"), Num(py::zero_division()),
  };
  auto leaf = [](const Num& n) { return n.result(); };
  struct Formula {
    const char* what;
    std::function<std::string(const Num&, const Num&, const Num&)> nums;
    std::function<Result(const Num&, const Num&, const Num&)> hand;
  };
  const Formula formulas[] = {
      {"x * y / (2 * z)", [](const Num& x, const Num& y, const Num& z) { return show(Num(x * y / (2 * z))); },
       [&](const Num& x, const Num& y, const Num& z) {
         return by_hand('/', by_hand('*', leaf(x), [&] { return leaf(y); }),
                        [&] { return by_hand('*', I(2), [&] { return leaf(z); }); });
       }},
      {"x - y + z * x", [](const Num& x, const Num& y, const Num& z) { return show(Num(x - y + z * x)); },
       [&](const Num& x, const Num& y, const Num& z) {
         return by_hand('+', by_hand('-', leaf(x), [&] { return leaf(y); }),
                        [&] { return by_hand('*', leaf(z), [&] { return leaf(x); }); });
       }},
      {"(x + 1) / (y - z)", [](const Num& x, const Num& y, const Num& z) { return show(Num((x + 1) / (y - z))); },
       [&](const Num& x, const Num& y, const Num& z) {
         return by_hand('/', by_hand('+', leaf(x), [] { return Result(I(1)); }),
                        [&] { return by_hand('-', leaf(y), [&] { return leaf(z); }); });
       }},
      {"0.5 * x * x - y / z", [](const Num& x, const Num& y, const Num& z) { return show(Num(0.5 * x * x - y / z)); },
       [&](const Num& x, const Num& y, const Num& z) {
         return by_hand('-', by_hand('*', by_hand('*', F(0.5), [&] { return leaf(x); }), [&] { return leaf(x); }),
                        [&] { return by_hand('/', leaf(y), [&] { return leaf(z); }); });
       }},
  };
  // Unlimited, then a limit met before, at and after each operator.
  const int64_t limits[] = {-1, 0, 1, 2, 3, 4};
  int compared = 0;
  for (const Formula& f : formulas) {
    for (const Num& x : leaves) {
      for (const Num& y : leaves) {
        for (const Num& z : leaves) {
          for (int64_t room : limits) {
            auto limited = [&](auto run) {
              py::WorkBudget::set_limit(room < 0 ? py::WorkBudget::kUnlimited : py::WorkBudget::count() + room);
              Outcome r = counted(run);
              py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
              return r;
            };
            const Outcome got = limited([&] { return f.nums(x, y, z); });
            const Outcome want = limited([&] { return show(f.hand(x, y, z)); });
            ASSERT_EQ(got, want) << f.what << " with x=" << show(x) << " y=" << show(y) << " z=" << show(z)
                                 << " room " << room << ": " << got.shown << " / " << want.shown;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 4 * 14 * 14 * 14 * 6);
}

TEST(Num, ALimitAlreadyPassedStopsTheFirstOperator) {
  // After an operation met the limit the count is past it: the next formula
  // fails at its first operator and charges that one only.
  const Num v = F(27.77777777777778), a = F(3.4);
  py::WorkBudget::set_limit(py::WorkBudget::count());
  (void)py::add(I(1), I(1));
  const Outcome r = counted([&] { return show(Num(v * v / (2 * a))); });
  py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
  EXPECT_EQ(r, (Outcome{"!Unsupported(\"work limit\")", 1, true}));
}

TEST(Num, FailedNumsCopyTheirError) {
  const Num failed = py::type_error("unsupported operand for +");
  Num copy = failed;
  Num assigned = 1;
  assigned = copy;
  EXPECT_EQ(show(copy), show(failed));
  EXPECT_EQ(show(assigned), "!Type(\"unsupported operand for +\")");
  EXPECT_EQ(show(Num(copy.result())), show(failed));
  assigned = Num(2.5);
  EXPECT_EQ(show(assigned), "2.5");
  EXPECT_EQ(show(copy), show(failed));
}

// A description names the Nums it reads, so only the temporary that an
// operator made becomes a Num; a description kept in a variable does not.
using Described = decltype(std::declval<const Num&>() * std::declval<const Num&>());
static_assert(std::is_constructible_v<Num, Described>);
static_assert(!std::is_constructible_v<Num, Described&>);
static_assert(!std::is_constructible_v<Num, const Described&>);

}  // namespace
