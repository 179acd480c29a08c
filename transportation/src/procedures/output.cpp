// Output normalisation and unit helpers. Twelve significant digits is what
// the procedures promise: the rounding takes the digits of the runtime's
// ".12g" text (num::round_sig, the formatter's own digits) and reads them
// back, so it agrees digit for digit with the text the formatter would print.
#include "procedures/output.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/budget.h"
#include "num/text.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/numbers.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

// Byte for byte, in line: symbols are a few bytes long.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The Str of an output symbol. Procedures name their outputs with the same
// literals on every call, so each thread keeps the Str it last made at each
// of a few slots, found by the text's address, and hands out shared copies
// (a Str never changes); a slot holding another text is made afresh.
Value symbol_str(std::string_view symbol) {
  struct Slot {
    const char* at = nullptr;
    Value str;
  };
  thread_local std::array<Slot, 64> slots;
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(symbol.data()) >> 3) % slots.size()];
  if (slot.at != symbol.data() || !same_text(slot.str.str(), symbol)) {
    slot.at = symbol.data();
    slot.str = Value::from_str(symbol);
  }
  return slot.str;
}

// An empty Dict for a procedure's answer. The dispatcher reads an answer
// and lets it go before the thread runs the next procedure, so the thread
// keeps the last one and, once nothing else holds it, empties it and hands
// it out again instead of a new one; an answer still held elsewhere is
// never touched.
Value empty_result_dict() {
  thread_local Value last;
  if (last.is(Tag::Dict) && last.obj()->refs == 1) [[likely]] {
    last.dict().clear();
  } else {
    last = Value::from_pairs({});
  }
  return last;
}

// clean_output of a finite, non-zero Float: its twelve digits, and the
// `+ 0.0` that makes a negative zero positive, an operation that charges.
PyResult<Value> clean_finite(double d) {
  PY_CHARGE();
  return Value::from_float(num::round_sig(d, 12) + 0.0);
}

}  // namespace

Value result_dict(std::vector<std::pair<std::string_view, Value>> entries) {
  std::vector<py::Pair> pairs;
  pairs.reserve(entries.size());
  for (auto& [symbol, value] : entries) pairs.emplace_back(symbol_str(symbol), std::move(value));
  return Value::from_pairs(std::move(pairs));
}

PyResult<Value> clean_output(const Value& x) {
  // Nearly every output is a Float; float() of it is itself.
  if (x.is(Tag::Float)) [[likely]] {
    const double d = x.as_float();
    if (d == 0.0) return Value::from_float(0.0);
    if (!std::isfinite(d)) return x;
    return clean_finite(d);
  }
  switch (x.tag()) {
    case Tag::None:
    case Tag::Bool:
    case Tag::Str: return x;
    case Tag::Tuple: {
      std::vector<Value> items = x.tuple();
      std::vector<Value> out;
      out.reserve(items.size());
      for (const Value& item : items) {
        PY_TRY(Value clean, clean_output(item));
        out.push_back(std::move(clean));
      }
      return Value::from_list(std::move(out));
    }
    case Tag::List: {
      // By index, re-reading the length: the list is shared and may change.
      std::vector<Value> out;
      for (size_t i = 0; i < x.list().size(); ++i) {
        Value item = x.list()[i];
        PY_TRY(Value clean, clean_output(item));
        out.push_back(std::move(clean));
      }
      return Value::from_list(std::move(out));
    }
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }

  PY_TRY(Value f, py::float_(x));
  const double d = f.as_float();
  if (d == 0.0) return Value::from_float(0.0);
  if (!std::isfinite(d)) return f;
  return clean_finite(d);
}

PyResult<Value> to_kmh(const Value& x) {
  PY_TRY(Value product, py::mul(x, Value::from_float(3.6)));
  return clean_output(product);
}

PyResult<Value> per_hour(const Value& x) {
  PY_TRY(Value product, py::mul(x, Value::from_int(3600)));
  return clean_output(product);
}

PyResult<Value> per_km(const Value& x) {
  PY_TRY(Value product, py::mul(x, Value::from_int(1000)));
  return clean_output(product);
}

PyResult<Value> snap_to_zero(const Value& x, const Value& scale) {
  PY_TRY(Value a, py::abs(x));
  PY_TRY(Value s, py::abs(scale));
  PY_TRY(Value b, py::mul(Value::from_float(1e-12), s));
  PY_TRY(bool negligible, py::le(a, b));
  if (negligible) return Value::from_float(0.0);
  return x;
}

Value gravity() {
  thread_local const Value g = Value::from_float(9.81);
  return g;
}

Num clean_output(const Num& x) {
  if (!x.ok()) return x;
  PyResult<Value> clean = clean_output(x.value());
  if (clean.ok()) [[likely]]
    return Num(clean.take());
  return Num(clean.take_error());
}

Num to_kmh(const Num& x) { return x.ok() ? Num(to_kmh(x.value())) : x; }

Num per_hour(const Num& x) { return x.ok() ? Num(per_hour(x.value())) : x; }

Num per_km(const Num& x) { return x.ok() ? Num(per_km(x.value())) : x; }

Num snap_to_zero(const Num& x, const Num& scale) {
  if (!x.ok()) return x;
  if (!scale.ok()) return scale;
  return snap_to_zero(x.value(), scale.value());
}

PyResult<Value> outputs(std::initializer_list<Output> entries) {
  for (const Output& e : entries) {
    if (!e.value.ok()) return e.value.error();
  }
  Value dict = empty_result_dict();
  std::vector<py::Pair>& pairs = dict.dict();
  pairs.reserve(entries.size());
  for (const Output& e : entries) pairs.emplace_back(symbol_str(e.symbol), e.value.value());
  return dict;
}

}  // namespace procedures
