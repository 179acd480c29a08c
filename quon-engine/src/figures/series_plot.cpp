// Drawing a series plot: scales, bands, lines, dots, legend and marker.
#include "figures/series_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "figures/svg_document.h"
#include "figures/text.h"
#include "figures/text_width.h"

namespace figures {

namespace {

constexpr const char* kBandClass[] = {"quonp-s", "quonp-s2", "quonp-s3", "quonp-s4"};

constexpr size_t kDotsUpTo = 12;
constexpr size_t kMaxDots = 64;

AxisScale x_scale(double x_lo, double x_hi, bool discrete, bool log_x) {
  const bool log = log_x && x_lo > 0 && x_hi > x_lo;
  const bool wide = x_lo == x_hi || discrete;
  double lo = x_lo, hi = x_hi;
  if (log) {
    if (wide) {
      lo = x_lo / 1.3;
      hi = x_hi * 1.3;
    }
  } else {
    pad_range(lo, hi);
    if (wide) widen(lo, hi);
  }
  return AxisScale{lo, hi, kPlotLeft, kPlotRight, log};
}

bool nan_last(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

std::optional<AxisScale> y_scale(const std::vector<double>& ys, const std::optional<std::pair<double, double>>& marked) {
  double ymin = INFINITY, ymax = -INFINITY;
  for (double y : ys) {
    if (std::isnan(y)) continue;
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  if (ymin > ymax) return std::nullopt;  // no number among them
  if (ymin > 0 && ymax / ymin > 1000) {
    return AxisScale{ymin / 1.3, (ymax > ymin ? ymax : 10 * ymin) * 1.3, kPlotBottom, kPlotTop, true};
  }
  const size_t n = ys.size();
  if (n > 9) {
    std::vector<double> sorted = ys;
    std::sort(sorted.begin(), sorted.end(), nan_last);
    const double q10 = sorted[n / 10];
    const double q90 = sorted[9 * n / 10];
    const double iqr = q90 - q10;
    if (q90 > q10 && ymax - ymin > 8 * iqr) {
      ymin = std::max(ymin, q10 - iqr);
      ymax = std::min(ymax, q90 + iqr);
      if (marked && !std::isnan(marked->second)) {
        ymin = std::min(ymin, marked->second);
        ymax = std::max(ymax, marked->second);
      }
    }
  }
  pad_range(ymin, ymax);
  widen(ymin, ymax);
  return AxisScale{ymin, ymax, kPlotBottom, kPlotTop, false};
}

// A rectangle in document coordinates.
struct Box {
  double x0, y0, x1, y1;
};

bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Draws the shaded stretches, each in its label's colour slot; gives the
// labels with their slots in the order of the slots.
std::vector<std::pair<std::string, size_t>> draw_bands(std::string& body, const std::vector<BandSample>& bands,
                                                       const AxisScale& xs) {
  std::vector<std::pair<std::string, size_t>> labels;
  auto note = [&labels](const BandSample& b) {
    for (const auto& seen : labels) {
      if (seen.first == *b.label) return;
    }
    labels.emplace_back(*b.label, b.slot);
  };
  size_t i = 0;
  while (i < bands.size()) {
    if (!bands[i].label) {
      ++i;
      continue;
    }
    size_t k = i;
    while (k + 1 < bands.size() && bands[k + 1].label == bands[i].label) ++k;
    note(bands[i]);
    const size_t number = bands[i].slot;
    const double left_x = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2;
    const double right_x = k + 1 < bands.size() ? (bands[k].x + bands[k + 1].x) / 2 : bands[k].x;
    const double left = std::max(xs.map(left_x), kPlotLeft);
    const double right = std::min(xs.map(right_x), kPlotRight);
    if (right > left) {
      body += std::string(R"(<rect class=")") + kBandClass[number % 4] + R"(" x=")" + one_decimal(left) +
              R"(" y="44" width=")" + one_decimal(right - left) + R"(" height="234"/>)";
    }
    i = k + 1;
  }
  std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return labels;
}

// The plotted lines in document coordinates, as the segments a label must
// not cross.
struct Segment {
  double x0, y0, x1, y1;
};

std::vector<Segment> plotted_segments(const std::vector<PlotSeries>& series, const AxisScale& xs,
                                      const AxisScale& ys) {
  std::vector<Segment> out;
  for (const PlotSeries& s : series) {
    bool have = false;
    double px = 0, py = 0;
    for (const PlotPoint& p : s.points) {
      const bool drawn = p.present && !(xs.log && !(p.x > 0)) && !(ys.log && !(p.y > 0));
      const double x = drawn ? xs.map(p.x) : 0, y = drawn ? ys.map(p.y) : 0;
      if (!drawn || !std::isfinite(x) || !std::isfinite(y)) {
        have = false;
        continue;
      }
      if (have) out.push_back(Segment{px, py, x, y});
      px = x;
      py = y;
      have = true;
    }
  }
  return out;
}

// Whether a segment meets a box (clipped to it by the parametric method).
bool crosses(const Segment& s, const Box& b) {
  double t0 = 0, t1 = 1;
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x0 - b.x0, b.x1 - s.x0, s.y0 - b.y0, b.y1 - s.y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The bands' key, one row per label (at most four): in the first corner of
// the plot (lower left, upper left, upper right, lower right), else the
// first place inside it, where no plotted line passes and the user's point
// stays uncovered; with no such place, where it crosses the fewest lines.
// Gives the key's box.
std::optional<Box> draw_key(std::string& body, const std::vector<std::pair<std::string, size_t>>& labels,
                            const std::vector<Segment>& lines, const std::optional<Box>& marker) {
  const size_t shown = std::min<size_t>(labels.size(), 4);
  if (shown == 0) return std::nullopt;
  std::vector<std::string> texts;
  double widest = 0;
  for (size_t k = 0; k < shown; ++k) {
    texts.push_back(truncate_label(labels[k].first, 40));
    widest = std::max(widest, text_width(texts.back(), 13, Face::Sans));
  }
  // A row's swatch is 12 wide and its text starts 16 in; rows stand 16
  // apart, the first baseline 11 below the key's top.
  const double width = 16 + widest, height = 16 * static_cast<double>(shown);
  auto box_at = [&](double left, double top) { return Box{left - 3, top - 2, left + width + 3, top + height + 1}; };
  const double left_most = kPlotLeft + 8, right_most = kPlotRight - 4 - width;
  const double top_most = kPlotTop + 6, bottom_most = kPlotBottom - 5 - height;
  std::vector<std::pair<double, double>> places{
      {left_most, bottom_most}, {left_most, top_most}, {right_most, top_most}, {right_most, bottom_most}};
  for (double top = top_most; top <= bottom_most; top += 8) {
    for (double left = left_most; left <= right_most; left += 8) places.emplace_back(left, top);
  }
  std::pair<double, double> best = places.front();
  size_t fewest = SIZE_MAX;
  for (const auto& [left, top] : places) {
    if (left > right_most) continue;  // a key wider than the plot keeps the first place
    const Box b = box_at(left, top);
    if (marker && overlap(b, *marker)) continue;
    size_t crossed = 0;
    for (const Segment& s : lines) crossed += crosses(s, b);
    if (crossed < fewest) {
      fewest = crossed;
      best = {left, top};
    }
    if (crossed == 0) break;
  }
  const auto [left, top] = best;
  // On a panel of the card's colour, so that each swatch shows its band's
  // colour and not its blend with the stretch behind it.
  const Box panel = box_at(left, top);
  body += R"(<rect class="quonp-kb" x=")" + one_decimal(panel.x0) + R"(" y=")" + one_decimal(panel.y0) +
          R"(" width=")" + one_decimal(panel.x1 - panel.x0) + R"(" height=")" + one_decimal(panel.y1 - panel.y0) +
          R"(" rx="3"/>)";
  for (size_t k = 0; k < shown; ++k) {
    const double y = top + 11 + 16 * static_cast<double>(k);
    body += std::string(R"(<rect class=")") + kBandClass[labels[k].second % 4] + R"(" x=")" + one_decimal(left) + R"(" y=")" +
            one_decimal(y - 9) + R"(" width="12" height="10"/><text class="quonp-lt" x=")" + one_decimal(left + 16) +
            R"(" y=")" + one_decimal(y) + R"(">)" + escape_xml(texts[k]) + "</text>";
  }
  return panel;
}

// The marker and its label. The label goes to the first of the places
// around the marker (right or left of it, above or below it, then further
// off) where it stays inside the plot, clear of the bands' key, and crosses
// no plotted line; with none such, to the nearest such place in rows
// further up or down (beside the marker, centred on it, or against either
// side of the plot); with none at all, to the place inside the plot that
// crosses the fewest.
void draw_marker(std::string& body, double mx, double my, std::string_view marked_label,
                 const std::vector<Segment>& lines, const std::optional<Box>& key) {
  const std::string label = truncate_label(marked_label, 40);
  const double w = 9.0 * static_cast<double>(char_count(label));
  // The text's box about its baseline at 15 px: 12 up, 4 down.
  struct Place {
    double tx, ty;
    const char* anchor;
  };
  std::vector<Place> places;
  const double centred = std::clamp(mx, kPlotLeft + w / 2 + 2, kPlotRight - w / 2 - 2);
  for (double up : {10.0, 30.0, 50.0}) {
    places.push_back({mx + 10, my - up, "start"});
    places.push_back({mx + 10, my + 12 + up, "start"});
    places.push_back({mx - 10, my - up, "end"});
    places.push_back({mx - 10, my + 12 + up, "end"});
    places.push_back({centred, my - up - 6, "middle"});
    places.push_back({centred, my + 18 + up, "middle"});
  }
  for (double off = 70; off <= kPlotBottom - kPlotTop + 20; off += 8) {
    for (double ty : {my + 12 + off, my - off}) {
      places.push_back({mx + 10, ty, "start"});
      places.push_back({mx - 10, ty, "end"});
      places.push_back({centred, ty, "middle"});
      places.push_back({kPlotLeft + 4, ty, "start"});
      places.push_back({kPlotRight - 4, ty, "end"});
    }
  }
  auto box_of = [&](const Place& p) {
    const double x0 = p.anchor[0] == 's' ? p.tx : p.anchor[0] == 'e' ? p.tx - w : p.tx - w / 2;
    return Box{x0 - 2, p.ty - 14, x0 + w + 2, p.ty + 6};
  };
  const Box marker{mx - 7, my - 7, mx + 7, my + 7};
  const Place* best = nullptr;
  size_t fewest = SIZE_MAX;
  for (const Place& p : places) {
    const Box b = box_of(p);
    if (b.x0 < kPlotLeft || b.x1 > kPlotRight || b.y0 < kPlotTop || b.y1 > kPlotBottom) continue;
    if (overlap(b, marker) || (key && overlap(b, *key))) continue;
    size_t crossed = 0;
    for (const Segment& s : lines) crossed += crosses(s, b);
    if (crossed < fewest) {
      fewest = crossed;
      best = &p;
    }
    if (crossed == 0) break;
  }
  const Place fallback{std::clamp(300.0, kPlotLeft + w / 2, kPlotRight - w / 2), my < 74 ? my + 22 : my - 10,
                       "middle"};
  const Place& at = best != nullptr ? *best : fallback;
  body += R"(<circle class="quonp-m" cx=")" + one_decimal(mx) + R"(" cy=")" + one_decimal(my) +
          R"(" r="6"/><text class="quonp-mt" x=")" + one_decimal(at.tx) + R"(" y=")" + one_decimal(at.ty) +
          R"(" text-anchor=")" + at.anchor + R"(">)" + escape_xml(label) + "</text>";
}

}  // namespace

std::string draw_series(const std::vector<PlotSeries>& series, const std::vector<BandSample>& bands, double x_lo,
                        double x_hi, std::string_view x_label, std::string_view y_label,
                        const std::optional<std::pair<double, double>>& marked_point, std::string_view marked_label,
                        std::string_view marked_text, bool discrete, bool log_x) {
  const AxisScale xs = x_scale(x_lo, x_hi, discrete, log_x);
  std::vector<double> ys;
  for (const PlotSeries& s : series) {
    for (const PlotPoint& p : s.points) {
      if (p.present) ys.push_back(p.y);
    }
  }
  if (marked_point) ys.push_back(marked_point->second);
  const std::optional<AxisScale> yscale = ys.empty() ? std::nullopt : y_scale(ys, marked_point);

  std::string body;
  const std::vector<std::pair<std::string, size_t>> band_labels = draw_bands(body, bands, xs);
  draw_axes(body, xs, yscale, x_label, y_label, marked_text);
  const std::vector<Segment> lines = yscale ? plotted_segments(series, xs, *yscale) : std::vector<Segment>();
  const bool marker_drawn = yscale && marked_point && (marked_point->second > 0 || !yscale->log);
  double mx = 0, my = 0;
  std::optional<Box> marker_box;
  if (marker_drawn) {
    mx = xs.map(marked_point->first);
    my = yscale->map(marked_point->second);
    marker_box = Box{mx - 7, my - 7, mx + 7, my + 7};
  }
  if (yscale) {
    open_plot_clip(body);
    for (size_t s = 0; s < series.size(); ++s) {
      const std::string d = path_data(series[s].points, xs, *yscale);
      if (!d.empty()) body += std::string(R"(<path class=")") + kLineClass[s % 4] + R"(" d=")" + d + R"("/>)";
      const size_t present = std::count_if(series[s].points.begin(), series[s].points.end(),
                                           [](const PlotPoint& p) { return p.present; });
      if (!discrete && present > kDotsUpTo) continue;
      size_t dots = 0;
      for (const PlotPoint& p : series[s].points) {
        if (!p.present) continue;
        if (dots++ >= kMaxDots) break;
        if (yscale->log && !(p.y > 0)) continue;
        body += std::string(R"(<circle class=")") + kDotClass[s % 4] + R"(" cx=")" + one_decimal(xs.map(p.x)) +
                R"(" cy=")" + one_decimal(yscale->map(p.y)) + R"(" r="3"/>)";
      }
    }
    body += "</g>";
  }
  const std::optional<Box> key = draw_key(body, band_labels, lines, marker_box);
  if (yscale) {
    if (series.size() > 1) {
      std::vector<LegendEntry> legend;
      for (size_t s = 0; s < series.size(); ++s) legend.push_back(LegendEntry{series[s].label, kSwatchClass[s % 4]});
      draw_legend(body, legend);
    }
    if (marker_drawn) draw_marker(body, mx, my, marked_label, lines, key);
  } else if (marked_point) {
    const std::string at = one_decimal(xs.map(marked_point->first));
    body += R"(<line class="quonp-k" x1=")" + at + R"(" y1="44" x2=")" + at + R"(" y2="278"/>)";
  }
  return body;
}

}  // namespace figures
