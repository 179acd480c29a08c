// The procedures of the topic "braking and stopping" that stop a vehicle by
// friction or a given deceleration: braking distance, stopping sight
// distance, speed reduction, speed from skid marks and impact speed. Each
// takes one value per declared input, in the model data's order, in SI
// units (absent optional inputs as the data's defaults), and answers its
// output Dict or a runtime error (a Value error for the user). Braking with
// air resistance lies with the drag closed forms.
#pragma once

#include "procedures/num.h"

namespace procedures {

// d = v^2 / (2a), t = v / a.
py::PyResult<py::Value> transport_braking_distance(Num v, Num a);

// Reaction plus braking distance; exactly one of f (friction, with the
// grade G) and a (a deceleration rate) is given, the other is None.
py::PyResult<py::Value> transport_stopping_sight_distance(Num v, Num t_r, Num f, Num a, Num G);

// Distance and time to slow from v1 to v2 on friction f and grade G.
py::PyResult<py::Value> transport_speed_reduction_distance(Num v1, Num v2, Num f, Num G);

// Initial speed from a skid-mark length d on friction f and grade G.
py::PyResult<py::Value> transport_skid_speed(Num d, Num f, Num G);

// Speed at an obstacle D ahead after a reaction time t_r and braking on
// friction f and grade G; 0 when the vehicle stops before it.
py::PyResult<py::Value> transport_impact_speed(Num v, Num D, Num t_r, Num f, Num G);

}  // namespace procedures
