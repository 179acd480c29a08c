// The shared vehicle-motion functions, each formula in the grouping and
// order of the model's reference arithmetic, so the doubles, the operation
// count and the first error are the reference's. Steps whose order matters
// beyond C++'s (a call made after a product, a branch on a comparison) are
// written one per line.
#include "procedures/vehicle_support.h"

#include <span>
#include <utility>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/compare.h"
#include "runtime/convert.h"
#include "runtime/numbers.h"
#include "runtime/pymp.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kCgBehindRearAxle =
    "the distance from the front axle to the centre of gravity must be less than the wheelbase";
constexpr std::string_view kNoRoot = "no root in the admissible range";

// The one argument of a function value: None when it is called without.
Num argument(std::span<const Value> args) { return args.empty() ? Num() : Num(args[0]); }

// A function value of one argument whose body is `body(x)`.
template <class Body>
Value function_of_one(Body body) {
  return Value::from_function([body = std::move(body)](std::span<const Value> args) -> PyResult<Value> {
    return body(argument(args)).result();
  });
}

// x == 0 by value, as the runtime compares (never an error).
bool is_zero(const Value& x) { return py::eq(x, Value::from_int(0)); }

}  // namespace

Num call_function(const Value& f, const Num& x) {
  if (!x.ok()) return x;
  return py::call(f, std::span<const Value>(&x.value(), 1));
}

// --- a vehicle's layout ------------------------------------------------------

PyResult<Value> check_wheelbase(const Num& L, const Num& l_f) {
  PY_CHECK(check_positive({{"L", L}, {"l_f", l_f}}));
  PY_TRY(bool between_axles, l_f < L);
  return require(between_axles, kCgBehindRearAxle);
}

PyResult<BicycleModel> bicycle_model(const Num& m, const Num& L, const Num& l_f, const Num& C_f, const Num& C_r) {
  PY_CHECK(check_positive({{"m", m}, {"C_f", C_f}, {"C_r", C_r}}));
  PY_CHECK(check_wheelbase(L, l_f));
  Num l_r = L - l_f;
  Num K = m * ((L - l_f) / (L * C_f) - l_f / (L * C_r));
  if (!K.ok()) return K.error();
  return BicycleModel{l_r, K};
}

// --- road load ---------------------------------------------------------------

RoadLoad resistance_forces(const Num& m, const Num& v, const Num& C_D, const Num& A, const Num& rho, const Num& f_r,
                           const Num& G) {
  Num theta = math("atan", G);
  Num F_roll = f_r * m * gravity() * math("cos", theta);
  Num F_aero = 0.5 * rho * C_D * A * v * v;
  Num F_grade = m * gravity() * math("sin", theta);
  return {F_roll, F_aero, F_grade};
}

// --- slowing down against a constant force plus drag -------------------------

Num retarding_force(const Num& m, const Num& f_r, const Num& G, const Num& mu, const Num& eta) {
  Num theta = math("atan", G);
  Num W = m * 9.81;
  Num q = eta * mu + f_r;
  return W * (q * math("cos", theta) + math("sin", theta));
}

Slowdown drag_motion(const Num& m, const Num& F0, const Num& K, const Num& gamma, const Num& v1, const Num& v2) {
  Num x = gamma * m;
  Num z = x / (2 * K);
  // log1p of the relative growth of the force keeps its digits when v1 and
  // v2 are close, where the log of the ratio would not.
  Num distance = z * math("log1p", K * (v1 * v1 - v2 * v2) / (F0 + K * v2 * v2));
  Num s = sqrt(K / F0);
  Num c = x / sqrt(K * F0);
  Num time = c * (math("atan", v1 * s) - math("atan", v2 * s));
  return {distance, time};
}

// --- root finding --------------------------------------------------------------

PyResult<Value> bisect(const Value& f, const Value& a_in, const Value& b_in, const Value& max_iterations) {
  Num a = a_in;
  Num b = b_in;
  PY_TRY(Value fa, call_function(f, a).result());
  PY_TRY(Value fb, call_function(f, b).result());
  if (is_zero(fa)) return a.value();
  if (is_zero(fb)) return b.value();
  PY_TRY(bool change_of_sign, Num(fa) * Num(fb) < 0);
  PY_CHECK(require(change_of_sign, kNoRoot));
  PY_TRY(int64_t n, py::to_i64(max_iterations));
  for (int64_t i = 0; i < n; ++i) {
    Num mid = 0.5 * (a + b);
    if (!mid.ok()) return mid.error();
    // No double is left between the ends.
    if (py::eq(mid.value(), a.value()) || py::eq(mid.value(), b.value())) break;
    PY_TRY(Value fm, call_function(f, mid).result());
    if (is_zero(fm)) return mid.value();
    PY_TRY(bool fm_negative, Num(fm) < 0);
    PY_TRY(bool fa_negative, Num(fa) < 0);
    if (fm_negative == fa_negative) {
      a = mid;
      fa = fm;
    } else {
      b = mid;
    }
  }
  return Num(0.5 * (a + b)).result();
}

PyResult<Equilibrium> equilibrium_speed(const Num& m, const Num& P, const Num& C_D, const Num& A, const Num& rho,
                                        const Num& f_r, const Num& G, const Num& eta) {
  Num K = rho * C_D * A / 2;
  Num F0 = retarding_force(m, f_r, G, 0.0, 1.0);
  if (!K.ok()) return K.error();
  if (!F0.ok()) return F0.error();
  const Value g = power_balance(eta.value(), P.value(), F0.value(), K.value());
  // The first power of two at which the spare power is gone (or NaN); it
  // ends, since K v^3 outgrows every other term.
  Num hi = 1.0;
  for (;;) {
    PY_TRY(bool spare, 0 < call_function(g, hi));
    if (!spare) break;
    hi = hi * 2;
    if (!hi.ok()) return hi.error();
  }
  PY_TRY(Value v_eq, bisect(g, Value::from_float(0.0), hi.value(), Value::from_int(400)));
  return Equilibrium{K, F0, Num(v_eq)};
}

PyResult<std::pair<Value, Value>> integrate_two(const Value& f, const Value& g, const Value& points) {
  pymp::PrecisionGuard keep;
  PY_CHECK(pymp::set_precision("workdps", Value::from_int(25)));
  PY_TRY(Value first, pymp::quad(f, points));
  PY_TRY(Value second, pymp::quad(g, points));
  return std::pair<Value, Value>{std::move(first), std::move(second)};
}

Num clean_integral(const Value& x) { return clean_output(Num(py::float_(x))); }

// --- function values of one speed or time -----------------------------------

Value power_balance(const Value& eta, const Value& P, const Value& F0, const Value& K) {
  return function_of_one([eta, P, F0, K](const Num& v) -> Num { return eta * P - F0 * v - K * pow(v, 3); });
}

Value net_tractive_force(const Value& eta, const Value& P, const Value& F0, const Value& K) {
  return function_of_one([eta, P, F0, K](const Num& v) -> Num { return eta * P / v - F0 - K * v * v; });
}

Value time_integrand(const Value& c1, const Value& c2, const Value& F) {
  return function_of_one([c1, c2, F](const Num& v) -> Num {
    Num mass = c1 * c2;
    if (!mass.ok()) return mass;
    Num force = call_function(F, v);
    return mass / force;
  });
}

Value distance_integrand(const Value& c1, const Value& c2, const Value& F) {
  return function_of_one([c1, c2, F](const Num& v) -> Num {
    Num momentum = c1 * c2 * v;
    if (!momentum.ok()) return momentum;
    Num force = call_function(F, v);
    return momentum / force;
  });
}

PyResult<Value> davis_resistance(const Num& A, const Num& B, const Num& C) {
  PY_CHECK(check_nonnegative({{"A", A}, {"B", B}, {"C", C}}));
  return function_of_one([A = A.value(), B = B.value(), C = C.value()](const Num& v) -> Num {
    return A + B * v + C * v * v;
  });
}

Value train_net_force(const Value& v_c, const Value& F_max, const Value& P, const Value& R, const Value& F_g) {
  return function_of_one([v_c, F_max, P, R, F_g](const Num& v) -> Num {
    py::PyResult<bool> below_corner = v <= v_c;
    if (!below_corner.ok()) return below_corner.error();
    Num F = below_corner.value() ? Num(F_max) : Num(P / v);
    if (!F.ok()) return F;
    Num r = call_function(R, v);
    return F - r - F_g;
  });
}

Value train_braking_force(const Value& F_b, const Value& R, const Value& F_g) {
  return function_of_one([F_b, R, F_g](const Num& v) -> Num {
    Num r = call_function(R, v);
    return F_b + r + F_g;
  });
}

Value top_speed_balance(const Value& K, const Value& F0, const Value& W) {
  return function_of_one([K, F0, W](const Num& v) -> Num { return K * pow(v, 3) + F0 * v - W; });
}

Value leader_position(const Value& t_l, const Value& v, const Value& a_l) {
  return function_of_one([t_l, v, a_l](const Num& t) -> Num {
    Num s = min(t, t_l);  // it has stopped at t_l
    return v * s - a_l * s * s / 2;
  });
}

Value follower_position(const Value& t_r, const Value& v, const Value& t_f, const Value& a_f) {
  return function_of_one([t_r, v, t_f, a_f](const Num& t) -> Num {
    py::PyResult<bool> reacting = t <= t_r;
    if (!reacting.ok()) return reacting.error();
    if (reacting.value()) return v * t;
    Num s = min(t, t_f) - t_r;  // braking time so far
    return v * t_r + v * s - a_f * s * s / 2;
  });
}

}  // namespace procedures
