// The request entry: reading a solve request, running solve on the built-in
// model with the work it takes measured, the per-thread last solution, and
// the response writer.
#include "solver/engine.h"

#include <cmath>
#include <limits>
#include <utility>

#include "json/json.h"
#include "model/model.h"
#include "num/num_text.h"
#include "runtime/py_budget.h"
#include "solver/engine_solve.h"

namespace engine {

thread_local LastSolutionSlot LAST_SOLUTION;

std::optional<LastSolution> LastSolutionSlot::read(std::string_view key) const {
  if (!entry_ || entry_->key != key) return std::nullopt;
  return LastSolution{entry_->solution.clone(), entry_->key, entry_->work};
}

EngineValue json_to_value(const json::Value& value) {
  switch (value.type()) {
    case json::Type::String: return value.text();
    case json::Type::Number: {
      if (std::optional<int64_t> i = value.to_i64()) return *i;
      std::optional<double> d = value.to_double();
      return d && std::isfinite(*d) ? *d : std::numeric_limits<double>::quiet_NaN();
    }
    default: return value;
  }
}

NamedInputs request_inputs(const json::Value& request) {
  NamedInputs named;
  const json::Value* inputs = request.is_object() ? request.find("inputs") : nullptr;
  if (inputs == nullptr) return named;
  if (inputs->is_object()) {
    named.reserve(inputs->members().size());
    for (const json::Member& m : inputs->members()) named.emplace_back(m.first, json_to_value(m.second));
  } else if (inputs->is_array()) {
    named.reserve(inputs->items().size());
    static const json::Value kNull;
    for (const json::Value& item : inputs->items()) {
      const bool pair_like = item.is_array();
      const size_t n = pair_like ? item.items().size() : 0;
      std::string name = n >= 1 && item.items()[0].is_string() ? item.items()[0].text() : std::string();
      named.emplace_back(std::move(name), json_to_value(n >= 2 ? item.items()[1] : kNull));
    }
  }
  return named;
}

namespace {

// A finite double as the project's JSON writer gives it; null otherwise.
void write_number(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // Writers of this project never show a signed zero.
  if (d == 0.0) d = 0.0;
  out += num::float_repr(d);
}

void write_key(std::string_view key, std::string& out) {
  out += ",\"";
  out += key;
  out += "\":";
}

}  // namespace

std::string write_response(const Solution& s) {
  std::string out;
  out.reserve(512);
  out += "{\"outcome\":\"";
  out += outcome_code(s.outcome);
  out += "\",\"message\":";
  json::write_string(s.message, out);
  out += ",\"value\":";
  if (s.value) {
    write_number(*s.value, out);
  } else {
    out += "null";
  }
  out += ",\"unit\":";
  if (s.unit) {
    json::write_string(*s.unit, out);
  } else {
    out += "null";
  }
  if (s.solved_for) {
    write_key("solved_for", out);
    json::write_string(*s.solved_for, out);
  }
  if (!s.si.empty()) {
    write_key("si", out);
    out += '[';
    for (size_t i = 0; i < s.si.size(); ++i) {
      if (i > 0) out += ',';
      out += '[';
      json::write_string(s.si[i].first, out);
      out += ',';
      write_number(s.si[i].second, out);
      out += ']';
    }
    out += ']';
  }
  if (!s.values.empty()) {
    write_key("values", out);
    out += '[';
    for (size_t i = 0; i < s.values.size(); ++i) {
      if (i > 0) out += ',';
      out += '[';
      json::write_string(s.values[i].symbol, out);
      out += ',';
      json::write_to(s.values[i].value, out);
      out += ',';
      json::write_string(s.values[i].unit, out);
      out += ']';
    }
    out += ']';
  }
  if (s.target) {
    write_key("target", out);
    json::write_string(*s.target, out);
  }
  if (!s.phrase.empty()) {
    write_key("phrase", out);
    json::write_string(s.phrase, out);
  }
  if (!s.assumptions.empty()) {
    write_key("assumptions", out);
    out += '[';
    for (size_t i = 0; i < s.assumptions.size(); ++i) {
      if (i > 0) out += ',';
      json::write_string(s.assumptions[i], out);
    }
    out += ']';
  }
  if (!s.name.empty()) {
    write_key("name", out);
    json::write_string(s.name, out);
  }
  if (!s.equation.empty()) {
    write_key("equation", out);
    json::write_string(s.equation, out);
  }
  out += '}';
  return out;
}

std::string compute_json(const model::Model& model, std::string_view request_text) {
  json::ParseError err;
  std::optional<json::Value> request = json::parse(request_text, &err);
  if (!request) {
    std::string out = "{\"outcome\":\"UNRECOGNIZED_FORMAT\",\"message\":";
    json::write_string("not a JSON request: " + err.to_string(), out);
    out += '}';
    return out;
  }

  const NamedInputs inputs = request_inputs(*request);
  const json::Value* key = request->is_object() ? request->find("key") : nullptr;
  const json::Value* target = request->is_object() ? request->find("target") : nullptr;
  const std::string_view key_text = key != nullptr && key->is_string() ? std::string_view(key->text()) : "";
  std::optional<std::string_view> target_text;
  if (target != nullptr && target->is_string()) target_text = target->text();

  const uint64_t before = py::WorkBudget::count();
  Solution solution = solve(model, key_text, inputs, target_text);
  const uint64_t work = py::WorkBudget::count() - before;

  std::string response = write_response(solution);
  if (solution.outcome == Outcome::Solved) {
    LAST_SOLUTION.store(LastSolution{std::move(solution), figures::request_key(*request), work});
  } else {
    LAST_SOLUTION.store(std::nullopt);
  }
  return response;
}

}  // namespace engine

namespace figures {

std::string request_key(const json::Value& request) {
  static const json::Value kNull;
  std::string out = "[";
  const char* names[] = {"key", "inputs", "target"};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out += ',';
    const json::Value* v = request.is_object() ? request.find(names[i]) : nullptr;
    json::write_to(v != nullptr ? *v : kNull, out);
  }
  out += ']';
  return out;
}

}  // namespace figures
