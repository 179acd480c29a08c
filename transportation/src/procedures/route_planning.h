// The procedures of the topic "route planning": the fastest route between
// two places of a road network and the travel-time matrix (skim) between
// all its places. Roads come with lengths in km and one speed per road in
// km/h; times are minutes. The network itself and its search are
// road_network.h's.
#pragma once

#include "procedures/num.h"

namespace procedures {

// The quickest route from origin to destination as a text of place names
// joined by "-", with its time (min) and length (km).
py::PyResult<py::Value> transport_fastest_route(py::Value roads, py::Value speeds, py::Value origin,
                                                py::Value destination, py::Value directed);

// The places in byte order of their names, joined by ", ", and the matrix
// of fastest times between them (row: from, column: to).
py::PyResult<py::Value> transport_travel_time_skim(py::Value roads, py::Value speeds, py::Value directed);

}  // namespace procedures
