// Method calls by name: the one entry through which procedures call a method
// on a value. The receiver's kind picks the family, then the exact name picks
// the method. This file serves the methods of numbers, lists, tuples and
// dicts itself and hands Str, Set, Pattern, Match, Expr and Poly receivers to
// their own families.
//
// The in-place methods take a container's exclusive borrow only once every
// argument is converted; a change to a container that is being read is
// refused with py::changed_while_read (containers.h).
#pragma once

#include <span>
#include <string_view>

#include "runtime/value.h"

namespace py {

// receiver.name(*args). The receiver and the arguments are borrowed; a method
// that keeps an argument keeps a copy (a second handle on shared payloads).
// In-place methods answer None. A failing method leaves its receiver as it
// was.
PyResult<Value> call_method(const Value& receiver, std::string_view name, std::span<const Value> args);

// Type "{}() missing an argument" with the method's name.
RuntimeError missing_argument(std::string_view method);

}  // namespace py
