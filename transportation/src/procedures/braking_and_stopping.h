// The procedures of the topic "braking and stopping" that stop a vehicle by
// friction or a given deceleration: braking distance, stopping sight
// distance, speed reduction, speed from skid marks and impact speed. Each
// takes one runtime value per declared input, in the model data's order, in
// SI units (G, f and a as the dispatcher supplies them when absent), and
// answers its output Dict or a runtime error (a Value error for the user).
// Braking with air resistance lies with the drag closed forms.
#pragma once

#include "runtime/py_value.h"

namespace procedures {

// d = v^2 / (2a), t = v / a.
py::PyResult<py::Value> transport_braking_distance(py::Value v, py::Value a);

// Reaction plus braking distance; exactly one of f (friction, with the
// grade G) and a (a deceleration rate) is given, the other is None.
py::PyResult<py::Value> transport_stopping_sight_distance(py::Value v, py::Value t_r, py::Value f, py::Value a,
                                                          py::Value G);

// Distance and time to slow from v1 to v2 on friction f and grade G.
py::PyResult<py::Value> transport_speed_reduction_distance(py::Value v1, py::Value v2, py::Value f, py::Value G);

// Initial speed from a skid-mark length d on friction f and grade G.
py::PyResult<py::Value> transport_skid_speed(py::Value d, py::Value f, py::Value G);

// Speed at an obstacle D ahead after a reaction time t_r and braking on
// friction f and grade G; 0 when the vehicle stops before it.
py::PyResult<py::Value> transport_impact_speed(py::Value v, py::Value D, py::Value t_r, py::Value f, py::Value G);

}  // namespace procedures
