// The native dispatcher of the built-in model: the one bridge between the
// solver and the compiled procedures. It maps a capability key to its
// procedure, builds the procedure's runtime arguments from the solver's
// coerced inputs (supplying the defaults of absent optional inputs), runs it
// and hands the result to the result adapter. It keeps no state.
#pragma once

#include <string_view>

#include "model/record.h"

namespace procedures {

// The model's NativeFn. An unknown key (compared byte for byte), a missing
// required input or a procedure not compiled into this build answers
// NotHandled, with its reason, without running anything.
model::NativeOutcome dispatch(std::string_view key, const model::ProcedureInputs& inputs);

// The input of that symbol (exact text), or nullptr.
const model::InputValue* find_input(const model::ProcedureInputs& inputs, std::string_view symbol);

}  // namespace procedures
