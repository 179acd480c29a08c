// Gap acceptance capacity. The capacity is computed in veh/s and given in
// veh/h; Harders' denominator goes through expm1 so that a light major
// stream keeps its digits.
#include "procedures/unsignalized_intersections.h"

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/compare.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kSiegloch = "Siegloch's model needs t_c > t_f / 2";

}  // namespace

PyResult<Value> transport_gap_acceptance_capacity(Num q, Num t_c, Num t_f, Num model) {
  PY_CHECK(check_positive({{"q", q}, {"t_c", t_c}, {"t_f", t_f}}));
  if (!model.ok()) return model.error();

  Num c;
  if (py::eq(model.value(), Value::from_str("harders"))) {
    Num numerator = q * exp((-q) * t_c);
    Num denominator = -math("expm1", (-q) * t_f);  // 1 - e^(-q t_f)
    c = numerator / denominator;
  } else {
    // Any other text is Siegloch's model.
    PY_TRY(bool fits, t_f / 2 < t_c);
    PY_CHECK(require(fits, kSiegloch));
    c = exp((-q) * (t_c - t_f / 2)) / t_f;
  }

  return outputs({{"c", per_hour(c)}});
}

}  // namespace procedures
