// The symbolic expression node: an immutable tree of exact numbers, the
// constants pi and E, symbols, sums, products, powers, fifteen functions,
// complex infinity and nan. Children are shared by reference count and never
// change after they are built.
//
// This file owns the node, its total order, structural equality and free
// symbols. Canonical construction of sums, products, powers and function
// applications lives with the symbolic arithmetic; the raw builders here do
// not simplify anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "num/num_bigint.h"
#include "runtime/py_ordering.h"
#include "runtime/py_rc.h"

namespace sym {

// Order is part of Expr::cmp.
enum class Kind : uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };

// Order is part of Expr::cmp; names are the printer's texts.
enum class FuncKind : uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };
inline constexpr int kFuncKindCount = 15;
const char* func_name(FuncKind k);

struct Name final : py::RcObj {
  std::string text;
  explicit Name(std::string t) : text(std::move(t)) {}
};
using SymName = py::Rc<Name>;

class Expr;
struct Node;

class Expr {
 public:
  // --- leaves -----------------------------------------------------------
  static Expr number(num::Fraction f);
  static Expr integer(int64_t n);
  static Expr pi();
  static Expr e();
  static Expr symbol(std::string_view name);
  static Expr symbol(SymName name);
  static Expr zoo();
  static Expr nan();
  // --- raw interior nodes (no simplification; canonical constructors call
  // these once their rules have run) --------------------------------------
  static Expr raw_add(std::vector<Expr> terms);
  static Expr raw_mul(std::vector<Expr> factors);
  static Expr raw_pow(Expr base, Expr exponent);
  static Expr raw_func(FuncKind k, Expr arg);

  Kind kind() const;
  bool is(Kind k) const { return kind() == k; }
  bool is_number() const { return kind() == Kind::Number; }
  const num::Fraction& num() const;      // Number
  const std::string& name() const;       // Symbol
  const SymName& shared_name() const;    // Symbol
  const std::vector<Expr>& args() const;  // Add terms, Mul factors
  const Expr& base() const;              // Pow
  const Expr& exponent() const;          // Pow
  FuncKind func() const;                 // Func
  const Expr& arg() const;               // Func
  // Same node (shared child).
  bool same(const Expr& o) const { return n_.get() == o.n_.get(); }

  static py::Ordering cmp(const Expr& a, const Expr& b);
  static bool eq(const Expr& a, const Expr& b);
  // Appends the names of the symbols in `e` not yet in `list`, in order of
  // first occurrence.
  static void free_symbols(const Expr& e, std::vector<SymName>& list);
  static bool has_no_symbols(const Expr& e);

  Expr() = default;  // an empty handle; only valid as a placeholder

 private:
  explicit Expr(py::Rc<Node> n) : n_(std::move(n)) {}
  py::Rc<Node> n_;
};

struct Node final : py::RcObj {
  Kind kind = Kind::Number;
  FuncKind fk = FuncKind::Sin;
  num::Fraction number;   // Number
  SymName name;           // Symbol
  std::vector<Expr> args;  // Add terms, Mul factors, Pow {base, exponent}, Func {arg}
};

}  // namespace sym

namespace py {
struct ExprObj final : RcObj {
  sym::Expr e;
  explicit ExprObj(sym::Expr x) : e(std::move(x)) {}
};
}  // namespace py
