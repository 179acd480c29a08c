// Numeric integration (quad). Finite intervals: tanh-sinh, refined level by
// level, each level adding only the odd multiples of the new step and taking
// the previous estimate in through I_(k-1) / 2h. Intervals with an infinite
// end: x = a + (1 - s) / s onto (0, 1], then adaptive Gauss-Kronrod.
//
// Non-finite input is carried, never looped on:
// - A NaN point fits none of the interval kinds (equal ends, finite ends, an
//   infinite end); such an interval is worth NaN, without a call of the
//   integrand, so the whole integral is NaN.
// - A NaN value of the integrand at an interior node makes the estimates
//   NaN; the result is NaN. The finite rule ends at its third level (its
//   error estimate then bottoms out at 10^-p), the adaptive rule at its
//   split limit. Values at nodes that rounded onto an end are dropped
//   instead (see call_integrand_guarded).
#include "runtime/pymp.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "runtime/convert.h"

namespace pymp {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double modulus(Cplx z) { return std::hypot(z.re, z.im); }
Cplx operator+(Cplx a, Cplx b) { return {a.re + b.re, a.im + b.im}; }
Cplx operator-(Cplx a, Cplx b) { return {a.re - b.re, a.im - b.im}; }
Cplx scale(double s, Cplx z) { return {s * z.re, s * z.im}; }

// Neumaier's compensated sum of one real stream.
struct CompensatedSum {
  double sum = 0.0;
  double comp = 0.0;
  void add(double x) {
    const double t = sum + x;
    if (std::fabs(sum) >= std::fabs(x)) {
      comp += (sum - t) + x;
    } else {
      comp += (x - t) + sum;
    }
    sum = t;
  }
  double value() const { return sum + comp; }
};

// The total order of doubles (negative NaN < -inf < ... < inf < NaN).
int64_t total_order_key(double x) {
  int64_t i;
  std::memcpy(&i, &x, sizeof i);
  return i ^ static_cast<int64_t>(static_cast<uint64_t>(i >> 63) >> 1);
}

// The 15-point Kronrod rule: its positive nodes from the outermost in, and
// their weights; the 7-point Gauss rule uses the second, fourth and sixth.
constexpr double kKronrodNodes[7] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
    0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245};
constexpr double kKronrodWeights[7] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649};
constexpr double kGaussWeights[3] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                     0.381830050505118944950369775488975};
constexpr double kKronrodCentre = 0.20948214108472782;
constexpr double kGaussCentre = 0.4179591836734694;

}  // namespace

QuadSettings quad_settings(uint64_t p) {
  const auto bits = static_cast<double>(static_cast<int32_t>(p));
  QuadSettings s;
  s.bits = static_cast<double>(p);
  s.eps = std::pow(2.0, -bits - 2.0);
  s.tiny = std::pow(2.0, -bits - 10.0);
  s.max_level = static_cast<int>(std::trunc(4.0 + std::fmax(0.0, std::log2(static_cast<double>(p) / 30.0)))) + 2;
  return s;
}

// --- integrand calls ---------------------------------------------------------------

py::PyResult<Cplx> call_integrand(const py::Value& f, double x) {
  const py::Value arg = py::Value::from_float(x);
  PY_TRY(py::Value v, py::call(f, std::span<const py::Value>(&arg, 1)));
  if (v.is(py::Tag::Complex)) return Cplx{v.re(), v.im()};
  PY_TRY(const double d, py::to_f64(v));
  return Cplx{d, 0.0};
}

py::PyResult<Cplx> call_integrand_guarded(const py::Value& f, double x, double a, double b) {
  if ((a < x && x < b) || (b < x && x < a)) return call_integrand(f, x);
  // A node that rounded onto an end or past it: the end itself may be a
  // singularity, and the node's weight there is negligible.
  auto r = call_integrand(f, x);
  if (!r.ok()) return Cplx{};
  const Cplx z = r.value();
  if (!std::isfinite(z.re) || !std::isfinite(z.im)) return Cplx{};
  return z;
}

// --- finite intervals ----------------------------------------------------------------

py::PyResult<Cplx> tanh_sinh(const py::Value& f, double a, double b, const QuadSettings& s) {
  const double mid = (b + a) / 2.0;
  const double half = (b - a) / 2.0;
  const double w_scale = half * kHalfPi;
  std::vector<Cplx> levels;
  double magnitude = 0.0;
  for (int k = 1;; ++k) {
    const double h = std::ldexp(1.0, -k);
    CompensatedSum re, im;
    double m = 0.0;
    if (k == 1) {
      PY_TRY(const Cplx f0, call_integrand(f, mid));
      re.sum = w_scale * f0.re;
      im.sum = w_scale * f0.im;
      m = std::fabs(w_scale) * modulus(f0);
    }
    const int64_t last_node = k < 58 ? int64_t{20} << k : std::numeric_limits<int64_t>::max();
    for (int64_t j = 0;; ++j) {
      const double t = (k == 1 ? static_cast<double>(j + 1) : static_cast<double>(2 * j + 1)) * h;
      const double u = kHalfPi * std::sinh(t);
      // The distance to either end as a fraction of the half-width, formed
      // so that it keeps its digits as the nodes crowd into the ends.
      const double q = 2.0 / (std::exp(2.0 * u) + 1.0);
      if (q <= s.tiny) break;
      const double d = q * half;
      PY_TRY(const Cplx fb, call_integrand_guarded(f, b - d, a, b));
      PY_TRY(const Cplx fa, call_integrand_guarded(f, a + d, a, b));
      const double cu = std::cosh(u);
      const double w = std::cosh(t) * w_scale / (cu * cu);
      re.add(w * (fb.re + fa.re));
      im.add(w * (fb.im + fa.im));
      m += std::fabs(w) * (modulus(fb) + modulus(fa));
      if (j == last_node) break;
    }
    Cplx sum{re.value(), im.value()};
    if (k >= 2) {
      sum = sum + scale(1.0 / (2.0 * h), levels.back());
      magnitude = h * (m + magnitude / (2.0 * h));
    } else {
      magnitude = h * m;
    }
    levels.push_back(scale(h, sum));
    if (k >= s.max_level) return levels.back();
    if (k == 1) continue;

    const size_t n = levels.size();
    const Cplx ik = levels[n - 1];
    double err;
    if (n == 2) {
      err = modulus(ik - levels[0]);
    } else {
      const Cplx i1 = levels[n - 2], i2 = levels[n - 3];
      if (ik.re == i1.re && ik.im == i1.im && ik.re == i2.re && ik.im == i2.im) {
        err = 0.0;
      } else {
        const double diff1 = modulus(ik - i1);
        const double diff2 = modulus(ik - i2);
        const double d1 = std::log10(diff1);
        const double d2 = std::log10(diff2);
        // The digits gained per level roughly double; the bit count stands
        // in as a count of digits for the floor.
        const double d = std::fmin(0.0, std::fmax(std::fmax(d1 * d1 / d2, 2.0 * d1), -s.bits));
        const double td = std::trunc(d);
        const int exponent = std::isnan(td) ? 0
                             : td <= static_cast<double>(std::numeric_limits<int32_t>::min())
                                 ? std::numeric_limits<int32_t>::min()
                                 : (td >= static_cast<double>(std::numeric_limits<int32_t>::max())
                                        ? std::numeric_limits<int32_t>::max()
                                        : static_cast<int>(td));
        err = std::pow(10.0, exponent);
        // Doubles stop short of eps at raised precisions: differences at
        // the level of rounding count as converged.
        const double scale_m = std::fmax(std::fmax(modulus(ik), magnitude), DBL_MIN);
        if (diff1 <= 1e-14 * scale_m && diff2 <= 1e-13 * scale_m) err = std::fmin(err, s.eps);
      }
    }
    if (err <= s.eps) return ik;
  }
}

// --- infinite intervals ------------------------------------------------------------

py::PyResult<Estimate> gauss_kronrod_15(const RealFn& g, double a, double b) {
  const double c = (a + b) / 2.0;
  const double e = (b - a) / 2.0;
  PY_TRY(const Cplx fc, g(c));
  Cplx kronrod = scale(kKronrodCentre, fc);
  Cplx gauss = scale(kGaussCentre, fc);
  for (int i = 0; i < 7; ++i) {
    const double x = kKronrodNodes[i];
    PY_TRY(const Cplx f1, g(c - x * e));
    PY_TRY(const Cplx f2, g(c + x * e));
    const Cplx pair = f1 + f2;
    kronrod = kronrod + scale(kKronrodWeights[i], pair);
    if (i % 2 == 1) gauss = gauss + scale(kGaussWeights[i / 2], pair);
  }
  const Cplx diff = scale(e, kronrod - gauss);
  return Estimate{scale(e, kronrod), std::fabs(diff.re) + std::fabs(diff.im)};
}

py::PyResult<Estimate> quad_adaptive(const RealFn& g, double a, double b) {
  struct Record {
    double left, right;
    Estimate est;
  };
  std::vector<Record> records;
  PY_TRY(const Estimate first, gauss_kronrod_15(g, a, b));
  records.push_back({a, b, first});
  auto totals = [&records] {
    Estimate t;
    for (const Record& r : records) {
      t.value = t.value + r.est.value;
      t.error += r.est.error;
    }
    return t;
  };
  constexpr int kMaxSplits = 4000;
  int splits = 0;
  for (;;) {
    const Estimate t = totals();
    if (t.error <= std::fmax(1e-14 * modulus(t.value), 1e-300)) return t;
    size_t worst = 0;
    for (size_t i = 1; i < records.size(); ++i)
      if (total_order_key(records[i].est.error) >= total_order_key(records[worst].est.error)) worst = i;
    const Record r = records[worst];
    records[worst] = records.back();
    records.pop_back();
    const double m = (r.left + r.right) / 2.0;
    if (r.left < m && m < r.right) {
      PY_TRY(const Estimate lo, gauss_kronrod_15(g, r.left, m));
      PY_TRY(const Estimate hi, gauss_kronrod_15(g, m, r.right));
      records.push_back({r.left, m, lo});
      records.push_back({m, r.right, hi});
      if (++splits == kMaxSplits) return totals();
    } else {
      // Too narrow to split in doubles: nothing more can be gained.
      PY_TRY(const Estimate again, gauss_kronrod_15(g, r.left, r.right));
      records.push_back({r.left, r.right, again});
      return totals();
    }
  }
}

py::PyResult<Estimate> quad_infinite(const py::Value& f, double a, double b) {
  if (a == b) return Estimate{};
  if (std::isnan(a) || std::isnan(b)) return Estimate{Cplx{kNan, 0.0}, kNan};
  if (a > b) {
    PY_TRY(Estimate e, quad_infinite(f, b, a));
    e.value = scale(-1.0, e.value);
    return e;
  }
  if (a == -kInf && b == kInf) {
    PY_TRY(const Estimate lo, quad_infinite(f, -kInf, 0.0));
    PY_TRY(const Estimate hi, quad_infinite(f, 0.0, kInf));
    return Estimate{lo.value + hi.value, lo.error + hi.error};
  }
  if (b == kInf) {  // a finite
    const RealFn g = [&f, a](double s) -> py::PyResult<Cplx> {
      PY_TRY(const Cplx v, call_integrand(f, a + (1.0 - s) / s));
      const double s2 = s * s;
      return Cplx{v.re / s2, v.im / s2};
    };
    return quad_adaptive(g, 0.0, 1.0);
  }
  if (a == -kInf) {  // b finite
    const RealFn g = [&f, b](double s) -> py::PyResult<Cplx> {
      PY_TRY(const Cplx v, call_integrand(f, b - (1.0 - s) / s));
      const double s2 = s * s;
      return Cplx{v.re / s2, v.im / s2};
    };
    return quad_adaptive(g, 0.0, 1.0);
  }
  const RealFn g = [&f](double x) { return call_integrand(f, x); };
  return quad_adaptive(g, a, b);
}

// --- the path of points ------------------------------------------------------------

py::PyResult<py::Value> quad_sum(const py::Value& f, const py::Value& points) {
  PY_TRY(const std::vector<py::Value> items, py::collect_items(points));
  std::vector<double> xs;
  xs.reserve(items.size());
  for (const py::Value& item : items) {
    PY_TRY(const double x, py::to_f64(item));
    xs.push_back(x);
  }
  if (xs.size() < 2) return py::type_error("quad needs at least two points");

  const int max_level = quad_settings(pympf::work_precision()).max_level;
  Cplx total;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double a = xs[i], b = xs[i + 1];
    if (a == b) continue;
    if (std::isfinite(a) && std::isfinite(b)) {
      QuadSettings s = quad_settings(pympf::work_precision());
      s.max_level = max_level;
      PY_TRY(const Cplx v, tanh_sinh(f, a, b, s));
      total = total + v;
    } else {
      PY_TRY(const Estimate e, quad_infinite(f, a, b));
      total = total + e.value;
    }
  }
  if (total.im == 0.0) return py::Value::from_float(total.re);
  return py::Value::from_complex(total.re, total.im);
}

py::PyResult<py::Value> quad(const py::Value& f, const py::Value& points) { return quad_sum(f, points); }

}  // namespace pymp

