// The request entry on the worked request, end to end, and the pieces it is
// made of, each alone: reading the JSON (straight from the text as the entry
// does, and as a tree), turning its inputs into engine
// values, reading the units (a thread reads a unit text once and then
// remembers it), solve (inputs, units, the procedure and the
// wording), the procedure through the dispatcher alone, the response text
// and the request key of the last solution; each with its heap allocations
// per run. Then requests of one long list, up to 8 million numbers, as a
// JSON list (to the compute and the figures entries, and read alone), as a
// text and as a matrix's rows, and of many members, with the bytes asked of
// the heap per run and per item and the most held at once.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "counted_allocations.h"
#include "engine/coerce.h"
#include "engine/compute.h"
#include "engine/last_solution.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"
#include "units/units.h"

namespace {

// Runs the timed loop of `state` on `body` and reports the allocations per
// iteration.
template <class Body>
void timed(benchmark::State& state, Body body) {
  const size_t before = g_allocations.load();
  for (auto _ : state) body();
  count_allocations(state, before);
}

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";

json::Value parsed_request() {
  json::ParseError err;
  return *json::parse(kWorked, &err);
}

void BM_ComputeJson(benchmark::State& state) {
  model::force_builtin_model();
  timed(state, [&] { benchmark::DoNotOptimize(engine::compute_json(kWorked)); });
}
BENCHMARK(BM_ComputeJson);

void BM_ParseRequest(benchmark::State& state) {
  timed(state, [&] {
    json::ParseError err;
    benchmark::DoNotOptimize(json::parse(kWorked, &err));
  });
}
BENCHMARK(BM_ParseRequest);

void BM_ReadPlainRequest(benchmark::State& state) {
  timed(state, [&] { benchmark::DoNotOptimize(engine::read_plain_request(kWorked)); });
}
BENCHMARK(BM_ReadPlainRequest);

void BM_RequestInputs(benchmark::State& state) {
  const json::Value request = parsed_request();
  timed(state, [&] { benchmark::DoNotOptimize(engine::request_inputs(request)); });
}
BENCHMARK(BM_RequestInputs);

void BM_ReadQuantities(benchmark::State& state) {
  const engine::EngineValue v = std::string("100 km/h");
  const engine::EngineValue a = std::string("3.4 m/s^2");
  timed(state, [&] {
    benchmark::DoNotOptimize(coerce::read_quantity(v, "m/s"));
    benchmark::DoNotOptimize(coerce::read_quantity(a, "m/s^2"));
  });
}
BENCHMARK(BM_ReadQuantities);

void BM_ParseUnits(benchmark::State& state) {
  timed(state, [&] {
    benchmark::DoNotOptimize(units::parse_unit("km/h"));
    benchmark::DoNotOptimize(units::parse_unit("m/s^2"));
  });
}
BENCHMARK(BM_ParseUnits);

void BM_Solve(benchmark::State& state) {
  const model::Model& model = model::builtin_model();
  const engine::NamedInputs inputs = engine::request_inputs(parsed_request());
  timed(state, [&] {
    benchmark::DoNotOptimize(engine::solve(model, "transport_braking_distance", inputs, std::nullopt));
  });
}
BENCHMARK(BM_Solve);

void BM_Procedure(benchmark::State& state) {
  const model::Model& model = model::builtin_model();
  model::ProcedureInputs inputs;
  inputs.emplace("v", model::InputValue(27.77777777777778));
  inputs.emplace("a", model::InputValue(3.4));
  timed(state, [&] { benchmark::DoNotOptimize(model.native("transport_braking_distance", inputs)); });
}
BENCHMARK(BM_Procedure);

void BM_WriteResponse(benchmark::State& state) {
  const engine::Solution s = engine::solve(model::builtin_model(), "transport_braking_distance",
                                           engine::request_inputs(parsed_request()), std::nullopt);
  timed(state, [&] { benchmark::DoNotOptimize(engine::write_response(s)); });
}
BENCHMARK(BM_WriteResponse);

void BM_RequestKey(benchmark::State& state) {
  const json::Value request = parsed_request();
  timed(state, [&] { benchmark::DoNotOptimize(figures::request_key(request)); });
}
BENCHMARK(BM_RequestKey);

// A request of one list of n numbers ("1,1,..."), two bytes an item, as a
// hostile client sends one up to the command line's 16 MiB: for a capability
// that takes a list, and for a key that names none. Past the entry's bound
// of values the text is only checked: the time per item stays flat and the
// bytes asked of the heap stop growing.
std::string long_list_request(std::string_view key, size_t items) {
  std::string r = R"({"key":")" + std::string(key) + R"(","inputs":{"speeds":[)";
  r.reserve(r.size() + 2 * items + 8);
  for (size_t i = 0; i < items; ++i) r += i ? ",1" : "1";
  return r + "]}}";
}

// The entry `answer` (the compute or the figures entry) on a request of one
// list of n numbers for `key`: the time per item, the bytes asked of the
// heap per item, and the most held at once beside the request, for each
// item and for each byte of the request.
template <class Answer>
void long_list(benchmark::State& state, std::string_view key, Answer answer) {
  model::force_builtin_model();
  const size_t items = static_cast<size_t>(state.range(0));
  const std::string request = long_list_request(key, items);
  const size_t bytes = g_allocated_bytes.load();
  timed(state, [&] { benchmark::DoNotOptimize(answer(request)); });
  count_bytes(state, bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
  state.counters["request_bytes"] = static_cast<double>(request.size());
  state.counters["bytes_per_item"] = state.counters["bytes"] / static_cast<double>(items);
  const size_t peak = peak_bytes_of([&] { benchmark::DoNotOptimize(answer(request)); });
  state.counters["peak_per_item"] = static_cast<double>(peak) / static_cast<double>(items);
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(request.size());
}

std::string compute_answer(const std::string& request) { return engine::compute_json(request); }
std::string figures_answer(const std::string& request) { return figures::figures_json(request); }

constexpr std::string_view kListCapability = "transport_time_and_space_mean_speed";
constexpr std::string_view kNoCapability = "transport_no_such_capability";

void BM_ComputeLongList(benchmark::State& state) { long_list(state, kListCapability, compute_answer); }
BENCHMARK(BM_ComputeLongList)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(200000)
    ->Arg(8000000)
    ->Unit(benchmark::kMillisecond);

// Reading such a request alone, as the entry reads it before the procedure
// runs: the JSON text read with its bounds, the inputs taken out of it and
// the list made the numbers the capability takes. The most held at once,
// per item and per byte of the request.
void BM_ReadLongListRequest(benchmark::State& state) {
  const model::Model& model = model::builtin_model();
  const model::Procedure* procedure = model.find_procedure(kListCapability);
  const model::InputSpec* speeds = nullptr;
  for (const model::InputSpec& in : procedure->inputs) {
    if (in.symbol == "speeds") speeds = &in;
  }
  const size_t items = static_cast<size_t>(state.range(0));
  const std::string request = long_list_request(kListCapability, items);
  const size_t most = engine::most_list_entries(model, kListCapability);
  auto read = [&] {
    json::ParseError err;
    bool cut = false;
    std::optional<json::Value> tree = json::parse_bounded(request, &err, engine::kMostRequestValues, cut, {}, most);
    engine::RequestParts parts = engine::take_request_parts(*tree);
    return coerce::coerce_input(*speeds, parts.inputs.front().second);
  };
  timed(state, [&] { benchmark::DoNotOptimize(read()); });
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
  state.counters["request_bytes"] = static_cast<double>(request.size());
  const size_t peak = peak_bytes_of([&] { benchmark::DoNotOptimize(read()); });
  state.counters["peak_per_item"] = static_cast<double>(peak) / static_cast<double>(items);
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(request.size());
}
BENCHMARK(BM_ReadLongListRequest)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

// A key that names no capability is refused after a check of the text
// that builds none of its values: the bytes per item fall towards none.
void BM_ComputeLongListUnknownKey(benchmark::State& state) { long_list(state, kNoCapability, compute_answer); }
BENCHMARK(BM_ComputeLongListUnknownKey)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(8000000)
    ->Unit(benchmark::kMillisecond);

// The same requests to the figures entry.
void BM_FiguresLongList(benchmark::State& state) { long_list(state, kListCapability, figures_answer); }
BENCHMARK(BM_FiguresLongList)->RangeMultiplier(10)->Range(1000, 1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);

void BM_FiguresLongListUnknownKey(benchmark::State& state) { long_list(state, kNoCapability, figures_answer); }
BENCHMARK(BM_FiguresLongListUnknownKey)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(8000000)
    ->Unit(benchmark::kMillisecond);

// The same numbers typed in as one text ("1,1,..."), as a client may send
// a list, and the numbers of a matrix typed in rows: past the entries a
// capability uses the text is only counted, so the time per item falls and
// the bytes asked of the heap stop growing.
std::string text_list_request(size_t items) {
  std::string r = R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":")";
  r.reserve(r.size() + 2 * items + 8);
  for (size_t i = 0; i < items; ++i) r += i ? ",1" : "1";
  return r + "\"}}";
}

std::string text_matrix_request(size_t items) {
  std::string r = R"({"key":"transport_furness_balancing","inputs":{"base":")";
  r.reserve(r.size() + 2 * items + 32);
  for (size_t i = 0; i < items; ++i) r += i == 0 ? "1" : i % 100 == 0 ? ";1" : " 1";
  return r + R"(","O":"1","D":"1"}})";
}

template <class Make>
void typed_list(benchmark::State& state, Make make) {
  model::force_builtin_model();
  const size_t items = static_cast<size_t>(state.range(0));
  const std::string request = make(items);
  const size_t bytes = g_allocated_bytes.load();
  timed(state, [&] { benchmark::DoNotOptimize(engine::compute_json(request)); });
  count_bytes(state, bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
  state.counters["request_bytes"] = static_cast<double>(request.size());
}

void BM_ComputeLongTextList(benchmark::State& state) { typed_list(state, text_list_request); }
BENCHMARK(BM_ComputeLongTextList)->RangeMultiplier(10)->Range(1000, 1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);

void BM_ComputeLongTextMatrix(benchmark::State& state) { typed_list(state, text_matrix_request); }
BENCHMARK(BM_ComputeLongTextMatrix)->RangeMultiplier(10)->Range(1000, 1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);

// A request of many members beside its key, each a short text: past the
// bound of values none is kept, and the key is read.
void BM_ComputeManyMembers(benchmark::State& state) {
  model::force_builtin_model();
  const size_t members = static_cast<size_t>(state.range(0));
  std::string request = R"({"key":"transport_no_such_capability")";
  for (size_t i = 0; i < members; ++i) request += ",\"m" + std::to_string(i) + "\":\"x\"";
  request += "}";
  const size_t bytes = g_allocated_bytes.load();
  timed(state, [&] { benchmark::DoNotOptimize(engine::compute_json(request)); });
  count_bytes(state, bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * members));
  state.counters["request_bytes"] = static_cast<double>(request.size());
}
BENCHMARK(BM_ComputeManyMembers)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
