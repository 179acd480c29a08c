// Every test of the application draws its figures on a clock that stands
// still: the compute threads and the self-test reach the figure entry
// without a clock of their own, and what they draw must not depend on how
// busy the machine is. The bounds on evaluations and work still hold.
#include <cstdint>

#include "figures/entry.h"

namespace {

uint64_t still() { return 0; }

const bool kClockSet = (figures::set_entry_clock(&still), true);

}  // namespace
