// What the traffic-flow procedures share: the checks of speed-density
// observations and the least-squares line fitted to them, and the Poisson
// probabilities of arrival counts. The procedures themselves live in
// traffic_flow.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// Paired observations: Lists of Floats of equal length, at least three, the
// i-th speed with the i-th density.
struct Observations {
  py::Value speeds;
  py::Value densities;
};

// Both lists positive numbers, as long as each other, three pairs or more.
py::PyResult<Observations> check_observations(const Num& speeds, const Num& densities);

// The least-squares line y = a + b x with its coefficient of determination.
struct Line {
  Num a;   // intercept
  Num b;   // slope
  Num r2;  // coefficient of determination
};

// x holds densities (or their logarithms) and y speeds (or theirs): Lists
// of Floats of equal length, at least three. The failure when either set
// of values does not vary names what it holds.
py::PyResult<Line> fit_line(const py::Value& x, const py::Value& y);

// Probabilities of a Poisson count of mean mu (a positive Float): exactly
// n, at most n, and more than n summed as a tail of its own.
struct PoissonTerms {
  py::Value P_n;
  py::Value P_le;
  py::Value P_gt;
};

// n an Int (or a BigInt) of at least 0.
py::PyResult<PoissonTerms> poisson_terms(const py::Value& mu, const py::Value& n);

}  // namespace procedures
