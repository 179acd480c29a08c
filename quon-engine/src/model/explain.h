// Explanation templates: sentences such as "The braking distance is
// {out:d}." filled from the values of one computed result. A template that
// names a quantity the values do not hold gives no explanation at all;
// a malformed placeholder is ordinary text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace json {
class Value;
}

namespace explain {

// "{" PREFIX ":" NAME "}" with PREFIX one of in, out, val, unit and NAME
// [A-Za-z_][A-Za-z0-9_]*. The views point into the parsed text.
struct Placeholder {
  std::string_view prefix;
  std::string_view name;
  size_t length = 0;  // bytes from after the "{" up to and including the "}"
};

// `rest` is the text that follows a "{".
std::optional<Placeholder> parse_placeholder(std::string_view rest);

// `values` is {"inputs": {symbol: entry}, "outputs": {symbol: entry}} with
// entries {"value": any, "unit": text or null}; a unit "1" is no unit.
std::optional<std::string> fill_template(std::string_view tmpl, const json::Value& values);

// A value as an explanation writes it: yes/no, 6 significant digits for
// non-integers, "1 - 2i" for {"re": 1, "im": -2}; nothing for null.
std::optional<std::string> value_text(const json::Value& v);

}  // namespace explain
