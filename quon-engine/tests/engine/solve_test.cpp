// Tests of solve on the procedure path, on small models read from inline
// package text: every refusal with its exact message and the order in which
// refusals win, how number inputs with units become SI values, what the
// native dispatcher receives and how its answer is worded, and the output
// expressions, conditions and equations of procedures that are not native.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/coerce.h"
#include "engine/solve.h"
#include "json/json.h"
#include "model/pack.h"
#include "model/record.h"

namespace {

using engine::EngineValue;
using model::InputValue;
using model::Model;
using engine::NamedInputs;
using model::NativeOutcome;
using engine::Outcome;
using engine::Solution;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fragment of package text, joined into a whole package by SetUp and by the operator test. speed
// and speed_kmh share a dimension but not a unit, so a bare 100 means different speeds. The two
// temperature kinds differ in the difference flag, which decides whether the offset of degC is
// applied.
const char* kKinds = R"("kinds": {
    "speed": {"dim": ["0","1","-1"], "unit": "m/s"},
    "speed_kmh": {"dim": ["0","1","-1"], "unit": "km/h"},
    "acceleration": {"dim": ["0","1","-2"], "unit": "m/s^2"},
    "length": {"dim": ["0","1","0"], "unit": "m"},
    "time": {"dim": ["0","0","1"], "unit": "s"},
    "temperature": {"dim": ["0","0","0","0","1"], "unit": "K"},
    "temperature_difference": {"dim": ["0","0","0","0","1"], "unit": "K", "difference": true},
    "ratio": {"dim": [], "unit": "1"}
  })";

// One native procedure with inputs of every road, and procedures that are
// not native for the expression branches.
const char* kProcedures = R"j("procedures": [
  {"key": "brake", "name": "Brake test", "method": "d = v^2 / (2a)", "primary": "d",
   "assumptions": ["v > 0", "a > 0"], "native": true,
   "structured_example": "solve('brake', v='10 m/s', a='2 m/s^2')",
   "inputs": [
     {"symbol": "v", "kind": "speed", "meaning": "initial speed", "type": "number"},
     {"symbol": "a", "kind": "acceleration", "meaning": "deceleration"},
     {"symbol": "mu", "kind": "number", "meaning": "friction", "required": false},
     {"symbol": "mode", "kind": "number", "meaning": "mode", "type": "choice", "choices": ["dry", "wet"],
      "required": false},
     {"symbol": "n", "kind": "integer", "meaning": "count", "required": false},
     {"symbol": "T", "kind": "temperature", "meaning": "air temperature", "required": false},
     {"symbol": "dT", "kind": "temperature_difference", "meaning": "warming", "required": false},
     {"symbol": "w", "kind": "speed_kmh", "meaning": "wind", "required": false},
     {"symbol": "L", "kind": "length", "meaning": "length", "required": false},
     {"symbol": "r", "kind": "ratio", "meaning": "share", "required": false},
     {"symbol": "k", "kind": "unlisted_kind", "meaning": "factor", "required": false},
     {"symbol": "tags", "kind": "number", "meaning": "tags", "type": "vector", "required": false},
     {"symbol": "cars", "kind": "number", "meaning": "cars", "type": "integer", "required": false}],
   "outputs": [
     {"symbol": "d", "kind": "length", "meaning": "braking distance (m)"},
     {"symbol": "t", "kind": "time", "meaning": "time"},
     {"symbol": "c", "kind": "number", "meaning": "count"}]},
  {"key": "sum", "name": "Sum", "method": "s = x + y", "primary": "s",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"},
              {"symbol": "y", "kind": "length", "meaning": "second"},
              {"symbol": "label", "kind": "number", "meaning": "label", "type": "text", "required": false},
              {"symbol": "side", "kind": "number", "meaning": "side", "type": "choice", "choices": ["left"],
               "required": false}],
   "outputs": [{"symbol": "s", "kind": "length", "meaning": "sum",
                "expr": {"+": [{"s": "x"}, {"s": "y"}]}},
               {"symbol": "m", "kind": "length", "meaning": "negated first",
                "expr": {"*": [{"n": -1}, {"s": "x"}]}}],
   "conditions": [{"text": "x > 0", "diff": {"s": "x"}, "op": ">"}],
   "equations": [{"lhs": {"s": "s"}, "rhs": {"+": [{"s": "x"}, {"s": "y"}]}}]},
  {"key": "root", "name": "Root", "primary": "q",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"},
              {"symbol": "y", "kind": "length", "meaning": "second"}],
   "outputs": [{"symbol": "q", "kind": "length", "meaning": "root",
                "expr": {"^": [{"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}]}, {"n": 0.5}]}}]},
  {"key": "tiny", "name": "Tiny", "primary": "t",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "t", "kind": "length", "meaning": "tiny",
                "expr": {"*": [{"s": "x"}, {"n": 1e-200}, {"n": 1e-200}]}}]},
  {"key": "neg", "name": "Negated", "primary": "m",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "m", "kind": "length", "meaning": "m", "expr": {"*": [{"n": -1}, {"s": "x"}]}}]},
  {"key": "bare", "name": "No formula", "primary": "t",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "t", "kind": "length", "meaning": "t"}]},
  {"key": "huge", "name": "Huge", "primary": "t",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "t", "kind": "length", "meaning": "t",
                "expr": {"*": [{"s": "x"}, {"n": 1e200}, {"n": 1e200}]}}]},
  {"key": "badeq", "name": "Bad equation", "primary": "s",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "s", "kind": "length", "meaning": "s", "expr": {"s": "x"}}],
   "equations": [{"lhs": {"s": "s"}, "rhs": {"s": "nowhere"}}]},
  {"key": "offeq", "name": "Off equation", "primary": "s",
   "inputs": [{"symbol": "x", "kind": "length", "meaning": "first"}],
   "outputs": [{"symbol": "s", "kind": "length", "meaning": "s", "expr": {"s": "x"}}],
   "equations": [{"lhs": {"s": "s"}, "rhs": {"+": [{"s": "x"}, {"n": 1}]}}]}
])j";

// A package that does not load is recorded as a failure and replaced by an empty model, so the
// test goes on and finds no procedure in it. error() and take() are each called just on the
// matching result.
model::Model load_model(const std::string& text) {
  pack::LoadResult r = pack::load(text);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? r.take() : model::Model{};
}

// What the fixture dispatcher saw and what it answers.
struct Dispatcher {
  // Returned for any key and any input. A test replaces it before calling run to play another
  // outcome of the procedure.
  model::NativeOutcome answer;
  // Staying at zero shows that a request was refused before the procedure ran, or that the
  // procedure was worked out from its expressions.
  int calls = 0;
  std::string key;
  // A copy of what the last call received, so it can be examined after solve has returned.
  model::ProcedureInputs inputs;
};

// Wraps rows as a successful native answer. The residual is the check value that finish_solved
// compares with its limit, so the default of 0 passes.
model::NativeOutcome outputs(std::vector<std::pair<std::string, json::Value>> rows, double residual = 0.0) {
  model::NativeOutcome o;
  o.result = model::NativeOutcome::Outputs{std::move(rows), residual};
  return o;
}

// Googletest builds a new fixture for each test, so a test may change the model, its dispatcher or
// the prepared answer without affecting the next. A request goes through run into engine::solve,
// which calls model.native; that call leaves its key and inputs in the Dispatcher, where received
// and the tests look them up.
class Solve : public ::testing::Test {
 protected:
  void SetUp() override {
    model = load_model(std::string("{") + kKinds + R"(, "relations": [], )" + kProcedures + "}");
    dispatcher = std::make_shared<Dispatcher>();
    // These numbers do not follow from the inputs: 100 km/h and 3.4 m/s^2 would give about 113.5
    // m. Seeing 14.7 in a solution therefore proves that it came from the dispatcher.
    dispatcher->answer = outputs({{"d", json::Value::number(14.7)}, {"t", json::Value::number(2.5)}});
    // Must point to this test's dispatcher before the first solve, because the function below
    // reaches it through this static pointer.
    current = dispatcher;
    // The lambda captures nothing, as a capturing one could not be turned into a plain function
    // pointer.
    model.native = [](std::string_view key, const model::ProcedureInputs& inputs) {
      ++current->calls;
      current->key = std::string(key);
      current->inputs = inputs;
      return current->answer;
    };
  }

  // The dispatcher of the running test: a model's NativeFn is a plain function.
  static inline std::shared_ptr<Dispatcher> current;

  // Without a target, solve gets nullopt. An empty text is a different request and is refused as
  // an unknown result.
  Solution run(const std::string& key, NamedInputs inputs, std::optional<std::string_view> target = std::nullopt) {
    return engine::solve(model, key, inputs, target);
  }

  // The SI number the dispatcher received for `symbol`.
  double received(const std::string& symbol) const {
    // The two odd negative numbers stand for "not received" and "received, but not as a double".
    // They differ so that a failing comparison tells which of the two happened.
    auto it = dispatcher->inputs.find(symbol);
    if (it == dispatcher->inputs.end()) return -12345.0;
    const double* d = std::get_if<double>(&it->second);
    return d != nullptr ? *d : -54321.0;
  }

  // The member has the same name as the namespace. model::Model still works inside the class,
  // because a name before :: is looked up among namespaces and types only.
  model::Model model;
  // Shared with the static pointer, so what a test sets here is what the native function reads.
  std::shared_ptr<Dispatcher> dispatcher;
};

// The two required inputs come first, so extra ones start at index 2 of si and of the input rows.
// Several tests rely on that position. An extra v or a would count as a repeat and not move.
NamedInputs braking(std::vector<std::pair<std::string, EngineValue>> extra = {}) {
  NamedInputs in{{"v", std::string("100 km/h")}, {"a", std::string("3.4 m/s^2")}};
  for (auto& e : extra) in.push_back(std::move(e));
  return in;
}

// Builds the std::string outright, so the EngineValue holds its text alternative.
EngineValue text(const char* s) { return std::string(s); }
// Gives the JSON alternative of EngineValue, the form needed for null, booleans, lists and
// objects.
EngineValue jv(const char* json_text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(json_text, &err);
  EXPECT_TRUE(v.has_value()) << json_text;
  return v ? *v : json::Value();
}

// ---------------------------------------------------------------------------
// The road of a native procedure

TEST_F(Solve, NativeProcedureReceivesSiValuesAndIsWorded) {
  Solution s = run("brake", braking());
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_EQ(s.message, "");
  ASSERT_TRUE(s.value.has_value());
  // The answer is the dispatcher's row for d, the procedure's primary output, and not simply its
  // first row.
  EXPECT_EQ(*s.value, 14.7);
  EXPECT_EQ(dispatcher->calls, 1);
  EXPECT_EQ(dispatcher->key, "brake");
  EXPECT_EQ(dispatcher->inputs.size(), 2u);  // optional inputs stay absent
  // 100 km/h has become 100 / 3.6 m/s before the procedure sees it; native procedures receive SI
  // numbers without units.
  EXPECT_EQ(received("v"), 27.77777777777778);
  EXPECT_EQ(received("a"), 3.4);
  EXPECT_EQ(s.si, (engine::SiList{{"v", 27.77777777777778}, {"a", 3.4}}));
  ASSERT_EQ(s.values.size(), 2u);
  EXPECT_EQ(s.values[0].symbol, "d");
  // Units of result rows come from the kinds in the procedure's outputs, as the dispatcher gives
  // bare numbers: d is a length, t a time.
  EXPECT_EQ(s.values[0].unit, "m");
  EXPECT_EQ(s.values[1].symbol, "t");
  EXPECT_EQ(s.values[1].unit, "s");
  EXPECT_EQ(s.unit, std::optional<std::string>("m"));
  EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
  // No target was asked for, so this is the primary output.
  EXPECT_EQ(s.target, std::optional<std::string>("d"));
  EXPECT_EQ(s.phrase, "braking distance (m)");
  EXPECT_EQ(s.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  EXPECT_EQ(s.name, "Brake test");
  EXPECT_EQ(s.equation, "d = v^2 / (2a)");
  ASSERT_EQ(s.inputs.size(), 2u);
  EXPECT_EQ(s.inputs[0].symbol, "v");
  EXPECT_EQ(s.inputs[0].unit, "m/s");
}

// A valid target is accepted but does not switch the result: asking for t still reports d as
// target, solved_for and value.
TEST_F(Solve, TargetNeverChangesAProceduresAnswer) {
  const Solution plain = run("brake", braking());
  for (const char* target : {"t", "d"}) {
    Solution s = run("brake", braking(), std::string_view(target));
    EXPECT_EQ(s.outcome, Outcome::Solved) << target;
    EXPECT_EQ(s.target, plain.target) << target;
    EXPECT_EQ(s.solved_for, plain.solved_for) << target;
    EXPECT_EQ(s.value, plain.value) << target;
  }
}

// A target that is none of the procedure's results (an input, a word, the
// empty text) is refused with the results it could be, before any input is
// read.
TEST_F(Solve, ATargetThatIsNoResultIsRefusedNamingTheResults) {
  for (const char* target : {"v", "nothing", ""}) {
    Solution s = run("brake", braking(), std::string_view(target));
    EXPECT_EQ(s.outcome, Outcome::InvalidInput) << target;
    // The list names every declared output in the procedure's order with its meaning in brackets,
    // so c appears although the dispatcher's answer holds no row for it.
    EXPECT_EQ(s.message, "the target '" + std::string(target) +
                             "' is not a result of brake. It gives: d (braking distance (m)), t (time), c (count).")
        << target;
  }
}

TEST_F(Solve, KindedNumbersBecomeSi) {
  struct Case {
    const char* symbol;
    EngineValue value;
    // What the procedure must receive. For 20 degC as a temperature that is 20 + 273.15 = 293.15;
    // as a difference it stays 20.
    double si;
  } cases[] = {
      {"T", text("20 degC"), 293.15},
      {"dT", text("20 degC"), 20.0},       // a difference takes no offset
      {"dT", text("20 K"), 20.0},
      {"w", 100.0, 27.77777777777778},     // a bare number is in the kind's unit, km/h
      {"w", int64_t{100}, 27.77777777777778},
      {"w", text("100"), 27.77777777777778},
      {"w", text("10 m/s"), 10.0},
      {"L", text("  .5 km "), 500.0},
      {"L", text("\xC2\xA0-2.5e3"), -2500.0},  // Unicode white space before the number
      {"L", text("3\xE2\x80\x83m"), 3.0},
      {"L", text("5e3m"), 5000.0},
      {"r", 0.5, 0.5},                    // dimensionless: the default unit "1"
      {"r", text("0.5"), 0.5},
      {"k", text("1/4"), 0.25},          // a kind the model does not list is bare
  };
  // White space around the number and before the unit is skipped, Unicode spaces included. In
  // "5e3m" the exponent belongs to the number and m is the unit, which gives 5000.
  for (const Case& c : cases) {
    Solution s = run("brake", braking({{c.symbol, c.value}}));
    EXPECT_EQ(s.outcome, Outcome::Solved) << c.symbol << " " << engine::input_text(c.value) << ": " << s.message;
    EXPECT_EQ(received(c.symbol), c.si) << c.symbol << " " << engine::input_text(c.value);
    ASSERT_EQ(s.si.size(), 3u);
    // Inputs are listed in the order given, so the added one follows v and a.
    EXPECT_EQ(s.si[2].first, c.symbol);
  }
}

// Requests of every road: native and formula procedures, kinds and units of
// every sort, refusals of each kind.
struct SolveCase {
  // Names a procedure of the fixture's package; the cases are run against the model that SetUp
  // loads.
  const char* key;
  NamedInputs inputs;
};
// Returns new requests on each call. Beside plain successes there are a wrong dimension ("3 s" for
// a length), a missing input, a failing condition, a root of a negative number, results out of
// range and an equation that does not hold. "1e400 m" is too large for a double and "1e-320 K"
// lies below its normal range; other cases vary the spaces around a unit.
std::vector<SolveCase> varied_cases() {
  return {
    {"brake", braking()},
    {"brake", braking({{"T", text("20 degC")}, {"dT", text("20 degC")}, {"w", 100.0}, {"r", text("0.5")}})},
    {"brake", braking({{"k", text("1/4")}, {"n", int64_t{3}}, {"mode", text("WET")}})},
    {"brake", braking({{"L", text("3 s")}})},
    {"brake", braking({{"L", text("5 m")}, {"T", text("300 K")}, {"dT", text("3 K")}, {"r", text("0.5 1")}})},
    {"brake", braking({{"w", text("5 km/h")}, {"T", 300.0}, {"dT", int64_t{3}}, {"L", text("1e400 m")}})},
    {"brake", braking({{"L", text("5 m ")}, {"T", text("1e-320 K")}})},
    {"brake", {{"v", text("10 m/s")}, {"a", text("2 m/s^2")}, {"L", text("5  m")}}},
    {"brake", braking({{"w", text("fast")}})},
    {"brake", braking({{"T", text("1e400 K")}})},
    {"brake", {{"v", text("100 km/h")}}},
    {"sum", {{"x", text("2 km")}, {"y", 3.0}, {"label", text("a")}}},
    {"sum", {{"x", text("-2 m")}, {"y", 3.0}}},
    {"root", {{"x", 1.0}, {"y", 2.0}}},
    {"tiny", {{"x", 1.0}}},
    {"huge", {{"x", 1.0}}},
    {"offeq", {{"x", 1.0}}},
  };
}

TEST_F(Solve, AModelBuiltByHandAnswersAsTheReadOne) {
  // The package reader links each input and output to its kind and reads
  // each kind's own unit; a model whose records were made another way has
  // its kinds looked up by name and every unit text read as given. Both
  // must give the same answers, refusals and their units included.
  model::Model by_hand = model;
  // Drops the unit the reader prepared, which leaves the unit text as the sole source.
  for (auto& [name, kind] : by_hand.kinds) kind.unit_read.reset();
  for (model::Procedure& p : by_hand.procedures) {
    // An empty link makes solve find the kind by its name.
    for (model::InputSpec& in : p.inputs) in.kind_link = model::KindLink{};
    for (model::OutputSpec& out : p.outputs) out.kind_link = model::KindLink{};
  }
  const std::vector<SolveCase> cases = varied_cases();
  for (const SolveCase& c : cases) {
    // The copy took over the native function too, so both models get the same dispatcher answer
    // and a difference in the texts can come only from reading the inputs or wording the result.
    const std::string read = engine::write_response(engine::solve(model, c.key, c.inputs, std::nullopt));
    const std::string made = engine::write_response(engine::solve(by_hand, c.key, c.inputs, std::nullopt));
    EXPECT_EQ(made, read);
  }
}

TEST_F(Solve, TheListsOfAnEarlierSolutionChangeNoAnswer) {
  // A thread's compute fills the lists of its last solution again: whatever
  // they still hold, each answer is the one a fresh solve gives.
  auto shown_inputs = [](const Solution& s) {
    // The response leaves out the input rows, so they are flattened into one text here. This also
    // lets rows of text inputs compare equal: their value is NaN, which would differ from itself
    // as a number but is written the same each time.
    std::string out;
    for (const engine::InputRow& row : s.inputs) {
      out += std::string(row.symbol.view()) + "|" + std::string(row.unit.view()) + "|" + std::to_string(row.value) +
             "|" + row.text + ";";
    }
    return out;
  };
  // Carries the lists from one solve to the next. It lives outside both loops, so the leftovers of
  // a case reach the one after it, refusals included.
  engine::SolutionRoom room;
  // The very first case starts with empty lists. In the second pass it starts with those of the
  // last case, so each request is also run on used lists.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SolveCase& c : varied_cases()) {
      // Solved without a room, as the answer to compare with.
      const Solution fresh = engine::solve(model, c.key, c.inputs, std::nullopt);
      // The room is moved in and must be given a new state before it is used again, which happens
      // at the end of the loop.
      Solution again = engine::solve(model, c.key, c.inputs, std::nullopt, std::move(room));
      EXPECT_EQ(engine::write_response(again), engine::write_response(fresh)) << c.key;
      EXPECT_EQ(shown_inputs(again), shown_inputs(fresh)) << c.key;
      EXPECT_EQ(again.si, fresh.si) << c.key;
      // The next case starts from these lists, entries and all.
      room = engine::SolutionRoom();
      // Takes the lists out of the solution and leaves it with the room's empty ones, as the check
      // below confirms. All reading of the solution has to be done before this.
      room.trade(again);
      EXPECT_TRUE(again.si.empty() && again.values.empty() && again.inputs.empty());
    }
  }
}

TEST(SolutionRoom, ListsOfAnUnusuallyLargeRequestAreLetGo) {
  // The limit is 64 entries: a list with room for 64 is kept for reuse, one with room for 65 is
  // released.
  const struct {
    size_t rows;
    bool kept;
  } cases[] = {{1, true}, {3, true}, {64, true}, {65, false}, {1000, false}};
  for (const auto& c : cases) {
    Solution s;
    // reserve sets the capacity without adding entries. The limit goes by the memory a list holds,
    // not by how many entries it has at the moment.
    s.si.reserve(c.rows);
    s.values.reserve(c.rows);
    s.inputs.reserve(c.rows);
    engine::SolutionRoom room;
    room.trade(s);
    for (size_t capacity : {room.si.capacity(), room.values.capacity(), room.inputs.capacity()}) {
      if (c.kept) {
        // reserve may give more than was asked for, so the kept capacity is compared with "at
        // least".
        EXPECT_GE(capacity, c.rows);
      } else {
        EXPECT_EQ(capacity, 0u) << c.rows;
      }
    }
  }
}

// NaN given as a number is passed on, with or without a unit to convert, and judging it is left to
// the procedure. The word "nan" as text is refused, and an input of kind "integer" refuses NaN
// because it is not whole.
TEST_F(Solve, NaNFromTheRequestReachesTheProcedure) {
  Solution s = run("brake", {{"v", kNaN}, {"a", 3.4}, {"mu", kNaN}});
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_TRUE(std::isnan(received("v")));
  EXPECT_TRUE(std::isnan(received("mu")));
}

// mu has the kind "number", so its texts are read without a unit. One slash makes a fraction,
// whose parts may carry signs: "-1/-4" is 0.25. Spaces inside a number are ignored, so "1 e 3" is
// 1000. A JSON boolean counts as 1 or 0 here, while an input with a unit refuses it.
TEST_F(Solve, BareNumbers) {
  struct Case {
    EngineValue value;
    double si;
  } cases[] = {
      {text(" 1 / 4 "), 0.25}, {text("2.5e3"), 2500.0}, {jv("true"), 1.0},  {jv("false"), 0.0},
      {int64_t{3}, 3.0},       {2.5, 2.5},              {text("1 e 3"), 1000.0},
      {text("- 5"), -5.0},     {text("+.5"), 0.5},      {text("5."), 5.0},  {text("-1/-4"), 0.25},
      {int64_t{9007199254740993}, 9007199254740992.0},  // the nearest double
  };
  for (const Case& c : cases) {
    Solution s = run("brake", braking({{"mu", c.value}}));
    EXPECT_EQ(s.outcome, Outcome::Solved) << engine::input_text(c.value) << ": " << s.message;
    EXPECT_EQ(received("mu"), c.si) << engine::input_text(c.value);
  }
}

// A zero denominator is refused with either sign, and so are a second slash, the words inf and
// nan, hexadecimal and digits outside ASCII. The message quotes the input as input_text writes it,
// so a text has quotes and a JSON value has none.
TEST_F(Solve, BareNumbersThatAreNone) {
  struct Case {
    EngineValue value;
    const char* message;
  } cases[] = {
      {text("1/0"), "mu='1/0' is not a number."},
      {text("1/-0"), "mu='1/-0' is not a number."},
      {text("1/2/3"), "mu='1/2/3' is not a number."},
      {text("abc"), "mu='abc' is not a number."},
      {text("inf"), "mu='inf' is not a number."},
      {text("nan"), "mu='nan' is not a number."},
      {text("inf/2"), "mu='inf/2' is not a number."},
      {text(""), "mu='' is not a number."},
      {text("   "), "mu='   ' is not a number."},
      {text("/"), "mu='/' is not a number."},
      {text("e5"), "mu='e5' is not a number."},
      {text("1e"), "mu='1e' is not a number."},
      {text("0x10"), "mu='0x10' is not a number."},
      {text("\xC3\xA9"), "mu='\xC3\xA9' is not a number."},
      {text("\xEF\xBC\x95"), "mu='\xEF\xBC\x95' is not a number."},  // a full-width digit
      {jv("null"), "mu=null is not a number."},
      {jv("[1]"), "mu=[1] is not a number."},
      {jv("{\"a\": 1}"), "mu={'a': 1} is not a number."},
  };
  for (const Case& c : cases) {
    Solution s = run("brake", braking({{"mu", c.value}}));
    EXPECT_EQ(s.outcome, Outcome::InvalidInput) << c.message;
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(dispatcher->calls, 0);
    // Nothing is reported as read and no output is named, even though v and a came first and were
    // readable.
    EXPECT_TRUE(s.si.empty());
    EXPECT_FALSE(s.solved_for.has_value());
  }
}

// The wording depends on how far reading got. Without a number, the message asks for a number and
// a unit and gives an example in the kind's unit. With a number but an unknown unit, it quotes the
// unit alone. Kind names appear with spaces, so speed_kmh reads "speed kmh".
TEST_F(Solve, UnreadableQuantities) {
  struct Case {
    const char* symbol;
    EngineValue value;
    const char* message;
  } cases[] = {
      {"v", text("fast"), "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", text("km/h"), "cannot read v='km/h': give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", text(""), "cannot read v='': give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", text(" \t"), "cannot read v=' \\t': give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", text("3 furlongs"), "cannot read v='3 furlongs': 'furlongs' is not a unit here; for a speed write m/s."},
      {"v", jv("null"), "cannot read v=null: give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", jv("true"), "cannot read v=true: give a number and a unit of speed (e.g. '3 m/s')."},
      {"v", jv("[3]"), "cannot read v=[3]: give a number and a unit of speed (e.g. '3 m/s')."},
      {"dT", text("x"),
       "cannot read dT='x': give a number and a unit of temperature difference (e.g. '3 K')."},
      {"w", text("-"), "cannot read w='-': give a number and a unit of speed kmh (e.g. '3 km/h')."},
  };
  for (const Case& c : cases) {
    Solution s = run("brake", braking({{c.symbol, c.value}}));
    EXPECT_EQ(s.outcome, Outcome::InvalidInput) << c.message;
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(dispatcher->calls, 0);
  }
}

// These units are known but measure something else, which has its own message. The dimensionless
// kind refuses rad as well, so an angle does not pass as a plain ratio. The text after "like" is
// the kind's own unit, km/h for w and not m/s.
TEST_F(Solve, UnitOfAnotherDimension) {
  struct Case {
    const char* symbol;
    const char* value;
    const char* message;
  } cases[] = {
      {"L", "3 kg", "L is a length: its unit must be like m, not 'kg'."},
      {"w", "3 kg", "w is a speed kmh: its unit must be like km/h, not 'kg'."},
      {"dT", "3 m", "dT is a temperature difference: its unit must be like K, not 'm'."},
      {"r", "3 rad", "r is a ratio: its unit must be like 1, not 'rad'."},
  };
  for (const Case& c : cases) {
    Solution s = run("brake", braking({{c.symbol, text(c.value)}}));
    EXPECT_EQ(s.outcome, Outcome::InvalidInput) << c.message;
    EXPECT_EQ(s.message, c.message);
  }
}

// ---------------------------------------------------------------------------
// Names, required inputs and the order of refusals

TEST_F(Solve, UnknownInputNameListsWhatTheProcedureTakes) {
  Solution s = run("sum", {{"x", text("1 m")}, {"y", text("2 m")}, {"z", text("3 m")}});
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  // Optional inputs are listed too, in the declared order and with their meanings, since any of
  // them may be what the caller had in mind.
  EXPECT_EQ(s.message, "'z' is not an input of sum. It takes: x (first), y (second), label (label), side (side).");
  EXPECT_TRUE(s.si.empty());
  EXPECT_FALSE(s.solved_for.has_value());
  // Names are compared byte for byte; an empty name is unknown too.
  EXPECT_EQ(run("sum", {{"X", 1.0}}).message.rfind("'X' is not an input of sum.", 0), 0u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the message begins with this text.
  EXPECT_EQ(run("sum", {{"", 1.0}}).message.rfind("'' is not an input of sum.", 0), 0u);
}

TEST_F(Solve, MissingInputsAreNamedTogetherInTheProceduresOrder) {
  // An optional input alone: both required ones are missing and are named in one message, so the
  // caller need not ask twice.
  Solution both = run("brake", {{"mu", 0.5}});
  EXPECT_EQ(both.outcome, Outcome::NeedsInput);
  // Symbols are joined with commas and their meanings with semicolons, in the same order. The
  // example is the procedure's structured_example, followed by a full stop.
  EXPECT_EQ(both.message,
            "brake needs v, a (initial speed; deceleration). Example: solve('brake', v='10 m/s', a='2 m/s^2').");
  EXPECT_FALSE(both.value.has_value());
  EXPECT_FALSE(both.unit.has_value());
  EXPECT_TRUE(both.si.empty());

  Solution one = run("brake", {{"a", 3.0}});
  EXPECT_EQ(one.message, "brake needs v (initial speed). Example: solve('brake', v='10 m/s', a='2 m/s^2').");
  EXPECT_EQ(dispatcher->calls, 0);
}

TEST_F(Solve, AnInputGivenAgainDoesNotStandForAMissingOne) {
  // Repeats and optional inputs must not be counted as required ones given.
  const std::string needs_a = "brake needs a (deceleration). Example: solve('brake', v='10 m/s', a='2 m/s^2').";
  // Expected when a is given and v is not, however many other entries the request holds.
  const std::string needs_v = "brake needs v (initial speed). Example: solve('brake', v='10 m/s', a='2 m/s^2').";
  // brake has two required inputs. The first request also has two entries, both for v, so
  // comparing the number of entries with the number required would wrongly accept it.
  struct Case {
    NamedInputs inputs;
    std::string message;  // empty: solved
  } cases[] = {
      {{{"v", 1.0}, {"v", 2.0}}, needs_a},
      {{{"v", 1.0}, {"mu", 0.5}, {"mode", text("dry")}}, needs_a},
      {{{"mode", text("dry")}, {"mode", text("wet")}, {"a", 1.0}}, needs_v},
      {{{"a", 1.0}, {"n", int64_t{2}}, {"cars", text("3")}, {"a", 2.0}}, needs_v},
      {{{"a", 1.0}, {"v", 1.0}, {"v", 2.0}, {"a", 3.0}}, ""},
      {{{"mode", text("dry")}, {"a", 1.0}, {"mu", 0.5}, {"v", 1.0}}, ""},
  };
  for (const Case& c : cases) {
    Solution s = run("brake", c.inputs);
    EXPECT_EQ(s.outcome, c.message.empty() ? Outcome::Solved : Outcome::NeedsInput) << c.message;
    EXPECT_EQ(s.message, c.message);
  }
}

// None of these requests gives both v and a, yet the message is about the bad name or value.
// Inputs are read before missing ones are looked for.
TEST_F(Solve, AnInvalidInputIsReportedBeforeAMissingOne) {
  EXPECT_EQ(run("brake", {{"zz", 1.0}}).message.rfind("'zz' is not an input of brake.", 0), 0u);
  EXPECT_EQ(run("brake", {{"v", text("fast")}}).message.rfind("cannot read v=", 0), 0u);
  EXPECT_EQ(run("brake", {{"mu", text("x")}}).message, "mu='x' is not a number.");
}

TEST_F(Solve, FirstFailingInputInTheGivenOrderWins) {
  // The procedure declares v before L, but the request gives L first and the message is about L.
  // The missing a is not mentioned either.
  Solution s = run("brake", {{"L", text("3 kg")}, {"v", text("fast")}});
  EXPECT_EQ(s.message, "L is a length: its unit must be like m, not 'kg'.");
}

// The second v replaces the value in the first one's place, so si shows v = 2 before a and has no
// third entry.
TEST_F(Solve, AnInputGivenTwiceKeepsItsLastValueAndFirstPlace) {
  Solution s = run("brake", {{"v", text("1 m/s")}, {"a", 3.4}, {"v", text("2 m/s")}});
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_EQ(received("v"), 2.0);
  EXPECT_EQ(s.si, (engine::SiList{{"v", 2.0}, {"a", 3.4}}));
}

TEST_F(Solve, UnknownCapability) {
  // Keys are compared exactly: another case or a trailing space makes the procedure unknown.
  for (const char* key : {"nope", "", "Brake", "brake "}) {
    Solution s = run(key, braking());
    EXPECT_EQ(s.outcome, Outcome::InvalidInput);
    EXPECT_EQ(s.message, "unknown capability '" + std::string(key) + "'");
    EXPECT_FALSE(s.unit.has_value());
    Solution direct;
    // solve_procedure fills a Solution passed in by the caller and must word this refusal as solve
    // does.
    engine::solve_procedure(direct, model, key, braking(), std::nullopt);
    EXPECT_EQ(direct.message, s.message);
  }
}

// ---------------------------------------------------------------------------
// The coercion road

TEST_F(Solve, ChoiceAndIntegerInputsAreCoerced) {
  // A choice is matched without regard to case and handed on in the declared spelling, so "Wet"
  // arrives as "wet". The text "4" for an integer input arrives as an int64.
  Solution s = run("brake", braking({{"mode", text("Wet")}, {"cars", text("4")}}));
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  const model::InputValue& mode = dispatcher->inputs.at("mode");
  // ASSERT first, because std::get throws when the variant holds another type.
  ASSERT_TRUE(std::holds_alternative<std::string>(mode));
  EXPECT_EQ(std::get<std::string>(mode), "wet");
  ASSERT_TRUE(std::holds_alternative<int64_t>(dispatcher->inputs.at("cars")));
  EXPECT_EQ(std::get<int64_t>(dispatcher->inputs.at("cars")), 4);
  // Coerced inputs are no numbers of the si list; a text shows in the input rows.
  EXPECT_EQ(s.si.size(), 2u);
  // The rows are v, a and mode. The coerced integer cars has none: it is not in si, and it is not
  // a text.
  ASSERT_EQ(s.inputs.size(), 3u);
  EXPECT_EQ(s.inputs[2].symbol, "mode");
  EXPECT_EQ(s.inputs[2].text, "wet");
  EXPECT_TRUE(std::isnan(s.inputs[2].value));
}

TEST_F(Solve, CoercionMessagesEndWithAFullStop) {
  // Index 3 is mode in the order of the package text above; an input added before it shifts this
  // number and the 11 used in the next test.
  const model::InputSpec& mode = model.find_procedure("brake")->inputs[3];
  // The expected reason is taken from coerce_input itself, so this test checks what solve adds to
  // it and not the wording of the coercion.
  coerce::Result<model::InputValue> r = coerce::coerce_input(mode, text("icy"));
  ASSERT_FALSE(r.ok());
  ASSERT_FALSE(r.error().is_wrong_shape());
  Solution s = run("brake", braking({{"mode", text("icy")}}));
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  EXPECT_EQ(s.message, r.error().message + ".");
  EXPECT_EQ(dispatcher->calls, 0);
}

TEST_F(Solve, CoercionOfAValuesFormIsWordedWithTypeAndValue) {
  const model::InputSpec& tags = model.find_procedure("brake")->inputs[11];
  // Makes sure that the index still finds the vector input before anything is concluded from it.
  ASSERT_EQ(tags.symbol, "tags");
  const EngineValue value = jv("true");
  coerce::Result<model::InputValue> r = coerce::coerce_input(tags, value);
  ASSERT_FALSE(r.ok());
  ASSERT_TRUE(r.error().is_wrong_shape());
  Solution s = run("brake", braking({{"tags", value}}));
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  // When the form of the value is wrong, solve words the message itself from the symbol, the
  // declared type and the value as input_text shows it.
  EXPECT_EQ(s.message, "tags: expected a vector, got true.");
}

// Expressions work on numbers, so a formula procedure refuses the text input label. A choice is
// let through, although no expression of sum uses side.
TEST_F(Solve, ProcedureThatIsNotNativeTakesNoTypedInputButChoices) {
  Solution s = run("sum", {{"x", 1.0}, {"y", 2.0}, {"label", text("hello")}});
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  EXPECT_EQ(s.message, "label: a text input is not supported by this build.");
  Solution choice = run("sum", {{"x", 1.0}, {"y", 2.0}, {"side", text("left")}});
  EXPECT_EQ(choice.outcome, Outcome::Solved) << choice.message;
}

// ---------------------------------------------------------------------------
// Whole numbers and the dispatcher's answers

TEST_F(Solve, IntegerKindMustBeWhole) {
  // The value was readable, so this refusal has the form of Solution::invalid: the procedure's
  // name in front, the numbers read in si, and solved_for set. For "1/3" that means si holds the
  // fraction which was refused.
  for (EngineValue v : {EngineValue(2.5), EngineValue(text("1/3")), EngineValue(kNaN)}) {
    Solution s = run("brake", braking({{"n", v}}));
    EXPECT_EQ(s.outcome, Outcome::InvalidInput) << engine::input_text(v);
    EXPECT_EQ(s.message, "Brake test: n must be a whole number.");
    EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
    ASSERT_EQ(s.si.size(), 3u);
    EXPECT_EQ(s.si[2].first, "n");
  }
  // Being whole is judged by the value and not by the spelling, so "4.0" passes, and so does
  // negative zero.
  for (EngineValue v : {EngineValue(int64_t{3}), EngineValue(text("4.0")), EngineValue(-0.0)}) {
    EXPECT_EQ(run("brake", braking({{"n", v}})).outcome, Outcome::Solved) << engine::input_text(v);
  }
}

TEST_F(Solve, ValueErrorOfTheProcedureIsInvalidInputWithItsInputs) {
  model::NativeOutcome invalid;
  // The procedure gives a bare reason; solve puts the name before it and the full stop after it.
  invalid.result = model::NativeOutcome::Invalid{"v must be positive"};
  dispatcher->answer = invalid;
  Solution s = run("brake", {{"v", text("-1 m/s")}, {"a", text("3.4 m/s^2")}});
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  EXPECT_EQ(s.message, "Brake test: v must be positive.");
  EXPECT_EQ(s.si, (engine::SiList{{"v", -1.0}, {"a", 3.4}}));
  EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
  EXPECT_FALSE(s.value.has_value());
  EXPECT_FALSE(s.unit.has_value());
  EXPECT_TRUE(s.values.empty());
}

TEST_F(Solve, NotHandledAndNoDispatcherAreInternalErrors) {
  const std::string internal =
      "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
      "question.";
  // A default NativeOutcome means that the dispatcher did not handle the key. For a procedure
  // marked native this is an internal error.
  dispatcher->answer = model::NativeOutcome{};
  Solution s = run("brake", braking());
  EXPECT_EQ(s.outcome, Outcome::InternalError);
  EXPECT_EQ(s.message, internal);
  // The inputs had been read by then, but an internal error shows none of them.
  EXPECT_TRUE(s.si.empty());

  // A model without a dispatcher ends in the same answer; the missing function must not be called.
  model.native = nullptr;
  Solution none = run("brake", braking());
  EXPECT_EQ(none.outcome, Outcome::InternalError);
  EXPECT_EQ(none.message, internal);
}

TEST_F(Solve, RowsKeepTheProceduresOrderAndValues) {
  // The rows come back as the dispatcher ordered them, t first and d last, although the procedure
  // declares d first.
  dispatcher->answer = outputs({{"t", json::Value::number(2.0)},
                                {"extra", json::Value::string("understeer")},
                                {"c", json::Value::number(int64_t{7})},
                                {"d", json::Value::number_text("1e999")}});
  Solution s = run("brake", braking());
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_FALSE(s.value.has_value());  // the primary output is not finite
  ASSERT_EQ(s.values.size(), 4u);
  EXPECT_EQ(s.values[0].symbol, "t");
  EXPECT_EQ(s.values[0].unit, "s");
  EXPECT_EQ(s.values[1].symbol, "extra");
  // A row without an output spec is kept with an empty unit, and its text value is passed through
  // unchanged.
  EXPECT_EQ(s.values[1].unit, "");  // not declared
  EXPECT_EQ(s.values[1].value, json::Value::string("understeer"));
  EXPECT_EQ(s.values[2].unit, "");  // kind "number"
  // The row keeps the number's text even though it is too large to become s.value.
  EXPECT_EQ(s.values[3].value.text(), "1e999");
}

// The dispatcher's residual goes through the same limit as in finish_solved: 2e-9 fails, exactly
// 1e-9 passes, and NaN passes.
TEST_F(Solve, CheckValueOfTheDispatcher) {
  dispatcher->answer = outputs({{"d", json::Value::number(1.0)}}, 2e-9);
  Solution failed = run("brake", braking());
  EXPECT_EQ(failed.outcome, Outcome::InternalError);
  EXPECT_EQ(failed.message, "I computed a value but it did not pass the checks, so I am not showing it.");
  EXPECT_TRUE(failed.values.empty());
  // The two inputs stay visible after a failed check; just the computed numbers are withheld.
  EXPECT_EQ(failed.si.size(), 2u);

  dispatcher->answer = outputs({{"d", json::Value::number(1.0)}}, kNaN);
  EXPECT_EQ(run("brake", braking()).outcome, Outcome::Solved);
  dispatcher->answer = outputs({{"d", json::Value::number(1.0)}}, 1e-9);
  EXPECT_EQ(run("brake", braking()).outcome, Outcome::Solved);
}

// ---------------------------------------------------------------------------
// Procedures that are not native

TEST_F(Solve, OutputExpressionsAndEquations) {
  // Both inputs are brought to metres first: 2 + 3 = 5 for s, and -1 * 2 = -2 for m. The equation
  // s = x + y is then checked against the computed s.
  Solution s = run("sum", {{"x", text("2 m")}, {"y", text("300 cm")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  // sum is not marked native, so its outputs come from the expressions although the model has a
  // dispatcher.
  EXPECT_EQ(dispatcher->calls, 0);
  EXPECT_EQ(s.value, std::optional<double>(5.0));
  ASSERT_EQ(s.values.size(), 2u);
  EXPECT_EQ(s.values[0].symbol, "s");
  EXPECT_EQ(s.values[0].unit, "m");
  EXPECT_EQ(s.values[0].value.to_double(), std::optional<double>(5.0));
  EXPECT_EQ(s.values[1].value.to_double(), std::optional<double>(-2.0));
}

TEST_F(Solve, NegativeZeroOutputIsZero) {
  // In floating point, -1 * 0.0 gives -0.0, which would be shown as "-0.0" unless the sign is
  // dropped.
  Solution zero = run("neg", {{"x", 0.0}});
  ASSERT_EQ(zero.outcome, Outcome::Solved) << zero.message;
  EXPECT_EQ(zero.values.at(0).value.text(), "0.0");
  ASSERT_TRUE(zero.value.has_value());
  // -0.0 == 0.0 is true, so the sign has to be asked for directly.
  EXPECT_FALSE(std::signbit(*zero.value));
}

// The condition is quoted by its text from the package, not rebuilt from the expression. The
// numbers are kept in si so the caller can see which input broke it.
TEST_F(Solve, FailingConditionCarriesItsText) {
  Solution s = run("sum", {{"x", -1.0}, {"y", 2.0}});
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  EXPECT_EQ(s.message, "Sum: the condition x > 0 does not hold for these inputs.");
  EXPECT_EQ(s.si, (engine::SiList{{"x", -1.0}, {"y", 2.0}}));
  EXPECT_EQ(s.solved_for, std::optional<std::string>("s"));
}

// A condition compares diff with zero. For != a tiny difference counts as zero: 1e-11 is
// different, 1e-13 is not. NaN fails ">", and an operator outside the five, such as "==" or an
// empty text, does not hold, not even "==" at 0.
TEST(SolveConditions, EveryOperator) {
  struct Case {
    const char* op;
    double x;
    bool holds;
  } cases[] = {
      {">", 1, true},    {">", 0, false},   {">", -1, false},     {"<", -1, true},   {"<", 0, false},
      {">=", 0, true},   {">=", -1, false}, {"<=", 0, true},      {"<=", 1, false},  {"!=", 1e-11, true},
      {"!=", 1e-13, false}, {"!=", -1, true}, {"==", 0, false},   {"", 1, false},    {">", kNaN, false},
  };
  for (const Case& c : cases) {
    // Each case loads its own small package with the operator spliced in, so the operator passes
    // through the package reader as it would in real data.
    model::Model m = load_model(std::string("{") + kKinds + R"(, "relations": [], "procedures": [
        {"key": "p", "name": "P", "primary": "s",
         "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
         "outputs": [{"symbol": "s", "kind": "number", "meaning": "s", "expr": {"s": "x"}}],
         "conditions": [{"text": "the test", "diff": {"s": "x"}, "op": ")" +
                         c.op + R"("}]}]})");
    Solution s = engine::solve(m, "p", {{"x", c.x}}, std::nullopt);
    // The output expression is just x, so it is the condition that decides between solved and
    // refused.
    EXPECT_EQ(s.outcome == Outcome::Solved, c.holds) << c.op << " " << c.x << ": " << s.message;
    if (!c.holds) {
      EXPECT_EQ(s.message, "P: the condition the test does not hold for these inputs.");
    }
  }
}

TEST_F(Solve, ComplexOutputHasNoRealValue) {
  // (1 - 2)^0.5 is the root of -1 and has no real value. With x = 6 the same expression gives the
  // root of 4, which is 2.
  Solution s = run("root", {{"x", 1.0}, {"y", 2.0}});
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  EXPECT_EQ(s.message, "Root: q has no real value for these inputs.");
  EXPECT_EQ(s.solved_for, std::optional<std::string>("q"));
  EXPECT_EQ(run("root", {{"x", 6.0}, {"y", 2.0}}).value, std::optional<double>(2.0));
}

TEST_F(Solve, OutputBelowTheDoubleRange) {
  // 3 * 1e-200 * 1e-200 is 3e-400, which ordinary doubles would turn into 0 without notice. The
  // message gives the power of ten alone, so the 3 does not appear in it.
  Solution s = run("tiny", {{"x", 3.0}});
  EXPECT_EQ(s.outcome, Outcome::OutOfScope);
  EXPECT_EQ(s.message,
            "Tiny: with these inputs, tiny (t) comes out at about 1e-400 m, smaller than the smallest number this "
            "program can represent (about 1e-308): it is effectively zero.");
  EXPECT_EQ(s.solved_for, std::optional<std::string>("t"));
  // An exact zero is a value, not an underflow.
  Solution zero = run("tiny", {{"x", 0.0}});
  EXPECT_EQ(zero.outcome, Outcome::Solved) << zero.message;
  // With x = 0 the product is zero exactly, which must be told apart from a product that merely
  // became too small.
  EXPECT_EQ(zero.value, std::optional<double>(0.0));
}

TEST_F(Solve, OutputAboveTheDoubleRange) {
  // 1 * 1e200 * 1e200 is 1e400, which a double would hold as infinity. Such a result is out of
  // scope and not invalid input, as the inputs themselves are acceptable.
  Solution s = run("huge", {{"x", 1.0}});
  EXPECT_EQ(s.outcome, Outcome::OutOfScope);
  EXPECT_EQ(s.message,
            "Huge: with these inputs, t (t) comes out at about 1e400 m, larger than the largest number this program "
            "can represent (about 1e308).");
}

TEST_F(Solve, OutputsThatCannotBeComputedAreInternalErrors) {
  // The user sees the same text as when a native procedure is not handled; it does not say that
  // the output lacks an expression.
  const std::string internal =
      "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
      "question.";
  EXPECT_EQ(run("bare", {{"x", 1.0}}).message, internal);   // no expression
}

TEST_F(Solve, EquationsCheckTheOutputs) {
  const std::string check = "I computed a value but it did not pass the checks, so I am not showing it.";
  // The output s = x can be computed, but the equation refers to a symbol that has no value. An
  // equation that cannot be evaluated counts as failed, not as skipped.
  Solution bad = run("badeq", {{"x", 1.0}});  // a side that cannot be evaluated
  EXPECT_EQ(bad.outcome, Outcome::InternalError);
  EXPECT_EQ(bad.message, check);
  // s is 1 while the right side is x + 1 = 2, far beyond the limit.
  Solution off = run("offeq", {{"x", 1.0}});
  EXPECT_EQ(off.outcome, Outcome::InternalError);
  EXPECT_EQ(off.message, check);
  // A failed check still names the output that was sought, unlike the plain internal error.
  EXPECT_EQ(off.solved_for, std::optional<std::string>("s"));
  EXPECT_TRUE(off.values.empty());
  // Far from 1 the residual is relative: 1 in 2e12 passes.
  EXPECT_EQ(run("offeq", {{"x", 1e12}}).outcome, Outcome::Solved);
}

// ---------------------------------------------------------------------------
// The readers

}  // namespace
