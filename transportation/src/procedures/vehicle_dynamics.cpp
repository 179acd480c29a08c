// Vehicle dynamics, each formula written as the model's reference arithmetic
// groups it, so the doubles, the operation count and the first error are the
// reference's; nothing is rounded until the outputs are cleaned. Angles are
// computed in radians and shown in degrees.
#include "procedures/vehicle_dynamics.h"

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/vehicle_support.h"
#include "runtime/arith.h"
#include "runtime/compare.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

// The runtime Float nearest pi, so that 2 pi is a runtime product, as the
// reference computes it.
const Num kPi = 3.141592653589793;

constexpr std::string_view kNeutralSteer = "neutral steer (K = 0): no characteristic or critical speed";
constexpr std::string_view kNoSteadyTurn = "above the critical speed: no steady turn";
constexpr std::string_view kGiveSteer = "give a non-zero steer angle";
constexpr std::string_view kNoSteadyTurnOfVehicle = "above the critical speed: the vehicle has no steady turn";
constexpr std::string_view kYawUnstable = "above the critical speed: the yaw motion is unstable";
constexpr std::string_view kAtResonance = "the frequency is exactly at an undamped resonance";
constexpr std::string_view kInnerLiftOff = "the inner wheels would lift off (rollover) at this lateral acceleration";
constexpr std::string_view kRearLiftOff = "the rear axle would lift off at this deceleration";
constexpr std::string_view kBankRange = "the superelevation rate must lie between -1 and 1";
constexpr std::string_view kNoRollover = "this vehicle cannot roll over on this bank (SSF e >= 1)";
constexpr std::string_view kTipsInward = "the bank is so steep the vehicle tips inward at rest";

Num degrees(const Num& radians) { return math("degrees", radians); }

// complex(re, im) of the runtime.
Num complex(const Num& re, const Num& im) {
  if (!re.ok()) return re;
  if (!im.ok()) return im;
  return py::complex(re.value(), im.value());
}

}  // namespace

// --- the bicycle model ---------------------------------------------------------

PyResult<Value> transport_understeer_gradient(Num m, Num L, Num l_f, Num C_f, Num C_r) {
  PY_TRY(BicycleModel car, bicycle_model(m, L, l_f, C_f, C_r));
  Num K = car.K;

  // Neutral within rounding of the stiffnesses: no speed to speak of.
  Num threshold = 1e-12 * m / min(C_f, C_r);
  PY_TRY(bool steers, threshold < abs(K));
  PY_CHECK(require(steers, kNeutralSteer));

  // The characteristic speed of an understeering car, the critical speed of
  // an oversteering one.
  Num v = sqrt(L / abs(K));

  Num K_out = clean_output(K);
  Num K_deg_per_g = clean_output(degrees(K * gravity()));
  PY_TRY(bool understeer, 0 < K);
  const Value behaviour = Value::from_str(understeer ? "understeer" : "oversteer");
  return outputs({{"K", K_out},
                  {"K_deg_per_g", K_deg_per_g},
                  {"behaviour", behaviour},
                  {"v_c", clean_output(v)},
                  {"v_c_kmh", to_kmh(v)}});
}

PyResult<Value> transport_steer_angle_for_radius(Num m, Num L, Num l_f, Num C_f, Num C_r, Num u, Num R) {
  PY_TRY(BicycleModel car, bicycle_model(m, L, l_f, C_f, C_r));
  PY_CHECK(check_positive({{"u", u}, {"R", R}}));

  Num D = L + car.K * u * u;
  Num delta = D / R;
  PY_TRY(bool steady, 0 < D);
  PY_CHECK(require(steady, kNoSteadyTurn));

  return outputs({{"delta", clean_output(degrees(delta))}});
}

PyResult<Value> transport_steady_state_cornering(Num m, Num L, Num l_f, Num C_f, Num C_r, Num u, Num delta) {
  PY_TRY(BicycleModel car, bicycle_model(m, L, l_f, C_f, C_r));
  PY_CHECK(check_positive({{"u", u}}));
  // A steer angle of either sign turns either way.
  PY_CHECK(check_finite({{"delta", delta}}));
  PY_CHECK(require(!py::eq(delta.value(), Value::from_int(0)), kGiveSteer));

  Num D = L + car.K * u * u;
  PY_TRY(bool steady, 0 < D);
  PY_CHECK(require(steady, kNoSteadyTurnOfVehicle));

  Num r = u * delta / D;
  Num beta = delta * (car.l_r - m * l_f * u * u / (L * C_r)) / D;

  return outputs({{"r", clean_output(r)},
                  {"a_y", clean_output(u * r)},
                  {"R", clean_output(abs(u / r))},  // a right turn has a radius too
                  {"beta", clean_output(degrees(beta))}});
}

PyResult<Value> transport_yaw_natural_frequency(Num m, Num Iz, Num L, Num l_f, Num C_f, Num C_r, Num u) {
  PY_TRY(BicycleModel car, bicycle_model(m, L, l_f, C_f, C_r));
  PY_CHECK(check_positive({{"Iz", Iz}, {"u", u}}));

  Num wn2 = C_f * C_r * L * L / (m * Iz * u * u) * (1 + car.K * u * u / L);
  PY_TRY(bool stable, 0 < wn2);
  PY_CHECK(require(stable, kYawUnstable));

  // The trace of the yaw-sideslip system: minus twice zeta wn.
  Num a = -(C_f + C_r) / (m * u) - (C_f * pow(l_f, 2) + C_r * pow(car.l_r, 2)) / (Iz * u);
  Num wn = sqrt(wn2);

  return outputs({{"wn", clean_output(wn)},
                  {"zeta", clean_output(-a / (2 * wn))},
                  {"f_n", clean_output(wn / (2 * kPi))}});
}

// --- the quarter car -----------------------------------------------------------

PyResult<Value> transport_quarter_car_frequencies(Num m_s, Num m_u, Num k_s, Num k_t) {
  PY_CHECK(check_positive({{"m_s", m_s}, {"m_u", m_u}, {"k_s", k_s}, {"k_t", k_t}}));

  // m_s m_u w^4 - (k_s m_u + (k_s + k_t) m_s) w^2 + k_s k_t = 0 in w^2.
  Num a = m_s * m_u;
  Num b = -(k_s * m_u + (k_s + k_t) * m_s);
  Num c = k_s * k_t;
  Num s = sqrt(b * b - 4 * a * c);
  Num w2_wheel = (-b + s) / (2 * a);
  // The smaller root from the product of the roots, c / a: the other sign of
  // the formula would cancel away its digits.
  Num w2_body = c / (a * w2_wheel);

  return outputs({{"f_body", clean_output(sqrt(w2_body) / (2 * kPi))},
                  {"f_wheel", clean_output(sqrt(w2_wheel) / (2 * kPi))}});
}

PyResult<Value> transport_quarter_car_transmissibility(Num m_s, Num m_u, Num k_s, Num c_s, Num k_t, Num f) {
  PY_CHECK(check_positive({{"m_s", m_s}, {"m_u", m_u}, {"k_s", k_s}, {"k_t", k_t}, {"f", f}}));
  PY_CHECK(check_nonnegative({{"c_s", c_s}}));

  Num w = 2 * kPi * f;
  Num Z = complex(k_s, w * c_s);  // the suspension's dynamic stiffness
  // The symmetric dynamic-stiffness matrix of body and wheel.
  Num a11 = Z - w * w * m_s;
  Num a12 = -Z;
  Num a22 = Z + k_t - w * w * m_u;
  Num det = a11 * a22 - a12 * a12;
  PY_TRY(bool solvable, 0 < abs(det));
  PY_CHECK(require(solvable, kAtResonance));

  // Cramer's rule for a unit road motion acting through the tyre.
  Num X_body = -a12 * k_t / det;
  Num X_wheel = a11 * k_t / det;

  return outputs({{"T_body", clean_output(abs(X_body))}, {"T_wheel", clean_output(abs(X_wheel))}});
}

// --- wheel loads and rollover ----------------------------------------------------

PyResult<Value> transport_lateral_load_transfer(Num m, Num a_y, Num h, Num t_w) {
  PY_CHECK(check_positive({{"m", m}, {"a_y", a_y}, {"h", h}, {"t_w", t_w}}));

  Num W = m * gravity();
  Num dW = m * a_y * h / t_w;
  // Exactly at lift-off still computes.
  PY_TRY(bool inner_grips, 0 <= W / 2 - dW);
  PY_CHECK(require(inner_grips, kInnerLiftOff));

  Num W_out = clean_output(W / 2 + dW);
  Num W_in = W / 2 - dW;
  if (W_in.ok() && W.ok()) W_in = snap_to_zero(W_in.value(), W.value());
  return outputs({{"W_out", W_out}, {"W_in", clean_output(W_in)}, {"dW", clean_output(dW)}});
}

PyResult<Value> transport_braking_weight_transfer(Num m, Num a, Num h, Num L, Num l_f) {
  PY_CHECK(check_positive({{"m", m}, {"a", a}, {"h", h}}));
  PY_CHECK(check_wheelbase(L, l_f));

  Num W = m * gravity();
  Num W_f = (W * (L - l_f) + m * a * h) / L;
  Num W_r = W - W_f;
  PY_TRY(bool rear_grips, 0 < W_r);
  PY_CHECK(require(rear_grips, kRearLiftOff));

  return outputs({{"W_f", clean_output(W_f)},
                  {"W_r", clean_output(W_r)},
                  {"dW", clean_output(m * a * h / L)},
                  {"front_share", clean_output(W_f / W)}});
}

PyResult<Value> transport_rollover_threshold(Num t_w, Num h, Num R, Num e) {
  PY_CHECK(check_positive({{"t_w", t_w}, {"h", h}, {"R", R}}));
  PY_CHECK(check_finite({{"e", e}}));
  PY_TRY(bool in_range, both(-Num(1) < e, [&] { return e < 1; }));
  PY_CHECK(require(in_range, kBankRange));

  Num SSF = t_w / (2 * h);
  PY_TRY(bool can_roll, SSF * e < 1);
  PY_CHECK(require(can_roll, kNoRollover));
  PY_TRY(bool stands, 0 < SSF + e);
  PY_CHECK(require(stands, kTipsInward));

  Num v = sqrt(gravity() * R * (SSF + e) / (1 - SSF * e));

  return outputs({{"SSF", clean_output(SSF)}, {"v_roll", clean_output(v)}, {"v_roll_kmh", to_kmh(v)}});
}

}  // namespace procedures
