// The travel-demand, network and mode-choice capabilities: the request
// entry on each worked example, and the two procedures whose work grows
// with their inputs at a useful size: the fastest route across a 20 x 20
// grid of roads (400 places, 760 roads) and Furness balancing of a 50 x 50
// matrix, each through the request entry and through the procedure alone.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "procedures/route_planning.h"
#include "procedures/travel_demand.h"

namespace {

using py::Value;

// One worked example of a capability. The key names the capability in the request and also serves
// as the benchmark's name, so two entries with the same key would report under one name.
struct Example {
  const char* key;
  const char* inputs;  // the body of the request's "inputs" object
};

const Example kExamples[] = {
    {"transport_fastest_route",
     R"("roads":"A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2","speeds":[60, 50, 40, 80, 100, 90, 50],)"
     R"("origin":"A","destination":"E")"},
    {"transport_travel_time_skim",
     R"("roads":"A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2","speeds":[60, 50, 40, 80, 100, 90, 50])"},
    {"transport_all_or_nothing_assignment",
     R"("network":"A-B 5, B-A 5, A-C 3, C-A 3, B-D 4, D-B 4, C-D 7, D-C 7, B-C 1, C-B 1",)"
     R"("od":"A-D 800, C-B 200, D-A 300")"},
    {"transport_trip_generation_regression",
     R"("X":[[120, 300], [250, 420], [400, 380], [180, 600], [520, 700], [300, 250], [450, 520]],)"
     R"("y":[1450, 2300, 3100, 2050, 4200, 2200, 3600],"x_new":[350, 500])"},
    {"transport_gravity_model",
     R"("O":[1000, 1500, 800],"D":[1200, 900, 1200],"costs":[[5, 12, 20], [10, 6, 15], [18, 14, 7]],"beta":0.1)"},
    {"transport_furness_balancing",
     R"("base":[[100, 200, 150], [300, 100, 250], [50, 150, 200]],"O":[600, 800, 500],"D":[550, 600, 750])"},
    {"transport_logit_mode_shares", R"("V":[-1.2, -0.8, -2.1])"},
    {"transport_logit_from_attributes",
     R"("X":[[30, 2.5], [45, 1.5], [60, 0.8]],"beta":[-0.05, -0.4],"asc":[0, -0.5, -1.0])"},
    {"transport_logsum_user_benefit", R"("V0":[-1.2, -0.8, -2.1],"V1":[-1.2, -0.5, -1.6],"beta_cost":-0.25)"},
    {"transport_logit_elasticities", R"("V":[-1.2, -0.8, -2.1],"x":[30, 45, 20],"beta":-0.04)"},
    {"transport_nested_logit", R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2, 2],"lam":[1.0, 0.5])"},
};

// The request entry on a request that must solve.
void run_request(benchmark::State& state, const std::string& request) {
  model::force_builtin_model();
  // This first call is not timed. It checks the answer, and any work done only once falls outside
  // the loop.
  const std::string response = engine::compute_json(request);
  // The search starts at position 0 only, so the response must begin with the SOLVED outcome;
  // finding it further on does not count. After SkipWithError the loop below runs no iterations,
  // and the report carries up to 300 characters of the response.
  if (response.rfind(R"({"outcome":"SOLVED")", 0) != 0) state.SkipWithError(response.substr(0, 300).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(engine::compute_json(request));
}

// A procedure called directly on arguments that must solve.
template <class Call>
void run_procedure(benchmark::State& state, Call call) {
  // The same untimed check as for a request, made on the procedure's own result, with no JSON read
  // or written.
  const py::PyResult<Value> first = call();
  if (first.is_error()) state.SkipWithError(first.error().debug().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(call());
}

void BM_ComputeExample(benchmark::State& state, const std::string& request) { run_request(state, request); }

// --- the fastest route across a grid -------------------------------------------

constexpr int kSide = 20;

// One road network in two forms, filled side by side, so that the request and the direct call work
// on the same roads. A change to one form must be made to the other.
struct Grid {
  std::string roads_text, speeds_text;  // as a request gives them
  Value roads, speeds;                  // as the dispatcher hands them over
};

Grid grid() {
  // A fixed seed, with plain remainders instead of a library distribution, gives the same network
  // on every call, so both benchmarks and all their repeated runs measure the same work.
  std::mt19937_64 rng(400);
  Grid g;
  std::vector<Value> roads, speeds;
  auto place = [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); };
  // Adds one road to both forms. Length is drawn before speed, and swapping the two would change
  // the network. Lengths run from 0.5 to 2.4 in steps of 0.1, speeds from 30 to 110 in steps of
  // 10.
  auto road = [&](const std::string& a, const std::string& b) {
    const double length = 0.5 + static_cast<double>(rng() % 20) / 10.0;
    const double speed = 30.0 + static_cast<double>(rng() % 9) * 10.0;
    // The list is still empty for the first road only, as the push comes later; this one test
    // places the separators of both texts.
    if (!roads.empty()) {
      g.roads_text += ", ";
      g.speeds_text += ", ";
    }
    // Gives an entry such as "r0c0-r0c1 1.200000", in the form of the worked example's "A-B 4".
    // The n-th speed belongs to the n-th road.
    g.roads_text += a + "-" + b + " " + std::to_string(length);
    g.speeds_text += std::to_string(speed);
    roads.push_back(Value::from_tuple({Value::from_str(a), Value::from_str(b), Value::from_float(length)}));
    speeds.push_back(Value::from_float(speed));
  };
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      // Each place is joined only to its right and lower neighbours, so no road is listed twice:
      // 20 x 19 across and as many down make 760. The corner r19c19 adds none.
      if (c + 1 < kSide) road(place(r, c), place(r, c + 1));
      if (r + 1 < kSide) road(place(r, c), place(r + 1, c));
    }
  }
  g.roads = Value::from_list(std::move(roads));
  g.speeds = Value::from_list(std::move(speeds));
  return g;
}

void BM_FastestRouteGrid400Request(benchmark::State& state) {
  const Grid g = grid();
  // The roads go in as a quoted text, while the speeds get their square brackets here, since
  // speeds_text has none. The destination is the far corner for kSide = 20 and must follow any
  // change of it.
  run_request(state, R"({"key":"transport_fastest_route","inputs":{"roads":")" + g.roads_text + R"(","speeds":[)" +
                         g.speeds_text + R"(],"origin":"r0c0","destination":"r19c19"}})");
}
BENCHMARK(BM_FastestRouteGrid400Request)->Unit(benchmark::kMillisecond);

void BM_FastestRouteGrid400Procedure(benchmark::State& state) {
  const Grid g = grid();
  // Built before timing, so the loop measures the procedure and not the making of its arguments.
  const Value from = Value::from_str("r0c0"), to = Value::from_str("r19c19"), no = Value::from_bool(false);
  run_procedure(state, [&] { return procedures::transport_fastest_route(g.roads, g.speeds, from, to, no); });
}
BENCHMARK(BM_FastestRouteGrid400Procedure)->Unit(benchmark::kMillisecond);

// --- Furness on a 50 x 50 matrix -------------------------------------------------

constexpr int kZones = 50;

struct Balancing {
  std::string base_text, O_text, D_text;
  Value base, O, D;
};

// Writes a JSON list with six decimals a number: 1 and 2.5 give "[1.000000,2.500000]", and an
// empty vector gives "[]".
std::string list_text(const std::vector<double>& xs) {
  std::string out = "[";
  for (size_t i = 0; i < xs.size(); ++i) out += (i > 0 ? "," : "") + std::to_string(xs[i]);
  return out + "]";
}

Balancing balancing() {
  std::mt19937_64 rng(2500);
  Balancing b;
  std::vector<Value> rows;
  std::vector<double> O(kZones, 0.0), D(kZones, 0.0);
  b.base_text = "[";
  for (int i = 0; i < kZones; ++i) {
    std::vector<double> row(kZones);
    // Cells are whole numbers from 1 to 500, so none is zero and the six decimals of the text lose
    // nothing.
    for (double& x : row) x = static_cast<double>(1 + rng() % 500);
    rows.push_back(Value::from_f64_list(row));
    b.base_text += (i > 0 ? "," : "") + list_text(row);
  }
  b.base_text += "]";
  // Whole-number totals with equal sums, about a fifth above the base's.
  for (int i = 0; i < kZones; ++i) O[i] = static_cast<double>(4000 + rng() % 4000);
  double total = 0.0;
  for (double o : O) total += o;
  for (int j = 0; j + 1 < kZones; ++j) D[j] = static_cast<double>(4000 + rng() % 4000);
  // The last column total is what the other 49 leave of the row totals. With whole numbers of this
  // size the arithmetic is exact, so both sets have the same sum.
  double rest = total;
  for (int j = 0; j + 1 < kZones; ++j) rest -= D[j];
  D[kZones - 1] = rest;
  b.O_text = list_text(O);
  b.D_text = list_text(D);
  b.base = Value::from_list(std::move(rows));
  b.O = Value::from_f64_list(O);
  b.D = Value::from_f64_list(D);
  return b;
}

void BM_Furness50x50Request(benchmark::State& state) {
  const Balancing b = balancing();
  // The three texts already carry their own brackets, so they are set in without quotes or further
  // brackets.
  run_request(state, R"({"key":"transport_furness_balancing","inputs":{"base":)" + b.base_text + R"(,"O":)" +
                         b.O_text + R"(,"D":)" + b.D_text + "}}");
}
BENCHMARK(BM_Furness50x50Request)->Unit(benchmark::kMillisecond);

void BM_Furness50x50Procedure(benchmark::State& state) {
  const Balancing b = balancing();
  run_procedure(state, [&] { return procedures::transport_furness_balancing(b.base, b.O, b.D); });
}
BENCHMARK(BM_Furness50x50Procedure)->Unit(benchmark::kMillisecond);

// Setting this constant registers the examples before main starts, in time for the benchmark run.
const bool kRegistered = [] {
  for (const Example& e : kExamples) {
    // Turns the mode shares entry into {"key":"transport_logit_mode_shares","inputs":{"V":[-1.2,
    // -0.8, -2.1]}}.
    const std::string request = std::string(R"({"key":")") + e.key + R"(","inputs":{)" + e.inputs + "}}";
    // The registration keeps its own copy of the request, which therefore may be local to this
    // loop although the benchmark runs later.
    benchmark::RegisterBenchmark(e.key, BM_ComputeExample, request);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
