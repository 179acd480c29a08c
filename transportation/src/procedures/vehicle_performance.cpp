// Vehicle performance, each formula written as the model's reference
// arithmetic groups it, so the doubles, the operation count and the first
// error are the reference's; nothing is rounded until the outputs are
// cleaned. The searches (the top speed's bracket and bisection, the
// following gap's moments) are the procedures' own; the functions they
// search over are the support library's.
#include "procedures/vehicle_performance.h"

#include <string>
#include <utility>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/vehicle_support.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/pyfmt.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kSpeedNotNegative = "the speed must be zero or positive";
constexpr std::string_view kRollingRange = "the rolling resistance coefficient must lie between 0 and 0.1";
constexpr std::string_view kGradeRange = "the grade must lie between -30% and 30%";
constexpr std::string_view kRollingAndGrade = "need 0 <= f_r <= 0.1 and |G| <= 0.3";
constexpr std::string_view kEfficiencyRange = "the drivetrain efficiency must lie in (0, 1]";
constexpr std::string_view kNoTopSpeed = "no steady top speed (the power does not overcome the resistance)";
constexpr std::string_view kCoastNeedsRetarding = "rolling resistance plus grade must retard the vehicle (F0 > 0)";
constexpr std::string_view kBrakingEfficiency = "the braking efficiency must not exceed 1";
constexpr std::string_view kBrakingNeedsRetarding =
    "the constant retarding force must be positive (the grade is too steep)";
constexpr std::string_view kMuHTooLarge = "mu h must be less than the wheelbase";
constexpr std::string_view kTractionTooWeak =
    "the friction-limited tractive force does not exceed the rolling resistance";
constexpr std::string_view kAxleLifts = "an axle would lift off";
constexpr std::string_view kDrivetrainEfficiency = "the drivetrain efficiency must not exceed 1";
constexpr std::string_view kSpeedsDiffer = "the two speeds must differ";
constexpr std::string_view kCannotReach =
    "the vehicle cannot go from v1 to v2: its equilibrium speed under this power is ";

// max of the values, in order, as the runtime's max walks them.
Num max_of_all(std::vector<Num> xs) {
  std::vector<Value> values;
  for (const Num& x : xs) {
    if (!x.ok()) return x;
    values.push_back(x.value());
  }
  return py::min_max(values, true);
}

}  // namespace

// --- road load and top speed ---------------------------------------------------

PyResult<Value> transport_vehicle_resistance(Num m, Num v, Num C_D, Num A, Num rho, Num f_r, Num G) {
  PY_CHECK(check_positive({{"m", m}, {"C_D", C_D}, {"A", A}, {"rho", rho}}));
  PY_CHECK(check_finite({{"v", v}, {"f_r", f_r}, {"G", G}}));
  PY_TRY(bool moving_forward, 0 <= v);
  PY_CHECK(require(moving_forward, kSpeedNotNegative));
  PY_TRY(bool rolling_in_range, both(0 <= f_r, [&] { return f_r <= 0.1; }));
  PY_CHECK(require(rolling_in_range, kRollingRange));
  PY_TRY(bool grade_in_range, abs(G) <= 0.3);
  PY_CHECK(require(grade_in_range, kGradeRange));

  RoadLoad load = resistance_forces(m, v, C_D, A, rho, f_r, G);
  Num F_total = load.F_roll + load.F_aero + load.F_grade;

  return outputs({{"F_roll", clean_output(load.F_roll)},
                  {"F_aero", clean_output(load.F_aero)},
                  {"F_grade", clean_output(load.F_grade)},
                  {"F_total", clean_output(F_total)},
                  {"P", clean_output(F_total * v)},
                  {"P_kW", clean_output(F_total * v / 1000.0)}});
}

PyResult<Value> transport_top_speed(Num m, Num P, Num C_D, Num A, Num rho, Num f_r, Num G, Num eta) {
  PY_CHECK(check_positive({{"m", m}, {"P", P}, {"C_D", C_D}, {"A", A}, {"rho", rho}}));
  PY_CHECK(check_finite({{"f_r", f_r}, {"G", G}, {"eta", eta}}));
  PY_TRY(bool in_range, both(both(0 <= f_r, [&] { return f_r <= 0.1; }), [&] { return abs(G) <= 0.3; }));
  PY_CHECK(require(in_range, kRollingAndGrade));
  PY_TRY(bool efficiency_in_range, both(0 < eta, [&] { return eta <= 1; }));
  PY_CHECK(require(efficiency_in_range, kEfficiencyRange));

  Num theta = math("atan", G);
  Num k = 0.5 * rho * C_D * A;
  // Rolling and grade resistance; negative down a grade steeper than the
  // rolling resistance.
  Num R = m * 9.81 * (f_r * math("cos", theta) + math("sin", theta));
  Num P_e = eta * P;
  PY_TRY(Value k_value, k.result());
  PY_TRY(Value R_value, R.result());
  PY_TRY(Value P_e_value, P_e.result());
  const Value f = top_speed_balance(k_value, R_value, P_e_value);

  // The bracket: from where the residual is smallest (f < 0 there) to where
  // the drag alone absorbs the power, doubled while still short of it.
  Num lo = 0.0;
  PY_TRY(bool downhill, R < 0);
  if (downhill) lo = sqrt(-R / (3 * k));
  Num hi = max_of_all({1.0, 2 * lo, pow(P_e / k, Num(1) / 3)});
  for (;;) {
    PY_TRY(bool short_of_it, call_function(f, hi) < 0);
    if (!short_of_it) break;
    hi = hi * 2;
  }

  Num a = lo;
  Num b = hi;
  for (int i = 0; i < 300; ++i) {
    Num mid = 0.5 * (a + b);
    if (!mid.ok()) return mid.error();
    // Halved as far as the doubles go.
    PY_TRY(bool at_an_end, py::contains(Value::from_tuple({a.value(), b.value()}), mid.value()));
    if (at_an_end) break;
    PY_TRY(bool below, call_function(f, mid) < 0);
    (below ? a : b) = mid;
  }
  Num v = 0.5 * (a + b);
  PY_TRY(bool moves, 0.5 < v);
  PY_CHECK(require(moves, kNoTopSpeed));

  return outputs({{"v_max", clean_output(v)}, {"v_max_kmh", to_kmh(v)}});
}

// --- slowing down against a constant force plus drag ---------------------------

PyResult<Value> transport_coast_down(Num m, Num v1, Num v2, Num C_D, Num A, Num rho, Num f_r, Num G, Num gamma) {
  PY_CHECK(check_positive({{"m", m}, {"v1", v1}, {"C_D", C_D}, {"A", A}, {"rho", rho}, {"gamma", gamma}}));
  PY_CHECK(check_nonnegative({{"f_r", f_r}, {"v2", v2}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_TRY(bool slows, v2 < v1);
  PY_CHECK(require(slows, kFinalBelowInitial));

  Num F0 = retarding_force(m, f_r, G, 0.0, 1.0);
  PY_TRY(bool retards, 0 < F0);
  PY_CHECK(require(retards, kCoastNeedsRetarding));
  Num K = rho * C_D * A / 2;

  Slowdown coast = drag_motion(m, F0, K, gamma, v1, v2);
  return outputs({{"t", clean_output(coast.time)}, {"d", clean_output(coast.distance)}});
}

PyResult<Value> transport_braking_with_air_resistance(Num m, Num v1, Num mu, Num C_D, Num A, Num rho, Num f_r, Num G,
                                                      Num eta, Num gamma, Num v2) {
  PY_CHECK(check_positive(
      {{"m", m}, {"v1", v1}, {"mu", mu}, {"C_D", C_D}, {"A", A}, {"rho", rho}, {"eta", eta}, {"gamma", gamma}}));
  PY_CHECK(check_nonnegative({{"f_r", f_r}, {"v2", v2}}));
  PY_CHECK(check_frictions({{"mu", mu}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_TRY(bool slows, v2 < v1);
  PY_CHECK(require(slows, kFinalBelowInitial));
  PY_TRY(bool efficiency_in_range, eta <= 1);
  PY_CHECK(require(efficiency_in_range, kBrakingEfficiency));

  Num F0 = retarding_force(m, f_r, G, mu, eta);
  PY_TRY(bool retards, 0 < F0);
  PY_CHECK(require(retards, kBrakingNeedsRetarding));
  Num K = rho * C_D * A / 2;

  Slowdown stop = drag_motion(m, F0, K, gamma, v1, v2);
  return outputs({{"S", clean_output(stop.distance)}, {"t", clean_output(stop.time)}});
}

// --- traction, following and overtaking ----------------------------------------

PyResult<Value> transport_traction_limited_acceleration(Num m, Num L, Num l_f, Num h, Num mu, Num f_r, Num drive) {
  PY_CHECK(check_positive({{"m", m}, {"h", h}, {"mu", mu}}));
  PY_CHECK(check_frictions({{"mu", mu}}));
  PY_CHECK(check_nonnegative({{"f_r", f_r}}));
  PY_CHECK(check_wheelbase(L, l_f));

  Num W = m * gravity();
  Num l_r = L - l_f;
  Num F, W_f, W_r;
  if (py::eq(drive.value(), Value::from_str("rear"))) {
    PY_TRY(bool holds, mu * h < L);
    PY_CHECK(require(holds, kMuHTooLarge));
    // Braced against the rear axle, whose load grows as it pulls: at the
    // limit its friction mu W_r is the whole tractive force.
    F = mu * W * (l_f - f_r * h) / L / (1 - mu * h / L);
    W_r = F / mu;
    W_f = W - W_r;
  } else if (py::eq(drive.value(), Value::from_str("front"))) {
    F = mu * W * (l_r + f_r * h) / L / (1 + mu * h / L);
    W_f = F / mu;
    W_r = W - W_f;
  } else {
    F = mu * W;
    W_r = (W * l_f + (mu * W - f_r * W) * h) / L;
    W_f = W - W_r;
  }

  Num a_max = (F - f_r * W) / m;
  PY_TRY(bool pulls, 0 < a_max);
  PY_CHECK(require(pulls, kTractionTooWeak));
  PY_TRY(bool both_down, both(0 < W_f, [&] { return 0 < W_r; }));
  PY_CHECK(require(both_down, kAxleLifts));

  return outputs({{"F_max", clean_output(F)},
                  {"a_max", clean_output(a_max)},
                  {"W_f", clean_output(W_f)},
                  {"W_r", clean_output(W_r)}});
}

PyResult<Value> transport_safe_following_gap(Num v, Num t_r, Num a_l, Num a_f) {
  PY_CHECK(check_positive({{"v", v}, {"t_r", t_r}, {"a_l", a_l}, {"a_f", a_f}}));

  // When each has stopped.
  Num T_l = v / a_l;
  Num T_f = t_r + v / a_f;
  PY_TRY(Value t_l, T_l.result());
  PY_TRY(Value t_f, T_f.result());
  const Value leader = leader_position(t_l, v.value(), a_l.value());
  const Value follower = follower_position(t_r.value(), v.value(), t_f, a_f.value());

  // The gap closes fastest up to the end of the reaction, then until both
  // have stopped, or until the speeds are equal when the follower brakes
  // harder.
  std::vector<Num> times = {t_r, max(T_l, T_f)};
  PY_TRY(bool follower_harder, a_l < a_f);
  if (follower_harder) {
    Num t_eq = a_f * t_r / (a_f - a_l);
    PY_TRY(bool while_braking, both(t_r < t_eq, [&] { return t_eq < min(T_l, T_f); }));
    if (while_braking) times.push_back(t_eq);
  }
  std::vector<Num> closing;
  for (const Num& t : times) {
    Num x_f = call_function(follower, t);
    Num x_l = call_function(leader, t);
    closing.push_back(x_f - x_l);
  }

  return outputs({{"gap", clean_output(max_of_all(closing))}});
}

PyResult<Value> transport_overtaking_manoeuvre(Num v, Num a, Num s) {
  PY_CHECK(check_nonnegative({{"v", v}}));
  PY_CHECK(check_positive({{"a", a}, {"s", s}}));

  Num t = sqrt(2 * s / a);

  return outputs({{"t", clean_output(t)},
                  {"d", clean_output(v * t + a * t * t / 2)},
                  {"v_f", clean_output(v + a * t)}});
}

// --- accelerating ------------------------------------------------------------------

PyResult<Value> transport_acceleration_distance(Num v1, Num v2, Num a) {
  PY_CHECK(check_nonnegative({{"v1", v1}}));
  PY_CHECK(check_positive({{"v2", v2}, {"a", a}}));
  PY_TRY(bool speeds_up, v1 < v2);
  PY_CHECK(require(speeds_up, kFinalAboveInitial));

  Num d = clean_output((v2 * v2 - v1 * v1) / (2 * a));
  Num t = clean_output((v2 - v1) / a);

  return outputs({{"d", d}, {"t", t}});
}

PyResult<Value> transport_acceleration_under_power(Num m, Num P, Num v1, Num v2, Num C_D, Num A, Num rho, Num f_r,
                                                   Num G, Num eta, Num gamma) {
  PY_CHECK(check_positive({{"m", m},
                           {"P", P},
                           {"v1", v1},
                           {"v2", v2},
                           {"C_D", C_D},
                           {"A", A},
                           {"rho", rho},
                           {"eta", eta},
                           {"gamma", gamma}}));
  PY_CHECK(check_nonnegative({{"f_r", f_r}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));
  PY_TRY(bool efficiency_in_range, eta <= 1);
  PY_CHECK(require(efficiency_in_range, kDrivetrainEfficiency));
  PY_CHECK(require(!py::eq(v1.value(), v2.value()), kSpeedsDiffer));

  PY_TRY(Equilibrium eq, equilibrium_speed(m, P, C_D, A, rho, f_r, G, eta));
  Num lo = min(v1, v2);
  Num hi = max(v1, v2);

  // Both speeds on one side of the equilibrium speed, clear of it by a
  // relative 1e-9: the net force keeps its sign over the range.
  PY_TRY(std::string v_eq_text, pyfmt::format(eq.v_eq.value(), ".6g"));
  const std::string message = std::string(kCannotReach) + v_eq_text + " m/s";
  PY_TRY(bool ok, both(v1 < v2, [&] { return hi < eq.v_eq * (Num(1) - 1e-9); }));
  if (!ok) {
    PY_TRY(ok, both(v2 < v1, [&] { return eq.v_eq * (Num(1) + 1e-9) < lo; }));
  }
  PY_CHECK(require(ok, message));

  const Value F = net_tractive_force(eta.value(), P.value(), eq.F0.value(), eq.K.value());
  // Above the equilibrium speed F is negative throughout, and the integral
  // from the larger speed down to the smaller is positive again.
  const Value points = Value::from_list({v1.value(), v2.value()});
  PY_TRY(auto integrals, integrate_two(time_integrand(gamma.value(), m.value(), F),
                                       distance_integrand(gamma.value(), m.value(), F), points));

  return outputs({{"t", clean_integral(integrals.first)}, {"d", clean_integral(integrals.second)}});
}

}  // namespace procedures
