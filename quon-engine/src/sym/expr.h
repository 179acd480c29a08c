// The symbolic expression node: an immutable tree of exact numbers, the
// constants pi and E, symbols, sums, products, powers, fifteen functions,
// complex infinity and nan. Children are shared by reference count and never
// change after they are built.
//
// This file declares the node and every way of building one. The node, its
// total order, structural equality and free symbols are in expr.cpp; the
// canonical sums and products with their checkers in canon.cpp; powers
// and function application in power.cpp; the polynomial coefficient
// helpers in poly.cpp; derivatives, expansion and substitution in
// calculus.cpp; the double evaluation in eval.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ordering.h"
#include "core/rc.h"
#include "num/bigint.h"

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

// Why an expression has no double value: zero to a negative power or a
// cosecant or cotangent where the sine is exactly 0 (Pole); a symbol without
// a value, zoo or nan (NoValue); a root or logarithm of a negative number,
// an arc sine or cosine beyond 1, a negative base to a non-integer power
// (Domain).
enum class EvalFailure : uint8_t { Pole, NoValue, Domain };
struct EvalF64 {
  bool ok = false;
  double value = 0.0;  // when ok: any double, infinities and nan included
  EvalFailure failure = EvalFailure::NoValue;
};
// The double of a symbol name, or nothing.
using SymbolLookup = std::function<std::optional<double>(std::string_view)>;
// Simultaneous substitution: (symbol name, replacement), first pair wins.
using Substitution = std::vector<std::pair<SymName, Expr>>;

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
  // --- canonical constructors: the only way sums, products, powers and
  // function applications are built. None fails: an undefined value is nan,
  // a pole zoo. Once the thread's work limit is passed they stop early with
  // nan (see work_limit_passed). -----------------------------------------
  static Expr add_all(std::vector<Expr> terms);
  static Expr mul_all(std::vector<Expr> factors);
  static Expr mul(Expr a, Expr b);
  static Expr neg(Expr x);
  static Expr div(Expr p, Expr q);
  static Expr pow(Expr base, Expr exponent);
  static Expr func(FuncKind k, Expr arg);
  // a + b, a - b and e**(1/2), through the constructors above.
  static Expr add(Expr a, Expr b);
  static Expr sub(Expr a, Expr b);
  static Expr sqrt(Expr e);
  // (coefficient, rest): 3*x*y gives (3, x*y), x*y gives (1, x*y), 7 gives (7, 1).
  static std::pair<num::Fraction, Expr> split_coefficient(const Expr& e);
  // c times t without collecting (the term form of a sum).
  static Expr scale(const num::Fraction& c, const Expr& t);
  // The exact b**c, or nothing when it is not folded (a negative base under
  // a root, an exponent or a result beyond the exact-power cap).
  static std::optional<Expr> numeric_pow(const num::Fraction& b, const num::Fraction& c);
  // The exact sine of c*pi at the multiples of pi/6 and pi/4, or nothing.
  static std::optional<Expr> sin_of_pi_multiple(const num::Fraction& c);
  static bool looks_negative(const Expr& x);
  // The negation of x when x looks negative and the negation is the simpler
  // of the two; else nothing.
  static std::optional<Expr> extract_minus(const Expr& x);

  // --- canonical-form checkers, asserted by the raw builders ------------
  static bool add_is_canonical(const std::vector<Expr>& terms);
  static bool mul_is_canonical(const std::vector<Expr>& factors);
  static bool pow_is_canonical(const Expr& base, const Expr& exponent);

  // --- raw interior nodes: no simplification; the canonical constructors
  // call these once their rules have run, and each asserts its checker ------
  static Expr raw_add(std::vector<Expr> terms);
  static Expr raw_mul(std::vector<Expr> factors);
  static Expr raw_pow(Expr base, Expr exponent);
  static Expr raw_func(FuncKind k, Expr arg);

  // --- text (print.cpp) ---------------------------------------------
  // The one text of an expression: x**2 + 2*x + 1, sqrt(x), 3*x/(2*y).
  static std::string print(const Expr& e);
  // The sort key of a sum's terms in print: the total power of symbols.
  static num::Fraction print_degree(const Expr& term);

  // --- calculus and rewriting (calculus.cpp): results are built with
  // the canonical constructors and share the children they do not rebuild --
  static Expr diff(const Expr& x, const std::string& var);
  // Products distributed, integer powers 1..64 of sums multiplied out.
  static Expr expand(const Expr& x);
  // Both operands already expanded: every term of a times every term of b.
  static Expr expand_product(const Expr& a, const Expr& b);
  static Expr subs(const Expr& x, const Substitution& pairs);
  // Whether target occurs in x as a whole node.
  static bool has(const Expr& x, const Expr& target);
  // Whether zoo or nan occurs anywhere in e.
  static bool is_undefined(const Expr& e);

  // --- double evaluation (eval.cpp) ---------------------------------
  // No value is refused for being infinite or nan; an integer exponent is
  // clamped to 32 bits. `lookup` may be empty: no symbol has a value.
  static EvalF64 eval_f64(const Expr& e, const SymbolLookup& lookup = {});

  // --- polynomial coefficients (poly.cpp) ---------------------------
  // Whether a symbol of that name occurs in e.
  static bool has_symbol(const Expr& e, const std::string& name);
  // The coefficients of e in the symbol x, lowest power first; nothing when
  // e is not a polynomial in x with integer exponents 0..512.
  static std::optional<std::vector<Expr>> poly_coeffs(const Expr& e, const std::string& x);
  static std::vector<Expr> poly_coeffs_mul(const std::vector<Expr>& a, const std::vector<Expr>& b);

  Kind kind() const;
  bool is(Kind k) const { return kind() == k; }
  bool is_number() const { return kind() == Kind::Number; }
  // A Number of exactly this integer value.
  bool is_integer_value(int64_t v) const;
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
  // A new interior node of kind k over args, unchecked.
  static Expr interior(Kind k, std::vector<Expr> args);
  py::Rc<Node> n_;
};

// True once this thread's work count has passed its limit: a symbolic
// result built since then is cut short, and the caller reports the work
// limit instead of it.
bool work_limit_passed();
// Charges n built terms to the thread's work budget; false once the limit
// is passed (the budget is then marked exhausted).
bool charge_terms(uint64_t n);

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
