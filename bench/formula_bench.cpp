// Speed of the formula typesetter on the app's fonts: the layout of the
// largest formula of the catalogue (by node count) and of the braking
// formula, as every frame that shows them does it, and the painting of a
// laid-out box into a draw list; each with its heap allocations per run.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/theme.h"
#include "counted_allocations.h"
#include "data/builtin_data.h"
#include "math/formula_fonts.h"
#include "math/formula_paint.h"

namespace {

size_t node_count(const json::Value& v) {
  if (!v.is_array()) return 0;
  size_t n = !v.items().empty() && v.items()[0].is_string() ? 1 : 0;
  for (const json::Value& item : v.items()) n += node_count(item);
  return n;
}

// A toolkit context with the app's fonts, built once.
void fonts_ready() {
  static const bool ready = [] {
    ImGui::CreateContext();
    app::install_fonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return true;
  }();
  (void)ready;
}

const data::CapData& largest() {
  const data::CapData* best = nullptr;
  for (const auto& [id, cap] : data::catalogue("transportation")->caps) {
    if (cap.math && (best == nullptr || node_count(*cap.math) > node_count(*best->math))) best = &cap;
  }
  return *best;
}

void BM_LayoutLargest(benchmark::State& state) {
  fonts_ready();
  const data::CapData& cap = largest();
  const size_t before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(math::layout_in_fonts(*cap.math, 21.0f, 0xffffffffu));
  count_allocations(state, before);
  state.SetLabel(cap.name + ", " + std::to_string(node_count(*cap.math)) + " nodes");
}
BENCHMARK(BM_LayoutLargest)->Unit(benchmark::kMicrosecond);

void BM_LayoutBraking(benchmark::State& state) {
  fonts_ready();
  const data::CapData& cap = data::catalogue("transportation")->caps.find("transport_braking_distance")->second;
  const size_t before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(math::layout_in_fonts(*cap.math, 21.0f, 0xffffffffu));
  count_allocations(state, before);
}
BENCHMARK(BM_LayoutBraking)->Unit(benchmark::kMicrosecond);

void BM_PaintLargest(benchmark::State& state) {
  fonts_ready();
  const data::CapData& cap = largest();
  const math::FormulaBox box = math::layout_in_fonts(*cap.math, 21.0f, 0xffffffffu);
  ImDrawListSharedData shared;
  shared.Font = ImGui::GetIO().Fonts->Fonts[0];
  shared.FontSize = shared.Font->FontSize;
  shared.TexUvWhitePixel = ImGui::GetIO().Fonts->TexUvWhitePixel;
  shared.CurveTessellationTol = 1.25f;
  shared.SetCircleTessellationMaxError(0.3f);
  ImDrawList list(&shared);
  // One frame first, so that the draw list's buffers have their size.
  list._ResetForNewFrame();
  math::paint_formula(&list, 10.0f, 40.0f, box, 0xffffffffu);
  const size_t before = g_allocations.load();
  for (auto _ : state) {
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    math::paint_formula(&list, 10.0f, 40.0f, box, 0xffffffffu);
    benchmark::DoNotOptimize(list.VtxBuffer.Size);
  }
  count_allocations(state, before);
}
BENCHMARK(BM_PaintLargest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
