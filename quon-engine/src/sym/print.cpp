// The text of a symbolic expression, and the expression form of a
// polynomial that its text is made from.
//
// Sums print highest print degree first with numbers after the other terms
// of their degree; products print as a signed fraction of numerator and
// denominator factors; powers with an exponent of 1/2, -1 or -1/2 print as
// sqrt(...) and 1/... . The printer reads the tree and never changes it.
#include "sym/print.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "sym/expr.h"
#include "sym/poly.h"

namespace sym {

namespace {

using num::Fraction;

// The sign comes from the numerator's text, so negative three halves reads -3/2. No parentheses
// are added here; print_pow wraps such a base itself.
std::string number_text(const Fraction& f) {
  if (f.is_integer()) return f.num().to_decimal();
  return f.num().to_decimal() + "/" + f.den().to_decimal();
}

std::string join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// A factor of a product's numerator or denominator: only a sum is wrapped.
std::string factor_text(const Expr& f) {
  std::string t = Expr::print(f);
  return f.is(Kind::Add) ? "(" + t + ")" : t;
}

// Sorts indexes rather than terms, so the shared node stays untouched and each degree is computed
// once. The stable sort keeps stored order between terms that tie. In sin(x) + 1 both terms have
// degree 0, and the second comparison puts the number last.
std::string print_add(const Expr& e) {
  const std::vector<Expr>& terms = e.args();
  // The code below reads order[0], so an empty sum has to leave here.
  if (terms.empty()) return "";
  std::vector<Fraction> degree;
  degree.reserve(terms.size());
  for (const Expr& t : terms) degree.push_back(Expr::print_degree(t));
  std::vector<size_t> order(terms.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int c = degree[a].cmp(degree[b]);
    if (c != 0) return c > 0;
    return !terms[a].is_number() && terms[b].is_number();
  });
  std::string out = Expr::print(terms[order[0]]);
  for (size_t i = 1; i < order.size(); ++i) {
    std::string s = Expr::print(terms[order[i]]);
    // A term's sign is read from its own text: x followed by -2*y gives x - 2*y, with the leading
    // minus replaced by the spaced one.
    if (!s.empty() && s[0] == '-') {
      out += " - ";
      out.append(s, 1, std::string::npos);
    } else {
      out += " + ";
      out += s;
    }
  }
  return out;
}

// Splits the leading coefficient and the factors into numerator and denominator texts. With
// coefficient -3/2 and factors x and y**(-1), the numerator collects 3 and x, the denominator 2
// and y, and the result is -3*x/(2*y).
std::string print_mul(const Expr& e) {
  const std::vector<Expr>& all = e.args();
  Fraction c(1);
  size_t first = 0;
  if (!all.empty() && all[0].is_number()) {
    c = all[0].num();
    first = 1;
  }
  std::vector<const Expr*> factors;
  // A coefficient over a single nested product is opened up, so the inner factors are sorted into
  // numerator and denominator one by one.
  if (all.size() - first == 1 && all[first].is(Kind::Mul)) {
    for (const Expr& f : all[first].args()) factors.push_back(&f);
  } else {
    for (size_t i = first; i < all.size(); ++i) factors.push_back(&all[i]);
  }

  std::vector<std::string> numer, denom;
  std::vector<Expr> denom_factors;
  std::vector<const Expr*> numer_factors;
  for (const Expr* f : factors) {
    // The factor is rebuilt with its exponent negated through the simplifying Expr::pow, so
    // y**(-1) becomes plain y. These are new expressions and are held by value, while numerator
    // factors are pointers into the tree.
    if (f->is(Kind::Pow) && f->exponent().is_number() && f->exponent().num().is_negative())
      denom_factors.push_back(Expr::pow(f->base(), Expr::number(-f->exponent().num())));
    else numer_factors.push_back(f);
  }
  const num::BigInt cn = c.num().abs();
  // A coefficient of 1 is dropped only when another numerator factor exists; otherwise 1/(2*x)
  // would lose its 1.
  if (!(cn.is_one() && !numer_factors.empty())) numer.push_back(cn.to_decimal());
  for (const Expr* f : numer_factors) numer.push_back(factor_text(*f));
  if (!c.den().is_one()) denom.push_back(c.den().to_decimal());
  for (const Expr& f : denom_factors) denom.push_back(factor_text(f));

  std::string out = c.is_negative() ? "-" : "";
  out += join(numer, "*");
  // A lone denominator needs no parentheses here, since factor_text has already wrapped a sum.
  // Several need them, or a/b*c would read as (a/b)*c.
  if (denom.size() == 1) out += "/" + denom[0];
  else if (denom.size() > 1) out += "/(" + join(denom, "*") + ")";
  return out;
}

std::string print_pow(const Expr& e) {
  const Expr& b = e.base();
  const Expr& x = e.exponent();
  const std::string bare = Expr::print(b);
  // Without the parentheses the exponent would seem to bind to only part of the base, as in -2**x
  // for (-2)**x.
  const bool wrap = b.is(Kind::Add) || b.is(Kind::Mul) || b.is(Kind::Pow) ||
                    (b.is_number() && (b.num().is_negative() || !b.num().is_integer()));
  const std::string base = wrap ? "(" + bare + ")" : bare;
  if (x.is_number()) {
    const Fraction& n = x.num();
    // The square root forms use the unwrapped text because the call's own parentheses already
    // enclose it.
    if (n == Fraction::from_i64(1, 2)) return "sqrt(" + bare + ")";
    if (n == Fraction(-1)) return "1/" + base;
    if (n == Fraction::from_i64(-1, 2)) return "1/sqrt(" + bare + ")";
    if (n.is_integer() && !n.is_negative()) return base + "**" + number_text(n);
    return base + "**(" + number_text(n) + ")";
  }
  if (x.is(Kind::Symbol) || x.is(Kind::Pi) || x.is(Kind::E)) return base + "**" + Expr::print(x);
  return base + "**(" + Expr::print(x) + ")";
}

}  // namespace

std::string Expr::print(const Expr& e) {
  switch (e.kind()) {
    case Kind::Number: return number_text(e.num());
    case Kind::Pi: return "pi";
    case Kind::E: return "E";
    case Kind::Symbol: return e.name();
    case Kind::Add: return print_add(e);
    case Kind::Mul: return print_mul(e);
    case Kind::Pow: return print_pow(e);
    case Kind::Func: return std::string(func_name(e.func())) + "(" + print(e.arg()) + ")";
    case Kind::ComplexInfinity: return "zoo";
    case Kind::NaN: return "nan";
  }
  return "";
}

// The sort key for print_add. Exponents of symbols add up across a product, so x**2*y has degree
// 3; fractional and negative exponents count as they are. A power of anything but a symbol counts
// 0, so (x + 1)**2 sorts with the constants.
Fraction Expr::print_degree(const Expr& t) {
  switch (t.kind()) {
    case Kind::Symbol: return Fraction(1);
    case Kind::Pow:
      if (t.base().is(Kind::Symbol) && t.exponent().is_number()) return t.exponent().num();
      return Fraction(0);
    case Kind::Mul: {
      Fraction sum;
      for (const Expr& f : t.args()) sum += print_degree(f);
      return sum;
    }
    default: return Fraction(0);
  }
}

// The expression coefficients when the polynomial has them (the form the
// as_expr method shows), else the rational ones.
Expr Poly::as_expr(const Poly& p) {
  const Expr g = Expr::symbol(p.gen);
  std::vector<Expr> terms;
  auto term = [&](Expr c, size_t k) {
    // For k = 0 Expr::pow gives 1, so the constant term carries no generator.
    terms.push_back(Expr::mul_all({std::move(c), Expr::pow(g, Expr::integer(static_cast<int64_t>(k)))}));
  };
  if (p.expr_coeffs) {
    for (size_t k = 0; k < p.expr_coeffs->size(); ++k) term((*p.expr_coeffs)[k], k);
  } else {
    for (size_t k = 0; k < p.coeffs.size(); ++k)
      if (!p.coeffs[k].is_zero()) term(Expr::number(p.coeffs[k]), k);
  }
  return Expr::add_all(std::move(terms));
}

// Terms are built lowest power first, and print_add reorders them: coefficients -1, 0, 3 in x
// print as 3*x**2 - 1.
std::string print_poly(const Poly& p) { return Expr::print(Poly::as_expr(p)); }

}  // namespace sym
