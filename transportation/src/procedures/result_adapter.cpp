// The result adapter. Only a Value error is the user's business; every other
// failure is a defect of the model, reported to the solver as NotHandled
// and, for a developer who asks with QUON_DEBUG, named on standard error.
#include "procedures/result_adapter.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace procedures {

model::NativeOutcome adapt_result(py::PyResult<py::Value> result) {
  model::NativeOutcome out;
  if (result.is_error()) {
    py::RuntimeError err = result.take_error();
    if (err.kind == py::ErrKind::Value) {
      out.result = model::NativeOutcome::Invalid{std::move(err.message)};
      return out;
    }
    // Read afresh every time: a developer may set it while the program runs.
    if (std::getenv("QUON_DEBUG") != nullptr) {
      std::string line = "internal error: " + err.debug() + "\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
    }
    return out;  // NotHandled
  }
  if (!result.ok()) return out;

  py::Value value = result.take();
  if (!value.is(py::Tag::Dict)) return out;

  model::NativeOutcome::Outputs outputs;
  const std::vector<py::Pair>& pairs = value.dict();
  outputs.outputs.reserve(pairs.size());
  for (const auto& [key, item] : pairs) outputs.outputs.emplace_back(py::str(key), py::value_to_json(item));
  outputs.residual = 0.0;
  out.result = std::move(outputs);
  return out;
}

}  // namespace procedures
