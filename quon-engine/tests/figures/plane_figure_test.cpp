// The plane figure on hand-built plan contexts: the points of a two-column
// matrix input with their colouring, squares, stars and line; the vectors
// drawn from the origin with the unit and zero filters; and the requests
// that get no plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/builders.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"

namespace {

using figures::PlanContext;
using figures::ResultQuantity;
using figures_test::count;
using figures_test::described;
using figures_test::quantity;

// Seven rows of two columns: the first column runs from 120 to 300, the second from 300 to 560.
// The expected star position depends on these extremes, so a changed row can move it. The edges
// case reuses the matrix because it does give a plane when no edges input stands beside it.
const char* kSeven = "[[120, 300], [150, 340], [180, 420], [200, 390], [230, 470], [260, 520], [300, 560]]";

// Builds a context by hand, without running a procedure. The descriptions are the same for each
// test, whichever inputs are given, so a test can pass any of these symbols and find it described
// with its kind.
PlanContext plane_context(engine::NamedInputs inputs, std::vector<ResultQuantity> quantities = {}) {
  PlanContext c;
  c.descriptions = {described("X", "matrix"), described("y", "vector"), described("x_new", "vector"),
                    described("w", "vector"), described("b", "number"), described("C", "matrix"),
                    described("roads", "edges"), described("a", "vector")};
  // Index 7 is a, the last description; inserting another before it would give the unit to the
  // wrong symbol. The unit has to equal the one the Vectors test gives p, or the unit filter would
  // part them.
  c.descriptions[7].unit = "s";
  c.inputs = std::move(inputs);
  c.quantities = std::move(quantities);
  return c;
}

// Runs the full point figure once: seven points, colours from y and a star from x_new, which has
// one value per column of X.
TEST(PlaneFigure, TheRegressionPoints) {
  const auto body = figures::plane_figure(plane_context(
      {{"X", std::string(kSeven)}, {"y", std::string("[1, 2, 3, 4, 5, 6, 7]")}, {"x_new", std::string("[350, 500]")}}));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The points of X in the plane");
  EXPECT_EQ(body->caption,
            "The 7 rows of X as points (first column across, second up), coloured by y. Star: x_new = (350, 500).");
  // Seven labels share four colour classes in turn, so the fifth label takes the first class again
  // and the fourth class is used once. The closing quote in the pattern keeps quonp-d from also
  // matching quonp-d4.
  EXPECT_EQ(count(body->svg, R"(<circle class="quonp-d" )"), 2u);   // labels 1 and 5
  EXPECT_EQ(count(body->svg, R"(<circle class="quonp-d4" )"), 1u);  // label 4
  EXPECT_EQ(count(body->svg, R"(<text class="quonp-lt")"), 0u);     // seven labels: no legend
  EXPECT_EQ(count(body->svg, R"(<path class="quonp-m" d="M)"), 1u);
  EXPECT_NE(body->svg.find(R"(text-anchor="middle">First column</text>)"), std::string::npos);
  EXPECT_NE(body->svg.find("</g>"), std::string::npos);
  // x from 120 to 350 and y from 300 to 560: s = 260, centred on (235, 430).
  const double h = 0.58 * 260, w = 408 * h / 234;
  // The expected text is computed at the precision the figure writes, one decimal, so the search
  // can be exact.
  char star[160];
  // One data unit has the same length both ways: w is h widened by 408 / 234, the frame's
  // proportions. Here h = 150.8 and w is about 262.9, or 0.776 drawing units per data unit. The
  // star's centre falls at 300 + 115 * 0.776 = 389.2 across and 161 - 70 * 0.776 = 106.7 down. Its
  // path starts at the top tip, 9 higher, which gives M389.2,97.7.
  std::snprintf(star, sizeof star, R"(<path class="quonp-m" d="M%.1f,%.1f L)", 96 + (350 - (235 - w)) / (2 * w) * 408,
                278 - (500 - (430 - h)) / (2 * h) * 234 - 9);
  EXPECT_NE(body->svg.find(star), std::string::npos) << body->svg;
}

// Each matrix here breaks one condition of a point set, and the answer is no figure at all, not a
// reduced one.
TEST(PlaneFigure, WhatMakesAPointSet) {
  // The first matrix has two columns but just two rows, the second has enough rows but three
  // columns. Three rows of two columns are accepted in the tests below.
  for (const char* m : {"[[1, 2], [3, 4]]", "[[1, 2, 3], [3, 4, 5], [5, 6, 7]]"}) {
    EXPECT_FALSE(figures::plane_figure(plane_context({{"X", std::string(m)}})).has_value()) << m;
  }
  std::string rows = "[";
  // Writes [0, 1] to [400, 1], which is 401 rows. The outer bracket is still open after the loop
  // and is closed where the matrix is passed on.
  for (int i = 0; i < 401; ++i) rows += (i ? ",[" : "[") + std::to_string(i) + ", 1]";
  EXPECT_FALSE(figures::plane_figure(plane_context({{"X", rows + "]"}})).has_value());
  // An edges input anywhere: no plane.
  EXPECT_FALSE(figures::plane_figure(plane_context({{"X", std::string(kSeven)}, {"roads", std::string("A-B 1")}}))
                   .has_value());
}

// Checks which list gives the points their colours and when a legend appears. The list needs one
// usable label per row of X, and labels may be texts and numbers mixed.
TEST(PlaneFigure, Colouring) {
  const std::string three = "[[1, 1], [2, 2], [3, 3]]";
  struct Case {
    engine::NamedInputs inputs;
    std::vector<ResultQuantity> result;
    // Null when the points stay uncoloured; the caption must then lack the phrase altogether.
    const char* coloured_by;
    // The number of distinct labels, not of points: y = [1, 1, 2] colours three points but makes
    // two entries. In that case the result V has two items for three rows, so it is passed over
    // for y. In the last case a null among V's items rules it out.
    size_t legend;
  } cases[] = {
      // A result list beats an input vector of the same length.
      {{{"X", three}, {"y", std::string("[1, 2, 3]")}}, {quantity("V", R"(["car", "bus", 0.5])")}, "V", 3},
      {{{"X", three}, {"y", std::string("[1, 1, 2]")}}, {quantity("V", "[1, 2]")}, "y", 2},
      {{{"X", three}}, {quantity("V", R"([1, null, 2])")}, nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto body = figures::plane_figure(plane_context(c.inputs, c.result));
    ASSERT_TRUE(body.has_value());
    // Compares presence with expectation in both directions, so an unwanted colouring fails as
    // well as a missing one.
    EXPECT_EQ(body->caption.find(", coloured by ") != std::string::npos, c.coloured_by != nullptr) << body->caption;
    if (c.coloured_by != nullptr) {
      EXPECT_NE(body->caption.find(std::string(", coloured by ") + c.coloured_by + "."), std::string::npos);
    }
    EXPECT_EQ(count(body->svg, R"(<text class="quonp-lt")"), c.legend);
  }
  // A legend entry is the name of the list followed by the label, and a number is written like a
  // text.
  const auto legend = figures::plane_figure(plane_context({{"X", three}}, {quantity("V", R"(["car", "bus", 0.5])")}));
  ASSERT_TRUE(legend.has_value());
  EXPECT_NE(legend->svg.find(">V car</text>"), std::string::npos);
  EXPECT_NE(legend->svg.find(">V 0.5</text>"), std::string::npos);
  // Five distinct labels are too many for a legend, while three get one. The points are still
  // coloured, only without a key.
  const auto five = figures::plane_figure(plane_context(
      {{"X", std::string("[[1, 1], [2, 2], [3, 3], [4, 4], [5, 5]]")}, {"y", std::string("[1, 2, 3, 4, 5]")}}));
  ASSERT_TRUE(five.has_value());
  EXPECT_EQ(count(five->svg, R"(<text class="quonp-lt")"), 0u);
}

// Checks the parts added to the points: a dashed line from w and b, and squares from a second
// two-column matrix, which may be a result or an input.
TEST(PlaneFigure, LineSquaresAndStars) {
  const std::string three = "[[0, 0], [1, 1], [2, 0]]";
  struct Case {
    engine::NamedInputs more;
    std::vector<ResultQuantity> result;
    // The exact end of the caption after the sentence on the points; empty means nothing was
    // added.
    const char* caption_tail;
    // Dashed lines in the drawing, counted apart from the caption because the two can differ: w =
    // (0, 0) is still named in the caption but has no direction to draw. Without b, or with a b
    // that is no number, both are absent.
    size_t lines;
  } cases[] = {
      {{{"w", std::string("[1, -1]")}, {"b", std::string("0")}}, {}, " Line: where w.x + b = 0.", 1},
      {{{"w", std::string("[0, 0]")}, {"b", std::string("0")}}, {}, " Line: where w.x + b = 0.", 0},
      {{{"w", std::string("[1, -1]")}}, {}, "", 0},
      {{{"w", std::string("[1, -1]")}, {"b", std::string("none")}}, {}, "", 0},
      {{}, {quantity("centres", "[[1, 2], [3, 4]]")}, " Squares: centres (2 points).", 0},
      {{{"C", std::string("[[5, 5]]")}}, {}, " Squares: C (1 points).", 0},
  };
  for (const Case& c : cases) {
    engine::NamedInputs inputs = {{"X", three}};
    // X stays first and the extra inputs follow it, so the same three points lie under each case.
    for (const auto& m : c.more) inputs.push_back(m);
    const auto body = figures::plane_figure(plane_context(inputs, c.result));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->caption, "The 3 rows of X as points (first column across, second up)." + std::string(c.caption_tail));
    EXPECT_EQ(count(body->svg, R"(stroke-dasharray="6 4")"), c.lines) << c.caption_tail;
    EXPECT_EQ(count(body->svg, "quonp-m"), 0u);  // w is never a star
  }
  // The line y = x runs across the whole x range: from (xlo, xlo) to (xhi, xhi).
  const auto diagonal = figures::plane_figure(
      plane_context({{"X", three}, {"w", std::string("[1, -1]")}, {"b", std::string("0")}}));
  ASSERT_TRUE(diagonal.has_value());
  // The ends are checked in drawing units: 96 is the left edge of the plot and 504 the right.
  EXPECT_NE(diagonal->svg.find(R"(<line class="quonp-c4" stroke-dasharray="6 4" x1="96.0")"), std::string::npos);
  EXPECT_NE(diagonal->svg.find(R"(" x2="504.0")"), std::string::npos);
  EXPECT_EQ(count(diagonal->svg, R"(<rect class="quonp-k")"), 0u);
  const auto squares = figures::plane_figure(plane_context({{"X", three}}, {quantity("centres", "[[1, 2], [3, 4]]")}));
  ASSERT_TRUE(squares.has_value());
  // The loop above checks squares by caption alone; this counts the drawn ones, one per row of
  // centres.
  EXPECT_EQ(count(squares->svg, R"(<rect class="quonp-k")"), 2u);
}

// Without a matrix the figure falls back to arrows from the origin. It needs at least two vectors
// that are not zero, share a unit and include an answer.
TEST(PlaneFigure, Vectors) {
  // The input a has the unit s from its description and p gets it from the result, so both pass
  // the unit filter.
  const auto two = figures::plane_figure(plane_context({{"a", std::string("[1, 0]")}}, {quantity("p", "[0.5, 0.5]", "s")}));
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->title, "The vectors in the plane");
  EXPECT_EQ(two->caption, "Each vector drawn from the origin: a = (1, 0), p = (0.5, 0.5) (answers drawn bold).");
  EXPECT_NE(two->svg.find(R"(<line class="quonp-c4")"), std::string::npos);
  EXPECT_NE(two->svg.find(R"(<line class="quonp-c2")"), std::string::npos);
  EXPECT_NE(two->svg.find(R"(<circle class="quonp-d2")"), std::string::npos);
  EXPECT_NE(two->svg.find(">p (0.5, 0.5)</text>"), std::string::npos);
  // A zero answer is left out and named; then one vector is too few.
  EXPECT_FALSE(figures::plane_figure(plane_context({{"a", std::string("[1, 0]")}}, {quantity("p", "[0, 0]", "s")}))
                   .has_value());
  // Three vectors are given and two remain after the zero one is dropped, which is enough for a
  // figure.
  const auto zero = figures::plane_figure(plane_context(
      {{"a", std::string("[1, 0]")}}, {quantity("p", "[0.5, 0.5]", "s"), quantity("z", "[0, 0]", "s")}));
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(zero->caption.ends_with(" (answers drawn bold). Zero (not drawn): z.")) << zero->caption;
  // Only inputs: none. Another unit: dropped by the filter.
  EXPECT_FALSE(figures::plane_figure(plane_context({{"a", std::string("[1, 0]")}, {"w", std::string("[2, 2]")}}))
                   .has_value());
  // With p in m and a in s, a single vector is left after the filter, too few to draw.
  EXPECT_FALSE(figures::plane_figure(plane_context({{"a", std::string("[1, 0]")}}, {quantity("p", "[0.5, 0.5]", "m")}))
                   .has_value());
  // Seven vectors: the first five, inputs before answers.
  std::vector<ResultQuantity> answers;
  // These answers carry no unit, and neither do w and x_new, so the filter keeps all seven and the
  // limit of five does the cutting: p4 and p5 fall away.
  for (int i = 1; i <= 5; ++i) answers.push_back(quantity(("p" + std::to_string(i)).c_str(), "[1, 2]"));
  const auto seven = figures::plane_figure(
      plane_context({{"w", std::string("[1, 1]")}, {"x_new", std::string("[2, 1]")}}, answers));
  ASSERT_TRUE(seven.has_value());
  EXPECT_EQ(seven->caption,
            "Each vector drawn from the origin: w = (1, 1), x_new = (2, 1), p1 = (1, 2), p2 = (1, 2), p3 = (1, 2) "
            "(answers drawn bold).");
  // Positions count from zero with the inputs first: w is 0, x_new is 1, p1 is 2. The space after
  // the class name keeps this search from matching the numbered classes.
  EXPECT_NE(seven->svg.find(R"(<line class="quonp-c" )"), std::string::npos);   // p1 is vector 2
  EXPECT_NE(seven->svg.find(R"(<line class="quonp-c3" )"), std::string::npos);  // p2 is vector 3
}

}  // namespace
