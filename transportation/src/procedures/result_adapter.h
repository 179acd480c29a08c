// The result adapter: turns what a procedure returned (its output Dict or
// its runtime error) into the NativeOutcome that the solver reads. The
// outcome holds only texts and JSON values, never runtime values, so it may
// leave the thread that ran the procedure; the result itself may not.
#pragma once

#include <string>

#include "model/record.h"
#include "runtime/value.h"

namespace procedures {

// A Dict gives Outputs (one pair per entry, in the Dict's order: the key's
// str() and the value's JSON; residual 0.0). A Value error gives Invalid
// with its message unchanged. Anything else gives NotHandled: another error
// kind with the reason "internal error: {debug text}", another value with a
// reason naming it. Takes the result over and releases it.
model::NativeOutcome adapt_result(py::PyResult<py::Value> result);

// NotHandled with this reason. When QUON_DEBUG is set, to any value, the
// reason and a line break go to standard error first: the one place where a
// developer sees why a request was not handled. Users never see it.
model::NativeOutcome not_handled(std::string reason);

}  // namespace procedures
