// Runtime values of the symbolic layer for the tests, and the one text a
// test compares a result by: the variant and repr of a value ("Expr x + 1",
// "Poly Poly(x + 1, x, domain='QQ')") or the error's debug text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/text.h"
#include "sym/poly.h"
#include "sym/test_support.h"
#include "test-support/test_values.h"

namespace sym_test {

using py::PyResult;
using test_values::Value;

inline Value X() { return Value::from_expr(x()); }
inline Value Y() { return Value::from_expr(y()); }
inline Value Ex(Expr e) { return Value::from_expr(std::move(e)); }
inline Value Px(std::vector<num::Fraction> c, const char* gen = "x") {
  return Value::from_poly(sym::Poly::make(std::move(c), sym::SymName::make(gen)));
}

inline std::string shown(const PyResult<Value>& r) {
  if (!r.ok()) return r.error().debug();
  return std::string(test_values::tag_name(r.value().tag())) + " " + py::repr(r.value());
}

}  // namespace sym_test
