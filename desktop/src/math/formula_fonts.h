// The typesetter on the app's fonts: the glyph metric of the toolkit's
// fonts in the current ImGui context (the math families and the
// proportional family, drawn scaled from their nearest baked size), and the
// layout of a whole formula with it. Needs the fonts installed
// (app::install_fonts) and the atlas built.
#pragma once

#include <cstdint>
#include <string_view>

#include "json/json.h"
#include "math/formula_box.h"

namespace math {

class ToolkitFonts final : public FontSet {
 public:
  GlyphMetric measure(std::string_view text, Family family, float size) const override;
};

// The formula at `size` (base size too), in one colour; display style for a
// capability's formula, text style for a condition.
FormulaBox layout_in_fonts(const json::Value& node, float size, uint32_t colour, bool display = true);

}  // namespace math
