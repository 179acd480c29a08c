// The shared checks and terms of the curve procedures.
#include "procedures/highway_geometry_support.h"

#include "procedures/checks.h"

namespace procedures {

using py::PyResult;
using py::Value;

PyResult<Value> check_superelevation(Num e) {
  PY_CHECK(check_finite({{"e", e}}));
  PY_TRY(bool inside, both(-1 < e, [&] { return e < 1; }));
  return require(inside, "the superelevation rate must lie between -1 and 1 (a decimal or a percentage)");
}

Num crest_height_term(Num h1, Num h2) {
  Num H = pow(sqrt(h1) + sqrt(h2), 2);
  // Only heights beyond 1e307 m overflow the square: the user's inputs, not
  // an arithmetic fault.
  if (H.is_error() && H.error().kind == py::ErrKind::Overflow) {
    return py::value_error("h1 and h2 are too large to compute with; give smaller heights");
  }
  return H;
}

}  // namespace procedures
