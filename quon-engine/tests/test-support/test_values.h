// Short builders of runtime values and the double constants the tests write
// in their tables: I(3), F(0.5), S("x"), L({...}), Big(pow2(70)), kNan. Only
// construction through the public factories; what a test prints or compares
// stays with the test.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "num/bigint.h"
#include "runtime/value.h"

namespace test_values {

using py::Value;

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline const double kNan = std::numeric_limits<double>::quiet_NaN();

inline uint64_t bits_of(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline double from_bits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

inline num::BigInt pow2(uint64_t e) { return num::BigInt(2).pow(e); }
inline num::BigInt pow10(uint64_t e) { return num::BigInt(10).pow(e); }

inline Value None() { return Value::none(); }
inline Value B(bool b) { return Value::from_bool(b); }
inline Value I(int64_t i) { return Value::from_int(i); }
inline Value F(double x) { return Value::from_float(x); }
inline Value C(double re, double im) { return Value::from_complex(re, im); }
inline Value S(std::string_view s) { return Value::from_str(s); }
inline Value Q(int64_t n, int64_t d) { return Value::from_fraction(num::Fraction::from_i64(n, d)); }
// An integer: Int when it fits in 64 bits, else BigInt.
inline Value Big(num::BigInt b) { return Value::from_bigint(std::move(b)); }
inline Value Big(const char* decimal) { return Value::from_bigint(*num::BigInt::from_decimal(decimal)); }
inline Value L(std::vector<Value> items) { return Value::from_list(std::move(items)); }
inline Value T(std::vector<Value> items) { return Value::from_tuple(std::move(items)); }
inline Value D(std::vector<py::Pair> pairs) { return Value::from_pairs(std::move(pairs)); }
// A Set of items already distinct.
inline Value Set(std::vector<Value> items) { return Value::from_distinct_items(std::move(items)); }

// The name of a value tag, as the tests print it ("Int", "Float", ...).
inline const char* tag_name(py::Tag t) {
  static const char* const kNames[] = {"None",     "Bool",    "Int",   "BigInt", "Float", "Complex",
                                       "Fraction", "Str",     "List",  "Tuple",  "Dict",  "Set",
                                       "Function", "Pattern", "Match", "Expr",   "Poly",  "Mpf"};
  return kNames[static_cast<int>(t)];
}

}  // namespace test_values
