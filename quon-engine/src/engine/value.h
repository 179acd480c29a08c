// One input value at the engine's interface, as the request entry, the
// question reader and the figure planner hand inputs to solve, and the one
// conversion of a JSON value into it. Numbers keep whether they were written
// as integers; everything that is neither a number nor a text stays a JSON
// value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"

namespace engine {

// Variant order is the tag order: Json (null, a boolean, a list or an
// object), Text, Int, Float.
using EngineValue = std::variant<json::Value, std::string, int64_t, double>;

enum class EngineTag : uint8_t { Json, Text, Int, Float };
inline EngineTag engine_tag(const EngineValue& v) { return static_cast<EngineTag>(v.index()); }

// (input name, value) in the caller's order; names may repeat or be empty.
using NamedInputs = std::vector<std::pair<std::string, EngineValue>>;

// null, booleans, lists and objects stay Json; a string is Text; a number is
// Int when its text is a 64-bit integer, else Float, but for a number beyond
// the double range (1e999) or one not zero that reads as zero (1e-999),
// which stays a Json number with its text.
EngineValue json_to_value(const json::Value& value);
// The same, taking a list or an object rather than copying it.
EngineValue json_to_value(json::Value&& value);
// The same for a JSON number given by its text (as the reader checked it).
EngineValue number_value(std::string_view number_text);

}  // namespace engine
