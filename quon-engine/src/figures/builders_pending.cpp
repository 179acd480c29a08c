// The figure kinds not drawn yet: each declines, so the planner goes on with
// the next. A kind leaves this file when it is drawn.
#include "figures/builders.h"

namespace figures {

std::optional<FigureBody> prefix_figure(FigureBudget&, const PlanContext&, const ResultRef&) { return std::nullopt; }

}  // namespace figures
