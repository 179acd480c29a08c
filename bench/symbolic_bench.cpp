// The cost of the symbolic layer's canonical building and printing, and of
// exact polynomial gcd: (x+1)**20 expanded through the canonical sums and
// products and printed, the same power as a polynomial, and the gcd of two
// degree-50 polynomials over the rationals with a common factor of degree 25;
// expand((x+y+z)**20), one distribution at a time; and the expression text
// reader on a text of the full 300 characters, then the double value of
// what it read.
#include <benchmark/benchmark.h>

#include <random>

#include "pysym/symparse.h"
#include "sym/expr.h"
#include "sym/poly.h"
#include "sym/print.h"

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

void BM_ExpandTrinomialPower20(benchmark::State& state) {
  const Expr base = Expr::add_all({Expr::symbol("x"), Expr::symbol("y"), Expr::symbol("z")});
  const Expr p = Expr::pow(base, Expr::integer(20));
  for (auto _ : state) {
    Expr e = Expr::expand(p);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_ExpandTrinomialPower20)->Unit(benchmark::kMillisecond);

// 300 characters, weight just under the reader's limit: function powers,
// implicit products, decimal literals read as exact fractions.
constexpr std::string_view kText300 =
    "(0.123456789123 * arctan(x / 3.14159265358) + 2.71828182845 * cosh(y / 1.41421356237))^2 - "
    "sqrt(x^2 + y^2 + z^2) / (1 + 0.577215664901 * t) + sin^2(2x) (1 - cos(3y)) + 1.61803398874 * "
    "exp(-t / 12.5) - ln(1 + x^2) / (2.30258509299 + tanh(z)) + 4.66920160910 * xy / (z + 7.00000000010) + "
    "0.318309886184";

void BM_ReadExpression300Chars(benchmark::State& state) {
  if (kText300.size() != 300 || !symparse::read_expression(kText300).ok()) {
    state.SkipWithError("the benchmark text is not a 300-character expression");
    return;
  }
  for (auto _ : state) {
    symparse::ReadResult r = symparse::read_expression(kText300);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadExpression300Chars)->Unit(benchmark::kMicrosecond);

void BM_EvalF64OfTheReadExpression(benchmark::State& state) {
  const Expr e = symparse::read_expression(kText300).value();
  const sym::SymbolLookup at_point = [](std::string_view name) -> std::optional<double> {
    return name == "x" ? 0.7 : name == "y" ? -1.3 : name == "z" ? 2.1 : 0.4;
  };
  for (auto _ : state) {
    sym::EvalF64 v = Expr::eval_f64(e, at_point);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_EvalF64OfTheReadExpression)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
