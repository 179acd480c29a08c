// The formula typesetter: a formula tree that passed math::check_formula
// becomes one FormulaBox, a flat list of positioned draw items. The layout
// keeps nothing between calls and measures text only through the context's
// FontSet. Rows, glyph runs and the dispatch on a node's tag are in
// formula_layout.cpp; fractions, radicals, scripts, big operators and
// accents in formula_constructs.cpp; delimiters and matrices in
// formula_fences.cpp. Painting is not here (formula_paint.h).
//
// The boxes refer to the texts of the tree: keep the tree while a box is used.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "json/json.h"
#include "math/formula_box.h"

namespace math {

// One node; a value that is not a node, or an unknown tag, gives an empty box.
FormulaBox layout_node(const FormulaContext& cx, const json::Value& node, const FormulaStyle& style);

// One run of text.
FormulaBox layout_glyphs(const FontSet& fonts, std::string_view text, Family family, float size, uint32_t colour);

// The items of a group, left to right with operator, punctuation and word
// spacing.
FormulaBox layout_row(const FormulaContext& cx, std::span<const json::Value> items, const FormulaStyle& style);

FormulaBox layout_fraction(const FormulaContext& cx, const json::Value& numerator, const json::Value& denominator,
                           bool rule, const FormulaStyle& style);
FormulaBox layout_radical(const FormulaContext& cx, const json::Value& radicand, const json::Value* index,
                          const FormulaStyle& style);
// Either script may be absent (nullptr).
FormulaBox layout_scripts(const FormulaContext& cx, const json::Value& base, const json::Value* sub,
                          const json::Value* sup, const FormulaStyle& style);
// A limit that is null or absent (nullptr) is left out.
FormulaBox layout_big_operator(const FormulaContext& cx, std::string_view op, const json::Value* lower,
                               const json::Value* upper, const FormulaStyle& style);
FormulaBox layout_accent(const FormulaContext& cx, std::string_view name, const json::Value& base,
                         const FormulaStyle& style);

// Content between two delimiters, drawn when the content is tall.
FormulaBox layout_fenced(const FormulaContext& cx, std::string_view open, std::string_view close, FormulaBox content,
                         float size);
// A delimiter drawn from `ascent` above to `descent` below the baseline; a
// text without a drawn form is a glyph run.
FormulaBox stretchy_delimiter(const FontSet& fonts, uint32_t colour, std::string_view text, float ascent,
                              float descent, float size);
std::array<Point, 17> paren_points(float top, float bottom, float width, bool closing);
FormulaBox layout_matrix(const FormulaContext& cx, const json::Value& rows, std::string_view open,
                         std::string_view close, std::string_view alignment, float size, float base_size);

}  // namespace math
