// Expression nodes: leaves, the total order, structural equality, free
// symbols and the work charge of the symbolic layer. Interior nodes are made
// beside their canonical constructors (canon.cpp, power.cpp).
#include "sym/expr.h"

#include <cassert>
#include <cstring>

#include "core/budget.h"

namespace sym {

namespace {
// Builds leaf nodes, reads node fields, and walks trees recursively to order them, compare them
// and collect their symbols. A leaf is filled in while its maker still holds the bare node, then
// wrapped in an Expr, whose accessors are const. cmp and eq both test for a shared node before
// descending, which makes comparing common subtrees cheap. cmp and charge_terms draw on the same
// per-thread work budget that work_limit_passed reads.
const char* const kFuncNames[kFuncKindCount] = {"sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
                                                "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};

py::Rc<Node> leaf(Kind k) {
  auto n = py::Rc<Node>::make();
  n->kind = k;
  return n;
}

// The pointer test is only a shortcut. Names made separately from the same text are distinct
// objects, so the text has to decide when the pointers differ.
bool same_name(const SymName& a, const SymName& b) { return a.get() == b.get() || a->text == b->text; }
}  // namespace

// The enum value is the index, so the table must stay in the order of FuncKind.
const char* func_name(FuncKind k) { return kFuncNames[static_cast<int>(k)]; }

Expr Expr::number(num::Fraction f) {
  auto n = leaf(Kind::Number);
  n->number = std::move(f);
  return Expr(std::move(n));
}
Expr Expr::integer(int64_t i) { return number(num::Fraction(i)); }
Expr Expr::pi() { return Expr(leaf(Kind::Pi)); }
Expr Expr::e() { return Expr(leaf(Kind::E)); }
Expr Expr::zoo() { return Expr(leaf(Kind::ComplexInfinity)); }
Expr Expr::nan() { return Expr(leaf(Kind::NaN)); }
// Makes a new Name on each call, with no table of known names; the overload taking a SymName
// reuses the caller's.
Expr Expr::symbol(std::string_view name) { return symbol(SymName::make(std::string(name))); }
Expr Expr::symbol(SymName name) {
  auto n = leaf(Kind::Symbol);
  n->name = std::move(name);
  return Expr(std::move(n));
}

// The comparison is strict: a count equal to the limit has not passed it.
bool work_limit_passed() { return py::WorkBudget::count() > py::WorkBudget::limit(); }

// Charges one step at a time and stops at the first refusal, so a huge n does not run its full
// length. Multiplying coefficient lists with 3 and 4 nonzero entries charges 12; n = 0 succeeds
// without touching the budget.
bool charge_terms(uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    if (!py::charge_ok()) {
      (void)py::work_limit_reached();  // marks the budget exhausted
      return false;
    }
  }
  return true;
}

Kind Expr::kind() const { return n_->kind; }
// Can be asked of any kind of node. An integer beyond 64 bits has no int64_t form and so never
// matches.
bool Expr::is_integer_value(int64_t v) const {
  if (n_->kind != Kind::Number || !n_->number.is_integer()) return false;
  std::optional<int64_t> i = n_->number.num().to_i64();
  return i && *i == v;
}
const num::Fraction& Expr::num() const {
  assert(n_->kind == Kind::Number);
  return n_->number;
}
const std::string& Expr::name() const {
  assert(n_->kind == Kind::Symbol);
  return n_->name->text;
}
const SymName& Expr::shared_name() const { return n_->name; }
const std::vector<Expr>& Expr::args() const { return n_->args; }
// base, exponent and arg index the children unchecked, so the caller must have established the
// kind first; a leaf has no children to index.
const Expr& Expr::base() const { return n_->args[0]; }
const Expr& Expr::exponent() const { return n_->args[1]; }
FuncKind Expr::func() const { return n_->fk; }
const Expr& Expr::arg() const { return n_->args[0]; }

py::Ordering Expr::cmp(const Expr& a, const Expr& b) {
  if (a.same(b)) return py::Ordering::Equal;
  // Each pair of nodes compared is a step: the ordered maps of the
  // canonical sums and products compare whole subtrees, so the time of a
  // constructor grows with the size of its terms, not only their number.
  // A limit passed here is seen by the next constructor.
  (void)py::charge_ok();
  // Kind decides before any content, by enum position: 7 sorts before x, and x before x + 1.
  // Reordering Kind would therefore change the order of terms.
  Kind ka = a.kind(), kb = b.kind();
  if (ka != kb) return ka < kb ? py::Ordering::Less : py::Ordering::Greater;
  switch (ka) {
    case Kind::Number: return py::ordering_of(a.num().cmp(b.num()));
    case Kind::Pi:
    case Kind::E:
    case Kind::ComplexInfinity:
    case Kind::NaN: return py::Ordering::Equal;
    case Kind::Symbol: {
      const std::string &x = a.name(), &y = b.name();
      size_t n = x.size() < y.size() ? x.size() : y.size();
      int c = std::memcmp(x.data(), y.data(), n);  // memcmp compares unsigned bytes
      if (c != 0) return py::ordering_of(c);
      // When one name is a prefix of the other, the shorter comes first: "ab" and "abc" agree on
      // two bytes, then length gives Less.
      return py::ordering_of(x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow: {
      // Pow compares base then exponent: the same element-wise walk.
      const auto &x = a.args(), &y = b.args();
      // The first differing child decides and length only breaks a tie, so children (x, y) sort
      // before (x, y, z).
      size_t n = x.size() < y.size() ? x.size() : y.size();
      for (size_t i = 0; i < n; ++i) {
        py::Ordering o = cmp(x[i], y[i]);
        if (o != py::Ordering::Equal) return o;
      }
      return py::ordering_of(x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    case Kind::Func: {
      if (a.func() != b.func()) return a.func() < b.func() ? py::Ordering::Less : py::Ordering::Greater;
      return cmp(a.arg(), b.arg());
    }
  }
  return py::Ordering::Equal;
}

// Equality is of structure, not of mathematical value: x*(x + 1) and x**2 + x differ already in
// kind. Unlike cmp, this walk charges nothing to the work budget.
bool Expr::eq(const Expr& a, const Expr& b) {
  if (a.same(b)) return true;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Number: return a.num() == b.num();
    case Kind::Pi:
    case Kind::E:
    case Kind::ComplexInfinity:
    case Kind::NaN: return true;
    case Kind::Symbol: return same_name(a.shared_name(), b.shared_name());
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow: {
      const auto &x = a.args(), &y = b.args();
      if (&x == &y) return true;
      // The loop indexes both lists by x's size, so unequal lengths must be ruled out first.
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!eq(x[i], y[i])) return false;
      return true;
    }
    case Kind::Func: return a.func() == b.func() && eq(a.arg(), b.arg());
  }
  return false;
}

void Expr::free_symbols(const Expr& e, std::vector<SymName>& list) {
  switch (e.kind()) {
    case Kind::Symbol: {
      // The output list doubles as the record of names seen, so entries the caller put there
      // beforehand are not repeated. Children visited as y, x, y append y, then x.
      for (const SymName& n : list)
        if (same_name(n, e.shared_name())) return;
      list.push_back(e.shared_name());
      return;
    }
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow:
    case Kind::Func:
      for (const Expr& c : e.args()) free_symbols(c, list);
      return;
    default: return;
  }
}

// Stops at the first symbol found. True does not promise a numeric value, since pi, zoo and nan
// also contain no symbols.
bool Expr::has_no_symbols(const Expr& e) {
  switch (e.kind()) {
    case Kind::Symbol: return false;
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow:
    case Kind::Func:
      for (const Expr& c : e.args())
        if (!has_no_symbols(c)) return false;
      return true;
    default: return true;
  }
}

}  // namespace sym
