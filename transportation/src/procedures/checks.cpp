// The shared input checks. Their order is part of the contract: every
// finiteness test of a dictionary runs before any sign test, list entries
// are judged one by one (positive before zero-or-positive), and counts are
// judged after the entries.
#include "procedures/checks.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/budget.h"
#include "num/text.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/numbers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

// The Value error of a message template whose "{}" holes take `args`.
PyResult<Value> fail(std::string_view tmpl, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  size_t at = 0;
  for (size_t hole = tmpl.find("{}"); hole != std::string_view::npos && arg != args.end();
       hole = tmpl.find("{}", at)) {
    out.append(tmpl.substr(at, hole - at));
    out.append(*arg++);
    at = hole + 2;
  }
  out.append(tmpl.substr(at));
  return py::value_error(std::move(out));
}

bool is_number(const Value& v) { return v.is(Tag::Int) || v.is(Tag::BigInt) || v.is(Tag::Float); }

// finite_number of anything but a Float.
PyResult<bool> other_finite_number(const Value& v) {
  if (!is_number(v)) return false;
  PY_TRY(double d, py::to_f64(v));
  return std::isfinite(d);
}

// A number (Bool excluded) that "isfinite" accepts. The error of "isfinite"
// itself (a BigInt beyond the range of a double) is passed on. Its test is
// made here directly rather than looked up by name: every input of every
// procedure passes through it, nearly always a Float, judged in line.
inline PyResult<bool> finite_number(const Value& v) {
  if (v.is(Tag::Float)) [[likely]]
    return std::isfinite(v.as_float());
  return other_finite_number(v);
}

bool is_sequence(const Value& v) { return v.is(Tag::List) || v.is(Tag::Tuple); }

// 0 < len(values), through the runtime's `<`.
PyResult<bool> non_empty(const Value& values) {
  PY_TRY(Value n, py::len(values));
  return py::lt(Value::from_int(0), n);
}

// The items of a List walked by index with its length re-read at each step,
// or of a Tuple over a copy: calls `visit` on each until it fails.
template <class Visit>
PyResult<Value> walk(const Value& seq, Visit visit) {
  if (seq.is(Tag::Tuple)) {
    std::vector<Value> items = seq.tuple();
    for (const Value& x : items) PY_CHECK(visit(x));
    return Value();
  }
  for (size_t i = 0; i < seq.list().size(); ++i) {
    Value x = seq.list()[i];
    PY_CHECK(visit(x));
  }
  return Value();
}

const Value kZero = Value::from_int(0);

// The runtime's `v <= 0` (or `v < 0`) against the Int 0. A Float, which
// nearly every input is, compares here after the comparison's charge, as
// the runtime's own comparison would compare it.
PyResult<bool> below_zero(const Value& v, bool or_equal) {
  if (v.is(Tag::Float)) [[likely]] {
    PY_CHARGE();
    return or_equal ? v.as_float() <= 0.0 : v.as_float() < 0.0;
  }
  return or_equal ? py::le(v, kZero) : py::lt(v, kZero);
}

// The sign test of every entry, in order, after every finiteness test:
// an entry below zero (or at it, with `or_zero`) is rejected.
PyResult<Value> check_signs(std::initializer_list<Named> named, bool or_zero, std::string_view message) {
  PY_CHECK(check_finite(named));
  for (const Named& n : named) {
    PY_TRY(bool bad, below_zero(n.value.value(), or_zero));
    if (bad) return fail(message, {n.name});
  }
  return Value();
}

// The first finite entry beyond `limit` in size (or, with `both_signs`
// unset, above it) gets "{name} = {v} {what}: write {v} % or {v/100}": a
// number typed in percent and read as a plain one. A "{}" in `what` takes
// the entry in percent.
PyResult<Value> check_not_percent(std::initializer_list<Named> named, double limit, bool both_signs,
                                  std::string_view what) {
  for (const Named& n : named) {
    if (!n.value.ok()) return n.value.error();
    if (n.value.value().is_none()) continue;
    PY_TRY(double v, py::to_f64(n.value.value()));
    if (!std::isfinite(v) || (both_signs ? std::fabs(v) : v) <= limit) continue;
    const std::string written = num::format_sig(v, 12);
    std::string said(what);
    if (const size_t hole = said.find("{}"); hole != std::string::npos) {
      said.replace(hole, 2, num::format_sig(100 * v, 12));
    }
    return fail("{} = {} {}: write {} % or {}", {n.name, written, said, written, num::format_sig(v / 100, 12)});
  }
  return Value();
}

}  // namespace

PyResult<Value> check_grades(std::initializer_list<Named> named) {
  return check_not_percent(named, 0.3, true, "is a {} % grade");
}

PyResult<Value> check_frictions(std::initializer_list<Named> named) {
  return check_not_percent(named, 1.5, false, "is more friction than a tyre has on any road (at most 1.5)");
}

PyResult<Value> require(bool condition, std::string_view msg) {
  if (condition) return Value();
  return py::value_error(std::string(msg));
}

PyResult<Value> check_finite(std::initializer_list<Named> named) {
  for (const Named& n : named) {
    if (!n.value.ok()) return n.value.error();
    PY_TRY(bool ok, finite_number(n.value.value()));
    if (!ok) return fail("{} must be a finite number", {n.name});
  }
  return Value();
}

PyResult<Value> check_positive(std::initializer_list<Named> named) {
  return check_signs(named, true, "{} must be positive");
}

PyResult<Value> check_nonnegative(std::initializer_list<Named> named) {
  return check_signs(named, false, "{} must not be negative");
}

PyResult<Value> check_number_list(std::string_view name, const Value& values, std::optional<int64_t> n,
                                  Entries rule) {
  bool listish = is_sequence(values);
  if (listish) {
    PY_TRY(bool filled, non_empty(values));
    listish = filled;
  }
  if (!listish) return fail("{} must be a list of numbers", {name});

  PY_CHECK(walk(values, [&](const Value& x) -> PyResult<Value> {
    PY_TRY(bool finite, finite_number(x));
    if (!finite) return fail("{} must hold finite numbers", {name});
    if (rule.positive) {
      PY_TRY(bool above, py::lt(kZero, x));
      if (!above) return fail("every entry of {} must be positive", {name});
    }
    if (rule.nonneg) {
      PY_TRY(bool at_least, py::le(kZero, x));
      if (!at_least) return fail("every entry of {} must be zero or positive", {name});
    }
    return Value();
  }));

  const size_t count = values.is(Tag::Tuple) ? values.tuple().size() : values.list().size();
  if (n && static_cast<int64_t>(count) != *n) return fail("{} must have {} entries", {name, std::to_string(*n)});

  std::vector<Value> out;
  out.reserve(count);
  PY_CHECK(walk(values, [&](const Value& x) -> PyResult<Value> {
    PY_TRY(Value f, py::float_(x));
    out.push_back(std::move(f));
    return Value();
  }));
  return Value::from_list(std::move(out));
}

PyResult<Value> check_matrix(std::string_view name, const Value& values, std::optional<int64_t> rows,
                             std::optional<int64_t> cols, Entries rule) {
  bool listish = is_sequence(values);
  if (listish) {
    PY_TRY(bool filled, non_empty(values));
    listish = filled;
  }
  if (!listish) return fail("{} must be a matrix", {name});

  std::vector<Value> result;
  PY_CHECK(walk(values, [&](const Value& row) -> PyResult<Value> {
    PY_TRY(Value checked, check_number_list(name, row, std::nullopt, rule));
    result.push_back(std::move(checked));
    return Value();
  }));

  for (const Value& row : result) {
    if (row.list().size() != result.front().list().size()) return fail("{} must be rectangular", {name});
  }
  if (rows && static_cast<int64_t>(result.size()) != *rows) {
    return fail("{} must have {} rows", {name, std::to_string(*rows)});
  }
  if (cols && static_cast<int64_t>(result.front().list().size()) != *cols) {
    return fail("{} must have {} columns", {name, std::to_string(*cols)});
  }
  return Value::from_list(std::move(result));
}

}  // namespace procedures
