// The prefix figures: a result computed from words grown letter by letter.
// For one text input of letters and spaces, the plotted result for its first
// 1, 2, 3, ... characters as a line; for two, a grid over the prefix lengths
// of both. The full texts take the main result's value; every prefix is a
// solve of its own under the figure budget.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/builders.h"
#include "figures/heat_grid.h"
#include "figures/series_plot.h"
#include "figures/text.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// Spaces count toward this minimum too. A text this short can just supply the three points that
// line_figure needs, if each of its solves gives a value.
constexpr size_t kMinLetters = 3;
constexpr size_t kMaxPrefixLetters = 400;
constexpr uint64_t kMaxPrefixes = 40;
// The grid is at most 10 by 10, so 99 solves, as the corner with both full texts costs none.
constexpr size_t kMaxSide = 10;

struct LetterText {
  std::string name;
  std::string text;
  size_t length = 0;  // in characters
};

// A single digit, hyphen or other sign disqualifies the whole text. Characters are counted, not
// bytes, and the loop stops as soon as the count passes the maximum.
std::optional<LetterText> letter_text(const std::string& name, const std::string& text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = py::utf8_decode(text, i);
    if (c != U' ' && !py::is_alphabetic(c)) return std::nullopt;
    if (++length > kMaxPrefixLetters) return std::nullopt;
  }
  if (length < kMinLetters) return std::nullopt;
  return LetterText{name, text, length};
}

// At most two qualifying texts, in request order.
std::vector<LetterText> letter_texts(const PlanContext& context) {
  std::vector<LetterText> out;
  for (const auto& [name, value] : context.inputs) {
    if (out.size() == 2) break;
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "text") continue;
    const std::optional<std::string> text = value_text(value);
    if (!text) continue;
    if (std::optional<LetterText> t = letter_text(name, *text)) out.push_back(std::move(*t));
  }
  return out;
}

// The length is in characters, so it is turned into a byte offset first; cutting at the raw number
// could split a multi-byte letter.
std::string prefix(const LetterText& t, size_t length) { return t.text.substr(0, py::utf8_offset(t.text, length)); }

std::optional<FigureBody> line_figure(FigureBudget& budget, const PlanContext& context, const ResultRef& plotted,
                                      const LetterText& t, const std::string& label) {
  const std::optional<double> full = result_value(context.quantities, plotted);
  const size_t n = t.length;
  // With no evaluations left the cap is 0, prefix_lengths gives the full length alone, and the
  // figure is dropped below for having fewer than three values.
  const std::vector<size_t> lengths =
      prefix_lengths(n, static_cast<size_t>(std::min(evaluations_left(budget), kMaxPrefixes)));
  std::vector<PlotPoint> points;
  double lo = INFINITY, hi = -INFINITY;
  size_t present = 0;
  for (size_t length : lengths) {
    const std::optional<double> v =
        length == n ? full
                    : evaluated_value(budget, replace_input(context.inputs, t.name, prefix(t, length)), plotted);
    // A prefix without a value stays in the list as an absent point, so the line breaks there
    // instead of bridging it.
    points.push_back({v.has_value(), static_cast<double>(length), v.value_or(0)});
    if (!v) continue;
    ++present;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
  }
  // A flat line is not worth a figure: values near 1e6 must differ by more than 1e-6. The negated
  // comparison also rejects a spread of infinity, and the test of full guards its dereferences
  // below.
  if (present < 3 || !(hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo))) || !full) return std::nullopt;
  const double last = static_cast<double>(n);
  std::string body = draw_series({PlotSeries{"", std::move(points)}}, {}, 1, last, "Length of the prefix of " + t.name,
                                 label, std::make_pair(last, *full), "your full input", context.marked_text, true,
                                 false);
  const std::string plain = strip_parenthetical(label);
  return FigureBody{truncate_label(plain, 50) + " for growing prefixes of " + t.name, std::move(body),
                    capitalize_first(plain) + " for the first 1, 2, ... letters of " + t.name +
                        "; the last point is your full input (" + result_ref_name(plotted) + " = " +
                        num::format_sig(*full, 4) + ")."};
}

std::optional<FigureBody> grid_of_prefixes(FigureBudget& budget, const PlanContext& context, const ResultRef& plotted,
                                           const LetterText& first, const LetterText& second,
                                           const std::string& label) {
  // The square root keeps the whole grid within the budget: 50 evaluations left give a side of 7
  // and at most 49 cells. Fewer than 9 left give no grid.
  const size_t side = std::min(static_cast<size_t>(std::sqrt(static_cast<double>(evaluations_left(budget)))), kMaxSide);
  if (side < 3) return std::nullopt;
  const std::vector<size_t> rows = prefix_lengths(first.length, side);
  const std::vector<size_t> columns = prefix_lengths(second.length, side);
  // Cells start as NaN, and a combination without a value stays so.
  std::vector<std::vector<double>> cells(rows.size(), std::vector<double>(columns.size(), NAN));
  size_t finite = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < columns.size(); ++j) {
      std::optional<double> v;
      // Both texts must be whole to reuse the main result; a full row text with a shortened column
      // text is still a solve of its own.
      if (rows[i] == first.length && columns[j] == second.length) {
        v = result_value(context.quantities, plotted);
      } else {
        v = evaluated_value(budget,
                     replace_input(replace_input(context.inputs, first.name, prefix(first, rows[i])), second.name,
                                   prefix(second, columns[j])),
                     plotted);
      }
      if (v) cells[i][j] = *v;
      // An infinite or NaN result is stored in its cell but does not count toward the four needed.
      finite += v && std::isfinite(*v) ? 1 : 0;
    }
  }
  if (finite < 4) return std::nullopt;
  std::string body = draw_heat_grid(cells, prefix_labels(rows, first.text), prefix_labels(columns, second.text),
                                    context.marked_text);
  const std::string plain = strip_parenthetical(label);
  return FigureBody{truncate_label(plain, 50) + " for the prefixes of " + first.name + " and " + second.name,
                    std::move(body),
                    "Each cell: " + decapitalize(plain) + " for the first letters of " + first.name +
                        " (row, its last letters shown) and of " + second.name +
                        " (column); the bottom-right cell is your full input."};
}

}  // namespace

// Gives at most k ascending lengths from 1 to n, spread evenly when n exceeds k; n = 20 and k = 7
// give 1, 4, 7, 10, 13, 16, 20. For k of 2 or more the last is exactly n, which both figures rely
// on to place the full input.
std::vector<size_t> prefix_lengths(size_t n, size_t k) {
  std::vector<size_t> out;
  if (n <= k) {
    for (size_t i = 1; i <= n; ++i) out.push_back(i);
  } else if (k < 2) {
    // Handled apart because the spacing below divides by k - 1.
    out.push_back(n);
  } else {
    for (size_t i = 0; i < k; ++i) {
      const size_t length = i * (n - 1) / (k - 1) + 1;
      if (out.empty() || out.back() != length) out.push_back(length);
    }
  }
  return out;
}

// Labels show the end of each prefix, since all prefixes of one text begin alike.
std::vector<std::string> prefix_labels(const std::vector<size_t>& lengths, const std::string& text) {
  std::vector<std::string> out;
  for (size_t length : lengths) out.push_back(tail_label(text.substr(0, py::utf8_offset(text, length)), 6));
  return out;
}

// Returns before any solve when no text qualifies; otherwise the number of qualifying texts picks
// the line or the grid.
std::optional<FigureBody> prefix_figure(FigureBudget& budget, const PlanContext& context, const ResultRef& plotted) {
  const std::vector<LetterText> texts = letter_texts(context);
  if (texts.empty()) return std::nullopt;
  const std::string label = result_label(context.quantities, plotted);
  if (texts.size() == 1) return line_figure(budget, context, plotted, texts[0], label);
  return grid_of_prefixes(budget, context, plotted, texts[0], texts[1], label);
}

}  // namespace figures
