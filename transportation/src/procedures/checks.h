// The input checks that every procedure runs before it computes: the general
// condition check and the checks of named numbers, number lists and
// matrices. Each failure the checks make themselves is a Value error whose
// message the user sees; an error of a runtime operation they use is passed
// on unchanged. The checks are runtime code: values in, PyResult out.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_value.h"

namespace procedures {

// A named-values dictionary: a Dict from input name (Str) to value, in the
// order the procedure wrote them, which is the order of checking.
py::Value named(std::vector<std::pair<std::string_view, py::Value>> entries);

// None, or the Value error whose text is str(message) when `condition` is
// false by its truth value.
py::PyResult<py::Value> require(const py::Value& condition, const py::Value& message);
// The same with a message text.
py::PyResult<py::Value> require(bool condition, std::string_view message);

// "{} must be a finite number" for the first entry that is a Bool, not a
// number (Int, BigInt, Float) or not finite.
py::PyResult<py::Value> check_finite(const py::Value& named);
// check_finite on all entries, then "{} must be positive" for the first
// entry <= 0.
py::PyResult<py::Value> check_positive(const py::Value& named);
// check_finite on all entries, then "{} must not be negative" for the first
// entry < 0.
py::PyResult<py::Value> check_nonnegative(const py::Value& named);

// A non-empty List or Tuple of finite numbers, optionally of exactly `n`
// entries (None: any count), every entry positive and/or zero or positive.
// Gives a new List of Floats; `values` is not changed.
py::PyResult<py::Value> check_number_list(const py::Value& name, const py::Value& values, const py::Value& n,
                                          const py::Value& positive, const py::Value& nonneg);
// A non-empty rectangular List or Tuple of number lists, optionally of
// `rows` rows and `cols` columns. Note the flag order: nonneg before
// positive. Gives a new List of Lists of Floats.
py::PyResult<py::Value> check_matrix(const py::Value& name, const py::Value& values, const py::Value& rows,
                                     const py::Value& cols, const py::Value& nonneg, const py::Value& positive);

}  // namespace procedures
