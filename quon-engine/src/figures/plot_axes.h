// The plot area every plotted figure shares (x 96 to 504, y 278 at the
// bottom to 44 at the top) and its primitives: an axis scale and its
// mapping, tick values, the axes with grid lines and tick labels, the
// frame, the axis labels, the marked-value text above the plot, the legend
// row and the path data of a polyline. Each appends SVG text; none fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

inline constexpr double kPlotLeft = 96;
inline constexpr double kPlotRight = 504;
inline constexpr double kPlotTop = 44;
inline constexpr double kPlotBottom = 278;

// One axis: the data range [lo, hi] drawn from px_lo to px_hi, base-10
// logarithmic when `log`.
struct AxisScale {
  double lo = 0;
  double hi = 1;
  double px_lo = 0;
  double px_hi = 1;
  bool log = false;

  // The document coordinate of v; neither clamps nor checks.
  double map(double v) const;
};

struct LegendEntry {
  std::string label;
  std::string css_class;
};

// One point of a polyline; an absent point is a gap.
struct PlotPoint {
  bool present = false;
  double x = 0;
  double y = 0;
};

// The tick values of a scale, ascending.
std::vector<double> tick_step(const AxisScale& scale);
// Ticks with grid lines and labels, the frame, the axis labels and the
// marked text.
void draw_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
               std::string_view x_label, std::string_view y_label, std::string_view marked_text);
// The text of the main result above the plot; nothing when empty.
void marked_value_text(std::string& body, std::string_view text);
// The last four labelled entries in a row, right-aligned at 504.
void draw_legend(std::string& body, const std::vector<LegendEntry>& entries);
// "M{x},{y} L{x},{y} ..." of the drawable points; a gap or a large jump
// across zero starts a new "M".
std::string path_data(const std::vector<PlotPoint>& points, const AxisScale& x, const AxisScale& y);

}  // namespace figures
