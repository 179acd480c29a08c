// The figure request entry as the application calls it: right after the
// compute request of the same text on the same thread, so the main result
// is reused. The braking worked example, and every built capability's
// worked example one by one (the slowest is the time a user waits longest
// for figures; none may start an evaluation after 250 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/compute.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "model/record.h"
#include "procedures/dispatch_table.h"

namespace {

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";

void figures_after_compute(benchmark::State& state, const std::string& request) {
  model::force_builtin_model();
  size_t figures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::compute_json(request);
    state.ResumeTiming();
    const std::string list = figures::figures_json(request);
    figures = 0;
    for (size_t at = list.find("\"slug\""); at != std::string::npos; at = list.find("\"slug\"", at + 1)) ++figures;
    benchmark::DoNotOptimize(list);
  }
  state.counters["figures"] = static_cast<double>(figures);
}

void BM_FiguresBrakingWorkedExample(benchmark::State& state) { figures_after_compute(state, kWorked); }
BENCHMARK(BM_FiguresBrakingWorkedExample)->Unit(benchmark::kMillisecond);

// The main result solved inside the figure request as well.
void BM_FiguresBrakingAlone(benchmark::State& state) {
  model::force_builtin_model();
  engine::compute_json("{}");
  for (auto _ : state) benchmark::DoNotOptimize(figures::figures_json(kWorked));
}
BENCHMARK(BM_FiguresBrakingAlone)->Unit(benchmark::kMillisecond);

// One benchmark per built capability, named by its key.
const bool kRegistered = [] {
  for (const model::Procedure& p : model::builtin_model().procedures) {
    const procedures::Entry* entry = procedures::find_entry(p.key);
    if (entry == nullptr || !entry->built()) continue;
    const std::string request = compute_oracle::example_request(p.structured_example);
    benchmark::RegisterBenchmark(("BM_FiguresWorkedExample/" + p.key).c_str(),
                                 [request](benchmark::State& state) { figures_after_compute(state, request); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
