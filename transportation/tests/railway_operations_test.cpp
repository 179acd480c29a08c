// The railway procedures through the compute entry: every worked value and
// message, the working precision put back on every path out of the two
// integrating procedures (the work limit included), and a differential run
// against a python3 transcription, whose integrals are mpmath's at 25
// digits, over random trains in varied units.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/budget.h"
#include "model-test-support/compute_oracle.h"
#include "procedures/railway_operations.h"
#include "runtime/pymp.h"
#include "runtime/pympf.h"

namespace {

using compute_oracle::compute_brief;
using compute_oracle::expect_worked;
using procedures::Num;

// These keys are also the keys of PROCS in the python transcription below, so a procedure renamed
// here must be renamed there too, or the differential run has nothing to compare it with.
const char* const kRunning = "transport_train_running_time";
const char* const kHeadway = "transport_rail_station_headway";
const char* const kBraking = "transport_train_braking_distance";
const char* const kAcceleration = "transport_train_acceleration";

// This train is used again in the precision test, where the same inputs appear as plain SI doubles
// (120 km/h as 33.333333333333336) next to the same two answers. A change here has to be made in
// all of those places.
const char* const kBrakingExample =
    R"("m":"400 t","v1":"120 km/h","F_b":"320 kN","A":"6 kN","B":"180 N*s/m","C":"10.368 N*s^2/m^2")";
// Quantities with a unit and bare SI numbers are mixed on purpose of the same request: A, B and C
// are plain numbers here, while the braking example spells out their units.
const char* const kAccelerationExample =
    R"("m":"400 t","v1":"0 km/h","v2":"100 km/h","F_max":"150 kN","P":"4000 kW","A":6000,"B":180,"C":10.368)";

// The profile depends on whether the distances to reach v_max and to stop from it fit into D
// together. For 80 km/h they are 246.9 m and 205.8 m, well within 1500 m, so T = 67.5 + 11.11 +
// 9.26 = 87.87 s. At 100 km/h they need about 868 m, more than 600 m, so the train peaks at sqrt(2
// * 600 * 0.8 * 1 / 1.8) = 23.09 m/s and brakes at once.
TEST(TrainRunningTime, WorkedValuesAndMessages) {
  expect_worked({
      {kRunning, R"("D":"1.5 km","v_max":"80 km/h","a":"1 m/s^2","b":"1.2 m/s^2")",
       R"(T=87.8703703704;v_peak=22.2222222222;profile="accelerate-cruise-brake";)"},
      {kRunning, R"("D":600,"v_max":"100 km/h","a":0.8,"b":1)",
       R"(T=51.9615242271;v_peak=23.0940107676;profile="accelerate-brake";)"},
      // Exactly room enough to reach the line speed: the cruising form.
      {kRunning, R"("D":100,"v_max":10,"a":1,"b":1)", R"(T=20.0;v_peak=10.0;profile="accelerate-cruise-brake";)"},
      {kRunning, R"("D":20,"v_max":10,"a":1,"b":1)", R"(T=8.94427191;v_peak=4.472135955;profile="accelerate-brake";)"},
      {kRunning, R"("D":0,"v_max":10,"a":1,"b":1)", "!D must be positive"},
      {kRunning, R"("D":100,"v_max":10,"a":1,"b":-1)", "!b must be positive"},
  });
}

// The headway is t_d plus the time to clear L_t + s_m plus v / b. In the first case 200 m is
// cleared while still accelerating (22.22 m/s would take 246.9 m), so h = 30 + sqrt(2 * 200 / 1) +
// 20.20 = 70.20 s. In the second, 10 m/s is reached after 50 m, so clearing takes 5 + 20 = 25 s
// and h = 64.09 s. Leaving out s_m counts as 0, and a bad v is reported before a bad t_d.
TEST(RailStationHeadway, WorkedValuesAndMessages) {
  expect_worked({
      {kHeadway, R"("v":"80 km/h","a":1,"b":1.1,"L_t":150,"t_d":30,"s_m":50)",
       "h=70.202020202;trains_per_h=51.2805755396;"},
      // The leaving train reaches the line speed before it clears.
      {kHeadway, R"("v":10,"a":1,"b":1.1,"L_t":150,"t_d":30,"s_m":50)", "h=64.0909090909;trains_per_h=56.170212766;"},
      {kHeadway, R"("v":"60 km/h","a":1.2,"b":1,"L_t":75,"t_d":"20 s")", "h=47.8470065542;trains_per_h=75.2398166419;"},
      {kHeadway, R"("v":10,"a":1,"b":1.1,"L_t":150,"t_d":0,"s_m":0)", "h=29.0909090909;trains_per_h=123.75;"},
      {kHeadway, R"("v":10,"a":1,"b":1.1,"L_t":150,"t_d":-1,"s_m":0)", "!t_d must not be negative"},
      {kHeadway, R"("v":10,"a":1,"b":1.1,"L_t":150,"t_d":30,"s_m":-5)", "!s_m must not be negative"},
      {kHeadway, R"("v":0,"a":1,"b":1.1,"L_t":150,"t_d":-1)", "!v must be positive"},
      {kHeadway, R"("v":10,"a":0,"b":1.1,"L_t":150,"t_d":30)", "!a must be positive"},
      {kHeadway, R"("v":10,"a":1,"b":1.1,"L_t":0,"t_d":30)", "!L_t must be positive"},
  });
}

// Requests with two bad inputs fix the order of the checks: F_b is named before A, and A before B.
// In the downgrade refusal, gravity on a grade of -0.05 pulls 400 t with about 196 kN against a
// braking force of 1 kN, so the net retarding force is negative and no stopping distance exists.
TEST(TrainBraking, WorkedValuesAndMessages) {
  expect_worked({
      {kBraking, kBrakingExample, "S=701.698286147;t=42.4728683905;"},
      {kBraking, R"("m":"1200 t","v1":"90 km/h","F_b":"600 kN","A":14000,"B":360,"C":15.552,"G":-0.008,"v2":"30 km/h")",
       "S=664.541799356;t=39.9643183673;"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":6000,"B":180,"C":10.368,"v2":20)",
       "!the final speed must be below the initial speed"},
      {kBraking, R"("m":400000,"v1":20,"F_b":1000,"A":0,"B":0,"C":0,"G":-0.05)",
       "!the train does not slow down on this downgrade with this braking force"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":6000,"B":-1,"C":10.368)", "!B must not be negative"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":-6000,"B":-1,"C":10.368)", "!A must not be negative"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":6000,"B":180,"C":-1)", "!C must not be negative"},
      {kBraking, R"("m":400000,"v1":20,"F_b":0,"A":-1,"B":180,"C":10.368)", "!F_b must be positive"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":6000,"B":180,"C":10.368,"v2":-1)", "!v2 must not be negative"},
      {kBraking, R"("m":400000,"v1":20,"F_b":320000,"A":6000,"B":180,"C":10.368,"gamma":0)",
       "!gamma must be positive"},
  });
}

// The refusals separate three causes. With v2 = 0 the sign check answers before the comparison
// with v1. In the resistance case the drag at 30 m/s is 60000 + 54000 + 90000 = 204000 N, while 4
// MW gives only 133333 N there, so the train can never reach v2.
TEST(TrainAcceleration, WorkedValuesAndMessages) {
  expect_worked({
      // The corner speed 26.67 m/s lies inside the range: three points.
      {kAcceleration, kAccelerationExample, "t=86.5875384958;d=1222.69194342;"},
      {kAcceleration,
       R"("m":"1500 t","v1":"20 km/h","v2":"80 km/h","F_max":"400 kN","P":"6000 kW","A":18000,"B":432,"C":15.552,"G":0.005)",
       "t=105.135595834;d=1555.69198322;"},
      {kAcceleration, R"("m":400000,"v1":10,"v2":10,"F_max":150000,"P":4e6,"A":6000,"B":180,"C":10.368)",
       "!the final speed must exceed the initial speed"},
      {kAcceleration, R"("m":400000,"v1":10,"v2":0,"F_max":150000,"P":4e6,"A":6000,"B":180,"C":10.368)",
       "!v2 must be positive"},
      {kAcceleration, R"("m":400000,"v1":0,"v2":30,"F_max":150000,"P":4e6,"A":60000,"B":1800,"C":100)",
       "!the tractive effort does not exceed the resistance up to the final speed"},
      {kAcceleration, R"("m":400000,"v1":-1,"v2":30,"F_max":150000,"P":4e6,"A":6000,"B":180,"C":10.368)",
       "!v1 must not be negative"},
      {kAcceleration, R"("m":400000,"v1":0,"v2":30,"F_max":150000,"P":4e6,"A":6000,"B":180,"C":-10)",
       "!C must not be negative"},
  });
}

// The corner speed at or beyond v2, or at v1, is no point of the path: the
// answers are those of the plain two-point integral, which the python
// transcription below confirms for random trains; here the boundaries.
TEST(TrainAcceleration, CornerSpeedOnTheEdgesOfTheRange) {
  // P / F_max = 20 m/s exactly.
  const std::string at_end = compute_brief(
      kAcceleration, R"("m":400000,"v1":5,"v2":20,"F_max":150000,"P":3e6,"A":6000,"B":180,"C":10.368)");
  // This corner speed is 3.3e6 / 150000 = 22 m/s, beyond v2, so the extra power must not show in
  // the answer.
  const std::string beyond = compute_brief(
      kAcceleration, R"("m":400000,"v1":5,"v2":20,"F_max":150000,"P":3.3e6,"A":6000,"B":180,"C":10.368)");
  // Below the corner the effort is F_max whatever P is: the same answer.
  EXPECT_EQ(at_end, beyond);
  // Two equal refusals would satisfy the comparison above as well, so the text must also start as
  // an answer does.
  EXPECT_EQ(at_end.rfind("t=", 0), 0u) << at_end;
  // The corner is again 20 m/s but now equals v1: the effort is P / v over the whole range, and
  // splitting there would add an interval of zero width.
  const std::string at_start = compute_brief(
      kAcceleration, R"("m":400000,"v1":20,"v2":25,"F_max":150000,"P":3e6,"A":6000,"B":180,"C":10.368)");
  EXPECT_EQ(at_start.rfind("t=", 0), 0u) << at_start;
}

// The working precision belongs to the caller: after a success, a refusal,
// or an integration stopped by the work limit, it is what it was, and the
// next computation on the thread gives the exact answer.
TEST(TrainIntegration, WorkingPrecisionIsPutBackOnEveryPath) {
  pymp::PrecisionGuard outer;
  // At the default precision, a procedure that reset to the default instead of to the saved value
  // would go unnoticed; 200 tells the two apart.
  pymp::restore_precision(200);  // a caller's own precision, not the default
  const std::string braking_answer = "S=701.698286147;t=42.4728683905;";
  const std::string acceleration_answer = "t=86.5875384958;d=1222.69194342;";

  EXPECT_EQ(compute_brief(kBraking, kBrakingExample), braking_answer);
  EXPECT_EQ(pympf::work_precision(), 200u);
  // Equal speeds are refused whatever the other inputs are, which covers the path that returns
  // without integrating.
  EXPECT_EQ(compute_brief(kAcceleration, R"("m":400000,"v1":10,"v2":10,"F_max":1,"P":1,"A":0,"B":0,"C":0)"),
            "!the final speed must exceed the initial speed");
  EXPECT_EQ(pympf::work_precision(), 200u);

  // The procedures are called directly from here on, so that the error itself can be inspected.
  // Nothing converts units or fills in omitted inputs on this route: all values are SI, and the
  // grade, gamma and the final speed are written out.
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  auto braking = [&] {
    return procedures::transport_train_braking_distance(f(400000), f(33.333333333333336), f(320000), f(6000), f(180),
                                                        f(10.368), f(0.0), f(1.06), f(0.0));
  };
  // The argument order differs from braking: v2 follows v1 directly, and gamma comes last.
  auto acceleration = [&] {
    return procedures::transport_train_acceleration(f(400000), f(0.0), f(27.77777777777778), f(150000), f(4e6),
                                                    f(6000), f(180), f(10.368), f(0.0), f(1.08));
  };
  using Run = std::function<py::PyResult<py::Value>()>;
  // Each lambda has its own type, so both are wrapped in Run to share one list.
  for (const Run& run : {Run(braking), Run(acceleration)}) {
    // The whole run's work, then a limit half way: inside the integrations,
    // which are nearly all of it.
    const uint64_t start = py::WorkBudget::count();
    ASSERT_TRUE(run().ok());
    // The counter keeps running across computations, so the cost of one run is a difference of two
    // readings.
    const uint64_t work = py::WorkBudget::count() - start;
    // A cheap run would make the limits below nearly coincide; above 1000 units, a quarter of the
    // work is still far more than the fixed 10.
    EXPECT_GT(work, 1000u);
    // The limits stop the run near its start, at a quarter, at half way, and one unit short of
    // finishing.
    for (uint64_t allowed : {uint64_t{10}, work / 4, work / 2, work - 1}) {
      const uint64_t saved_limit = py::WorkBudget::limit();
      // The limit is compared with the running total, not with the work of one call, so the
      // allowance is added to the present count.
      py::WorkBudget::set_limit(py::WorkBudget::count() + allowed);
      py::PyResult<py::Value> stopped = run();
      // The limit and the exhausted mark are reset before any assertion, because a failing ASSERT
      // leaves the test at once and would hand the tiny limit on to later computations.
      py::WorkBudget::set_limit(saved_limit);
      py::WorkBudget::clear_exhausted();
      ASSERT_TRUE(stopped.is_error()) << allowed;
      // The exact error is compared so that a failure for some other reason does not pass for a
      // stop by the limit.
      EXPECT_EQ(stopped.error().debug(), "Unsupported(\"work limit\")") << allowed;
      EXPECT_EQ(pympf::work_precision(), 200u) << allowed;
    }
  }
  // After eight stopped runs the answers must still match to the last digit, which would show any
  // state left behind by an interrupted integration.
  EXPECT_EQ(compute_brief(kBraking, kBrakingExample), braking_answer);
  EXPECT_EQ(compute_brief(kAcceleration, kAccelerationExample), acceleration_answer);
  EXPECT_EQ(pympf::work_precision(), 200u);
}

// Checks run in the same order as in the procedures, since the first failing one decides the
// message. Resistance never falls with speed and tractive effort never rises, so the net force is
// smallest at v2 in both integrals and testing it there covers the range. Acceleration asks for a
// margin of 1e-9 * F_max because the integrand grows without bound as that force nears zero. The
// corner speed is passed to quad as a break point, as the effort has a kink there.
const char* const kTranscription = R"PY(
import mpmath
def running(D, v_max, a, b):
    pos({'D': D, 'v_max': v_max, 'a': a, 'b': b})
    d_a = v_max * v_max / (2 * a); d_b = v_max * v_max / (2 * b)
    if d_a + d_b <= D:
        return [clean(D / v_max + v_max / (2 * a) + v_max / (2 * b)), clean(v_max), 'accelerate-cruise-brake']
    v_p = math.sqrt(2 * D * a * b / (a + b))
    return [clean(v_p / a + v_p / b), clean(v_p), 'accelerate-brake']
def headway(v, a, b, L_t, t_d, s_m=0.0):
    pos({'v': v, 'a': a, 'b': b, 'L_t': L_t}); nonneg({'t_d': t_d, 's_m': s_m})
    L = L_t + s_m; reach = v * v / (2 * a)
    t_clear = math.sqrt(2 * L / a) if L <= reach else v / (2 * a) + L / v
    h = t_d + t_clear + v / b
    return [clean(h), clean(3600 / h)]
def davis(A, B, C):
    nonneg({'A': A, 'B': B, 'C': C})
    return lambda v: (A + B * v) + (C * v) * v
def integrals(f1, f2, points):
    mpmath.mp.dps = 40
    return clean(float(mpmath.quad(f1, points))), clean(float(mpmath.quad(f2, points)))
def braking(m, v1, F_b, A, B, C, G=0.0, gamma=1.06, v2=0.0):
    pos({'m': m, 'v1': v1, 'F_b': F_b, 'gamma': gamma}); nonneg({'v2': v2}); fin({'G': G}); grades({'G': G})
    req(v2 < v1, 'the final speed must be below the initial speed')
    R = davis(A, B, C)
    W = m * g * math.sin(math.atan(G))
    F = lambda v: F_b + R(v) + W
    req(0 < F(v2), 'the train does not slow down on this downgrade with this braking force')
    return integrals(lambda v: gamma * m * v / F(v), lambda v: gamma * m / F(v), [v2, v1])
def acceleration(m, v1, v2, F_max, P, A, B, C, G=0.0, gamma=1.08):
    pos({'m': m, 'v2': v2, 'F_max': F_max, 'P': P, 'gamma': gamma}); nonneg({'v1': v1}); fin({'G': G}); grades({'G': G})
    req(v1 < v2, 'the final speed must exceed the initial speed')
    R = davis(A, B, C)
    W = m * g * math.sin(math.atan(G))
    v_b = P / F_max
    F = lambda v: ((F_max if v <= v_b else P / v) - R(v)) - W
    req(1e-9 * F_max < F(v2) and 0 < F(v1), 'the tractive effort does not exceed the resistance up to the final speed')
    points = [v1] + ([v_b] if v1 < v_b < v2 else []) + [v2]
    return integrals(lambda v: gamma * m / F(v), lambda v: gamma * m * v / F(v), points)
PROCS = {
    'transport_train_running_time': running,
    'transport_rail_station_headway': headway,
    'transport_train_braking_distance': braking,
    'transport_train_acceleration': acceleration,
}
)PY";

// Each of the 60 rounds adds one case per procedure, giving 120 closed-form and 120 integrated
// cases. The ranges are chosen so that valid and refused trains both occur.
TEST(RailwayOperations, AgreeWithPythonTranscription) {
  // All cases draw from this one sequence, so adding, removing or moving a draw changes every
  // later case and can shift the tallies checked at the end.
  compute_oracle::Draw d(17);
  // The two groups are kept apart because they are compared with different tolerances.
  std::vector<compute_oracle::Case> closed, integrated;
  for (int i = 0; i < 60; ++i) {
    closed.push_back({kRunning,
                     {{"D", d.quantity(d.one_in(10) ? -d.uniform(0, 100) : d.uniform(50, 5000), "length")},
                      {"v_max", d.quantity(d.uniform(5, 90), "speed")},
                      {"a", d.quantity(d.uniform(0.2, 1.5), "acceleration")},
                      {"b", d.quantity(d.uniform(0.3, 1.5), "acceleration")}}});
    compute_oracle::Inputs headway = {{"v", d.quantity(d.uniform(3, 50), "speed")},
                                      {"a", d.quantity(d.uniform(0.2, 1.5), "acceleration")},
                                      {"b", d.quantity(d.uniform(0.3, 1.5), "acceleration")},
                                      {"L_t", d.quantity(d.uniform(20, 400), "length")},
                                      {"t_d", d.quantity(d.one_in(10) ? -d.uniform(0, 5) : d.uniform(0, 120), "time")}};
    // Optional inputs are left out in part of the cases, so that the defaults are compared with
    // those of the transcription as well.
    if (!d.one_in(3)) headway.emplace_back("s_m", d.quantity(d.uniform(0, 200), "length"));
    closed.push_back({kHeadway, headway});

    // The mass, resistance and grade are drawn once and shared by the braking and the acceleration
    // case of this round.
    const double m = d.uniform(5e4, 3e6);
    const double A = d.uniform(0, 3e4), B = d.uniform(0, 600), C = d.uniform(0, 25);
    const double G = d.uniform(-0.04, 0.04);
    const double v1 = d.uniform(5, 90);
    // The braking force scales with the mass, giving 0.02 to 1.2 N per kg. A downgrade of 0.04
    // pulls with about 0.39 N per kg, so weak brakes on steep grades reach the refusal for a train
    // that does not slow down.
    compute_oracle::Inputs braking = {{"m", d.quantity(m, "mass")},
                                      {"v1", d.quantity(v1, "speed")},
                                      {"F_b", d.quantity(m * d.uniform(0.02, 1.2), "force")},
                                      {"A", d.quantity(d.one_in(15) ? -A : A, "force")},
                                      {"B", d.quantity(B, "davis_b")},
                                      {"C", d.quantity(C, "davis_c")}};
    if (!d.one_in(3)) braking.emplace_back("G", d.quantity(G, "grade"));
    if (d.one_in(2)) braking.emplace_back("gamma", d.quantity(d.uniform(1.0, 1.15), "number"));
    // A factor up to 1.1 puts about one in eleven of the drawn final speeds above v1, which must
    // be refused.
    if (d.one_in(2)) braking.emplace_back("v2", d.quantity(v1 * d.uniform(0, 1.1), "speed"));
    integrated.push_back({kBraking, braking});

    const double F_max = m * d.uniform(0.05, 0.5);
    // P is F_max times 5 to 60, so the corner speed P / F_max covers the same 5 to 60 m/s as v2
    // and falls inside the range in some cases and outside in others. As v1 goes up to 30 m/s,
    // some cases also have v1 above v2.
    compute_oracle::Inputs acceleration = {{"m", d.quantity(m, "mass")},
                                           {"v1", d.quantity(d.one_in(4) ? 0.0 : d.uniform(0, 30), "speed")},
                                           {"v2", d.quantity(d.uniform(5, 60), "speed")},
                                           {"F_max", d.quantity(F_max, "force")},
                                           {"P", d.quantity(F_max * d.uniform(5, 60), "power")},
                                           {"A", d.quantity(A, "force")},
                                           {"B", d.quantity(B, "davis_b")},
                                           {"C", d.quantity(C, "davis_c")}};
    if (!d.one_in(3)) acceleration.emplace_back("G", d.quantity(G, "grade"));
    if (d.one_in(2)) acceleration.emplace_back("gamma", d.quantity(d.uniform(1.0, 1.15), "number"));
    integrated.push_back({kAcceleration, acceleration});
  }
  // Closed formulas do the same double arithmetic on both sides, so the tolerance is zero.
  // Regrouping a sum in either version can break the agreement.
  const compute_oracle::Tally c = compute_oracle::expect_agrees_with_python(kTranscription, closed, 0.0);
  // These floors keep the run meaningful: without them, agreement on nothing but refusals, or on
  // nothing but answers, would pass.
  EXPECT_GT(c.solved, 90);
  EXPECT_GT(c.refused, 5);
  const compute_oracle::Tally i =
      compute_oracle::expect_agrees_with_python(kTranscription, integrated, compute_oracle::kIntegralTolerance);
  // The floor for solved cases is lower than for the closed forms and that for refusals higher,
  // because speed order, grade and resistance give these trains more ways to be refused.
  EXPECT_GT(i.solved, 50);
  EXPECT_GT(i.refused, 15);
}

}  // namespace
