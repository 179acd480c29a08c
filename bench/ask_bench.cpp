// Speed of the capability search on the built-in model: building the reader
// index, and one search of a one- to four-word query through the bound entry
// (the index then comes from the cache, as in the search box).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/ask_index.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

void BM_IndexBuild(benchmark::State& state) {
  const model::Model& m = model::builtin_model();
  for (auto _ : state) benchmark::DoNotOptimize(ask::build_index(m));
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

const std::vector<std::string> kQueries = {
    "braking",                            // one word
    "braking dist",                       // two, the last still typed
    "stoping sight distance ",            // three, one typo
    "queue length at a signal",           // four content words with stop words
};

void BM_Search(benchmark::State& state) {
  const std::string& query = kQueries[static_cast<size_t>(state.range(0))];
  const size_t limit = static_cast<size_t>(state.range(1));
  ask::search(query, limit);  // the index is built once, before timing
  for (auto _ : state) benchmark::DoNotOptimize(ask::search(query, limit));
  state.SetLabel(query);
}
BENCHMARK(BM_Search)->ArgsProduct({{0, 1, 2, 3}, {6, 60}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
