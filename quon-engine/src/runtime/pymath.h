// The runtime's math module, called by name with one argument.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace pymath {

py::PyResult<py::Value> call(std::string_view name, const py::Value& x);

// gamma and lgamma answer a double or one of two failures.
enum class Fail : uint8_t { None, Domain, Overflow };
struct GammaResult {
  double value = 0.0;
  Fail fail = Fail::None;
};
GammaResult gamma(double x);
GammaResult lgamma(double x);
double lanczos_sum(double x);
double sinpi(double x);
py::PyResult<py::Value> classify_result(double y, bool input_finite);
double log_by_name(std::string_view name, double x);
py::RuntimeError domain_error();

}  // namespace pymath
