// The per-thread operation budget. `*`, `/`, `+`, `-`, `<` and `<=` each
// charge one operation as their first step; a caller measures work by
// differences of the count and bounds an evaluation by lowering the limit.
#pragma once

#include <cstdint>
#include <limits>

#include "core/error.h"

namespace py {

namespace budget_detail {
inline thread_local uint64_t count = 0;
inline thread_local uint64_t limit = std::numeric_limits<uint64_t>::max();
inline thread_local bool exhausted = false;
}  // namespace budget_detail

// The failure path of a charge, kept out of line so the hot path stays small.
RuntimeError work_limit_reached();

// One increment and one compare; fails with Unsupported "work limit".
inline bool charge_ok() {
  return ++budget_detail::count <= budget_detail::limit;
}
// Charges n operations at once when the limit leaves room for all of them;
// otherwise charges nothing and answers false, so that the caller charges
// them one by one and meets the limit at the same operation.
inline bool charge_all_ok(uint64_t n) {
  const uint64_t c = budget_detail::count, l = budget_detail::limit;
  if (c > l || l - c < n) [[unlikely]]
    return false;
  budget_detail::count = c + n;
  return true;
}
inline Status charge_work() {
  if (charge_ok()) [[likely]]
    return Unit{};
  return work_limit_reached();
}

// Charges, or returns the "work limit" error from the enclosing function.
#define PY_CHARGE()                                   \
  do {                                                \
    if (!::py::charge_ok()) [[unlikely]]              \
      return ::py::work_limit_reached();              \
  } while (0)

struct WorkBudget {
  static uint64_t count() { return budget_detail::count; }
  static uint64_t limit() { return budget_detail::limit; }
  static void set_limit(uint64_t l) { budget_detail::limit = l; }
  static void clear_exhausted() { budget_detail::exhausted = false; }
  static bool take_exhausted() {
    bool e = budget_detail::exhausted;
    budget_detail::exhausted = false;
    return e;
  }
  static constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();
};

}  // namespace py
