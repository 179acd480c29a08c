// Railway operations, each formula written as the model's reference
// arithmetic groups it, so the doubles, the operation count and the first
// error are the reference's. The two integrating procedures check that the
// force keeps its sign over the whole speed range before they integrate, so
// the integrands stay finite.
#include "procedures/railway_operations.h"

#include <utility>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/vehicle_support.h"
#include "runtime/arith.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kDoesNotSlow = "the train does not slow down on this downgrade with this braking force";
constexpr std::string_view kTooWeak = "the tractive effort does not exceed the resistance up to the final speed";

// The component of the train's weight along the grade G (positive uphill).
Num grade_force(const Num& m, const Num& G) { return m * gravity() * math("sin", math("atan", G)); }

}  // namespace

PyResult<Value> transport_train_running_time(Num D, Num v_max, Num a, Num b) {
  PY_CHECK(check_positive({{"D", D}, {"v_max", v_max}, {"a", a}, {"b", b}}));

  // The distances to reach the line speed and to brake from it.
  Num d_a = v_max * v_max / (2 * a);
  Num d_b = v_max * v_max / (2 * b);

  PY_TRY(bool cruises, d_a + d_b <= D);
  if (cruises) {
    Num T = D / v_max + v_max / (2 * a) + v_max / (2 * b);
    return outputs({{"T", clean_output(T)},
                    {"v_peak", clean_output(v_max)},
                    {"profile", Value::from_str("accelerate-cruise-brake")}});
  }
  // Too short to reach the line speed: accelerate, then brake at once.
  Num v_p = sqrt(2 * D * a * b / (a + b));
  Num T = v_p / a + v_p / b;
  return outputs(
      {{"T", clean_output(T)}, {"v_peak", clean_output(v_p)}, {"profile", Value::from_str("accelerate-brake")}});
}

PyResult<Value> transport_rail_station_headway(Num v, Num a, Num b, Num L_t, Num t_d, Num s_m) {
  PY_CHECK(check_positive({{"v", v}, {"a", a}, {"b", b}, {"L_t", L_t}}));
  PY_CHECK(check_nonnegative({{"t_d", t_d}, {"s_m", s_m}}));

  Num L = L_t + s_m;          // what the leaving train must clear
  Num reach = v * v / (2 * a);  // where it reaches the line speed

  PY_TRY(bool still_accelerating, L <= reach);
  Num t_clear = still_accelerating ? Num(sqrt(2 * L / a)) : Num(v / (2 * a) + L / v);
  // The dwell, the leader clearing the platform, the follower braking in.
  Num h = t_d + t_clear + v / b;

  return outputs({{"h", clean_output(h)}, {"trains_per_h", clean_output(3600 / h)}});
}

PyResult<Value> transport_train_braking_distance(Num m, Num v1, Num F_b, Num A, Num B, Num C, Num G, Num gamma,
                                                 Num v2) {
  PY_CHECK(check_positive({{"m", m}, {"v1", v1}, {"F_b", F_b}, {"gamma", gamma}}));
  PY_CHECK(check_nonnegative({{"v2", v2}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_TRY(bool slows, v2 < v1);
  PY_CHECK(require(slows, kFinalBelowInitial));

  PY_TRY(Value R, davis_resistance(A, B, C));
  PY_TRY(Value W, grade_force(m, G).result());
  const Value F_ret = train_braking_force(F_b.value(), R, W);
  // The force grows with speed, so positive at v2 means positive up to v1.
  PY_TRY(bool retards, 0 < call_function(F_ret, v2));
  PY_CHECK(require(retards, kDoesNotSlow));

  // From the final speed up to the initial one: both integrals positive.
  const Value points = Value::from_list({v2.value(), v1.value()});
  PY_TRY(auto integrals, integrate_two(distance_integrand(gamma.value(), m.value(), F_ret),
                                       time_integrand(gamma.value(), m.value(), F_ret), points));

  return outputs({{"S", clean_integral(integrals.first)}, {"t", clean_integral(integrals.second)}});
}

PyResult<Value> transport_train_acceleration(Num m, Num v1, Num v2, Num F_max, Num P, Num A, Num B, Num C, Num G,
                                             Num gamma) {
  PY_CHECK(check_positive({{"m", m}, {"v2", v2}, {"F_max", F_max}, {"P", P}, {"gamma", gamma}}));
  PY_CHECK(check_nonnegative({{"v1", v1}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_TRY(bool speeds_up, v1 < v2);
  PY_CHECK(require(speeds_up, kFinalAboveInitial));

  PY_TRY(Value R, davis_resistance(A, B, C));
  PY_TRY(Value W, grade_force(m, G).result());
  // The corner speed, where the power starts to limit the tractive effort.
  PY_TRY(Value v_b, Num(P / F_max).result());
  const Value F_net = train_net_force(v_b, F_max.value(), P.value(), R, W);

  // The effort falls and the resistance rises with speed: the net force is
  // smallest at v2, and positive there means positive over the range.
  PY_TRY(bool strong_enough,
         both(1e-9 * F_max < call_function(F_net, v2), [&] { return 0 < call_function(F_net, v1); }));
  PY_CHECK(require(strong_enough, kTooWeak));

  // The kink of the effort curve on an interval boundary.
  Value points = Value::from_list({v1.value()});
  PY_TRY(bool inside, both(v1 < v_b, [&] { return Num(v_b) < v2; }));
  PY_TRY(points, py::add(points, inside ? Value::from_list({v_b}) : Value::from_list({})));
  PY_TRY(points, py::add(points, Value::from_list({v2.value()})));

  PY_TRY(auto integrals, integrate_two(time_integrand(gamma.value(), m.value(), F_net),
                                       distance_integrand(gamma.value(), m.value(), F_net), points));

  return outputs({{"t", clean_integral(integrals.first)}, {"d", clean_integral(integrals.second)}});
}

}  // namespace procedures
