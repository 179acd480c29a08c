// The methods of a Set value, called by name: membership changes, copies, the
// set algebra (union, intersection, difference, symmetric difference and their
// in-place forms) and the subset tests. Items are kept distinct by py::eq with
// linear scans, and every result keeps insertion order: the receiver's items
// first, then new items in the order met.
//
// The method dispatcher (methods.h) hands a Set receiver here.
#pragma once

#include <span>
#include <string_view>

#include "runtime/value.h"

namespace py {

// The Set family of the dispatcher. Every call first takes a snapshot of the
// receiver's items; apart from add, discard and remove it then collects every
// argument as an iterable before it looks at the name, so an unknown name
// given a non-iterable reports "object is not iterable". Unknown names are
// Unsupported "method set.{}".
PyResult<Value> set_method(const Value& receiver, std::string_view name, std::span<const Value> args);

}  // namespace py
