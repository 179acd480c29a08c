// What the built-in catalogue holds for every capability: its counts and its
// agreement with the model package, formula trees that pass their check,
// worked examples that compute, worked questions read as their own
// capability with the worked example's values, and explanation templates
// that fill. The reading rules of the catalogue are catalogue_test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/capability_cards.h"
#include "app/page.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "engine/coerce.h"
#include "engine/value.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "lib/model_info.h"
#include "math/formula_tree.h"
#include "model/explain.h"
#include "model/record.h"
#include "procedures/dispatch_table.h"
#include "units/units.h"

namespace {

const data::ModelCatalogue& builtin_catalogue() {
  const data::ModelCatalogue* c = data::catalogue("transportation");
  EXPECT_NE(c, nullptr);
  static const data::ModelCatalogue empty;
  return c != nullptr ? *c : empty;
}

json::Value parse(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << err.to_string();
  return v.value_or(json::Value());
}

// The unit in which an input of this kind is written; empty for a bare
// number and a dimensionless kind.
std::string kind_unit(const model::Model& model, const std::string& kind) {
  auto k = model.kinds.find(kind);
  return k == model.kinds.end() || k->second.unit == "1" ? "" : k->second.unit;
}

// The worked example's inputs as the application sends them: the value and
// the unit of the input's kind.
std::vector<std::pair<std::string, std::string>> example_texts(const model::Model& model, const model::Procedure& p,
                                                               const data::CapData& cap) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const model::InputSpec& in : p.inputs) {
    auto ex = cap.example.find(in.symbol);
    if (ex == cap.example.end()) continue;
    const std::string unit = ex->second.unit.empty() ? kind_unit(model, in.kind) : ex->second.unit;
    out.emplace_back(in.symbol, unit.empty() ? ex->second.value : ex->second.value + " " + unit);
  }
  return out;
}

std::string example_request(const model::Model& model, const model::Procedure& p, const data::CapData& cap) {
  json::Value inputs = json::Value::object();
  for (const auto& [name, text] : example_texts(model, p, cap)) inputs.add(name, json::Value::string(text));
  json::Value request = json::Value::object();
  request.add("key", json::Value::string(p.key));
  request.add("inputs", std::move(inputs));
  request.add("target", json::Value());
  return json::write(request);
}

// The explanation inputs, typed as the application's compute types them: a value that
// is a plain decimal number becomes a number, any other stays text.
json::Value typed_value(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  if (v && v->is_number()) return *v;
  return json::Value::string(text);
}

// The values object an explanation is filled from: the worked example's
// inputs and the outputs of its solve response.
json::Value explain_values(const model::Model& model, const model::Procedure& p, const data::CapData& cap,
                           const json::Value& response) {
  json::Value inputs = json::Value::object();
  for (const model::InputSpec& in : p.inputs) {
    auto ex = cap.example.find(in.symbol);
    if (ex == cap.example.end()) continue;
    json::Value entry = json::Value::object();
    entry.add("value", typed_value(ex->second.value));
    entry.add("unit", json::Value::string(kind_unit(model, in.kind)));
    inputs.add(in.symbol, std::move(entry));
  }
  json::Value outputs = json::Value::object();
  if (const json::Value* values = response.find("values"); values != nullptr && values->is_array()) {
    for (const json::Value& row : values->items()) {
      if (!row.is_array() || row.items().size() < 3 || !row.items()[0].is_string()) continue;
      json::Value entry = json::Value::object();
      entry.add("value", row.items()[1]);
      entry.add("unit", row.items()[2]);
      outputs.add(row.items()[0].text(), std::move(entry));
    }
  }
  json::Value v = json::Value::object();
  v.add("inputs", std::move(inputs));
  v.add("outputs", std::move(outputs));
  return v;
}

// ---------------------------------------------------------------- counts and agreement

TEST(CatalogueContent, CountsOfCapabilitiesTopicsAndExplanations) {
  const data::ModelCatalogue& c = builtin_catalogue();
  EXPECT_EQ(c.caps.size(), 77u);
  EXPECT_EQ(c.explain.size(), 75u);
  for (const auto& [key, cap] : c.caps) {
    const bool none = key == "transport_crest_curve_length" || key == "transport_all_or_nothing_assignment";
    EXPECT_EQ(data::find_explain(c, key) == nullptr, none) << key;
  }
  for (const auto& [key, e] : c.explain) {
    EXPECT_TRUE(e.standard.has_value() && !e.standard->empty()) << key;
    EXPECT_TRUE(e.short_.has_value() && !e.short_->empty()) << key;
    EXPECT_NE(data::find_cap(c, key), nullptr) << key;
  }

  const std::map<std::string, size_t> topics = {
      {"Braking and stopping", 6}, {"Highway geometry", 12}, {"Mode choice", 5},
      {"Queueing", 5},             {"Railway operations", 4}, {"Route planning", 2},
      {"Traffic flow", 14},        {"Traffic signals", 5},   {"Traffic studies", 2},
      {"Travel demand", 4},        {"Unsignalized intersections", 1}, {"Vehicle dynamics", 9},
      {"Vehicle performance", 8},
  };
  std::map<std::string, size_t> seen;
  for (const data::IndexTopic& t : data::models_index().at(0).topics) seen[t.name] = t.caps.size();
  EXPECT_EQ(seen, topics);
}

TEST(CatalogueContent, EveryRecordIsCompleteAndAgreesWithItsProcedure) {
  const model::Model& model = model::builtin_model();
  const data::ModelCatalogue& c = builtin_catalogue();
  // Map keys lose the order of the worked example's inputs; the text keeps it.
  const json::Value doc = parse(model::BUILTIN.catalogue());
  const json::Value* caps = doc.find("caps");
  ASSERT_NE(caps, nullptr);
  size_t conditions = 0, outputs = 0, examples = 0;
  for (const model::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const data::CapData* cap = data::find_cap(c, p.key);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->kind, "procedure");
    EXPECT_FALSE(cap->purpose.empty());
    EXPECT_EQ(cap->purpose.back(), '.') << cap->purpose;
    EXPECT_GE(cap->eq.size(), 1u);
    EXPECT_LE(cap->eq.size(), 24u);
    EXPECT_TRUE(cap->math.has_value());
    EXPECT_FALSE(cap->question.empty());
    EXPECT_GE(cap->conditions.size(), 1u);
    EXPECT_LE(cap->conditions.size(), 5u);
    EXPECT_GE(cap->outputs.size(), 1u);
    EXPECT_LE(cap->outputs.size(), 6u);
    if (!cap->cond_math.empty()) {
      EXPECT_EQ(cap->cond_math.size(), cap->conditions.size());
    }
    conditions += cap->conditions.size();
    outputs += cap->outputs.size();
    examples += cap->example.size();

    // The worked example names inputs of the procedure in its order, and
    // every required one.
    const json::Value* record = caps->find(p.key);
    ASSERT_NE(record, nullptr);
    const json::Value* example = record->find("example");
    ASSERT_NE(example, nullptr);
    size_t at = 0;
    for (const json::Member& m : example->members()) {
      auto it = std::find_if(p.inputs.begin() + at, p.inputs.end(), [&](const auto& in) { return in.symbol == m.first; });
      ASSERT_NE(it, p.inputs.end()) << m.first << " is no input, or out of order";
      at = static_cast<size_t>(it - p.inputs.begin()) + 1;
    }
    for (const model::InputSpec& in : p.inputs) {
      if (in.required) {
        EXPECT_EQ(cap->example.count(in.symbol), 1u) << in.symbol;
      }
    }
  }
  EXPECT_EQ(conditions, 166u);
  EXPECT_EQ(outputs, 217u);
  EXPECT_EQ(examples, 268u);
}

// What the window shows of each input and output speaks to a person filling
// the form: no call of the engine's interface, no words about questions, and
// a unit on every output that has one (the unit its meaning ends with).
TEST(CatalogueContent, EveryShownDescriptionAndLabelSpeaksToTheForm) {
  const model::Model& model = model::builtin_model();
  const data::ModelCatalogue& c = builtin_catalogue();
  auto speaks_to_the_form = [](const std::string& text) {
    return text.find("solve(") == std::string::npos && text.find("in questions") == std::string::npos;
  };
  size_t units_checked = 0;
  for (const model::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const std::optional<app::CapabilityForm> form = data::capability_inputs(p.key);
    ASSERT_TRUE(form.has_value());
    ASSERT_EQ(form->inputs.size(), p.inputs.size());
    for (const app::InputField& field : form->inputs) {
      const std::string shown = app::input_meaning(field);
      EXPECT_TRUE(speaks_to_the_form(shown)) << shown;
      // A flow or a density is typed per hour or per kilometre, not in the
      // unit box's per second or per metre.
      if (field.si_unit == "1/s" || field.si_unit == "1/m") {
        EXPECT_NE(shown.find("(type e.g. "), std::string::npos) << shown;
      }
    }
    const data::CapData* cap = data::find_cap(c, p.key);
    ASSERT_NE(cap, nullptr);
    for (const data::Output& out : cap->outputs) {
      EXPECT_TRUE(speaks_to_the_form(out.meaning)) << out.meaning;
      const size_t open = out.meaning.rfind('(');
      if (open == std::string::npos || out.meaning.back() != ')') continue;
      const std::string named = out.meaning.substr(open + 1, out.meaning.size() - open - 2);
      const units::UnitResult unit = units::parse_unit(named);
      if (!unit.ok()) continue;
      const bool dimensional = named == "%" || !units::same_dims(unit.value().dim, units::Dims{});
      if (!dimensional) continue;
      ++units_checked;
      EXPECT_FALSE(out.unit.empty()) << out.symbol << ": " << out.meaning;
    }
  }
  EXPECT_GT(units_checked, 100u);

  auto shown = [](const char* key, const char* name) {
    const std::optional<app::CapabilityForm> form = data::capability_inputs(key);
    for (const app::InputField& field : form ? form->inputs : std::vector<app::InputField>{}) {
      if (field.name == name) return app::input_meaning(field);
    }
    return std::string("<none>");
  };
  EXPECT_EQ(shown("transport_gap_acceptance_capacity", "q"), "flow of the major stream (type e.g. 600 veh/h)");
  EXPECT_EQ(shown("transport_greenshields_capacity", "kj"), "jam density (type e.g. 40 veh/km)");
  EXPECT_EQ(shown("transport_stopping_sight_distance", "G"),
            "grade (positive uphill) (type e.g. 3 % or 0.03) (optional)");
  EXPECT_EQ(shown("transport_stopping_sight_distance", "f"), "longitudinal friction coefficient (give f or a)");
  EXPECT_EQ(shown("transport_stopping_sight_distance", "a"), "deceleration rate (give f or a)");
}

TEST(CatalogueContent, EveryFormulaTreePassesTheCheck) {
  size_t trees = 0;
  for (const auto& [key, cap] : builtin_catalogue().caps) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(cap.math.has_value());
    ++trees;
    EXPECT_EQ(math::check_formula(*cap.math).value_or(""), "") << json::write(*cap.math);
    for (const std::optional<json::Value>& tree : cap.cond_math) {
      if (!tree) continue;
      ++trees;
      EXPECT_EQ(math::check_formula(*tree).value_or(""), "") << json::write(*tree);
    }
  }
  EXPECT_GT(trees, 77u);
}

// ---------------------------------------------------------------- worked examples and explanations

// A capability is held to its worked example once its procedure is built;
// until then the example must at least be answered.
TEST(CatalogueContent, EveryWorkedExampleComputesAndItsExplanationsFill) {
  const model::Model& model = model::builtin_model();
  const data::ModelCatalogue& c = builtin_catalogue();
  size_t built = 0, explained = 0;
  for (const model::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const data::CapData* cap = data::find_cap(c, p.key);
    ASSERT_NE(cap, nullptr);
    const procedures::Entry* entry = procedures::find_entry(p.key);
    ASSERT_NE(entry, nullptr);
    const std::string request = example_request(model, p, *cap);
    const json::Value response = parse(engine::compute_json(request));
    const json::Value* outcome = response.find("outcome");
    ASSERT_NE(outcome, nullptr);
    if (!entry->built()) continue;
    ++built;
    EXPECT_EQ(outcome->text(), "SOLVED") << request << "\n" << json::write(response);
    if (outcome->text() != "SOLVED") continue;

    const data::Explain* e = data::find_explain(c, p.key);
    if (e == nullptr) continue;
    const json::Value values = explain_values(model, p, *cap, response);
    for (const std::optional<std::string>* tmpl : {&e->standard, &e->short_}) {
      ASSERT_TRUE(tmpl->has_value());
      std::optional<std::string> text = explain::fill_template(**tmpl, values);
      ASSERT_TRUE(text.has_value()) << **tmpl << "\n" << json::write(values);
      for (const char* left : {"{in:", "{out:", "{val:", "{unit:"}) {
        EXPECT_EQ(text->find(left), std::string::npos) << *text;
      }
    }
    ++explained;
  }
  EXPECT_GT(built, 0u);
  if (built == model.procedures.size()) {
    EXPECT_EQ(explained, 75u);
  }
}

// ---------------------------------------------------------------- worked questions

bool same_value(const model::InputValue& a, const model::InputValue& b) {
  auto close = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)}); };
  if (a.index() != b.index()) return false;
  if (const double* x = std::get_if<double>(&a)) return close(*x, std::get<double>(b));
  if (const auto* x = std::get_if<std::vector<double>>(&a)) {
    const auto& y = std::get<std::vector<double>>(b);
    return x->size() == y.size() && std::equal(x->begin(), x->end(), y.begin(), close);
  }
  if (const auto* x = std::get_if<std::vector<std::vector<double>>>(&a)) {
    const auto& y = std::get<std::vector<std::vector<double>>>(b);
    return x->size() == y.size() && std::equal(x->begin(), x->end(), y.begin(), [&](const auto& r, const auto& s) {
             return r.size() == s.size() && std::equal(r.begin(), r.end(), s.begin(), close);
           });
  }
  return a == b;
}

// How the reading of a worked question differs from the capability and its
// worked example: read as another capability, values not read, and values
// read that differ from the example's (or that the example does not give).
struct ReadingFaults {
  std::string other;  // the capability read instead, when it is another
  std::vector<std::string> missing;
  std::vector<std::string> wrong;
};

ReadingFaults reading_faults(const model::Model& model, const model::Procedure& p, const data::CapData& cap) {
  ReadingFaults faults;
  const json::Value answer = ask::ask(cap.question);
  const json::Value* key = answer.find("capability");
  if (key == nullptr || !key->is_string() || key->text() != p.key) {
    faults.other = key != nullptr ? json::write(*key) : std::string("nothing");
    return faults;
  }
  const json::Value* read = answer.find("inputs");
  for (const auto& [name, text] : example_texts(model, p, cap)) {
    const model::InputSpec& spec = *std::find_if(p.inputs.begin(), p.inputs.end(), [&](const auto& in) {
      return in.symbol == name;
    });
    const json::Value* got = read != nullptr ? read->find(name) : nullptr;
    if (got == nullptr) {
      faults.missing.push_back(name);
      continue;
    }
    auto want = coerce::read_input(model, spec, engine::json_to_value(json::Value::string(text)));
    auto have = coerce::read_input(model, spec, engine::json_to_value(*got));
    if (!want.ok() || !have.ok() || !same_value(want.value(), have.value())) {
      faults.wrong.push_back(name + " read as " + json::write(*got) + ", the example has " + text);
    }
  }
  if (read != nullptr) {
    for (const json::Member& m : read->members()) {
      if (cap.example.count(m.first) == 0) faults.wrong.push_back(m.first + " read, and the example has none");
    }
  }
  return faults;
}

// Every worked question is read completely: its own capability, every value
// of the worked example and nothing else.
TEST(CatalogueContent, EveryWorkedQuestionIsReadAsItsOwnCapabilityWithTheExamplesValues) {
  const model::Model& model = model::builtin_model();
  const data::ModelCatalogue& c = builtin_catalogue();
  size_t complete = 0;
  for (const model::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const data::CapData* cap = data::find_cap(c, p.key);
    ASSERT_NE(cap, nullptr);
    const ReadingFaults f = reading_faults(model, p, *cap);
    for (const std::string& w : f.wrong) ADD_FAILURE() << w;
    if (f.other.empty() && f.missing.empty()) {
      ++complete;
      continue;
    }
    if (!f.other.empty()) ADD_FAILURE() << "read as " << f.other;
    for (const std::string& m : f.missing) ADD_FAILURE() << m << " not read";
  }
  EXPECT_EQ(complete, model.procedures.size());
}

}  // namespace
