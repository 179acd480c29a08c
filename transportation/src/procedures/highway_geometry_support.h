// The two routines that several highway-geometry procedures share: the check
// of a superelevation rate given as an input, and the eye-and-object height
// term of the crest curve formulas. The procedures themselves live in
// highway_geometry.h.
#pragma once

#include "procedures/num.h"

namespace procedures {

// None when e is a finite rate strictly between -1 and 1; else the Value
// error for the user. A percentage typed without its unit (6 for 6 %) is
// refused, never rescaled.
py::PyResult<py::Value> check_superelevation(Num e);

// (sqrt(h1) + sqrt(h2))^2 for heights already found positive; a Value error
// when the square is beyond the range of a double.
Num crest_height_term(Num h1, Num h2);

}  // namespace procedures
