// The symbolic module as the runtime sees it: its functions by name, the
// conversions of runtime values into symbols and substitutions, symbolic
// integration, and the methods of expression and polynomial values.
//
// The operators' symbolic rule and the conversions it stands on (to_expr,
// to_poly) are in ops.h; the expression text reader in symparse.h.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "pysym/ops.h"
#include "runtime/value.h"
#include "sym/poly.h"

namespace pysym {

// sympy.name(*args) for the 22 names: the 15 functions, sqrt, diff, Poly,
// sign, prod, N and S. Any other name is Unsupported "sympy.{}".
py::PyResult<py::Value> call(std::string_view name, std::span<const py::Value> args);

// --- conversions --------------------------------------------------------------

// A Str's text or a symbol expression's name; else Type "a variable is
// expected".
py::PyResult<sym::SymName> to_symbol(const py::Value& v);
// Each key through to_symbol and each value through to_expr, in order; the
// first failure is the result.
py::PyResult<sym::Substitution> subs_args(std::span<const py::Pair> pairs);
// Expression values holding the numbers, in order.
py::Value exprs_to_list(std::vector<num::Fraction> numbers);
// (polynomial value, Int multiplicity) tuples, in order.
std::vector<py::Value> sqf_list_value(std::vector<std::pair<sym::Poly, uint32_t>> factors);
py::RuntimeError type_error(std::string message);
// Type "eval() needs a point".
py::RuntimeError eval_point_error();

// --- integration (integrate.cpp) -----------------------------------------

// integrate(x, *args): each argument integrates the current expression in
// turn, a variable indefinitely, a (variable, lower, upper) tuple between
// the bounds; the result is expanded.
py::PyResult<py::Value> integrate(const sym::Expr& x, std::span<const py::Value> args);
// One indefinite integral: polynomial terms in var, and constants times sin,
// cos or exp of a linear function of var; else Unsupported "integrate of a
// non-polynomial".
py::PyResult<sym::Expr> integrate_polynomial(const sym::Expr& x, const std::string& var);
// Sum of c_i * var**(i+1) / (i+1); no constant of integration.
sym::Expr integrate_coefficients(const std::vector<sym::Expr>& coefficients, const std::string& var);

// --- methods (methods.cpp) -------------------------------------------------

// receiver.name(*args) for an Expr receiver and for a Poly receiver.
py::PyResult<py::Value> expr_method(const py::Value& self, std::string_view name, std::span<const py::Value> args);
py::PyResult<py::Value> poly_method(const py::Value& self, std::string_view name, std::span<const py::Value> args);

}  // namespace pysym
