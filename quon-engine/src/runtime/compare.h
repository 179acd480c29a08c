// Equality, ordering and sorting of runtime values.
#pragma once

#include <optional>
#include <vector>

#include "core/ordering.h"
#include "runtime/value.h"

namespace py {

// Never fails: a failure inside counts as unequal.
bool eq(const Value& a, const Value& b);
// The `is` test.
bool identical(const Value& a, const Value& b);
PyResult<Ordering> compare(const Value& a, const Value& b);
// `<` and `<=`; each charges one operation.
PyResult<bool> lt(const Value& a, const Value& b);
PyResult<bool> le(const Value& a, const Value& b);
// nothing: not comparable.
std::optional<Ordering> compare_mpf(const Value& a, const Value& b);
// At least one operand a BigInt or Fraction; nothing inside: not comparable.
PyResult<std::optional<Ordering>> compare_exact(const Value& a, const Value& b);
// Every item of the first Set equals some item of the second.
bool set_is_subset(const Value& a, const Value& b);

PyResult<Value> sorted(const Value& iterable, bool reverse);
PyResult<Value> sorted_key(const Value& iterable, const Value& key, bool reverse);
// list.sort() in place.
PyResult<Value> sort(const Value& list);
// min() (want_max false) or max() over its arguments, or over one iterable.
PyResult<Value> min_max(const std::vector<Value>& args, bool want_max);

}  // namespace py
