// The SI value of an input value as the question reader writes it, for the
// reader's tests.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "json/json.h"
#include "units/units.h"

namespace ask_test {

// A value as the reader or an example writes it ("100 km/h", 0.4, "0.4 1")
// in SI; NaN when it is no number.
inline double si_of(const json::Value& v) {
  if (v.is_number()) return v.to_double().value_or(NAN);
  if (!v.is_string()) return NAN;
  const std::string& s = v.text();
  const size_t space = s.find(' ');
  char* end = nullptr;
  const double x = std::strtod(s.c_str(), &end);
  if (space == std::string::npos) return end == s.c_str() + s.size() ? x : NAN;
  units::UnitResult u = units::parse_unit(s.substr(space + 1));
  return u.ok() ? x * u.value().scale + u.value().offset : NAN;
}

}  // namespace ask_test
