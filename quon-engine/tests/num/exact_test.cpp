// BigInt, Fraction and the expression node's order, equality and symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "num/num_bigint.h"
#include "symbolic/sym_expr.h"

using num::BigInt;
using num::Fraction;
using sym::Expr;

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
  EXPECT_TRUE(std::isinf((two.pow(1024) - BigInt(1)).to_double()));
  EXPECT_EQ(two.pow(1023).to_double(), 8.98846567431158e307);
  // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: even wins.
  EXPECT_EQ((two.pow(53) + BigInt(1)).to_double(), 9007199254740992.0);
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
  EXPECT_EQ(Fraction::from_i64(-7, 2).rem_trunc(2).to_string(), "-3/2");
  EXPECT_EQ(Fraction::from_i64(2, 3).pow(3).to_string(), "8/27");
  EXPECT_LT(Fraction::from_i64(-1, 1).cmp(Fraction(0)), 0);
  EXPECT_LT(Fraction::from_i64(1, 3).cmp(Fraction::from_i64(1, 2)), 0);
}

TEST(FractionTest, ToDoubleIsCorrectlyRounded) {
  EXPECT_EQ(Fraction::from_i64(1, 3).to_double(), 1.0 / 3.0);
  EXPECT_EQ(Fraction::from_i64(1, 10).to_double(), 0.1);
  // A subnormal result rounds once, at the subnormal's precision.
  Fraction tiny(BigInt(3), BigInt(2).pow(1075));
  // 1.5 * 2^-1074 is a tie; the even neighbour is 2 * 2^-1074.
  EXPECT_EQ(tiny.to_double(), std::ldexp(1.0, -1073));
  Fraction below(BigInt(1), BigInt(2).pow(1076));
  EXPECT_EQ(below.to_double(), 0.0);
}

namespace {
Expr x() { return Expr::symbol("x"); }
Expr y() { return Expr::symbol("y"); }
}  // namespace

TEST(ExprOrder, SortsByVariantThenContent) {
  std::vector<Expr> items = {
      Expr::nan(),
      Expr::zoo(),
      Expr::raw_func(sym::FuncKind::Cos, x()),
      Expr::raw_func(sym::FuncKind::Sin, y()),
      Expr::raw_pow(x(), Expr::integer(2)),
      Expr::raw_mul({Expr::integer(2), x()}),
      Expr::raw_add({Expr::integer(1), x()}),
      y(),
      x(),
      Expr::e(),
      Expr::pi(),
      Expr::integer(3),
      Expr::number(Fraction::from_i64(-1, 2)),
  };
  std::stable_sort(items.begin(), items.end(),
                   [](const Expr& a, const Expr& b) { return Expr::cmp(a, b) == py::Ordering::Less; });
  std::vector<sym::Kind> kinds;
  for (const Expr& e : items) kinds.push_back(e.kind());
  using K = sym::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Number, K::Number, K::Pi, K::E, K::Symbol, K::Symbol, K::Add, K::Mul, K::Pow,
                                   K::Func, K::Func, K::ComplexInfinity, K::NaN}));
  EXPECT_EQ(items[0].num().to_string(), "-1/2");
  EXPECT_EQ(items[4].name(), "x");
  EXPECT_EQ(items[9].func(), sym::FuncKind::Sin);
}

TEST(ExprOrder, SymbolsByBytesAndListsByPrefix) {
  auto lt = [](const Expr& a, const Expr& b) { return Expr::cmp(a, b) == py::Ordering::Less; };
  EXPECT_TRUE(lt(Expr::symbol("a"), Expr::symbol("ab")));
  EXPECT_TRUE(lt(Expr::symbol("ab"), Expr::symbol("b")));
  EXPECT_TRUE(lt(Expr::symbol("B"), Expr::symbol("a")));
  EXPECT_TRUE(lt(Expr::symbol("z"), Expr::symbol("\xC3\xA9")));  // unsigned bytes
  EXPECT_TRUE(lt(Expr::raw_add({x(), y()}), Expr::raw_add({x(), y(), Expr::pi()})));
  EXPECT_EQ(Expr::cmp(Expr::raw_pow(x(), Expr::integer(2)), Expr::raw_pow(x(), Expr::integer(3))), py::Ordering::Less);
}

TEST(ExprEq, Structural) {
  EXPECT_TRUE(Expr::eq(Expr::nan(), Expr::nan()));
  EXPECT_TRUE(Expr::eq(Expr::zoo(), Expr::zoo()));
  EXPECT_TRUE(Expr::eq(Expr::number(Fraction::from_i64(1, 2)), Expr::number(Fraction::from_i64(2, 4))));
  EXPECT_FALSE(Expr::eq(Expr::raw_add({x(), y()}), Expr::raw_add({y(), x()})));
  EXPECT_TRUE(Expr::eq(Expr::raw_add({x(), y()}), Expr::raw_add({x(), y()})));
  EXPECT_FALSE(Expr::eq(Expr::raw_func(sym::FuncKind::Sin, x()), Expr::raw_func(sym::FuncKind::Cos, x())));
  EXPECT_FALSE(Expr::eq(Expr::pi(), Expr::e()));
}

TEST(ExprSymbols, FreeSymbolsInOrderOfFirstOccurrence) {
  Expr e = Expr::raw_add({x(), Expr::raw_func(sym::FuncKind::Sin, Expr::raw_mul({x(), y()}))});
  std::vector<sym::SymName> list;
  Expr::free_symbols(e, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->text, "x");
  EXPECT_EQ(list[1]->text, "y");

  std::vector<sym::SymName> pre{sym::SymName::make("y")};
  Expr::free_symbols(e, pre);
  ASSERT_EQ(pre.size(), 2u);
  EXPECT_EQ(pre[0]->text, "y");
  EXPECT_EQ(pre[1]->text, "x");

  std::vector<sym::SymName> none;
  Expr pe = Expr::raw_mul({Expr::pi(), Expr::e()});
  Expr::free_symbols(pe, none);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(Expr::has_no_symbols(pe));
  EXPECT_FALSE(Expr::has_no_symbols(e));
}

TEST(ExprSharing, CopySurvivesDropOfOriginal) {
  std::vector<Expr> terms;
  for (int i = 0; i < 100; ++i) terms.push_back(Expr::symbol("t" + std::to_string(i)));
  auto* big = new Expr(Expr::raw_add(terms));
  Expr copy = *big;
  delete big;
  ASSERT_EQ(copy.args().size(), 100u);
  EXPECT_EQ(copy.args()[99].name(), "t99");
}
