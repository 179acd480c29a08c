// The formula layout with a fixed fake metric (every character 0.5 em wide,
// the baseline 0.8 em below the top), so that every box is exact numbers:
// glyph classes, row spacing, fractions, radicals, scripts, big operators,
// accents, delimiters and matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "json/json.h"
#include "math/formula_layout.h"
#include "math/formula_tree.h"
#include "text/utf8.h"

namespace {

class FakeFonts final : public math::FontSet {
 public:
  math::GlyphMetric measure(std::string_view text, math::Family, float size) const override {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) text::decode_utf8(text, i);
    return {0.5f * size * static_cast<float>(n), 0.8f * size, nullptr};
  }
};

const FakeFonts kFonts;
const math::FormulaContext kCx{kFonts, 0xff0000ffu, 0xff00ff00u};

json::Value node(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << err.to_string() << " in " << text;
  return v.value_or(json::Value());
}

math::FormulaBox lay(std::string_view text, float size = 20.0f, bool display = true, float base = -1.0f) {
  static std::vector<json::Value> keep;  // boxes refer to the tree's texts
  keep.push_back(node(text));
  return math::layout_node(kCx, keep.back(), {size, base < 0 ? size : base, display});
}

std::vector<math::Glyphs> glyphs(const math::FormulaBox& b) {
  std::vector<math::Glyphs> out;
  for (const math::DrawItem& it : b.items) {
    if (auto* g = std::get_if<math::Glyphs>(&it)) out.push_back(*g);
  }
  return out;
}

template <class T>
std::vector<T> items_of(const math::FormulaBox& b) {
  std::vector<T> out;
  for (const math::DrawItem& it : b.items) {
    if (auto* g = std::get_if<T>(&it)) out.push_back(*g);
  }
  return out;
}

std::vector<math::Point> stroke_points(const math::FormulaBox& b, const math::Stroke& s) {
  return {b.points.begin() + s.first, b.points.begin() + s.first + s.count};
}

constexpr float kTol = 1e-4f;

TEST(FormulaGlyphs, TallAndDeepClassesGiveTheExtents) {
  struct Case {
    const char* text;
    float ascent, descent;
  } cases[] = {{"x", 0.54f, 0.02f}, {"y", 0.54f, 0.22f}, {"b", 0.74f, 0.02f}, {"2", 0.74f, 0.02f},
               {"Δ", 0.74f, 0.02f}, {"(", 0.74f, 0.22f}, {"", 0.54f, 0.02f},  {"ω", 0.54f, 0.02f},
               {"β", 0.54f, 0.22f}, {"∫", 0.74f, 0.22f}, {"a,", 0.54f, 0.22f}};
  for (const Case& c : cases) {
    math::FormulaBox b = math::layout_glyphs(kFonts, c.text, math::Family::Math, 10.0f, 1);
    EXPECT_NEAR(b.ascent, c.ascent * 10.0f, kTol) << c.text;
    EXPECT_NEAR(b.descent, c.descent * 10.0f, kTol) << c.text;
  }
  // The run sits with its baseline on y = 0; an empty run's baseline is 0.93 em down.
  EXPECT_NEAR(glyphs(math::layout_glyphs(kFonts, "ab", math::Family::Math, 10.0f, 1))[0].y, -8.0f, kTol);
  EXPECT_NEAR(glyphs(math::layout_glyphs(kFonts, "", math::Family::Math, 10.0f, 1))[0].y, -9.3f, kTol);
}

TEST(FormulaNodes, LeavesSpacesAndTheItalicLetterFlag) {
  math::FormulaBox x = lay(R"J(["i","x"])J");
  EXPECT_TRUE(x.italic_letter);
  EXPECT_EQ(glyphs(x)[0].family, math::Family::MathIt);
  EXPECT_FALSE(lay(R"J(["i","ab"])J").italic_letter);
  EXPECT_TRUE(lay(R"J(["i","ω"])J").italic_letter);  // one character, two bytes
  EXPECT_FALSE(lay(R"J(["g",[["i","x"]]])J").italic_letter);
  EXPECT_EQ(glyphs(lay(R"J(["k","F"])J"))[0].family, math::Family::MathBf);

  // Prose at 0.94 em in its own colour, a trailing space counted.
  math::FormulaBox t = lay(R"J(["t","mu "])J");
  EXPECT_EQ(glyphs(t)[0].family, math::Family::Prose);
  EXPECT_NEAR(glyphs(t)[0].size, 18.8f, kTol);
  EXPECT_EQ(glyphs(t)[0].colour, kCx.prose_colour);
  EXPECT_NEAR(t.width, 3 * 0.5f * 18.8f, kTol);

  math::FormulaBox s = lay(R"J(["s",2.0])J");
  EXPECT_NEAR(s.width, 40.0f, kTol);
  EXPECT_TRUE(s.items.empty());
  EXPECT_NEAR(lay(R"J(["s",-0.5])J").width, -10.0f, kTol);

  // Not a node, an unknown tag: empty boxes.
  for (const char* bad : {"3", R"J(["zz","x"])J", "[]", R"J({"a":1})J"}) {
    math::FormulaBox b = lay(bad);
    EXPECT_TRUE(b.items.empty()) << bad;
    EXPECT_EQ(b.width, 0.0f) << bad;
  }
}

// The x positions of the glyph runs of a row, in em.
std::vector<float> run_x(const math::FormulaBox& b, float size = 20.0f) {
  std::vector<float> out;
  for (const math::Glyphs& g : glyphs(b)) out.push_back(g.x / size);
  return out;
}

void expect_xs(const math::FormulaBox& b, std::vector<float> want, float width, float size = 20.0f) {
  std::vector<float> got = run_x(b, size);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "run " << i;
  EXPECT_NEAR(b.width / size, width, 1e-5f);
}

TEST(FormulaRow, OperatorSpacingByPositionAndKind) {
  // Prefix minus: no space; infix after an operand: 0.22 em each side.
  expect_xs(lay(R"J(["g",[["o","−"],["i","x"]]])J"), {0.0f, 0.5f}, 1.0f);
  expect_xs(lay(R"J(["g",[["i","x"],["o","−"],["i","y"]]])J"), {0.0f, 0.72f, 1.44f}, 1.94f);
  // "=" and "≤" get 0.28 em in either position.
  expect_xs(lay(R"J(["g",[["o","="],["i","x"]]])J"), {0.28f, 1.06f}, 1.56f);
  expect_xs(lay(R"J(["g",[["i","x"],["o","≤"],["i","y"]]])J"), {0.0f, 0.78f, 1.56f}, 2.06f);
  // A word operator is never in the infix set.
  expect_xs(lay(R"J(["g",[["i","x"],["o","+="],["i","y"]]])J"), {0.0f, 0.78f, 2.06f}, 2.56f);
  // Rows at the script size outside display style: operator space x 0.6.
  expect_xs(lay(R"J(["g",[["i","x"],["o","="],["i","y"]]])J", 10.0f, false, 20.0f), {0.0f, 0.668f, 1.336f},
            1.836f, 10.0f);
  // Just under 0.99 of the base size is still full.
  expect_xs(lay(R"J(["g",[["i","x"],["o","="],["i","y"]]])J", 19.8f, false, 20.0f), {0.0f, 0.78f, 1.56f}, 2.06f,
            19.8f);
}

TEST(FormulaRow, PrefixPositionFollowsTheClassOfWhatCameBefore) {
  // After punctuation (and its 0.17 em): prefix.
  expect_xs(lay(R"J(["g",[["i","a"],["p",","],["o","−"],["i","b"]]])J"), {0.0f, 0.5f, 1.17f, 1.67f}, 2.17f);
  // After "(" (open): prefix; after ")" and "]" (close) and "|" (r): infix.
  expect_xs(lay(R"J(["g",[["r","("],["o","−"],["i","b"]]])J"), {0.0f, 0.5f, 1.0f}, 1.5f);
  for (const char* r : {")", "]", "|"}) {
    std::string row = std::string("[\"g\",[[\"r\",\"") + r + "\"],[\"o\",\"−\"],[\"i\",\"b\"]]]";
    expect_xs(lay(row), {0.0f, 0.72f, 1.44f}, 1.94f);
  }
  // After a space or another operator: prefix.
  expect_xs(lay(R"J(["g",[["s",1.0],["o","+"],["i","b"]]])J"), {1.0f, 1.5f}, 2.0f);
  expect_xs(lay(R"J(["g",[["i","a"],["o","="],["o","−"],["i","b"]]])J"), {0.0f, 0.78f, 1.56f, 2.06f}, 2.56f);
  // A multi-byte "(" look-alike is class r: infix after it.
  expect_xs(lay(R"J(["g",[["r","⟨"],["o","−"],["i","b"]]])J"), {0.0f, 0.72f, 1.44f}, 1.94f);
}

TEST(FormulaRow, WordSpaceAroundFunctionWords) {
  expect_xs(lay(R"J(["g",[["i","x"],["r","sin"],["i","y"]]])J"), {0.0f, 0.7f, 2.4f}, 2.9f);
  expect_xs(lay(R"J(["g",[["r","("],["r","sin"],["i","y"]]])J"), {0.0f, 0.5f, 2.2f}, 2.7f);
  // Not a word: a digit inside, or one letter.
  expect_xs(lay(R"J(["g",[["i","x"],["r","ab1"],["i","y"]]])J"), {0.0f, 0.5f, 2.0f}, 2.5f);
  expect_xs(lay(R"J(["g",[["i","x"],["r","e"],["i","y"]]])J"), {0.0f, 0.5f, 1.0f}, 1.5f);
  // Greek letters are alphabetic; the next item's tag, not its class, counts.
  expect_xs(lay(R"J(["g",[["r","ωt"],["r","("]]])J"), {0.0f, 1.0f}, 1.5f);
  expect_xs(lay(R"J(["g",[["r","ωt"],["n","2"]]])J"), {0.0f, 1.2f}, 1.7f);
  // Items that are not nodes are skipped; the word test looks at the very next item.
  expect_xs(lay(R"J(["g",[["i","x"],3,["r","ln"],7,["i","y"]]])J"), {0.0f, 0.7f, 1.7f}, 2.2f);
  EXPECT_TRUE(lay(R"J(["g",[]])J").items.empty());
  EXPECT_EQ(lay(R"J(["g",[]])J").width, 0.0f);
}

TEST(FormulaFraction, GapsRulesAndPartSizes) {
  // Display at 21: parts at 21, rule 1.155 thick, gaps 3.36.
  math::FormulaBox f = lay(R"J(["f",["i","a"],["i","b"]])J", 21.0f);
  auto g = glyphs(f);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_NEAR(g[0].size, 21.0f, kTol);
  auto rules = items_of<math::Rule>(f);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NEAR(rules[0].y1 - rules[0].y0, 1.155f, kTol);
  const float p = 0.12f * 21.0f, W = 10.5f + 2 * p;
  EXPECT_NEAR(f.width, W, kTol);
  EXPECT_NEAR(rules[0].x0, p / 2, kTol);
  EXPECT_NEAR(rules[0].x1, W - p / 2, kTol);
  // Numerator's descent bottom to the rule's top; rule bottom to the denominator's top.
  const float num_bottom = g[0].y + 0.8f * 21.0f + 0.02f * 21.0f;
  EXPECT_NEAR(rules[0].y0 - num_bottom, 3.36f, kTol);
  const float den_top = g[1].y + 0.8f * 21.0f - 0.74f * 21.0f;  // "b" is tall
  EXPECT_NEAR(den_top - rules[0].y1, 3.36f, kTol);
  EXPECT_NEAR(rules[0].y0, -0.3f * 21.0f - 1.155f / 2, kTol);

  // Text style at 15.5: parts at 11.005, gap 1.55, rule raised to 1.
  math::FormulaBox t = lay(R"J(["f",["i","a"],["i","b"]])J", 15.5f, false);
  auto tg = glyphs(t);
  EXPECT_NEAR(tg[0].size, 11.005f, kTol);
  auto tr = items_of<math::Rule>(t);
  EXPECT_NEAR(tr[0].y1 - tr[0].y0, 1.0f, kTol);
  EXPECT_NEAR(tr[0].y0 - (tg[0].y + 0.82f * 11.005f), 1.55f, kTol);

  // Suppressed rule (integer 0, also -0): same places, no rule; 0.0 still draws it.
  math::FormulaBox n = lay(R"J(["f",["i","a"],["i","b"],0])J", 21.0f);
  EXPECT_TRUE(items_of<math::Rule>(n).empty());
  EXPECT_NEAR(glyphs(n)[0].y, g[0].y, kTol);
  EXPECT_NEAR(glyphs(n)[1].y, g[1].y, kTol);
  EXPECT_NEAR(n.ascent, f.ascent, kTol);
  EXPECT_TRUE(items_of<math::Rule>(lay(R"J(["f",["i","a"],["i","b"],-0])J")).empty());
  EXPECT_EQ(items_of<math::Rule>(lay(R"J(["f",["i","a"],["i","b"],0.0])J")).size(), 1u);
  EXPECT_EQ(items_of<math::Rule>(lay(R"J(["f",["i","a"],["i","b"],"x",1])J")).size(), 1u);
}

TEST(FormulaScripts, NestedScriptSizesStopAtHalfTheBase) {
  math::FormulaBox b = lay(R"J(["^",["i","e"],["^",["i","a"],["^",["i","b"],["^",["i","c"],["i","d"]]]]])J", 21.0f);
  auto g = glyphs(b);
  ASSERT_EQ(g.size(), 5u);
  const float want[] = {21.0f, 14.91f, 10.5861f, 10.5f, 10.5f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(g[i].size, want[i], kTol) << i;
}

TEST(FormulaScripts, ItalicOffsetsPrimesAndTheGapBetweenScripts) {
  const float S = 20.0f, s = 14.2f;
  // After an italic letter the exponent sits 0.06 em right, after a number 0.02 em.
  math::FormulaBox x2 = lay(R"J(["^",["i","x"],["n","2"]])J");
  EXPECT_NEAR(glyphs(x2)[1].x, 0.5f * S + 0.06f * S, kTol);
  EXPECT_NEAR(x2.width, 0.5f * S + 0.06f * S + 0.5f * s + 0.04f * S, kTol);
  EXPECT_FALSE(x2.italic_letter);
  math::FormulaBox n2 = lay(R"J(["^",["n","10"],["n","2"]])J");
  EXPECT_NEAR(glyphs(n2)[1].x, S + 0.02f * S, kTol);
  // The raise: 0.42 em for a short base, base ascent - 0.3 em for a tall one.
  EXPECT_NEAR(glyphs(x2)[1].y, -0.42f * S - 0.8f * s, kTol);
  EXPECT_NEAR(glyphs(n2)[1].y, -(0.74f - 0.3f) * S - 0.8f * s, kTol);

  // A prime: 0.92 em, 0.17 em after the italic f, 0.06 em up; no closing space.
  math::FormulaBox fp = lay(R"J(["^",["i","f"],["r","′"]])J");
  auto fg = glyphs(fp);
  ASSERT_EQ(fg.size(), 2u);
  EXPECT_NEAR(fg[1].size, 0.92f * S, kTol);
  EXPECT_NEAR(fg[1].x, 0.5f * S + 0.17f * S, kTol);
  EXPECT_NEAR(fg[1].y, -0.06f * S - 0.8f * 0.92f * S, kTol);
  EXPECT_NEAR(fp.width, 0.5f * S + 0.17f * S + 0.46f * S, kTol);
  // Prime then exponent: the exponent follows the primed base at 0.02 em.
  math::FormulaBox fp2 = lay(R"J(["^",["i","f"],["g",[["r","′"],["n","2"]]]])J");
  auto f2 = glyphs(fp2);
  ASSERT_EQ(f2.size(), 3u);
  const float primed = 0.5f * S + 0.17f * S + 0.46f * S;
  EXPECT_NEAR(f2[2].x, primed + 0.02f * S, kTol);
  EXPECT_NEAR(f2[2].size, s, kTol);
  EXPECT_NEAR(fp2.width, primed + 0.02f * S + 0.5f * s + 0.04f * S, kTol);
  // A prime after a number, with a subscript.
  math::FormulaBox np = lay(R"J(["^_",["n","1"],["i","k"],["r","″"]])J");
  auto npg = glyphs(np);
  ASSERT_EQ(npg.size(), 3u);
  EXPECT_NEAR(npg[1].x, 0.5f * S + 0.04f * S, kTol);
  EXPECT_NEAR(npg[2].x, 0.5f * S + 0.04f * S + 0.46f * S + 0.02f * S, kTol);

  // A tall subscript under a deep superscript is pushed down to a 0.12 em gap.
  math::FormulaBox both = lay(R"J(["^_",["i","x"],["n","A"],["i","y"]])J");
  auto bg = glyphs(both);
  ASSERT_EQ(bg.size(), 3u);  // base, superscript, subscript
  const float sp_bottom = bg[1].y + 0.8f * s + 0.22f * s;
  const float sb_top = bg[2].y + 0.8f * s - 0.74f * s;
  EXPECT_NEAR(sb_top - sp_bottom, 0.12f * S, kTol);
  EXPECT_NEAR(bg[2].x, 0.5f * S + 0.02f * S, kTol);
  EXPECT_NEAR(bg[1].x, 0.5f * S + 0.06f * S, kTol);
  // Subscript alone: dropped 0.18 em below a short base.
  math::FormulaBox sub = lay(R"J(["_",["i","v"],["n","0"]])J");
  EXPECT_NEAR(glyphs(sub)[1].y, 0.18f * S - 0.8f * s, kTol);
}

TEST(FormulaBigOperator, StackedSideAndWordLimits) {
  const float S = 20.0f, s = 14.2f;
  // A scripted sum in display style: the limit stacked under a 1.45-times sign.
  math::FormulaBox sum = lay(R"J(["_",["L","∑",null,null],["i","i"]])J");
  auto g = glyphs(sum);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_NEAR(g[0].size, 1.45f * S, kTol);
  const float l = 1.45f, na = 0.77f * S * l, nd = 0.25f * S * l, b = -0.3f * S + (na - nd) / 2;
  const float M = 0.5f * S * l;
  EXPECT_NEAR(g[1].x, (M - 0.5f * s) / 2, kTol);
  EXPECT_NEAR(g[1].y, nd + b + 0.12f * S + 0.54f * s - 0.8f * s, kTol);
  EXPECT_NEAR(sum.width, M + 0.1f * S, kTol);
  EXPECT_NEAR(sum.ascent, na - b, kTol);
  // The same in text style: the limit at the side.
  math::FormulaBox side = lay(R"J(["_",["L","∑",null,null],["i","i"]])J", S, false);
  auto sg = glyphs(side);
  const float l2 = 1.1f, na2 = 0.77f * S * l2, nd2 = 0.25f * S * l2, b2 = -0.3f * S + (na2 - nd2) / 2;
  EXPECT_NEAR(sg[1].x, 0.5f * S * l2, kTol);
  EXPECT_NEAR(sg[1].y, nd2 + b2 - 0.1f * S + 0.5f * 0.54f * s - 0.8f * s, kTol);
  EXPECT_NEAR(side.width, 0.5f * S * l2 + 0.5f * s + 0.12f * S, kTol);
  // An integral keeps side limits in display style, the lower one tucked 0.18 em left.
  math::FormulaBox in = lay(R"J(["L","∫",["n","0"],["i","T"]])J");
  auto ig = glyphs(in);
  ASSERT_EQ(ig.size(), 3u);  // sign, upper, lower
  const float li = 1.75f, ow = 0.5f * S * li;
  const float nai = 0.93f * S * li, ndi = 0.26f * S * li, bi = -0.3f * S + (nai - ndi) / 2;
  EXPECT_NEAR(ig[0].size, li * S, kTol);
  EXPECT_NEAR(ig[1].x, ow, kTol);
  EXPECT_NEAR(ig[1].y, -(nai - bi - 0.35f * S + 0.02f * s) - 0.8f * s, kTol);
  EXPECT_NEAR(ig[2].x, ow - 0.18f * S, kTol);
  // "min" stacks its limit under the word at full size, in any style.
  for (bool display : {true, false}) {
    math::FormulaBox mn = lay(R"J(["L","min",["i","k"],null])J", S, display);
    auto mg = glyphs(mn);
    ASSERT_EQ(mg.size(), 2u);
    EXPECT_NEAR(mg[0].size, S, kTol);
    EXPECT_NEAR(mg[1].x, (1.5f * S - 0.5f * s) / 2, kTol);
    EXPECT_NEAR(mg[1].y, 0.02f * S + 0.12f * S + 0.74f * s - 0.8f * s, kTol);
    EXPECT_NEAR(mn.width, 1.6f * S, kTol);
  }
}

TEST(FormulaRadical, BarHeightIndexAndWidth) {
  const float S = 20.0f;
  math::FormulaBox q = lay(R"J(["q",["i","x"]])J");
  auto strokes = items_of<math::Stroke>(q);
  ASSERT_EQ(strokes.size(), 1u);
  auto pts = stroke_points(q, strokes[0]);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_NEAR(pts[3].y, -0.7f * S, kTol);
  EXPECT_NEAR(pts[4].y, -0.7f * S, kTol);
  EXPECT_NEAR(pts[2].y, 0.06f * S, kTol);
  EXPECT_NEAR(strokes[0].width, 1.2f, kTol);
  EXPECT_NEAR(q.ascent, 0.7f * S + 1.2f, kTol);
  EXPECT_NEAR(q.width, 0.62f * S + 0.5f * S + 0.16f * S, kTol);
  EXPECT_NEAR(glyphs(q)[0].x, 0.62f * S + 0.05f * S, kTol);
  EXPECT_NEAR(pts[4].x, 0.62f * S + 0.5f * S + 0.1f * S, kTol);

  // The index "3" at the script size of the script size moves the sign right
  // by its width less 0.217 em.
  math::FormulaBox q3 = lay(R"J(["q",["i","x"],["n","3"]])J");
  auto g3 = glyphs(q3);
  ASSERT_EQ(g3.size(), 2u);  // index first
  const float s2 = std::max(0.71f * 14.2f, 10.0f);
  EXPECT_NEAR(g3[0].size, s2, kTol);
  const float K = 0.5f * s2 - 0.217f * S;
  auto p3 = stroke_points(q3, items_of<math::Stroke>(q3)[0]);
  EXPECT_NEAR(p3[0].x, K, kTol);
  EXPECT_NEAR(g3[1].x, K + 0.62f * S + 0.05f * S, kTol);
  EXPECT_NEAR(q3.width, K + 0.62f * S + 0.5f * S + 0.16f * S, kTol);
  // A narrow index never moves it left.
  math::FormulaBox qn = lay(R"J(["q",["i","x"],["g",[]]])J");
  EXPECT_NEAR(stroke_points(qn, items_of<math::Stroke>(qn)[0])[0].x, 0.0f, kTol);
}

TEST(FormulaAccent, ShapesCentreAndClampedWidth) {
  const float S = 20.0f;
  math::FormulaBox hat = lay(R"J(["a","hat",["i","x"]])J");
  auto hs = items_of<math::Stroke>(hat);
  ASSERT_EQ(hs.size(), 1u);
  auto hp = stroke_points(hat, hs[0]);
  ASSERT_EQ(hp.size(), 3u);
  EXPECT_NEAR(hp[1].x, 0.25f * S + 0.08f * S, kTol);  // 0.08 em right of the middle of the x
  EXPECT_NEAR(hp[1].y, -(0.54f + 0.1f + 0.16f) * S, kTol);
  EXPECT_NEAR(hp[2].x - hp[0].x, 0.45f * S, kTol);  // 0.45 of the base's width each side
  // Over a very narrow base it still spans 0.36 em.
  math::FormulaBox narrow = lay(R"J(["a","hat",["g",[]]])J");
  auto np = stroke_points(narrow, items_of<math::Stroke>(narrow)[0]);
  EXPECT_NEAR(np[2].x - np[0].x, 0.36f * S, kTol);
  EXPECT_NEAR(np[1].x, 0.0f, kTol);
  EXPECT_NEAR(hat.ascent, (0.64f + 0.22f) * S, kTol);
  EXPECT_NEAR(hat.width, 0.5f * S, kTol);
  EXPECT_FALSE(hat.italic_letter);

  // A wide base (10 characters: 5 em) is limited to 4 em.
  math::FormulaBox bar = lay(R"J(["a","bar",["n","0123456789"]])J");
  auto br = items_of<math::Rule>(bar);
  ASSERT_EQ(br.size(), 1u);
  EXPECT_NEAR(br[0].x1 - br[0].x0, 4.0f * S, kTol);
  EXPECT_NEAR(br[0].y1, -(0.74f + 0.1f) * S, kTol);
  EXPECT_NEAR(br[0].y1 - br[0].y0, 1.0f * S * 0.05f, kTol);

  // Any other name, the empty one too, draws a 13-point wave.
  for (const char* name : {"tilde", ""}) {
    math::FormulaBox w = lay(std::string("[\"a\",\"") + name + "\",[\"n\",\"b\"]]");
    auto ws = items_of<math::Stroke>(w);
    ASSERT_EQ(ws.size(), 1u) << name;
    auto wp = stroke_points(w, ws[0]);
    ASSERT_EQ(wp.size(), 13u);
    const float mid = -(0.74f + 0.1f + 0.08f) * S;
    EXPECT_NEAR(wp[0].y, mid, kTol);
    EXPECT_NEAR(wp[3].y, mid - 0.06f * S, kTol);
    EXPECT_NEAR(wp[9].y, mid + 0.06f * S, kTol);
    EXPECT_NEAR(wp[12].x - wp[0].x, 0.45f * S, kTol);
  }
  math::FormulaBox dd = lay(R"J(["a","ddot",["n","b"]])J");
  auto dots = items_of<math::Dot>(dd);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_NEAR(dots[1].x - dots[0].x, 0.24f * S, kTol);
  EXPECT_NEAR(dots[0].radius, 0.055f * S, kTol);
  math::FormulaBox ring = lay(R"J(["a","ring",["n","b"]])J");
  ASSERT_EQ(items_of<math::Ring>(ring).size(), 1u);
  EXPECT_NEAR(items_of<math::Ring>(ring)[0].width, 0.8f, kTol);
  math::FormulaBox vec = lay(R"J(["a","vec",["n","b"]])J");
  EXPECT_EQ(items_of<math::Stroke>(vec).size(), 2u);
}

TEST(FormulaFenced, GlyphDelimitersForShortContentDrawnForTall) {
  const float S = 20.0f;
  math::FormulaBox px = lay(R"J(["d","(",")",["i","x"]])J");
  auto g = glyphs(px);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_TRUE(items_of<math::Stroke>(px).empty());
  EXPECT_NEAR(g[1].x, 0.5f * S + 0.04f * S, kTol);
  EXPECT_NEAR(px.width, 1.5f * S + 0.08f * S, kTol);

  // A missing open delimiter still takes 0.05 em and its gap.
  math::FormulaBox nx = lay(R"J(["d","",")",["i","x"]])J");
  EXPECT_NEAR(glyphs(nx)[0].x, 0.05f * S + 0.04f * S, kTol);

  // A fraction is tall: parentheses drawn 0.08 em beyond it, gaps 0.1 em.
  math::FormulaBox pf = lay(R"J(["d","(",")",["f",["i","a"],["i","b"]]])J");
  auto ps = items_of<math::Stroke>(pf);
  ASSERT_EQ(ps.size(), 2u);
  math::FormulaBox frac = lay(R"J(["f",["i","a"],["i","b"]])J");
  auto pp = stroke_points(pf, ps[0]);
  ASSERT_EQ(pp.size(), 17u);
  EXPECT_NEAR(pp.front().y, -(frac.ascent + 0.08f * S), kTol);
  EXPECT_NEAR(pp.back().y, frac.descent + 0.08f * S, kTol);
  EXPECT_NEAR(pf.width, 0.45f * S * 2 + 0.2f * S + frac.width, kTol);
  EXPECT_NEAR(ps[0].width, 1.5f, kTol);

  // The angle is drawn, "." has no drawn form and stays a glyph run.
  math::FormulaBox an = lay(R"J(["d","⟨",".",["f",["i","a"],["i","b"]]])J");
  EXPECT_EQ(items_of<math::Stroke>(an).size(), 1u);
  EXPECT_EQ(glyphs(an).size(), 3u);
}

TEST(FormulaDelimiters, DrawnPointLists) {
  const float S = 20.0f, w = 9.0f;
  auto pts = [&](const char* t) {
    math::FormulaBox b = math::stretchy_delimiter(kFonts, 1, t, 30.0f, 10.0f, S);
    EXPECT_NEAR(b.width, w, kTol);
    EXPECT_NEAR(b.ascent, 30.0f, kTol);
    EXPECT_NEAR(b.descent, 10.0f, kTol);
    std::vector<std::vector<math::Point>> out;
    for (const math::Stroke& s : items_of<math::Stroke>(b)) out.push_back(stroke_points(b, s));
    return out;
  };
  auto floor = pts("⌊");
  ASSERT_EQ(floor.size(), 1u);
  ASSERT_EQ(floor[0].size(), 3u);
  EXPECT_NEAR(floor[0][0].x, 0.35f * w, kTol);
  EXPECT_NEAR(floor[0][0].y, -30.0f, kTol);
  EXPECT_NEAR(floor[0][2].x, 0.8f * w, kTol);
  EXPECT_NEAR(floor[0][2].y, 10.0f, kTol);
  auto ceil = pts("⌈");
  EXPECT_NEAR(ceil[0][2].y, 10.0f, kTol);
  EXPECT_NEAR(ceil[0][2].x, 0.35f * w, kTol);
  EXPECT_EQ(pts("‖").size(), 2u);
  EXPECT_EQ(pts("[")[0].size(), 4u);
  auto angle = pts("⟩");
  EXPECT_NEAR(angle[0][1].y, -10.0f, kTol);  // mid
  EXPECT_NEAR(angle[0][1].x, 0.75f * w, kTol);

  // Parentheses: 17 points, widest bulge in the middle.
  auto open = math::paren_points(-30.0f, 10.0f, w, false);
  EXPECT_NEAR(open[0].x, 0.7f * w, kTol);
  EXPECT_NEAR(open[8].x, 0.25f * w, kTol);
  EXPECT_NEAR(open[8].y, -10.0f, kTol);
  auto close = math::paren_points(-30.0f, 10.0f, w, true);
  EXPECT_NEAR(close[8].x, 0.75f * w, kTol);
  EXPECT_NEAR(close[4].x, 0.3f * w + 0.45f * w * std::sin(M_PI / 4), kTol);

  // Braces: 49 points, symmetric about the middle, straight at 0.45 w.
  auto brace = pts("{");
  ASSERT_EQ(brace[0].size(), 49u);
  EXPECT_NEAR(brace[0][24].x, 0.08f * w, kTol);
  EXPECT_NEAR(brace[0][0].x, 0.82f * w, kTol);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(brace[0][i].x, brace[0][48 - i].x, kTol) << i;
  for (int i : {5, 10, 15, 19}) EXPECT_NEAR(brace[0][i].x, 0.45f * w, kTol) << i;  // u from 0.21 to 0.79
  auto cbrace = pts("}");
  EXPECT_NEAR(cbrace[0][24].x, 0.92f * w, kTol);
  // No drawn form: a glyph run of its own height.
  math::FormulaBox dot = math::stretchy_delimiter(kFonts, 1, ".", 30.0f, 10.0f, S);
  EXPECT_EQ(glyphs(dot).size(), 1u);
  EXPECT_NEAR(dot.ascent, 0.54f * S, kTol);
}

TEST(FormulaMatrix, RaggedRowsEmptyMatricesAndAlignment) {
  const float S = 20.0f;
  // Row 2 has one cell, centred in column 0; column 1 is as wide as its one cell.
  math::FormulaBox m = lay(R"J(["m",[[["i","a"],["i","aa"]],[["i","ccc"]]],"[","]","c"])J");
  auto g = glyphs(m);
  ASSERT_EQ(g.size(), 3u);
  const float lead = 0.45f * S + 0.18f * S;
  const float col0 = 1.5f * S;
  EXPECT_NEAR(g[0].x, lead + (col0 - 0.5f * S) / 2, kTol);
  EXPECT_NEAR(g[1].x, lead + col0 + 0.8f * S, kTol);
  EXPECT_NEAR(g[2].x, lead, kTol);
  const float T = (0.7f + 0.2f) * S * 2 + 0.28f * S, c = T / 2 + 0.3f * S;
  EXPECT_NEAR(g[0].y, -c + 0.7f * S - 0.8f * S, kTol);
  EXPECT_NEAR(g[2].y, -c + 0.9f * S + 0.28f * S + 0.7f * S - 0.8f * S, kTol);
  auto strokes = items_of<math::Stroke>(m);
  ASSERT_EQ(strokes.size(), 2u);
  auto lp = stroke_points(m, strokes[0]);
  EXPECT_NEAR(lp[0].y, -(c + 0.06f * S), kTol);
  EXPECT_NEAR(lp[2].y, T - c + 0.06f * S, kTol);
  EXPECT_NEAR(m.width, 2 * lead + col0 + 0.8f * S + 1.0f * S, kTol);

  // No delimiters: no spacers either.
  math::FormulaBox bare = lay(R"J(["m",[[["i","a"],["i","b"]]],"",""])J");
  EXPECT_NEAR(glyphs(bare)[0].x, 0.0f, kTol);
  EXPECT_NEAR(bare.width, 1.8f * S, kTol);

  // No rows: the block is 0.3 em high, the parentheses span 0.36 em up and 0.06 down.
  math::FormulaBox none = lay(R"J(["m",[],"(",")"])J");
  auto ns = items_of<math::Stroke>(none);
  ASSERT_EQ(ns.size(), 2u);
  auto np = stroke_points(none, ns[0]);
  EXPECT_NEAR(np.front().y, -0.36f * S, kTol);
  EXPECT_NEAR(np.back().y, 0.06f * S, kTol);
  EXPECT_NEAR(none.width, 0.9f * S + 0.36f * S, kTol);
  // A row that is not a list has no cells but still its height.
  math::FormulaBox odd = lay(R"J(["m",[3,[["i","a"]]],"",""])J");
  EXPECT_NEAR(glyphs(odd)[0].y, -(1.8f * S + 0.28f * S) / 2 - 0.3f * S + 0.9f * S + 0.28f * S + 0.7f * S - 0.8f * S,
              kTol);

  // Column gaps: "rl" alternates S and 0 (right then left aligned), "l" gives S, "r" centres.
  auto xs = [&](const char* align) {
    const std::string rows = R"J([[["n","1"],["n","22"],["n","3"],["n","4"]],[["n","55"],["n","6"],["n","7"],["n","8"]]])J";
    const std::string t = "[\"m\"," + rows + ",\"\",\"\",\"" + align + "\"]";
    std::vector<float> out;
    for (const math::Glyphs& gl : glyphs(lay(t))) out.push_back(gl.x / S);
    return out;
  };
  auto rl = xs("rl");
  // Columns are 1, 1, 0.5, 0.5 em wide; gaps 1, 0, 1.
  const float want_rl[] = {0.5f, 2.0f, 3.0f, 4.5f, 0.0f, 2.0f, 3.0f, 4.5f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(rl[i], want_rl[i], 1e-5f) << i;
  auto l = xs("l");
  const float want_l[] = {0.0f, 2.0f, 4.0f, 5.5f, 0.0f, 2.0f, 4.0f, 5.5f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(l[i], want_l[i], 1e-5f) << i;
  auto r = xs("r");
  const float want_r[] = {0.25f, 1.8f, 3.6f, 4.9f, 0.0f, 2.05f, 3.6f, 4.9f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(r[i], want_r[i], 1e-5f) << i;
}

TEST(FormulaBoxes, PlacingMovesEveryKindOfItemAndIgnoresNaN) {
  math::FormulaBox src;
  src.items.emplace_back(math::Rule{0, 0, 1, 1});
  src.items.emplace_back(math::Dot{1, 1, 1});
  src.items.emplace_back(math::Ring{1, 1, 1, 1});
  const math::Point pts[] = {{0, 0}, {2, 2}};
  math::push_stroke(src, pts, 2, 1.0f);
  src.ascent = NAN;
  src.descent = 3.0f;
  math::FormulaBox target;
  math::push_stroke(target, pts, 2, 1.0f);
  target.ascent = 2.0f;
  target.width = 7.0f;
  math::place_box(target, std::move(src), 10.0f, -1.0f);
  EXPECT_EQ(target.width, 7.0f);
  EXPECT_EQ(target.ascent, 2.0f);
  EXPECT_EQ(target.descent, 2.0f);
  ASSERT_EQ(target.items.size(), 5u);
  auto r = std::get<math::Rule>(target.items[1]);
  EXPECT_EQ(r.x0, 10.0f);
  EXPECT_EQ(r.y1, 0.0f);
  EXPECT_EQ(std::get<math::Dot>(target.items[2]).x, 11.0f);
  EXPECT_EQ(std::get<math::Ring>(target.items[3]).y, 0.0f);
  auto moved = stroke_points(target, std::get<math::Stroke>(target.items[4]));
  EXPECT_EQ(moved[1].x, 12.0f);
  EXPECT_EQ(moved[1].y, 1.0f);
  EXPECT_EQ(stroke_points(target, std::get<math::Stroke>(target.items[0]))[1].x, 2.0f);
}

// Random well-formed trees of every tag, with the odd arguments the check
// lets through (extra arguments, null limits, empty and ragged rows, empty
// texts, negative spaces): each lays out to a finite box at any depth.
class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : rng_(seed) {}

  json::Value make(int depth) {
    static const char* const kLeafTags[] = {"i", "k", "n", "o", "p", "r", "t"};
    static const char* const kTexts[] = {"x", "", "sin", "ω", "−", "(", ")", "]", "′", "Ab1", "∑", "∫", "min", "‖"};
    auto text = [&] { return json::Value::string(kTexts[pick(std::size(kTexts))]); };
    auto leaf = [&] { return arr({json::Value::string(kLeafTags[pick(std::size(kLeafTags))]), text()}); };
    if (depth <= 0) return leaf();
    auto sub = [&] { return make(depth - 1); };
    switch (pick(14)) {
      case 0: return leaf();
      case 1: return arr({str("s"), json::Value::number_text(pick(2) ? "-0.5" : "1.0")});
      case 2: {
        std::vector<json::Value> items;
        for (size_t k = pick(5); k > 0; --k) items.push_back(sub());
        return arr({str("g"), json::Value::array(std::move(items))});
      }
      case 3: return arr({str("_"), sub(), sub()});
      case 4: return arr({str("^"), pick(3) == 0 ? arr({str("L"), text(), json::Value(), json::Value()}) : sub(),
                          pick(2) ? arr({str("r"), str("″")}) : sub()});
      case 5: return arr({str("^_"), sub(), sub(), sub()});
      case 6: return pick(2) ? arr({str("f"), sub(), sub()}) : arr({str("f"), sub(), sub(), json::Value::number(int64_t{0})});
      case 7: return pick(2) ? arr({str("q"), sub()}) : arr({str("q"), sub(), sub()});
      case 8: return arr({str("L"), text(), pick(2) ? sub() : json::Value(), pick(2) ? sub() : json::Value()});
      case 9: return arr({str("a"), pick(2) ? str("hat") : str("wave"), sub()});
      case 10: return arr({str("d"), text(), text(), sub()});
      case 11: {
        std::vector<json::Value> rows;
        for (size_t r = pick(3); r > 0; --r) {
          std::vector<json::Value> cells;
          for (size_t c = pick(4); c > 0; --c) cells.push_back(sub());
          rows.push_back(json::Value::array(std::move(cells)));
        }
        static const char* const kAlign[] = {"c", "l", "rl", "r"};
        return arr({str("m"), json::Value::array(std::move(rows)), text(), text(), str(kAlign[pick(4)])});
      }
      case 12: return arr({str("g"), json::Value::array({sub(), arr({str("o"), text()}), sub()})});
      default: return arr({str("a"), str("vec"), sub()});
    }
  }

 private:
  static json::Value str(const char* s) { return json::Value::string(s); }
  static json::Value arr(std::vector<json::Value> v) { return json::Value::array(std::move(v)); }
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::mt19937 rng_;
};

TEST(FormulaRandomTrees, WellFormedTreesLayOutFinite) {
  TreeMaker maker(20261212u);
  for (int k = 0; k < 400; ++k) {
    const json::Value tree = maker.make(1 + k % 5);
    ASSERT_EQ(math::check_formula(tree), std::nullopt) << json::write(tree);
    for (bool display : {true, false}) {
      const math::FormulaBox b = math::layout_node(kCx, tree, {21.0f, 21.0f, display});
      ASSERT_TRUE(std::isfinite(b.width) && std::isfinite(b.ascent) && std::isfinite(b.descent)) << json::write(tree);
      EXPECT_GE(b.ascent, 0.0f);
      EXPECT_GE(b.descent, 0.0f);
      for (const math::DrawItem& it : b.items) {
        if (const auto* s = std::get_if<math::Stroke>(&it)) {
          ASSERT_LE(s->first + s->count, b.points.size()) << json::write(tree);
        }
      }
      for (const math::Point& p : b.points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
}

}  // namespace
