// The result adapter: turns what a procedure returned (its output Dict or
// its runtime error) into the NativeOutcome that the solver reads. The
// outcome holds only texts and JSON values, never runtime values, so it may
// leave the thread that ran the procedure; the result itself may not.
#pragma once

#include "model/model.h"
#include "runtime/py_value.h"

namespace procedures {

// A Dict gives Outputs (one pair per entry, in the Dict's order: the key's
// str() and the value's JSON; residual 0.0). A Value error gives Invalid
// with its message unchanged. Anything else (another value, another error
// kind) gives NotHandled; for an error, when QUON_DEBUG is set to any value,
// "internal error: {debug text}" and a line break go to standard error
// first. Takes the result over and releases it.
model::NativeOutcome adapt_result(py::PyResult<py::Value> result);

}  // namespace procedures
