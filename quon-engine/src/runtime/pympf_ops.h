// The big-float delegate of the operators: answers when an operand is an
// Mpf, and "not handled" otherwise so the operator tries its next rule.
#pragma once

#include <string_view>

#include "runtime/py_value.h"

namespace pympf {
py::PyResult<py::Value> binary_op(const py::Value& a, const py::Value& b, std::string_view op);
}  // namespace pympf
