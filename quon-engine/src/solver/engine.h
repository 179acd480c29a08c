// The engine's JSON request entry on a model: a solve request text in, the
// solve response text out. It reads the request's key, inputs and target,
// measures the runtime work of the solve and keeps a SOLVED result in the
// calling thread's last-solution slot (figures/last_solution.h). What solve
// does with the inputs is engine_solve.h's; the response is the Solution's
// (engine_solution.h).
//
// The entry bound to the built-in model is the model library's
// (lib/entries.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "solver/engine_value.h"

namespace model {
struct Model;
}  // namespace model

namespace engine {

// The solve request's text answered with the solve response's text.
// Anything at all may be given; every answer is a response.
std::string compute_json(const model::Model& model, std::string_view request_text);

// The request's inputs: an object's members in order, or a list of
// [name, value] pairs (an item that is not one gives the empty name and a
// null value); anything else gives none.
NamedInputs request_inputs(const json::Value& request);

// The message refusing a request object that gives one of its members more
// than once (it would say two things, and JSON readers differ on which one
// counts), naming the first member repeated; nothing for any other value.
// The compute and figure requests both answer it as UNRECOGNIZED_FORMAT.
std::optional<std::string> repeated_member(const json::Value& request);

}  // namespace engine
