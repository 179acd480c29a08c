// The figure kinds the planner calls besides the sweep, in the planner's
// order, each giving its body or nothing.
#pragma once

#include <optional>
#include <vector>

#include "figures/budget.h"
#include "figures/plan_context.h"
#include "figures/types.h"
#include "figures/varied.h"

namespace figures {

std::optional<FigureBody> per_choice_figure(FigureBudget& budget, const PlanContext& context, const ResultRef& plotted);
std::optional<FigureBody> truth_table_figure(FigureBudget& budget, const PlanContext& context);
std::vector<FigureBody> genotype_figures(FigureBudget& budget, const PlanContext& context);
std::optional<FigureBody> network_figure(const PlanContext& context);
std::optional<FigureBody> plane_figure(const PlanContext& context);
std::optional<FigureBody> complex_roots_figure(FigureBudget& budget, const PlanContext& context,
                                               const VariedQuantity* varied);
std::optional<FigureBody> list_entries_figure(const PlanContext& context);
std::optional<FigureBody> matrix_cells_figure(const std::vector<ResultQuantity>& quantities,
                                              const std::string& marked_text);
std::optional<FigureBody> object_members_figure(const PlanContext& context, size_t least);
std::optional<FigureBody> letter_shift_figure(const PlanContext& context);
std::optional<FigureBody> grid_figure(FigureBudget& budget, const PlanContext& context, const VariedQuantity& a,
                                      const VariedQuantity& b);
std::optional<FigureBody> prefix_figure(FigureBudget& budget, const PlanContext& context, const ResultRef& plotted);
std::optional<FigureBody> side_by_side_figure(const PlanContext& context, size_t least);

// The grid's helpers: at most k of the values, the first and the last
// always kept; the short text of the quantity `name` among the quantities.
std::vector<double> thin_values(const std::vector<double>& values, size_t k);
std::optional<std::string> named_result_text(const std::vector<ResultQuantity>& quantities,
                                             const std::optional<std::string>& name);
// The prefix figures' lengths: every length 1 to n when n <= k, else k
// lengths spread from 1 to n (only n when k < 2); and the label of each
// prefix of `text`, its end kept.
std::vector<size_t> prefix_lengths(size_t n, size_t k);
std::vector<std::string> prefix_labels(const std::vector<size_t>& lengths, const std::string& text);
// Each number with 4 significant digits (the plane's labels of points).
std::vector<std::string> number_texts(const std::vector<double>& values);

}  // namespace figures
