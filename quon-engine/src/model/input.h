// A procedure input as the solver's coercion leaves it. The solver builds
// these; exchange/values.h turns them into runtime values before a procedure runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace model {

struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;
  bool operator==(const Edge&) const = default;
};

// Variant order is the tag order: Number, Integer, Text, Boolean, Vector,
// Matrix, Edges. Text also carries choice inputs.
using InputValue = std::variant<double, int64_t, std::string, bool, std::vector<double>,
                                std::vector<std::vector<double>>, std::vector<Edge>>;

enum class InputTag : uint8_t { Number, Integer, Text, Boolean, Vector, Matrix, Edges };
inline InputTag input_tag(const InputValue& v) { return static_cast<InputTag>(v.index()); }

}  // namespace model
