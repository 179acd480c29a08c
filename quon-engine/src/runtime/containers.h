// The container built-ins of the runtime: subscript, item assignment,
// slicing, membership, len(), sum(), zip(), set() with the duplicate removal
// that sets, set operations and list differences share, and the heapq
// functions (heapq.cpp). Also the one place that says what happens when a
// List, Dict or Set would change while something is reading it.
//
// Lookups compare with py::eq, heaps order with py::lt. Results that are
// containers are always new Values; setitem and the heap functions change the
// shared List or Dict in place, so every handle on it sees the change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace py {

// x[i]: a character of a Str, an item of a List or Tuple, the value of a
// Dict key, a group of a Match.
PyResult<Value> getitem(const Value& x, const Value& i);
// x[k] = v on a List or Dict; `v` is taken over (released on failure).
Status setitem(const Value& x, const Value& k, Value v);
// x[start:stop], no step. A Str gives a Str, a Tuple a Tuple, every other
// iterable a List.
PyResult<Value> slice(const Value& x, std::optional<int64_t> start, std::optional<int64_t> stop);
// `x in c` (container first).
PyResult<bool> contains(const Value& c, const Value& x);
// len(x) as an Int; a Str counts characters.
PyResult<Value> len(const Value& x);
// sum(iterable[, start]): exact over integers, then a compensated double sum
// (charging no work) when every item left is a real number, else `+` in turn.
// Without a start the total starts as the Int 0.
PyResult<Value> sum(const Value& iterable);
PyResult<Value> sum(const Value& iterable, const Value& start);
// zip(a, b): a List of 2-Tuples, as long as the shorter side.
PyResult<Value> zip(const Value& a, const Value& b);
// set(iterable): the distinct items of the iterable, first occurrences first.
PyResult<Value> set(const Value& iterable);
// The items without later duplicates (by py::eq); the first of equal items
// wins. Quadratic: every item is compared with every kept one.
std::vector<Value> distinct_items(std::vector<Value> items);
// heapq.heapify / heappush / heappop by name; the first argument is the heap
// List, changed in place.
PyResult<Value> heapq(std::string_view name, std::span<const Value> args);

// --- changes in place ----------------------------------------------------------

// Other "a list cannot change while it is being read" (dict, set likewise):
// the error of every change in place that finds its container borrowed.
RuntimeError changed_while_read(const Value& container);

// The exclusive borrow of a List, Dict or Set for one change in place. It
// keeps the container alive and gives the borrow back when it goes out of
// scope. Take it only around the change itself: never while an argument is
// being converted or procedure code runs. Comparisons (py::eq, py::lt) made
// under it may read the container; they never change it.
class ChangeBorrow {
 public:
  explicit ChangeBorrow(const Value& container) : c_(container), ok_(c_.borrow().try_write()) {}
  ~ChangeBorrow() {
    if (ok_) c_.borrow().end_write();
  }
  ChangeBorrow(const ChangeBorrow&) = delete;
  ChangeBorrow& operator=(const ChangeBorrow&) = delete;
  // False when the container is being read (or changed) elsewhere.
  bool ok() const { return ok_; }

 private:
  Value c_;
  bool ok_;
};

// The shared borrow of a List, Dict or Set for one read; the exclusive one is
// ChangeBorrow above. It keeps the container alive for its own
// lifetime; ok() is false while the container is being changed, and the
// caller then answers changed_while_read.
class ReadBorrow {
 public:
  explicit ReadBorrow(const Value& container) : keep_(container), ok_(keep_.borrow().try_read()) {}
  ~ReadBorrow() {
    if (ok_) keep_.borrow().end_read();
  }
  ReadBorrow(const ReadBorrow&) = delete;
  ReadBorrow& operator=(const ReadBorrow&) = delete;
  bool ok() const { return ok_; }

 private:
  Value keep_;
  bool ok_;
};

}  // namespace py
