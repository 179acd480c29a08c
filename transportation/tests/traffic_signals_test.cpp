// The signal timing, signal queue and gap acceptance procedures through the
// compute entry: the worked values, every message and the order of the
// checks, the messages that input coercion answers first (by calling the
// procedure itself), and a differential run against a python3 transcription
// over random inputs in varied units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "procedures/traffic_signals.h"
#include "procedures/unsignalized_intersections.h"

namespace {

using compute_oracle::Case;
using compute_oracle::expect_worked;
using py::Value;

// Non-finite values go to the procedures only through direct(); a worked table cannot carry them,
// because coercion would refuse the request before the procedure saw it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// These six strings are also the keys of PROCS in kTranscription. A key renamed here needs the
// same change there, or the differential run has no Python function to set against the procedure.
const char* const kYellow = "transport_yellow_change_interval";
const char* const kWebster = "transport_webster_optimum_cycle";
const char* const kSplits = "transport_signal_green_splits";
const char* const kUniform = "transport_signal_queue_uniform_delay";
const char* const kShockwave = "transport_signal_queue_shockwave";
const char* const kGap = "transport_gap_acceptance_capacity";

// The leading "!" marks a refusal in the compared text; the rest is the procedure's message to the
// letter. The req() calls in kTranscription repeat the same wording, so a reworded message has to
// change here, there and in the procedure together.
const std::string kWebsterSum =
    "!the sum of the critical flow ratios must be below 0.95 (the intersection is near or over capacity)";
// The condition in the message is the clearing time rearranged: lam r / (s - lam) > g is the same
// as lam (r + g) > s g. With lam 0.3, s 0.5, r 40 and g 60 both sides are 30, the last case that
// still clears.
const std::string kOversaturated = "!the queue does not clear within the green (oversaturated: lam C > s g)";
// One message covers two comparisons, k_a against k_j and k_s against k_j, so the shockwave table
// trips it once through each density.
const std::string kBelowJam = "!the arrival and discharge densities must be below the jam density";
// Both waves run upstream and have negative speeds, while the message compares magnitudes.
// "Faster" therefore means the more negative speed, w2 < w1 in the transcription.
const std::string kWaveOrder =
    "!the discharge wave must be faster than the queue growth (q_s/(k_j - k_s) > q_a/(k_j - k_a))";

// A bare float without a unit: a direct call gets no unit conversion, so the number is what the
// procedure computes with.
Value num(double x) { return Value::from_float(x); }
// Holds doubles only. A list with a string among its entries, or a Tuple, has to be built with
// Value::from_list or Value::from_tuple, as ListChecksOfItsOwn does.
Value list(std::vector<double> xs) { return Value::from_f64_list(xs); }

// A procedure's answer called directly: its message with "!" before it, or
// "solved".
std::string direct(const py::PyResult<Value>& r) { return r.is_error() ? "!" + r.error().message : "solved"; }

// Traced for the first row: d = a + 9.81 G = 3.05, so Y = t_r + v / (2 d) = 1 + 13.8889 / 6.1 =
// 3.27686885, and x_c = v t_r + v^2 / (2 d) = 13.8889 + 31.6232 = 45.5121.
TEST(YellowChangeInterval, WorkedValuesAndMessages) {
  // 50 km/h is 13.88888... m/s and not 13.8889, which is why v / 6.1 reads 2.27686703097 in one
  // row and 2.27686885246 within another; the two must not be merged. The refused downgrade gives
  // 2.9 - 9.81 * 0.3 = -0.043, just below zero.
  expect_worked(kYellow, {
                         {R"("v":"13.8889 m/s","t_r":"1 s","a":"3.05 m/s^2")",
                          "Y=3.27686885246;x_c=45.5121038049;"},
                         // G absent is a level approach.
                         {R"("v":"13.8889 m/s","t_r":"1 s","a":"3.05 m/s^2","G":0)",
                          "Y=3.27686885246;x_c=45.5121038049;"},
                         {R"("v":"50 km/h","t_r":"1 s","a":"3.05 m/s^2","G":"3 %")",
                          "Y=3.07650164293;x_c=42.7291894851;"},
                         {R"("v":"50 km/h","t_r":"0 s","a":"3.05 m/s^2")", "Y=2.27686703097;x_c=31.6231532079;"},
                         // A downgrade that outweighs the deceleration.
                         {R"("v":"50 km/h","t_r":"1 s","a":"2.9 m/s^2","G":-0.3)", "!a + g G must be positive"},
                         {R"("v":"0 m/s","t_r":"1 s","a":"3.05 m/s^2")", "!v must be positive"},
                         {R"("v":"50 km/h","t_r":"1 s","a":"0 m/s^2")", "!a must be positive"},
                         {R"("v":"50 km/h","t_r":"-1 s","a":"3.05 m/s^2")", "!t_r must not be negative"},
                         // The signs of v and a before t_r.
                         {R"("v":"-1 m/s","t_r":"-1 s","a":"3.05 m/s^2")", "!v must be positive"},
                     });
}

// Each call holds one non-finite input, and the expected message names that input even where
// another check would fail as well.
TEST(YellowChangeInterval, FinitenessBeforeSigns) {
  // Coercion refuses a non-finite number, so these are the procedure's own.
  using procedures::transport_yellow_change_interval;
  // v = -1 breaks the sign rule too, yet the answer names a: v and a are both tested for
  // finiteness before the sign of either is judged.
  EXPECT_EQ(direct(transport_yellow_change_interval(num(-1), num(1), num(kNaN), num(0))), "!a must be a finite number");
  // Infinity passes a plain v > 0 test, so without the finiteness check it would run on into the
  // formula.
  EXPECT_EQ(direct(transport_yellow_change_interval(num(kInf), num(1), num(3), num(0))), "!v must be a finite number");
  EXPECT_EQ(direct(transport_yellow_change_interval(num(10), num(kNaN), num(3), num(0))),
            "!t_r must be a finite number");
  // With G at minus infinity, a + g G is negative as well. Expecting the message about G pins its
  // finiteness check ahead of the test of that sum.
  EXPECT_EQ(direct(transport_yellow_change_interval(num(10), num(1), num(3), num(-kInf))),
            "!G must be a finite number");
}

// Traced for the first row: Y = 0.7, so C0 = (1.5 * 12 + 5) / 0.3 = 76.667, C_min = 12 / 0.3 = 40
// and green_total = C0 - 12 = 64.667. The divisor 1 - Y is why the sum has to stay clear of 1.
TEST(WebsterOptimumCycle, WorkedValuesAndMessages) {
  // The rows also fix the order of the checks: L = -1 with a ratio of 2 names L, and the ratios
  // 0.5, -0.1 and 2, which add up to far more than 0.95, name the ratio rule. Just under the
  // bound, Y = 0.9499 gives 23 / 0.0501 = 459.08.
  expect_worked(kWebster, {
                          {R"("L":"12 s","y":[0.3,0.25,0.15])",
                           "C0=76.6666666667;Y=0.7;C_min=40.0;green_total=64.6666666667;"},
                          {R"("L":"12 s","y":[0.5,0.4])", "C0=230.0;Y=0.9;C_min=120.0;green_total=218.0;"},
                          // Each ratio is judged before the sum.
                          {R"("L":"12 s","y":[0.5,1.0])", "!each flow ratio must lie between 0 and 1"},
                          {R"("L":"12 s","y":[0,0.5])", "!each flow ratio must lie between 0 and 1"},
                          {R"("L":"12 s","y":[0.5,-0.1,2])", "!each flow ratio must lie between 0 and 1"},
                          // The bound is strict: a sum of exactly 0.95 is refused.
                          {R"("L":"12 s","y":[0.5,0.45])", kWebsterSum},
                          {R"("L":"12 s","y":[0.5,0.4499])",
                           "C0=459.081836327;Y=0.9499;C_min=239.520958084;green_total=447.081836327;"},
                          {R"("L":"0 s","y":[0.3,0.25])", "!L must be positive"},
                          {R"("L":"-1 s","y":[0.3,2])", "!L must be positive"},
                          // The declared length is the solver's: it answers first.
                          {R"("L":"12 s","y":[0.3])", "INVALID_INPUT y: needs at least 2 entries, got 1."},
                      });
}

// These inputs cannot arrive through the entry, whose coercion checks the declared list first, but
// the procedure must still answer them with a message of its own.
TEST(WebsterOptimumCycle, ListChecksOfItsOwn) {
  using procedures::transport_webster_optimum_cycle;
  // Shared by three inputs below: a list of one entry, an empty list and a string. Webster's
  // procedure has no separate message for a value that is not a list, unlike the green splits.
  const std::string kTwo = "!give the critical flow ratio of at least two phases";
  // The same one-entry list sent through the compute entry gets the INVALID_INPUT text instead, as
  // the last row of the table above shows.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), list({0.3}))), kTwo);
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), list({}))), kTwo);
  // Not a list at all: the same message, without a length.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), Value::from_str("0.3 0.25"))), kTwo);
  // NaN makes any comparison false, so it fails 0 < x < 1 and gets the range message; there is no
  // finiteness message for the ratios here.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), list({0.3, kNaN}))),
            "!each flow ratio must lie between 0 and 1");
  // The string "0.2" is not read as a number, although its text would fit the range; it gets the
  // same refusal as a ratio out of range.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), Value::from_list({num(0.3), Value::from_str("0.2")}))),
            "!each flow ratio must lie between 0 and 1");
  // A Tuple serves as a list; the length is judged before L is used.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(12), Value::from_tuple({num(0.3), num(0.25)}))), "solved");
  // Both inputs are bad here, a NaN and a list that is too short. The answer names L, so its
  // finiteness is tested before the list's length.
  EXPECT_EQ(direct(transport_webster_optimum_cycle(num(kNaN), list({0.3}))), "!L must be a finite number");
}

// The first row traced: 90 - 10 = 80 s of green are shared in proportion to y, so the first phase
// gets 0.3 / 0.7 * 80 = 34.29 s, and X_c = Y C / (C - L) = 0.7 * 90 / 80 = 0.7875.
TEST(SignalGreenSplits, WorkedValuesAndMessages) {
  // X_c above 1 is an answer and not a refusal: ratios adding up to 0.99 give 0.99 * 90 / 80 =
  // 1.11375. Only a sum of 1 or more is refused, and 0.5 + 0.5 lands exactly on that bound. A lost
  // time equal to the cycle is refused too, since no green would be left.
  expect_worked(kSplits, {
                         {R"("C":"90 s","L":"10 s","y":[0.3,0.25,0.15])",
                          "g=[34.2857142857,28.5714285714,17.1428571429];X_c=0.7875;"},
                         // No lost time: the whole cycle is split.
                         {R"("C":"1.5 min","L":"0 s","y":[0.3,0.3])", "g=[45.0,45.0];X_c=0.6;"},
                         // No bound on a single ratio, only on the sum.
                         {R"("C":"90 s","L":"10 s","y":[0.97,0.02])", "g=[78.3838383838,1.61616161616];X_c=1.11375;"},
                         {R"("C":"90 s","L":"90 s","y":[0.3,0.25])", "!the cycle must be longer than the lost time"},
                         {R"("C":"90 s","L":"100 s","y":[0.3,0.25])", "!the cycle must be longer than the lost time"},
                         {R"("C":"90 s","L":"10 s","y":[0.5,0.5])",
                          "!the critical flow ratios add up to 1 or more: no cycle can serve them"},
                         {R"("C":"90 s","L":"10 s","y":[0.3,0])", "!every entry of y must be positive"},
                         {R"("C":"0 s","L":"10 s","y":[0.3,0.2])", "!C must be positive"},
                         {R"("C":"90 s","L":"-1 s","y":[0.3,0.2])", "!L must not be negative"},
                         // The ratios before the lost time against the cycle.
                         {R"("C":"90 s","L":"90 s","y":[0.3,-0.2])", "!every entry of y must be positive"},
                         {R"("C":"90 s","L":"10 s","y":[0.3])", "INVALID_INPUT y: needs at least 2 entries, got 1."},
                     });
}

// Unlike Webster's procedure, this one separates an empty list, a non-finite entry and a list that
// is too short, each with its own wording.
TEST(SignalGreenSplits, ListChecksTheCoercionAnswersFirst) {
  using procedures::transport_signal_green_splits;
  // An empty list counts as no list of numbers at all, so the message about two phases is kept for
  // a list of exactly one ratio.
  EXPECT_EQ(direct(transport_signal_green_splits(num(90), num(10), list({}))), "!y must be a list of numbers");
  // Infinity is positive, so only the finiteness test on the entries can stop it.
  EXPECT_EQ(direct(transport_signal_green_splits(num(90), num(10), list({0.3, kInf}))),
            "!y must hold finite numbers");
  EXPECT_EQ(direct(transport_signal_green_splits(num(90), num(10), list({0.3}))),
            "!give the flow ratio of at least two critical phases");
  // The ratios are valid in this call and the next, so the answer can come only from the scalar at
  // fault.
  EXPECT_EQ(direct(transport_signal_green_splits(num(kNaN), num(10), list({0.3, 0.2}))), "!C must be a finite number");
  // An infinite L would also fail the test against the cycle; the message shows that finiteness is
  // settled first.
  EXPECT_EQ(direct(transport_signal_green_splits(num(90), num(kInf), list({0.3, 0.2}))),
            "!L must be a finite number");
}

// Traced for 600 and 1800 vehicles an hour: Q_max = 40 * 600 / 3600 = 6.667, t_clear = 6.667 /
// (0.5 - 0.16667) = 20 s, D_total = 6.667 * 40 / (2 * 2/3) = 200, d_uniform = 1600 / (2 * 70 *
// 2/3) = 17.14 and P_stopped = (40 + 20) / 70 = 0.857.
TEST(SignalQueueUniformDelay, WorkedValuesAndMessages) {
  // The row that clears at t_clear = 60 = g depends on a small slack, g (1 + 1e-12) in the
  // transcription: 12 / (0.5 - 0.3) may round a hair above 60. With lam at 0.3000001 the queue
  // needs about 60.00005 s, far outside that slack, and is refused.
  expect_worked(kUniform,
            {
                {R"("lam":"0.166667 1/s","s":"0.5 1/s","r":"40 s","g":"30 s")",
                 "Q_max=6.66668;t_clear=20.0000600001;D_total=200.000600001;d_uniform=17.1428742857;P_stopped=0.857143714287;"},
                {R"("lam":"600 1/h","s":"1800 1/h","r":"40 s","g":"30 s")",
                 "Q_max=6.66666666667;t_clear=20.0;D_total=200.0;d_uniform=17.1428571429;P_stopped=0.857142857143;"},
                // The queue clears exactly at the end of the green.
                {R"("lam":"0.3 1/s","s":"0.5 1/s","r":"40 s","g":"60 s")",
                 "Q_max=12.0;t_clear=60.0;D_total=600.0;d_uniform=20.0;P_stopped=1.0;"},
                {R"("lam":"0.3000001 1/s","s":"0.5 1/s","r":"40 s","g":"60 s")", kOversaturated},
                {R"("lam":"0.5 1/s","s":"0.5 1/s","r":"40 s","g":"60 s")",
                 "!the arrival flow must be below the saturation flow"},
                {R"("lam":"0.3 1/s","s":"0.5 1/s","r":"0 s","g":"60 s")", "!r must be positive"},
                {R"("lam":"0.3 1/s","s":"0.5 1/s","r":"40 s","g":"0 s")", "!g must be positive"},
                {R"("lam":"0 1/s","s":"0.5 1/s","r":"40 s","g":"60 s")", "!lam must be positive"},
                {R"("lam":"0.3 1/s","s":"-0.5 1/s","r":"40 s","g":"60 s")", "!s must be positive"},
            });
  using procedures::transport_signal_queue_uniform_delay;
  // lam = 0 would be refused for its sign and stands first in the argument list, yet g is named:
  // all four inputs are tested for finiteness before a sign is looked at.
  EXPECT_EQ(direct(transport_signal_queue_uniform_delay(num(0), num(0.5), num(40), num(kInf))),
            "!g must be a finite number");
}

// The first row traced: w1 = -0.277778 / 0.12 = -2.3148 m/s and w2 = -0.5 / 0.09 = -5.5556 m/s,
// reported as -8.33 and -20 km/h. They meet at t_max = 5.5556 * 40 / (5.5556 - 2.3148) = 68.57 s,
// and L_max = 2.3148 * 68.57 = 158.73 m.
TEST(SignalQueueShockwave, WorkedValuesAndMessages) {
  // The jam density of 140 1/km equals the k_s of 0.14 1/m beside it only after unit conversion,
  // so that row tests the conversion together with the strict bound. In the last wave-order row
  // the discharge is too slow: 0.3 / 0.09 = 3.33 against 0.5 / 0.12 = 4.17.
  expect_worked(kShockwave,
            {
                {R"("q_a":"0.277778 1/s","k_a":"0.02 1/m","k_j":"0.14 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"40 s")",
                 "L_max=158.730376417;t_max=68.5714677551;w_queue=-8.33334;w_discharge=-20.0;"},
                {R"("q_a":"0.277778 1/s","k_a":"0.14 1/m","k_j":"0.14 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"40 s")",
                 kBelowJam},
                {R"("q_a":"0.277778 1/s","k_a":"0.02 1/m","k_j":"140 1/km","q_s":"0.5 1/s","k_s":"0.14 1/m","r":"40 s")",
                 kBelowJam},
                // Equal waves never meet: the test is strict.
                {R"("q_a":"0.5 1/s","k_a":"0.05 1/m","k_j":"0.14 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"40 s")",
                 kWaveOrder},
                {R"("q_a":"0.5 1/s","k_a":"0.02 1/m","k_j":"0.14 1/m","q_s":"0.3 1/s","k_s":"0.05 1/m","r":"40 s")",
                 kWaveOrder},
                {R"("q_a":"0.277778 1/s","k_a":"0.02 1/m","k_j":"0 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"40 s")",
                 "!k_j must be positive"},
                {R"("q_a":"0.277778 1/s","k_a":"0.02 1/m","k_j":"0.14 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"0 s")",
                 "!r must be positive"},
            });
  using procedures::transport_signal_queue_shockwave;
  // A zero q_a and a NaN k_j in one call: the finiteness of a later input comes before the sign of
  // an earlier one.
  EXPECT_EQ(direct(transport_signal_queue_shockwave(num(0), num(0.02), num(kNaN), num(0.5), num(0.05), num(40))),
            "!k_j must be a finite number");
}

// Both models traced for q = 0.222222: harders gives 3600 q exp(-q t_c) / (1 - exp(-q t_f)) =
// 363.1, and siegloch gives 3600 exp(-q (t_c - t_f / 2)) / t_f = 371.3.
TEST(GapAcceptanceCapacity, WorkedValuesAndMessages) {
  // The table and the direct call below share this text. The call needs it to show which model
  // ran, since harders has no such bound.
  const std::string kSiegloch = "!Siegloch's model needs t_c > t_f / 2";
  // At q = 1e-9, 1 - exp(-q t_f) would lose most of its digits to cancellation; the transcription
  // uses expm1, and the expected 1090.90908562 holds only if the procedure is as careful. At q =
  // 100 and t_c = 10 the factor is exp(-1000), which is 0 in a double.
  expect_worked(kGap, {
                      {R"("q":"0.222222 1/s","t_c":"6.5 s","t_f":"3.3 s")", "c=363.101410395;"},
                      {R"("q":"0.222222 1/s","t_c":"6.5 s","t_f":"3.3 s","model":"harders")", "c=363.101410395;"},
                      {R"("q":"0.222222 1/s","t_c":"6.5 s","t_f":"3.3 s","model":"siegloch")", "c=371.292423622;"},
                      // A light major stream: close to 3600 / t_f, its digits kept.
                      {R"("q":"1e-9 1/s","t_c":"6.5 s","t_f":"3.3 s")", "c=1090.90908562;"},
                      // A heavy one: the exponential underflows to no capacity.
                      {R"("q":"100 1/s","t_c":"10 s","t_f":"3.3 s")", "c=0.0;"},
                      // Siegloch's bound is strict and his alone.
                      {R"("q":"0.2 1/s","t_c":"1.65 s","t_f":"3.3 s","model":"siegloch")", kSiegloch},
                      {R"("q":"0.2 1/s","t_c":"1.65 s","t_f":"3.3 s")", "c=1071.35779321;"},
                      {R"("q":"0 1/s","t_c":"6.5 s","t_f":"3.3 s")", "!q must be positive"},
                      {R"("q":"0.2 1/s","t_c":"0 s","t_f":"-3.3 s")", "!t_c must be positive"},
                      {R"("q":"0.2 1/s","t_c":"6.5 s","t_f":"0 s")", "!t_f must be positive"},
                  });
  using procedures::transport_gap_acceptance_capacity;
  // Any text other than "harders" is Siegloch's model.
  EXPECT_EQ(direct(transport_gap_acceptance_capacity(num(0.2), num(1.65), num(3.3), Value::from_str("Harders"))),
            kSiegloch);
  // Two non-finite inputs: the first in argument order, t_c, is the one reported.
  EXPECT_EQ(direct(transport_gap_acceptance_capacity(num(0.2), num(kInf), num(kNaN), Value::from_str("harders"))),
            "!t_c must be a finite number");
}

// python3 transcription of the six procedures, after the kit's prelude.
const char* const kTranscription = R"PY(
def rsum(xs):
    # sum() of floats as the runtime adds them: a compensated running sum.
    s, c = 0.0, 0.0
    for x in xs:
        t = s + x
        c += (s - t) + x if abs(s) >= abs(x) else (x - t) + s
        s = t
    return s + c if c != 0.0 and math.isfinite(c) else s
def ratios(name, y):
    req(0 < len(y), name + ' must be a list of numbers')
    for x in y:
        req(math.isfinite(x), name + ' must hold finite numbers')
        req(0 < x, 'every entry of ' + name + ' must be positive')
    return [float(x) for x in y]
def yellow(v, t_r, a, G=0.0):
    pos({'v': v, 'a': a}); nonneg({'t_r': t_r}); fin({'G': G}); grades({'G': G})
    d = a + 9.81 * G
    req(0 < d, 'a + g G must be positive')
    return [clean(t_r + v / (2 * d)), clean(v * t_r + v * v / (2 * d))]
def webster(L, y):
    pos({'L': L})
    y = [float(x) for x in y]
    req(2 <= len(y), 'give the critical flow ratio of at least two phases')
    for x in y:
        req(0 < x < 1, 'each flow ratio must lie between 0 and 1')
    Y = rsum(y)
    req(Y < 0.95, 'the sum of the critical flow ratios must be below 0.95 (the intersection is near or over capacity)')
    C0 = (1.5 * L + 5) / (1 - Y)
    return [clean(C0), clean(Y), clean(L / (1 - Y)), clean(C0 - L)]
def splits(C, L, y):
    pos({'C': C}); nonneg({'L': L})
    y = ratios('y', y)
    req(2 <= len(y), 'give the flow ratio of at least two critical phases')
    req(L < C, 'the cycle must be longer than the lost time')
    Y = rsum(y)
    req(Y < 1, 'the critical flow ratios add up to 1 or more: no cycle can serve them')
    return [[clean((y_i / Y) * (C - L)) for y_i in y], clean((Y * C) / (C - L))]
def uniform(lam, s, r, g):
    pos({'lam': lam, 's': s, 'r': r, 'g': g})
    req(lam < s, 'the arrival flow must be below the saturation flow')
    C = r + g
    t_clear = (lam * r) / (s - lam)
    req(t_clear <= g * (1 + 1e-12), 'the queue does not clear within the green (oversaturated: lam C > s g)')
    rho = lam / s
    return [clean(lam * r), clean(t_clear), clean((lam * r) * r / (2 * (1 - rho))),
            clean((r * r) / ((2 * C) * (1 - rho))), clean((r + t_clear) / C)]
def shockwave(q_a, k_a, k_j, q_s, k_s, r):
    pos({'q_a': q_a, 'k_a': k_a, 'k_j': k_j, 'q_s': q_s, 'k_s': k_s, 'r': r})
    req(k_a < k_j and k_s < k_j, 'the arrival and discharge densities must be below the jam density')
    w1 = (-q_a) / (k_j - k_a)
    w2 = (-q_s) / (k_j - k_s)
    req(w2 < w1, 'the discharge wave must be faster than the queue growth (q_s/(k_j - k_s) > q_a/(k_j - k_a))')
    t = (w2 * r) / (w2 - w1)
    return [clean((-w1) * t), clean(t), to_kmh(w1), to_kmh(w2)]
def gap(q, t_c, t_f, model='harders'):
    pos({'q': q, 't_c': t_c, 't_f': t_f})
    if model == 'harders':
        c = (q * math.exp((-q) * t_c)) / (-math.expm1((-q) * t_f))
    else:
        req(t_f / 2 < t_c, "Siegloch's model needs t_c > t_f / 2")
        c = math.exp((-q) * (t_c - t_f / 2)) / t_f
    return [clean(c * 3600)]
PROCS = {'transport_yellow_change_interval': yellow, 'transport_webster_optimum_cycle': webster,
         'transport_signal_green_splits': splits, 'transport_signal_queue_uniform_delay': uniform,
         'transport_signal_queue_shockwave': shockwave, 'transport_gap_acceptance_capacity': gap}
)PY";

// Random requests, valid and not: the ranges reach past every check.
std::vector<Case> random_cases(uint64_t seed, int rounds) {
  // One generator feeds all the cases, so adding, removing or moving a draw changes those that
  // follow it and may shift the tallies checked by the differential run.
  compute_oracle::Draw d(seed);
  std::vector<Case> out;
  // The kind tells quantity which sort of unit the drawn number carries. The bounds reach a little
  // below zero for many inputs, so that sign refusals turn up among the valid cases.
  auto q = [&](double lo, double hi, const char* kind) { return d.quantity(d.uniform(lo, hi), kind); };
  auto ratios = [&](double lo, double hi) {
    json::Value y = json::Value::array();
    // Starting at two entries avoids the length that coercion refuses with its own INVALID_INPUT
    // text, which the transcription does not reproduce.
    for (int k = d.integer(2, 5); k > 0; --k) y.push(json::Value::number(d.uniform(lo, hi)));
    return y;
  };
  for (int i = 0; i < rounds; ++i) {
    // The elements of a braced list are evaluated left to right, so v, t_r and a are drawn in the
    // order written and a seed gives the same request each time.
    Case yellow{kYellow, {{"v", q(-2, 40, "speed")}, {"t_r", q(-0.3, 3, "time")}, {"a", q(-0.3, 5, "acceleration")}}};
    // Leaving G out in some rounds exercises the default of a level approach. At -0.5 the grade
    // takes 4.9 from a, enough to outweigh nearly the whole range of decelerations.
    if (!d.one_in(3)) yellow.inputs.emplace_back("G", q(-0.5, 0.15, "grade"));
    out.push_back(yellow);
    // The ratios average about 0.2, so two of them mostly stay below Webster's bound of 0.95 while
    // five often pass it.
    out.push_back({kWebster, {{"L", q(-1, 30, "time")}, {"y", ratios(-0.02, 0.45)}}});
    // C starts below zero and L reaches 40, so cycles no longer than their lost time occur besides
    // the plain sign refusals.
    out.push_back({kSplits, {{"C", q(-5, 150, "time")}, {"L", q(-2, 40, "time")}, {"y", ratios(-0.02, 0.45)}}});
    // The ranges of lam and s overlap between 0.2 and 0.5, which yields arrivals above saturation;
    // long reds with short greens add the queues that do not clear.
    out.push_back({kUniform,
                   {{"lam", q(-0.01, 0.5, "vehicle_flow")},
                    {"s", q(0.2, 0.6, "vehicle_flow")},
                    {"r", q(-1, 90, "time")},
                    {"g", q(-1, 90, "time")}}});
    // Densities up to 0.15 against jam densities from 0.1 make both orders occur, and the
    // overlapping flows do the same for the two waves.
    out.push_back({kShockwave,
                   {{"q_a", q(-0.01, 0.6, "vehicle_flow")},
                    {"k_a", q(0, 0.15, "vehicle_density")},
                    {"k_j", q(0.1, 0.2, "vehicle_density")},
                    {"q_s", q(0.2, 0.7, "vehicle_flow")},
                    {"k_s", q(0, 0.15, "vehicle_density")},
                    {"r", q(-1, 90, "time")}}});
    // t_f stays positive here, so its sign message is left to the table. Since t_f / 2 reaches 4 s
    // and t_c starts below zero, Siegloch's bound is met from both sides.
    Case gap{kGap, {{"q", q(-0.01, 1.5, "vehicle_flow")}, {"t_c", q(-0.2, 10, "time")}, {"t_f", q(0.5, 8, "time")}}};
    // The model is sometimes absent, which tests the default, and is otherwise one of the two
    // names.
    if (d.one_in(2)) gap.inputs.emplace_back("model", json::Value::string(d.one_in(2) ? "siegloch" : "harders"));
    out.push_back(gap);
  }
  return out;
}

TEST(SignalProcedures, AgreeWithPythonTranscription) {
  // 150 rounds of six procedures make 900 requests, each answered by the procedure and by its
  // Python counterpart.
  const compute_oracle::Tally t = compute_oracle::expect_agrees_with_python(kTranscription, random_cases(14, 150), 0.0);
  // Both roads are well trodden.
  EXPECT_GT(t.solved, 300);
  // With the bound on solved cases, this keeps the comparison meaningful: if changed ranges let
  // nearly all requests pass or nearly all fail, half of the code would go uncompared without a
  // mismatch showing it.
  EXPECT_GT(t.refused, 150);
}

// Wide and extreme inputs: an answer with every number finite, or the
// procedure's own message; never an internal error.
TEST(SignalProcedures, RandomInputsNeverFailInternally) {
  // Another seed than the differential run, so these 600 requests are not a repeat of its cases.
  std::vector<Case> cases = random_cases(41, 100);
  // Scales far from the usual: tiny and huge flows and times.
  compute_oracle::Draw d(41);
  // Only the gap procedure gets the extreme scales; its exponentials are where very large or very
  // small products of flow and time could leave the number range.
  for (int i = 0; i < 200; ++i) {
    // Drawing the exponent and not the number spreads the values evenly over the decades from 1e-9
    // to 1e9; a plain uniform draw would hardly ever give a small one.
    auto e = [&] { return json::Value::number(std::pow(10.0, d.uniform(-9, 9))); };
    Case gap{kGap, {{"q", e()}, {"t_c", e()}, {"t_f", e()}}};
    if (d.one_in(2)) gap.inputs.emplace_back("model", json::Value::string("siegloch"));
    cases.push_back(gap);
  }
  for (const Case& c : cases) {
    // Kept in a variable so that a failure prints the whole request and can be replayed.
    const std::string request = compute_oracle::request_text(c.key, c.inputs);
    const std::string answer = compute_oracle::brief(c.key, engine::compute_json(request));
    // rfind with position 0 tests only whether the text starts with "!". A coercion refusal such
    // as INVALID_INPUT has no such mark in the tables above, so it does not count as the
    // procedure's own message.
    EXPECT_TRUE(answer.rfind('!', 0) == 0 || compute_oracle::solved_finite(answer)) << request << ": " << answer;
  }
}

}  // namespace
