// The procedures of the topic "travel demand": all-or-nothing assignment of
// trip demands to a network of one-way links, trip generation by multiple
// linear regression, and trip distribution by the doubly constrained
// gravity model and by growth-factor (Furness) balancing. Every input is a
// plain number (trips, minutes, predictors) taken as given. The network's
// search is road_network.h's.
#pragma once

#include "procedures/num.h"

namespace procedures {

// The flow on every link (in the order given) when each trip pair sends its
// whole demand along its fastest route, and the vehicle-hours travelled.
py::PyResult<py::Value> transport_all_or_nothing_assignment(py::Value network, py::Value od);

// Least-squares coefficients (intercept first) of the trips y on the zonal
// predictors X, the coefficient of determination and, when x_new is given,
// the forecast trips of that zone.
py::PyResult<py::Value> transport_trip_generation_regression(py::Value X, py::Value y, py::Value x_new);

// The trip matrix whose rows sum to O and columns to D, seeded with D_j
// f(c_ij) for the deterrence exp(-beta c) or, for "power", c^(-beta).
py::PyResult<py::Value> transport_gravity_model(py::Value O, py::Value D, py::Value costs, Num beta,
                                                py::Value deterrence);

// The base matrix scaled by rows and columns until its totals are O and D.
py::PyResult<py::Value> transport_furness_balancing(py::Value base, py::Value O, py::Value D);

}  // namespace procedures
