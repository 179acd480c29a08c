// The values of a reader's answer compared with the values a test expects:
// a quantity written with its unit ("100 km/h", "3.4 m/s^2") is compared in
// SI, so that how the reader chose to write a unit changes nothing; lists
// item by item; texts as written.
#pragma once

#include <string>

#include "json/json.h"

namespace read_values {

// A value as the reader or an example writes it ("100 km/h", 0.4, "0.4 1")
// in SI; NaN when it is no number.
double si_of(const json::Value& v);

// Numbers agree to six significant digits (an example's precision); lists
// item by item; anything else by its JSON text.
bool agree(const json::Value& read, const json::Value& expected);

// Every member of `expected` is read with an agreeing value and nothing else
// is read; `why` tells the first difference.
bool same_inputs(const json::Value& read, const json::Value& expected, std::string* why = nullptr);

}  // namespace read_values
