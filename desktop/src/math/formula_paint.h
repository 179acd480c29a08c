// Formulas on screen: painting a laid-out box through the toolkit's draw
// list, the capability formula label (broken into lines at its wide spaces
// and shrunk when a line still does not fit, or its plain-text pieces when
// it has no usable tree) and the condition label of the "Holds when" list.
// Both labels lay out and paint again every frame and keep nothing. The
// page around them is not here.
#pragma once

#include <cstdint>
#include <vector>

#include "json/json.h"
#include "math/formula_box.h"

struct ImDrawList;

namespace data {
struct CapData;
}

namespace math {

// Paints the items of a box with its baseline origin at (ox, oy) on screen.
void paint_formula(ImDrawList* painter, float ox, float oy, const FormulaBox& box, uint32_t colour);

// The pieces a too-wide formula may break into: a top-level group split at
// its spaces of at least 0.99 em (dropped), each piece a group; any other
// formula is one piece.
std::vector<json::Value> formula_pieces(const json::Value& formula);

// Greedy packing of pieces of these widths into lines no wider than
// `available`, a 1-em join (`em`) between two pieces of a line; the index
// ranges of the lines, in order (at least one line).
std::vector<std::vector<size_t>> pack_lines(const std::vector<float>& widths, float available, float em);

// The capability's formula (`math`, else its `eq` pieces) at the cursor.
void formula_label(const data::CapData& cap, uint32_t colour);

// One condition line: a bullet, then the tree (one that passed
// math::check_formula, or nullptr) or else the condition's text.
void condition_label(uint32_t text_colour, uint32_t bullet_colour, const json::Value* tree,
                     const json::Value& condition);

}  // namespace math
