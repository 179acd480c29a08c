// Compute request, engine call and response reading.
#include "compute/compute_request.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "data/builtin_data.h"
#include "data/records.h"
#include "engine/coerce.h"
#include "lib/entries.h"
#include "lib/model_info.h"
#include "model/explain.h"
#include "num/text.h"
#include "text/unicode.h"
#include "units/written.h"

namespace compute {

namespace {

// Both an empty unit and "1" mean dimensionless; callers then ignore whatever the field's unit box
// holds.
bool unitless(std::string_view si_unit) { return si_unit.empty() || si_unit == "1"; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number, sign and all, that `text` begins with,
// as the engine reads a quantity ("1,500" groups thousands); 0 when it
// begins with none.
size_t number_length(std::string_view text) { return coerce::number_length(text); }

// The dimensions of a field's quantity, read from its kind's unit.
std::optional<units::Dims> field_dims(const app::InputField& field) {
  // Only the dimensions of the unit are kept. A unit that cannot be read gives nothing, which
  // callers must allow for: own_unit then gets a null dims, and unit_note stays silent.
  units::WrittenResult read = units::read_written(field.si_unit);
  if (!read.ok()) return std::nullopt;
  return read.value().unit.dim;
}

// A member keeps the place of its first occurrence and the value of its last.
void put(json::Value& object, const std::string& name, json::Value value) {
  // Adding a, b and then a again leaves the order a, b with the second value of a.
  for (json::Member& m : object.members()) {
    if (m.first == name) {
      m.second = std::move(value);
      return;
    }
  }
  object.add(name, std::move(value));
}

// Accepts null and values that are not objects, so lookups on a response that did not parse yield
// null instead of needing a check at each step.
const json::Value* member_of(const json::Value* object, std::string_view key) {
  return object && object->is_object() ? object->find(key) : nullptr;
}

std::string text_or_empty(const json::Value* v) { return v && v->is_string() ? v->text() : std::string(); }

struct Triple {
  std::string name;
  json::Value value;
  std::string unit;
};

// A non-empty "values" array wins; otherwise a "value" that is not null makes a single triple.
// With neither, the list is empty and the result has no rows.
std::vector<Triple> result_triples(const json::Value* response, const app::CapabilityForm& form) {
  std::vector<Triple> triples;
  const json::Value* values = member_of(response, "values");
  if (values && values->is_array() && !values->items().empty()) {
    for (const json::Value& entry : values->items()) {
      Triple t;
      // An entry such as ["F", 12.5, "N"] fills name, value and unit by position. A short or
      // mistyped entry still gives a triple, with the parts it lacks left at their defaults.
      if (entry.is_array()) {
        const auto& items = entry.items();
        if (!items.empty() && items[0].is_string()) t.name = items[0].text();
        if (items.size() > 1) t.value = items[1];
        if (items.size() > 2 && items[2].is_string()) t.unit = items[2].text();
      }
      triples.push_back(std::move(t));
    }
    return triples;
  }
  const json::Value* value = member_of(response, "value");
  if (value && !value->is_null()) {
    Triple t;
    const json::Value* target = member_of(response, "target");
    // The name comes from the response first, then from the form's target, and is the plain word
    // "value" when neither names one.
    if (target && target->is_string()) {
      t.name = target->text();
    } else if (form.target) {
      t.name = *form.target;
    } else {
      t.name = "value";
    }
    t.value = *value;
    t.unit = text_or_empty(member_of(response, "unit"));
    triples.push_back(std::move(t));
  }
  return triples;
}

// Inputs are searched before the capability's outputs, so a name found in both takes the input's
// meaning. A null cap or an unknown name gives an empty meaning.
std::string meaning_of(const std::string& name, const app::CapabilityForm& form, const data::CapData* cap) {
  for (const app::InputField& field : form.inputs) {
    if (field.name == name) return field.meaning;
  }
  if (cap) {
    for (const data::Output& out : cap->outputs) {
      if (out.symbol == name) return out.meaning;
    }
  }
  return {};
}

app::ValueRow value_row(const Triple& t, const app::CapabilityForm& form, const data::CapData* cap) {
  app::ValueRow row;
  row.name = t.name;
  row.meaning = meaning_of(t.name, form, cap);
  if (t.value.is_null()) {
    row.value = "none";
  } else if (t.value.is_bool()) {
    row.value = t.value.as_bool() ? "true" : "false";
  } else if (std::optional<std::string> shown = explain::value_text(t.value)) {
    // Values that explain::value_text has no wording for are shown as JSON.
    row.value = std::move(*shown);
  } else {
    row.value = json::write(t.value);
  }
  // Numbers and strings give their own text, so a string appears without JSON quotes; other values
  // are written as JSON.
  row.full_value = t.value.is_number() || t.value.is_string() ? t.value.text() : json::write(t.value);
  row.unit = t.unit == "1" ? std::string() : t.unit;
  return row;
}

// Builds the context the templates read: "inputs" as build_request prepared them and "outputs"
// from the triples, both keyed by name with a value and a unit. The result is empty when neither
// template can be filled.
std::optional<std::string> explanation(const data::Explain& templates, const json::Value& explain_inputs,
                                       const std::vector<Triple>& triples) {
  json::Value outputs = json::Value::object();
  for (const Triple& t : triples) {
    json::Value entry = json::Value::object();
    entry.add("value", t.value);
    entry.add("unit", json::Value::string(t.unit));
    put(outputs, t.name, std::move(entry));
  }
  json::Value context = json::Value::object();
  context.add("inputs", explain_inputs);
  context.add("outputs", std::move(outputs));
  // The standard template is tried first; the short one serves only when the standard is absent,
  // empty or cannot be filled from this context.
  for (const std::optional<std::string>* tmpl : {&templates.standard, &templates.short_}) {
    if (!*tmpl || (*tmpl)->empty()) continue;
    if (std::optional<std::string> filled = explain::fill_template(**tmpl, context)) return filled;
  }
  return std::nullopt;
}

}  // namespace

json::Value typed_value(std::string_view kind, std::string_view value) {
  // A boolean field holding neither word goes on to the number rules, so "1" becomes the number 1.
  if (kind == "boolean") {
    if (py::ascii_iequals(value, "true")) return json::Value::boolean(true);
    if (py::ascii_iequals(value, "false")) return json::Value::boolean(false);
  }
  std::string_view rest = value;
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return json::Value::string(std::string(value));
  bool all_digits = true;
  bool number_chars = true;
  for (char c : rest) {
    if (!is_digit(c)) all_digits = false;
    if (!is_digit(c) && c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E') number_chars = false;
  }
  if (all_digits) {
    // JSON allows no leading zeros: "-007" becomes -7 and "000" becomes 0. The digits stay text
    // and never pass through a double, so long integers lose no precision.
    size_t first = rest.find_first_not_of('0');
    std::string digits = first == std::string_view::npos ? "0" : std::string(rest.substr(first));
    return json::Value::number_text(negative ? "-" + digits : digits);
  }
  // The first character after the sign must be a digit or a point, which keeps words such as "e5"
  // as strings.
  if (number_chars && (is_digit(rest[0]) || rest[0] == '.')) {
    // The whole value is read, sign included. Text that is not a decimal, or not finite as a
    // double, falls through and stays a string.
    std::optional<double> d = num::read_decimal(value);
    if (d && std::isfinite(*d)) return json::Value::number_text(num::float_repr(*d));
  }
  return json::Value::string(std::string(value));
}

// Splits "1,500 lb" into the number "1,500" and the unit "lb", keeping the number as written.
// Nothing is returned when the number or unit is missing, or when the unit cannot be read with the
// given dimensions.
std::optional<OwnUnit> own_unit(std::string_view value, const units::Dims* dims) {
  value = py::trim_space(value);
  const size_t length = number_length(value);
  if (length == 0) return std::nullopt;
  std::string_view unit = py::trim_space(value.substr(length));
  if (unit.empty() || !units::read_written(unit, dims).ok()) return std::nullopt;
  return OwnUnit{std::string(value.substr(0, length)), std::string(unit)};
}

// Moves a unit typed in a value box into the field's unit, replacing the one there. Fields without
// such a unit are left as they are.
void take_own_units(app::CapabilityForm& form) {
  for (app::InputField& field : form.inputs) {
    if (unitless(field.si_unit)) continue;
    const std::optional<units::Dims> dims = field_dims(field);
    if (std::optional<OwnUnit> own = own_unit(field.value, dims ? &*dims : nullptr)) {
      field.value = std::move(own->number);
      field.unit = std::move(own->unit);
    }
  }
}

std::string unit_note(const app::InputField& field) {
  if (unitless(field.si_unit)) return {};
  const std::optional<units::Dims> dims = field_dims(field);
  if (!dims) return {};
  const std::optional<OwnUnit> own = own_unit(field.value, &*dims);
  // A unit written with the value takes precedence over the unit box, as in build_request, so the
  // note speaks of the unit that is sent.
  const std::string_view unit = own ? std::string_view(own->unit) : py::trim_space(field.unit);
  units::WrittenResult read = units::read_written(unit, &*dims);
  if (!read.ok() || !read.value().gravities) return {};
  return "g: standard gravities, 1 g = " + num::format_sig(units::kStandardGravity, 6) + " m/s^2";
}

std::string missing_message(const app::CapabilityForm& form, const std::vector<std::string>& names) {
  std::string listed;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names join as "a, b and c", two as "a and b".
    if (i > 0) listed += i + 1 == names.size() ? " and " : ", ";
    listed += names[i];
    for (const app::InputField& field : form.inputs) {
      if (field.name == names[i] && !field.meaning.empty()) {
        listed += " (" + field.meaning + ")";
        break;
      }
    }
  }
  if (names.size() == 1) return "The box of " + listed + " is empty: type a value in it, then press Compute.";
  return "The boxes of " + listed + " are empty: type a value in each, then press Compute.";
}

// Fills two objects side by side under the same names: the inputs sent to the engine, as strings
// with their unit, and explain_inputs, with value and unit apart for the templates.
BuiltRequest build_request(const app::CapabilityForm& form) {
  BuiltRequest built;
  built.explain_inputs = json::Value::object();
  json::Value inputs = json::Value::object();
  for (const app::InputField& field : form.inputs) {
    // The target is what the engine solves for, so its box is left out even when it holds text.
    if (form.target && field.name == *form.target) continue;
    std::string_view value = py::trim_space(field.value);
    if (value.empty()) continue;
    std::string_view unit = unitless(field.si_unit) ? std::string_view() : py::trim_space(field.unit);
    // Declared outside the block because value and unit may become views into its strings, which
    // must live until both are copied below.
    std::optional<OwnUnit> own;
    if (!unit.empty()) {
      const std::optional<units::Dims> dims = field_dims(field);
      own = own_unit(value, dims ? &*dims : nullptr);
      if (own) {
        // The unit written in the value box is the one meant.
        value = own->number;
        unit = own->unit;
      } else if (const size_t length = number_length(value); length == 0 || length < value.size()) {
        // Sent as typed ("3,4", "12 foo"): the message about it quotes only
        // what the user wrote.
        unit = std::string_view();
      }
    }
    std::string sent(value);
    if (!unit.empty()) {
      sent += ' ';
      sent += unit;
    }
    put(inputs, field.name, json::Value::string(std::move(sent)));
    json::Value entry = json::Value::object();
    // For "1,500" with unit "lb" the engine gets "1,500 lb", while the value here stays the string
    // "1,500", since a comma is no number character.
    entry.add("value", typed_value(field.kind, value));
    entry.add("unit", json::Value::string(std::string(unit)));
    put(built.explain_inputs, field.name, std::move(entry));
  }
  json::Value request = json::Value::object();
  request.add("key", json::Value::string(form.key));
  request.add("inputs", std::move(inputs));
  request.add("target", form.target ? json::Value::string(*form.target) : json::Value::null());
  built.text = json::write(request);
  return built;
}

// A response that does not parse, or lacks a textual outcome, becomes INTERNAL_ERROR. Only a
// SOLVED outcome goes on to rows, text, assumptions and explanation.
app::ComputeResult read_response(std::string_view response_text, const app::CapabilityForm& form,
                                 const data::ModelCatalogue* catalogue, const json::Value& explain_inputs,
                                 double elapsed_ms) {
  json::ParseError err;
  std::optional<json::Value> parsed = json::parse(response_text, &err);
  // Points into parsed, which must outlive every lookup below.
  const json::Value* response = parsed ? &*parsed : nullptr;

  app::ComputeResult result;
  const json::Value* outcome = member_of(response, "outcome");
  result.outcome = outcome && outcome->is_string() ? outcome->text() : "INTERNAL_ERROR";
  result.solved = result.outcome == "SOLVED";
  result.elapsed_ms = elapsed_ms;
  result.message = text_or_empty(member_of(response, "message"));
  if (result.outcome == "NEEDS_INPUT") {
    // The engine words what a call of it lacks; the page says which of its
    // boxes are empty.
    for (const app::InputField& field : form.inputs) {
      // A box with only spaces counts as empty, just as build_request skips it. The target is no
      // missing input even if marked required.
      if (field.required && !(form.target && field.name == *form.target) && py::trim_space(field.value).empty()) {
        result.missing.push_back(field.name);
      }
    }
    // When no required box is empty, the engine's own message stands.
    if (!result.missing.empty()) result.message = missing_message(form, result.missing);
  }

  const data::CapData* cap = catalogue ? data::find_cap(*catalogue, form.key) : nullptr;
  if (!result.solved) return result;

  std::vector<Triple> triples = result_triples(response, form);
  for (const Triple& t : triples) result.rows.push_back(value_row(t, form, cap));

  std::string name = text_or_empty(member_of(response, "name"));
  std::string equation = text_or_empty(member_of(response, "equation"));
  // The equation is left out when it only repeats the name.
  result.text = equation.empty() || equation == name ? name : name + ": " + equation;

  if (const json::Value* assumptions = member_of(response, "assumptions"); assumptions && assumptions->is_array()) {
    for (const json::Value& a : assumptions->items()) {
      if (a.is_string()) result.assumptions.push_back(a.text());
    }
  }

  if (const data::Explain* templates = catalogue ? data::find_explain(*catalogue, form.key) : nullptr) {
    result.explanation = explanation(*templates, explain_inputs, triples);
  }
  return result;
}

Computation run_compute(const model::BuiltinModel& model, const app::CapabilityForm& form) {
  // Called before the clock starts, so its time is not part of elapsed_ms, which covers the engine
  // call alone.
  model.model();
  BuiltRequest built = build_request(form);
  auto start = std::chrono::steady_clock::now();
  std::string response = engine::compute_json(built.text);
  auto stop = std::chrono::steady_clock::now();
  double elapsed_ms = std::chrono::duration<double, std::milli>(stop - start).count();
  if (!(elapsed_ms > 0.0)) elapsed_ms = 0.0;
  Computation c;
  c.result = read_response(response, form, data::catalogue(model.id), built.explain_inputs, elapsed_ms);
  c.request = std::move(built.text);
  return c;
}

}  // namespace compute
