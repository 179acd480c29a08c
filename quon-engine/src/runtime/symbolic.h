// The operator rule and the methods of the runtime's Expr and Poly values.
// The runtime holds these values and their algebra (sym/, beneath it) but
// not the rules that read other operands as expressions, nor the methods by
// name: those are the symbolic module's (pysym/), which stands above the
// runtime and installs them here when its code is linked in, as it is in
// every program that can make an expression value.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "runtime/value.h"

namespace py {

struct SymbolicRules {
  // The operators' delegate when an operand is an expression or a
  // polynomial; nothing when it has no rule for the pair.
  std::optional<PyResult<Value>> (*binary_op)(const Value& a, const Value& b, std::string_view op);
  // receiver.name(*args) for an Expr receiver and for a Poly receiver.
  PyResult<Value> (*expr_method)(const Value& self, std::string_view name, std::span<const Value> args);
  PyResult<Value> (*poly_method)(const Value& self, std::string_view name, std::span<const Value> args);
};

// The installed rules, or null before the module installs them.
const SymbolicRules* symbolic_rules();
void install_symbolic_rules(const SymbolicRules* rules);

}  // namespace py
