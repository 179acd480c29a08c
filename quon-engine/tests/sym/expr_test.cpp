// The expression node: its total order, structural equality, free symbols
// and sharing.
#include <gtest/gtest.h>

#include <algorithm>

#include "sym/test_support.h"

using namespace sym_test;

namespace {
bool lt(const Expr& a, const Expr& b) { return Expr::cmp(a, b) == py::Ordering::Less; }
}  // namespace

TEST(SymExprOrder, SortsByVariantThenContent) {
  std::vector<Expr> items = {
      Expr::nan(), Expr::zoo(), fn(FuncKind::Cos, x()), fn(FuncKind::Sin, y()), pw(x(), n(2)),
      mul({n(2), x()}), add({x(), n(1)}), y(), x(), Expr::e(), Expr::pi(), n(3), q(-1, 2),
  };
  std::stable_sort(items.begin(), items.end(), lt);
  std::vector<std::string> texts;
  for (const Expr& e : items) texts.push_back(Expr::print(e));
  EXPECT_EQ(texts, (std::vector<std::string>{"-1/2", "3", "pi", "E", "x", "y", "x + 1", "2*x", "x**2", "sin(y)",
                                             "cos(x)", "zoo", "nan"}));
}

TEST(SymExprOrder, SymbolsByBytesAndListsByPrefix) {
  EXPECT_TRUE(lt(Expr::symbol("a"), Expr::symbol("ab")));
  EXPECT_TRUE(lt(Expr::symbol("ab"), Expr::symbol("b")));
  EXPECT_TRUE(lt(Expr::symbol("B"), Expr::symbol("a")));
  EXPECT_TRUE(lt(Expr::symbol("x"), Expr::symbol("x1")));
  EXPECT_TRUE(lt(Expr::symbol("z"), Expr::symbol("\xC3\xA9")));  // unsigned bytes
  // Two sums sharing their first terms: the shorter is Less.
  EXPECT_TRUE(lt(add({x(), y()}), add({x(), y(), z()})));
  EXPECT_TRUE(lt(pw(x(), n(2)), pw(x(), n(3))));
  // Every sin sorts before every cos, whatever the arguments.
  EXPECT_TRUE(lt(fn(FuncKind::Sin, z()), fn(FuncKind::Cos, x())));
}

TEST(SymExprEq, Structural) {
  EXPECT_TRUE(Expr::eq(Expr::nan(), Expr::nan()));
  EXPECT_TRUE(Expr::eq(Expr::zoo(), Expr::zoo()));
  EXPECT_TRUE(Expr::eq(q(1, 2), q(2, 4)));
  EXPECT_TRUE(Expr::eq(add({x(), y()}), add({y(), x()})));
  EXPECT_FALSE(Expr::eq(add({x(), y()}), add({x(), z()})));
  EXPECT_FALSE(Expr::eq(fn(FuncKind::Sin, x()), fn(FuncKind::Cos, x())));
  EXPECT_FALSE(Expr::eq(Expr::pi(), Expr::e()));
  // Order matters: the root of 3/2 keeps its numerator radical first, and
  // the same two radicals in ascending order are another tree.
  Expr root = pw(q(3, 2), q(1, 2));
  ASSERT_EQ(show(root), "Mul[Pow[3, 1/2], Pow[2, -1/2]]");
  Expr sorted = Expr::raw_mul({root.args()[1], root.args()[0]});
  EXPECT_FALSE(Expr::eq(root, sorted));
}

TEST(SymExprSymbols, FreeSymbolsInOrderOfFirstOccurrence) {
  Expr e = add({x(), fn(FuncKind::Sin, mul({x(), y()}))});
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
  Expr pe = mul({Expr::pi(), Expr::e()});
  Expr::free_symbols(pe, none);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(Expr::has_no_symbols(pe));
  EXPECT_FALSE(Expr::has_no_symbols(e));
}

TEST(SymExprSharing, CopySurvivesDropOfOriginal) {
  std::vector<Expr> terms;
  for (int i = 0; i < 100; ++i) terms.push_back(Expr::symbol("t" + std::to_string(i)));
  auto* big = new Expr(add(terms));
  Expr copy = *big;
  delete big;
  ASSERT_EQ(copy.args().size(), 100u);
  EXPECT_EQ(copy.args()[99].name(), "t99");  // byte order: t0 t1 t10 ... t98 t99
}
