// The complex roots figure: the complex-valued results ({"re", "im"}) of a
// solution placed in the complex plane at the user's inputs, each traced as
// the leading varied quantity runs over its sweep range, with the unit
// circle when a result speaks of a radius. The plane keeps one scale on
// both axes so that angles and circles stay true.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/builders.h"
#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/sweep_values.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

namespace {

// This also bounds the index into kLineClass when the traces are drawn, so raising it needs a line
// class for each added root.
constexpr size_t kMaxRoots = 4;
constexpr size_t kMaxSteps = 31;

// One root at the user's own inputs, drawn as a dot with its value written beside it.
struct RootMarker {
  std::string name;
  double re = 0;
  double im = 0;
};

using Complex = std::pair<double, double>;

// The roots found at one x of the sweep. An entry is empty when that root had no complex value
// there.
struct RootStep {
  double x = 0;
  std::vector<std::optional<Complex>> values;  // one per root name
};

// Tests only that both members are present. Whether they give a usable value is left to
// complex_value, so a quantity can be listed as a root and still get no marker.
bool is_root(const json::Value& value) {
  return value.is_object() && value.find("re") != nullptr && value.find("im") != nullptr;
}

// The answer has one entry per name in the order of `names`, empty where the quantity is missing,
// so index k means the same root in the markers, the steps and the tracks.
std::vector<std::optional<Complex>> roots_in(const std::vector<ResultQuantity>& quantities,
                                             const std::vector<std::string>& names) {
  std::vector<std::optional<Complex>> values;
  for (const std::string& name : names) {
    const ResultQuantity* q = find_quantity(quantities, name);
    values.push_back(q != nullptr ? complex_value(q->value) : std::nullopt);
  }
  return values;
}

// How many values the stepping asks for with `left` evaluations left.
size_t step_count(uint64_t left) {
  // Takes about a third of what is left, but at least 9 when that many remain and at most
  // kMaxSteps: 400 left gives 120, cut to 31; 45 gives 13; 20 gives 6, raised to 9. Below 3 the
  // answer is 2 even if nothing is left, and the refusal check in trace_roots then ends the
  // stepping.
  const double share = 0.3 * static_cast<double>(left);
  size_t n = std::max<size_t>(std::min<uint64_t>(left, 9), share > 0 ? static_cast<size_t>(share) : 0);
  if (n < 3) n = 2;
  return std::min(n, kMaxSteps);
}

// Each root's points over the sweep, in increasing x; the stepping ends at
// the budget's first refusal.
std::vector<std::vector<Complex>> trace_roots(FigureBudget& budget, const PlanContext& context,
                                              const VariedQuantity& varied, const std::vector<std::string>& names) {
  const std::vector<double> xs = sample_values(varied, step_count(evaluations_left(budget)));
  std::vector<RootStep> steps;
  for (size_t index : evaluation_order(xs.size())) {
    if (budget.refuses()) break;
    std::optional<engine::Solution> r = evaluate_variant(budget, build_variant(context.inputs, varied, xs[index]));
    // An evaluation without a solution costs only its own x; the later ones are still tried.
    if (!r) continue;
    steps.push_back({xs[index], roots_in(result_quantities(*budget.model, budget.key, *r), names)});
  }
  // The values were taken in the order of evaluation_order, while the path joins points in the
  // order given, so they are sorted by x first.
  std::stable_sort(steps.begin(), steps.end(), [](const RootStep& a, const RootStep& b) { return a.x < b.x; });
  std::vector<std::vector<Complex>> tracks(names.size());
  for (const RootStep& step : steps) {
    for (size_t k = 0; k < names.size(); ++k) {
      // A root missing at one step loses just that point, so the tracks can differ in length.
      if (step.values[k]) tracks[k].push_back(*step.values[k]);
    }
  }
  return tracks;
}

}  // namespace

// Gives nothing when no quantity is complex-valued. `varied` may be null: then nothing is
// evaluated and only the markers are drawn.
std::optional<FigureBody> complex_roots_figure(FigureBudget& budget, const PlanContext& context,
                                               const VariedQuantity* varied) {
  std::vector<std::string> names;
  for (const ResultQuantity& q : context.quantities) {
    if (names.size() == kMaxRoots) break;
    if (is_root(q.value)) names.push_back(q.name);
  }
  if (names.empty()) return std::nullopt;

  std::vector<RootMarker> markers;
  const std::vector<std::optional<Complex>> own = roots_in(context.quantities, names);
  for (size_t k = 0; k < names.size(); ++k) {
    if (own[k]) markers.push_back({names[k], own[k]->first, own[k]->second});
  }
  // Sized even without a sweep, so that the drawing loops find an empty track for each root.
  std::vector<std::vector<Complex>> tracks(names.size());
  if (varied != nullptr) tracks = trace_roots(budget, context, *varied, names);

  bool unit_circle = false;
  for (const ResultQuantity& q : context.quantities) {
    // The label matches on "radius" anywhere in it, in lower case; the name must be exactly that
    // word.
    if (q.label.find("radius") != std::string::npos || q.name == "radius") unit_circle = true;
  }

  std::vector<double> xs, ys;
  for (const std::vector<Complex>& track : tracks) {
    for (const Complex& z : track) {
      xs.push_back(z.first);
      ys.push_back(z.second);
    }
  }
  for (const RootMarker& m : markers) {
    xs.push_back(m.re);
    ys.push_back(m.im);
  }
  // The origin is always in view, which also ensures that each axis has at least one number to
  // take its extremes from.
  xs.push_back(0);
  ys.push_back(0);
  if (unit_circle) {
    // Both corners of the circle's bounding square, so that the whole circle fits in the plane.
    for (double v : {-1.0, 1.0}) {
      xs.push_back(v);
      ys.push_back(v);
    }
  }
  auto extremes = [](const std::vector<double>& v) {
    double lo = INFINITY, hi = -INFINITY;
    for (double x : v) {
      // NaN takes no part in the range of an axis.
      if (std::isnan(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    return std::make_pair(lo, hi);
  };
  const auto [xmin, xmax] = extremes(xs);
  const auto [ymin, ymax] = extremes(ys);
  const auto [xscale, yscale] = same_scale_plane(xmin, xmax, ymin, ymax);

  std::string body;
  draw_axes(body, xscale, yscale, "Real part", "Imaginary part", context.marked_text);
  open_plot_clip(body);
  if (unit_circle) {
    // The radius in pixels is the distance between the mapped 0 and 1 on the real axis. It holds
    // for the imaginary axis too only because both share one scale.
    body += R"(<circle class="quonp-c4" stroke-dasharray="5 4" cx=")" + one_decimal(xscale.map(0)) + R"(" cy=")" +
            one_decimal(yscale.map(0)) + R"(" r=")" + one_decimal(std::fabs(xscale.map(1) - xscale.map(0))) + R"("/>)";
  }
  for (size_t k = 0; k < tracks.size(); ++k) {
    std::vector<PlotPoint> points;
    for (const Complex& z : tracks[k]) points.push_back({true, z.first, z.second});
    const std::string data = path_data(points, xscale, yscale);
    if (!data.empty()) body += std::string(R"(<path class=")") + kLineClass[k] + R"(" d=")" + data + R"("/>)";
  }
  // Closes the group of open_plot_clip. The markers come after it, so they lie over the traces and
  // their labels are not cut at the plot's edge.
  body += "</g>";
  std::vector<std::string> texts;
  for (size_t i = 0; i < markers.size(); ++i) {
    // Labels start 9 to the right of the dot and step down by 16 per marker: the first sits 8
    // above its point, the second 8 below, the third 24 below. Two equal roots therefore keep
    // separate labels.
    const double px = xscale.map(markers[i].re), py = yscale.map(markers[i].im);
    const std::string text = markers[i].name + " = " + complex_text(markers[i].re, markers[i].im);
    body += R"(<circle class="quonp-m" cx=")" + one_decimal(px) + R"(" cy=")" + one_decimal(py) +
            R"(" r="6"/><text class="quonp-mt" x=")" + one_decimal(px + 9) + R"(" y=")" +
            one_decimal(py - 8 + 16.0 * static_cast<double>(i)) + R"(">)" + escape_xml(text) + "</text>";
    // Kept unescaped for the caption; only the copy inside the SVG text is escaped.
    texts.push_back(text);
  }

  std::string title = "The roots in the complex plane";
  std::string caption = "Your inputs give " + join(texts, ", ") + ".";
  if (varied != nullptr) {
    const std::string name = varied_name(*varied);
    title += " as " + name + " varies";
    const auto [lo, hi] = sweep_range(*varied);
    caption += " The lines trace each root as " + name + " runs from " + num::format_sig(lo, 4) + " to " +
               num::format_sig(hi, 4) + " (the other inputs as entered).";
  }
  if (unit_circle) caption += " Dashed: the unit circle.";
  return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

}  // namespace figures
