// solve: the one operation through which every caller computes a
// capability of a model. It finds the capability's procedure and runs the
// procedure path: reads every given input into its declared type (numbers
// with their units into SI), checks the required inputs, whole-number kinds
// and conditions, runs the procedure (the model's native dispatcher, or its
// output expressions) and words the result as a Solution. Every refusal is
// an outcome code with a message in the Solution; nothing fails otherwise.
//
// The model is only read, so any number of threads may solve on it at once.
// The request entry that turns JSON into these arguments is engine.h's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "solver/engine_value.h"
#include "solver/engine_solution.h"

namespace model {
struct Model;
}  // namespace model

namespace engine {


// The capability `key` of `model` computed from `inputs`. `target` names the
// quantity wanted; a procedure always answers for its primary output.
Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target);

// The procedure path of solve for a key that names a procedure; fills `out`
// in every case (an unknown key gives INVALID_INPUT "unknown capability").
void solve_procedure(Solution& out, const model::Model& model, std::string_view key, const NamedInputs& inputs,
                     std::optional<std::string_view> target);

// A number read from an input value, with the unit text that came with it.
struct Quantity {
  double number = 0.0;
  std::string unit;
};

// An Int or Float in `default_unit`, or a Text split into a leading decimal
// number and the trimmed rest as its unit (the default unit when the rest is
// empty): "100 km/h" is (100, "km/h"), "5em" is (5, "em"), "5e3m" is
// (5000, "m"). Nothing for a JSON value or a text without a leading number.
std::optional<Quantity> read_quantity(const EngineValue& value, std::string_view default_unit);

// A number input of kind "number" (or of a kind the model does not list):
// Int, Float and Bool as numbers, a Text with its white space removed as a
// decimal or a quotient of two ("1 / 4" is 0.25); nothing otherwise.
std::optional<double> read_bare_number(const EngineValue& value);

}  // namespace engine
