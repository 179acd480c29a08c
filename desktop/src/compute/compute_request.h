// The application's side of one computation: the compute request built from
// a capability page's form, the timed call of the engine's request entry,
// and the solve response read back into the result the page shows, with its
// explanation filled from the catalogue's templates. Runs on worker threads;
// drawing the result is the result section's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/page.h"
#include "json/json.h"
#include "units/units.h"

namespace model {
struct BuiltinModel;
}
namespace data {
struct ModelCatalogue;
}

namespace compute {

// The request text of a form and the explanation inputs that go with it:
// {name: {"value": typed value, "unit": unit text}} in the order sent.
struct BuiltRequest {
  std::string text;
  json::Value explain_inputs;
};

// A value box's text that holds a number followed by a unit of its own
// ("100 km/h", "1,500 vph"): the number's text and the unit, both trimmed.
// What follows the number is a unit only when it reads as one, for a
// quantity of `dims` when given ("g" is standard gravities for an
// acceleration): "3,4" holds none.
struct OwnUnit {
  std::string number;
  std::string unit;
};
std::optional<OwnUnit> own_unit(std::string_view value, const units::Dims* dims = nullptr);

// Moves the unit that a value box holds into the field's unit box, so that
// the form shows what is computed: "100 km/h" over "m/s" becomes 100 over
// km/h. Fields without a unit box keep their text, and so does a box whose
// text after its number is no unit.
void take_own_units(app::CapabilityForm& form);

// How the form reads a field's unit where that is not its plain reading:
// "g" in an acceleration box is standard gravities. Empty otherwise.
std::string unit_note(const app::InputField& field);

// {"key", "inputs": {name: "value unit"}, "target"} as compact JSON. The
// target's own field and empty fields are left out; a field whose kind has
// no unit (empty or "1"), whose value holds more than a number (its own
// unit, or text that is none) or does not begin with a number is sent as
// its value alone, so that the engine reads, and quotes, what the user
// typed.
BuiltRequest build_request(const app::CapabilityForm& form);

// The words of a missing value as the form puts it: the empty boxes of
// `names`, with their meanings, and what to do.
std::string missing_message(const app::CapabilityForm& form, const std::vector<std::string>& names);

// The value of a trimmed input text as the explanation reads it: a boolean
// (boolean inputs only), an integer with every digit, a finite number, or
// else the text itself.
json::Value typed_value(std::string_view kind, std::string_view value);

// Reads a solve response. Only a SOLVED response gives rows, the name and
// equation line, assumptions and an explanation; a response that does not
// read is INTERNAL_ERROR with no message.
app::ComputeResult read_response(std::string_view response, const app::CapabilityForm& form,
                                 const data::ModelCatalogue* catalogue, const json::Value& explain_inputs,
                                 double elapsed_ms);

struct Computation {
  app::ComputeResult result;
  std::string request;  // exactly the text handed to the engine
};

// Builds the request, times the engine's request entry on it and reads the
// answer. A solved result is left in this thread's last-solution slot, where
// the figure request made next on the same thread finds it. Failures are
// outcomes; an exception from deep inside is the caller's to catch.
Computation run_compute(const model::BuiltinModel& model, const app::CapabilityForm& form);

}  // namespace compute
