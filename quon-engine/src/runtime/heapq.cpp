// The heapq functions of the runtime: heapify, heappush and heappop on a
// List kept in heap order (every item not greater, by py::lt, than its two
// children at 2k+1 and 2k+2). The List is changed in place under its
// exclusive borrow.
//
// Items move by swapping, so the List always holds exactly its items, even
// when a comparison fails half-way. The two items compared are copies and
// every access goes through the List again, so no reference into its vector
// is held across py::lt (which may read the List itself when it is one of
// its own items).
#include <string_view>
#include <utility>

#include "runtime/compare.h"
#include "runtime/containers.h"

namespace py {

namespace {

// Moves the item at `pos` toward the root while it is less than its parent,
// stopping at `start`. A tie keeps the parent above.
Status sift_down(const Value& heap, size_t start, size_t pos) {
  while (pos > start) {
    const size_t parent = (pos - 1) / 2;
    const Value item = heap.list()[pos];
    const Value above = heap.list()[parent];
    PY_TRY(bool less, lt(item, above));
    if (!less) break;
    heap.list()[pos].swap(heap.list()[parent]);
    pos = parent;
  }
  return ok_status();
}

// Moves the item at `pos` down to a leaf along the smaller children (the
// right one when they tie), then back up to its place.
Status sift_up(const Value& heap, size_t pos) {
  const size_t n = heap.list().size();
  const size_t start = pos;
  size_t child = 2 * pos + 1;
  while (child < n) {
    if (child + 1 < n) {
      const Value left = heap.list()[child];
      const Value right = heap.list()[child + 1];
      PY_TRY(bool less, lt(left, right));
      if (!less) ++child;
    }
    heap.list()[pos].swap(heap.list()[child]);
    pos = child;
    child = 2 * pos + 1;
  }
  return sift_down(heap, start, pos);
}

}  // namespace

PyResult<Value> heapq(std::string_view name, std::span<const Value> args) {
  // A call without arguments has no heap list either.
  if (args.empty() || !args[0].is(Tag::List)) return type_error("heap argument must be a list");
  const Value heap = args[0];  // keeps the list alive while it changes
  if (name == "heapify" && args.size() == 1) {
    ChangeBorrow change(heap);
    if (!change.ok()) return changed_while_read(heap);
    for (size_t k = heap.list().size() / 2; k-- > 0;) PY_CHECK(sift_up(heap, k));
    return Value::none();
  }
  if (name == "heappush" && args.size() == 2) {
    Value item = args[1];
    ChangeBorrow change(heap);
    if (!change.ok()) return changed_while_read(heap);
    heap.list().push_back(std::move(item));
    PY_CHECK(sift_down(heap, 0, heap.list().size() - 1));
    return Value::none();
  }
  if (name == "heappop" && args.size() == 1) {
    ChangeBorrow change(heap);
    if (!change.ok()) return changed_while_read(heap);
    if (heap.list().empty()) return other_error("IndexError: index out of range");
    Value last = std::move(heap.list().back());
    heap.list().pop_back();
    if (heap.list().empty()) return last;
    Value top = std::move(heap.list()[0]);
    heap.list()[0] = std::move(last);
    PY_CHECK(sift_up(heap, 0));
    return top;
  }
  return unsupported(fmt1("heapq.{}", name));
}

}  // namespace py
