// The request entry on the worked example of each road and traffic
// capability, end to end: one benchmark per row of the table, named after
// its key. A capability joins with one row.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

struct Example {
  const char* key;
  const char* inputs;  // the body of the request's "inputs" object
};

const Example kExamples[] = {
    // highway geometry
    {"transport_superelevation_required", R"("v":"27.7778 m/s","R":"450 m","f":"0.12 1")"},
    {"transport_simplified_curve_formula", R"("e":"0.0006 1","f":"0.12 1","v":"27.7778 m/s")"},
    {"transport_side_friction_demand", R"("v":"25 m/s","R":"250 m","e":"0.06 1")"},
    {"transport_minimum_curve_radius", R"("v":"27.7778 m/s","e":"0.08 1","f":"0.12 1")"},
    {"transport_curve_safe_speed", R"("R":"300 m","e":"0.06 1","f":"0.12 1")"},
    {"transport_sight_distance_from_offset", R"("R":"300 m","M":"9 m")"},
    {"transport_horizontal_sight_offset", R"("R":"300 m","S":"160 m")"},
    {"transport_passing_sight_distance",
     R"("v":"25 m/s","m_diff":"4.16667 m/s","a":"0.64 m/s^2","t1":"4.3 s","t2":"10.4 s","d3":"60 m")"},
    {"transport_sag_curve_headlight", R"("g1":"-0.03 1","g2":"0.02 1","S":"185 m")"},
    {"transport_crest_curve_sight_distance", R"("g1":"0.03 1","g2":"-0.02 1","L":"300 m")"},
    {"transport_crest_curve_length", R"("g1":"0.03 1","g2":"-0.02 1","S":"185 m")"},
    {"transport_clothoid_coordinates", R"("R":"300 m","L_s":"80 m")"},
};

void BM_ComputeExample(benchmark::State& state, const std::string& request) {
  model::force_builtin_model();
  for (auto _ : state) benchmark::DoNotOptimize(engine::compute_json(request));
}

const bool kRegistered = [] {
  for (const Example& e : kExamples) {
    const std::string request = std::string(R"({"key":")") + e.key + R"(","inputs":{)" + e.inputs + "}}";
    benchmark::RegisterBenchmark(e.key, BM_ComputeExample, request);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
