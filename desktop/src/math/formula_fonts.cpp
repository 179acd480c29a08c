// The toolkit's glyph metric and the layout of a formula with it (see
// formula_fonts.h).
#include "math/formula_fonts.h"

#include <imgui.h>

#include <cfloat>

#include "app/theme.h"
#include "math/formula_layout.h"

namespace math {
namespace {

app::FontFamily toolkit_family(Family family) {
  switch (family) {
    case Family::Math: return app::FontFamily::Math;
    case Family::MathIt: return app::FontFamily::MathIt;
    case Family::MathBf: return app::FontFamily::MathBf;
    case Family::Prose: return app::FontFamily::Proportional;
  }
  // Reached only by a value outside the four enumerators.
  return app::FontFamily::Math;
}

}  // namespace

GlyphMetric ToolkitFonts::measure(std::string_view text, Family family, float size) const {
  ImFont* font = app::font(toolkit_family(family), size);
  // Without a usable font the text takes no width and carries a null font, which paint_formula
  // skips; the baseline is an estimate.
  if (font == nullptr || font->FontSize <= 0.0f) return {0.0f, 0.93f * size, nullptr};
  // Unrounded: ImGui::CalcTextSize rounds the width up.
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  // Ascent belongs to the baked size and is scaled to the drawn one: an ascent of 18 at 20 becomes
  // 9 at size 10.
  return {extent.x, font->Ascent * size / font->FontSize, font};
}

FormulaBox layout_in_fonts(const json::Value& node, float size, uint32_t colour, bool display) {
  static const ToolkitFonts fonts;
  // One colour serves both mathematics and prose.
  const FormulaContext cx{fonts, colour, colour};
  return layout_node(cx, node, FormulaStyle{size, size, display});
}

}  // namespace math
