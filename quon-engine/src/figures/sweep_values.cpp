// Sweep ranges, sample values, evaluation order and varied-quantity texts.
#include "figures/sweep_values.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "figures/text.h"

namespace figures {

namespace {

// Turns one varied quantity into a range, an ascending list of sample values and an order of
// indexes for visiting them, and words the quantity for axes and sentences. sample_values calls
// sweep_range itself, then adds the user's value if no sample counts as it. The list can therefore
// differ in length from the count asked for, so evaluation_order needs the list's real size. No
// state is shared.
constexpr size_t kMaxExplicitValues = 64;
constexpr double kMaxStepHalf = 8;

}  // namespace

// The tolerance is relative to v; at v = 0 the 1e-300 floor leaves practically only zero itself.
bool is_user_value(double x, double v) { return std::fabs(x - v) <= std::max(std::fabs(v), 1e-300) * 1e-12; }

std::pair<double, double> sweep_range(const VariedQuantity& q) {
  const double v = q.value;
  double lo = 0, hi = 0;
  if (q.step) {
    lo = v - 8 * *q.step;
    hi = v + 8 * *q.step;
  } else if (q.log && v > 0) {
    lo = v / 10;
    hi = v * 10;
  } else if (q.wide) {
    const double a = v == 0 ? 3 : 2 * std::fabs(v);
    lo = v - a;
    hi = v + a;
  } else if (q.integer && v >= 10) {
    lo = v - 20;
    hi = v + 20;
  } else if (q.integer) {
    // For v = 3, a is max(ceil(2.25), 4) = 4, giving -1 to 7, and the cut at zero makes it 0 to 7.
    const double a = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    lo = v < 0 ? v - a : std::max(v - a, 0.0);
    hi = v + a;
  } else if (v != 0) {
    // A negative v swaps the two products, hence min and max: v = -4 gives -7 to -1.
    lo = std::min(0.25 * v, 1.75 * v);
    hi = std::max(0.25 * v, 1.75 * v);
  } else {
    lo = -1;
    hi = 1;
  }
  if (q.lower && !std::isnan(*q.lower)) lo = std::max(lo, *q.lower);
  if (q.upper && !std::isnan(*q.upper)) hi = std::min(hi, *q.upper);
  if (lo >= hi) hi = lo + (q.integer ? 4 : 1);
  return {lo, hi};
}

std::vector<double> sample_values(const VariedQuantity& q, size_t count) {
  const double v = q.value;
  const auto [lo, hi] = sweep_range(q);
  const size_t n_asked = std::max<size_t>(count, 2);
  std::vector<double> xs;
  // Explicit values bypass the range and its bounds; non-finite ones are skipped without using up
  // the limit.
  if (q.values) {
    for (double x : *q.values) {
      if (xs.size() >= kMaxExplicitValues) break;
      if (std::isfinite(x)) xs.push_back(x);
    }
  } else if (q.step) {
    const double h = count >= 2 ? std::min(std::floor(static_cast<double>(count) / 2), kMaxStepHalf) : 1;
    for (double k = -h; k <= h; k += 1) {
      const double x = v + k * *q.step;
      if (lo <= x && x <= hi) xs.push_back(x);
    }
  } else if (q.integer) {
    const double span = std::floor(hi - lo) + 1;
    const double n = !(span >= 0) ? 0 : span >= 1.8446744073709552e19 ? 1.8446744073709552e19 : span;
    // A whole stride keeps the samples on whole steps from lo: 0 to 7 with 3 asked has n = 8, t =
    // 3, m = 3 and gives 0, 3, 6.
    const double t = std::max(std::ceil(n / static_cast<double>(n_asked)), 1.0);
    const double m = std::ceil(n / t);
    for (double i = 0; i < m; i += 1) xs.push_back(lo + i * t);
  } else if (q.log && lo > 0) {
    for (size_t i = 0; i < n_asked; ++i) {
      xs.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / static_cast<double>(n_asked - 1)));
    }
  } else {
    for (size_t i = 0; i < n_asked; ++i) {
      xs.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n_asked - 1));
    }
  }
  if (std::none_of(xs.begin(), xs.end(), [v](double x) { return is_user_value(x, v); })) xs.push_back(v);
  std::sort(xs.begin(), xs.end());
  return xs;
}

std::vector<size_t> evaluation_order(size_t n) {
  std::vector<size_t> order;
  if (n == 0) return order;
  order.push_back(0);
  if (n > 1) order.push_back(n - 1);
  // With n = 5 the order is 0, 4, 2, 1, 3. The return above for n = 0 keeps n - 1 from wrapping.
  std::deque<std::pair<size_t, size_t>> queue{{0, n - 1}};
  while (!queue.empty()) {
    const auto [a, b] = queue.front();
    queue.pop_front();
    const size_t m = (a + b) / 2;
    if (m != a && m != b) {
      order.push_back(m);
      queue.emplace_back(a, m);
      queue.emplace_back(m, b);
    }
  }
  return order;
}

std::string varied_axis_label(const VariedQuantity& q) {
  const auto [label, unit] = label_and_unit(q.label, q.unit);
  return capitalize_first(label) + (unit ? " (" + *unit + ")" : std::string());
}

std::string varied_name(const VariedQuantity& q) {
  if (q.text) return "the number in " + q.input;
  if (q.place == Place::Whole) return q.input;
  if (q.columns) {
    // A width of at least 1 avoids dividing by zero; entry 4 at width 3 becomes [2,2].
    const size_t width = std::max<size_t>(*q.columns, 1);
    return q.input + "[" + std::to_string(q.entry / width + 1) + "," + std::to_string(q.entry % width + 1) + "]";
  }
  return q.input + "[" + std::to_string(q.entry + 1) + "]";
}

std::string quantity_display_name(const std::vector<ResultQuantity>& quantities, std::string_view name) {
  const ResultQuantity* q = find_quantity(quantities, name);
  if (q == nullptr) return std::string(name);
  return q->label.empty() ? q->name : q->label;
}

}  // namespace figures
