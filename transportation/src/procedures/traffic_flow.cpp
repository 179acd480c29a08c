// The traffic-flow procedures, each formula in the grouping of the model's
// reference arithmetic so that the doubles, the operation count and the
// first error are the reference's. Conversions to per hour, per km and
// km/h are each output's last step. The shared fitting and Poisson steps
// are in traffic_flow_support.cpp.
#include "procedures/traffic_flow.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/percentile.h"
#include "procedures/traffic_flow_support.h"
#include "runtime/compare.h"
#include "runtime/containers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

constexpr double kE = 2.718281828459045;

constexpr std::string_view kGreenshieldsNoFit =
    "the speeds do not fall with density: the Greenshields line does not fit";
constexpr std::string_view kUnderwoodNoFit = "the speeds do not fall with density: the Underwood model does not fit";
constexpr std::string_view kGreenbergNoFit = "the speeds do not fall with density: the Greenberg model does not fit";
constexpr std::string_view kUnderwoodOutOfRange = "the observations put the Underwood free-flow speed out of range";
constexpr std::string_view kGreenbergOutOfRange =
    "the speeds barely fall with density: the Greenberg jam density is out of range";
constexpr std::string_view kBeyondCapacity = "the flow exceeds the capacity vf kj / 4 of this traffic stream";
constexpr std::string_view kShockOrder =
    "a Greenshields shock needs k1 < k2 < kj (a lighter state running into a denser one)";
constexpr std::string_view kStatesAlike = "the two states must differ in density and speed";
constexpr std::string_view kStatesInconsistent = "the states are inconsistent: a denser state must be slower";
constexpr std::string_view kWholeCount = "n must be a whole number >= 0";
constexpr std::string_view kCountTooLarge = "the expected count q t must be at most 1000";
constexpr std::string_view kMinHeadway = "the minimum headway must be shorter than the mean headway 1/q";
constexpr std::string_view kCapacityCount = "give one capacity for every interval (or a single capacity for all)";
constexpr std::string_view kBottleneckOrder = "need reduced capacity < arrival flow < full capacity";
constexpr std::string_view kFiveTimes = "give at least five travel times";
constexpr std::string_view kTimePositive = "every travel time must be positive";

// A fitted parameter that exp() takes beyond the largest double, or the
// capacity computed from it: the observations cannot be described by the
// model in numbers, which is the user's to hear, not an engine failure.
bool out_of_range(const Num& parameter, const Num& q_max) {
  // Only an Overflow error means out of range. Another kind of error answers false and stays in
  // the Num. The second test catches a finite parameter whose product in the capacity became
  // infinite.
  if (parameter.is_error()) return parameter.error().kind == py::ErrKind::Overflow;
  return q_max.ok() && !std::isfinite(q_max.value().as_float());
}

// math.log of every entry of a List of Floats, in order.
PyResult<Value> logs(const Value& list) {
  std::vector<Value> out;
  out.reserve(list.list().size());
  for (const Value& x : list.list()) {
    // The first entry whose logarithm fails ends the conversion with its error. Otherwise the
    // result has one entry per input, so it still pairs with the other list in the fit.
    PY_TRY(Value l, Num(log(x)).result());
    out.push_back(std::move(l));
  }
  return Value::from_list(std::move(out));
}

}  // namespace

// --- speed-density fits -----------------------------------------------------

PyResult<Value> transport_greenshields_fit(Num speeds, Num densities) {
  PY_TRY(Observations obs, check_observations(speeds, densities));
  PY_TRY(Line line, fit_line(obs.densities, obs.speeds));
  const Num& a = line.a;
  const Num& b = line.b;
  // The line is speed = a + b * density. A positive intercept and a negative slope make the jam
  // density positive and keep the division by b away from zero.
  PY_TRY(bool falls, both(0 < a, [&] { return b < 0; }));
  PY_CHECK(require(falls, kGreenshieldsNoFit));

  // The free-flow speed is the line's value at zero density, the jam density the point where it
  // reaches zero. With a = 100 and b = -0.5, vf is 100, kj is 200 and q_max is 100 * 200 / 4 =
  // 5000.
  Num vf = a;
  Num kj = (-a) / b;
  Num q_max = (vf * kj) / 4;

  return outputs({{"vf", clean_output(vf)},
                  {"kj", clean_output(kj)},
                  {"q_max", clean_output(q_max)},
                  {"r2", clean_output(line.r2)}});
}

PyResult<Value> transport_underwood_fit(Num speeds, Num densities) {
  PY_TRY(Observations obs, check_observations(speeds, densities));
  PY_TRY(Value ln_v, logs(obs.speeds));
  // Taking logarithms turns v = vf * e^(-k / k0) into a straight line in k, with intercept ln vf
  // and slope -1 / k0.
  PY_TRY(Line line, fit_line(obs.densities, ln_v));
  PY_TRY(bool falls, line.b < 0);
  PY_CHECK(require(falls, kUnderwoodNoFit));

  // With a = 4 and b = -0.02, vf is about 54.6, k0 is 50 and q_max about 1004. The strict test on
  // the slope has already ruled out a division by zero.
  Num vf = exp(line.a);
  Num k0 = -1 / line.b;
  Num q_max = (vf * k0) / kE;
  // Must come before the outputs: an overflow in exp would otherwise travel on as an engine error
  // instead of this message.
  PY_CHECK(require(!out_of_range(vf, q_max), kUnderwoodOutOfRange));

  return outputs({{"vf", clean_output(vf)},
                  {"k0", clean_output(k0)},
                  {"q_max", clean_output(q_max)},
                  {"r2", clean_output(line.r2)}});
}

PyResult<Value> transport_greenberg_fit(Num speeds, Num densities) {
  PY_TRY(Observations obs, check_observations(speeds, densities));
  PY_TRY(Value ln_k, logs(obs.densities));
  // The model v = v0 * ln(kj / k) is linear in ln k, not in k, so here the densities are logged
  // and the speeds stay as they are. The slope is -v0 and the intercept v0 * ln kj.
  PY_TRY(Line line, fit_line(ln_k, obs.speeds));
  PY_TRY(bool falls, line.b < 0);
  PY_CHECK(require(falls, kGreenbergNoFit));

  Num v0 = -line.b;
  // With a = 100 and b = -20 this is e^5, about 148.4. A slope of only -0.1 would ask for e^1000,
  // beyond the largest double, which the range test below reports as speeds that barely fall.
  Num kj = exp(line.a / v0);
  Num q_max = (v0 * kj) / kE;
  PY_CHECK(require(!out_of_range(kj, q_max), kGreenbergOutOfRange));

  return outputs({{"v0", clean_output(v0)},
                  {"kj", clean_output(kj)},
                  {"q_max", clean_output(q_max)},
                  {"r2", clean_output(line.r2)}});
}

// --- capacities, states and shockwaves ----------------------------------------

PyResult<Value> transport_underwood_capacity(Num vf, Num k0) {
  PY_CHECK(check_positive({{"vf", vf}, {"k0", k0}}));

  // Flow k * vf * e^(-k / k0) peaks at k = k0, where the speed is vf / e. For vf = 20 m/s and k0 =
  // 0.05 per m, the capacity is 0.368 per second, about 1324 per hour.
  return outputs({{"q_max", per_hour((vf * k0) / kE)}, {"v_m", to_kmh(vf / kE)}, {"k_m", per_km(k0)}});
}

PyResult<Value> transport_greenshields_capacity(Num vf, Num kj) {
  PY_CHECK(check_positive({{"vf", vf}, {"kj", kj}}));

  // Flow vf * k * (1 - k / kj) is a parabola with its top at half the jam density and half the
  // free-flow speed, hence the divisor 4.
  return outputs({{"q_max", per_hour((vf * kj) / 4)}, {"k_m", per_km(kj / 2)}, {"v_m", to_kmh(vf / 2)}});
}

PyResult<Value> transport_greenberg_capacity(Num v0, Num kj) {
  PY_CHECK(check_positive({{"v0", v0}, {"kj", kj}}));

  // Flow v0 * k * ln(kj / k) peaks at kj / e. The logarithm is 1 there, so the speed at capacity
  // is the input v0 itself.
  return outputs({{"q_max", per_hour((v0 * kj) / kE)}, {"k_m", per_km(kj / kE)}});
}

PyResult<Value> transport_greenshields_speed_at_flow(Num vf, Num kj, Num q) {
  PY_CHECK(check_positive({{"vf", vf}, {"kj", kj}, {"q", q}}));

  // The discriminant of vf * k * (1 - k / kj) = q, which is 1 minus flow over capacity. For vf =
  // 20, kj = 0.15 and q = 0.5625 it is 0.25, so s = 0.5 and the two densities are 0.0375 and
  // 0.1125, at speeds 15 and 5.
  Num D = 1 - (4 * q) / (vf * kj);
  // A flow a hair above the capacity is the capacity, not an error.
  PY_TRY(bool within, -1e-12 <= D);
  PY_CHECK(require(within, kBeyondCapacity));
  // A D between -1e-12 and 0 has passed the test above, and the clamp keeps it from reaching the
  // square root as a negative number. Both roots then fall at about kj / 2.
  Num s = sqrt(max(0.0, D));

  // The smaller root as 2q / (vf (1 + s)), never (kj/2)(1 - s): at small
  // flows the difference loses every digit.
  Num k_1 = (2 * q) / (vf * (1 + s));
  // The larger root adds two positive terms, so it loses no digits and needs no rearrangement.
  Num k_2 = (kj * (1 + s)) / 2;

  return outputs({{"k_1", per_km(k_1)},
                  {"v_1", to_kmh(vf * (1 - k_1 / kj))},
                  {"k_2", per_km(k_2)},
                  {"v_2", to_kmh(vf * (1 - k_2 / kj))}});
}

PyResult<Value> transport_greenshields_shockwave(Num vf, Num kj, Num k1, Num k2) {
  PY_CHECK(check_positive({{"vf", vf}, {"kj", kj}, {"k1", k1}, {"k2", k2}}));
  PY_TRY(bool ordered, both(k1 < k2, [&] { return k2 < kj; }));
  PY_CHECK(require(ordered, kShockOrder));

  // On the parabola, the flow difference over the density difference reduces to this form, which
  // does not divide by k2 - k1. For vf = 20, kj = 0.15, k1 = 0.03 and k2 = 0.09 it gives 20 * (1 -
  // 0.8) = 4 m/s.
  Num u = vf * (1 - (k1 + k2) / kj);
  // When k1 + k2 equals kj the shock stands still, but rounding may leave a tiny remainder. It is
  // judged against vf, the natural size of speeds here.
  u = snap_to_zero(u, vf);

  return outputs({{"u", to_kmh(u)}, {"u_ms", clean_output(u)}});
}

PyResult<Value> transport_shockwave_speed(Num q1, Num k1, Num q2, Num k2) {
  PY_CHECK(check_positive({{"k1", k1}, {"k2", k2}}));
  PY_CHECK(check_nonnegative({{"q1", q1}, {"q2", q2}}));

  // Space-mean speeds of the two states.
  Num v1 = q1 / k1;
  Num v2 = q2 / k2;
  PY_TRY(Value v1_value, v1.result());
  PY_TRY(Value v2_value, v2.result());
  // Equal densities would make the divisor k2 - k1 zero below. The speeds are unwrapped first
  // because the comparison needs plain values, and an error in either must surface before it.
  const bool differ = !py::eq(k1.value(), k2.value()) && !py::eq(v1_value, v2_value);
  PY_CHECK(require(differ, kStatesAlike));
  // The product is positive exactly when the denser state is the slower one, whichever of the two
  // is given first.
  PY_TRY(bool consistent, 0 < (v1 - v2) * (k2 - k1));
  PY_CHECK(require(consistent, kStatesInconsistent));

  // Flow difference over density difference. From 0.5 per s at 0.025 per m to 0.3 per s at 0.1 per
  // m, it is -0.2 / 0.075, about -2.67 m/s, so the shock moves upstream.
  Num u = (q2 - q1) / (k2 - k1);
  // Within rounding of zero on the scale of the states' own speeds.
  Num scale = max(q1, q2) / Num(py::min_max({k1.value(), k2.value()}, false));
  u = snap_to_zero(u, scale);
  PY_TRY(Value u_value, u.result());
  // The direction is read from the snapped speed, so a rounding remainder is reported as
  // stationary. Upstream stands unless one of the tests below replaces it.
  std::string_view direction = "upstream";
  if (py::eq(u_value, Value::from_int(0))) {
    direction = "stationary";
  } else {
    PY_TRY(bool downstream, 0 < u);
    if (downstream) direction = "downstream";
  }

  return outputs({{"u", to_kmh(u)}, {"u_ms", clean_output(u)}, {"direction", Value::from_str(direction)}});
}

// --- arrivals and headways ----------------------------------------------------

PyResult<Value> transport_poisson_arrivals(Num q, Num t, Num n) {
  PY_CHECK(check_positive({{"q", q}, {"t", t}}));
  // Tested by type, not by value, so the Float 3.0 is refused while a Bool passes. An n that
  // carries an error also ends in the whole-number message, because ok() is asked before value().
  const bool whole = n.ok() && (n.value().is_bool_or_int() || n.value().is(Tag::BigInt));
  PY_TRY(bool counted, both(whole, [&] { return 0 <= n; }));
  PY_CHECK(require(counted, kWholeCount));

  Num mu = q * t;
  // The bound is on the product: 0.2 per s over 60 s expects 12 and passes, 0.5 per s over 3600 s
  // expects 1800 and is refused.
  PY_TRY(bool bounded, mu <= 1000);
  PY_CHECK(require(bounded, kCountTooLarge));
  PY_TRY(PoissonTerms p, poisson_terms(mu.value(), n.value()));

  // At least n: the term at n plus the tail, not 1 - P(at most n - 1).
  return outputs({{"P_n", clean_output(p.P_n)}, {"P_le", clean_output(p.P_le)}, {"P_ge", clean_output(p.P_n + p.P_gt)}});
}

PyResult<Value> transport_headway_probability(Num q, Num h, Num tau) {
  PY_CHECK(check_positive({{"q", q}}));
  PY_CHECK(check_nonnegative({{"h", h}, {"tau", tau}}));

  Num m = 1 / q;  // the mean headway
  // A minimum strictly below the mean keeps the divisor m - tau positive.
  PY_TRY(bool shorter, tau < m);
  PY_CHECK(require(shorter, kMinHeadway));
  PY_TRY(bool within_minimum, h <= tau);
  // No headway is shorter than the minimum, so the answer is certain here. The exponential form
  // below holds only for h above tau; a smaller h would make x negative and the probability exceed
  // 1.
  if (within_minimum) return outputs({{"P_ge", 1.0}, {"P_lt", 0.0}});

  // The excess over the minimum, in units of the mean excess. With q = 0.2, tau = 1 and h = 3, the
  // mean is 5 and x = 2 / 4 = 0.5, so P_ge is about 0.607 and P_lt about 0.393.
  Num x = (h - tau) / (m - tau);
  // expm1 keeps the leading digits of 1 - e^-x at small x.
  return outputs({{"P_ge", clean_output(exp(-x))}, {"P_lt", clean_output(-math("expm1", -x))}});
}

// --- queues from counts -------------------------------------------------------

PyResult<Value> transport_interval_queue(Num arrivals, Num capacity) {
  // Both arguments must be free of errors before value() is read, and an error in the arrivals is
  // reported first.
  if (!arrivals.ok()) return arrivals.error();
  if (!capacity.ok()) return capacity.error();
  PY_TRY(Value a, check_number_list("arrivals", arrivals.value(), std::nullopt, {.nonneg = true}));
  PY_TRY(Value c, check_number_list("capacity", capacity.value(), std::nullopt, {.nonneg = true}));
  if (c.list().size() == 1) {
    // One capacity for every interval.
    PY_TRY(c, (c * Num(py::len(a))).eval().result());
  }
  PY_CHECK(require(c.list().size() == a.list().size(), kCapacityCount));

  Num Q = 0.0;
  std::vector<Value> queue;
  std::vector<Value> served;
  for (size_t k = 0; k < a.list().size(); ++k) {
    const Value& a_k = a.list()[k];
    const Value& c_k = c.list()[k];
    // What is left over waits for the next interval, and spare capacity is not carried forward.
    // Arrivals 50, 70, 30 against 55 each time leave queues of 0, 15, 0 and serve 50, 55, 45.
    Num Q_new = max(0.0, (Q + a_k) - c_k);
    // Must be computed before Q is overwritten, since it needs the queue at the start of the
    // interval.
    PY_TRY(Value served_k, ((Q + a_k) - Q_new).eval().result());
    served.push_back(std::move(served_k));
    Q = Q_new;
    PY_TRY(Value Q_k, Q.result());
    queue.push_back(std::move(Q_k));
  }
  Value queue_list = Value::from_list(std::move(queue));
  // The largest of the queues at the interval ends; a peak inside an interval does not show.
  Num Q_max = py::min_max({queue_list}, true);

  return outputs({{"queue", clean_output(Num(queue_list))},
                  {"Q_max", clean_output(Q_max)},
                  {"served", clean_output(Num(Value::from_list(std::move(served))))}});
}

PyResult<Value> transport_bottleneck_queue(Num lam, Num mu, Num mu_r, Num t_r) {
  PY_CHECK(check_positive({{"lam", lam}, {"mu", mu}, {"mu_r", mu_r}, {"t_r", t_r}}));
  // The first inequality makes a queue form, the second lets it dissolve and keeps the divisor mu
  // - lam positive.
  PY_TRY(bool ordered, both(mu_r < lam, [&] { return lam < mu; }));
  PY_CHECK(require(ordered, kBottleneckOrder));

  // With lam = 0.5, mu = 0.8 and mu_r = 0.3 per s for 600 s, the queue reaches 120, lasts 600 +
  // 120 / 0.3 = 1000 s and costs 120 * 1000 / 2 / 3600, about 16.7 vehicle hours.
  Num Q = (lam - mu_r) * t_r;      // the longest queue, when the reduction ends
  Num T = t_r + Q / (mu - lam);    // until it has dissolved
  Num D_total = ((Q * T) / 2) / 3600;  // the triangle's area in veh h

  return outputs({{"Q_max", clean_output(Q)},
                  {"T", clean_output(T)},
                  {"T_min", clean_output(T / 60)},
                  {"D_total", clean_output(D_total)}});
}

// --- travel-time reliability ----------------------------------------------------

PyResult<Value> transport_travel_time_reliability(Num times, Num t_free) {
  if (!times.ok()) return times.error();
  const Value& list = times.value();
  // The type is settled first, because len and seq_items below need a sequence.
  const bool sequence = list.is(Tag::List) || list.is(Tag::Tuple);
  PY_TRY(bool enough, both(sequence, [&] { return 5 <= Num(py::len(list)); }));
  PY_CHECK(require(enough, kFiveTimes));
  for (const Value& x : std::vector<Value>(list.seq_items())) {
    // The type test comes before the comparison, so a text among the times gives the message about
    // positive times, not an error from comparing it with 0.
    const bool real = x.is_bool_or_int() || x.is(Tag::BigInt) || x.is(Tag::Float);
    PY_TRY(bool positive, both(real, [&] { return 0 < x; }));
    PY_CHECK(require(positive, kTimePositive));
  }
  PY_CHECK(check_positive({{"t_free", t_free}}));

  // Every time is positive by now, so the mean is too and can serve as a divisor below.
  Num mean = Num(py::sum(list)) / Num(py::len(list));
  Num t95 = percentile(list, 95);

  // With a mean of 20, a 95th percentile of 30 and a free time of 15, the buffer index is 0.5, the
  // planning index 2 and the travel-time index about 1.33. Both inputs must share one time unit.
  return outputs({{"mean", clean_output(mean)},
                  {"t95", clean_output(t95)},
                  {"buffer_index", clean_output((t95 - mean) / mean)},
                  {"planning_time_index", clean_output(t95 / t_free)},
                  {"travel_time_index", clean_output(mean / t_free)}});
}

}  // namespace procedures
