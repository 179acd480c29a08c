// What every figure builder reads of one request: the main result's
// quantities and the planner's decisions about them (the plotted series,
// the text above the plots, the text result), the capability's inputs as
// described for the figures, and the user's inputs. The planner makes it;
// builders only read it, except for the colours of the request's cases,
// which the figures give out as they meet them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/value.h"
#include "figures/types.h"
#include "figures/varied.h"

namespace figures {

// The colour slot of each case text of one request (a regime such as
// "S < L", a phase, a route): the first figure that meets a text gives it
// the next slot, and every later figure of the request colours it the
// same, so that a case keeps one colour across a page's figures.
class CaseColours {
 public:
  size_t slot(const std::string& text);

 private:
  std::vector<std::string> seen_;
};

struct PlanContext {
  std::string primary;                      // the capability's primary output name
  std::vector<ResultQuantity> quantities;   // of the main result
  std::vector<ResultRef> series;            // 0 to 4; the first leads
  std::string marked_text;                  // at most 64 characters
  std::vector<FigureInput> descriptions;
  std::optional<std::string> text_result;   // the quantity whose short text describes the result
  engine::NamedInputs inputs;
  mutable CaseColours cases;
};

}  // namespace figures
