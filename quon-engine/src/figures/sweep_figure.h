// The sweep figure: a line plot of the result while one varied quantity runs
// over a range around the user's value, every other input as entered. It
// computes its points through the figure budget, coarse to fine, refines
// where answers were found, or searches outward in whole steps, and words
// the title and caption; it gives nothing when the points make no useful
// figure.
#pragma once

#include <cstddef>
#include <optional>

#include "figures/budget.h"
#include "figures/plan_context.h"
#include "figures/types.h"
#include "figures/varied.h"

namespace figures {

// `points`: the sample values asked for (at least 3); in the outward search,
// the cap on evaluations instead.
std::optional<FigureBody> sweep_figure(FigureBudget& budget, const PlanContext& context,
                                       const VariedQuantity& quantity, size_t points);

}  // namespace figures
