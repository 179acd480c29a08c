// The symbolic delegate of the operators, and the conversions of runtime
// values into expressions and polynomials that it stands on: answers when an
// operand is an expression or a polynomial, and nothing otherwise.
//
// The module functions by name and the methods are in module.h.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/value.h"
#include "sym/poly.h"

namespace pysym {

std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op);

// The polynomial of a Poly value.
inline const sym::Poly& poly_of(const py::Value& v) { return static_cast<const py::PolyObj*>(v.obj())->p; }

// A Poly value's expression form, or the value as an expression; else the
// Type error "cannot use {} as an expression".
py::PyResult<sym::Expr> to_expr(const py::Value& v);
// A Poly value's own polynomial, or the value as a polynomial in x; none when
// it is not one with rational coefficients.
std::optional<sym::Poly> to_poly(const py::Value& v, const sym::SymName& x);

// The symbolic constructors cannot fail: once the thread's work limit is
// passed they cut their results short. A result built since then is not
// one, and this reports the work limit instead of it.
py::PyResult<py::Value> within_work_limit(py::PyResult<py::Value> r);

}  // namespace pysym
