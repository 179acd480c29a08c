// The plot frame, axes, ticks, legend and polyline paths.
#include "figures/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

double AxisScale::map(double v) const {
  const double t = log ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo)) : (v - lo) / (hi - lo);
  return px_lo + t * (px_hi - px_lo);
}

namespace {

constexpr size_t kMaxLinearTicks = 12;
// 0.6 of the plot height: a jump across zero larger than this is a pole,
// not a steep stretch of one curve.
constexpr double kPoleJump = 140.4;

int32_t saturating_i32(double x) {
  if (std::isnan(x)) return 0;
  if (x <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (x >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(x);
}

std::vector<double> linear_ticks(const AxisScale& s) {
  const double span = s.hi - s.lo;
  if (!(std::isfinite(span) && span > 0)) return {s.lo};
  const double raw = span / 5;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  const double step = f < 1.5 ? p : f < 3 ? 2 * p : f < 7 ? 5 * p : 10 * p;
  const double eps = 1e-9 * step;
  std::vector<double> ticks;
  for (double t = std::ceil(s.lo / step) * step; t <= s.hi + eps && ticks.size() < kMaxLinearTicks; t += step) {
    ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
  }
  return ticks;
}

std::vector<double> log_ticks(const AxisScale& s) {
  const int64_t e0 = saturating_i32(std::ceil(std::log10(s.lo)));
  const int64_t e1 = saturating_i32(std::floor(std::log10(s.hi)));
  if (e1 < e0) return {s.lo * std::sqrt(s.hi / s.lo)};
  int64_t n = e1 - e0 + 1;
  if (n < 2) n = 1;
  const int64_t step = std::max<int64_t>((n + 5) / 6, 1);
  std::vector<double> ticks;
  for (int64_t e = e0; e <= e1; e += step) ticks.push_back(std::pow(10.0, static_cast<double>(e)));
  return ticks;
}

}  // namespace

void pad_range(double& lo, double& hi) {
  if (lo < hi && std::isfinite(hi - lo)) return;
  const double pad = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
  lo -= pad;
  hi += pad;
}

void widen(double& lo, double& hi) {
  const double d = 0.06 * (hi - lo);
  lo -= d;
  hi += d;
}

std::pair<AxisScale, AxisScale> same_scale_plane(double xmin, double xmax, double ymin, double ymax) {
  const double s = std::max({xmax - xmin, ymax - ymin, 1e-300});
  const double cx = (xmin + xmax) * 0.5, cy = (ymin + ymax) * 0.5;
  const double h = 0.58 * s;
  const double w = (kPlotRight - kPlotLeft) * h / (kPlotBottom - kPlotTop);
  double xlo = cx - w, xhi = cx + w, ylo = cy - h, yhi = cy + h;
  pad_range(xlo, xhi);
  pad_range(ylo, yhi);
  return {AxisScale{xlo, xhi, kPlotLeft, kPlotRight, false}, AxisScale{ylo, yhi, kPlotBottom, kPlotTop, false}};
}

std::vector<double> tick_step(const AxisScale& scale) { return scale.log ? log_ticks(scale) : linear_ticks(scale); }

void draw_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
               std::string_view x_label, std::string_view y_label, std::string_view marked_text) {
  if (x) {
    for (double t : tick_step(*x)) {
      const std::string px = one_decimal(x->map(t));
      body += R"(<line class="quonp-g" x1=")" + px + R"(" y1="44" x2=")" + px + R"(" y2="278"/><text class="quonp-t" x=")" +
              px + R"(" y="298" text-anchor="middle">)" + escape_xml(num::format_sig(t, 4)) + "</text>";
    }
  }
  if (y) {
    for (double t : tick_step(*y)) {
      const double py = y->map(t);
      body += R"(<line class="quonp-g" x1="96" y1=")" + one_decimal(py) + R"(" x2="504" y2=")" + one_decimal(py) +
              R"("/><text class="quonp-t" x="90" y=")" + one_decimal(py + 5) + R"(" text-anchor="end">)" +
              escape_xml(num::format_sig(t, 4)) + "</text>";
    }
  }
  body += R"(<rect class="quonp-f" x="96" y="44" width="408" height="234"/>)";
  if (!x_label.empty()) {
    body += R"(<text class="quonp-l" x="300.0" y="326" text-anchor="middle">)" +
            escape_xml(truncate_label(x_label, 62)) + "</text>";
  }
  if (!y_label.empty()) {
    body += R"~(<text class="quonp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)~" +
            escape_xml(truncate_label(y_label, 34)) + "</text>";
  }
  marked_value_text(body, marked_text);
}

void open_plot_clip(std::string& body) {
  body += R"(<clipPath id=")";
  body += kClipPlaceholder;
  body += R"("><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#)";
  body += kClipPlaceholder;
  body += ")\">";
}

void marked_value_text(std::string& body, std::string_view text) {
  if (text.empty()) return;
  body += R"(<text class="quonp-mt" x="96" y="20">)" + escape_xml(text) + "</text>";
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
  double right = kPlotRight;
  int drawn = 0;
  for (size_t k = entries.size(); k-- > 0 && drawn < 4;) {
    if (entries[k].label.empty()) continue;
    const std::string label = truncate_label(entries[k].label, 22);
    const double x = right - (7.0 * static_cast<double>(char_count(label)) + 22);
    body += R"(<rect class=")" + entries[k].css_class + R"(" x=")" + one_decimal(x) +
            R"(" y="28" width="12" height="10"/><text class="quonp-lt" x=")" + one_decimal(x + 16) + R"(" y="37">)" +
            escape_xml(label) + "</text>";
    right = x;
    ++drawn;
  }
}

std::string path_data(const std::vector<PlotPoint>& points, const AxisScale& x, const AxisScale& y) {
  std::string d;
  bool after_gap = true;
  bool have_previous = false;
  double previous_y = 0, previous_py = 0;
  for (const PlotPoint& p : points) {
    bool drawable = p.present && !(x.log && !(p.x > 0)) && !(y.log && !(p.y > 0));
    double px = 0, py = 0;
    if (drawable) {
      px = x.map(p.x);
      py = y.map(p.y);
      drawable = std::isfinite(px) && std::isfinite(py);
    }
    if (!drawable) {
      after_gap = true;
      continue;
    }
    const bool pole = have_previous && previous_y * p.y < 0 && std::fabs(py - previous_py) > kPoleJump;
    d += (after_gap || pole) ? "M" : "L";
    d += one_decimal(px) + "," + one_decimal(py) + " ";
    after_gap = false;
    have_previous = true;
    previous_y = p.y;
    previous_py = py;
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

}  // namespace figures
