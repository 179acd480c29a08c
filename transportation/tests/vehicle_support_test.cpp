// The shared vehicle-motion functions called directly: the layout checks
// and the bicycle model, the road load, the drag closed forms, the
// bisection and the equilibrium speed, and the function values that the
// procedures search and integrate, with their failures. Expected doubles are
// python3's for the same arithmetic, so they are compared exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "procedures/vehicle_support.h"
#include "runtime/value.h"

namespace {

using procedures::Num;
using py::Value;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

Num f(double x) { return Num(Value::from_float(x)); }
Value v(double x) { return Value::from_float(x); }

// A function value's result at x, or at no argument.
py::PyResult<Value> at(const Value& fn, double x) { return procedures::call_function(fn, f(x)).result(); }
py::PyResult<Value> without_argument(const Value& fn) { return py::call(fn, std::span<const Value>()); }

double number(const py::PyResult<Value>& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().debug());
  return r.ok() ? r.value().as_float() : kNaN;
}

TEST(VehicleSupport, BicycleModelAndWheelbase) {
  py::PyResult<procedures::BicycleModel> b = procedures::bicycle_model(f(1500), f(2.5), f(1.0), f(8e4), f(8e4));
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value().l_r.value().as_float(), 1.5);
  EXPECT_EQ(b.value().K.value().as_float(), 0.00375);
  struct Row {
    double L, l_f;
    const char* message;
  } rows[] = {
      {2.5, 2.5, "the distance from the front axle to the centre of gravity must be less than the wheelbase"},
      {2.5, 3.0, "the distance from the front axle to the centre of gravity must be less than the wheelbase"},
      {2.5, 0.0, "l_f must be positive"},
      {0.0, 1.0, "L must be positive"},
  };
  for (const Row& r : rows) {
    py::PyResult<py::Value> got = procedures::check_wheelbase(f(r.L), f(r.l_f));
    ASSERT_TRUE(got.is_error()) << r.message;
    EXPECT_EQ(got.error().message, r.message);
  }
  // m is judged before the axle distances, and finiteness before sign.
  py::PyResult<procedures::BicycleModel> m_first = procedures::bicycle_model(f(-1), f(2.5), f(3), f(8e4), f(8e4));
  ASSERT_TRUE(m_first.is_error());
  EXPECT_EQ(m_first.error().message, "m must be positive");
  py::PyResult<procedures::BicycleModel> nan_first = procedures::bicycle_model(f(-1), f(2.5), f(1), f(8e4), f(kNaN));
  ASSERT_TRUE(nan_first.is_error());
  EXPECT_EQ(nan_first.error().message, "C_r must be a finite number");
}


TEST(VehicleSupport, RoadLoad) {
  procedures::RoadLoad level = procedures::resistance_forces(f(1500), f(20), f(0.3), f(2.2), f(1.2), f(0.015), f(0.0));
  EXPECT_EQ(level.F_roll.value().as_float(), 220.72500000000002);
  EXPECT_EQ(level.F_aero.value().as_float(), 158.4);
  EXPECT_EQ(level.F_grade.value().as_float(), 0.0);
  procedures::RoadLoad uphill = procedures::resistance_forces(f(1500), f(20), f(0.3), f(2.2), f(1.2), f(0.015), f(0.05));
  EXPECT_EQ(uphill.F_roll.value().as_float(), 220.4496099988123);
  EXPECT_EQ(uphill.F_grade.value().as_float(), 734.8320333293743);
  procedures::RoadLoad downhill = procedures::resistance_forces(f(1500), f(20), f(0.3), f(2.2), f(1.2), f(0.015), f(-0.05));
  EXPECT_EQ(downhill.F_grade.value().as_float(), -734.8320333293743);
}

TEST(VehicleSupport, DragClosedForms) {
  const Num F0 = procedures::retarding_force(f(1400), f(0.012), f(0.0), f(0.0), f(1.0));
  EXPECT_EQ(F0.value().as_float(), 164.808);
  const Num K = 1.2 * f(0.32) * 2.2 / 2;
  procedures::Slowdown coast = procedures::drag_motion(f(1400), F0, K, f(1.0), f(27.7778), f(16.6667));
  EXPECT_EQ(coast.distance.value().as_float(), 917.2475028424906);
  EXPECT_EQ(coast.time.value().as_float(), 42.25002779336142);

  const Num braking_F0 = procedures::retarding_force(f(1500), f(0.012), f(0.0), f(0.7), f(0.95));
  EXPECT_EQ(braking_F0.value().as_float(), 9962.054999999998);
  procedures::Slowdown stop =
      procedures::drag_motion(f(1500), braking_F0, 1.2 * f(0.35) * 2.2 / 2, f(1.04), f(33.3333), f(0.0));
  EXPECT_EQ(stop.distance.value().as_float(), 84.82932864983302);
  EXPECT_EQ(stop.time.value().as_float(), 5.132818547849525);

  // No change of speed, no distance and no time.
  procedures::Slowdown none = procedures::drag_motion(f(1400), F0, K, f(1.0), f(20), f(20));
  EXPECT_EQ(none.distance.value().as_float(), 0.0);
  EXPECT_EQ(none.time.value().as_float(), 0.0);
  // The callers' preconditions are what keep these away.
  procedures::Slowdown no_drag = procedures::drag_motion(f(1400), F0, f(0.0), f(1.0), f(20), f(10));
  EXPECT_EQ(no_drag.distance.error().debug(), "ZeroDivision");
  procedures::Slowdown pushing = procedures::drag_motion(f(1400), f(-100), K, f(1.0), f(20), f(10));
  EXPECT_EQ(pushing.time.error().debug(), "Value(\"math domain error\")");
}

TEST(VehicleSupport, Bisect) {
  // x^2 - 2 on [0, 2]: halved until the midpoint meets an end, one double
  // below sqrt(2) where the sign changes.
  const Value square_less_two = Value::from_function([](std::span<const Value> args) -> py::PyResult<Value> {
    return Num(Num(args[0]) * args[0] - 2).result();
  });
  EXPECT_EQ(number(procedures::bisect(square_less_two, v(0.0), v(2.0), Value::from_int(400))), 1.414213562373095);
  // No halving allowed: the midpoint.
  EXPECT_EQ(number(procedures::bisect(square_less_two, v(0.0), v(2.0), Value::from_int(0))), 1.0);
  EXPECT_EQ(number(procedures::bisect(square_less_two, v(0.0), v(2.0), Value::from_int(-3))), 1.0);
  // The same sign at both ends.
  py::PyResult<Value> no_root = procedures::bisect(square_less_two, v(2.0), v(3.0), Value::from_int(400));
  ASSERT_TRUE(no_root.is_error());
  EXPECT_EQ(no_root.error().message, "no root in the admissible range");

  // An exact zero at an end is the answer after the two end evaluations.
  int calls = 0;
  const Value counted = Value::from_function([&calls](std::span<const Value> args) -> py::PyResult<Value> {
    ++calls;
    return Num(Num(args[0]) - 1.0).result();
  });
  EXPECT_EQ(number(procedures::bisect(counted, v(1.0), v(5.0), Value::from_int(400))), 1.0);
  EXPECT_EQ(calls, 2);
  calls = 0;
  EXPECT_EQ(number(procedures::bisect(counted, v(-3.0), v(1.0), Value::from_int(400))), 1.0);
  EXPECT_EQ(calls, 2);

  py::PyResult<Value> not_a_function = procedures::bisect(v(1.0), v(0.0), v(1.0), Value::from_int(4));
  ASSERT_TRUE(not_a_function.is_error());
  EXPECT_EQ(not_a_function.error().debug(), "Type(\"object is not callable\")");
}

TEST(VehicleSupport, EquilibriumSpeed) {
  py::PyResult<procedures::Equilibrium> eq =
      procedures::equilibrium_speed(f(1500), f(75000), f(0.32), f(2.2), f(1.2), f(0.015), f(0.0), f(1.0));
  ASSERT_TRUE(eq.ok());
  EXPECT_EQ(eq.value().K.value().as_float(), 0.42240000000000005);
  EXPECT_EQ(eq.value().F0.value().as_float(), 220.725);
  EXPECT_NEAR(eq.value().v_eq.value().as_float(), 53.1098116, 1e-6);
  // The power balance is zero there to the last bits.
  const double v_eq = eq.value().v_eq.value().as_float();
  const Value balance = procedures::power_balance(v(1.0), v(75000), v(220.725), v(0.42240000000000005));
  EXPECT_LT(std::fabs(number(at(balance, v_eq))), 1e-9);
}

TEST(VehicleSupport, FunctionValues) {
  // (eta P - F0 v) - K v^3 and ((eta P) / v - F0) - K v v.
  const Value balance = procedures::power_balance(v(0.9), v(1000), v(10), v(0.5));
  EXPECT_EQ(number(at(balance, 2)), (0.9 * 1000 - 10 * 2.0) - 0.5 * 8.0);
  const Value net = procedures::net_tractive_force(v(0.9), v(1000), v(10), v(0.5));
  EXPECT_EQ(number(at(net, 2)), ((0.9 * 1000) / 2.0 - 10) - (0.5 * 2.0) * 2.0);
  const Value dt = procedures::time_integrand(v(1.5), v(1000), net);
  EXPECT_EQ(number(at(dt, 2)), (1.5 * 1000) / number(at(net, 2)));
  const Value ds = procedures::distance_integrand(v(1.5), v(1000), net);
  EXPECT_EQ(number(at(ds, 2)), ((1.5 * 1000) * 2.0) / number(at(net, 2)));

  // Davis resistance, added in its order.
  py::PyResult<Value> R = procedures::davis_resistance(f(6000), f(180), f(10.368));
  ASSERT_TRUE(R.ok());
  EXPECT_EQ(number(at(R.value(), 20)), 13747.2);
  py::PyResult<Value> bad_B = procedures::davis_resistance(f(6000), f(-1), f(10.368));
  ASSERT_TRUE(bad_B.is_error());
  EXPECT_EQ(bad_B.error().message, "B must not be negative");
  py::PyResult<Value> nan_C = procedures::davis_resistance(f(-1), f(180), f(kNaN));
  ASSERT_TRUE(nan_C.is_error());
  EXPECT_EQ(nan_C.error().message, "C must be a finite number");

  // The corner speed itself takes the constant effort.
  const double v_c = 4e6 / 150000;
  const Value train = procedures::train_net_force(v(v_c), v(150000), v(4e6), R.value(), v(0.0));
  EXPECT_EQ(number(at(train, v_c)), 150000 - number(at(R.value(), v_c)));
  EXPECT_EQ(number(at(train, 30)), 4e6 / 30 - number(at(R.value(), 30)));
  const Value braking = procedures::train_braking_force(v(320000), R.value(), v(-5000));
  EXPECT_EQ(number(at(braking, 20)), (320000 + 13747.2) + -5000);
  // A resistance that is no function.
  const Value broken = procedures::train_braking_force(v(320000), v(1.0), v(0.0));
  EXPECT_EQ(at(broken, 20).error().debug(), "Type(\"object is not callable\")");
  const Value broken_net = procedures::train_net_force(v(v_c), v(150000), v(4e6), v(1.0), v(0.0));
  EXPECT_EQ(at(broken_net, 20).error().debug(), "Type(\"object is not callable\")");

  // Top speed and following gap.
  const Value top = procedures::top_speed_balance(v(0.396), v(220.725), v(100000));
  EXPECT_EQ(number(at(top, 60.0)), -1220.5);
  const Value leader = procedures::leader_position(v(3.472225), v(27.7778), v(8));
  const Value follower = procedures::follower_position(v(1), v(27.7778), v(5.6296333333333335), v(6));
  EXPECT_EQ(number(at(leader, 2.0)), 39.5556);
  EXPECT_EQ(number(at(leader, 10.0)), 48.2253858025);
  EXPECT_EQ(number(at(follower, 0.5)), 13.8889);
  EXPECT_EQ(number(at(follower, 1.0)), 27.7778);  // the end of the reaction, first branch
  EXPECT_EQ(number(at(follower, 2.0)), 52.5556);
  EXPECT_EQ(number(at(follower, 10.0)), 92.07831440333332);
  EXPECT_EQ(number(at(leader, 0.0)), 0.0);
  EXPECT_EQ(number(at(follower, 0.0)), 0.0);

  // Called without an argument, each fails in its first operation.
  for (const Value& fn : {balance, net, dt, ds, R.value(), train, braking, top, leader, follower}) {
    py::PyResult<Value> r = without_argument(fn);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().kind, py::ErrKind::Type) << r.error().debug();
  }
}

}  // namespace
