// Runtime values exchanged with the layers beside the runtime: a coerced
// model input made into the value a procedure receives, and a procedure's
// value written as JSON. It stands above both the runtime and the model so
// that neither needs the other.
#pragma once

#include <vector>

#include "json/json.h"
#include "model/input.h"
#include "runtime/value.h"

namespace py {

Value value_from_input(const model::InputValue& in);
// What cannot be written becomes null. The one failure is the recursion
// error of a value nested beyond the walks' bound (runtime/nesting.h), a list
// that holds itself included.
PyResult<json::Value> value_to_json(const Value& v);
PyResult<std::vector<json::Value>> values_to_json(const std::vector<Value>& vs);

}  // namespace py
