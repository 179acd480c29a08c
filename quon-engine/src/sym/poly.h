// Polynomials in one generator with exact rational coefficients, lowest
// power first: construction from an expression, arithmetic, division, gcd
// and square-free parts. The expression form of a polynomial (as_expr) is
// made by the printer's side, print.cpp; the runtime's operators and
// methods on polynomials belong to the symbolic module (pysym/).
//
// Products and divisions charge their coefficient operations to the work
// budget; once the limit is passed they stop early with the zero polynomial
// (see sym::work_limit_passed).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/rc.h"
#include "num/bigint.h"
#include "sym/expr.h"

namespace sym {

struct Poly;
// (lc, factors): lc times the product of each factor to its multiplicity.
struct SqfList {
  num::Fraction lc;
  std::vector<std::pair<Poly, uint32_t>> factors;
};

struct PolyFromExpr;

struct Poly {
  using Coeffs = std::vector<num::Fraction>;
  Coeffs coeffs;  // lowest power first; the last entry is never zero
  SymName gen;
  // Set only when a coefficient is not rational; `coeffs` is then empty.
  std::optional<std::vector<Expr>> expr_coeffs;

  // The polynomial of these coefficients, trailing zeros dropped.
  static Poly make(Coeffs coeffs, SymName gen);
  static Coeffs clone_coeffs(std::span<const num::Fraction> coeffs);
  static PolyFromExpr from_expr(const Expr& e, const SymName& gen);

  static num::Fraction eval(const Poly& p, const num::Fraction& x);
  // Highest power first; the zero polynomial gives [0].
  static Coeffs all_coeffs(const Poly& p);
  static Poly add(const Poly& a, std::span<const num::Fraction> b);
  static Poly mul(const Poly& a, std::span<const num::Fraction> b);
  static Poly neg(const Poly& p);
  static Poly pow(const Poly& p, uint32_t n);
  static Poly diff(const Poly& p);
  static Poly integrate(const Poly& p);
  static Poly monic(const Poly& p);
  // Long division by a non-zero b: (quotient, remainder), both with a's generator.
  static std::pair<Poly, Poly> divmod(const Poly& a, std::span<const num::Fraction> b);
  static Poly gcd(const Poly& a, const Poly& b);
  static Poly sqf_part(const Poly& p);
  static SqfList sqf_list(const Poly& p);
  // The canonical expression of the polynomial (print.cpp).
  static Expr as_expr(const Poly& p);

  bool is_zero() const { return coeffs.empty(); }
  // Coefficients, or none: the degree plus one.
  size_t size() const { return coeffs.size(); }
};

// What Poly::from_expr found.
struct PolyFromExpr {
  enum class Outcome { Ok, NotRational, NotPolynomial };
  Outcome outcome = Outcome::NotPolynomial;
  Poly poly;                      // Ok
  std::vector<Expr> expr_coeffs;  // NotRational: the coefficients, lowest power first
};

}  // namespace sym

namespace py {
struct PolyObj final : RcObj {
  sym::Poly p;
  explicit PolyObj(sym::Poly x) : p(std::move(x)) {}
};
}  // namespace py
