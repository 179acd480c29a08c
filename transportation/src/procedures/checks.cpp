// The shared input checks. Their order is part of the contract: every
// finiteness test of a dictionary runs before any sign test, list entries
// are judged one by one (positive before zero-or-positive), and counts are
// judged after the entries.
#include "procedures/checks.h"

#include "runtime/py_compare.h"
#include "runtime/py_containers.h"
#include "runtime/py_methods.h"
#include "runtime/py_numbers.h"
#include "runtime/py_text.h"
#include "runtime/pyfmt.h"
#include "runtime/pymath.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

// A message template with each "{}" filled, in order, by an argument
// formatted with the empty format specification (a Str gives its text).
PyResult<std::string> message(std::string_view tmpl, std::initializer_list<const Value*> args) {
  std::string out;
  auto arg = args.begin();
  size_t at = 0;
  while (true) {
    size_t hole = tmpl.find("{}", at);
    if (hole == std::string_view::npos || arg == args.end()) break;
    out.append(tmpl.substr(at, hole - at));
    PY_TRY(std::string text, pyfmt::format(**arg, ""));
    out += text;
    ++arg;
    at = hole + 2;
  }
  out.append(tmpl.substr(at));
  return out;
}

// The Value error of a template about one or two values.
PyResult<Value> fail(std::string_view tmpl, const Value& a) {
  PY_TRY(std::string text, message(tmpl, {&a}));
  return py::value_error(std::move(text));
}
PyResult<Value> fail(std::string_view tmpl, const Value& a, const Value& b) {
  PY_TRY(std::string text, message(tmpl, {&a, &b}));
  return py::value_error(std::move(text));
}

// The (name, value) pairs of a named-values dictionary, in insertion order,
// read under the Dict's shared borrow. Only a Dict has the "items" method the
// pairs come from, so anything else answers that method's error.
PyResult<std::vector<py::Pair>> named_pairs(const Value& named) {
  if (!named.is(Tag::Dict)) {
    PyResult<Value> items = py::call_method(named, "items", {});
    if (items.is_error()) return items.take_error();
    return py::type_error("a dict is required");
  }
  py::ReadBorrow borrow(named);
  if (!borrow.ok()) return py::changed_while_read(named);
  return std::vector<py::Pair>(named.dict());
}

bool is_number(const Value& v) { return v.is(Tag::Int) || v.is(Tag::BigInt) || v.is(Tag::Float); }

// A number (Bool excluded) that "isfinite" accepts. The error of "isfinite"
// itself (a BigInt beyond the range of a double) is passed on.
PyResult<bool> finite_number(const Value& v) {
  if (!is_number(v)) return false;
  PY_TRY(Value finite, pymath::call("isfinite", v));
  return py::truth(finite);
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

}  // namespace

Value named(std::vector<std::pair<std::string_view, Value>> entries) {
  std::vector<py::Pair> pairs;
  pairs.reserve(entries.size());
  for (auto& [name, value] : entries) pairs.emplace_back(Value::from_str(name), std::move(value));
  return Value::from_pairs(std::move(pairs));
}

PyResult<Value> require(const Value& condition, const Value& msg) {
  if (py::truth(condition)) return Value();
  return py::value_error(py::str(msg));
}

PyResult<Value> require(bool condition, std::string_view msg) {
  if (condition) return Value();
  return py::value_error(std::string(msg));
}

PyResult<Value> check_finite(const Value& named_values) {
  PY_TRY(std::vector<py::Pair> pairs, named_pairs(named_values));
  for (const auto& [name, value] : pairs) {
    PY_TRY(bool ok, finite_number(value));
    if (!ok) return fail("{} must be a finite number", name);
  }
  return Value();
}

PyResult<Value> check_positive(const Value& named_values) {
  PY_CHECK(check_finite(named_values));
  PY_TRY(std::vector<py::Pair> pairs, named_pairs(named_values));
  for (const auto& [name, value] : pairs) {
    PY_TRY(bool bad, py::le(value, kZero));
    if (bad) return fail("{} must be positive", name);
  }
  return Value();
}

PyResult<Value> check_nonnegative(const Value& named_values) {
  PY_CHECK(check_finite(named_values));
  PY_TRY(std::vector<py::Pair> pairs, named_pairs(named_values));
  for (const auto& [name, value] : pairs) {
    PY_TRY(bool bad, py::lt(value, kZero));
    if (bad) return fail("{} must not be negative", name);
  }
  return Value();
}

PyResult<Value> check_number_list(const Value& name, const Value& values, const Value& n, const Value& positive,
                                  const Value& nonneg) {
  bool listish = is_sequence(values);
  if (listish) {
    PY_TRY(bool filled, non_empty(values));
    listish = filled;
  }
  if (!listish) return fail("{} must be a list of numbers", name);

  const bool want_positive = py::truth(positive);
  const bool want_nonneg = py::truth(nonneg);
  PY_CHECK(walk(values, [&](const Value& x) -> PyResult<Value> {
    PY_TRY(bool finite, finite_number(x));
    if (!finite) return fail("{} must hold finite numbers", name);
    if (want_positive) {
      PY_TRY(bool above, py::lt(kZero, x));
      if (!above) return fail("every entry of {} must be positive", name);
    }
    if (want_nonneg) {
      PY_TRY(bool at_least, py::le(kZero, x));
      if (!at_least) return fail("every entry of {} must be zero or positive", name);
    }
    return Value();
  }));

  if (!n.is_none()) {
    PY_TRY(Value count, py::len(values));
    if (!py::eq(count, n)) return fail("{} must have {} entries", name, n);
  }

  std::vector<Value> out;
  PY_CHECK(walk(values, [&](const Value& x) -> PyResult<Value> {
    PY_TRY(Value f, py::float_(x));
    out.push_back(std::move(f));
    return Value();
  }));
  return Value::from_list(std::move(out));
}

PyResult<Value> check_matrix(const Value& name, const Value& values, const Value& rows, const Value& cols,
                             const Value& nonneg, const Value& positive) {
  bool listish = is_sequence(values);
  if (listish) {
    PY_TRY(bool filled, non_empty(values));
    listish = filled;
  }
  if (!listish) return fail("{} must be a matrix", name);

  std::vector<Value> result;
  PY_CHECK(walk(values, [&](const Value& row) -> PyResult<Value> {
    PY_TRY(Value checked, check_number_list(name, row, Value(), positive, nonneg));
    result.push_back(std::move(checked));
    return Value();
  }));

  std::vector<Value> lengths;
  lengths.reserve(result.size());
  for (const Value& row : result) lengths.push_back(Value::from_int(static_cast<int64_t>(row.list().size())));
  if (py::distinct_items(std::move(lengths)).size() != 1) return fail("{} must be rectangular", name);

  const Value count = Value::from_int(static_cast<int64_t>(result.size()));
  if (!rows.is_none() && !py::eq(count, rows)) return fail("{} must have {} rows", name, rows);
  if (!cols.is_none()) {
    const Value width = Value::from_int(static_cast<int64_t>(result.front().list().size()));
    if (!py::eq(width, cols)) return fail("{} must have {} columns", name, cols);
  }
  return Value::from_list(std::move(result));
}

}  // namespace procedures
