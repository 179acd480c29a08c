// Equality, identity, the value order and everything built on it: `==`,
// `is`, `<`, `<=`, sorted(), list.sort(), min() and max().
//
// The rules of each comparison are tried in a fixed order and the first that
// applies decides; that order is the behaviour, so each function below reads
// top to bottom in it. Some pairs compare exactly (BigInt, Fraction), some
// through doubles (Int with Float), some as big floats (Mpf).
#include "runtime/compare.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/budget.h"
#include "num/bigint.h"
#include "runtime/convert.h"
#include "runtime/nesting.h"
#include "runtime/pympf.h"
#include "sym/expr.h"
#include "sym/poly.h"

namespace py {
namespace {

// Containers can hold themselves (a list appended to itself), and equality
// and order walk their items. Past the nesting bound the walk stops instead
// of exhausting the stack: equality answers unequal, the order an error.
RuntimeError too_deep() { return recursion_error("in comparison"); }

bool is_bool_int(const Value& v) { return v.is_bool_or_int(); }
bool is_exact(const Value& v) { return v.is(Tag::BigInt) || v.is(Tag::Fraction); }
bool is_real_scalar(const Value& v) {  // Bool, Int, BigInt or Float
  Tag t = v.tag();
  return t == Tag::Bool || t == Tag::Int || t == Tag::BigInt || t == Tag::Float;
}

Ordering order_i64(int64_t a, int64_t b) { return a < b ? Ordering::Less : (a > b ? Ordering::Greater : Ordering::Equal); }

const sym::Poly& poly_of(const Value& v) { return static_cast<PolyObj*>(v.obj())->p; }
mpfr_srcptr mpf_of(const Value& v) { return static_cast<MpfObj*>(v.obj())->v.raw(); }

// --- big-float conversion of a runtime number ----------------------------------

// A runtime number as a big float for comparison: an Mpf is used in place,
// any other number goes through the big-float conversion of the operators, so
// both sides of a comparison see the same value the arithmetic would.
class MpfOperand {
 public:
  // False for the kinds that are not numbers of the big-float rule.
  bool set(const Value& v) {
    if (v.is(Tag::Mpf)) {
      ptr_ = mpf_of(v);
      return true;
    }
    own_ = pympf::to_mpf(v);
    if (!own_) return false;
    ptr_ = own_->raw();
    return true;
  }
  mpfr_srcptr get() const { return ptr_; }

 private:
  std::optional<pympf::Mpf> own_;
  mpfr_srcptr ptr_ = nullptr;
};

// --- equality ----------------------------------------------------------------

bool same_text(const std::string& a, const std::string& b) {
  return &a == &b || (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool seq_eq(const std::vector<Value>& x, const std::vector<Value>& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!eq(x[i], y[i])) return false;
  return true;
}

bool poly_eq(const Value& a, const Value& b) {
  const sym::Poly& p = poly_of(a);
  const sym::Poly& q = poly_of(b);
  if (p.gen.get() != q.gen.get()) {
    if (!p.gen || !q.gen || !same_text(p.gen->text, q.gen->text)) return false;
  }
  if (p.coeffs.size() != q.coeffs.size()) return false;
  for (size_t i = 0; i < p.coeffs.size(); ++i)
    if (p.coeffs[i].cmp(q.coeffs[i]) != 0) return false;
  if (p.expr_coeffs.has_value() != q.expr_coeffs.has_value()) return false;
  // The expression coefficients of one payload are one shared list.
  if (!p.expr_coeffs || a.obj() == b.obj()) return true;
  const std::vector<sym::Expr>& x = *p.expr_coeffs;
  const std::vector<sym::Expr>& y = *q.expr_coeffs;
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!sym::Expr::eq(x[i], y[i])) return false;
  return true;
}

bool dict_eq(const Value& a, const Value& b) {
  const std::vector<Pair>& x = a.dict();
  const std::vector<Pair>& y = b.dict();
  if (x.size() != y.size()) return false;
  for (const Pair& pa : x) {
    bool found = false;
    for (const Pair& pb : y) {
      if (eq(pa.first, pb.first) && eq(pa.second, pb.second)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// --- sorting -------------------------------------------------------------------

// A stable merge sort that tolerates an inconsistent is-less test (a failed
// comparison answers "not less", so the test need not be a strict weak
// order). Every index stays in bounds whatever the test answers, which the
// standard algorithms do not promise.
template <class T, class Less>
void insertion_sort(std::vector<T>& v, size_t lo, size_t hi, Less& less) {
  for (size_t i = lo + 1; i < hi; ++i) {
    size_t j = i;
    while (j > lo && less(v[i], v[j - 1])) --j;
    if (j == i) continue;
    T item = std::move(v[i]);
    for (size_t k = i; k > j; --k) v[k] = std::move(v[k - 1]);
    v[j] = std::move(item);
  }
}

template <class T, class Less>
void merge_sort(std::vector<T>& v, std::vector<T>& buf, size_t lo, size_t hi, Less& less) {
  constexpr size_t kRun = 16;
  if (hi - lo <= kRun) {
    insertion_sort(v, lo, hi, less);
    return;
  }
  size_t mid = lo + (hi - lo) / 2;
  merge_sort(v, buf, lo, mid, less);
  merge_sort(v, buf, mid, hi, less);
  // Already in order across the seam: nothing to merge.
  if (!less(v[mid], v[mid - 1])) return;
  buf.clear();
  for (size_t k = lo; k < mid; ++k) buf.push_back(std::move(v[k]));
  size_t i = 0, j = mid, out = lo;
  const size_t n = buf.size();
  while (i < n && j < hi) {
    // Take from the right only when strictly less: equal items keep order.
    if (less(v[j], buf[i])) {
      v[out++] = std::move(v[j++]);
    } else {
      v[out++] = std::move(buf[i++]);
    }
  }
  while (i < n) v[out++] = std::move(buf[i++]);
}

template <class T, class Less>
void stable_sort(std::vector<T>& v, Less& less) {
  if (v.size() < 2) return;
  std::vector<T> buf;
  buf.reserve(v.size() / 2 + 1);
  merge_sort(v, buf, 0, v.size(), less);
}

// The is-less test of the sorts: a failed comparison counts as not less and
// is remembered, the latest one replacing any earlier.
struct OrderLess {
  Ordering want;  // Less for an ascending order, Greater for a descending one
  std::optional<RuntimeError> error;
  bool operator()(const Value& x, const Value& y) {
    PyResult<Ordering> r = compare(x, y);
    if (!r.ok()) {
      error = r.take_error();
      return false;
    }
    return r.value() == want;
  }
};

struct KeyedLess {
  OrderLess inner;
  bool operator()(const Pair& x, const Pair& y) { return inner(x.first, y.first); }
};

}  // namespace

// --- equality ------------------------------------------------------------------

bool eq(const Value& a, const Value& b) {
  // 1. Same-kind rules.
  if (a.tag() == b.tag()) {
    switch (a.tag()) {
      case Tag::None: return true;
      case Tag::Str: return same_text(a.str(), b.str());
      case Tag::List:
      case Tag::Tuple: {
        NestingGuard guard;
        if (!guard.ok) return false;
        return seq_eq(a.seq_items(), b.seq_items());
      }
      case Tag::Set: {
        NestingGuard guard;
        if (!guard.ok) return false;
        return a.set().size() == b.set().size() && set_is_subset(a, b);
      }
      case Tag::Poly: return poly_eq(a, b);
      case Tag::Bool:
      case Tag::Int:
      case Tag::BigInt:
      case Tag::Float:
      case Tag::Complex:
      case Tag::Fraction:
      case Tag::Dict:
      case Tag::Function:
      case Tag::Pattern:
      case Tag::Match:
      case Tag::Expr:
      case Tag::Mpf: break;  // rule 2 onwards
    }
  }
  // 2. A big float on either side.
  if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) return compare_mpf(a, b) == Ordering::Equal;
  // 3.
  if (a.is(Tag::Poly) || b.is(Tag::Poly)) return false;
  // 4. Expressions compare structurally with the other side as an expression.
  if (a.is(Tag::Expr) || b.is(Tag::Expr)) {
    std::optional<sym::Expr> x = value_to_expr(a);
    if (!x) return false;
    std::optional<sym::Expr> y = value_to_expr(b);
    if (!y) return false;
    return sym::Expr::eq(*x, *y);
  }
  // 5.
  if (a.is(Tag::Dict) && b.is(Tag::Dict)) {
    NestingGuard guard;
    if (!guard.ok) return false;
    return dict_eq(a, b);
  }
  // 6. Complex: both parts as doubles; a side that is not a number goes on.
  if (a.is(Tag::Complex) || b.is(Tag::Complex)) {
    auto x = to_complex(a);
    auto y = to_complex(b);
    if (x && y) return x->first == y->first && x->second == y->second;
  }
  // 7. Exact numbers compare exactly.
  if (is_exact(a) || is_exact(b)) {
    PyResult<std::optional<Ordering>> r = compare_exact(a, b);
    return r.ok() && r.value() == Ordering::Equal;
  }
  // 8. Bool, Int and Float: integers exactly, anything with a Float as doubles.
  auto is_bif = [](const Value& v) { return v.is_bool_or_int() || v.is(Tag::Float); };
  if (is_bif(a) && is_bif(b)) {
    if (is_bool_int(a) && is_bool_int(b)) return a.as_int() == b.as_int();
    PyResult<double> x = to_f64(a);
    PyResult<double> y = to_f64(b);
    double dx = x.ok() ? x.value() : std::nan("");
    double dy = y.ok() ? y.value() : std::nan("");
    return dx == dy;
  }
  // 9.
  return false;
}

bool identical(const Value& a, const Value& b) {
  switch (a.tag()) {
    case Tag::None: return b.is_none();
    case Tag::Bool: return b.is(Tag::Bool) && a.as_int() == b.as_int();
    case Tag::Int: return b.is(Tag::Int) && a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set: return b.tag() == a.tag() && a.obj() == b.obj();
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  return false;
}

bool set_is_subset(const Value& a, const Value& b) {
  for (const Value& x : a.set()) {
    bool found = false;
    for (const Value& y : b.set()) {
      if (eq(x, y)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// --- exact and big-float comparisons ------------------------------------------

PyResult<std::optional<Ordering>> compare_exact(const Value& a, const Value& b) {
  if (b.is(Tag::Float) && std::isinf(b.as_float()))
    return std::optional<Ordering>(b.as_float() > 0 ? Ordering::Less : Ordering::Greater);
  if (a.is(Tag::Float) && std::isinf(a.as_float()))
    return std::optional<Ordering>(a.as_float() > 0 ? Ordering::Greater : Ordering::Less);
  num::Fraction x, y;
  for (int side = 0; side < 2; ++side) {
    const Value& v = side == 0 ? a : b;
    num::Fraction& out = side == 0 ? x : y;
    if (v.is(Tag::Float)) {
      if (std::isnan(v.as_float())) return std::optional<Ordering>();
      PY_TRY(out, float_to_fraction(v.as_float()));
    } else if (auto f = to_fraction(v)) {
      out = std::move(*f);
    } else {
      return unsupported_operand("<");
    }
  }
  return std::optional<Ordering>(ordering_of(x.cmp(y)));
}

std::optional<Ordering> compare_mpf(const Value& a, const Value& b) {
  MpfOperand x, y;
  if (!x.set(a) || !y.set(b)) return std::nullopt;
  if (mpfr_nan_p(x.get()) || mpfr_nan_p(y.get())) return std::nullopt;
  return ordering_of(mpfr_cmp(x.get(), y.get()));
}

// --- the value order --------------------------------------------------------------

PyResult<Ordering> compare(const Value& a, const Value& b) {
  // 1.
  if (is_bool_int(a) && is_bool_int(b)) return order_i64(a.as_int(), b.as_int());
  // 2.
  if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) {
    std::optional<Ordering> o = compare_mpf(a, b);
    if (!o) return unsupported("nan or not a number");
    return *o;
  }
  // 3. and 5.: expressions, and a Float with a Bool, Int or Float, as doubles.
  const bool expr = a.is(Tag::Expr) || b.is(Tag::Expr);
  // 4.
  if (!expr && (is_exact(a) || is_exact(b))) {
    PY_TRY(std::optional<Ordering> o, compare_exact(a, b));
    if (!o) return unsupported("nan");
    return *o;
  }
  if (expr || (is_real_scalar(a) && is_real_scalar(b))) {
    PY_TRY(double x, to_f64(a));
    PY_TRY(double y, to_f64(b));
    if (std::isunordered(x, y)) return unsupported("nan");
    return x < y ? Ordering::Less : (x > y ? Ordering::Greater : Ordering::Equal);
  }
  // 6. Byte-wise order of the UTF-8 texts, which is also the code point order.
  if (a.is(Tag::Str) && b.is(Tag::Str)) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    size_t n = x.size() < y.size() ? x.size() : y.size();
    int c = std::memcmp(x.data(), y.data(), n);
    if (c != 0) return ordering_of(c);
    return x.size() < y.size() ? Ordering::Less : (x.size() > y.size() ? Ordering::Greater : Ordering::Equal);
  }
  // 7. Lexicographic order of sequences of the same kind.
  if ((a.is(Tag::List) && b.is(Tag::List)) || (a.is(Tag::Tuple) && b.is(Tag::Tuple))) {
    NestingGuard guard;
    if (!guard.ok) return too_deep();
    const std::vector<Value>& x = a.seq_items();
    const std::vector<Value>& y = b.seq_items();
    size_t n = x.size() < y.size() ? x.size() : y.size();
    for (size_t i = 0; i < n; ++i)
      if (!eq(x[i], y[i])) return compare(x[i], y[i]);
    return x.size() < y.size() ? Ordering::Less : (x.size() > y.size() ? Ordering::Greater : Ordering::Equal);
  }
  // 8.
  return type_error("'<' not supported");
}

PyResult<bool> lt(const Value& a, const Value& b) {
  PY_CHARGE();
  const bool sa = a.is(Tag::Set), sb = b.is(Tag::Set);
  if (sa && sb) return set_is_subset(a, b) && !set_is_subset(b, a);
  if (sa || sb) return unsupported_operand("<");
  if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) return compare_mpf(a, b) == Ordering::Less;
  if (is_real_scalar(a) && is_real_scalar(b)) {
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt) || (is_bool_int(a) && is_bool_int(b))) {
      PY_TRY(Ordering o, compare(a, b));
      return o == Ordering::Less;
    }
    PY_TRY(double x, to_f64(a));
    PY_TRY(double y, to_f64(b));
    return x < y;  // false when either is NaN
  }
  PY_TRY(Ordering o, compare(a, b));
  return o == Ordering::Less;
}

PyResult<bool> le(const Value& a, const Value& b) {
  PY_CHARGE();
  const bool sa = a.is(Tag::Set), sb = b.is(Tag::Set);
  if (sa && sb) return set_is_subset(a, b);
  if (sa || sb) return unsupported_operand("<=");
  // A big float compares exactly, as in `<`, so that `a <= b` and `b < a`
  // never both hold.
  if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) {
    std::optional<Ordering> o = compare_mpf(a, b);
    return o == Ordering::Less || o == Ordering::Equal;
  }
  if (is_real_scalar(a) && is_real_scalar(b)) {
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt) || (is_bool_int(a) && is_bool_int(b))) {
      PY_TRY(Ordering o, compare(a, b));
      return o != Ordering::Greater;
    }
    PY_TRY(double x, to_f64(a));
    PY_TRY(double y, to_f64(b));
    return x <= y;  // false when either is NaN
  }
  PY_TRY(Ordering o, compare(a, b));
  return o != Ordering::Greater;
}

// --- sorting and extremes ------------------------------------------------------------

PyResult<Value> sorted(const Value& iterable, bool reverse) {
  PY_TRY(std::vector<Value> items, collect_items(iterable));
  OrderLess less{Ordering::Less, std::nullopt};
  stable_sort(items, less);
  if (less.error) return std::move(*less.error);
  // Without a key, reverse flips the finished ascending order, so equal
  // items come out opposite to their input order.
  if (reverse) std::reverse(items.begin(), items.end());
  return Value::from_list(std::move(items));
}

PyResult<Value> sorted_key(const Value& iterable, const Value& key, bool reverse) {
  PY_TRY(std::vector<Value> items, collect_items(iterable));
  std::vector<Pair> pairs;
  pairs.reserve(items.size());
  for (Value& item : items) {
    if (!key.is(Tag::Function)) return type_error("object is not callable");
    PY_TRY(Value k, key.function()(std::span<const Value>(&item, 1)));
    pairs.emplace_back(std::move(k), std::move(item));
  }
  // With a key, reverse is a stable descending sort: equal keys keep order.
  KeyedLess less{OrderLess{reverse ? Ordering::Greater : Ordering::Less, std::nullopt}};
  stable_sort(pairs, less);
  if (less.inner.error) return std::move(*less.inner.error);
  std::vector<Value> out;
  out.reserve(pairs.size());
  for (Pair& p : pairs) out.push_back(std::move(p.second));
  return Value::from_list(std::move(out));
}

PyResult<Value> sort(const Value& list) {
  if (!list.is(Tag::List)) return type_error("sort of a non-list");
  // The sort works on a snapshot; the list is rewritten only once it is done.
  PY_TRY(Value result, sorted(list, false));
  std::vector<Value> old;
  old.swap(list.list());
  list.list() = std::move(result.list());
  return Value::none();  // `old` releases the previous items after the write
}

PyResult<Value> min_max(const std::vector<Value>& args, bool want_max) {
  std::vector<Value> collected;
  const std::vector<Value>* items = &args;
  if (args.size() == 1) {
    PY_TRY(collected, collect_items(args[0]));
    items = &collected;
  }
  if (items->empty()) return value_error("min() arg is an empty sequence");
  size_t best = 0;
  for (size_t i = 1; i < items->size(); ++i) {
    const Value& x = (*items)[i];
    const Value& b = (*items)[best];
    PY_TRY(bool better, want_max ? lt(b, x) : lt(x, b));
    if (better) best = i;
  }
  return (*items)[best];
}

}  // namespace py
