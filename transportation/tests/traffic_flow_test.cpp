// The traffic-flow procedures through the compute entry: every worked value
// and message, the order of the checks, the answers where the formulas
// alone would fail (a Greenberg or Underwood fit out of range, Poisson sums
// of any n), a differential run against a python3 transcription of the
// formulas over random inputs in varied units, and random inputs that must
// never end in an internal error. Messages that input coercion answers first
// are checked on the procedures themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/budget.h"
#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "procedures/traffic_flow.h"

namespace {

using compute_oracle::compute_brief;
using py::Value;

// The same key names the procedure for the compute entry and picks the Python function out of
// PROCS in kTranscription, so a renamed procedure has to change in both places or the differential
// run cannot pair the two sides.
const char* const kGreenshieldsFit = "transport_greenshields_fit";
const char* const kUnderwoodFit = "transport_underwood_fit";
const char* const kGreenbergFit = "transport_greenberg_fit";
const char* const kUnderwoodCapacity = "transport_underwood_capacity";
const char* const kGreenshieldsCapacity = "transport_greenshields_capacity";
const char* const kGreenbergCapacity = "transport_greenberg_capacity";
const char* const kSpeedAtFlow = "transport_greenshields_speed_at_flow";
const char* const kGreenshieldsShock = "transport_greenshields_shockwave";
const char* const kShock = "transport_shockwave_speed";
const char* const kPoisson = "transport_poisson_arrivals";
const char* const kHeadway = "transport_headway_probability";
const char* const kIntervalQueue = "transport_interval_queue";
const char* const kBottleneck = "transport_bottleneck_queue";
const char* const kReliability = "transport_travel_time_reliability";

// The leading "!" belongs to the brief form that solve returns for a message raised by a procedure
// itself. Refusals by input coercion read "INVALID_INPUT <name>: ..." instead, so an expected
// string also fixes which layer answered.
const std::string kGreenshieldsNoFit = "!the speeds do not fall with density: the Greenshields line does not fit";
const std::string kUnderwoodNoFit = "!the speeds do not fall with density: the Underwood model does not fit";
const std::string kGreenbergNoFit = "!the speeds do not fall with density: the Greenberg model does not fit";
const std::string kDensitiesEqual = "!the densities must not all be equal";
const std::string kSpeedsEqual = "!the speeds must not all be equal";
const std::string kShockOrder = "!a Greenshields shock needs k1 < k2 < kj (a lighter state running into a denser one)";
const std::string kStatesAlike = "!the two states must differ in density and speed";
// No "!" here: this text is compared with error().message of a direct call, which does not pass
// through the brief form. Through the compute entry, a count such as -1 is answered by coercion
// first.
const std::string kWholeCount = "n must be a whole number >= 0";

// A solved request comes back as "name=value;" pairs in output order, so the tables pin the names,
// the order and the printed digits of the results together.
std::string solve(const std::string& key, const std::string& inputs) { return compute_brief(key, inputs); }

// One row of a table. inputs holds the members of the JSON inputs object without the surrounding
// braces, and expected is the whole brief answer, not a part of it. This type is separate from
// compute_oracle::Case, which holds parsed inputs for the random runs.
struct Case {
  const char* key;
  std::string inputs;
  std::string expected;
};

void run_table(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the appended key
  // and inputs tell which row failed, since all rows share this one line.
  for (const Case& c : cases) EXPECT_EQ(solve(c.key, c.inputs), c.expected) << c.key << " {" << c.inputs << "}";
}

// Six pairs that fall steadily from 82 at density 18 to 21 at density 95 without lying exactly on
// a model curve, which is why the three fits give an r2 a little below 1.
const std::string kObservations = R"("speeds":[82, 70, 58, 47, 33, 21],"densities":[18, 32, 46, 60, 78, 95])";

// speeds, then densities, as JSON lists.
std::string observations(const std::string& speeds, const std::string& densities) {
  return R"("speeds":)" + speeds + R"(,"densities":)" + densities;
}

// The fits are straight-line regressions: speed on density for Greenshields, ln speed on density
// for Underwood, speed on ln density for Greenberg. With speeds 80, 50, 20 at densities 20, 50,
// 80, Sxx is 1800 and Sxy is -1800, so the slope is -1 and the intercept 100. That gives vf = 100,
// kj = 100 / 1 = 100 and q_max = 100 * 100 / 4 = 2500.
TEST(SpeedDensityFits, WorkedValuesAndMessages) {
  run_table({
      {kGreenshieldsFit, kObservations, "vf=95.3537121426;kj=120.140541639;q_max=2863.96165603;r2=0.998689915789;"},
      {kUnderwoodFit, kObservations, "vf=122.301529724;k0=57.3960457026;q_max=2582.37542409;r2=0.974955848924;"},
      {kGreenbergFit, kObservations, "v0=36.43837575;kj=197.836221849;q_max=2651.98056847;r2=0.957329344359;"},
      // Observations on each model's curve give back its parameters.
      {kGreenshieldsFit, observations("[93.33333333333333, 66.66666666666667, 40.0, 13.33333333333333]", "[10, 50, 90, 130]"),
       "vf=100.0;kj=150.0;q_max=3750.0;r2=1.0;"},
      {kUnderwoodFit,
       observations("[85.66808613785453, 51.960320801511614, 24.54431761632728, 11.593914701805076]", "[10, 30, 60, 90]"),
       "vf=110.0;k0=40.0;q_max=1618.66954115;r2=1.0;"},
      {kGreenbergFit,
       observations("[74.54719949364001, 45.122321903288224, 20.79441541679836, 3.533491069691504]", "[15, 40, 90, 160]"),
       "v0=30.0;kj=180.0;q_max=1986.54898233;r2=1.0;"},
      // Exactly three pairs.
      {kGreenshieldsFit, observations("[80, 50, 20]", "[20, 50, 80]"), "vf=100.0;kj=100.0;q_max=2500.0;r2=1.0;"},
  });
  // The three fits share their input checks and messages, and differ here only in the message for
  // speeds that do not fall, so one table serves them all.
  for (const char* key : {kGreenshieldsFit, kUnderwoodFit, kGreenbergFit}) {
    // These comparisons are between pointers, not texts. They hold because the loop runs over the
    // very constants being compared; a key spelled out as a new literal in the loop could fall
    // through to the Greenberg message.
    const std::string own = key == kGreenshieldsFit ? kGreenshieldsNoFit
                            : key == kUnderwoodFit  ? kUnderwoodNoFit
                                                    : kGreenbergNoFit;
    // Rows with two faults fix the order of the checks: bad speeds are named before bad densities,
    // and equal densities before equal speeds. For speeds 50, 60, 50 the slope is exactly zero in
    // the two fits that are linear in density. In ln density the middle point lies above the mean,
    // so the Greenberg slope comes out positive, and the answer is still the no-fit message.
    run_table({
        {key, observations("[50, 40, 30]", "[10, 20, 30, 40]"), "!give one density for every speed"},
        {key, observations("[50, 40]", "[10, 20]"), "INVALID_INPUT speeds: needs at least 3 entries, got 2."},
        {key, observations("[50, 0, 30]", "[10, 20, 30]"), "!every entry of speeds must be positive"},
        {key, observations("[50, 40, 30]", "[10, -20, 30]"), "!every entry of densities must be positive"},
        {key, observations("[-50, 40, 30]", "[10, -20, 30]"), "!every entry of speeds must be positive"},
        // Speeds that rise, or a slope of exactly zero.
        {key, observations("[30, 40, 50]", "[10, 20, 30]"), own},
        {key, observations("[50, 60, 50]", "[10, 20, 30]"), own},
        {key, observations("[50, 50, 50]", "[10, 20, 30]"), kSpeedsEqual},
        {key, observations("[50, 50, 50]", "[50, 50, 50]"), kDensitiesEqual},
        {key, observations("[50, 40, 30]", "[50, 50, 50]"), kDensitiesEqual},
    });
  }
  // Equal densities whose computed mean misses them in the last bit pass
  // the test on the sum of squares and fail later.
  run_table({
      {kGreenshieldsFit, observations("[50, 40, 30]", "[0.1, 0.1, 0.1]"), kGreenshieldsNoFit},
      {kUnderwoodFit, observations("[50, 40, 30]", "[0.1, 0.1, 0.1]"), kUnderwoodNoFit},
      {kGreenbergFit, observations("[50, 40, 30]", "[0.1, 0.1, 0.1]"), kDensitiesEqual},
  });
}

// Fits whose parameter exp() takes beyond the largest double answer with a
// message about the observations, not an internal error.
TEST(SpeedDensityFits, ParametersOutOfRangeAreTheObservationsFault) {
  // exp() overflows a double for exponents above about 709.78. Speeds 60, 59.99, 59.98 give a
  // Greenberg v0 of about 0.0178, so the exponent a / v0 is near 3370 and kj cannot be held. Steps
  // ten times larger give v0 of about 0.178 and an exponent near 339, hence kj of about 2.65e147.
  // In the Underwood row the speed halves with each unit of density, and extrapolating back from
  // density 2001 to 0 puts ln vf near 1391.
  run_table({
      {kGreenbergFit, observations("[60, 59.99, 59.98]", "[10, 20, 30]"),
       "!the speeds barely fall with density: the Greenberg jam density is out of range"},
      {kUnderwoodFit, observations("[100, 50, 25]", "[2000, 2001, 2002]"),
       "!the observations put the Underwood free-flow speed out of range"},
      // Just inside the range a fit still answers.
      {kGreenbergFit, observations("[60, 59.9, 59.8]", "[10, 20, 30]"),
       "v0=0.177979796622;kj=2.65085763908e+147;q_max=1.73565190533e+146;r2=0.977653958518;"},
      // Squares beyond the largest double.
      {kGreenshieldsFit, observations("[3e200, 2e200, 1e200]", "[10, 20, 30]"),
       "!the speeds or densities are too large to fit a line"},
  });
}

// Shows that the fit depends on which density goes with which speed, and not on the order in which
// the pairs are listed.
TEST(SpeedDensityFits, PairsBelongTogetherByPosition) {
  const std::string forward = solve(kGreenshieldsFit, kObservations);
  // Both lists are reversed, so the pairs are the same. Summing in another order may move the last
  // bits of a double, but the answers are compared as printed, at twelve significant digits.
  EXPECT_EQ(solve(kGreenshieldsFit, observations("[21, 33, 47, 58, 70, 82]", "[95, 78, 60, 46, 32, 18]")), forward);
  // Only the densities 18 and 32 trade places, which gives the first two speeds each other's
  // density. A fit that sorted its lists separately would miss the change and give the same answer
  // as before.
  EXPECT_NE(solve(kGreenshieldsFit, observations("[82, 70, 58, 47, 33, 21]", "[32, 18, 46, 60, 78, 95]")), forward);
}

// Calls the procedures directly with runtime values, because through the compute entry coercion
// would refuse these inputs before a procedure saw them. Two speeds, for example, are answered
// there with "needs at least 3 entries, got 2."
TEST(SpeedDensityFits, ChecksTheCoercionAnswersFirst) {
  auto list = [](std::vector<double> xs) { return Value::from_f64_list(xs); };
  // One direct call and the bare message it must give, without the "!" of the brief form.
  struct Direct {
    Value speeds, densities;
    std::string message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Direct> cases = {
      {list({50, 40}), list({10, 20}), "give at least three observations"},
      // The lengths are judged before the count.
      {list({50, 40}), list({10, 20, 30}), "give one density for every speed"},
      {Value::from_list({}), list({10, 20, 30}), "speeds must be a list of numbers"},
      {Value::from_str("50 40 30"), list({10, 20, 30}), "speeds must be a list of numbers"},
      {list({50, nan, 30}), list({10, 20, 30}), "speeds must hold finite numbers"},
      {list({50, 40, 30}), list({10, 20, std::numeric_limits<double>::infinity()}), "densities must hold finite numbers"},
  };
  // Each row runs against all three fits, so their shared checks cannot drift apart in wording or
  // order.
  for (const Direct& c : cases) {
    for (auto fit : {&procedures::transport_greenshields_fit, &procedures::transport_underwood_fit,
                     &procedures::transport_greenberg_fit}) {
      py::PyResult<Value> r = fit(c.speeds, c.densities);
      // ASSERT leaves the test here if the call succeeded, so that error() is not read from a
      // result that holds a value.
      ASSERT_TRUE(r.is_error());
      EXPECT_EQ(r.error().message, c.message);
    }
  }
}

// Inputs are taken to m/s and vehicles per metre, and the answers come back per hour, per km and
// in km/h. For vf = 100 km/h and kj = 120 per km the Greenshields peak is 100 * 120 / 4 = 3000 at
// density 60 and speed 50. The rounded 27.7778 m/s gives 3000.0024 instead, which shows that the
// input's own digits are carried through. With vf and kj both zero, vf is the one named.
TEST(StreamCapacities, WorkedValuesAndMessages) {
  run_table({
      {kUnderwoodCapacity, R"("vf":"27.7778 m/s","k0":"0.05 1/m")", "q_max=1839.39867737;v_m=36.7879735475;k_m=50.0;"},
      {kGreenshieldsCapacity, R"("vf":"27.7778 m/s","kj":"0.12 1/m")", "q_max=3000.0024;k_m=60.0;v_m=50.00004;"},
      {kGreenbergCapacity, R"("v0":"8.33333 m/s","kj":"0.14 1/m")", "q_max=1545.09303488;k_m=51.503121764;"},
      // k_m is k0 itself, half of kj, kj / e; the same stream in other units.
      {kUnderwoodCapacity, R"("vf":"100 km/h","k0":"50 1/km")", "q_max=1839.39720586;v_m=36.7879441171;k_m=50.0;"},
      {kGreenshieldsCapacity, R"("vf":"100 km/h","kj":"120 1/km")", "q_max=3000.0;k_m=60.0;v_m=50.0;"},
      {kGreenshieldsCapacity, R"("vf":"0 m/s","kj":"0 1/m")", "!vf must be positive"},
      {kGreenshieldsCapacity, R"("vf":"10 m/s","kj":"-1 1/m")", "!kj must be positive"},
      {kUnderwoodCapacity, R"("vf":"10 m/s","k0":"0 1/km")", "!k0 must be positive"},
      {kGreenbergCapacity, R"("v0":"-3 m/s","kj":"0.1 1/m")", "!v0 must be positive"},
  });
}

// A flow below capacity has two states, found from D = 1 - 4 q / (vf kj). With vf = 25 and kj =
// 0.12 the capacity is 0.75 per second; there D is 0 and both densities are 60 per km. A flow of
// 0.7500000001 makes D about -1.3e-10, beyond the -1e-12 allowed for rounding, so it is refused.
// The lighter density is computed as 2 q / (vf (1 + sqrt D)), which subtracts no nearly equal
// numbers and so keeps its digits at tiny flows.
TEST(GreenshieldsStates, WorkedValuesAndMessages) {
  // A shock moves at (q2 - q1) / (k2 - k1): (0.333333 - 0.5) / (0.08 - 0.025) = -3.0303 m/s, which
  // is upstream. Results within 1e-12 of the scale of the speeds are set to 0.0, so rounding in a
  // sum such as 0.05 + 0.07 cannot turn a standing shock into a moving one. Flow 1.0 at density
  // 0.04 is refused against 0.5 at 0.02 because both move at 25 m/s, although flow and density
  // differ.
  run_table({
      {kSpeedAtFlow, R"("vf":"27.7778 m/s","kj":"0.12 1/m","q":"0.555556 1/s")",
       "k_1=25.3589838486;v_1=78.8675765535;k_2=94.6410161514;v_2=21.1325034465;"},
      // At capacity the two states coincide.
      {kSpeedAtFlow, R"("vf":"25 m/s","kj":"0.12 1/m","q":"0.75 1/s")", "k_1=60.0;v_1=45.0;k_2=60.0;v_2=45.0;"},
      // A small flow keeps the digits of k_1 = q / vf.
      {kSpeedAtFlow, R"("vf":"25 m/s","kj":"0.12 1/m","q":"1e-6 1/s")",
       "k_1=4.00000133333e-05;v_1=89.99997;k_2=119.99996;v_2=3.00000099962e-05;"},
      {kSpeedAtFlow, R"("vf":"25 m/s","kj":"0.12 1/m","q":"0.7500000001 1/s")",
       "!the flow exceeds the capacity vf kj / 4 of this traffic stream"},
      {kSpeedAtFlow, R"("vf":"25 m/s","kj":"0.12 1/m","q":"0 1/s")", "!q must be positive"},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.13 1/m","k1":"0.03 1/m","k2":"0.09 1/m")",
       "u=6.92307692308;u_ms=1.92307692308;"},
      // k1 + k2 = kj: no movement; above kj the shock runs upstream.
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0.05 1/m","k2":"0.07 1/m")", "u=0.0;u_ms=0.0;"},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0.05 1/m","k2":"0.1 1/m")",
       "u=-22.5;u_ms=-6.25;"},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0.05 1/m","k2":"0.05 1/m")", kShockOrder},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0.05 1/m","k2":"0.12 1/m")", kShockOrder},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0.07 1/m","k2":"0.05 1/m")", kShockOrder},
      {kGreenshieldsShock, R"("vf":"25 m/s","kj":"0.12 1/m","k1":"0 1/m","k2":"0.05 1/m")", "!k1 must be positive"},
      {kShock, R"("q1":"0.5 1/s","k1":"0.025 1/m","q2":"0.333333 1/s","k2":"0.08 1/m")",
       "u=-10.9091127273;u_ms=-3.03030909091;direction=\"upstream\";"},
      // Equal flows: a stationary shock; a jam downstream runs upstream.
      {kShock, R"("q1":"0.5 1/s","k1":"0.02 1/m","q2":"0.5 1/s","k2":"0.05 1/m")",
       "u=0.0;u_ms=0.0;direction=\"stationary\";"},
      {kShock, R"("q1":"0.5 1/s","k1":"0.02 1/m","q2":"0 1/s","k2":"0.05 1/m")",
       "u=-60.0;u_ms=-16.6666666667;direction=\"upstream\";"},
      // A denser, slower state upstream: the shock moves downstream.
      {kShock, R"("q1":"0.3 1/s","k1":"0.1 1/m","q2":"0.2 1/s","k2":"0.05 1/m")",
       "u=7.2;u_ms=2.0;direction=\"downstream\";"},
      {kShock, R"("q1":"0 1/s","k1":"0.02 1/m","q2":"0 1/s","k2":"0.05 1/m")", kStatesAlike},
      {kShock, R"("q1":"0.5 1/s","k1":"0.02 1/m","q2":"0.4 1/s","k2":"0.02 1/m")", kStatesAlike},
      {kShock, R"("q1":"0.5 1/s","k1":"0.02 1/m","q2":"1.0 1/s","k2":"0.04 1/m")", kStatesAlike},
      {kShock, R"("q1":"0.5 1/s","k1":"0.02 1/m","q2":"2.0 1/s","k2":"0.05 1/m")",
       "!the states are inconsistent: a denser state must be slower"},
      // Densities are checked before flows.
      {kShock, R"("q1":"-1 1/s","k1":"0 1/m","q2":"0.5 1/s","k2":"0.05 1/m")", "!k1 must be positive"},
      {kShock, R"("q1":"-1 1/s","k1":"0.02 1/m","q2":"0.5 1/s","k2":"0.05 1/m")", "!q1 must not be negative"},
  });
}

// P_le and P_ge both include n itself, so they add up to 1 + P_n and not to 1. With q t = 3 and n
// = 2, P_n = 9/2 * e^-3 = 0.2240, and 0.4232 + 0.8009 = 1.2240. The second row gives the same
// stream as 360 per hour over half a minute and must print the same digits.
TEST(ArrivalProbabilities, WorkedValuesAndMessages) {
  // Headways follow a shifted exponential: P_ge = exp(-(h - tau) / (1/q - tau)). For q = 0.2, h =
  // 3 and tau = 2 the exponent is -(3 - 2) / (5 - 2) = -1/3, hence 0.7165. Any h up to tau gives
  // exactly 1.0 and 0.0, and tau must stay below the mean headway 1/q, since at tau = 1/q the
  // divisor would be zero. P_lt comes from expm1, because 1 - 0.999999999667 would lose most of
  // its digits.
  run_table({
      {kPoisson, R"("q":"0.1 1/s","t":"30 s","n":2)", "P_n=0.224041807655;P_le=0.423190081127;P_ge=0.800851726529;"},
      {kPoisson, R"("q":"360 1/h","t":"0.5 min","n":2)", "P_n=0.224041807655;P_le=0.423190081127;P_ge=0.800851726529;"},
      // n = 0: one term, e^(-q t).
      {kPoisson, R"("q":"0.1 1/s","t":"30 s","n":0)", "P_n=0.0497870683679;P_le=0.0497870683679;P_ge=1.0;"},
      // Far above the mean every term is 0.0; far below a mean of 1000 the
      // tail runs past the mean.
      {kPoisson, R"("q":"0.1 1/s","t":"30 s","n":500)", "P_n=0.0;P_le=1.0;P_ge=0.0;"},
      {kPoisson, R"("q":"1 1/s","t":"1000 s","n":0)", "P_n=0.0;P_le=0.0;P_ge=1.0;"},
      {kPoisson, R"("q":"1 1/s","t":"1000 s","n":1000)", "P_n=0.0126146113487;P_le=0.508409367168;P_ge=0.50420524418;"},
      {kPoisson, R"("q":"1 1/s","t":"1000.0000001 s","n":2)", "!the expected count q t must be at most 1000"},
      {kPoisson, R"("q":"0 1/s","t":"-1 s","n":2)", "!q must be positive"},
      {kPoisson, R"("q":"1 1/s","t":"0 s","n":2)", "!t must be positive"},
      {kPoisson, R"("q":"1 1/s","t":"1 s","n":-1)", "INVALID_INPUT n: must be at least 0, got -1."},
      // q t below the smallest double: the logarithm of 0.
      {kPoisson, R"("q":"1e-200 1/s","t":"1e-200 s","n":1)", "!math domain error"},
      {kHeadway, R"("q":"0.166667 1/s","h":"8 s")", "P_ge=0.263596435191;P_lt=0.736403564809;"},
      {kHeadway, R"("q":"0.2 1/s","h":"3 s","tau":"2 s")", "P_ge=0.716531310574;P_lt=0.283468689426;"},
      {kHeadway, R"("q":"0.5 1/s","h":"3 s")", "P_ge=0.223130160148;P_lt=0.776869839852;"},
      // Just above the minimum headway P_lt keeps its digits.
      {kHeadway, R"("q":"0.2 1/s","h":"2.000000001 s","tau":"2 s")", "P_ge=0.999999999667;P_lt=3.33333360858e-10;"},
      {kHeadway, R"("q":"0.2 1/s","h":"0 s","tau":"0 s")", "P_ge=1.0;P_lt=0.0;"},
      {kHeadway, R"("q":"0.2 1/s","h":"1 s","tau":"2 s")", "P_ge=1.0;P_lt=0.0;"},
      {kHeadway, R"("q":"0.2 1/s","h":"8 s","tau":"5 s")",
       "!the minimum headway must be shorter than the mean headway 1/q"},
      {kHeadway, R"("q":"0 1/s","h":"-8 s")", "!q must be positive"},
      {kHeadway, R"("q":"0.2 1/s","h":"-8 s","tau":"-1 s")", "!h must not be negative"},
      {kHeadway, R"("q":"0.2 1/s","h":"8 s","tau":"-1 s")", "!tau must not be negative"},
  });
}

// Direct calls again, as the compute entry would answer such a count before the procedure does.
TEST(ArrivalProbabilities, CountsThatAreNotWholeNumbers) {
  // A negative integer, a float that happens to be whole, a numeric string and an empty value: the
  // type is judged as well as the sign, so 2.0 is refused just as "2" is.
  for (const Value& n : {Value::from_int(-1), Value::from_float(2.0), Value::from_str("2"), Value()}) {
    // The flow and the time are valid, since both are checked before n and a fault in either would
    // hide the message under test.
    py::PyResult<Value> r =
        procedures::transport_poisson_arrivals(Value::from_float(0.1), Value::from_float(30.0), n);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().message, kWholeCount);
  }
  // A Bool is a whole number to the runtime.
  py::PyResult<Value> r = procedures::transport_poisson_arrivals(Value::from_float(0.1), Value::from_float(30.0),
                                                                 Value::from_bool(true));
  // Only acceptance is checked here; the probabilities for a count given as true are not compared
  // with anything.
  ASSERT_TRUE(r.ok());
}

// Any n gives an answer, and its work stops with the terms that count.
TEST(ArrivalProbabilities, HugeCountsAreBoundedWithoutChangingTheSums) {
  // The largest int64_t is the hardest count: n + 1 does not fit the type, and a loop over the
  // terms up to n would not end in practical time. The sums therefore have to stop on the size of
  // their terms and not on n alone.
  const std::string largest = std::to_string(std::numeric_limits<int64_t>::max());
  run_table({
      {kPoisson, R"("q":"1 1/s","t":"1000 s","n":)" + largest, "P_n=0.0;P_le=1.0;P_ge=0.0;"},
      {kPoisson, R"("q":"0.1 1/s","t":"30 s","n":1000000000000)", "P_n=0.0;P_le=1.0;P_ge=0.0;"},
  });
  // The same sum as the full one: past the point where the terms vanish.
  EXPECT_EQ(solve(kPoisson, R"("q":"1 1/s","t":"1000 s","n":5000)"),
            solve(kPoisson, R"("q":"1 1/s","t":"1000 s","n":100000)"));
  // The same fixed limit for a count of 100000 and for the largest one shows that the work does
  // not grow with n.
  for (const std::string& n : {std::string("100000"), largest}) {
    // The budget's counter is read before and after the call, and the difference is the work
    // charged to this one request. Both numbers are unsigned, so a counter that went backwards
    // would wrap to a huge difference and fail the check.
    const uint64_t before = py::WorkBudget::count();
    solve(kPoisson, R"("q":"1 1/s","t":"1000 s","n":)" + n);
    EXPECT_LT(py::WorkBudget::count() - before, 40000u) << n;
  }
}

// Each queue is max(0, previous queue + arrivals - capacity). With capacity 100, arrivals of 90,
// 120 and 140 leave 0, then 20, then 20 + 140 - 100 = 60. What is served is whatever left the
// line, so 90 in the first interval and not the full 100. A single capacity is applied to each
// interval; any other length has to match the arrivals.
TEST(CountQueues, WorkedValuesAndMessages) {
  // In the bottleneck row in hourly units, 1800, 3600 and 900 per hour are 0.5, 1 and 0.25 per
  // second. Over 600 s the queue grows to (0.5 - 0.25) * 600 = 150 and then clears at 1 - 0.5 per
  // second, so T = 600 + 300 = 900 s. The delay is the triangle 150 * 900 / 2 / 3600 = 18.75
  // vehicle-hours. Both inequalities are strict: an arrival flow equal to the full capacity would
  // never clear the queue and would divide by zero.
  run_table({
      {kIntervalQueue, R"("arrivals":[90, 120, 140, 110, 80, 60],"capacity":[100])",
       "queue=[0.0,20.0,60.0,70.0,50.0,10.0];Q_max=70.0;served=[90.0,100.0,100.0,100.0,100.0,100.0];"},
      // No capacity in an interval: all wait into the next.
      {kIntervalQueue, R"("arrivals":[90, 120],"capacity":[100, 0])", "queue=[0.0,120.0];Q_max=120.0;served=[90.0,0.0];"},
      {kIntervalQueue, R"("arrivals":[10, 20, 30],"capacity":[40, 40, 40])",
       "queue=[0.0,0.0,0.0];Q_max=0.0;served=[10.0,20.0,30.0];"},
      {kIntervalQueue, R"("arrivals":[10, 20, 30],"capacity":[40, 40])",
       "!give one capacity for every interval (or a single capacity for all)"},
      {kIntervalQueue, R"("arrivals":[],"capacity":[100])", "!arrivals must be a list of numbers"},
      {kIntervalQueue, R"("arrivals":[10, -1],"capacity":[100])", "!every entry of arrivals must be zero or positive"},
      {kIntervalQueue, R"("arrivals":[10, 1],"capacity":[-100])", "!every entry of capacity must be zero or positive"},
      {kBottleneck, R"("lam":"0.888889 1/s","mu":"1.11111 1/s","mu_r":"0.5 1/s","t_r":"1800 s")",
       "Q_max=700.0002;T=4950.0182251;T_min=82.5003037517;D_total=481.251909385;"},
      {kBottleneck, R"("lam":"1800 1/h","mu":"3600 1/h","mu_r":"900 1/h","t_r":"10 min")",
       "Q_max=150.0;T=900.0;T_min=15.0;D_total=18.75;"},
      {kBottleneck, R"("lam":"0.5 1/s","mu":"1 1/s","mu_r":"0 1/s","t_r":"600 s")", "!mu_r must be positive"},
      {kBottleneck, R"("lam":"1 1/s","mu":"1 1/s","mu_r":"0.5 1/s","t_r":"600 s")",
       "!need reduced capacity < arrival flow < full capacity"},
      {kBottleneck, R"("lam":"0.5 1/s","mu":"1 1/s","mu_r":"0.5 1/s","t_r":"600 s")",
       "!need reduced capacity < arrival flow < full capacity"},
      {kBottleneck, R"("lam":"0 1/s","mu":"0 1/s","mu_r":"0.5 1/s","t_r":"0 s")", "!lam must be positive"},
  });
}

// t95 interpolates between sorted times at position (n - 1) * 0.95. For the ten times that is
// 8.55, between the ninth and tenth values, 30 and 35, so 30 + 0.55 * 5 = 32.75. The buffer index
// is (32.75 - 26.4) / 26.4 = 0.2405, while the other two indices divide t95 and the mean by
// t_free. Times and t_free are bare numbers, so they have to be in the same unit.
TEST(TravelTimeReliability, WorkedValuesAndMessages) {
  run_table({
      {kReliability, R"("times":[22, 25, 24, 30, 27, 23, 35, 26, 24, 28],"t_free":18)",
       "mean=26.4;t95=32.75;buffer_index=0.24053030303;planning_time_index=1.81944444444;"
       "travel_time_index=1.46666666667;"},
      {kReliability, R"("times":[20, 20, 20, 20, 20],"t_free":16)",
       "mean=20.0;t95=20.0;buffer_index=0.0;planning_time_index=1.25;travel_time_index=1.25;"},
      {kReliability, R"("times":[20, 20, 20, 20],"t_free":16)", "INVALID_INPUT times: needs at least 5 entries, got 4."},
      {kReliability, R"("times":[20, 20, 0, 20, 20],"t_free":16)", "!every travel time must be positive"},
      {kReliability, R"("times":[20, 20, 21, 20, 20],"t_free":0)", "!t_free must be positive"},
  });
  // Fixes a valid t_free of 16, so that a refusal can only come from the times.
  auto reliability = [](Value times) {
    return procedures::transport_travel_time_reliability(std::move(times), Value::from_float(16.0));
  };
  struct Direct {
    Value times;
    std::string message;
  };
  // A text in place of a list gets the count message, as a list that is too short does. An entry
  // that is not a number and a NaN both get the "positive" message; a NaN fails any comparison, so
  // the check has to be put as 0 < x to catch it.
  const std::vector<Direct> cases = {
      {Value::from_f64_list(std::vector<double>{20, 21, 22, 23}), "give at least five travel times"},
      {Value::from_str("20 21 22 23 24"), "give at least five travel times"},
      {Value::from_list({Value::from_int(20), Value::from_int(21), Value::from_str("22"), Value::from_int(23),
                         Value::from_int(24)}),
       "every travel time must be positive"},
      {Value::from_f64_list(std::vector<double>{20, 21, std::nan(""), 23, 24}), "every travel time must be positive"},
  };
  for (const Direct& c : cases) {
    py::PyResult<Value> r = reliability(c.times);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().message, c.message);
  }
  // Whole numbers from a direct call are summed as given.
  py::PyResult<Value> r = reliability(Value::from_list(
      {Value::from_int(22), Value::from_int(25), Value::from_int(24), Value::from_int(30), Value::from_int(27)}));
  // Integers do not pass through coercion to doubles on this path, so this checks that the
  // procedure takes them itself.
  ASSERT_TRUE(r.ok());
}

// ---------------------------------------------------------------------------
// Random inputs in varied units

json::Value list(const std::vector<double>& xs) {
  // Builds the JSON array that the random cases carry as an input; an empty vector gives an empty
  // array.
  json::Value out = json::Value::array();
  for (double x : xs) out.push(json::Value::number(x));
  return out;
}

// Requests over every capability: mostly valid, with a share that trips
// each check. `wide` stretches the magnitudes far beyond any road.
std::vector<compute_oracle::Case> random_cases(uint64_t seed, int rounds, bool wide) {
  // The seed fixes the cases, so a failure can be run again. Draws inside braces are made from
  // left to right, which keeps the sequence the same on each compiler. Adding, removing or moving
  // a draw changes the cases after it, and with them the counts that the differential test
  // requires.
  compute_oracle::Draw d(seed);
  // Ordinary magnitudes run from 0.05 to 2 times the typical value. Wide ones spread over 24
  // powers of ten, evenly in the exponent, so tiny and huge values are equally likely.
  auto mag = [&](double typical) {
    return wide ? typical * std::pow(10.0, d.uniform(-12, 12)) : typical * d.uniform(0.05, 2);
  };
  // Adding 1 to the upper end before the floor gives hi the same chance as the other counts:
  // whole(3, 9) draws between 3 and 10 and rounds down.
  auto whole = [&](double lo, double hi) { return static_cast<int64_t>(std::floor(d.uniform(lo, hi + 1))); };
  std::vector<compute_oracle::Case> out;
  for (int r = 0; r < rounds; ++r) {
    // Speed-density observations near a Greenshields line, some off it.
    const double vf = mag(100), kj = mag(150);
    std::vector<double> speeds, densities;
    for (int64_t k = 0, n = whole(3, 9); k < n; ++k) {
      const double density = kj * d.uniform(0.02, 0.98);
      densities.push_back(density);
      // One speed in ten is drawn without regard to its density. In a set of only three to nine
      // pairs this can make the slope positive, which brings out the no-fit messages.
      speeds.push_back(d.one_in(10) ? mag(60) : vf * (1 - density / kj) * (1 + d.uniform(-0.1, 0.1)));
    }
    for (const char* key : {kGreenshieldsFit, kUnderwoodFit, kGreenbergFit}) {
      out.push_back({key, {{"speeds", list(speeds)}, {"densities", list(densities)}}});
    }

    // Base values in m/s, vehicles per metre and vehicles per second; the helpers below turn them
    // into quantities written in varied units.
    const double v = mag(25), k = mag(0.1), q = mag(0.5);
    auto speed = [&](double si) { return d.quantity(si, "speed"); };
    auto density = [&](double si) { return d.quantity(si, "vehicle_density"); };
    auto flow = [&](double si) { return d.quantity(si, "vehicle_flow"); };
    auto time = [&](double si) { return d.quantity(si, "time"); };
    out.push_back({kUnderwoodCapacity, {{"vf", speed(v)}, {"k0", density(k)}}});
    out.push_back({kGreenshieldsCapacity, {{"vf", speed(v)}, {"kj", density(k)}}});
    out.push_back({kGreenbergCapacity, {{"v0", speed(v)}, {"kj", density(k)}}});
    // Flows up to a little beyond the capacity v k / 4.
    out.push_back({kSpeedAtFlow, {{"vf", speed(v)}, {"kj", density(k)}, {"q", flow(v * k / 4 * d.uniform(0, 1.1))}}});
    // The two densities are drawn independently up to 1.1 times kj, so the order k1 < k2 < kj
    // often fails. The general shock below reuses the same pair, where either order is allowed as
    // long as the denser state is the slower one.
    const double k1 = k * d.uniform(0.05, 1.1), k2 = k * d.uniform(0.05, 1.1);
    out.push_back({kGreenshieldsShock, {{"vf", speed(v)}, {"kj", density(k)}, {"k1", density(k1)}, {"k2", density(k2)}}});
    // An exact zero flow would hardly ever come out of a continuous draw, so it is forced one time
    // in ten. It is a valid input, and with both flows zero the two states have equal speeds and
    // are refused.
    const double q1 = d.one_in(10) ? 0.0 : q * d.uniform(0, 1), q2 = d.one_in(10) ? 0.0 : q * d.uniform(0, 1);
    out.push_back({kShock, {{"q1", flow(q1)}, {"k1", density(k1)}, {"q2", flow(q2)}, {"k2", density(k2)}}});

    // Means up to a little beyond 1000; counts around the mean and far off.
    const double t = mag(60), mu = wide ? mag(10) : d.uniform(0.01, 1050);
    // Four times in five the count lies between 0 and twice the mean, where the probabilities are
    // not all 0 or 1. Even in the wide runs 2 * mu stays near 2e13, well within int64_t.
    const int64_t n = d.one_in(5) ? whole(0, 5000) : std::llround(mu * d.uniform(0, 2));
    out.push_back({kPoisson, {{"q", flow(mu / t)}, {"t", time(t)}, {"n", json::Value::number(n)}}});
    // The headways are scaled to the mean 1/q: h goes up to three times the mean, and tau up to
    // 1.1 times, which passes the limit that tau must stay below.
    const double mean_headway = mag(6);
    compute_oracle::Case headway{kHeadway, {{"q", flow(1 / mean_headway)}, {"h", time(mean_headway * d.uniform(0, 3))}}};
    // One request in three leaves tau out, so the default of zero is compared with the
    // transcription as well.
    if (!d.one_in(3)) headway.inputs.emplace_back("tau", time(mean_headway * d.uniform(0, 1.1)));
    out.push_back(headway);

    const int64_t intervals = whole(1, 10);
    std::vector<double> arrivals, capacity;
    for (int64_t i = 0; i < intervals; ++i) arrivals.push_back(std::floor(mag(100)));
    // A third of the cases give a single capacity for all intervals. Of the others one in ten has
    // an entry too many, which never equals the number of intervals and never shrinks to the
    // single-value form.
    const int64_t capacities = d.one_in(3) ? 1 : d.one_in(10) ? intervals + 1 : intervals;
    for (int64_t i = 0; i < capacities; ++i) capacity.push_back(std::floor(mag(100)));
    out.push_back({kIntervalQueue, {{"arrivals", list(arrivals)}, {"capacity", list(capacity)}}});
    // The other flows are fractions of this full capacity. An arrival flow of up to 1.05 and a
    // reduced capacity of up to 0.6 overlap just enough to break each side of mu_r < lam < mu now
    // and then.
    const double full = mag(1);
    out.push_back({kBottleneck,
                   {{"lam", flow(full * d.uniform(0.3, 1.05))},
                    {"mu", flow(full)},
                    {"mu_r", flow(full * d.uniform(0, 0.6))},
                    {"t_r", time(mag(1800))}}});

    std::vector<double> times;
    // Times and t_free share one typical value, so the indices stay of ordinary size even when the
    // magnitudes are wide.
    const double typical = mag(25);
    for (int64_t i = 0, m = whole(5, 14); i < m; ++i) times.push_back(typical * d.uniform(0.7, 1.6));
    out.push_back({kReliability, {{"times", list(times)}, {"t_free", json::Value::number(typical * d.uniform(0.5, 1))}}});
  }
  return out;
}

// python3 transcription of the fourteen procedures, over the kit's prelude.
const char* const kTranscription = R"PY(
E = 2.718281828459045
def cleaned(x): return [cleaned(i) for i in x] if isinstance(x, list) else clean(x)
def per_hour(x): return clean(x * 3600)
def per_km(x): return clean(x * 1000)
def snap(x, s): return 0.0 if abs(x) <= 1e-12 * abs(s) else x
def numlist(name, value, positive, nn):
    if len(value) == 0: raise ValueError(name + ' must be a list of numbers')
    for x in value:
        if not math.isfinite(x): raise ValueError(name + ' must hold finite numbers')
        if positive and not 0 < x: raise ValueError('every entry of ' + name + ' must be positive')
        if nn and not 0 <= x: raise ValueError('every entry of ' + name + ' must be zero or positive')
    return [float(x) for x in value]
def check_obs(speeds, densities):
    V = numlist('speeds', speeds, True, False)
    K = numlist('densities', densities, True, False)
    req(len(V) == len(K), 'give one density for every speed')
    req(3 <= len(V), 'give at least three observations')
    return V, K
def fit_line(x, y):
    n = len(x)
    xb = sum(x) / n; yb = sum(y) / n
    try:
        Sxx = sum([(xi - xb) ** 2 for xi in x])
        Syy = sum([(yi - yb) ** 2 for yi in y])
    except OverflowError:
        raise ValueError('the speeds or densities are too large to fit a line')
    Sxy = sum([(xi - xb) * (yi - yb) for xi, yi in zip(x, y)])
    req(0 < Sxx, 'the densities must not all be equal')
    req(0 < Syy, 'the speeds must not all be equal')
    b = Sxy / Sxx; a = yb - (b * xb); r2 = (Sxy * Sxy) / (Sxx * Syy)
    return a, b, r2
def in_range(exponent, factor, message):
    try: param = math.exp(exponent)
    except OverflowError: raise ValueError(message)
    q_max = (factor * param) / E
    req(math.isfinite(q_max), message)
    return param, q_max
def greenshields_fit(speeds, densities):
    V, K = check_obs(speeds, densities)
    a, b, r2 = fit_line(K, V)
    req(0 < a and b < 0, 'the speeds do not fall with density: the Greenshields line does not fit')
    vf = a; kj = (-a) / b
    return [clean(vf), clean(kj), clean((vf * kj) / 4), clean(r2)]
def underwood_fit(speeds, densities):
    V, K = check_obs(speeds, densities)
    a, b, r2 = fit_line(K, [math.log(v) for v in V])
    req(b < 0, 'the speeds do not fall with density: the Underwood model does not fit')
    k0 = (-1) / b
    vf, q_max = in_range(a, k0, 'the observations put the Underwood free-flow speed out of range')
    return [clean(vf), clean(k0), clean(q_max), clean(r2)]
def greenberg_fit(speeds, densities):
    V, K = check_obs(speeds, densities)
    a, b, r2 = fit_line([math.log(k) for k in K], V)
    req(b < 0, 'the speeds do not fall with density: the Greenberg model does not fit')
    v0 = -b
    kj, q_max = in_range(a / v0, v0, 'the speeds barely fall with density: the Greenberg jam density is out of range')
    return [clean(v0), clean(kj), clean(q_max), clean(r2)]
def underwood_capacity(vf, k0):
    pos({'vf': vf, 'k0': k0})
    return [per_hour((vf * k0) / E), to_kmh(vf / E), per_km(k0)]
def greenshields_capacity(vf, kj):
    pos({'vf': vf, 'kj': kj})
    return [per_hour((vf * kj) / 4), per_km(kj / 2), to_kmh(vf / 2)]
def greenberg_capacity(v0, kj):
    pos({'v0': v0, 'kj': kj})
    return [per_hour((v0 * kj) / E), per_km(kj / E)]
def speed_at_flow(vf, kj, q):
    pos({'vf': vf, 'kj': kj, 'q': q})
    D = 1 - (4 * q) / (vf * kj)
    req(-1e-12 <= D, 'the flow exceeds the capacity vf kj / 4 of this traffic stream')
    s = math.sqrt(max(0.0, D))
    k1 = (2 * q) / (vf * (1 + s)); k2 = (kj * (1 + s)) / 2
    return [per_km(k1), to_kmh(vf * (1 - k1 / kj)), per_km(k2), to_kmh(vf * (1 - k2 / kj))]
def gs_shock(vf, kj, k1, k2):
    pos({'vf': vf, 'kj': kj, 'k1': k1, 'k2': k2})
    req(k1 < k2 and k2 < kj, 'a Greenshields shock needs k1 < k2 < kj (a lighter state running into a denser one)')
    u = snap(vf * (1 - (k1 + k2) / kj), vf)
    return [to_kmh(u), clean(u)]
def shock(q1, k1, q2, k2):
    pos({'k1': k1, 'k2': k2}); nonneg({'q1': q1, 'q2': q2})
    v1 = q1 / k1; v2 = q2 / k2
    req(k1 != k2 and v1 != v2, 'the two states must differ in density and speed')
    req(0 < (v1 - v2) * (k2 - k1), 'the states are inconsistent: a denser state must be slower')
    u = snap((q2 - q1) / (k2 - k1), max(q1, q2) / min(k1, k2))
    return [to_kmh(u), clean(u), 'stationary' if u == 0 else ('downstream' if 0 < u else 'upstream')]
def poisson(q, t, n):
    pos({'q': q, 't': t})
    req(0 <= n, 'n must be a whole number >= 0')
    mu = q * t
    req(mu <= 1000, 'the expected count q t must be at most 1000')
    lp = lambda k: ((k * math.log(mu)) - mu) - math.lgamma(k + 1)
    Pn = math.exp(lp(n))
    Ple = sum([math.exp(lp(k)) for k in range(n + 1)])
    tail = 0.0; k = n + 1
    while True:
        term = math.exp(lp(k)); tail = tail + term
        if mu < k and term < 1e-18 * max(tail, 1e-300): break
        k = k + 1
        if n + 100000 < k: break
    return [clean(Pn), clean(Ple), clean(Pn + tail)]
def headway(q, h, tau=0.0):
    pos({'q': q}); nonneg({'h': h, 'tau': tau})
    m = 1 / q
    req(tau < m, 'the minimum headway must be shorter than the mean headway 1/q')
    if h <= tau: return [1.0, 0.0]
    x = (h - tau) / (m - tau)
    return [clean(math.exp(-x)), clean(-math.expm1(-x))]
def interval_queue(arrivals, capacity):
    a = numlist('arrivals', arrivals, False, True)
    c = numlist('capacity', capacity, False, True)
    if len(c) == 1: c = c * len(a)
    req(len(c) == len(a), 'give one capacity for every interval (or a single capacity for all)')
    Q = 0.0; queue = []; served = []
    for ak, ck in zip(a, c):
        Qn = max(0.0, (Q + ak) - ck)
        served.append((Q + ak) - Qn)
        Q = Qn; queue.append(Q)
    return [cleaned(queue), clean(max(queue)), cleaned(served)]
def bottleneck(lam, mu, mu_r, t_r):
    pos({'lam': lam, 'mu': mu, 'mu_r': mu_r, 't_r': t_r})
    req(mu_r < lam < mu, 'need reduced capacity < arrival flow < full capacity')
    Q = (lam - mu_r) * t_r
    T = t_r + Q / (mu - lam)
    return [clean(Q), clean(T), clean(T / 60), clean(((Q * T) / 2) / 3600)]
def reliability(times, t_free):
    times = [float(x) for x in times]
    req(5 <= len(times), 'give at least five travel times')
    for x in times: req(0 < x, 'every travel time must be positive')
    pos({'t_free': t_free})
    mean = sum(times) / len(times)
    s = sorted(times); n = len(s)
    p = ((n - 1) * 95) / 100; lo = math.floor(p); frac = p - lo
    t95 = s[n - 1] if n <= lo + 1 else s[lo] + frac * (s[lo + 1] - s[lo])
    return [clean(mean), clean(t95), clean((t95 - mean) / mean), clean(t95 / t_free), clean(mean / t_free)]
PROCS = {
    'transport_greenshields_fit': greenshields_fit,
    'transport_underwood_fit': underwood_fit,
    'transport_greenberg_fit': greenberg_fit,
    'transport_underwood_capacity': underwood_capacity,
    'transport_greenshields_capacity': greenshields_capacity,
    'transport_greenberg_capacity': greenberg_capacity,
    'transport_greenshields_speed_at_flow': speed_at_flow,
    'transport_greenshields_shockwave': gs_shock,
    'transport_shockwave_speed': shock,
    'transport_poisson_arrivals': poisson,
    'transport_headway_probability': headway,
    'transport_interval_queue': interval_queue,
    'transport_bottleneck_queue': bottleneck,
    'transport_travel_time_reliability': reliability,
}
)PY";

TEST(TrafficFlowProcedures, AgreeWithPythonTranscription) {
  // Sixty rounds of fourteen requests, one for each procedure, make 840 cases at ordinary
  // magnitudes.
  const std::vector<compute_oracle::Case> cases = random_cases(14, 60, false);
  const compute_oracle::Tally tally = compute_oracle::expect_agrees_with_python(kTranscription, cases, 0.0);
  // Both sides of the checks are exercised.
  EXPECT_GT(tally.solved, 600);
  // Without these lower limits, a change to random_cases that made nearly every request valid, or
  // nearly every one refused, could still agree with Python while testing little.
  EXPECT_GT(tally.refused, 60);
}

// Whether every number of a response's values is there (a non-finite one
// is written as null).
bool all_numbers_finite(const json::Value& v) {
  // The walk goes down into lists such as queue and served, so a single null entry inside one is
  // found. A value without items, such as a number or the direction text, skips the loop and
  // counts as present.
  if (v.is_null()) return false;
  for (const json::Value& item : v.items()) {
    if (!all_numbers_finite(item)) return false;
  }
  return true;
}

// Valid inputs of any size answer with results or the procedures' own
// messages: never an internal error, never a crash; outside the doubles'
// range an output is refused as out of scope.
TEST(TrafficFlowProcedures, RandomInputsNeverFailInternally) {
  // The ordinary and the wide runs use different seeds and send 2100 requests each.
  for (bool wide : {false, true}) {
    for (const compute_oracle::Case& c : random_cases(wide ? 99 : 41, 150, wide)) {
      const std::string request = compute_oracle::request_text(c.key, c.inputs);
      const std::string response = engine::compute_json(request);
      json::ParseError err;
      const std::optional<json::Value> v = json::parse(response, &err);
      // The parse result is read just below, so the test has to stop here if the response is not
      // valid JSON; the raw text is printed in that case.
      ASSERT_TRUE(v.has_value()) << response;
      const std::string outcome = v->find("outcome")->text();
      // OUT_OF_SCOPE is accepted only for wide magnitudes. At ordinary ones an output outside the
      // range of a double would itself be an error, so there the answer has to be a result or a
      // message about the input.
      EXPECT_TRUE(outcome == "SOLVED" || outcome == "INVALID_INPUT" || (wide && outcome == "OUT_OF_SCOPE"))
          << request << "\n" << response;
      if (outcome == "SOLVED") {
        // A solved outcome alone is not enough, since a non-finite number would still arrive as
        // null under it.
        EXPECT_TRUE(all_numbers_finite(*v->find("values"))) << request << "\n" << response;
      }
    }
  }
}

}  // namespace
