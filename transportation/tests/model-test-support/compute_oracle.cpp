// The compute-entry test kit. The transcription sees the SI values that the
// response reports (written as shortest round-trip texts, so exact), and its
// answers come back as JSON lines, read by the project's own reader.
#include "model-test-support/compute_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"
#include "test-support/python_oracle.h"

namespace compute_oracle {

namespace {

// Sends requests to engine::compute_json and checks the answers, either against expected texts or
// against a python3 transcription of the same procedures. Worked cases go through compute_brief,
// which builds the request and has brief reduce the response to one comparable line. A
// differential run builds its requests with request_text, collects the responses, feeds the SI
// values found in them to one Python process, and then compares the two sides case by case. Draw
// supplies random inputs for such runs, written in units from the unit table.
json::Value parse(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// A missing member gives an empty text, a string its bare text without quotes, and anything else
// its JSON form, so the result can be compared or printed directly.
std::string member_text(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  if (m == nullptr) return "";
  return m->is_string() ? m->text() : json::write(*m);
}

std::string capability_name(std::string_view key) {
  const model::Procedure* p = model::builtin_model().find_procedure(key);
  return p == nullptr ? std::string() : p->name;
}

// The units a test writes a kind's quantities in, with their size in SI.
struct UnitScale {
  const char* unit;
  double scale;
};
// A value in a unit times its scale is the SI value, so Draw::quantity divides: 2000 kg is written
// as 2 t. A kind that is absent from this table is treated there as a ratio, so a new dimensioned
// kind must be added here before it is drawn.
const std::map<std::string_view, std::vector<UnitScale>>& unit_table() {
  static const std::map<std::string_view, std::vector<UnitScale>> table = {
      {"mass", {{"kg", 1}, {"t", 1000}, {"g", 1e-3}}},
      {"length", {{"m", 1}, {"km", 1000}, {"ft", 0.3048}, {"cm", 0.01}}},
      {"speed", {{"m/s", 1}, {"km/h", 1 / 3.6}, {"mph", 0.44704}, {"ft/s", 0.3048}}},
      {"acceleration", {{"m/s^2", 1}, {"ft/s^2", 0.3048}, {"cm/s^2", 0.01}}},
      {"time", {{"s", 1}, {"min", 60}, {"ms", 1e-3}, {"h", 3600}}},
      {"force", {{"N", 1}, {"kN", 1000}}},
      {"power", {{"W", 1}, {"kW", 1000}, {"hp", 745.6998715822702}}},
      {"area", {{"m^2", 1}, {"cm^2", 1e-4}, {"ft^2", 0.09290304}}},
      {"density", {{"kg/m^3", 1}, {"g/cm^3", 1000}}},
      {"davis_b", {{"N*s/m", 1}, {"kN*s/m", 1000}, {"N*h/km", 3.6}}},
      {"davis_c", {{"N*s^2/m^2", 1}, {"kN*s^2/m^2", 1000}}},
      {"cornering_stiffness", {{"N/rad", 1}, {"kN/rad", 1000}, {"N/deg", 57.29577951308232}}},
      {"moment_of_inertia", {{"kg*m^2", 1}, {"t*m^2", 1000}}},
      {"angle", {{"rad", 1}, {"deg", 0.017453292519943295}}},
      {"spring_constant", {{"N/m", 1}, {"kN/m", 1000}, {"N/mm", 1000}}},
      {"damping", {{"kg/s", 1}, {"N*s/m", 1}, {"kN*s/m", 1000}}},
      {"frequency", {{"Hz", 1}, {"kHz", 1000}}},
      {"vehicle_density", {{"1/m", 1}, {"1/km", 1e-3}, {"1/mi", 1 / 1609.344}}},
      {"vehicle_flow", {{"1/s", 1}, {"1/h", 1 / 3600.0}, {"1/min", 1 / 60.0}}},
  };
  return table;
}

// Seventeen significant digits are enough for any double to be read back exactly.
std::string number_text(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// The shared part of every transcription, and the loop that runs it.
constexpr std::string_view kPrelude = R"PY(
import json, math, sys
g = 9.81
def clean(x):
    x = float(x)
    if x == 0: return 0.0
    if not math.isfinite(x): return x
    return float(format(x, '.12g')) + 0.0
def to_kmh(x): return clean(x * 3.6)
def fin(d):
    for k, v in d.items():
        if not math.isfinite(v): raise ValueError(k + ' must be a finite number')
def pos(d):
    fin(d)
    for k, v in d.items():
        if v <= 0: raise ValueError(k + ' must be positive')
def nonneg(d):
    fin(d)
    for k, v in d.items():
        if v < 0: raise ValueError(k + ' must not be negative')
def req(c, m):
    if not c: raise ValueError(m)
def percent(d, limit, both, what):
    for k, v in d.items():
        if math.isfinite(v) and (abs(v) if both else v) > limit:
            raise ValueError('%s = %.12g %s: write %.12g %% or %.12g' % (k, v, what.replace('{}', '%.12g' % (100 * v)), v, v / 100))
def grades(d): percent(d, 0.3, True, 'is a {} % grade')
def frictions(d): percent(d, 1.5, False, 'is more friction than a tyre has on any road (at most 1.5)')
)PY";

// Runs after the transcription, which must have defined PROCS by then. Each case is one JSON line
// in and one line out, so answers are matched to cases by position and a transcription must print
// nothing itself. A ValueError is an expected refusal and becomes "error"; any other exception
// becomes "internal", which fails the test. Non-finite floats become null, as JSON has no number
// for them.
constexpr std::string_view kLoop = R"PY(
def _json(x):
    if isinstance(x, float) and not math.isfinite(x): return None
    return x
for line in open(sys.argv[1]):
    case = json.loads(line)
    try:
        print(json.dumps([_json(x) for x in PROCS[case['key']](**case['args'])]))
    except ValueError as e:
        print(json.dumps({'error': str(e)}))
    except Exception as e:
        print(json.dumps({'internal': repr(e)}))
)PY";

// Equality is tested first so that two equal infinities agree, as their difference is not a
// number. The tolerance is relative to the larger magnitude: with 1.5e-11 and values near 100, a
// difference of about 1.5e-9 passes. With a tolerance of 0 the values must be equal.
bool numbers_agree(double want, double got, double rel_tol) {
  if (want == got) return true;
  return std::fabs(want - got) <= rel_tol * std::fmax(std::fabs(want), std::fabs(got));
}

}  // namespace

// The request of a structured example such as
// solve('k', v='27.7778 m/s', speeds=[60, 50], beta=-0.04).
std::string example_request(const std::string& example) {
  const std::string head = "solve('";
  EXPECT_EQ(example.rfind(head, 0), 0u) << example;
  size_t i = head.size();
  const size_t key_end = example.find('\'', i);
  std::string request = R"({"key":)";
  json::write_string(example.substr(i, key_end - i), request);
  request += R"(,"inputs":[)";
  i = key_end + 1;
  bool first = true;
  // Each turn starts at the comma before an input and ends just after its value. For the example
  // above the result is {"key":"k","inputs":[["v","27.7778 m/s"],["speeds",[60,
  // 50]],["beta",-0.04]]}.
  while (i < example.size() && example[i] == ',') {
    i += 1;
    while (example[i] == ' ') ++i;
    const size_t eq = example.find('=', i);
    const std::string name = example.substr(i, eq - i);
    i = eq + 1;
    std::string value;
    if (example[i] == '\'') {
      // The text ends at the next single quote; no escapes are read, so a quoted value cannot
      // contain one.
      const size_t close = example.find('\'', i + 1);
      json::write_string(example.substr(i + 1, close - i - 1), value);
      i = close + 1;
    } else {
      int depth = 0;
      const size_t start = i;
      // The depth keeps the comma inside [60, 50] from ending the value; outside brackets a comma
      // or the closing parenthesis does.
      while (i < example.size() && (depth > 0 || (example[i] != ',' && example[i] != ')'))) {
        if (example[i] == '[') ++depth;
        if (example[i] == ']') --depth;
        ++i;
      }
      value = example.substr(start, i - start);
      // Python's spelling of a truth value is not JSON, so it is replaced when it is the whole
      // value. Other unquoted values are copied as they stand and must already be valid JSON.
      if (value == "True") value = "true";
      if (value == "False") value = "false";
    }
    if (!first) request += ',';
    first = false;
    request += "[";
    json::write_string(name, request);
    request += "," + value + "]";
  }
  // The loop stops at the first character that is not a comma, so anything but the final
  // parenthesis shows up here.
  EXPECT_EQ(example.substr(i), ")") << example;
  return request + "]}";
}

std::string request_text(std::string_view key, const Inputs& inputs) {
  json::Value members = json::Value::object();
  for (const auto& [name, value] : inputs) members.add(name, value);
  json::Value request = json::Value::object();
  request.add("key", json::Value::string(std::string(key)));
  request.add("inputs", std::move(members));
  return json::write(request);
}

std::string brief(std::string_view key, const std::string& response) {
  const json::Value r = parse(response);
  const std::string outcome = member_text(r, "outcome");
  const std::string message = member_text(r, "message");
  if (outcome == "SOLVED") {
    std::string out;
    if (const json::Value* values = r.find("values")) {
      for (const json::Value& row : values->items()) {
        out += row.items().at(0).text() + "=" + json::write(row.items().at(1)) + ";";
      }
    }
    return out;
  }
  const std::string head = capability_name(key) + ": ";
  // A message such as "Name: v must be positive." becomes "!v must be positive", the form in which
  // a transcription's ValueError is compared. The head ends in a blank, so a message that starts
  // with it and ends in a full stop is longer than it, and the length below cannot go under zero.
  // A message of another shape falls through and keeps its outcome's name.
  if (outcome == "INVALID_INPUT" && message.rfind(head, 0) == 0 && !message.empty() && message.back() == '.') {
    return "!" + message.substr(head.size(), message.size() - head.size() - 1);
  }
  return outcome + " " + message;
}

bool solved_finite(const std::string& brief_answer) {
  // An outcome's name comes first in any other answer, followed by a blank.
  const size_t eq = brief_answer.find('=');
  // In "INTERNAL_ERROR x=1" the blank comes before the equals sign, so the answer is rejected. An
  // answer with no blank at all passes this comparison, because npos is larger than any position.
  // A solved answer without values is empty and gives false.
  return eq != std::string::npos && eq < brief_answer.find(' ') && brief_answer.find("null") == std::string::npos;
}

std::string compute_brief(std::string_view key, std::string_view inputs_body) {
  std::string request = R"({"key":)";
  json::write_string(key, request);
  // The body is inserted as it stands, so it must be valid JSON members; just the key is escaped.
  request += R"(,"inputs":{)" + std::string(inputs_body) + "}}";
  return brief(key, engine::compute_json(request));
}

void expect_worked(const std::vector<Worked>& rows) {
  for (const Worked& r : rows) EXPECT_EQ(compute_brief(r.key, r.inputs), r.expected) << r.key << " " << r.inputs;
}

void expect_worked(std::string_view key, const std::vector<std::pair<std::string, std::string>>& rows) {
  for (const auto& [inputs, expected] : rows) EXPECT_EQ(compute_brief(key, inputs), expected) << key << " " << inputs;
}

void expect_refused(const std::vector<Refusal>& rows) {
  for (const Refusal& r : rows) {
    if (r.result.ok()) {
      ADD_FAILURE() << "computed where it should refuse with: " << r.message;
    } else {
      // The message is compared whole, without the trimming that brief does, so rows give it
      // exactly as the procedure returns it.
      EXPECT_EQ(r.result.error().message, r.message);
    }
  }
}

// Every draw advances the one generator, so adding, removing or reordering calls changes all the
// values that follow for the same seed.
double Draw::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

// Needs n of at least 1; with 1 the answer is always true.
bool Draw::one_in(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }

int Draw::integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

json::Value Draw::quantity(double si, std::string_view kind) {
  auto it = unit_table().find(kind);
  if (it == unit_table().end()) {
    // A ratio: a bare number, now and then a percentage, which a bare
    // "number" input does not take.
    if (kind != "number" && one_in(4)) return json::Value::string(number_text(si * 100) + " %");
    return json::Value::number(si);
  }
  const std::vector<UnitScale>& units = it->second;
  const UnitScale& u = units[std::uniform_int_distribution<size_t>(0, units.size() - 1)(rng_)];
  // The division and the solver's conversion back both round, so the solver may read a value
  // slightly different from si. The differential run therefore takes its arguments from the
  // response instead of from the drawn value.
  return json::Value::string(number_text(si / u.scale) + " " + u.unit);
}

Tally expect_agrees_with_python(std::string_view transcription, const std::vector<Case>& cases, double rel_tol) {
  std::vector<std::string> responses;
  std::string input;
  for (const Case& c : cases) {
    responses.push_back(engine::compute_json(request_text(c.key, c.inputs)));
    const json::Value r = parse(responses.back());
    // The SI values the solver read; inputs it reports none for (texts,
    // choices) go as sent.
    json::Value args = json::Value::object();
    for (const auto& [name, value] : c.inputs) {
      const json::Value* si = nullptr;
      // A response without this list leaves every input as it was sent, so the transcription then
      // gets the original texts.
      if (const json::Value* list = r.find("si")) {
        for (const json::Value& pair : list->items()) {
          if (pair.items().at(0).text() == name) si = &pair.items().at(1);
        }
      }
      args.add(name, si != nullptr ? *si : value);
    }
    json::Value line = json::Value::object();
    line.add("key", json::Value::string(c.key));
    line.add("args", std::move(args));
    input += json::write(line) + "\n";
  }

  const testing_oracle::PythonRun run =
      testing_oracle::run_python_script(std::string(kPrelude) + std::string(transcription) + std::string(kLoop), input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = run.lines();
  EXPECT_EQ(lines.size(), cases.size()) << run.err;

  Tally tally;
  // A count mismatch above is reported without stopping the test, so the loop is bounded by both
  // lists.
  for (size_t i = 0; i < cases.size() && i < lines.size(); ++i) {
    const std::string request = request_text(cases[i].key, cases[i].inputs);
    const json::Value want = parse(lines[i]);
    const json::Value got = parse(responses[i]);
    const std::string outcome = member_text(got, "outcome");
    if (const json::Value* error = want.find("error")) {
      // The case counts as refused once Python refuses it, even if the comparison on the next line
      // then fails.
      ++tally.refused;
      EXPECT_EQ(brief(cases[i].key, responses[i]), "!" + error->text()) << request;
      continue;
    }
    if (want.find("internal") != nullptr || outcome != "SOLVED") {
      ADD_FAILURE() << request << "\n  python: " << lines[i] << "\n  engine: " << responses[i];
      continue;
    }
    ++tally.solved;
    const json::Value* values = got.find("values");
    // Outputs are paired by position, not by symbol, so the counts must match before any is
    // indexed.
    if (values == nullptr || values->items().size() != want.items().size()) {
      ADD_FAILURE() << request << "\n  python: " << lines[i] << "\n  engine: " << responses[i];
      continue;
    }
    for (size_t k = 0; k < want.items().size(); ++k) {
      const json::Value& w = want.items()[k];
      const json::Value& g = values->items()[k].items().at(1);
      const std::string& symbol = values->items()[k].items().at(0).text();
      if (w.is_number() && g.is_number()) {
        EXPECT_TRUE(numbers_agree(*w.to_double(), *g.to_double(), rel_tol))
            << request << "\n  " << symbol << ": python " << w.text() << ", engine " << g.text();
      } else {
        // Reached when either side is not a number. A non-finite result is null on the Python side
        // and agrees just with null from the engine.
        EXPECT_EQ(json::write(g), json::write(w)) << request << "\n  " << symbol;
      }
    }
  }
  return tally;
}

}  // namespace compute_oracle
