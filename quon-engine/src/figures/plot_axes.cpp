// The plot frame, axes, ticks, legend and polyline paths.
#include "figures/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "figures/svg_document.h"
#include "figures/text.h"
#include "figures/text_width.h"
#include "num/text.h"
#include "text/unicode.h"
#include "text/utf8.h"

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

// The room of an axis label: the x label is centred under the plot (at
// 300) and stays 4 units inside the drawing; the y label runs along the
// plot's height, centred on it.
constexpr double kXLabelRoom = 2 * (520 - 4 - 300);
constexpr double kYLabelRoom = 2 * (161 - 4);
constexpr double kLabelPx = 15;
// A legend entry: its swatch and the space after it, the label's type, and
// the gap between one entry's label and the next entry's swatch.
constexpr double kLegendSwatch = 16;
constexpr double kLegendPx = 13;
constexpr double kLegendGap = 12;

double label_width(std::string_view text) { return text_width(text, kLabelPx, Face::Bold); }

// The words of a text, split at spaces.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
    ++i;
  }
  return out;
}

// The text, or as many of its first characters as fit with "..." after them.
std::string cut_to_fit(std::string_view text, double room) {
  if (label_width(text) <= room) return std::string(text);
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    text::decode_utf8(text, next);
    if (label_width(std::string(text.substr(0, next)) + "...") > room) break;
    i = next;
  }
  return std::string(py::trim_space(text.substr(0, i))) + "...";
}

std::string joined(const std::vector<std::string_view>& words, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) {
    if (k > from) out += ' ';
    out += words[k];
  }
  return out;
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
  double widest_tick = 0;
  if (y) {
    for (double t : tick_step(*y)) {
      const double py = y->map(t);
      const std::string label = num::format_sig(t, 4);
      widest_tick = std::max(widest_tick, text_width(label, 14, Face::Mono));
      body += R"(<line class="quonp-g" x1="96" y1=")" + one_decimal(py) + R"(" x2="504" y2=")" + one_decimal(py) +
              R"("/><text class="quonp-t" x="90" y=")" + one_decimal(py + 5) + R"(" text-anchor="end">)" +
              escape_xml(label) + "</text>";
    }
  }
  body += R"(<rect class="quonp-f" x="96" y="44" width="408" height="234"/>)";
  if (!x_label.empty()) {
    const std::vector<std::string> lines = axis_label_lines(x_label, kXLabelRoom);
    // One line below the tick labels, or two that reach the drawing's foot.
    double y = lines.size() == 1 ? 326 : 318;
    for (const std::string& line : lines) {
      body += R"(<text class="quonp-l" x="300.0" y=")" + plain_number(y) + R"(" text-anchor="middle">)" +
              escape_xml(line) + "</text>";
      y += 16;
    }
  }
  if (!y_label.empty()) {
    // A second line, 16 right of the first, only where it stays clear of
    // the widest tick label (its letters reach 4 beyond their baseline).
    const bool two = 90 - widest_tick >= 30 + 4 + 4;
    const std::vector<std::string> lines = axis_label_lines(y_label, kYLabelRoom, two ? 2 : 1);
    double x = lines.size() == 1 ? 16 : 14;
    for (const std::string& line : lines) {
      body += R"~(<text class="quonp-l" transform="translate()~" + plain_number(x) +
              R"~(,161.0) rotate(-90)" text-anchor="middle">)~" + escape_xml(line) + "</text>";
      x += 16;
    }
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
  // Over the plot; a longer text starts further left, and one wider than
  // the drawing is set smaller, so that none runs past its edge.
  const double width = text_width(text, 15, Face::Mono);
  const double room = 520 - 2 * 4;
  std::string at = "96";
  std::string size;
  if (96 + width > 520 - 4) {
    at = one_decimal(std::max(4.0, 520 - 4 - width));
    // In the element's style: the class's size would win over an attribute.
    if (width > room) size = R"(" style="font-size:)" + two_decimals(15 * room / width) + "px";
  }
  body += R"(<text class="quonp-mt" x=")" + at + R"(" y="20)" + size + R"(">)" + escape_xml(text) + "</text>";
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
  // The last four labelled entries, each label whole up to 30 characters
  // when the row fits over the plot, else cut shorter until it does.
  std::vector<const LegendEntry*> drawn;
  for (size_t k = entries.size(); k-- > 0 && drawn.size() < 4;) {
    if (!entries[k].label.empty()) drawn.push_back(&entries[k]);
  }
  std::vector<std::string> labels;
  for (size_t cut : {30, 22, 14, 8}) {
    labels.clear();
    double row = 0;
    for (const LegendEntry* e : drawn) {
      labels.push_back(truncate_label(e->label, cut));
      row += kLegendSwatch + text_width(labels.back(), kLegendPx, Face::Sans) + kLegendGap;
    }
    if (row <= kPlotRight - kPlotLeft) break;
  }
  // Right to left from the plot's right edge: a swatch, its label, and a
  // gap before the next entry's swatch.
  double right = kPlotRight;
  for (size_t k = 0; k < drawn.size(); ++k) {
    const double x = right - (kLegendSwatch + text_width(labels[k], kLegendPx, Face::Sans));
    body += R"(<rect class=")" + drawn[k]->css_class + R"(" x=")" + one_decimal(x) +
            R"(" y="28" width="12" height="10"/><text class="quonp-lt" x=")" + one_decimal(x + kLegendSwatch) +
            R"(" y="37">)" + escape_xml(labels[k]) + "</text>";
    right = x - kLegendGap;
  }
}

std::vector<std::string> axis_label_lines(std::string_view label, double room, size_t most) {
  if (label_width(label) <= room) return {std::string(label)};
  // The unit in parentheses at the end stays whole, and on the last line.
  std::string_view description = label, unit;
  const size_t open = label.rfind(" (");
  if (open != std::string_view::npos && label.back() == ')') {
    description = label.substr(0, open);
    unit = label.substr(open + 1);
  }
  if (most < 2) {
    const std::string unit_part = unit.empty() ? "" : " " + std::string(unit);
    return {cut_to_fit(description, room - label_width(unit_part)) + unit_part};
  }
  const std::vector<std::string_view> words = words_of(description);
  auto second_line = [&](size_t from) {
    std::string line = joined(words, from, words.size());
    if (!unit.empty()) line += (line.empty() ? "" : " ") + std::string(unit);
    return line;
  };
  // Of the breaks that fit, the one whose longer line is the shortest.
  std::vector<std::string> best;
  double longest = room;
  for (size_t cut = words.size(); cut >= 1; --cut) {
    const std::string first = joined(words, 0, cut);
    const std::string second = second_line(cut);
    if (second.empty()) continue;
    const double w = std::max(label_width(first), label_width(second));
    if (w <= longest) {
      longest = w;
      best = {first, second};
    }
  }
  if (!best.empty()) return best;
  // Too long for two lines: the first line as many words as fit, the
  // second the rest cut to make room for the unit, which stays whole.
  size_t cut = 1;
  while (cut < words.size() && label_width(joined(words, 0, cut + 1)) <= room) ++cut;
  const std::string first = cut_to_fit(joined(words, 0, cut), room);
  const std::string rest = joined(words, cut, words.size());
  const std::string unit_part = unit.empty() ? "" : " " + std::string(unit);
  if (rest.empty() && unit.empty()) return {first};
  const std::string second = rest.empty() ? std::string(unit) : cut_to_fit(rest, room - label_width(unit_part)) + unit_part;
  return {first, second};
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
