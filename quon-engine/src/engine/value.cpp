// The conversion of a JSON value into an input value.
#include "engine/value.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

EngineValue json_to_value(const json::Value& value) {
  switch (value.type()) {
    case json::Type::String: return value.text();
    case json::Type::Number: return number_value(value.text());
    case json::Type::Null:
    case json::Type::Bool:
    case json::Type::Array:
    case json::Type::Object: break;
  }
  return value;
}

EngineValue json_to_value(json::Value&& value) {
  if (value.is_array() || value.is_object()) return std::move(value);
  return json_to_value(std::as_const(value));
}

EngineValue number_value(std::string_view number_text) {
  if (std::optional<int64_t> i = json::number_to_i64(number_text)) return *i;
  std::optional<double> d = json::number_to_double(number_text);
  if (d && std::isfinite(*d) && (*d != 0.0 || !json::written_nonzero(number_text))) return *d;
  // Beyond what a double holds, or so small that it reads as zero: the
  // number stays as written, so that its refusal quotes it and says which.
  return json::Value::number_text(std::string(number_text));
}

}  // namespace engine
