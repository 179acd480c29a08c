// The symbolic delegate of the operators, and the conversions of runtime
// values into expressions and polynomials that it stands on: answers when an
// operand is an expression or a polynomial, and nothing otherwise.
//
// The module functions by name, the methods and the double evaluation of an
// expression are not here.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py_value.h"
#include "symbolic/sym_poly.h"

namespace pysym {

std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op);

// A Poly value's expression form, or the value as an expression; else the
// Type error "cannot use {} as an expression".
py::PyResult<sym::Expr> to_expr(const py::Value& v);
// A Poly value's own polynomial, or the value as a polynomial in x; none when
// it is not one with rational coefficients.
std::optional<sym::Poly> to_poly(const py::Value& v, const sym::SymName& x);

}  // namespace pysym
