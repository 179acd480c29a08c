// The vehicle-dynamics procedures through the compute entry: every worked
// value and message, the order of the checks, the messages that input
// coercion leaves no way to reach (called directly), and a differential run
// against a python3 transcription over random inputs in varied units, in
// which every answer must be SOLVED or the procedure's own refusal.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/budget.h"
#include "model-test-support/compute_oracle.h"
#include "procedures/vehicle_dynamics.h"

namespace {

using compute_oracle::compute_brief;
using compute_oracle::expect_worked;
using procedures::Num;

// These two go only into the direct procedure calls further down, since text input has its own
// refusal for a number that a double cannot hold.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// These names do two jobs: they select the procedure at the compute entry and they are the keys of
// PROCS in the Python text below. A renamed procedure therefore has to change in both places, or
// its random cases find no counterpart.
const char* const kUndersteer = "transport_understeer_gradient";
const char* const kSteer = "transport_steer_angle_for_radius";
const char* const kSteady = "transport_steady_state_cornering";
const char* const kYaw = "transport_yaw_natural_frequency";
const char* const kFrequencies = "transport_quarter_car_frequencies";
const char* const kTransmissibility = "transport_quarter_car_transmissibility";
const char* const kLateral = "transport_lateral_load_transfer";
const char* const kBrakingTransfer = "transport_braking_weight_transfer";
const char* const kRollover = "transport_rollover_threshold";

// The leading "!" marks a refusal in the expected strings of the tables. The Python transcription
// and the direct calls carry the same kind of message without that mark. The wording has to equal
// the text that bicycle and braking_transfer give to req.
const std::string kCgMessage = "!the distance from the front axle to the centre of gravity must be less than the wheelbase";

// The four procedures here rest on one gradient, K = m * (l_r / (L * C_f) - l_f / (L * C_r)) with
// l_r = L - l_f. For the first car l_r is 1.5, so K = 1500 * (1.5 / 243000 - 1.2 / 229500), about
// 0.001416. K is positive, hence "understeer", and v_c = sqrt(2.7 / K), about 43.66 m/s.
TEST(BicycleModel, WorkedValuesAndMessages) {
  // This car understeers, so L + K * u * u grows with speed and no positive speed makes it refuse
  // a turn. That lets the rows below vary one input at a time without meeting the critical speed.
  const std::string car = R"("m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad")";
  // Plain numbers are read in SI units, so this form also covers input without units. Here K =
  // 1300 * (1.1 / 225000 - 1.4 / 150000), about -0.00578. At u = 40 the sum L + K * u * u is 2.5 -
  // 9.24, which is negative, and that is what the "above the critical speed" rows rely on.
  const std::string oversteer = R"("m":1300,"L":2.5,"l_f":1.4,"C_f":90000,"C_r":60000)";
  // Joins two runs of JSON members with one comma. Neither part carries outer braces or a trailing
  // comma, and both must be non-empty for the result to stay well formed.
  auto with = [](const std::string& base, const std::string& more) { return base + "," + more; };
  // Several rows break two rules at once, and the message expected shows which check runs first.
  // With l_f = 3 and u = -1, for example, the centre-of-gravity message wins over the one about u.
  // Correcting the second bad value in such a row would lose what it tests. The steer angles
  // 0.0349066 rad and 2 deg differ from the seventh digit of r on, so those rows also show that a
  // degree is converted at full precision.
  expect_worked({
      {kUndersteer, car,
       R"(K=0.00141612200436;K_deg_per_g=0.795961956569;behaviour="understeer";v_c=43.6648071634;v_c_kmh=157.193305788;)"},
      {kUndersteer, oversteer,
       R"(K=-0.00577777777778;K_deg_per_g=-3.2475247828;behaviour="oversteer";v_c=20.8012573584;v_c_kmh=74.8845264904;)"},
      {kUndersteer, R"("m":1000,"L":2,"l_f":1,"C_f":50000,"C_r":50000)",
       "!neutral steer (K = 0): no characteristic or critical speed"},
      {kSteer, with(car, R"("u":"20 m/s","R":"150 m")"), "delta=1.24769153557;"},
      {kSteady, with(car, R"("u":"20 m/s","delta":"0.0349066 rad")"),
       "r=0.213728131795;a_y=4.2745626359;R=93.576825063;beta=-1.00246824795;"},
      {kSteady, with(car, R"("u":"20 m/s","delta":"0.03490658503988659 rad")"),
       "r=0.213728040196;a_y=4.27456080392;R=93.5768651677;beta=-1.00246781832;"},
      {kSteady, with(car, R"("u":"20 m/s","delta":"2 deg")"),
       "r=0.213728040196;a_y=4.27456080392;R=93.5768651677;beta=-1.00246781832;"},
      // A right turn: the radius stays positive, the rest change sign.
      {kSteady, with(car, R"("u":"20 m/s","delta":"-0.0349066 rad")"),
       "r=-0.213728131795;a_y=-4.2745626359;R=93.576825063;beta=1.00246824795;"},
      {kSteady, with(car, R"("u":"20 m/s","delta":"0 rad")"), "!give a non-zero steer angle"},
      {kSteady, with(car, R"("u":"20 m/s","delta":"-0 rad")"), "!give a non-zero steer angle"},
      {kYaw, with(car, R"("Iz":"2500 kg*m^2","u":"20 m/s")"), "wn=6.70663850226;zeta=0.913299063995;f_n=1.06739466917;"},
      // The oversteering car above its critical speed of 20.8 m/s.
      {kYaw, with(oversteer, R"("Iz":1900,"u":40)"), "!above the critical speed: the yaw motion is unstable"},
      {kSteer, with(oversteer, R"("u":40,"R":100)"), "!above the critical speed: no steady turn"},
      {kSteady, with(oversteer, R"("u":40,"delta":0.02)"), "!above the critical speed: the vehicle has no steady turn"},
      // The centre of gravity on or behind the rear axle, before anything
      // of the procedure's own.
      {kUndersteer, R"("m":1500,"L":2.7,"l_f":2.7,"C_f":90000,"C_r":85000)", kCgMessage},
      {kSteer, R"("m":1500,"L":2.7,"l_f":3,"C_f":90000,"C_r":85000,"u":-1,"R":150)", kCgMessage},
      {kSteady, R"("m":1500,"L":2.7,"l_f":3,"C_f":90000,"C_r":85000,"u":20,"delta":0)", kCgMessage},
      {kYaw, R"("m":1500,"Iz":-1,"L":2.7,"l_f":2.7,"C_f":90000,"C_r":85000,"u":20)", kCgMessage},
      // Check order: m, C_f, C_r (finite, then positive), then L and l_f.
      {kUndersteer, R"("m":-1,"L":2.7,"l_f":3,"C_f":90000,"C_r":85000)", "!m must be positive"},
      // A number no double holds is refused as written, before the procedure.
      {kUndersteer, R"("m":-1,"L":2.7,"l_f":1.2,"C_f":1e999,"C_r":85000)",
       "INVALID_INPUT C_f=1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308."},
      {kUndersteer, R"("m":1500,"L":2.7,"l_f":1.2,"C_f":90000,"C_r":-5)", "!C_r must be positive"},
      {kUndersteer, R"("m":1500,"L":0,"l_f":1,"C_f":90000,"C_r":85000)", "!L must be positive"},
      {kUndersteer, R"("m":1500,"L":2.5,"l_f":0,"C_f":90000,"C_r":85000)", "!l_f must be positive"},
      {kSteer, with(car, R"("u":0,"R":-1)"), "!u must be positive"},
      {kSteer, with(car, R"("u":20,"R":-1)"), "!R must be positive"},
      {kSteady, with(car, R"("u":0,"delta":0.03)"), "!u must be positive"},
      {kYaw, with(car, R"("Iz":0,"u":20)"), "!Iz must be positive"},
      {kYaw, with(car, R"("Iz":2500,"u":-20)"), "!u must be positive"},
  });
}

// The two natural frequencies come from a quadratic in w^2. For the first car a = 18000, b =
// -91125000 and c = 5e9, which gives w^2 of about 5007 for the wheel and 55.5 for the body, or
// 11.26 Hz and 1.185 Hz. The 1.2 Hz rows therefore drive the body almost at resonance: T_body is
// 2.4 with the damper and 40.9 without it.
TEST(QuarterCar, WorkedValuesAndMessages) {
  // The refusals fix the order of the checks. m_u = 0 is named before k_s = -1, as the inputs are
  // tested in the order m_s, m_u, k_s, k_t. In the last row f = 0 is named before the negative
  // c_s, because c_s is tested after all the inputs that must be positive. Zero damping itself is
  // accepted.
  expect_worked({
      {kFrequencies, R"("m_s":"400 kg","m_u":"45 kg","k_s":"25000 N/m","k_t":"200000 N/m")",
       "f_body=1.18543873987;f_wheel=11.2618541121;"},
      {kFrequencies, R"("m_s":300,"m_u":35,"k_s":18000,"k_t":180000)", "f_body=1.17486538962;f_wheel=11.9765024799;"},
      {kFrequencies, R"("m_s":300,"m_u":0,"k_s":-1,"k_t":180000)", "!m_u must be positive"},
      {kTransmissibility,
       R"("m_s":"400 kg","m_u":"45 kg","k_s":"25000 N/m","c_s":"1800 kg/s","k_t":"200000 N/m","f":"1.2 Hz")",
       "T_body=2.39633431943;T_wheel=1.15903723756;"},
      {kTransmissibility, R"("m_s":300,"m_u":35,"k_s":18000,"c_s":1200,"k_t":180000,"f":10)",
       "T_body=0.125631349633;T_wheel=1.89424523467;"},
      // Undamped, off resonance.
      {kTransmissibility, R"("m_s":400,"m_u":45,"k_s":25000,"c_s":0,"k_t":200000,"f":1.2)",
       "T_body=40.9213656341;T_wheel=3.69999769044;"},
      {kTransmissibility, R"("m_s":400,"m_u":45,"k_s":25000,"c_s":-1800,"k_t":200000,"f":1.2)",
       "!c_s must not be negative"},
      {kTransmissibility, R"("m_s":400,"m_u":45,"k_s":25000,"c_s":-1800,"k_t":200000,"f":0)", "!f must be positive"},
  });
}

// Undamped and driven exactly at a natural frequency: with these masses and
// springs the modes are at w^2 = 1 and 6, and this f makes w^2 exactly 1.0
// in doubles, so the determinant is exactly zero.
TEST(QuarterCar, ExactUndampedResonanceIsRefused) {
  // With w^2 = 1 the matrix entries are a11 = 2 - 1 = 1, a12 = -2 and a22 = 2 + 3 - 1 = 4, so the
  // determinant is 1 * 4 - 2 * 2 = 0. The refusal compares with exactly zero, so a frequency that
  // is off in its last digits may give a huge ratio instead of this message. Keep all the digits.
  EXPECT_EQ(compute_brief(kTransmissibility,
                          R"("m_s":1,"m_u":1,"k_s":2,"c_s":0,"k_t":3,"f":"0.15915494309189535 Hz")"),
            "!the frequency is exactly at an undamped resonance");
}

// The weights use g = 9.81. For 2200 kg half the weight is 10791 N and dW = 2200 * 4 * 0.8 / 1.6 =
// 4400 N, hence 15191 and 6391. At a_y = 9.81 on the 1000 kg vehicle dW equals the half weight of
// 4905 N, which is still allowed; at 9.82 dW is 4910 N and the answer is a refusal.
TEST(LoadTransfer, WorkedValuesAndMessages) {
  // The rollover rows walk along the limits of e. The bounds -1 and 1 are themselves refused. With
  // SSF = 1.55 / 1.2 = 1.2917 and e = 0.8 the product is 1.033, so the denominator 1 - SSF * e
  // would not be positive. With SSF = 0.4737 and e = -0.9 the sum is negative and there is no
  // speed to take a root of. Leaving e out gives the flat-road value, v_roll = sqrt(9.81 * 100 *
  // 1.2917) = 35.6 m/s.
  expect_worked({
      {kLateral, R"("m":"1500 kg","a_y":"0.6 m/s^2","h":"0.55 m","t_w":"1.55 m")",
       "W_out=7676.85483871;W_in=7038.14516129;dW=319.35483871;"},
      {kLateral, R"("m":2200,"a_y":4,"h":0.8,"t_w":1.6)", "W_out=15191.0;W_in=6391.0;dW=4400.0;"},
      // Exactly at lift-off: the inner load is zero, and allowed.
      {kLateral, R"("m":1000,"a_y":9.81,"h":0.5,"t_w":1.0)", "W_out=9810.0;W_in=0.0;dW=4905.0;"},
      {kLateral, R"("m":1000,"a_y":9.82,"h":0.5,"t_w":1.0)",
       "!the inner wheels would lift off (rollover) at this lateral acceleration"},
      {kLateral, R"("m":1000,"a_y":0,"h":-0.5,"t_w":1.0)", "!a_y must be positive"},
      {kBrakingTransfer, R"("m":"1500 kg","a":"7 m/s^2","h":"0.55 m","L":"2.7 m","l_f":"1.2 m")",
       "W_f=10313.8888889;W_r=4401.11111111;dW=2138.88888889;front_share=0.700909880319;"},
      {kBrakingTransfer, R"("m":2000,"a":4,"h":0.7,"L":3,"l_f":1.4)",
       "W_f=12330.6666667;W_r=7289.33333333;dW=1866.66666667;front_share=0.628474345906;"},
      {kBrakingTransfer, R"("m":1500,"a":22,"h":0.55,"L":2.7,"l_f":1.2)",
       "!the rear axle would lift off at this deceleration"},
      {kBrakingTransfer, R"("m":1500,"a":7,"h":0.55,"L":2.7,"l_f":2.9)", kCgMessage},
      {kBrakingTransfer, R"("m":1500,"a":-7,"h":0.55,"L":2.7,"l_f":2.9)", "!a must be positive"},
      {kRollover, R"("t_w":"1.55 m","h":"0.6 m","R":"100 m")", "SSF=1.29166666667;v_roll=35.5966992852;v_roll_kmh=128.148117427;"},
      {kRollover, R"("t_w":1.8,"h":1.9,"R":200,"e":0.06)", "SSF=0.473684210526;v_roll=32.8286202856;v_roll_kmh=118.183033028;"},
      {kRollover, R"("t_w":1.55,"h":0.6,"R":100,"e":-0.3)", "SSF=1.29166666667;v_roll=26.4789564586;v_roll_kmh=95.3242432509;"},
      {kRollover, R"("t_w":1.55,"h":0.6,"R":100,"e":1)", "!the superelevation rate must lie between -1 and 1"},
      {kRollover, R"("t_w":1.55,"h":0.6,"R":100,"e":-1)", "!the superelevation rate must lie between -1 and 1"},
      {kRollover, R"("t_w":1.55,"h":0.6,"R":100,"e":0.8)", "!this vehicle cannot roll over on this bank (SSF e >= 1)"},
      {kRollover, R"("t_w":1.8,"h":1.9,"R":200,"e":-0.9)", "!the bank is so steep the vehicle tips inward at rest"},
      {kRollover, R"("t_w":1.8,"h":0,"R":-200,"e":-0.9)", "!h must be positive"},
  });
}

// The rear axle keeps load while a * h is less than g * l_f, here a < 9.81 * 1.2 / 0.55, about
// 21.4 m/s^2. The table above refuses 22, and this test accepts 21, so together they bracket the
// limit.
TEST(LoadTransfer, TwentyOneMetresPerSecondSquaredStillBrakes) {
  // W is 14715 N and W_f = (14715 * 1.5 + 1500 * 21 * 0.55) / 2.7 = 14591.67 N, which leaves
  // 123.33 N on the rear axle.
  const std::string got = compute_brief(kBrakingTransfer, R"("m":1500,"a":21,"h":0.55,"L":2.7,"l_f":1.2)");
  // rfind with position 0 can match only at the very start, so this tests for a prefix. A refusal
  // stops the test here and its text is printed.
  ASSERT_EQ(got.rfind("W_f=", 0), 0u) << got;
  EXPECT_NE(got.find("W_r=123.3"), std::string::npos) << got;
}

// What the solver never hands over (non-finite numbers and values of
// another type) still gets the support library's words.
TEST(VehicleDynamics, CallsThatCoercionNeverMakes) {
  // Builds a number straight from a double, past the parsing and unit conversion of the compute
  // entry, so that NaN and infinity can reach the procedures.
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  // Arguments are positional here and follow each procedure's own order, for example c_s before
  // k_t and f. Apart from the one bad value the inputs are sound, so the message can only be about
  // that value. The text "0.6" is not parsed as a number: it gets the same words as a non-finite
  // one.
  compute_oracle::expect_refused({
      {procedures::transport_steady_state_cornering(f(1500), f(2.7), f(1.2), f(9e4), f(8.5e4), f(20), f(kNaN)),
       "delta must be a finite number"},
      {procedures::transport_rollover_threshold(f(1.55), f(0.6), f(100), f(kInf)), "e must be a finite number"},
      {procedures::transport_quarter_car_transmissibility(f(400), f(45), f(25000), f(kNaN), f(2e5), f(1.2)),
       "c_s must be a finite number"},
      {procedures::transport_lateral_load_transfer(f(1500), py::Value::from_str("0.6"), f(0.55), f(1.55)),
       "a_y must be a finite number"},
      {procedures::transport_braking_weight_transfer(f(1500), f(7), f(0.55), f(kInf), f(1.2)),
       "L must be a finite number"},
  });
}

// The inputs are a sound car, so an error can come only from the budget. The procedure has to hand
// that error back as it is, not turn it into a refusal of its own or a number.
TEST(VehicleDynamics, WorkLimitIsPassedOn) {
  // The limit is shared by whatever runs later in the process, so the old value is kept to be put
  // back.
  const uint64_t saved = py::WorkBudget::limit();
  // The limit is compared with a running count, so the allowance is set relative to the present
  // count. An absolute 10 would depend on how much work earlier tests had done.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 10);
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  py::PyResult<py::Value> r =
      procedures::transport_yaw_natural_frequency(f(1500), f(2500), f(2.7), f(1.2), f(9e4), f(8.5e4), f(20));
  // The limit is restored and the exhausted state cleared before the first assertion. ASSERT_TRUE
  // returns from the test when it fails, and cleanup placed after it would be skipped, leaving
  // later tests with the tiny limit.
  py::WorkBudget::set_limit(saved);
  py::WorkBudget::clear_exhausted();
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")");
}

// Operation order matters in this text, since the results are compared with no tolerance: an
// algebraically equal rewrite can change the last digit. The checks must also stay in sequence, as
// the first one to fail decides the message; bicycle tests m, C_f and C_r before L and l_f for
// that reason. In frequencies the smaller root is taken as c / (a * w2_wheel), because -b - s
// would subtract two nearly equal numbers and lose digits. In lateral an inner load within 1e-12
// of the weight is set to zero.
const char* const kTranscription = R"PY(
def bicycle(m, L, l_f, C_f, C_r):
    pos({'m': m, 'C_f': C_f, 'C_r': C_r})
    pos({'L': L, 'l_f': l_f})
    req(l_f < L, 'the distance from the front axle to the centre of gravity must be less than the wheelbase')
    return L - l_f, m * ((L - l_f) / (L * C_f) - l_f / (L * C_r))
def understeer(m, L, l_f, C_f, C_r):
    l_r, K = bicycle(m, L, l_f, C_f, C_r)
    req(1e-12 * m / min(C_f, C_r) < abs(K), 'neutral steer (K = 0): no characteristic or critical speed')
    v = math.sqrt(L / abs(K))
    return [clean(K), clean(math.degrees(K * g)), 'understeer' if K > 0 else 'oversteer', clean(v), to_kmh(v)]
def steer(m, L, l_f, C_f, C_r, u, R):
    l_r, K = bicycle(m, L, l_f, C_f, C_r)
    pos({'u': u, 'R': R})
    D = L + K * u * u
    req(0 < D, 'above the critical speed: no steady turn')
    return [clean(math.degrees(D / R))]
def steady(m, L, l_f, C_f, C_r, u, delta):
    l_r, K = bicycle(m, L, l_f, C_f, C_r)
    pos({'u': u}); fin({'delta': delta})
    req(delta != 0, 'give a non-zero steer angle')
    D = L + K * u * u
    req(0 < D, 'above the critical speed: the vehicle has no steady turn')
    r = u * delta / D
    beta = delta * (l_r - m * l_f * u * u / (L * C_r)) / D
    return [clean(r), clean(u * r), clean(abs(u / r)), clean(math.degrees(beta))]
def yaw(m, Iz, L, l_f, C_f, C_r, u):
    l_r, K = bicycle(m, L, l_f, C_f, C_r)
    pos({'Iz': Iz, 'u': u})
    wn2 = C_f * C_r * L * L / (m * Iz * u * u) * (1 + K * u * u / L)
    req(0 < wn2, 'above the critical speed: the yaw motion is unstable')
    a = -(C_f + C_r) / (m * u) - (C_f * l_f ** 2 + C_r * l_r ** 2) / (Iz * u)
    wn = math.sqrt(wn2)
    return [clean(wn), clean(-a / (2 * wn)), clean(wn / (2 * math.pi))]
def frequencies(m_s, m_u, k_s, k_t):
    pos({'m_s': m_s, 'm_u': m_u, 'k_s': k_s, 'k_t': k_t})
    a = m_s * m_u; b = -(k_s * m_u + (k_s + k_t) * m_s); c = k_s * k_t
    s = math.sqrt(b * b - 4 * a * c)
    w2_wheel = (-b + s) / (2 * a)
    w2_body = c / (a * w2_wheel)
    return [clean(math.sqrt(w2_body) / (2 * math.pi)), clean(math.sqrt(w2_wheel) / (2 * math.pi))]
def transmissibility(m_s, m_u, k_s, c_s, k_t, f):
    pos({'m_s': m_s, 'm_u': m_u, 'k_s': k_s, 'k_t': k_t, 'f': f}); nonneg({'c_s': c_s})
    w = 2 * math.pi * f
    Z = complex(k_s, w * c_s)
    a11 = Z - w * w * m_s; a12 = -Z; a22 = Z + k_t - w * w * m_u
    det = a11 * a22 - a12 * a12
    req(0 < abs(det), 'the frequency is exactly at an undamped resonance')
    return [clean(abs(-a12 * k_t / det)), clean(abs(a11 * k_t / det))]
def lateral(m, a_y, h, t_w):
    pos({'m': m, 'a_y': a_y, 'h': h, 't_w': t_w})
    W = m * g; dW = m * a_y * h / t_w
    req(0 <= W / 2 - dW, 'the inner wheels would lift off (rollover) at this lateral acceleration')
    W_in = W / 2 - dW
    if abs(W_in) <= 1e-12 * abs(W): W_in = 0.0
    return [clean(W / 2 + dW), clean(W_in), clean(dW)]
def braking_transfer(m, a, h, L, l_f):
    pos({'m': m, 'a': a, 'h': h})
    pos({'L': L, 'l_f': l_f})
    req(l_f < L, 'the distance from the front axle to the centre of gravity must be less than the wheelbase')
    W = m * g
    W_f = (W * (L - l_f) + m * a * h) / L
    W_r = W - W_f
    req(0 < W_r, 'the rear axle would lift off at this deceleration')
    return [clean(W_f), clean(W_r), clean(m * a * h / L), clean(W_f / W)]
def rollover(t_w, h, R, e=0.0):
    pos({'t_w': t_w, 'h': h, 'R': R}); fin({'e': e})
    req(-1 < e < 1, 'the superelevation rate must lie between -1 and 1')
    SSF = t_w / (2 * h)
    req(SSF * e < 1, 'this vehicle cannot roll over on this bank (SSF e >= 1)')
    req(0 < SSF + e, 'the bank is so steep the vehicle tips inward at rest')
    v = math.sqrt(g * R * (SSF + e) / (1 - SSF * e))
    return [clean(SSF), clean(v), to_kmh(v)]
PROCS = {
    'transport_understeer_gradient': understeer,
    'transport_steer_angle_for_radius': steer,
    'transport_steady_state_cornering': steady,
    'transport_yaw_natural_frequency': yaw,
    'transport_quarter_car_frequencies': frequencies,
    'transport_quarter_car_transmissibility': transmissibility,
    'transport_lateral_load_transfer': lateral,
    'transport_braking_weight_transfer': braking_transfer,
    'transport_rollover_threshold': rollover,
}
)PY";

// Random vehicles, some of them outside what each procedure accepts, in
// varied units: the answers are the transcription's to the last digit, and
// nothing but SOLVED or the procedure's own refusal comes back.
TEST(VehicleDynamics, AgreeWithPythonTranscription) {
  // One generator feeds all the cases in turn, so a draw added or removed in the loop can shift
  // the values after it and with them the tallies checked at the end.
  compute_oracle::Draw d(13);
  // Each pass of the loop adds nine cases, one for each procedure, which makes 1080 in all.
  std::vector<compute_oracle::Case> cases;
  for (int i = 0; i < 120; ++i) {
    // Mostly sound cars, now and then a centre of gravity past the rear axle
    // or a stiffness of the wrong sign.
    const double L = d.uniform(2.0, 3.5);
    // The elements of a braced list are evaluated from left to right, so the draws happen in a
    // fixed order. Moved into the arguments of an ordinary call they would have no guaranteed
    // order. The widened ranges still give mostly sound cars: a factor drawn from 0.2 to 1.3
    // passes the wheelbase in about 27 percent of draws, and that range is used one time in eight.
    compute_oracle::Inputs car = {
        {"m", d.quantity(d.uniform(600, 3000), "mass")},
        {"L", d.quantity(L, "length")},
        {"l_f", d.quantity(L * d.uniform(0.2, d.one_in(8) ? 1.3 : 0.8), "length")},
        {"C_f", d.quantity(d.uniform(d.one_in(10) ? -5e4 : 2e4, 2e5), "cornering_stiffness")},
        {"C_r", d.quantity(d.uniform(2e4, 2e5), "cornering_stiffness")},
    };
    // The same speed serves the steer, steady and yaw cases, but it is turned into a quantity anew
    // for each, so its unit may differ between them. One draw in ten may fall to zero or below,
    // down to -5.
    const double u = d.uniform(d.one_in(10) ? -5.0 : 1.0, 60);
    cases.push_back({kUndersteer, car});
    // Copying car keeps the quantities already written, so the bicycle procedures see identical
    // text for m, L, l_f, C_f and C_r in one pass.
    compute_oracle::Inputs steer = car;
    steer.emplace_back("u", d.quantity(u, "speed"));
    steer.emplace_back("R", d.quantity(d.uniform(10, 2000), "length"));
    cases.push_back({kSteer, steer});
    compute_oracle::Inputs steady = car;
    steady.emplace_back("u", d.quantity(u, "speed"));
    // An exact zero would practically never come out of the continuous range, so it is put in on
    // purpose to reach the refusal of a zero steer angle.
    steady.emplace_back("delta", d.quantity(d.one_in(15) ? 0.0 : d.uniform(-0.2, 0.2), "angle"));
    cases.push_back({kSteady, steady});
    compute_oracle::Inputs yaw = car;
    // Iz goes in directly after m to follow the parameter order of yaw, which is m, Iz, L and so
    // on. The insertion works on a copy, so car itself is unchanged.
    yaw.insert(yaw.begin() + 1, {"Iz", d.quantity(d.uniform(500, 6000), "moment_of_inertia")});
    yaw.emplace_back("u", d.quantity(u, "speed"));
    cases.push_back({kYaw, yaw});

    // These ranges are wholly positive, so the frequencies cases have nothing to refuse. The same
    // four values go on to the transmissibility case, where the damping may be negative.
    const double m_s = d.uniform(150, 700), m_u = d.uniform(20, 90);
    const double k_s = d.uniform(1e4, 6e4), k_t = d.uniform(1e5, 4e5);
    cases.push_back({kFrequencies,
                     {{"m_s", d.quantity(m_s, "mass")},
                      {"m_u", d.quantity(m_u, "mass")},
                      {"k_s", d.quantity(k_s, "spring_constant")},
                      {"k_t", d.quantity(k_t, "spring_constant")}}});
    cases.push_back({kTransmissibility,
                     {{"m_s", d.quantity(m_s, "mass")},
                      {"m_u", d.quantity(m_u, "mass")},
                      {"k_s", d.quantity(k_s, "spring_constant")},
                      {"c_s", d.quantity(d.uniform(d.one_in(10) ? -500.0 : 0.0, 5000), "damping")},
                      {"k_t", d.quantity(k_t, "spring_constant")},
                      {"f", d.quantity(d.uniform(0.1, 30), "frequency")}}});

    // The high centre of gravity is what brings out refusals here. Mass cancels from the lift-off
    // test, which comes down to a_y * h / t_w against g / 2: a_y = 8, h = 2 and t_w = 2 give 8
    // against 4.905, and the inner wheels lift.
    const double m = d.uniform(600, 40000), h = d.uniform(0.3, 2.5);
    cases.push_back({kLateral,
                     {{"m", d.quantity(m, "mass")},
                      {"a_y", d.quantity(d.uniform(0.1, 12), "acceleration")},
                      {"h", d.quantity(h, "length")},
                      {"t_w", d.quantity(d.uniform(1.2, 2.6), "length")}}});
    // This reuses the wheelbase of the bicycle cases but draws its own l_f, up to 1.1 times L, so
    // both the centre-of-gravity refusal and the lift-off refusal can occur.
    cases.push_back({kBrakingTransfer,
                     {{"m", d.quantity(m, "mass")},
                      {"a", d.quantity(d.uniform(0.5, 15), "acceleration")},
                      {"h", d.quantity(h, "length")},
                      {"L", d.quantity(L, "length")},
                      {"l_f", d.quantity(L * d.uniform(0.2, 1.1), "length")}}});
    compute_oracle::Inputs roll = {{"t_w", d.quantity(d.uniform(1.2, 2.6), "length")},
                                   {"h", d.quantity(h, "length")},
                                   {"R", d.quantity(d.uniform(10, 1000), "length")}};
    // About one case in three leaves e out, which compares the procedure's default with the e=0.0
    // of the transcription. The range runs slightly past -1 and 1 to reach the refusal of the
    // superelevation rate as well.
    if (!d.one_in(3)) roll.emplace_back("e", d.quantity(d.uniform(-1.1, 1.1), "superelevation_rate"));
    cases.push_back({kRollover, roll});
  }
  // The last argument is the tolerance, and zero asks for equal digits.
  const compute_oracle::Tally t = compute_oracle::expect_agrees_with_python(kTranscription, cases, 0.0);
  // These floors keep the comparison from becoming hollow. If a changed range made nearly all the
  // 1080 cases refusals, or nearly none, both sides could still agree while one kind of answer
  // went almost untested.
  EXPECT_GT(t.solved, 700);
  EXPECT_GT(t.refused, 60);
}

}  // namespace
