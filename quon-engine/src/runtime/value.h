// The runtime's dynamic value: a tag and a payload, 18 variants in a fixed
// order that every dispatch of the runtime is written against. Scalars live
// inline; everything else is a reference-counted payload shared between
// copies. Lists, dicts and sets are changed in place through any handle.
//
// This header owns the Value type, its constructors, truth and iteration.
// Conversions are in convert.h, texts in text.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/rc.h"

namespace num {
class BigInt;
class Fraction;
}  // namespace num
namespace sym {
class Expr;
struct Poly;
}  // namespace sym
namespace pympf {
class Mpf;
}  // namespace pympf

namespace py {

enum class Tag : uint8_t {
  None,
  Bool,
  Int,
  BigInt,
  Float,
  Complex,
  Fraction,
  Str,
  List,
  Tuple,
  Dict,
  Set,
  Function,
  Pattern,
  Match,
  Expr,
  Poly,
  Mpf,
};
inline constexpr int kTagCount = 18;

// Whether a variant's payload is a shared heap object.
constexpr bool tag_is_heap(Tag t) { return t == Tag::BigInt || t >= Tag::Fraction; }

// A read-or-write flag of a changeable container: any number of readers or
// one writer. Runtime operations hold a borrow only for their own duration.
struct BorrowFlag {
  int32_t state = 0;  // > 0: readers; -1: a writer
  bool try_read() {
    if (state < 0) return false;
    ++state;
    return true;
  }
  void end_read() { --state; }
  bool try_write() {
    if (state != 0) return false;
    state = -1;
    return true;
  }
  void end_write() { state = 0; }
};

class Value;
using Pair = std::pair<Value, Value>;
struct PatternObj;
struct MatchObj;

// The function object behind Value::Function: takes its arguments borrowed,
// in order, and answers a result.
using Callable = std::function<PyResult<Value>(std::span<const Value>)>;

class Value {
 public:
  Value() noexcept : tag_(Tag::None) { u_.w[0] = u_.w[1] = 0; }
  Value(const Value& o) noexcept : tag_(o.tag_) {
    copy_payload(o);
    if (tag_is_heap(tag_)) rc_incref(u_.p);
  }
  Value(Value&& o) noexcept : tag_(o.tag_) {
    copy_payload(o);
    o.tag_ = Tag::None;
  }
  Value& operator=(const Value& o) noexcept {
    Value t(o);
    swap(t);
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    Value t(std::move(o));
    swap(t);
    return *this;
  }
  ~Value() {
    if (tag_is_heap(tag_)) rc_decref(u_.p);
  }
  void swap(Value& o) noexcept {
    std::swap(tag_, o.tag_);
    std::swap(u_, o.u_);
  }

  // --- constructors -------------------------------------------------------
  static Value none() { return Value(); }
  static Value from_bool(bool b) {
    Value v;
    v.tag_ = Tag::Bool;
    v.u_.i = b ? 1 : 0;
    return v;
  }
  static Value from_int(int64_t i) {
    Value v;
    v.tag_ = Tag::Int;
    v.u_.i = i;
    return v;
  }
  static Value from_float(double f) {
    Value v;
    v.tag_ = Tag::Float;
    v.u_.f = f;
    return v;
  }
  static Value from_complex(double re, double im) {
    Value v;
    v.tag_ = Tag::Complex;
    v.u_.c.re = re;
    v.u_.c.im = im;
    return v;
  }
  static Value from_str(std::string_view s);
  static Value from_str(std::string&& s);
  static Value from_str(const char* s) { return from_str(std::string_view(s)); }
  static Value from_list(std::vector<Value> items);
  static Value from_tuple(std::vector<Value> items);
  // A Dict with exactly these pairs, in this order; keys are not checked.
  static Value from_pairs(std::vector<Pair> pairs);
  static Value from_f64_list(std::span<const double> xs);
  // A Set of items the caller knows to be distinct (py::set checks).
  static Value from_distinct_items(std::vector<Value> items);
  static Value from_function(Callable fn);
  // Int when the integer fits 64 bits, else BigInt: no BigInt is ever a
  // 64-bit integer, zero included.
  static Value from_bigint(const num::BigInt& b);
  static Value from_bigint(num::BigInt&& b);
  // As from_bigint, but refuses integers longer than 4,194,304 bits.
  static PyResult<Value> from_bigint_checked(num::BigInt&& b);
  // Always a Fraction, even when whole.
  static Value from_fraction(num::Fraction f);
  static Value from_expr(sym::Expr e);
  static Value from_poly(sym::Poly p);
  // Exactly m, at its own precision (pympf::make_value rounds to the
  // working precision first).
  static Value from_mpf(pympf::Mpf m);
  // Take over the reference of a compiled pattern or of a match.
  static Value from_pattern(Rc<PatternObj> p);
  static Value from_match(Rc<MatchObj> m);

  // The form every constructor keeps: a BigInt is beyond the 64-bit range
  // (a smaller integer is an Int) and a Fraction is in lowest terms, so that
  // equal numbers have one form.
  bool is_canonical() const;

  // --- inspection ---------------------------------------------------------
  Tag tag() const { return tag_; }
  bool is(Tag t) const { return tag_ == t; }
  bool is_none() const { return tag_ == Tag::None; }
  bool is_bool_or_int() const { return tag_ == Tag::Bool || tag_ == Tag::Int; }

  bool as_bool() const { return u_.i != 0; }
  // Bool and Int payloads both read as an integer.
  int64_t as_int() const { return u_.i; }
  double as_float() const { return u_.f; }
  double re() const { return u_.c.re; }
  double im() const { return u_.c.im; }
  RcObj* obj() const { return u_.p; }

  const num::BigInt& bigint() const;
  const num::Fraction& fraction() const;
  const std::string& str() const;
  std::vector<Value>& list() const;         // List items (shared, changeable)
  const std::vector<Value>& tuple() const;  // Tuple items
  std::vector<Pair>& dict() const;          // Dict pairs (shared, changeable)
  std::vector<Value>& set() const;          // Set items (shared, changeable)
  BorrowFlag& borrow() const;               // List, Dict or Set only
  const Callable& function() const;
  const sym::Expr& expr() const;
  // Items of a List or a Tuple.
  const std::vector<Value>& seq_items() const;

 private:
  // Wraps a payload object of a heap variant, taking over its reference.
  // Only the typed constructors call it, so a tag always has its payload.
  static Value adopt(Tag t, RcObj* obj) {
    Value v;
    v.tag_ = t;
    v.u_.p = obj;
    return v;
  }

  Tag tag_;
  union U {
    int64_t i;
    double f;
    struct {
      double re, im;
    } c;
    RcObj* p;
    uint64_t w[2];
  } u_;

  // The payload copied as two separate 8-byte words. Copied as one 16-byte
  // block, the load cannot be forwarded from the 8-byte store that wrote an
  // Int or Float a moment before (each operator result moved out of its
  // PyResult) and stalls: that tripled the cost of a chain of operators.
  // The empty asm keeps the compiler from merging the words again.
  void copy_payload(const Value& o) noexcept {
    uint64_t lo = o.u_.w[0], hi = o.u_.w[1];
#if defined(__GNUC__)
    asm("" : "+r"(lo), "+r"(hi));
#endif
    u_.w[0] = lo;
    u_.w[1] = hi;
  }
};

// Payloads of the heap variants defined here; BigInt, Fraction, Expr and the
// rest live beside their own types.
struct StrObj final : RcObj {
  std::string s;
  explicit StrObj(std::string t) : s(std::move(t)) {}
};
// Containers free their items through release_items (value.cpp): freeing
// a list nested a hundred thousand deep must not recurse that deep.
struct SeqObj final : RcObj {  // List, Tuple and Set
  std::vector<Value> items;
  BorrowFlag flag;
  explicit SeqObj(std::vector<Value> v) : items(std::move(v)) {}
  ~SeqObj() override;
};
struct DictObj final : RcObj {
  std::vector<Pair> items;
  BorrowFlag flag;
  explicit DictObj(std::vector<Pair> v) : items(std::move(v)) {}
  ~DictObj() override;
};
struct FunctionObj final : RcObj {
  Callable fn;
  explicit FunctionObj(Callable f) : fn(std::move(f)) {}
};

inline const std::string& Value::str() const { return static_cast<StrObj*>(u_.p)->s; }
inline std::vector<Value>& Value::list() const { return static_cast<SeqObj*>(u_.p)->items; }
inline const std::vector<Value>& Value::tuple() const { return static_cast<SeqObj*>(u_.p)->items; }
inline std::vector<Value>& Value::set() const { return static_cast<SeqObj*>(u_.p)->items; }
inline const std::vector<Value>& Value::seq_items() const { return static_cast<SeqObj*>(u_.p)->items; }
inline std::vector<Pair>& Value::dict() const { return static_cast<DictObj*>(u_.p)->items; }
inline const Callable& Value::function() const { return static_cast<FunctionObj*>(u_.p)->fn; }
inline BorrowFlag& Value::borrow() const {
  return tag_ == Tag::Dict ? static_cast<DictObj*>(u_.p)->flag : static_cast<SeqObj*>(u_.p)->flag;
}

// The for-loop iterator: a live cursor over a List (items appended during the
// loop are visited) or a snapshot of any other iterable.
class ValueIter {
 public:
  static ValueIter live(const Value& list);
  static ValueIter snapshot(std::vector<Value> items);
  std::optional<Value> next();

 private:
  Value list_;  // the List of a live cursor, else None
  std::vector<Value> snap_;
  size_t pos_ = 0;
};

bool truth(const Value& v);
PyResult<ValueIter> iter(const Value& v);
PyResult<std::vector<Value>> collect_items(const Value& v);
// py::call: invokes a Function; anything else is not callable.
PyResult<Value> call(const Value& fn, std::span<const Value> args);

// The "object is not iterable" error of every iteration.
RuntimeError not_iterable();

// Number of characters (Unicode scalar values) of a UTF-8 text.
size_t utf8_length(std::string_view s);

}  // namespace py
