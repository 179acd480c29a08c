// Reading a figure request, reusing the thread's last solution, and writing
// the figure list.
#include "figures/entry.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

#include "engine/compute.h"
#include "engine/last_solution.h"
#include "figures/planner.h"
#include "json/json.h"

namespace figures {

namespace {

constexpr size_t kMaxInputs = 64;

// A JSON number written as digits alone that fits 64 bits: 100 is a budget,
// 100.0, -5 and 1e3 are not.
std::optional<uint64_t> budget_of(const json::Value* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const std::string& t = v->text();
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

std::optional<double> ms_of(const json::Value* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const std::optional<double> d = v->to_double();
  if (!d || !(*d > 0) || !std::isfinite(*d)) return std::nullopt;
  return d;
}

std::string write_list(const std::vector<Figure>& list) {
  json::Value out = json::Value::array();
  for (const Figure& f : list) {
    json::Value item = json::Value::object();
    item.add("slug", json::Value::string(f.slug));
    item.add("title", json::Value::string(f.title));
    item.add("svg", json::Value::string(f.svg));
    item.add("caption", json::Value::string(f.caption));
    out.push(std::move(item));
  }
  return json::write(out);
}

std::string answer(const model::Model& model, std::string_view request_text, const Clock& clock) {
  request_text = engine::without_byte_order_mark(request_text);
  // A request that is no JSON, or names no capability, has no figures:
  // found before any of its values is built.
  std::optional<json::Value> request = engine::request_outline(request_text, nullptr);
  if (!request || (request->is_object() && engine::unknown_key(model, *request))) return "[]";
  // A request the compute entry refuses for its size has no figures.
  const json::Value* outline_key = request->is_object() ? request->find("key") : nullptr;
  const size_t most =
      engine::most_list_entries(model, outline_key != nullptr ? std::string_view(outline_key->text()) : "");
  bool cut = false;
  request = json::parse_bounded(request_text, nullptr, engine::kMostRequestValues, cut, {}, most);
  if (!request || cut || engine::repeated_member(*request)) return "[]";
  // The request's key as sent, before its lists are taken into the inputs.
  std::optional<engine::LastSolution> reused = engine::LAST_SOLUTION.read(request_key(*request));
  engine::NamedInputs inputs = engine::take_request_inputs(*request);
  // erase, not resize: resize would need a default input, which clang refuses.
  if (inputs.size() > kMaxInputs) inputs.erase(inputs.begin() + kMaxInputs, inputs.end());
  const json::Value* key = request->is_object() ? request->find("key") : nullptr;
  const json::Value* target = request->is_object() ? request->find("target") : nullptr;
  const std::optional<uint64_t> budget = budget_of(request->is_object() ? request->find("budget") : nullptr);
  const std::optional<double> ms = ms_of(request->is_object() ? request->find("ms") : nullptr);
  std::optional<std::string> target_text;
  if (target != nullptr && target->is_string()) target_text = target->text();
  const std::string key_text = key != nullptr && key->is_string() ? key->text() : std::string();
  request.reset();
  return write_list(make_figures(model, key_text, inputs, std::move(target_text), budget, ms, std::move(reused), clock));
}

// The clock of the entry without one; set before any thread draws.
std::atomic<uint64_t (*)()> g_clock{&steady_microseconds};

}  // namespace

void set_entry_clock(uint64_t (*clock)()) { g_clock.store(clock ? clock : &steady_microseconds); }

std::string figures_json(const model::Model& model, std::string_view request_text) {
  return figures_json(model, request_text, g_clock.load());
}

std::string figures_json(const model::Model& model, std::string_view request_text, const Clock& clock) {
  try {
    return answer(model, request_text, clock);
  } catch (const std::exception&) {
    // Out of memory inside a figure: the result stands without its figures.
    return "[]";
  }
}

}  // namespace figures
