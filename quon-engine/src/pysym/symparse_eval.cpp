// The evaluator of the expression reader: a parse tree to a canonical
// expression in a small closed world (the variables x, y, z, t, the
// constants pi and e, nineteen function names, exact numbers), or the
// message that names what it does not know.
#include <array>
#include <cmath>

#include "core/error.h"
#include "pysym/pyfrac.h"
#include "pysym/symparse.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace symparse {

namespace {

using sym::Expr;
using sym::FuncKind;

// Larger exponents are refused: they make numbers and expansions no user
// formula needs.
constexpr double kMaxExponent = 64.0;

// The kind field has no meaning when is_sqrt is set: Evaluator::call tests the flag first and
// builds a square root, so the Sin in the sqrt row is a filler that is not read.
struct FunctionEntry {
  std::string_view name;
  bool is_sqrt;
  FuncKind kind;
};

// Longest names first: the order of the reader's function-power pattern.
constexpr std::array<FunctionEntry, 19> kFunctions = {{
    {"arcsin", false, FuncKind::Asin}, {"arccos", false, FuncKind::Acos}, {"arctan", false, FuncKind::Atan},
    {"sinh", false, FuncKind::Sinh},   {"cosh", false, FuncKind::Cosh},   {"tanh", false, FuncKind::Tanh},
    {"asin", false, FuncKind::Asin},   {"acos", false, FuncKind::Acos},   {"atan", false, FuncKind::Atan},
    {"sqrt", true, FuncKind::Sin},     {"sin", false, FuncKind::Sin},     {"cos", false, FuncKind::Cos},
    {"tan", false, FuncKind::Tan},     {"sec", false, FuncKind::Sec},     {"csc", false, FuncKind::Csc},
    {"cot", false, FuncKind::Cot},     {"exp", false, FuncKind::Exp},     {"log", false, FuncKind::Log},
    {"ln", false, FuncKind::Log},
}};

// Derived from kFunctions at compile time, so the names and their order cannot drift from the
// table. The span that function_names returns points at this static array and stays valid for the
// whole run.
constexpr std::array<std::string_view, 19> kFunctionNames = [] {
  std::array<std::string_view, 19> names{};
  for (size_t i = 0; i < kFunctions.size(); ++i) names[i] = kFunctions[i].name;
  return names;
}();

const FunctionEntry* find_function(std::string_view name) {
  for (const FunctionEntry& f : kFunctions)
    if (f.name == name) return &f;
  return nullptr;
}

// Walks the tree recursively, operands before operators, and hands the first failure straight up.
// It keeps only a view of the input text for its messages, so that text must outlive the
// evaluation.
class Evaluator {
 public:
  explicit Evaluator(std::string_view text) : text_(text) {}

  ReadResult eval(const Node& n) {
    switch (n.kind) {
      case Node::Kind::Int: return Expr::number(num::Fraction(n.integer));
      case Node::Kind::Float: {
        // The double goes back through its shortest decimal text, so a literal 0.1 becomes exactly
        // 1/10. The failure's own message is dropped in favour of the general one.
        result::Result<num::Fraction, std::string> f = pyfrac::parse_literal(n.real);
        if (!f.ok()) return unsupported();
        return Expr::number(f.take());
      }
      case Node::Kind::Name: return name(n.name);
      case Node::Kind::BinOp: return binop(n);
      case Node::Kind::Unary: {
        ReadResult x = eval(*n.kids[0]);
        // One return serves two cases: a failed operand passes up with its message, and a unary
        // plus leaves its operand as it is.
        if (!x.ok() || n.op == '+') return x;
        return Expr::neg(x.take());
      }
      case Node::Kind::Call: return call(n);
      case Node::Kind::Constant:
      case Node::Kind::Opaque: return unsupported();
    }
    return unsupported();
  }

 private:
  std::string unsupported() const { return py::fmt1("unsupported syntax in {}", py::str_repr(text_)); }

  static ReadResult name(const std::string& s) {
    if (s == "pi") return Expr::pi();
    if (s == "e") return Expr::e();
    if (s == "x" || s == "y" || s == "z" || s == "t") return Expr::symbol(s);
    return py::fmt1("unknown name {} (this capability uses x, y, z, t)", py::str_repr(s));
  }

  // The left operand is evaluated and checked first, so when both sides are bad the message is
  // about the left one: a + b complains of a.
  ReadResult binop(const Node& n) {
    ReadResult l = eval(*n.kids[0]);
    if (!l.ok()) return l;
    ReadResult r = eval(*n.kids[1]);
    if (!r.ok()) return r;
    switch (n.op) {
      case '*': return Expr::mul(l.take(), r.take());
      case '+': return Expr::add(l.take(), r.take());
      case '-': return Expr::sub(l.take(), r.take());
      case '/':
        // The test is on the evaluated divisor, not on its tree, and comes before the power is
        // built. Every other quotient becomes l * r^(-1), as there is no separate division form
        // here.
        if (r.value().is_integer_value(0)) return std::string("division by zero in the expression");
        return Expr::mul_all({l.take(), Expr::pow(r.take(), Expr::integer(-1))});
      // The parser's only other operator is '^', which stands for **. The bound is on the absolute
      // value, so 64 and -64 pass and -65 is refused. An exponent with a symbol, as in 2**x, has
      // no bound and goes through.
      default: {
        std::optional<double> bound = exponent_bound(r.value());
        if (bound && *bound > kMaxExponent) return std::string("exponents are limited to 64 in size");
        return Expr::pow(l.take(), r.take());
      }
    }
  }

  ReadResult call(const Node& n) {
    const FunctionEntry* f = find_function(n.name);
    // A nonzero stored weight means that keyword arguments were written, since each one adds its
    // value's weight plus 1. Every known function takes exactly one positional argument, so sin()
    // and sin(x, y) are refused too.
    if (!f || n.kids.size() != 1 || n.stored_weight != 0) return unsupported();
    ReadResult a = eval(*n.kids[0]);
    if (!a.ok()) return a;
    if (f->is_sqrt) return Expr::sqrt(a.take());
    return Expr::func(f->kind, a.take());
  }

  std::string_view text_;
};

}  // namespace

std::span<const std::string_view> function_names() { return kFunctionNames; }

ReadResult evaluate(const Node& node, std::string_view text) { return Evaluator(text).eval(node); }

std::optional<double> exponent_bound(const sym::Expr& e) {
  // The numeric evaluation below is given no symbol values, so expressions with symbols are turned
  // away first.
  if (!Expr::has_no_symbols(e)) return std::nullopt;
  py::ExactEval v = py::exact_to_f64(e, py::no_symbols());
  if (!v.ok) return std::nullopt;
  return std::fabs(v.value);
}

}  // namespace symparse
