// The steps of the program's start that run before its first frame, apart
// from the window system and the GPU:
// - build_fonts: the font thread's work, the fonts the home page draws (now
//   done when the program is built, and before the first frame of any other
//   first page) or every family (after the first frame, from the user's
//   first action), baked into a new atlas (the glyphs' table of code points
//   is made when the program is built);
// - restore_home_page_atlas: what the window does in the place of the home
//   page's build_fonts: the atlas baked when the program is built, taken
//   into a new atlas (its glyphs' lookup tables made, its pixels copied);
// - parse_models_index: the built-in models index read into its records
//   (the product title needs it before the window opens);
// - window_icon: the icon's pixels for the window options (decoded when the
//   program is built, copied at start);
// - create_app: the app creator in a toolkit context whose fonts are built;
// - home_frame: the first frame of a new app, the home page laid out with
//   its draw lists (the GPU not), in a toolkit context that has drawn before.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

#include "app/app.h"
#include "app/baked_atlas.h"
#include "app/icon.h"
#include "app/theme.h"
#include "app_test_harness.h"
#include "data/builtin_data.h"
#include "data/index_text.h"

namespace {

void no_repaint() {}

void build_fonts(benchmark::State& state) {
  const auto set = static_cast<app::FontSet>(state.range(0));
  for (auto _ : state) {
    ImFontAtlas atlas;
    app::build_fonts(atlas, set);
    benchmark::DoNotOptimize(atlas.TexHeight);
    state.counters["atlas_height"] = atlas.TexHeight;
    state.counters["fonts"] = atlas.Fonts.Size;
  }
  state.SetLabel(set == app::FontSet::HomePage ? "home page's fonts" : "whole set");
}
BENCHMARK(build_fonts)
    ->Arg(static_cast<int>(app::FontSet::HomePage))
    ->Arg(static_cast<int>(app::FontSet::All))
    ->Unit(benchmark::kMillisecond);

void restore_home_page_atlas(benchmark::State& state) {
  for (auto _ : state) {
    ImFontAtlas atlas;
    if (!app::restore_home_page_atlas(atlas, app::baked_home_page_atlas())) {
      state.SkipWithError("the baked atlas does not restore");
      break;
    }
    benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
  }
  state.counters["bytes"] = static_cast<double>(app::baked_home_page_atlas().size());
}
BENCHMARK(restore_home_page_atlas)->Unit(benchmark::kMicrosecond);

void parse_models_index(benchmark::State& state) {
  const std::string_view text(data::builtin_index_json(), data::builtin_index_size());
  for (auto _ : state) benchmark::DoNotOptimize(data::parse_models_index(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(parse_models_index)->Unit(benchmark::kMicrosecond);

void window_icon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(app::program_icon());
}
BENCHMARK(window_icon)->Unit(benchmark::kMicrosecond);

void create_app(benchmark::State& state) {
  apptest::Gui gui;
  std::unique_ptr<app::AppState> a;
  for (auto _ : state) {
    a = app::create_app(app::StartOptions{});
    benchmark::DoNotOptimize(a.get());
    // The app goes outside the measure: it joins its warm-up, if any.
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(create_app)->Unit(benchmark::kMicrosecond);

void home_frame(benchmark::State& state) {
  apptest::Gui gui;
  std::unique_ptr<app::AppState> a;
  for (auto _ : state) {
    state.PauseTiming();
    a = app::create_app(app::StartOptions{});
    a->repaint = &no_repaint;
    state.ResumeTiming();
    gui.frame([&] { a->update(); });
  }
}
BENCHMARK(home_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
