// The two-input grid: a text result solved again over a grid of two inputs'
// values, each cell coloured by the text it gives, the user's pair ringed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/builders.h"
#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/sweep_values.h"
#include "figures/text.h"

namespace figures {

namespace {

// Solves a text result over up to 11 x 11 pairs of values of two inputs and draws a coloured
// rectangle for the pairs that gave a text. The grid is sized from the evaluations left in the
// budget, then solved row by row, each answer kept as an index into a list of distinct texts.
// Drawing waits until the grid is solved, because the numbers of texts and answered cells decide
// whether there is a figure. Cells, axes, ring and legend go into one SVG string in that order, so
// later parts paint over earlier ones.
constexpr uint64_t kMaxCells = 121;
constexpr size_t kMaxSide = 11;
constexpr size_t kMinSide = 5;
constexpr size_t kMaxCategories = 4;
constexpr size_t kMinCells = 8;

struct Cell {
  size_t column = 0;
  size_t row = 0;
  size_t category = 0;
};

AxisScale scale_of(const std::vector<double>& v, double px_lo, double px_hi) {
  // The ends of the list are taken as its extremes, so v must be non-empty and ascending.
  double lo = v.front(), hi = v.back();
  pad_range(lo, hi);
  widen(lo, hi);
  return AxisScale{lo, hi, px_lo, px_hi, false};
}

// The edges of the cell around sample k: halfway to its neighbours, half a
// step beyond the first and the last.
std::pair<double, double> cell_edges(const std::vector<double>& v, size_t k) {
  const size_t n = v.size();
  // A single sample has no neighbour to measure a step from, so its cell has zero width and the
  // drawing loop skips it.
  if (n == 1) return {v[0], v[0]};
  // Neighbouring cells share an edge even when the samples are unevenly spaced: for 1, 2, 4 the
  // cells are 0.5 to 1.5, 1.5 to 3 and 3 to 5.
  const double lower = k == 0 ? v[0] - (v[1] - v[0]) / 2 : (v[k - 1] + v[k]) / 2;
  const double upper = k == n - 1 ? v[k] + (v[k] - v[k - 1]) / 2 : (v[k] + v[k + 1]) / 2;
  return {lower, upper};
}

}  // namespace

// Picks k values at evenly spread positions and keeps the first and the last: 8 values cut to 5
// come from positions 0, 1, 3, 5 and 7. A list longer than k needs a k other than 1, since k - 1
// is the divisor; grid_figure passes at least 5.
std::vector<double> thin_values(const std::vector<double>& values, size_t k) {
  const size_t n = values.size();
  if (k >= n) return values;
  std::vector<double> out;
  for (size_t i = 0; i < k; ++i) out.push_back(values[i * (n - 1) / (k - 1)]);
  return out;
}

std::optional<std::string> named_result_text(const std::vector<ResultQuantity>& quantities,
                                             const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const ResultQuantity* q = find_quantity(quantities, *name);
  return q != nullptr ? yes_no(q->value) : std::nullopt;
}

std::optional<FigureBody> grid_figure(FigureBudget& budget, const PlanContext& context, const VariedQuantity& a,
                                      const VariedQuantity& b) {
  const uint64_t left = evaluations_left(budget);
  // Plans on 60 percent of the evaluations left, but on up to 25 when that share is smaller, which
  // is just enough for a 5 x 5 grid. With 100 left, m is 60 and the side 7; with 30 left, m is 25
  // and the side 5; with 24 left, the side would be 4 and there is no figure.
  const uint64_t m = std::min(std::max(std::min<uint64_t>(left, 25), static_cast<uint64_t>(0.6 * static_cast<double>(left))),
                              kMaxCells);
  const size_t s = static_cast<size_t>(std::sqrt(static_cast<double>(m)));
  if (s < kMinSide) return std::nullopt;
  const size_t side = std::min(s, kMaxSide);
  // Thinning to side keeps the grid within side x side cells, and so within m evaluations, however
  // many samples come back.
  const std::vector<double> av = thin_values(sample_values(a, side - 1), side);
  const std::vector<double> bv = thin_values(sample_values(b, side - 1), side);
  if (av.empty() || bv.empty()) return std::nullopt;

  std::vector<std::string> categories;
  std::vector<Cell> cells;
  for (size_t j = 0; j < bv.size(); ++j) {
    for (size_t i = 0; i < av.size(); ++i) {
      std::optional<engine::Solution> r =
          evaluate_variant(budget, build_variant(build_variant(context.inputs, a, av[i]), b, bv[j]));
      // A pair without a solution or without a text adds no cell, and its place in the grid stays
      // blank.
      if (!r || !a.text_result) continue;
      const std::optional<std::string> text =
          named_result_text(result_quantities(*budget.model, budget.key, *r), a.text_result);
      if (!text) continue;
      auto at = std::find(categories.begin(), categories.end(), *text);
      if (at == categories.end()) {
        // A fifth distinct text gives up the whole figure, because there are four colours to tell
        // the answers apart.
        if (categories.size() >= kMaxCategories) return std::nullopt;
        categories.push_back(*text);
        at = categories.end() - 1;
      }
      cells.push_back(Cell{i, j, static_cast<size_t>(at - categories.begin())});
    }
  }
  // One text everywhere shows no boundary, and fewer than 8 answered cells are too sparse to read.
  // Passing this test also means that a.text_result is set, which the title relies on when it
  // dereferences it.
  if (categories.size() < 2 || cells.size() < kMinCells) return std::nullopt;

  std::vector<size_t> slots;
  for (const std::string& c : categories) slots.push_back(context.cases.slot(c));
  const AxisScale xs = scale_of(av, kPlotLeft, kPlotRight);
  // The low end maps to the bottom of the plot, so larger values of b lie higher and a cell's
  // upper edge becomes its top.
  const AxisScale ys = scale_of(bv, kPlotBottom, kPlotTop);
  std::string svg;
  for (const Cell& c : cells) {
    const auto [a_lower, a_upper] = cell_edges(av, c.column);
    const auto [b_lower, b_upper] = cell_edges(bv, c.row);
    // The outer cells reach half a step past the samples, so each side is cut off at the plot's
    // border.
    const double left_x = std::max(xs.map(a_lower), kPlotLeft);
    const double right_x = std::min(xs.map(a_upper), kPlotRight);
    const double top = std::max(ys.map(b_upper), kPlotTop);
    const double bottom = std::min(ys.map(b_lower), kPlotBottom);
    // Written as a negated test so that a NaN coordinate is skipped along with an empty rectangle.
    if (!(right_x > left_x && bottom > top)) continue;
    svg += R"(<rect class=")" + std::string(kSwatchClass[slots[c.category] % 4]) + R"(" x=")" + one_decimal(left_x) + R"(" y=")" +
           one_decimal(top) + R"(" width=")" + one_decimal(right_x - left_x) + R"(" height=")" +
           one_decimal(bottom - top) + R"("/>)";
  }
  draw_axes(svg, xs, ys, varied_axis_label(a), varied_axis_label(b), context.marked_text);
  const std::string cx = one_decimal(xs.map(a.value));
  const std::string cy = one_decimal(ys.map(b.value));
  // The ring: a dark line on a white halo, seen on light and dark cells alike.
  svg += R"(<circle class="quonp-rh" cx=")" + cx + R"(" cy=")" + cy + R"(" r="8"/><circle class="quonp-r" cx=")" + cx +
         R"(" cy=")" + cy + R"(" r="8"/><circle class="quonp-m" cx=")" + cx + R"(" cy=")" + cy + R"(" r="4"/>)";
  std::vector<LegendEntry> legend;
  // The key in the order of the colours, the same in every figure.
  std::vector<size_t> by_slot(categories.size());
  for (size_t k = 0; k < by_slot.size(); ++k) by_slot[k] = k;
  // Sorts positions rather than the texts themselves, so that categories and slots stay aligned
  // with the indices stored in the cells.
  std::sort(by_slot.begin(), by_slot.end(), [&](size_t x, size_t y) { return slots[x] < slots[y]; });
  for (size_t k : by_slot) legend.push_back(LegendEntry{categories[k], kSwatchClass[slots[k] % 4]});
  draw_legend(svg, legend);

  const std::string shown = capitalize_first(quantity_display_name(context.quantities, *a.text_result));
  FigureBody body;
  body.svg = std::move(svg);
  body.title = shown + " over " + varied_name(a) + " and " + varied_name(b);
  // The first number counts the cells that gave a text, the product the whole grid, so the two
  // differ when some cells are blank.
  body.caption = shown + " for " + std::to_string(cells.size()) + " " + std::to_string(av.size()) + " x " +
                 std::to_string(bv.size()) + " combinations of " + varied_name(a) + " and " + varied_name(b) +
                 " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                 named_result_text(context.quantities, a.text_result).value_or("") +
                 ". Blank cells admit no answer.";
  return body;
}

}  // namespace figures
