// solve: the one operation through which every caller computes a
// capability of a model. It finds the capability's procedure and runs the
// procedure path: has every given input read into its declared type
// (coerce.h), checks the required inputs, whole-number kinds and
// conditions, runs the procedure (the model's native dispatcher, or its
// output expressions) and words the result as a Solution. Every refusal is
// an outcome code with a message in the Solution; nothing fails otherwise.
//
// The model is only read, so any number of threads may solve on it at once.
// The request entry that turns JSON into these arguments is compute.h's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/solution.h"
#include "engine/value.h"

namespace model {
struct Model;
}  // namespace model

namespace engine {

// The capability `key` of `model` computed from `inputs`. `target` names the
// quantity wanted; a procedure always answers for its primary output.
Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target);
// The same, its lists filled in the room of an earlier solution's first.
Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target, SolutionRoom&& room);

// The procedure path of solve for a key that names a procedure; fills `out`
// in every case (an unknown key gives INVALID_INPUT "unknown capability").
void solve_procedure(Solution& out, const model::Model& model, std::string_view key, const NamedInputs& inputs,
                     std::optional<std::string_view> target);

}  // namespace engine
