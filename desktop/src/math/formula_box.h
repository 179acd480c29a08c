// The box model of the formula typesetter: positioned draw items with a
// width, an ascent and a descent, the style passed down a formula tree, the
// glyph metric the layout measures text through, and the two ways items
// enter a box. The layout itself is in formula_layout.h, the painting in
// formula_paint.h.
//
// Coordinates: x grows to the right from the box's left edge, y grows down,
// the baseline is y = 0; a box covers y from -ascent to +descent. Lengths
// are the toolkit's pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

struct ImFont;

namespace math {

// The font families a glyph run can use; Prose is the toolkit's
// proportional family.
enum class Family : uint8_t { Math, MathIt, MathBf, Prose };

struct Point {
  float x = 0.0f, y = 0.0f;
};

// A single-line text. The text refers to the formula tree (or to a literal)
// it was laid out from: a box is used while its tree lives. `font` is the
// face the metric chose to draw it with (none with a fake metric).
struct Glyphs {
  std::string_view text;
  const ImFont* font = nullptr;
  float size = 0.0f;
  uint32_t colour = 0;
  Family family = Family::Math;
  float x = 0.0f, y = 0.0f;  // top-left corner
};
struct Rule {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};
// An open polyline whose points are points[first .. first + count) of the
// box that holds it.
struct Stroke {
  uint32_t first = 0, count = 0;
  float width = 0.0f;
};
struct Dot {
  float x = 0.0f, y = 0.0f, radius = 0.0f;
};
struct Ring {
  float x = 0.0f, y = 0.0f, radius = 0.0f, width = 0.0f;
};
using DrawItem = std::variant<Glyphs, Rule, Stroke, Dot, Ring>;

struct FormulaBox {
  std::vector<DrawItem> items;  // in painting order
  std::vector<Point> points;    // of the strokes
  float width = 0.0f;
  float ascent = 0.0f;
  float descent = 0.0f;
  bool italic_letter = false;  // a lone italic letter: scripts and accents sit further right
};

struct FormulaStyle {
  float size = 0.0f;
  float base_size = 0.0f;  // the formula's top-level size
  bool display = false;
};

// The size of scripts, limits and text-style fraction parts: 0.71 of the
// size, but never below half the formula's size (NaN-aware).
float script_size(const FormulaStyle& style);

// How wide a text is and where its baseline lies (down from its top), in a
// family at a size.
struct GlyphMetric {
  float width = 0.0f;
  float baseline = 0.0f;
  const ImFont* font = nullptr;
};
class FontSet {
 public:
  virtual ~FontSet() = default;
  virtual GlyphMetric measure(std::string_view text, Family family, float size) const = 0;
};

struct FormulaContext {
  const FontSet& fonts;
  uint32_t math_colour = 0;
  uint32_t prose_colour = 0;
};

// Moves the items of `source` into `target` shifted by (dx, dy), after the
// target's own; the target's ascent and descent grow to cover the source
// (a NaN candidate changes nothing). The target's width is the caller's.
void place_box(FormulaBox& target, FormulaBox&& source, float dx, float dy);

// Appends one draw item; a stroke's points are given with it.
void push_item(FormulaBox& box, const DrawItem& item);
void push_stroke(FormulaBox& box, const Point* points, size_t count, float width);

// Placing a spacer: no items, the pen moves by `width` and the box's
// extents are at least 0.
void place_spacer(FormulaBox& target, float& pen, float width);

// The NaN-aware larger of two numbers: a NaN gives the other.
inline float larger(float a, float b) { return a != a ? b : (b != b ? a : (a < b ? b : a)); }

}  // namespace math
