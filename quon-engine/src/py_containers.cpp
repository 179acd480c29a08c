// Container built-ins of the runtime.
#include "py_containers.h"

#include <utility>

#include "py_compare.h"

namespace py {

std::vector<Value> distinct_items(std::vector<Value> items) {
  std::vector<Value> kept;
  kept.reserve(items.size());
  for (Value& item : items) {
    bool seen = false;
    for (const Value& k : kept) {
      if (eq(k, item)) {
        seen = true;
        break;
      }
    }
    // The item is moved only after the scan, so the comparisons see it whole. For 3, 5, 3 the
    // second 3 meets the kept first one and is dropped, leaving 3, 5.
    if (!seen) kept.push_back(std::move(item));
  }
  return kept;
}

PyResult<Value> set(const Value& iterable) {
  PY_TRY(auto items, collect_items(iterable));
  return Value::from_distinct_items(distinct_items(std::move(items)));
}

}  // namespace py
