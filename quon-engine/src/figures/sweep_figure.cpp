// Gathering the points of a sweep and drawing and wording the sweep figure.
#include "figures/sweep_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/series_plot.h"
#include "figures/sweep_values.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

namespace {

// Solves the model again at a series of values of one input and turns the answers into a plot body
// with title and caption. Sweep collects the points, either by sample passes over a range or by
// whole steps outward from the user's value, spending a shared evaluation budget and keeping its
// points sorted by x. sweep_figure then decides whether the answers are worth a figure, cuts them
// to the plotted range, builds curves and shaded bands, and words the texts from the same counts.
// The user's own point comes from results already at hand and costs no evaluation.
constexpr size_t kSearchSteps = 400;
constexpr size_t kSearchAnswered = 15;
constexpr size_t kMinSearchCap = 24;
constexpr uint64_t kRefineFrom = 8;
constexpr uint64_t kMaxRefine = 25;

// One x of the sweep. A point without any value or category is kept as a gap; an x whose
// evaluation exhausted its budget is listed in Sweep::refused_ instead.
struct SweepPoint {
  std::vector<std::optional<double>> values;  // one per reference of the series
  double x = 0;
  std::optional<std::string> category;

  bool answered() const {
    return category.has_value() || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

std::string sig4(double x) { return num::format_sig(x, 4); }

// Holds references to budget, context and quantity, which must outlive it. Call either passes or
// outward once, then read points() and refused().
class Sweep {
 public:
  Sweep(FigureBudget& budget, const PlanContext& context, const VariedQuantity& q)
      : budget_(budget), context_(context), q_(q) {}

  // The sample passes: coarse to fine, then a refinement where answers were found.
  void passes(const std::vector<double>& samples) {
    pass(samples);
    // Values between the samples would not be valid for whole numbers, fixed steps or a given
    // list, so these get no refinement.
    if (q_.integer || q_.step || q_.values) return;
    const size_t answered = count_answered();
    const size_t total = points_.size();
    // Refines only when some, but fewer than half, of the points have an answer: 5 of 12 leads to
    // a second pass, 6 of 12 does not.
    if (answered < 1 || 2 * answered >= total || evaluations_left(budget_) < kRefineFrom) return;
    size_t first = total, last = 0;
    for (size_t i = 0; i < total; ++i) {
      if (!points_[i].answered()) continue;
      first = std::min(first, i);
      last = i;
    }
    // Widens the answered stretch by one neighbour on each side, because the edge of the answers
    // lies somewhere between the two. This relies on the points being sorted by x.
    const double xa = points_[first > 0 ? first - 1 : 0].x;
    const double xb = points_[std::min(last + 1, total - 1)].x;
    const uint64_t left = evaluations_left(budget_);
    // Splits the stretch into m parts and samples the m - 1 inner ends, as xa and xb are already
    // known. With 8 evaluations left m is 8, with 30 it is 15, and from 50 on it stays at 25.
    const uint64_t m = std::min(std::max(std::min<uint64_t>(left, 8), left / 2), kMaxRefine);
    std::vector<double> more;
    for (uint64_t i = 1; i < m; ++i) more.push_back(xa + static_cast<double>(i) * (xb - xa) / static_cast<double>(m));
    pass(more);
  }

  // Whole steps away from the user's value, below then above.
  void outward(size_t points) {
    points_.push_back(user_point());
    // The cap is at least 96 evaluations (4 * 24); 30 points raise it to 120. Evaluations without
    // an answer count towards it too.
    const size_t cap = 4 * std::max(points, kMinSearchCap);
    size_t evaluated = 0;
    for (size_t k = 1; k <= kSearchSteps; ++k) {
      for (const double x : {q_.value - static_cast<double>(k), q_.value + static_cast<double>(k)}) {
        // Checked before each evaluation, so the search ends once 16 points are answered, the
        // user's own included. Both exits from this method sort, since points were added
        // alternately below and above.
        if (count_answered() > kSearchAnswered || evaluated >= cap || budget_.refuses()) {
          sort();
          return;
        }
        if ((q_.lower && x < *q_.lower) || (q_.upper && x > *q_.upper)) continue;
        evaluate_at(x);
        ++evaluated;
      }
    }
    sort();
  }

  std::vector<SweepPoint>& points() { return points_; }
  const std::vector<double>& refused() const { return refused_; }

 private:
  void pass(const std::vector<double>& samples) {
    for (size_t index : evaluation_order(samples.size())) {
      const double x = samples[index];
      if (known(x)) continue;
      // Tested before the budget, so the user's point is still added when nothing more may be
      // evaluated. For the same reason the loop does not stop at the first refusal.
      if (is_user_value(x, q_.value)) {
        points_.push_back(user_point());
      } else if (!budget_.refuses()) {
        evaluate_at(x);
      }
    }
    sort();
  }

  bool known(double x) const {
    return std::any_of(points_.begin(), points_.end(), [x](const SweepPoint& p) { return p.x == x; }) ||
           std::find(refused_.begin(), refused_.end(), x) != refused_.end();
  }

  // Keeps values parallel to q_.series, an absent result becoming an empty entry; sweep_figure
  // indexes both with the same number.
  SweepPoint point_of(const std::vector<ResultQuantity>& quantities, double x) const {
    SweepPoint p;
    p.x = x;
    for (const ResultRef& ref : q_.series) p.values.push_back(result_value(quantities, ref));
    if (q_.text_result) {
      if (const ResultQuantity* t = find_quantity(quantities, *q_.text_result)) p.category = yes_no(t->value);
    }
    return p;
  }

  SweepPoint user_point() const { return point_of(context_.quantities, q_.value); }

  void evaluate_at(double x) {
    std::optional<engine::Solution> r = evaluate_variant(budget_, build_variant(context_.inputs, q_, x));
    if (r) {
      points_.push_back(point_of(result_quantities(*budget_.model, budget_.key, *r), x));
    } else if (budget_.last_exhausted) {
      // Too costly is kept apart from no answer: this x becomes no point, and the caption counts
      // it separately.
      refused_.push_back(x);
    } else {
      SweepPoint none;
      none.x = x;
      // Sized like the series so that indexing by series stays valid for a point without an
      // answer.
      none.values.resize(q_.series.size());
      points_.push_back(std::move(none));
    }
  }

  size_t count_answered() const {
    return std::count_if(points_.begin(), points_.end(), [](const SweepPoint& p) { return p.answered(); });
  }

  void sort() {
    std::stable_sort(points_.begin(), points_.end(), [](const SweepPoint& a, const SweepPoint& b) { return a.x < b.x; });
  }

  FigureBudget& budget_;
  const PlanContext& context_;
  const VariedQuantity& q_;
  std::vector<SweepPoint> points_;
  std::vector<double> refused_;
};

}  // namespace

std::optional<FigureBody> sweep_figure(FigureBudget& budget, const PlanContext& context, const VariedQuantity& q,
                                       size_t points) {
  if (q.series.empty() && !q.text_result) return std::nullopt;
  Sweep sweep(budget, context, q);
  if (q.search) {
    sweep.outward(points);
  } else {
    sweep.passes(sample_values(q, std::max<size_t>(points, 3)));
  }
  std::vector<SweepPoint>& all = sweep.points();

  const bool discrete = q.integer || q.step.has_value();
  size_t answered = 0;
  std::vector<double> values;
  std::vector<std::string> categories;
  double xmin = INFINITY, xmax = -INFINITY;
  for (const SweepPoint& p : all) {
    if (!p.answered()) continue;
    ++answered;
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    for (const std::optional<double>& v : p.values) {
      if (v) values.push_back(*v);
    }
    if (p.category && std::find(categories.begin(), categories.end(), *p.category) == categories.end()) {
      categories.push_back(*p.category);
    }
  }
  // Whole steps need two answered points, a continuous range three; with fewer there is no figure.
  if (answered < (discrete ? 2u : 3u)) return std::nullopt;
  const bool shading = categories.size() >= 2 && categories.size() <= 4;
  double least = INFINITY, largest = -INFINITY;
  for (double v : values) {
    if (std::isnan(v)) continue;
    least = std::min(least, v);
    largest = std::max(largest, v);
  }
  // Written as a negated comparison so that only-NaN data and infinite values also count as flat.
  // Values 5 and 5 + 1e-13 are flat, as their difference is below 5e-12.
  const bool flat = values.empty() || !(largest - least > 1e-12 * std::max(std::fabs(least), std::fabs(largest)));
  if (flat && !shading) return std::nullopt;

  const double v = q.value;
  // The range spans the answered points and always takes in the user's value, even when that value
  // itself has no answer.
  const double x_lo = std::min(xmin, v), x_hi = std::max(xmax, v);
  std::vector<SweepPoint> plotted;
  for (SweepPoint& p : all) {
    // Moves the points out of the sweep, so later steps must read plotted and not all. Unanswered
    // points inside the range stay as gaps; those outside are dropped.
    if (p.x >= x_lo && p.x <= x_hi) plotted.push_back(std::move(p));
  }

  std::vector<PlotSeries> series;
  if (!flat) {
    for (size_t r = 0; r < q.series.size(); ++r) {
      PlotSeries s{result_ref_name(q.series[r]), {}};
      size_t present = 0;
      for (const SweepPoint& p : plotted) {
        const std::optional<double>& y = p.values[r];
        // The flag marks a gap, and the 0 merely fills the place of the missing y. A series with
        // fewer than two present values is left out below.
        s.points.push_back(PlotPoint{y.has_value(), p.x, y.value_or(0)});
        present += y.has_value();
      }
      if (present > 1) series.push_back(std::move(s));
    }
  }
  std::vector<BandSample> bands;
  if (shading) {
    for (const SweepPoint& p : plotted) {
      bands.push_back(BandSample{p.x, p.category, p.category ? context.cases.slot(*p.category) : 0});
    }
  }

  const std::vector<ResultQuantity>& main = context.quantities;
  const std::optional<double> y0 = q.series.empty() ? std::nullopt : result_value(main, q.series[0]);
  const double y = y0.value_or(0.0);
  std::optional<std::pair<double, double>> marked;
  if (!flat && y0) marked = std::make_pair(v, y);
  const std::string name = varied_name(q);
  const std::string first_name = q.series.empty() ? std::string() : result_ref_name(q.series[0]);
  // The marked label carries the units of both numbers.
  const ResultQuantity* first_q = q.series.empty() ? nullptr : find_quantity(main, q.series[0].name);
  const std::string y_unit = first_q != nullptr && shows_unit(first_q->unit) ? " " + first_q->unit : std::string();
  const std::string x_unit = shows_unit(q.unit) ? " " + q.unit : std::string();
  const std::string marked_label = marked ? first_name + " = " + sig4(y) + y_unit + " at " + name + " = " + sig4(v) + x_unit
                                          : "your " + name + " = " + sig4(v) + x_unit;

  // The y label names the first reference even when another gives the only series.
  std::string y_label;
  if (series.empty()) {
    y_label = "";
  } else if (q.series.size() == 1 || series.size() == 1) {
    y_label = result_label(main, q.series[0]);
  } else {
    y_label = q.series[0].whole() && first_q != nullptr && shows_unit(first_q->unit) ? "Value (" + first_q->unit + ")"
                                                                                     : "Value";
  }

  FigureBody body;
  body.svg = draw_series(series, bands, x_lo, x_hi, varied_axis_label(q), y_label, marked, marked_label,
                         context.marked_text, discrete, q.log);

  // When the values are flat, shading must hold to get this far, and shading implies a text
  // result, so shown is filled in either case.
  std::string shown;
  if (!q.series.empty() && !flat) {
    shown = result_label(main, q.series[0]);
  } else if (q.text_result) {
    shown = quantity_display_name(main, *q.text_result);
  }
  // An entry of a list says its unit: its label names no quantity that
  // would.
  const std::string entry_unit = q.place == Place::Entry && shows_unit(q.unit) ? " (" + q.unit + ")" : std::string();
  body.title = capitalize_first(strip_parenthetical(shown)) + " as " + decapitalize(q.label) + entry_unit + " varies";

  const std::string unit = shows_unit(q.unit) ? " " + q.unit : std::string();
  // Names the answered range, which can be narrower than the axis from x_lo to x_hi.
  std::string caption = capitalize_first(strip_parenthetical(shown)) + " as " + name + " runs from " + sig4(xmin) +
                        " to " + sig4(xmax) + unit + ", every other input as you entered it (" +
                        std::to_string(answered) + " solutions).";
  // Counts within plotted, so the total includes the user's point but no refused x.
  const size_t no_answer =
      std::count_if(plotted.begin(), plotted.end(), [](const SweepPoint& p) { return !p.answered(); });
  if (no_answer > 0) {
    caption += " Values in this range where the inputs admit no answer (" + std::to_string(no_answer) + " of " +
               std::to_string(plotted.size()) + ") are left out.";
  }
  const size_t refused = std::count_if(sweep.refused().begin(), sweep.refused().end(),
                                       [&](double x) { return x >= x_lo && x <= x_hi; });
  if (refused > 0) {
    caption += " " + std::to_string(refused) + " value" + (refused == 1 ? "" : "s") +
               " that would take too long to compute here " + (refused == 1 ? "is" : "are") + " left out.";
  }
  if (marked) {
    caption += " Marked: your " + name + " = " + sig4(v) + unit + " gives " + first_name + " = " + sig4(y) + y_unit + ".";
  }
  if (shading) {
    std::string set;
    // The categories appear in order of increasing x, because they were gathered from sorted
    // points.
    for (const std::string& c : categories) set += (set.empty() ? "" : ", ") + c;
    caption += " Shaded by " + decapitalize(quantity_display_name(main, *q.text_result)) + ": " + set + ".";
  }
  body.caption = std::move(caption);
  return body;
}

}  // namespace figures
