// The request entry: reading a solve request, running solve with the work it
// takes measured, and keeping the thread's last solution.
#include "solver/engine.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "figures/last_solution.h"
#include "json/json.h"
#include "runtime/py_budget.h"
#include "solver/engine_solution.h"
#include "solver/engine_solve.h"

namespace engine {

// Names are not checked here: a name given twice under "inputs" stays as two entries in the order
// given, since repeated_member compares only the request's top-level members.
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
      // The count is 0 for an item that is not a list, which guards both index reads below: ["x"]
      // gives x with null, ["x", 3, 9] gives x with 3, and [5, 3] gives the empty name with 3.
      const size_t n = item.is_array() ? item.items().size() : 0;
      std::string name = n >= 1 && item.items()[0].is_string() ? item.items()[0].text() : std::string();
      named.emplace_back(std::move(name), json_to_value(n >= 2 ? item.items()[1] : kNull));
    }
  }
  return named;
}

std::optional<std::string> repeated_member(const json::Value& request) {
  if (!request.is_object()) return std::nullopt;
  const std::vector<json::Member>& members = request.members();
  auto repeated = [](std::string_view name) {
    return "the request gives the member '" + echoed(name) + "' more than once: give each member once.";
  };
  // A request has a handful of members: comparing each with those before it
  // costs less than building a set.
  constexpr size_t kFewMembers = 16;
  if (members.size() <= kFewMembers) {
    // Both paths name the member whose second occurrence comes first: for a, b, b, a that is b.
    for (size_t i = 1; i < members.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (members[j].first == members[i].first) return repeated(members[i].first);
      }
    }
    return std::nullopt;
  }
  // The set holds views into the request's own member names, so the request must not change while
  // it is in use.
  std::unordered_set<std::string_view> seen;
  for (const json::Member& m : members) {
    if (!seen.insert(m.first).second) return repeated(m.first);
  }
  return std::nullopt;
}

namespace {

// The answer has these two members only, without the "value" and "unit" that write_response puts
// in.
std::string unrecognized(std::string message) {
  json::Value response = json::Value::object();
  response.add("outcome", json::Value::string("UNRECOGNIZED_FORMAT"));
  response.add("message", json::Value::string(std::move(message)));
  return json::write(response);
}

}  // namespace

std::string compute_json(const model::Model& model, std::string_view request_text) {
  json::ParseError err;
  std::optional<json::Value> request = json::parse(request_text, &err);
  if (!request) return unrecognized("not a JSON request: " + err.to_string());
  // Both early returns leave LAST_SOLUTION as it was; only a request that reaches solve replaces
  // or clears it.
  if (std::optional<std::string> repeated = repeated_member(*request)) return unrecognized(std::move(*repeated));

  const NamedInputs inputs = request_inputs(*request);
  const json::Value* key = request->is_object() ? request->find("key") : nullptr;
  const json::Value* target = request->is_object() ? request->find("target") : nullptr;
  // A key that is missing or not a string becomes the empty text, while such a target stays
  // absent. Both views point into the request, so it may be moved away only after solve.
  const std::string_view key_text = key != nullptr && key->is_string() ? std::string_view(key->text()) : "";
  std::optional<std::string_view> target_text;
  if (target != nullptr && target->is_string()) target_text = target->text();

  // The counter is not reset, so the work is the difference of two readings; parsing and reading
  // the inputs fall outside it.
  const uint64_t before = py::WorkBudget::count();
  Solution solution = solve(model, key_text, inputs, target_text);
  const uint64_t work = py::WorkBudget::count() - before;

  // The response has to be written before the solution is moved into the slot below.
  std::string response = write_response(solution);
  if (solution.outcome == Outcome::Solved) {
    LAST_SOLUTION.store(std::move(solution), std::move(*request), work);
  } else {
    LAST_SOLUTION.store(std::nullopt);
  }
  return response;
}

}  // namespace engine
