// The figure planner: which figures a solved result gets. It takes the main
// result (handed in, or solved here), reads its quantities, decides what the
// figures plot and the text above them, ranks the inputs that could be
// varied by probing how strongly each moves the result, and calls the
// figure builders in a fixed order under one budget; every body goes to
// wrap_svg, which keeps at most four figures in the order made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/last_solution.h"
#include "engine/value.h"
#include "figures/budget.h"
#include "figures/types.h"

namespace model {
struct Model;
}  // namespace model

namespace figures {

// The figures of a request; `reused` is the main result when the thread's
// last solution answered this request. `budget` and `ms` as the figure
// request gives them.
std::vector<Figure> make_figures(const model::Model& model, std::string_view key, const engine::NamedInputs& inputs,
                                 std::optional<std::string> target, std::optional<uint64_t> budget,
                                 std::optional<double> ms, std::optional<engine::LastSolution> reused,
                                 const Clock& clock);

}  // namespace figures
