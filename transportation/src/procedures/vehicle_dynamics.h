// The procedures of the topic "vehicle dynamics": handling by the linear
// bicycle model, ride by the quarter-car model, and wheel loads with the
// rollover limit of a rigid vehicle. Each takes one value per declared
// input, in the model data's order, in SI units (absent optional inputs as
// the data's defaults), and answers its output Dict or a runtime error (a
// Value error for the user). The shared layout checks and the bicycle model
// itself are in vehicle_support.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// K with the characteristic (understeer) or critical (oversteer) speed.
py::PyResult<py::Value> transport_understeer_gradient(Num m, Num L, Num l_f, Num C_f, Num C_r);

// The steer angle (degrees) that holds a turn of radius R at speed u.
py::PyResult<py::Value> transport_steer_angle_for_radius(Num m, Num L, Num l_f, Num C_f, Num C_r, Num u, Num R);

// Yaw rate, lateral acceleration, radius and sideslip for the steer angle
// delta (rad) at speed u.
py::PyResult<py::Value> transport_steady_state_cornering(Num m, Num L, Num l_f, Num C_f, Num C_r, Num u,
                                                         Num delta);

// Natural frequency and damping ratio of the yaw motion at speed u.
py::PyResult<py::Value> transport_yaw_natural_frequency(Num m, Num Iz, Num L, Num l_f, Num C_f, Num C_r, Num u);

// Body and wheel-hop natural frequencies of the undamped quarter car.
py::PyResult<py::Value> transport_quarter_car_frequencies(Num m_s, Num m_u, Num k_s, Num k_t);

// Body and wheel motion per unit road motion at the frequency f.
py::PyResult<py::Value> transport_quarter_car_transmissibility(Num m_s, Num m_u, Num k_s, Num c_s, Num k_t, Num f);

// Outer and inner wheel loads in a steady turn at lateral acceleration a_y.
py::PyResult<py::Value> transport_lateral_load_transfer(Num m, Num a_y, Num h, Num t_w);

// Axle loads under braking at a and the ideal front share of the braking.
py::PyResult<py::Value> transport_braking_weight_transfer(Num m, Num a, Num h, Num L, Num l_f);

// Static stability factor and the speed that tips the vehicle over on a
// curve of radius R banked at e.
py::PyResult<py::Value> transport_rollover_threshold(Num t_w, Num h, Num R, Num e);

}  // namespace procedures
