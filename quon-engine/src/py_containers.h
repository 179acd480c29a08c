// The container built-ins of the runtime: set() and the duplicate removal
// that sets, set operations and list differences share.
#pragma once

#include <vector>

#include "py_value.h"

namespace py {

// set(iterable): the distinct items of the iterable, first occurrences first.
PyResult<Value> set(const Value& iterable);
// The items without later duplicates (by py::eq); the first of equal items
// wins. Quadratic: every item is compared with every kept one.
std::vector<Value> distinct_items(std::vector<Value> items);

}  // namespace py
