// str() and repr() of every runtime value, and the quoted form of texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/py_value.h"

namespace py {

std::string str(const Value& v);
std::string repr(const Value& v);
std::string str_repr(std::string_view s);
std::vector<std::string> repr_items(const std::vector<Value>& items);

}  // namespace py
