// The native dispatcher: exact key matching, the argument list of every
// capability with the defaults of its absent optional inputs, required
// inputs, the reasons of NotHandled, and the agreement of its generated table
// with the built-in model and the data sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/budget.h"
#include "exchange/values.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "procedures/dispatch.h"
#include "procedures/dispatch_table.h"
#include "runtime/convert.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"

namespace {

using model::InputValue;
using model::NativeOutcome;
using model::ProcedureInputs;
using procedures::Default;
using procedures::Entry;

// A plausible value of the input's declared type (the dispatcher does not
// check variants; this keeps the runs meaningful).
InputValue sample(const model::InputSpec& spec) {
  // The exact C++ type of each returned value picks the alternative that InputValue holds, so the
  // integer sample is spelled as int64_t and texts as std::string.
  if (spec.type == "integer") return int64_t{2};
  if (spec.type == "boolean") return true;
  if (spec.type == "choice") return spec.choices.empty() ? std::string("x") : spec.choices.front();
  if (spec.type == "text") return std::string("A");
  if (spec.type == "vector") return std::vector<double>{1.0, 2.0, 3.0};
  if (spec.type == "matrix") return std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}};
  if (spec.type == "edges") return std::vector<model::Edge>{{"A", "B", 1.0}};
  // A type name not matched above, "number" among them, gets a float.
  return 1.0;
}

// The required inputs of a capability, each with a sample value.
ProcedureInputs required_only(const model::Procedure& p) {
  ProcedureInputs in;
  for (const model::InputSpec& spec : p.inputs) {
    // Optional inputs are left out entirely, so build_arguments has to fill their places from the
    // table's defaults.
    if (spec.required) in.emplace(spec.symbol, sample(spec));
  }
  return in;
}

// Joins the reprs with ", " so that one string comparison checks the number, order and runtime
// type of the arguments: an integer 3 prints as 3, a float as 3.0.
std::string reprs(const std::vector<py::Value>& args) {
  std::string s;
  for (const py::Value& v : args) s += (s.empty() ? "" : ", ") + py::repr(v);
  return s;
}

// Looks a key up for the tests that need an entry. The check is EXPECT because ASSERT cannot be
// used in a function that returns a value; on a miss the caller gets a static blank entry, so the
// reference stays valid and the test can go on to report its own failures.
const Entry& entry(std::string_view key) {
  const Entry* e = procedures::find_entry(key);
  EXPECT_NE(e, nullptr) << key;
  static const Entry empty{};
  return e ? *e : empty;
}

TEST(DispatchTable, AgreesWithTheModelData) {
  const model::Model& m = model::builtin_model();
  // Equal sizes, together with the lookup of each model key below, tie the table to the model in
  // both directions. A capability added to one side alone fails here.
  ASSERT_EQ(procedures::dispatch_table().size(), 77u);
  ASSERT_EQ(m.procedures.size(), 77u);
  size_t optional = 0, required = 0;
  for (const model::Procedure& p : m.procedures) {
    const Entry* e = procedures::find_entry(p.key);
    ASSERT_NE(e, nullptr) << p.key;
    // Must be fatal: the loop below indexes both lists with the same i.
    ASSERT_EQ(e->inputs().size(), p.inputs.size()) << p.key;
    for (size_t i = 0; i < p.inputs.size(); ++i) {
      const procedures::Param& param = e->inputs()[i];
      const model::InputSpec& spec = p.inputs[i];
      EXPECT_EQ(param.symbol, spec.symbol) << p.key << " input " << i;
      // The two sides must agree in both directions: a required input has no fallback value, and
      // an optional one has some other kind of fallback.
      EXPECT_EQ(param.fallback == Default::Required, spec.required) << p.key << " " << spec.symbol;
      (spec.required ? required : optional) += 1;
      // A default has the runtime type of its input's declared type.
      switch (param.fallback) {
        case Default::Int: EXPECT_EQ(spec.type, "integer") << p.key; break;
        case Default::Bool: EXPECT_EQ(spec.type, "boolean") << p.key; break;
        case Default::Str: {
          EXPECT_EQ(spec.type, "choice") << p.key;
          bool listed = false;
          // A choice default has to be one of the listed choices, or leaving the input out would
          // send the procedure a value the model does not offer.
          for (const std::string& c : spec.choices) listed |= (c == param.text);
          EXPECT_TRUE(listed) << p.key << " default " << param.text;
          break;
        }
        case Default::Float: EXPECT_EQ(spec.type, "number") << p.key; break;
        // The remaining kinds, Required among them, carry no typed value to compare with the
        // declared type.
        default: break;
      }
    }
  }
  // The two totals cover 311 inputs. They have to be updated with the model data, and 53 is also
  // the number of defaults the next test expects from the script.
  EXPECT_EQ(required, 258u);
  EXPECT_EQ(optional, 53u);
}

// python3 reads the data sources and writes each optional input's default
// as the runtime value its declared type makes of it: "key symbol repr".
const char* const kDefaultsScript = R"PY(
import json, os, sys
data = open(sys.argv[1]).read().strip()
model = json.load(open(os.path.join(data, 'model.json')))
make = {'number': float, 'integer': int, 'boolean': bool, 'choice': str, 'text': str}
for t in model['topics']:
    for p in json.load(open(os.path.join(data, t['file'])))['procedures']:
        for i in p['inputs']:
            if not i['required']:
                d = i['default']
                print(p['key'], i['symbol'], repr(None if d is None else make[i['type']](d)))
)PY";

// Every capability, given only its required inputs, gets them in the model
// data's order and, in its place, the default that the data sources give
// each absent optional input, with the runtime type of its declared type.
TEST(DispatchTable, ArgumentsOfEveryCapabilityWithDefaults) {
  std::map<std::pair<std::string, std::string>, std::string> defaults;
  for (const std::string& line : testing_oracle::run_python(kDefaultsScript, std::string(QUON_MODEL_DATA_DIR))) {
    // Cuts at the first two spaces only, so a repr that itself contains spaces stays whole. For "k
    // s 1.0", a is 1 and b is 3, which gives key "k", symbol "s" and default "1.0".
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    defaults[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
  }
  // The map merges repeated pairs, so this also shows that no key and symbol were printed twice.
  ASSERT_EQ(defaults.size(), 53u);
  const model::Model& m = model::builtin_model();
  size_t checked = 0;
  for (const model::Procedure& p : m.procedures) {
    const ProcedureInputs given = required_only(p);
    auto args = procedures::build_arguments(entry(p.key), given);
    ASSERT_TRUE(args.has_value()) << p.key;
    ASSERT_EQ(args->size(), p.inputs.size()) << p.key;
    for (size_t i = 0; i < p.inputs.size(); ++i) {
      const std::string& symbol = p.inputs[i].symbol;
      const std::string got = py::repr((*args)[i]);
      if (p.inputs[i].required) {
        // The expected value goes through the same conversion as the argument, so this checks that
        // the right input landed in the right place, not the conversion itself.
        EXPECT_EQ(got, py::repr(py::value_from_input(given.at(symbol)))) << p.key << " " << symbol;
      } else {
        // A pair the script did not print reads as an empty string, which no repr equals, so it
        // fails here. The extra parentheses keep the comma inside the braces from splitting the
        // macro's arguments.
        EXPECT_EQ(got, (defaults[{p.key, symbol}])) << p.key << " " << symbol;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, defaults.size());
}

TEST(DispatchTable, DefaultsHaveTheirRuntimeTypes) {
  auto kind_of = [](std::string_view key, std::string_view symbol) {
    for (const procedures::Param& p : entry(key).inputs()) {
      if (p.symbol == symbol) return procedures::default_value(p).tag();
    }
    // None of the expectations below names this tag, so a misspelt or removed symbol fails instead
    // of passing by accident.
    return py::Tag::Pattern;  // not found
  };
  EXPECT_EQ(kind_of("transport_fifo_queue_simulation", "c"), py::Tag::Int);
  EXPECT_EQ(kind_of("transport_fastest_route", "directed"), py::Tag::Bool);
  EXPECT_EQ(kind_of("transport_travel_time_skim", "directed"), py::Tag::Bool);
  EXPECT_EQ(kind_of("transport_gravity_model", "deterrence"), py::Tag::Str);
  EXPECT_EQ(kind_of("transport_gap_acceptance_capacity", "model"), py::Tag::Str);
  EXPECT_EQ(kind_of("transport_traction_limited_acceleration", "drive"), py::Tag::Str);
  // These two inputs are optional but have no number to fall back on. None lets the procedure tell
  // "not given" from a given value.
  EXPECT_EQ(kind_of("transport_stopping_sight_distance", "f"), py::Tag::None);
  EXPECT_EQ(kind_of("transport_stopping_sight_distance", "a"), py::Tag::None);
  EXPECT_EQ(kind_of("transport_top_speed", "eta"), py::Tag::Float);
}

TEST(DispatchTable, GivenInputsReplaceDefaultsAndExtrasAreIgnored) {
  ProcedureInputs in{{"m", 1500.0}, {"P", 100000.0}, {"C_D", 0.3},
                     {"A", 2.2},    {"G", -0.02},    {"colour", std::string("red")}};
  auto args = procedures::build_arguments(entry("transport_top_speed"), in);
  ASSERT_TRUE(args.has_value());
  // Eight arguments come back for six inputs. G takes the seventh place, where the next test shows
  // the default 0.0, and "colour" matches no parameter and adds nothing.
  EXPECT_EQ(reprs(*args), "1500.0, 100000.0, 0.3, 2.2, 1.2, 0.015, -0.02, 1.0");
}

TEST(DispatchTable, FoundValuesAreConvertedWhateverTheirVariant) {
  ProcedureInputs in{{"m", int64_t{3}}, {"P", std::string("fast")}, {"C_D", true}, {"A", std::vector<double>{1.0}}};
  auto args = procedures::build_arguments(entry("transport_top_speed"), in);
  ASSERT_TRUE(args.has_value());
  // The integer stays 3 rather than becoming 3.0, and the text, boolean and vector pass through
  // too: judging the type is left to the procedure.
  EXPECT_EQ(reprs(*args), "3, 'fast', True, [1.0], 1.2, 0.015, 0.0, 1.0");
}

TEST(DispatchTable, MissingRequiredInputGivesNothing) {
  // Only m is absent. The whole list is refused, rather than returned with a gap.
  ProcedureInputs in{{"P", 100000.0}, {"C_D", 0.3}, {"A", 2.2}};
  EXPECT_FALSE(procedures::build_arguments(entry("transport_top_speed"), in).has_value());
}

TEST(Dispatch, KeysMatchExactly) {
  ProcedureInputs in{{"v", 27.77777777777778}, {"a", 3.4}};
  // Shows first that these inputs succeed under the exact key, so each refusal below can only come
  // from the changed key.
  ASSERT_NE(procedures::dispatch("transport_braking_distance", in).outputs(), nullptr);
  for (const char* key : {"Transport_braking_distance", "TRANSPORT_BRAKING_DISTANCE", "transport_braking_distance ",
                          " transport_braking_distance", "transport_braking_distanc", "transport_braking_distancee",
                          "", "transport_"}) {
    EXPECT_TRUE(procedures::dispatch(key, in).not_handled()) << "'" << key << "'";
  }
  // The key has 26 characters, and the length 27 takes in the NUL after it. Without the explicit
  // length the view would stop at the NUL and match.
  EXPECT_EQ(procedures::find_entry(std::string_view("transport_braking_distance\0", 27)), nullptr);
}

// Near misses of every key find nothing: each prefix, each key with one
// byte changed or one more byte.
TEST(Dispatch, NearMissesOfEveryKeyFindNothing) {
  std::set<std::string_view> keys;
  for (const Entry& e : procedures::dispatch_table()) keys.insert(e.key);
  size_t tried = 0;
  for (const Entry& e : procedures::dispatch_table()) {
    const std::string key(e.key);
    for (size_t n = 0; n < key.size(); ++n) {
      // Nothing is skipped here, so this also requires that no key is a prefix of another. Length
      // 0 covers the empty key.
      EXPECT_EQ(procedures::find_entry(std::string_view(key).substr(0, n)), nullptr) << key << " " << n;
    }
    for (size_t i = 0; i < key.size(); ++i) {
      for (char c : {'_', 'a', 'z', 'A', '\0', '\xff'}) {
        std::string changed = key;
        changed[i] = c;
        // Writing a byte over itself leaves the key unchanged, and a change may happen to spell
        // another real key; both are rightly found.
        if (keys.count(changed) != 0) continue;
        EXPECT_EQ(procedures::find_entry(changed), nullptr) << changed;
        ++tried;
      }
    }
    EXPECT_EQ(procedures::find_entry(key + "s"), nullptr) << key;
  }
  // At each position at most one of the six bytes equals the original, which leaves five changes.
  // With 77 keys of at least 19 bytes that is 7315, and the longer keys lift the total above it.
  EXPECT_GT(tried, 77u * 19u * 5u);
}

TEST(Dispatch, KeyLengthsRunFrom19To39) {
  size_t lo = 1000, hi = 0;
  for (const Entry& e : procedures::dispatch_table()) {
    lo = std::min(lo, e.key.size());
    hi = std::max(hi, e.key.size());
    // Compares addresses: the lookup must return the table's own row, so two rows with the same
    // key would fail here.
    EXPECT_EQ(procedures::find_entry(e.key), &e);
  }
  EXPECT_EQ(lo, 19u);
  EXPECT_EQ(hi, 39u);
}

// Every key with all of its inputs: a built procedure answers (outputs, or
// a message for the user: never an internal failure on plain inputs), every
// other key answers NotHandled without running anything.
TEST(Dispatch, EveryKeyWithAllInputs) {
  const model::Model& m = model::builtin_model();
  for (const model::Procedure& p : m.procedures) {
    ProcedureInputs in;
    for (const model::InputSpec& spec : p.inputs) in.emplace(spec.symbol, sample(spec));
    // f and a are alternative ways to describe the braking, so this run supplies f alone.
    if (p.key == "transport_stopping_sight_distance") in.erase("a");
    // The work counter is a running total, so a run is detected by comparing it before and after
    // the call.
    const uint64_t before = py::WorkBudget::count();
    NativeOutcome out = procedures::dispatch(p.key, in);
    if (entry(p.key).built()) {
      // The message is evaluated only when the check fails, and then not_handled() is not null.
      EXPECT_FALSE(out.not_handled()) << p.key << ": " << out.not_handled()->reason;
      // Outputs are the model data's, in its order.
      if (const NativeOutcome::Outputs* o = out.outputs()) {
        std::vector<std::string> got, declared;
        for (const auto& pair : o->outputs) got.push_back(pair.first);
        for (const model::OutputSpec& spec : p.outputs) declared.push_back(spec.symbol);
        // Comparing whole lists catches a missing, extra or reordered output. An answer that is a
        // message for the user has no outputs and skips this.
        EXPECT_EQ(got, declared) << p.key;
      }
    } else {
      ASSERT_TRUE(out.not_handled()) << p.key;
      EXPECT_EQ(out.not_handled()->reason, p.key + ": the procedure is not built yet");
      EXPECT_EQ(py::WorkBudget::count(), before) << p.key << " ran something";
    }
  }
}

TEST(Dispatch, MissingRequiredInputIsNotHandledAndNothingRuns) {
  ProcedureInputs in{{"a", 3.4}};
  const uint64_t before = py::WorkBudget::count();
  // v is missing from a capability that is otherwise able to run, so the unchanged counter shows
  // that the arguments are checked before the procedure starts.
  EXPECT_TRUE(procedures::dispatch("transport_braking_distance", in).not_handled());
  EXPECT_EQ(py::WorkBudget::count(), before);
  EXPECT_TRUE(procedures::dispatch("transport_top_speed", ProcedureInputs{{"P", 1.0}, {"C_D", 0.3}, {"A", 2.0}})
                  .not_handled());
}

// Each way of not handling a request says why, on standard error under
// QUON_DEBUG only; the reason never reaches the user (the solver words every
// NotHandled the same).
TEST(Dispatch, NotHandledSaysWhyUnderQuonDebug) {
  const char* unbuilt = nullptr;
  for (const Entry& e : procedures::dispatch_table()) {
    // The last match wins. If there is none, the pointer stays null and the case for unbuilt
    // procedures is left out.
    if (!e.built() && e.params.size() == 1) unbuilt = e.key.data();
  }
  struct Case {
    std::string key;
    ProcedureInputs inputs;
    std::string reason;
  };
  // The line break in the second key must appear in the reason as a backslash and an n, which
  // keeps the reason on one line. Its length 27 is the 26 characters of the key plus the line
  // break.
  std::vector<Case> cases = {
      {"transport_Braking_distance", {{"v", 1.0}, {"a", 1.0}},
       R"(no capability has the key "transport_Braking_distance")"},
      {std::string("transport_braking_distance\n", 27), {}, R"(no capability has the key "transport_braking_distance\n")"},
      {"transport_braking_distance", {{"v", 1.0}}, "transport_braking_distance: the required input a is missing"},
  };
  if (unbuilt != nullptr) {
    const model::Procedure* p = model::builtin_model().find_procedure(unbuilt);
    ASSERT_NE(p, nullptr);
    // All required inputs are supplied, so the unbuilt procedure is the only possible reason.
    cases.push_back({unbuilt, required_only(*p), std::string(unbuilt) + ": the procedure is not built yet"});
  }
  const char* saved = std::getenv("QUON_DEBUG");
  // Copied now because setenv and unsetenv below may invalidate the pointer that getenv returned.
  // Afterwards the pointer only tells whether the variable was set.
  const std::string saved_value = saved ? saved : "";
  for (const Case& c : cases) {
    unsetenv("QUON_DEBUG");
    testing::internal::CaptureStderr();
    // The reason is recorded in the outcome even when nothing is printed.
    NativeOutcome quiet = procedures::dispatch(c.key, c.inputs);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(quiet.not_handled()) << c.key;
    EXPECT_EQ(quiet.not_handled()->reason, c.reason);
    setenv("QUON_DEBUG", "", 1);
    testing::internal::CaptureStderr();
    procedures::dispatch(c.key, c.inputs);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.reason + "\n");
  }
  // Puts the environment back for later tests, removing the variable if it was not set at the
  // start.
  if (saved) {
    setenv("QUON_DEBUG", saved_value.c_str(), 1);
  } else {
    unsetenv("QUON_DEBUG");
  }
}

TEST(Dispatch, DictResultGivesOutputsInOrderWithResidualZero) {
  ProcedureInputs in{{"v", 27.77777777777778}, {"a", 3.4}, {"colour", std::string("red")}};
  NativeOutcome out = procedures::dispatch("transport_braking_distance", in);
  ASSERT_NE(out.outputs(), nullptr);
  ASSERT_EQ(out.outputs()->outputs.size(), 2u);
  EXPECT_EQ(out.outputs()->outputs[0].first, "d");
  // d = v^2 / (2a) = 771.605 / 6.8 and t = v / a = 27.7778 / 3.4, each written with 12 significant
  // digits.
  EXPECT_EQ(json::write(out.outputs()->outputs[0].second), "113.471314452");
  EXPECT_EQ(out.outputs()->outputs[1].first, "t");
  EXPECT_EQ(json::write(out.outputs()->outputs[1].second), "8.16993464052");
  EXPECT_EQ(out.outputs()->residual, 0.0);
}

TEST(Dispatch, ValueErrorArrivesAsInvalidUnchanged) {
  NativeOutcome out = procedures::dispatch("transport_braking_distance", ProcedureInputs{{"v", -1.0}, {"a", 3.4}});
  ASSERT_NE(out.invalid(), nullptr);
  // The procedure's own wording is the message; the dispatcher adds neither the key nor a prefix.
  EXPECT_EQ(out.invalid()->message, "v must be positive");
  // A value of another variant reaches the procedure, whose checks judge it.
  NativeOutcome text =
      procedures::dispatch("transport_braking_distance", ProcedureInputs{{"v", std::string("fast")}, {"a", 3.4}});
  ASSERT_NE(text.invalid(), nullptr);
  EXPECT_EQ(text.invalid()->message, "v must be a finite number");
}

TEST(Dispatch, StoppingSightDistanceWithoutFAndAPassesNoneForBoth) {
  NativeOutcome out =
      procedures::dispatch("transport_stopping_sight_distance", ProcedureInputs{{"v", 20.0}, {"t_r", 2.5}});
  ASSERT_NE(out.invalid(), nullptr);
  // Both inputs are optional, so building the arguments succeeds and the refusal comes from the
  // procedure, as an answer to the user rather than NotHandled.
  EXPECT_EQ(out.invalid()->message, "give the friction coefficient f or the deceleration a");
}

TEST(Dispatch, OtherRuntimeErrorsAreNotHandled) {
  // The work limit stops the procedure: not the user's fault.
  const uint64_t saved = py::WorkBudget::limit();
  // The limit applies to the running total, so it is set relative to the current count. A fixed
  // number would depend on how much work earlier tests had done.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 3);
  NativeOutcome out = procedures::dispatch("transport_braking_distance", ProcedureInputs{{"v", 20.0}, {"a", 3.4}});
  py::WorkBudget::set_limit(saved);
  // Restoring the limit does not replace this call: the exhausted state is cleared separately, so
  // that it does not carry over into later tests on this thread.
  py::WorkBudget::clear_exhausted();
  EXPECT_TRUE(out.not_handled());
}

}  // namespace
