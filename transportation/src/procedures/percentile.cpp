// The percentile rule on runtime values: the position is a true division of
// Ints, its floor the lower index, and the last entry stands alone at
// p = 100, where there is no upper neighbour to interpolate towards.
#include "procedures/percentile.h"

#include "runtime/compare.h"
#include "runtime/containers.h"

namespace procedures {

using py::Value;

Num percentile_of_sorted(const Value& sorted, int64_t p) {
  Num n = py::len(sorted);
  Num pos = (n - 1) * Value::from_int(p) / 100;
  Num lo = math("floor", pos);
  Num frac = pos - lo;
  py::PyResult<bool> last = n <= lo + 1;
  if (!last.ok()) return last.error();
  auto at = [&](const Num& i) -> Num {
    if (!i.ok()) return i;
    return py::getitem(sorted, i.value());
  };
  if (last.value()) return at(n - 1);
  Num low = at(lo);
  return low + frac * (at(lo + 1) - low);
}

Num percentile(const Value& values, int64_t p) {
  py::PyResult<Value> sorted = py::sorted(values, false);
  if (!sorted.ok()) return sorted.error();
  return percentile_of_sorted(sorted.value(), p);
}

}  // namespace procedures
