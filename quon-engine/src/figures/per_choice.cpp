// The per-choice figure: the plotted result computed once for every choice
// of a choice or boolean input, every other input as the user entered it,
// drawn as bars with the user's own choice highlighted.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/builders.h"
#include "figures/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

constexpr size_t kMaxChoices = 12;

}  // namespace

std::optional<FigureBody> per_choice_figure(FigureBudget& budget, const PlanContext& context,
                                            const ResultRef& plotted) {
  // Inputs are tried in the order given, and the first one that yields a figure ends the search,
  // so at most one input gets a per-choice figure.
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || (d->type != "boolean" && d->type != "choice")) continue;
    const size_t k = d->choices.size();
    // The user's own choice reuses the main result, so k choices normally cost k - 1 evaluations:
    // a three-way choice needs two left.
    if (k < 2 || k > kMaxChoices || evaluations_left(budget) < k - 1) continue;
    const std::string users = py::to_lower(py::trim_space(value_text(value).value_or("")));
    std::vector<std::pair<std::string, std::optional<double>>> answers;
    std::optional<size_t> position;
    for (size_t i = 0; i < k; ++i) {
      const std::string& choice = d->choices[i];
      std::optional<double> answer;
      // The comparison ignores case, and the matching choice takes its answer from the main result
      // without spending an evaluation. Its index becomes the highlighted bar.
      if (py::to_lower(choice) == users) {
        answer = result_value(context.quantities, plotted);
        position = i;
      } else if (std::optional<engine::Solution> r =
                     evaluate_variant(budget, replace_input(context.inputs, name, choice))) {
        answer = result_value(result_quantities(*budget.model, budget.key, *r), plotted);
      }
      // A choice that could not be solved is still added, with an empty answer, so that
      // categories, bar values and position keep sharing one index.
      answers.emplace_back(choice, answer);
    }
    double least = INFINITY, greatest = -INFINITY;
    size_t present = 0;
    for (const auto& [choice, answer] : answers) {
      if (!answer) continue;
      ++present;
      least = std::min(least, *answer);
      greatest = std::max(greatest, *answer);
    }
    // A figure needs at least two answers that differ by more than rounding. Answers of 5 and
    // 5.000000000001 differ by about 1e-12, under the limit of 5e-12, and are skipped. When all
    // answers are zero the test is 0 > 0, which also skips, and an infinite answer makes both
    // sides infinite with the same outcome.
    if (present < 2 || !(greatest - least > 1e-12 * std::max(std::fabs(greatest), std::fabs(least)))) continue;

    const std::string r = result_label(context.quantities, plotted);
    const std::string& meaning = d->meaning;
    std::vector<std::string> categories;
    BarSeries bars;
    for (const auto& [choice, answer] : answers) {
      categories.push_back(choice);
      bars.values.push_back(answer);
    }
    FigureBody body;
    body.svg = highlighted_bars(categories, bars, position, capitalize_first(meaning), r,
                                context.marked_text);
    body.title = strip_parenthetical(r) + " for each choice of " + decapitalize(meaning);
    body.caption = capitalize_first(strip_parenthetical(r)) + " for every choice of " + name +
                   ", every other input as you entered it (highlighted: your choice). " +
                   join(choice_value_texts(answers), "; ") + ".";
    return body;
  }
  return std::nullopt;
}

}  // namespace figures
