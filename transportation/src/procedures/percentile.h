// Sample percentiles by the "type 7" rule: linear interpolation between
// neighbouring sorted values at position (n - 1) p / 100 from the smallest.
// Shared by the spot-speed and travel-time procedures; the samples' own
// checks stay with the procedures that take them.
#pragma once

#include <cstdint>

#include "procedures/num.h"

namespace procedures {

// The p-th percentile (p an Int from 0 to 100) of `sorted`, a List of
// numbers already in ascending order with at least one entry.
Num percentile_of_sorted(const py::Value& sorted, int64_t p);

// The same of `values` in any order: a sorted copy is taken, `values` is
// left as it is.
Num percentile(const py::Value& values, int64_t p);

}  // namespace procedures
