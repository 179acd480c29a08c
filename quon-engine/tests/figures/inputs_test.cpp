// The inputs side of the figures, without solving: varied quantities of
// every input type, the number-and-unit reader, the node test, sweep
// ranges, sample values, the evaluation order, variant texts and the texts
// that name a varied quantity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/budget.h"
#include "figures/fixture_model.h"
#include "figures/sweep_values.h"
#include "figures/varied.h"
#include "json/json.h"

namespace {

using engine::EngineValue;
using figures::FigureInput;
using figures::VariedQuantity;

using figures_test::described;

// Text that does not parse is recorded as a failure but does not stop the test. The case then
// carries a default JSON value, so the rest of the table is still built and run.
EngineValue jv(const char* text) {
  std::optional<json::Value> v = json::parse(text, nullptr);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

// "label=value unit" per quantity.
std::vector<std::string> quantities(const engine::NamedInputs& inputs, const std::vector<FigureInput>& ds) {
  // The list keeps the order in which varied_quantities gives its results, so the tables check
  // order as well as content.
  std::vector<std::string> out;
  for (const VariedQuantity& q : figures::varied_quantities(inputs, ds)) {
    char value[64];
    // %g drops trailing zeros, which is why "4.0" is expected back as "4" and "12.5" stays as it
    // is.
    std::snprintf(value, sizeof value, "%g", q.value);
    out.push_back(q.label + "=" + value + (q.unit.empty() ? "" : " " + q.unit));
  }
  return out;
}

TEST(VariedQuantities, ByInputType) {
  // Only v has a meaning, so its label is "speed" while the others are labelled by their symbol.
  // The units on v and w show when a declared unit is used.
  const std::vector<FigureInput> ds = {
      described("v", "number", "m/s", "speed"), described("n", "integer"), described("w", "vector", "s"),
      described("M", "matrix"), described("route", "text"), described("ok", "boolean"), described("mode", "choice")};
  // A typed unit wins over the declared one: "12.5 m" stays in m, while a bare "12.5" takes m/s.
  // An integer may be written "4.0", but not with a fraction, a unit or a size like 2e16. A vector
  // stops after six entries and a matrix after four, row by row, and the matrix gives nothing once
  // a plain number stands beside it. Labels of numbers inside a text quote that text cut to 24
  // characters, dots included.
  struct Case {
    engine::NamedInputs inputs;
    std::vector<std::string> read;
  } cases[] = {
      {{{"v", std::string("12.5 m")}}, {"speed=12.5 m"}},
      {{{"v", std::string("12.5")}}, {"speed=12.5 m/s"}},
      {{{"v", int64_t{3}}}, {"speed=3 m/s"}},
      {{{"v", jv("true")}}, {}},
      {{{"v", std::string("2 * 3")}}, {}},
      {{{"n", std::string("4.0")}}, {"n=4"}},
      {{{"n", std::string("4.5")}}, {}},
      {{{"n", std::string("4 veh")}}, {}},
      {{{"n", std::string("2e16")}}, {}},
      {{{"w", std::string("1, 2, 3, 4, 5, 6, 7, 8, 9")}},
       {"w, entry 1=1 s", "w, entry 2=2 s", "w, entry 3=3 s", "w, entry 4=4 s", "w, entry 5=5 s", "w, entry 6=6 s"}},
      {{{"M", std::string("1 2 3; 4 5 6; 7 8 9")}},
       {"M, row 1 column 1=1", "M, row 1 column 2=2", "M, row 1 column 3=3", "M, row 2 column 1=4"}},
      {{{"M", std::string("1 2; 3 4")}, {"v", std::string("1")}}, {"speed=1 m/s"}},
      {{{"route", std::string("Route 66 to 7th street, 3.5 km")}},
       {"the number 66 in route (Route 66 to 7th stree...)=66", "the number 7 in route (Route 66 to 7th stree...)=7"}},
      {{{"route", std::string("ver1.2")}}, {}},
      {{{"route", std::string("A1234567")}}, {}},
      {{{"route", std::string("p=1, q=0")}}, {}},
      {{{"route", std::string("a and 1")}}, {}},
      {{{"ok", std::string("true")}, {"mode", std::string("x")}, {"zz", std::string("1")}}, {}},
  };
  // The message names the first input, so each case needs at least one.
  for (const Case& c : cases) EXPECT_EQ(quantities(c.inputs, ds), c.read) << c.inputs[0].first;

  // A vector of 65 entries gives none.
  std::string long_vector = "1";
  for (int i = 0; i < 64; ++i) long_vector += ", 1";
  EXPECT_TRUE(quantities({{"w", long_vector}}, ds).empty());
  // Twelve numbers give ten; two numbers and a vector of ten give 2 + 6.
  engine::NamedInputs twelve;
  // Inputs are a list, not a map: the same name may stand in it many times, and each "v" counts as
  // a quantity of its own.
  for (int i = 0; i < 12; ++i) twelve.emplace_back("v", std::to_string(i + 1));
  EXPECT_EQ(quantities(twelve, ds).size(), 10u);
  // Here the limit of six entries per vector decides, since 2 + 6 is still below the ten allowed
  // in all.
  EXPECT_EQ(quantities({{"v", std::string("1")}, {"v", std::string("2")}, {"w", std::string("1,2,3,4,5,6,7,8,9,10")}}, ds)
                .size(),
            8u);
  // Nine numbers leave room for one vector entry.
  engine::NamedInputs nine(twelve.begin(), twelve.begin() + 9);
  // Nine numbers and entry 1 make ten, so entry 2, the 6, is cut off and entry 1 must be the last
  // in the list.
  nine.emplace_back("w", std::string("5, 6"));
  EXPECT_EQ(quantities(nine, ds).back(), "w, entry 1=5 s");
}

TEST(VariedQuantities, NumberAndUnitReader) {
  // The expected text is "number|unit", or "-" for a refusal. The Unicode minus counts as a sign,
  // and an "e" without digits after it belongs to the unit, so "5e" is 5 in "e" while "12.5e-1x"
  // is 1.25 in "x". A number too large for a double is refused, as is a rest that starts with an
  // operator or a bracket.
  struct Case {
    const char* text;
    const char* read;
  } cases[] = {
      {"100 km/h", "100|km/h"}, {"\u22123.5e2", "-350|"}, {"2 * 3", "-"},   {"1.2.3", "-"},
      {"5e", "5|e"},            {" +7 m ", "7|m"},        {".5", "0.5|"},   {".", "-"},
      {"-", "-"},               {"1e999", "-"},           {"3 (m)", "-"}, {"3 ^2", "-"},
      {"4 /s", "-"},            {"12.5e-1x", "1.25|x"},   {"", "-"},
  };
  for (const Case& c : cases) {
    const auto p = figures::parse_number_unit(c.text);
    // The buffer starts as the refusal mark, so it changes only when the reader returns a pair.
    char value[64] = "-";
    if (p) std::snprintf(value, sizeof value, "%g|%s", p->first, p->second.c_str());
    EXPECT_EQ(std::string(value), c.read) << c.text;
  }
}

TEST(VariedQuantities, NumbersNamingNodesStay) {
  const std::vector<FigureInput> ds = {described("origin", "number"), described("n", "integer"),
                                       described("w", "vector")};
  // With nodes "A" and "12", a number input of 12 may be naming a node, so it must not vary. 12.5
  // and 13 match no node name and are free to.
  VariedQuantity q;
  q.input = "origin";
  q.value = 12;
  EXPECT_FALSE(figures::may_vary({"A", "12"}, ds, q));
  q.value = 12.5;
  EXPECT_TRUE(figures::may_vary({"A", "12"}, ds, q));
  q.value = 13;
  EXPECT_TRUE(figures::may_vary({"A", "12"}, ds, q));
  // Back to 12 before the type changes; with 13 left in place, the integer check would pass
  // without testing anything. An integer input may vary even when it equals a node name, a vector
  // entry may not.
  q.value = 12;
  q.input = "n";
  EXPECT_TRUE(figures::may_vary({"12"}, ds, q));
  q.input = "w";
  EXPECT_FALSE(figures::may_vary({"12"}, ds, q));
}

// A quantity with only its value set, so each test adds just the field it is about.
VariedQuantity real(double v) {
  VariedQuantity q;
  q.value = v;
  return q;
}

// The same for an integer quantity, whose ranges and samples keep to whole numbers.
VariedQuantity whole(double v) {
  VariedQuantity q = real(v);
  q.integer = true;
  return q;
}

// A real value reaches three quarters of its size to each side, so 8 gives 8 - 6 to 8 + 6, and
// zero gets -1 to 1. Small whole numbers reach 4 to each side, but one that is not negative stops
// at 0: 2 gives 0 to 6 instead of -2 to 6, while -3 may cross to 1.
TEST(SweepValues, Ranges) {
  struct Case {
    VariedQuantity q;
    double lo, hi;
  } cases[] = {
      {real(0), -1, 1},
      {real(8), 2, 14},
      {real(-8), -14, -2},
      {whole(2), 0, 6},
      {whole(3), 0, 7},
      {whole(-3), -7, 1},
      {whole(25), 5, 45},
  };
  for (const Case& c : cases) {
    const auto [lo, hi] = figures::sweep_range(c.q);
    EXPECT_EQ(lo, c.lo) << c.q.value;
    EXPECT_EQ(hi, c.hi) << c.q.value;
  }
  VariedQuantity q = real(0);
  // A lower bound cuts the usual -1 to 1 at zero.
  q.lower = 0.0;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(0.0, 1.0));
  q = real(8);
  // An upper bound of 1 lies below the low end 2 and would turn the range round, so the range
  // becomes one unit wide from that low end.
  q.upper = 1.0;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(2.0, 3.0));
  // A bound that is not a number counts as no bound.
  q.upper = NAN;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(2.0, 14.0));
  q = real(5);
  // On a log axis the range is a tenth of the value to ten times the value.
  q.log = true;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(0.5, 50.0));
  q.log = false;
  q.wide = true;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(-5.0, 15.0));
  // The step decides even though wide is still set: eight steps of 0.5 to each side of 5 give 1 to
  // 9.
  q.step = 0.5;
  EXPECT_EQ(figures::sweep_range(q), std::make_pair(1.0, 9.0));
}

TEST(SweepValues, SamplesAndOrder) {
  // The range 0 to 6 holds just seven whole numbers, so asking for 41 gives each of them once.
  // Asking for 3 gives 0, 3 and 6, and the user's own 2 is added as a fourth.
  EXPECT_EQ(figures::sample_values(whole(2), 41), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(figures::sample_values(whole(2), 3), (std::vector<double>{0, 2, 3, 6}));
  VariedQuantity q = real(5);
  q.log = true;
  const std::vector<double> logs = figures::sample_values(q, 3);
  ASSERT_EQ(logs.size(), 3u);
  // Log samples have equal ratios and go through rounding, so they are compared with a small
  // tolerance.
  EXPECT_DOUBLE_EQ(logs[0], 0.5);
  EXPECT_DOUBLE_EQ(logs[1], 5);
  EXPECT_DOUBLE_EQ(logs[2], 50);
  q = real(5);
  q.step = 1.0;
  // Eight steps of 1 to each side of 5 and the value itself make 17 samples, whatever larger count
  // is asked for.
  EXPECT_EQ(figures::sample_values(q, 41).size(), 17u);
  q.lower = 2.0;
  EXPECT_EQ(figures::sample_values(q, 41).front(), 2.0);
  q = real(3);
  std::vector<double> many;
  // The explicit list is 10, infinity, 12, 13 and so on. Infinity is dropped before the cut to 64,
  // which therefore ends at 74 and not 73. The user's 3 comes on top, giving 65, and the requested
  // count of 5 plays no part.
  for (int i = 0; i < 100; ++i) many.push_back(i == 1 ? INFINITY : 10 + i);
  q.values = many;
  const std::vector<double> explicit_values = figures::sample_values(q, 5);
  EXPECT_EQ(explicit_values.size(), 65u);
  EXPECT_EQ(explicit_values.front(), 3.0);
  EXPECT_EQ(explicit_values.back(), 74.0);
  // Linear: 41 values from 2 to 14 with the user's 8 among them once.
  const std::vector<double> linear = figures::sample_values(real(8), 41);
  EXPECT_EQ(linear.size(), 41u);
  // The spacing is 12 / 40 = 0.3, so 8 is already sample 20 and no extra one is added.
  EXPECT_EQ(linear[20], 8.0);

  // The two ends come first, then the middle, then the middles of the gaps, so a run that stops
  // early still covers the whole range. For nine samples the distance halves from 8 to 4, 2 and 1.
  EXPECT_EQ(figures::evaluation_order(0), (std::vector<size_t>{}));
  EXPECT_EQ(figures::evaluation_order(1), (std::vector<size_t>{0}));
  EXPECT_EQ(figures::evaluation_order(2), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(figures::evaluation_order(5), (std::vector<size_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(figures::evaluation_order(9), (std::vector<size_t>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
  std::vector<size_t> order = figures::evaluation_order(42);
  // 42 does not halve evenly. Once sorted, each place must hold its own index, so none is repeated
  // or skipped.
  std::sort(order.begin(), order.end());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST(SweepValues, NamesOfTheVariedQuantity) {
  VariedQuantity q = real(1);
  q.input = "v";
  q.label = "speed";
  q.unit = "km/h";
  EXPECT_EQ(figures::varied_axis_label(q), "Speed (km/h)");
  // The unit "1" means no dimension and is left off the axis, whereas "1/s" is a real unit and
  // stays.
  q.unit = "1";
  EXPECT_EQ(figures::varied_axis_label(q), "Speed");
  q.unit = "1/s";
  q.label = std::string(60, 'a');
  // Whole: the axis draws a long label on two lines.
  EXPECT_EQ(figures::varied_axis_label(q), "A" + std::string(59, 'a') + " (1/s)");
  EXPECT_EQ(figures::varied_name(q), "v");
  q.place = figures::Place::Entry;
  // Entries are stored from 0 and shown from 1. Entry 4 is v[5] in a vector; with three columns it
  // is row 4 / 3 + 1 = 2 and column 4 % 3 + 1 = 2.
  q.entry = 4;
  EXPECT_EQ(figures::varied_name(q), "v[5]");
  q.columns = 3;
  EXPECT_EQ(figures::varied_name(q), "v[2,2]");
  // Zero columns is read as a matrix of one column, not as a vector, and does not divide by zero.
  q.columns = 0;
  EXPECT_EQ(figures::varied_name(q), "v[5,1]");
  // A quantity found inside a text is named that way even though its place still says Entry.
  q.text = "route 66";
  EXPECT_EQ(figures::varied_name(q), "the number in v");
  const std::vector<figures::ResultQuantity> qs = {{"d", "m", "distance", {}}, {"t", "s", "", {}}};
  // The label is used where there is one, otherwise the name; a name that is not in the list comes
  // back unchanged.
  EXPECT_EQ(figures::quantity_display_name(qs, "d"), "distance");
  EXPECT_EQ(figures::quantity_display_name(qs, "t"), "t");
  EXPECT_EQ(figures::quantity_display_name(qs, "x"), "x");
}

TEST(Variants, TextsAsAUserWouldTypeThem) {
  // The name "v" stands at 0 and at 2, so the test can see that a variant replaces both. The input
  // "w" between them is JSON and becomes text only when it is the one varied.
  const engine::NamedInputs inputs = {{"v", std::string("12.5 m")}, {"w", jv("[1, 2, 3]")}, {"v", int64_t{4}}};
  auto text_of = [&](const VariedQuantity& q, double x, size_t at) {
    const engine::NamedInputs out = figures::build_variant(inputs, q, x);
    // A variant replaces values in place and neither adds nor drops inputs, which also keeps the
    // index below valid.
    EXPECT_EQ(out.size(), inputs.size());
    const std::string* t = std::get_if<std::string>(&out[at].second);
    return t != nullptr ? *t : std::string("<not text>");
  };
  VariedQuantity vec = real(2);
  vec.input = "w";
  vec.place = figures::Place::Entry;
  vec.entry = 1;
  vec.entries = {1, 2, 3};
  // The whole vector is written again from entries, with only index 1 replaced; whole values get a
  // ".0".
  EXPECT_EQ(text_of(vec, 2.5, 1), "1.0, 2.5, 3.0");
  VariedQuantity mat = vec;
  mat.entries = {1, 2, 3, 4};
  mat.entry = 3;
  mat.columns = 2;
  EXPECT_EQ(text_of(mat, 5, 1), "1.0 2.0; 3.0 5.0");
  mat.columns = 3;
  // Three columns do not divide four entries, so the last row is short and holds just the changed
  // one.
  EXPECT_EQ(text_of(mat, 5, 1), "1.0 2.0 3.0; 5.0");
  VariedQuantity number = real(12.5);
  number.input = "v";
  number.typed_unit = "m";
  EXPECT_EQ(text_of(number, 13, 0), "13.0 m");
  EXPECT_EQ(text_of(number, 13, 2), "13.0 m");  // every input of that name
  // Without a typed unit nothing is appended, although a declared unit is set: the text repeats
  // only what the user wrote.
  number.typed_unit = "";
  number.unit = "m/s";
  EXPECT_EQ(text_of(number, 13, 0), "13.0");
  EXPECT_EQ(text_of(number, 1e16, 0), "1e+16");
  VariedQuantity in_text = whole(12);
  in_text.input = "v";
  in_text.text = "abc12def";
  // The span is half open: characters 3 and 4, the "12", are replaced and the text on both sides
  // stays. Halves round away from zero, so 13.5 gives 14 and -0.5 gives -1; a value that is not a
  // number is written as 0.
  in_text.span = {3, 5};
  EXPECT_EQ(text_of(in_text, 13.5, 0), "abc14def");
  EXPECT_EQ(text_of(in_text, 12.5, 0), "abc13def");
  EXPECT_EQ(text_of(in_text, -0.5, 0), "abc-1def");
  EXPECT_EQ(text_of(in_text, NAN, 0), "abc0def");
  VariedQuantity integer = whole(4);
  integer.input = "v";
  // 1e30 does not fit a 64-bit integer and is held at the largest one.
  EXPECT_EQ(text_of(integer, 1e30, 0), "9223372036854775807");
  // Unchanged inputs are copies of the user's values.
  const engine::NamedInputs out = figures::build_variant(inputs, integer, 5);
  EXPECT_EQ(std::get<json::Value>(out[1].second), std::get<json::Value>(inputs[1].second));
  EXPECT_EQ(std::get<std::string>(figures::replace_input(inputs, "w", "x")[1].second), "x");
}

}  // namespace
