// From pressing Compute to the result and its figures in the page: a
// capability page opened with its worked example, compute::start_compute on
// it, and the per-frame intake of results until the page is no longer busy
// (the compute thread's solve, figure planning and rasterising included;
// the texture upload and the drawing of the frame are not, for there is no
// window). One benchmark per capability of the built-in model.
#include <benchmark/benchmark.h>

#include <thread>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/frame.h"
#include "data/open_capability.h"
#include "lib/builtin_model.h"
#include "model/model.h"

namespace {

void no_repaint() {}

void compute_to_figures(benchmark::State& state, std::string key) {
  app::AppState app;
  app.repaint = &no_repaint;
  app.dark = false;
  data::open_capability(app, "transportation", key, false);
  app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) {
    state.SkipWithError("no such capability");
    return;
  }
  size_t figures = 0;
  bool solved = false;
  for (auto _ : state) {
    compute::start_compute(app);
    while (page->busy) {
      std::this_thread::yield();
      app::take_results(app);
    }
    figures = page->figures.size();
    solved = page->result && page->result->solved;
  }
  state.counters["figures"] = static_cast<double>(figures);
  state.counters["solved"] = solved ? 1.0 : 0.0;
}

const bool registered = [] {
  for (const model::Procedure& p : model::builtin_model().procedures) {
    benchmark::RegisterBenchmark(("compute_to_figures/" + p.key).c_str(), compute_to_figures, p.key)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
