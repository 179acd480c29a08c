// Braking and stopping distances. Every step is written with the runtime's
// operators in the grouping of its formula, so the doubles (and the
// operation count) are those of the model's reference arithmetic; nothing is
// rounded until the outputs are cleaned.
#include "procedures/braking_and_stopping.h"

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/pymath.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

Value flt(double x) { return Value::from_float(x); }
Value two() { return Value::from_int(2); }

PyResult<Value> sqrt(const Value& x) { return pymath::call("sqrt", x); }

constexpr std::string_view kGiveFOrA = "give either the friction coefficient f or the deceleration a (not both)";
constexpr std::string_view kCannotStop = "the grade is too steep: the vehicle cannot stop (f + G must be positive)";
constexpr std::string_view kFinalBelowInitial = "the final speed must be below the initial speed";
constexpr std::string_view kFPlusGPositive = "f + G must be positive";

}  // namespace

PyResult<Value> transport_braking_distance(Value v, Value a) {
  PY_CHECK(check_positive(named({{"v", v}, {"a", a}})));

  PY_TRY(Value vv, py::mul(v, v));
  PY_TRY(Value two_a, py::mul(two(), a));
  PY_TRY(Value d, py::truediv(vv, two_a));
  PY_TRY(Value t, py::truediv(v, a));

  PY_TRY(Value d_out, clean_output(d));
  PY_TRY(Value t_out, clean_output(t));
  return result_dict({{"d", std::move(d_out)}, {"t", std::move(t_out)}});
}

PyResult<Value> transport_stopping_sight_distance(Value v, Value t_r, Value f, Value a, Value G) {
  PY_CHECK(check_positive(named({{"v", v}})));
  PY_CHECK(check_nonnegative(named({{"t_r", t_r}})));
  PY_CHECK(check_finite(named({{"G", G}})));

  // One message for both faults: neither given, or both.
  const Value none;
  PY_CHECK(require(py::identical(f, none) != py::identical(a, none), kGiveFOrA));

  Value dec;
  if (!py::identical(f, none)) {
    PY_CHECK(check_positive(named({{"f", f}})));
    PY_TRY(Value friction, py::add(f, G));
    PY_TRY(Value d, py::mul(gravity(), friction));
    dec = std::move(d);
  } else {
    PY_CHECK(check_positive(named({{"a", a}})));
    PY_TRY(Value slope, py::mul(flt(9.81), G));
    PY_TRY(Value d, py::add(a, slope));
    dec = std::move(d);
  }
  PY_TRY(bool stops, py::lt(Value::from_int(0), dec));
  PY_CHECK(require(stops, kCannotStop));

  PY_TRY(Value d_r, py::mul(v, t_r));
  PY_TRY(Value vv, py::mul(v, v));
  PY_TRY(Value two_dec, py::mul(two(), dec));
  PY_TRY(Value d_b, py::truediv(vv, two_dec));
  PY_TRY(Value ssd, py::add(d_r, d_b));

  PY_TRY(Value ssd_out, clean_output(ssd));
  PY_TRY(Value d_r_out, clean_output(d_r));
  PY_TRY(Value d_b_out, clean_output(d_b));
  return result_dict({{"SSD", std::move(ssd_out)}, {"d_r", std::move(d_r_out)}, {"d_b", std::move(d_b_out)}});
}

PyResult<Value> transport_speed_reduction_distance(Value v1, Value v2, Value f, Value G) {
  PY_CHECK(check_positive(named({{"v1", v1}, {"f", f}})));
  PY_CHECK(check_nonnegative(named({{"v2", v2}})));
  PY_CHECK(check_finite(named({{"G", G}})));

  PY_TRY(bool slower, py::lt(v2, v1));
  PY_CHECK(require(slower, kFinalBelowInitial));

  PY_TRY(Value friction, py::add(f, G));
  PY_TRY(Value dec, py::mul(flt(9.81), friction));
  PY_TRY(bool stops, py::lt(Value::from_int(0), dec));
  PY_CHECK(require(stops, kFPlusGPositive));

  PY_TRY(Value v1v1, py::mul(v1, v1));
  PY_TRY(Value v2v2, py::mul(v2, v2));
  PY_TRY(Value diff, py::sub(v1v1, v2v2));
  PY_TRY(Value two_dec, py::mul(two(), dec));
  PY_TRY(Value d, py::truediv(diff, two_dec));
  PY_TRY(Value dv, py::sub(v1, v2));
  PY_TRY(Value t, py::truediv(dv, dec));

  PY_TRY(Value d_out, clean_output(d));
  PY_TRY(Value t_out, clean_output(t));
  return result_dict({{"d", std::move(d_out)}, {"t", std::move(t_out)}});
}

PyResult<Value> transport_skid_speed(Value d, Value f, Value G) {
  PY_CHECK(check_positive(named({{"d", d}, {"f", f}})));
  PY_CHECK(check_finite(named({{"G", G}})));

  PY_TRY(Value friction_check, py::add(f, G));
  PY_TRY(bool grips, py::lt(Value::from_int(0), friction_check));
  PY_CHECK(require(grips, kFPlusGPositive));

  PY_TRY(Value two_g, py::mul(two(), gravity()));
  PY_TRY(Value friction, py::add(f, G));
  PY_TRY(Value per_length, py::mul(two_g, friction));
  PY_TRY(Value v_squared, py::mul(per_length, d));
  PY_TRY(Value v, sqrt(v_squared));

  PY_TRY(Value v_out, clean_output(v));
  PY_TRY(Value v_kmh, to_kmh(v));
  return result_dict({{"v", std::move(v_out)}, {"v_kmh", std::move(v_kmh)}});
}

PyResult<Value> transport_impact_speed(Value v, Value D, Value t_r, Value f, Value G) {
  PY_CHECK(check_positive(named({{"v", v}, {"D", D}, {"f", f}})));
  PY_CHECK(check_nonnegative(named({{"t_r", t_r}})));
  PY_CHECK(check_finite(named({{"G", G}})));

  PY_TRY(Value friction, py::add(f, G));
  PY_TRY(Value dec, py::mul(flt(9.81), friction));
  PY_TRY(bool stops, py::lt(Value::from_int(0), dec));
  PY_CHECK(require(stops, kFPlusGPositive));

  // Distance covered while reacting, then while braking to a stop.
  PY_TRY(Value d_r, py::mul(v, t_r));
  PY_TRY(Value vv, py::mul(v, v));
  PY_TRY(Value two_dec, py::mul(two(), dec));
  PY_TRY(Value d_b, py::truediv(vv, two_dec));
  PY_TRY(Value d_stop, py::add(d_r, d_b));

  Value v_impact;
  PY_TRY(bool before_braking, py::le(D, d_r));
  if (before_braking) {
    v_impact = v;
  } else {
    PY_TRY(bool stops_in_time, py::le(d_stop, D));
    if (stops_in_time) {
      v_impact = flt(0.0);
    } else {
      PY_TRY(Value v_sq, py::mul(v, v));
      PY_TRY(Value two_dec2, py::mul(two(), dec));
      PY_TRY(Value braking_run, py::sub(D, d_r));
      PY_TRY(Value lost, py::mul(two_dec2, braking_run));
      PY_TRY(Value left, py::sub(v_sq, lost));
      PY_TRY(Value floored, py::min_max({flt(0.0), left}, true));
      PY_TRY(Value speed, sqrt(floored));
      v_impact = std::move(speed);
    }
  }

  PY_TRY(Value v_out, clean_output(v_impact));
  PY_TRY(Value v_kmh, to_kmh(v_impact));
  PY_TRY(Value d_stop_out, clean_output(d_stop));
  return result_dict(
      {{"v_impact", std::move(v_out)}, {"v_impact_kmh", std::move(v_kmh)}, {"d_stop", std::move(d_stop_out)}});
}

}  // namespace procedures
