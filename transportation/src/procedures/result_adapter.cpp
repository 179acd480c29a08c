// The result adapter and the one maker of NotHandled. Only a Value error is
// the user's business; every other failure is a defect of the model,
// reported to the solver as NotHandled and, for a developer who asks with
// QUON_DEBUG, named on standard error.
#include "procedures/result_adapter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "exchange/values.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace procedures {

model::NativeOutcome not_handled(std::string reason) {
  // Read afresh every time: a developer may set it while the program runs.
  if (std::getenv("QUON_DEBUG") != nullptr) {
    std::string line = reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  model::NativeOutcome out;
  out.result = model::NativeOutcome::NotHandled{std::move(reason)};
  return out;
}

namespace {

// A number whose JSON form could not carry it: infinite or NaN.
bool lost_number(const py::Value& item, const json::Value& json) {
  switch (item.tag()) {
    case py::Tag::Float:
    case py::Tag::Fraction:
    case py::Tag::Mpf: return json.is_null();
    case py::Tag::Complex: {
      const json::Value* re = json.find("re");
      const json::Value* im = json.find("im");
      return re == nullptr || im == nullptr || !re->is_number() || !im->is_number();
    }
    case py::Tag::List:
    case py::Tag::Tuple: {
      // A list of numbers (or of rows) has lost a number when any entry has.
      const std::vector<py::Value>& items = item.seq_items();
      if (!json.is_array() || json.items().size() != items.size()) return false;
      for (size_t i = 0; i < items.size(); ++i) {
        if (lost_number(items[i], json.items()[i])) return true;
      }
      return false;
    }
    case py::Tag::None:
    case py::Tag::Bool:
    case py::Tag::Int:
    case py::Tag::BigInt:
    case py::Tag::Str:
    case py::Tag::Dict:
    case py::Tag::Set:
    case py::Tag::Function:
    case py::Tag::Pattern:
    case py::Tag::Match:
    case py::Tag::Expr:
    case py::Tag::Poly: break;
  }
  return false;
}

// A Float's JSON number, made in the place that stores it: a pair built
// from this initializes its value by the conversion, without a copy.
struct FloatJson {
  double d;
  operator json::Value() const { return json::Value::number(d); }
};

}  // namespace

model::NativeOutcome adapt_result(py::PyResult<py::Value> result) {
  if (result.is_error()) {
    py::RuntimeError err = result.take_error();
    if (err.kind == py::ErrKind::Value) {
      model::NativeOutcome out;
      out.result = model::NativeOutcome::Invalid{std::move(err.message)};
      return out;
    }
    return not_handled("internal error: " + err.debug());
  }

  py::Value value = result.take();
  if (!value.is(py::Tag::Dict)) return not_handled("the procedure answered a value that is not a dict");

  model::NativeOutcome out{model::NativeOutcome::Outputs{}};
  model::NativeOutcome::Outputs& outputs = std::get<model::NativeOutcome::Outputs>(out.result);
  const std::vector<py::Pair>& pairs = value.dict();
  outputs.outputs.reserve(pairs.size());
  for (const auto& [key, item] : pairs) {
    // Nearly every output is a Float under a Str: written here directly,
    // as the general conversion below would write it.
    if (key.is(py::Tag::Str) && item.is(py::Tag::Float)) [[likely]] {
      const double d = item.as_float();
      if (!std::isfinite(d)) outputs.not_finite.push_back(key.str());
      outputs.outputs.emplace_back(key.str(), FloatJson{d});
      continue;
    }
    py::PyResult<std::string> name = py::str_checked(key);
    if (!name.ok()) return not_handled("internal error: " + name.error().debug());
    py::PyResult<json::Value> json = py::value_to_json(item);
    if (!json.ok()) return not_handled("internal error: " + json.error().debug());
    if (lost_number(item, json.value())) outputs.not_finite.push_back(name.value());
    outputs.outputs.emplace_back(name.take(), json.take());
  }
  outputs.residual = 0.0;
  return out;
}

}  // namespace procedures
