// The procedures of the topic "railway operations": stop-to-stop running
// time and station headway in closed form, and the braking and accelerating
// train by numerical integration of its equation of motion. Each takes one
// value per declared input, in the model data's order, in SI units (absent
// optional inputs as the data's defaults), and answers its output Dict or a
// runtime error (a Value error for the user). The force laws and integrands
// are in vehicle_support.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Running time over D: accelerate at a, cruise at v_max when there is room,
// brake at b; with the speed profile's name.
py::PyResult<py::Value> transport_train_running_time(Num D, Num v_max, Num a, Num b);

// Shortest headway at a station stop under moving-block separation, and the
// line capacity in trains per hour.
py::PyResult<py::Value> transport_rail_station_headway(Num v, Num a, Num b, Num L_t, Num t_d, Num s_m);

// Distance and time to brake from v1 to v2 with the brake force F_b, the
// Davis resistance A + B v + C v^2 and the grade G.
py::PyResult<py::Value> transport_train_braking_distance(Num m, Num v1, Num F_b, Num A, Num B, Num C, Num G,
                                                         Num gamma, Num v2);

// Time and distance to accelerate from v1 to v2 with the tractive effort
// F_max, limited by the power P above the corner speed P / F_max.
py::PyResult<py::Value> transport_train_acceleration(Num m, Num v1, Num v2, Num F_max, Num P, Num A, Num B, Num C,
                                                     Num G, Num gamma);

}  // namespace procedures
