// The side panel and the ask box in frames of a window-less toolkit context
// (layout and draw lists included, the GPU not):
// - search_key_to_results: from a key press in the search box (a typed
//   letter or a Backspace, each changing the query) to the frame that has
//   searched and laid out the results;
// - ask_to_result/<key>: from Enter in the ask box (the question read on the
//   UI thread) to the first frame that draws the page with its result, for
//   every worked-example question (the CPU column: every thread's time).
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <string>

#include "app/app_state.h"
#include "app/page.h"
#include "app_frames.h"
#include "app_test_harness.h"
#include "data/builtin_data.h"
#include "lib/builtin_model.h"
#include "search/question_reading.h"

namespace {

void no_repaint() {}

void frames(apptest::Gui& gui, app::AppState& app, int n) {
  for (int i = 0; i < n; ++i) gui.frame([&] { app.update(); });
}

void search_key_to_results(benchmark::State& state) {
  apptest::Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.focus_search = true;
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8("braking distance");
  frames(gui, app, 1);
  bool typed = false;
  for (auto _ : state) {
    // Every pressed key changes the query: a letter, then Backspace.
    if (!typed) {
      gui.io().AddInputCharactersUTF8("s");
    } else {
      gui.key(GLFW_KEY_BACKSPACE, true);
    }
    frames(gui, app, 1);
    state.PauseTiming();
    gui.key(GLFW_KEY_BACKSPACE, false);
    frames(gui, app, 1);
    typed = !typed;
    state.ResumeTiming();
  }
  state.counters["query_chars"] = static_cast<double>(app.search_text.size());
}

void ask_to_result(benchmark::State& state, std::string question) {
  apptest::Gui gui;
  app::AppState app;
  app.repaint = &appbench::repaint;
  frames(gui, app, 1);
  bool solved = false;
  auto ask = [&] {
    app.question_text = question;
    search::run_question(app);
    appbench::frames_until_shown(gui, app);
    const app::CapabilityPage* page = app::capability_page(app.page);
    solved = page && page->result && page->result->solved;
  };
  // Once untimed: the figure renderer's libraries and threads come with the
  // first figure of the process.
  ask();
  for (auto _ : state) ask();
  state.counters["solved"] = solved ? 1.0 : 0.0;
}

const bool registered = [] {
  benchmark::RegisterBenchmark("search_key_to_results", search_key_to_results)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  model::force_builtin_model();
  const data::ModelCatalogue* catalogue = data::catalogue("transportation");
  for (const auto& [key, cap] : catalogue->caps) {
    if (cap.question.empty()) continue;
    benchmark::RegisterBenchmark(("ask_to_result/" + std::string(key)).c_str(), ask_to_result, cap.question)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(0.2);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
