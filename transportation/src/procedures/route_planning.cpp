// Fastest route and skim. Both run under the procedures' own work allowance
// (work_allowance.h); the route search also takes at most kMaxNetworkPlaces
// places, the skim at most 60, its own bound, tested before any search.
#include "procedures/route_planning.h"

#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/road_network.h"
#include "procedures/work_allowance.h"
#include "runtime/compare.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kNotOnNetwork = "the origin and the destination must be places on the network";
constexpr std::string_view kMustDiffer = "the origin and the destination must differ";
constexpr std::string_view kUnreachable = "the destination cannot be reached from the origin";
constexpr std::string_view kAtMost60 = "at most 60 places";
constexpr std::string_view kAllReachable = "every place must be reachable from every other";
constexpr std::string_view kSearchSubject = "the route search";
constexpr std::string_view kSearchAdvice = "give fewer roads";

// The separator goes before each name but the first, so A, B and C with "-" give "A-B-C", and an
// empty list gives an empty text. The entries must be Str values.
Value joined(const std::vector<Value>& names, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += separator;
    text += names[i].str();
  }
  return Value::from_str(std::move(text));
}

PyResult<Value> fastest_route(const Value& roads, const Value& speeds, const Value& origin, const Value& destination,
                              const Value& directed_in) {
  PY_TRY(Value directed, as_flag(directed_in));
  PY_TRY(RoadGraph graph, road_network(roads, speeds, directed.as_bool()));
  // The bound can only be tested once the graph is built, because places are known only from the
  // roads, but it comes before the costly part, the search.
  PY_CHECK(require(static_cast<int64_t>(graph.size()) <= kMaxNetworkPlaces, kTooManyPlaces));
  const std::optional<size_t> from = graph.find(origin);
  const std::optional<size_t> to = graph.find(destination);
  // This must come before `*from` and `*to` are used: find gives no index for an unknown name or
  // for a value that is not a Str.
  PY_CHECK(require(from && to, kNotOnNetwork));
  PY_CHECK(require(!py::eq(origin, destination), kMustDiffer));

  PY_TRY(Reached best, shortest_paths(graph, *from));
  const Value& label = best.labels[*to];
  // A place the search did not reach holds None, so the label may be opened as a tuple only after
  // this test.
  PY_CHECK(require(!label.is_none(), kUnreachable));
  const std::vector<Value>& tkrd = label.tuple();  // time, links, route, distance
  // The link count at index 1 only serves to break ties in the search and is not part of the
  // answer.
  return outputs({{"route", Num(joined(tkrd[2].list(), "-"))},
                  {"time", clean_output(Num(tkrd[0]))},
                  {"distance", clean_output(Num(tkrd[3]))}});
}

// Runs one full search per place, each filling one row, so the bound on places also bounds the
// number of searches.
PyResult<Value> travel_time_skim(const Value& roads, const Value& speeds, const Value& directed_in) {
  PY_TRY(Value directed, as_flag(directed_in));
  PY_TRY(RoadGraph graph, road_network(roads, speeds, directed.as_bool()));
  std::vector<Value> names;
  for (size_t p = 0; p < graph.size(); ++p) names.push_back(graph.name(p));
  // Sorting breaks the match between positions and graph indexes, so each row and column goes back
  // through graph.find to reach its labels.
  PY_TRY(Value sorted, py::sorted(Value::from_list(std::move(names)), false));
  const std::vector<Value>& places = sorted.list();
  PY_TRY(bool few, Num(Value::from_int(static_cast<int64_t>(places.size()))) <= 60);
  PY_CHECK(require(few, kAtMost60));

  std::vector<Value> times;
  for (const Value& p : places) {
    PY_TRY(Reached best, shortest_paths(graph, *graph.find(p)));
    // The count includes the starting place, so equality means that no label is None and the
    // tuples below can be opened. With a single one-way road from A to B, the search from B
    // reaches 1 place of 2 and fails here.
    PY_CHECK(require(best.count == places.size(), kAllReachable));
    std::vector<Value> row;
    for (const Value& q : places) {
      // On the diagonal this is the time of the start label, 0.0.
      PY_TRY(Value t, clean_output(best.labels[*graph.find(q)].tuple()[0]));
      row.push_back(std::move(t));
    }
    times.push_back(Value::from_list(std::move(row)));
  }
  return outputs({{"places", Num(joined(places, ", "))}, {"times", Num(Value::from_list(std::move(times)))}});
}

}  // namespace

PyResult<Value> transport_fastest_route(Value roads, Value speeds, Value origin, Value destination, Value directed) {
  // Constructed before the search runs, so that the allowance is in place when shortest_paths
  // charges the route names it copies.
  WorkAllowance allowance;
  return allowance.finish(fastest_route(roads, speeds, origin, destination, directed), kSearchSubject,
                          kSearchAdvice);
}

PyResult<Value> transport_travel_time_skim(Value roads, Value speeds, Value directed) {
  WorkAllowance allowance;
  return allowance.finish(travel_time_skim(roads, speeds, directed), kSearchSubject, kSearchAdvice);
}

}  // namespace procedures
