// The plane figure: two-dimensional data of the request and the result on
// axes of one scale. A two-column matrix input is drawn as points (coloured
// by a label list of its length), with further two-column matrices as
// squares, two-entry vectors as stars and the line w.x + b = 0; without
// one, two-entry vectors of the inputs and the answer are drawn as arrows
// from the origin. It evaluates nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/coerce.h"
#include "figures/builders.h"
#include "figures/heat_grid.h"
#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

namespace {

constexpr size_t kMinPoints = 3;
constexpr size_t kMaxPoints = 400;
constexpr size_t kMaxInputSquares = 20;
// The legend indexes kDotClass directly with the label's number, while the dots wrap at four, so
// this limit must not exceed four.
constexpr size_t kMaxLegendLabels = 4;
constexpr size_t kMaxVectors = 5;

using Point = std::pair<double, double>;

// The answer flag separates result vectors from input vectors. It decides where same_unit looks up
// the unit and which line and dot classes the arrow gets.
struct PlaneVector {
  std::string name;
  double x = 0;
  double y = 0;
  bool answer = false;
};

struct PointSet {
  std::string name;
  std::vector<Point> points;
};

// Numeric labels are compared as this text, so numbers that agree to four significant digits, such
// as 1.00001 and 1.00002, count as one label and share a colour.
std::string sig4(double x) { return num::format_sig(x, 4); }

// The input coerced by its declaration; nothing without one or on an error.
std::optional<model::InputValue> coerced(const PlanContext& context, const std::string& name,
                                         const engine::EngineValue& value) {
  const FigureInput* d = find_description(context.descriptions, name);
  if (d == nullptr || !d->spec) return std::nullopt;
  coerce::Result<model::InputValue> r = coerce::coerce_input(*d->spec, value);
  if (!r.ok()) return std::nullopt;
  return r.value();
}

// The pointer leads into the caller's optional, so the coerced value must be held in a named
// variable for as long as the matrix is read. Null means either no value or a value of another
// type; vector_of follows the same rule.
const std::vector<std::vector<double>>* matrix_of(const std::optional<model::InputValue>& v) {
  return v ? std::get_if<std::vector<std::vector<double>>>(&*v) : nullptr;
}

const std::vector<double>* vector_of(const std::optional<model::InputValue>& v) {
  return v ? std::get_if<std::vector<double>>(&*v) : nullptr;
}

// Each row must hold at least two numbers, which is why callers test two_columns first.
std::vector<Point> pairs_of(const std::vector<std::vector<double>>& rows) {
  std::vector<Point> out;
  for (const std::vector<double>& r : rows) out.emplace_back(r[0], r[1]);
  return out;
}

// The emptiness test must come first because m[0] does not exist in an empty matrix. The first row
// stands for all, so the matrix must be rectangular.
bool two_columns(const std::vector<std::vector<double>>& m) { return !m.empty() && m[0].size() == 2; }

// The scales of a plane through all the points, one unit length on both axes.
std::pair<AxisScale, AxisScale> plane_of(const std::vector<Point>& points) {
  // The ranges start inverted so that the first real coordinate sets both ends. A NaN leaves its
  // own axis alone while the point's other coordinate still counts.
  double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
  for (const auto& [x, y] : points) {
    if (!std::isnan(x)) {
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
    }
    if (!std::isnan(y)) {
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
    }
  }
  return same_scale_plane(xmin, xmax, ymin, ymax);
}

// Gathers the labels, squares, stars and line first, because the axis scales must cover all the
// points before anything can be mapped. Drawing then goes from back to front: axes, line, dots,
// squares, stars, legend.
std::optional<FigureBody> points_figure(const PlanContext& context, const PointSet& set,
                                        const std::vector<PlaneVector>& vectors) {
  const size_t n = set.points.size();
  std::optional<std::pair<std::string, std::vector<std::string>>> colouring;
  // The first result list with exactly one number or string per point supplies the colours.
  // Results are searched before inputs, so a computed labelling wins over one the user entered.
  for (const ResultQuantity& q : context.quantities) {
    if (!q.value.is_array() || q.value.items().size() != n) continue;
    const std::vector<json::Value>& items = q.value.items();
    if (!std::all_of(items.begin(), items.end(), [](const json::Value& v) { return v.is_number() || v.is_string(); })) {
      continue;
    }
    std::vector<std::string> labels;
    for (const json::Value& v : items) labels.push_back(v.is_string() ? v.text() : sig4(json_number(v).value_or(0.0)));
    colouring.emplace(q.name, std::move(labels));
    break;
  }
  if (!colouring) {
    for (const auto& [name, value] : context.inputs) {
      const std::optional<model::InputValue> c = coerced(context, name, value);
      const std::vector<double>* v = vector_of(c);
      if (v == nullptr || v->size() != n) continue;
      colouring.emplace(name, number_texts(*v));
      break;
    }
  }

  std::vector<PointSet> squares;
  for (const ResultQuantity& q : context.quantities) {
    // Result matrices become squares whatever their row count; the limit of kMaxInputSquares
    // applies to input matrices alone.
    const std::optional<std::vector<std::vector<double>>> m = number_matrix(q.value);
    if (m && two_columns(*m)) squares.push_back(PointSet{q.name, pairs_of(*m)});
  }
  for (const auto& [name, value] : context.inputs) {
    // The matrix already drawn as dots must not be drawn again as squares.
    if (name == set.name) continue;
    const std::optional<model::InputValue> c = coerced(context, name, value);
    const std::vector<std::vector<double>>* m = matrix_of(c);
    if (m != nullptr && two_columns(*m) && m->size() <= kMaxInputSquares) squares.push_back(PointSet{name, pairs_of(*m)});
  }

  // The vector named w describes the line and is never a star, even when no b is found. These
  // pointers refer to the caller's vectors, which stay unchanged throughout this function.
  const PlaneVector* w = nullptr;
  std::vector<const PlaneVector*> stars;
  for (const PlaneVector& v : vectors) {
    if (v.name == "w") {
      if (w == nullptr) w = &v;
    } else {
      stars.push_back(&v);
    }
  }
  // The first input named b settles the matter, whether or not its text parses as a number. Only
  // the number is used and its unit is dropped.
  std::optional<double> b;
  for (const auto& [name, value] : context.inputs) {
    if (name != "b") continue;
    if (const auto parsed = parse_number_unit(value_text(value).value_or(""))) b = parsed->first;
    break;
  }
  const bool line = w != nullptr && b.has_value();

  // Squares and stars widen the range along with the dots. The line does not: it is fitted to
  // whatever range they produce.
  std::vector<Point> all = set.points;
  for (const PointSet& s : squares) all.insert(all.end(), s.points.begin(), s.points.end());
  for (const PlaneVector* s : stars) all.emplace_back(s->x, s->y);
  const auto [xs, ys] = plane_of(all);
  auto at = [&xs = xs, &ys = ys](double x, double y) { return std::make_pair(xs.map(x), ys.map(y)); };

  std::string svg;
  draw_axes(svg, xs, ys, "First column", "Second column", context.marked_text);
  // The clip group stays open until the closing tag after the stars, so a steep line that runs far
  // beyond the axes is cut at the plot's edge. The legend is added after the group is closed.
  open_plot_clip(svg);
  if (line) {
    const double w1 = w->x, w2 = w->y;
    std::optional<std::pair<Point, Point>> ends;
    // Solves w1 x + w2 y + b = 0 for y at both ends of the x range. With w = (1, 2) and b = -4, x
    // = 0 gives y = 2 and x = 4 gives y = 0. When w2 is practically zero the line is vertical: w =
    // (2, 0) and b = -6 put it at x = 3. When both are practically zero there is no line to draw.
    if (std::fabs(w2) > 1e-300) {
      ends = {{xs.lo, -(w1 * xs.lo + *b) / w2}, {xs.hi, -(w1 * xs.hi + *b) / w2}};
    } else if (std::fabs(w1) > 1e-300) {
      ends = {{-*b / w1, ys.lo}, {-*b / w1, ys.hi}};
    }
    if (ends) {
      const auto [x1, y1] = at(ends->first.first, ends->first.second);
      const auto [x2, y2] = at(ends->second.first, ends->second.second);
      svg += R"(<line class="quonp-c4" stroke-dasharray="6 4" x1=")" + one_decimal(x1) + R"(" y1=")" + one_decimal(y1) +
             R"(" x2=")" + one_decimal(x2) + R"(" y2=")" + one_decimal(y2) + R"("/>)";
    }
  }
  // Labels are numbered by first appearance, so a, b, a gives 0, 1, 0. The dot classes repeat
  // after four, and a fifth label looks like the first; in that case the legend is left out.
  // Without a colouring every dot uses class 0.
  std::vector<std::string> distinct;
  for (size_t i = 0; i < n; ++i) {
    size_t k = 0;
    if (colouring) {
      const std::string& label = colouring->second[i];
      auto found = std::find(distinct.begin(), distinct.end(), label);
      if (found == distinct.end()) found = distinct.insert(distinct.end(), label);
      k = static_cast<size_t>(found - distinct.begin());
    }
    const auto [px, py] = at(set.points[i].first, set.points[i].second);
    svg += R"(<circle class=")" + std::string(kDotClass[k % 4]) + R"(" cx=")" + one_decimal(px) + R"(" cy=")" +
           one_decimal(py) + R"(" r="5"/>)";
  }
  for (const PointSet& s : squares) {
    for (const auto& [x, y] : s.points) {
      const auto [px, py] = at(x, y);
      svg += R"(<rect class="quonp-k" x=")" + one_decimal(px - 6) + R"(" y=")" + one_decimal(py - 6) +
             R"(" width="12" height="12"/>)";
    }
  }
  for (const PlaneVector* s : stars) {
    const auto [px, py] = at(s->x, s->y);
    // The five corners are joined by skipping a neighbour each time, which makes the strokes cross
    // into a star. SVG's y axis points down, so the offset of -9 is the top tip.
    auto p = [&px = px, &py = py](double dx, double dy) { return one_decimal(px + dx) + "," + one_decimal(py + dy); };
    svg += R"(<path class="quonp-m" d="M)" + p(0, -9) + " L" + p(8, 6) + " L" + p(-8, -3) + " L" + p(8, -3) + " L" +
           p(-8, 6) + R"( Z"/>)";
  }
  svg += "</g>";
  if (colouring && distinct.size() <= kMaxLegendLabels) {
    std::vector<LegendEntry> legend;
    for (size_t k = 0; k < distinct.size(); ++k) legend.push_back(LegendEntry{colouring->first + " " + distinct[k], kDotClass[k]});
    draw_legend(svg, legend);
  }

  FigureBody body;
  body.svg = std::move(svg);
  body.title = "The points of " + set.name + " in the plane";
  std::string caption = "The " + std::to_string(n) + " rows of " + set.name + " as points (first column across, second up)";
  if (colouring) caption += ", coloured by " + colouring->first;
  caption += ".";
  for (const PointSet& s : squares) caption += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
  for (const PlaneVector* s : stars) caption += " Star: " + s->name + " = (" + sig4(s->x) + ", " + sig4(s->y) + ").";
  if (line) caption += " Line: where w.x + b = 0.";
  body.caption = std::move(caption);
  return body;
}

// Whether the vector's unit is `unit`: an answer's that of its result
// quantity, an input's that of its declared kind; empty when not found.
bool same_unit(const PlanContext& context, const std::string& unit, const PlaneVector& vector) {
  if (vector.answer) {
    const ResultQuantity* q = find_quantity(context.quantities, vector.name);
    return (q != nullptr ? q->unit : std::string()) == unit;
  }
  const FigureInput* d = find_description(context.descriptions, vector.name);
  return (d != nullptr ? d->unit : std::string()) == unit;
}

// Takes its own copy of the input vectors because it appends the answers behind them and then
// removes those that cannot share the plot.
std::optional<FigureBody> vectors_figure(const PlanContext& context, std::vector<PlaneVector> vectors) {
  for (const ResultQuantity& q : context.quantities) {
    if (!q.value.is_array() || q.value.items().size() != 2) continue;
    if (const std::optional<std::vector<double>> xs = numbers_of_list(q.value.items())) {
      vectors.push_back(PlaneVector{q.name, (*xs)[0], (*xs)[1], true});
    }
  }
  const auto first_answer =
      std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; });
  // All arrows share one pair of axes, so the first answer's unit decides which vectors stay. The
  // unit is copied out beforehand because removing elements invalidates first_answer.
  if (first_answer != vectors.end()) {
    const ResultQuantity* q = find_quantity(context.quantities, first_answer->name);
    const std::string unit = q != nullptr ? q->unit : std::string();
    std::erase_if(vectors, [&](const PlaneVector& v) { return !same_unit(context, unit, v); });
  }
  std::vector<std::string> zero;
  // A zero vector has no direction to draw, so it is taken out and only named in the caption. This
  // runs after the unit filter, so a zero vector of another unit is not mentioned.
  std::erase_if(vectors, [&zero](const PlaneVector& v) {
    if (v.x != 0 || v.y != 0) return false;
    zero.push_back(v.name);
    return true;
  });
  // An arrow plot needs something to compare: at least two nonzero vectors, one of them an answer.
  if (vectors.size() < 2 || std::none_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; })) {
    return std::nullopt;
  }
  if (vectors.size() > kMaxVectors) vectors.resize(kMaxVectors);

  std::vector<Point> all;
  for (const PlaneVector& v : vectors) all.emplace_back(v.x, v.y);
  // The origin joins the range because every arrow starts there; vectors near (100, 100) alone
  // could leave it outside the axes.
  all.emplace_back(0, 0);
  const auto [xs, ys] = plane_of(all);
  std::string svg;
  draw_axes(svg, xs, ys, "First entry", "Second entry", context.marked_text);
  const std::string ox = one_decimal(xs.map(0)), oy = one_decimal(ys.map(0));
  std::vector<std::string> items;
  for (size_t i = 0; i < vectors.size(); ++i) {
    const PlaneVector& v = vectors[i];
    const double px = xs.map(v.x), py = ys.map(v.y);
    const std::string tip = v.name + " (" + sig4(v.x) + ", " + sig4(v.y) + ")";
    // Class 3 is kept for inputs, and answers cycle through classes 0 to 2 by their position in
    // the whole list. After two inputs, the first answer has i = 2 and takes class 2.
    svg += R"(<line class=")" + std::string(v.answer ? kLineClass[i % 3] : kLineClass[3]) + R"(" x1=")" + ox +
           R"(" y1=")" + oy + R"(" x2=")" + one_decimal(px) + R"(" y2=")" + one_decimal(py) + R"("/><circle class=")" +
           std::string(v.answer ? kDotClass[i % 3] : kDotClass[3]) + R"(" cx=")" + one_decimal(px) + R"(" cy=")" +
           one_decimal(py) + R"(" r="4.5"/><text class="quonp-bt" x=")" + one_decimal(px + 7) + R"(" y=")" +
           one_decimal(py - 7) + R"(">)" + escape_xml(tip) + "</text>";
    items.push_back(v.name + " = (" + sig4(v.x) + ", " + sig4(v.y) + ")");
  }
  FigureBody body;
  body.svg = std::move(svg);
  body.title = "The vectors in the plane";
  body.caption = "Each vector drawn from the origin: " + join(items, ", ") + " (answers drawn bold).";
  if (!zero.empty()) body.caption += " Zero (not drawn): " + join(zero, ", ") + ".";
  return body;
}

}  // namespace

std::vector<std::string> number_texts(const std::vector<double>& values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(sig4(v));
  return out;
}

// Walks the inputs once, keeping the first suitable matrix as the point set and collecting the
// two-entry vectors. With a set, the vectors become stars or the line; without one, they become
// arrows beside the answers.
std::optional<FigureBody> plane_figure(const PlanContext& context) {
  std::optional<PointSet> set;
  std::vector<PlaneVector> vectors;
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    // An edge list among the inputs rules the plane figure out altogether, even if a suitable
    // matrix came earlier.
    if (d != nullptr && d->type == "edges") return std::nullopt;
    const std::optional<model::InputValue> c = coerced(context, name, value);
    if (const std::vector<std::vector<double>>* m = matrix_of(c)) {
      // Only the first matrix of 3 to 400 rows becomes the dots. Other two-column matrices are not
      // lost, since points_figure goes through the inputs again and draws the small ones as
      // squares.
      if (!set && two_columns(*m) && m->size() >= kMinPoints && m->size() <= kMaxPoints) {
        set = PointSet{name, pairs_of(*m)};
      }
    } else if (const std::vector<double>* v = vector_of(c); v != nullptr && v->size() == 2) {
      vectors.push_back(PlaneVector{name, (*v)[0], (*v)[1], false});
    }
  }
  if (set) return points_figure(context, *set, vectors);
  return vectors_figure(context, std::move(vectors));
}

}  // namespace figures
