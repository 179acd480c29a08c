// The cost of the symbolic layer's canonical building and printing, and of
// exact polynomial gcd: (x+1)**20 expanded through the canonical sums and
// products and printed, the same power as a polynomial, and the gcd of two
// degree-50 polynomials over the rationals with a common factor of degree 25.
#include <benchmark/benchmark.h>

#include <random>

#include "symbolic/sym_expr.h"
#include "symbolic/sym_poly.h"
#include "symbolic/sym_print.h"

namespace {

using sym::Expr;
using sym::Poly;

// Expansion by the polynomial coefficients of the power: every coefficient
// is a canonical sum of canonical products.
void BM_ExpandPowerOfSumAndPrint(benchmark::State& state) {
  const sym::SymName x = sym::SymName::make("x");
  const Expr base = Expr::add_all({Expr::symbol(x), Expr::integer(1)});
  for (auto _ : state) {
    Expr p = Expr::pow(base, Expr::integer(20));
    Poly poly = Poly::from_expr(p, x).poly;
    std::string text = Expr::print(Poly::as_expr(poly));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExpandPowerOfSumAndPrint)->Unit(benchmark::kMicrosecond);

void BM_PolyPowerAsExprAndPrint(benchmark::State& state) {
  const Poly base = Poly::make({1, 1}, sym::SymName::make("x"));
  for (auto _ : state) {
    std::string text = sym::print_poly(Poly::pow(base, 20));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PolyPowerAsExprAndPrint)->Unit(benchmark::kMicrosecond);

Poly::Coeffs random_coeffs(std::mt19937& rng, int degree) {
  std::uniform_int_distribution<int> num(-9, 9), den(1, 5);
  Poly::Coeffs c;
  for (int i = 0; i <= degree; ++i) c.push_back(num::Fraction::from_i64(num(rng), den(rng)));
  if (c.back().is_zero()) c.back() = 1;
  return c;
}

void BM_PolyGcdDegree50(benchmark::State& state) {
  std::mt19937 rng(50);
  const sym::SymName x = sym::SymName::make("x");
  const Poly common = Poly::make(random_coeffs(rng, 25), x);
  const Poly a = Poly::mul(common, random_coeffs(rng, 25));
  const Poly b = Poly::mul(common, random_coeffs(rng, 25));
  for (auto _ : state) {
    Poly g = Poly::gcd(a, b);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_PolyGcdDegree50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
