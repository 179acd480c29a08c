// The text of a symbolic expression and of a polynomial's expression form.
#pragma once

#include <string>

namespace sym {
class Expr;
struct Poly;

// x**2 + 2*x + 1, sqrt(x), 3*x/2, sin(x)**2, pi, zoo, nan.
std::string print(const Expr& e);
// The text of the polynomial as an expression: x**2 + 2*x + 1.
std::string print_poly(const Poly& p);

}  // namespace sym
