// A procedure's own bound on its work. A question is solved on the UI
// thread without an operation limit, so a procedure whose work grows with
// its inputs (a network search, a balancing loop, a regression) runs under
// an allowance of its own as well as under the thread's budget. Where the
// thread's limit is lower (the figure planner's) that limit still decides
// and its "work limit" error passes unchanged; where the allowance is
// lower, running out of it is the procedure's Value error, whose message
// says what to give instead. Work that the budget does not count (copying
// the route a search label carries) is charged to the allowance alone, so
// the thread's operation count stays that of the reference arithmetic.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace procedures {

// The counted steps one call of a growing procedure may take, and the
// uncounted units (values copied) beside them: each a fraction of a second.
inline constexpr uint64_t kProcedureWork = 5'000'000;
inline constexpr uint64_t kUncountedWork = 50'000'000;

class WorkAllowance {
 public:
  // Lowers the thread's limit to `steps` beyond the current count, when
  // that is below the limit in force, and becomes the thread's innermost
  // allowance for uncounted work.
  explicit WorkAllowance(uint64_t steps = kProcedureWork, uint64_t uncounted = kUncountedWork);
  ~WorkAllowance();  // the thread's limit and allowance as they were
  WorkAllowance(const WorkAllowance&) = delete;
  WorkAllowance& operator=(const WorkAllowance&) = delete;

  // `result` as it is, unless it is the error of this allowance's own
  // bound: then the Value error "{subject} needs more than {steps} steps;
  // {advice}".
  py::PyResult<py::Value> finish(py::PyResult<py::Value> result, std::string_view subject,
                                 std::string_view advice) const;

 private:
  friend py::Status charge_uncounted(uint64_t units);
  uint64_t steps_;
  uint64_t saved_limit_;
  uint64_t own_limit_;
  bool was_exhausted_;
  uint64_t uncounted_left_;
  WorkAllowance* outer_;
};

// Charges `units` of uncounted work to the thread's innermost allowance
// (nothing when there is none); fails when it has run out.
py::Status charge_uncounted(uint64_t units);

}  // namespace procedures
