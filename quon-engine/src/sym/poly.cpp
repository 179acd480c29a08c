// Polynomials: the coefficients of an expression in one symbol, and the
// exact rational operations on coefficient lists (schoolbook product, long
// division, Euclid's gcd, Yun's square-free decomposition).
#include "sym/poly.h"

#include <algorithm>
#include <cassert>

namespace sym {

namespace {

using num::Fraction;
using Coeffs = Poly::Coeffs;

// Largest exponent of a power that poly_coeffs expands.
constexpr int64_t kMaxPolyExponent = 512;

void drop_trailing_zeros(Coeffs& c) {
  while (!c.empty() && c.back().is_zero()) c.pop_back();
}

Poly with_gen(Coeffs c, const SymName& gen) { return Poly::make(std::move(c), gen); }

// The coefficients of e, or none: shared recursion of poly_coeffs.
std::optional<std::vector<Expr>> coeffs_of(const Expr& e, const std::string& x) {
  if (!Expr::has_symbol(e, x)) return std::vector<Expr>{e};
  switch (e.kind()) {
    case Kind::Symbol: return std::vector<Expr>{Expr::integer(0), Expr::integer(1)};
    case Kind::Add: {
      std::vector<Expr> acc{Expr::integer(0)};
      for (const Expr& t : e.args()) {
        std::optional<std::vector<Expr>> tc = coeffs_of(t, x);
        if (!tc) return std::nullopt;
        if (tc->size() > acc.size()) acc.resize(tc->size(), Expr::integer(0));
        for (size_t k = 0; k < tc->size(); ++k) acc[k] = Expr::add_all({acc[k], (*tc)[k]});
      }
      return acc;
    }
    case Kind::Mul: {
      std::vector<Expr> acc{Expr::integer(1)};
      for (const Expr& f : e.args()) {
        std::optional<std::vector<Expr>> fc = coeffs_of(f, x);
        if (!fc) return std::nullopt;
        acc = Expr::poly_coeffs_mul(acc, *fc);
      }
      return acc;
    }
    case Kind::Pow: {
      const Expr& n = e.exponent();
      if (!n.is_number() || !n.num().is_integer() || n.num().is_negative()) return std::nullopt;
      std::optional<int64_t> times = n.num().num().to_i64();
      if (!times || *times > kMaxPolyExponent || Expr::has_symbol(n, x)) return std::nullopt;
      std::optional<std::vector<Expr>> bc = coeffs_of(e.base(), x);
      if (!bc) return std::nullopt;
      std::vector<Expr> acc{Expr::integer(1)};
      for (int64_t i = 0; i < *times; ++i) acc = Expr::poly_coeffs_mul(acc, *bc);
      return acc;
    }
    default: return std::nullopt;
  }
}

bool has_symbol_in(const Expr& e, const std::string& name) {
  switch (e.kind()) {
    case Kind::Symbol: return e.name() == name;
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow:
    case Kind::Func:
      for (const Expr& c : e.args())
        if (has_symbol_in(c, name)) return true;
      return false;
    default: return false;
  }
}

}  // namespace

// --- coefficients of an expression -----------------------------------------

bool Expr::has_symbol(const Expr& e, const std::string& name) { return has_symbol_in(e, name); }

std::optional<std::vector<Expr>> Expr::poly_coeffs(const Expr& e, const std::string& x) { return coeffs_of(e, x); }

// Zero entries are skipped: they add nothing, and powers of the generator
// are mostly zeros (x**512 is 512 single products, not 131,000).
std::vector<Expr> Expr::poly_coeffs_mul(const std::vector<Expr>& a, const std::vector<Expr>& b) {
  auto nonzero = [](const std::vector<Expr>& v) {
    return static_cast<uint64_t>(std::count_if(v.begin(), v.end(), [](const Expr& e) { return !e.is_integer_value(0); }));
  };
  if (!charge_terms(nonzero(a) * nonzero(b))) return {nan()};
  std::vector<Expr> out(a.size() + b.size() - 1, integer(0));
  for (size_t j = 0; j < a.size(); ++j) {
    if (a[j].is_integer_value(0)) continue;
    for (size_t k = 0; k < b.size(); ++k)
      if (!b[k].is_integer_value(0)) out[j + k] = add_all({out[j + k], mul(a[j], b[k])});
  }
  return out;
}

PolyFromExpr Poly::from_expr(const Expr& e, const SymName& gen) {
  PolyFromExpr r;
  std::optional<std::vector<Expr>> cs = Expr::poly_coeffs(e, gen->text);
  if (!cs) {
    r.outcome = PolyFromExpr::Outcome::NotPolynomial;
    return r;
  }
  Coeffs nums;
  nums.reserve(cs->size());
  for (const Expr& c : *cs) {
    if (!c.is_number()) {
      r.outcome = PolyFromExpr::Outcome::NotRational;
      r.expr_coeffs = std::move(*cs);
      return r;
    }
    nums.push_back(c.num());
  }
  r.outcome = PolyFromExpr::Outcome::Ok;
  r.poly = make(std::move(nums), gen);
  return r;
}

// --- plain coefficient operations ------------------------------------------

Poly Poly::make(Coeffs coeffs, SymName gen) {
  drop_trailing_zeros(coeffs);
  Poly p;
  p.coeffs = std::move(coeffs);
  p.gen = std::move(gen);
  return p;
}

Coeffs Poly::clone_coeffs(std::span<const Fraction> coeffs) { return Coeffs(coeffs.begin(), coeffs.end()); }

Fraction Poly::eval(const Poly& p, const Fraction& x) {
  Fraction acc;
  for (size_t k = p.coeffs.size(); k-- > 0;) acc = acc * x + p.coeffs[k];
  return acc;
}

Coeffs Poly::all_coeffs(const Poly& p) {
  if (p.coeffs.empty()) return Coeffs{Fraction(0)};
  return Coeffs(p.coeffs.rbegin(), p.coeffs.rend());
}

Poly Poly::add(const Poly& a, std::span<const Fraction> b) {
  Coeffs out(std::max(a.coeffs.size(), b.size()));
  for (size_t k = 0; k < out.size(); ++k) {
    if (k < a.coeffs.size()) out[k] += a.coeffs[k];
    if (k < b.size()) out[k] += b[k];
  }
  return with_gen(std::move(out), a.gen);
}

// Expression coefficients are negated too: the negation of a polynomial
// with them is still one with them.
Poly Poly::neg(const Poly& p) {
  if (p.expr_coeffs) {
    Poly r;
    r.gen = p.gen;
    r.expr_coeffs.emplace();
    for (const Expr& c : *p.expr_coeffs) r.expr_coeffs->push_back(Expr::neg(c));
    return r;
  }
  Coeffs out;
  out.reserve(p.coeffs.size());
  for (const Fraction& c : p.coeffs) out.push_back(-c);
  return with_gen(std::move(out), p.gen);
}

Poly Poly::mul(const Poly& a, std::span<const Fraction> b) {
  if (a.coeffs.empty() || b.empty()) return with_gen({}, a.gen);
  if (!charge_terms(static_cast<uint64_t>(a.coeffs.size()) * b.size())) return with_gen({}, a.gen);
  Coeffs out(a.coeffs.size() + b.size() - 1);
  for (size_t i = 0; i < a.coeffs.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) out[i + j] += a.coeffs[i] * b[j];
  return with_gen(std::move(out), a.gen);
}

Poly Poly::pow(const Poly& p, uint32_t n) {
  Poly acc = with_gen({Fraction(1)}, p.gen);
  for (uint32_t i = 0; i < n; ++i) acc = mul(acc, p.coeffs);
  return acc;
}

Poly Poly::diff(const Poly& p) {
  Coeffs out;
  if (p.coeffs.size() >= 2) {
    out.reserve(p.coeffs.size() - 1);
    for (size_t k = 0; k + 1 < p.coeffs.size(); ++k) out.push_back(Fraction(static_cast<int64_t>(k + 1)) * p.coeffs[k + 1]);
  }
  return with_gen(std::move(out), p.gen);
}

Poly Poly::integrate(const Poly& p) {
  Coeffs out;
  out.reserve(p.coeffs.size() + 1);
  out.push_back(Fraction(0));
  for (size_t k = 0; k < p.coeffs.size(); ++k)
    out.push_back(p.coeffs[k] / Fraction(static_cast<int64_t>(k + 1)));
  return with_gen(std::move(out), p.gen);
}

Poly Poly::monic(const Poly& p) {
  if (p.coeffs.empty()) return p;
  const Fraction inv = p.coeffs.back().reciprocal();
  Coeffs out;
  out.reserve(p.coeffs.size());
  for (const Fraction& c : p.coeffs) out.push_back(c * inv);
  return with_gen(std::move(out), p.gen);
}

// --- division and what stands on it ----------------------------------------

namespace {

// Long division of coefficient lists: (quotient, remainder), untrimmed.
std::pair<Coeffs, Coeffs> divide(const Coeffs& a, std::span<const Fraction> b) {
  const size_t la = a.size(), lb = b.size();
  assert(lb > 0);  // callers divide by a gcd or a remainder that is not zero
  if (!charge_terms(static_cast<uint64_t>(la - lb + 1) * lb)) return {};
  Coeffs q(la - lb + 1);
  Coeffs r = a;
  const Fraction& lc = b[lb - 1];
  for (size_t k = la - lb + 1; k-- > 0;) {
    Fraction qk = r[k + lb - 1] / lc;
    for (size_t j = 0; j < lb; ++j) r[k + j] -= qk * b[j];
    q[k] = std::move(qk);
  }
  return {std::move(q), std::move(r)};
}

}  // namespace

std::pair<Poly, Poly> Poly::divmod(const Poly& a, std::span<const Fraction> b) {
  if (a.coeffs.size() < b.size()) return {with_gen({}, a.gen), a};
  auto [q, r] = divide(a.coeffs, b);
  return {with_gen(std::move(q), a.gen), with_gen(std::move(r), a.gen)};
}

// Euclid's algorithm. Each remainder is made monic before it divides: the
// remainders differ only by constant factors, so the monic gcd is the same,
// and the coefficients stay far smaller (degree 50 runs about five times
// faster). The result carries a's generator.
Poly Poly::gcd(const Poly& a0, const Poly& b0) {
  Coeffs a = a0.coeffs, b = b0.coeffs;
  while (!b.empty()) {
    Coeffs r = a.size() < b.size() ? std::move(a) : divide(a, b).second;
    drop_trailing_zeros(r);
    if (!r.empty() && !r.back().is_one()) {
      const Fraction inv = r.back().reciprocal();
      for (Fraction& c : r) c *= inv;
    }
    a = std::move(b);
    b = std::move(r);
  }
  return monic(with_gen(std::move(a), a0.gen));
}

Poly Poly::sqf_part(const Poly& p) {
  if (p.coeffs.size() < 2) return monic(p);
  Poly g = gcd(p, diff(p));
  return monic(divmod(p, g.coeffs).first);
}

SqfList Poly::sqf_list(const Poly& p) {
  SqfList out;
  if (p.coeffs.empty()) return out;
  out.lc = p.coeffs.back();
  if (p.coeffs.size() == 1) return out;
  // Yun's algorithm: b_i is the product of the factors of multiplicity >= i,
  // and gcd(b_i, d_i) peels off those of multiplicity exactly i.
  Poly f = monic(p);
  Poly f1 = diff(f);
  Poly g = gcd(f, f1);
  Poly b = divmod(f, g.coeffs).first;
  Poly c = divmod(f1, g.coeffs).first;
  Poly d = add(c, neg(diff(b)).coeffs);
  for (uint32_t i = 1; b.coeffs.size() >= 2; ++i) {
    Poly a = gcd(b, d);
    if (a.coeffs.size() >= 2) out.factors.emplace_back(a, i);
    b = divmod(b, a.coeffs).first;
    c = divmod(d, a.coeffs).first;
    d = add(c, neg(diff(b)).coeffs);
    if (work_limit_passed()) break;
  }
  return out;
}

}  // namespace sym
