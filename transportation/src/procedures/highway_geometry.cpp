// Highway geometry, each formula written as the model's reference arithmetic
// groups it, so the doubles, the operation count and the first error are the
// reference's; nothing is rounded until the outputs are cleaned. Constants
// keep the reference's types (an int literal is the runtime's Int, a double
// literal its Float), and a constant the reference computes at run time
// (pi / 2, 1 + 1e-12) is computed by the runtime here too.
#include "procedures/highway_geometry.h"

#include <cmath>

#include "procedures/checks.h"
#include "procedures/highway_geometry_support.h"
#include "procedures/output.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/numbers.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kEPlusF = "e + f must be positive";
constexpr std::string_view kNeverLimits = "e f >= 1: friction and superelevation never limit the speed";
constexpr std::string_view kCrestGrades = "a crest curve needs g1 > g2";

// The Float pi, the double nearest to it.
constexpr double kPi = M_PI;

Num factorial(const Num& n) { return n.ok() ? Num(py::factorial(n.value())) : n; }
Num text(std::string_view s) { return Value::from_str(s); }

// e f < 1 and 0 < e + f: the balance has a finite positive speed.
PyResult<Value> check_balance(const Num& e, const Num& f) {
  PY_TRY(bool limits, e * f < 1);
  PY_CHECK(require(limits, kNeverLimits));
  PY_TRY(bool positive, 0 < e + f);
  return require(positive, kEPlusF);
}

}  // namespace

// --- horizontal curves --------------------------------------------------------

PyResult<Value> transport_superelevation_required(Num v, Num R, Num f) {
  PY_CHECK(check_positive({{"v", v}, {"R", R}}));
  PY_CHECK(check_finite({{"f", f}}));
  PY_TRY(bool grips, 0 <= f);
  PY_CHECK(require(grips, "the side friction factor must not be negative"));
  PY_CHECK(check_frictions({{"f", f}}));

  Num X = v * v / (gravity() * R);
  Num e = (X - f) / (1 + X * f);
  PY_TRY(bool inside, both(-1 < e, [&] { return e < 1; }));
  PY_CHECK(require(inside, "the required superelevation is outside -1 .. 1"));

  // The percentage from the unsnapped rate, snapped on its own scale.
  return outputs({{"e", clean_output(snap_to_zero(e, 1.0))},
                  {"e_percent", clean_output(snap_to_zero(100 * e, 100.0))}});
}

PyResult<Value> transport_simplified_curve_formula(Num e, Num f, Num v, Num R) {
  PY_CHECK(check_finite({{"e", e}, {"f", f}}));
  PY_TRY(bool e_inside, both(-0.1 <= e, [&] { return e <= 0.2; }));
  PY_CHECK(require(e_inside, "the superelevation must lie between -10% and 20%"));
  PY_TRY(bool f_inside, both(0 < f, [&] { return f <= 0.5; }));
  PY_CHECK(require(f_inside, "the side friction factor must lie in (0, 0.5]"));
  PY_TRY(bool positive, 0 < e + f);
  PY_CHECK(require(positive, kEPlusF));
  PY_CHECK(require(v.is_none() != R.is_none(), "give the speed or the radius (one of them)"));

  if (!v.is_none()) {
    PY_CHECK(check_positive({{"v", v}}));
    R = v * v / (gravity() * (e + f));
  } else {
    PY_CHECK(check_positive({{"R", R}}));
    v = sqrt(gravity() * R * (e + f));
  }
  // The given value comes back as its own output, cleaned.
  return outputs({{"R", clean_output(R)}, {"v", clean_output(v)}, {"v_kmh", to_kmh(v)}});
}

PyResult<Value> transport_side_friction_demand(Num v, Num R, Num e) {
  PY_CHECK(check_positive({{"v", v}, {"R", R}}));
  PY_CHECK(check_superelevation(e));

  Num X = v * v / (gravity() * R);
  Num numerator = X - e;
  PY_TRY(Value denominator, Num(1 + X * e));
  // Only an adverse (negative) e can cancel the 1; the balance then has no
  // friction at all, which is the user's inputs, not an arithmetic fault.
  PY_CHECK(require(!py::eq(denominator, Value::from_int(0)),
                   "1 + e v^2/(gR) is 0 for these v, R and e, so no side friction is defined; change v, R or e"));
  // No test on f: a superelevation beyond what the speed needs gives a
  // negative f, which is an answer.
  Num f = numerator / denominator;

  return outputs({{"f", clean_output(snap_to_zero(f, 1.0))}});
}

PyResult<Value> transport_minimum_curve_radius(Num v, Num e, Num f) {
  PY_CHECK(check_positive({{"v", v}, {"f", f}}));
  PY_CHECK(check_frictions({{"f", f}}));
  PY_CHECK(check_superelevation(e));
  PY_CHECK(check_balance(e, f));

  // e f and e + f afresh, as the reference computes them.
  Num R_min = v * v * (1 - e * f) / (gravity() * (e + f));

  return outputs({{"R_min", clean_output(R_min)}});
}

PyResult<Value> transport_curve_safe_speed(Num R, Num e, Num f) {
  PY_CHECK(check_positive({{"R", R}, {"f", f}}));
  PY_CHECK(check_frictions({{"f", f}}));
  PY_CHECK(check_superelevation(e));
  PY_CHECK(check_balance(e, f));

  Num v = sqrt(gravity() * R * (e + f) / (1 - e * f));

  return outputs({{"v", clean_output(v)}, {"v_kmh", to_kmh(v)}});
}

// --- sight distance ---------------------------------------------------------

PyResult<Value> transport_sight_distance_from_offset(Num R, Num M) {
  PY_CHECK(check_positive({{"R", R}, {"M", M}}));
  PY_TRY(bool inside, M < R);
  PY_CHECK(require(inside, "the offset must be less than the radius"));

  Num S = 2 * R * math("acos", 1 - M / R);

  return outputs({{"S", clean_output(S)}});
}

PyResult<Value> transport_horizontal_sight_offset(Num R, Num S) {
  PY_CHECK(check_positive({{"R", R}, {"S", S}}));
  PY_TRY(bool inside, S < kPi * R);
  PY_CHECK(require(inside, "the sight distance must be shorter than half the circumference"));

  // The half-angle form of R (1 - cos(S / 2R)): it keeps its digits when S
  // is tiny against R, where 1 - cos would cancel to 0.
  Num M = 2 * R * pow(math("sin", S / (4 * R)), 2);

  return outputs({{"M", clean_output(M)}});
}

PyResult<Value> transport_passing_sight_distance(Num v, Num m_diff, Num a, Num t1, Num t2, Num d3) {
  PY_CHECK(check_positive({{"v", v}, {"a", a}, {"t1", t1}, {"t2", t2}}));
  PY_CHECK(check_finite({{"m_diff", m_diff}, {"d3", d3}}));
  PY_TRY(bool overtakes, both(0 < m_diff, [&] { return m_diff < v; }));
  PY_CHECK(require(overtakes, "the speed difference must be positive and below the passing speed"));
  PY_TRY(bool clear, 0 <= d3);
  PY_CHECK(require(clear, "the clearance distance must be zero or positive"));

  Num d1 = t1 * (v - m_diff + a * t1 / 2);  // the initial manoeuvre
  Num d2 = v * t2;                          // in the opposing lane
  Num d4 = 2 * d2 / 3;                      // the opposing vehicle meanwhile
  Num PSD = d1 + d2 + d3 + d4;

  return outputs({{"PSD", clean_output(PSD)},
                  {"d1", clean_output(d1)},
                  {"d2", clean_output(d2)},
                  {"d3", clean_output(d3)},
                  {"d4", clean_output(d4)}});
}

// --- vertical curves ----------------------------------------------------------

PyResult<Value> transport_sag_curve_headlight(Num g1, Num g2, Num S) {
  PY_CHECK(check_finite({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_grades({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_positive({{"S", S}}));
  Num A = (g2 - g1) * 100.0;  // in percent
  PY_TRY(bool sag, 0 < A);
  PY_CHECK(require(sag, "a sag curve needs g2 > g1 (the grade increases)"));
  PY_TRY(bool in_range, S <= 2000);
  PY_CHECK(require(in_range, "the sight distance must be at most 2000 m"));

  Num L = A * S * S / (120 + 3.5 * S);
  Num regime = text("S < L");  // equality falls here
  PY_TRY(bool within, S <= L);
  if (!within) {
    // A long sight distance over a small grade change needs no curve: 0.
    L = max(0.0, 2 * S - (120 + 3.5 * S) / A);
    PY_TRY(bool none_needed, L <= 0);
    regime = text(none_needed ? "no curve needed" : "S > L");
  }
  Num K = L / A;

  return outputs({{"L", clean_output(L)}, {"A", clean_output(A)}, {"K", clean_output(K)}, {"case", regime}});
}

PyResult<Value> transport_crest_curve_sight_distance(Num g1, Num g2, Num L, Num h1, Num h2) {
  PY_CHECK(check_finite({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_grades({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_nonnegative({{"L", L}}));
  PY_CHECK(check_positive({{"h1", h1}, {"h2", h2}}));
  Num d = g1 - g2;
  PY_TRY(bool crest, 0 < d);
  PY_CHECK(require(crest, kCrestGrades));

  Num H = crest_height_term(h1, h2);
  Num S = sqrt(2 * H * L / d);
  Num regime = text("S < L");
  // A curve of length 0 is a bare grade break: always the second regime.
  PY_TRY(bool within, both(0 < L, [&] { return S <= L; }));
  if (!within) {
    S = L / 2 + H / d;
    regime = text("S > L");
  }

  return outputs({{"S", clean_output(S)}, {"case", regime}});
}

PyResult<Value> transport_crest_curve_length(Num g1, Num g2, Num S, Num h1, Num h2) {
  PY_CHECK(check_finite({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_grades({{"g1", g1}, {"g2", g2}}));
  PY_CHECK(check_positive({{"S", S}, {"h1", h1}, {"h2", h2}}));
  Num d = g1 - g2;
  PY_TRY(bool crest, 0 < d);
  PY_CHECK(require(crest, kCrestGrades));

  Num H = crest_height_term(h1, h2);
  Num L = d * S * S / (2 * H);
  PY_TRY(bool within, S <= L);
  if (within) return outputs({{"L", clean_output(L)}, {"case", text("S < L")}});

  L = 2 * S - 2 * H / d;
  PY_TRY(bool none_needed, L <= 0);
  // The grade change is seen over without any curve.
  if (none_needed) return outputs({{"L", 0.0}, {"case", text("no curve needed")}});
  return outputs({{"L", clean_output(L)}, {"case", text("S > L")}});
}

// --- clothoid -----------------------------------------------------------------

PyResult<Value> transport_clothoid_coordinates(Num R, Num L_s, Num s) {
  PY_CHECK(check_positive({{"R", R}, {"L_s", L_s}}));
  if (s.is_none()) s = L_s;  // the end of the spiral
  PY_CHECK(check_positive({{"s", s}}));
  // A station past the end by a relative rounding error is still on it.
  PY_TRY(bool on_spiral, s <= L_s * (Num(1) + 1e-12));
  PY_CHECK(require(on_spiral, "the station must lie on the spiral (s <= L_s)"));

  Num s_squared = s * s;
  PY_TRY(Value twice_RL, Num(2 * (R * L_s)));
  // Lengths near 1e-162 m make R L_s vanish: the user's inputs, not an
  // arithmetic fault.
  PY_CHECK(require(!py::eq(twice_RL, Value::from_int(0)),
                   "R and L_s are too small to compute with; give larger lengths"));
  Num theta = s_squared / twice_RL;
  PY_TRY(bool turns_enough, theta <= Num(kPi) / 2);
  PY_CHECK(require(turns_enough, "the tangent angle exceeds 90 degrees (spiral too long for this radius)"));

  // The power series of the Fresnel integrals in theta, term by term until
  // both terms are negligible; up to pi/2 it stops well within 60 terms.
  Num Sx = 0.0;
  Num Sy = 0.0;
  for (int i = 0; i < 60; ++i) {
    const Num k = i;
    Num sign = pow(-Num(1), k);
    Num tx = sign * pow(theta, 2 * k) / ((4 * k + 1) * factorial(2 * k));
    Num ty = sign * pow(theta, 2 * k + 1) / ((4 * k + 3) * factorial(2 * k + 1));
    Sx = Sx + tx;
    Sy = Sy + ty;
    PY_TRY(bool negligible, both(abs(tx) < 1e-18, [&] { return abs(ty) < 1e-18; }));
    if (negligible) break;
  }
  Num x = s * Sx;
  Num y = s * Sy;

  return outputs({{"x", clean_output(x)}, {"y", clean_output(y)}, {"theta", clean_output(math("degrees", theta))}});
}

}  // namespace procedures
