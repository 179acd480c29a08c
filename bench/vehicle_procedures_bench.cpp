// The compute entry on the worked example of each vehicle-motion capability
// (vehicle performance, railway operations, vehicle dynamics, and braking
// with air resistance), end to end: request text in, response text out.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

// Both members point at string literals, which live as long as the program, so a row can be used
// by reference long after registration.
struct Example {
  // Serves twice: as the request's key and, unchanged, as the benchmark's name. A second row with
  // the same key would therefore report under the same name.
  const char* key;
  // Pasted unescaped between the braces of "inputs", so it must be valid JSON members with no
  // outer braces and no trailing comma.
  const char* inputs;  // the request's "inputs" members
};

// clang-format off
const Example kExamples[] = {
    // vehicle performance
    {"transport_vehicle_resistance", R"("m":"1500 kg","v":"27.7778 m/s","C_D":"0.3","A":"2.2 m^2")"},
    {"transport_top_speed", R"("m":"1500 kg","P":"100000 W","C_D":"0.3","A":"2.2 m^2")"},
    {"transport_coast_down", R"("m":"1400 kg","v1":"27.7778 m/s","v2":"16.6667 m/s","C_D":"0.32","A":"2.2 m^2")"},
    {"transport_traction_limited_acceleration", R"("m":"1500 kg","L":"2.7 m","l_f":"1.1 m","h":"0.55 m","mu":"0.8","f_r":0.012,"drive":"rear")"},
    {"transport_safe_following_gap", R"("v":"27.7778 m/s","t_r":"1 s","a_l":"8 m/s^2","a_f":"6 m/s^2")"},
    {"transport_overtaking_manoeuvre", R"("v":"19.4444 m/s","a":"1.5 m/s^2","s":"60 m")"},
    {"transport_acceleration_distance", R"("v1":"11.1111 m/s","v2":"27.7778 m/s","a":"1.2 m/s^2")"},
    {"transport_acceleration_under_power", R"("m":"1500 kg","P":"75000 W","v1":"5.55556 m/s","v2":"27.7778 m/s","C_D":"0.32","A":"2.2 m^2")"},
    // braking and stopping
    {"transport_braking_with_air_resistance", R"("m":"1500 kg","v1":"33.3333 m/s","mu":"0.7","C_D":"0.35","A":"2.2 m^2","f_r":0.012,"eta":"0.95")"},
    // railway operations
    {"transport_train_running_time", R"("D":"1500 m","v_max":"22.2222 m/s","a":"1 m/s^2","b":"1.2 m/s^2")"},
    {"transport_rail_station_headway", R"("v":"22.2222 m/s","a":"1 m/s^2","b":"1.1 m/s^2","L_t":"150 m","t_d":"30 s","s_m":"50 m")"},
    {"transport_train_braking_distance", R"("m":"400000 kg","v1":"33.3333 m/s","F_b":"320000 N","A":"6000 N","B":"180 N*s/m","C":"10.368 N*s^2/m^2")"},
    {"transport_train_acceleration", R"("m":"400000 kg","v1":"0 m/s","v2":"27.7778 m/s","F_max":"150000 N","P":"4000000 W","A":"6000 N","B":"180 N*s/m","C":"10.368 N*s^2/m^2")"},
    // vehicle dynamics
    {"transport_understeer_gradient", R"("m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad")"},
    {"transport_steer_angle_for_radius", R"("m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad","u":"20 m/s","R":"150 m")"},
    {"transport_steady_state_cornering", R"("m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad","u":"20 m/s","delta":"0.0349066 rad")"},
    {"transport_yaw_natural_frequency", R"("m":"1500 kg","Iz":"2500 kg*m^2","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad","u":"20 m/s")"},
    {"transport_quarter_car_frequencies", R"("m_s":"400 kg","m_u":"45 kg","k_s":"25000 N/m","k_t":"200000 N/m")"},
    {"transport_quarter_car_transmissibility", R"("m_s":"400 kg","m_u":"45 kg","k_s":"25000 N/m","c_s":"1800 kg/s","k_t":"200000 N/m","f":"1.2 Hz")"},
    {"transport_lateral_load_transfer", R"("m":"1500 kg","a_y":"0.6 m/s^2","h":"0.55 m","t_w":"1.55 m")"},
    {"transport_braking_weight_transfer", R"("m":"1500 kg","a":"7 m/s^2","h":"0.55 m","L":"2.7 m","l_f":"1.2 m")"},
    {"transport_rollover_threshold", R"("t_w":"1.55 m","h":"0.6 m","R":"100 m")"},
};
// clang-format on

void BM_WorkedExample(benchmark::State& state, const Example& e) {
  // Stays ahead of the loop so that its cost is not timed.
  model::force_builtin_model();
  // The closing "}}" ends first "inputs", then the request. The last row gives
  // {"key":"transport_rollover_threshold","inputs":{"t_w":"1.55 m","h":"0.6 m","R":"100 m"}}.
  const std::string request = std::string(R"({"key":")") + e.key + R"(","inputs":{)" + e.inputs + "}}";
  // One untimed call, so that the answer can be checked before anything is measured.
  const std::string first = engine::compute_json(request);
  // rfind from position 0 can match only at the very start, which makes this a prefix test: the
  // outcome must be the response's first member, written without spaces. On any other answer the
  // whole response becomes the error text, and the loop below then runs zero iterations, so no
  // return is needed.
  if (first.rfind(R"({"outcome":"SOLVED")", 0) != 0) state.SkipWithError(first.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(engine::compute_json(request));
}

// Runs during static initialization, so every row is registered before main looks for benchmarks
// to run.
const bool kRegistered = [] {
  for (const Example& e : kExamples) {
    // The capture by reference outlives this loop because e is itself a reference to an element of
    // the static array. Iterating by value would leave the lambda with a dangling reference.
    benchmark::RegisterBenchmark(e.key, [&e](benchmark::State& s) { BM_WorkedExample(s, e); })
        ->Unit(benchmark::kMicrosecond);
  }
  // The value only gives the constant an initializer to run.
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
