/*
 * Reduces JSON values to SI numbers and compares them within a small relative tolerance.
 * same_inputs matches the members of two objects by name and hands each pair to agree, which goes
 * into lists and calls si_of on the rest. NaN from si_of sends agree to the JSON texts instead.
 */
#include "model-test-support/read_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "units/units.h"

namespace read_values {

double si_of(const json::Value& v) {
  if (v.is_number()) return v.to_double().value_or(NAN);
  if (!v.is_string()) return NAN;
  const std::string& s = v.text();
  const size_t space = s.find(' ');
  char* end = nullptr;
  const double x = std::strtod(s.c_str(), &end);
  if (space == std::string::npos) return end == s.c_str() + s.size() ? x : NAN;
  // The text after the first blank is the unit: "100 km/h" gives 100 / 3.6 = 27.7778.
  units::UnitResult u = units::parse_unit(s.substr(space + 1));
  return u.ok() ? x * u.value().scale + u.value().offset : NAN;
}

bool agree(const json::Value& read, const json::Value& expected) {
  if (read.is_array() && expected.is_array()) {
    if (read.items().size() != expected.items().size()) return false;
    for (size_t k = 0; k < read.items().size(); ++k) {
      if (!agree(read.items()[k], expected.items()[k])) return false;
    }
    return true;
  }
  const double a = si_of(read), b = si_of(expected);
  if (std::isnan(a) || std::isnan(b)) return json::write(read) == json::write(expected);
  // The tolerance follows the larger magnitude: 27.7778 agrees with 100 / 3.6, as they differ by
  // 0.00002 and 0.00014 is allowed.
  return std::fabs(a - b) <= 5e-6 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

bool same_inputs(const json::Value& read, const json::Value& expected, std::string* why) {
  auto say = [&](std::string text) {
    if (why != nullptr) *why = std::move(text);
    return false;
  };
  if (!read.is_object()) return say("no inputs");
  for (const json::Member& m : expected.members()) {
    const json::Value* got = read.find(m.first);
    if (got == nullptr) return say(m.first + " not read");
    if (!agree(*got, m.second)) return say(m.first + " read as " + json::write(*got));
  }
  // Catches members read beyond the expected ones, which the first loop does not see.
  for (const json::Member& m : read.members()) {
    if (expected.find(m.first) == nullptr) return say(m.first + " read but not stated");
  }
  return true;
}

}  // namespace read_values
