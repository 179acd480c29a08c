// What the traffic-signal, gap-acceptance, queueing and traffic-study tests
// share beyond demand_cases.h (requests and their answers in brief, the
// python3 prelude and driver): quantities drawn in varied units, and the
// differential run that hands python3 the SI values the solver read, so
// that unit conversion stays the solver's business and the formulas the
// transcription's.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "demand_cases.h"
#include "json/json.h"
#include "test-support/python_oracle.h"

namespace traffic_cases {

// Random inputs: numbers, and quantities written in a unit drawn from those
// of their kind.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool one_in(int n) { return integer(0, n - 1) == 0; }

  // The SI value `si` of the kind `kind` as JSON text: a quoted quantity such
  // as "0.25 1/min", or a bare number for a kind without units.
  std::string quantity(double si, std::string_view kind) {
    struct Unit {
      const char* unit;
      double scale;
    };
    static const std::map<std::string_view, std::vector<Unit>> units = {
        {"speed", {{"m/s", 1}, {"km/h", 1 / 3.6}, {"mph", 0.44704}}},
        {"time", {{"s", 1}, {"min", 60}, {"h", 3600}, {"ms", 1e-3}}},
        {"acceleration", {{"m/s^2", 1}, {"ft/s^2", 0.3048}}},
        {"vehicle_flow", {{"1/s", 1}, {"1/min", 1 / 60.0}, {"1/h", 1 / 3600.0}}},
        {"vehicle_density", {{"1/m", 1}, {"1/km", 1e-3}, {"1/mi", 1 / 1609.344}}},
    };
    auto it = units.find(kind);
    if (it == units.end()) return number(si);
    const Unit& u = it->second[static_cast<size_t>(integer(0, static_cast<int>(it->second.size()) - 1))];
    return "\"" + number(si / u.scale) + " " + u.unit + "\"";
  }

  // A JSON list of the numbers.
  static std::string list(const std::vector<double>& xs) {
    std::string out = "[";
    for (double x : xs) out += (out.size() > 1 ? "," : "") + number(x);
    return out + "]";
  }

  static std::string number(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
  }

 private:
  std::mt19937_64 rng_;
};

// One request: its key and the members of its "inputs" object as JSON text.
struct Request {
  std::string key;
  std::string inputs;
};

// What a differential run saw.
struct Tally {
  int solved = 0;
  int refused = 0;
};

// The checks and unit helpers the transcriptions share, after demand_cases'
// prelude: each check takes (name, value) pairs in the order of checking.
inline const char* const kPythonChecks = R"PY(
def fin(names):
    check_finite(names)
def pos(names):
    check_finite(names)
    for k, v in names:
        req(not v <= 0, k + ' must be positive')
def nonneg(names):
    check_finite(names)
    for k, v in names:
        req(not v < 0, k + ' must not be negative')
def to_kmh(x): return clean(x * 3.6)
def per_hour(x): return clean(x * 3600)
)PY";

namespace detail {

inline json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// Numbers within `rel` of each other, lists item by item, anything else by
// its text.
inline bool same(const json::Value& want, const json::Value& got, double rel) {
  if (want.is_number() && got.is_number()) {
    const double w = *want.to_double(), g = *got.to_double();
    return w == g || std::fabs(w - g) <= rel * std::fmax(std::fabs(w), std::fabs(g));
  }
  if (want.is_array() && got.is_array()) {
    if (want.items().size() != got.items().size()) return false;
    for (size_t i = 0; i < want.items().size(); ++i) {
      if (!same(want.items()[i], got.items()[i], rel)) return false;
    }
    return true;
  }
  return json::write(want) == json::write(got);
}

}  // namespace detail

// Sends every request through the compute entry and its inputs, numbers
// replaced by the SI values the response reports, to `transcription`:
// python3 code after demand_cases' prelude and kPythonChecks that ends by
// calling main() on its procedures. Each response must be SOLVED with the transcription's
// outputs (numbers to twelve significant digits; `rel` says how close) or
// INVALID_INPUT with its message; anything else fails the test.
inline Tally expect_agrees_with_python(std::string_view transcription, const std::vector<Request>& requests,
                                       double rel = 1e-12) {
  std::vector<std::string> responses;
  std::string input;
  for (const Request& r : requests) {
    responses.push_back(demand_cases::compute(r.key, r.inputs));
    json::Value inputs = detail::parse("{" + r.inputs + "}");
    const json::Value response = detail::parse(responses.back());
    if (const json::Value* si = response.find("si")) {
      for (const json::Value& pair : si->items()) {
        for (auto& [name, value] : inputs.members()) {
          if (name == pair.items().at(0).text()) value = pair.items().at(1);
        }
      }
    }
    json::Value line = json::Value::object();
    line.add("key", json::Value::string(r.key));
    line.add("inputs", std::move(inputs));
    input += json::write(line) + "\n";
  }
  const testing_oracle::PythonRun run =
      testing_oracle::run_python_script(std::string(demand_cases::kPythonPrelude) + kPythonChecks + std::string(transcription), input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = run.lines();
  EXPECT_EQ(lines.size(), requests.size()) << run.err;

  Tally tally;
  for (size_t i = 0; i < requests.size() && i < lines.size(); ++i) {
    const std::string& key = requests[i].key;
    const std::string got = demand_cases::answer(key, responses[i]);
    const std::string where = key + " with " + requests[i].inputs;
    if (lines[i].rfind('!', 0) == 0) {
      ++tally.refused;
      EXPECT_EQ(got, lines[i]) << where;
      continue;
    }
    ++tally.solved;
    if (got.rfind('[', 0) != 0) {
      ADD_FAILURE() << where << "\n  python: " << lines[i] << "\n  engine: " << responses[i];
      continue;
    }
    EXPECT_TRUE(detail::same(detail::parse(lines[i]), detail::parse(got), rel))
        << where << "\n  python: " << lines[i] << "\n  engine: " << got;
  }
  return tally;
}

// Each request answered with its outputs, every number finite, or with the
// procedure's message: never an internal error nor another outcome.
inline void expect_answered(const std::vector<Request>& requests) {
  for (const Request& r : requests) {
    const std::string answer = demand_cases::solve(r.key, r.inputs);
    const bool outputs = answer.rfind('[', 0) == 0 && answer.find("null") == std::string::npos;
    EXPECT_TRUE(outputs || answer.rfind('!', 0) == 0) << r.key << " with " << r.inputs << ": " << answer;
  }
}

}  // namespace traffic_cases
