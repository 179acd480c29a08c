// Random queues and the first-come-first-served replay, each formula written
// as the model's reference arithmetic groups it, so the doubles, the
// operation count and the first error are the reference's; nothing is
// rounded until the outputs are cleaned. A product of a value with itself
// stays a product, and Erlang's sums run as products of ratios, without
// factorials or powers, so no term overflows before the ratios shrink it.
#include "procedures/queueing.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/numbers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

constexpr std::string_view kBelowServiceRate = "the arrival rate must be below the service rate (rho < 1)";
constexpr std::string_view kServersTo200 = "the number of servers must be a whole number from 1 to 200";
constexpr std::string_view kBelowCMu = "the arrival rate must be below c mu (rho < 1)";
constexpr std::string_view kServersTo1000 = "the number of servers must be a whole number from 1 to 1000";
static_assert(kMaxSimulatedServers == 1000, "the replay's bound is stated by kServersTo1000");
constexpr std::string_view kServersFrom1 = "the number of servers must be a whole number >= 1";
constexpr std::string_view kOneServicePerArrival = "give one service time for every arrival (or one for all)";
constexpr std::string_view kArrivalsInOrder = "arrival times must be in increasing order";


bool is_integer(const Value& v) { return v.is(Tag::Bool) || v.is(Tag::Int) || v.is(Tag::BigInt); }

// c is a whole number and lo <= c (and c <= hi when given), each comparison
// made only when the one before it held.
PyResult<bool> whole_number_in(const Num& c, int lo, std::optional<int64_t> hi) {
  if (!c.ok()) return c.error();
  if (!is_integer(c.value())) return false;
  if (!hi) return lo <= c;
  return both(lo <= c, [&] { return c <= Value::from_int(*hi); });
}

// free[0] has just grown and free[1:] is in order: sorting the list in
// place (stably, as the runtime sorts) moves free[0] alone, to just before
// the first time not below it. Made as that one move, with the sort's own
// comparisons, it costs a search per arrival rather than a sort of every
// server's time, and leaves the same list.
PyResult<Value> resort_first(const Value& free) {
  std::vector<Value>& f = free.list();
  size_t lo = 1, hi = f.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    PY_TRY(py::Ordering o, py::compare(f[mid], f.front()));
    if (o == py::Ordering::Less) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  std::rotate(f.begin(), f.begin() + 1, f.begin() + static_cast<std::ptrdiff_t>(lo));
  return Value();
}

Num value_of(const PyResult<Value>& r) { return r.ok() ? Num(r.value()) : Num(r.error()); }

}  // namespace

PyResult<Value> transport_mm1_queue(Num lam, Num mu) {
  PY_CHECK(check_positive({{"lam", lam}, {"mu", mu}}));
  PY_TRY(bool stable, lam < mu);
  PY_CHECK(require(stable, kBelowServiceRate));

  Num rho = lam / mu;
  Num L = rho / (1 - rho);
  Num Lq = (rho * rho) / (1 - rho);
  Num W = 1 / (mu - lam);
  Num Wq = rho / (mu - lam);
  Num P0 = 1 - rho;

  return outputs({{"rho", clean_output(rho)},
                  {"L", clean_output(L)},
                  {"Lq", clean_output(Lq)},
                  {"W", clean_output(W)},
                  {"Wq", clean_output(Wq)},
                  {"P0", clean_output(P0)}});
}

PyResult<Value> transport_md1_queue(Num lam, Num mu) {
  PY_CHECK(check_positive({{"lam", lam}, {"mu", mu}}));
  PY_TRY(bool stable, lam < mu);
  PY_CHECK(require(stable, kBelowServiceRate));

  Num rho = lam / mu;
  Num Lq = (rho * rho) / (2 * (1 - rho));
  Num Wq = rho / ((2 * mu) * (1 - rho));
  Num W = (2 - rho) / ((2 * mu) * (1 - rho));
  Num L = Lq + rho;

  return outputs(
      {{"Lq", clean_output(Lq)}, {"Wq", clean_output(Wq)}, {"W", clean_output(W)}, {"L", clean_output(L)}});
}

PyResult<Value> transport_mmc_queue(Num lam, Num mu, Num c) {
  PY_CHECK(check_positive({{"lam", lam}, {"mu", mu}}));
  PY_TRY(bool servers, whole_number_in(c, 1, 200));
  PY_CHECK(require(servers, kServersTo200));

  Num a = lam / mu;  // the offered load in erlangs
  Num rho = a / c;
  PY_TRY(bool stable, rho < 1);
  PY_CHECK(require(stable, kBelowCMu));

  // term = a^k / k! and total = sum of a^j / j! for j <= k, by ratios.
  Num term = 1.0;
  Num total = 1.0;
  for (int64_t k = 1; k < c.value().as_int(); ++k) {
    term = term * (a / Value::from_int(k));
    total = total + term;
  }
  Num last = (term * a) / c;  // a^c / c!
  Num P_wait = (last / (1 - rho)) / (total + last / (1 - rho));
  Num Lq = (P_wait * rho) / (1 - rho);
  Num Wq = Lq / lam;
  Num W = Wq + 1 / mu;
  Num L = Lq + a;

  return outputs({{"P_wait", clean_output(P_wait)},
                  {"Lq", clean_output(Lq)},
                  {"Wq", clean_output(Wq)},
                  {"W", clean_output(W)},
                  {"L", clean_output(L)}});
}

PyResult<Value> transport_erlang_b_blocking(Num lam, Num mu, Num c) {
  PY_CHECK(check_positive({{"lam", lam}, {"mu", mu}}));
  PY_TRY(bool servers, whole_number_in(c, 1, 1000));
  PY_CHECK(require(servers, kServersTo1000));

  // No stability test: without a waiting room any load is carried or lost.
  Num a = lam / mu;
  Num B = 1.0;
  for (int64_t k = 1; k <= c.value().as_int(); ++k) B = (a * B) / (Value::from_int(k) + a * B);

  return outputs(
      {{"P_block", clean_output(B)}, {"carried", clean_output(a * (1 - B))}, {"lost_per_h", per_hour(lam * B)}});
}

PyResult<Value> transport_fifo_queue_simulation(Num arrivals_in, Num service_in, Num c) {
  if (!arrivals_in.ok()) return arrivals_in.error();
  if (!service_in.ok()) return service_in.error();
  PY_TRY(Value arrivals, check_number_list("arrivals", arrivals_in.value(), std::nullopt, {.nonneg = true}));
  PY_TRY(Value service, check_number_list("service", service_in.value(), std::nullopt, {.positive = true}));
  PY_TRY(bool servers, whole_number_in(c, 1, std::nullopt));
  PY_CHECK(require(servers, kServersFrom1));
  // The replay's own bound, beyond the reference: the server list is put in
  // order after every arrival, so the work grows with the servers times the
  // arrivals, and a question is solved without a work limit. The bound and
  // its message are those of the Erlang B servers.
  PY_TRY(bool bounded, c <= Value::from_int(kMaxSimulatedServers));
  PY_CHECK(require(bounded, kServersTo1000));

  const std::vector<Value>& a = arrivals.list();
  const int64_t n = static_cast<int64_t>(a.size());
  if (service.list().size() == 1) {
    PY_TRY(service, py::mul(service, Value::from_int(n)));
  }
  PY_CHECK(require(service.list().size() == a.size(), kOneServicePerArrival));
  // Every pair is compared before the first fault is looked for.
  std::vector<bool> in_order;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    PY_TRY(bool ok, py::le(a[i], a[i + 1]));
    in_order.push_back(ok);
  }
  for (bool ok : in_order) PY_CHECK(require(ok, kArrivalsInOrder));

  // The free times of the servers, in order: free[0] is the earliest.
  PY_TRY(Value free, py::mul(Value::from_list({a.front()}), c.value()));
  const std::vector<Value>& s = service.list();
  std::vector<Value> waits, departures;
  for (size_t i = 0; i < a.size(); ++i) {
    Num start = max(Num(a[i]), Num(free.list().front()));
    Num wait = start - a[i];
    Num departure = start + s[i];
    Num freed = start + s[i];
    if (!wait.ok()) return wait.error();
    if (!departure.ok()) return departure.error();
    if (!freed.ok()) return freed.error();
    waits.push_back(wait.take());
    departures.push_back(departure.take());
    PY_CHECK(py::setitem(free, Value::from_int(0), freed.take()));
    PY_CHECK(resort_first(free));
  }

  // The waiting line changes when a waiting arrival joins it (+1) and when
  // it starts its service (-1); a leave is counted before a join at one
  // instant, so both lists go in and the sort decides.
  std::vector<Value> joins, leaves;
  for (size_t i = 0; i < a.size(); ++i) {
    PY_TRY(bool waited, 0 < Num(waits[i]));
    if (waited) joins.push_back(Value::from_tuple({a[i], Value::from_int(1)}));
  }
  for (size_t i = 0; i < a.size(); ++i) {
    PY_TRY(bool waited, 0 < Num(waits[i]));
    if (!waited) continue;
    // The time from the wait, not the start kept above: the two may differ
    // in the last bit, and the order at equal times works on this one.
    PY_TRY(Value leaves_at, py::add(a[i], waits[i]));
    leaves.push_back(Value::from_tuple({std::move(leaves_at), Value::from_int(-1)}));
  }
  PY_TRY(Value events, py::add(Value::from_list(std::move(joins)), Value::from_list(std::move(leaves))));
  const Value event_key = Value::from_function([](std::span<const Value> args) -> PyResult<Value> {
    const Value e = args.empty() ? Value() : args[0];
    PY_TRY(Value time, py::getitem(e, Value::from_int(0)));
    PY_TRY(Value change, py::getitem(e, Value::from_int(1)));
    return Value::from_tuple({std::move(time), std::move(change)});
  });
  PY_TRY(Value order, py::sorted_key(events, event_key, false));

  Num q = 0;
  Num q_max = 0;
  for (const Value& event : order.list()) {
    q = q + value_of(py::getitem(event, Value::from_int(1)));
    q_max = max(q_max, q);
  }
  if (!q_max.ok()) return q_max.error();

  // The outputs in their order, each from the unrounded values.
  const Value waits_list = Value::from_list(waits);
  const Num count = Value::from_int(n);
  PY_TRY(Value waits_out, clean_output(waits_list));
  PY_TRY(Value mean_wait, clean_output(value_of(py::fsum(waits_list)) / count).result());
  PY_TRY(Value longest, py::min_max({waits_list}, true));
  PY_TRY(Value max_wait, clean_output(longest));
  std::vector<Value> in_system;
  for (size_t i = 0; i < a.size(); ++i) {
    PY_TRY(Value t, py::add(waits[i], s[i]));
    in_system.push_back(std::move(t));
  }
  Num mean_time_in_system = value_of(py::fsum(Value::from_list(std::move(in_system)))) / count;
  PY_TRY(Value mean_in_system, clean_output(mean_time_in_system).result());
  PY_TRY(Value last, py::min_max({Value::from_list(std::move(departures))}, true));
  PY_TRY(Value last_departure, clean_output(last));
  PY_TRY(Value max_queue, py::float_(q_max.value()));

  return result_dict({{"waits", std::move(waits_out)},
                      {"mean_wait", std::move(mean_wait)},
                      {"max_wait", std::move(max_wait)},
                      {"mean_time_in_system", std::move(mean_in_system)},
                      {"last_departure", std::move(last_departure)},
                      {"max_queue", std::move(max_queue)}});
}

}  // namespace procedures
