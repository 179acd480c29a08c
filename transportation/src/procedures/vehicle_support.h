// The vehicle-motion functions that several procedures share: the checks and
// reductions of a vehicle's layout (centre of gravity between the axles,
// the bicycle model), the road-load forces, the closed forms of a slow-down
// under a constant force plus quadratic drag, the bisection root finder with
// the equilibrium speed under power, and the function values that the
// searches and integrations call (power balances, force laws, integrands,
// positions of two braking vehicles). Runtime code: runtime values in, the
// runtime's operators and errors out. The procedures themselves live in
// their topics' files; the general checks and output helpers in checks.h
// and output.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "procedures/num.h"
#include "runtime/value.h"

namespace procedures {

// The refusals of a speed range that runs the wrong way.
inline constexpr std::string_view kFinalBelowInitial = "the final speed must be below the initial speed";
inline constexpr std::string_view kFinalAboveInitial = "the final speed must exceed the initial speed";

// f(x) through the runtime's call of a Function value: "object is not
// callable" for any other value; an error already in `x` passes on.
Num call_function(const py::Value& f, const Num& x);

// --- a vehicle's layout ------------------------------------------------------

// check_positive on {L, l_f}, then "the distance from the front axle to the
// centre of gravity must be less than the wheelbase" unless l_f < L.
py::PyResult<py::Value> check_wheelbase(const Num& L, const Num& l_f);

// The linear single-track model of a vehicle: the distance l_r from the
// centre of gravity to the rear axle and the understeer gradient K
// (rad s^2/m; positive for understeer).
struct BicycleModel {
  Num l_r;
  Num K;
};
// check_positive on {m, C_f, C_r}, check_wheelbase(L, l_f), then
// l_r = L - l_f and K = m ((L - l_f) / (L C_f) - l_f / (L C_r)).
py::PyResult<BicycleModel> bicycle_model(const Num& m, const Num& L, const Num& l_f, const Num& C_f,
                                         const Num& C_r);

// --- road load ---------------------------------------------------------------

// The three road-load forces of a vehicle at speed v on the grade G (N).
struct RoadLoad {
  Num F_roll;
  Num F_aero;
  Num F_grade;
};
// Checks nothing: the caller has.
RoadLoad resistance_forces(const Num& m, const Num& v, const Num& C_D, const Num& A, const Num& rho, const Num& f_r,
                           const Num& G);

// --- slowing down against a constant force plus drag -------------------------

// F0 = m 9.81 ((eta mu + f_r) cos(theta) + sin(theta)), tan(theta) = G: the
// constant part of the retarding force (mu = 0 and eta = 1 without brakes).
Num retarding_force(const Num& m, const Num& f_r, const Num& G, const Num& mu, const Num& eta);

// Distance and time of a slow-down from v1 to v2 under F0 + K v^2 with the
// mass gamma m, in closed form. The caller has made F0, K, m and gamma
// positive and v2 < v1; nothing is checked here.
struct Slowdown {
  Num distance;
  Num time;
};
Slowdown drag_motion(const Num& m, const Num& F0, const Num& K, const Num& gamma, const Num& v1, const Num& v2);

// --- root finding --------------------------------------------------------------

// A root of f between a and b by halving: a or b when f is exactly zero
// there, "no root in the admissible range" when f(a) and f(b) have the
// same sign, else halving at most max_iterations times (an Int), until an
// exact zero or until the midpoint meets an end.
py::PyResult<py::Value> bisect(const py::Value& f, const py::Value& a, const py::Value& b,
                               const py::Value& max_iterations);

// The road vehicle under constant power: its drag factor K = rho C_D A / 2,
// its retarding force F0 without brakes, and the speed v_eq at which eta P
// just balances F0 v + K v^3.
struct Equilibrium {
  Num K;
  Num F0;
  Num v_eq;
};
py::PyResult<Equilibrium> equilibrium_speed(const Num& m, const Num& P, const Num& C_D, const Num& A, const Num& rho,
                                            const Num& f_r, const Num& G, const Num& eta);

// The integrals of f and then of g over the path `points` (a List), each a
// runtime number, at a working precision of 25 digits; the thread's working
// precision is what it was on every path out, an integrand's error or the
// work limit included.
py::PyResult<std::pair<py::Value, py::Value>> integrate_two(const py::Value& f, const py::Value& g,
                                                            const py::Value& points);
// clean_output(float(x)): an integral as an output.
Num clean_integral(const py::Value& x);

// --- function values of one speed or time -----------------------------------
// Each owns copies of what it captures; called without an argument it takes
// None, which fails in its first operation.

// (eta P - F0 v) - K v^3: the spare power at speed v.
py::Value power_balance(const py::Value& eta, const py::Value& P, const py::Value& F0, const py::Value& K);
// ((eta P) / v - F0) - K v v: the net force under power at speed v.
py::Value net_tractive_force(const py::Value& eta, const py::Value& P, const py::Value& F0, const py::Value& K);
// (c1 c2) / F(v) and ((c1 c2) v) / F(v): dt/dv and ds/dv of a mass c1 c2
// under the force F.
py::Value time_integrand(const py::Value& c1, const py::Value& c2, const py::Value& F);
py::Value distance_integrand(const py::Value& c1, const py::Value& c2, const py::Value& F);

// check_nonnegative on {A, B, C}, then R(v) = (A + B v) + (C v) v, the
// Davis resistance of a train.
py::PyResult<py::Value> davis_resistance(const Num& A, const Num& B, const Num& C);
// (F - R(v)) - F_g with F = F_max up to v_c and P / v above it.
py::Value train_net_force(const py::Value& v_c, const py::Value& F_max, const py::Value& P, const py::Value& R,
                          const py::Value& F_g);
// (F_b + R(v)) + F_g.
py::Value train_braking_force(const py::Value& F_b, const py::Value& R, const py::Value& F_g);

// (K v^3 + F0 v) - W: the power that the road load absorbs at v less the
// power available.
py::Value top_speed_balance(const py::Value& K, const py::Value& F0, const py::Value& W);
// The distance a leader braking at a_l from v has covered after t; it stops
// at t_l.
py::Value leader_position(const py::Value& t_l, const py::Value& v, const py::Value& a_l);
// The distance a follower has covered after t: v t while it reacts (up to
// t_r), then braking at a_f until it stops at t_f.
py::Value follower_position(const py::Value& t_r, const py::Value& v, const py::Value& t_f, const py::Value& a_f);

}  // namespace procedures
