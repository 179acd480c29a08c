// The number built-ins: float(), int(), the exact float sum, factorial.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "num/bigint.h"
#include "runtime/value.h"

namespace py {

// float(v); `float` is a keyword here, hence the underscore.
PyResult<Value> float_(const Value& v);
// Reads a float text; (false, 0.0) when the text is not one.
std::pair<bool, double> parse_float(std::string_view text);
// int(v)
PyResult<Value> int_(const Value& v);
// math.fsum over an iterable.
PyResult<Value> fsum(const Value& iterable);
PyResult<Value> factorial(const Value& v);
// The product lo..hi inclusive; 1 when hi < lo.
num::BigInt product_range(int64_t lo, int64_t hi);
// The exact integer of a Bool, Int or BigInt; nothing for other kinds.
std::optional<num::BigInt> to_bigint(const Value& v);

}  // namespace py
