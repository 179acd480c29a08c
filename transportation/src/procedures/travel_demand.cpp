// Assignment, trip generation and trip distribution. Each formula keeps the
// reference arithmetic step for step (the runtime's operators through Num,
// exactly rounded sums through fsum), so the doubles and the operation
// count are the reference's; matrices are held as rows of runtime values.
// The procedures whose work grows with their inputs run under their own
// work allowance (work_allowance.h). One mend: the power deterrence of the
// gravity model answers beyond the number range with a message naming beta
// and the cost instead of an internal error.
#include "procedures/travel_demand.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/road_network.h"
#include "procedures/work_allowance.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/numbers.h"
#include "runtime/pymath.h"
#include "runtime/text.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

using Row = std::vector<Value>;
using Matrix = std::vector<Row>;

constexpr std::string_view kGiveLinkTimes = "give every link with its travel time: 'A-B 4' (min)";
constexpr std::string_view kGiveDemands = "give every trip pair with its demand: 'A-D 500'";
constexpr std::string_view kPositiveTimes = "travel times must be positive";
constexpr std::string_view kLinkOnce = "each one-way link may be listed once";
constexpr std::string_view kDemandsNonNegative = "demands must not be negative";
constexpr std::string_view kTwoPlacesOfNetwork = "every trip pair must join two different places of the network";
constexpr std::string_view kMoreZones = "need more zones than coefficients";
constexpr std::string_view kCollinear = "the predictors are collinear";
constexpr std::string_view kTripsEqual = "the trips must not all be equal";
constexpr std::string_view kTotalsEqual = "total productions must equal total attractions";
constexpr std::string_view kBetaNonNegative = "beta must not be negative";
constexpr std::string_view kPowerPositiveCosts = "the power deterrence function needs positive costs";
constexpr std::string_view kOriginEntry = "every origin needs a positive entry";
constexpr std::string_view kDestinationEntry = "every destination needs a positive entry";
constexpr std::string_view kNotConverged = "the balancing did not converge";

Matrix rows_of(const Value& matrix) {
  Matrix out;
  for (const Value& row : matrix.list()) out.push_back(row.list());
  return out;
}

Value list_of(Row row) { return Value::from_list(std::move(row)); }


Num abs(const Num& x) { return x.ok() ? Num(py::abs(x.value())) : x; }

// A List of (from, to, number) edges, the places texts.
bool weighted_edges(const Value& edges) {
  if (!edges.is(Tag::List) || edges.list().empty()) return false;
  for (const Value& e : edges.list()) {
    if (!is_weighted_edge(e)) return false;
  }
  return true;
}

uint64_t link_key(size_t from, size_t to) { return static_cast<uint64_t>(from) << 32 | to; }

// --- all-or-nothing assignment ---------------------------------------------------

PyResult<Value> assignment(const Value& network, const Value& od) {
  PY_CHECK(require(weighted_edges(network), kGiveLinkTimes));
  PY_CHECK(require(weighted_edges(od), kGiveDemands));

  RoadGraph graph;
  const Row links = network.list();
  std::unordered_map<uint64_t, size_t> position;  // (from, to) to the link's place in `links`
  for (size_t l = 0; l < links.size(); ++l) {
    const Row& abw = links[l].seq_items();
    const Num w = abw[2];
    PY_TRY(bool positive, 0 < w);
    PY_CHECK(require(positive, kPositiveTimes));
    const std::optional<size_t> from = graph.find(abw[0]), to = graph.find(abw[1]);
    const bool seen = from && to && graph.link(*from, *to) != nullptr;
    PY_CHECK(require(!seen && !py::eq(abw[0], abw[1]), kLinkOnce));
    const size_t a = graph.place(abw[0]);
    const size_t b = graph.place(abw[1]);
    graph.add_link(a, b, w.value(), Value::from_float(0.0));
    position.emplace(link_key(a, b), l);
  }
  PY_CHECK(require(static_cast<int64_t>(graph.size()) <= kMaxNetworkPlaces, kTooManyPlaces));

  Row flow(links.size(), Value::from_float(0.0));
  const Row pairs = od.list();
  for (const Value& pair : pairs) {
    const Row& odq = pair.seq_items();
    const Num q = odq[2];
    PY_TRY(bool demand, 0 <= q);
    PY_CHECK(require(demand, kDemandsNonNegative));
    const std::optional<size_t> o = graph.find(odq[0]), d = graph.find(odq[1]);
    PY_CHECK(require(o && d && !py::eq(odq[0], odq[1]), kTwoPlacesOfNetwork));
    PY_TRY(Reached best, shortest_paths(graph, *o));
    const Value& label = best.labels[*d];
    PY_CHECK(require(!label.is_none(), odq[1].str() + " cannot be reached from " + odq[0].str()));
    const Row& route = label.tuple()[2].list();
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      const size_t l = position.at(link_key(*graph.find(route[i]), *graph.find(route[i + 1])));
      PY_TRY(Value more, py::iadd(flow[l], q.value()));
      flow[l] = std::move(more);
    }
  }

  Row vehicle_minutes;
  for (size_t l = 0; l < links.size(); ++l) {
    PY_TRY(Value fw, Num(flow[l] * links[l].seq_items()[2]));
    vehicle_minutes.push_back(std::move(fw));
  }
  Num VHT = fsum(std::move(vehicle_minutes)) / 60;
  return outputs({{"flows", clean_output(Num(list_of(std::move(flow))))}, {"VHT", clean_output(VHT)}});
}

// --- trip generation regression ----------------------------------------------------

// The least-squares solution of A coef = y by Householder triangularisation
// of copies of A and y, then back substitution.
PyResult<Row> least_squares(const Matrix& A, const Row& y) {
  const size_t n = A.size(), p = A[0].size();
  Matrix R = A;
  Row b = y;
  for (size_t c = 0; c < p; ++c) {
    Row squares, magnitudes;
    for (size_t i = c; i < n; ++i) {
      PY_TRY(Value sq, Num(pow(R[i][c], 2)));
      squares.push_back(std::move(sq));
    }
    Num norm = sqrt(fsum(std::move(squares)));
    for (size_t i = 0; i < n; ++i) {
      PY_TRY(Value m, py::abs(R[i][c]));
      magnitudes.push_back(std::move(m));
    }
    Num colmax = py::min_max({list_of(std::move(magnitudes))}, true);
    Num scale = max(1.0, colmax);
    PY_TRY(bool independent, 1e-12 * scale < norm);
    PY_CHECK(require(independent, kCollinear));

    PY_TRY(bool nonneg, 0 <= Num(R[c][c]));
    Num alpha = nonneg ? Num(-norm) : norm;
    Row v(n, Value::from_float(0.0));
    PY_TRY(v[c], Num(R[c][c] - alpha));
    for (size_t i = c + 1; i < n; ++i) v[i] = R[i][c];
    Row vv;
    for (size_t i = c; i < n; ++i) {
      PY_TRY(Value x, Num(v[i] * v[i]));
      vv.push_back(std::move(x));
    }
    Num vtv = fsum(std::move(vv));

    // The reflection, column by column, then on b.
    auto reflect = [&](auto&& entry) -> PyResult<Value> {
      Row products;
      for (size_t i = c; i < n; ++i) {
        PY_TRY(Value x, Num(v[i] * entry(i)));
        products.push_back(std::move(x));
      }
      Num f = 2 * fsum(std::move(products)) / vtv;
      for (size_t i = c; i < n; ++i) {
        PY_TRY(entry(i), Num(entry(i) - f * v[i]));
      }
      return Value();
    };
    for (size_t j = c; j < p; ++j) PY_CHECK(reflect([&](size_t i) -> Value& { return R[i][j]; }));
    PY_CHECK(reflect([&](size_t i) -> Value& { return b[i]; }));
  }

  Row coef(p, Value::from_float(0.0));
  for (size_t i = p; i-- > 0;) {
    PY_TRY(bool nonzero, 0 < abs(Num(R[i][i])));
    PY_CHECK(require(nonzero, kCollinear));
    Row products;
    for (size_t j = i + 1; j < p; ++j) {
      PY_TRY(Value x, Num(R[i][j] * coef[j]));
      products.push_back(std::move(x));
    }
    Num s = b[i] - fsum(std::move(products));
    PY_TRY(coef[i], Num(s / R[i][i]));
  }
  return coef;
}

// fsum of the products a_i * b_i, pairs in order.
Num dot(const Row& a, const Row& b, size_t from = 0) {
  Row products;
  for (size_t i = from; i < a.size() && i < b.size(); ++i) {
    Num x = a[i] * b[i];
    if (!x.ok()) return x;
    products.push_back(x.take());
  }
  return fsum(std::move(products));
}

PyResult<Value> trip_generation_regression(const Value& X_in, const Value& y_in, const Value& x_new) {
  PY_TRY(Value X, check_matrix("X", X_in, std::nullopt, std::nullopt, {}));
  const int64_t n = static_cast<int64_t>(X.list().size());
  PY_TRY(Value y, check_number_list("y", y_in, n, {}));
  const int64_t k = static_cast<int64_t>(X.list()[0].list().size());
  PY_TRY(bool enough, Value::from_int(k) + 1 < Value::from_int(n));
  PY_CHECK(require(enough, kMoreZones));

  Matrix A;
  for (const Value& row : X.list()) {
    Row design{Value::from_float(1.0)};
    design.insert(design.end(), row.list().begin(), row.list().end());
    A.push_back(std::move(design));
  }
  PY_TRY(Row coef, least_squares(A, y.list()));

  Row fitted;
  for (const Row& row : A) {
    PY_TRY(Value f, dot(row, coef));
    fitted.push_back(std::move(f));
  }
  const Row& ys = y.list();
  Num ybar = fsum(ys) / Value::from_int(n);
  PY_TRY(Value mean, ybar);
  Row deviations, residuals;
  for (const Value& yi : ys) {
    PY_TRY(Value sq, Num(pow(yi - mean, 2)));
    deviations.push_back(std::move(sq));
  }
  Num SStot = fsum(std::move(deviations));
  PY_TRY(bool varied, 0 < SStot);
  PY_CHECK(require(varied, kTripsEqual));
  for (size_t i = 0; i < ys.size(); ++i) {
    PY_TRY(Value sq, Num(pow(ys[i] - fitted[i], 2)));
    residuals.push_back(std::move(sq));
  }
  Num SSres = fsum(std::move(residuals));
  Num r2 = 1 - SSres / SStot;
  if (x_new.is_none()) return outputs({{"coef", clean_output(Num(list_of(coef)))}, {"r2", clean_output(r2)}});

  PY_TRY(Value x, check_number_list("x_new", x_new, k, {}));
  Num y_new = coef[0] + dot(x.list(), Row(coef.begin() + 1, coef.end()));
  return outputs(
      {{"coef", clean_output(Num(list_of(coef)))}, {"r2", clean_output(r2)}, {"y_new", clean_output(y_new)}});
}

// --- trip distribution and matrix balancing -------------------------------------

struct Totals {
  Row O, D;
};

// Productions and attractions: positive, with equal grand totals.
PyResult<Totals> check_totals(const Value& O_in, const Value& D_in) {
  PY_TRY(Value O, check_number_list("productions", O_in, std::nullopt, {.positive = true}));
  PY_TRY(Value D, check_number_list("attractions", D_in, std::nullopt, {.positive = true}));
  PY_TRY(bool balanced, abs(Num(py::sum(O)) - Num(py::sum(D))) <= 1e-9 * Num(py::sum(O)));
  PY_CHECK(require(balanced, kTotalsEqual));
  return Totals{O.list(), D.list()};
}

// Iterations in a row that bring the row totals no closer than they have
// been before the balancing is given up as one that does not converge.
// While a balancing converges its error falls every iteration; one whose
// zero entries put the totals out of reach settles on an error that stays,
// up to rounding, and would otherwise spend every iteration of `max_iter`
// (or run out of the procedure's allowance first) to say the same.
constexpr int64_t kIterationsWithoutProgress = 50;

// Iterative proportional fitting of a copy of `base`: rows scaled to O,
// then columns to D, until the largest relative row error is below `tol`.
PyResult<Matrix> furness(const Matrix& base, const Totals& totals, const Num& tol, int64_t max_iter) {
  const Row& O = totals.O;
  const Row& D = totals.D;
  const size_t m = O.size(), n = D.size();
  Matrix T = base;
  double closest = HUGE_VAL;
  int64_t without_progress = 0;
  for (int64_t iteration = 0; iteration < max_iter; ++iteration) {
    for (size_t i = 0; i < m; ++i) {
      Num s = fsum(T[i]);
      PY_TRY(bool positive, 0 < s);
      PY_CHECK(require(positive, kOriginEntry));
      Num factor = O[i] / s;
      Row scaled;
      for (const Value& t : T[i]) {
        PY_TRY(Value x, Num(t * factor));
        scaled.push_back(std::move(x));
      }
      T[i] = std::move(scaled);
    }
    Num err = 0.0;
    for (size_t j = 0; j < n; ++j) {
      Row column;
      for (size_t i = 0; i < m; ++i) column.push_back(T[i][j]);
      Num s = fsum(std::move(column));
      PY_TRY(bool positive, 0 < s);
      PY_CHECK(require(positive, kDestinationEntry));
      Num factor = D[j] / s;
      for (size_t i = 0; i < m; ++i) {
        PY_TRY(T[i][j], Num(T[i][j] * factor));
      }
    }
    for (size_t i = 0; i < m; ++i) err = max(err, abs(fsum(T[i]) - O[i]) / O[i]);
    PY_TRY(bool converged, err < tol);
    if (converged) return T;
    // Read outside the runtime's arithmetic: the watch on progress is no
    // step of the balancing and costs it no work.
    const double e = err.value().is(Tag::Float) ? err.value().as_float() : HUGE_VAL;
    if (e < closest) {
      closest = e;
      without_progress = 0;
    } else if (++without_progress >= kIterationsWithoutProgress) {
      break;
    }
  }
  return py::value_error(std::string(kNotConverged));
}

PyResult<Value> trips_of(const Matrix& T) {
  Row rows;
  for (const Row& row : T) {
    PY_TRY(Value clean, clean_output(list_of(row)));
    rows.push_back(std::move(clean));
  }
  return outputs({{"trips", Num(list_of(std::move(rows)))}});
}

const Num kTolerance = 1e-13;
constexpr int64_t kMaxIterations = 20000;

// The message of a power deterrence beyond the number range, naming beta
// and the cost that gives it.
py::RuntimeError power_overflow(const Num& beta, const Value& cost) {
  return py::value_error("the power deterrence c^(-beta) exceeds the number range for beta = " +
                         py::str(beta.value()) + " and the cost " + py::str(cost) +
                         ": give a smaller beta or larger costs");
}

PyResult<Value> gravity_model(const Value& O_in, const Value& D_in, const Value& costs_in, const Num& beta,
                              const Value& deterrence) {
  PY_TRY(Totals totals, check_totals(O_in, D_in));
  const int64_t m = static_cast<int64_t>(totals.O.size()), n = static_cast<int64_t>(totals.D.size());
  PY_TRY(Value costs_value, check_matrix("costs", costs_in, m, n, {.nonneg = true}));
  PY_CHECK(check_finite({{"beta", beta}}));
  PY_TRY(bool nonneg, 0 <= beta);
  PY_CHECK(require(nonneg, kBetaNonNegative));
  const Matrix costs = rows_of(costs_value);

  const bool power = py::eq(deterrence, Value::from_str("power"));
  if (power) {
    bool positive = true;
    for (size_t i = 0; positive && i < costs.size(); ++i) {
      for (size_t j = 0; positive && j < costs[i].size(); ++j) {
        PY_TRY(bool above, 0 < Num(costs[i][j]));
        positive = above;
      }
    }
    PY_CHECK(require(positive, kPowerPositiveCosts));
  }
  Matrix seed;
  for (size_t i = 0; i < costs.size(); ++i) {
    Row row;
    for (size_t j = 0; j < costs[i].size(); ++j) {
      const Value& c = costs[i][j];
      Num F = power ? Num(pow(c, -beta)) : Num(exp(-beta * c));
      if (power && F.is_error() && F.error().kind == py::ErrKind::Overflow) return power_overflow(beta, c);
      PY_TRY(Value s, Num(F * totals.D[j]));
      row.push_back(std::move(s));
    }
    seed.push_back(std::move(row));
  }
  if (power) {
    // A seed beyond the range, or a row whose sum is, comes from the
    // largest deterrence of the row: that of its smallest cost.
    for (size_t i = 0; i < seed.size(); ++i) {
      PY_TRY(Value total, fsum(seed[i]));
      if (!std::isfinite(total.as_float())) {
        PY_TRY(Value smallest, py::min_max({list_of(costs[i])}, false));
        return power_overflow(beta, smallest);
      }
    }
  }
  PY_TRY(Matrix T, furness(seed, totals, kTolerance, kMaxIterations));
  return trips_of(T);
}

PyResult<Value> furness_balancing(const Value& base_in, const Value& O_in, const Value& D_in) {
  PY_TRY(Totals totals, check_totals(O_in, D_in));
  const int64_t m = static_cast<int64_t>(totals.O.size()), n = static_cast<int64_t>(totals.D.size());
  PY_TRY(Value base, check_matrix("base", base_in, m, n, {.nonneg = true}));
  PY_TRY(Matrix T, furness(rows_of(base), totals, kTolerance, kMaxIterations));
  return trips_of(T);
}

constexpr std::string_view kBalancing = "the balancing";
constexpr std::string_view kSmallerMatrix = "give a smaller matrix, or totals that its zero entries allow";

}  // namespace

PyResult<Value> transport_all_or_nothing_assignment(Value network, Value od) {
  WorkAllowance allowance;
  return allowance.finish(assignment(network, od), "the assignment", "give fewer links or trip pairs");
}

PyResult<Value> transport_trip_generation_regression(Value X, Value y, Value x_new) {
  WorkAllowance allowance;
  return allowance.finish(trip_generation_regression(X, y, x_new), "the regression",
                          "give fewer zones or predictors");
}

PyResult<Value> transport_gravity_model(Value O, Value D, Value costs, Num beta, Value deterrence) {
  WorkAllowance allowance;
  return allowance.finish(gravity_model(O, D, costs, beta, deterrence), kBalancing, kSmallerMatrix);
}

PyResult<Value> transport_furness_balancing(Value base, Value O, Value D) {
  WorkAllowance allowance;
  return allowance.finish(furness_balancing(base, O, D), kBalancing, kSmallerMatrix);
}

}  // namespace procedures
