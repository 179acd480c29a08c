// The engine's JSON request entry on a model: a solve request text in, the
// solve response text out. It turns the request's inputs into
// EngineValues, measures the runtime work of the solve, keeps the last
// SOLVED result of the calling thread for the figure planner, and writes the
// Solution as compact JSON. What solve does with the inputs is solve.h's.
//
// The entry bound to the built-in model is the model library's
// (lib/entries.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solver/engine_value.h"
#include "solver/engine_solution.h"

namespace engine {

// The solve request's text answered with the solve response's text.
// Anything at all may be given; every answer is a response.
std::string compute_json(const model::Model& model, std::string_view request_text);

// null, booleans, lists and objects stay Json; a string is Text; a number is
// Int when its text is a 64-bit integer, else Float (NaN when its text is no
// finite double, as 1e999 is).
EngineValue json_to_value(const json::Value& value);

// The request's inputs: an object's members in order, or a list of
// [name, value] pairs (an item that is not one gives the empty name and a
// null value); anything else gives none.
NamedInputs request_inputs(const json::Value& request);

// The solve response: "outcome", "message", "value" and "unit" always, then
// "solved_for", "si", "values", "target", "phrase", "assumptions", "name"
// and "equation", each only when present or not empty.
std::string write_response(const Solution& solution);

// The last SOLVED result of one thread, with the request it answered.
struct LastSolution {
  Solution solution;
  std::string key;    // figures::request_key of the request
  uint64_t work = 0;  // runtime operations the solve took
};

// One per thread (LAST_SOLUTION): only the thread that fills it reads it.
class LastSolutionSlot {
 public:
  // Replaces the entry; nothing empties it.
  void store(std::optional<LastSolution> entry) { entry_ = std::move(entry); }
  // A copy of the entry when it answered the request with this key text.
  std::optional<LastSolution> read(std::string_view key) const;

 private:
  std::optional<LastSolution> entry_;
};

extern thread_local LastSolutionSlot LAST_SOLUTION;

}  // namespace engine

namespace figures {

// The compact JSON of [request "key", request "inputs", request "target"],
// each copied as written or null when absent; identifies a request.
std::string request_key(const json::Value& request);

}  // namespace figures
