// The figure request entry: a figure request in JSON ("key", "inputs",
// "target", optional "budget" and "ms") in, the figure list out: a compact
// JSON array of at most four {"slug", "title", "svg", "caption"}. It reuses
// the solution the compute entry just kept on this thread for the same
// request, or has the planner solve it. Any failure gives "[]"; no error
// text is ever returned.
//
// The entry bound to the built-in model is the model library's
// (lib/entries.h).
#pragma once

#include <string>
#include <string_view>

#include "figures/budget.h"

namespace model {
struct Model;
}  // namespace model

namespace figures {

// On the clock of set_entry_clock, the steady clock unless a test set another.
std::string figures_json(const model::Model& model, std::string_view request_text);
// For tests that reach the entry through the application (its compute
// threads, the self-test): the clock of the entry without one; nullptr
// gives the steady clock back. Set it before any thread draws figures.
void set_entry_clock(uint64_t (*clock)());
// The same with the planner's clock given: tests need not race the wall clock.
std::string figures_json(const model::Model& model, std::string_view request_text, const Clock& clock);

}  // namespace figures
