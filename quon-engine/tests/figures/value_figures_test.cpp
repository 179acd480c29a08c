// The bar chart and the figures that show the result's own numbers without
// solving: list entries (entries and against forms), values side by side
// and object members; exact texts where the layout is fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/builders.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"
#include "json/json.h"

namespace {

using figures::BarSeries;
using figures::PlanContext;
using figures::ResultQuantity;

using figures_test::quantity;

// Sets the quantities alone and leaves the rest of the context at its defaults, so a figure in
// these tests can draw only on the quantities passed in.
PlanContext result(std::vector<ResultQuantity> quantities) {
  PlanContext c;
  c.quantities = std::move(quantities);
  return c;
}

using figures_test::count;

// The values are optionals, so a test can put std::nullopt in the braces for a category that has
// no value.
BarSeries series(const char* label, std::vector<std::optional<double>> values) { return BarSeries{label, std::move(values)}; }

// The names are nine characters or longer, enough to show whether draw_bars cuts a label or writes
// it whole.
std::vector<std::string> categories(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back("category" + std::to_string(i));
  return out;
}

// Pins every coordinate for one small chart. The axis takes in zero and is widened by 0.06 x 5 =
// 0.3 at both ends, so it runs from -0.3 to 5.3 over the 234 units between y 278 and y 44. Zero
// falls at 278 - 0.3 / 5.6 x 234 = 265.5, and 5 at 56.5.
TEST(Bars, ThreeValuesExactly) {
  // Three slots of 408 / 3 = 136 put the centres at 164, 300 and 436. Each bar starts 30 left of
  // its centre and is 59 wide. A value label sits 4 above its bar (181.9 gives 177.9), but not
  // above y 55: the bar of 5 ends at 56.5, and its label stands at 55.0 instead of 52.5.
  EXPECT_EQ(figures::draw_bars({"A", "B", "C"}, {series("", {2, 5, 3})}, {}, "", "", ""),
            R"(<line class="quonp-g" x1="96" y1="265.5" x2="504" y2="265.5"/><text class="quonp-t" x="90" y="270.5" text-anchor="end">0</text>)"
            R"(<line class="quonp-g" x1="96" y1="223.7" x2="504" y2="223.7"/><text class="quonp-t" x="90" y="228.7" text-anchor="end">1</text>)"
            R"(<line class="quonp-g" x1="96" y1="181.9" x2="504" y2="181.9"/><text class="quonp-t" x="90" y="186.9" text-anchor="end">2</text>)"
            R"(<line class="quonp-g" x1="96" y1="140.1" x2="504" y2="140.1"/><text class="quonp-t" x="90" y="145.1" text-anchor="end">3</text>)"
            R"(<line class="quonp-g" x1="96" y1="98.3" x2="504" y2="98.3"/><text class="quonp-t" x="90" y="103.3" text-anchor="end">4</text>)"
            R"(<line class="quonp-g" x1="96" y1="56.5" x2="504" y2="56.5"/><text class="quonp-t" x="90" y="61.5" text-anchor="end">5</text>)"
            R"(<rect class="quonp-f" x="96" y="44" width="408" height="234"/>)"
            R"(<rect class="quonp-b" x="134.0" y="181.9" width="59.0" height="83.6"/><text class="quonp-bt" x="164.0" y="177.9" text-anchor="middle">2</text><text class="quonp-t" x="164.0" y="298" text-anchor="middle">A</text>)"
            R"(<rect class="quonp-b" x="270.0" y="56.5" width="59.0" height="208.9"/><text class="quonp-bt" x="300.0" y="55.0" text-anchor="middle">5</text><text class="quonp-t" x="300.0" y="298" text-anchor="middle">B</text>)"
            R"(<rect class="quonp-b" x="406.0" y="140.1" width="59.0" height="125.4"/><text class="quonp-bt" x="436.0" y="136.1" text-anchor="middle">3</text><text class="quonp-t" x="436.0" y="298" text-anchor="middle">C</text>)");
}

// Positions are checked as fragments of the SVG text rounded to one decimal, so a change of
// rounding or of attribute order fails here as much as a change of layout.
TEST(Bars, LayoutRules) {
  // 20 categories, 2 series: step 7.956, width 6.956, centred on the slot (cx 106.2).
  const std::string twenty = figures::draw_bars(categories(20), {series("a", std::vector<std::optional<double>>(20, 1.0)),
                                                                 series("b", std::vector<std::optional<double>>(20, 2.0))},
                                                {}, "", "", "");
  // A slot is 408 / 20 = 20.4 wide, so the first centre is 96 + 10.2 = 106.2. The first series
  // starts one step to the left, 106.2 - 7.956 = 98.2, and the second starts on the centre itself.
  EXPECT_NE(twenty.find(R"(<rect class="quonp-b" x="98.2" y=)"), std::string::npos);
  EXPECT_NE(twenty.find(R"(<rect class="quonp-b2" x="106.2" y=)"), std::string::npos);
  EXPECT_NE(twenty.find(R"(width="7.0")"), std::string::npos);
  // Two series over 20 categories make 40 bars, too many for value labels.
  EXPECT_EQ(count(twenty, "quonp-bt"), 0u);
  EXPECT_EQ(count(twenty, R"(<text class="quonp-lt")"), 2u);  // the legend
  // A negative bar hangs from zero, its label 13 under its end.
  const std::string negative = figures::draw_bars({"A", "B"}, {series("", {-2, 2})}, {}, "", "", "");
  // Axis -2.24 to 2.24: zero at y 161, -2 at 265.5.
  EXPECT_NE(negative.find(R"(<rect class="quonp-b" x="168.0" y="161.0" width="59.0" height="104.5"/><text class="quonp-bt" x="198.0" y="278.5")"),
            std::string::npos) << negative;
  // Above four decades the axis is logarithmic and bars rise from the bottom.
  const std::string log = figures::draw_bars({"A", "B"}, {series("", {1, 50000})}, {}, "", "", "");
  // 1 on the axis 1 / 1.3 to 65000: 234 x log(1.3) / log(84500) above the bottom.
  EXPECT_NE(log.find(R"(<rect class="quonp-b" x="168.0" y="272.6" width="59.0" height="5.4"/>)"), std::string::npos) << log;
  // 5000 to 1 stays under four decades, so the axis is linear. The tick at 0 proves it, since a
  // logarithmic axis has no zero.
  const std::string linear = figures::draw_bars({"A", "B"}, {series("", {1, 5000})}, {}, "", "", "");
  EXPECT_NE(linear.find(">0</text>"), std::string::npos);
  // 16 bars carry value labels, 18 do not.
  EXPECT_EQ(count(figures::draw_bars(categories(8), {series("a", std::vector<std::optional<double>>(8, 1.0)),
                                                     series("b", std::vector<std::optional<double>>(8, 1.0))},
                                     {}, "", "", ""),
                  "quonp-bt"),
            16u);
  EXPECT_EQ(count(figures::draw_bars(categories(9), {series("a", std::vector<std::optional<double>>(9, 1.0)),
                                                     series("b", std::vector<std::optional<double>>(9, 1.0))},
                                     {}, "", "", ""),
                  "quonp-bt"),
            0u);
  // 30 categories: a label on every third slot, cut to 6.
  const std::string thirty = figures::draw_bars(categories(30), {series("", std::vector<std::optional<double>>(30, 1.0))},
                                                {}, "", "", "");
  // Slots 0, 3, 6 and so on up to 27 give the ten labels. The cut to 6 counts the dots, so three
  // letters remain and all ten read the same.
  EXPECT_EQ(count(thirty, R"(y="298" text-anchor="middle">cat...</text>)"), 10u);
  // With few categories the names are written whole: nine characters here, and twelve in the next
  // check.
  EXPECT_EQ(count(figures::draw_bars(categories(3), {series("", {1, 2, 3})}, {}, "", "", ""), ">category0</text>"), 1u);
  EXPECT_EQ(count(figures::draw_bars({"abcdefghijkl"}, {series("", {1})}, {}, "", "", ""), ">abcdefghijkl</text>"), 1u);
}

TEST(Bars, HighlightAndNothingToDraw) {
  // The highlight works by contrast. With one series the chosen bar keeps the normal class and the
  // other four change to quonp-b4.
  const std::string one = figures::draw_bars(categories(5), {series("", {1, 2, 3, 4, 5})}, {2}, "", "", "");
  // The closing quote and the blank after it belong to the pattern. Without them the count would
  // also take in quonp-b4 and the quonp-bt labels.
  EXPECT_EQ(count(one, R"(<rect class="quonp-b" )"), 1u);
  EXPECT_EQ(count(one, R"(<rect class="quonp-b4" )"), 4u);
  const std::string two = figures::draw_bars(categories(5), {series("", {1, 2, 3, 4, 5}), series("", {1, 2, 3, 4, 5})},
                                             {2}, "", "", "");
  // With two series the classes already tell the series apart, so the same highlight changes
  // nothing and all ten bars keep their series class.
  EXPECT_EQ(count(two, R"(<rect class="quonp-b" )"), 5u);
  EXPECT_EQ(count(two, R"(<rect class="quonp-b2" )"), 5u);
  // No categories, or no present value at all, gives an empty string rather than an empty frame.
  EXPECT_EQ(figures::draw_bars({}, {series("", {1})}, {}, "", "", ""), "");
  EXPECT_EQ(figures::draw_bars({"A", "B"}, {series("", {std::nullopt, std::nullopt})}, {}, "", "", ""), "");
  // An absent value draws no bar; a value past the categories still sets the axis.
  const std::string gap = figures::draw_bars({"A", "B"}, {series("", {1, std::nullopt, 100})}, {}, "", "", "");
  EXPECT_EQ(count(gap, "<rect class=\"quonp-b\""), 1u);
  // The 100 has no category and so no bar, yet the tick shows that the range was taken over all
  // the values.
  EXPECT_NE(gap.find(">100</text>"), std::string::npos);
}

// Each text fails for its own reason: a single entry, a string among the numbers, nested lists, a
// number too large for a double, an empty list and a plain number.
TEST(ListEntries, NoNumericList) {
  for (const char* value : {"[1]", "[1, \"a\"]", "[[1, 2]]", "[1, 1e999]", "[]", "3"}) {
    EXPECT_FALSE(figures::list_entries_figure(result({quantity("P", value)})).has_value()) << value;
  }
  // 401 entries are too many for the figure, even though each one is a valid number. The closing
  // bracket is added only in the call.
  std::string many = "[";
  for (int i = 0; i < 401; ++i) many += i ? ",1" : "1";
  EXPECT_FALSE(figures::list_entries_figure(result({quantity("P", many + "]")})).has_value());
}

// The against form needs a rising list for x and a partner of the same length. Four points are
// enough here, while the three-point pair at the end of the test falls back to the entries form.
TEST(ListEntries, AgainstARisingList) {
  const auto body = figures::list_entries_figure(
      result({quantity("x", "[1, 2, 3, 4]", "m", "position"), quantity("y", "[0.5, 1.5, 2.5, 3.5]", "", "height")}));
  ASSERT_TRUE(body.has_value());
  // The title is built from the labels, with the first letter raised, while the caption uses the
  // names.
  EXPECT_EQ(body->title, "Height against position");
  EXPECT_EQ(body->caption, "The computed y plotted against x (4 points, from your inputs).");
  EXPECT_EQ(count(body->svg, R"(r="3.5"/>)"), 4u);
  // The y range runs from 0 (widened by 0.06 x 3.5): zero at 278 - 0.21 / 3.92 x 234.
  EXPECT_EQ(count(body->svg, R"(<line class="quonp-g" x1="117.9" y1="265.5" x2="117.9" y2=)"), 1u) << body->svg;
  // The partner may come first; a fourth is ignored; whole numbers never partner.
  const auto three = figures::list_entries_figure(
      result({quantity("a", "[0.5, 1, 1, 1]"), quantity("b", "[1.5, 1, 1, 1]"), quantity("x", "[1, 2, 3, 4]"),
              quantity("c", "[2.5, 1, 1, 1]"), quantity("d", "[3.5, 1, 1, 1]"), quantity("w", "[9, 9, 9, 9]")}));
  ASSERT_TRUE(three.has_value());
  // With several partners the title says Value instead of one list's label, and x, given without a
  // label, appears under its name. One entry that is not whole is enough to make a partner: a is
  // 0.5 followed by ones.
  EXPECT_EQ(three->title, "Value against X");
  EXPECT_EQ(three->caption, "The computed a and b and c plotted against x (4 points, from your inputs).");
  EXPECT_NE(three->svg.find(R"(<path class="quonp-c3")"), std::string::npos);
  EXPECT_EQ(count(three->svg, R"(class="quonp-lt")"), 3u);
  // Whole partners and short rising lists give the entries form.
  for (const auto& pair : {std::pair{"[1, 2, 3, 4]", "[10, 20, 30, 40]"}, std::pair{"[1, 2, 3]", "[0.5, 1.5, 2.5]"}}) {
    const auto entries = figures::list_entries_figure(result({quantity("x", pair.first), quantity("y", pair.second)}));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->title.find("against"), std::string::npos) << entries->title;
  }
}

// Lists are drawn together when they share a unit, as the veh lists do, or when neither has one,
// as V and P. The lists green and greed differ in unit, so only the first is drawn. Several lists
// are titled by their names, a single one by its label. The caption quotes the first list only and
// stops after eight entries, so the ninth value becomes dots.
TEST(ListEntries, EntriesOfListsAlike) {
  struct Case {
    std::vector<ResultQuantity> result;
    const char* title;
    const char* caption;
  } cases[] = {
      {{quantity("queue_a", "[1.5, 2]", "veh"), quantity("queue_b", "[3.5, 4]", "veh"),
        quantity("queue_c", "[0.5, 1]", "veh")},
       "The computed queue_a, queue_b, queue_c",
       "Every entry of queue_a, queue_b, queue_c as computed for your inputs (2 entries, queue_a first: 1.5, 2)."},
      {{quantity("V", "[1.5, 2]"), quantity("P", "[0.25, 0.75]")}, "The computed V, P",
       "Every entry of V, P as computed for your inputs (2 entries, V first: 1.5, 2)."},
      {{quantity("green", "[1.5, 2]", "s", "green times"), quantity("greed", "[1.5, 2]", "m")},
       "The computed green times", "Every entry of green as computed for your inputs (2 entries: 1.5, 2)."},
      {{quantity("wait", "[1, 2, 3, 4, 5, 6, 7, 8]")}, "The computed wait",
       "Every entry of wait as computed for your inputs (8 entries: 1, 2, 3, 4, 5, 6, 7, 8)."},
      {{quantity("wait", "[1, 2, 3, 4, 5, 6, 7, 8, 9.12345]")}, "The computed wait",
       "Every entry of wait as computed for your inputs (9 entries: 1, 2, 3, 4, 5, 6, 7, 8, ...)."},
  };
  for (const Case& c : cases) {
    const auto body = figures::list_entries_figure(result(c.result));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->title, c.title);
    EXPECT_EQ(body->caption, c.caption);
  }
  // Labels from a string list of the same length, cut to 10; else 1 to n.
  const auto labelled = figures::list_entries_figure(
      result({quantity("P", "[0.2, 0.8]", "", "share"), quantity("modes", R"(["car", "public transport"])")}));
  ASSERT_TRUE(labelled.has_value());
  // The cut to 10 leaves seven characters before the dots. Here the seventh is a blank, which is
  // dropped, so the label is nine characters long.
  EXPECT_NE(labelled->svg.find(">public...</text>"), std::string::npos);
  // The raw string needs its own delimiter because the text holds a bracket followed by a quote,
  // which would end a plain raw string early.
  EXPECT_NE(labelled->svg.find(R"~(rotate(-90)" text-anchor="middle">Share</text>)~"), std::string::npos);
  const auto numbered = figures::list_entries_figure(result({quantity("P", "[0.2, 0.8]", "veh")}));
  ASSERT_TRUE(numbered.has_value());
  // Without a list of strings to name them, the entries are numbered from 1 and the axis is titled
  // Entry.
  EXPECT_NE(numbered->svg.find(R"(y="298" text-anchor="middle">2</text>)"), std::string::npos);
  EXPECT_NE(numbered->svg.find(">Entry</text>"), std::string::npos);
}

TEST(ListEntries, LinesBeyondFortyEntries) {
  // Writes n whole numbers that cycle from 0 to 6, so the value range stays the same whatever the
  // length and only the number of entries decides the form.
  auto list_of = [](int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i % 7);
    return s + "]";
  };
  const auto lines = figures::list_entries_figure(result({quantity("q", list_of(41))}));
  ASSERT_TRUE(lines.has_value());
  EXPECT_NE(lines->svg.find("<path class=\"quonp-c\""), std::string::npos);
  EXPECT_EQ(lines->svg.find("<rect class=\"quonp-b\""), std::string::npos);
  EXPECT_NE(lines->svg.find(">40</text>"), std::string::npos);
  // Entries are whole steps: every one is a dot, and the x range is padded
  // so that the first and the last do not sit on the frame. Entry 1 (value
  // 0) on x from -1.4 to 43.4 and y from -0.36 to 6.36.
  EXPECT_EQ(count(lines->svg, "<circle class=\"quonp-d\""), 41u);
  EXPECT_NE(lines->svg.find(R"(<circle class="quonp-d" cx="117.9" cy="265.5" r="3"/>)"), std::string::npos)
      << lines->svg;
  // 40 entries are the last length drawn as bars; the 41 above already give a line.
  const auto bars = figures::list_entries_figure(result({quantity("q", list_of(40))}));
  ASSERT_TRUE(bars.has_value());
  EXPECT_NE(bars->svg.find("<rect class=\"quonp-b\""), std::string::npos);
  // Beyond 200 points the against form stops dotting.
  std::string x = "[", y = "[";
  // The appended .5 keeps y from being whole numbers, which could not be plotted against x.
  for (int i = 0; i < 250; ++i) {
    x += (i ? "," : "") + std::to_string(i);
    y += (i ? "," : "") + std::to_string(i) + ".5";
  }
  const auto dotted = figures::list_entries_figure(result({quantity("x", x + "]"), quantity("y", y + "]")}));
  ASSERT_TRUE(dotted.has_value());
  // 250 points give exactly 200 dots, so the dots are capped rather than dropped altogether.
  EXPECT_EQ(count(dotted->svg, R"(r="3.5"/>)"), 200u);
  // The four-point figure has a line rising from zero at its first point. A bound of 30 leaves
  // room for the grid but not for such a line at each of 250 points.
  EXPECT_EQ(count(dotted->svg, R"(<line class="quonp-g" x1=)") < 30, true);
}

// The largest group of one unit wins: m has three values, s has two and n stands alone without a
// unit. The members of a group need not be neighbours, and they keep the order of the result.
TEST(SideBySide, OneUnitGroup) {
  const std::vector<ResultQuantity> mixed = {quantity("a", "1", "m"), quantity("t", "2", "s"), quantity("b", "3", "m"),
                                             quantity("u", "4", "s"), quantity("c", "5", "m", "third"),
                                             quantity("n", "6")};
  const auto body = figures::side_by_side_figure(result(mixed), 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed values side by side");
  // Each item reads name (label) = value, and a quantity given without a label shows its name
  // twice.
  EXPECT_EQ(body->caption, "Every answer of one unit for your inputs: a (a) = 1; b (b) = 3; c (third) = 5.");
  EXPECT_NE(body->svg.find(R"(text-anchor="middle">Value (m)</text>)"), std::string::npos);
  // Equal groups: the one met first.
  const auto tie = figures::side_by_side_figure(
      result({quantity("t", "2", "s"), quantity("a", "1", "m"), quantity("b", "3", "m"), quantity("u", "4", "s")}), 2);
  ASSERT_TRUE(tie.has_value());
  EXPECT_EQ(tie->caption, "Every answer of one unit for your inputs: t (t) = 2; u (u) = 4.");
  // 15 values: 12 bars and 12 items.
  std::vector<ResultQuantity> fifteen;
  // The unit "1" marks a plain number: it groups like any other unit, but the axis title below is
  // Value with no unit after it.
  for (int i = 0; i < 15; ++i) fifteen.push_back(quantity(("v" + std::to_string(i)).c_str(), "1", "1"));
  const auto twelve = figures::side_by_side_figure(result(fifteen), 2);
  ASSERT_TRUE(twelve.has_value());
  EXPECT_EQ(count(twelve->svg, "<rect class=\"quonp-b\""), 12u);
  EXPECT_EQ(count(twelve->caption, " = 1"), 12u);
  EXPECT_TRUE(twelve->caption.starts_with("Every answer of one unit"));
  EXPECT_NE(twelve->svg.find(R"(text-anchor="middle">Value</text>)"), std::string::npos);
}

// The second argument is the least number of values a group must have. Here both groups hold one,
// so 2 gives no figure and 1 gives the first group, with the caption in the singular.
TEST(SideBySide, SingleNumbersAndWhatIsNoNumber) {
  const std::vector<ResultQuantity> distinct = {quantity("d", "12.5", "m", "stopping distance (m)"),
                                                quantity("t", "2", "s")};
  EXPECT_FALSE(figures::side_by_side_figure(result(distinct), 2).has_value());
  const auto one = figures::side_by_side_figure(result(distinct), 1);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->title, "The computed stopping distance");  // the unit of the label is not a title's
  EXPECT_EQ(one->caption, "The answer for your inputs: d (stopping distance (m)) = 12.5.");
  // A string of digits, a boolean and a list do not count as numbers, so even a least of 1 finds
  // nothing to draw.
  EXPECT_FALSE(figures::side_by_side_figure(
                   result({quantity("a", R"("12")"), quantity("b", "true"), quantity("c", "[1, 2]")}), 1)
                   .has_value());
}

// An object of exactly re and im is passed over even with least 1, but re beside another member is
// drawn. Members that are not numbers are left out and do not count towards the least: a number
// and a text fail at 2 and pass at 1.
TEST(ObjectMembers, NumericMembersAsBars) {
  // A bars count of 0 means that no figure is expected, which is why those rows have no caption.
  struct Case {
    const char* value;
    size_t least;
    size_t bars;
    const char* caption;
  } cases[] = {
      {R"({"re": 1, "im": 2})", 1, 0, nullptr},
      {R"({"re": 1, "x": 2})", 2, 2, "Shares for your inputs: re 1, x 2."},
      {R"({"a": 1, "b": "text", "c": 3})", 2, 2, "Shares for your inputs: a 1, c 3."},
      {R"({"a": 1, "b": "text"})", 2, 0, nullptr},
      {R"({"a": 1, "b": "text"})", 1, 1, "Shares for your inputs: a 1."},
      {R"({"a_long_member_name": 0.5, "b": 2})", 2, 2, "Shares for your inputs: a_long_member_name 0.5, b 2."},
  };
  for (const Case& c : cases) {
    const auto body = figures::object_members_figure(result({quantity("share", c.value, "", "shares")}), c.least);
    ASSERT_EQ(body.has_value(), c.bars > 0) << c.value;
    if (!body) continue;
    EXPECT_EQ(body->title, "The computed shares");
    EXPECT_EQ(body->caption, c.caption);
    EXPECT_EQ(count(body->svg, "<rect class=\"quonp-b\""), c.bars) << c.value;
  }
  auto object_of = [](int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"m" : "\"m") + std::to_string(i) + "\": 1";
    return s + "}";
  };
  // The limit is 30 members: 31 give no figure at all rather than a shortened one.
  EXPECT_FALSE(figures::object_members_figure(result({quantity("o", object_of(31))}), 1).has_value());
  const auto thirty = figures::object_members_figure(result({quantity("o", object_of(30))}), 1);
  ASSERT_TRUE(thirty.has_value());
  EXPECT_EQ(count(thirty->svg, "<rect class=\"quonp-b\""), 30u);
  // The one-member object passed over with least 2; the next is drawn.
  const auto next = figures::object_members_figure(
      result({quantity("first", R"({"a": 1})"), quantity("second", R"({"a": 1, "b": 2})")}), 2);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->title, "The computed second");
  EXPECT_NE(figures::draw_bars({"a"}, {series("", {1})}, {}, "", "", "").find(">a</text>"), std::string::npos);
  const auto cut = figures::object_members_figure(result({quantity("o", R"({"a_long_member_name": 0.5, "b": 2})")}), 2);
  ASSERT_TRUE(cut.has_value());
  // The label under the bar is cut to seven characters and three dots, while the caption in the
  // cases above gives the same name in full.
  EXPECT_NE(cut->svg.find(">a_long_...</text>"), std::string::npos);
}

}  // namespace
