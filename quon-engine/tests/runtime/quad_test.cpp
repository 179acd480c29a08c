// Numeric integration: known integrals compared with mpmath, the rules for
// points, complex values and errors, the node count of the finite rule and
// the bounds of the adaptive one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/budget.h"
#include "runtime/arith.h"
#include "runtime/pymp.h"
#include "runtime/pympf.h"
#include "runtime/pympf_ops.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/runtime_fixture.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::ErrKind;
using py::PyResult;
using py::Tag;
using py::Value;

constexpr double kPi = 3.141592653589793;

using QuadTest = RuntimeStateTest;

// A runtime Function of one double; counts its calls and, when asked,
// records its arguments.
struct Integrand {
  explicit Integrand(std::function<double(double)> fn) : f(std::move(fn)) {}
  std::function<double(double)> f;
  int calls = 0;
  std::vector<double> xs;
  bool record = false;

  Value value() {
    return Value::from_function([this](std::span<const Value> args) -> PyResult<Value> {
      const double x = args[0].as_float();
      ++calls;
      if (record) xs.push_back(x);
      return Value::from_float(f(x));
    });
  }
};

Value points(std::vector<double> xs) {
  std::vector<Value> items;
  for (double x : xs) items.push_back(F(x));
  return Value::from_list(std::move(items));
}

double integrate(std::function<double(double)> f, std::vector<double> xs) {
  Integrand g{std::move(f)};
  auto r = pymp::quad(g.value(), points(std::move(xs)));
  EXPECT_TRUE(r.ok()) << (r.is_error() ? r.error().debug() : "");
  if (!r.ok()) return kNan;
  EXPECT_TRUE(r.value().is(Tag::Float));
  return r.value().as_float();
}

void expect_error(const PyResult<Value>& r, ErrKind kind, const std::string& text) {
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, kind) << r.error().debug();
  EXPECT_EQ(r.error().message, text);
}

// --- settings --------------------------------------------------------------------------

TEST_F(QuadTest, SettingsFollowThePrecision) {
  const pymp::QuadSettings s53 = pymp::quad_settings(53);
  EXPECT_EQ(s53.max_level, 6);
  EXPECT_EQ(s53.eps, 0x1p-55);
  EXPECT_EQ(s53.tiny, 0x1p-63);
  const pymp::QuadSettings s86 = pymp::quad_settings(86);
  EXPECT_EQ(s86.max_level, 7);
  EXPECT_EQ(s86.eps, 0x1p-88);
  EXPECT_EQ(s86.tiny, 0x1p-96);
  EXPECT_EQ(pymp::quad_settings(30).max_level, 6);
  EXPECT_EQ(pymp::quad_settings(1).max_level, 6);
  EXPECT_EQ(pymp::quad_settings(0).max_level, 6);
  EXPECT_EQ(pymp::quad_settings(240).max_level, 9);
}

// The finite rule adds only new nodes at each level: with all levels used
// (an integrand that never settles) the integrand is called once at the
// centre and once at each end-ward node t = m 2^-L (L the last level) whose
// distance to the ends is above tiny, and never twice at the same point.
int expected_calls(int levels, double tiny) {
  int n = 0;
  for (int m = 1;; ++m) {
    const double t = std::ldexp(static_cast<double>(m), -levels);
    const double q = 2.0 / (std::exp(2.0 * 1.5707963267948966 * std::sinh(t)) + 1.0);
    if (q <= tiny) break;
    ++n;
  }
  return 1 + 2 * n;
}

double noise(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

// No point away from the ends is visited twice (close to an end, distinct
// nodes can round to the same double).
bool distinct_inside(const std::vector<double>& xs, double a, double b) {
  std::vector<double> inside;
  for (double x : xs)
    if (x - a > 0x1p-40 && b - x > 0x1p-40) inside.push_back(x);
  return inside.size() > 100 && std::set<double>(inside.begin(), inside.end()).size() == inside.size();
}

TEST_F(QuadTest, FiniteRuleUsesEveryLevelAndEachNodeOnce) {
  Integrand g{noise};
  g.record = true;
  auto r = pymp::quad(g.value(), points({-1, 1}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(g.calls, expected_calls(6, 0x1p-63));
  EXPECT_TRUE(distinct_inside(g.xs, -1, 1));
  const int calls53 = g.calls;

  ASSERT_TRUE(pymp::set_precision("workdps", Value::from_int(25)).ok());
  g.calls = 0;
  g.xs.clear();
  r = pymp::quad(g.value(), points({-1, 1}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(g.calls, expected_calls(7, 0x1p-96));
  EXPECT_GT(g.calls, calls53);
  EXPECT_TRUE(distinct_inside(g.xs, -1, 1));
}

TEST_F(QuadTest, SmoothIntegrandStopsEarly) {
  Integrand g{[](double x) { return x * x; }};
  auto r = pymp::quad(g.value(), points({0, 1}));
  ASSERT_TRUE(r.ok());
  EXPECT_LT(g.calls, expected_calls(6, 0x1p-63));
}

// --- known integrals against mpmath -------------------------------------------------------

struct Known {
  const char* name;
  const char* python;  // the integrand in mpmath, of x
  std::function<double(double)> f;
  std::vector<double> pts;
  uint64_t prec;
  double tolerance;  // relative (absolute near zero)
};

const char* kQuadScript = R"PY(
import sys
import mpmath
from mpmath import mp, mpf, inf, exp, log, sqrt, cos, sin, pi

mp.dps = 40
def pt(s):
    if s in ('inf', '-inf'):
        return mpf(s)
    return mpf(float.fromhex(s))
out = []
for line in open(sys.argv[1]):
    expr, pts = line.rstrip('\n').split('|')
    f = eval('lambda x: ' + expr)
    ps = [pt(s) for s in pts.split()]
    total = mpf(0)
    for a, b in zip(ps, ps[1:]):
        total += mpmath.quad(f, [a, b], maxdegree=10)
    out.append(repr(float(total)))
print('\n'.join(out))
)PY";

using testing_oracle::hex_double;
using testing_oracle::run_python;

TEST_F(QuadTest, KnownIntegralsAgreeWithMpmath) {
  const double half_pi = kPi / 2;
  const std::vector<Known> cases = {
      {"x^2 on [0,1]", "x**2", [](double x) { return x * x; }, {0, 1}, 53, 1e-15},
      {"x^2 on [1,0]", "x**2", [](double x) { return x * x; }, {1, 0}, 53, 1e-15},
      {"x^2 on [0,1,2]", "x**2", [](double x) { return x * x; }, {0, 1, 2}, 53, 1e-15},
      {"quintic on [-2,3]", "x**5 - 3*x**2 + 1", [](double x) { return std::pow(x, 5) - 3 * x * x + 1; }, {-2, 3}, 53,
       1e-14},
      {"cos on [0,pi/2]", "cos(x)", [](double x) { return std::cos(x); }, {0, half_pi}, 53, 1e-15},
      {"exp on [-1,2]", "exp(x)", [](double x) { return std::exp(x); }, {-1, 2}, 86, 1e-15},
      {"1/(1+x^2) on [0,1] at 86 bits", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); }, {0, 1}, 86, 1e-15},
      // Nodes end at a relative distance of 2^(-p-10) from an end: the
      // cut-off tail of x^(-1/2) is about 2^(-p/2-5).
      {"1/sqrt(x) on [0,1]", "1/sqrt(x)", [](double x) { return 1 / std::sqrt(x); }, {0, 1}, 53, 1e-9},
      {"1/sqrt(x) on [0,1] at 86 bits", "1/sqrt(x)", [](double x) { return 1 / std::sqrt(x); }, {0, 1}, 86, 1e-14},
      {"log(x) on [0,1]", "log(x)", [](double x) { return std::log(x); }, {0, 1}, 53, 1e-13},
      // At the far end, b - d rounds onto b below 2^-53: the tail lost is
      // about 2^-26.
      {"1/sqrt(1-x) on [0,1]", "1/sqrt(1-x)", [](double x) { return 1 / std::sqrt(1 - x); }, {0, 1}, 53, 1e-7},
      {"sqrt(1-x^2) on [-1,1]", "sqrt(1-x**2)", [](double x) { return std::sqrt(1 - x * x); }, {-1, 1}, 53, 1e-14},
      {"exp(-x) on [0,inf]", "exp(-x)", [](double x) { return std::exp(-x); }, {0, kInf}, 53, 1e-14},
      {"exp(-x^2) on [-inf,inf]", "exp(-x**2)", [](double x) { return std::exp(-x * x); }, {-kInf, kInf}, 53, 1e-14},
      {"1/(1+x^2) on [-inf,inf]", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); }, {-kInf, kInf}, 53, 1e-14},
      {"1/(1+x^2) on [0,inf]", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); }, {0, kInf}, 53, 1e-14},
      {"1/(1+x^2) on [-inf,0]", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); }, {-kInf, 0}, 53, 1e-14},
      {"1/(1+x^2) on [inf,1]", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); }, {kInf, 1}, 53, 1e-14},
      {"1/(1+x^2) on [-inf,-1,1,inf]", "1/(1+x**2)", [](double x) { return 1 / (1 + x * x); },
       {-kInf, -1, 1, kInf}, 86, 1e-14},
      {"1/x^2 on [1,inf]", "1/x**2", [](double x) { return 1 / (x * x); }, {1, kInf}, 53, 1e-14},
      {"x exp(-x) on [2,inf]", "x*exp(-x)", [](double x) { return x * std::exp(-x); }, {2, kInf}, 53, 1e-14},
      {"exp(x) on [-inf,0]", "exp(x)", [](double x) { return std::exp(x); }, {-kInf, 0}, 53, 1e-14},
  };
  std::vector<std::string> lines;
  for (const Known& c : cases) {
    std::string l = std::string(c.python) + "|";
    for (double p : c.pts) l += hex_double(p) + " ";
    lines.push_back(l);
  }
  const std::vector<std::string> want = run_python(kQuadScript, lines);
  ASSERT_EQ(want.size(), cases.size()) << "python3 with mpmath did not answer every case";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Known& c = cases[i];
    pymp::restore_precision(c.prec);
    const double got = integrate(c.f, c.pts);
    pymp::restore_precision(53);
    const double ref = std::stod(want[i]);
    EXPECT_LE(std::fabs(got - ref), c.tolerance * std::fmax(1.0, std::fabs(ref)))
        << c.name << ": got " << got << ", mpmath " << ref;
  }
  // The closed forms the oracle should have given.
  EXPECT_NEAR(std::stod(want[0]), 1.0 / 3.0, 1e-16);
  EXPECT_NEAR(std::stod(want[13]), std::sqrt(kPi), 1e-15);
  EXPECT_NEAR(std::stod(want[14]), kPi, 1e-15);
}

// --- points, results and errors ------------------------------------------------------------

TEST_F(QuadTest, EqualEndsAddNothingWithoutACall) {
  // Not even a function: nothing is called.
  auto r = pymp::quad(Value::from_int(5), points({1, 1}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Float));
  EXPECT_EQ(r.value().as_float(), 0.0);
  Integrand g{[](double) { return 1.0; }};
  for (const std::vector<double>& pts : {std::vector<double>{3, 3, 3}, {kInf, kInf}, {-kInf, -kInf}, {-0.0, 0.0}}) {
    r = pymp::quad(g.value(), points(pts));
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is(Tag::Float));
    EXPECT_EQ(r.value().as_float(), 0.0);
  }
  EXPECT_EQ(g.calls, 0);
}

TEST_F(QuadTest, DirectionAndPathSum) {
  const auto sq = [](double x) { return x * x; };
  const double fwd = integrate(sq, {0, 1});
  EXPECT_NEAR(fwd, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(integrate(sq, {1, 0}), -fwd, 1e-15);
  EXPECT_NEAR(integrate(sq, {0, 1, 2}), 8.0 / 3.0, 1e-14);
  EXPECT_NEAR(integrate(sq, {0, 2, 1}), 1.0 / 3.0, 1e-14);
  // Points of any numeric kind, in any iterable.
  Integrand g{sq};
  auto r = pymp::quad(g.value(), Value::from_tuple({Value::from_int(0), Value::from_fraction(num::Fraction::from_i64(3, 1))}));
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(r.value().as_float(), 9.0, 1e-13);
}

TEST_F(QuadTest, ComplexValues) {
  auto complex_fn = [](std::function<std::pair<double, double>(double)> f) {
    return Value::from_function([f](std::span<const Value> args) -> PyResult<Value> {
      auto [re, im] = f(args[0].as_float());
      return Value::from_complex(re, im);
    });
  };
  auto r = pymp::quad(complex_fn([](double x) { return std::make_pair(1.0, x); }), points({0, 1}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Complex));
  EXPECT_NEAR(r.value().re(), 1.0, 1e-15);
  EXPECT_NEAR(r.value().im(), 0.5, 1e-15);
  // An odd imaginary part on a symmetric range cancels exactly: a Float.
  r = pymp::quad(complex_fn([](double x) { return std::make_pair(x * x, x); }), points({-1, 1}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Float));
  EXPECT_NEAR(r.value().as_float(), 2.0 / 3.0, 1e-15);
  // Through the adaptive rule too.
  r = pymp::quad(complex_fn([](double x) { return std::make_pair(std::exp(-x), 2 * std::exp(-x)); }),
                 points({0, kInf}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Complex));
  EXPECT_NEAR(r.value().re(), 1.0, 1e-14);
  EXPECT_NEAR(r.value().im(), 2.0, 1e-14);
}

TEST_F(QuadTest, IntegrandResultsOfOtherKinds) {
  // An Mpf result (at a raised precision) is a number, and so is an Int.
  ASSERT_TRUE(pymp::set_precision("workdps", Value::from_int(25)).ok());
  const Value g = Value::from_function([](std::span<const Value> args) -> PyResult<Value> {
    Value m = pympf::make_value(pympf::Mpf::from_f64(args[0].as_float(), 128));
    return *pympf::binary_op(m, args[0], "*");
  });
  auto r = pymp::quad(g, points({0, 1}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Float));
  EXPECT_NEAR(r.value().as_float(), 1.0 / 3.0, 1e-15);
  const Value one = Value::from_function([](std::span<const Value>) -> PyResult<Value> { return Value::from_int(1); });
  r = pymp::quad(one, points({0, 4}));
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(r.value().as_float(), 4.0, 1e-14);
}

TEST_F(QuadTest, Errors) {
  Integrand g{[](double x) { return x; }};
  expect_error(pymp::quad(g.value(), points({5})), ErrKind::Type, "quad needs at least two points");
  expect_error(pymp::quad(g.value(), points({})), ErrKind::Type, "quad needs at least two points");
  expect_error(pymp::quad(g.value(), Value::from_list({Value::from_str("a")})), ErrKind::Type,
               "a number is required");
  expect_error(pymp::quad(g.value(), Value::from_list({F(0), F(1), Value::none()})), ErrKind::Type,
               "a number is required");
  expect_error(pymp::quad(g.value(), Value::from_int(3)), ErrKind::Type, "object is not iterable");
  expect_error(pymp::quad(g.value(), Value::from_str("01")), ErrKind::Type, "a number is required");
  EXPECT_EQ(g.calls, 0);
  expect_error(pymp::quad(Value::from_int(5), points({0, 1})), ErrKind::Type, "object is not callable");
  expect_error(pymp::quad(Value::none(), points({0, kInf})), ErrKind::Type, "object is not callable");

  // The integrand's own error comes back unchanged, from either rule, and
  // ends the integration.
  int calls = 0;
  const Value failing = Value::from_function([&calls](std::span<const Value> args) -> PyResult<Value> {
    ++calls;
    if (args[0].as_float() > 0.75) return py::value_error("too far");
    return args[0];
  });
  expect_error(pymp::quad(failing, points({0, 1})), ErrKind::Value, "too far");
  const int finite_calls = calls;
  EXPECT_LT(finite_calls, 10);
  expect_error(pymp::quad(failing, points({0, kInf})), ErrKind::Value, "too far");
  const Value text = Value::from_function([](std::span<const Value>) -> PyResult<Value> { return Value::from_str("x"); });
  expect_error(pymp::quad(text, points({0, 1})), ErrKind::Type, "a number is required");
}

TEST_F(QuadTest, ErrorsAtTheEndsAreDropped) {
  // 1/sqrt(1 - x) has a pole at 1, where nodes round onto the end; the
  // integrand fails there, and the failure counts as 0.
  const Value f = Value::from_function([](std::span<const Value> args) -> PyResult<Value> {
    const double x = args[0].as_float();
    if (x >= 1.0) return py::zero_division();
    return Value::from_float(1 / std::sqrt(1 - x));
  });
  auto r = pymp::quad(f, points({0, 1}));
  ASSERT_TRUE(r.ok()) << r.error().debug();
  EXPECT_NEAR(r.value().as_float(), 2.0, 1e-7);
  // The guard drops only at the ends.
  EXPECT_TRUE(pymp::call_integrand_guarded(f, 1.0, 0, 1).ok());
  EXPECT_EQ(pymp::call_integrand_guarded(f, 1.0, 1, 0).value().re, 0.0);
  EXPECT_TRUE(pymp::call_integrand_guarded(f, 2.0, 0, 1).ok());
  EXPECT_TRUE(pymp::call_integrand(f, 1.0).is_error());
  const Value inf_at_zero = Value::from_function([](std::span<const Value> args) -> PyResult<Value> {
    return Value::from_complex(1 / args[0].as_float(), 0);
  });
  EXPECT_EQ(pymp::call_integrand_guarded(inf_at_zero, 0.0, 0, 1).value().re, 0.0);
  EXPECT_EQ(pymp::call_integrand_guarded(inf_at_zero, 0.5, 0, 1).value().re, 2.0);
  EXPECT_EQ(pymp::call_integrand_guarded(inf_at_zero, 0.0, -1, 1).value().re, kInf);
}

TEST_F(QuadTest, NaNPointsAndValues) {
  // A NaN point: that interval is NaN, the integrand is not called for it.
  Integrand g{[](double x) { return x; }};
  auto r = pymp::quad(g.value(), points({0, kNan}));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Float));
  EXPECT_TRUE(std::isnan(r.value().as_float()));
  EXPECT_EQ(g.calls, 0);
  r = pymp::quad(g.value(), points({kNan, kNan, kInf}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::isnan(r.value().as_float()));
  r = pymp::quad(g.value(), points({0, 1, kNan}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::isnan(r.value().as_float()));
  EXPECT_GT(g.calls, 0);  // the first interval was integrated
  EXPECT_TRUE(std::isnan(pymp::quad_infinite(g.value(), kNan, 1).value().value.re));

  // A NaN value inside the range: NaN, after a bounded number of calls.
  Integrand h{[](double x) { return x > 0.3 && x < 0.4 ? kNan : x; }};
  r = pymp::quad(h.value(), points({0, 1}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::isnan(r.value().as_float()));
  EXPECT_LE(h.calls, expected_calls(6, 0x1p-63));
  h.calls = 0;
  r = pymp::quad(h.value(), points({0.2, kInf}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::isnan(r.value().as_float()));
  EXPECT_LE(h.calls, 15 + 30 * 4000);
}

// --- the adaptive rule ---------------------------------------------------------------------

TEST_F(QuadTest, KronrodRuleIsExactForPolynomials) {
  // The 15-point rule integrates degree 22 exactly, its 7-point Gauss part
  // degree 13, so the error figure vanishes for the latter.
  const pymp::RealFn p22 = [](double x) -> PyResult<pymp::Cplx> { return pymp::Cplx{std::pow(x, 22), 0}; };
  auto e = pymp::gauss_kronrod_15(p22, -1, 1);
  ASSERT_TRUE(e.ok());
  EXPECT_NEAR(e.value().value.re, 2.0 / 23.0, 1e-15);
  EXPECT_GT(e.value().error, 1e-6);  // the Gauss part is not exact at this degree
  const pymp::RealFn p13 = [](double x) -> PyResult<pymp::Cplx> {
    return pymp::Cplx{std::pow(x, 13) + std::pow(x, 12), std::pow(x, 3)};
  };
  e = pymp::gauss_kronrod_15(p13, 0, 1);
  ASSERT_TRUE(e.ok());
  EXPECT_NEAR(e.value().value.re, 1.0 / 14.0 + 1.0 / 13.0, 1e-15);
  EXPECT_NEAR(e.value().value.im, 0.25, 1e-15);
  EXPECT_LT(e.value().error, 1e-15);
}

TEST_F(QuadTest, AdaptiveRuleStopsAfter4000Splits) {
  // Noise never settles: every split costs two applications of the 15-point
  // rule, and the 4000th split ends the work.
  int calls = 0;
  const pymp::RealFn g = [&calls](double s) -> PyResult<pymp::Cplx> {
    ++calls;
    return pymp::Cplx{noise(s), 0};
  };
  auto r = pymp::quad_adaptive(g, 0, 1);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(calls, 15 + 4000 * 30);
  EXPECT_TRUE(std::isfinite(r.value().value.re));
  // A range too narrow to split: the rule once more, then the sums.
  calls = 0;
  r = pymp::quad_adaptive(g, 1, std::nextafter(1.0, 2.0));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(calls, 30);
  // A divergent integral ends at an infinite sum.
  Integrand inv{[](double x) { return 1 / x; }};
  auto q = pymp::quad(inv.value(), points({0, kInf}));
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(q.value().as_float(), kInf);
  EXPECT_LE(inv.calls, 15 + 4000 * 30);
  // An integrand the rule settles on quickly.
  Integrand h{[](double x) { return std::exp(-x); }};
  q = pymp::quad(h.value(), points({0, kInf}));
  ASSERT_TRUE(q.ok());
  EXPECT_LT(h.calls, 15 + 30 * 50);
  EXPECT_EQ(h.calls % 15, 0);
}

TEST_F(QuadTest, InfiniteRangeRules) {
  Integrand g{[](double x) { return std::exp(-x * x); }};
  g.record = true;
  auto r = pymp::quad(g.value(), points({-kInf, kInf}));
  ASSERT_TRUE(r.ok());
  // Split at 0: the two halves' nodes lie on either side of it.
  bool neg = false, pos = false;
  for (double x : g.xs) (x < 0 ? neg : pos) = true;
  EXPECT_TRUE(neg && pos);
  EXPECT_EQ(g.xs.front(), -1.0);  // the centre of the first half: s = 1/2
  auto half = pymp::quad_infinite(g.value(), 0, kInf);
  auto neg_half = pymp::quad_infinite(g.value(), kInf, 0);
  ASSERT_TRUE(half.ok() && neg_half.ok());
  EXPECT_EQ(neg_half.value().value.re, -half.value().value.re);
  EXPECT_EQ(neg_half.value().error, half.value().error);
  // Both ends finite (never reached from quad itself): adaptive on f.
  auto finite = pymp::quad_infinite(g.value(), 0, 1);
  ASSERT_TRUE(finite.ok());
  EXPECT_NEAR(finite.value().value.re, 0.7468241328124270, 1e-15);
  EXPECT_EQ(pymp::quad_infinite(g.value(), 3, 3).value().value.re, 0.0);
}

// --- precision and the operation budget ------------------------------------------------------

TEST_F(QuadTest, PrecisionRestoredAfterAWorkLimitInTheIntegrand) {
  const Value f = Value::from_function([](std::span<const Value> args) -> PyResult<Value> {
    PY_TRY(Value y, py::mul(args[0], args[0]));
    return py::add(y, Value::from_int(1));
  });
  auto integrate_at_25_digits = [&f](const Value& pts) -> PyResult<Value> {
    pymp::PrecisionGuard keep;
    PY_CHECK(pymp::set_precision("workdps", Value::from_int(25)));
    return pymp::quad(f, pts);
  };
  auto ok = integrate_at_25_digits(points({0, 1}));
  ASSERT_TRUE(ok.ok());
  EXPECT_NEAR(ok.value().as_float(), 4.0 / 3.0, 1e-15);
  EXPECT_EQ(pympf::work_precision(), 53u);

  py::WorkBudget::set_limit(py::WorkBudget::count() + 50);
  auto r = integrate_at_25_digits(points({0, 1}));
  expect_error(r, ErrKind::Unsupported, "work limit");
  EXPECT_EQ(pympf::work_precision(), 53u);
  py::WorkBudget::set_limit(py::WorkBudget::count() + 50);
  r = integrate_at_25_digits(points({0, kInf}));
  expect_error(r, ErrKind::Unsupported, "work limit");
  EXPECT_EQ(pympf::work_precision(), 53u);
}

}  // namespace
