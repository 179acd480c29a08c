// From pressing Compute to the page that shows the result and its figures:
// a capability page opened with its worked example in a window-less toolkit
// context (the app tests' harness), compute::start_compute as the button
// starts it, the compute thread's solve, figure planning and rasterising,
// its repaint request waking the loop as it wakes the window, and the frame
// that takes the result, makes the figures' textures (counted, not sent to a
// GPU) and lays the page out with them. One benchmark per capability of the
// built-in model; each computes once before it is timed, so that the
// renderer's libraries and threads, loaded on the first figure of a
// process, are not counted. The CPU column is the whole process's, every
// thread's time together: on a busy machine the wall time says more about
// the other processes than about this one.
#include <benchmark/benchmark.h>

#include "app/compute_jobs.h"
#include "app_frames.h"
#include "data/open_capability.h"
#include "lib/builtin_model.h"
#include "model/record.h"

namespace {

// Compute pressed, then frames until the page shows the result.
void press_compute(apptest::Gui& gui, app::AppState& app) {
  compute::start_compute(app);
  appbench::frames_until_shown(gui, app);
}

void compute_to_drawn(benchmark::State& state, std::string key) {
  apptest::Gui gui;
  app::AppState app;
  app.repaint = &appbench::repaint;
  app.dark = false;
  data::open_capability(app, "transportation", key, false);
  const app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) {
    state.SkipWithError("no such capability");
    return;
  }
  gui.frame([&] { app.update(); });
  press_compute(gui, app);
  for (auto _ : state) press_compute(gui, app);
  state.counters["figures"] = static_cast<double>(page->figures.size());
  state.counters["solved"] = page->result && page->result->solved ? 1.0 : 0.0;
}

const bool registered = [] {
  for (const model::Procedure& p : model::builtin_model().procedures) {
    benchmark::RegisterBenchmark(("compute_to_drawn/" + p.key).c_str(), compute_to_drawn, p.key)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(0.3);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
