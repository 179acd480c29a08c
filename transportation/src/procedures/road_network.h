// The road network shared by the route-planning procedures and the
// all-or-nothing assignment: the yes/no switch, the network graph (places in
// the order first named, one link per ordered pair of places, each link's
// time in minutes and length in km) built from roads with lengths and
// speeds, and the fastest-route search with its tie-breaks. The procedures
// own their other checks and their outputs (route_planning.cpp,
// travel_demand.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/value.h"

namespace procedures {

// The most places a route search or an assignment takes: every label carries
// its route, so the labels of one search hold up to places^2 / 2 names.
inline constexpr int64_t kMaxNetworkPlaces = 1000;
inline constexpr std::string_view kTooManyPlaces = "a network may have at most 1000 places";

// An edge as the edges input gives it with its number: (from, to, number),
// the places texts.
bool is_weighted_edge(const py::Value& edge);

// A Bool unchanged; any other value true when its text, stripped and in
// lower case, is "true", "yes" or "1".
py::PyResult<py::Value> as_flag(const py::Value& x);

struct Link {
  size_t to;
  py::Value time;    // Float, minutes
  py::Value length;  // Float, km (0.0 in an assignment network)
};

// Places by name (exact bytes), each with its links in the order first
// stored. Lookups are by hash; the order of places and links is the order
// of insertion, which the search and the outputs depend on.
class RoadGraph {
 public:
  // The place of this name (a Str), added at the end when it is new.
  size_t place(const py::Value& name);
  // The place of a name, if the value is a Str that names one.
  std::optional<size_t> find(const py::Value& name) const;
  size_t size() const { return names_.size(); }
  const py::Value& name(size_t place) const { return names_[place]; }
  std::span<const Link> links(size_t place) const { return links_[place]; }
  // The stored link from one place to another, or nullptr.
  Link* link(size_t from, size_t to);
  // Stores a new link at the end of `from`'s links (there is none yet).
  void add_link(size_t from, size_t to, py::Value time, py::Value length);

 private:
  std::vector<py::Value> names_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<std::vector<Link>> links_;
  std::unordered_map<uint64_t, size_t> link_slot_;  // (from, to) to the index in links_[from]
};

// The graph of `roads` (a List of (from, to, length) Tuples) with one speed
// (km/h) per road, each road two-way unless `directed`; a later road
// between the same places replaces a link only when strictly faster. The
// first failing check's Value error otherwise.
py::PyResult<RoadGraph> road_network(const py::Value& roads, const py::Value& speeds, bool directed);

// The best label of every place a search reached: the Tuple (time, links,
// route, distance), None for a place not reached.
struct Reached {
  std::vector<py::Value> labels;
  size_t count = 0;
};

// Dijkstra's search from `source` over positive link times. Labels order by
// time, then number of links, then the route's names by bytes, so one input
// has one answer whichever way the heap breaks ties.
py::PyResult<Reached> shortest_paths(const RoadGraph& graph, size_t source);

}  // namespace procedures
