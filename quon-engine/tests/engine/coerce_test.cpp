// Tests of input coercion by declared type: every road with its messages,
// the typed-in forms of vectors, matrices and edge lists, huge and hostile
// texts, and a differential run against a reference coercer in Python.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/coerce.h"
#include "engine/solution.h"
#include "json/json.h"
#include "model/record.h"
#include "num/text.h"
#include "test-support/python_oracle.h"
#include "text/unicode.h"
#include "units/units.h"

namespace {

// The spaces and dashes are macros rather than constants so that they join with neighbouring
// literals at compile time, as in T(NBSP "rural" IDEO_SPACE). Each one spells out its UTF-8 bytes,
// because on the screen an en dash, a minus sign and a hyphen, or two kinds of space, are hard to
// tell apart.
#define EN_DASH "\xE2\x80\x93"
#define MINUS "\xE2\x88\x92"
#define NBSP "\xC2\xA0"
#define IDEO_SPACE "\xE3\x80\x80"
#define EM_SPACE "\xE2\x80\x83"

using coerce::CoerceError;
using model::Edge;
using engine::EngineValue;
using model::InputSpec;
using model::InputValue;
using Matrix = std::vector<std::vector<double>>;
using Edges = std::vector<Edge>;

// --- values --------------------------------------------------------------------------

EngineValue T(std::string s) { return EngineValue(std::move(s)); }
// The parameter type fixes which form the value takes. I(1), F(1.0) and J("1") are three different
// inputs to the coercer, and several tables expect different answers for them.
EngineValue I(int64_t i) { return EngineValue(i); }
EngineValue F(double d) { return EngineValue(d); }
// Reads JSON text into the form a request's value has. A text that does not parse is recorded as a
// failure and an empty json::Value goes on in its place: ASSERT_TRUE cannot be used here, since it
// returns without a value and this function must give one.
EngineValue J(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return EngineValue(v ? *v : json::Value());
}

// The symbol is fixed to "x", which is why the expected messages in the tables start with "x: ".
// Bounds and choices are left unset; a test that needs them adds them to the copy it gets back.
InputSpec spec_of(std::string type) {
  InputSpec s;
  s.symbol = "x";
  s.type = std::move(type);
  return s;
}

// --- expectations ----------------------------------------------------------------------

struct Shape {};
using Want = std::variant<InputValue, std::string, Shape>;

// The alternative is chosen by index and not by type, because InputValue can itself hold a
// std::string. ok(std::string("ab")) means the text value ab, while msg("ab") means a failure with
// that message, and the two must not be confused by an implicit conversion.
Want ok(InputValue v) { return Want(std::in_place_index<0>, std::move(v)); }
Want msg(std::string m) { return Want(std::in_place_index<1>, std::move(m)); }
Want shape() { return Want(std::in_place_index<2>); }

// Values are compared through this text, so one EXPECT_EQ covers value, message and shape, and a
// failure prints both sides readably. The leading tag keeps Integer 1, Number 1.0 and Boolean true
// apart. The format is also what the Python reference prints, character for character, so a change
// here needs the same change in kReference.
std::string describe(const InputValue& v) {
  auto nums = [](const std::vector<double>& xs) {
    std::string out = "[";
    // Numbers go through float_repr because the reference uses Python's repr() for the same
    // places: the list 1, 2 must read [1.0, 2.0] on both sides, and two doubles that differ only
    // in their last digits must still look different.
    for (size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + num::float_repr(xs[i]);
    return out + "]";
  };
  switch (model::input_tag(v)) {
    case model::InputTag::Number: return "Number " + num::float_repr(std::get<double>(v));
    case model::InputTag::Integer: return "Integer " + std::to_string(std::get<int64_t>(v));
    case model::InputTag::Text: return "Text <" + std::get<std::string>(v) + ">";
    case model::InputTag::Boolean: return std::get<bool>(v) ? "Boolean true" : "Boolean false";
    case model::InputTag::Vector: return "Vector " + nums(std::get<std::vector<double>>(v));
    case model::InputTag::Matrix: {
      std::string out = "Matrix [";
      // Rows are joined with nothing between them, giving Matrix [[1.0, 2.0][3.0, 4.0]], to agree
      // with the ''.join in the reference.
      for (const auto& row : std::get<Matrix>(v)) out += nums(row);
      return out + "]";
    }
    case model::InputTag::Edges: {
      std::string out = "Edges";
      for (const Edge& e : std::get<Edges>(v)) {
        out += " (<" + e.from + ">, <" + e.to + ">";
        // A missing weight leaves no trace, so (<A>, <B>) and (<A>, <B>, 0.0) stay different
        // answers.
        if (e.weight) out += ", " + num::float_repr(*e.weight);
        out += ")";
      }
      return out;
    }
  }
  return "?";
}

// The shape check comes before the message, so a WrongShape answer can only equal shape() and
// never an expected message. The error is touched only once ok() is known to be false.
std::string describe(const coerce::Result<InputValue>& r) {
  if (r.ok()) return describe(r.value());
  if (r.error().is_wrong_shape()) return "WrongShape";
  return "Message <" + r.error().message + ">";
}

// The indices must follow the order of the alternatives in Want, the same order ok, msg and shape
// build them in. The result has the wording that the overload for results produces, which is what
// makes the two comparable.
std::string describe(const Want& w) {
  if (const InputValue* v = std::get_if<0>(&w)) return describe(*v);
  if (const std::string* m = std::get_if<1>(&w)) return "Message <" + *m + ">";
  return "WrongShape";
}

struct Case {
  std::string label;
  EngineValue value;
  Want want;
};

// All rows share one spec, so a case that needs other bounds or choices needs its own call.
// EXPECT_EQ lets the remaining rows run after a failure, and the label is what identifies the row
// in the output.
void run_table(const InputSpec& spec, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    coerce::Result<InputValue> r = coerce::coerce_input(spec, c.value);
    EXPECT_EQ(describe(r), describe(c.want)) << spec.type << " road, case: " << c.label;
  }
}

std::vector<double> V(std::initializer_list<double> xs) { return xs; }
// Leaving out the weight means an unweighted edge, which is not the same as a weight of 0: the
// edge road insists that either every edge has a weight or none has.
Edge E(std::string from, std::string to, std::optional<double> w = std::nullopt) {
  return Edge{std::move(from), std::move(to), w};
}

// --- the road by type name ----------------------------------------------------------------

TEST(Coerce, TypeNamesOutsideTheSevenAreUnknown) {
  struct Row {
    std::string type;
    std::string message;
  };
  // The name must match exactly: a capital letter or a trailing space is enough to make it
  // unknown. "number" is in this list because coerce_input does not handle it; number inputs are
  // read by read_input, tested at the end. The name it's shows the quoting rule, where a text
  // containing a single quote is put in double quotes.
  for (const Row& row : std::vector<Row>{
           {"number", "x: unknown input type 'number'"},
           {"date", "x: unknown input type 'date'"},
           {"", "x: unknown input type ''"},
           {"Text", "x: unknown input type 'Text'"},
           {"vector ", "x: unknown input type 'vector '"},
           {"it's", "x: unknown input type \"it's\""},
       }) {
    // The value is "1", which the integer, vector and matrix roads would all accept, so a refusal
    // here can only come from the type name.
    coerce::Result<InputValue> r = coerce::coerce_input(spec_of(row.type), T("1"));
    EXPECT_EQ(describe(r), describe(msg(row.message))) << row.type;
  }
}

TEST(Coerce, MessagesBeginWithTheInputsOwnSymbol) {
  // The other tables use the symbol "x" throughout, so this is the case that would notice a prefix
  // written as a constant instead of being taken from the spec.
  InputSpec s = spec_of("boolean");
  s.symbol = "directed";
  coerce::Result<InputValue> r = coerce::coerce_input(s, T("maybe"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "directed: expected true or false, got 'maybe'");
}

// --- text -----------------------------------------------------------------------------------

TEST(Coerce, TextCountsCharactersAgainstItsLengthBounds) {
  InputSpec s = spec_of("text");
  s.min_length = 3;
  s.max_length = 5;
  // The three ideographs are the telling row: they take nine bytes, which would break the maximum
  // of 5 if bytes were counted, but they are three characters. Spaces count too, so "  ab " is
  // exactly at the limit of 5. A JSON string skips the bounds, which is why the two letters of
  // "ab" pass as JSON and fail as a plain text.
  run_table(s, {
                   {"too short", T("ab"), msg("x: needs at least 3 entries, got 2")},
                   {"accented letters count once", T("h\xC3\xA9\xC3\xA9"), ok(std::string("h\xC3\xA9\xC3\xA9"))},
                   {"three ideographs", T("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
                    ok(std::string("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"))},
                   {"too long", T("abcdef"), msg("x: allows at most 5 entries, got 6")},
                   {"kept untrimmed, spaces counted", T("  ab "), ok(std::string("  ab "))},
                   {"JSON string is not bounded", J("\"ab\""), ok(std::string("ab"))},
                   {"Int", I(5), msg("x: expected text, got 5")},
                   {"Float", F(2.5), msg("x: expected text, got 2.5")},
                   {"null", J("null"), msg("x: expected text, got null")},
                   {"boolean", J("true"), msg("x: expected text, got true")},
                   {"list", J("[1, \"a\"]"), msg("x: expected text, got [1, 'a']")},
               });
  // With no minimum set an empty text is a valid answer and not a missing one.
  run_table(spec_of("text"), {{"empty without bounds", T(""), ok(std::string())}});
}

// --- choice -----------------------------------------------------------------------------------

TEST(Coerce, ChoiceMatchesTrimmedAndLowerCasedGivingTheDeclaredSpelling) {
  InputSpec s = spec_of("choice");
  s.choices = {"Urban", "Rural"};
  // Only the comparison uses the trimmed, lower-cased form. The answer is the spelling in the
  // spec, so "URBAN" comes back as Urban, and a refusal quotes the input as it came. The quotes
  // around a text, absent around a number, show in the message which of the two was given.
  run_table(s, {
                   {"spaces and case", T("  rural "), ok(std::string("Rural"))},
                   {"upper case", T("URBAN"), ok(std::string("Urban"))},
                   {"no-break and ideographic spaces", T(NBSP "rural" IDEO_SPACE), ok(std::string("Rural"))},
                   {"no match", T("suburban"), msg("x: one of Urban, Rural; got 'suburban'")},
                   {"empty", T(""), msg("x: one of Urban, Rural; got ''")},
                   {"Int", I(1), msg("x: one of Urban, Rural; got 1")},
                   {"null", J("null"), msg("x: one of Urban, Rural; got null")},
                   {"JSON string reads as its words", J("\" rural\""), ok(std::string("Rural"))},
               });
}

TEST(Coerce, ChoiceLowerCasesFullyButLeavesDeclaredChoicesUntrimmed) {
  InputSpec s = spec_of("choice");
  // The literal for the third choice is cut before its last letter because a hex escape takes in
  // every hex digit that follows, and e is one. The choice " Spaced" begins with a space on
  // purpose; it also accounts for the double space in the expected messages, one from the
  // separator and one from the choice.
  s.choices = {"\xC3\x89T\xC3\x89", " Spaced", "Stra\xC3\x9F" "e", "2"};
  // Input is trimmed but choices are not, so "spaced" is compared with " spaced" and fails.
  // Lower-casing maps letter to letter here: STRASSE becomes strasse, which is not the lower case
  // of the declared word with a sharp s. An integer is matched by its digits, so 2 finds the
  // choice "2".
  run_table(s, {
                   {"non-ASCII case", T("\xC3\xA9t\xC3\xA9"), ok(std::string("\xC3\x89T\xC3\x89"))},
                   {"declared choice keeps its space", T("spaced"),
                    msg("x: one of \xC3\x89T\xC3\x89,  Spaced, Stra\xC3\x9F" "e, 2; got 'spaced'")},
                   {"sharp s lowers to itself only", T("STRASSE"),
                    msg("x: one of \xC3\x89T\xC3\x89,  Spaced, Stra\xC3\x9F" "e, 2; got 'STRASSE'")},
                   {"Int by its digits", I(2), ok(std::string("2"))},
               });
  // An empty list of choices is not treated as free text: nothing can match, and the message shows
  // the empty list between "of" and the semicolon.
  InputSpec none = spec_of("choice");
  run_table(none, {{"no declared choices", T("a"), msg("x: one of ; got 'a'")}});
}

// --- boolean ----------------------------------------------------------------------------------

TEST(Coerce, BooleanReadsJsonBooleansAndSixWords) {
  // The words are 1, yes, true and 0, no, false, after trimming and lower-casing; abbreviations
  // such as y are refused. Numbers count only as the integers 1 and 0. A 1.0 is refused both as a
  // double and as JSON, although it equals 1, so the way the number is written matters on this
  // road.
  run_table(spec_of("boolean"), {
                                    {"YES", T(" YES "), ok(true)},
                                    {"0", T("0"), ok(false)},
                                    {"No", T("No"), ok(false)},
                                    {"TRUE with a tab", T("\tTRUE"), ok(true)},
                                    {"false", T("false"), ok(false)},
                                    {"Int 1", I(1), ok(true)},
                                    {"Int 0", I(0), ok(false)},
                                    {"Int 2", I(2), msg("x: expected true or false, got 2")},
                                    {"Float 1.0", F(1.0), msg("x: expected true or false, got 1.0")},
                                    {"maybe", T("maybe"), msg("x: expected true or false, got 'maybe'")},
                                    {"y", T("y"), msg("x: expected true or false, got 'y'")},
                                    {"empty", T(""), msg("x: expected true or false, got ''")},
                                    {"JSON true", J("true"), ok(true)},
                                    {"JSON false", J("false"), ok(false)},
                                    {"JSON 1", J("1"), ok(true)},
                                    {"JSON 1.0", J("1.0"), msg("x: expected true or false, got 1.0")},
                                    {"null", J("null"), msg("x: expected true or false, got null")},
                                    {"JSON string", J("\"yes\""), ok(true)},
                                });
}

// --- integer ----------------------------------------------------------------------------------

TEST(Coerce, IntegerReadsLiteralsExactlyAndOtherNumbersWhenWhole) {
  // Twenty digits are one more than the largest 64-bit integer has, so this text is a well-formed
  // integer that cannot be held. It is short enough to be quoted in full in the message.
  const std::string nines(20, '9');
  // Long enough to overflow a double as well as a 64-bit integer, and to show the cut in messages:
  // a quoted text keeps its first 80 characters and then gets three dots.
  const std::string ones(5000, '1');
  // A number that is not zero but becomes zero as a double. It must be reported as too small and
  // not be accepted as the integer 0. The expected quote is "0." and 78 zeros, which makes the
  // same 80 characters.
  const std::string tiny = "0." + std::string(5000, '0') + "1";
  // Two readings are tested. Digits with an optional sign, commas and underscores are read exactly
  // over the 64-bit range. Other spellings are read as a double and accepted only when whole and
  // no larger than 2^53 in size, beyond which a double skips integers. So 9223372036854775807
  // passes while 1e16 fails. A first comma followed by a group that is not three digits is taken
  // for a decimal comma: 3,4 earns a hint. In 1,,0_0, no digit follows the first comma, so the
  // separators are dropped, leaving 100.
  run_table(spec_of("integer"),
            {
                {"digit separator", T("1,000"), ok(int64_t{1000})},
                {"minus sign", T(MINUS "3"), ok(int64_t{-3})},
                {"underscores", T("-2_500"), ok(int64_t{-2500})},
                {"plus", T("+7"), ok(int64_t{7})},
                {"surrounding spaces", T(" 42" NBSP), ok(int64_t{42})},
                {"separators anywhere after a digit", T("1,,0_0,"), ok(int64_t{100})},
                {"decimal comma", T("3,4"), msg("x: use a point for decimals: 3.4, not '3,4'")},
                {"comma before two digits", T(" 1,20 "), msg("x: use a point for decimals: 1.20, not ' 1,20 '")},
                {"negative zero", T("-0"), ok(int64_t{0})},
                {"largest", T("9223372036854775807"), ok(int64_t{9223372036854775807})},
                {"smallest", T("-9223372036854775808"), ok(std::numeric_limits<int64_t>::min())},
                {"minus sign and smallest", T(MINUS "9,223,372,036,854,775,808"),
                 ok(std::numeric_limits<int64_t>::min())},
                {"beyond 64 bits", T("9223372036854775808"),
                 msg("x: expected a whole number written exactly, got '9223372036854775808'")},
                {"twenty nines", T(nines), msg("x: expected a whole number written exactly, got '" + nines + "'")},
                {"5000 digits", T(ones), msg("x: expected a whole number written exactly, got '" + ones.substr(0, 80) + "...'")},
                {"whole decimal", T("2.0"), ok(int64_t{2})},
                {"exponent", T("1e3"), ok(int64_t{1000})},
                {"fraction", T("2.5"), msg("x: expected a whole number written exactly, got '2.5'")},
                {"up to 2^53", T("9007199254740992.0"), ok(int64_t{9007199254740992})},
                {"beyond 2^53", T("1e16"), msg("x: expected a whole number written exactly, got '1e16'")},
                {"5000 digits with a point", T(ones + ".0"), msg("x: '" + ones.substr(0, 80) + "...' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"underflows to zero", T(tiny), msg("x: '0." + std::string(78, '0') + "...' is smaller than the smallest number this program can represent (about 1e-308)")},
                {"1e999", T("1e999"), msg("x: '1e999' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"minus sign 1e999", T(MINUS "1e999"), msg("x: '" MINUS "1e999' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"inf", T("inf"), msg("x: 'inf' is not a finite number")},
                {"nan", T("nan"), msg("x: 'nan' is not a finite number")},
                {"letters", T("abc"), msg("x: 'abc' is not a number")},
                {"empty", T(""), msg("x: '' is not a number")},
                {"spaces only", T("   "), msg("x: '   ' is not a number")},
                {"minus sign alone", T(MINUS), msg("x: '" MINUS "' is not a number")},
                {"inner space", T("1 000"), msg("x: '1 000' is not a number")},
                {"leading underscore", T("_1"), msg("x: '_1' is not a number")},
                {"Int", I(-5), ok(int64_t{-5})},
                {"Float whole", F(4.0), ok(int64_t{4})},
                {"Float 1e300", F(1e300), msg("x: expected a whole number written exactly, got 1e+300")},
                {"Float beyond 2^53", F(9007199254740994.0),
                 msg("x: expected a whole number written exactly, got 9007199254740994.0")},
                {"Float negative 2^53", F(-9007199254740992.0), ok(int64_t{-9007199254740992})},
                {"Float NaN", F(std::nan("")), msg("x: nan is not a finite number")},
                {"Float inf", F(-HUGE_VAL), msg("x: -inf is not a finite number")},
                {"JSON true", J("true"), msg("x: expected a whole number, got true")},
                {"JSON false", J("false"), msg("x: expected a whole number, got false")},
                {"JSON integer", J("12"), ok(int64_t{12})},
                {"JSON integer 64-bit", J("-9223372036854775808"), ok(std::numeric_limits<int64_t>::min())},
                {"JSON whole decimal", J("12.0"), ok(int64_t{12})},
                {"JSON exponent", J("1e3"), ok(int64_t{1000})},
                {"JSON fraction", J("2.5"), msg("x: expected a whole number written exactly, got 2.5")},
                {"JSON beyond 64 bits", J("99999999999999999999"),
                 msg("x: expected a whole number written exactly, got 1e+20")},
                {"JSON 1e999", J("1e999"), msg("x: 1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"JSON string", J("\"1,000\""), ok(int64_t{1000})},
                {"JSON string of nines", J("\"" + nines + "\""),
                 msg("x: expected a whole number written exactly, got '" + nines + "'")},
                {"null", J("null"), msg("x: null is not a number")},
                {"list", J("[1]"), msg("x: [1] is not a number")},
                {"object", J("{}"), msg("x: {} is not a number")},
            });
}

TEST(Coerce, IntegerBoundsPrintTheBoundTextAndSixDigits) {
  InputSpec s = spec_of("integer");
  // A bound has two parts: the number used in the comparison and the text shown in the message.
  // The text is printed as the spec gives it, so "1" does not turn into 1.0.
  s.min = model::InputBound{1.0, "1"};
  s.max = model::InputBound{10.0, "10"};
  // Both bounds are inclusive. The refused value is printed with six significant digits, so
  // 1234567 appears as 1.23457e+06 and the message does not always show the exact input. 2.5 lies
  // between the bounds and still fails, which shows that reading the integer comes first.
  run_table(s, {
                   {"below min", I(0), msg("x: must be at least 1, got 0")},
                   {"at min", T("1"), ok(int64_t{1})},
                   {"at max", T("10"), ok(int64_t{10})},
                   {"above max", T("11"), msg("x: must be at most 10, got 11")},
                   {"far above, six digits", T("1234567"), msg("x: must be at most 10, got 1.23457e+06")},
                   {"bounds come after reading", T("2.5"),
                    msg("x: expected a whole number written exactly, got '2.5'")},
               });
  // An integer input may have a fractional bound, and it is compared as it stands without
  // rounding: 1 is below 1.5 and fails, 2 passes. The smallest 64-bit integer checks that the
  // comparison and the six-digit printing also hold at the end of the range.
  InputSpec half = spec_of("integer");
  half.min = model::InputBound{1.5, "1.5"};
  run_table(half, {{"fractional bound", I(1), msg("x: must be at least 1.5, got 1")},
                   {"above it", I(2), ok(int64_t{2})},
                   {"most negative", T("-9223372036854775808"),
                    msg("x: must be at least 1.5, got -9.22337e+18")}});
}

// --- vector -----------------------------------------------------------------------------------

TEST(Coerce, VectorReadsTextsListsAndObjects) {
  // A comma means two things here. In a typed text it separates entries, so 1,000 is the two
  // numbers 1 and 0. Inside a string item of a JSON list it is a digit separator and is dropped,
  // so "1,5" is 15. A typed text is split and one surrounding pair of brackets removed, but a lone
  // bracket stays and spoils its entry. The minus sign U+2212 works before a number and in its
  // exponent; the en dash does not. An object stands for the list of its names, and a JSON string
  // is a wrong shape, not a text to split.
  run_table(spec_of("vector"),
            {
                {"mixed separators", T("1, 2 3;4"), ok(V({1, 2, 3, 4}))},
                {"comma separates", T("1,000"), ok(V({1, 0}))},
                {"brackets", T("[1,2]"), ok(V({1, 2}))},
                {"brackets and all separators", T("[1, 2; 3  4]"), ok(V({1, 2, 3, 4}))},
                {"brackets with spaces inside", T(" [ 1 ] "), ok(V({1}))},
                {"empty", T(""), ok(V({}))},
                {"empty brackets", T("[]"), ok(V({}))},
                {"Unicode white space separates", T("1" NBSP "2" EM_SPACE "3" IDEO_SPACE "4\n5"),
                 ok(V({1, 2, 3, 4, 5}))},
                {"minus sign", T(MINUS "1.5, 2e" MINUS "1"), ok(V({-1.5, 0.2}))},
                {"underscore", T("1_000 2"), ok(V({1000, 2}))},
                {"lone bracket", T("[1"), msg("x: '[1' is not a number")},
                {"letter", T("1, x"), msg("x: 'x' is not a number")},
                {"en dash is no minus", T(EN_DASH "1"), msg("x: '" EN_DASH "1' is not a number")},
                {"inf", T("inf"), msg("x: 'inf' is not a finite number")},
                {"1e999", T("2 1e999"), msg("x: '1e999' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"first failure wins", T("a b"), msg("x: 'a' is not a number")},
                {"JSON list", J("[1, \"2\", \"1,5\"]"), ok(V({1, 2, 15}))},
                {"JSON list of floats", J("[0.5, -2e3, 1E-2]"), ok(V({0.5, -2000, 0.01}))},
                {"JSON huge integer reads as a double", J("[123456789012345678901234567890]"),
                 ok(V({1.2345678901234568e29}))},
                {"JSON number beyond the range", J("[1e999]"), msg("x: 1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"JSON null item", J("[null]"), msg("x: null is not a number")},
                {"JSON boolean item", J("[true]"), msg("x: expected a number, got true")},
                {"JSON nested list", J("[[1]]"), msg("x: [1] is not a number")},
                {"JSON nested object", J("[{\"a\": 1}]"), msg("x: {'a': 1} is not a number")},
                {"JSON object gives its names", J("{\"1\": 0, \"2.5\": 0}"), ok(V({1, 2.5}))},
                {"JSON empty list", J("[]"), ok(V({}))},
                {"Float", F(3.0), shape()},
                {"Int", I(3), shape()},
                {"null", J("null"), shape()},
                {"JSON boolean", J("true"), shape()},
                {"JSON number", J("3"), shape()},
                {"JSON string", J("\"1,2\""), shape()},
            });
}

TEST(Coerce, VectorLengthBoundsComeAfterTheNumbers) {
  InputSpec s = spec_of("vector");
  s.min_length = 2;
  s.max_length = 3;
  // The text "x" breaks two rules: it is one entry where two are needed, and it is not a number.
  // The expected message is about the number, so entries are read before they are counted.
  run_table(s, {
                   {"one entry", T("1"), msg("x: needs at least 2 entries, got 1")},
                   {"empty", T(""), msg("x: needs at least 2 entries, got 0")},
                   {"four entries", T("1 2 3 4"), msg("x: allows at most 3 entries, got 4")},
                   {"within", J("[1, 2, 3]"), ok(V({1, 2, 3}))},
                   {"bad number first", T("x"), msg("x: 'x' is not a number")},
               });
}

// A request's lists are read with their numbers held as texts: every type
// answers such a list, numbers, messages and all, as the same list built
// item by item.
TEST(Coerce, RequestListsAnswerAsListsBuiltItemByItem) {
  // As an integer this has 400 digits, while a double ends near 309, so it overflows without any
  // exponent in its spelling.
  const std::string long_digits(400, '7');
  // The lists mix entries that are easy to get wrong when numbers are held as texts: a negative
  // zero, values beyond both ends of the double range, an integer just past 64 bits, strings with
  // commas, nested rows and edges, and the empty list.
  const std::vector<std::string> lists = {
      "[1, 2.5, -3e2, 0, -0]", "[1, 1e999]", "[-1e999]", "[2, 1e-999]", "[9223372036854775808, 2]",
      "[" + long_digits + "]", "[3]", "[1, true]", "[1, \"2\", \"1,5\"]", "[[1, 2], [3, 4]]",
      "[[\"A\", \"B\", 4]]", "[1, null]", "[]"};
  for (const std::string& text : lists) {
    bool cut = false;
    std::optional<json::Value> read = json::parse_bounded(text, nullptr, 1000, cut);
    ASSERT_TRUE(read.has_value()) << text;
    const EngineValue request_list(*read);
    const EngineValue built = J(text);
    // Each list goes through all seven types, also those that refuse lists, because refusals quote
    // the list and must quote it alike. The test only compares the two ways of reading with each
    // other; whether the shared answer is right is settled by the tables of the single types.
    for (const InputSpec& spec : {spec_of("vector"), spec_of("matrix"), spec_of("edges"), spec_of("integer"),
                                  spec_of("text"), spec_of("choice"), spec_of("boolean")}) {
      EXPECT_EQ(describe(coerce::coerce_input(spec, request_list)), describe(coerce::coerce_input(spec, built)))
          << spec.type << " road, list " << text;
    }
    // Counting entries and reading them must come in the same order for both forms. [3] is too
    // short and the first list, with five entries, too long, while [1, 1e999] has an allowed
    // length and must fail on its second number.
    InputSpec bounded = spec_of("vector");
    bounded.min_length = 2;
    bounded.max_length = 3;
    EXPECT_EQ(describe(coerce::coerce_input(bounded, request_list)), describe(coerce::coerce_input(bounded, built)))
        << "bounded vector, list " << text;
  }
}

// --- matrix -----------------------------------------------------------------------------------

TEST(Coerce, MatrixReadsBracketedAndSemicolonTextsAndLists) {
  const Matrix square{{1, 2}, {3, 4}};
  // Empty input, an empty first row and rows of different length all give this one message.
  const std::string rect = "x: expected a rectangular matrix (rows of equal length)";
  InputSpec s = spec_of("matrix");
  s.min_length = 10;  // matrices have no length bounds
  s.max_length = 1;
  // A text that starts with two brackets is split where one row closes and the next opens, with at
  // most one comma between; other texts are split at semicolons and empty rows dropped. In
  // [[1,2],[3,4],] the comma stops the stripping of brackets at the end, so the last entry is 4]
  // and fails. In a list, a string row is read character by character: "12" is the row 1, 2.
  // Numbers are checked before the shape, so a ragged matrix with a bad entry complains about the
  // entry.
  run_table(s, {
                   {"brackets", T("[[1,2],[3,4]]"), ok(square)},
                   {"semicolons", T("1 2; 3 4"), ok(square)},
                   {"JSON list", J("[[1,2],[3,4]]"), ok(square)},
                   {"JSON texts read by characters", J("[\"12\", \"34\"]"), ok(square)},
                   {"spaced brackets", T(" [[1, 2] , [3, 4]] "), ok(square)},
                   {"brackets without commas", T("[[1 2] [3 4]]"), ok(square)},
                   {"brackets across lines", T("[[1,2],\n" NBSP "[3,4]]"), ok(square)},
                   {"a comma before the last bracket stays", T("[[1,2],[3,4],]"), msg("x: '4]' is not a number")},
                   {"single brackets", T("[1,2]"), ok(Matrix{{1, 2}})},
                   {"empty rows dropped", T(";1,2;;3,4;"), ok(square)},
                   {"one row", T("5"), ok(Matrix{{5}})},
                   {"minus sign", T(MINUS "1 2; 3 4"), ok(Matrix{{-1, 2}, {3, 4}})},
                   {"ragged", T("1 2; 3"), msg(rect)},
                   {"empty", T(""), msg(rect)},
                   {"only brackets", T("[[]]"), msg(rect)},
                   {"only semicolons", T(" ; ; "), msg(rect)},
                   {"JSON empty list", J("[]"), msg(rect)},
                   {"JSON empty first row", J("[[]]"), msg(rect)},
                   {"JSON ragged", J("[[1],[2,3]]"), msg(rect)},
                   {"number checked before shape", J("[[1],[2,\"x\"]]"), msg("x: 'x' is not a number")},
                   {"text number checked before shape", T("1 2; 3 x y"), msg("x: 'x' is not a number")},
                   {"bad entry in brackets", T("[[1,2],[3,x]]"), msg("x: 'x' is not a number")},
                   {"JSON null entry", J("[[null]]"), msg("x: null is not a number")},
                   {"JSON object names as rows", J("{\"ab\": 1}"), msg("x: 'a' is not a number")},
                   {"JSON object of digit names", J("{\"12\": 1, \"34\": 2}"), ok(square)},
                   {"JSON row of numbers", J("[1, 2]"), shape()},
                   {"JSON row null", J("[null]"), shape()},
                   {"JSON string", J("\"1 2\""), shape()},
                   {"Float", F(1.0), shape()},
                   {"Int", I(1), shape()},
               });
}

// --- edges ------------------------------------------------------------------------------------

TEST(Coerce, EdgeTextsInBothFormsWithDashesAndMinusSigns) {
  const std::string weights = "x: give a weight for every edge or for none";
  // The dashed form is tried first, then the spaced one. Names in the dashed form cannot contain a
  // dash, so A-B-C fits neither. In "A-B x" the x does not look like a weight, so the spaced form
  // applies and gives an edge from A-B to x. A weight only has to look like digits and points to
  // be taken as one: 1.2.3 does, and then fails as a number. The sign U+2212 may start a weight
  // but not its exponent, so A B with such an exponent is an unreadable edge.
  run_table(spec_of("edges"),
            {
                {"dashed with weights", T("A-B 4; B-C 2"), ok(Edges{E("A", "B", 4), E("B", "C", 2)})},
                {"spaced without weights", T("A B, B C"), ok(Edges{E("A", "B"), E("B", "C")})},
                {"en dash", T("A" EN_DASH "B"), ok(Edges{E("A", "B")})},
                {"en dash with spaces and weight", T("A " EN_DASH " B 3"), ok(Edges{E("A", "B", 3)})},
                {"spaces around the dash", T("A - B"), ok(Edges{E("A", "B")})},
                {"minus sign weight", T("A-B " MINUS "2.5"), ok(Edges{E("A", "B", -2.5)})},
                {"minus sign weight spaced", T("A B " MINUS "1e" MINUS "1"), msg("x: cannot read the edge 'A B " MINUS "1e" MINUS "1'; write 'A-B 4' or 'A B 4'")},
                {"exponent weight", T("A-B 1e3"), ok(Edges{E("A", "B", 1000)})},
                {"signed weight", T("A-B +.5"), ok(Edges{E("A", "B", 0.5)})},
                {"multi-letter names", T("Depot-Hub 12; Hub" EN_DASH "Store 7"),
                 ok(Edges{E("Depot", "Hub", 12), E("Hub", "Store", 7)})},
                {"non-ASCII names", T("K\xC3\xB6ln-Z\xC3\xBCrich 5"), ok(Edges{E("K\xC3\xB6ln", "Z\xC3\xBCrich", 5)})},
                {"no-break space separates", T("A" NBSP "B" NBSP "2"), ok(Edges{E("A", "B", 2)})},
                {"ideographic space before weight", T("A-B" IDEO_SPACE "4"), ok(Edges{E("A", "B", 4)})},
                {"x is no weight: spaced form", T("A-B x"), ok(Edges{E("A-B", "x")})},
                {"trailing semicolon", T("A-B 4;"), ok(Edges{E("A", "B", 4)})},
                {"trailing comma", T("A-B 4,"), ok(Edges{E("A", "B", 4)})},
                {"empty pieces skipped", T(";; A B ;, ; B C"), ok(Edges{E("A", "B"), E("B", "C")})},
                {"empty", T(""), ok(Edges{})},
                {"only separators", T(" ;, ;"), ok(Edges{})},
                {"mixed weights", T("A-B 4, B-C"), msg(weights)},
                {"mixed through the spaced form", T("A-B 4, B-C x"), msg(weights)},
                {"one name", T("A"), msg("x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'")},
                {"trimmed in the message", T("A-B;  C  ;"), msg("x: cannot read the edge 'C'; write 'A-B 4' or 'A B 4'")},
                {"four words", T("A B C D"), msg("x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'")},
                {"chain of dashes", T("A-B-C"), msg("x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'")},
                {"dash only", T("-"), msg("x: cannot read the edge '-'; write 'A-B 4' or 'A B 4'")},
                {"quote in the piece", T("it's"), msg("x: cannot read the edge \"it's\"; write 'A-B 4' or 'A B 4'")},
                {"weight shape but no number", T("A-B 1.2.3"), msg("x: '1.2.3' is not a number")},
                {"weight beyond range", T("A B 1e999"), msg("x: '1e999' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"weight of 400 digits", T("A B 1" + std::string(400, '0')), msg("x: '1" + std::string(79, '0') + "...' is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"text the pattern engine refuses", T("A\xFF B"), shape()},
                {"Float", F(1.0), shape()},
                {"Int", I(1), shape()},
                {"null", J("null"), shape()},
                {"JSON string", J("\"A-B\""), shape()},
            });
}

TEST(Coerce, EdgeListsFromJson) {
  // Each item must itself be a sequence of two or three parts. A string item is taken apart into
  // characters, so "AB5" is an edge from A to B with weight 5. Names are turned into text whatever
  // they are, null included, and are not trimmed: " A" and "A" would be different nodes. An item
  // that fails is reported before any complaint about mixed weights, even when both apply.
  run_table(spec_of("edges"),
            {
                {"weighted lists", J("[[\"A\",\"B\",1],[\"B\",\"C\",2]]"), ok(Edges{E("A", "B", 1), E("B", "C", 2)})},
                {"one entry", J("[[\"A\"]]"), msg("x: each edge is (u, v) or (u, v, weight); got ['A']")},
                {"four entries", J("[[\"A\",[\"B\"],1,2]]"),
                 msg("x: each edge is (u, v) or (u, v, weight); got ['A', ['B'], 1, 2]")},
                {"empty name", J("[[\"\",\"B\"]]"), msg("x: an edge needs two node names; got ['', 'B']")},
                {"empty second name", J("[[\"A\",\"\",3]]"), msg("x: an edge needs two node names; got ['A', '', 3]")},
                {"texts read by characters", J("[\"AB\",\"CD\"]"), ok(Edges{E("A", "B"), E("C", "D")})},
                {"three characters", J("[\"AB5\"]"), ok(Edges{E("A", "B", 5)})},
                {"third character no number", J("[\"ABC\"]"), msg("x: 'C' is not a number")},
                {"numbers as names", J("[[1, 2.5]]"), ok(Edges{E("1", "2.5")})},
                {"names untrimmed", J("[[\" A\", \"B \"]]"), ok(Edges{E(" A", "B ")})},
                {"null as a name", J("[[null, \"B\"]]"), ok(Edges{E("null", "B")})},
                {"null weight", J("[[\"A\",\"B\",null]]"), msg("x: null is not a number")},
                {"boolean weight", J("[[\"A\",\"B\",true]]"), msg("x: expected a number, got true")},
                {"text weight with minus sign", J("[[\"A\",\"B\",\"" MINUS "2\"]]"), ok(Edges{E("A", "B", -2)})},
                {"weight beyond range", J("[[\"A\",\"B\",1e999]]"), msg("x: 1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308")},
                {"mixed weights", J("[[\"A\",\"B\",1],[\"B\",\"C\"]]"), msg("x: give a weight for every edge or for none")},
                {"item failure before mixed weights", J("[[\"A\",\"B\",1],[\"C\"]]"),
                 msg("x: each edge is (u, v) or (u, v, weight); got ['C']")},
                {"object names read by characters", J("{\"AB\": 1}"), ok(Edges{E("A", "B")})},
                {"empty list", J("[]"), ok(Edges{})},
                {"item a number", J("[1]"), shape()},
                {"item null", J("[null]"), shape()},
            });
}

TEST(Coerce, EdgeLengthBoundsCountEdges) {
  InputSpec s = spec_of("edges");
  s.min_length = 1;
  s.max_length = 2;
  // What is counted is the edges found, not the pieces of the text: ";" contains no edge and
  // counts as 0. The last row breaks the maximum of 2 as well as the rule on weights, and the
  // message about weights wins.
  run_table(s, {
                   {"none", T(";"), msg("x: needs at least 1 entries, got 0")},
                   {"three", T("A B; B C; C D"), msg("x: allows at most 2 entries, got 3")},
                   {"two", T("A B; B C"), ok(Edges{E("A", "B"), E("B", "C")})},
                   {"weights checked before length", T("A B 1; B C; C D"),
                    msg("x: give a weight for every edge or for none")},
               });
}

// --- the readers on their own ---------------------------------------------------------------------

TEST(Coerce, ReadersOnTheirOwn) {
  // The first result shows that comma, semicolon and runs of spaces all separate entries and leave
  // no empty ones behind.
  EXPECT_EQ(coerce::split_vector_text("[1, 2; 3  4]"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(coerce::split_vector_text("[]"), std::vector<std::string>{});
  // A single bracket is both the first and the last character of its text, so removing a pair
  // needs a text of at least two characters.
  EXPECT_EQ(coerce::split_vector_text("["), std::vector<std::string>{"["});
  // Only the outermost pair is removed. What remains, [1], is left for the number reader to
  // refuse.
  EXPECT_EQ(coerce::split_vector_text("[[1]]"), std::vector<std::string>{"[1]"});
  // Without two brackets at the start the text is not a bracketed matrix, so the bracket pattern
  // in the middle is not a row break and the whole text stays one row.
  EXPECT_EQ(coerce::matrix_row_texts("1,2],[3,4"), (std::vector<std::string>{"1,2],[3,4"}));
  EXPECT_EQ(coerce::matrix_row_texts("[[1,2],[3,4]]"), (std::vector<std::string>{"1,2", "3,4"}));
  EXPECT_EQ(coerce::matrix_row_texts("[[1 2] [3 4]]"), (std::vector<std::string>{"1 2", "3 4"}));
  // All brackets at the two ends are stripped first, leaving 1]] ,  [[2. The row break then takes
  // one closing and one opening bracket, so the others stay attached to the entries, where the
  // number reader can refuse them.
  EXPECT_EQ(coerce::matrix_row_texts("[[1]] ,  [[2]]"), (std::vector<std::string>{"1]", "[2"}));
  // A row break allows one comma at most. With two there is no break, and the rest stays one text.
  EXPECT_EQ(coerce::matrix_row_texts("[[1],,[2]]"), (std::vector<std::string>{"1],,[2"}));

  coerce::Result<coerce::Values> seq = coerce::as_sequence(T("h\xC3\xA9\xE6\x97\xA5"));
  ASSERT_TRUE(seq.ok());
  // The three characters take one, two and three bytes, so a split by bytes would give six items
  // instead of three.
  EXPECT_EQ(seq.value(), (coerce::Values{T("h"), T("\xC3\xA9"), T("\xE6\x97\xA5")}));
  // Items are unpacked to the simplest form that holds them: integers in 64-bit range, doubles and
  // texts become plain values. Whatever has no such form, like null or a number beyond the range
  // of a double, stays JSON.
  coerce::Result<coerce::Values> list = coerce::as_list(J("[1, 2.5, \"a\", null, 1e999, 18446744073709551616]"));
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value().size(), 6u);
  EXPECT_EQ(list.value()[0], I(1));
  // The six comparisons also check the kind of value held, not just its size. They depend on the
  // count having been asserted first, since indexing past the end would be undefined behaviour.
  EXPECT_EQ(list.value()[1], F(2.5));
  EXPECT_EQ(list.value()[2], T("a"));
  EXPECT_EQ(list.value()[3], J("null"));
  EXPECT_EQ(list.value()[4], J("1e999"));  // as written: no double holds it
  // This is 2^64, too large for a 64-bit integer but a power of two, so the double holds it
  // exactly and can be compared for equality.
  EXPECT_EQ(list.value()[5], F(18446744073709551616.0));
  // The two readers differ on texts: as_sequence takes a text apart into characters, as_list
  // refuses it. A plain number is a sequence for neither of the tables' roads, and as_sequence
  // refuses it here.
  EXPECT_TRUE(coerce::as_list(T("12")).error().is_wrong_shape());
  EXPECT_TRUE(coerce::as_sequence(I(12)).error().is_wrong_shape());

  // Read on its own, a number simply loses its commas, so 1,5_0 is 150. The hint about decimal
  // commas belongs to the integer road and to read_input, not to this function. The second
  // argument is the name that starts the message.
  coerce::Result<double> r = coerce::read_number(T(" 1,5_0 "), "w");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), 150.0);
  EXPECT_EQ(coerce::read_number(T("1e-400"), "w").error().message, "w: '1e-400' is smaller than the smallest number this program can represent (about 1e-308)");
  EXPECT_EQ(coerce::read_number(J("\"x\""), "w").error().message, "w: 'x' is not a number");
  // A JSON number is quoted in the message as it was written and without quotes, while a text or a
  // JSON string gets them. Keeping the spelling is what lets the message say -1e999 and not -inf.
  EXPECT_EQ(coerce::read_number(J("-1e999"), "w").error().message, "w: -1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308");
  EXPECT_EQ(coerce::read_number(J("1e-999"), "w").error().message, "w: 1e-999 is smaller than the smallest number this program can represent (about 1e-308)");
  // The largest 64-bit integer, 9223372036854775807, has no exact double; the nearest one is 2^63,
  // which is the value expected here. So this reader may round a large integer, which the integer
  // road does not do.
  EXPECT_EQ(coerce::read_number(I(std::numeric_limits<int64_t>::max()), "w").value(), 9223372036854775808.0);
}

// --- hostile texts --------------------------------------------------------------------------------

// Texts from an alphabet of separators, signs, digits, number words, white
// space of several kinds, dashes, multi-byte letters and bytes that are not
// UTF-8 at all.
std::string hostile_text(std::mt19937_64& rng, size_t max_len) {
  // The broken pieces cover different ways to violate UTF-8: bytes that cannot start a character,
  // characters cut short, an encoded surrogate and a value above U+10FFFF. The NUL is built with a
  // count because a literal would end at it and give an empty string. The list is static so that
  // it is built once and not for every text.
  static const std::vector<std::string> alphabet = {
      "0", "1", "2", "9", ".", ",", ";", "-", "+", "_", "e", "E", "[", "]", " ", "  ", "\t", "\n", "A", "b", "x",
      "'", "\"", "\\", "(", ")", "inf", "nan", "1e999", "99999999999999999999", "1e-400", EN_DASH, MINUS, NBSP,
      IDEO_SPACE, EM_SPACE, "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xCF\x82", "\xC3\x9F",
      "\xFF", "\x80", "\xC3", "\xE2\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string(1, '\0'), "\x1C",
      "true", "YES", "no", "*", "?", "(?", "$", "\\s",
  };
  // Lengths are in bytes and include 0, so empty texts occur too.
  std::uniform_int_distribution<size_t> len_dist(0, max_len);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out;
  const size_t target = len_dist(rng);
  while (out.size() < target) out += alphabet[pick(rng)];
  if (out.size() > max_len) out.resize(max_len);  // may cut a character in two, on purpose
  return out;
}

// Whatever the value, coercion answers with a value that keeps the type's
// promises or with a message about this input; WrongShape only where the
// value's form allows it.
void check_answer(const InputSpec& spec, const EngineValue& value) {
  // Nothing here knows the right answer for a given value. The checks are rules that hold for any
  // input, which is what allows random input; exact answers are the business of the tables.
  coerce::Result<InputValue> r = coerce::coerce_input(spec, value);
  if (!r.ok()) {
    if (r.error().is_wrong_shape()) {
      // A text reaches WrongShape only through the pattern engine.
      bool text = std::holds_alternative<std::string>(value);
      // This concerns only a plain text value. The same characters wrapped in JSON may be a wrong
      // shape for vectors and matrices as well, which the next check allows.
      EXPECT_TRUE(!text || spec.type == "edges") << spec.type;
      EXPECT_TRUE(spec.type == "vector" || spec.type == "matrix" || spec.type == "edges") << spec.type;
    } else {
      // Searching backwards from position 0 can only match at the start, so this tests that the
      // message begins with the symbol. The size check after it makes sure that something follows
      // the prefix.
      EXPECT_EQ(r.error().message.rfind(spec.symbol + ": ", 0), 0u) << r.error().message;
      EXPECT_GT(r.error().message.size(), spec.symbol.size() + 2);
    }
    // A failed result has no value, so the checks below must not be reached.
    return;
  }
  const InputValue& v = r.value();
  auto finite = [](const std::vector<double>& xs) {
    for (double x : xs) {
      if (!std::isfinite(x)) return false;
    }
    return true;
  };
  if (spec.type == "text") {
    // The length is not checked against the bounds, because a JSON string passes without being
    // measured and this function sees both kinds of input.
    ASSERT_EQ(model::input_tag(v), model::InputTag::Text);
  } else if (spec.type == "choice") {
    // The tag is asserted and not just expected, since std::get on the wrong alternative would
    // throw. A failed assertion leaves only this function, so the callers ask HasFatalFailure to
    // know that they should stop.
    ASSERT_EQ(model::input_tag(v), model::InputTag::Text);
    const std::string& got = std::get<std::string>(v);
    // The answer must be one of the declared spellings exactly, not merely equal to one after
    // lower-casing.
    EXPECT_NE(std::find(spec.choices.begin(), spec.choices.end(), got), spec.choices.end()) << got;
  } else if (spec.type == "boolean") {
    EXPECT_EQ(model::input_tag(v), model::InputTag::Boolean);
  } else if (spec.type == "integer") {
    ASSERT_EQ(model::input_tag(v), model::InputTag::Integer);
    // The bounds are doubles, so the integer is converted to compare. That rounds beyond 2^53, but
    // the bounds used by every_type are -5 and 1e6, too small for the rounding to carry a value
    // across them.
    double d = static_cast<double>(std::get<int64_t>(v));
    EXPECT_TRUE(!spec.min || d >= spec.min->value);
    EXPECT_TRUE(!spec.max || d <= spec.max->value);
  } else if (spec.type == "vector") {
    ASSERT_EQ(model::input_tag(v), model::InputTag::Vector);
    const auto& xs = std::get<std::vector<double>>(v);
    EXPECT_TRUE(finite(xs));
    EXPECT_TRUE(!spec.min_length || xs.size() >= *spec.min_length);
    EXPECT_TRUE(!spec.max_length || xs.size() <= *spec.max_length);
  } else if (spec.type == "matrix") {
    ASSERT_EQ(model::input_tag(v), model::InputTag::Matrix);
    const Matrix& m = std::get<Matrix>(v);
    // Both checks must stop the function: front() on an empty matrix is undefined behaviour, and
    // the loop below measures each row against the first.
    ASSERT_FALSE(m.empty());
    ASSERT_FALSE(m.front().empty());
    for (const auto& row : m) {
      EXPECT_EQ(row.size(), m.front().size());
      EXPECT_TRUE(finite(row));
    }
  } else if (spec.type == "edges") {
    ASSERT_EQ(model::input_tag(v), model::InputTag::Edges);
    const Edges& es = std::get<Edges>(v);
    // An empty edge list is a valid answer when there is no minimum; the loop then does nothing,
    // and front() inside it is never called on an empty list.
    for (const Edge& e : es) {
      EXPECT_FALSE(e.from.empty());
      EXPECT_FALSE(e.to.empty());
      // Comparing each edge with the first is enough to show that all have a weight or none has.
      EXPECT_EQ(e.weight.has_value(), es.front().weight.has_value());
      EXPECT_TRUE(!e.weight || std::isfinite(*e.weight));
    }
    EXPECT_TRUE(!spec.max_length || es.size() <= *spec.max_length);
  }
}

std::vector<InputSpec> every_type() {
  std::vector<InputSpec> specs;
  // The last two names are not types that coerce_input knows, so they must answer with a message
  // whatever the value is.
  for (const char* t : {"text", "choice", "boolean", "integer", "vector", "matrix", "edges", "number", "x"}) {
    InputSpec s = spec_of(t);
    // The choice "1" gives numbers and short digit texts a chance to match, so the successful side
    // of the choice road is reached too.
    s.choices = {"Urban", "\xC3\x89T\xC3\x89", "1"};
    specs.push_back(s);
    if (std::string(t) != "choice") {  // the same road with bounds
      // The copy without bounds is already in the list, so changing s now affects only the second
      // one. With choice added once and the other eight names twice, the result holds 17 specs.
      s.min = model::InputBound{-5.0, "-5"};
      s.max = model::InputBound{1e6, "1e6"};
      s.min_length = 1;
      s.max_length = 4;
      specs.push_back(s);
    }
  }
  return specs;
}

TEST(CoerceProperty, HostileTextsNeverCrashAndAnswerSoundly) {
  // The fixed seed makes the texts the same on every run, so a failure can be repeated. The
  // distributions are left to the standard library by the C++ standard, so another library may
  // draw other texts from the same seed.
  std::mt19937_64 rng(20240611);
  const std::vector<InputSpec> specs = every_type();
  for (int i = 0; i < 2500; ++i) {
    std::string text = hostile_text(rng, 300);
    for (const InputSpec& spec : specs) {
      // A plain text and a JSON string with the same content take different paths: the first is
      // split into numbers or edges, the second is a wrong shape for those types, and as the item
      // of a list it becomes a row, an edge or a number.
      check_answer(spec, T(text));
      // The same text as a JSON string, alone and as the item of a list.
      check_answer(spec, EngineValue(json::Value::string(text)));
      check_answer(spec, EngineValue(json::Value::array({json::Value::string(text)})));
      // Without this, a broken answer would be reported again for thousands of further values.
      // Failures of EXPECT checks do not stop the run.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(CoerceProperty, HostileJsonShapesNeverCrash) {
  std::mt19937_64 rng(77);
  const std::vector<InputSpec> specs = every_type();
  // The numbers are kept as texts because several of them fit in no double or 64-bit integer.
  // number_text hands the spelling on as it is, so the coercer has to deal with it.
  const std::vector<std::string> numbers = {"0", "-0", "1e999", "-1e999", "2.5", "9223372036854775808",
                                            std::string(5000, '7'), "1e-999", "12"};
  std::uniform_int_distribution<int> kind(0, 7);
  // The lambda calls itself, so it needs a named std::function that it can capture by reference; a
  // plain auto lambda could not refer to its own name here.
  std::function<json::Value(int)> make = [&](int depth) -> json::Value {
    // Kinds 0 to 3 are single values, 4 and 5 lists, 6 and 7 objects. Below depth 3 the remainder
    // by 4 leaves only single values, which is what ends the recursion: lists and objects occur at
    // depths 0 to 3, and depth 4 holds leaves only.
    switch (depth > 3 ? kind(rng) % 4 : kind(rng)) {
      case 0: return json::Value::null();
      case 1: return json::Value::boolean(rng() % 2 == 0);
      case 2: return json::Value::number_text(numbers[rng() % numbers.size()]);
      case 3: return json::Value::string(hostile_text(rng, 12));
      case 4:
      case 5: {
        json::Value a = json::Value::array();
        for (size_t n = rng() % 5; n > 0; --n) a.push(make(depth + 1));
        return a;
      }
      default: {
        json::Value o = json::Value::object();
        // Names are hostile as well, and short enough to be empty or to repeat within one object.
        // Both arguments draw from the same generator, and C++ does not fix which is evaluated
        // first, so the shapes may differ between compilers in spite of the fixed seed.
        for (size_t n = rng() % 4; n > 0; --n) o.add(hostile_text(rng, 6), make(depth + 1));
        return o;
      }
    }
  };
  for (int i = 0; i < 2000; ++i) {
    json::Value v = make(0);
    for (const InputSpec& spec : specs) check_answer(spec, EngineValue(v));
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Infinities and NaN cannot be written in JSON, so they are passed as plain doubles. The others
  // are a negative zero, huge whole numbers, a fraction and values around the limit of 2^53.
  for (double d : std::vector<double>{0.0, -0.0, 1e300, -1e300, 4.0, 0.5, 9007199254740993.0, HUGE_VAL, -HUGE_VAL,
                                      std::nan("")}) {
    for (const InputSpec& spec : specs) check_answer(spec, F(d));
  }
  // -6 lies just below the lower bound of -5 used by every_type, and the two limits are the ends
  // of what the integer road can return.
  for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{-6}, std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max()}) {
    for (const InputSpec& spec : specs) check_answer(spec, I(n));
  }
}

// --- differential run against a reference coercer ---------------------------------------------------

// The same rules written in Python on its own `re` and float(), for texts
// only, quoting texts the runtime's way. The corpus keeps to what both sides read alike: valid UTF-8, ASCII
// digits only (float() also reads other decimal digits) and none of the
// separators U+001C..U+001F (Python counts them as white space).
const char* kReference = R"PY(
import json, math, re, sys
WS = ''.join(map(chr, [9, 10, 11, 12, 13, 32, 0x85, 0xa0, 0x1680, *range(0x2000, 0x200b),
                       0x2028, 0x2029, 0x202f, 0x205f, 0x3000]))
def trim(s): return s.strip(WS)
def srepr(s):
    # the runtime's quoting: only control characters are escaped
    q = '"' if "'" in s and '"' not in s else "'"
    esc = {'\t': '\\t', '\n': '\\n', '\r': '\\r', '\\': '\\\\', q: '\\' + q}
    return q + ''.join(esc.get(c) or (f'\\x{ord(c):02x}' if ord(c) < 32 or ord(c) == 127 else c) for c in s) + q
class Fail(Exception): pass
DECIMAL = re.compile(r'[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?')
def read_number(s, sym):
    t = s.replace('\u2212', '-').replace(',', '')
    try: x = float(t)
    except ValueError: raise Fail(f'{sym}: {srepr(s)} is not a number')
    d = ''.join(c for c in t if c not in WS)
    if DECIMAL.fullmatch(d):
        if math.isinf(x): raise Fail(f'{sym}: {srepr(s)} is too large: this program represents numbers from about -1.8e308 to 1.8e308')
        if x == 0 and re.search('[1-9]', re.split('[eE]', d)[0]):
            raise Fail(f'{sym}: {srepr(s)} is smaller than the smallest number this program can represent (about 1e-308)')
    if not math.isfinite(x): raise Fail(f'{sym}: {srepr(s)} is not a finite number')
    return x
def split_vector(s):
    t = trim(s)
    if len(t) > 1 and t[0] == '[' and t[-1] == ']': t = t[1:-1]
    return [p for p in re.split('[,;' + re.escape(WS) + ']', t) if p]
def nums(xs): return '[' + ', '.join(repr(x) for x in xs) + ']'
def bounded(n, sym, lo, hi):
    if n < lo: raise Fail(f'{sym}: needs at least {lo} entries, got {n}')
    if n > hi: raise Fail(f'{sym}: allows at most {hi} entries, got {n}')
EDGE1 = r"\s*([^\s\-\u2013]+)\s*[-\u2013]\s*([^\s\-\u2013]+)(?:\s+([-+\u2212]?[\d.]+(?:[eE][-+]?\d+)?))?\s*"
EDGE2 = r"\s*(\S+)\s+(\S+)(?:\s+([-+\u2212]?[\d.]+(?:[eE][-+]?\d+)?))?\s*"
def coerce(kind, s, sym='x'):
    if kind == 'text':
        bounded(len(s), sym, 2, 30)
        return f'Text <{s}>'
    if kind == 'choice':
        g = trim(s).lower()
        for c in ['Urban', '\u00c9T\u00c9', 'Rural road', '1']:
            if c.lower() == g: return f'Text <{c}>'
        raise Fail(f"{sym}: one of Urban, \u00c9T\u00c9, Rural road, 1; got {srepr(s)}")
    if kind == 'boolean':
        w = trim(s).lower()
        if w in ('1', 'yes', 'true'): return 'Boolean true'
        if w in ('0', 'no', 'false'): return 'Boolean false'
        raise Fail(f'{sym}: expected true or false, got {srepr(s)}')
    if kind == 'integer':
        t = trim(s)
        m = re.match('[+\\-]?([0-9]+),([0-9]+)', t)
        if m and len(m.group(2)) != 3 and (m.end() == len(t) or t[m.end()] not in ',.'):
            raise Fail(f'{sym}: use a point for decimals: {t[:m.start(2) - 1]}.{t[m.start(2):]}, not {srepr(s)}')
        if re.fullmatch('[+\\-\u2212]?[0-9][0-9,_]*', t):
            n = int(t.replace('\u2212', '-').replace(',', '').replace('_', ''))
            if not -2**63 <= n < 2**63: raise Fail(f'{sym}: expected a whole number written exactly, got {srepr(s)}')
        else:
            x = read_number(s, sym)
            if x != math.floor(x) or abs(x) > 2**53:
                raise Fail(f'{sym}: expected a whole number written exactly, got {srepr(s)}')
            n = int(x)
        if -3 > n: raise Fail(f'{sym}: must be at least -3, got {format(float(n), ".6g")}')
        if n > 1e6: raise Fail(f'{sym}: must be at most 1e6, got {format(float(n), ".6g")}')
        return f'Integer {n}'
    if kind == 'vector':
        xs = [read_number(p, sym) for p in split_vector(s)]
        bounded(len(xs), sym, 1, 6)
        return 'Vector ' + nums(xs)
    if kind == 'matrix':
        t = trim(s)
        if len(t) >= 2 and t.startswith('[['):
            rows = [r for r in re.split(r'\]\s*,?\s*\[', t.strip('[]')) if trim(r)]
        else:
            rows = [r for r in t.split(';') if trim(r)]
        m = [[read_number(p, sym) for p in split_vector(r)] for r in rows]
        if not m or not m[0] or any(len(r) != len(m[0]) for r in m):
            raise Fail(f'{sym}: expected a rectangular matrix (rows of equal length)')
        return 'Matrix [' + ''.join(nums(r) for r in m) + ']'
    if kind == 'edges':
        items = []
        for piece in re.split(r'[;,]\s*', trim(s)):
            if not trim(piece): continue
            m = re.fullmatch(EDGE1, piece) or re.fullmatch(EDGE2, piece)
            if not m: raise Fail(f"{sym}: cannot read the edge {srepr(trim(piece))}; write 'A-B 4' or 'A B 4'")
            items.append([g for g in m.groups() if g is not None])
        out, weighted = 'Edges', 0
        for it in items:
            out += f' (<{it[0]}>, <{it[1]}>'
            if len(it) == 3:
                out += ', ' + repr(read_number(it[2], sym))
                weighted += 1
            out += ')'
        if weighted and weighted != len(items): raise Fail(f'{sym}: give a weight for every edge or for none')
        bounded(len(items), sym, 1, 6)
        return out
texts = json.load(open(sys.argv[1], encoding='utf-8'))
for s in texts:
    for kind in ['text', 'choice', 'boolean', 'integer', 'vector', 'matrix', 'edges']:
        try: r = coerce(kind, s)
        except Fail as e: r = 'Message <' + str(e) + '>'
        print(json.dumps(r))
)PY";

// Texts made of the pieces that the typed-in forms are built from, so that
// many of them are nearly valid vectors, matrices, edge lists or numbers.
std::string structured_text(std::mt19937_64& rng) {
  // Pieces are whole numbers, names, separators and brackets, so that random joins often come
  // close to valid input, where the rules interact. New pieces must stay within what both sides
  // read alike, as described above the reference: valid UTF-8, ASCII digits and no U+001C to
  // U+001F.
  static const std::vector<std::string> pieces = {
      "1", "23", "4.5", "-6", MINUS "7", "1e3", "2E" MINUS "1", "1,000", "1_0", "+.5", "0", "1e999", "inf", "nan",
      "A", "B", "Köln", "\xE6\x97\xA5", "x", "yes", "No", "TRUE", "urban", "\xC3\xA9t\xC3\xA9", "Rural road",
      ", ", ",", "; ", ";", " ", "  ", "\t", "\n", NBSP, IDEO_SPACE, EM_SPACE, "-", " - ", EN_DASH, "[", "]", "[[",
      "]]", "],[", "] [", "], [", "_", ".", "e", "'", "\xF0\x9F\x98\x80", "\xCE\xA3",
  };
  // Zero pieces gives the empty text. Twelve can make more than six entries or thirty characters,
  // so the upper bounds of the reference are reached as well.
  std::uniform_int_distribution<size_t> count(0, 12);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string out;
  for (size_t n = count(rng); n > 0; --n) out += pieces[pick(rng)];
  return out;
}

TEST(CoerceDifferential, TextsAgreeWithTheReferenceCoercer) {
  std::mt19937_64 rng(5150);
  // The first seven texts are written by hand so that simple valid forms are sure to be present
  // whatever the generator draws; the loop after it fills the list up to 4000.
  std::vector<std::string> texts = {"", " ", "A-B 4; B-C 2", "[[1,2],[3,4]]", "1 2; 3", "1,000", MINUS "3"};
  while (texts.size() < 4000) texts.push_back(structured_text(rng));

  json::Value list = json::Value::array();
  // The texts travel as one JSON list, so tabs, line breaks and quotes inside them arrive
  // unchanged and cannot be mistaken for the borders between texts.
  for (const std::string& t : texts) list.push(json::Value::string(t));
  const testing_oracle::PythonRun run = testing_oracle::run_python_script(kReference, json::write(list));
  // When the script fails, its error output is shown, and the test ends here: there would be
  // nothing to compare with.
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected;
  // The script prints each answer as a JSON string on a line of its own. A line break inside an
  // answer is escaped, so one line is always one answer.
  for (const std::string& line : run.lines()) {
    json::ParseError err;
    std::optional<json::Value> v = json::parse(line, &err);
    ASSERT_TRUE(v && v->is_string()) << line;
    expected.push_back(v->text());
  }

  // The order must be the one in which the script loops over its kinds, because answers are
  // matched by position only and carry no type name.
  const std::vector<std::string> types = {"text", "choice", "boolean", "integer", "vector", "matrix", "edges"};
  // With 4000 texts and seven types this is 28000 answers. Asserting the count keeps the indexing
  // below within the vector, and notices an answer lost or added, which would shift all later
  // ones.
  ASSERT_EQ(expected.size(), texts.size() * types.size());
  int mismatches = 0;
  std::vector<int> successes(types.size()), failures(types.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t k = 0; k < types.size(); ++k) {
      InputSpec spec = spec_of(types[k]);
      // The choices and the bounds set below are repeated in the script as constants. Changing one
      // side alone makes the run fail in many places without any fault in the coercer.
      spec.choices = {"Urban", "\xC3\x89T\xC3\x89", "Rural road", "1"};
      if (types[k] == "text") {
        spec.min_length = 2;
        spec.max_length = 30;
      } else if (types[k] == "vector" || types[k] == "edges") {
        spec.min_length = 1;
        spec.max_length = 6;
      } else if (types[k] == "integer") {
        // The second part of each bound is what the message prints, and the script writes "at
        // least -3" and "at most 1e6", so the spelling matters as much as the value.
        spec.min = model::InputBound{-3.0, "-3"};
        spec.max = model::InputBound{1e6, "1e6"};
      }
      coerce::Result<InputValue> r = coerce::coerce_input(spec, T(texts[i]));
      (r.ok() ? successes : failures)[k]++;
      std::string got = describe(r);
      // The answers are grouped by text, seven in a row. For the second text and the integer road,
      // i is 1 and k is 3, so the index is 1 * 7 + 3 = 10.
      const std::string& want = expected[i * types.size() + k];
      // The counter goes up only when the answers differ, since && skips its right side otherwise,
      // but it does go up for every mismatch. Only the first 20 are printed, and the check after
      // the loops reports the full number.
      if (got != want && ++mismatches <= 20) {
        ADD_FAILURE() << types[k] << " of '" << texts[i] << "':\n  got  " << got << "\n  want " << want;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The corpus must reach both answers of every road to mean anything.
  for (size_t k = 0; k < types.size(); ++k) {
    // Two coercers that refused everything would agree perfectly, so agreement alone proves
    // little. Each type needs at least 20 accepted and 20 refused texts; a change to the pieces
    // that makes one side rare fails here.
    EXPECT_GE(successes[k], 20) << types[k];
    EXPECT_GE(failures[k], 20) << types[k];
  }
}

// --- number inputs ---------------------------------------------------------------------

TEST(ReadQuantity, Grammar) {
  // The reader takes the longest number at the start and returns the rest as the unit, without
  // judging either: 1e999 gives infinity and ",4" may be a unit. An e belongs to the number only
  // if digits follow, so 5e3m is 5000 m but 5em is 5 with the unit em. A comma counts only between
  // a first group of one to three digits and groups of exactly three: 1,500,5 is 1500 followed by
  // ",5".
  struct Case {
    EngineValue value;
    // An empty expectation means that no number stands at the start, which also covers null,
    // booleans, lists and objects.
    std::optional<std::pair<double, std::string>> want;
  } cases[] = {
      {T("100 km/h"), std::pair(100.0, std::string("km/h"))},
      {T(" -2.5e3"), std::pair(-2500.0, std::string("m/s"))},
      {T(".5 s"), std::pair(0.5, std::string("s"))},
      {T("5em"), std::pair(5.0, std::string("em"))},
      {T("5e3m"), std::pair(5000.0, std::string("m"))},
      {T("5e+m"), std::pair(5.0, std::string("e+m"))},
      {T("5E-2"), std::pair(0.05, std::string("m/s"))},
      {T("+3."), std::pair(3.0, std::string("m/s"))},
      {T("3 \t"), std::pair(3.0, std::string("m/s"))},
      {T("1e999 m"), std::pair(std::numeric_limits<double>::infinity(), std::string("m"))},
      {T("1e-999 m"), std::pair(0.0, std::string("m"))},
      {int64_t{3}, std::pair(3.0, std::string("m/s"))},
      {2.5, std::pair(2.5, std::string("m/s"))},
      // Thousands grouped by commas; any other comma ends the number.
      {T("1,500 kg"), std::pair(1500.0, std::string("kg"))},
      {T("-12,345,678.5e-3 m"), std::pair(-12345.6785, std::string("m"))},
      {T("1,500"), std::pair(1500.0, std::string("m/s"))},
      {T("3,4"), std::pair(3.0, std::string(",4"))},
      {T("1,5000 m"), std::pair(1.0, std::string(",5000 m"))},
      {T("1234,567"), std::pair(1234.0, std::string(",567"))},
      {T("1,500,5"), std::pair(1500.0, std::string(",5"))},
      {T(",500"), std::nullopt},
      {T("km/h"), std::nullopt},
      {T("."), std::nullopt},
      {T("-"), std::nullopt},
      {T("+-3"), std::nullopt},
      {T(""), std::nullopt},
      {T("\xE2\x80\x83"), std::nullopt},
      {T("inf"), std::nullopt},
      {J("null"), std::nullopt},
      {J("true"), std::nullopt},
      {J("[1]"), std::nullopt},
      {J("{}"), std::nullopt},
  };
  for (const Case& c : cases) {
    // The second argument is the unit to assume when none is written, which is why a bare 1,500 is
    // expected back with m/s.
    std::optional<coerce::Quantity> q = coerce::read_quantity(c.value, "m/s");
    ASSERT_EQ(q.has_value(), c.want.has_value()) << engine::input_text(c.value);
    // Past the assertion both sides are known to agree, so an empty result here is the expected
    // one and has no number or unit to compare.
    if (!q) continue;
    // Exact equality is intended: it works for infinity, which a tolerance would not handle, and
    // it catches a number that was put together with rounding on the way.
    EXPECT_EQ(q->number, c.want->first) << engine::input_text(c.value);
    EXPECT_EQ(q->unit, c.want->second) << engine::input_text(c.value);
  }
}

TEST(ReadQuantity, DecimalCommasAndGroupedThousands) {
  // A null pointer means that the text is not rewritten. The comma must be the only one, stand
  // directly between digits and not be followed by exactly three of them: 1,500 is taken as a
  // thousands group, while 1,5000 becomes 1.5000. The rest of the text, such as the unit, is kept,
  // but spaces around the whole are trimmed.
  const std::pair<const char*, const char*> pointed[] = {
      {"3,4", "3.4"},       {" 0,35 g ", "0.35 g"}, {"-12,5 km/h", "-12.5 km/h"}, {"1,5000", "1.5000"},
      {"1,500", nullptr},   {"3,4,5", nullptr},     {"3,4.5", nullptr},          {"3,", nullptr},
      {"3 ,4", nullptr},    {"a,4", nullptr},       {"3.4", nullptr},            {"", nullptr},
  };
  for (const auto& [text, want] : pointed) {
    const std::optional<std::string> got = coerce::with_decimal_point(text);
    // "-" stands for "no rewriting" on both sides, so an empty result and a null expectation
    // compare equal. This works because none of the rewritten texts is a lone dash.
    EXPECT_EQ(got.value_or("-"), want != nullptr ? want : "-") << text;
  }
  // Here the whole text has to be one number, so 1,500/3 is refused instead of being cut after
  // 1,500. A space may group thousands, as in 1 500, which the integer road of coerce_input
  // refuses. A decimal comma gives no number.
  const std::pair<const char*, std::optional<double>> bare[] = {
      {"1,500", 1500.0}, {"2,000,000.5", 2000000.5}, {"1,5", std::nullopt}, {"1,500/3", std::nullopt},
      {"1 500", 1500.0},
  };
  for (const auto& [text, want] : bare) EXPECT_EQ(coerce::read_bare_number(T(text)), want) << text;
}

// A number input of a kind, given as a user types it: the SI value or the
// message, through the engine's one reader of written units.
TEST(ReadInput, UnitsAsUsersWriteThem) {
  model::Model m;
  auto kind = [&](const char* name, const char* unit) {
    // The dimension is worked out from the unit text, so the two cannot disagree. A unit that does
    // not parse would make value() fail, so a new kind needs a unit the parser knows.
    m.kinds[name] = model::Kind{name, unit, units::parse_unit(unit).value().dim, false};
  };
  kind("acceleration", "m/s^2");
  kind("mass", "kg");
  kind("length", "m");
  kind("vehicle_flow", "1/s");
  kind("grade", "1");
  kind("force", "N");
  kind("spring_constant", "N/m");
  kind("cornering_stiffness", "N/rad");
  kind("moment_of_inertia", "kg*m^2");
  kind("power", "W");
  kind("davis_c", "N*s^2/m^2");
  // The factors are written out here so that the expected values do not come from the code under
  // test. They fit together: 0.45359237 kg times 9.80665 m/s^2 gives the pound-force,
  // 4.4482216152605 N.
  constexpr double lb = 0.45359237, lbf = 4.4482216152605, in = 0.0254, ft = 0.3048, mph = 0.44704;
  constexpr double deg = 3.14159265358979323846 / 180.0;
  struct Case {
    const char* kind;
    const char* value;
    // Expected value in SI units. For example, 1,800 VPH is 1800 / 3600 = 0.5 per second, and 30
    // veh/min is 30 / 60, the same. A slug is one lbf*s^2/ft, so slug-ft^2 and lbf*ft*s^2 both
    // give 1800 * lbf * ft. In rows with a message this field is not looked at and stays 0.
    double si;
    const char* message;  // null when the value reads
  } cases[] = {
      {"acceleration", "0.35 g", 0.35 * 9.80665, nullptr},
      {"acceleration", "0.35 G", 0.35 * 9.80665, nullptr},
      {"mass", "1500000 g", 1500, nullptr},
      {"mass", "1,500", 1500, nullptr},
      {"vehicle_flow", "1,800 VPH", 0.5, nullptr},
      {"vehicle_flow", "30 veh/min", 0.5, nullptr},
      {"length", "3 KM", 3000, nullptr},
      {"grade", "3 percent", 0.03, nullptr},
      {"grade", "1,5", 0, "cannot read v='1,5': use a point for decimals: 1.5"},
      {"length", "3,5 m", 0, "cannot read v='3,5 m': use a point for decimals: 3.5 m"},
      {"length", "3 MM", 0, "cannot read v='3 MM': 'MM' is mm or Mm by its letter case; write the one meant"},
      {"mass", "3 G", 0, "cannot read v='3 G': 'G' is not a unit here; for a mass write kg"},
      {"length", "3 s", 0, "v is a length: its unit must be like m, not 's'"},
      // US customary units inside units, and a pound as a force where only
      // a force fits, as the question reader reads them.
      {"force", "450 lb", 450 * lbf, nullptr},
      {"force", "2 kips", 2000 * lbf, nullptr},
      {"mass", "3,500 lb", 3500 * lb, nullptr},
      {"cornering_stiffness", "250 lbf/deg", 250 * lbf / deg, nullptr},
      {"cornering_stiffness", "250 lb/deg", 250 * lbf / deg, nullptr},
      {"spring_constant", "150 lb/in", 150 * lbf / in, nullptr},
      {"spring_constant", "150 pounds per inch", 150 * lbf / in, nullptr},
      {"moment_of_inertia", "1,800 slug-ft\u00b2", 1800 * lbf * ft, nullptr},
      {"moment_of_inertia", "1,800 lbf*ft*s^2", 1800 * lbf * ft, nullptr},
      {"power", "300 horsepower", 300 * 745.6998715822702, nullptr},
      {"davis_c", "25 lb/mph^2", 25 * lbf / (mph * mph), nullptr},
      {"mass", "3 lbf", 0, "v is a mass: its unit must be like kg, not 'lbf'"},
      {"spring_constant", "150 lb/s", 0, "v is a spring constant: its unit must be like N/m, not 'lb/s'"},
      // A ton is a short ton, a long ton or a tonne by custom: the user says which.
      {"mass", "6,000 ton", 0, "cannot read v='6,000 ton': 'ton' is not a unit here; for a mass write kg"},
      {"spring_constant", "150 lb per banana", 0,
       "cannot read v='150 lb per banana': 'lb per banana' is not a unit here; for a spring constant write N/m"},
  };
  for (const Case& c : cases) {
    // coerce_input refuses the type "number"; read_input accepts it and uses the kind to decide
    // which units fit. That is why 450 lb can be a force in one row and 3,500 lb a mass in
    // another.
    InputSpec spec = spec_of("number");
    spec.symbol = "v";
    spec.kind = c.kind;
    coerce::Result<InputValue> r = coerce::read_input(m, spec, T(c.value));
    if (c.message == nullptr) {
      ASSERT_TRUE(r.ok()) << c.value << ": " << r.error().message;
      // The tolerance is relative, since the values reach from 0.03 to several hundred thousand.
      // It is built from the expected value itself, so a row with a negative or zero value would
      // need another form of tolerance.
      EXPECT_NEAR(std::get<double>(r.value()), c.si, 1e-12 * c.si) << c.value;
    } else {
      ASSERT_FALSE(r.ok()) << c.value;
      // The whole error is compared and not only its text, so a wrong-shape answer cannot pass for
      // a message.
      EXPECT_EQ(r.error(), CoerceError::msg(c.message)) << c.value << ": " << r.error().message;
    }
  }
}

TEST(ReadInput, UnreadableQuantityNamesTheKindAndAUnitOfIt) {
  struct Case {
    EngineValue value;
    const char* kind;
    const char* unit;
    const char* want;
  } cases[] = {
      {T("fast"), "speed", "m/s", "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')"},
      {T("a'b"), "temperature_difference", "K",
       "cannot read v=\"a'b\": give a number and a unit of temperature difference (e.g. '3 K')"},
      {J("null"), "speed_kmh", "km/h", "cannot read v=null: give a number and a unit of speed kmh (e.g. '3 km/h')"},
      {J("[1, true]"), "length", "m", "cannot read v=[1, true]: give a number and a unit of length (e.g. '3 m')"},
      // The number reads and the unit does not: the unit is named, and a unit
      // of the kind given (its SI unit when the model names none).
      {T("3 furlongs"), "length", "m", "cannot read v='3 furlongs': 'furlongs' is not a unit here; for a length write m"},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh model with a single kind, so the unit suggested in the message can
    // only come from the kind under test.
    model::Model m;
    // The dimension is left at its default. The rows fail because no number is found or because
    // the unit is unknown, so none of the expected messages rests on comparing dimensions.
    m.kinds[c.kind] = model::Kind{c.kind, c.unit, {}, false};
    InputSpec spec = spec_of("number");
    spec.symbol = "v";
    spec.kind = c.kind;
    coerce::Result<InputValue> r = coerce::read_input(m, spec, c.value);
    ASSERT_FALSE(r.ok()) << c.want;
    EXPECT_EQ(r.error(), CoerceError::msg(c.want));
  }
}

}  // namespace
