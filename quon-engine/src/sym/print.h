// The text of a polynomial's expression form. The text of an expression is
// Expr::print (declared with the node, defined in print.cpp).
#pragma once

#include <string>

namespace sym {
struct Poly;

// Expr::print of Poly::as_expr: x**2 + 2*x + 1.
std::string print_poly(const Poly& p);

}  // namespace sym
