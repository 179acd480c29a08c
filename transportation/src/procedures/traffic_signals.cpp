// Signal timing and signal queues, each formula written as the model's
// reference arithmetic groups it, so the doubles, the operation count and
// the first error are the reference's; nothing is rounded until the outputs
// are cleaned.
#include "procedures/traffic_signals.h"

#include <utility>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/containers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

constexpr std::string_view kDecelerationPositive = "a + g G must be positive";
constexpr std::string_view kTwoPhases = "give the critical flow ratio of at least two phases";
constexpr std::string_view kRatioRange = "each flow ratio must lie between 0 and 1";
constexpr std::string_view kWebsterSum =
    "the sum of the critical flow ratios must be below 0.95 (the intersection is near or over capacity)";
constexpr std::string_view kTwoCriticalPhases = "give the flow ratio of at least two critical phases";
constexpr std::string_view kCycleOverLostTime = "the cycle must be longer than the lost time";
constexpr std::string_view kSplitsSum = "the critical flow ratios add up to 1 or more: no cycle can serve them";
constexpr std::string_view kBelowSaturation = "the arrival flow must be below the saturation flow";
constexpr std::string_view kOversaturated = "the queue does not clear within the green (oversaturated: lam C > s g)";
constexpr std::string_view kBelowJam = "the arrival and discharge densities must be below the jam density";
constexpr std::string_view kWaveOrder =
    "the discharge wave must be faster than the queue growth (q_s/(k_j - k_s) > q_a/(k_j - k_a))";

bool is_sequence(const Value& v) { return v.is(Tag::List) || v.is(Tag::Tuple); }

// A Bool, Int, BigInt or Float: what the ratio check lets through to its
// comparisons.
bool is_real(const Value& v) {
  return v.is(Tag::Bool) || v.is(Tag::Int) || v.is(Tag::BigInt) || v.is(Tag::Float);
}

// Every ratio strictly inside (0, 1), judged in order; the list itself is
// not converted.
PyResult<Value> check_ratios(const Value& y) {
  // Items are judged as they stand, and the first one outside the range ends the loop. An empty
  // sequence passes, so the caller checks the length beforehand.
  for (const Value& item : y.seq_items()) {
    // An item that is not a real number leaves `inside` false and gets the range message, with no
    // comparison attempted on it.
    bool inside = is_real(item);
    if (inside) {
      PY_TRY(inside, both(0 < Num(item), [&] { return Num(item) < 1; }));
    }
    PY_CHECK(require(inside, kRatioRange));
  }
  return Value();
}

}  // namespace

PyResult<Value> transport_yellow_change_interval(Num v, Num t_r, Num a, Num G) {
  PY_CHECK(check_positive({{"v", v}, {"a", a}}));
  PY_CHECK(check_nonnegative({{"t_r", t_r}}));
  PY_CHECK(check_finite({{"G", G}}));
  PY_CHECK(check_grades({{"G", G}}));

  // The procedure's own 9.81, not gravity(): the same value either way.
  Num d = a + 9.81 * G;
  // A negative G lowers d: a = 0.5 with G = -0.06 gives 0.5 - 0.5886 = -0.0886. Both outputs
  // divide by 2 d, so zero or less must stop here.
  PY_TRY(bool decelerates, 0 < d);
  PY_CHECK(require(decelerates, kDecelerationPositive));

  // With v = 15, t_r = 1, a = 3 and G = 0, d is 3, Y = 1 + 15 / 6 = 3.5 s and x_c = 15 + 225 / 6 =
  // 52.5 m.
  Num Y = t_r + v / (2 * d);
  Num x_c = v * t_r + v * v / (2 * d);

  return outputs({{"Y", clean_output(Y)}, {"x_c", clean_output(x_c)}});
}

PyResult<Value> transport_webster_optimum_cycle(Num L, Num y) {
  PY_CHECK(check_positive({{"L", L}}));
  if (!y.ok()) return y.error();
  // The length is read only from a List or Tuple; a lone number falls through to the same message
  // as a list that is too short.
  bool enough = is_sequence(y.value());
  if (enough) {
    PY_TRY(enough, 2 <= Num(py::len(y.value())));
  }
  PY_CHECK(require(enough, kTwoPhases));
  PY_CHECK(check_ratios(y.value()));

  Num Y = py::sum(y.value());
  // The bound also keeps the divisor 1 - Y above 0.05, so neither cycle can grow without limit as
  // Y nears 1.
  PY_TRY(bool below, Y < 0.95);
  PY_CHECK(require(below, kWebsterSum));

  // For L = 10 and ratios 0.3 and 0.3, Y = 0.6, C0 = 20 / 0.4 = 50, C_min = 10 / 0.4 = 25 and
  // green_total = 40.
  Num C0 = (1.5 * L + 5) / (1 - Y);
  Num C_min = L / (1 - Y);
  Num green_total = C0 - L;

  return outputs({{"C0", clean_output(C0)},
                  {"Y", clean_output(Y)},
                  {"C_min", clean_output(C_min)},
                  {"green_total", clean_output(green_total)}});
}

PyResult<Value> transport_signal_green_splits(Num C, Num L, Num y) {
  PY_CHECK(check_positive({{"C", C}}));
  PY_CHECK(check_nonnegative({{"L", L}}));
  if (!y.ok()) return y.error();
  PY_TRY(Value ratios, check_number_list("y", y.value(), std::nullopt, {.positive = true}));

  PY_TRY(bool enough, 2 <= Num(py::len(ratios)));
  PY_CHECK(require(enough, kTwoCriticalPhases));
  // C - L is the green shared out below and the divisor of X_c, so it has to be positive.
  PY_TRY(bool longer, L < C);
  PY_CHECK(require(longer, kCycleOverLostTime));
  Num Y = py::sum(ratios);
  // The ratios are all positive, so a sum below 1 also holds each one below 1 without a check of
  // its own.
  PY_TRY(bool servable, Y < 1);
  PY_CHECK(require(servable, kSplitsSum));

  // C - L afresh for every phase, as the reference computes it.
  std::vector<Value> g;
  for (const Value& y_i : ratios.list()) {
    Num g_i = (Num(y_i) / Y) * (C - L);
    if (!g_i.ok()) return g_i.error();
    g.push_back(g_i.take());
  }
  // For C = 60, L = 10 and ratios 0.2 and 0.3, the greens are 20 and 30 and X_c = 30 / 50 = 0.6.
  // X_c can exceed 1 and is still answered: Y = 0.9 gives 54 / 50 = 1.08.
  Num X_c = (Y * C) / (C - L);

  return outputs({{"g", clean_output(Num(Value::from_list(std::move(g))))}, {"X_c", clean_output(X_c)}});
}

PyResult<Value> transport_signal_queue_uniform_delay(Num lam, Num s, Num r, Num g) {
  PY_CHECK(check_positive({{"lam", lam}, {"s", s}, {"r", r}, {"g", g}}));
  // Strictly below, since s - lam and 1 - rho are divisors further down.
  PY_TRY(bool below, lam < s);
  PY_CHECK(require(below, kBelowSaturation));

  Num C = r + g;
  // Time from the start of green until departures catch up with arrivals, lam (r + t) = s t. With
  // lam = 0.2, s = 0.5 and r = g = 30 it is 6 / 0.3 = 20, within the green.
  Num t_clear = (lam * r) / (s - lam);
  // lam C <= s g, with a relative allowance for the rounding of t_clear.
  PY_TRY(bool clears, t_clear <= g * (Num(1) + 1e-12));
  PY_CHECK(require(clears, kOversaturated));

  Num rho = lam / s;
  Num Q_max = lam * r;
  // The area of the queue triangle, height lam r and base r + t_clear: in the same example 6 * 50
  // / 2 = 150.
  Num D_total = (lam * r) * r / (2 * (1 - rho));
  // D_total shared among the lam C arrivals of a cycle, with lam cancelled: 150 / 12 = 12.5 s.
  Num d_uniform = (r * r) / ((2 * C) * (1 - rho));
  // Whoever arrives during the red or before the queue has cleared is counted as stopped: 50 / 60
  // in the example.
  Num P_stopped = (r + t_clear) / C;

  return outputs({{"Q_max", clean_output(Q_max)},
                  {"t_clear", clean_output(t_clear)},
                  {"D_total", clean_output(D_total)},
                  {"d_uniform", clean_output(d_uniform)},
                  {"P_stopped", clean_output(P_stopped)}});
}

PyResult<Value> transport_signal_queue_shockwave(Num q_a, Num k_a, Num k_j, Num q_s, Num k_s, Num r) {
  PY_CHECK(check_positive({{"q_a", q_a}, {"k_a", k_a}, {"k_j", k_j}, {"q_s", q_s}, {"k_s", k_s}, {"r", r}}));
  // Both density differences are divisors below, and their positive sign makes w1 and w2 negative.
  PY_TRY(bool below, both(k_a < k_j, [&] { return k_s < k_j; }));
  PY_CHECK(require(below, kBelowJam));

  // Both waves move upstream: negative speeds in m/s.
  Num w1 = (-q_a) / (k_j - k_a);
  Num w2 = (-q_s) / (k_j - k_s);
  // With both speeds negative, the smaller one is the faster upstream. Equal speeds would make the
  // divisor w2 - w1 zero, and a slower discharge wave would never meet the back of the queue.
  PY_TRY(bool catches_up, w2 < w1);
  PY_CHECK(require(catches_up, kWaveOrder));

  // Counted from the start of red; the discharge wave sets out r later, so w1 t = w2 (t - r). With
  // w1 = -2, w2 = -5 and r = 30, t = -150 / -3 = 50 s and L_max = 100 m, which the discharge wave
  // covers in its 20 s.
  Num t = (w2 * r) / (w2 - w1);
  Num L_max = (-w1) * t;

  return outputs({{"L_max", clean_output(L_max)},
                  {"t_max", clean_output(t)},
                  {"w_queue", to_kmh(w1)},
                  {"w_discharge", to_kmh(w2)}});
}

}  // namespace procedures
