// The allowance sits on the thread's budget (core/budget.h): it moves
// the limit for its lifetime and, when its own bound was the one reached,
// leaves the budget's exhausted mark as it found it, so a caller that reads
// the mark (the figure planner) sees only its own limit.
#include "procedures/work_allowance.h"

#include <string>

#include "core/budget.h"

namespace procedures {

namespace {

thread_local WorkAllowance* innermost = nullptr;

// The error of running out of uncounted work; only finish() sees it.
constexpr std::string_view kOutOfAllowance = "work allowance";

}  // namespace

WorkAllowance::WorkAllowance(uint64_t steps, uint64_t uncounted)
    : steps_(steps),
      saved_limit_(py::WorkBudget::limit()),
      was_exhausted_(py::budget_detail::exhausted),
      uncounted_left_(uncounted),
      outer_(innermost) {
  const uint64_t count = py::WorkBudget::count();
  own_limit_ = steps > py::WorkBudget::kUnlimited - count ? py::WorkBudget::kUnlimited : count + steps;
  if (own_limit_ < saved_limit_) {
    py::WorkBudget::set_limit(own_limit_);
  } else {
    own_limit_ = saved_limit_;
  }
  innermost = this;
}

WorkAllowance::~WorkAllowance() {
  py::WorkBudget::set_limit(saved_limit_);
  innermost = outer_;
}

py::Status charge_uncounted(uint64_t units) {
  if (innermost == nullptr) return py::ok_status();
  if (units > innermost->uncounted_left_) {
    innermost->uncounted_left_ = 0;
    return py::unsupported(std::string(kOutOfAllowance));
  }
  innermost->uncounted_left_ -= units;
  return py::ok_status();
}

py::PyResult<py::Value> WorkAllowance::finish(py::PyResult<py::Value> result, std::string_view subject,
                                              std::string_view advice) const {
  if (!result.is_error()) return result;
  const py::RuntimeError& e = result.error();
  if (e.kind != py::ErrKind::Unsupported) return result;
  if (e.message != kOutOfAllowance) {
    if (e.message != "work limit" || own_limit_ == saved_limit_) return result;
    if (py::WorkBudget::count() > saved_limit_) return result;  // the thread's own limit was reached too
    py::budget_detail::exhausted = was_exhausted_;
  }
  std::string message(subject);
  message += " needs more than " + std::to_string(steps_) + " steps; ";
  message += advice;
  return py::value_error(std::move(message));
}

}  // namespace procedures
