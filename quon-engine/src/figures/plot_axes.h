// The plot area every plotted figure shares (x 96 to 504, y 278 at the
// bottom to 44 at the top) and its primitives: an axis scale and its
// mapping, tick values, the axes with grid lines and tick labels, the
// frame, the axis labels, the marked-value text above the plot, the legend
// row and the path data of a polyline. Each appends SVG text; none fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The classes of series 0 to 3: lines, dots, and bars or legend swatches.
inline constexpr const char* kLineClass[] = {"quonp-c", "quonp-c2", "quonp-c3", "quonp-c4"};
inline constexpr const char* kDotClass[] = {"quonp-d", "quonp-d2", "quonp-d3", "quonp-d4"};
inline constexpr const char* kSwatchClass[] = {"quonp-b", "quonp-b2", "quonp-b3", "quonp-b4"};

// A range whose low end is not below its high end, or whose span is not
// finite, opened by 1 (low end 0) or a tenth of the low end's magnitude.
void pad_range(double& lo, double& hi);
// Both ends moved out by 6 % of the span.
void widen(double& lo, double& hi);
// The linear x and y scales of a plane with one unit length on both axes,
// centred on the data's extremes.
std::pair<AxisScale, AxisScale> same_scale_plane(double xmin, double xmax, double ymin, double ymax);

// The tick values of a scale, ascending.
std::vector<double> tick_step(const AxisScale& scale);
// Ticks with grid lines and labels, the frame, the axis labels and the
// marked text.
void draw_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
               std::string_view x_label, std::string_view y_label, std::string_view marked_text);
// The clip path of the plot area and the start of the group it clips;
// the caller closes the group with "</g>".
void open_plot_clip(std::string& body);
// The text of the main result above the plot; nothing when empty.
void marked_value_text(std::string& body, std::string_view text);
// The last four labelled entries in a row, right-aligned at 504.
void draw_legend(std::string& body, const std::vector<LegendEntry>& entries);
// An axis label as the lines it is drawn in, each at most `room` wide in
// the axis labels' type: the whole label when it fits, else `most` (one or
// two) lines
// broken between words with the unit in parentheses kept whole on the
// second; a label too long for two loses words of its description, never
// its unit.
std::vector<std::string> axis_label_lines(std::string_view label, double room, size_t most = 2);
// "M{x},{y} L{x},{y} ..." of the drawable points; a gap or a large jump
// across zero starts a new "M".
std::string path_data(const std::vector<PlotPoint>& points, const AxisScale& x, const AxisScale& y);

}  // namespace figures
