// The network graph and its search. The arithmetic and the comparisons that
// decide a route are the runtime's (they count against the operation
// budget, as the search's reference does); finding a place or a link by name
// is a hash lookup, and the routes copied into labels are charged to the
// procedure's own allowance, so a large network costs no more than its
// counted steps and that allowance say.
#include "procedures/road_network.h"

#include <array>

#include "procedures/checks.h"
#include "procedures/num.h"
#include "procedures/work_allowance.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/methods.h"
#include "runtime/text.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

constexpr std::string_view kGiveLengths = "give every road with its length: 'A-B 2.5' (km)";
constexpr std::string_view kOneSpeedEach = "give one speed for every road, in the same order";
constexpr std::string_view kPositiveLengths = "road lengths must be positive";
constexpr std::string_view kTwoPlaces = "a road must join two different places";

}  // namespace

// Only the shape is tested: a Tuple or List of exactly three entries whose first two are texts.
// The third entry is not looked at here, so road_network must test the length itself with 0 < L.
bool is_weighted_edge(const Value& edge) {
  if (!edge.is(Tag::Tuple) && !edge.is(Tag::List)) return false;
  const std::vector<Value>& items = edge.seq_items();
  return items.size() == 3 && items[0].is(Tag::Str) && items[1].is(Tag::Str);
}

// Anything but a Bool is judged by its text, so the Int 1 and the text " Yes " are both true.
// Unrecognised text such as "2" or "on" gives false, not an error.
PyResult<Value> as_flag(const Value& x) {
  if (x.is(Tag::Bool)) return x;
  PY_TRY(Value stripped, py::call_method(Value::from_str(py::str(x)), "strip", {}));
  PY_TRY(Value lower, py::call_method(stripped, "lower", {}));
  const std::string& text = lower.str();
  return Value::from_bool(text == "true" || text == "yes" || text == "1");
}

// The current size is offered as the index, so the third new name gets 2, and try_emplace ignores
// it when the name is known. names_ and links_ must grow together, since one index serves both.
size_t RoadGraph::place(const Value& name) {
  auto [it, added] = index_.try_emplace(name.str(), names_.size());
  if (added) {
    names_.push_back(name);
    links_.emplace_back();
  }
  return it->second;
}

std::optional<size_t> RoadGraph::find(const Value& name) const {
  if (!name.is(Tag::Str)) return std::nullopt;
  auto it = index_.find(name.str());
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

// The key packs `from` into the high 32 bits and `to` into the low ones, so 1 to 2 gives
// 4294967298; indexes must stay below 2^32 to remain distinct. The pointer leads into links_[from]
// and may dangle after the next add_link from that place.
Link* RoadGraph::link(size_t from, size_t to) {
  auto it = link_slot_.find(static_cast<uint64_t>(from) << 32 | to);
  return it == link_slot_.end() ? nullptr : &links_[from][it->second];
}

void RoadGraph::add_link(size_t from, size_t to, Value time, Value length) {
  // The slot is recorded before the push, while size() is still the index the new link will get.
  // emplace does not overwrite an existing key, so callers must first have had nullptr from
  // link().
  link_slot_.emplace(static_cast<uint64_t>(from) << 32 | to, links_[from].size());
  links_[from].push_back({to, std::move(time), std::move(length)});
}

PyResult<RoadGraph> road_network(const Value& roads, const Value& speeds_in, bool directed) {
  bool readable = roads.is(Tag::List) && !roads.list().empty();
  // The loop stops at the first malformed road, and its condition keeps list() from being called
  // on a value that is not a List.
  for (size_t i = 0; readable && i < roads.list().size(); ++i) readable = is_weighted_edge(roads.list()[i]);
  PY_CHECK(require(readable, kGiveLengths));
  PY_TRY(Value speeds, check_number_list("speeds", speeds_in, std::nullopt, {.positive = true}));
  // Equal counts keep speeds.list()[r] in range in the loop below.
  PY_CHECK(require(speeds.list().size() == roads.list().size(), kOneSpeedEach));

  RoadGraph graph;
  const std::vector<Value> road_list = roads.list();
  for (size_t r = 0; r < road_list.size(); ++r) {
    const std::vector<Value>& road = road_list[r].seq_items();
    const Value& a = road[0];
    const Value& b = road[1];
    const Num L = road[2];
    const Num v = speeds.list()[r];
    PY_TRY(bool positive, 0 < L);
    PY_CHECK(require(positive, kPositiveLengths));
    PY_CHECK(require(!py::eq(a, b), kTwoPlaces));
    // Km over km/h is hours, hence the factor 60: 2.5 km at 50 km/h gives 150 / 50 = 3 minutes.
    Num t = (60.0 * L) / v;
    PY_TRY(Value time, t.result());

    // A directed network uses only the first pair. In both cases `a` is placed before `b`, which
    // keeps places in the order first named.
    const std::array<std::pair<const Value*, const Value*>, 2> directions{{{&a, &b}, {&b, &a}}};
    for (size_t d = 0; d < (directed ? 1u : 2u); ++d) {
      const size_t x = graph.place(*directions[d].first);
      const size_t y = graph.place(*directions[d].second);
      Link* held = graph.link(x, y);
      if (held == nullptr) {
        graph.add_link(x, y, time, L.value());
        continue;
      }
      // The test is strict, so on equal times the earlier road keeps its time and its length. A
      // replacement is made in place and leaves the link's position in the list unchanged.
      PY_TRY(bool faster, py::lt(time, held->time));
      if (faster) {
        held->time = time;
        held->length = L.value();
      }
    }
  }
  return graph;
}

PyResult<Reached> shortest_paths(const RoadGraph& graph, size_t source) {
  Reached reached;
  reached.labels.resize(graph.size());
  const Value start = Value::from_tuple(
      {Value::from_float(0.0), Value::from_int(0), Value::from_list({graph.name(source)}), Value::from_float(0.0)});
  reached.labels[source] = start;
  reached.count = 1;
  // The argument arrays below hold handles to this same List, so heappop and heappush change the
  // heap that the loop condition tests.
  const Value heap = Value::from_list({start});
  std::vector<bool> done(graph.size(), false);
  const Value one = Value::from_int(1);

  while (!heap.list().empty()) {
    const std::array<Value, 1> pop_args{heap};
    PY_TRY(Value label, py::heapq("heappop", pop_args));
    const std::vector<Value>& tkrd = label.tuple();
    const Value& route = tkrd[2];
    // A label does not store its place: it is the last name on the route. The lookup succeeds
    // because route names come from graph.name.
    const size_t u = *graph.find(route.list().back());
    if (done[u]) continue;  // superseded after it was pushed
    // The first label popped for a place is final: extending a route never lowers the time and
    // adds one link, so an extension sorts after the label it came from.
    done[u] = true;

    for (const Link& link : graph.links(u)) {
      PY_TRY(Value t, py::add(tkrd[0], link.time));
      PY_TRY(Value k, py::add(tkrd[1], one));
      // The route is copied, name by name, into the new label.
      PY_CHECK(charge_uncounted(route.list().size() + 1));
      PY_TRY(Value path, py::add(route, Value::from_list({graph.name(link.to)})));
      PY_TRY(Value d, py::add(tkrd[3], link.length));
      Value& best = reached.labels[link.to];
      bool better = best.is_none();
      if (!better) {
        const std::vector<Value>& held = best.tuple();
        // Distance is left out of the comparison. At equal times of 12 minutes, a route of 2 links
        // beats one of 3, and only then do the names decide.
        PY_TRY(bool less, py::lt(Value::from_tuple({t, k, path}), Value::from_tuple({held[0], held[1], held[2]})));
        better = less;
      }
      if (!better) continue;
      // Only a place's first label is counted, so improvements do not inflate the count, which
      // includes the source.
      if (best.is_none()) ++reached.count;
      best = Value::from_tuple({std::move(t), std::move(k), std::move(path), std::move(d)});
      const std::array<Value, 2> push_args{heap, best};
      PY_CHECK(py::heapq("heappush", push_args));
    }
  }
  return reached;
}

}  // namespace procedures
