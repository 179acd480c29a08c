// The vehicle-performance procedures (and braking with air resistance)
// through the compute entry: every worked value and message, the order of
// the checks, the working precision put back on every path out of the
// integration under power, and a differential run against a python3
// transcription (integrals by mpmath) over random vehicles in varied units.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/budget.h"
#include "model-test-support/compute_oracle.h"
#include "procedures/vehicle_performance.h"
#include "procedures/vehicle_support.h"
#include "runtime/pymp.h"
#include "runtime/pympf.h"

namespace {

using compute_oracle::compute_brief;
using compute_oracle::expect_worked;
using procedures::Num;

// Used, like kNaN, only in CallsThatCoercionNeverMakes, where the procedures are called directly
// with numbers that are not finite.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// These names are also the keys of PROCS at the end of kTranscription, so renaming a procedure
// means changing the string in both places.
const char* const kResistance = "transport_vehicle_resistance";
const char* const kTopSpeed = "transport_top_speed";
const char* const kCoast = "transport_coast_down";
const char* const kAirBraking = "transport_braking_with_air_resistance";
const char* const kTraction = "transport_traction_limited_acceleration";
const char* const kGap = "transport_safe_following_gap";
const char* const kOvertaking = "transport_overtaking_manoeuvre";
const char* const kAccelDistance = "transport_acceleration_distance";
const char* const kUnderPower = "transport_acceleration_under_power";

TEST(RoadLoad, WorkedValuesAndMessages) {
  // Each row holds a procedure name, the JSON members of its inputs without the outer braces, and
  // the expected text. A leading "!" marks an expected error message instead of results. "27.7778
  // m/s" and "100 km/h" are separate rows because they differ slightly as numbers, and the digits
  // of F_aero show it.
  expect_worked({
      {kResistance, R"("m":"1500 kg","v":"27.7778 m/s","C_D":0.3,"A":"2.2 m^2")",
       "F_roll=220.725;F_aero=305.556044445;F_grade=0.0;F_total=526.281044445;P=14618.9295964;P_kW=14.6189295964;"},
      {kResistance, R"("m":1500,"v":"100 km/h","C_D":0.3,"A":2.2)",
       "F_roll=220.725;F_aero=305.555555556;F_grade=0.0;F_total=526.280555556;P=14618.904321;P_kW=14.618904321;"},
      {kResistance, R"("m":"20 t","v":"80 km/h","C_D":0.6,"A":9,"f_r":0.008,"G":0.0003)",
       "F_roll=1569.59992937;F_aero=1600.0;F_grade=58.8599973513;F_total=3228.45992672;P=71743.5539271;P_kW=71.7435539271;"},
      {kResistance, R"("m":1500,"v":0,"C_D":0.3,"A":2.2)",
       "F_roll=220.725;F_aero=0.0;F_grade=0.0;F_total=220.725;P=0.0;P_kW=0.0;"},
      // Downhill steeper than rolling resistance and drag: everything negative.
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"G":-0.1)",
       "F_roll=219.629583809;F_aero=39.6;F_grade=-1464.19722539;F_total=-1204.96764158;P=-12049.6764158;P_kW=-12.0496764158;"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"f_r":0.1,"G":0.3)",
       "F_roll=1409.4413787;F_aero=39.6;F_grade=4228.32413611;F_total=5677.36551481;P=56773.6551481;P_kW=56.7736551481;"},
      {kResistance, R"("m":1500,"v":-1,"C_D":0.3,"A":2.2)", "!the speed must be zero or positive"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"f_r":0.11)",
       "!the rolling resistance coefficient must lie between 0 and 0.1"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"f_r":-0.01)",
       "!the rolling resistance coefficient must lie between 0 and 0.1"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"G":0.31)", "!the grade must lie between -30% and 30%"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"G":"-31 %")", "!the grade must lie between -30% and 30%"},
      // A negative drag coefficient before a negative speed.
      {kResistance, R"("m":1500,"v":-1,"C_D":-0.3,"A":2.2)", "!C_D must be positive"},
      {kResistance, R"("m":1500,"v":10,"C_D":0.3,"A":2.2,"rho":0)", "!rho must be positive"},
  });
}

// The top speed is the root of k v^3 + R v - P_e, with k = rho C_D A / 2, R the rolling and grade
// force and P_e = eta P. In the first row k = 0.396 and R = 220.725, and at 60.27 m/s the drag
// takes about 86.7 kW and rolling about 13.3 kW, which uses up the 100 kW.
TEST(TopSpeed, WorkedValuesAndMessages) {
  // With 1 W the root exists but is about 1 / 220.725 = 0.0045 m/s. Anything not above 0.5 m/s is
  // reported as no steady top speed. The last row has both P = 0 and eta = 2, and pins that the
  // sign of P is checked before the range of eta.
  expect_worked({
      {kTopSpeed, R"("m":"1500 kg","P":"100 kW","C_D":0.3,"A":"2.2 m^2")", "v_max=60.2702125482;v_max_kmh=216.972765173;"},
      {kTopSpeed, R"("m":20000,"P":300000,"C_D":0.6,"A":9,"f_r":0.008,"G":0.0002,"eta":0.9)",
       "v_max=39.8999180785;v_max_kmh=143.639705083;"},
      // Downhill: R < 0 starts the bracket at the residual's minimum.
      {kTopSpeed, R"("m":1500,"P":100000,"C_D":0.3,"A":2.2,"G":-0.3)", "v_max=111.402386989;v_max_kmh=401.048593162;"},
      {kTopSpeed, R"("m":1500,"P":100000,"C_D":0.3,"A":2.2,"eta":1.5)", "!the drivetrain efficiency must lie in (0, 1]"},
      {kTopSpeed, R"("m":1500,"P":100000,"C_D":0.3,"A":2.2,"eta":0)", "!the drivetrain efficiency must lie in (0, 1]"},
      {kTopSpeed, R"("m":1500,"P":100000,"C_D":0.3,"A":2.2,"f_r":0.2)", "!need 0 <= f_r <= 0.1 and |G| <= 0.3"},
      {kTopSpeed, R"("m":1500,"P":100000,"C_D":0.3,"A":2.2,"G":0.5)", "!need 0 <= f_r <= 0.1 and |G| <= 0.3"},
      {kTopSpeed, R"("m":1500,"P":"1 W","C_D":0.3,"A":2.2)",
       "!no steady top speed (the power does not overcome the resistance)"},
      {kTopSpeed, R"("m":1500,"P":0,"C_D":0.3,"A":2.2,"eta":2)", "!P must be positive"},
  });
}

// Coasting and braking share one closed form, in which a constant force F0 and a drag K v^2 slow
// the vehicle. For the coast from 100 km/h to rest, F0 = 1400 * 9.81 * 0.012 = 164.808 and K =
// 0.4224, so d = 1400 / (2 K) * ln(1 + K v1^2 / F0), about 1808 m. Results are listed as t, d for
// coasting but as S, t for braking.
TEST(SlowingDown, WorkedValuesAndMessages) {
  // With the default f_r of 0.012, a grade of -0.02 outpulls the rolling resistance, F0 turns
  // negative and the coast is refused. The row with v2 = -1 and f_r = -1 fixes which of two bad
  // inputs is named first. For braking, eta = 1 is accepted and 1.01 is not, while eta = 0 is
  // caught earlier by the sign check.
  expect_worked({
      {kCoast, R"("m":1400,"v1":"27.7778 m/s","v2":"16.6667 m/s","C_D":0.32,"A":2.2)",
       "t=42.2500277934;d=917.247502842;"},
      {kCoast, R"("m":1400,"v1":"100 km/h","v2":"60 km/h","C_D":0.32,"A":2.2)", "t=42.2501297979;d=917.248498508;"},
      {kCoast, R"("m":1800,"v1":"80 km/h","v2":"20 km/h","C_D":0.38,"A":2.5,"f_r":0.015,"G":0.01)",
       "t=54.1059950857;d=717.140524841;"},
      {kCoast, R"("m":1400,"v1":"100 km/h","v2":0,"C_D":0.32,"A":2.2)", "t=159.850912549;d=1808.20227977;"},
      {kCoast, R"("m":1400,"v1":20,"v2":20,"C_D":0.32,"A":2.2)", "!the final speed must be below the initial speed"},
      {kCoast, R"("m":1400,"v1":20,"v2":10,"C_D":0.32,"A":2.2,"G":-0.02)",
       "!rolling resistance plus grade must retard the vehicle (F0 > 0)"},
      {kCoast, R"("m":1400,"v1":20,"v2":-1,"C_D":0.32,"A":2.2,"f_r":-1)", "!f_r must not be negative"},
      {kCoast, R"("m":1400,"v1":20,"v2":10,"C_D":0.32,"A":2.2,"gamma":0)", "!gamma must be positive"},
      {kAirBraking, R"("m":1500,"v1":"33.3333 m/s","mu":0.7,"C_D":0.35,"A":2.2,"f_r":0.012,"eta":0.95)",
       "S=84.8293286498;t=5.13281854785;"},
      {kAirBraking, R"("m":1500,"v1":"120 km/h","mu":0.7,"C_D":0.35,"A":2.2,"f_r":0.012,"eta":0.95)",
       "S=84.829494117;t=5.13282351187;"},
      {kAirBraking, R"("m":2000,"v1":"100 km/h","mu":0.5,"C_D":0.4,"A":2.6,"G":-0.03,"v2":"30 km/h")",
       "S=75.4845928514;t=4.19776049664;"},
      {kAirBraking, R"("m":1500,"v1":30,"mu":0.7,"C_D":0.35,"A":2.2,"eta":1)", "S=65.8895222576;t=4.42143077319;"},
      {kAirBraking, R"("m":1500,"v1":30,"mu":0.7,"C_D":0.35,"A":2.2,"eta":1.01)",
       "!the braking efficiency must not exceed 1"},
      {kAirBraking, R"("m":1500,"v1":30,"mu":0.7,"C_D":0.35,"A":2.2,"eta":0)", "!eta must be positive"},
      {kAirBraking, R"("m":1500,"v1":30,"mu":0.1,"C_D":0.35,"A":2.2,"G":-0.3)",
       "!the constant retarding force must be positive (the grade is too steep)"},
      {kAirBraking, R"("m":1500,"v1":30,"mu":0.7,"C_D":0.35,"A":2.2,"v2":30)",
       "!the final speed must be below the initial speed"},
  });
}

// For rear drive the load on the driven axle grows with the tractive force, so the force is
// divided by 1 - mu h / L, and mu h must stay below L. Front drive divides by 1 + mu h / L, which
// cannot reach zero, so h = 3 with mu = 1 is refused for the rear axle yet gives a result for the
// front.
TEST(TractionGapOvertaking, WorkedValuesAndMessages) {
  // Holds JSON members without braces, so a row adds more inputs by appending text that starts
  // with a comma. Changing a value here changes the expected numbers of the four rows that use it.
  const std::string car = R"("m":"1500 kg","L":"2.7 m","l_f":"1.1 m","h":"0.55 m","mu":0.8)";
  // Leaving out "drive" must give the same figures as "rear", hence the two equal rows. In the
  // lift-off row the rear axle would need 13775.7 / 0.8 = 17220 N out of a weight of 14715 N,
  // which leaves the front axle a negative load. With equal decelerations the gap is just v t_r,
  // 20 * 1 = 20 m.
  expect_worked({
      {kTraction, car + R"(,"f_r":0.012,"drive":"rear")",
       "F_max=5695.35610619;a_max=3.6791840708;W_f=7595.80486726;W_r=7119.19513274;"},
      {kTraction, car + R"(,"f_r":0.012)", "F_max=5695.35610619;a_max=3.6791840708;W_f=7595.80486726;W_r=7119.19513274;"},
      {kTraction, car + R"(,"f_r":0.012,"drive":"all")", "F_max=11772.0;a_max=7.73028;W_f=6357.97;W_r=8357.03;"},
      {kTraction, car + R"(,"drive":"front")",
       "F_max=5998.47133758;a_max=3.99898089172;W_f=7498.08917197;W_r=7216.91082803;"},
      {kTraction, R"("m":1200,"L":2.5,"l_f":1,"h":0.5,"mu":0.6,"drive":"front")",
       "F_max=3783.85714286;a_max=3.15321428571;W_f=6306.42857143;W_r=5465.57142857;"},
      {kTraction, R"("m":1500,"L":2.7,"l_f":3.1,"h":0.55,"mu":0.8)",
       "!the distance from the front axle to the centre of gravity must be less than the wheelbase"},
      {kTraction, R"("m":1500,"L":2.7,"l_f":1.1,"h":3,"mu":1,"drive":"rear")", "!mu h must be less than the wheelbase"},
      {kTraction, R"("m":1500,"L":2.7,"l_f":1.1,"h":3,"mu":1,"drive":"front")",
       "F_max=4130.52631579;a_max=2.75368421053;W_f=4130.52631579;W_r=10584.4736842;"},
      {kTraction, R"("m":1500,"L":2.7,"l_f":1.1,"h":2.2,"mu":0.8,"f_r":0,"drive":"rear")", "!an axle would lift off"},
      {kTraction, R"("m":1500,"L":2.7,"l_f":1.1,"h":0.55,"mu":0.01,"f_r":0.02,"drive":"all")",
       "!the friction-limited tractive force does not exceed the rolling resistance"},
      // m, h and mu, then f_r, then the wheelbase.
      {kTraction, R"("m":1500,"L":2.7,"l_f":3.1,"h":0.55,"mu":0.8,"f_r":-1)", "!f_r must not be negative"},
      {kTraction, R"("m":1500,"L":-2.7,"l_f":1.1,"h":0,"mu":0.8,"f_r":-1)", "!h must be positive"},
      {kGap, R"("v":"27.7778 m/s","t_r":"1 s","a_l":"8 m/s^2","a_f":"6 m/s^2")", "gap=43.8529286008;"},
      {kGap, R"("v":"100 km/h","t_r":1,"a_l":8,"a_f":6)", "gap=43.8528806584;"},
      // The follower brakes harder: the closest approach is when the speeds
      // are equal, at 4.2 s.
      {kGap, R"("v":"80 km/h","t_r":1.2,"a_l":5,"a_f":7)", "gap=12.6;"},
      {kGap, R"("v":20,"t_r":1,"a_l":5,"a_f":5)", "gap=20.0;"},
      {kGap, R"("v":20,"t_r":0,"a_l":5,"a_f":5)", "!t_r must be positive"},
      {kOvertaking, R"("v":"19.4444 m/s","a":"1.5 m/s^2","s":"60 m")", "t=8.94427191;d=233.916000727;v_f=32.860807865;"},
      {kOvertaking, R"("v":"70 km/h","a":1.5,"s":60)", "t=8.94427191;d=233.91639825;v_f=32.8608523094;"},
      {kOvertaking, R"("v":0,"a":2,"s":40)", "t=6.32455532034;d=40.0;v_f=12.6491106407;"},
      {kOvertaking, R"("v":-1,"a":0,"s":40)", "!v must not be negative"},
      {kOvertaking, R"("v":10,"a":2,"s":0)", "!s must be positive"},
  });
}

// Under power a vehicle moves towards its equilibrium speed from either side and cannot cross it.
// At 20 kW that speed is 31.3946 m/s, so 10 to 20 and 40 to 35 are possible, while 30 to 35 and 40
// to 30 are refused. When slowing, both the net force and the direction of integration are
// reversed, so t and d still come out positive.
TEST(Accelerating, WorkedValuesAndMessages) {
  // At constant acceleration d = (v2^2 - v1^2) / (2 a), so 0 to 30 m/s at 1.5 m/s^2 takes 900 / 3
  // = 300 m and 20 s. That procedure accepts v1 = 0, but the one under power does not, since its
  // driving force eta P / v has no finite value at rest. The limit on eta has no slack: 1 passes
  // and 1.0000001 fails.
  expect_worked({
      {kAccelDistance, R"("v1":"11.1111 m/s","v2":"27.7778 m/s","a":"1.2 m/s^2")", "d=270.062345679;t=13.8889166667;"},
      {kAccelDistance, R"("v1":0,"v2":30,"a":1.5)", "d=300.0;t=20.0;"},
      {kAccelDistance, R"("v1":20,"v2":20,"a":1.5)", "!the final speed must exceed the initial speed"},
      {kAccelDistance, R"("v1":25,"v2":20,"a":1.5)", "!the final speed must exceed the initial speed"},
      {kAccelDistance, R"("v1":10,"v2":20,"a":0)", "!a must be positive"},
      {kAccelDistance, R"("v1":-1,"v2":0,"a":1)", "!v1 must not be negative"},
      {kUnderPower, R"("m":"1500 kg","P":"75 kW","v1":"5.55556 m/s","v2":"27.7778 m/s","C_D":0.32,"A":2.2)",
       "t=8.32026787226;d=162.054137336;"},
      // Above the equilibrium speed of 31.3946 m/s, slowing under power.
      {kUnderPower, R"("m":1500,"P":20000,"v1":40,"v2":35,"C_D":0.32,"A":2.2)", "t=28.2902033565;d=1050.79950329;"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":30,"v2":35,"C_D":0.32,"A":2.2)",
       "!the vehicle cannot go from v1 to v2: its equilibrium speed under this power is 31.3946 m/s"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":40,"v2":30,"C_D":0.32,"A":2.2)",
       "!the vehicle cannot go from v1 to v2: its equilibrium speed under this power is 31.3946 m/s"},
      // The speeds must differ before anything else is asked of them.
      {kUnderPower, R"("m":1500,"P":20000,"v1":40,"v2":40,"C_D":0.32,"A":2.2)", "!the two speeds must differ"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"eta":1)",
       "t=15.3367819191;d=242.909894066;"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"eta":1.0000001)",
       "!the drivetrain efficiency must not exceed 1"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"eta":0)", "!eta must be positive"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"f_r":0)",
       "t=12.3538932881;d=193.810526146;"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"f_r":-0.01)", "!f_r must not be negative"},
      {kUnderPower, R"("m":1500,"P":20000,"v1":0,"v2":20,"C_D":0.32,"A":2.2)", "!v1 must be positive"},
      // Down a grade that outpulls the rolling resistance, F0 < 0: accepted.
      {kUnderPower, R"("m":1500,"P":20000,"v1":10,"v2":20,"C_D":0.32,"A":2.2,"G":-0.05)",
       "t=8.57452919925;d=132.811362185;"},
  });
}

// The equilibrium speed itself is out of reach, and so is anything within
// a relative 1e-9 below it; a little further below computes.
TEST(Accelerating, FinalSpeedAtTheEquilibriumIsRefused) {
  // Wraps a plain double as a procedure argument, so the speeds reach the procedure exactly as
  // computed here, without passing through JSON text.
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  // The vehicle, power, air and road values must be the same as those in under_power below,
  // because v_eq is the equilibrium only for that combination. Inputs that JSON rows may leave out
  // are spelled out here.
  py::PyResult<procedures::Equilibrium> eq =
      procedures::equilibrium_speed(f(1500), f(20000), f(0.32), f(2.2), f(1.2), f(0.015), f(0.0), f(1.0));
  ASSERT_TRUE(eq.ok());
  // The full double is needed. The 31.3946 in the message is rounded to six figures, far too
  // coarse to place a speed a few parts in 1e9 away from the equilibrium.
  const double v_eq = eq.value().v_eq.value().as_float();
  // Starting from 10 m/s, well below the equilibrium, puts every call on the speeding-up side,
  // where v2 has to be less than v_eq * (1 - 1e-9).
  auto under_power = [&](double v2) {
    return procedures::transport_acceleration_under_power(f(1500), f(20000), f(10), f(v2), f(0.32), f(2.2), f(1.2),
                                                          f(0.015), f(0.0), f(1.0), f(1.0));
  };
  // The limit lies about 3.1e-8 m/s below v_eq. The second speed is only about 1.6e-8 m/s below,
  // still inside the margin, and the third is above the equilibrium. All three get the same
  // message, since the margin does not show in six figures.
  for (double v2 : {v_eq, v_eq * (1 - 5e-10), v_eq * (1 + 1e-6)}) {
    py::PyResult<py::Value> r = under_power(v2);
    // ASSERT rather than EXPECT, because the next check reads the error and there is none to read
    // if the call succeeded.
    ASSERT_TRUE(r.is_error()) << v2;
    EXPECT_EQ(r.error().message,
              "the vehicle cannot go from v1 to v2: its equilibrium speed under this power is 31.3946 m/s");
  }
  // Twice the margin, about 6.3e-8 m/s below the equilibrium, must compute. Together with the
  // refusals above this brackets the 1e-9 limit from both sides.
  EXPECT_TRUE(under_power(v_eq * (1 - 2e-9)).ok());
}

TEST(Accelerating, WorkingPrecisionIsPutBackOnEveryPath) {
  pymp::PrecisionGuard outer;
  // The checks below look for exactly 150 after each call, so a precision the integration set for
  // itself and left behind would show up.
  pymp::restore_precision(150);
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  auto run = [&] {
    return procedures::transport_acceleration_under_power(f(1500), f(75000), f(5.55556), f(27.7778), f(0.32), f(2.2),
                                                          f(1.2), f(0.015), f(0.0), f(1.0), f(1.0));
  };
  // The counter is read before and after one full run to learn what the integration costs. The
  // budgets below are cut from that figure, so they follow along when the amount of work changes.
  const uint64_t start = py::WorkBudget::count();
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(pympf::work_precision(), 150u);
  const uint64_t work = py::WorkBudget::count() - start;
  // The four budgets stop the run after 5 units, about a tenth of the way, halfway, and one unit
  // short of the end, so the early exit is taken from different depths. The last one relies on a
  // repeated run costing at least as much as the first. If a result were kept and reused, work - 1
  // would be enough and the run would not stop.
  for (uint64_t allowed : {uint64_t{5}, work / 10, work / 2, work - 1}) {
    const uint64_t saved_limit = py::WorkBudget::limit();
    // The limit is compared with a running total and not with the cost of one call, so the
    // allowance is added to the current count.
    py::WorkBudget::set_limit(py::WorkBudget::count() + allowed);
    py::PyResult<py::Value> stopped = run();
    // The limit and the exhausted state are reset before any assertion. ASSERT_TRUE leaves the
    // test when it fails, and a limit still in force would then stop whatever ran next.
    py::WorkBudget::set_limit(saved_limit);
    py::WorkBudget::clear_exhausted();
    ASSERT_TRUE(stopped.is_error()) << allowed;
    // Running out of work must come back as the Unsupported error and not as a message about the
    // inputs, which would blame the vehicle for a computation that was cut short.
    EXPECT_EQ(stopped.error().debug(), "Unsupported(\"work limit\")") << allowed;
    EXPECT_EQ(pympf::work_precision(), 150u) << allowed;
  }
  // After four interrupted runs, an ordinary calculation through the compute entry must still give
  // the figures of the worked row, and it must leave the precision at 150 as well.
  EXPECT_EQ(compute_brief(kUnderPower, R"("m":1500,"P":75000,"v1":5.55556,"v2":27.7778,"C_D":0.32,"A":2.2)"),
            "t=8.32026787226;d=162.054137336;");
  EXPECT_EQ(pympf::work_precision(), 150u);
}

// What the solver never hands over still gets the support library's words.
TEST(VehiclePerformance, CallsThatCoercionNeverMakes) {
  auto f = [](double x) { return Num(py::Value::from_float(x)); };
  // Each row pairs the result of a direct call with the message it must carry. Comparisons with
  // NaN are false, and infinity passes a test for not being negative, so range checks alone would
  // give the wrong message or none. The message about a finite number has to come first.
  compute_oracle::expect_refused({
      {procedures::transport_vehicle_resistance(f(1500), f(kNaN), f(0.3), f(2.2), f(1.2), f(0.015), f(0)),
       "v must be a finite number"},
      {procedures::transport_top_speed(f(1500), f(1e5), f(0.3), f(2.2), f(1.2), f(0.015), f(kInf), f(1)),
       "G must be a finite number"},
      {procedures::transport_coast_down(f(1400), f(20), f(10), f(0.32), f(2.2), f(1.2), f(0.012), f(kNaN), f(1)),
       "G must be a finite number"},
      {procedures::transport_acceleration_under_power(f(1500), f(2e4), f(10), f(20), f(0.32), f(2.2), f(1.2),
                                                      f(0.015), f(-kInf), f(1), f(1)),
       "G must be a finite number"},
      {procedures::transport_overtaking_manoeuvre(f(kInf), f(1), f(1)), "v must be a finite number"},
  });
}

// Parameter names must match the input names, and the defaults must match those of the C++
// procedures, because the random cases leave out optional inputs. The order of the checks decides
// which message an input with two faults gets. Keep the arithmetic in the order written as well:
// the closed forms are compared at a tolerance of 0.0, and regrouping a product, such as 0.5 * rho
// * C_D * A into rho * C_D * A / 2, can change the last bit.
const char* const kTranscription = R"PY(
import mpmath
def resistance(m, v, C_D, A, rho=1.2, f_r=0.015, G=0.0):
    pos({'m': m, 'C_D': C_D, 'A': A, 'rho': rho}); fin({'v': v, 'f_r': f_r, 'G': G})
    req(0 <= v, 'the speed must be zero or positive')
    req(0 <= f_r <= 0.1, 'the rolling resistance coefficient must lie between 0 and 0.1')
    req(abs(G) <= 0.3, 'the grade must lie between -30% and 30%')
    th = math.atan(G)
    F_roll = f_r * m * g * math.cos(th); F_aero = 0.5 * rho * C_D * A * v * v; F_grade = m * g * math.sin(th)
    F = F_roll + F_aero + F_grade
    return [clean(F_roll), clean(F_aero), clean(F_grade), clean(F), clean(F * v), clean(F * v / 1000.0)]
def top_speed(m, P, C_D, A, rho=1.2, f_r=0.015, G=0.0, eta=1.0):
    pos({'m': m, 'P': P, 'C_D': C_D, 'A': A, 'rho': rho}); fin({'f_r': f_r, 'G': G, 'eta': eta})
    req((0 <= f_r <= 0.1) and (abs(G) <= 0.3), 'need 0 <= f_r <= 0.1 and |G| <= 0.3')
    req(0 < eta <= 1, 'the drivetrain efficiency must lie in (0, 1]')
    th = math.atan(G); k = 0.5 * rho * C_D * A
    R = m * 9.81 * (f_r * math.cos(th) + math.sin(th)); P_e = eta * P
    f = lambda v: k * v ** 3 + R * v - P_e
    lo = math.sqrt(-R / (3 * k)) if R < 0 else 0.0
    hi = max(1.0, 2 * lo, (P_e / k) ** (1 / 3))
    while f(hi) < 0: hi = hi * 2
    a, b = lo, hi
    for _ in range(300):
        mid = 0.5 * (a + b)
        if mid in (a, b): break
        if f(mid) < 0: a = mid
        else: b = mid
    v = 0.5 * (a + b)
    req(0.5 < v, 'no steady top speed (the power does not overcome the resistance)')
    return [clean(v), to_kmh(v)]
def retarding(m, f_r, G, mu, eta):
    th = math.atan(G)
    return m * 9.81 * ((eta * mu + f_r) * math.cos(th) + math.sin(th))
def drag(m, F0, K, gamma, v1, v2):
    x = gamma * m
    d = x / (2 * K) * math.log1p(K * (v1 * v1 - v2 * v2) / (F0 + K * v2 * v2))
    s = math.sqrt(K / F0)
    return d, x / math.sqrt(K * F0) * (math.atan(v1 * s) - math.atan(v2 * s))
def coast(m, v1, v2, C_D, A, rho=1.2, f_r=0.012, G=0.0, gamma=1.0):
    pos({'m': m, 'v1': v1, 'C_D': C_D, 'A': A, 'rho': rho, 'gamma': gamma}); nonneg({'f_r': f_r, 'v2': v2}); fin({'G': G}); grades({'G': G})
    req(v2 < v1, 'the final speed must be below the initial speed')
    F0 = retarding(m, f_r, G, 0.0, 1.0)
    req(0 < F0, 'rolling resistance plus grade must retard the vehicle (F0 > 0)')
    d, t = drag(m, F0, rho * C_D * A / 2, gamma, v1, v2)
    return [clean(t), clean(d)]
def air_braking(m, v1, mu, C_D, A, rho=1.2, f_r=0.01, G=0.0, eta=1.0, gamma=1.04, v2=0.0):
    pos({'m': m, 'v1': v1, 'mu': mu, 'C_D': C_D, 'A': A, 'rho': rho, 'eta': eta, 'gamma': gamma})
    nonneg({'f_r': f_r, 'v2': v2}); frictions({'mu': mu}); fin({'G': G}); grades({'G': G})
    req(v2 < v1, 'the final speed must be below the initial speed')
    req(eta <= 1, 'the braking efficiency must not exceed 1')
    F0 = retarding(m, f_r, G, mu, eta)
    req(0 < F0, 'the constant retarding force must be positive (the grade is too steep)')
    S, t = drag(m, F0, rho * C_D * A / 2, gamma, v1, v2)
    return [clean(S), clean(t)]
def traction(m, L, l_f, h, mu, f_r=0.0, drive='rear'):
    pos({'m': m, 'h': h, 'mu': mu}); frictions({'mu': mu}); nonneg({'f_r': f_r})
    pos({'L': L, 'l_f': l_f})
    req(l_f < L, 'the distance from the front axle to the centre of gravity must be less than the wheelbase')
    W = m * g; l_r = L - l_f
    if drive == 'rear':
        req(mu * h < L, 'mu h must be less than the wheelbase')
        F = mu * W * (l_f - f_r * h) / L / (1 - mu * h / L); W_r = F / mu; W_f = W - W_r
    elif drive == 'front':
        F = mu * W * (l_r + f_r * h) / L / (1 + mu * h / L); W_f = F / mu; W_r = W - W_f
    else:
        F = mu * W; W_r = (W * l_f + (mu * W - f_r * W) * h) / L; W_f = W - W_r
    a_max = (F - f_r * W) / m
    req(0 < a_max, 'the friction-limited tractive force does not exceed the rolling resistance')
    req(0 < W_f and 0 < W_r, 'an axle would lift off')
    return [clean(F), clean(a_max), clean(W_f), clean(W_r)]
def gap(v, t_r, a_l, a_f):
    pos({'v': v, 't_r': t_r, 'a_l': a_l, 'a_f': a_f})
    T_l = v / a_l; T_f = t_r + v / a_f
    def x_l(t):
        s = min(t, T_l); return v * s - a_l * s * s / 2
    def x_f(t):
        if t <= t_r: return v * t
        s = min(t, T_f) - t_r; return v * t_r + v * s - a_f * s * s / 2
    times = [t_r, max(T_l, T_f)]
    if a_l < a_f:
        t_eq = a_f * t_r / (a_f - a_l)
        if t_r < t_eq < min(T_l, T_f): times.append(t_eq)
    return [clean(max([x_f(t) - x_l(t) for t in times]))]
def overtaking(v, a, s):
    nonneg({'v': v}); pos({'a': a, 's': s})
    t = math.sqrt(2 * s / a)
    return [clean(t), clean(v * t + a * t * t / 2), clean(v + a * t)]
def accel_distance(v1, v2, a):
    nonneg({'v1': v1}); pos({'v2': v2, 'a': a})
    req(v1 < v2, 'the final speed must exceed the initial speed')
    return [clean((v2 * v2 - v1 * v1) / (2 * a)), clean((v2 - v1) / a)]
def bisect(f, a, b, n):
    fa = f(a); fb = f(b)
    if fa == 0: return a
    if fb == 0: return b
    req(fa * fb < 0, 'no root in the admissible range')
    for _ in range(n):
        mid = 0.5 * (a + b)
        if mid == a or mid == b: break
        fm = f(mid)
        if fm == 0: return mid
        if (fm < 0) == (fa < 0): a, fa = mid, fm
        else: b = mid
    return 0.5 * (a + b)
def under_power(m, P, v1, v2, C_D, A, rho=1.2, f_r=0.015, G=0.0, eta=1.0, gamma=1.0):
    pos({'m': m, 'P': P, 'v1': v1, 'v2': v2, 'C_D': C_D, 'A': A, 'rho': rho, 'eta': eta, 'gamma': gamma})
    nonneg({'f_r': f_r}); fin({'G': G}); grades({'G': G})
    req(eta <= 1, 'the drivetrain efficiency must not exceed 1')
    req(not (v1 == v2), 'the two speeds must differ')
    K = rho * C_D * A / 2
    F0 = retarding(m, f_r, G, 0.0, 1.0)
    balance = lambda v: eta * P - F0 * v - K * v ** 3
    hi = 1.0
    while 0 < balance(hi): hi = hi * 2
    v_eq = bisect(balance, 0.0, hi, 400)
    lo, hi = min(v1, v2), max(v1, v2)
    ok = (v1 < v2 and hi < v_eq * (1 - 1e-9)) or (v2 < v1 and v_eq * (1 + 1e-9) < lo)
    req(ok, 'the vehicle cannot go from v1 to v2: its equilibrium speed under this power is ' + format(v_eq, '.6g') + ' m/s')
    F = lambda v: eta * P / v - F0 - K * v * v
    mpmath.mp.dps = 40
    t = mpmath.quad(lambda v: gamma * m / F(v), [v1, v2])
    d = mpmath.quad(lambda v: gamma * m * v / F(v), [v1, v2])
    return [clean(float(t)), clean(float(d))]
PROCS = {
    'transport_vehicle_resistance': resistance,
    'transport_top_speed': top_speed,
    'transport_coast_down': coast,
    'transport_braking_with_air_resistance': air_braking,
    'transport_traction_limited_acceleration': traction,
    'transport_safe_following_gap': gap,
    'transport_overtaking_manoeuvre': overtaking,
    'transport_acceleration_distance': accel_distance,
    'transport_acceleration_under_power': under_power,
}
)PY";

TEST(VehiclePerformance, AgreeWithPythonTranscription) {
  // Every case below draws from this one generator, so adding, removing or moving a draw changes
  // all the cases after it. The minimum counts at the end may then need another look.
  compute_oracle::Draw d(11);
  // Kept apart because the two groups are compared at different tolerances.
  std::vector<compute_oracle::Case> closed, integrated;
  // Adds an optional input about half the time, so both the given value and the default are
  // exercised. The argument si is drawn before the call and is used up even when the input is
  // dropped, while the unit is drawn only when it is kept.
  auto maybe = [&](compute_oracle::Inputs& in, const char* name, double si, const char* kind) {
    if (d.one_in(2)) in.emplace_back(name, d.quantity(si, kind));
  };
  for (int i = 0; i < 80; ++i) {
    const double m = d.uniform(600, 40000);
    const double C_D = d.uniform(0.2, 0.9), A = d.uniform(1.5, 10);
    // Reaches past the limit of 0.3 on both sides, so some of the resistance and top speed cases
    // must be refused for their grade.
    const double G = d.uniform(-0.35, 0.35);
    // Speeds start at -2, so about one case in 26 is negative. The optional f_r below runs from
    // -0.01 to 0.12 and so leaves its allowed range of 0 to 0.1 at both ends.
    compute_oracle::Inputs resistance = {{"m", d.quantity(m, "mass")},
                                         {"v", d.quantity(d.uniform(-2, 50), "speed")},
                                         {"C_D", d.quantity(C_D, "drag_coefficient")},
                                         {"A", d.quantity(A, "area")}};
    maybe(resistance, "rho", d.uniform(0.9, 1.3), "density");
    maybe(resistance, "f_r", d.uniform(-0.01, 0.12), "number");
    maybe(resistance, "G", G, "grade");
    closed.push_back({kResistance, resistance});

    // Power is drawn per kilogram, 5 to 150 W, so that a 40 t vehicle does not end up with the
    // engine of a small car. The efficiency goes up to 1.05 to reach its refusal.
    compute_oracle::Inputs top = {{"m", d.quantity(m, "mass")},
                                  {"P", d.quantity(m * d.uniform(5, 150), "power")},
                                  {"C_D", d.quantity(C_D, "drag_coefficient")},
                                  {"A", d.quantity(A, "area")}};
    maybe(top, "rho", d.uniform(0.9, 1.3), "density");
    maybe(top, "f_r", d.uniform(0, 0.11), "number");
    maybe(top, "G", G, "grade");
    maybe(top, "eta", d.uniform(0.5, 1.05), "efficiency");
    closed.push_back({kTopSpeed, top});

    // Shared by the coasting and braking cases. Their v2 is a fraction of it up to 1.05, so about
    // one v2 in twenty fails to lie below v1.
    const double v1 = d.uniform(5, 45);
    compute_oracle::Inputs coast = {{"m", d.quantity(m, "mass")},
                                    {"v1", d.quantity(v1, "speed")},
                                    {"v2", d.quantity(v1 * d.uniform(0, 1.05), "speed")},
                                    {"C_D", d.quantity(C_D, "drag_coefficient")},
                                    {"A", d.quantity(A, "area")}};
    maybe(coast, "f_r", d.uniform(0, 0.03), "number");
    // Grades down to -0.04 outpull the smaller rolling resistances, which reaches the refusal for
    // F0 not being positive.
    maybe(coast, "G", d.uniform(-0.04, 0.1), "grade");
    maybe(coast, "gamma", d.uniform(1, 1.1), "number");
    closed.push_back({kCoast, coast});

    compute_oracle::Inputs braking = {{"m", d.quantity(m, "mass")},
                                      {"v1", d.quantity(v1, "speed")},
                                      {"mu", d.quantity(d.uniform(0.1, 1), "friction_coefficient")},
                                      {"C_D", d.quantity(C_D, "drag_coefficient")},
                                      {"A", d.quantity(A, "area")}};
    // Steep enough to defeat weak brakes. With mu = 0.3, full efficiency and the default f_r of
    // 0.01, a grade below -0.31 leaves no retarding force.
    maybe(braking, "G", d.uniform(-0.6, 0.1), "grade");
    maybe(braking, "eta", d.uniform(0.5, 1.02), "efficiency");
    maybe(braking, "v2", v1 * d.uniform(0, 1.05), "speed");
    closed.push_back({kAirBraking, braking});

    const double L = d.uniform(2.2, 3.2);
    // The ranges are wide enough to reach the geometric refusals. l_f may exceed L by up to 5%,
    // and h = 2.5 with mu = 1.2 gives mu h = 3, more than the shortest wheelbase of 2.2.
    compute_oracle::Inputs traction = {{"m", d.quantity(m, "mass")},
                                       {"L", d.quantity(L, "length")},
                                       {"l_f", d.quantity(L * d.uniform(0.2, 1.05), "length")},
                                       {"h", d.quantity(d.uniform(0.3, 2.5), "length")},
                                       {"mu", d.quantity(d.uniform(0.01, 1.2), "friction_coefficient")}};
    maybe(traction, "f_r", d.uniform(0, 0.03), "number");
    static const char* const kDrives[] = {"rear", "front", "all"};
    // The layouts take turns with i, and about a quarter of the cases leave the input out and fall
    // back to rear drive. It is added directly as a JSON string because it has no unit to vary.
    if (!d.one_in(4)) traction.emplace_back("drive", json::Value::string(kDrives[i % 3]));
    closed.push_back({kTraction, traction});

    // In about one case in twelve the lower end of the reaction time drops to -1, so a few are not
    // positive and must be refused. Both decelerations share one range, so either vehicle may
    // brake harder, and the closest approach can fall before both have stopped.
    closed.push_back({kGap,
                      {{"v", d.quantity(d.uniform(1, 45), "speed")},
                       {"t_r", d.quantity(d.uniform(d.one_in(12) ? -1.0 : 0.3, 2.5), "time")},
                       {"a_l", d.quantity(d.uniform(2, 10), "acceleration")},
                       {"a_f", d.quantity(d.uniform(2, 10), "acceleration")}}});
    // About one case in eight gets a speed at or below zero, to reach the refusal of negative
    // speeds.
    closed.push_back({kOvertaking,
                      {{"v", d.quantity(d.one_in(8) ? -d.uniform(0, 3) : d.uniform(0, 35), "speed")},
                       {"a", d.quantity(d.uniform(0.3, 3), "acceleration")},
                       {"s", d.quantity(d.uniform(10, 150), "length")}}});
    // The two speeds are drawn independently, so roughly three cases in ten have v2 below v1 and
    // are refused.
    closed.push_back({kAccelDistance,
                      {{"v1", d.quantity(d.uniform(0, 25), "speed")},
                       {"v2", d.quantity(d.uniform(0.1, 40), "speed")},
                       {"a", d.quantity(d.uniform(0.2, 4), "acceleration")}}});

    // Only every second pass adds a case under power, 40 in all. Each one costs the Python side
    // two integrals at 40 digits, where the other procedures need only closed forms or a
    // bisection.
    if (i % 2 == 0) {
      // The mass is divided by 10 but the power is not, which gives 30 to 150 W per kilogram. The
      // speeds are independent, so a pair may lie on one side of the equilibrium or straddle it,
      // and both solved and refused cases come up.
      compute_oracle::Inputs power = {{"m", d.quantity(m / 10, "mass")},
                                      {"P", d.quantity(m * d.uniform(3, 15), "power")},
                                      {"v1", d.quantity(d.uniform(2, 60), "speed")},
                                      {"v2", d.quantity(d.uniform(2, 60), "speed")},
                                      {"C_D", d.quantity(C_D, "drag_coefficient")},
                                      {"A", d.quantity(A / 3, "area")}};
      maybe(power, "f_r", d.uniform(0, 0.03), "number");
      maybe(power, "G", d.uniform(-0.05, 0.08), "grade");
      maybe(power, "eta", d.uniform(0.7, 1), "efficiency");
      maybe(power, "gamma", d.uniform(1, 1.1), "number");
      integrated.push_back({kUnderPower, power});
    }
  }
  const compute_oracle::Tally c = compute_oracle::expect_agrees_with_python(kTranscription, closed, 0.0);
  // Of the 640 closed cases, more than 350 must give numbers and more than 60 must be refused.
  // Without these floors, a change to the ranges could leave nearly everything refused and the
  // comparison would still pass while testing little.
  EXPECT_GT(c.solved, 350);
  EXPECT_GT(c.refused, 60);
  // The integrals need a tolerance because the two sides integrate differently, the Python side
  // with mpmath at 40 digits, so the last bits cannot be expected to match.
  const compute_oracle::Tally i =
      compute_oracle::expect_agrees_with_python(kTranscription, integrated, compute_oracle::kIntegralTolerance);
  // These floors are lower because there are only 40 cases, and many random pairs of speeds cannot
  // be reached from one another.
  EXPECT_GT(i.solved, 12);
  EXPECT_GT(i.refused, 5);
}

}  // namespace
