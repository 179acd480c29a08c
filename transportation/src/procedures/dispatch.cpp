// The native dispatcher and its table. The table is data: one entry per
// capability key of the built-in model, keys in ascending byte order, each
// with its parameters in the model data's input order and the defaults of
// its optional inputs (the model data marks inputs optional but carries no
// default values; they live here). A procedure joins the dispatcher by
// replacing kUnbuilt in its entry with bind<&its_function>(); the compile-time
// checks below keep every bound function's arity equal to its entry's
// parameter count.
#include "procedures/dispatch.h"

#include <algorithm>
#include <utility>

#include "procedures/braking_and_stopping.h"
#include "procedures/dispatch_table.h"
#include "procedures/result_adapter.h"
#include "runtime/py_convert.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

// --- parameters -------------------------------------------------------------

constexpr Param req(std::string_view s) { return {s, Default::Required, 0.0, {}}; }
constexpr Param none(std::string_view s) { return {s, Default::None, 0.0, {}}; }
constexpr Param flt(std::string_view s, double x) { return {s, Default::Float, x, {}}; }
constexpr Param integer(std::string_view s, int64_t i) { return {s, Default::Int, static_cast<double>(i), {}}; }
constexpr Param boolean(std::string_view s, bool b) { return {s, Default::Bool, b ? 1.0 : 0.0, {}}; }
constexpr Param text(std::string_view s, std::string_view t) { return {s, Default::Str, 0.0, t}; }

// --- binding a procedure ----------------------------------------------------

template <class R, class... P>
constexpr size_t arity_of(R (*)(P...)) {
  return sizeof...(P);
}

template <auto Fn, size_t... I>
PyResult<Value> call_unpacked(std::vector<Value>& args, std::index_sequence<I...>) {
  return Fn(std::move(args[I])...);
}

template <auto Fn>
PyResult<Value> run(std::vector<Value>& args) {
  return call_unpacked<Fn>(args, std::make_index_sequence<arity_of(Fn)>{});
}

// `built` is kept beside the pointer because a constant expression may not
// compare a function's address with null under every compiler setting.
struct Bound {
  Runner run = nullptr;
  size_t arity = 0;
  bool built = false;
};

template <auto Fn>
constexpr Bound bind() {
  return {&run<Fn>, arity_of(Fn), true};
}

// A capability whose procedure is not compiled into this build yet.
constexpr Bound kUnbuilt{};

template <size_t N>
constexpr Entry entry(std::string_view key, Bound bound, const Param (&params)[N]) {
  static_assert(N <= kMaxParams);
  Entry e;
  e.key = key;
  e.run = bound.run;
  e.count = static_cast<uint8_t>(N);
  for (size_t i = 0; i < N; ++i) e.params[i] = params[i];
  // A bound procedure takes exactly one argument per parameter; this throw
  // fails the table's constant evaluation, so a mismatch does not compile.
  if (bound.built && bound.arity != N) throw "procedure arity differs from its parameter list";
  return e;
}

// clang-format off
constexpr Entry kTable[] = {
    entry("transport_acceleration_distance", kUnbuilt,
          {req("v1"), req("v2"), req("a")}),
    entry("transport_acceleration_under_power", kUnbuilt,
          {req("m"), req("P"), req("v1"), req("v2"), req("C_D"), req("A"), flt("rho", 1.2), flt("f_r", 0.015),
           flt("G", 0.0), flt("eta", 1.0), flt("gamma", 1.0)}),
    entry("transport_all_or_nothing_assignment", kUnbuilt,
          {req("network"), req("od")}),
    entry("transport_bottleneck_queue", kUnbuilt,
          {req("lam"), req("mu"), req("mu_r"), req("t_r")}),
    entry("transport_braking_distance", bind<&transport_braking_distance>(),
          {req("v"), req("a")}),
    entry("transport_braking_weight_transfer", kUnbuilt,
          {req("m"), req("a"), req("h"), req("L"), req("l_f")}),
    entry("transport_braking_with_air_resistance", kUnbuilt,
          {req("m"), req("v1"), req("mu"), req("C_D"), req("A"), flt("rho", 1.2), flt("f_r", 0.01), flt("G", 0.0),
           flt("eta", 1.0), flt("gamma", 1.04), flt("v2", 0.0)}),
    entry("transport_clothoid_coordinates", kUnbuilt,
          {req("R"), req("L_s"), none("s")}),
    entry("transport_coast_down", kUnbuilt,
          {req("m"), req("v1"), req("v2"), req("C_D"), req("A"), flt("rho", 1.2), flt("f_r", 0.012), flt("G", 0.0),
           flt("gamma", 1.0)}),
    entry("transport_crest_curve_length", kUnbuilt,
          {req("g1"), req("g2"), req("S"), flt("h1", 1.08), flt("h2", 0.6)}),
    entry("transport_crest_curve_sight_distance", kUnbuilt,
          {req("g1"), req("g2"), req("L"), flt("h1", 1.08), flt("h2", 0.6)}),
    entry("transport_curve_safe_speed", kUnbuilt,
          {req("R"), req("e"), req("f")}),
    entry("transport_erlang_b_blocking", kUnbuilt,
          {req("lam"), req("mu"), req("c")}),
    entry("transport_fastest_route", kUnbuilt,
          {req("roads"), req("speeds"), req("origin"), req("destination"), boolean("directed", false)}),
    entry("transport_fifo_queue_simulation", kUnbuilt,
          {req("arrivals"), req("service"), integer("c", 1)}),
    entry("transport_furness_balancing", kUnbuilt,
          {req("base"), req("O"), req("D")}),
    entry("transport_gap_acceptance_capacity", kUnbuilt,
          {req("q"), req("t_c"), req("t_f"), text("model", "harders")}),
    entry("transport_gravity_model", kUnbuilt,
          {req("O"), req("D"), req("costs"), req("beta"), text("deterrence", "exponential")}),
    entry("transport_greenberg_capacity", kUnbuilt,
          {req("v0"), req("kj")}),
    entry("transport_greenberg_fit", kUnbuilt,
          {req("speeds"), req("densities")}),
    entry("transport_greenshields_capacity", kUnbuilt,
          {req("vf"), req("kj")}),
    entry("transport_greenshields_fit", kUnbuilt,
          {req("speeds"), req("densities")}),
    entry("transport_greenshields_shockwave", kUnbuilt,
          {req("vf"), req("kj"), req("k1"), req("k2")}),
    entry("transport_greenshields_speed_at_flow", kUnbuilt,
          {req("vf"), req("kj"), req("q")}),
    entry("transport_headway_probability", kUnbuilt,
          {req("q"), req("h"), flt("tau", 0.0)}),
    entry("transport_horizontal_sight_offset", kUnbuilt,
          {req("R"), req("S")}),
    entry("transport_impact_speed", bind<&transport_impact_speed>(),
          {req("v"), req("D"), req("t_r"), req("f"), flt("G", 0.0)}),
    entry("transport_interval_queue", kUnbuilt,
          {req("arrivals"), req("capacity")}),
    entry("transport_lateral_load_transfer", kUnbuilt,
          {req("m"), req("a_y"), req("h"), req("t_w")}),
    entry("transport_logit_elasticities", kUnbuilt,
          {req("V"), req("x"), req("beta")}),
    entry("transport_logit_from_attributes", kUnbuilt,
          {req("X"), req("beta"), none("asc")}),
    entry("transport_logit_mode_shares", kUnbuilt,
          {req("V")}),
    entry("transport_logsum_user_benefit", kUnbuilt,
          {req("V0"), req("V1"), req("beta_cost")}),
    entry("transport_md1_queue", kUnbuilt,
          {req("lam"), req("mu")}),
    entry("transport_minimum_curve_radius", kUnbuilt,
          {req("v"), req("e"), req("f")}),
    entry("transport_mm1_queue", kUnbuilt,
          {req("lam"), req("mu")}),
    entry("transport_mmc_queue", kUnbuilt,
          {req("lam"), req("mu"), req("c")}),
    entry("transport_nested_logit", kUnbuilt,
          {req("V"), req("nest"), req("lam")}),
    entry("transport_overtaking_manoeuvre", kUnbuilt,
          {req("v"), req("a"), req("s")}),
    entry("transport_passing_sight_distance", kUnbuilt,
          {req("v"), req("m_diff"), req("a"), req("t1"), req("t2"), req("d3")}),
    entry("transport_poisson_arrivals", kUnbuilt,
          {req("q"), req("t"), req("n")}),
    entry("transport_quarter_car_frequencies", kUnbuilt,
          {req("m_s"), req("m_u"), req("k_s"), req("k_t")}),
    entry("transport_quarter_car_transmissibility", kUnbuilt,
          {req("m_s"), req("m_u"), req("k_s"), req("c_s"), req("k_t"), req("f")}),
    entry("transport_rail_station_headway", kUnbuilt,
          {req("v"), req("a"), req("b"), req("L_t"), req("t_d"), flt("s_m", 0.0)}),
    entry("transport_rollover_threshold", kUnbuilt,
          {req("t_w"), req("h"), req("R"), flt("e", 0.0)}),
    entry("transport_safe_following_gap", kUnbuilt,
          {req("v"), req("t_r"), req("a_l"), req("a_f")}),
    entry("transport_sag_curve_headlight", kUnbuilt,
          {req("g1"), req("g2"), req("S")}),
    entry("transport_shockwave_speed", kUnbuilt,
          {req("q1"), req("k1"), req("q2"), req("k2")}),
    entry("transport_side_friction_demand", kUnbuilt,
          {req("v"), req("R"), req("e")}),
    entry("transport_sight_distance_from_offset", kUnbuilt,
          {req("R"), req("M")}),
    entry("transport_signal_green_splits", kUnbuilt,
          {req("C"), req("L"), req("y")}),
    entry("transport_signal_queue_shockwave", kUnbuilt,
          {req("q_a"), req("k_a"), req("k_j"), req("q_s"), req("k_s"), req("r")}),
    entry("transport_signal_queue_uniform_delay", kUnbuilt,
          {req("lam"), req("s"), req("r"), req("g")}),
    entry("transport_simplified_curve_formula", kUnbuilt,
          {req("e"), req("f"), none("v"), none("R")}),
    entry("transport_skid_speed", bind<&transport_skid_speed>(),
          {req("d"), req("f"), flt("G", 0.0)}),
    entry("transport_speed_reduction_distance", bind<&transport_speed_reduction_distance>(),
          {req("v1"), req("v2"), req("f"), flt("G", 0.0)}),
    entry("transport_spot_speed_percentiles", kUnbuilt,
          {req("speeds")}),
    entry("transport_steady_state_cornering", kUnbuilt,
          {req("m"), req("L"), req("l_f"), req("C_f"), req("C_r"), req("u"), req("delta")}),
    entry("transport_steer_angle_for_radius", kUnbuilt,
          {req("m"), req("L"), req("l_f"), req("C_f"), req("C_r"), req("u"), req("R")}),
    entry("transport_stopping_sight_distance", bind<&transport_stopping_sight_distance>(),
          {req("v"), req("t_r"), none("f"), none("a"), flt("G", 0.0)}),
    entry("transport_superelevation_required", kUnbuilt,
          {req("v"), req("R"), req("f")}),
    entry("transport_time_and_space_mean_speed", kUnbuilt,
          {req("speeds")}),
    entry("transport_top_speed", kUnbuilt,
          {req("m"), req("P"), req("C_D"), req("A"), flt("rho", 1.2), flt("f_r", 0.015), flt("G", 0.0), flt("eta",
           1.0)}),
    entry("transport_traction_limited_acceleration", kUnbuilt,
          {req("m"), req("L"), req("l_f"), req("h"), req("mu"), flt("f_r", 0.0), text("drive", "rear")}),
    entry("transport_train_acceleration", kUnbuilt,
          {req("m"), req("v1"), req("v2"), req("F_max"), req("P"), req("A"), req("B"), req("C"), flt("G", 0.0),
           flt("gamma", 1.08)}),
    entry("transport_train_braking_distance", kUnbuilt,
          {req("m"), req("v1"), req("F_b"), req("A"), req("B"), req("C"), flt("G", 0.0), flt("gamma", 1.06), flt("v2",
           0.0)}),
    entry("transport_train_running_time", kUnbuilt,
          {req("D"), req("v_max"), req("a"), req("b")}),
    entry("transport_travel_time_reliability", kUnbuilt,
          {req("times"), req("t_free")}),
    entry("transport_travel_time_skim", kUnbuilt,
          {req("roads"), req("speeds"), boolean("directed", false)}),
    entry("transport_trip_generation_regression", kUnbuilt,
          {req("X"), req("y"), none("x_new")}),
    entry("transport_understeer_gradient", kUnbuilt,
          {req("m"), req("L"), req("l_f"), req("C_f"), req("C_r")}),
    entry("transport_underwood_capacity", kUnbuilt,
          {req("vf"), req("k0")}),
    entry("transport_underwood_fit", kUnbuilt,
          {req("speeds"), req("densities")}),
    entry("transport_vehicle_resistance", kUnbuilt,
          {req("m"), req("v"), req("C_D"), req("A"), flt("rho", 1.2), flt("f_r", 0.015), flt("G", 0.0)}),
    entry("transport_webster_optimum_cycle", kUnbuilt,
          {req("L"), req("y")}),
    entry("transport_yaw_natural_frequency", kUnbuilt,
          {req("m"), req("Iz"), req("L"), req("l_f"), req("C_f"), req("C_r"), req("u")}),
    entry("transport_yellow_change_interval", kUnbuilt,
          {req("v"), req("t_r"), req("a"), flt("G", 0.0)}),
};
// clang-format on

constexpr bool keys_ascending() {
  for (size_t i = 1; i < std::size(kTable); ++i) {
    if (!(kTable[i - 1].key < kTable[i].key)) return false;
  }
  return true;
}
static_assert(keys_ascending(), "dispatch table keys must ascend in byte order");
static_assert(std::size(kTable) == 77, "the built-in model has 77 capabilities");

}  // namespace

std::span<const Entry> dispatch_table() { return kTable; }

const Entry* find_entry(std::string_view key) {
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), key,
                             [](const Entry& e, std::string_view k) { return e.key < k; });
  if (it == std::end(kTable) || it->key != key) return nullptr;
  return &*it;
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
  auto it = inputs.find(std::string(symbol));
  return it == inputs.end() ? nullptr : &it->second;
}

std::optional<std::vector<Value>> build_arguments(const Entry& entry, const model::ProcedureInputs& inputs) {
  std::vector<Value> args;
  args.reserve(entry.count);
  for (const Param& p : entry.inputs()) {
    if (const model::InputValue* found = find_input(inputs, p.symbol)) {
      // Whatever its variant: the procedure's own checks judge it.
      args.push_back(py::value_from_input(*found));
    } else if (p.fallback == Default::Required) {
      return std::nullopt;
    } else {
      args.push_back(default_value(p));
    }
  }
  return args;
}

model::NativeOutcome dispatch(std::string_view key, const model::ProcedureInputs& inputs) {
  const Entry* entry = find_entry(key);
  if (entry == nullptr) return {};
  std::optional<std::vector<Value>> args = build_arguments(*entry, inputs);
  if (!args || entry->run == nullptr) return {};
  return adapt_result(entry->run(*args));
}

}  // namespace procedures
