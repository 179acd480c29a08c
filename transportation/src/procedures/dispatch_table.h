// The dispatcher's table: for each of the model's capability keys, its
// procedure's parameters in the model data's input order (a parameter
// without a default is a required input) and the compiled procedure, if this
// build has it. The parameters are generated from the model data sources
// (procedures/dispatch_params.h, written by tools/gen_model_data.py); only
// the binding of a key to its function is written by hand, in dispatch.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/record.h"
#include "runtime/value.h"

namespace procedures {

// What an absent input becomes.
enum class Default : uint8_t { Required, None, Float, Int, Bool, Str };

struct Param {
  std::string_view symbol;
  Default fallback = Default::Required;
  double number = 0.0;    // Float, Int (exact in a double) and Bool (0 or 1)
  std::string_view text;  // Str
};

// The makers of the generated parameter list.
namespace param {
constexpr Param req(std::string_view s) { return {s, Default::Required, 0.0, {}}; }
constexpr Param none(std::string_view s) { return {s, Default::None, 0.0, {}}; }
constexpr Param flt(std::string_view s, double x) { return {s, Default::Float, x, {}}; }
constexpr Param integer(std::string_view s, int64_t i) { return {s, Default::Int, static_cast<double>(i), {}}; }
constexpr Param boolean(std::string_view s, bool b) { return {s, Default::Bool, b ? 1.0 : 0.0, {}}; }
constexpr Param text(std::string_view s, std::string_view t) { return {s, Default::Str, 0.0, t}; }
}  // namespace param

// A capability's key and its parameters' place in the generated list.
struct Capability {
  std::string_view key;
  uint16_t first = 0;
  uint8_t count = 0;
};

// Runs a procedure on its arguments, one per parameter, taking them over.
using Runner = py::PyResult<py::Value> (*)(std::span<py::Value> args);

struct Entry {
  std::string_view key;
  std::span<const Param> params;
  Runner run = nullptr;  // nullptr: not compiled into this build

  std::span<const Param> inputs() const { return params; }
  bool built() const { return run != nullptr; }
};

// All entries, keys in ascending byte order.
std::span<const Entry> dispatch_table();

// The entry of exactly this key, or nullptr.
const Entry* find_entry(std::string_view key);

// The runtime value that stands for an absent optional input (None for a
// required one, which never stands anywhere).
py::Value default_value(const Param& p);

// The procedure's arguments in order: each found input converted to a
// runtime value, each absent optional input its default. Nothing when a
// required input is absent; its symbol goes to `missing` when given.
std::optional<std::vector<py::Value>> build_arguments(const Entry& entry, const model::ProcedureInputs& inputs,
                                                      std::string_view* missing = nullptr);

// The same arguments written into `args`, which has one place per
// parameter; false when a required input is absent.
bool fill_arguments(const Entry& entry, const model::ProcedureInputs& inputs, std::span<py::Value> args,
                    std::string_view* missing = nullptr);

}  // namespace procedures
