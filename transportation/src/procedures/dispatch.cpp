// The native dispatcher and its table. The parameters of every capability
// (inputs in order, defaults of the optional ones) are generated from the
// model data sources; this file only binds each built procedure to its key.
// A procedure joins the dispatcher with one line in kBindings; the table is
// put together at compile time, and a bound function whose parameter count
// differs from its capability's inputs, or a key the data does not have,
// does not compile.
#include "procedures/dispatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "exchange/values.h"
#include "json/json.h"
#include "procedures/braking_and_stopping.h"
#include "procedures/dispatch_params.h"
#include "procedures/dispatch_table.h"
#include "procedures/highway_geometry.h"
#include "procedures/mode_choice.h"
#include "procedures/queueing.h"
#include "procedures/railway_operations.h"
#include "procedures/result_adapter.h"
#include "procedures/route_planning.h"
#include "procedures/traffic_flow.h"
#include "procedures/traffic_signals.h"
#include "procedures/traffic_studies.h"
#include "procedures/travel_demand.h"
#include "procedures/unsignalized_intersections.h"
#include "procedures/vehicle_dynamics.h"
#include "procedures/vehicle_performance.h"
#include "runtime/convert.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

// --- binding a procedure ----------------------------------------------------

template <class R, class... P>
constexpr size_t arity_of(R (*)(P...)) {
  return sizeof...(P);
}

template <auto Fn, size_t... I>
PyResult<Value> call_unpacked(std::span<Value> args, std::index_sequence<I...>) {
  return Fn(std::move(args[I])...);
}

template <auto Fn>
PyResult<Value> run(std::span<Value> args) {
  return call_unpacked<Fn>(args, std::make_index_sequence<arity_of(Fn)>{});
}

struct Binding {
  std::string_view key;
  Runner run;
  size_t arity;
};

template <auto Fn>
constexpr Binding bind(std::string_view key) {
  return {key, &run<Fn>, arity_of(Fn)};
}

// clang-format off
constexpr Binding kBindings[] = {
    bind<&transport_acceleration_distance>("transport_acceleration_distance"),
    bind<&transport_acceleration_under_power>("transport_acceleration_under_power"),
    bind<&transport_all_or_nothing_assignment>("transport_all_or_nothing_assignment"),
    bind<&transport_bottleneck_queue>("transport_bottleneck_queue"),
    bind<&transport_braking_distance>("transport_braking_distance"),
    bind<&transport_braking_weight_transfer>("transport_braking_weight_transfer"),
    bind<&transport_braking_with_air_resistance>("transport_braking_with_air_resistance"),
    bind<&transport_clothoid_coordinates>("transport_clothoid_coordinates"),
    bind<&transport_coast_down>("transport_coast_down"),
    bind<&transport_crest_curve_length>("transport_crest_curve_length"),
    bind<&transport_crest_curve_sight_distance>("transport_crest_curve_sight_distance"),
    bind<&transport_curve_safe_speed>("transport_curve_safe_speed"),
    bind<&transport_erlang_b_blocking>("transport_erlang_b_blocking"),
    bind<&transport_fastest_route>("transport_fastest_route"),
    bind<&transport_fifo_queue_simulation>("transport_fifo_queue_simulation"),
    bind<&transport_furness_balancing>("transport_furness_balancing"),
    bind<&transport_gap_acceptance_capacity>("transport_gap_acceptance_capacity"),
    bind<&transport_gravity_model>("transport_gravity_model"),
    bind<&transport_greenberg_capacity>("transport_greenberg_capacity"),
    bind<&transport_greenberg_fit>("transport_greenberg_fit"),
    bind<&transport_greenshields_capacity>("transport_greenshields_capacity"),
    bind<&transport_greenshields_fit>("transport_greenshields_fit"),
    bind<&transport_greenshields_shockwave>("transport_greenshields_shockwave"),
    bind<&transport_greenshields_speed_at_flow>("transport_greenshields_speed_at_flow"),
    bind<&transport_headway_probability>("transport_headway_probability"),
    bind<&transport_horizontal_sight_offset>("transport_horizontal_sight_offset"),
    bind<&transport_impact_speed>("transport_impact_speed"),
    bind<&transport_interval_queue>("transport_interval_queue"),
    bind<&transport_lateral_load_transfer>("transport_lateral_load_transfer"),
    bind<&transport_logit_elasticities>("transport_logit_elasticities"),
    bind<&transport_logit_from_attributes>("transport_logit_from_attributes"),
    bind<&transport_logit_mode_shares>("transport_logit_mode_shares"),
    bind<&transport_logsum_user_benefit>("transport_logsum_user_benefit"),
    bind<&transport_md1_queue>("transport_md1_queue"),
    bind<&transport_minimum_curve_radius>("transport_minimum_curve_radius"),
    bind<&transport_mm1_queue>("transport_mm1_queue"),
    bind<&transport_mmc_queue>("transport_mmc_queue"),
    bind<&transport_nested_logit>("transport_nested_logit"),
    bind<&transport_overtaking_manoeuvre>("transport_overtaking_manoeuvre"),
    bind<&transport_passing_sight_distance>("transport_passing_sight_distance"),
    bind<&transport_poisson_arrivals>("transport_poisson_arrivals"),
    bind<&transport_quarter_car_frequencies>("transport_quarter_car_frequencies"),
    bind<&transport_quarter_car_transmissibility>("transport_quarter_car_transmissibility"),
    bind<&transport_rail_station_headway>("transport_rail_station_headway"),
    bind<&transport_rollover_threshold>("transport_rollover_threshold"),
    bind<&transport_safe_following_gap>("transport_safe_following_gap"),
    bind<&transport_sag_curve_headlight>("transport_sag_curve_headlight"),
    bind<&transport_shockwave_speed>("transport_shockwave_speed"),
    bind<&transport_side_friction_demand>("transport_side_friction_demand"),
    bind<&transport_sight_distance_from_offset>("transport_sight_distance_from_offset"),
    bind<&transport_signal_green_splits>("transport_signal_green_splits"),
    bind<&transport_signal_queue_shockwave>("transport_signal_queue_shockwave"),
    bind<&transport_signal_queue_uniform_delay>("transport_signal_queue_uniform_delay"),
    bind<&transport_simplified_curve_formula>("transport_simplified_curve_formula"),
    bind<&transport_skid_speed>("transport_skid_speed"),
    bind<&transport_speed_reduction_distance>("transport_speed_reduction_distance"),
    bind<&transport_spot_speed_percentiles>("transport_spot_speed_percentiles"),
    bind<&transport_steady_state_cornering>("transport_steady_state_cornering"),
    bind<&transport_steer_angle_for_radius>("transport_steer_angle_for_radius"),
    bind<&transport_stopping_sight_distance>("transport_stopping_sight_distance"),
    bind<&transport_superelevation_required>("transport_superelevation_required"),
    bind<&transport_time_and_space_mean_speed>("transport_time_and_space_mean_speed"),
    bind<&transport_top_speed>("transport_top_speed"),
    bind<&transport_traction_limited_acceleration>("transport_traction_limited_acceleration"),
    bind<&transport_train_acceleration>("transport_train_acceleration"),
    bind<&transport_train_braking_distance>("transport_train_braking_distance"),
    bind<&transport_train_running_time>("transport_train_running_time"),
    bind<&transport_travel_time_reliability>("transport_travel_time_reliability"),
    bind<&transport_travel_time_skim>("transport_travel_time_skim"),
    bind<&transport_trip_generation_regression>("transport_trip_generation_regression"),
    bind<&transport_understeer_gradient>("transport_understeer_gradient"),
    bind<&transport_underwood_capacity>("transport_underwood_capacity"),
    bind<&transport_underwood_fit>("transport_underwood_fit"),
    bind<&transport_vehicle_resistance>("transport_vehicle_resistance"),
    bind<&transport_webster_optimum_cycle>("transport_webster_optimum_cycle"),
    bind<&transport_yaw_natural_frequency>("transport_yaw_natural_frequency"),
    bind<&transport_yellow_change_interval>("transport_yellow_change_interval"),
};
// clang-format on

constexpr size_t kCount = std::size(generated::kCapabilities);

// Each throw below fails the table's constant evaluation: a mistake in a
// binding does not compile.
constexpr std::array<Entry, kCount> make_table() {
  std::array<Entry, kCount> table{};
  for (size_t i = 0; i < kCount; ++i) {
    const Capability& c = generated::kCapabilities[i];
    if (i > 0 && !(generated::kCapabilities[i - 1].key < c.key)) throw "capability keys must ascend in byte order";
    table[i] = {c.key, std::span<const Param>(generated::kParams + c.first, c.count), nullptr};
  }
  for (const Binding& b : kBindings) {
    Entry* found = nullptr;
    for (Entry& e : table) {
      if (e.key == b.key) found = &e;
    }
    if (found == nullptr) throw "a bound key is no capability of the model data";
    if (found->run != nullptr) throw "a key is bound twice";
    if (found->params.size() != b.arity) throw "a bound procedure takes one argument per input of its capability";
    found->run = b.run;
  }
  return table;
}

constexpr std::array<Entry, kCount> kTable = make_table();

// The most parameters of any capability: the dispatcher's argument places.
constexpr size_t max_params() {
  size_t most = 0;
  for (const Capability& c : generated::kCapabilities) most = std::max<size_t>(most, c.count);
  return most;
}
constexpr size_t kMaxParams = max_params();

// Every request names its capability by key, so the key is found by a hash
// of its bytes: one pass over the key, eight bytes at a time, and nearly
// always one comparison, where a search of the sorted keys compares half a
// dozen that share their first ten bytes. Open addressing over a table
// four times the key count.
constexpr size_t kSlots = 512;
static_assert(kCount < 256 && 4 * kCount <= kSlots && (kSlots & (kSlots - 1)) == 0);

// The n <= 8 bytes of `s` from `at`, little end first: eight of them are
// one load at run time, the same value as the table was built with.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t bytes_at(std::string_view s, size_t at, size_t n) {
  uint64_t w = 0;
  if (!std::is_constant_evaluated() && n == 8) {
    std::memcpy(&w, s.data() + at, 8);
    return w;
  }
  for (size_t k = 0; k < n; ++k) w |= uint64_t{static_cast<unsigned char>(s[at + k])} << (8 * k);
  return w;
}

constexpr uint32_t key_hash(std::string_view key) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;
  const size_t n = key.size();
  uint64_t h = n * kMix;
  size_t at = 0;
  for (; at + 8 <= n; at += 8) h = (h ^ bytes_at(key, at, 8)) * kMix;
  // The last eight bytes again, so that the tail costs one load too.
  h = (h ^ (n >= 8 ? bytes_at(key, n - 8, 8) : bytes_at(key, 0, n))) * kMix;
  return static_cast<uint32_t>(h >> 32);
}

// Each slot holds 0 (empty) or the index of its entry plus one.
constexpr std::array<uint8_t, kSlots> make_slots() {
  std::array<uint8_t, kSlots> slots{};
  for (size_t i = 0; i < kCount; ++i) {
    size_t s = key_hash(kTable[i].key) & (kSlots - 1);
    while (slots[s] != 0) s = (s + 1) & (kSlots - 1);
    slots[s] = static_cast<uint8_t>(i + 1);
  }
  return slots;
}

constexpr std::array<uint8_t, kSlots> kSlotsOfKeys = make_slots();

std::string quoted(std::string_view key) {
  std::string out;
  json::write_string(key, out);
  return out;
}

}  // namespace

std::span<const Entry> dispatch_table() { return kTable; }

const Entry* find_entry(std::string_view key) {
  for (size_t s = key_hash(key) & (kSlots - 1); kSlotsOfKeys[s] != 0; s = (s + 1) & (kSlots - 1)) {
    const Entry& e = kTable[kSlotsOfKeys[s] - 1];
    if (e.key == key) return &e;
  }
  return nullptr;
}

Value default_value(const Param& p) {
  switch (p.fallback) {
    case Default::Float: return Value::from_float(p.number);
    case Default::Int: return Value::from_int(static_cast<int64_t>(p.number));
    case Default::Bool: return Value::from_bool(p.number != 0.0);
    case Default::Str: return Value::from_str(p.text);
    case Default::Required:
    case Default::None: break;
  }
  return Value();
}

const model::InputValue* find_input(const model::ProcedureInputs& inputs, std::string_view symbol) {
  auto it = inputs.find(symbol);
  return it == inputs.end() ? nullptr : &it->second;
}

bool fill_arguments(const Entry& entry, const model::ProcedureInputs& inputs, std::span<Value> args,
                    std::string_view* missing) {
  for (size_t i = 0; i < entry.params.size(); ++i) {
    const Param& p = entry.params[i];
    if (const model::InputValue* found = find_input(inputs, p.symbol)) {
      // Whatever its variant: the procedure's own checks judge it. Nearly
      // every input is a number.
      const double* number = std::get_if<double>(found);
      args[i] = number != nullptr ? Value::from_float(*number) : py::value_from_input(*found);
    } else if (p.fallback == Default::Required) {
      if (missing != nullptr) *missing = p.symbol;
      return false;
    } else {
      args[i] = default_value(p);
    }
  }
  return true;
}

std::optional<std::vector<Value>> build_arguments(const Entry& entry, const model::ProcedureInputs& inputs,
                                                  std::string_view* missing) {
  std::vector<Value> args(entry.params.size());
  if (!fill_arguments(entry, inputs, args, missing)) return std::nullopt;
  return args;
}

model::NativeOutcome dispatch(std::string_view key, const model::ProcedureInputs& inputs) {
  const Entry* entry = find_entry(key);
  if (entry == nullptr) return not_handled("no capability has the key " + quoted(key));
  // On the stack: a call allocates nothing for its arguments.
  std::array<Value, kMaxParams> places;
  const std::span<Value> args(places.data(), entry->params.size());
  std::string_view missing;
  if (!fill_arguments(*entry, inputs, args, &missing)) {
    return not_handled(std::string(key) + ": the required input " + std::string(missing) + " is missing");
  }
  if (!entry->built()) return not_handled(std::string(key) + ": the procedure is not built yet");
  return adapt_result(entry->run(args));
}

}  // namespace procedures
