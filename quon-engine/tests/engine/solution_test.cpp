// Tests of the Solution builders, of the value texts that messages quote and
// of the solve response.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/solution.h"
#include "json/json.h"
#include "model/record.h"

namespace {

using engine::EngineValue;
using engine::Outcome;
using engine::Solution;
using engine::ValueRow;

// A parse failure is recorded with the parser's own message and a default value is returned, so
// the calling test runs on. That default reads as JSON null, so a mistyped fixture also shows up
// as null in later comparisons.
json::Value parse(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << err.to_string();
  return v ? *v : json::Value();
}

// Sets the name and the unit text and leaves the other members of the kind at their defaults,
// which is enough for tests that look a unit up by kind name.
model::Kind kind(std::string name, std::string unit) {
  model::Kind k;
  k.name = std::move(name);
  k.unit = std::move(unit);
  return k;
}

// A model with one procedure at index 0, the one finish picks by default. Its inputs name the
// kinds "text" and "number", which are absent from m.kinds, so looking up their units has to cope
// with a missing entry. The choice input stands between a and n, yet the tests expect its row
// last.
model::Model braking_model() {
  model::Model m;
  for (auto [name, unit] : std::vector<std::pair<std::string, std::string>>{
           {"length", "m"}, {"time", "s"}, {"speed", "m/s"}, {"acceleration", "m/s^2"}, {"damping_ratio", "1"}}) {
    m.kinds.emplace(name, kind(name, unit));
  }
  model::Procedure p;
  p.key = "transport_braking_distance";
  p.name = "Braking distance from speed and deceleration";
  p.method = "d = v^2 / (2a), t = v / a";
  // finish_solved picks the answer by this symbol: it selects the value row, the output spec that
  // gives unit and phrase, and the texts of solved_for and target.
  p.primary = "d";
  p.assumptions = {"v > 0", "a > 0"};
  p.native = true;
  p.inputs = {model::InputSpec{.symbol = "v", .kind = "speed", .meaning = "speed"},
              model::InputSpec{.symbol = "a", .kind = "acceleration", .meaning = "deceleration"},
              model::InputSpec{.symbol = "mode", .kind = "text", .meaning = "mode", .type = "choice"},
              model::InputSpec{.symbol = "n", .kind = "number", .meaning = "count"}};
  // The meaning of the primary output becomes the phrase of the solution, bracketed unit included;
  // the kind gives the separate unit field.
  p.outputs = {model::OutputSpec{.symbol = "d", .kind = "length", .meaning = "braking distance (m)"},
               model::OutputSpec{.symbol = "t", .kind = "time", .meaning = "time to stop (s)"}};
  m.procedures.push_back(std::move(p));
  return m;
}

// The row for t is fixed so that a test varies the primary output alone. The usual numbers fit the
// inputs: 27.7778^2 / (2 * 3.4) is about 113.471 and 27.7778 / 3.4 is about 8.16993.
std::vector<ValueRow> rows(std::string_view d_json) {
  return {ValueRow{"d", parse(d_json), "m"}, ValueRow{"t", parse("8.16993464052"), "s"}};
}

// 100 km/h in SI units, 100 / 3.6 = 27.77777777777778, with a deceleration of 3.4 m/s^2.
const engine::SiList kSi = {{"v", 27.77777777777778}, {"a", 3.4}};

// The numbers read: two declared inputs, one of kind "number" and one the
// procedure does not declare.
const engine::SiList kNumbers = {{"v", 27.77777777777778}, {"a", 3.4}, {"n", 2.0}, {"zz", 0.5}};

// Runs finish_solved on an empty Solution with the fixed kNumbers and one text input, mode.
// Without proc the model's first procedure is used; a test passes its own altered copy to vary the
// primary or the outputs. Rows are taken by value and moved on, so a caller must build them again
// for a second call.
Solution finish(const model::Model& m, std::vector<ValueRow> r, double check,
                const model::Procedure* proc = nullptr) {
  const model::Procedure& p = proc != nullptr ? *proc : m.procedures.at(0);
  Solution s;
  engine::finish_solved(s, p, std::move(r), check, kNumbers, {{"mode", "front"}}, m);
  return s;
}

// ---------------------------------------------------------------------------
// Outcome codes and the failure forms

TEST(Outcome, Codes) {
  // write_response puts these texts into the "outcome" member, so changing a spelling here changes
  // the JSON that callers read.
  EXPECT_EQ(engine::outcome_code(Outcome::Solved), "SOLVED");
  EXPECT_EQ(engine::outcome_code(Outcome::NeedsInput), "NEEDS_INPUT");
  EXPECT_EQ(engine::outcome_code(Outcome::InvalidInput), "INVALID_INPUT");
  EXPECT_EQ(engine::outcome_code(Outcome::OutOfScope), "OUT_OF_SCOPE");
  EXPECT_EQ(engine::outcome_code(Outcome::InternalError), "INTERNAL_ERROR");
  EXPECT_EQ(engine::outcome_code(Outcome::Ambiguous), "AMBIGUOUS");
  EXPECT_EQ(engine::outcome_code(Outcome::UnrecognizedFormat), "UNRECOGNIZED_FORMAT");
}

// Checks what a failure without a procedure leaves unset; outcome and message are for the caller
// to check. An absent unit is not the same as an empty one: finish_solved gives a unit that is
// present but "" when the kind has none. Solution::invalid cannot be checked with this, because it
// keeps si and solved_for.
void expect_bare(const Solution& s) {
  EXPECT_FALSE(s.value.has_value());
  EXPECT_TRUE(s.si.empty());
  EXPECT_TRUE(s.values.empty());
  EXPECT_TRUE(s.assumptions.empty());
  EXPECT_TRUE(s.inputs.empty());
  EXPECT_EQ(s.phrase, "");
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.equation, "");
  EXPECT_FALSE(s.unit.has_value());
  EXPECT_FALSE(s.solved_for.has_value());
  EXPECT_FALSE(s.target.has_value());
}

// The message is stored exactly as given, with no name put in front and no full stop added, unlike
// the message of Solution::invalid.
TEST(SolutionBuilders, Failure) {
  Solution s = Solution::failure(Outcome::NeedsInput, "k needs v (speed). Example: x.");
  EXPECT_EQ(s.outcome, Outcome::NeedsInput);
  EXPECT_EQ(s.message, "k needs v (speed). Example: x.");
  expect_bare(s);
}

// The builder takes no detail at all, so the user sees one fixed text whatever went wrong. The
// solve tests compare against the same words.
TEST(SolutionBuilders, InternalError) {
  Solution s = Solution::internal_error();
  EXPECT_EQ(s.outcome, Outcome::InternalError);
  EXPECT_EQ(s.message,
            "Internal error: this is a defect in the engine, not a property of your question. Please report it "
            "with the question.");
  expect_bare(s);
}

// An invalid answer still tells which numbers were read and which output was sought, but target
// stays unset, and so do the name and the phrase.
TEST(SolutionBuilders, InvalidKeepsSiAndPrimary) {
  model::Model m = braking_model();
  Solution s = Solution::invalid(m.procedures[0], kSi, "speed must be positive");
  EXPECT_EQ(s.outcome, Outcome::InvalidInput);
  // Built as the procedure's name, a colon, the reason and a full stop. The reason is therefore
  // handed over without its own stop, or the message would end in two.
  EXPECT_EQ(s.message, "Braking distance from speed and deceleration: speed must be positive.");
  EXPECT_EQ(s.si, kSi);
  EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
  EXPECT_FALSE(s.value.has_value());
  EXPECT_FALSE(s.unit.has_value());
  EXPECT_FALSE(s.target.has_value());
  EXPECT_TRUE(s.values.empty());
  EXPECT_TRUE(s.assumptions.empty());
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.phrase, "");
}

// ---------------------------------------------------------------------------
// finish_solved

TEST(FinishSolved, SolvedWithEveryField) {
  model::Model m = braking_model();
  Solution s = finish(m, rows("113.471314452"), 0.0);
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_EQ(s.message, "");
  ASSERT_TRUE(s.value.has_value());
  EXPECT_EQ(*s.value, 113.471314452);
  // ASSERT ends the test here when the size is wrong, so the indexing below cannot run past the
  // end of the list.
  ASSERT_EQ(s.values.size(), 2u);
  EXPECT_EQ(s.values[0].symbol, "d");
  // The row keeps the JSON number as it was written; the double in s.value is read from it
  // separately.
  EXPECT_EQ(s.values[0].value.text(), "113.471314452");
  EXPECT_EQ(s.values[1].unit, "s");
  EXPECT_EQ(s.unit, std::optional<std::string>("m"));
  EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
  // finish_solved is given no target, so the field is filled from the primary output, just like
  // solved_for.
  EXPECT_EQ(s.target, std::optional<std::string>("d"));
  EXPECT_EQ(s.si, kNumbers);
  EXPECT_EQ(s.phrase, "braking distance (m)");
  EXPECT_EQ(s.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  EXPECT_EQ(s.name, "Braking distance from speed and deceleration");
  EXPECT_EQ(s.equation, "d = v^2 / (2a), t = v / a");

  // Numbers in the numeric order, each with its kind's unit, then the texts.
  ASSERT_EQ(s.inputs.size(), 5u);
  // Five rows come from the four entries of kNumbers and the one text. The unit is found through
  // the input's kind: v is declared as "speed", whose unit is m/s.
  EXPECT_EQ(s.inputs[0].symbol, "v");
  EXPECT_EQ(s.inputs[0].unit, "m/s");
  EXPECT_EQ(s.inputs[0].value, 27.77777777777778);
  EXPECT_EQ(s.inputs[0].text, "");
  EXPECT_EQ(s.inputs[1].unit, "m/s^2");
  EXPECT_EQ(s.inputs[2].symbol, "n");
  EXPECT_EQ(s.inputs[2].unit, "");  // kind "number"
  EXPECT_EQ(s.inputs[2].value, 2.0);
  EXPECT_EQ(s.inputs[3].symbol, "zz");
  EXPECT_EQ(s.inputs[3].unit, "");  // not declared
  EXPECT_EQ(s.inputs[3].value, 0.5);
  EXPECT_EQ(s.inputs[4].symbol, "mode");
  EXPECT_EQ(s.inputs[4].unit, "");
  // A text row has no number and marks this with NaN. EXPECT_EQ could not check it, because NaN
  // does not equal itself.
  EXPECT_TRUE(std::isnan(s.inputs[4].value));
  EXPECT_EQ(s.inputs[4].text, "front");
}

// A primary row that cannot give a finite double is still a solved answer: the row is shown and
// only s.value stays empty. That covers words, null, booleans, lists, objects, numbers beyond the
// double range such as 1e999, and "5", since a number inside a string is not converted.
TEST(FinishSolved, PrimaryWithoutAFiniteNumberGivesNoValue) {
  model::Model m = braking_model();
  for (const char* d :
       {R"("understeer")", "1e999", "-1e999", "null", "true", "[1]", R"({"re": 1, "im": 0})", R"("5")"}) {
    Solution s = finish(m, rows(d), 0.0);
    EXPECT_EQ(s.outcome, Outcome::Solved) << d;
    EXPECT_FALSE(s.value.has_value()) << d;
    ASSERT_EQ(s.values.size(), 2u) << d;
    // Compared as JSON values, so the row must come through unchanged, 1e999 included, instead of
    // turning into infinity or null.
    EXPECT_EQ(s.values[0].value, parse(d)) << d;
    EXPECT_EQ(s.unit, std::optional<std::string>("m"));
  }
  // Not among the rows.
  Solution s = finish(m, {ValueRow{"t", parse("8"), "s"}}, 0.0);
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_FALSE(s.value.has_value());
  EXPECT_EQ(s.values.size(), 1u);
}

// Two rows share the primary symbol and the first one counts, so the value is 42 and not 7.5. The
// JSON integer is turned into a double on the way.
TEST(FinishSolved, IntegerAndFirstMatchingRow) {
  model::Model m = braking_model();
  Solution s = finish(m, {ValueRow{"d", parse("42"), "m"}, ValueRow{"d", parse("7.5"), "m"}}, 0.0);
  ASSERT_TRUE(s.value.has_value());
  EXPECT_EQ(*s.value, 42.0);
}

// The check passes unless it is greater than 1e-9. The limit itself passes, any negative number is
// below it, and NaN passes because a comparison with NaN is false. Writing the test the other way
// round, as "passes if at most 1e-9", would turn the NaN case into a failure.
TEST(FinishSolved, CheckValue) {
  model::Model m = braking_model();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double check;
    bool solved;
  } cases[] = {{0.0, true}, {1e-9, true}, {-5.0, true}, {nan, true}, {2e-9, false}, {1.0, false}, {inf, false}};
  for (const Case& c : cases) {
    Solution s = finish(m, rows("113.471314452"), c.check);
    if (c.solved) {
      EXPECT_EQ(s.outcome, Outcome::Solved) << c.check;
      EXPECT_EQ(s.message, "");
      EXPECT_TRUE(s.value.has_value());
      EXPECT_EQ(s.values.size(), 2u);
    } else {
      EXPECT_EQ(s.outcome, Outcome::InternalError) << c.check;
      // A failed check withholds the numbers in both places, the value and the rows, so that no
      // unverified result reaches the reader.
      EXPECT_EQ(s.message, "I computed a value but it did not pass the checks, so I am not showing it.");
      EXPECT_FALSE(s.value.has_value());
      EXPECT_TRUE(s.values.empty());
    }
    // The rest is filled either way.
    EXPECT_EQ(s.si, kNumbers);
    EXPECT_EQ(s.unit, std::optional<std::string>("m"));
    EXPECT_EQ(s.solved_for, std::optional<std::string>("d"));
    EXPECT_EQ(s.target, std::optional<std::string>("d"));
    EXPECT_EQ(s.phrase, "braking distance (m)");
    EXPECT_EQ(s.assumptions.size(), 2u);
    EXPECT_EQ(s.name, "Braking distance from speed and deceleration");
    EXPECT_EQ(s.equation, "d = v^2 / (2a), t = v / a");
    EXPECT_EQ(s.inputs.size(), 5u);
  }
}

// The unit and the phrase come from the output spec whose symbol is the primary. A kind that is
// "number", or that the model does not list, gives an empty unit; with no such spec the phrase is
// empty too. The value depends on the rows alone and stays 1.5 throughout.
TEST(FinishSolved, PrimaryOutputKinds) {
  model::Model m = braking_model();
  // A copy, so that its outputs can be changed for each case while the model keeps its own
  // procedure.
  model::Procedure p = m.procedures[0];
  struct Case {
    std::string primary_kind;  // empty: no output spec for the primary
    std::string unit;
  } cases[] = {{"length", "m"}, {"number", ""}, {"unlisted", ""}, {"damping_ratio", "1"}, {"", ""}};
  for (const Case& c : cases) {
    // Without this the spec of the previous case, also named d, would still stand in front of the
    // new one.
    p.outputs.clear();
    if (!c.primary_kind.empty()) {
      p.outputs.push_back(model::OutputSpec{.symbol = "d", .kind = c.primary_kind, .meaning = "dist"});
    }
    Solution s = finish(m, rows("1.5"), 0.0, &p);
    ASSERT_TRUE(s.unit.has_value()) << c.primary_kind;  // present even when empty
    EXPECT_EQ(*s.unit, c.unit) << c.primary_kind;
    EXPECT_EQ(s.phrase, c.primary_kind.empty() ? "" : "dist");
    EXPECT_EQ(s.value, std::optional<double>(1.5));
  }
}

// An empty primary is carried along as an empty text, not treated as absent: solved_for and unit
// are present and "". No row bears an empty symbol, so there is no value.
TEST(FinishSolved, EmptyPrimary) {
  model::Model m = braking_model();
  model::Procedure p = m.procedures[0];
  p.primary = "";
  Solution s = finish(m, rows("1.5"), 0.0, &p);
  EXPECT_EQ(s.outcome, Outcome::Solved);
  EXPECT_FALSE(s.value.has_value());
  EXPECT_EQ(s.solved_for, std::optional<std::string>(""));
  EXPECT_EQ(s.unit, std::optional<std::string>(""));
}

TEST(FinishSolved, ReplacesWhatTheSolutionHeldBefore) {
  // Filled in place: nothing of an earlier answer may show through, for
  // either outcome.
  model::Model m = braking_model();
  const model::Procedure& p = m.procedures.at(0);
  // 0.0 passes the check and 1.0 fails it. The failing case matters because value and values must
  // then be emptied, not just overwritten.
  for (double check : {0.0, 1.0}) {
    Solution fresh;
    engine::finish_solved(fresh, p, rows("1.5"), check, kNumbers, {{"mode", "front"}}, m);
    Solution used = Solution::failure(Outcome::NeedsInput, "an earlier message");
    used.value = 7.0;
    used.si = {{"x", 1.0}};
    // Three old rows against two new ones: refilling the list in place must also drop the surplus
    // row. The six old input rows below do the same against five new ones.
    used.values = {ValueRow{"x", parse("2"), "m"}, ValueRow{"y", parse("3"), "s"}, ValueRow{"z", parse("4"), ""}};
    used.phrase = std::string("an earlier phrase");
    used.assumptions = std::vector<std::string>{"earlier"};
    used.name = "earlier";
    used.equation = "x = 1";
    used.inputs = {engine::InputRow{"x", "m", 1.0, ""}, engine::InputRow{"y", "", 0.0, "text"},
                   engine::InputRow{"z", "", 0.0, ""}, engine::InputRow{"w", "", 0.0, ""},
                   engine::InputRow{"u", "", 0.0, ""}, engine::InputRow{"t", "", 0.0, ""}};
    used.unit = "s";
    used.solved_for = "x";
    used.target = "x";
    engine::finish_solved(used, p, rows("1.5"), check, kNumbers, {{"mode", "front"}}, m);
    EXPECT_EQ(engine::write_response(used), engine::write_response(fresh)) << check;
    ASSERT_EQ(used.inputs.size(), fresh.inputs.size()) << check;
    // The response text does not carry the input rows, so comparing responses says nothing about
    // them and they are compared here one by one.
    for (size_t i = 0; i < used.inputs.size(); ++i) {
      EXPECT_EQ(used.inputs[i].symbol, fresh.inputs[i].symbol);
      EXPECT_EQ(used.inputs[i].unit, fresh.inputs[i].unit);
      EXPECT_EQ(used.inputs[i].text, fresh.inputs[i].text);
    }
  }
}

// The original is changed after the copy was made, by emptying one list and renaming an entry of
// another. If the clone shared storage with it, these changes would show in b.
TEST(SolutionRecord, CloneIsAWholeCopy) {
  model::Model m = braking_model();
  Solution a = finish(m, rows("1.5"), 0.0);
  Solution b = a.clone();
  a.values.clear();
  a.inputs[0].symbol = "changed";
  ASSERT_EQ(b.values.size(), 2u);
  EXPECT_EQ(b.values[0].value.text(), "1.5");
  EXPECT_EQ(b.inputs[0].symbol, "v");
  EXPECT_EQ(b.phrase, "braking distance (m)");
}

// ---------------------------------------------------------------------------
// Texts

TEST(KindTexts, KindUnitAndWords) {
  // kind_unit matches names exactly, case included, and gives "" for a name the model lacks. The
  // unit "1" of a dimensionless kind is handed back as it stands, not turned into "".
  model::Model m = braking_model();
  EXPECT_EQ(engine::kind_unit(m, "speed"), "m/s");
  EXPECT_EQ(engine::kind_unit(m, "damping_ratio"), "1");
  EXPECT_EQ(engine::kind_unit(m, "number"), "");
  EXPECT_EQ(engine::kind_unit(m, "Speed"), "");
  EXPECT_EQ(engine::kind_unit(m, ""), "");
  m.kinds.emplace("number", kind("number", "x"));
  EXPECT_EQ(engine::kind_unit(m, "number"), "");  // never a unit, whatever the data says

  EXPECT_EQ(engine::kind_words("temperature_difference"), "temperature difference");
  EXPECT_EQ(engine::kind_words("understeer_gradient_deg_per_g"), "understeer gradient deg per g");
  // Each underscore becomes one space, with no trimming and no merging, so the two in the middle
  // give two spaces.
  EXPECT_EQ(engine::kind_words("_a__b_"), " a  b ");
  EXPECT_EQ(engine::kind_words("length"), "length");
}

// Whole numbers within int64 are written as digits. 9223372036854775808 is one above that range,
// so it is written as a double. Doubles keep a ".0" when whole and switch to an exponent below
// 0.0001 and from 1e16 on. "-0" is an integer and loses its sign; "-0.0" keeps it.
TEST(ValueText, TheRequestsOwnTerms) {
  struct Case {
    const char* json;
    // Strings stand in single quotes, or in double quotes when they hold a single quote and no
    // double one. With both kinds inside, single quotes are used and the inner single quote is
    // escaped. Line breaks and backslashes are shown as escapes.
    const char* want;
  } cases[] = {
      {R"([1, 2.5, "a", null, {"k": true}])", "[1, 2.5, 'a', null, {'k': true}]"},
      {"1e300", "1e+300"},
      {"3.0", "3.0"},
      {"3", "3"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"1E2", "100.0"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"1e16", "1e+16"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "9.223372036854776e+18"},
      {"1e999", "1e999"},
      {"-1e999", "-1e999"},
      {"1e-999", "1e-999"},
      {"0e-999", "0.0"},
      {"false", "false"},
      {"null", "null"},
      {R"("")", "''"},
      {R"("it's")", "\"it's\""},
      {R"("say \"hi\" it's")", R"('say "hi" it\'s')"},
      {R"("a\nb\\")", R"('a\nb\\')"},
      {"[]", "[]"},
      {"{}", "{}"},
      {R"({"it's": [[]], "b": {"c": -1.5}})", R"({"it's": [[]], 'b': {'c': -1.5}})"},
      {R"({"a": 1, "a": 2})", "{'a': 1, 'a': 2}"},
  };
  // A number a double cannot hold keeps its source text: 1e999 and 1e-999 come back as written,
  // while 0e-999 is a true zero and becomes 0.0. Members of an object keep their order, and a
  // repeated name is shown each time.
  for (const Case& c : cases) EXPECT_EQ(engine::value_text(parse(c.json)), c.want) << c.json;
}

// An input can arrive as text, as an int64, as a double or as a JSON value, and all four are
// quoted in the same style. A double has no source text to fall back on, so infinity and NaN are
// written as words.
TEST(InputText, EveryKindOfValue) {
  struct Case {
    EngineValue value;
    const char* want;
  } cases[] = {
      {std::string("a'b"), "\"a'b\""},
      {std::string("100 km/h"), "'100 km/h'"},
      {std::string(""), "''"},
      {std::string("tab\there"), R"('tab\there')"},
      {int64_t{-7}, "-7"},
      {int64_t{std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {3.0, "3.0"},
      {0.1, "0.1"},
      {1e16, "1e+16"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {json::Value::boolean(true), "true"},
      {json::Value(), "null"},
      {parse(R"({"x": "y"})"), "{'x': 'y'}"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::input_text(c.value), c.want);
}

// A long text is cut before it is quoted, a long JSON value after it is
// written: either way the quote shows 80 characters of it.
TEST(InputText, LongValuesAreCut) {
  // The dots go inside the closing quote, because the text is shortened first and quoted
  // afterwards.
  EXPECT_EQ(engine::input_text(std::string(1 << 20, 'x')), "'" + std::string(80, 'x') + "...'");
  std::string list = "[";
  // The list is spelled with ", " just as value_text writes it, so its own first 80 characters are
  // the expected ones: "[1" and 26 times ", 1". The closing bracket is lost in the cut.
  for (int i = 0; i < 100000; ++i) list += i == 0 ? "1" : ", 1";
  EXPECT_EQ(engine::input_text(parse(list + "]")), list.substr(0, 80) + "...");
}

// Characters are counted, not bytes, and a cut never falls inside one.
TEST(Echoed, KeepsEightyCharactersThenDots) {
  const std::string e_acute = "\xC3\xA9";      // 2 bytes
  const std::string euro = "\xE2\x82\xAC";     // 3 bytes
  const std::string emoji = "\xF0\x9F\x9A\x97";  // 4 bytes
  // std::string(n, c) repeats a single byte; characters of several bytes need this helper.
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Exactly 80 characters stay as they are; dots appear from 81 on. Of 79 letters and a four-byte
  // character, the latter is the 80th character and is kept whole although it ends at byte 83. The
  // mixed group has four characters in ten bytes, so 20 groups, or 200 bytes, are kept.
  struct Case {
    const char* label;
    std::string text;
    std::string want;
  } cases[] = {
      {"empty", "", ""},
      {"short", "fast", "fast"},
      {"exactly 80", std::string(80, 'a'), std::string(80, 'a')},
      {"81", std::string(81, 'a'), std::string(80, 'a') + "..."},
      {"80 two-byte characters", times(e_acute, 80), times(e_acute, 80)},
      {"81 two-byte characters", times(e_acute, 81), times(e_acute, 80) + "..."},
      {"a four-byte character straddling byte 80", std::string(79, 'a') + emoji + "b",
       std::string(79, 'a') + emoji + "..."},
      {"mixed widths", times("a" + e_acute + euro + emoji, 30), times("a" + e_acute + euro + emoji, 20) + "..."},
      {"a byte that begins no sequence counts as one", "\xFF" + std::string(80, 'a'), "\xFF" + std::string(79, 'a') + "..."},
      {"a megabyte", std::string(1 << 20, 'k'), std::string(80, 'k') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::echoed(c.text), c.want) << c.label;
}

// ---------------------------------------------------------------------------
// The solve response

TEST(WriteResponse, EveryMemberInOrder) {
  const model::Model m = braking_model();
  Solution s = finish(m, rows("113.471314452"), 0.0);
  // A value row of every JSON kind.
  s.values.push_back(ValueRow{"q", parse(R"j("fr\"ont")j"), ""});
  // A nested value goes into the response as compact JSON, without the spaces that value_text puts
  // after commas and colons.
  s.values.push_back(ValueRow{"r", parse(R"j([1,{"k":null},true])j"), "1"});
  s.values.push_back(ValueRow{"w", parse("false"), ""});
  // Texts of one byte that is not written as it is.
  s.values.push_back(ValueRow{"\\", parse("1"), std::string(1, '\x7f')});
  s.values.push_back(ValueRow{"\"", parse("2"), "\xFF"});
  // JSON has no way to write infinity, so the pair keeps its name and gets null for the number.
  s.si.emplace_back("inf", std::numeric_limits<double>::infinity());
  EXPECT_EQ(engine::write_response(s),
            R"j({"outcome":"SOLVED","message":"","value":113.471314452,"unit":"m","solved_for":"d",)j"
            R"j("si":[["v",27.77777777777778],["a",3.4],["n",2.0],["zz",0.5],["inf",null]],)j"
            R"j("values":[["d",113.471314452,"m"],["t",8.16993464052,"s"],["q","fr\"ont",""],)j"
            R"j(["r",[1,{"k":null},true],"1"],["w",false,""],["\\",1,"\u007f"],["\"",2,")j" "\xEF\xBF\xBD" R"j("]],)j"
            R"j("target":"d","phrase":"braking distance (m)","assumptions":["v > 0","a > 0"],)j"
            R"j("name":"Braking distance from speed and deceleration","equation":"d = v^2 / (2a), t = v / a"})j");

  // A failure writes value and unit as null but leaves out the other members that are unset or
  // empty. In the solved answer above, an empty message is still written.
  EXPECT_EQ(engine::write_response(Solution::failure(Outcome::NeedsInput, "a:\t\"x\"")),
            R"j({"outcome":"NEEDS_INPUT","message":"a:\t\"x\"","value":null,"unit":null})j");
}

// A response is written into room sized beforehand, on the stack when it
// fits and on the heap when it does not: texts at their widest (each byte
// six when escaped) and of every size around that boundary come back whole.
TEST(WriteResponse, WidestTextsOnEitherSideOfTheStackRoom) {
  const model::Model m = braking_model();
  // The pieces grow differently when written: 0x01 becomes six bytes, the quote two, 0xFF three,
  // while the two-byte character and the letter stay as they are.
  const std::string pieces[] = {std::string(1, '\x01'), "\"", "\xC3\xA9", "\xFF", "a"};
  // Matched to pieces by index. Only 0xFF reads back as something else, the replacement character;
  // the escapes of the others are undone by the parser.
  const std::string decoded[] = {std::string(1, '\x01'), "\"", "\xC3\xA9", "\xEF\xBF\xBD", "a"};
  for (size_t which = 0; which < std::size(pieces); ++which) {
    // For 0x01, 341 pieces make 2046 escaped bytes and 342 make 2052. The same text is used for
    // the message and the phrase, so each response holds it twice.
    for (size_t n : {0, 1, 300, 330, 340, 341, 342, 350, 400, 3000}) {
      std::string message;
      std::string want;
      for (size_t i = 0; i < n; ++i) {
        message += pieces[which];
        want += decoded[which];
      }
      Solution s = finish(m, rows("113.471314452"), 0.0);
      // Set after finish, because a solved answer has an empty message of its own.
      s.message = message;
      s.phrase = engine::ShownText(message);
      const json::Value v = parse(engine::write_response(s));
      // find gives a null pointer for a missing member, which the ASSERT below rules out before
      // the pointers are used.
      const json::Value* read_message = v.find("message");
      const json::Value* read_phrase = v.find("phrase");
      const json::Value* read_equation = v.find("equation");
      // An empty phrase is left out.
      ASSERT_TRUE(read_message && (read_phrase || n == 0) && read_equation) << "piece " << which << ", " << n;
      EXPECT_EQ(read_message->text(), want) << "piece " << which << ", " << n << " of them";
      if (n > 0) {
        EXPECT_EQ(read_phrase->text(), want) << "piece " << which << ", " << n << " of them";
      }
      // The equation is written after both long texts, so it comes back damaged if either of them
      // ran over its room or was cut short.
      EXPECT_EQ(read_equation->text(), "d = v^2 / (2a), t = v / a");
    }
  }
}

}  // namespace
