// The figures that draw what the request and the result already hold,
// without solving: the network of an edges input or an edge-list result,
// and the matrix cells of a numeric result matrix on the heat grid; exact
// texts where the layout is fixed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures/builders.h"
#include "figures/fixture_model.h"
#include "figures/heat_grid.h"
#include "figures/plan_context.h"
#include "figures/svg_document.h"
#include "json/json.h"

namespace {

using engine::EngineValue;
using figures::FigureInput;
using figures::PlanContext;
using figures::ResultQuantity;

using figures_test::count;
using figures_test::described;
using figures_test::js;

// The label takes the third place here, where the shared helper expects the unit; no quantity in
// these tests has a unit.
ResultQuantity quantity(const char* name, const std::string& json_text, const char* label = "") {
  return figures_test::quantity(name, json_text, "", label);
}

// A capability with a network, two place names, coordinates and a number.
PlanContext network_context(engine::NamedInputs inputs, std::vector<ResultQuantity> quantities = {}) {
  // The descriptions are the same for every test and the inputs are whatever the test passes, so a
  // described input may well have no value. The declared type decides the role of an input:
  // "edges" gives the network, "text" and "number" can ring nodes, "matrix" can place them.
  PlanContext c;
  c.descriptions = {described("roads", "edges"), described("origin", "text"), described("destination", "text"),
                    described("xy", "matrix"), described("n", "number"), described("when", "choice")};
  c.inputs = std::move(inputs);
  c.quantities = std::move(quantities);
  return c;
}

// A closed ring with as many edges as nodes, so one number drives both limits. The modulo leads
// the last edge back to N0: for 3 this gives "N0-N1 1, N1-N2 1, N2-N0 1".
std::string ring_of(int n) {
  std::string roads;
  for (int i = 0; i < n; ++i) roads += (i ? ", " : "") + std::string("N") + std::to_string(i) + "-N" + std::to_string((i + 1) % n) + " 1";
  return roads;
}

TEST(NetworkFigure, ThreeRoadsOnTheEllipse) {
  const auto body = figures::network_figure(network_context({{"roads", std::string("A-B 4, A-C 2.5, B-C 1")}}));
  ASSERT_TRUE(body.has_value());
  // The nodes stand a third of a turn apart from the top, on an ellipse around (300, 165) with
  // radii 136.25 and 109. Each weight is written 4 right of and 4 above the middle of its edge:
  // for A-B the middle is (359, 137.75), so the text is at (363, 133.8). The edges come before the
  // nodes because SVG paints in document order, so the discs cover the ends of the lines.
  EXPECT_EQ(body->svg,
            R"(<line class="quonp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/><text class="quonp-vt" x="363.0" y="133.8" text-anchor="middle">4</text>)"
            R"(<line class="quonp-k" x1="300.0" y1="56.0" x2="182.0" y2="219.5"/><text class="quonp-vt" x="245.0" y="133.8" text-anchor="middle">2.5</text>)"
            R"(<line class="quonp-k" x1="418.0" y1="219.5" x2="182.0" y2="219.5"/><text class="quonp-vt" x="304.0" y="215.5" text-anchor="middle">1</text>)"
            R"(<circle class="quonp-n" cx="300.0" cy="56.0" r="13"/><text class="quonp-nt" x="300.0" y="60.5" text-anchor="middle">A</text>)"
            R"(<circle class="quonp-n" cx="418.0" cy="219.5" r="13"/><text class="quonp-nt" x="418.0" y="224.0" text-anchor="middle">B</text>)"
            R"(<circle class="quonp-n" cx="182.0" cy="219.5" r="13"/><text class="quonp-nt" x="182.0" y="224.0" text-anchor="middle">C</text>)");
  EXPECT_EQ(body->title, "The network of roads (3 nodes, 3 edges)");
  EXPECT_EQ(body->caption, "The 3 edges as given (weights written on them), drawn with the nodes on a circle.");
}

// The fill of a class in the stylesheet, as (r, g, b).
std::array<int, 3> fill_of(std::string_view klass) {
  const std::string_view css = figures::stylesheet();
  const size_t at = css.find("." + std::string(klass) + "{fill:#");
  EXPECT_NE(at, std::string_view::npos) << klass;
  if (at == std::string_view::npos) return {0, 0, 0};
  // The digits start after the dot, the name and the seven characters of "{fill:#", which is the
  // name's length plus 8.
  const std::string hex(css.substr(at + klass.size() + 8, 6));
  const long v = std::strtol(hex.c_str(), nullptr, 16);
  return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

// The contrast ratio of two colours by their relative luminance.
double contrast(std::array<int, 3> a, std::array<int, 3> b) {
  // Each channel is scaled to 0 to 1 and its sRGB curve undone before weighting, because luminance
  // adds up only in linear light. Green counts most and blue least.
  auto luminance = [](std::array<int, 3> c) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
      const double s = c[i] / 255.0;
      l[i] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  };
  const double x = luminance(a), y = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is at least 1. Black against white gives 1.05 / 0.05 = 21.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Node names read against their discs: at least 4.5:1 on a plain node and
// on one the answer names (the colours are not recoloured for the dark
// theme, so this holds in both).
TEST(NetworkFigure, NodeNamesContrastWithTheirDiscs) {
  const auto body = figures::network_figure(
      network_context({{"roads", std::string("A-B 4, A-C 2.5, B-C 1")}}, {quantity("nearest", R"("C")")}));
  ASSERT_TRUE(body.has_value());
  // The answer names C, so one disc has the highlighted class and two the plain one. This shows
  // that both fills checked below are really used; the closing quote in each search text keeps the
  // two counts apart.
  EXPECT_EQ(count(body->svg, R"(<circle class="quonp-na" )"), 1u);
  EXPECT_EQ(count(body->svg, R"(<circle class="quonp-n" )"), 2u);
  EXPECT_EQ(count(body->svg, R"(<text class="quonp-nt" )"), 3u);
  EXPECT_GE(contrast(fill_of("quonp-nt"), fill_of("quonp-n")), 4.5);
  EXPECT_GE(contrast(fill_of("quonp-nt"), fill_of("quonp-na")), 4.5);
}

TEST(NetworkFigure, EdgesOfTheResult) {
  // No edges input is given, so the network comes from the result. Its pairs carry no weight,
  // hence no weight texts and no mention of weights in the caption.
  const auto body = figures::network_figure(network_context({}, {quantity("route_edges", R"([["A","B"],["B","D"]])")}));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed route_edges as a graph");
  EXPECT_EQ(body->caption, "The 2 edges as given, drawn with the nodes on a circle.");
  EXPECT_EQ(count(body->svg, "quonp-vt"), 0u);
  // Names that are not strings are their JSON text; one item that is not a list drops the figure.
  const auto numbered = figures::network_figure(network_context({}, {quantity("edges", R"([[1, 2.50], [2, true]])")}));
  ASSERT_TRUE(numbered.has_value());
  // The number keeps the spelling it has in the JSON text: 2.50 does not become 2.5.
  EXPECT_NE(numbered->svg.find(">2.50<"), std::string::npos);
  EXPECT_NE(numbered->svg.find(">true<"), std::string::npos);
  EXPECT_FALSE(figures::network_figure(network_context({}, {quantity("edges", R"([["A","B"],"C"])")})).has_value());
  // A list with a single name is no edge, and it also drops the whole figure instead of just being
  // left out.
  EXPECT_FALSE(figures::network_figure(network_context({}, {quantity("edges", R"([["A","B"],["C"]])")})).has_value());
  // The name of the quantity is matched with its case: "Edges" is not taken for an edge list.
  EXPECT_FALSE(figures::network_figure(network_context({}, {quantity("Edges", R"([["A","B"]])")})).has_value());
  // An edges input with no edge gives way to the result's.
  EXPECT_TRUE(figures::network_figure(network_context({{"roads", std::string("A-B 1")}})).has_value());
  // One edge with a weight beside one without gives no figure, not even for the edge that could be
  // read.
  EXPECT_FALSE(figures::network_figure(network_context({{"roads", std::string("A-B 1, C-D")}})).has_value());
}

TEST(NetworkFigure, Limits) {
  // Each pair of cases stands on the two sides of a limit. Weights are written up to 30 edges,
  // discs shrink from radius 13 to 9 above 16 nodes, and above 32 nodes nothing is drawn.
  struct Case {
    int nodes;
    bool drawn;
    size_t weight_labels;
    const char* radius;
  } cases[] = {{30, true, 30, R"(r="9")"}, {31, true, 0, R"(r="9")"}, {16, true, 16, R"(r="13")"},
               {17, true, 17, R"(r="9")"}, {32, true, 0, R"(r="9")"}, {33, false, 0, ""}};
  for (const Case& c : cases) {
    const auto body = figures::network_figure(network_context({{"roads", ring_of(c.nodes)}}));
    // The check has to stop the test on a mismatch, since the lines after it read the body.
    ASSERT_EQ(body.has_value(), c.drawn) << c.nodes;
    if (!body) continue;
    EXPECT_EQ(count(body->svg, "quonp-vt"), c.weight_labels) << c.nodes;
    // The caption may speak of weights only when they are written, so it has to change at the same
    // limit as the labels.
    EXPECT_EQ(body->caption.find("weights") != std::string::npos, c.weight_labels > 0) << c.nodes;
    // The radius is found once per node, so all discs shrink together.
    EXPECT_EQ(count(body->svg, c.radius), static_cast<size_t>(c.nodes)) << c.nodes;
  }
  // 61 edges among few nodes: no figure.
  std::string many;
  // The same edge is repeated, which leaves only two nodes. The node limit cannot be the cause
  // then, and it shows that repeated edges count towards the limit of edges.
  for (int i = 0; i < 61; ++i) many += (i ? ", " : "") + std::string("A-B 1");
  EXPECT_FALSE(figures::network_figure(network_context({{"roads", many}})).has_value());
  // A ring of 17 with a ringed node: ring radius 14.0.
  const auto ringed = figures::network_figure(network_context({{"roads", ring_of(17)}, {"origin", std::string("N3")}}));
  ASSERT_TRUE(ringed.has_value());
  // The ring lies 5 outside the small disc of 9. Its radius is printed with a decimal and that of
  // the disc without, so this text finds the ring alone.
  EXPECT_EQ(count(ringed->svg, R"(r="14.0")"), 1u);
}

TEST(NetworkFigure, FilledByTheAnswer) {
  const std::string roads = "A-B 1, B-C 1, C-D 1";
  // Whether a result fills nodes depends on its name, as "nearest" does and "closest" does not,
  // and on its value. A list that names every node would mark nothing out and fills none, and one
  // unknown name, the X, discards the whole list. Two results naming C list it twice in the
  // caption but fill one disc.
  struct Case {
    std::vector<ResultQuantity> result;
    const char* caption_tail;
    size_t filled;
  } cases[] = {
      {{quantity("nearest", R"("C")")}, " Filled: nodes named by the answer (C).", 1},
      {{quantity("closest", R"("C")")}, "", 0},
      {{quantity("nearest", R"("C")"), quantity("best_node", R"("C")")}, " Filled: nodes named by the answer (C, C).", 1},
      {{quantity("route", R"(["A","C"])")}, " Filled: nodes named by the answer (A, C).", 2},
      {{quantity("route", R"(["A","B","C","D"])")}, "", 0},
      {{quantity("route", R"(["A","X"])")}, "", 0},
  };
  for (const Case& c : cases) {
    const auto body = figures::network_figure(network_context({{"roads", roads}}, c.result));
    ASSERT_TRUE(body.has_value());
    // The first sentence is the same in every case, so an empty tail also proves that nothing was
    // added to it.
    EXPECT_EQ(body->caption, std::string("The 3 edges as given (weights written on them), drawn with the nodes on a "
                                         "circle.") + c.caption_tail);
    EXPECT_EQ(count(body->svg, R"(<circle class="quonp-na" )"), c.filled) << c.caption_tail;
  }
}

TEST(NetworkFigure, ValuesUnderTheNodes) {
  // The list has four numbers for four nodes, which is what lets it be read as one value per node,
  // in the order of the nodes.
  const auto body = figures::network_figure(
      network_context({{"roads", std::string("A-B 1, B-C 1, C-D 1")}}, {quantity("load", "[1.23456, 2, 3, 40000]")}));
  ASSERT_TRUE(body.has_value());
  // A is at the top, at (300, 56), and its value is written 28 below the centre, clear of the
  // disc. Values keep three significant digits: 1.23456 becomes 1.23 and 40000 becomes 4e+04.
  EXPECT_NE(body->svg.find(R"(<text class="quonp-vt" x="300.0" y="84.0" text-anchor="middle">1.23</text>)"),
            std::string::npos);
  EXPECT_NE(body->svg.find(">4e+04</text>"), std::string::npos);
  EXPECT_TRUE(body->caption.ends_with(" Under each node: its load.")) << body->caption;
  // On nodes named 1 to 4 the same kind of list names every node: nothing.
  const auto named = figures::network_figure(
      network_context({{"roads", std::string("1-2 1, 2-3 1, 3-4 1")}}, {quantity("load", "[1, 2, 3, 4]")}));
  ASSERT_TRUE(named.has_value());
  // The numbers match the node names here, so the list is taken as names and not written as
  // values; as it names all the nodes, it fills none either.
  EXPECT_EQ(named->caption, "The 3 edges as given (weights written on them), drawn with the nodes on a circle.");
}

TEST(NetworkFigure, RingedByTheInputs) {
  const std::string roads = "A-B 1, B-C 1, C-D 1";
  // A text input is split at commas, semicolons and spaces, and each piece must be a node: the Z
  // in "A, Z" discards A too. A number input is trimmed but not split, so " C " is found and "A B"
  // is not. A node named by two inputs is listed once, unlike the nodes named by the answer.
  struct Case {
    engine::NamedInputs more;
    const char* caption_tail;
  } cases[] = {
      {{{"origin", std::string("A")}, {"destination", std::string("D")}}, " Ringed: nodes named in the inputs (A, D)."},
      {{{"origin", std::string(" A, B; C ")}}, " Ringed: nodes named in the inputs (A, B, C)."},
      {{{"origin", std::string("A B C D")}}, ""},   // names every node
      {{{"origin", std::string("A, Z")}}, ""},
      {{{"n", std::string(" C ")}}, " Ringed: nodes named in the inputs (C)."},
      {{{"n", std::string("A B")}}, ""},            // a number input is one piece
      {{{"when", std::string("A")}}, ""},           // a choice rings nothing
      {{{"origin", std::string("B")}, {"destination", std::string("B")}}, " Ringed: nodes named in the inputs (B)."},
  };
  for (const Case& c : cases) {
    // The roads come first and the inputs of the case follow, so the caption lists the nodes in
    // the order of the case.
    engine::NamedInputs inputs = {{"roads", roads}};
    for (const auto& m : c.more) inputs.push_back(m);
    const auto body = figures::network_figure(network_context(inputs));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->caption, std::string("The 3 edges as given (weights written on them), drawn with the nodes on a "
                                         "circle.") + c.caption_tail);
  }
}

TEST(NetworkFigure, CoordinatesOfAMatrixInput) {
  // The node names 0, 1 and 2 are row numbers counted from 0, so node 2 is placed at (3, 4).
  const auto body = figures::network_figure(
      network_context({{"roads", std::string("0-1 3, 1-2 4, 0-2 5")}, {"xy", std::string("[[0, 0], [3, 0], [3, 4]]")}}));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->caption, "The 3 edges as given (weights written on them), drawn at the given coordinates.");
  // One scale: h = 0.58 x 4, half-width 408 h / 234; centre (1.5, 2) at (300, 161).
  const double h = 0.58 * 4, w = 408 * h / 234;
  // The drawing area is 408 by 234 with its left edge at 96 and its bottom at 278. The width
  // follows from the height so that one unit is equally long both ways, about 50.43. Node 2 is
  // then at x = 300 + 1.5 x 50.43 = 375.6.
  auto px = [&](double x) { return 96 + (x - (1.5 - w)) / (2 * w) * 408; };
  // SVG counts y downwards, so a larger coordinate is subtracted from the bottom: y = 4 lands at
  // 161 - 2 x 50.43 = 60.1.
  auto py = [&](double y) { return 278 - (y - (2 - h)) / (2 * h) * 234; };
  char expect[200];
  std::snprintf(expect, sizeof expect, R"(<circle class="quonp-n" cx="%.1f" cy="%.1f" r="13"/>)", px(3), py(4));
  EXPECT_NE(body->svg.find(expect), std::string::npos) << body->svg;
  // Letters are no row numbers; rows of three are no coordinates.
  for (const auto& [roads, xy] : {std::pair{"A-B 3, B-C 4", "[[0, 0], [3, 0], [3, 4]]"},
                                  std::pair{"0-1 3, 1-2 4", "[[0, 0, 1], [3, 0, 1], [3, 4, 1]]"},
                                  std::pair{"0-1 3, 1-3 4", "[[0, 0], [3, 0], [3, 4]]"}}) {
    // In the third case the matrix has as many rows as there are nodes, but node 3 has no row, as
    // the rows end at 2. Coordinates that cannot be used do not cost the figure: the nodes go back
    // to the circle.
    const auto on_circle = figures::network_figure(network_context({{"roads", std::string(roads)}, {"xy", std::string(xy)}}));
    ASSERT_TRUE(on_circle.has_value());
    EXPECT_TRUE(on_circle->caption.ends_with("with the nodes on a circle.")) << roads;
  }
}

TEST(NetworkFigure, LongNamesAndMarkedText) {
  PlanContext c = network_context({{"roads", std::string("Alpha-Bravo 1")}});
  c.marked_text = "d = 1 <km>";
  const auto body = figures::network_figure(c);
  ASSERT_TRUE(body.has_value());
  // Searching backwards from position 0 can match only at the very start, so the marked text has
  // to come before the edges. Its angle brackets must be escaped or they would be read as SVG
  // tags.
  EXPECT_EQ(body->svg.rfind(R"(<text class="quonp-mt" x="96" y="20">d = 1 &lt;km&gt;</text>)", 0), 0u);
  // "Alpha" is cut to four characters, the three dots included, to fit in its disc.
  EXPECT_NE(body->svg.find(">A...</text>"), std::string::npos);
}

TEST(HeatGrid, LayoutOfSmallAndLargeGrids) {
  const std::string small = figures::draw_heat_grid({{2, -1, 0}, {1, 1, 1}}, {"r1", "r2"}, {"a", "b", "c"}, "");
  // The search for the next cell starts at 10 to pass over the first "<rect", so the text compared
  // is the first cell with its number. The cells are 70 apart and 69 wide, which leaves a gap of 1
  // between them.
  EXPECT_EQ(small.substr(0, small.find("<rect", 10)),
            R"(<rect class="quonp-hp" x="202.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.90"/>)"
            R"(<text class="quonp-ht" x="237.0" y="91.9" text-anchor="middle" font-size="14">2</text>)");
  // The opacity runs from 0.12 at zero to 0.90 at the largest size in the grid, here 2. The -1
  // gets 0.12 + 0.78 x 1/2 = 0.51, and its sign shows only in the class.
  EXPECT_NE(small.find(R"(<rect class="quonp-hn" x="272.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.51"/>)"),
            std::string::npos);
  // Zero takes the class of the positive values and the faintest shade.
  EXPECT_NE(small.find(R"(<rect class="quonp-hp" x="342.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.12"/>)"),
            std::string::npos);
  // A row label ends 5 left of the grid, which starts at 202; a column label stands 15 below its
  // bottom edge at 192.
  EXPECT_NE(small.find(R"(<text class="quonp-lt" x="197.0" y="91.0" text-anchor="end" font-size="12">r1</text>)"),
            std::string::npos);
  EXPECT_NE(small.find(R"(<text class="quonp-lt" x="237.0" y="207.0" text-anchor="middle" font-size="12">a</text>)"),
            std::string::npos);

  std::vector<std::vector<double>> rows(20, std::vector<double>(20, 1.0));
  std::vector<std::string> labels;
  for (int i = 1; i <= 20; ++i) labels.push_back("col" + std::to_string(i));
  const std::string large = figures::draw_heat_grid(rows, labels, labels, "");
  // At this size the cells have no room for numbers, and only every second row and column is
  // labelled: 10 of 20 each.
  EXPECT_EQ(count(large, "quonp-ht"), 0u);
  EXPECT_EQ(count(large, R"(text-anchor="end" font-size="8")"), 10u);
  EXPECT_EQ(count(large, R"(text-anchor="middle" font-size="8")"), 10u);
  // All entries are equal, so each is the largest and gets the full shade.
  EXPECT_NE(large.find(R"(width="11.7" height="11.7" fill-opacity="0.90")"), std::string::npos);
  EXPECT_NE(large.find(">..3</text>"), std::string::npos);   // col3 cut to 3 from its end
  EXPECT_NE(large.find(">col3</text>"), std::string::npos);  // a row label keeps 10 from its start
}

TEST(HeatGrid, ZerosAndValuesThatAreNotFinite) {
  // With nothing but zeros the largest size is 0, and no shade may come from dividing by it; all
  // four cells get the faintest one.
  EXPECT_EQ(count(figures::draw_heat_grid({{0, 0}, {0, 0}}, {}, {}, ""), R"(fill-opacity="0.12")"), 4u);
  const std::string g = figures::draw_heat_grid({{NAN, 4}}, {}, {}, "");
  // A value that is not finite is drawn as an empty frame of the full 70, without shade or number.
  // It is left out of the largest size as well, otherwise the 4 beside it could not get 0.90.
  EXPECT_NE(g.find(R"(<rect class="quonp-f" x="237.0" y="52.0" width="70.0" height="70.0"/>)"), std::string::npos) << g;
  EXPECT_NE(g.find(R"(fill-opacity="0.90")"), std::string::npos);
  EXPECT_EQ(count(g, "quonp-ht"), 1u);
  // The limit includes the two dots: 5 leaves room for the last three characters. A text that fits
  // is not touched.
  EXPECT_EQ(figures::tail_label("abcdefgh", 5), "..fgh");
  EXPECT_EQ(figures::tail_label("abc", 5), "abc");
  // Length is counted in characters, not bytes. These Greek letters take two bytes each in UTF-8,
  // so a cut by bytes would keep too few or split one.
  EXPECT_EQ(figures::tail_label("αβγδεζ", 4), "..εζ");
}

TEST(NumberMatrix, ReadsRectangularNumbersOnly) {
  EXPECT_EQ(figures::number_matrix(js("[[1, 2], [3, 4]]")), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
  std::string rows41 = "[";
  // One row more than the 40 that are accepted; the comma goes before each row but the first.
  for (int i = 0; i < 41; ++i) rows41 += i ? ",[1]" : "[1]";
  rows41 += "]";
  // All of these parse as JSON, since js would report a failure otherwise, so the refusal comes
  // from number_matrix. One bad entry or one row of another length is enough to refuse the whole,
  // and no partial matrix is returned.
  for (const std::string& bad : {std::string("[[1, 2], [3]]"), std::string("[[]]"), std::string("[]"), rows41,
                                 std::string("[[1, null]]"), std::string("[1, 2]"), std::string("[[1, \"2\"]]"),
                                 std::string("{\"a\": 1}"), std::string("[[1e999]]")}) {
    EXPECT_FALSE(figures::number_matrix(js(bad)).has_value()) << bad;
  }
  // Cutting the last five characters, ",[1]]", and closing the list again leaves 40 rows, the
  // largest number allowed.
  EXPECT_TRUE(figures::number_matrix(js(rows41.substr(0, rows41.size() - 5) + "]")).has_value());
}

TEST(MatrixCellsFigure, FirstQualifyingMatrix) {
  // A null title means no figure. Names that contain "edge" in lower case are passed over, "hedge"
  // among them, while "Edge" is taken. A single cell or a ragged list is passed over too, and the
  // first matrix left is drawn. A label starting with "the" opens the title itself; any other
  // label, or else the name, follows "The computed".
  struct Case {
    std::vector<ResultQuantity> result;
    const char* title;
    const char* shown;
  } cases[] = {
      {{quantity("edges", "[[1, 2], [3, 4]]")}, nullptr, nullptr},
      {{quantity("edges", "[[1, 2], [3, 4]]"), quantity("flows", "[[5, 6], [7, 8]]")}, "The computed flows (2 x 2)", "flows"},
      {{quantity("hedge", "[[1, 2]]"), quantity("Edge", "[[1, 2]]", "the balanced matrix")},
       "The balanced matrix, as computed (1 x 2)", "Edge"},
      {{quantity("one", "[[1]]"), quantity("T", "[[1, 2, 3, 4], [1, 2, 3, 4], [1, 2, 3, 4]]", "trip matrix")},
       "The computed trip matrix (3 x 4)", "T"},
      {{quantity("ragged", "[[1, 2], [3]]"), quantity("A", "[[1, 2]]"), quantity("B", "[[3, 4]]")},
       "The computed A (1 x 2)", "A"},
  };
  for (const Case& c : cases) {
    const auto body = figures::matrix_cells_figure(c.result, "");
    ASSERT_EQ(body.has_value(), c.title != nullptr);
    if (!body) continue;
    EXPECT_EQ(body->title, c.title);
    // The caption uses the name of the quantity even where the title uses its label.
    EXPECT_EQ(body->caption, std::string("Each cell is one entry of ") + c.shown +
                                 " for your inputs (row by row; shade by size and sign).");
  }
  const auto one_row = figures::matrix_cells_figure({quantity("A", "[[1, 2]]")}, "");
  ASSERT_TRUE(one_row.has_value());
  // The rows and columns are numbered from 1: a matrix of one row and two columns gets the row
  // label 1 and two column labels.
  EXPECT_EQ(count(one_row->svg, R"(text-anchor="end" font-size="12">1</text>)"), 1u);
  EXPECT_EQ(count(one_row->svg, R"(text-anchor="middle" font-size="12">)"), 2u);
}

}  // namespace
