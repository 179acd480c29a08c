// The plain-number case of the operators `*`, `/`, `+` and `-`: two Ints,
// two Floats, or an Int with a Float, in either order. The operators in
// arith.cpp take these pairs inline after their charge; a caller that
// runs many operators in a row (the procedures' formulas) takes them here,
// without a call and without leaving registers, and hands every other pair
// to the operator's rest.
//
// A pair is plain only when the operator's answer needs nothing else: two
// Ints that overflow 64 bits, and a zero divisor, are not plain (they go
// through the full rule sequence, for the exact integer or the error).
// This header owns no charge and no error.
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace py {

// An Int or a Float, read out of its Value.
struct Plain {
  bool is_float = false;
  union {
    int64_t i;
    double f;
  };

  static Plain of_int(int64_t v) {
    Plain p;
    p.i = v;
    return p;
  }
  static Plain of_float(double v) {
    Plain p;
    p.is_float = true;
    p.f = v;
    return p;
  }
  double as_double() const { return is_float ? f : static_cast<double>(i); }
  Value value() const { return is_float ? Value::from_float(f) : Value::from_int(i); }
};

// The Int or Float in v; false for every other variant (a Bool included).
inline bool plain_of(const Value& v, Plain& out) {
  if (v.is(Tag::Float)) [[likely]] {
    out = Plain::of_float(v.as_float());
    return true;
  }
  if (v.is(Tag::Int)) {
    out = Plain::of_int(v.as_int());
    return true;
  }
  return false;
}

namespace plain_detail {

// Two Ints by the exact operation (false when it overflows 64 bits), any
// other plain pair as doubles.
template <class IntOp, class FloatOp>
inline bool ints_or_doubles(Plain a, Plain b, Plain& out, IntOp int_op, FloatOp float_op) {
  if (!a.is_float && !b.is_float) {
    int64_t r;
    if (int_op(a.i, b.i, &r)) [[unlikely]]
      return false;
    out = Plain::of_int(r);
    return true;
  }
  out = Plain::of_float(float_op(a.as_double(), b.as_double()));
  return true;
}

}  // namespace plain_detail

// Each operator on a plain pair: true with the result in `out`, or false
// when the pair needs the full rule sequence.
inline bool plain_mul(Plain a, Plain b, Plain& out) {
  return plain_detail::ints_or_doubles(
      a, b, out, [](int64_t x, int64_t y, int64_t* r) { return __builtin_mul_overflow(x, y, r); },
      [](double x, double y) { return x * y; });
}

inline bool plain_add(Plain a, Plain b, Plain& out) {
  return plain_detail::ints_or_doubles(
      a, b, out, [](int64_t x, int64_t y, int64_t* r) { return __builtin_add_overflow(x, y, r); },
      [](double x, double y) { return x + y; });
}

inline bool plain_sub(Plain a, Plain b, Plain& out) {
  return plain_detail::ints_or_doubles(
      a, b, out, [](int64_t x, int64_t y, int64_t* r) { return __builtin_sub_overflow(x, y, r); },
      [](double x, double y) { return x - y; });
}

// `/` has no integer case: any plain pair divides as doubles.
inline bool plain_truediv(Plain a, Plain b, Plain& out) {
  const double r = b.as_double();
  if (r == 0.0) [[unlikely]]
    return false;
  out = Plain::of_float(a.as_double() / r);
  return true;
}

// The rest of each operator after its charge: the full rule sequence, for
// a pair that is not plain.
PyResult<Value> mul_rest(const Value& a, const Value& b);
PyResult<Value> truediv_rest(const Value& a, const Value& b);
PyResult<Value> add_rest(const Value& a, const Value& b);
PyResult<Value> sub_rest(const Value& a, const Value& b);

}  // namespace py
