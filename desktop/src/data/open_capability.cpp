// Building capability forms and opening capability pages.
#include "data/open_capability.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <memory>
#include <utility>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "data/builtin_data.h"
#include "data/records.h"
#include "lib/builtin_model.h"
#include "lib/model_info.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"
#include "units/units.h"

namespace data {

namespace {

std::string spaced(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

// A worked example's value as a person would type it: a value the model
// data keeps in the kind's own unit with every digit of a conversion
// ("27.77777777777778" m/s) or with a row of zeros (100000 W) is shown in
// the first unit people type for the kind in which it is a short number
// (100 km/h, 100 kW), the same quantity to the last digit the engine keeps.
// Anything else stays as written.
std::pair<std::string, std::string> typed_example(const model::Model& model, std::string_view kind_name,
                                                  const std::string& value, const std::string& unit) {
  constexpr int kTyped = 4;      // significant digits a person types
  constexpr size_t kLong = 8;    // a text this long is a conversion's digits
  constexpr double kLarge = 1e4;  // a number this large has a larger unit
  auto kind = model.kinds.find(std::string(kind_name));
  const std::optional<double> x = num::read_decimal(value);
  if (kind == model.kinds.end() || !x || *x == 0.0) return {value, unit};
  if (value.size() < kLong && std::fabs(*x) < kLarge) return {value, unit};
  const units::UnitResult from = units::parse_unit(unit);
  if (!from.ok() || from.value().offset != 0.0) return {value, unit};
  std::vector<std::string> candidates;
  const size_t blank = kind->second.example.find(' ');
  if (blank != std::string::npos) candidates.push_back(kind->second.example.substr(blank + 1));
  candidates.insert(candidates.end(), kind->second.units.begin(), kind->second.units.end());
  for (const std::string& other : candidates) {
    if (other == unit) continue;
    const units::UnitResult to = units::parse_unit(other);
    if (!to.ok() || to.value().offset != 0.0 || !units::same_dims(to.value().dim, from.value().dim)) continue;
    const double y = *x * from.value().scale / to.value().scale;
    const double typed = num::round_sig(y, kTyped);
    if (std::fabs(typed - y) <= 1e-9 * std::fabs(y)) return {num::format_sig(typed, kTyped), other};
  }
  return {value, unit};
}

// The worked example's value and unit of one field.
void fill_example(app::InputField& field, const CapData* cap, const model::Model& model, std::string_view kind) {
  field.unit = field.si_unit;
  if (cap) {
    auto it = cap->example.find(field.name);
    if (it != cap->example.end()) {
      field.value = it->second.value;
      if (!it->second.unit.empty()) field.unit = it->second.unit;
      std::tie(field.value, field.unit) = typed_example(model, kind, field.value, field.unit);
    }
  }
  field.example_value = field.value;
  field.example_unit = field.unit;
}

std::optional<std::string> relation_target(const model::Relation& relation, const CapData* cap) {
  if (cap && cap->target) {
    for (const model::RelationSymbol& s : relation.symbols) {
      if (s.name == *cap->target) return cap->target;
    }
  }
  // The relation's own default target: the symbol its equation gives.
  if (relation.lhs.empty()) return std::nullopt;
  return relation.lhs;
}

// What to type in a box whose unit box would mislead: the kind's example
// when it is written in another unit than the kind's own (a flow is typed
// per hour, not per second), with the plain number beside a percentage.
// Empty when the unit box already shows the unit people type.
std::string typing_hint(const model::Model& model, std::string_view kind_name) {
  auto it = model.kinds.find(std::string(kind_name));
  if (it == model.kinds.end()) return {};
  const model::Kind& kind = it->second;
  const size_t blank = kind.example.find(' ');
  if (blank == std::string::npos) return {};
  const std::string number = kind.example.substr(0, blank);
  const std::string unit = kind.example.substr(blank + 1);
  if (unit == kind.unit) return {};
  if (unit == "%") {
    std::optional<double> n = num::read_decimal(number);
    if (!n) return {};
    return "type e.g. " + kind.example + " or " + num::format_sig(*n / 100, 12);
  }
  return "type e.g. " + kind.example;
}

}  // namespace

std::string kind_unit(const model::Model& model, std::string_view kind) {
  auto it = model.kinds.find(std::string(kind));
  return it == model.kinds.end() ? std::string() : it->second.unit;
}

std::optional<app::CapabilityForm> capability_inputs(std::string_view key) {
  const model::Model& model = model::BUILTIN.model();
  const ModelCatalogue* cat = catalogue(model::BUILTIN.id);
  const CapData* cap = cat ? find_cap(*cat, key) : nullptr;

  app::CapabilityForm form;
  const model::Relation* relation = nullptr;
  for (const model::Relation& r : model.relations) {
    if (r.key == key) {
      relation = &r;
      break;
    }
  }
  if (relation) {
    for (const model::RelationSymbol& s : relation->symbols) {
      app::InputField field;
      field.name = s.name;
      field.meaning = s.desc.empty() ? spaced(s.kind) : s.desc;
      field.si_unit = kind_unit(model, s.kind);
      field.kind = "number";
      field.required = !s.default_.has_value();
      fill_example(field, cap, model, s.kind);
      form.inputs.push_back(std::move(field));
    }
    form.target = relation_target(*relation, cap);
    form.initial_target = form.target;
    form.choose_target = true;
  } else if (const model::Procedure* procedure = model.find_procedure(key)) {
    for (const model::InputSpec& in : procedure->inputs) {
      app::InputField field;
      field.name = in.symbol;
      field.meaning = in.meaning;
      field.hint = typing_hint(model, in.kind);
      field.si_unit = kind_unit(model, in.kind);
      field.kind = in.type.empty() ? "number" : in.type;
      field.choices = in.choices;
      field.required = in.required;
      field.alternative = in.alternative;
      fill_example(field, cap, model, in.kind);
      form.inputs.push_back(std::move(field));
    }
    for (size_t i = 0; i < form.inputs.size(); ++i) {
      app::InputField& field = form.inputs[i];
      for (size_t k = 0; k < form.inputs.size() && !field.alternative.empty(); ++k) {
        if (form.inputs[k].name != field.alternative) continue;
        field.either = k < i ? field.alternative + " or " + field.name : field.name + " or " + field.alternative;
      }
    }
  } else {
    return std::nullopt;
  }
  form.key = std::string(key);
  form.model_id = std::string(model::BUILTIN.id);
  return form;
}

void open_capability(app::AppState& app, std::string_view model_id, std::string_view key, bool compute) {
  if (model_id != model::BUILTIN.id) return;
  std::optional<app::CapabilityForm> form = capability_inputs(key);
  if (!form) return;

  auto page = std::make_unique<app::CapabilityPage>();
  page->key = std::string(key);
  const ModelCatalogue* cat = catalogue(model_id);
  page->cap_data = cat ? find_cap(*cat, key) : nullptr;
  page->title = page->cap_data ? page->cap_data->name : spaced(key);
  const std::vector<IndexModel>& index = models_index();
  if (const IndexModel* entry = find_index_model(index, model_id)) {
    if (std::optional<TripleHit> hit = find_triple(*entry, key)) page->topic = hit->topic->name;
  }
  page->form = std::move(*form);
  page->model = &model::BUILTIN;
  page->figures_dark = app.dark;

  app.page = std::move(page);
  app.opened_capability = app::CapabilityRef(std::string(model_id), std::string(key));
  app.question_capability.reset();
  // A question that was not read belongs to the page it was asked on.
  app.unread_question.reset();
  app.scroll_to_top = true;
  if (compute) compute::start_compute(app);
}

void open_question_result(app::AppState& app, std::string_view model_id, std::string_view key) {
  if (!app.question_result) {
    open_capability(app, model_id, key, true);
    return;
  }
  const app::QuestionResult reading = *app.question_result;
  const bool same = reading.hit.model_id == model_id && reading.hit.key == key;
  open_capability(app, model_id, key, false);
  app.question_capability = app::CapabilityRef(std::string(model_id), std::string(key));
  app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) return;

  app::CapabilityForm& form = page->form;
  if (form.choose_target && reading.target) {
    for (const app::InputField& field : form.inputs) {
      if (field.name == *reading.target) {
        form.target = reading.target;
        break;
      }
    }
  }
  auto is_target = [&](const app::InputField& field) { return form.target && field.name == *form.target; };
  auto read_value = [&](const std::string& name) -> const app::ReadValue* {
    for (const app::ReadValue& v : reading.values) {
      if (v.name == name) return &v;
    }
    return nullptr;
  };

  size_t read = 0;
  for (const app::InputField& field : form.inputs) {
    if (!is_target(field) && read_value(field.name)) ++read;
  }
  if (read == 0 && !same) {
    compute::start_compute(app);
    return;
  }

  // A question read in part is finished on the form. Only an input the
  // question is silent on may keep the worked example's value, marked as
  // such: never the quantity it asks for, nor the alternative of a value it
  // gives (the page would hold both of a pair the capability takes one of),
  // nor an input a value it states but the reader could not place may
  // belong to (those stay empty, outlined). A reading the reader solved
  // leaves the inputs it did not fill to their defaults.
  const bool in_part = same && !reading.answered;
  auto named = [&](const std::string& name) { return !name.empty() && read_value(name) != nullptr; };
  auto stated_alternative = [&](const app::InputField& field) {
    if (named(field.alternative)) return true;
    for (const app::InputField& other : form.inputs) {
      if (other.alternative == field.name && named(other.name)) return true;
    }
    return false;
  };
  auto needed = [&](const app::InputField& field) {
    if (reading.needs.empty()) return field.required;
    return std::find(reading.needs.begin(), reading.needs.end(), field.name) != reading.needs.end();
  };
  std::optional<std::string> missing;
  for (app::InputField& field : form.inputs) {
    if (is_target(field)) continue;
    if (const app::ReadValue* v = read_value(field.name)) {
      field.value = v->value;
      if (!field.si_unit.empty() && field.si_unit != "1") field.unit = v->unit;
      field.source = app::kFromQuestion;
    } else if (in_part && reading.unplaced > 0 && needed(field)) {
      field.value.clear();
      field.unplaced_home = true;
    } else if (in_part && !field.value.empty() && field.name != reading.asked && !stated_alternative(field)) {
      field.source = app::kFromExample;
    } else {
      field.value.clear();
    }
    if (!field.source.empty()) field.source_value = field.value;
    if (!missing && (field.required || field.unplaced_home) && py::trim_space(field.value).empty()) missing = field.name;
  }
  if (same) page->asked = reading.asked;

  const bool compute = same ? reading.answered : !missing.has_value();
  if (compute) {
    compute::start_compute(app);
    page->reveal_answer = true;
  } else if (same && !reading.needs.empty()) {
    app.question_note = reading.needs.front();
  } else {
    app.question_note = missing;
  }
}

}  // namespace data
