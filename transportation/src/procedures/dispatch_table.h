// The dispatcher's table: for each of the model's capability keys, its
// procedure's parameters in the model data's input order (a parameter
// without a default is a required input) and the compiled procedure, if this
// build has it. Read by the dispatcher and by the checks that keep the table
// and the model data in agreement.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "runtime/py_value.h"

namespace procedures {

// What an absent input becomes.
enum class Default : uint8_t { Required, None, Float, Int, Bool, Str };

struct Param {
  std::string_view symbol;
  Default fallback = Default::Required;
  double number = 0.0;    // Float, Int (exact in a double) and Bool (0 or 1)
  std::string_view text;  // Str
};

// Runs a procedure on its arguments, one per parameter, taking them over.
using Runner = py::PyResult<py::Value> (*)(std::vector<py::Value>& args);

inline constexpr size_t kMaxParams = 11;

struct Entry {
  std::string_view key;
  Runner run = nullptr;  // nullptr: not compiled into this build
  uint8_t count = 0;
  std::array<Param, kMaxParams> params{};

  std::span<const Param> inputs() const { return {params.data(), count}; }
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
// required input is absent.
std::optional<std::vector<py::Value>> build_arguments(const Entry& entry, const model::ProcedureInputs& inputs);

}  // namespace procedures
