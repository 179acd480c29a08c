// Drawing a bar chart.
#include "figures/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

namespace {

// Compared with categories times series: eight categories of two series still get value labels,
// nine do not.
constexpr size_t kMaxValueLabels = 16;
constexpr size_t kLabelledSlots = 14;
constexpr double kLogRatio = 10000;

}  // namespace

std::string draw_bars(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                      std::string_view marked_text) {
  bool any = false;
  double ymin = INFINITY, ymax = -INFINITY;
  for (const BarSeries& s : series) {
    for (const std::optional<double>& v : s.values) {
      if (!v) continue;
      // Set before the not-a-number test, so a chart whose present values are all not-a-number
      // still gets its axes and category labels, only without bars.
      any = true;
      if (std::isnan(*v)) continue;
      ymin = std::min(ymin, *v);
      ymax = std::max(ymax, *v);
    }
  }
  if (categories.empty() || !any) return std::string();

  // A logarithmic axis needs every value above zero and a wide spread: 0.01 to 200 is a ratio of
  // 20000 and qualifies, 0 to 200 stays linear.
  const bool log = ymin > 0 && ymax / ymin > kLogRatio;
  double lo = 0, hi = 0;
  if (log) {
    lo = ymin / 1.3;
    hi = (ymax > ymin ? ymax : 10 * ymin) * 1.3;
  } else {
    double top = std::max(ymax, 0.0), bottom = std::min(ymin, 0.0);
    // When every value is zero or not a number, top and bottom are both 0 and the axis would have
    // no height; the padding makes it -1 to 1.
    if (!(top > bottom) || !std::isfinite(top - bottom)) {
      const double pad = bottom == 0 ? 1.0 : 0.1 * std::fabs(ymin);
      bottom -= pad;
      top += pad;
    }
    lo = bottom;
    hi = top;
    widen(lo, hi);
  }
  const AxisScale y{lo, hi, kPlotBottom, kPlotTop, log};
  std::string svg;
  draw_axes(svg, std::nullopt, y, x_label, y_label, marked_text);

  const size_t n = categories.size();
  const size_t m = std::max<size_t>(series.size(), 1);
  const double slot = (kPlotRight - kPlotLeft) / static_cast<double>(n);
  // The bars of a slot share 78 percent of it, each at most 60 wide. A slot of 100 with two series
  // gives d = 39 and, one unit being left as a gap, bars 38 wide.
  const double d = std::min(0.78 * slot / static_cast<double>(m), 60.0);
  const double width = std::max(d - 1, 1.0);
  // Zero has no place on a logarithmic axis, so bars there rise from the bottom of the plot.
  const double base = log ? kPlotBottom : y.map(0);
  const bool value_labels = n * m <= kMaxValueLabels;
  // Rounds n / 14 up so that at most 14 categories are labelled: 30 categories give 3, which
  // labels slots 0, 3, 6 and so on.
  const size_t every = std::max<size_t>((n + kLabelledSlots - 1) / kLabelledSlots, 1);
  const size_t cut = n < 9 ? 12 : 6;
  const bool highlighting = series.size() == 1 && !highlighted.empty();
  for (size_t l = 0; l < n; ++l) {
    const double cx = kPlotLeft + (static_cast<double>(l) + 0.5) * slot;
    for (size_t s = 0; s < series.size(); ++s) {
      if (l >= series[s].values.size() || !series[s].values[l]) continue;
      const double v = *series[s].values[l];
      if (log && !(v > 0)) continue;
      const double py = y.map(v);
      if (!std::isfinite(py)) continue;  // a not-a-number value has no height
      // Centres the group on the slot: with two series and d = 39 the bars start at cx - 39 and at
      // cx.
      const double x = cx - static_cast<double>(m) * d / 2 + static_cast<double>(s) * d;
      // SVG y grows downward, so the smaller coordinate is the upper edge: the value's for a
      // positive bar, the base line's for a negative one.
      const double top = std::min(py, base);
      // The minimum keeps a bar for zero visible as a thin line.
      const double height = std::max(std::fabs(py - base), 0.5);
      // The classes repeat after four, so the fifth series looks like the first; the legend below
      // uses the same rule and must stay in step.
      const char* css = kSwatchClass[s % 4];
      if (highlighting) {
        css = std::find(highlighted.begin(), highlighted.end(), l) != highlighted.end() ? kSwatchClass[0]
                                                                                         : kSwatchClass[3];
      }
      svg += R"(<rect class=")" + std::string(css) + R"(" x=")" + one_decimal(x) + R"(" y=")" + one_decimal(top) +
             R"(" width=")" + one_decimal(width) + R"(" height=")" + one_decimal(height) + R"("/>)";
      if (value_labels) {
        // The label sits above a bar that rises and below one that hangs from zero, and is never
        // placed higher than y = 55.
        double ly = v >= 0 || log ? top - 4 : top + height + 13;
        ly = std::max(ly, 55.0);
        svg += R"(<text class="quonp-bt" x=")" + one_decimal(x + d / 2) + R"(" y=")" + one_decimal(ly) +
               R"(" text-anchor="middle">)" + escape_xml(num::format_sig(v, 4)) + "</text>";
      }
    }
    if (l % every == 0) {
      svg += R"(<text class="quonp-t" x=")" + one_decimal(cx) + R"(" y="298" text-anchor="middle">)" +
             escape_xml(truncate_label(categories[l], cut)) + "</text>";
    }
  }
  if (series.size() > 1) {
    std::vector<LegendEntry> legend;
    for (size_t s = 0; s < series.size(); ++s) legend.push_back(LegendEntry{series[s].label, kSwatchClass[s % 4]});
    draw_legend(svg, legend);
  }
  return svg;
}

std::string highlighted_bars(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<size_t> users_choice, std::string_view x_label, std::string_view y_label,
                             std::string_view marked_text) {
  std::vector<size_t> highlighted;
  if (users_choice) highlighted.push_back(*users_choice);
  return draw_bars(categories, {series}, highlighted, x_label, y_label, marked_text);
}

}  // namespace figures
