// The truth table figure: a result of the capability for every combination
// of truth values of the variables in the user's text inputs, either the
// values of an assignment list ("p=1, q=0") or the variables of up to three
// boolean formulas. No truth value is computed here: every cell is the
// capability's own answer to a variant of the user's text. The drawing is
// truth_drawing.cpp's; the recognising and rewriting of the texts is
// bool_texts.cpp's.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "figures/bool_texts.h"
#include "figures/builders.h"
#include "figures/sweep_values.h"
#include "figures/text.h"
#include "figures/truth_drawing.h"
#include "num/text.h"

namespace figures {

namespace {

// Once this many texts have scanned as formulas the collecting stops; the input of a further
// formula keeps the user's text in each variant.
constexpr size_t kMaxFormulas = 3;
// With more variables formula_figure draws nothing, so a column there has at most 2^6 = 64 rows
// and costs at most 64 evaluations.
constexpr size_t kMaxVariables = 6;
// Up to this many variables, 16 rows, the body is a table; above it the body is a map, which has
// room for one column only.
constexpr size_t kLargestTable = 4;

struct TextInput {
  std::string name;
  std::string text;
};

// The occurrences were found in exactly this `text`, and substitute_variables gets both together,
// so neither may be changed without the other.
struct FormulaInput {
  std::string name;
  std::string text;
  std::vector<VariableOccurrence> occurrences;
};

// 1 or 0 for a JSON boolean, a finite number as it is; nothing otherwise.
std::optional<double> truth_reading(const std::vector<ResultQuantity>& quantities, std::string_view name) {
  const ResultQuantity* q = find_quantity(quantities, name);
  if (q == nullptr) return std::nullopt;
  if (q->value.is_bool()) return q->value.as_bool() ? 1.0 : 0.0;
  return json_number(q->value);
}

// A variant that gives no solution, or whose solution lacks a readable `name`, yields nothing;
// callers store that as a cell without an answer instead of a 0.
std::optional<double> evaluated_reading(FigureBudget& budget, const engine::NamedInputs& inputs,
                                        std::string_view name) {
  std::optional<engine::Solution> r = evaluate_variant(budget, inputs);
  if (!r) return std::nullopt;
  return truth_reading(result_quantities(*budget.model, budget.key, *r), name);
}

// The order of context.inputs is kept. It decides which assignment list is found first and which
// formulas come within kMaxFormulas.
std::vector<TextInput> text_inputs(const PlanContext& context) {
  std::vector<TextInput> out;
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "text") continue;
    if (std::optional<std::string> t = value_text(value)) out.push_back({name, *t});
  }
  return out;
}

// With n = 3, row 5 is binary 101, so variables 0 and 2 are true and variable 1 is false. `i` must
// be below `n`, otherwise the unsigned subtraction wraps round to a huge shift.
bool bit(size_t row, size_t n, size_t i) { return ((row >> (n - 1 - i)) & 1) != 0; }

// A cell without an answer is not counted, so the captions' "k of N" treats it like a zero.
size_t nonzero(const TruthCells& cells) {
  return static_cast<size_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c && *c != 0; }));
}

size_t present(const TruthCells& cells) {
  return static_cast<size_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); }));
}

// The map shows the last column alone, so callers must pass at least one column and put the one
// that matters most at the end.
std::string body_of(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                    std::optional<size_t> ring, const std::string& marked_text) {
  if (variables.size() <= kLargestTable) return draw_truth_rows(variables, columns, ring, marked_text);
  return draw_karnaugh(variables, columns.back().cells, ring, marked_text);
}

// Rewrites the one text `a` for each of the 2^n rows and reads `result` from each variant, with
// the other inputs untouched. The row the user typed is not evaluated again, because its value is
// already in the context.
std::optional<FigureBody> assignment_figure(FigureBudget& budget, const PlanContext& context, const TextInput& a,
                                            const std::vector<Assignment>& entries, const std::string& result,
                                            const std::string& label) {
  const size_t n = entries.size();
  const size_t rows = size_t{1} << n;
  // One row is already known, hence the + 1: three entries make 8 rows and need 7 evaluations. The
  // check comes before any variant is run, so no budget goes into a table that cannot be
  // completed.
  if (evaluations_left(budget) + 1 < rows) return std::nullopt;
  std::vector<std::string> variables;
  size_t own = 0;
  for (size_t i = 0; i < n; ++i) {
    variables.push_back(entries[i].name);
    // Uses the same bit order as bit(): for "p=1, q=0" only i = 0 is true, which sets bit 1 and
    // makes the user's row 2.
    if (assignment_truth(a.text, entries[i])) own |= size_t{1} << (n - 1 - i);
  }
  const std::optional<double> main = truth_reading(context.quantities, result);
  TruthCells cells(rows);
  for (size_t r = 0; r < rows; ++r) {
    if (r == own) {
      cells[r] = main;
      continue;
    }
    std::vector<bool> truths;
    for (size_t i = 0; i < n; ++i) truths.push_back(bit(r, n, i));
    const std::string variant = assignment_variant(a.text, entries, truths);
    cells[r] = evaluated_reading(budget, replace_input(context.inputs, a.name, variant), result);
  }
  // A single answered row shows no dependence on the variables, so at least two are required.
  if (present(cells) < 2) return std::nullopt;
  const bool map = n > kLargestTable;
  const std::string joined = join(variables, ", ");
  const std::string count = std::to_string(rows);
  std::string caption = capitalize_first(strip_parenthetical(label)) + " for each of the " + count +
                        " assignments of 0 and 1 to " + joined + (map ? " (cells ordered as a Karnaugh map)" : "") +
                        ", each computed with that assignment as " + a.name +
                        " and your other inputs as entered; " + std::to_string(nonzero(cells)) + " of " + count +
                        " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") + ": your " + a.name +
                        " (" + truncate_label(a.text, 40) + ") gives " + result + " = " +
                        (main ? num::format_sig(*main, 4) : "") + ".";
  // The cells are moved away here, so the caption, which counts the nonzero ones, has to be built
  // before this line.
  std::string body = body_of(variables, {TruthColumn{result, std::move(cells)}}, own, context.marked_text);
  return FigureBody{"Truth table: " + result + " for every value of " + truncate_label(joined, 40), std::move(body),
                    std::move(caption)};
}

// The first result object whose members are all variables holding truth
// values: its name and the row it names.
std::optional<std::pair<std::string, size_t>> ringed_row(const std::vector<ResultQuantity>& quantities,
                                                         const std::vector<std::string>& variables) {
  const size_t n = variables.size();
  for (const ResultQuantity& q : quantities) {
    if (!q.value.is_object()) continue;
    const std::vector<json::Member>& members = q.value.members();
    // An empty object would pass the member loop without a test and ring row 0, so it is skipped;
    // one with more members than there are variables must name something else.
    if (members.empty() || members.size() > n) continue;
    // A variable the object does not mention keeps its 0 bit and so counts as false. With
    // variables p, q, r the object {p: true, r: 1} sets bits 2 and 0 and names row 5.
    size_t row = 0;
    bool fits = true;
    for (const auto& [name, value] : members) {
      const auto at = std::find(variables.begin(), variables.end(), name);
      if (at == variables.end()) {
        fits = false;
        break;
      }
      bool truth = false;
      if (value.is_bool()) {
        truth = value.as_bool();
      } else if (std::optional<double> x = json_number(value)) {
        truth = *x != 0;
      } else {
        fits = false;
        break;
      }
      if (truth) row |= size_t{1} << (n - 1 - static_cast<size_t>(at - variables.begin()));
    }
    if (fits) return std::make_pair(q.name, row);
  }
  return std::nullopt;
}

// The inputs with every formula input carrying `text`.
engine::NamedInputs set_formula_inputs(const engine::NamedInputs& inputs, const std::vector<FormulaInput>& formulas,
                                       const std::string& text) {
  engine::NamedInputs out = inputs;
  for (const FormulaInput& f : formulas) out = replace_input(out, f.name, text);
  return out;
}

// The reading of `result` with every formula input carrying `text`.
std::optional<double> probe_formulas(FigureBudget& budget, const engine::NamedInputs& inputs,
                                     const std::vector<FormulaInput>& formulas, const std::string& result,
                                     const std::string& text) {
  return evaluated_reading(budget, set_formula_inputs(inputs, formulas, text), result);
}

// Works in stages: choose a boolean answer, collect the formulas, find a spelling of true that the
// capability answers, find which formulas can be read through the answer, then fill one column for
// each of those and, unless a single formula says it all, one for the answer itself.
std::optional<FigureBody> formula_figure(FigureBudget& budget, const PlanContext& context,
                                         const std::vector<TextInput>& texts) {
  const std::vector<ResultQuantity>& quantities = context.quantities;
  // The primary quantity is used if it is a boolean, otherwise the first boolean in result order;
  // without one there is nothing to read a truth value from.
  const ResultQuantity* answer = find_quantity(quantities, context.primary);
  if (answer == nullptr || !answer->value.is_bool()) {
    answer = nullptr;
    for (const ResultQuantity& q : quantities) {
      if (q.value.is_bool()) {
        answer = &q;
        break;
      }
    }
  }
  if (answer == nullptr) return std::nullopt;
  const std::string b = answer->name;

  std::vector<FormulaInput> formulas;
  std::vector<std::string> variables;
  for (const TextInput& t : texts) {
    if (formulas.size() == kMaxFormulas) break;
    if (std::optional<FormulaScan> scan = scan_bool_formula(t.text)) {
      formulas.push_back({t.name, t.text, scan->occurrences});
      variables.insert(variables.end(), scan->variables.begin(), scan->variables.end());
    }
  }
  if (formulas.empty()) return std::nullopt;
  // Sorting fixes which bit belongs to which variable and is what lets row_text use a binary
  // search. Removing duplicates makes a shared variable count once: formulas over p, q and q, r
  // give three variables and 8 rows.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  const size_t n = variables.size();
  if (n > kMaxVariables) return std::nullopt;
  const size_t rows = size_t{1} << n;
  // The least useful run is one probe for the constants and one full column.
  if (evaluations_left(budget) < rows + 1) return std::nullopt;

  // The probe puts the constant for true into every formula input at once. If "1" gets no answer,
  // "true" is tried, and the spelling that worked is used for all later substitutions. `p` then
  // holds the answer when all formulas are true.
  ConstantPair pair{"1", "0"};
  std::optional<double> p = probe_formulas(budget, context.inputs, formulas, b, "1");
  if (!p) {
    pair = {"true", "false"};
    p = probe_formulas(budget, context.inputs, formulas, b, "true");
  }
  if (!p) return std::nullopt;
  // Starting point for the formula columns: all formulas true, so that one at a time can be
  // changed.
  const engine::NamedInputs base = set_formula_inputs(context.inputs, formulas, pair.true_text);

  std::vector<size_t> accepted;
  // A formula is accepted if making it alone false changes the answer, since only then does the
  // answer reveal its value. If the answer were "A implies B", all true gives 1; A false still
  // gives 1, so A is left out, while B false gives 0, so B is accepted.
  for (size_t i = 0; i < formulas.size(); ++i) {
    const uint64_t left = evaluations_left(budget);
    // One evaluation is set aside for the probe below.
    const uint64_t l = left > 0 ? left - 1 : 0;
    // Room is needed for the columns accepted so far, this one and the answer's column. With 8
    // rows and one formula accepted that is (1 + 2) * 8 = 24 evaluations; with fewer, this formula
    // gets no column.
    if ((accepted.size() + 2) * rows > l) continue;
    const std::optional<double> off =
        evaluated_reading(budget, replace_input(base, formulas[i].name, pair.false_text), b);
    if (off && *off != *p) accepted.push_back(i);
  }
  auto row_text = [&](const FormulaInput& f, size_t r) {
    return substitute_variables(
        f.text, f.occurrences,
        [&](std::string_view v) {
          // The search relies on `variables` being sorted and holding the names from every
          // collected formula; the position found is the variable's bit index.
          const auto at = std::lower_bound(variables.begin(), variables.end(), v);
          return bit(r, n, static_cast<size_t>(at - variables.begin()));
        },
        pair);
  };
  std::vector<TruthColumn> columns;
  for (size_t i : accepted) {
    TruthColumn column{formulas[i].name, TruthCells(rows)};
    for (size_t r = 0; r < rows; ++r) {
      // The other formulas stay at true as in the probe, so a change of the answer can come only
      // from this one.
      const std::optional<double> got =
          evaluated_reading(budget, replace_input(base, formulas[i].name, row_text(formulas[i], r)), b);
      // Compared with `p` and not with 1, because the answer may be the one that turns false when
      // the formula is true. A row without an answer stays empty.
      if (got) column.cells[r] = *got == *p ? 1.0 : 0.0;
    }
    columns.push_back(std::move(column));
  }
  // With one formula that the answer follows, an answer column would only repeat the formula's
  // column or its opposite, so it is left out.
  const bool single = formulas.size() == 1 && accepted.size() == 1;
  if (!single) {
    TruthColumn column{b, TruthCells(rows)};
    for (size_t r = 0; r < rows; ++r) {
      // Starts from the user's inputs and gives all formulas the same row's values together,
      // unlike the columns above, which vary one formula against constants. This column goes last,
      // where body_of and the count below look for it.
      engine::NamedInputs inputs = context.inputs;
      for (const FormulaInput& f : formulas) inputs = replace_input(inputs, f.name, row_text(f, r));
      column.cells[r] = evaluated_reading(budget, inputs, b);
    }
    columns.push_back(std::move(column));
  }
  if (std::none_of(columns.begin(), columns.end(), [](const TruthColumn& c) { return present(c.cells) >= 2; })) {
    return std::nullopt;
  }

  const std::optional<std::pair<std::string, size_t>> ring = ringed_row(quantities, variables);
  const bool map = n > kLargestTable;
  const size_t k = nonzero(columns.back().cells);
  std::vector<std::string> names, formula_columns;
  for (const FormulaInput& f : formulas) names.push_back(f.name);
  for (const TruthColumn& c : columns) {
    if (c.name != b) formula_columns.push_back(c.name);
  }
  const std::string joined_vars = join(variables, ", ");
  const std::string joined_names = join(names, " and ");
  const std::string count = std::to_string(rows);
  std::string caption = "Every assignment of true (1) and false (0) to " + joined_vars + " (" + count + " " +
                        (map ? "cells, ordered as a Karnaugh map" : "rows") +
                        "), each computed with the variables of " + joined_names + " replaced by those values. ";
  // True only when the answer column was left out, so the count `k` belongs to the formula's own
  // column.
  if (formula_columns.size() == 1 && columns.back().name != b) {
    caption += "Column " + formula_columns[0] + ": the formula's value in that row; " + std::to_string(k) + " of " +
               count + " rows make it true.";
  } else {
    // A map draws the last column alone, so the formula columns are not mentioned in its caption.
    if (!map && !formula_columns.empty()) {
      caption += "Columns " + join(formula_columns, ", ") + ": each formula's value in that row; ";
    }
    caption += "column " + b + " (" + decapitalize(quantity_display_name(quantities, b)) +
               "): the answer for that row's values alone; " + std::to_string(k) + " of " + count +
               " rows give true.";
  }
  if (ring) {
    std::vector<std::string> values;
    for (size_t i = 0; i < n; ++i) values.push_back(variables[i] + " = " + (bit(ring->second, n, i) ? "1" : "0"));
    caption += " Ringed: " + ring->first + " (" + join(values, ", ") + ").";
  }
  std::string title = "Truth table of " + truncate_label(joined_names, 30) + " over " + truncate_label(joined_vars, 30);
  std::string body = body_of(variables, columns, ring ? std::optional<size_t>(ring->second) : std::nullopt,
                             context.marked_text);
  return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

}  // namespace

// Picks the quantity to read, the primary one if it has a truth value or number and otherwise the
// first that has, then tries assignment lists before formulas.
std::optional<FigureBody> truth_table_figure(FigureBudget& budget, const PlanContext& context) {
  const std::vector<TextInput> texts = text_inputs(context);
  std::string result;
  if (truth_reading(context.quantities, context.primary)) {
    result = context.primary;
  } else {
    const auto q = std::find_if(context.quantities.begin(), context.quantities.end(),
                                [&](const ResultQuantity& q) { return truth_reading(context.quantities, q.name); });
    if (q == context.quantities.end()) return std::nullopt;
    result = q->name;
  }
  for (const TextInput& t : texts) {
    if (std::optional<std::vector<Assignment>> entries = parse_assignments(t.text)) {
      // The first text that parses as an assignment list settles the matter: if its figure cannot
      // be made, neither a later text nor the formula figure is tried.
      return assignment_figure(budget, context, t, *entries, result, quantity_display_name(context.quantities, result));
    }
  }
  return formula_figure(budget, context, texts);
}

}  // namespace figures
