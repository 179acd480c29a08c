// The symbolic delegate of the operators: answers when an operand is an
// expression or a polynomial, and "not handled" otherwise.
#pragma once

#include <string_view>

#include "runtime/py_value.h"

namespace pysym {
py::PyResult<py::Value> binary_op(const py::Value& a, const py::Value& b, std::string_view op);
}  // namespace pysym
