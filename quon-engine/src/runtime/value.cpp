// Value constructors, truth, iteration and calls.
#include "runtime/value.h"

#include <cassert>

#include "num/bigint.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "sym/expr.h"
#include "sym/poly.h"

namespace py {

namespace {
using num::kMaxExactBits;
}

// Freeing a container frees its items, which may be containers in turn: the
// walk is as deep as the nesting. Below kFreeDepth levels it recurses; past
// that the items are parked on the thread's pending list and freed by the
// outermost container once its own walk is over, so the stack never holds
// more than kFreeDepth frames of it, however deep the value.
namespace {

constexpr int kFreeDepth = 64;

// One per thread. depth counts the release_items walks now active on this thread's stack, across
// lists, tuples, sets and dicts alike.
struct FreeWalk {
  int depth = 0;
  std::vector<Value>* pending = nullptr;  // made only when a walk goes deep
};
thread_local FreeWalk FREE_WALK;

// Scalars own nothing on the heap and can be dropped on the spot. Moving a heap value out leaves
// None behind, so clearing the container afterwards frees nothing further.
void park(Value&& v) {
  if (!tag_is_heap(v.tag())) return;
  if (FREE_WALK.pending == nullptr) FREE_WALK.pending = new std::vector<Value>();
  FREE_WALK.pending->push_back(std::move(v));
}

// park_item tells how to hand over one item, since a sequence item is one Value and a dict item is
// two.
template <class Items, class Park>
void release_items(Items& items, Park park_item) {
  // In a list nested 200 deep, containers 1 to 64 recurse with depth 0 to 63; the 65th sees depth
  // 64 and parks its item, so the recursion stops there.
  if (FREE_WALK.depth >= kFreeDepth) {
    for (auto& item : items) park_item(item);
    items.clear();
    return;
  }
  // Raised around clear() because destroying the items can run their containers' destructors,
  // which enter this function again.
  ++FREE_WALK.depth;
  items.clear();
  --FREE_WALK.depth;
  // Inner walks return here; only the one that brings the depth back to 0 goes on to drain the
  // list.
  if (FREE_WALK.depth != 0 || FREE_WALK.pending == nullptr) return;
  // The outermost walk frees what deeper ones parked; each parked value may
  // park more, so this runs until the list is empty, then drops the list.
  ++FREE_WALK.depth;
  // The depth is held at 1 while draining, so a nested release can't see 0 and start a second
  // drain or delete the list in use.
  while (!FREE_WALK.pending->empty()) {
    // Taken off the list before it is destroyed at the end of the loop body, since its destructor
    // may park more values and reallocate the vector.
    Value v = std::move(FREE_WALK.pending->back());
    FREE_WALK.pending->pop_back();
  }
  --FREE_WALK.depth;
  delete FREE_WALK.pending;
  FREE_WALK.pending = nullptr;
}

}  // namespace

// Empties items in the destructor body, so the vector's own destructor, which runs afterwards,
// finds nothing left to recurse into.
SeqObj::~SeqObj() {
  release_items(items, [](Value& v) { park(std::move(v)); });
}

// Keys are parked as well as values, because a key such as a tuple can be nested too.
DictObj::~DictObj() {
  release_items(items, [](Pair& p) {
    park(std::move(p.first));
    park(std::move(p.second));
  });
}

Value Value::from_str(std::string_view s) { return adopt(Tag::Str, new StrObj(std::string(s))); }
Value Value::from_str(std::string&& s) { return adopt(Tag::Str, new StrObj(std::move(s))); }
Value Value::from_list(std::vector<Value> items) { return adopt(Tag::List, new SeqObj(std::move(items))); }
Value Value::from_tuple(std::vector<Value> items) { return adopt(Tag::Tuple, new SeqObj(std::move(items))); }
Value Value::from_pairs(std::vector<Pair> pairs) { return adopt(Tag::Dict, new DictObj(std::move(pairs))); }
// A Set shares the payload type of List and Tuple, which is why seq_items can read all three.
Value Value::from_distinct_items(std::vector<Value> items) { return adopt(Tag::Set, new SeqObj(std::move(items))); }

Value Value::from_f64_list(std::span<const double> xs) {
  std::vector<Value> items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(from_float(x));
  return from_list(std::move(items));
}

Value Value::from_function(Callable fn) { return adopt(Tag::Function, new FunctionObj(std::move(fn))); }

// Keeps one form per integer: 2^63 - 1 becomes an Int, while 2^63 no longer fits and becomes a
// BigInt.
Value Value::from_bigint(const num::BigInt& b) {
  if (auto i = b.to_i64()) return from_int(*i);
  Value v = adopt(Tag::BigInt, new BigIntObj(b));
  assert(v.is_canonical());
  return v;
}
Value Value::from_bigint(num::BigInt&& b) {
  if (auto i = b.to_i64()) return from_int(*i);
  Value v = adopt(Tag::BigInt, new BigIntObj(std::move(b)));
  assert(v.is_canonical());
  return v;
}
// The length is tested before b is moved from; exactly kMaxExactBits bits still passes.
PyResult<Value> Value::from_bigint_checked(num::BigInt&& b) {
  if (b.bit_length() > kMaxExactBits) return unsupported("an integer beyond 64 bits");
  return from_bigint(std::move(b));
}
Value Value::from_fraction(num::Fraction f) { return adopt(Tag::Fraction, new FractionObj(std::move(f))); }
Value Value::from_expr(sym::Expr e) { return adopt(Tag::Expr, new ExprObj(std::move(e))); }
Value Value::from_poly(sym::Poly p) { return adopt(Tag::Poly, new PolyObj(std::move(p))); }
Value Value::from_mpf(pympf::Mpf m) { return adopt(Tag::Mpf, new MpfObj(std::move(m))); }
// release() gives up the handle's reference and the Value takes it over, so the count stays the
// same. The handle must not be null, as a heap tag promises a payload.
Value Value::from_pattern(Rc<PatternObj> p) {
  assert(p);
  return adopt(Tag::Pattern, p.release());
}
Value Value::from_match(Rc<MatchObj> m) {
  assert(m);
  return adopt(Tag::Match, m.release());
}

// Lists every tag with no default, so a compiler that warns about unhandled enumerators can point
// out a newly added one.
bool Value::is_canonical() const {
  switch (tag_) {
    case Tag::BigInt: return !bigint().fits_i64();
    // Every Fraction checks itself when made; this is for tests and callers
    // that want to say so at a boundary.
    case Tag::Fraction: return fraction().is_canonical();
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: return true;
  }
  return true;
}

// The cast is unchecked: the caller must have tested the tag first. The reference is good only
// while some handle keeps the payload alive.
const num::BigInt& Value::bigint() const { return static_cast<BigIntObj*>(u_.p)->v; }
const num::Fraction& Value::fraction() const { return static_cast<FractionObj*>(u_.p)->v; }
const sym::Expr& Value::expr() const { return static_cast<ExprObj*>(u_.p)->e; }

bool truth(const Value& v) {
  switch (v.tag()) {
    case Tag::None: return false;
    case Tag::Bool:
    case Tag::Int: return v.as_int() != 0;
    // Zero fits 64 bits and is therefore an Int, so a BigInt can't be zero.
    case Tag::BigInt: return true;
    case Tag::Float: return v.as_float() != 0.0;  // NaN != 0.0
    case Tag::Complex: return v.re() != 0.0 || v.im() != 0.0;
    case Tag::Fraction: return !v.fraction().is_zero();
    case Tag::Str: return !v.str().empty();
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set: return !v.seq_items().empty();
    case Tag::Dict: return !v.dict().empty();
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: return true;
    case Tag::Expr: {
      const sym::Expr& e = v.expr();
      // Only an expression that is the number zero is false; anything still symbolic is true,
      // whatever it might evaluate to.
      return !e.is_number() || !e.num().is_zero();
    }
    case Tag::Poly: return !static_cast<PolyObj*>(v.obj())->p.coeffs.empty();
    case Tag::Mpf: {
      mpfr_srcptr m = static_cast<MpfObj*>(v.obj())->v.raw();
      // Tests for zero alone, so a NaN is true, as it is for Float.
      return !mpfr_zero_p(m);
    }
  }
  return true;
}

RuntimeError not_iterable() { return type_error("object is not iterable"); }

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts,
// giving 1. The text is not validated.
size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The result holds its own handles, so later changes to the container's item list don't reach it,
// though nested containers remain shared. A Dict yields its keys.
PyResult<std::vector<Value>> collect_items(const Value& v) {
  switch (v.tag()) {
    case Tag::Str: {
      const std::string& s = v.str();
      std::vector<Value> out;
      out.reserve(s.size());
      size_t i = 0;
      while (i < s.size()) {
        // Starting one past i guarantees progress even when the byte at i is a stray continuation
        // byte.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(Value::from_str(std::string_view(s).substr(i, j - i)));
        i = j;
      }
      return out;
    }
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set: return std::vector<Value>(v.seq_items());
    case Tag::Dict: {
      std::vector<Value> out;
      out.reserve(v.dict().size());
      for (const Pair& p : v.dict()) out.push_back(p.first);
      return out;
    }
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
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
  return not_iterable();
}

// The iterator's copy of the handle keeps the list alive for as long as the loop runs.
ValueIter ValueIter::live(const Value& list) {
  ValueIter it;
  it.list_ = list;
  return it;
}

ValueIter ValueIter::snapshot(std::vector<Value> items) {
  ValueIter it;
  it.snap_ = std::move(items);
  return it;
}

// A snapshot leaves list_ as None, so the tag of list_ tells the two kinds apart.
std::optional<Value> ValueIter::next() {
  if (list_.is(Tag::List)) {
    const std::vector<Value>& items = list_.list();
    // The size is read again on each call: appended items are visited, and a list that shrinks
    // ends the loop instead of being read past its end.
    if (pos_ < items.size()) return items[pos_++];
    return std::nullopt;
  }
  // Each snapshot item is handed out once and belongs to the iterator, so it can be moved out.
  if (pos_ < snap_.size()) return std::move(snap_[pos_++]);
  return std::nullopt;
}

// Only a List is iterated live; a Dict or Set changed during the loop still yields the items it
// had at the start.
PyResult<ValueIter> iter(const Value& v) {
  if (v.is(Tag::List)) return ValueIter::live(v);
  PY_TRY(auto items, collect_items(v));
  return ValueIter::snapshot(std::move(items));
}

// The function runs in place through a borrowed reference, so the caller's handle must keep it
// alive until the call returns.
PyResult<Value> call(const Value& fn, std::span<const Value> args) {
  if (!fn.is(Tag::Function)) return type_error("object is not callable");
  return fn.function()(args);
}

}  // namespace py
