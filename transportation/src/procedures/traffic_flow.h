// The procedures of the topic "traffic flow": speed-density models fitted
// to observations, the capacities, states and shockwaves of a traffic
// stream, arrival and headway probabilities, queues from counts and at a
// bottleneck, and travel-time reliability. Each takes one value per
// declared input, in the model data's order (absent optional inputs as the
// data's defaults), and answers its output Dict or a runtime error (a Value
// error for the user). Flows, densities and speeds arrive in SI units;
// observations, counts and travel times as the user gives them.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Least-squares fits of speeds (km/h) on densities (veh/km): the model's two
// parameters, the capacity it implies (veh/h) and r2 of the straight line.
py::PyResult<py::Value> transport_greenshields_fit(Num speeds, Num densities);  // v on k
py::PyResult<py::Value> transport_underwood_fit(Num speeds, Num densities);     // ln v on k
py::PyResult<py::Value> transport_greenberg_fit(Num speeds, Num densities);     // v on ln k

// Capacity of a stream and the density (and speed) at which it occurs.
py::PyResult<py::Value> transport_underwood_capacity(Num vf, Num k0);
py::PyResult<py::Value> transport_greenshields_capacity(Num vf, Num kj);
py::PyResult<py::Value> transport_greenberg_capacity(Num v0, Num kj);

// The uncongested and the congested Greenshields state carrying flow q.
py::PyResult<py::Value> transport_greenshields_speed_at_flow(Num vf, Num kj, Num q);

// u = vf (1 - (k1 + k2) / kj), positive downstream.
py::PyResult<py::Value> transport_greenshields_shockwave(Num vf, Num kj, Num k1, Num k2);

// u = (q2 - q1) / (k2 - k1) between an upstream and a downstream state, and
// its direction.
py::PyResult<py::Value> transport_shockwave_speed(Num q1, Num k1, Num q2, Num k2);

// P(exactly n), P(at most n), P(at least n) arrivals at flow q in time t.
py::PyResult<py::Value> transport_poisson_arrivals(Num q, Num t, Num n);

// P(headway >= h) and P(headway < h), shifted negative exponential.
py::PyResult<py::Value> transport_headway_probability(Num q, Num h, Num tau);

// The queue interval by interval from arrival counts and capacities.
py::PyResult<py::Value> transport_interval_queue(Num arrivals, Num capacity);

// The D/D/1 queue of a temporary capacity reduction.
py::PyResult<py::Value> transport_bottleneck_queue(Num lam, Num mu, Num mu_r, Num t_r);

// Mean, 95th percentile and the buffer, planning-time and travel-time
// indices of repeated travel times (min).
py::PyResult<py::Value> transport_travel_time_reliability(Num times, Num t_free);

}  // namespace procedures
