// Delimiters and matrices (see formula_layout.h): delimiters around tall
// content, and around every matrix, are drawn as strokes of the height
// they need, since a glyph comes in one size only.
#include <cmath>
#include <numbers>
#include <vector>

#include "math/formula_layout.h"

namespace math {
namespace {

// A box of width `width` placed at the pen: the pen moves past it.
void place_at_pen(FormulaBox& out, float& pen, FormulaBox&& box) {
  // The width is read before the box is given up by the move, so the pen does not depend on what
  // place_box leaves in it.
  const float w = box.width;
  place_box(out, std::move(box), pen, 0.0f);
  pen += w;
}

// Stands in for an absent delimiter: it has no items to draw and still moves the pen by its width.
FormulaBox empty_of_width(float width) {
  FormulaBox b;
  b.width = width;
  return b;
}

// The brace's profile: straight at 0.45 between 0.18 and 0.82 of its half
// height from the middle, turning smoothly to its point and to its ends.
float brace_profile(float u) {
  // The cubic runs from 0 to 1 with zero slope at both ends, so the bends join the straight part
  // without a corner. The profile is 0.08 at the middle (u = 0), 0.45 at u = 0.5 and 0.82 at the
  // ends (u = 1).
  auto f = [](float t) { return t * t * (3.0f - 2.0f * t); };
  if (u > 0.82f) return 0.45f + 0.37f * f((u - 0.82f) / 0.18f);
  if (u < 0.18f) return 0.45f - 0.37f * f((0.18f - u) / 0.18f);
  return 0.45f;
}

}  // namespace

// Samples half a sine wave at evenly spaced heights, from top to bottom. An opening parenthesis
// has x at 0.7 of the width at its ends and 0.25 at its middle (i = 8, s = 1); a closing one
// mirrors this with 0.3 and 0.75.
std::array<Point, 17> paren_points(float top, float bottom, float width, bool closing) {
  std::array<Point, 17> pts;
  for (int i = 0; i <= 16; ++i) {
    const float s = static_cast<float>(std::sin(std::numbers::pi * i / 16.0));
    const float x = closing ? 0.3f * width + 0.45f * width * s : 0.7f * width - 0.45f * width * s;
    pts[i] = {x, top + (static_cast<float>(i) / 16.0f) * (bottom - top)};
  }
  return pts;
}

// The box reports exactly the ascent and descent asked for, and a width that depends on the size
// alone, so a taller delimiter does not grow wider. Half the stroke's thickness may reach past
// that height.
FormulaBox stretchy_delimiter(const FontSet& fonts, uint32_t colour, std::string_view text, float ascent,
                              float descent, float size) {
  const float w = 0.45f * size;
  // Thickness follows the size down to a floor of 1.3: size 21 gives 1.575, while size 15.5 would
  // give 1.16 and gets 1.3.
  const float s = larger(0.075f * size, 1.3f);
  // y grows downwards from the baseline at 0, hence the negated ascent. With ascent 20 and descent
  // 10 the stroke runs from -20 to 10 and mid is -5.
  const float top = -ascent, bottom = descent, mid = (descent - ascent) / 2.0f;
  FormulaBox out;
  out.width = w;
  out.ascent = ascent;
  out.descent = descent;
  // The points of the braced list live until the call ends; push_stroke copies them into the box
  // before that.
  auto line = [&](std::initializer_list<Point> pts) { push_stroke(out, pts.begin(), pts.size(), s); };
  if (text == "(" || text == ")") {
    const std::array<Point, 17> pts = paren_points(top, bottom, w, text == ")");
    push_stroke(out, pts.data(), pts.size(), s);
  } else if (text == "[") {
    line({{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}});
  } else if (text == "⌈") {
    line({{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}});
  } else if (text == "⌊") {
    line({{0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}});
  } else if (text == "]") {
    line({{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}});
  } else if (text == "⌉") {
    line({{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}});
  } else if (text == "⌋") {
    line({{0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}});
  } else if (text == "|") {
    line({{0.5f * w, top}, {0.5f * w, bottom}});
  } else if (text == "‖") {
    line({{0.35f * w, top}, {0.35f * w, bottom}});
    line({{0.65f * w, top}, {0.65f * w, bottom}});
  } else if (text == "⟨") {
    line({{0.8f * w, top}, {0.25f * w, mid}, {0.8f * w, bottom}});
  } else if (text == "⟩") {
    line({{0.2f * w, top}, {0.75f * w, mid}, {0.2f * w, bottom}});
  } else if (text == "{" || text == "}") {
    Point pts[49];
    const float h = ascent + descent;
    // An even number of steps puts sample 24 exactly on mid, where the brace has its point; an odd
    // number would cut the point off.
    for (int i = 0; i <= 48; ++i) {
      const float y = (static_cast<float>(i) / 48.0f) * h - ascent;
      // Distance from the middle as a share of half the height; the cap at 1 keeps rounding at the
      // ends from leaving the range of the profile.
      const float u = std::fmin(std::fabs(y - mid) / (h / 2.0f), 1.0f);
      const float p = brace_profile(u);
      pts[i] = {(text == "{" ? p : 1.0f - p) * w, y};
    }
    push_stroke(out, pts, 49, s);
  } else {
    // The prepared box is dropped here: a glyph run brings its own width, ascent and descent and
    // ignores the height asked for.
    return layout_glyphs(fonts, text, Family::Math, size, colour);
  }
  return out;
}

FormulaBox layout_fenced(const FormulaContext& cx, std::string_view open, std::string_view close, FormulaBox content,
                         float size) {
  const float S = size;
  const float H = content.ascent + content.descent;
  // At size 20 content higher than 23 gets drawn delimiters; anything lower gets ordinary glyphs
  // and tighter gaps.
  const bool tall = H > 1.15f * S;
  // The floors equal the ascent and descent layout_glyphs gives to a character that is both tall
  // and deep, so a drawn delimiter is no shorter than that even around flat content.
  const float a = larger(content.ascent, 0.74f * S);
  const float d = larger(content.descent, 0.22f * S);
  // An empty text leaves a small blank on its side, so a fence may be one-sided. A drawn delimiter
  // reaches 0.08 of the size past the content, above and below.
  auto delimiter = [&](std::string_view text) {
    if (text.empty()) return empty_of_width(0.05f * S);
    if (tall) return stretchy_delimiter(cx.fonts, cx.math_colour, text, a + 0.08f * S, d + 0.08f * S, S);
    return layout_glyphs(cx.fonts, text, Family::Math, S, cx.math_colour);
  };
  const float g = (tall ? 0.1f : 0.04f) * S;
  FormulaBox out;
  float pen = 0.0f;
  place_at_pen(out, pen, delimiter(open));
  place_spacer(out, pen, g);
  // The content is consumed here; its height had to be taken above, before the move, because both
  // delimiters depend on it.
  place_at_pen(out, pen, std::move(content));
  place_spacer(out, pen, g);
  place_at_pen(out, pen, delimiter(close));
  out.width = pen;
  out.italic_letter = false;
  return out;
}

FormulaBox layout_matrix(const FormulaContext& cx, const json::Value& rows, std::string_view open,
                         std::string_view close, std::string_view alignment, float size, float base_size) {
  const float S = size;
  // Cells keep the full size but use text style, and the base size is passed on so that scripts
  // inside them keep the same lower limit.
  const FormulaStyle cell_style{S, base_size, false};
  static const std::vector<json::Value> kNone;
  const std::vector<json::Value>& row_list = rows.is_array() ? rows.items() : kNone;

  // The cells, laid out row by row; a row that is not a list has none.
  std::vector<FormulaBox> cells;
  // Row i owns the cells from row_start[i] up to row_start[i + 1]. Rows of 2, 0 and 3 cells give
  // 0, 2, 2, 5.
  std::vector<size_t> row_start;
  size_t columns = 0;
  for (const json::Value& row : row_list) {
    // Recorded before the check below, so that a row that is not a list still has an entry and the
    // indices stay in step with row_list.
    row_start.push_back(cells.size());
    if (!row.is_array()) continue;
    for (const json::Value& cell : row.items()) cells.push_back(layout_node(cx, cell, cell_style));
    columns = std::max(columns, row.items().size());
  }
  // The closing entry gives the last row its end; the loops below read row_start[i + 1] for it.
  row_start.push_back(cells.size());
  const size_t n_rows = row_list.size();

  std::vector<float> colw(columns, 0.0f);
  for (size_t i = 0; i < n_rows; ++i) {
    for (size_t k = row_start[i]; k < row_start[i + 1]; ++k) {
      // A short row simply adds nothing to the columns it lacks.
      colw[k - row_start[i]] = larger(colw[k - row_start[i]], cells[k].width);
    }
  }
  const float row_gap = 0.28f * S;
  std::vector<float> row_a(n_rows), row_d(n_rows);
  float T = 0.0f;
  for (size_t i = 0; i < n_rows; ++i) {
    // The floors keep a row open when its cells are flat or missing.
    row_a[i] = 0.7f * S;
    row_d[i] = 0.2f * S;
    for (size_t k = row_start[i]; k < row_start[i + 1]; ++k) {
      row_a[i] = larger(row_a[i], cells[k].ascent);
      row_d[i] = larger(row_d[i], cells[k].descent);
    }
    T += row_a[i] + row_d[i] + (i > 0 ? row_gap : 0.0f);
  }
  // Height of the block above the baseline; it puts the block's middle 0.3 of the size above the
  // baseline. Two rows of least height at size 10 give T = 9 + 9 + 2.8 = 20.8 and c = 13.4,
  // leaving 7.4 below.
  const float c = T / 2.0f + 0.3f * S;

  auto gap_after = [&](size_t j) {
    if (alignment == "l") return S;
    if (alignment == "rl") return j % 2 == 0 ? S : 0.0f;
    return 0.8f * S;
  };
  std::vector<float> col_x(columns, 0.0f);
  float U = 0.0f;
  for (size_t j = 0; j < columns; ++j) {
    col_x[j] = U;
    U += colw[j] + (j + 1 < columns ? gap_after(j) : 0.0f);
  }

  FormulaBox block;
  float t = 0.0f;
  for (size_t i = 0; i < n_rows; ++i) {
    // Baseline of the row: t is the row's top measured from the block's top, and c moves it to the
    // block's baseline. In the example above the first row gets 0 - 13.4 + 7 = -6.4.
    const float y = t - c + row_a[i];
    for (size_t k = row_start[i]; k < row_start[i + 1]; ++k) {
      const size_t j = k - row_start[i];
      float o = (colw[j] - cells[k].width) / 2.0f;
      if (alignment == "l") o = 0.0f;
      // Even columns are set against their right edge and odd ones against their left, so each
      // pair meets at the gap between them.
      if (alignment == "rl") o = j % 2 == 0 ? colw[j] - cells[k].width : 0.0f;
      place_box(block, std::move(cells[k]), col_x[j] + o, y);
    }
    t += row_a[i] + row_d[i] + row_gap;
  }
  block.width = U;
  // The cells alone may reach less far than the rows' least heights, so the computed extent is
  // enforced here before delimiters are sized from it.
  block.ascent = larger(block.ascent, c);
  block.descent = larger(block.descent, T - c);
  if (open.empty() && close.empty()) return block;

  auto delimiter = [&](std::string_view text) {
    if (text.empty()) return FormulaBox{};
    return stretchy_delimiter(cx.fonts, cx.math_colour, text, block.ascent + 0.06f * S, block.descent + 0.06f * S,
                              S);
  };
  // Both delimiters are made before the block is moved into the result, since the lambda reads the
  // block's ascent and descent.
  FormulaBox left = delimiter(open), right = delimiter(close);
  FormulaBox out;
  float pen = 0.0f;
  place_at_pen(out, pen, std::move(left));
  place_spacer(out, pen, 0.18f * S);
  place_at_pen(out, pen, std::move(block));
  place_spacer(out, pen, 0.18f * S);
  place_at_pen(out, pen, std::move(right));
  out.width = pen;
  return out;
}

}  // namespace math
