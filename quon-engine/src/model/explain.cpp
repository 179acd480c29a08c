// Filling explanation templates from a result's values.
#include "model/explain.h"

#include <cmath>
#include <limits>

#include "json/json.h"
#include "num/text.h"

namespace explain {
namespace {

// Plain ASCII comparisons, so the answer does not depend on the locale and a byte of a non-ASCII
// letter is refused.
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

bool is_name(std::string_view s) {
  if (s.empty() || !is_name_start(s.front())) return false;
  for (char c : s) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

// A number's double, NaN when its text does not read.
double number_of(const json::Value& v) {
  std::optional<double> d = v.to_double();
  return d ? *d : std::numeric_limits<double>::quiet_NaN();
}

// An object member of `values`, or nothing (an absent or non-object member
// counts as an empty object).
const json::Value* section_entry(const json::Value& values, std::string_view section, std::string_view name) {
  // The result points into `values` and lives no longer than it does. The entry itself may be of
  // any type, so the caller still has to check that it is an object.
  if (!values.is_object()) return nullptr;
  const json::Value* s = values.find(section);
  if (s == nullptr || !s->is_object()) return nullptr;
  return s->find(name);
}

// The entry's unit text; empty for none and for "1".
std::string unit_text(const json::Value& entry) {
  const json::Value* u = entry.find("unit");
  if (u == nullptr || u->is_null()) return std::string();
  // A unit that is not a text is taken as its compact JSON, so the number 1 also reads as "1" and
  // counts as no unit.
  std::string t = u->is_string() ? u->text() : json::write(*u);
  return t == "1" ? std::string() : t;
}

}  // namespace

// The prefix is everything before the first colon, so it must follow the brace directly. For
// "out:d}." the colon is at 3 and the "}" at 5, which gives prefix "out", name "d" and length 6.
std::optional<Placeholder> parse_placeholder(std::string_view rest) {
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = rest.substr(0, colon);
  if (prefix != "in" && prefix != "out" && prefix != "val" && prefix != "unit") return std::nullopt;
  const size_t close = rest.find('}', colon + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = rest.substr(colon + 1, close - colon - 1);
  if (!is_name(name)) return std::nullopt;
  return Placeholder{prefix, name, close + 1};
}

std::optional<std::string> fill_template(std::string_view tmpl, const json::Value& values) {
  std::string out;
  size_t pos = 0;
  while (pos < tmpl.size()) {
    const size_t brace = tmpl.find('{', pos);
    if (brace == std::string_view::npos) {
      out.append(tmpl.substr(pos));
      break;
    }
    out.append(tmpl.substr(pos, brace - pos));
    std::optional<Placeholder> ph = parse_placeholder(tmpl.substr(brace + 1));
    if (!ph) {
      // Only the brace is copied and the scan resumes right after it, so in "{x {out:d}" the inner
      // placeholder is still found.
      out.push_back('{');
      pos = brace + 1;
      continue;
    }
    const json::Value* entry = nullptr;
    if (ph->prefix == "in") {
      entry = section_entry(values, "inputs", ph->name);
    } else if (ph->prefix == "out") {
      entry = section_entry(values, "outputs", ph->name);
    } else {
      // For val and unit an output hides an input of the same name. The input is tried only when
      // the output is absent, not when the output is there but is no object.
      entry = section_entry(values, "outputs", ph->name);
      if (entry == nullptr) entry = section_entry(values, "inputs", ph->name);
    }
    if (entry == nullptr || !entry->is_object()) return std::nullopt;
    const std::string unit = unit_text(*entry);
    if (ph->prefix == "unit") {
      // Asking for a unit that is not there drops the whole explanation, while a value without a
      // unit is simply written alone.
      if (unit.empty()) return std::nullopt;
      out += unit;
    } else {
      const json::Value* v = entry->find("value");
      if (v == nullptr) return std::nullopt;
      std::optional<std::string> text = value_text(*v);
      if (!text) return std::nullopt;
      out += *text;
      if (!unit.empty()) {
        out.push_back(' ');
        out += unit;
      }
    }
    // The scan moves on in the template only, so braces inside an inserted value are never read as
    // placeholders.
    pos = brace + 1 + ph->length;
  }
  return out;
}

std::optional<std::string> value_text(const json::Value& v) {
  switch (v.type()) {
    case json::Type::Null: return std::nullopt;
    case json::Type::Bool: return std::string(v.as_bool() ? "yes" : "no");
    case json::Type::Number: {
      // The text decides, not the value: "1e3" is rounded as a non-integer, while a whole number
      // without an exponent keeps all its digits.
      if (v.text().find_first_of(".eE") != std::string::npos) return num::format_sig(number_of(v), 6);
      if (v.text() == "-0") return std::string("0");
      return v.text();
    }
    case json::Type::String: return v.text();
    case json::Type::Array: {
      std::string out = "[";
      bool first = true;
      for (const json::Value& item : v.items()) {
        std::optional<std::string> t = value_text(item);
        // One null at any depth leaves the whole value without a text, so [1, null] gives nothing.
        if (!t) return std::nullopt;
        if (!first) out += ", ";
        first = false;
        out += *t;
      }
      out += ']';
      return out;
    }
    case json::Type::Object: {
      const json::Value* re = v.find("re");
      const json::Value* im = v.find("im");
      // The size test keeps an object with further members out of the complex form; it is then
      // written member by member.
      if (v.members().size() == 2 && re != nullptr && im != nullptr) {
        if (!re->is_number() || !im->is_number()) return std::nullopt;
        const double x = number_of(*re);
        const double y = number_of(*im);
        // The sign is written apart from the magnitude, hence fabs below. Negative zero fails y <
        // 0.0 and needs signbit; a NaN gets the plus.
        const bool negative = y < 0.0 || (y == 0.0 && std::signbit(y));
        return num::format_sig(x, 6) + (negative ? " - " : " + ") + num::format_sig(std::fabs(y), 6) + "i";
      }
      // Keys and texts are written without quotes, in the object's own order: {"a": 1, "b": true}
      // becomes "{a: 1, b: yes}".
      std::string out = "{";
      bool first = true;
      for (const json::Member& m : v.members()) {
        std::optional<std::string> t = value_text(m.second);
        if (!t) return std::nullopt;
        if (!first) out += ", ";
        first = false;
        out += m.first;
        out += ": ";
        out += *t;
      }
      out += '}';
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace explain
