// The route-planning procedures and the road network under them: the worked
// values and every message through the compute entry, the graph and the
// search's tie-breaks called directly, a python3 transcription run on random
// networks written in every edge form, the search checked against every
// simple path of small random networks, and the bounds on network size and
// work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/budget.h"
#include "demand_cases.h"
#include "json/json.h"
#include "procedures/road_network.h"
#include "procedures/route_planning.h"
#include "runtime/text.h"

namespace {

using demand_cases::Case;
using demand_cases::join;
using demand_cases::run_table;
using demand_cases::solve;
using py::Value;

const std::string kRoute = "transport_fastest_route";
const std::string kSkim = "transport_travel_time_skim";
// Members without the outer braces, ready to be joined with others. Speeds pair with roads by
// position, and time in minutes is 60 * km / speed: A-C takes 60 * 2.5 / 50 = 3 and C-E takes 60 *
// 10 / 90 = 6.667, which gives the 9.66666666667 expected below.
const std::string kExampleRoads =
    R"("roads":"A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2","speeds":[60, 50, 40, 80, 100, 90, 50])";

// The road text and the names are pasted in unescaped, so they must hold nothing JSON would need
// escaped. The speeds are already JSON text, and extra has to start with its own comma.
std::string route_inputs(const std::string& roads, const std::string& speeds, const std::string& from,
                         const std::string& to, const std::string& extra = "") {
  return R"("roads":")" + roads + R"(","speeds":)" + speeds + R"(,"origin":")" + from + R"(","destination":")" +
         to + "\"" + extra;
}

TEST(FastestRoute, WorkedValuesAndMessages) {
  const std::string no_length = "!give every road with its length: 'A-B 2.5' (km)";
  // An expected text that starts with "!" is an error message; the others are the outputs as name
  // and value pairs. Order matters in the failing rows: Q to Q reports unknown places, not equal
  // ones. In the tie rows 10 beats 9 because names compare as text, and 3 km at 45 takes the same
  // 4 minutes as 4 km at 60, so the earlier road stays.
  run_table(kRoute, {
      {kExampleRoads + R"(,"origin":"A","destination":"E")",
       R"([["route","A-C-E"],["time",9.66666666667],["distance",12.5]])"},
      // Every road of the example is written from the origin's side.
      {kExampleRoads + R"(,"origin":"A","destination":"E","directed":true)",
       R"([["route","A-C-E"],["time",9.66666666667],["distance",12.5]])"},
      {kExampleRoads + R"(,"origin":"E","destination":"A")",
       R"([["route","E-C-A"],["time",9.66666666667],["distance",12.5]])"},
      {route_inputs("A-B 1", "[60]", "A", "B", R"(,"directed":true)"), R"([["route","A-B"],["time",1.0],["distance",1.0]])"},
      {route_inputs("A-B 1", "[60]", "B", "A", R"(,"directed":true)"),
       "!the destination cannot be reached from the origin"},
      {route_inputs("A-B 1, C-D 1", "[60, 60]", "A", "D"), "!the destination cannot be reached from the origin"},
      {route_inputs("A-B 1", "[60]", "Q", "Q"), "!the origin and the destination must be places on the network"},
      {route_inputs("A-B 1", "[60]", "A", "Q"), "!the origin and the destination must be places on the network"},
      {route_inputs("A-B 1", "[60]", " A", "B"), "!the origin and the destination must be places on the network"},
      {route_inputs("A-B 1", "[60]", "A", "A"), "!the origin and the destination must differ"},
      // Equal times: fewer links first, then the smaller names, by bytes.
      {route_inputs("A-D 3, A-B 1, B-C 1, C-D 1", "[60, 60, 60, 60]", "A", "D"),
       R"([["route","A-D"],["time",3.0],["distance",3.0]])"},
      {route_inputs("A-C 1, C-E 1, E-D 1, A-B 1.5, B-D 1.5", "[60, 60, 60, 60, 60]", "A", "D"),
       R"([["route","A-B-D"],["time",3.0],["distance",3.0]])"},
      {route_inputs("A-C 1, C-D 1, A-B 1, B-D 1", "[60, 60, 60, 60]", "A", "D"),
       R"([["route","A-B-D"],["time",2.0],["distance",2.0]])"},
      {route_inputs("A-a 1, a-D 1, A-Z 1, Z-D 1", "[60, 60, 60, 60]", "A", "D"),
       R"([["route","A-Z-D"],["time",2.0],["distance",2.0]])"},
      {route_inputs("A-9 1, 9-D 1, A-10 1, 10-D 1", "[60, 60, 60, 60]", "A", "D"),
       R"([["route","A-10-D"],["time",2.0],["distance",2.0]])"},
      // A later road between the same places wins only when strictly faster.
      {route_inputs("A-B 4, A-B 3", "[60, 90]", "B", "A"), R"([["route","B-A"],["time",2.0],["distance",3.0]])"},
      {route_inputs("A-B 4, A-B 3", "[60, 45]", "B", "A"), R"([["route","B-A"],["time",4.0],["distance",4.0]])"},
      {route_inputs("A-B 4, B-A 3", "[60, 45]", "A", "B"), R"([["route","A-B"],["time",4.0],["distance",4.0]])"},
      // The checks, in their order.
      {route_inputs("A-B, B-C", "[60, 60]", "A", "C"), no_length},
      {route_inputs("A-B 1", "[]", "A", "B"), "!speeds must be a list of numbers"},
      {route_inputs("A-B 1, B-C 1", "[60, 0]", "A", "B"), "!every entry of speeds must be positive"},
      {route_inputs("A-B 1, B-C 1", "[60, -5]", "A", "B"), "!every entry of speeds must be positive"},
      {route_inputs("A-B 1, B-C 1", "[60]", "A", "B"), "!give one speed for every road, in the same order"},
      {route_inputs("A-B 1, B-C 1", "[60, 60, 60]", "A", "B"), "!give one speed for every road, in the same order"},
      {route_inputs("A-B 0", "[60]", "A", "B"), "!road lengths must be positive"},
      {route_inputs("A-B 1, B-C -1", "[60, 60]", "A", "B"), "!road lengths must be positive"},
      {route_inputs("A-A 2", "[60]", "A", "B"), "!a road must join two different places"},
      // Road by road: a bad length after a self-loop reports the self-loop.
      {route_inputs("A-A 2, B-C 0", "[60, 60]", "A", "B"), "!a road must join two different places"},
      // The edge forms of the input.
      {route_inputs("A B 4; B–C 1.5e0; C - D 2", "[60, 60, 60]", "A", "D"),
       R"([["route","A-B-C-D"],["time",7.5],["distance",7.5]])"},
  });
}

TEST(TravelTimeSkim, WorkedValuesAndMessages) {
  // Builds a chain p1 to p60 of 59 roads. The speeds text already holds its first 60, so the loop
  // adds one only from the second road on, and both lists end up with 59 entries.
  std::string sixty, sixty_speeds = "[60";
  for (int i = 1; i < 60; ++i) {
    sixty += (i > 1 ? ", " : "") + ("p" + std::to_string(i)) + "-p" + std::to_string(i + 1) + " 1";
    if (i > 1) sixty_speeds += ", 60";
  }
  sixty_speeds += "]";
  const std::string sixty_one = sixty + ", p60-p61 1";
  // Reopens the list to add the speed of the extra road. Without it the 61-place network would be
  // refused for its speed count and the bound on places would not be reached.
  const std::string sixty_one_speeds = sixty_speeds.substr(0, sixty_speeds.size() - 1) + ", 60]";
  // Rows and columns of times follow the order of places. A to D is 7.75 by way of B (4 + 3.75),
  // just under the 7.8 by way of C (3 + 4.8).
  run_table(kSkim, {
      {kExampleRoads,
       R"([["places","A, B, C, D, E"],["times",[[0.0,4.0,3.0,7.75,9.66666666667],[4.0,0.0,1.8,3.75,6.15],)"
       R"([3.0,1.8,0.0,4.8,6.66666666667],[7.75,3.75,4.8,0.0,2.4],[9.66666666667,6.15,6.66666666667,2.4,0.0]]]])"},
      // Capitals before small letters, as bytes order them.
      {R"("roads":"b-B 1, B-a 2","speeds":[60, 60])",
       R"([["places","B, a, b"],["times",[[0.0,2.0,1.0],[2.0,0.0,3.0],[1.0,3.0,0.0]]]])"},
      {R"("roads":"A-B 1, B-C 1","speeds":[60, 60],"directed":true)",
       "!every place must be reachable from every other"},
      {R"("roads":"A-B 1, C-D 1","speeds":[60, 60])", "!every place must be reachable from every other"},
      {R"("roads":")" + sixty_one + R"(","speeds":)" + sixty_one_speeds, "!at most 60 places"},
      // The network's checks come first.
      {R"("roads":"A-B 1, B-B 1","speeds":[60, 60])", "!a road must join two different places"},
  });
  // Exactly 60 places must be answered. Only the start of the answer is checked, where p10 follows
  // p1 because places sort as text.
  const std::string answer = solve(kSkim, R"("roads":")" + sixty + R"(","speeds":)" + sixty_speeds);
  EXPECT_EQ(answer.rfind(R"([["places","p1, p10, p11,)", 0), 0u) << answer.substr(0, 200);
}

// --- the helpers, called directly ----------------------------------------------

Value str(const char* s) { return Value::from_str(s); }

// Builds the road list as the graph code takes it, a List of three-member tuples, so the graph
// tests do not depend on how road text is parsed.
Value roads_of(std::vector<std::tuple<const char*, const char*, double>> roads) {
  std::vector<Value> list;
  for (auto& [a, b, L] : roads) list.push_back(Value::from_tuple({str(a), str(b), Value::from_float(L)}));
  return Value::from_list(std::move(list));
}

Value floats(std::vector<double> xs) { return Value::from_f64_list(xs); }

TEST(RoadNetwork, AsFlag) {
  struct FlagCase {
    Value x;
    bool expected;
  };
  // Anything but a Bool is judged by its text, trimmed and without regard to case. The integer 1
  // is therefore true, while the float 1.0, whose text is "1.0", is false.
  const std::vector<FlagCase> cases = {
      {Value::from_bool(true), true}, {Value::from_bool(false), false}, {str(" Yes "), true},
      {str("TRUE"), true},            {str("1"), true},                 {str("\t yes\n"), true},
      {str("no"), false},             {str("0"), false},                {str("false"), false},
      {str(""), false},               {str("y"), false},                {Value::from_int(1), true},
      {Value::from_int(0), false},    {Value::from_float(1.0), false},  {Value::none(), false},
  };
  for (const FlagCase& c : cases) {
    py::PyResult<Value> r = procedures::as_flag(c.x);
    ASSERT_TRUE(r.ok()) << py::repr(c.x);
    // The tag is checked as well as the value, since text and numbers must come back as a real
    // Bool.
    EXPECT_TRUE(r.value().is(py::Tag::Bool)) << py::repr(c.x);
    EXPECT_EQ(r.value().as_bool(), c.expected) << py::repr(c.x);
  }
}

// "A>B (time, length); ..." for every link, places in graph order.
std::string describe(const procedures::RoadGraph& g) {
  // Writes places and links in stored order, as in "A: B (2.0, 3.0);", so a change of order fails
  // the comparison too. A place without outgoing links still shows, as "C:;".
  std::string out;
  for (size_t p = 0; p < g.size(); ++p) {
    out += g.name(p).str() + ":";
    for (const procedures::Link& l : g.links(p)) {
      out += " " + g.name(l.to).str() + " (" + py::repr(l.time) + ", " + py::repr(l.length) + ")";
    }
    out += ";";
  }
  return out;
}

TEST(RoadNetwork, Graph) {
  struct GraphCase {
    Value roads;
    std::vector<double> speeds;
    bool directed;
    std::string expected;
  };
  // In the first case 4 km at 60 takes 4 minutes and 3 km at 90 takes 2, so the later road
  // replaces the link both ways. In the second, 3 km at 45 also takes 4 minutes and the first road
  // stays. In the directed case C must still be a place, though no link leaves it.
  const std::vector<GraphCase> cases = {
      {roads_of({{"A", "B", 4}, {"A", "B", 3}}), {60, 90}, false, "A: B (2.0, 3.0);B: A (2.0, 3.0);"},
      {roads_of({{"A", "B", 4}, {"A", "B", 3}}), {60, 45}, false, "A: B (4.0, 4.0);B: A (4.0, 4.0);"},
      {roads_of({{"A", "B", 4}, {"B", "A", 3}}), {60, 90}, false, "A: B (2.0, 3.0);B: A (2.0, 3.0);"},
      {roads_of({{"A", "B", 1}, {"B", "C", 1}}), {60, 60}, true, "A: B (1.0, 1.0);B: C (1.0, 1.0);C:;"},
      // Places in the order first named; replacing a link keeps its place.
      {roads_of({{"C", "A", 1}, {"B", "C", 2}, {"C", "A", 0.5}}), {60, 60, 60}, false,
       "C: A (0.5, 0.5) B (2.0, 2.0);A: C (0.5, 0.5);B: C (2.0, 2.0);"},
  };
  for (const GraphCase& c : cases) {
    py::PyResult<procedures::RoadGraph> g = procedures::road_network(c.roads, floats(c.speeds), c.directed);
    ASSERT_TRUE(g.ok()) << c.expected << ": " << g.error().debug();
    EXPECT_EQ(describe(g.value()), c.expected);
  }
  // The list itself must be a List of three-member roads.
  for (const Value& bad : {Value::none(), Value::from_list({}), roads_of({{"A", "B", 1}}).list()[0],
                           Value::from_list({Value::from_tuple({str("A"), str("B")})})}) {
    // The four bad shapes are None, an empty list, a single road not wrapped in a list, and a road
    // without a length. All must give the same message.
    py::PyResult<procedures::RoadGraph> g = procedures::road_network(bad, floats({60}), false);
    ASSERT_TRUE(g.is_error());
    EXPECT_EQ(g.error().message, "give every road with its length: 'A-B 2.5' (km)") << py::repr(bad);
  }
}

// "place (time, links, [route], distance); ..." in graph order.
std::string describe(const procedures::RoadGraph& g, const procedures::Reached& r) {
  // An unreached place has None for its label and is left out. The count the search reports is
  // appended, so it is checked against the labels listed before it.
  std::string out;
  for (size_t p = 0; p < g.size(); ++p) {
    if (!r.labels[p].is_none()) out += g.name(p).str() + " " + py::repr(r.labels[p]) + "; ";
  }
  return out + std::to_string(r.count);
}

TEST(RoadNetwork, ShortestPaths) {
  struct SearchCase {
    Value roads;
    bool directed;
    const char* source;
    std::string expected;
  };
  // The source counts as reached, so starting from the dead end C gives 1. In the last case D can
  // be reached by way of C or B in 2 minutes and 2 links, and the route through B wins by name
  // even though C was named first.
  const std::vector<SearchCase> cases = {
      {roads_of({{"A", "B", 1}, {"B", "C", 1}}), true, "C", "C (0.0, 0, ['C'], 0.0); 1"},
      {roads_of({{"A", "B", 1}, {"B", "C", 1}}), true, "A",
       "A (0.0, 0, ['A'], 0.0); B (1.0, 1, ['A', 'B'], 1.0); C (2.0, 2, ['A', 'B', 'C'], 2.0); 3"},
      // A link back to the source leaves its label as it is.
      {roads_of({{"A", "B", 1}, {"B", "A", 1}}), true, "A",
       "A (0.0, 0, ['A'], 0.0); B (1.0, 1, ['A', 'B'], 1.0); 2"},
      {roads_of({{"A", "C", 1}, {"C", "D", 1}, {"A", "B", 1}, {"B", "D", 1}}), false, "A",
       "A (0.0, 0, ['A'], 0.0); C (1.0, 1, ['A', 'C'], 1.0); D (2.0, 2, ['A', 'B', 'D'], 2.0); "
       "B (1.0, 1, ['A', 'B'], 1.0); 4"},
  };
  for (const SearchCase& c : cases) {
    // At 60 km/h a kilometre takes a minute, so times and distances in the expected labels are
    // equal.
    std::vector<double> speeds(c.roads.list().size(), 60.0);
    py::PyResult<procedures::RoadGraph> g = procedures::road_network(c.roads, floats(speeds), c.directed);
    ASSERT_TRUE(g.ok());
    // The result of find is dereferenced unchecked, so a source in the table must be named by one
    // of its roads.
    py::PyResult<procedures::Reached> r = procedures::shortest_paths(g.value(), *g.value().find(str(c.source)));
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(describe(g.value(), r.value()), c.expected);
  }
}

// --- random networks ------------------------------------------------------------

const std::vector<std::string> kNames = {"A", "B", "C", "D", "E", "Z", "a", "b", "10", "9", "Ö", "n1"};

struct Road {
  std::string a, b, length;  // length "" when the road has none
};

// Speeds pair with roads by position unless a fault has upset the counts. Places may include names
// that no road uses, which then are not on the network. Lengths and speeds are kept as text so
// that both sides of the comparison read the same digits.
struct Network {
  std::vector<std::string> places;
  std::vector<Road> roads;
  std::vector<std::string> speeds;
  int directed = -1;  // -1: not given
};

// The roads as the user may type them: any of the edge forms, any separator.
std::string edges_text(const std::vector<Road>& roads, std::mt19937_64& rng) {
  static const char* const kJoins[] = {"-", " ", "\xE2\x80\x93", " - "};
  static const char* const kSeparators[] = {", ", ";", "; ", ","};
  // The separator is drawn once for the whole list, while the joint between two names is drawn
  // anew for every road, so one list can mix joints but not separators.
  const char* sep = kSeparators[rng() % 4];
  std::string out;
  for (size_t i = 0; i < roads.size(); ++i) {
    if (i > 0) out += sep;
    out += roads[i].a + kJoins[rng() % 4] + roads[i].b;
    if (!roads[i].length.empty()) out += " " + roads[i].length;
  }
  return out;
}

// Rounding happens here, before either side sees the number: 12.3456 may become "12.35", "12.3456"
// or "1.235e+01". The ranges random_network draws from are far enough above zero that no format
// rounds a value to 0, which would be an unplanned fault.
std::string number_text(double x, std::mt19937_64& rng) {
  static const char* const kFormats[] = {"%.4g", "%.6g", "%.3e", "%.2f"};
  char buf[64];
  std::snprintf(buf, sizeof buf, kFormats[rng() % 4], x);
  return buf;
}

std::string json_text(const std::string& s) {
  std::string out;
  json::write_string(s, out);
  return out;
}

// The members of "inputs" for the compute entry (roads as text) and for the
// python3 transcription (roads as lists).
std::pair<std::string, std::string> inputs_of(const Network& n, std::mt19937_64& rng) {
  // Both texts describe one network and must change together; only the roads differ in form.
  // Speeds and the directed flag are the same text in each.
  std::string request = R"("roads":)" + json_text(edges_text(n.roads, rng)) + R"(,"speeds":[)" + join(n.speeds, ",") + "]";
  std::vector<std::string> roads;
  for (const Road& r : n.roads) {
    // A road without a length becomes a two-member list, which the transcription refuses by its
    // test for three members.
    roads.push_back("[" + json_text(r.a) + "," + json_text(r.b) + (r.length.empty() ? "" : "," + r.length) + "]");
  }
  std::string oracle = R"("roads":[)" + join(roads, ",") + R"(],"speeds":[)" + join(n.speeds, ",") + "]";
  // When directed is -1 the flag is left out of both texts, so the default is compared as well.
  if (n.directed >= 0) {
    const std::string flag = n.directed ? R"(,"directed":true)" : R"(,"directed":false)";
    request += flag;
    oracle += flag;
  }
  return {request, oracle};
}

// The order of the checks is part of what is compared, because the first one to fail decides the
// message. The time is computed as (60.0 * L) / v in exactly that order, since another grouping
// could round differently and turn a tie into a win. Both ends of a road are entered in the graph
// even when it is directed, so a place with no way out still counts. The text uses names it does
// not define, such as req and shortest_paths, so it cannot run on its own.
const char* const kRouteOracle = R"PY(
def as_flag(x):
    if isinstance(x, bool):
        return x
    return str(x).strip().lower() in ('true', 'yes', '1')
def road_network(roads, speeds, directed):
    req(isinstance(roads, list) and roads and all(len(r) == 3 for r in roads),
        "give every road with its length: 'A-B 2.5' (km)")
    speeds = check_number_list('speeds', speeds, None, True, False)
    req(len(speeds) == len(roads), 'give one speed for every road, in the same order')
    graph = {}
    for (a, b, L), v in zip(roads, speeds):
        L = float(L)
        req(0 < L, 'road lengths must be positive')
        req(not (a == b), 'a road must join two different places')
        t = (60.0 * L) / v
        for x, y in ([(a, b)] if directed else [(a, b), (b, a)]):
            graph.setdefault(x, {})
            graph.setdefault(y, {})
            if y not in graph[x] or t < graph[x][y][0]:
                graph[x][y] = (t, L)
    return graph
def fastest_route(roads, speeds, origin, destination, directed=False):
    directed = as_flag(directed)
    graph = road_network(roads, speeds, directed)
    req(origin in graph and destination in graph, 'the origin and the destination must be places on the network')
    req(not (origin == destination), 'the origin and the destination must differ')
    best = shortest_paths(graph, origin)
    req(destination in best, 'the destination cannot be reached from the origin')
    time, links, route, distance = best[destination]
    return [('route', '-'.join(route)), ('time', clean(time)), ('distance', clean(distance))]
def skim(roads, speeds, directed=False):
    directed = as_flag(directed)
    graph = road_network(roads, speeds, directed)
    places = sorted(graph)
    req(len(places) <= 60, 'at most 60 places')
    times = []
    for p in places:
        best = shortest_paths(graph, p)
        req(len(best) == len(places), 'every place must be reachable from every other')
        times.append([clean(best[q][0]) for q in places])
    return [('places', ', '.join(places)), ('times', times)]
main({'transport_fastest_route': fastest_route, 'transport_travel_time_skim': skim})
)PY";

// A random network of a few places, one in four with one fault a user
// makes: a road without a length, a length or speed of zero or below, a
// road from a place to itself, a speed too many or too few.
Network random_network(std::mt19937_64& rng) {
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Gives 2 to 7 places; at least two are needed for a road and for the modulus used to pick its
  // far end.
  const size_t places = 2 + rng() % 6;
  std::vector<std::string> names = kNames;
  std::shuffle(names.begin(), names.end(), rng);
  names.resize(places);
  Network n;
  n.places = names;
  const size_t roads = 1 + rng() % 10;
  for (size_t r = 0; r < roads; ++r) {
    const size_t a = rng() % places;
    // Steps 1 to places - 1 onward from a and wraps round, so b never equals a: with 4 places and
    // a = 3 the result is 0, 1 or 2. Roads from a place to itself then come only from the fault
    // below.
    const size_t b = (a + 1 + rng() % (places - 1)) % places;
    n.roads.push_back({names[a], names[b], number_text(u(0.05, 30), rng)});
    n.speeds.push_back(number_text(u(5, 130), rng));
  }
  Road& some = n.roads[rng() % roads];
  // Cases 0 to 5 of 24 are the faults, one in four. Dropping the speed of a one-road network
  // leaves an empty list, which is refused for another reason than a wrong count.
  switch (rng() % 24) {
    case 0: for (Road& r : n.roads) r.length.clear(); break;
    case 1: some.length = rng() % 2 ? "0" : "-1.5"; break;
    case 2: some.b = some.a; break;
    case 3: n.speeds[rng() % roads] = rng() % 2 ? "0" : "-20"; break;
    case 4: n.speeds.pop_back(); break;
    case 5: n.speeds.push_back("50"); break;
    default: break;
  }
  // Gives -1, 0 or 1. The cast comes before the subtraction because the generator's type is
  // unsigned and 0 - 1 would wrap.
  n.directed = static_cast<int>(rng() % 3) - 1;
  return n;
}

TEST(RoutePlanning, AgreesWithPythonTranscription) {
  // A fixed seed makes a run repeatable with the same standard library; the distributions and
  // shuffle may draw differently in another.
  std::mt19937_64 rng(15);
  std::vector<demand_cases::Request> requests;
  for (int i = 0; i < 400; ++i) {
    const Network n = random_network(rng);
    auto [request, oracle] = inputs_of(n, rng);
    std::string from = n.places[rng() % n.places.size()], to = n.places[rng() % n.places.size()];
    if (rng() % 10 == 0) to = from;
    // Replaced after to has been chosen, so the copy made for equal ends is not affected and the
    // unknown name appears at the origin only.
    if (rng() % 20 == 0) from = "nowhere";
    const std::string ends = R"(,"origin":)" + json_text(from) + R"(,"destination":)" + json_text(to);
    // The same network goes to both procedures, so 400 networks make 800 requests. The skim takes
    // no origin or destination.
    requests.push_back({kRoute, request + ends, oracle + ends});
    requests.push_back({kSkim, request, oracle});
  }
  std::map<std::string, int> answers;
  for (const std::string& got : demand_cases::agree_with_python(kRouteOracle, requests)) {
    // Errors are counted by their full message and all answers together, so the checks below show
    // whether the generator still reaches each kind.
    ++answers[got[0] == '!' ? got : "solved"];
  }
  // Enough of both kinds to mean something.
  EXPECT_GT(answers["solved"], 300);
  EXPECT_GT(answers["!the destination cannot be reached from the origin"], 10);
  EXPECT_GT(answers["!every place must be reachable from every other"], 10);
}

// --- every simple path ------------------------------------------------------------

struct Label {
  double time = 0.0;
  int64_t links = 0;
  std::vector<std::string> route;
  double distance = 0.0;
  // Orders by time, then number of links, then the names along the route. Distance is left out
  // because it does not decide between routes. Strings compare as unsigned bytes, which puts "10"
  // before "9", capitals before small letters and "Ö" after them all.
  bool operator<(const Label& o) const {
    return std::tie(time, links, route) < std::tie(o.time, o.links, o.route);
  }
};

// One direction of a road: the index of the place it leads to, the minutes it takes and its length
// in km. A two-way road is stored as two of these.
struct Arc {
  size_t to;
  double time, length;
};

// The best of every simple path from the label's last place to `target`.
void every_path(const std::vector<std::vector<Arc>>& arcs, const std::vector<std::string>& names, size_t at,
                size_t target, Label& label, std::vector<bool>& on_route, std::optional<Label>& best) {
  // The path ends at the target, since going on could only come back to it. Because label < *best
  // is strict, a route that compares equal does not replace the one found first.
  if (at == target) {
    if (!best || label < *best) best = label;
    return;
  }
  for (const Arc& a : arcs[at]) {
    // Skipping places already on the route keeps every path simple, which also bounds the
    // recursion in networks with cycles.
    if (on_route[a.to]) continue;
    // Works on a copy so that each arc out of this place starts from the same label. Adding in the
    // order of travel matters, because floating-point sums depend on their order and a different
    // last bit could decide a tie.
    Label next = label;
    next.time += a.time;  // summed from the source outward, as the search does
    next.links += 1;
    next.route.push_back(names[a.to]);
    next.distance += a.length;
    on_route[a.to] = true;
    every_path(arcs, names, a.to, target, next, on_route, best);
    // Frees the place again so that other routes, branching off earlier, may pass through it.
    on_route[a.to] = false;
  }
}

// Rounds to 12 significant digits, as in the expected answers: 29 / 3 becomes 9.66666666667.
// Adding 0.0 turns a negative zero into a plain one.
double cleaned(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", x);
  return std::strtod(buf, nullptr) + 0.0;
}

std::string number_json(double x) { return json::write(json::Value::number(x)); }

TEST(RoutePlanning, SearchFindsTheBestOfEverySimplePath) {
  std::mt19937_64 rng(1015);
  int compared = 0;
  for (int i = 0; i < 120; ++i) {
    // Half the networks in whole minutes, where many routes tie and the
    // tie-breaks decide; half in arbitrary times.
    const bool whole = i % 2 == 0;
    const size_t places = 3 + rng() % 5;
    std::vector<std::string> names = kNames;
    std::shuffle(names.begin(), names.end(), rng);
    names.resize(places);
    const bool directed = rng() % 2 == 0;
    std::vector<std::vector<Arc>> arcs(places);
    std::vector<std::string> roads, speeds;
    // Allows one road for each pair of places, whichever way it runs. The enumeration has no rule
    // for parallel roads, whereas the network keeps only the fastest of them.
    std::set<std::pair<size_t, size_t>> joined;
    for (size_t r = 0; r < 2 * places; ++r) {
      const size_t a = rng() % places, b = rng() % places;
      if (a == b || joined.count({std::min(a, b), std::max(a, b)})) continue;
      joined.insert({std::min(a, b), std::max(a, b)});
      // Whole lengths of 1 to 4 km at 60 give whole minutes, whose sums are exact in a double.
      // Roads of 1 and 2 km then tie exactly with one of 3 km.
      const double L = whole ? static_cast<double>(1 + rng() % 4) : std::uniform_real_distribution<double>(0.1, 9)(rng);
      const double v = whole ? 60.0 : std::uniform_real_distribution<double>(10, 120)(rng);
      // Same grouping as in the transcription, so the times here carry the same rounding.
      const double t = (60.0 * L) / v;
      arcs[a].push_back({b, t, L});
      if (!directed) arcs[b].push_back({a, t, L});
      char text[80];
      // 17 significant digits are enough for a double to be read back unchanged, so the procedure
      // works with the very lengths held in arcs.
      std::snprintf(text, sizeof text, "%s-%s %.17g", names[a].c_str(), names[b].c_str(), L);
      roads.push_back(text);
      std::snprintf(text, sizeof text, "%.17g", v);
      speeds.push_back(text);
    }
    // Every draw may have picked the same place twice, which leaves no network to ask about.
    if (roads.empty()) continue;
    const std::string network = R"("roads":)" + json_text(join(roads, ", ")) + R"(,"speeds":[)" + join(speeds, ",") +
                                "]" + (directed ? R"(,"directed":true)" : "");
    for (size_t o = 0; o < places; ++o) {
      for (size_t d = 0; d < places; ++d) {
        if (o == d) continue;
        std::optional<Label> best;
        // The source is already in the route and marked as visited, so routes compare from their
        // first name and none returns to the start.
        Label start{0.0, 0, {names[o]}, 0.0};
        std::vector<bool> on_route(places, false);
        on_route[o] = true;
        every_path(arcs, names, o, d, start, on_route, best);
        const std::string got = solve(kRoute, network + R"(,"origin":)" + json_text(names[o]) +
                                                  R"(,"destination":)" + json_text(names[d]));
        // The enumeration cannot tell a place that no road names from one that is only out of
        // reach, so either message is accepted.
        if (!best) {
          // No path, or a place no road names.
          EXPECT_TRUE(got == "!the destination cannot be reached from the origin" ||
                      got == "!the origin and the destination must be places on the network")
              << got;
          continue;
        }
        ++compared;
        // Comparison between routes uses unrounded times; only the winner is rounded, and it is
        // written by the same JSON writer so the texts can be compared directly.
        const std::string want = R"([["route",)" + json_text(join(best->route, "-")) + R"(],["time",)" +
                                 number_json(cleaned(best->time)) + R"(],["distance",)" +
                                 number_json(cleaned(best->distance)) + "]]";
        EXPECT_EQ(got, want) << network << " from " << names[o] << " to " << names[d];
      }
    }
  }
  // Guards against a generator that leaves most pairs unconnected, in which case the loop would
  // pass with hardly any route compared.
  EXPECT_GT(compared, 1000);
}

// --- bounds -----------------------------------------------------------------------

// A line of `places` places, p0 to p{places-1}, one road each, 1 km at 60.
std::string line_network(int places) {
  // Makes places - 1 roads with as many speeds. Each road takes one minute, so the trip from p0 to
  // the last place takes places - 1 minutes over as many km.
  std::string roads, speeds;
  for (int i = 0; i + 1 < places; ++i) {
    roads += (i > 0 ? ", p" : "p") + std::to_string(i) + "-p" + std::to_string(i + 1) + " 1";
    speeds += (i > 0 ? ",60" : "60");
  }
  return R"("roads":")" + roads + R"(","speeds":[)" + speeds + "]";
}

TEST(RoutePlanning, NetworkSizeIsBounded) {
  const std::string at_bound = solve(kRoute, line_network(1000) + R"(,"origin":"p0","destination":"p999")");
  const std::string tail = R"(p998-p999"],["time",999.0],["distance",999.0]])";
  // Must come before the subtraction below: a short error message would make the unsigned
  // difference wrap and substr throw instead of showing the answer.
  ASSERT_GT(at_bound.size(), tail.size()) << at_bound;
  EXPECT_EQ(at_bound.substr(at_bound.size() - tail.size()), tail);
  // The trip asked for is a single road, so it is the size of the network that is refused and not
  // the length of the route.
  EXPECT_EQ(solve(kRoute, line_network(1001) + R"(,"origin":"p0","destination":"p1")"),
            "!a network may have at most 1000 places");
  // The skim's own bound is lower and says so first.
  EXPECT_EQ(solve(kSkim, line_network(1001)), "!at most 60 places");
}

TEST(RoutePlanning, ThreadLimitStopsTheSearch) {
  const Value roads = roads_of({{"A", "B", 4}, {"A", "C", 2.5}, {"B", "C", 1.2}, {"B", "D", 5}, {"C", "D", 8}});
  const Value speeds = floats({60, 50, 40, 80, 100});
  // Kept so that the limit can be put back before any ASSERT may leave the test; otherwise a
  // failure here would starve the tests that follow.
  const uint64_t saved = py::WorkBudget::limit();
  // The limit is compared with a running count, so it is set relative to the work already done: 40
  // units more, too few for this search.
  const uint64_t lowered = py::WorkBudget::count() + 40;
  // Clears a flag an earlier test may have left, so that the one read after the call belongs to
  // this call.
  py::WorkBudget::clear_exhausted();
  py::WorkBudget::set_limit(lowered);
  py::PyResult<Value> r = procedures::transport_fastest_route(roads, speeds, str("A"), str("D"), Value::from_bool(false));
  const bool exhausted = py::WorkBudget::take_exhausted();
  // Read before the old limit is restored, to show that the procedure leaves the limit set by its
  // caller as it was.
  const uint64_t limit_after = py::WorkBudget::limit();
  py::WorkBudget::set_limit(saved);
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")");
  EXPECT_TRUE(exhausted);
  EXPECT_EQ(limit_after, lowered);
  // With room to spare the same call answers.
  py::PyResult<Value> ok = procedures::transport_fastest_route(roads, speeds, str("A"), str("D"), Value::from_bool(false));
  ASSERT_TRUE(ok.ok());
  // By way of B the trip takes 4 + 60 * 5 / 80 = 7.75 minutes over 4 + 5 = 9 km; by way of C it
  // would take 3 + 4.8 = 7.8. Getting this answer also shows that the stopped call left nothing
  // behind that blocks the next one.
  EXPECT_EQ(py::repr(ok.value()), "{'route': 'A-B-D', 'time': 7.75, 'distance': 9.0}");
}

}  // namespace
