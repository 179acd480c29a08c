// Tests of explanation templates: placeholders, where each prefix looks,
// units, value texts, and templates that cannot be filled.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/explain.h"
#include "json/json.h"

namespace {

// A gtest ASSERT needs a function returning void, so a bad literal is recorded with EXPECT and the
// caller goes on with a default json::Value. Its own check may then fail a second time for the
// same cause.
json::Value parse(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << err.to_string() << " in " << text;
  return v ? *v : json::Value();
}

// Parsed on the first call and shared afterwards, so the EXPECT in parse runs inside a test. The
// name v1 stands on both sides with different values and units (1 m/s as an input, 2 km/h as an
// output), which lets a filled text show where the lookup went. The entries none, novalue and bad
// exist to make a fill fail.
const json::Value& braking_values() {
  static const json::Value v = parse(R"({
    "inputs": {"v": {"value": 100, "unit": "km/h"}, "a": {"value": 3.4, "unit": "m/s^2"},
               "v1": {"value": 1, "unit": "m/s"}, "mu": {"value": 0.7, "unit": "1"},
               "mode": {"value": "front", "unit": null}},
    "outputs": {"d": {"value": 123.456789, "unit": "m"}, "t": {"value": 8.16993464052, "unit": "s"},
                "v1": {"value": 2, "unit": "km/h"}, "zeta": {"value": 0.25, "unit": "1"},
                "ok": {"value": true}, "path": {"value": [1, 2]}, "z": {"value": {"re": 1, "im": -2}},
                "none": {"value": null, "unit": "m"}, "novalue": {"unit": "m"}, "bad": 5,
                "n5": {"value": 3, "unit": 5}, "arr": {"value": 3, "unit": ["m"]}}
  })");
  return v;
}

// Binds a template to the shared braking values. Tests that need a values object of another shape
// call explain::fill_template themselves.
std::optional<std::string> fill(std::string_view tmpl) { return explain::fill_template(tmpl, braking_values()); }

// Numbers with a fraction come out with six significant digits: 123.456789 becomes 123.457 and
// 8.16993464052 becomes 8.16993. The unit follows after one space, while text outside the braces,
// UTF-8 included, is copied unchanged.
TEST(ExplainFill, FillsEveryPrefix) {
  struct Case {
    const char* tmpl;
    const char* want;
  } cases[] = {
      {"{out:d}", "123.457 m"},
      {"The braking distance is {out:d} and the time is {out:t}.",
       "The braking distance is 123.457 m and the time is 8.16993 s."},
      {"From {in:v} at {in:a}", "From 100 km/h at 3.4 m/s^2"},
      // "in" looks among the inputs only; "val" and "unit" among the outputs first.
      {"{in:v1}", "1 m/s"},
      {"{val:v1}", "2 km/h"},
      {"{unit:v1}", "km/h"},
      {"{val:v} / {unit:a}", "100 km/h / m/s^2"},
      {"{val:mode}", "front"},
      // A unit "1" is no unit.
      {"{out:zeta}", "0.25"},
      {"{in:mu}", "0.7"},
      {"{out:ok}", "yes"},
      {"{out:path}", "[1, 2]"},
      {"{out:z}", "1 - 2i"},
      // A unit that is not a text is its JSON text.
      {"{out:n5}", "3 5"},
      {"{unit:arr}", R"(["m"])"},
      {"", ""},
      {"no placeholders at all", "no placeholders at all"},
      {"Größe {out:d} – fertig", "Größe 123.457 m – fertig"},
      {"{out:d}{out:t}", "123.457 m8.16993 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.tmpl), std::optional<std::string>(c.want)) << c.tmpl;
}

// A malformed placeholder is ordinary text and the fill still succeeds, unlike a well-formed one
// whose name cannot be found. Prefixes are case-sensitive, a name may not start with a digit, and
// spaces, hyphens and non-ASCII letters are refused.
TEST(ExplainFill, MalformedPlaceholdersStayAsWritten) {
  for (const char* t : {"{x:d}", "{out:}", "{out:1a}", "{out:d", "{", "{}", "{:d}", "{out d}", "{Out:d}",
                        "{out:a-b}", "{out:d:e}", "{ out:d}", "{out: d}", "{unit:}", "a { b } c", "{out:é}"}) {
    EXPECT_EQ(fill(t), std::optional<std::string>(t)) << t;
  }
}

// After a brace that opens nothing, the scan resumes just behind it. In "{{out:d}}" the first
// brace is kept, the second opens the placeholder, and the last "}" is left over as text, giving
// "{123.457 m}".
TEST(ExplainFill, MalformedThenWellFormed) {
  struct Case {
    const char* tmpl;
    const char* want;
  } cases[] = {
      {"{{out:d}}", "{123.457 m}"},
      {"{x:d} is {out:d}", "{x:d} is 123.457 m"},
      // The first ":" after "{a" lies inside the later placeholder, so "{a"
      // is ordinary text and the scan goes on from there.
      {"{a} then {out:t}", "{a} then 8.16993 s"},
      {"{out:1} {out:t", "{out:1} {out:t"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.tmpl), std::optional<std::string>(c.want)) << c.tmpl;
}

// One placeholder that is well formed but has nothing to show voids the whole result. The last
// case proves it: {out:d} could be filled, yet no partial text is returned.
TEST(ExplainFill, WholeFillGivesNothing) {
  for (const char* t : {
           "{out:missing}",
           "{out:v}",         // an input, not an output
           "{in:d}",          // an output, not an input
           "{in:zeta}",       // ditto
           "{unit:zeta}",     // unit "1"
           "{unit:mu}",       // unit "1"
           "{unit:ok}",       // no unit
           "{unit:mode}",     // null unit
           "{out:none}",      // null value
           "{out:novalue}",   // no value
           "{val:bad}",       // entry not an object
           "{unit:bad}",      // entry not an object
           "fine {out:d} then {out:missing}",
       }) {
    EXPECT_EQ(fill(t), std::nullopt) << t;
  }
}

// A template without placeholders fills even when there are no values to look in. When "outputs"
// is not an object, "val" moves on to the inputs, so the inputs' 1 is found behind "outputs": 5.
TEST(ExplainFill, ValuesObjectOfOtherShapes) {
  EXPECT_EQ(explain::fill_template("{out:d}", json::Value()), std::nullopt);
  EXPECT_EQ(explain::fill_template("plain", json::Value()), std::optional<std::string>("plain"));
  EXPECT_EQ(explain::fill_template("{in:d}", parse(R"({"inputs": [1], "outputs": {"d": {"value": 1}}})")),
            std::nullopt);
  EXPECT_EQ(explain::fill_template("{val:d}", parse(R"({"inputs": {"d": {"value": 1}}, "outputs": 5})")),
            std::optional<std::string>("1"));
  // An output entry that is not an object stops "val"; the inputs are not tried.
  EXPECT_EQ(explain::fill_template("{val:d}", parse(R"({"inputs": {"d": {"value": 1}}, "outputs": {"d": 2}})")),
            std::nullopt);
}

// The argument is the text after the opening brace, and length counts from there through the
// closing one: "out:d}" is 6, and "unit:_Speed_2}" is 5 + 8 + 1 = 14. A caller can skip the
// placeholder by that amount.
TEST(ExplainPlaceholder, Parse) {
  auto p = explain::parse_placeholder("out:d} rest");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->prefix, "out");
  EXPECT_EQ(p->name, "d");
  EXPECT_EQ(p->length, 6u);
  p = explain::parse_placeholder("unit:_Speed_2}");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->prefix, "unit");
  EXPECT_EQ(p->name, "_Speed_2");
  EXPECT_EQ(p->length, 14u);
  // Only the text up to the first "}" counts.
  p = explain::parse_placeholder("val:a}{b}");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->length, 6u);
  // "out:d" fails for want of a closing brace, and in "out}:d}" the first "}" comes before the
  // colon, so no name is left.
  for (const char* t : {"", "out", "out:d", "x:d}", "out:}", "out:9}", "in:a b}", ":d}", "out}:d}"}) {
    EXPECT_FALSE(explain::parse_placeholder(t).has_value()) << t;
  }
}

// Numbers written with a point or an exponent follow the six-digit %g pattern: 1E5 prints as
// 100000, but 1e6 reaches the precision and turns into 1e+06. A null at any depth shown here voids
// the whole text. An object counts as complex only with exactly the keys re and im, in either
// order; if one of them is then not a number there is no text, rather than the braces form.
TEST(ExplainValueText, EveryKindOfValue) {
  struct Case {
    const char* json;
    std::optional<std::string> want;
  } cases[] = {
      {"null", std::nullopt},
      {"true", "yes"},
      {"false", "no"},
      {"123.456789", "123.457"},
      {"2.0", "2"},
      {"1E5", "100000"},
      {"1e6", "1e+06"},
      {"0.0001", "0.0001"},
      {"1e-7", "1e-07"},
      {"-2.5e-3", "-0.0025"},
      {"-0.0", "-0"},
      {"1e999", "inf"},
      // Integers keep their text.
      {"42", "42"},
      {"-7", "-7"},
      {"-0", "0"},
      {"0", "0"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {R"("front")", "front"},
      {R"("")", ""},
      {"[1, 2]", "[1, 2]"},
      {"[]", "[]"},
      {"[1.5, true, \"a\", [2]]", "[1.5, yes, a, [2]]"},
      {"[1, null]", std::nullopt},
      {R"({"re": 1, "im": -2})", "1 - 2i"},
      {R"({"im": 2.5, "re": -1})", "-1 + 2.5i"},
      {R"({"re": 0.5, "im": -0.0})", "0.5 - 0i"},
      {R"({"re": 1.23456789, "im": 0})", "1.23457 + 0i"},
      {R"({"re": 1, "im": 1e999})", "1 + infi"},
      {R"({"re": "1", "im": 2})", std::nullopt},
      {R"({"re": 1, "im": null})", std::nullopt},
      {R"({"re": 1})", "{re: 1}"},
      {R"({"re": 1, "re": 2})", "{re: 1, re: 2}"},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {R"({"a": 1.5, "b": [false]})", "{a: 1.5, b: [no]}"},
      {R"({"a": null})", std::nullopt},
      {"{}", "{}"},
  };
  // Comparing optionals keeps the empty string, which is a valid text, apart from nullopt, which
  // means no text.
  for (const Case& c : cases) EXPECT_EQ(explain::value_text(parse(c.json)), c.want) << c.json;
}

}  // namespace
