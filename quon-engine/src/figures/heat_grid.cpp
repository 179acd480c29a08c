// The heat grid, the numeric matrix of a result value, and the matrix cells
// figure built from them.
#include "figures/heat_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "figures/builders.h"
#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// Turns a result value made of rows of numbers into a grid of shaded squares. matrix_cells_figure
// takes the first result that number_matrix accepts and that has more than one entry, labels its
// rows and columns from 1 and hands it to draw_heat_grid. The drawing scales opacity to the
// largest finite magnitude in the grid, so shades compare within one figure and not between
// figures. Numbers in the cells are set dark or white by computing their contrast with the blended
// cell colour.
constexpr size_t kMaxMatrixSide = 40;
// A 12 x 12 grid still gets its numbers; a larger one is shown by shade alone.
constexpr size_t kMaxNumberedCells = 144;
constexpr double kGridLeft = 110;
constexpr double kGridWidth = 394;
constexpr double kGridHeight = 254;
constexpr double kGridTop = 52;

// Rounds count / 16 up, so at most 16 labels are drawn along a side: 16 gives step 1, 17 gives 2
// and 40 gives 3. The floor of 1 keeps the label loops advancing.
size_t label_step(size_t count) { return std::max<size_t>((count + 15) / 16, 1); }

// The standard sRGB decoding of one channel from 0..1 to linear light, which luminance has to be
// summed in.
double channel_luminance(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The relative luminance of a colour 0xRRGGBB laid over white at an opacity.
double luminance_on_white(uint32_t rgb, double opacity) {
  double l = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = static_cast<double>((rgb >> (16 - 8 * k)) & 0xff) / 255.0;
    // Blends the channel with white before decoding it, as the fill is painted: a black channel at
    // opacity 0.5 becomes 0.5.
    l += weights[k] * channel_luminance(1 - opacity + opacity * c);
  }
  return l;
}

// The class of a cell's number: dark (.quonp-ht, #111016) or white
// (.quonp-hw), whichever stands out more from the cell as the light theme
// shows it. The dark theme shows every cell darker and its numbers white.
const char* number_class(bool negative, double opacity) {
  const double cell = luminance_on_white(negative ? 0x7a5cf0 : 0xe0306f, opacity);
  const double dark = luminance_on_white(0x111016, 1);
  // Compares the two WCAG contrast ratios, (lighter + 0.05) / (darker + 0.05). White has luminance
  // 1, hence the 1.05; a tie goes to the dark text.
  return (cell + 0.05) / (dark + 0.05) >= 1.05 / (cell + 0.05) ? "quonp-ht" : "quonp-hw";
}

}  // namespace

std::string tail_label(std::string_view text, size_t n) {
  const size_t chars = char_count(text);
  if (chars <= n) return std::string(text);
  // The cut is counted in characters and turned into a byte offset, so a multi-byte character is
  // not split. With n = 5, "abcdefgh" becomes "..fgh". n must be at least 2, or n - 2 wraps round;
  // at 2 a longer text shrinks to "..".
  return ".." + std::string(text.substr(py::utf8_offset(text, chars - (n - 2))));
}

std::string draw_heat_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view marked_text) {
  std::string svg;
  marked_value_text(svg, marked_text);
  const size_t r = rows.size();
  const size_t c = rows.empty() ? 0 : rows[0].size();
  // The side of a square cell is the tightest of the width, the height and a cap of 70: a 4 x 4
  // grid gets min(98.5, 63.5, 70) = 63.5. Without columns the width sets no limit.
  const double s = std::min({c == 0 ? INFINITY : kGridWidth / static_cast<double>(c),
                             kGridHeight / static_cast<double>(r), 70.0});
  double g = 0;
  for (const std::vector<double>& row : rows) {
    for (double v : row) {
      // Infinite and NaN entries stay out of the maximum; an infinity would flatten the shade of
      // the finite cells.
      if (std::isfinite(v)) g = std::max(g, std::fabs(v));
    }
  }
  const double f = std::clamp(s * 0.32, 8.0, 14.0);
  const bool numbers = r * c <= kMaxNumberedCells;
  // Centres the grid in its area: four columns of 63.5 take 254 of 394, so x0 is 110 + 70 = 180.
  const double x0 = kGridLeft + (kGridWidth - s * static_cast<double>(c)) / 2;
  for (size_t i = 0; i < r; ++i) {
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const double v = rows[i][j];
      const double x = x0 + static_cast<double>(j) * s;
      const double y = kGridTop + static_cast<double>(i) * s;
      // A non-finite entry has no shade or sign to show, so it gets a plain square in its own
      // class and no number.
      if (!std::isfinite(v)) {
        svg += R"(<rect class="quonp-f" x=")" + one_decimal(x) + R"(" y=")" + one_decimal(y) + R"(" width=")" +
               one_decimal(s) + R"(" height=")" + one_decimal(s) + R"("/>)";
        continue;
      }
      // Opacity runs from 0.12 for zero, so that the cell stays visible, to 0.90 for the largest
      // magnitude; half of that gives 0.51. A grid of zeros skips the division by g.
      const double opacity = g > 0 ? 0.12 + 0.78 * std::fabs(v) / g : 0.12;
      // The square is one unit smaller than its cell, which leaves a thin gap between neighbours.
      svg += R"(<rect class=")" + std::string(v < 0 ? "quonp-hn" : "quonp-hp") + R"(" x=")" + one_decimal(x) +
             R"(" y=")" + one_decimal(y) + R"(" width=")" + one_decimal(s - 1) + R"(" height=")" + one_decimal(s - 1) +
             R"(" fill-opacity=")" + two_decimals(opacity) + R"("/>)";
      if (numbers) {
        svg += R"(<text class=")" + std::string(number_class(v < 0, opacity)) + R"(" x=")" + one_decimal(x + s / 2) + R"(" y=")" +
               one_decimal(y + s / 2 + 0.35 * f) + R"(" text-anchor="middle" font-size=")" + no_decimals(f) + R"(">)" +
               escape_xml(num::format_sig(v, 3)) + "</text>";
      }
    }
  }
  const std::string h = no_decimals(std::clamp(s * 0.6, 8.0, 12.0));
  const size_t row_step = label_step(r);
  const size_t column_step = label_step(c);
  for (size_t k = 0; k < row_labels.size(); k += row_step) {
    svg += R"(<text class="quonp-lt" x=")" + one_decimal(x0 - 5) + R"(" y=")" +
           one_decimal(kGridTop + (static_cast<double>(k) + 0.5) * s + 4) + R"(" text-anchor="end" font-size=")" + h +
           R"(">)" + escape_xml(truncate_label(row_labels[k], 10)) + "</text>";
  }
  // Estimates how many characters fit under the columns one label spans, at 7.5 units each: 40
  // columns give s = 9.85 and step 3, so 29.55 / 7.5 rounds down to 3. The result is held between
  // 2, the least tail_label can take, and 8.
  double n = std::floor(s * static_cast<double>(column_step) / 7.5);
  if (n < 3) n = 2;
  if (n > 8) n = 8;
  for (size_t k = 0; k < column_labels.size(); k += column_step) {
    svg += R"(<text class="quonp-lt" x=")" + one_decimal(x0 + (static_cast<double>(k) + 0.5) * s) + R"(" y=")" +
           one_decimal(kGridTop + static_cast<double>(r) * s + 15) + R"(" text-anchor="middle" font-size=")" + h +
           R"(">)" + escape_xml(tail_label(column_labels[k], static_cast<size_t>(n))) + "</text>";
  }
  return svg;
}

std::optional<std::vector<std::vector<double>>> number_matrix(const json::Value& value) {
  if (!value.is_array() || value.items().empty() || value.items().size() > kMaxMatrixSide) return std::nullopt;
  std::vector<std::vector<double>> rows;
  for (const json::Value& item : value.items()) {
    if (!item.is_array()) return std::nullopt;
    std::optional<std::vector<double>> row = numbers_of_list(item.items());
    if (!row) return std::nullopt;
    // The first row fixes the width and must have 1 to 40 entries; later rows are compared with it
    // alone, so a ragged list is refused as a whole.
    if (rows.empty() ? row->empty() || row->size() > kMaxMatrixSide : row->size() != rows[0].size()) {
      return std::nullopt;
    }
    rows.push_back(std::move(*row));
  }
  return rows;
}

std::optional<FigureBody> matrix_cells_figure(const std::vector<ResultQuantity>& quantities,
                                              const std::string& marked_text) {
  for (const ResultQuantity& q : quantities) {
    // Lists with "edge" in their name are the ones network_figure reads as graphs, so they are not
    // drawn as matrices.
    if (q.name.find("edge") != std::string::npos) continue;
    std::optional<std::vector<std::vector<double>>> m = number_matrix(q.value);
    // A 1 x 1 matrix is a single number with nothing to compare its shade to. Reading row 0 is
    // valid because number_matrix returns at least one row.
    if (!m || m->size() * (*m)[0].size() == 1) continue;
    std::vector<std::string> row_labels, column_labels;
    for (size_t i = 1; i <= m->size(); ++i) row_labels.push_back(std::to_string(i));
    for (size_t j = 1; j <= (*m)[0].size(); ++j) column_labels.push_back(std::to_string(j));
    FigureBody body;
    body.svg = draw_heat_grid(*m, row_labels, column_labels, marked_text);
    body.title = computed_caption(q.label.empty() ? q.name : q.label) + " (" +
                 std::to_string(m->size()) + " x " + std::to_string((*m)[0].size()) + ")";
    body.caption =
        "Each cell is one entry of " + q.name + " for your inputs (row by row; shade by size and sign).";
    return body;
  }
  return std::nullopt;
}

}  // namespace figures
