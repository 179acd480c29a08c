// The procedure of the topic "unsignalized intersections": the capability
// of a minor-stream movement that enters gaps in a major stream, by Harders'
// or Siegloch's gap-acceptance formula. It takes one value per declared
// input, in the model data's order, in SI units (the model as a text,
// "harders" when absent), and answers its output Dict or a runtime error (a
// Value error for the user).
#pragma once

#include "procedures/num.h"

namespace procedures {

// Capacity in veh/h of a minor stream crossing a major flow q with critical
// gap t_c and follow-up time t_f.
py::PyResult<py::Value> transport_gap_acceptance_capacity(Num q, Num t_c, Num t_f, Num model);

}  // namespace procedures
