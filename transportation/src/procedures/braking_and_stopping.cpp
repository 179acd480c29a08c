// Braking and stopping distances, each formula written as the model's
// reference arithmetic groups it, so the doubles, the operation count and
// the first error are the reference's; nothing is rounded until the outputs
// are cleaned. g is gravity() where the reference says g and the literal
// 9.81 where it writes 9.81: the value is the same, the two spellings are
// the reference's own, kept so each formula can be checked against it.
#include "procedures/braking_and_stopping.h"

#include "procedures/checks.h"
#include "procedures/output.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kGiveFOrA = "give the friction coefficient f or the deceleration a";
constexpr std::string_view kNotFAndA = "give either the friction coefficient f or the deceleration a (not both)";
constexpr std::string_view kCannotStop = "the grade is too steep: the vehicle cannot stop (f + G must be positive)";
constexpr std::string_view kFinalBelowInitial = "the final speed must be below the initial speed";
constexpr std::string_view kFPlusGPositive = "f + G must be positive";

}  // namespace

PyResult<Value> transport_braking_distance(Num v, Num a) {
  PY_CHECK(check_positive({{"v", v}, {"a", a}}));

  Num d = v * v / (2 * a);
  Num t = v / a;

  return outputs({{"d", clean_output(d)}, {"t", clean_output(t)}});
}

PyResult<Value> transport_stopping_sight_distance(Num v, Num t_r, Num f, Num a, Num G) {
  PY_CHECK(check_positive({{"v", v}}));
  PY_CHECK(check_nonnegative({{"t_r", t_r}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_CHECK(require(!f.is_none() || !a.is_none(), kGiveFOrA));
  PY_CHECK(require(f.is_none() || a.is_none(), kNotFAndA));

  Num dec;
  if (!f.is_none()) {
    PY_CHECK(check_positive({{"f", f}}));
    PY_CHECK(check_frictions({{"f", f}}));
    dec = gravity() * (f + G);
  } else {
    PY_CHECK(check_positive({{"a", a}}));
    dec = a + 9.81 * G;
  }
  PY_TRY(bool stops, 0 < dec);
  PY_CHECK(require(stops, kCannotStop));

  Num d_r = v * t_r;
  Num d_b = v * v / (2 * dec);
  Num SSD = d_r + d_b;

  return outputs({{"SSD", clean_output(SSD)}, {"d_r", clean_output(d_r)}, {"d_b", clean_output(d_b)}});
}

PyResult<Value> transport_speed_reduction_distance(Num v1, Num v2, Num f, Num G) {
  PY_CHECK(check_positive({{"v1", v1}, {"f", f}}));
  PY_CHECK(check_frictions({{"f", f}}));
  PY_CHECK(check_nonnegative({{"v2", v2}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));

  PY_TRY(bool slower, v2 < v1);
  PY_CHECK(require(slower, kFinalBelowInitial));

  Num dec = 9.81 * (f + G);
  PY_TRY(bool stops, 0 < dec);
  PY_CHECK(require(stops, kFPlusGPositive));

  Num d = (v1 * v1 - v2 * v2) / (2 * dec);
  Num t = (v1 - v2) / dec;

  return outputs({{"d", clean_output(d)}, {"t", clean_output(t)}});
}

PyResult<Value> transport_skid_speed(Num d, Num f, Num G) {
  PY_CHECK(check_positive({{"d", d}, {"f", f}}));
  PY_CHECK(check_frictions({{"f", f}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));

  PY_TRY(bool grips, 0 < f + G);
  PY_CHECK(require(grips, kFPlusGPositive));

  // f + G again, not the checked sum: the reference computes it twice.
  Num v = sqrt(2 * gravity() * (f + G) * d);

  return outputs({{"v", clean_output(v)}, {"v_kmh", to_kmh(v)}});
}

PyResult<Value> transport_impact_speed(Num v, Num D, Num t_r, Num f, Num G) {
  PY_CHECK(check_positive({{"v", v}, {"D", D}, {"f", f}}));
  PY_CHECK(check_frictions({{"f", f}}));
  PY_CHECK(check_nonnegative({{"t_r", t_r}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));

  Num dec = 9.81 * (f + G);
  PY_TRY(bool stops, 0 < dec);
  PY_CHECK(require(stops, kFPlusGPositive));

  // Distance covered while reacting, then while braking to a stop.
  Num d_r = v * t_r;
  Num d_b = v * v / (2 * dec);
  Num d_stop = d_r + d_b;

  Num v_impact = v;  // reached before braking starts
  PY_TRY(bool before_braking, D <= d_r);
  if (!before_braking) {
    PY_TRY(bool stops_in_time, d_stop <= D);
    // v * v and 2 * dec are computed afresh, as the reference does, not
    // taken from d_b.
    v_impact = stops_in_time ? Num(0.0) : Num(sqrt(max(0.0, v * v - 2 * dec * (D - d_r))));
  }

  return outputs({{"v_impact", clean_output(v_impact)},
                  {"v_impact_kmh", to_kmh(v_impact)},
                  {"d_stop", clean_output(d_stop)}});
}

}  // namespace procedures
