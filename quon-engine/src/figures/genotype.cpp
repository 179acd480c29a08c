// The genotype figures: for text inputs that hold genotypes over the same
// genes (AaBb: one pair of letters per gene), the result for every genotype
// of every gene of one input as bars, and for every genotype of the first
// gene of two inputs as a 3 x 3 grid; everything else as the user entered
// it, the user's own genotypes taken from the main result.
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/builders.h"
#include "figures/heat_grid.h"
#include "figures/text.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// Texts of more than 16 letters are not taken as genotypes, which also limits the bars to 16
// evaluations.
constexpr size_t kMaxGenes = 8;
// The nine cells less the user's own, which is taken from the main result.
constexpr uint64_t kGridEvaluations = 8;

// One input recognised as genotypes. `text` is the trimmed value, and joining `genes` gives it
// back.
struct GenotypeInput {
  std::string name;
  std::string text;
  std::vector<std::string> genes;  // each gene's two letters as entered
};

// The cast matters: std::tolower and std::toupper are undefined for a negative char, which a byte
// above 127 can be.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Accepts pairs of the same letter in either case: "AaBb" gives "Aa" and "Bb", while "AB" and
// "Aab" are declined. Empty text has an even length, so the lower bound is what declines it.
std::optional<GenotypeInput> genotype_of(const std::string& name, std::string_view value) {
  const std::string_view text = py::trim_space(value);
  if (text.size() % 2 != 0 || text.size() < 2 || text.size() > 2 * kMaxGenes) return std::nullopt;
  GenotypeInput g{name, std::string(text), {}};
  for (size_t i = 0; i < text.size(); i += 2) {
    const char a = text[i], b = text[i + 1];
    // ASCII letters alone count, so the bytes of other UTF-8 characters are declined.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(a) || !letter(b) || lower(a) != lower(b)) return std::nullopt;
    g.genes.push_back(std::string{a, b});
  }
  return g;
}

// The genes without their case, for comparing inputs: "AaBb" and "aabb" both give "ab". The order
// counts, since "BbAa" gives "ba".
std::string gene_letters(const GenotypeInput& g) {
  std::string out;
  for (const std::string& gene : g.genes) out += lower(gene[0]);
  return out;
}

// The upper-case pair, the mixed pair (as entered when mixed) and the
// lower-case pair of one gene.
std::vector<std::string> genotypes_of(const std::string& gene) {
  const char u = upper(gene[0]), l = lower(gene[0]);
  // Exactly one of the three equals the gene as entered, even for "aA", because a mixed pair keeps
  // its order. Both figures rely on this to find the user's own case and skip its evaluation.
  return {std::string{u, u}, gene[0] != gene[1] ? gene : std::string{u, l}, std::string{l, l}};
}

// The whole input text with the gene at `at` exchanged: "AaBb" with "bb" at 1 gives "Aabb".
std::string replaced(const GenotypeInput& g, size_t at, const std::string& genotype) {
  std::string out;
  for (size_t i = 0; i < g.genes.size(); ++i) out += i == at ? genotype : g.genes[i];
  return out;
}

// The wording that the bars and the grid share, prepared once in genotype_figures.
struct Texts {
  std::string axis;     // the result's axis label
  std::string plain;    // without its parenthesised unit
  std::string name;     // "P" or "P[2]"
  std::string value;    // the user's value, or empty
};

std::optional<FigureBody> bars_figure(FigureBudget& budget, const PlanContext& context, const GenotypeInput& g,
                                      const ResultRef& ref, std::optional<double> own, const Texts& t) {
  // Each gene needs two evaluations, as its third genotype is the user's own. The figure is
  // declined before any is spent if they cannot all be started by the present count.
  if (evaluations_left(budget) < 2 * g.genes.size()) return std::nullopt;
  std::vector<std::string> categories;
  BarSeries series;
  std::vector<size_t> highlighted;
  size_t present = 0;
  for (size_t i = 0; i < g.genes.size(); ++i) {
    for (const std::string& genotype : genotypes_of(g.genes[i])) {
      std::optional<double> v;
      if (genotype == g.genes[i]) {
        // The index of the bar about to be added, so it must be read before the push below. For
        // "AaBb" the bars are AA, Aa, aa, BB, Bb, bb and the highlighted ones are 1 and 4.
        highlighted.push_back(categories.size());
        v = own;
      } else {
        v = evaluated_value(budget, replace_input(context.inputs, g.name, replaced(g, i, genotype)), ref);
      }
      present += v.has_value() ? 1 : 0;
      categories.push_back(genotype);
      // An absent value is pushed too, keeping the values in step with the categories.
      series.values.push_back(v);
    }
  }
  if (present < 2) return std::nullopt;
  std::string body = draw_bars(categories, {series}, highlighted, "Genotype of one gene of " + g.name, t.axis,
                               context.marked_text);
  return FigureBody{truncate_label(capitalize_first(t.plain), 50) + " for each genotype of each gene of " + g.name,
                    std::move(body),
                    "Each bar: " + decapitalize(t.plain) + " with one gene of " + g.name +
                        " changed to the genotype under it, every other gene and input as you entered them. "
                        "Highlighted: your " +
                        g.name + " = " + g.text + ", which gives " + t.name + " = " + t.value + "."};
}

std::optional<FigureBody> grid_figure_of(FigureBudget& budget, const PlanContext& context, const GenotypeInput& f,
                                         const GenotypeInput& s, const ResultRef& ref, std::optional<double> own,
                                         const Texts& t) {
  if (evaluations_left(budget) < kGridEvaluations) return std::nullopt;
  const std::vector<std::string> rows = genotypes_of(f.genes[0]), columns = genotypes_of(s.genes[0]);
  // NAN marks a cell whose evaluation gave no number.
  std::vector<std::vector<double>> cells(3, std::vector<double>(3, NAN));
  size_t finite = 0;
  for (size_t r = 0; r < 3; ++r) {
    for (size_t c = 0; c < 3; ++c) {
      std::optional<double> v;
      // Both genotypes must be the user's; a match in the row or the column alone is still a
      // variant to evaluate.
      if (rows[r] == f.genes[0] && columns[c] == s.genes[0]) {
        v = own;
      } else {
        // Both inputs change together, each in its first gene only, and keep their other genes as
        // entered.
        v = evaluated_value(budget,
                     replace_input(replace_input(context.inputs, f.name, replaced(f, 0, rows[r])), s.name,
                                   replaced(s, 0, columns[c])),
                     ref);
      }
      if (v) cells[r][c] = *v;
      finite += v && std::isfinite(*v) ? 1 : 0;
    }
  }
  // Fewer than four finite cells of the nine are not worth a grid.
  if (finite < 4) return std::nullopt;
  std::vector<std::string> row_labels, column_labels;
  for (size_t i = 0; i < 3; ++i) {
    row_labels.push_back(f.name + " " + rows[i]);
    column_labels.push_back(s.name + " " + columns[i]);
  }
  std::string body = draw_heat_grid(cells, row_labels, column_labels, context.marked_text);
  return FigureBody{truncate_label(capitalize_first(t.plain), 40) + " for every genotype of the first gene of " +
                        f.name + " and " + s.name,
                    std::move(body),
                    "Each cell: " + decapitalize(t.plain) + " with the first gene of " + f.name +
                        " (row) and of " + s.name +
                        " (column) as labelled, every other gene and input as you entered them (your " + f.name +
                        " = " + f.text + ", " + s.name + " = " + s.text + "; " + t.name + " = " + t.value + ")."};
}

}  // namespace

// Gives no figure, the bars only, the grid only, or both in that order. It needs a plotted result
// and at least two genotype inputs over the same genes; only the first plotted result is used.
std::vector<FigureBody> genotype_figures(FigureBudget& budget, const PlanContext& context) {
  std::vector<FigureBody> out;
  if (context.series.empty()) return out;
  const ResultRef& ref = context.series[0];
  std::vector<GenotypeInput> genotypes;
  for (const auto& [name, value] : context.inputs) {
    // Only inputs described as text are considered, so a value of another type is not read as a
    // genotype by its letters.
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "text") continue;
    const std::optional<std::string> text = value_text(value);
    if (!text) continue;
    if (std::optional<GenotypeInput> g = genotype_of(name, *text)) genotypes.push_back(std::move(*g));
  }
  if (genotypes.size() < 2) return out;
  const std::string letters = gene_letters(genotypes[0]);
  for (const GenotypeInput& g : genotypes) {
    // Every genotype input must agree, not just the two in the grid: a third one over other genes
    // stops both figures.
    if (gene_letters(g) != letters) return out;
  }
  const std::optional<double> own = result_value(context.quantities, ref);
  Texts t;
  t.axis = result_label(context.quantities, ref);
  t.plain = strip_parenthetical(t.axis);
  t.name = result_ref_name(ref);
  t.value = own ? num::format_sig(*own, 4) : "";
  // The bars vary the last genotype input, the grid the first two. They draw on one budget, so
  // what the bars spend can leave the grid too few evaluations.
  if (auto bars = bars_figure(budget, context, genotypes.back(), ref, own, t)) out.push_back(std::move(*bars));
  if (auto grid = grid_figure_of(budget, context, genotypes[0], genotypes[1], ref, own, t)) {
    out.push_back(std::move(*grid));
  }
  return out;
}

}  // namespace figures
