// Conversions of runtime values to machine, exact and complex numbers, and
// the numeric evaluation of symbolic expressions. The exchanges with the
// model and JSON (coerced inputs in, JSON results out) are exchange/values.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "num/bigint.h"
#include "runtime/value.h"
#include "sym/expr.h"

namespace py {

PyResult<int64_t> to_i64(const Value& v);
PyResult<double> to_f64(const Value& v);
std::optional<std::pair<double, double>> to_complex(const Value& v);
std::optional<num::Fraction> to_fraction(const Value& v);
PyResult<num::Fraction> float_to_fraction(double x);
std::optional<sym::Expr> value_to_expr(const Value& v);

// Numeric evaluation of an expression: a finite double, or a failure that is
// general or a domain failure (no real result).
enum class EvalFailure : uint8_t { General, Domain };
struct ExactEval {
  bool ok = false;
  double value = 0.0;
  EvalFailure failure = EvalFailure::General;
};
// Answers the double of a symbol name, or nothing.
using SymbolResolver = std::function<std::optional<double>(std::string_view)>;
ExactEval exact_to_f64(const sym::Expr& e, const SymbolResolver& resolve);
// The resolver that knows no symbol.
const SymbolResolver& no_symbols();

}  // namespace py
