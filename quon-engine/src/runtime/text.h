// str() and repr() of every runtime value, and the quoted form of texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace py {

// Always a text: a value nested beyond the walks' bound (nesting.h) shows
// "..." for the part past it. For display where no error can be reported.
std::string str(const Value& v);
std::string repr(const Value& v);
// The same texts, or the recursion error for a value nested beyond the
// bound: what every operation that can fail uses.
PyResult<std::string> str_checked(const Value& v);
PyResult<std::string> repr_checked(const Value& v);
std::string str_repr(std::string_view s);
std::vector<std::string> repr_items(const std::vector<Value>& items);

}  // namespace py
