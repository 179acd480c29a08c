// The symbolic delegate of the operators: answers when an operand is an
// expression or a polynomial, and nothing otherwise.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py_value.h"

namespace pysym {
std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op);
}  // namespace pysym
