// The figure text helpers: values as text, one-line result texts, cutting
// and capitalising labels, result labels and complex numbers of results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/text.h"

namespace {

using figures::ResultQuantity;
using figures::ResultRef;

// A parse failure is reported with its text but does not stop the test; the caller then gets a
// default Value.
json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// Gives an absent text a visible marker, so that it differs from an empty string and one table
// column can expect either outcome.
std::string shown(const std::optional<std::string>& t) { return t ? *t : std::string("<nothing>"); }

TEST(FigureText, ValueText) {
  // Strings pass through unchanged and JSON strings lose their quotes. A double stays recognisable
  // as one: 3.0 keeps its decimal and 1e16 takes exponent form. Null, arrays and objects have no
  // text.
  EXPECT_EQ(shown(figures::value_text(std::string("12.5 m"))), "12.5 m");
  EXPECT_EQ(shown(figures::value_text(int64_t{-7})), "-7");
  EXPECT_EQ(shown(figures::value_text(0.1)), "0.1");
  EXPECT_EQ(shown(figures::value_text(3.0)), "3.0");
  EXPECT_EQ(shown(figures::value_text(1e16)), "1e+16");
  EXPECT_EQ(shown(figures::value_text(parse("true"))), "true");
  EXPECT_EQ(shown(figures::value_text(parse("\"x\""))), "x");
  for (const char* j : {"null", "[1]", "{}"}) EXPECT_EQ(shown(figures::value_text(parse(j))), "<nothing>") << j;
}

TEST(FigureText, OutputTextByTheFirstRuleThatApplies) {
  struct Case {
    const char* name;
    const char* unit;
    // JSON source, parsed for each case. Numbers are shown to four significant figures, so 12.3456
    // becomes 12.35 and 20000 becomes 2e+04, while 1e999 is beyond a double and gives nothing.
    std::string value;
    // The unit follows numbers and lists of numbers, but is left out when it is empty or "1", and
    // for complex values, booleans and strings. Lists show their first four entries. One
    // non-number in a list, or a string over 48 characters, leaves no text at all.
    std::string text;
  } cases[] = {
      {"v", "m/s", "12.3456", "v = 12.35 m/s"},
      {"v", "1", "12.3456", "v = 12.35"},
      {"v", "", "20000", "v = 2e+04"},
      {"v", "m", "1e999", "<nothing>"},
      {"z", "m", R"({"re": 1.5, "im": -2})", "z = 1.5 - 2i"},
      {"z", "m", R"({"re": 1.5, "im": 0})", "z = 1.5"},
      {"z", "m", R"({"re": 1.5, "im": "x"})", "<nothing>"},
      {"v", "1", "[1, 2, 3, 4, 5]", "v = [1, 2, 3, 4, ...]"},
      {"v", "s", "[1, 2.5]", "v = [1, 2.5] s"},
      {"v", "s", "[]", "<nothing>"},
      {"v", "s", "[1, \"a\"]", "<nothing>"},
      {"ok", "m", "true", "ok = yes"},
      {"ok", "m", "false", "ok = no"},
      {"w", "m", "\"windy\"", "w = windy"},
      {"w", "m", "\"" + std::string(48, 'x') + "\"", "w = " + std::string(48, 'x')},
      {"w", "m", "\"" + std::string(49, 'x') + "\"", "<nothing>"},
      {"w", "m", "\"\"", "<nothing>"},
      {"n", "m", "null", "<nothing>"},
  };
  for (const Case& c : cases) {
    const ResultQuantity q{c.name, c.unit, "", parse(c.value)};
    EXPECT_EQ(shown(figures::output_text(q)), c.text) << c.value;
  }
  // 401 numbers are too many to be one value's text.
  std::string many = "[1";
  for (int i = 0; i < 400; ++i) many += ",1";
  EXPECT_EQ(shown(figures::output_text(ResultQuantity{"v", "", "", parse(many + "]")})), "<nothing>");
}

TEST(FigureText, TruncateLabelCountsCharacters) {
  // The limit includes the three dots, so 21 characters are kept. Here the 21st is a space, which
  // is dropped before the dots are added, giving 23 characters in all.
  EXPECT_EQ(figures::truncate_label("Average speed of all vehicles", 24), "Average speed of all...");
  const std::string exact(24, 'a');
  EXPECT_EQ(figures::truncate_label(exact, 24), exact);
  std::string e30, e21;
  // Each of these letters takes two bytes in UTF-8, so a limit counted in bytes would cut after
  // far fewer letters than the 21 expected.
  for (int i = 0; i < 30; ++i) e30 += "\u00e9";
  for (int i = 0; i < 21; ++i) e21 += "\u00e9";
  EXPECT_EQ(figures::truncate_label(e30, 24), e21 + "...");
  // White space at the cut is Unicode's: a no-break space goes too.
  EXPECT_EQ(figures::truncate_label("abc\u00a0 defghij", 7), "abc...");
}

TEST(FigureText, FirstLetters) {
  EXPECT_EQ(figures::capitalize_first("speed"), "Speed");
  // The sharp s has a two-letter capital, so the result can have more letters than the input.
  EXPECT_EQ(figures::capitalize_first("\u00dfx"), "SSx");
  EXPECT_EQ(figures::capitalize_first(""), "");
  struct Case {
    const char* in;
    const char* out;
  } decap[] = {
      {"Speed of the car", "speed of the car"}, {"NASA rate", "NASA rate"}, {"Q", "Q"},
      {"pH value", "pH value"},                 {"Free-flow speed", "Free-flow speed"},
      {"X-ray dose", "X-ray dose"},             {"\u00c9tude", "\u00e9tude"},
      {"Ab", "ab"},                             {"", ""},
  };
  // Only an ordinary capitalised word is lowered. Acronyms, single letters, mixed case such as pH
  // and hyphenated first words keep their form, since lowering them could change what they mean.
  for (const Case& c : decap) EXPECT_EQ(figures::decapitalize(c.in), c.out) << c.in;
  // One parenthetical is removed, and only when it ends the text and has a space before it. So
  // f(x) stays whole, and a doubled unit loses just its last copy.
  EXPECT_EQ(figures::strip_parenthetical("Braking distance (m)"), "Braking distance");
  EXPECT_EQ(figures::strip_parenthetical("Braking distance (m) (m)"), "Braking distance (m)");
  EXPECT_EQ(figures::strip_parenthetical(" (m)"), "");
  EXPECT_EQ(figures::strip_parenthetical("f(x)"), "f(x)");
  EXPECT_EQ(figures::strip_parenthetical("speed (km/h) at start"), "speed (km/h) at start");
  // A label that opens with "the" and a space, in any case, keeps its own article and gets the
  // ending; others are decapitalised after "The computed". A bare "The" has no word after it and
  // so counts as an ordinary label.
  EXPECT_EQ(figures::computed_caption("the trip matrix"), "The trip matrix, as computed");
  EXPECT_EQ(figures::computed_caption("Trip matrix"), "The computed trip matrix");
  EXPECT_EQ(figures::computed_caption("THE MATRIX"), "THE MATRIX, as computed");
  EXPECT_EQ(figures::computed_caption("The"), "The computed the");
}

TEST(FigureText, ResultLabelsAndNames) {
  const std::vector<ResultQuantity> qs = {
      {"d", "m", "braking distance", json::Value::number(1.0)},
      {"P", "", "choice probability", parse("[0.1, 0.2, 0.7]")},
      {"n", "1", "", json::Value::number(2.0)},
  };
  EXPECT_EQ(figures::result_label(qs, ResultRef{"d", std::nullopt}), "Braking distance (m)");
  // The index in a ResultRef counts from zero, but readers see it from one: index 2 is entry 3
  // here and P[3] in result_ref_name.
  EXPECT_EQ(figures::result_label(qs, ResultRef{"P", 2}), "Choice probability, entry 3");
  // An empty description falls back to the quantity's name, and so does a name that is not in the
  // list, as with zz below.
  EXPECT_EQ(figures::result_label(qs, ResultRef{"n", std::nullopt}), "N");
  EXPECT_EQ(figures::result_label(qs, ResultRef{"zz", std::nullopt}), "Zz");
  // Labels are not shortened here: all 60 characters remain, with the unit after them.
  EXPECT_EQ(figures::result_label({{"d", "m", std::string(60, 'a'), {}}}, ResultRef{"d", std::nullopt}),
            "A" + std::string(59, 'a') + " (m)");
  EXPECT_EQ(figures::result_ref_name(ResultRef{"P", 2}), "P[3]");
  EXPECT_EQ(figures::result_ref_name(ResultRef{"P", std::nullopt}), "P");
  // Values are shown to four significant figures, and a choice without a value still gets its
  // entry, so no name disappears from the list.
  EXPECT_EQ(figures::choice_value_texts({{"harders", 812.345}, {"siegloch", std::nullopt}}),
            (std::vector<std::string>{"harders: 812.3", "siegloch: no answer"}));
}

// A label ends in one unit: a description that already names its unit in
// parentheses is not given it again.
TEST(FigureText, LabelsEndInOneUnit) {
  struct Case {
    const char* description;
    const char* unit;
    const char* label;
    // The unit to print after the label, or nothing when none is to be added. When the
    // parenthesised unit equals the given one, the description's own spelling wins, as veh/h does
    // over 1/h. When it is another unit of the same kind, the given unit wins. Parentheses that
    // hold no unit stay in the label.
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"braking distance (m)", "m", "braking distance", "m"},
      {"travel time (min)", "min", "travel time", "min"},
      {"capacity (veh/h)", "1/h", "capacity", "veh/h"},          // a count per hour means 1/h
      {"jam density (veh/km)", "1/km", "jam density", "veh/km"},
      {"speed at capacity (km/h)", "m/s", "speed at capacity", "m/s"},  // the value is in m/s
      {"understeer gradient (deg/g)", "deg", "understeer gradient (deg/g)", std::nullopt},  // its own say
      {"travel time matrix (min)", "", "travel time matrix (min)", std::nullopt},
      {"initial speed", "m/s", "initial speed", "m/s"},
      {"grade, decimal (positive uphill)", "1", "grade, decimal (positive uphill)", std::nullopt},
      {"Davis coefficient A (constant resistance)", "N", "Davis coefficient A (constant resistance)", "N"},
      {"a (m", "m", "a (m", "m"},
      {"understeer gradient (rad s^2/m)", "rad*s^2/m", "understeer gradient", "rad s^2/m"},  // a space multiplies
      // the unit written inside the description moves to the end
      {"shockwave speed (km/h), positive downstream", "km/h", "shockwave speed, positive downstream", "km/h"},
  };
  for (const Case& c : cases) {
    // Inside this loop the name shown means the unit and hides the helper function above.
    // Comparing the optionals directly keeps a missing unit distinct from an empty one.
    const auto [label, shown] = figures::label_and_unit(c.description, c.unit);
    EXPECT_EQ(label, c.label) << c.description;
    EXPECT_EQ(shown, c.shown) << c.description;
  }
  const std::vector<ResultQuantity> qs = {{"d", "m", "braking distance (m)", json::Value::number(1.0)},
                                          {"q", "1/h", "capacity (veh/h)", json::Value::number(1.0)}};
  // The unit is taken out of the description and put back once at the end, so the label does not
  // read "(m) (m)".
  EXPECT_EQ(figures::result_label(qs, ResultRef{"d", std::nullopt}), "Braking distance (m)");
  EXPECT_EQ(figures::result_label(qs, ResultRef{"q", std::nullopt}), "Capacity (veh/h)");
}

TEST(FigureText, ComplexValues) {
  // Chains the two functions as real part first, imaginary part second, with the same marker for
  // values that are not complex numbers.
  auto value = [](const char* j) {
    std::optional<std::pair<double, double>> z = figures::complex_value(parse(j));
    return z ? figures::complex_text(z->first, z->second) : std::string("<nothing>");
  };
  EXPECT_EQ(value("2.5"), "2.5");
  EXPECT_EQ(value(R"({"re": 1, "im": -0.5})"), "1 - 0.5i");
  // Key order does not matter, an extra key is ignored, and a zero real part is still written.
  EXPECT_EQ(value(R"({"im": 2, "re": 0, "x": 1})"), "0 + 2i");
  // Both parts must be present as finite numbers. A number inside a string is not converted, and a
  // pair in an array is not taken as real and imaginary.
  for (const char* j : {"1e999", R"({"re": 1})", R"({"re": 1, "im": null})", R"("3")", "[1, 2]"}) {
    EXPECT_EQ(value(j), "<nothing>") << j;
  }
  EXPECT_EQ(figures::complex_text(1.5, -2), "1.5 - 2i");
  // Negative zero counts as zero, so no imaginary part is written.
  EXPECT_EQ(figures::complex_text(1.5, -0.0), "1.5");
  // NaN is not equal to zero, so the part is written, and it takes the plus sign.
  EXPECT_EQ(figures::complex_text(1, NAN), "1 + nani");
}

}  // namespace
