// The procedures of the topic "traffic signals": the timing of a fixed-time
// signal (yellow change interval, Webster's optimum cycle, green splits by
// equal degree of saturation) and the queue on one approach (deterministic
// queue with its uniform delay, and the queue by shockwaves). Each takes one
// value per declared input, in the model data's order, in SI units (absent
// optional inputs as the data's defaults), and answers its output Dict or a
// runtime error (a Value error for the user). Gap acceptance at unsignalized
// intersections lies in unsignalized_intersections.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Y = t_r + v / (2 (a + g G)), x_c = v t_r + v^2 / (2 (a + g G)).
py::PyResult<py::Value> transport_yellow_change_interval(Num v, Num t_r, Num a, Num G);

// C0 = (1.5 L + 5) / (1 - Y) with Y the sum of the critical flow ratios y.
py::PyResult<py::Value> transport_webster_optimum_cycle(Num L, Num y);

// g_i = (y_i / Y) (C - L) and X_c = Y C / (C - L).
py::PyResult<py::Value> transport_signal_green_splits(Num C, Num L, Num y);

// The D/D/1 queue of one approach: arrivals lam, saturation flow s, red r
// and green g.
py::PyResult<py::Value> transport_signal_queue_uniform_delay(Num lam, Num s, Num r, Num g);

// The queue of one approach from the waves of arrival (q_a, k_a), jam k_j
// and discharge (q_s, k_s) over a red r.
py::PyResult<py::Value> transport_signal_queue_shockwave(Num q_a, Num k_a, Num k_j, Num q_s, Num k_s, Num r);

}  // namespace procedures
