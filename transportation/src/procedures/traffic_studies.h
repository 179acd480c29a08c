// The procedures of the topic "traffic studies": summaries of spot speeds
// measured at one point (time-mean and space-mean speed with the sample
// deviation; the 85th, 50th and 15th percentile speeds) and the check of a
// speed sample they share. Speeds are the user's numbers in km/h and come
// back in km/h. The percentile rule lies in percentile.h; travel-time
// reliability, a traffic-flow capability, in traffic_flow.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// The sample as a new List of Floats: at least two speeds, each positive.
py::PyResult<py::Value> check_speeds(const py::Value& speeds);

// TMS = mean, SMS = harmonic mean, s = sample standard deviation.
py::PyResult<py::Value> transport_time_and_space_mean_speed(Num speeds);

// The 85th, 50th and 15th percentiles by linear interpolation.
py::PyResult<py::Value> transport_spot_speed_percentiles(Num speeds);

}  // namespace procedures
