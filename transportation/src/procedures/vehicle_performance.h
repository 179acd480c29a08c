// The procedures of the topic "vehicle performance": road load and top
// speed, coasting down, the traction limit, the following gap, overtaking,
// and accelerating at a constant rate or under constant power; with them
// braking with air resistance (topic "braking and stopping"), which is the
// coast-down's closed form with brakes applied. Each takes one value per
// declared input, in the model data's order, in SI units (absent optional
// inputs as the data's defaults), and answers its output Dict or a runtime
// error (a Value error for the user). The shared functions they search,
// integrate or reduce to are in vehicle_support.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Rolling, aerodynamic and grade resistance at speed v, with the power to
// overcome them.
py::PyResult<py::Value> transport_vehicle_resistance(Num m, Num v, Num C_D, Num A, Num rho, Num f_r, Num G);

// The steady speed at which the power at the wheels meets the road load,
// by bisection.
py::PyResult<py::Value> transport_top_speed(Num m, Num P, Num C_D, Num A, Num rho, Num f_r, Num G, Num eta);

// Time and distance to coast from v1 down to v2 against rolling
// resistance, grade and drag.
py::PyResult<py::Value> transport_coast_down(Num m, Num v1, Num v2, Num C_D, Num A, Num rho, Num f_r, Num G,
                                             Num gamma);

// Distance and time to brake from v1 to v2 on friction mu with efficiency
// eta, helped by drag, rolling resistance and grade.
py::PyResult<py::Value> transport_braking_with_air_resistance(Num m, Num v1, Num mu, Num C_D, Num A, Num rho, Num f_r,
                                                              Num G, Num eta, Num gamma, Num v2);

// The largest tractive force the tyres pass to the road, with weight
// transfer, for the drive "rear", "front" or (any other text) all wheels.
py::PyResult<py::Value> transport_traction_limited_acceleration(Num m, Num L, Num l_f, Num h, Num mu, Num f_r,
                                                                Num drive);

// The smallest initial gap at which a follower reacting after t_r and
// braking at a_f stays clear of a leader braking at a_l.
py::PyResult<py::Value> transport_safe_following_gap(Num v, Num t_r, Num a_l, Num a_f);

// Time, distance and final speed of a pass that gains s at the constant
// acceleration a.
py::PyResult<py::Value> transport_overtaking_manoeuvre(Num v, Num a, Num s);

// Distance and time to go from v1 up to v2 at the constant acceleration a.
py::PyResult<py::Value> transport_acceleration_distance(Num v1, Num v2, Num a);

// Time and distance to go from v1 to v2 under the constant power P against
// rolling, grade and aerodynamic resistance, by numerical integration.
py::PyResult<py::Value> transport_acceleration_under_power(Num m, Num P, Num v1, Num v2, Num C_D, Num A, Num rho,
                                                           Num f_r, Num G, Num eta, Num gamma);

}  // namespace procedures
