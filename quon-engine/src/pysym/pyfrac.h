// Fraction literals: the exact rational that a decimal literal of an
// expression text stands for, read from the shortest text of its double so
// that 0.1 is one tenth, not the binary double nearest to it.
#pragma once

#include <string>

#include "num/bigint.h"
#include "result/result.h"

namespace pyfrac {

// The exact fraction of num::float_repr(v). A failure carries its message
// ("Invalid literal for Fraction: {}", "a decimal exponent beyond 100000"),
// or none for an infinite or nan double.
result::Result<num::Fraction, std::string> parse_literal(double v);

}  // namespace pyfrac
