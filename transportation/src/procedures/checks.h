// The input checks that every procedure runs before it computes: the general
// condition check and the checks of named numbers, number lists and
// matrices. Each failure the checks make themselves is a Value error whose
// message the user sees; an error of a runtime operation they use is passed
// on unchanged. The values checked are runtime values and the operations on
// them the runtime's (they count against the budget); names, counts and
// flags are plain C++.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "procedures/num.h"
#include "runtime/value.h"

namespace procedures {

// One entry of a check of named numbers: the input's name and value, in the
// order of checking. A Num that failed passes its error on.
struct Named {
  std::string_view name;
  Num value;
};

// None, or the Value error whose text is `message` when `condition` is
// false.
py::PyResult<py::Value> require(bool condition, std::string_view message);

// "{} must be a finite number" for the first entry that is a Bool, not a
// number (Int, BigInt, Float) or not finite.
py::PyResult<py::Value> check_finite(std::initializer_list<Named> named);
// check_finite on all entries, then "{} must be positive" for the first
// entry <= 0.
py::PyResult<py::Value> check_positive(std::initializer_list<Named> named);
// check_finite on all entries, then "{} must not be negative" for the first
// entry < 0.
py::PyResult<py::Value> check_nonnegative(std::initializer_list<Named> named);

// "{} = {} is a {} % grade: write {} % or {}" for the first entry outside
// -0.3 .. 0.3: a grade typed in percent without its sign. Run after the
// entries' finiteness check; an entry that is not finite passes.
py::PyResult<py::Value> check_grades(std::initializer_list<Named> named);
// The like for a tyre-road friction coefficient above 1.5 (35 meant as
// 0.35); its sign is the positive check's.
py::PyResult<py::Value> check_frictions(std::initializer_list<Named> named);

// What every entry of a number list must be; with both, positive is tested
// first.
struct Entries {
  bool positive = false;
  bool nonneg = false;
};

// A non-empty List or Tuple of finite numbers, optionally of exactly `n`
// entries, every entry as `rule` says. Gives a new List of Floats; `values`
// is not changed.
py::PyResult<py::Value> check_number_list(std::string_view name, const py::Value& values, std::optional<int64_t> n,
                                          Entries rule);
// A non-empty rectangular List or Tuple of number lists, optionally of
// `rows` rows and `cols` columns, every entry as `rule` says. Gives a new
// List of Lists of Floats.
py::PyResult<py::Value> check_matrix(std::string_view name, const py::Value& values, std::optional<int64_t> rows,
                                     std::optional<int64_t> cols, Entries rule);

}  // namespace procedures
