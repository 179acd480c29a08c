// Speed of the capability search on the built-in model: building the reader
// index, and one search of a one- to four-word query through the bound entry
// (the index then comes from the cache, as in the search box), and of the
// words engineers search for; and one question read by ask::ask: the worked
// question (a documented form, solved) and each worked question of the model
// (the general reader, and a solve when the reading is complete), every
// sample question of the model, questions outside the model, and questions
// that carry a bracketed list of 10 to 1,000 numbers, or a plain list of
// 10 to 200.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/index.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"

namespace {

void BM_IndexBuild(benchmark::State& state) {
  const model::Model& m = model::builtin_model();
  for (auto _ : state) benchmark::DoNotOptimize(ask::build_index(m));
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// The fingerprint that finds a model's index in the cache, taken on every
// search and question.
void BM_ModelFingerprint(benchmark::State& state) {
  const model::Model& m = model::builtin_model();
  for (auto _ : state) benchmark::DoNotOptimize(ask::model_fingerprint(m));
}
BENCHMARK(BM_ModelFingerprint)->Unit(benchmark::kMicrosecond);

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

// The words engineers type into the search box, as the side panel asks for
// them (at most 60 hits): one benchmark each; the median of these is the
// figure to watch.
const std::vector<std::string> kEngineersQueries = {
    "stopping distance", "signal timing",   "superelevation", "curve",         "queue",
    "PRT",               "cross slope",     "spiral",         "change interval", "unsignalised",
    "vph",               "O-D",             "deterrence function", "headway",  "sight distance",
    "shock wave",        "mode choice",     "gravity model",  "toll booth",    "skid marks"};

void BM_SearchEngineersWords(benchmark::State& state) {
  const std::string& query = kEngineersQueries[static_cast<size_t>(state.range(0))];
  ask::search(query, 60);
  for (auto _ : state) benchmark::DoNotOptimize(ask::search(query, 60));
  state.SetLabel(query);
}
BENCHMARK(BM_SearchEngineersWords)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);

void BM_AskWorked(benchmark::State& state) {
  const std::string q = "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.";
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
}
BENCHMARK(BM_AskWorked)->Unit(benchmark::kMicrosecond);

// One benchmark per capability's worked question: the slowest is the figure
// to watch.
void BM_AskWorkedQuestion(benchmark::State& state) {
  const model::Procedure& p = model::builtin_model().procedures[static_cast<size_t>(state.range(0))];
  const std::string& q = p.questions.at(0);
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
  state.SetLabel(p.key);
}
BENCHMARK(BM_AskWorkedQuestion)->DenseRange(0, 76)->Unit(benchmark::kMicrosecond);

// Every question of the model's sample lists (the worked question and the
// others, as people ask them), one benchmark each: the median of these is
// the figure to watch.
std::vector<const std::string*> sample_questions() {
  std::vector<const std::string*> out;
  for (const model::Procedure& p : model::builtin_model().procedures) {
    for (const std::string& q : p.questions) out.push_back(&q);
  }
  return out;
}

void BM_AskSampleQuestion(benchmark::State& state) {
  static const std::vector<const std::string*> questions = sample_questions();
  const size_t i = static_cast<size_t>(state.range(0));
  if (i >= questions.size()) {
    state.SkipWithError("no such sample question");
    return;
  }
  const std::string& q = *questions[i];
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
}
BENCHMARK(BM_AskSampleQuestion)->DenseRange(0, 230)->MinTime(0.05)->Unit(benchmark::kMicrosecond);

// Questions the model does not answer, which the reader reads against its
// closest capabilities before it refuses them.
const std::vector<std::string> kOutsideQuestions = {
    "Head loss in a 200 m pipe of 0.3 m diameter carrying 0.1 m^3/s of water",
    "capacity of a lane with a 2 s headway",
    "Wind load on a 3 m by 2 m road sign at a wind speed of 40 m/s with a drag coefficient of 1.2",
    "Midspan deflection of a 5 m steel beam with E = 200 GPa and I = 8e-5 m^4 under a 20 kN point load"};

void BM_AskOutsideQuestion(benchmark::State& state) {
  const std::string& q = kOutsideQuestions[static_cast<size_t>(state.range(0))];
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
}
BENCHMARK(BM_AskOutsideQuestion)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A bracketed list of spot speeds, items written as one digit each so that
// the longest list fits in a question: the cost should grow with the list's
// length, no faster. A thousand items pass the question's character bound,
// so that case measures the refusal.
std::string list_question(size_t items) {
  std::string q = "Space mean speed of the spot speeds [";
  for (size_t i = 0; i < items; ++i) {
    if (i) q += ',';
    q += static_cast<char>('1' + i % 9);
  }
  return q + "] km/h";
}

void BM_AskBracketedList(benchmark::State& state) {
  const std::string q = list_question(static_cast<size_t>(state.range(0)));
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
}
BENCHMARK(BM_AskBracketedList)->Arg(10)->Arg(100)->Arg(300)->Arg(900)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same spot speeds as a plain list, items parted by ", ": every shape
// of data is tried at every number of it, and the cost should still grow
// with the list's length, no faster, as it does for the bracketed list.
// Two tokens an item: 200 items pass the question's token bound, so that
// case measures the refusal.
std::string comma_list_question(size_t items) {
  std::string q = "Space mean speed of the spot speeds ";
  for (size_t i = 0; i < items; ++i) {
    if (i) q += ", ";
    q += static_cast<char>('1' + i % 9);
  }
  return q + " km/h";
}

void BM_AskCommaList(benchmark::State& state) {
  const std::string q = comma_list_question(static_cast<size_t>(state.range(0)));
  ask::ask(q);
  for (auto _ : state) benchmark::DoNotOptimize(ask::ask(q));
}
BENCHMARK(BM_AskCommaList)->Arg(10)->Arg(50)->Arg(100)->Arg(150)->Arg(190)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
