// Polynomials in one generator with exact coefficients, lowest power first.
#pragma once

#include <optional>
#include <vector>

#include "num/num_bigint.h"
#include "runtime/py_rc.h"
#include "symbolic/sym_expr.h"

namespace sym {

struct Poly {
  std::vector<num::Fraction> coeffs;  // lowest power first
  SymName gen;
  // Set only when a coefficient is not rational.
  std::optional<std::vector<Expr>> expr_coeffs;
};

}  // namespace sym

namespace py {
struct PolyObj final : RcObj {
  sym::Poly p;
  explicit PolyObj(sym::Poly x) : p(std::move(x)) {}
};
}  // namespace py
