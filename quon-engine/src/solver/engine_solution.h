// The result of one solve: the outcome code, the sentence for the user and
// everything the solve response and the explanations show; the builders that
// word it on the procedure path; and the texts in which messages quote
// values (Python notation: 'text', None, True, [1, 2.5]); and the solve
// response that shows a Solution as JSON. Deciding which outcome applies is
// solve's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "solver/engine_value.h"
#include "json/json.h"

namespace model {
struct Kind;
struct Model;
struct Procedure;
}  // namespace model

namespace engine {


enum class Outcome : uint8_t {
  Solved,
  NeedsInput,
  InvalidInput,
  OutOfScope,
  InternalError,
  Ambiguous,
  UnrecognizedFormat,
};

// "SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "OUT_OF_SCOPE",
// "INTERNAL_ERROR", "AMBIGUOUS", "UNRECOGNIZED_FORMAT".
std::string_view outcome_code(Outcome o);

// One output of the procedure: the value as the procedure gave it.
struct ValueRow {
  std::string symbol;
  json::Value value;
  std::string unit;  // may be empty
};

// One input as read, for explanations: a number (text empty) or a choice or
// text input (value NaN, unit empty).
struct InputRow {
  std::string symbol;
  std::string unit;
  double value = 0.0;
  std::string text;
};

// (input symbol, SI value) in the order first given.
using SiList = std::vector<std::pair<std::string, double>>;
// Input symbol to SI value, for the inputs read as numbers.
using Quantities = std::unordered_map<std::string, double>;
// Input symbol to text, for choice and text inputs.
using TextInputs = std::map<std::string, std::string>;

struct Solution {
  std::optional<double> value;  // only when SOLVED with a finite number
  Outcome outcome = Outcome::InternalError;
  std::string message;  // empty when SOLVED
  SiList si;
  std::vector<ValueRow> values;
  std::string phrase;  // meaning of the primary output
  std::vector<std::string> assumptions;
  // The capability's name and method text, the model's own: a model
  // outlives every solve on it and every solution shown from it, and these
  // two are the longest texts of a solution, copied for every request before.
  std::string_view name;
  std::string_view equation;
  std::vector<InputRow> inputs;
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  std::optional<std::string> target;

  // Only the outcome and the message set; everything else empty or absent.
  static Solution failure(Outcome code, std::string message);
  static Solution internal_error();
  // INVALID_INPUT "{name}: {reason}." with the si list and the primary
  // output kept, for failures met after every input was read.
  static Solution invalid(const model::Procedure& procedure, const SiList& si, std::string_view reason);

  // A copy owns all the solution holds but the model's texts.
  Solution clone() const { return *this; }
};

// Words a computed result: SOLVED with the primary output's value when the
// check value passes (NaN passes), else the internal error of the check. The
// explanation's input rows are the numbers of `si`, then the texts.
Solution finish_solved(const model::Procedure& procedure, std::vector<ValueRow> rows, double check, SiList si,
                       const TextInputs& texts, const model::Model& model);

// The SI unit text of a kind; empty for "number" and for a kind the model
// does not list.
std::string kind_unit(const model::Model& model, std::string_view kind);
// A kind name as messages write it: "temperature_difference" is
// "temperature difference".
std::string kind_words(std::string_view kind);

// The solve response: "outcome", "message", "value" and "unit" always, then
// "solved_for", "si", "values", "target", "phrase", "assumptions", "name"
// and "equation", each only when present or not empty; compact JSON.
std::string write_response(const Solution& solution);

// A text of the user's as a message echoes it: whole up to 80 characters,
// else its first 80 and "...". A request may carry a megabyte in a name or
// a value; the message only has to say which one.
std::string echoed(std::string_view text);

// An input value as messages quote it: 'text', 3, 2.5, nan, [1, 'a'];
// echoed, so a long value is cut.
std::string input_text(const EngineValue& value);
// A JSON value in Python notation: None, True, 3, 2.5, 'a', [..], {'k': ..}.
std::string value_text(const json::Value& value);

}  // namespace engine
