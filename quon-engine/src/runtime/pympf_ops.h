// The big-float delegate of the operators: answers when an operand is an
// Mpf, and nothing otherwise so the operator tries its next rule.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/value.h"

namespace pympf {
std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op);
}  // namespace pympf
