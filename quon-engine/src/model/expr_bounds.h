// Evaluation of model expression trees with an absolute error bound, and the
// analyses that the relation solver builds on it: decimal magnitude and sign
// of values beyond double range, and whether those can be trusted. The trees
// themselves and the plain evaluator are model_expr.h's.
#pragma once

#include <optional>

#include "model/expr.h"

namespace expr {

// A value and a bound on its distance from the formula's exact value for the
// given inputs: rounding in every operation plus the inputs' own rounding.
// The bound is zero or more, and +infinity when the value cannot be trusted.
struct Estimate {
  CDouble value;
  double error = 0.0;
};

// Evaluation with the error bound; fails with the plain evaluator's texts.
Result<Estimate> eval(const ModelExpr& e, const Bindings& b);

// The analyses never fail: a failure inside them gives nothing or false.

// log10 |value| of the plain value when it is finite and non-zero.
std::optional<double> value_log10(const ModelExpr& e, const Bindings& b);
// Whether the bounded value is finite and has at least its leading digit.
bool is_known(const ModelExpr& e, const Bindings& b);
// log10 |value|, still meaningful when the double value overflows or
// underflows.
std::optional<double> log10_magnitude(const ModelExpr& e, const Bindings& b);
// Whether log10_magnitude can be trusted.
bool is_reliable(const ModelExpr& e, const Bindings& b);
// +1.0 or -1.0 when the sign of the value can be decided.
std::optional<double> sign_of(const ModelExpr& e, const Bindings& b);
// Whether a log1p call occurs anywhere in the tree.
bool contains_log1p(const ModelExpr& e);

}  // namespace expr
