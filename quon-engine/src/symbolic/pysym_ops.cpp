// The symbolic delegate of the operators. Expression and polynomial
// arithmetic is not wired in yet: every pair is left to the operator's own
// rules.
#include "symbolic/pysym_ops.h"

namespace pysym {

std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op) {
  return std::nullopt;
}

}  // namespace pysym
