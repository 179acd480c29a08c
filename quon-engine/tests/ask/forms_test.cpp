// Tests of documented question forms: the core span, building a form from
// the model data (slots, their confirmation by checks, fixed inputs, the unit
// mask), matching a question against a form and the value comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "ask/forms.h"
#include "json/json.h"
#include "model/pack.h"

namespace {

using ask::QuestionForm;

// The model is built on the first call and shared by the tests, so it must stay read-only. It has
// no relations and a single procedure, "p_brake"; the keys "kinematics" and "stats" used further
// down are not in it, so their inputs have no declared kind.
const model::Model& test_model() {
  static const model::Model m = [] {
    auto r = pack::load(R"({
      "kinds": {
        "speed": {"dim": ["0","1","-1","0","0","0","0","0"], "unit": "m/s"},
        "acceleration": {"dim": ["0","1","-2","0","0","0","0","0"], "unit": "m/s^2"},
        "grade": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
        "temperature_difference": {"dim": ["0","0","0","0","1","0","0","0"], "unit": "K", "difference": true}
      },
      "relations": [],
      "procedures": [{"key": "p_brake", "name": "Braking distance", "inputs": [
        {"symbol": "v", "kind": "speed"}, {"symbol": "a", "kind": "acceleration"},
        {"symbol": "G", "kind": "grade"}, {"symbol": "dT", "kind": "temperature_difference"}]}]
    })");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // has to return a model.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.take();
  }();
  return m;
}

// Text that does not parse records a test failure and gives a default value, so the calling test
// runs on instead of dereferencing an empty result.
json::Value js(const std::string& text) {
  auto v = json::parse(text, nullptr);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

std::optional<QuestionForm> form(const std::string& text) { return ask::build_form(js(text), test_model()); }

// core_span gives a half-open range of token indices, begin included and end excluded. An empty
// range gives an empty list, as for "?".
ask::Tokens core(const std::string& q) {
  const ask::Tokens t = ask::tokenize(q);
  const auto [b, e] = ask::core_span(t);
  return ask::Tokens(t.begin() + static_cast<long>(b), t.begin() + static_cast<long>(e));
}

// The question is cut to its core before matching, so "Calculate the braking distance." can match
// a form whose tokens are just "braking distance".
std::optional<engine::NamedInputs> match(const QuestionForm& f, const std::string& q) {
  return ask::match_form(f, core(q));
}

std::string texts(const ask::Tokens& t) {
  std::string out;
  for (const auto& x : t) out += (out.empty() ? "" : " ") + x.text;
  return out;
}

TEST(Forms, CoreSpan) {
  // Leading request words and articles come off repeatedly, "the the" included, and closing
  // punctuation comes off the end. A comma stops the cutting: after "please" is gone, ", what is
  // it" keeps its words. A lone "please" is kept, while "the ." leaves nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"What is the braking distance?", "braking distance"},
      {"please, what is it", ", what is it"},
      {"please", "please"},
      {"Please can you tell me the speed!?", "speed"},
      {"what's the the speed.", "speed"},
      {"the .", ""},
      {"?", ""},
      {"", ""},
      {"work out the stopping distance ?!", "stopping distance"},
  };
  for (const auto& [q, want] : cases) EXPECT_EQ(texts(core(q)), want) << q;
}

// For an outcome other than SOLVED the key, inputs and target are dropped even when the JSON gives
// them, so a match carries no values.
TEST(Forms, FormsThatAreNotSolvedKeepOnlyTheirWords) {
  const auto f = form(R"({"q": "What is the braking distance?", "outcome": "NEEDS_INPUT", "key": "p_brake",
                          "inputs": {"v": {"si": 10}}, "target": "d"})");
  ASSERT_TRUE(f);
  EXPECT_EQ(texts(f->tokens), "braking distance");
  EXPECT_EQ(f->outcome, "NEEDS_INPUT");
  EXPECT_TRUE(f->key.empty());
  EXPECT_TRUE(f->inputs.empty());
  EXPECT_FALSE(f->target);
  EXPECT_TRUE(match(*f, "Braking Distance"));
  EXPECT_FALSE(match(*f, "braking DISTANCE"));  // an inner capital: compared as written
  EXPECT_TRUE(match(*f, "Calculate the braking distance."));
  // Articles are cut only at the ends of a question. The inner "the" stays a token, making three
  // against the form's two.
  EXPECT_FALSE(match(*f, "braking the distance"));  // one token more never matches
  EXPECT_FALSE(match(*f, "braking"));
  EXPECT_TRUE(form(R"({"q": "x"})"));  // no outcome: kept with an empty one
}

TEST(Forms, UnusableForms) {
  // The question has to be a string: a number in its place, or no "q" at all, gives no form.
  EXPECT_FALSE(form(R"({"q": 5, "outcome": "NEEDS_INPUT"})"));
  EXPECT_FALSE(form(R"({"outcome": "NEEDS_INPUT"})"));
  EXPECT_FALSE(form(R"({"q": "x = 5", "outcome": "SOLVED", "inputs": {"x": 5}})"));       // no key
  EXPECT_FALSE(form(R"({"q": "x = 5", "outcome": "SOLVED", "key": "r", "inputs": [5]})"));  // no inputs object
  // A procedure's plain-number input is neither a slot nor a fixed SI value.
  EXPECT_FALSE(form(R"({"q": "speed = 5 m/s", "outcome": "SOLVED", "key": "p_brake", "inputs": {"v": 5}})"));
}

// A slot is found by reading each stated number with its unit and comparing it with the input's SI
// value: 40 km/h is 11.11 m/s, and 2 % is 0.02. Inputs keep the order of the JSON, which the
// indices below rely on.
TEST(Forms, ProcedureSlotsReadTheNumberWithItsUnit) {
  const auto f = form(R"({"q": "Braking distance with speed = 40 km/h and deceleration = 3 m/s^2 on a grade of 2 %?",
      "outcome": "SOLVED", "key": "p_brake", "target": "d",
      "inputs": {"v": {"si": 11.11111111111111}, "a": {"si": 3}, "G": {"si": 0.02}, "dT": {"si": 4}}})");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->key, "p_brake");
  EXPECT_EQ(f->target, "d");
  ASSERT_EQ(f->inputs.size(), 4u);
  const auto* v = std::get_if<ask::ValueSlot>(&f->inputs[0].second);
  ASSERT_TRUE(v);
  EXPECT_EQ(std::get<ask::NumberText>(v->reading).unit, "km/h");
  EXPECT_EQ(f->tokens[v->token].text, "40");
  // The slot's token is the number itself and its unit follows as separate tokens: "km" is one
  // past it and "h" three past it, with the slash between them.
  EXPECT_TRUE(f->unit_mask[v->token + 1] && f->unit_mask[v->token + 3]);
  EXPECT_EQ(std::get<ask::NumberText>(std::get<ask::ValueSlot>(f->inputs[1].second).reading).unit, "m/s^2");
  EXPECT_EQ(std::get<ask::NumberText>(std::get<ask::ValueSlot>(f->inputs[2].second).reading).unit, "%");
  // dT is not stated: a fixed SI number.
  EXPECT_EQ(json::write(std::get<json::Value>(f->inputs[3].second)), "4");

  // A procedure's slot returns text, the new number joined to the form's unit, and leaves the
  // conversion to a later reader. A leading minus belongs to the number, so "-1 %" comes back
  // whole.
  const auto got = match(*f, "braking distance with speed = 90 km/h and deceleration = 2.5 m/s^2 on a grade of -1 %");
  ASSERT_TRUE(got);
  EXPECT_EQ(std::get<std::string>((*got)[0].second), "90 km/h");
  EXPECT_EQ(std::get<std::string>((*got)[1].second), "2.5 m/s^2");
  EXPECT_EQ(std::get<std::string>((*got)[2].second), "-1 %");
  EXPECT_EQ(std::get<int64_t>((*got)[3].second), 4);
  // The unit's tokens must be written as in the form.
  EXPECT_FALSE(match(*f, "braking distance with speed = 90 m/s and deceleration = 2.5 m/s^2 on a grade of -1 %"));
  // Letter case counts in the tokens of a unit, so "KM" does not stand for "km".
  EXPECT_FALSE(match(*f, "braking distance with speed = 90 KM/h and deceleration = 2.5 m/s^2 on a grade of -1 %"));
}

TEST(Forms, NegatedAndAmbiguousSlots) {
  // The value is the negative of the number stated: a negated slot.
  const auto neg = form(R"({"q": "speed = 40 km/h", "outcome": "SOLVED", "key": "p_brake",
                            "inputs": {"v": {"si": -11.11111111111111}}})");
  ASSERT_TRUE(neg);
  const auto& slot = std::get<ask::ValueSlot>(neg->inputs[0].second);
  EXPECT_TRUE(std::get<ask::NumberText>(slot.reading).negate);
  // Negation flips the sign in the text: "+40" becomes "-40", and "-40" becomes "40" with no sign
  // left.
  EXPECT_EQ(std::get<std::string>((*match(*neg, "speed = +40 km/h"))[0].second), "-40 km/h");
  EXPECT_EQ(std::get<std::string>((*match(*neg, "speed = -40 km/h"))[0].second), "40 km/h");

  // The same number written twice gives no slot; the input stays fixed.
  const auto twice = form(R"({"q": "speed = 5 m/s and deceleration = 5 m/s^2", "outcome": "SOLVED",
      "key": "p_brake", "inputs": {"v": {"si": 5}, "a": {"si": 5}}})");
  ASSERT_TRUE(twice);
  EXPECT_TRUE(std::holds_alternative<json::Value>(twice->inputs[0].second));
  EXPECT_TRUE(std::holds_alternative<json::Value>(twice->inputs[1].second));
  // With both inputs fixed, the numbers in the question are ordinary tokens that must equal the
  // form's, so 6 against 5 is no match.
  EXPECT_FALSE(match(*twice, "speed = 6 m/s and deceleration = 5 m/s^2"));

  // A temperature difference takes no offset.
  const auto dt = form(R"({"q": "rise 5 degC", "outcome": "SOLVED", "key": "p_brake", "inputs": {"dT": {"si": 5}}})");
  // The kind is marked as a difference, so 5 degC reads as 5 K and agrees with the input. Read as
  // a temperature it would be 278.15 K and no slot would be found.
  ASSERT_TRUE(dt);
  EXPECT_TRUE(std::holds_alternative<ask::ValueSlot>(dt->inputs[0].second));
}

TEST(Forms, FormulaSlots) {
  // Each input shows another way to tie a value to the question: 1.2 is the number as written,
  // 11.11 is 40 km/h converted to m/s, "3 s" is text with its unit, 0.05 is 5 % as a fraction, and
  // 4 is an integer.
  const auto f = form(R"({"q": "acceleration = 1.2 m/s^2 from 40 km/h for 3 s at 5 % with n = 4",
      "outcome": "SOLVED", "key": "kinematics", "target": "x",
      "inputs": {"a": 1.2, "v": 11.11111111111111, "t": "3 s", "p": 0.05, "n": 4}})");
  ASSERT_TRUE(f);
  // std::get throws when the input is a fixed value, so a lost slot fails the test here and is not
  // read as something else.
  auto reading = [&](size_t i) { return std::get<ask::ValueSlot>(f->inputs[i].second).reading; };
  EXPECT_FALSE(std::get<ask::PlainNumber>(reading(0)).integer);
  EXPECT_EQ(std::get<ask::ConvertedNumber>(reading(1)).unit, "km/h");
  EXPECT_EQ(std::get<ask::NumberText>(reading(2)).unit, "s");
  EXPECT_TRUE(std::holds_alternative<ask::Percent>(reading(3)));
  EXPECT_TRUE(std::get<ask::PlainNumber>(reading(4)).integer);

  const auto got = match(*f, "acceleration = 2 m/s^2 from 36 km/h for 7 s at 10 % with n = 6");
  ASSERT_TRUE(got);
  // The type follows the form, not the question: the form wrote 1.2, so "2" comes back as a
  // double. The converted speed is 36 / 3.6 = 10 m/s.
  EXPECT_EQ(std::get<double>((*got)[0].second), 2.0);
  EXPECT_NEAR(std::get<double>((*got)[1].second), 10.0, 1e-12);
  EXPECT_EQ(std::get<std::string>((*got)[2].second), "7 s");
  EXPECT_NEAR(std::get<double>((*got)[3].second), 0.1, 1e-15);
  EXPECT_EQ(std::get<int64_t>((*got)[4].second), 6);
  // The form wrote n as the integer 4, so its slot takes integers only. 6.5 is refused, and so is
  // 1e16 although it is a whole number.
  EXPECT_FALSE(match(*f, "acceleration = 2 m/s^2 from 36 km/h for 7 s at 10 % with n = 6.5"));
  EXPECT_FALSE(match(*f, "acceleration = 2 m/s^2 from 36 km/h for 7 s at 10 % with n = 1e16"));
}

TEST(Forms, ListSlots) {
  // "xs" equals a whole list and "ys" is the text of one without its brackets. "m" is a single
  // item: 9 is the second in [8, 9], index 1 counting from zero.
  const auto f = form(R"({"q": "mean of [1, 2, 3] and (4, 5) with limit 7 in [8, 9]", "outcome": "SOLVED",
      "key": "stats", "inputs": {"xs": [1, 2, 3], "ys": "4, 5", "k": 7, "m": 9}})");
  ASSERT_TRUE(f);
  auto reading = [&](size_t i) { return std::get<ask::ValueSlot>(f->inputs[i].second).reading; };
  EXPECT_TRUE(std::holds_alternative<ask::WholeList>(reading(0)));
  EXPECT_FALSE(std::get<ask::ListText>(reading(1)).bracketed);
  EXPECT_EQ(std::get<ask::ListItem>(reading(3)).item, 1u);

  const auto got = match(*f, "mean of [3,4, 5] and (6, 7) with limit 2 in [8, 10]");
  ASSERT_TRUE(got);
  // The list is rebuilt as a JSON value, so the uneven spacing of "[3,4, 5]" is gone. The text
  // slot below keeps the spacing of the form's "4, 5".
  EXPECT_EQ(json::write(std::get<json::Value>((*got)[0].second)), "[3,4,5]");
  EXPECT_EQ(std::get<std::string>((*got)[1].second), "6, 7");
  EXPECT_EQ(std::get<int64_t>((*got)[3].second), 10);  // the form wrote an integer
  // A list slot's other items must agree with the form's.
  EXPECT_FALSE(match(*f, "mean of [3, 4, 5] and (6, 7) with limit 2 in [1, 10]"));
  EXPECT_FALSE(match(*f, "mean of [[3, 4]] and (6, 7) with limit 2 in [8, 10]"));  // nesting differs
}

TEST(Forms, ChecksConfirmOrRefuteSlots) {
  // The base has no outer braces, so that each case can append its own "checks" member before
  // closing the object.
  const std::string base = R"("q": "speed = 40 km/h and deceleration = 3 m/s^2", "outcome": "SOLVED",
      "key": "p_brake", "inputs": {"v": {"si": 11.11111111111111}, "a": {"si": 3}})";
  // A check that changes the speed confirms v; a is never checked, so it
  // loses its slot.
  const auto f = form("{" + base + R"(, "checks": [{"q": "speed = 50 km/h and deceleration = 3 m/s^2",
      "inputs": {"v": {"si": 13.88888888888889}, "a": {"si": 3}}}]})");
  ASSERT_TRUE(f);
  EXPECT_TRUE(std::holds_alternative<ask::ValueSlot>(f->inputs[0].second));
  EXPECT_TRUE(std::holds_alternative<json::Value>(f->inputs[1].second));
  // A check whose inputs do not follow the question refutes the slot.
  const auto wrong = form("{" + base + R"(, "checks": [{"q": "speed = 50 km/h and deceleration = 3 m/s^2",
      "inputs": {"v": {"si": 20}, "a": {"si": 3}}}]})");
  // 50 km/h is 13.89 m/s, but the check gives 20, so reading the speed from the question would be
  // wrong and v falls back to its fixed value.
  ASSERT_TRUE(wrong);
  EXPECT_TRUE(std::holds_alternative<json::Value>(wrong->inputs[0].second));
  // A check that changes two numbers confirms and refutes nothing; an empty
  // list of checks removes every slot.
  const auto two = form("{" + base + R"(, "checks": [{"q": "speed = 50 km/h and deceleration = 4 m/s^2",
      "inputs": {"v": {"si": 13.88888888888889}, "a": {"si": 4}}}]})");
  EXPECT_TRUE(std::holds_alternative<json::Value>(two->inputs[0].second));
  const auto none = form("{" + base + R"(, "checks": []})");
  EXPECT_TRUE(std::holds_alternative<json::Value>(none->inputs[0].second));
  // Leaving "checks" out differs from an empty list: with no such member the slots found in the
  // question stand unconfirmed, that of a included.
  const auto unchecked = form("{" + base + "}");
  EXPECT_TRUE(std::holds_alternative<ask::ValueSlot>(unchecked->inputs[1].second));
}

TEST(Forms, NameLikeTokensCompareAsWritten) {
  QuestionForm f;
  f.tokens = ask::tokenize("speed km C_D G A");
  // The form is put together by hand, without build_form, so the mask must be given one entry for
  // each token.
  f.unit_mask.assign(f.tokens.size(), false);
  EXPECT_TRUE(match(f, "Speed km C_D G a"));  // "a" is a stop word, not a name
  EXPECT_FALSE(match(f, "speed KM C_D G A"));
  EXPECT_FALSE(match(f, "speed km C_d G A"));
  EXPECT_FALSE(match(f, "speed km C_D g A"));
  QuestionForm g;
  g.tokens = ask::tokenize("list [1, 2, 3]");
  // Two entries are enough because a bracketed list is a single token after "list". Its spacing
  // does not matter, but its items do.
  g.unit_mask.assign(2, false);
  EXPECT_TRUE(match(g, "list [1,2,3]"));
  EXPECT_FALSE(match(g, "list [1,2,4]"));
}

TEST(Forms, ValueComparisons) {
  // A double keeps its ".0" and an integer has none, so the type survives writing. JSON has no
  // NaN, so that becomes null.
  EXPECT_EQ(json::write(ask::engine_value_to_json(5.0)), "5.0");
  EXPECT_EQ(json::write(ask::engine_value_to_json(int64_t{-3})), "-3");
  EXPECT_EQ(json::write(ask::engine_value_to_json(std::nan(""))), "null");
  EXPECT_EQ(json::write(ask::engine_value_to_json(std::string("x"))), "\"x\"");

  struct Case {
    const char* a;
    const char* b;
    // Passed as the third argument of values_agree; the cases that set it hold an {"si": ...}
    // object on at least one side.
    bool si;
    bool agree;
  };
  // Numbers agree within a small tolerance: a difference of 1e-7 passes and 1e-5 fails. Numbers
  // with a unit also need the same unit, and 40 against 40.0001 already fails. A list agrees with
  // its text form, with or without brackets, but in a plain object 1 and 1.0 differ.
  const Case cases[] = {
      {R"({"si": 1.0})", R"({"si": 1.0000001})", true, true},
      {R"({"si": 1})", "1", true, false},
      {"1", "1.0000001", false, true},
      {"1", "1.00001", false, false},
      {R"("1, 2")", R"("[1.0, 2.0]")", false, true},
      {R"("40 km/h")", R"("40.0001 km/h")", false, false},
      {R"("40 km/h")", R"("40.00000001 km/h")", false, true},
      {R"("40 km/h")", R"("40 m/s")", false, false},
      {R"("[1, 2]")", "[1, 2]", false, true},
      {"[1, 2]", R"("1, 2")", false, true},
      {"[1, [2]]", "[1, [2]]", false, true},
      {"true", "true", false, true},
      {R"({"a": 1})", R"({"a": 1.0})", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::values_agree(js(c.a), js(c.b), c.si), c.agree) << c.a << " " << c.b;

  // Exact comparison ignores the order of an object's members but keeps integer and real apart,
  // unlike values_agree.
  EXPECT_TRUE(ask::json_equal(js(R"({"a": [1, null], "b": "x"})"), js(R"({"b": "x", "a": [1, null]})")));
  EXPECT_FALSE(ask::json_equal(js("1"), js("1.0")));
  // The ideographic space U+3000 is removed as well as ASCII blanks and tabs, inside the text and
  // at its ends.
  EXPECT_EQ(ask::strip_white_space(" [1,\t2 ]\u3000"), "[1,2]");
}

}  // namespace
