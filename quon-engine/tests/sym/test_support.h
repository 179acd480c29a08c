// Builders of symbolic expressions for the tests, and a structural text that
// shows every node (Add[y, Mul[3, x]]) where the printer would hide it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "num/bigint.h"
#include "sym/expr.h"

namespace sym_test {

using sym::Expr;
using sym::FuncKind;
using sym::Kind;

inline Expr x() { return Expr::symbol("x"); }
inline Expr y() { return Expr::symbol("y"); }
inline Expr z() { return Expr::symbol("z"); }
inline Expr n(int64_t i) { return Expr::integer(i); }
inline Expr q(int64_t a, int64_t b) { return Expr::number(num::Fraction::from_i64(a, b)); }
inline Expr add(std::vector<Expr> t) { return Expr::add_all(std::move(t)); }
inline Expr mul(std::vector<Expr> f) { return Expr::mul_all(std::move(f)); }
inline Expr pw(Expr b, Expr e) { return Expr::pow(std::move(b), std::move(e)); }
inline Expr fn(FuncKind k, Expr a) { return Expr::func(k, std::move(a)); }
inline Expr sub(Expr a, Expr b) { return add({std::move(a), Expr::neg(std::move(b))}); }

// Every node by its kind: numbers and leaves by their text, Add[...],
// Mul[...], Pow[base, exponent], sin[...].
inline std::string show(const Expr& e) {
  auto list = [](const char* head, const std::vector<Expr>& items) {
    std::string s = std::string(head) + "[";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + show(items[i]);
    return s + "]";
  };
  switch (e.kind()) {
    case Kind::Number: return e.num().to_string();
    case Kind::Pi: return "pi";
    case Kind::E: return "E";
    case Kind::Symbol: return e.name();
    case Kind::Add: return list("Add", e.args());
    case Kind::Mul: return list("Mul", e.args());
    case Kind::Pow: return list("Pow", e.args());
    case Kind::Func: return list(sym::func_name(e.func()), e.args());
    case Kind::ComplexInfinity: return "zoo";
    case Kind::NaN: return "nan";
  }
  return "?";
}

// One expression and the tree it must be.
struct TreeCase {
  const char* what;
  Expr got;
  const char* tree;
};

inline void expect_trees(const std::vector<TreeCase>& cases) {
  for (const TreeCase& c : cases) EXPECT_EQ(show(c.got), c.tree) << c.what;
}

}  // namespace sym_test
