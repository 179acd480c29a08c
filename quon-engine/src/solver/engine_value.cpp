// The conversion of a JSON value into an input value.
#include "solver/engine_value.h"

#include <cmath>
#include <limits>
#include <optional>

namespace engine {

// Turns a JSON value into an input value: text stays text, a number becomes an integer where
// to_i64 gives one, else a double (NaN if not finite), and the rest stays JSON.
EngineValue json_to_value(const json::Value& value) {
  switch (value.type()) {
    case json::Type::String: return value.text();
    case json::Type::Number: {
      if (std::optional<int64_t> i = value.to_i64()) return *i;
      std::optional<double> d = value.to_double();
      return d && std::isfinite(*d) ? *d : std::numeric_limits<double>::quiet_NaN();
    }
    case json::Type::Null:
    case json::Type::Bool:
    case json::Type::Array:
    case json::Type::Object: break;
  }
  return value;
}

}  // namespace engine
