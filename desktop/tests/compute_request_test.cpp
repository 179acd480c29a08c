// The compute request built from a form, the typed explanation values, the
// solve response read back, and one computation through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/compute_request.h"
#include "data/builtin_data.h"
#include "data/records.h"
#include "json/json.h"
#include "lib/model_info.h"

namespace {

// Pins down, with exact strings, how a filled-in form turns into request text and typed
// explanation values, and how a JSON reply turns into rows, a message and an explanation. Small
// helpers build the forms and the catalogue; most tests then hand a literal reply to
// read_response, so they need no engine, and run_compute is kept for the cases where the whole
// path matters. The form goes along with the reply, because input meanings, the fallback target
// name and the empty boxes are taken from it. Each test builds its own form, so the tests can run
// in any order.
app::InputField field(std::string name, std::string value, std::string unit, std::string si_unit,
                      std::string kind = "number") {
  app::InputField f;
  f.name = std::move(name);
  f.meaning = "meaning of " + f.name;
  f.value = std::move(value);
  f.unit = std::move(unit);
  f.si_unit = std::move(si_unit);
  f.kind = std::move(kind);
  return f;
}

// Only the speed varies; a stays at 3.4 in its SI unit. The order v, then a matters, since tests
// index the inputs by position and the expected request text lists them in form order.
app::CapabilityForm braking(std::string v, std::string v_unit) {
  app::CapabilityForm form;
  form.key = "transport_braking_distance";
  form.model_id = "transportation";
  form.inputs = {field("v", std::move(v), std::move(v_unit), "m/s"), field("a", "3.4", "m/s^2", "m/s^2")};
  return form;
}

// Values are compared as compact JSON because that tells 7 from "7" and an integer from 1000.0.
// Text that does not read as a value of its kind must come back as a string, unchanged.
TEST(ComputeRequest, TypedValues) {
  struct Case {
    const char* kind;
    const char* value;
    const char* json;  // the typed value as compact JSON
  };
  // TRUE becomes a boolean only under the kind boolean, in any case of letters. Digits alone stay
  // an integer: 007 loses its zeros, -000 keeps its sign, and the 30-digit number must survive
  // whole, which a double or a 64-bit integer could not do. A point or an exponent gives a float,
  // so 1e3 is written 1000.0. 1e999 overflows a double and therefore stays text, as do
  // half-numbers such as e5 and 1.2.3.
  const Case cases[] = {
      {"boolean", "TRUE", "true"},
      {"boolean", "False", "false"},
      {"number", "TRUE", "\"TRUE\""},
      {"boolean", "yes", "\"yes\""},
      {"number", "007", "7"},
      {"number", "+5", "5"},
      {"number", "-000", "-0"},
      {"number", "0", "0"},
      {"integer", "123456789012345678901234567890", "123456789012345678901234567890"},
      {"number", "1e3", "1000.0"},
      {"number", ".5", "0.5"},
      {"number", "-2.50", "-2.5"},
      {"number", "+.5e-1", "0.05"},
      {"number", "1e999", "\"1e999\""},
      {"number", "e5", "\"e5\""},
      {"number", "1,5", "\"1,5\""},
      {"number", "inf", "\"inf\""},
      {"number", "1-2", "\"1-2\""},
      {"number", "1.2.3", "\"1.2.3\""},
      {"number", "-", "\"-\""},
      {"number", "+-5", "\"+-5\""},
      {"text", "north", "\"north\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::write(compute::typed_value(c.kind, c.value)), c.json) << c.kind << " " << c.value;
  }
}

TEST(ComputeRequest, RequestText) {
  // Without a target the member is still sent, as null.
  EXPECT_EQ(compute::build_request(braking("100", "km/h")).text,
            R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})");

  app::CapabilityForm form;
  form.key = "k";
  form.target = "t";
  // Traced for x: the first row alone would give "2.50 m", the later one replaces it with "7 cm",
  // and x still stands before y. The last literal is split in two because a hex escape swallows
  // all hex digits after it, so the 4 would otherwise become part of the escape.
  form.inputs = {
      field("t", "9", "s", "s"),                    // the target: never sent
      field("blank", " \t ", "m", "m"),             // empty: left out
      field("n", "5", "m", "1"),                    // dimensionless: no unit
      field("k", "5", "m", ""),                     // unknown kind: no unit
      field("x", " 2.50 ", " m ", "m"),             // trimmed, one blank between
      field("y", "3", "  ", "m"),                   // a blank unit: the value alone
      field("flag", "TRUE", "", "", "boolean"),     // sent as text all the same
      field("x", "7", "cm", "m"),                   // a repeated name keeps its place, takes the last value
      field("s", "\xC2\xA0" "4\xE2\x80\x83", "", ""),  // Unicode white space is trimmed
  };
  compute::BuiltRequest built = compute::build_request(form);
  EXPECT_EQ(built.text,
            R"({"key":"k","inputs":{"n":"5","k":"5","x":"7 cm","y":"3","flag":"TRUE","s":"4"},"target":"t"})");
  // The same boxes are skipped and merged as in the request text, but here values are typed: the
  // request says "TRUE" and "5", the explanation inputs hold true and 5. A dropped unit is an
  // empty string, not a missing member.
  EXPECT_EQ(json::write(built.explain_inputs),
            R"({"n":{"value":5,"unit":""},"k":{"value":5,"unit":""},"x":{"value":7,"unit":"cm"},)"
            R"("y":{"value":3,"unit":""},"flag":{"value":true,"unit":""},"s":{"value":4,"unit":""}})");

  // With all boxes empty, inputs must still be an object, not null or absent.
  app::CapabilityForm empty;
  empty.key = "k";
  empty.inputs = {field("a", "", "m", "m")};
  EXPECT_EQ(compute::build_request(empty).text, R"({"key":"k","inputs":{},"target":null})");

  // A single x shows the trimming of value and unit, which the repeated x above hides.
  app::CapabilityForm one;
  one.inputs = {field("x", " 2.50 ", " m ", "m")};
  EXPECT_EQ(json::write(compute::build_request(one).explain_inputs), R"({"x":{"value":2.5,"unit":"m"}})");
}

// A small catalogue of the key "k": outputs d and t, and templates.
data::ModelCatalogue small_catalogue(std::optional<std::string> standard, std::optional<std::string> short_) {
  data::ModelCatalogue cat;
  data::CapData cap;
  cap.name = "K";
  cap.outputs = {{"d", "distance (m)", "m"}, {"t", "time (s)", "s"}};
  cat.caps["k"] = cap;
  // The entry is made even when both templates are absent, so that case tests an entry without
  // templates rather than a key that is not found.
  cat.explain["k"] = data::Explain{std::move(standard), std::move(short_)};
  return cat;
}

// The key must match the one in small_catalogue, or neither output meanings nor templates would be
// found. The value of v also feeds the {in:v} placeholder.
app::CapabilityForm k_form() {
  app::CapabilityForm form;
  form.key = "k";
  form.inputs = {field("v", "20", "m/s", "m/s")};
  return form;
}

TEST(ComputeRequest, ResponsesThatAreNotSolved) {
  const app::CapabilityForm form = k_form();
  const json::Value no_inputs = json::Value::object();
  struct Case {
    const char* response;
    const char* outcome;
    const char* message;
  };
  // An outcome that is absent or not a string becomes INTERNAL_ERROR, while an empty string is
  // kept as it is. The match is exact, so lower-case "solved" does not count as solved. A message
  // of 7 is dropped. The last reply carries a value, rows, a name and assumptions, and none of
  // them may reach the result.
  const Case cases[] = {
      {"not json", "INTERNAL_ERROR", ""},
      {R"({"message":"m"})", "INTERNAL_ERROR", "m"},
      {R"({"outcome":5,"message":7})", "INTERNAL_ERROR", ""},
      {R"({"outcome":"","message":"x"})", "", "x"},
      {R"({"outcome":"solved"})", "solved", ""},
      {R"({"outcome":"NEEDS_INPUT","message":"Give v.","value":3,"values":[["d",3,"m"]],"name":"n",)"
       R"("assumptions":["a"]})",
       "NEEDS_INPUT", "Give v."},
  };
  for (const Case& c : cases) {
    app::ComputeResult r = compute::read_response(c.response, form, nullptr, no_inputs, 4.5);
    EXPECT_EQ(r.outcome, c.outcome) << c.response;
    EXPECT_EQ(r.message, c.message) << c.response;
    EXPECT_FALSE(r.solved) << c.response;
    EXPECT_TRUE(r.rows.empty() && r.text.empty() && r.assumptions.empty() && !r.explanation) << c.response;
    EXPECT_EQ(r.elapsed_ms, 4.5);
  }
}

// A value box that holds a number with its own unit is read in that unit,
// whatever its unit box says; a value that is no number is sent as typed.
TEST(ComputeRequest, AValueWithItsOwnUnit) {
  struct Case {
    const char* value;
    const char* number;  // nullptr: the value holds no unit of its own
    const char* unit;
  };
  // The number comes back as typed, so -2.5e1 and 1,500 keep their spelling, and the unit keeps
  // its case. The blank between them is optional: 100km/h splits too. A number must come first,
  // and 5em and 3,4 count as having no unit of their own.
  const Case cases[] = {
      {"100 km/h", "100", "km/h"},   {" -2.5e1  mph ", "-2.5e1", "mph"}, {".5 m/s", ".5", "m/s"},
      {"100", nullptr, nullptr},     {"fast", nullptr, nullptr},         {"km/h 100", nullptr, nullptr},
      {"100km/h", "100", "km/h"},    {"5em", nullptr, nullptr},          {"", nullptr, nullptr},
      {"1,500 vph", "1,500", "vph"}, {"3,4", nullptr, nullptr},          {"60 KM/H", "60", "KM/H"},
  };
  for (const Case& c : cases) {
    std::optional<compute::OwnUnit> own = compute::own_unit(c.value);
    // Stops the test on a mismatch, so that own is never read when empty and the null expectations
    // are never compared with a string.
    ASSERT_EQ(own.has_value(), c.number != nullptr) << c.value;
    if (!own) continue;
    EXPECT_EQ(own->number, c.number) << c.value;
    EXPECT_EQ(own->unit, c.unit) << c.value;
  }

  // The unit box says m/s, yet the request must read "100 km/h", not "100 km/h m/s", and the
  // explanation must name the same unit.
  compute::BuiltRequest built = compute::build_request(braking("100 km/h", "m/s"));
  EXPECT_EQ(built.text,
            R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})");
  EXPECT_EQ(json::write(built.explain_inputs),
            R"({"v":{"value":100,"unit":"km/h"},"a":{"value":3.4,"unit":"m/s^2"}})");
  EXPECT_EQ(compute::build_request(braking("fast", "m/s")).text,
            R"({"key":"transport_braking_distance","inputs":{"v":"fast","a":"3.4 m/s^2"},"target":null})");

  // The form takes the unit into the unit box; a dimensionless value keeps
  // its percent sign, which the engine reads.
  app::CapabilityForm form = braking(" 100 km/h ", "m/s");
  form.inputs.push_back(field("G", "3 %", "", "1"));
  // Changes the form in place. Inputs without a unit of their own, such as a, must come through
  // untouched.
  compute::take_own_units(form);
  EXPECT_EQ(form.inputs[0].value, "100");
  EXPECT_EQ(form.inputs[0].unit, "km/h");
  EXPECT_EQ(form.inputs[1].value, "3.4");
  EXPECT_EQ(form.inputs[1].unit, "m/s^2");
  EXPECT_EQ(form.inputs[2].value, "3 %");

  // Through the engine: solved in km/h, the same as 100 over km/h.
  const compute::Computation typed = compute::run_compute(model::BUILTIN, braking("100 km/h", "m/s"));
  const compute::Computation boxed = compute::run_compute(model::BUILTIN, braking("100", "km/h"));
  ASSERT_TRUE(typed.result.solved) << typed.result.message;
  ASSERT_FALSE(typed.result.rows.empty());
  // The full values are compared, since the shortened ones could agree while the results differ.
  EXPECT_EQ(typed.result.rows[0].full_value, boxed.result.rows[0].full_value);
}

// An empty required box: the result names the box and its meaning, in words
// about the form, and lists it for the page to outline.
TEST(ComputeRequest, AMissingValueIsNamedByItsBox) {
  app::CapabilityForm form = braking("", "m/s");
  // Only required boxes are reported as missing, so the flag is set here explicitly.
  for (app::InputField& f : form.inputs) f.required = true;
  const json::Value no_inputs = json::Value::object();
  app::ComputeResult r = compute::read_response(
      R"({"outcome":"NEEDS_INPUT","message":"transport_braking_distance needs v (initial speed). Example: solve('x')."})",
      form, nullptr, no_inputs, 1.0);
  EXPECT_EQ(r.outcome, "NEEDS_INPUT");
  EXPECT_EQ(r.missing, std::vector<std::string>{"v"});
  // The reply's own message is replaced, because its solve('x') example means nothing to someone
  // filling in a form.
  EXPECT_EQ(r.message, "The box of v (meaning of v) is empty: type a value in it, then press Compute.");

  // A box holding only a blank counts as empty, and the names are listed in form order.
  form.inputs[1].value = " ";
  const compute::Computation both = compute::run_compute(model::BUILTIN, form);
  EXPECT_EQ(both.result.outcome, "NEEDS_INPUT");
  EXPECT_EQ(both.result.missing, (std::vector<std::string>{"v", "a"}));
  EXPECT_EQ(both.result.message,
            "The boxes of v (meaning of v) and a (meaning of a) are empty: type a value in each, then press Compute.");
  EXPECT_EQ(both.result.message.find("solve("), std::string::npos);

  // The target's box is never missing; an optional one is not either.
  form.target = "v";
  // Both boxes are still empty here, but v is now the target and a is optional, so nothing is
  // missing.
  form.inputs[1].required = false;
  EXPECT_TRUE(compute::read_response(R"({"outcome":"NEEDS_INPUT","message":"m"})", form, nullptr, no_inputs, 1.0)
                  .missing.empty());
}

TEST(ComputeRequest, SolvedRows) {
  app::CapabilityForm form = k_form();
  data::ModelCatalogue cat = small_catalogue(std::nullopt, std::nullopt);
  const json::Value none = json::Value::object();
  app::ComputeResult r = compute::read_response(
      R"({"outcome":"SOLVED","message":"","values":[["d",113.471314452,"m"],["v",20,"m/s"],["n",null,"1"],)"
      R"(["ok",true,""],["list",[1,2.5],""],["s","north"],[5,1e999]],"name":"N","equation":"N",)"
      R"("assumptions":["v > 0",3,"a > 0"]})",
      form, &cat, none, 1.0);
  ASSERT_TRUE(r.solved);
  struct Row {
    const char *name, *meaning, *value, *full, *unit;
  };
  // The value is shortened for display, while the full one keeps the digits of the reply, even
  // 1e999 where the display says inf. The meaning of d comes from the catalogue and that of v from
  // the form; other names get none. The unit "1" is shown as nothing, and a row without a unit is
  // accepted. A name that is not a string, like the 5, leaves the name empty but keeps the row.
  const Row rows[] = {
      {"d", "distance (m)", "113.471", "113.471314452", "m"},
      {"v", "meaning of v", "20", "20", "m/s"},
      {"n", "", "none", "null", ""},
      {"ok", "", "true", "true", ""},
      {"list", "", "[1, 2.5]", "[1,2.5]", ""},
      {"s", "", "north", "north", ""},
      {"", "", "inf", "1e999", ""},
  };
  ASSERT_EQ(r.rows.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(r.rows[i].name, rows[i].name) << i;
    EXPECT_EQ(r.rows[i].meaning, rows[i].meaning) << i;
    EXPECT_EQ(r.rows[i].value, rows[i].value) << i;
    EXPECT_EQ(r.rows[i].full_value, rows[i].full) << i;
    EXPECT_EQ(r.rows[i].unit, rows[i].unit) << i;
  }
  // Name and equation are both "N", so the line shows it once instead of "N: N".
  EXPECT_EQ(r.text, "N");
  // The 3 among the assumptions is not a string and is skipped.
  EXPECT_EQ(r.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  EXPECT_FALSE(r.explanation) << "a catalogue without templates gives none";
}

TEST(ComputeRequest, SingleValueAndTheLine) {
  app::CapabilityForm form = k_form();
  const json::Value none = json::Value::object();
  struct Case {
    const char* response;
    std::optional<std::string> form_target;
    const char* row_name;  // nullptr: no row
    const char* text;
  };
  // Without usable rows, the single value makes one row. Its name is the reply's target, else the
  // form's, else "value"; a null value makes no row. Values given as an object are ignored in
  // favour of the single value. The line joins name and equation with a colon, drops the colon
  // when there is no equation, and keeps it when only the name is absent.
  const Case cases[] = {
      {R"({"outcome":"SOLVED","values":[],"value":2,"target":"d","unit":"m","name":"N","equation":"E"})",
       std::nullopt, "d", "N: E"},
      {R"({"outcome":"SOLVED","value":2,"name":"N","equation":""})", "t", "t", "N"},
      {R"({"outcome":"SOLVED","value":2,"equation":"E"})", std::nullopt, "value", ": E"},
      {R"({"outcome":"SOLVED","value":null,"name":"N"})", std::nullopt, nullptr, "N"},
      {R"({"outcome":"SOLVED","values":{"d":1},"value":3})", std::nullopt, "value", ""},
  };
  for (const Case& c : cases) {
    // The form is shared by all cases, so the target is set each time, also to none, to keep one
    // case from leaking into the next.
    form.target = c.form_target;
    app::ComputeResult r = compute::read_response(c.response, form, nullptr, none, 0.0);
    ASSERT_TRUE(r.solved);
    if (c.row_name) {
      ASSERT_EQ(r.rows.size(), 1u) << c.response;
      EXPECT_EQ(r.rows[0].name, c.row_name) << c.response;
    } else {
      EXPECT_TRUE(r.rows.empty()) << c.response;
    }
    EXPECT_EQ(r.text, c.text) << c.response;
  }
}

TEST(ComputeRequest, Explanation) {
  app::CapabilityForm form = k_form();
  // The typed inputs come from build_request rather than a literal, so the test also covers that
  // its output fits what the templates read.
  compute::BuiltRequest built = compute::build_request(form);
  const char* response = R"({"outcome":"SOLVED","values":[["d",12.5,"m"],["n",3,"1"]]})";
  struct Case {
    std::optional<std::string> standard, short_;
    std::optional<std::string> expected;
  };
  // The standard text wins only if it is not empty and all its placeholders resolve; otherwise the
  // short one is tried under the same condition, and failing both there is no explanation. In the
  // first case {in:v} gives 20 m/s and {out:d} gives 12.5 m, both with units, while {val:n} gives
  // the bare 3. One unknown name, as in {in:missing}, discards the whole template.
  const Case cases[] = {
      {"From {in:v}: {out:d}, {val:n}.", "short {out:d}", "From 20 m/s: 12.5 m, 3."},
      {"", "short {out:d}", "short 12.5 m"},
      {std::nullopt, "short {out:d}", "short 12.5 m"},
      {"{in:missing}", "short {unit:d}", "short m"},
      {"{in:missing}", "{out:gone}", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    data::ModelCatalogue cat = small_catalogue(c.standard, c.short_);
    app::ComputeResult r = compute::read_response(response, form, &cat, built.explain_inputs, 0.0);
    EXPECT_EQ(r.explanation, c.expected) << c.standard.value_or("(none)");
  }
}

TEST(ComputeRequest, TheWorkedBrakingExampleThroughTheEngine) {
  // This is 100 km/h in m/s. The expected distance is v squared over 2a: 771.605 / 6.8 = 113.471.
  app::CapabilityForm form = braking("27.77777777777778", "m/s");
  compute::Computation c = compute::run_compute(model::BUILTIN, form);
  EXPECT_EQ(c.request,
            R"({"key":"transport_braking_distance","inputs":{"v":"27.77777777777778 m/s","a":"3.4 m/s^2"},)"
            R"("target":null})");
  ASSERT_TRUE(c.result.solved) << c.result.message;
  ASSERT_GE(c.result.rows.size(), 1u);
  EXPECT_EQ(c.result.rows[0].name, "d");
  EXPECT_EQ(c.result.rows[0].value, "113.471");
  EXPECT_EQ(c.result.rows[0].full_value, "113.471314452");
  EXPECT_EQ(c.result.rows[0].unit, "m");
  EXPECT_EQ(c.result.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  ASSERT_TRUE(c.result.explanation.has_value());
  // Looks only for the shortened distance with its unit, so the catalogue's wording can change
  // without breaking the test.
  EXPECT_NE(c.result.explanation->find("113.471 m"), std::string::npos) << *c.result.explanation;
  EXPECT_GT(c.result.elapsed_ms, 0.0);

  // A value that is no number is not stopped while the request is built; the refusal shows up in
  // the result, with a message for the user.
  app::CapabilityForm bad = braking("fast", "m/s");
  compute::Computation refused = compute::run_compute(model::BUILTIN, bad);
  EXPECT_FALSE(refused.result.solved);
  EXPECT_EQ(refused.result.outcome, "INVALID_INPUT");
  EXPECT_FALSE(refused.result.message.empty());
}

}  // namespace
