// The figures that show the numbers of the main result as computed,
// without evaluating a variant: its lists (each entry, or one list against
// a rising one), its plain numbers of one unit side by side, and the
// numeric members of an object.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/builders.h"
#include "figures/plot_axes.h"
#include "figures/series_plot.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// A longer list is left out of numeric_lists altogether, so it appears in neither form.
constexpr size_t kMaxListItems = 400;
// Also bounds the index `k` into the class arrays for lines, dots and swatches.
constexpr size_t kMaxSeries = 3;
// Points beyond this number are still on the line but get no dot of their own.
constexpr size_t kMaxDotted = 200;
// With more points than this the stems down to zero are dropped for the whole plot, not just for
// the later points.
constexpr size_t kMaxStemmed = 40;
// Above this many entries the list is drawn as a line over the entry number instead of as bars.
constexpr size_t kMaxBarEntries = 40;
constexpr size_t kCaptionValues = 8;
constexpr size_t kMaxSideBySide = 12;
constexpr size_t kMaxMembers = 30;

// `quantity` points into the context's quantities and does not own them, so a NumericList must not
// outlive that vector.
struct NumericList {
  const ResultQuantity* quantity;
  std::vector<double> numbers;
};

std::string sig4(double x) { return num::format_sig(x, 4); }

// An infinite or NaN entry makes the difference NaN, which does not equal 0, so such a list does
// not count as whole.
bool all_whole(const std::vector<double>& xs) {
  return std::all_of(xs.begin(), xs.end(), [](double x) { return x - std::trunc(x) == 0; });
}

// The rise must be strict: 1, 2, 2, 3 fails. Writing the test as a negated > also makes a NaN
// entry fail.
bool rises(const std::vector<double>& xs) {
  for (size_t i = 1; i < xs.size(); ++i) {
    if (!(xs[i] > xs[i - 1])) return false;
  }
  return true;
}

// One entry that is not a number drops the whole list, and so does a length outside 2 to
// kMaxListItems. Result order is kept, which makes the first list the main one in entries_form.
std::vector<NumericList> numeric_lists(const std::vector<ResultQuantity>& quantities) {
  std::vector<NumericList> lists;
  for (const ResultQuantity& q : quantities) {
    if (!q.value.is_array() || q.value.items().size() < 2 || q.value.items().size() > kMaxListItems) continue;
    if (std::optional<std::vector<double>> xs = numbers_of_list(q.value.items())) lists.push_back({&q, std::move(*xs)});
  }
  return lists;
}

std::vector<char32_t> characters(std::string_view s) {
  std::vector<char32_t> out;
  // The loop has no step of its own; utf8_decode moves `i` past the character it reads.
  for (size_t i = 0; i < s.size();) out.push_back(py::utf8_decode(s, i));
  return out;
}

// Equal, or a common beginning or ending of three characters, or both under three bytes.
bool names_alike(const std::string& a, const std::string& b) {
  // Very short names say too little to compare, so "x" and "y" match at once. The sizes here are
  // bytes: a Greek letter takes two in UTF-8 and still counts as short.
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  // Compared by character so that a multibyte letter is never split. "mean_x" and "mean_y" share
  // "mea" and match; "x" and "mean" do not, since one of them has fewer than three characters.
  const std::vector<char32_t> x = characters(a), y = characters(b);
  if (x.size() < 3 || y.size() < 3) return false;
  return std::equal(x.begin(), x.begin() + 3, y.begin()) || std::equal(x.end() - 3, x.end(), y.end() - 3);
}

// Decides which lists may share one set of axes with the main list `m`. Lists of whole numbers are
// kept apart from measured ones even when unit and length agree. A list always matches itself, so
// the series are never empty.
bool matches(const NumericList& c, const NumericList& m) {
  return c.numbers.size() == m.numbers.size() && c.quantity->unit == m.quantity->unit &&
         all_whole(c.numbers) == all_whole(m.numbers) && names_alike(c.quantity->name, m.quantity->name);
}

std::string label_of(const std::vector<ResultQuantity>& quantities, const NumericList& list) {
  return result_label(quantities, ResultRef{list.quantity->name, std::nullopt});
}

std::vector<std::string> names_of(const std::vector<const NumericList*>& series) {
  std::vector<std::string> names;
  for (const NumericList* s : series) names.push_back(s->quantity->name);
  return names;
}

// Draws each list in `ys` over the values of `x`. The caller guarantees that `ys` holds one to
// kMaxSeries lists, all as long as `x`; the indexing below depends on it.
FigureBody against_form(const PlanContext& context, const NumericList& x, const std::vector<const NumericList*>& ys) {
  const std::vector<ResultQuantity>& qs = context.quantities;
  double xlo = *std::min_element(x.numbers.begin(), x.numbers.end());
  double xhi = *std::max_element(x.numbers.begin(), x.numbers.end());
  pad_range(xlo, xhi);
  widen(xlo, xhi);
  // Starting from the reversed infinities lets the first value set both ends of the range.
  double ylo = INFINITY, yhi = -INFINITY;
  for (const NumericList* y : ys) {
    for (double v : y->numbers) {
      ylo = std::min(ylo, v);
      yhi = std::max(yhi, v);
    }
  }
  // Zero is brought into the range because the stems start at the zero line, whose position `p0`
  // would otherwise fall outside the plot.
  ylo = std::min(ylo, 0.0);
  yhi = std::max(yhi, 0.0);
  pad_range(ylo, yhi);
  widen(ylo, yhi);
  const AxisScale xs{xlo, xhi, kPlotLeft, kPlotRight, false};
  // The range runs from the bottom edge to the top edge, since svg coordinates grow downwards
  // while larger values belong higher up.
  const AxisScale ys_scale{ylo, yhi, kPlotBottom, kPlotTop, false};
  const std::string x_label = label_of(qs, x);
  const std::string y_label = ys.size() == 1 ? label_of(qs, *ys[0]) : "Value";

  std::string svg;
  draw_axes(svg, xs, ys_scale, x_label, y_label, context.marked_text);
  const std::string p0 = one_decimal(ys_scale.map(0));
  for (size_t k = 0; k < ys.size(); ++k) {
    std::vector<PlotPoint> points;
    for (size_t i = 0; i < x.numbers.size(); ++i) points.push_back(PlotPoint{true, x.numbers[i], ys[k]->numbers[i]});
    svg += R"(<path class=")" + std::string(kLineClass[k]) + R"(" d=")" + path_data(points, xs, ys_scale) + R"("/>)";
    for (size_t i = 0; i < points.size() && i < kMaxDotted; ++i) {
      const std::string px = one_decimal(xs.map(points[i].x));
      const std::string py = one_decimal(ys_scale.map(points[i].y));
      if (points.size() <= kMaxStemmed) {
        svg += R"(<line class="quonp-g" x1=")" + px + R"(" y1=")" + p0 + R"(" x2=")" + px + R"(" y2=")" + py + R"("/>)";
      }
      svg += R"(<circle class=")" + std::string(kDotClass[k]) + R"(" cx=")" + px + R"(" cy=")" + py + R"(" r="3.5"/>)";
    }
  }
  // With several lists the axis says just "Value", so the legend is what tells them apart.
  if (ys.size() >= 2) {
    std::vector<LegendEntry> legend;
    for (size_t k = 0; k < ys.size(); ++k) legend.push_back(LegendEntry{ys[k]->quantity->name, kSwatchClass[k]});
    draw_legend(svg, legend);
  }
  FigureBody body;
  body.svg = std::move(svg);
  body.title = strip_parenthetical(y_label) + " against " + decapitalize(strip_parenthetical(x_label));
  body.caption = "The computed " + join(names_of(ys), " and ") + " plotted against " + x.quantity->name + " (" +
                 std::to_string(x.numbers.size()) + " points, from your inputs).";
  return body;
}

// Draws the first list and those that match it, entry by entry. `lists` must not be empty.
FigureBody entries_form(const PlanContext& context, const std::vector<NumericList>& lists) {
  const std::vector<ResultQuantity>& qs = context.quantities;
  const NumericList& m = lists.front();
  std::vector<const NumericList*> series;
  for (const NumericList& c : lists) {
    if (series.size() >= kMaxSeries) break;
    if (matches(c, m)) series.push_back(&c);
  }
  const size_t n = m.numbers.size();
  std::vector<std::string> labels;
  // The first list of strings as long as the main list names the entries, for example ["north",
  // "south"] beside two numbers. Without one the entries are numbered from 1.
  for (const ResultQuantity& q : qs) {
    if (!q.value.is_array() || q.value.items().size() != n) continue;
    const std::vector<json::Value>& items = q.value.items();
    if (!std::all_of(items.begin(), items.end(), [](const json::Value& v) { return v.is_string(); })) continue;
    for (const json::Value& v : items) labels.push_back(truncate_label(v.text(), 10));
    break;
  }
  if (labels.empty()) {
    for (size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
  }
  const std::string& unit = m.quantity->unit;
  // The main list's unit can stand for all series, because matches() admits only lists with the
  // same unit.
  const std::string y_label = series.size() == 1 ? label_of(qs, m)
                                                 : "Value" + (shows_unit(unit) ? " (" + unit + ")" : std::string());
  const std::vector<std::string> names = names_of(series);

  FigureBody body;
  if (n > kMaxBarEntries) {
    std::vector<PlotSeries> lines;
    for (const NumericList* s : series) {
      PlotSeries line{s->quantity->name, {}};
      // Entry numbers start at 1 here as well, in step with the axis range from 1 to n passed
      // below.
      for (size_t i = 0; i < n; ++i) line.points.push_back(PlotPoint{true, static_cast<double>(i + 1), s->numbers[i]});
      lines.push_back(std::move(line));
    }
    body.svg = draw_series(lines, {}, 1, static_cast<double>(n), "Entry", y_label, std::nullopt, "",
                           context.marked_text, /*discrete=*/true, /*log_x=*/false);
  } else {
    std::vector<BarSeries> bars;
    for (const NumericList* s : series) {
      BarSeries b{s->quantity->name, {}};
      for (double v : s->numbers) b.values.emplace_back(v);
      bars.push_back(std::move(b));
    }
    body.svg = draw_bars(labels, bars, {}, "Entry", y_label, context.marked_text);
  }
  body.title = series.size() == 1 ? computed_caption(strip_parenthetical(y_label)) : "The computed " + join(names, ", ");
  std::vector<std::string> shown;
  // Only the main list's first values are quoted, even when several series are drawn; the caption
  // then says whose they are.
  for (size_t i = 0; i < n && i < kCaptionValues; ++i) shown.push_back(sig4(m.numbers[i]));
  body.caption = "Every entry of " + join(names, ", ") + " as computed for your inputs (" + std::to_string(n) +
                 " entries" + (series.size() >= 2 ? ", " + m.quantity->name + " first" : std::string()) + ": " +
                 join(shown, ", ") + (n > kCaptionValues ? ", ..." : "") + ").";
  return body;
}

}  // namespace

// Prefers plotting lists against a rising one and falls back to showing entries. The first rising
// list that has a partner becomes the horizontal axis.
std::optional<FigureBody> list_entries_figure(const PlanContext& context) {
  const std::vector<NumericList> lists = numeric_lists(context.quantities);
  if (lists.empty()) return std::nullopt;
  for (const NumericList& x : lists) {
    // Three points or fewer are too few for a curve, so such lists go to the entries form.
    if (x.numbers.size() < 4 || !rises(x.numbers)) continue;
    std::vector<const NumericList*> partners;
    for (const NumericList& y : lists) {
      if (partners.size() >= kMaxSeries) break;
      // A list of whole numbers is not taken as a partner. With t = 0, 1, 2, 3 and v = 1.5, 2,
      // 2.7, 3.1, v is plotted against t; had v been 1, 2, 3, 5, both would go to the entries
      // form.
      if (y.quantity->name != x.quantity->name && y.numbers.size() == x.numbers.size() && !all_whole(y.numbers)) {
        partners.push_back(&y);
      }
    }
    if (!partners.empty()) return against_form(context, x, partners);
  }
  return entries_form(context, lists);
}

// Bars may share an axis only if their unit is the same, so the largest group of plain numbers
// with one unit is drawn. Nothing is returned if that group has fewer than `least` members.
std::optional<FigureBody> side_by_side_figure(const PlanContext& context, size_t least) {
  std::vector<std::pair<const ResultQuantity*, double>> numbers;
  for (const ResultQuantity& q : context.quantities) {
    if (std::optional<double> x = json_number(q.value)) numbers.emplace_back(&q, *x);
  }
  if (numbers.empty()) return std::nullopt;
  std::vector<std::pair<const ResultQuantity*, double>> group;
  for (const auto& [q, x] : numbers) {
    std::vector<std::pair<const ResultQuantity*, double>> same;
    for (const auto& other : numbers) {
      if (other.first->unit == q->unit) same.push_back(other);
    }
    // The strict comparison lets the earliest group win a tie: units m, s, m, s give the two
    // values in m.
    if (same.size() > group.size()) group = std::move(same);
  }
  if (group.size() < least) return std::nullopt;
  const std::string& unit = group.front().first->unit;
  std::vector<std::string> categories;
  BarSeries values;
  std::vector<std::string> items;
  // The cap applies after the test against `least`, so a group of 15 passes with its full size and
  // shows its first 12 values.
  for (size_t i = 0; i < group.size() && i < kMaxSideBySide; ++i) {
    const auto& [q, x] = group[i];
    categories.push_back(truncate_label(q->name, 12));
    values.values.emplace_back(x);
    items.push_back(q->name + " (" + (q->label.empty() ? q->name : q->label) + ") = " + sig4(x));
  }
  FigureBody body;
  body.svg = draw_bars(categories, {values}, {}, "", shows_unit(unit) ? "Value (" + unit + ")" : "Value",
                       context.marked_text);
  const bool one = group.size() == 1;
  body.title = one ? computed_caption(strip_parenthetical(
                         result_label(context.quantities, ResultRef{group.front().first->name, std::nullopt})))
                   : "The computed values side by side";
  body.caption = std::string(one ? "The answer" : "Every answer of one unit") + " for your inputs: " + join(items, "; ") + ".";
  return body;
}

// Draws the first object with enough numeric members; an object that does not qualify is passed
// over and the search goes on.
std::optional<FigureBody> object_members_figure(const PlanContext& context, size_t least) {
  for (const ResultQuantity& q : context.quantities) {
    if (!q.value.is_object()) continue;
    // An object with both "re" and "im" is one complex number, not a set of values to compare.
    if (q.value.find("re") != nullptr && q.value.find("im") != nullptr) continue;
    const std::vector<json::Member>& members = q.value.members();
    // This counts all members, before it is known which are numbers; the test after the loop
    // counts the numeric ones. With `least` 2, {"a": 1, "b": "x"} passes here and is dropped
    // there.
    if (members.size() < least || members.size() > kMaxMembers) continue;
    std::vector<std::string> categories;
    BarSeries values{q.name, {}};
    std::vector<std::string> items;
    for (const json::Member& member : members) {
      const std::optional<double> x = json_number(member.second);
      if (!x) continue;
      categories.push_back(truncate_label(member.first, 10));
      values.values.emplace_back(*x);
      items.push_back(member.first + " " + sig4(*x));
    }
    // The separate test for empty matters when `least` is 0, where the size test alone would let
    // an object without numbers through.
    if (categories.size() < least || categories.empty()) continue;
    const std::string y_label = result_label(context.quantities, ResultRef{q.name, std::nullopt});
    FigureBody body;
    body.svg = draw_bars(categories, {values}, {}, "", y_label, context.marked_text);
    body.title = computed_caption(strip_parenthetical(y_label));
    body.caption = capitalize_first(strip_parenthetical(y_label)) + " for your inputs: " + join(items, ", ") + ".";
    return body;
  }
  return std::nullopt;
}

}  // namespace figures
