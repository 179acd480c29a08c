// The request entry on the worked example of each road and traffic
// capability, end to end: one benchmark per row of the table, named after
// its key. A capability joins with one row; a row with a label measures it
// at a bound of its work instead, named key/label.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

struct Example {
  const char* key;
  const char* inputs;  // the body of the request's "inputs" object
  const char* label = nullptr;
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
    // traffic flow
    {"transport_greenshields_fit", R"("speeds":[82, 70, 58, 47, 33, 21],"densities":[18, 32, 46, 60, 78, 95])"},
    {"transport_underwood_fit", R"("speeds":[82, 70, 58, 47, 33, 21],"densities":[18, 32, 46, 60, 78, 95])"},
    {"transport_greenberg_fit", R"("speeds":[82, 70, 58, 47, 33, 21],"densities":[18, 32, 46, 60, 78, 95])"},
    {"transport_underwood_capacity", R"("vf":"27.7778 m/s","k0":"0.05 1/m")"},
    {"transport_greenshields_capacity", R"("vf":"27.7778 m/s","kj":"0.12 1/m")"},
    {"transport_greenberg_capacity", R"("v0":"8.33333 m/s","kj":"0.14 1/m")"},
    {"transport_greenshields_speed_at_flow", R"("vf":"27.7778 m/s","kj":"0.12 1/m","q":"0.555556 1/s")"},
    {"transport_greenshields_shockwave", R"("vf":"25 m/s","kj":"0.13 1/m","k1":"0.03 1/m","k2":"0.09 1/m")"},
    {"transport_shockwave_speed", R"("q1":"0.5 1/s","k1":"0.025 1/m","q2":"0.333333 1/s","k2":"0.08 1/m")"},
    {"transport_poisson_arrivals", R"("q":"0.1 1/s","t":"30 s","n":2)"},
    // The largest mean: a tail that runs past it, a sum up to it, and the
    // largest count, whose sum stops where the terms vanish.
    {"transport_poisson_arrivals", R"("q":"1 1/s","t":"1000 s","n":0)", "mean_1000_n_0"},
    {"transport_poisson_arrivals", R"("q":"1 1/s","t":"1000 s","n":1000)", "mean_1000_n_1000"},
    {"transport_poisson_arrivals", R"("q":"1 1/s","t":"1000 s","n":9223372036854775807)", "mean_1000_n_max"},
    {"transport_headway_probability", R"("q":"0.166667 1/s","h":"8 s")"},
    {"transport_interval_queue", R"("arrivals":[90, 120, 140, 110, 80, 60],"capacity":[100])"},
    {"transport_bottleneck_queue", R"("lam":"0.888889 1/s","mu":"1.11111 1/s","mu_r":"0.5 1/s","t_r":"1800 s")"},
    {"transport_travel_time_reliability", R"("times":[22, 25, 24, 30, 27, 23, 35, 26, 24, 28],"t_free":18)"},
    // traffic studies, signals, unsignalized intersections, queueing
    {"transport_time_and_space_mean_speed", R"("speeds":[52,61,48,70,55,63])"},
    {"transport_spot_speed_percentiles", R"("speeds":[52,61,48,70,55,63,58,66,49,72])"},
    {"transport_yellow_change_interval", R"("v":"13.8889 m/s","t_r":"1 s","a":"3.05 m/s^2")"},
    {"transport_webster_optimum_cycle", R"("L":"12 s","y":[0.3,0.25,0.15])"},
    {"transport_signal_green_splits", R"("C":"90 s","L":"10 s","y":[0.3,0.25,0.15])"},
    {"transport_signal_queue_uniform_delay", R"("lam":"0.166667 1/s","s":"0.5 1/s","r":"40 s","g":"30 s")"},
    {"transport_signal_queue_shockwave",
     R"("q_a":"0.277778 1/s","k_a":"0.02 1/m","k_j":"0.14 1/m","q_s":"0.5 1/s","k_s":"0.05 1/m","r":"40 s")"},
    {"transport_gap_acceptance_capacity", R"("q":"0.222222 1/s","t_c":"6.5 s","t_f":"3.3 s")"},
    {"transport_mm1_queue", R"("lam":"0.111111 1/s","mu":"0.138889 1/s")"},
    {"transport_md1_queue", R"("lam":"0.111111 1/s","mu":"0.138889 1/s")"},
    {"transport_mmc_queue", R"("lam":"0.416667 1/s","mu":"0.111111 1/s","c":5)"},
    {"transport_erlang_b_blocking", R"("lam":"0.0166667 1/s","mu":"0.000138889 1/s","c":120)"},
    {"transport_fifo_queue_simulation", R"("arrivals":[0,5,7,12,14,20,21],"service":[8,6,9,4,7,5,6])"},
};

void BM_ComputeExample(benchmark::State& state, const std::string& request) {
  model::force_builtin_model();
  for (auto _ : state) benchmark::DoNotOptimize(engine::compute_json(request));
}

// The replay at its bound on the servers, over n arrivals a second apart
// with a service time of 2000 s (beyond the first thousand, everyone
// waits): the servers' free times are put in order again after every
// arrival. Past the bound, the refusal.
std::string fifo_request(int n, int servers) {
  std::string arrivals;
  for (int i = 0; i < n; ++i) arrivals += (i > 0 ? "," : "") + std::to_string(i);
  return R"({"key":"transport_fifo_queue_simulation","inputs":{"arrivals":[)" + arrivals +
         R"(],"service":[2000],"c":)" + std::to_string(servers) + "}}";
}

const bool kRegistered = [] {
  for (const Example& e : kExamples) {
    const std::string request = std::string(R"({"key":")") + e.key + R"(","inputs":{)" + e.inputs + "}}";
    const std::string name = e.label == nullptr ? e.key : std::string(e.key) + "/" + e.label;
    benchmark::RegisterBenchmark(name.c_str(), BM_ComputeExample, request);
  }
  for (int servers : {1, 1000}) {
    for (int n : {1000, 10000}) {
      const std::string name =
          "transport_fifo_queue_simulation/c:" + std::to_string(servers) + "/n:" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), BM_ComputeExample, fifo_request(n, servers));
    }
  }
  benchmark::RegisterBenchmark("transport_fifo_queue_simulation/c:1001/n:1000", BM_ComputeExample,
                               fifo_request(1000, 1001));
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
