// Tests of procedures through the compute entry (engine::compute_json on the
// built-in model): requests written as their inputs, responses read back in
// brief, random quantities in varied units, and the differential run of
// many requests against a python3 transcription of the procedures, which
// reads the SI values that the response reports, so that unit conversion
// stays the solver's business and the formulas the transcription's.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"
#include "runtime/value.h"

namespace compute_oracle {

// The members of a request's "inputs" object, in order.
using Inputs = std::vector<std::pair<std::string, json::Value>>;

// The request of a structured example such as
// solve('k', v='27.7778 m/s', speeds=[60, 50], beta=-0.04): the key and the
// inputs as a list of pairs, in the example's order.
std::string example_request(const std::string& example);

// {"key": key, "inputs": {...}}.
std::string request_text(std::string_view key, const Inputs& inputs);

// A response in brief: "sym=json;..." of its values when SOLVED; "!message"
// when INVALID_INPUT, the message without the capability's name before it
// and the full stop after it; otherwise "OUTCOME message".
std::string brief(std::string_view key, const std::string& response);

// Whether an answer in brief is SOLVED, "sym=json;...", with every number
// finite (brief writes a non-finite one as null).
bool solved_finite(const std::string& brief_answer);

// compute_json of {"key": key, "inputs": {<inputs_body>}} in brief, for
// tables of worked cases: inputs_body is the object's members as JSON text,
// such as R"("v":"100 km/h","a":3.4)".
std::string compute_brief(std::string_view key, std::string_view inputs_body);

// One row of a table of worked cases: the capability, the request's
// "inputs" members as JSON text, and the answer expected in brief.
struct Worked {
  std::string key;
  std::string inputs;
  std::string expected;
};
// compute_brief of each row, expected to be the row's answer.
void expect_worked(const std::vector<Worked>& rows);
// The same for rows of one capability: (inputs, expected) pairs.
void expect_worked(std::string_view key, const std::vector<std::pair<std::string, std::string>>& rows);

// A procedure called directly, with the refusal it must give: for the
// messages that input coercion never lets a request reach.
struct Refusal {
  py::PyResult<py::Value> result;
  std::string message;
};
void expect_refused(const std::vector<Refusal>& rows);

// Random inputs of a test: numbers, and quantities written in a unit drawn
// from those of the input's kind.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  double uniform(double lo, double hi);
  // One in `n`.
  bool one_in(int n);
  // A whole number from lo to hi, both included.
  int integer(int lo, int hi);
  // The SI value `si` of the kind `kind` as a request value: a text such as
  // "97.3 km/h", or for a dimensionless kind a bare number or a percentage
  // (for the kind "number", a bare number).
  json::Value quantity(double si, std::string_view kind);

 private:
  std::mt19937_64 rng_;
};

// One request of a differential run.
struct Case {
  std::string key;
  Inputs inputs;
};

// What a differential run saw.
struct Tally {
  int solved = 0;
  int refused = 0;
};

// Sends each case through the compute entry and the same inputs, as the
// response's SI values (text inputs as sent), to `transcription`: python3
// code that defines PROCS, a dict from capability key to a function taking
// the inputs as keyword arguments (optional ones with their defaults) and
// returning the outputs in order, or raising ValueError with the
// procedure's message. The prelude gives it math, g = 9.81, clean (the
// twelve-digit rounding), to_kmh, the checks fin, pos, nonneg (each on a
// dict) and req.
//
// Every response must be SOLVED with the transcription's outputs (numbers
// equal within `rel_tol` relative; 0 asks for the same double) or
// INVALID_INPUT with its message; anything else, an INTERNAL_ERROR above
// all, fails the test.
// The rel_tol for outputs that are numerical integrals: the engine's rule
// and the transcription's (mpmath) are each good to well beyond twelve
// digits, but their values cleaned to twelve may differ in the last digit.
inline constexpr double kIntegralTolerance = 1.5e-11;

Tally expect_agrees_with_python(std::string_view transcription, const std::vector<Case>& cases, double rel_tol);

}  // namespace compute_oracle
