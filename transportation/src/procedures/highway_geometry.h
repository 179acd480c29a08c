// The procedures of the topic "highway geometry": horizontal curves (the
// point-mass balance of speed, radius, superelevation and side friction),
// sight distance on curves and for passing, vertical curves for sight
// distance, and clothoid transition curves. Each takes one value per
// declared input, in the model data's order, in SI units (absent optional
// inputs as the data's defaults), and answers its output Dict or a runtime
// error (a Value error for the user). The checks and terms several of them
// share are in highway_geometry_support.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Horizontal curves: v^2/(gR) = (e + f)/(1 - e f), or e + f in the
// small-angle form.

// The superelevation e a speed v needs on radius R with side friction f.
py::PyResult<py::Value> transport_superelevation_required(Num v, Num R, Num f);

// R from v, or v from R, by v^2/(gR) = e + f; exactly one of v and R is
// given, the other is None.
py::PyResult<py::Value> transport_simplified_curve_formula(Num e, Num f, Num v, Num R);

// The side friction f that speed v demands on radius R with superelevation e.
py::PyResult<py::Value> transport_side_friction_demand(Num v, Num R, Num e);

// The least radius for speed v with superelevation e and side friction f.
py::PyResult<py::Value> transport_minimum_curve_radius(Num v, Num e, Num f);

// The greatest speed on radius R with superelevation e and side friction f.
py::PyResult<py::Value> transport_curve_safe_speed(Num R, Num e, Num f);

// Sight distance on curves and for passing.

// The sight distance past an obstruction at offset M inside radius R.
py::PyResult<py::Value> transport_sight_distance_from_offset(Num R, Num M);

// The offset to keep clear inside radius R for a sight distance S.
py::PyResult<py::Value> transport_horizontal_sight_offset(Num R, Num S);

// Passing sight distance as the sum of its four components.
py::PyResult<py::Value> transport_passing_sight_distance(Num v, Num m_diff, Num a, Num t1, Num t2, Num d3);

// Vertical curves; grades are decimals, positive uphill.

// The sag curve length for a headlight sight distance S.
py::PyResult<py::Value> transport_sag_curve_headlight(Num g1, Num g2, Num S);

// The sight distance over a crest curve of length L, eye height h1 and
// object height h2.
py::PyResult<py::Value> transport_crest_curve_sight_distance(Num g1, Num g2, Num L, Num h1, Num h2);

// The crest curve length for a sight distance S.
py::PyResult<py::Value> transport_crest_curve_length(Num g1, Num g2, Num S, Num h1, Num h2);

// The point at station s (None: the end, L_s) of a clothoid of length L_s
// leading into radius R.
py::PyResult<py::Value> transport_clothoid_coordinates(Num R, Num L_s, Num s);

}  // namespace procedures
