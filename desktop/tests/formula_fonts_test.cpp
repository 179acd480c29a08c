// The typesetter on the app's own fonts: every formula tree and condition
// tree of the built-in catalogue lays out to a finite, non-empty box whose
// glyph runs all have a face; painting puts ink on the draw list; the
// labels allocate what their boxes need, break a too-wide formula at its
// wide spaces, and fall back to the plain-text pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_test_harness.h"
#include "data/builtin_data.h"
#include "json/json.h"
#include "math/formula_fonts.h"
#include "math/formula_layout.h"
#include "math/formula_paint.h"
#include "math/formula_tree.h"

namespace {

const data::ModelCatalogue& catalogue() {
  const data::ModelCatalogue* c = data::catalogue("transportation");
  EXPECT_NE(c, nullptr);
  static const data::ModelCatalogue empty;
  return c != nullptr ? *c : empty;
}

json::Value node(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << err.to_string();
  return v.value_or(json::Value());
}

bool finite(float v) { return std::isfinite(v); }

// Why a box is not a sound result of a real layout, or the empty text.
std::string box_fault(const math::FormulaBox& b) {
  if (!finite(b.width) || !finite(b.ascent) || !finite(b.descent)) return "extent not finite";
  if (!(b.width > 0.0f) || !(b.ascent + b.descent > 0.0f)) return "empty box";
  if (b.items.empty()) return "no items";
  for (const math::Point& p : b.points) {
    if (!finite(p.x) || !finite(p.y)) return "stroke point not finite";
  }
  for (const math::DrawItem& it : b.items) {
    if (const auto* g = std::get_if<math::Glyphs>(&it)) {
      if (!finite(g->x) || !finite(g->y) || !(g->size > 0.0f)) return "glyph run misplaced";
      if (g->font == nullptr) return "glyph run without a face";
    } else if (const auto* r = std::get_if<math::Rule>(&it)) {
      if (!finite(r->x0) || !finite(r->y0) || !finite(r->x1) || !finite(r->y1)) return "rule not finite";
    } else if (const auto* s = std::get_if<math::Stroke>(&it)) {
      if (s->first + s->count > b.points.size() || !(s->width > 0.0f)) return "stroke out of range";
    } else if (const auto* d = std::get_if<math::Dot>(&it)) {
      if (!finite(d->x) || !finite(d->y) || !(d->radius > 0.0f)) return "dot not finite";
    } else if (const auto* c = std::get_if<math::Ring>(&it)) {
      if (!finite(c->x) || !finite(c->y) || !(c->radius > 0.0f)) return "ring not finite";
    }
  }
  return "";
}

TEST(FormulaFonts, EveryCatalogueTreeLaysOutFinite) {
  apptest::Gui gui;
  size_t formulas = 0, conditions = 0;
  for (const auto& [id, cap] : catalogue().caps) {
    ASSERT_TRUE(cap.math.has_value()) << id;
    ASSERT_EQ(math::check_formula(*cap.math), std::nullopt) << id;
    const math::FormulaBox f = math::layout_in_fonts(*cap.math, 21.0f, 0xffffffffu);
    EXPECT_EQ(box_fault(f), "") << id;
    EXPECT_LT(f.width, 2000.0f) << id;
    ++formulas;
    for (size_t k = 0; k < cap.cond_math.size(); ++k) {
      if (!cap.cond_math[k]) continue;
      const math::FormulaBox c = math::layout_in_fonts(*cap.cond_math[k], 15.5f, 0xffffffffu, false);
      EXPECT_EQ(box_fault(c), "") << id << " condition " << k;
      ++conditions;
    }
  }
  EXPECT_EQ(formulas, 77u);
  EXPECT_GE(conditions, 105u);
}

TEST(FormulaFonts, RealMetricAgreesWithTheFaces) {
  apptest::Gui gui;
  const math::ToolkitFonts fonts;
  // Wider text is wider; the baseline scales with the size; an italic x has a face.
  const math::GlyphMetric x = fonts.measure("x", math::Family::MathIt, 21.0f);
  const math::GlyphMetric xx = fonts.measure("xx", math::Family::MathIt, 21.0f);
  const math::GlyphMetric big = fonts.measure("x", math::Family::MathIt, 42.0f);
  ASSERT_NE(x.font, nullptr);
  EXPECT_GT(x.width, 5.0f);
  EXPECT_NEAR(xx.width, 2 * x.width, 1e-3f);
  EXPECT_NEAR(big.width, 2 * x.width, 0.05f * x.width);
  EXPECT_GT(x.baseline, 0.6f * 21.0f);
  EXPECT_LT(x.baseline, 21.0f);
  EXPECT_NE(fonts.measure("x", math::Family::Prose, 21.0f).font, x.font);
  // An empty run sits its baseline 0.93 em down.
  const math::FormulaBox e = math::layout_glyphs(fonts, "", math::Family::Math, 20.0f, 1);
  EXPECT_NEAR(std::get<math::Glyphs>(e.items[0]).y, -18.6f, 1e-4f);
}

TEST(FormulaPaint, EveryKindOfItemInksTheDrawList) {
  apptest::Gui gui;
  const json::Value f = node(R"J(["g",[["f",["i","a"],["q",["i","b"]]],["a","ring",["a","ddot",["i","x"]]]]])J");
  gui.frame([&] {
    ImGui::Begin("paint");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const math::FormulaBox box = math::layout_in_fonts(f, 21.0f, 0xff112233u);
    const int before = dl->VtxBuffer.Size;
    math::paint_formula(dl, 10.0f, 40.0f, box, 0xff112233u);
    EXPECT_GT(dl->VtxBuffer.Size, before + 40);
    // The glyphs keep their colour; strokes, rules and dots take the paint colour.
    bool saw = false;
    for (int i = before; i < dl->VtxBuffer.Size; ++i) saw = saw || dl->VtxBuffer[i].col == 0xff112233u;
    EXPECT_TRUE(saw);
    // A stroke of no width draws nothing.
    math::FormulaBox thin;
    const math::Point pts[] = {{0, 0}, {5, 5}};
    math::push_stroke(thin, pts, 2, 0.0f);
    const int mid = dl->VtxBuffer.Size;
    math::paint_formula(dl, 0.0f, 0.0f, thin, 0xffffffffu);
    EXPECT_EQ(dl->VtxBuffer.Size, mid);
    ImGui::End();
  });
}

TEST(FormulaPieces, BreakSpacesSplitTheTopGroupOnly) {
  // [A, 1 em, B, 2 em, C]: pieces A, B and C.
  auto p = math::formula_pieces(node(R"J(["g",[["i","A"],["s",1.0],["i","B"],["s",2.0],["i","C"]]])J"));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(json::write(p[1]), R"J(["g",[["i","B"]]])J");
  // A leading break space stays in the first piece, as does one right after another.
  p = math::formula_pieces(node(R"J(["g",[["s",1.0],["i","A"],["s",1],["s",1.5],["i","B"]]])J"));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(json::write(p[0]), R"J(["g",[["s",1.0],["i","A"]]])J");
  EXPECT_EQ(json::write(p[1]), R"J(["g",[["s",1.5],["i","B"]]])J");
  // Narrow spaces never break; a formula that is not a group is one piece.
  EXPECT_EQ(math::formula_pieces(node(R"J(["g",[["i","A"],["s",0.5],["i","B"],["s",0.98]]])J")).size(), 1u);
  const json::Value f = node(R"J(["f",["i","a"],["i","b"]])J");
  p = math::formula_pieces(f);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], f);
}

TEST(FormulaPieces, GreedyLinePacking) {
  struct Case {
    std::vector<float> widths;
    float available;
    std::vector<std::vector<size_t>> lines;
  } cases[] = {
      {{30, 30, 30}, 200, {{0, 1, 2}}},
      {{30, 30, 30}, 81, {{0, 1}, {2}}},       // 30 + 21 + 30 = 81 fits exactly
      {{30, 30, 30}, 80.9f, {{0}, {1}, {2}}},
      {{300, 10, 10}, 100, {{0}, {1, 2}}},     // a piece wider than the line has its own
      {{10, 300, 10}, 100, {{0}, {1}, {2}}},
      {{}, 100, {{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(math::pack_lines(c.widths, c.available, 21.0f), c.lines);
}

const data::CapData& braking() {
  auto it = catalogue().caps.find("transport_braking_distance");
  EXPECT_NE(it, catalogue().caps.end());
  return it->second;
}

TEST(FormulaLabel, OneLineWhenItFitsBrokenAndShrunkWhenNot) {
  apptest::Gui gui;
  const data::CapData& cap = braking();
  const math::FormulaBox whole = math::layout_in_fonts(*cap.math, 21.0f, 0xffffffffu);
  auto label_height = [&](const data::CapData& shown, float width) {
    float h = 0.0f;
    gui.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(width, 600));
      ImGui::Begin("label", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      const float y0 = ImGui::GetCursorScreenPos().y;
      math::formula_label(shown, 0xffffffffu);
      h = ImGui::GetItemRectMax().y - y0;
      ImGui::End();
    });
    return h;
  };
  // Wide enough: one line of ascent + descent + 4.
  EXPECT_NEAR(label_height(cap, 1000.0f), whole.ascent + whole.descent + 4.0f, 1e-3f);
  // Too narrow: the formula breaks at its 1-em space into two lines.
  const float two = label_height(cap, whole.width * 0.8f);
  EXPECT_GT(two, whole.ascent + whole.descent + 4.0f + 20.0f);

  // No tree, or one that fails the check: the plain-text pieces.
  data::CapData plain = cap;
  plain.math.reset();
  EXPECT_NEAR(label_height(plain, 1000.0f), 20.0f, 1e-3f);
  plain.math = node(R"J(["zz"])J");
  EXPECT_NEAR(label_height(plain, 1000.0f), 20.0f, 1e-3f);
}

TEST(FormulaLabel, ConditionShrinksToItsLeastSizeAndTextFallsBack) {
  apptest::Gui gui;
  const json::Value tree = node(R"J(["g",[["i","v"],["o","≥"],["n","0"]]])J");
  const math::FormulaBox at = math::layout_in_fonts(tree, 15.5f, 0xffffffffu, false);
  const json::Value wide = node(
      R"J(["g",[["i","v"],["o","≥"],["n","0"],["o","+"],["i","abcdefgh"],["o","="],["i","abcdefghijk"]]])J");
  gui.frame([&] {
    ImGui::SetNextWindowSize(ImVec2(600, 400));
    ImGui::Begin("conditions", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    math::condition_label(0xffffffffu, 0xff0000ffu, &tree, json::Value::string("v >= 0"));
    EXPECT_NEAR(ImGui::GetItemRectSize().x, at.width, 1e-3f);
    EXPECT_NEAR(ImGui::GetItemRectSize().y, at.ascent + at.descent + 2.0f, 1e-3f);
    math::condition_label(0xffffffffu, 0xff0000ffu, nullptr, json::Value::string("the road is dry"));
    EXPECT_GT(ImGui::GetItemRectSize().x, 50.0f);
    ImGui::End();
  });
  // Squeezed: laid out at 15.5 x W / width but never below 11.625; the
  // rectangle is cut at the width available (at least 80).
  gui.frame([&] {
    ImGui::SetNextWindowSize(ImVec2(60, 400));
    ImGui::Begin("narrow", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    math::condition_label(0xffffffffu, 0xff0000ffu, &wide, json::Value::string("long"));
    const math::FormulaBox least = math::layout_in_fonts(wide, 11.625f, 0xffffffffu, false);
    ASSERT_GT(least.width, 80.0f);
    EXPECT_NEAR(ImGui::GetItemRectSize().y, least.ascent + least.descent + 2.0f, 1e-3f);
    EXPECT_NEAR(ImGui::GetItemRectSize().x, std::min(least.width, 80.0f), 1e-3f);
    ImGui::End();
  });
}

}  // namespace
