// The shared steps of the traffic-flow procedures, in the reference
// arithmetic: plain running sums from the Int 0 (not compensated ones), the
// squares through the power operator, every Poisson term formed in log
// space and exponentiated last.
#include "procedures/traffic_flow_support.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "procedures/checks.h"
#include "runtime/compare.h"
#include "runtime/containers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

PyResult<Observations> check_observations(const Num& speeds, const Num& densities) {
  if (!speeds.ok()) return speeds.error();
  if (!densities.ok()) return densities.error();
  PY_TRY(Value V, check_number_list("speeds", speeds.value(), std::nullopt, {.positive = true}));
  PY_TRY(Value K, check_number_list("densities", densities.value(), std::nullopt, {.positive = true}));
  PY_CHECK(require(V.list().size() == K.list().size(), "give one density for every speed"));
  PY_CHECK(require(3 <= V.list().size(), "give at least three observations"));
  return Observations{std::move(V), std::move(K)};
}

namespace {

// sum() of a list of terms, one per item of `items` (or per pair of items
// of `items` and `other`), collected first and added left to right.
template <class Term>
Num sum_of_terms(size_t count, Term term) {
  std::vector<Value> terms;
  terms.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Num t = term(i);
    if (!t.ok()) return t;
    terms.push_back(t.take());
  }
  return py::sum(Value::from_list(std::move(terms)));
}

}  // namespace

PyResult<Line> fit_line(const Value& x, const Value& y) {
  const std::vector<Value>& xs = x.list();
  const std::vector<Value>& ys = y.list();
  Num n = py::len(x);
  Num x_bar = Num(py::sum(x)) / n;
  Num y_bar = Num(py::sum(y)) / n;

  Num Sxx = sum_of_terms(xs.size(), [&](size_t i) -> Num { return pow(xs[i] - x_bar, 2); });
  Num Syy = sum_of_terms(ys.size(), [&](size_t i) -> Num { return pow(ys[i] - y_bar, 2); });
  Num Sxy = sum_of_terms(std::min(xs.size(), ys.size()),
                         [&](size_t i) -> Num { return (xs[i] - x_bar) * (ys[i] - y_bar); });
  for (const Num* s : {&Sxx, &Syy, &Sxy}) {
    // A square beyond the largest double: the observations, not the
    // engine, are at fault.
    if (s->is_error() && s->error().kind == py::ErrKind::Overflow) {
      return py::value_error("the speeds or densities are too large to fit a line");
    }
    if (!s->ok()) return s->error();
  }

  PY_TRY(bool densities_vary, 0 < Sxx);
  PY_CHECK(require(densities_vary, "the densities must not all be equal"));
  PY_TRY(bool speeds_vary, 0 < Syy);
  PY_CHECK(require(speeds_vary, "the speeds must not all be equal"));

  Num b = Sxy / Sxx;
  Num a = y_bar - (b * x_bar);
  Num r2 = (Sxy * Sxy) / (Sxx * Syy);
  return Line{a, b, r2};
}

PyResult<PoissonTerms> poisson_terms(const Value& mu, const Value& n) {
  // ln(mu^k e^-mu / k!), over a copy of mu of its own.
  const Value log_pmf = Value::from_function([mu](std::span<const Value> args) -> PyResult<Value> {
    const Value k = args.empty() ? Value() : args[0];
    Num log_p = k * log(mu) - mu - math("lgamma", k + 1);
    return log_p.result();
  });
  auto term = [&](const Value& k) -> PyResult<Value> {
    const Value args[] = {k};
    return Num(exp(Num(py::call(log_pmf, args)))).result();
  };

  PY_TRY(Value P_n, term(n));

  // P_le adds the n + 1 terms k = 0 .. n left to right. Past the mean the
  // terms only shrink, and once one is exactly 0.0 so is every later one,
  // which adds nothing to the sum: the list stops there, so a huge n costs
  // no more than the terms that count.
  const int64_t last = n.is(Tag::BigInt) ? std::numeric_limits<int64_t>::max() : n.as_int();
  std::vector<Value> terms;
  for (int64_t k = 0;; ++k) {
    const Value kv = Value::from_int(k);
    PY_TRY(Value t, term(kv));
    const bool zero = t.as_float() == 0.0;
    terms.push_back(std::move(t));
    if (k == last) break;
    if (zero) {
      PY_TRY(bool past_mean, py::lt(mu, kv));
      if (past_mean) break;
    }
  }
  PY_TRY(Value P_le, py::sum(Value::from_list(std::move(terms))));

  // The tail beyond n, until it is past the mean and a term no longer
  // shows in it; at most 100000 terms.
  Num tail = 0.0;
  PY_TRY(Value k, (n + 1).eval().result());
  for (;;) {
    PY_TRY(Value t, term(k));
    PY_TRY(tail, (tail + t).eval().result());
    PY_TRY(bool past_mean, mu < k);
    if (past_mean) {
      PY_TRY(bool negligible, t < 1e-18 * max(tail, 1e-300));
      if (negligible) break;
    }
    PY_TRY(k, (k + 1).eval().result());
    PY_TRY(bool done, n + 100000 < k);
    if (done) break;
  }
  return PoissonTerms{std::move(P_n), std::move(P_le), tail.take()};
}

}  // namespace procedures
