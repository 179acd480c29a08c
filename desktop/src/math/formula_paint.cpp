// Painting of formula boxes and the two formula labels (see
// formula_paint.h).
#include "math/formula_paint.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "app/theme.h"
#include "app/ui_kit.h"
#include "data/records.h"
#include "math/formula_fonts.h"
#include "math/formula_tree.h"

namespace math {
namespace {

constexpr float kFormulaSize = 21.0f;
constexpr float kLeastWidth = 80.0f;
// Least width, in multiples of the size, of a space at which a formula may be broken.
constexpr float kBreakSpace = 0.99f;
constexpr float kLeastScale = 0.7f;
constexpr float kLinePad = 2.0f;  // above and below a formula line
constexpr float kConditionSize = 15.5f;
// Three quarters of the normal condition size; a condition is not shrunk below it.
constexpr float kConditionLeast = 11.625f;
constexpr float kConditionPad = 1.0f;
constexpr float kClipMargin = 2.0f;
constexpr float kPlainSize = 20.0f;
constexpr float kPlainScriptSize = 13.2f;

// The length is checked before the second element is read, so a bare "s" is simply no break.
bool is_break_space(const json::Value& v) {
  if (!v.is_array() || v.items().size() < 2 || !v.items()[0].is_string() || v.items()[0].text() != "s") return false;
  std::optional<double> d = v.items()[1].to_double();
  return d && *d >= kBreakSpace;
}

// Allocates a formula's rectangle at the cursor and paints the box in it,
// clipped a little beyond the rectangle; `pad` lies above the box.
void show_box(const FormulaBox& box, float width, float pad, uint32_t colour) {
  // The space is taken even when the formula is scrolled out of view, which keeps the height of
  // the window's content steady; just the painting is skipped.
  ImGui::Dummy(ImVec2(width, box.ascent + box.descent + 2.0f * pad));
  if (!ImGui::IsItemVisible()) return;
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The last argument intersects this with the clip already in force, so the margin cannot paint
  // outside the window.
  dl->PushClipRect(ImVec2(lo.x - kClipMargin, lo.y - kClipMargin), ImVec2(hi.x + kClipMargin, hi.y + kClipMargin),
                   true);
  // paint_formula wants the baseline, which lies the padding and the ascent below the rectangle's
  // top.
  paint_formula(dl, lo.x, lo.y + pad + box.ascent, box, colour);
  dl->PopClipRect();
}

// The plain-text pieces: normal, raised and lowered runs side by side,
// moving to a new line where a run no longer fits.
void plain_formula(const std::vector<data::EqPiece>& pieces, uint32_t colour) {
  struct Run {
    const data::EqPiece* piece;
    const ImFont* font;
    float size, width, x, line;
  };
  const float avail = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  std::vector<Run> runs;
  std::vector<float> line_height(1, 0.0f);
  float x = 0.0f;
  for (const data::EqPiece& p : pieces) {
    const float size = p.style == 1 || p.style == 2 ? kPlainScriptSize : kPlainSize;
    const ImFont* font = app::font(app::FontFamily::Proportional, size);
    if (font == nullptr) return;
    const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p.text.data(), p.text.data() + p.text.size()).x;
    // The test on x keeps a run wider than the window on a line of its own, without an empty line
    // before it; such a run is not split.
    if (x > 0.0f && x + w > avail) {
      x = 0.0f;
      line_height.push_back(0.0f);
    }
    runs.push_back({&p, font, size, w, x, static_cast<float>(line_height.size() - 1)});
    line_height.back() = std::max(line_height.back(), size);
    x += w;
  }
  float total = 0.0f, widest = 0.0f;
  for (float h : line_height) total += h;
  for (const Run& r : runs) widest = std::max(widest, r.x + r.width);
  ImGui::Dummy(ImVec2(widest, total));
  if (!ImGui::IsItemVisible()) return;
  const ImVec2 lo = ImGui::GetItemRectMin();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  std::vector<float> line_top(line_height.size(), 0.0f);
  for (size_t i = 1; i < line_height.size(); ++i) line_top[i] = line_top[i - 1] + line_height[i - 1];
  for (const Run& r : runs) {
    const auto line = static_cast<size_t>(r.line);
    // Style 1 goes to the top of the line, style 2 to the bottom, others to the middle. A 13.2
    // script on a line of height 20 has 6.8 free, so style 2 is lowered by 6.8.
    const float free = line_height[line] - r.size;
    const float dy = r.piece->style == 1 ? 0.0f : r.piece->style == 2 ? free : free / 2.0f;
    dl->AddText(r.font, r.size, ImVec2(lo.x + r.x, lo.y + line_top[line] + dy), colour, r.piece->text.data(),
                r.piece->text.data() + r.piece->text.size());
  }
}

}  // namespace

// (ox, oy) is the left end of the baseline. Glyph runs carry their own colour; rules, strokes,
// dots and rings use the one passed in.
void paint_formula(ImDrawList* painter, float ox, float oy, const FormulaBox& box, uint32_t colour) {
  for (const DrawItem& item : box.items) {
    if (const auto* g = std::get_if<Glyphs>(&item)) {
      if (g->text.empty() || g->font == nullptr) continue;
      painter->AddText(g->font, g->size, ImVec2(ox + g->x, oy + g->y), g->colour, g->text.data(),
                       g->text.data() + g->text.size());
    } else if (const auto* r = std::get_if<Rule>(&item)) {
      // Corners are sorted first, so a rule may be given with them in either order.
      painter->AddRectFilled(ImVec2(ox + std::min(r->x0, r->x1), oy + std::min(r->y0, r->y1)),
                             ImVec2(ox + std::max(r->x0, r->x1), oy + std::max(r->y0, r->y1)), colour);
    } else if (const auto* s = std::get_if<Stroke>(&item)) {
      // Written as a negation so that a NaN width is skipped too.
      if (!(s->width > 0.0f)) continue;
      for (uint32_t i = 0; i < s->count; ++i) {
        const Point& p = box.points[s->first + i];
        painter->PathLineTo(ImVec2(ox + p.x, oy + p.y));
      }
      // PathStroke also empties the path, so the next stroke starts afresh; flags 0 leave the line
      // open.
      painter->PathStroke(colour, 0, s->width);
    } else if (const auto* d = std::get_if<Dot>(&item)) {
      painter->AddCircleFilled(ImVec2(ox + d->x, oy + d->y), d->radius, colour);
    } else if (const auto* c = std::get_if<Ring>(&item)) {
      painter->AddCircle(ImVec2(ox + c->x, oy + c->y), c->radius, colour, 0, c->width);
    }
  }
}

std::vector<json::Value> formula_pieces(const json::Value& formula) {
  const auto& a = formula.items();
  const bool group = formula.is_array() && a.size() >= 2 && a[0].is_string() && a[0].text() == "g" && a[1].is_array();
  // Anything but a group cannot be broken and is returned whole.
  if (!group) return {formula};
  std::vector<json::Value> pieces;
  std::vector<json::Value> current;
  for (const json::Value& item : a[1].items()) {
    // The wide space itself is dropped, as a line break may replace it. One that comes first in a
    // piece has nothing to end and stays in it. So a, space, b gives two pieces, while space, a
    // gives one.
    if (is_break_space(item) && !current.empty()) {
      pieces.push_back(group_node(current));
      current.clear();
      continue;
    }
    current.push_back(item);
  }
  if (!current.empty()) pieces.push_back(group_node(current));
  return pieces;
}

// Greedy packing: a piece joins the line if it fits with one em before it. Widths 30, 40, 50 with
// 100 available and em 21 give 30 + 21 + 40 = 91 on the first line and the third piece on the
// next.
std::vector<std::vector<size_t>> pack_lines(const std::vector<float>& widths, float available, float em) {
  std::vector<std::vector<size_t>> lines(1);
  float sum = 0.0f;
  for (size_t i = 0; i < widths.size(); ++i) {
    const float w = widths[i];
    // A piece is put on an empty line whatever its width; one that is too wide is left for the
    // caller to shrink.
    if (!lines.back().empty() && em + sum + w > available) {
      lines.emplace_back();
      sum = 0.0f;
    } else if (!lines.back().empty()) {
      sum += em;
    }
    lines.back().push_back(i);
    sum += w;
  }
  return lines;
}

void formula_label(const data::CapData& cap, uint32_t colour) {
  // The layout expects a checked tree, so a missing one, or one for which check_formula returns
  // something, falls back to the plain pieces.
  if (!cap.math || check_formula(*cap.math)) {
    plain_formula(cap.eq, colour);
    return;
  }
  const float m = std::max(ImGui::GetContentRegionAvail().x, kLeastWidth);
  {
    FormulaBox F = layout_in_fonts(*cap.math, kFormulaSize, colour);
    if (F.width <= m) {
      show_box(F, std::min(F.width, m), kLinePad, colour);
      return;
    }
  }
  const std::vector<json::Value> pieces = formula_pieces(*cap.math);
  std::vector<float> widths;
  widths.reserve(pieces.size());
  for (const json::Value& p : pieces) widths.push_back(layout_in_fonts(p, kFormulaSize, colour).width);
  // Puts back the space formula_pieces dropped. Its width of 1.0 times the size equals the em
  // given to pack_lines, so the line comes out as wide as was reckoned.
  static const json::Value kJoin = json::Value::array({json::Value::string("s"), json::Value::number(1.0)});
  for (const std::vector<size_t>& line : pack_lines(widths, m, kFormulaSize)) {
    std::vector<json::Value> nodes;
    for (size_t i : line) {
      if (!nodes.empty()) nodes.push_back(kJoin);
      nodes.push_back(pieces[i]);
    }
    const json::Value node = group_node(nodes);
    FormulaBox L = layout_in_fonts(node, kFormulaSize, colour);
    // With 300 available, a line of 400 is laid out again at 0.75 of the size, 15.75. One of 600
    // would need 0.5 but stops at 0.7, and what still sticks out is clipped by show_box.
    if (L.width > m) L = layout_in_fonts(node, kFormulaSize * std::max(m / L.width, kLeastScale), colour);
    show_box(L, std::min(L.width, m), kLinePad, colour);
  }
}

void condition_label(uint32_t text_colour, uint32_t bullet_colour, const json::Value* tree,
                     const json::Value& condition) {
  ImGui::PushStyleColor(ImGuiCol_Text, bullet_colour);
  ImGui::TextUnformatted("•");
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (tree == nullptr) {
    // A condition without a tree is shown as its own text, or as written JSON when it is not a
    // string.
    const std::string text = condition.is_string() ? condition.text() : json::write(condition);
    app::plain_label(text);
    return;
  }
  const float W = std::max(ImGui::GetContentRegionAvail().x, kLeastWidth);
  FormulaBox F = layout_in_fonts(*tree, kConditionSize, text_colour, false);
  if (F.width > W) {
    // Shrinks in proportion to the overflow: 300 wide in 250 gives 12.9, while 300 in 200 would
    // give 10.3 and stops at 11.625.
    F = layout_in_fonts(*tree, std::max(kConditionSize * W / F.width, kConditionLeast), text_colour, false);
  }
  show_box(F, std::min(F.width, W), kConditionPad, text_colour);
}

}  // namespace math
