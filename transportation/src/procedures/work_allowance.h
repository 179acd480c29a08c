// A procedure's own bound on its work. A question is solved on the UI
// thread without an operation limit, so a procedure whose work grows with
// its inputs (a network search, a balancing loop, a regression) runs under
// an allowance of its own as well as under the thread's budget. Where the
// thread's limit is lower (the figure planner's) that limit still decides
// and its "work limit" error passes unchanged; where the allowance is
// lower, running out of it is the procedure's Value error, whose message
// says what to give instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/py_value.h"

namespace procedures {

// The steps (counted operations) one call of a growing procedure may take:
// a fraction of a second of work.
inline constexpr uint64_t kProcedureWork = 20'000'000;

class WorkAllowance {
 public:
  // Lowers the thread's limit to `steps` beyond the current count, when
  // that is below the limit in force.
  explicit WorkAllowance(uint64_t steps = kProcedureWork);
  ~WorkAllowance();  // the thread's limit as it was
  WorkAllowance(const WorkAllowance&) = delete;
  WorkAllowance& operator=(const WorkAllowance&) = delete;

  // `result` as it is, unless it is the "work limit" error of this
  // allowance's own bound: then the Value error "{subject} needs more than
  // {steps} steps; {advice}".
  py::PyResult<py::Value> finish(py::PyResult<py::Value> result, std::string_view subject,
                                 std::string_view advice) const;

 private:
  uint64_t steps_;
  uint64_t saved_limit_;
  uint64_t own_limit_;
  bool was_exhausted_;
};

}  // namespace procedures
