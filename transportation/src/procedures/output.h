// Output normalisation and the unit helpers of the procedures: every output
// value passes through clean_output (directly or through to_kmh, per_hour
// and per_km) before it goes into a result dictionary; gravity is the one g
// of the built-in model. Runtime code: values in, PyResult out, arithmetic with
// the runtime's operators (so it counts against the operation budget).
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/num.h"
#include "runtime/value.h"

namespace procedures {

// A procedure's result dictionary: output symbol (Str) to value, in the
// order given, which is the order of the outputs in the model data.
py::Value result_dict(std::vector<std::pair<std::string_view, py::Value>> entries);

// None, Bool and Str unchanged; a List or Tuple as a new List of cleaned
// items; any other value float()-converted, then 0 as 0.0, a non-finite
// Float unchanged, and a finite one rounded to 12 significant digits with a
// negative zero made positive.
py::PyResult<py::Value> clean_output(const py::Value& x);

// clean_output(x * 3.6): a speed in m/s as km/h.
py::PyResult<py::Value> to_kmh(const py::Value& x);

// clean_output(x * 3600): a rate per second as a rate per hour.
py::PyResult<py::Value> per_hour(const py::Value& x);

// clean_output(x * 1000): a density per metre as a density per kilometre.
py::PyResult<py::Value> per_km(const py::Value& x);

// The Float 0.0 when abs(x) <= 1e-12 * abs(scale), else x as given.
py::PyResult<py::Value> snap_to_zero(const py::Value& x, const py::Value& scale);

// The Float 9.81 (m/s^2), the thread's own copy.
py::Value gravity();

// The same helpers on a Num: an error passes on without running anything.
Num clean_output(const Num& x);
Num to_kmh(const Num& x);
Num per_hour(const Num& x);
Num per_km(const Num& x);
Num snap_to_zero(const Num& x, const Num& scale);

// One output of a procedure: its symbol and its (cleaned) value.
struct Output {
  std::string_view symbol;
  Num value;
};

// A procedure's answer: the first of the values that failed, in the order
// given, or the result dictionary of them all.
py::PyResult<py::Value> outputs(std::initializer_list<Output> entries);

}  // namespace procedures
