// Canonical sums and products: flattening, folding numbers into one
// coefficient, collecting like terms, merging equal bases and sorting by the
// total order; the coefficient split and scaling they share; the small
// products mul, neg and div; and, beside the raw Add and Mul builders, the
// checkers of the canonical shape that those builders assert.
//
// Powers and function application (which the base merging calls) are in
// power.cpp.
#include <algorithm>
#include <cassert>
#include <map>
#include <span>

#include "core/budget.h"
#include "sym/expr.h"

namespace sym {

namespace {

using num::Fraction;

struct ExprLess {
  bool operator()(const Expr& a, const Expr& b) const { return Expr::cmp(a, b) == py::Ordering::Less; }
};

bool less(const Expr& a, const Expr& b) { return Expr::cmp(a, b) == py::Ordering::Less; }

void stable_sort_exprs(std::vector<Expr>& v) { std::stable_sort(v.begin(), v.end(), less); }

// One level of flattening: the children of every argument of kind `k`, in
// stored order, and every other argument unchanged.
std::vector<Expr> flatten(std::vector<Expr> args, Kind k) {
  bool nested = false;
  for (const Expr& a : args) nested |= a.is(k);
  if (!nested) return args;
  std::vector<Expr> flat;
  flat.reserve(args.size());
  for (Expr& a : args) {
    if (a.is(k)) flat.insert(flat.end(), a.args().begin(), a.args().end());
    else flat.push_back(std::move(a));
  }
  return flat;
}

// The non-numeric part of a canonical term, seen in place: a run of factors
// that stands for a product, or a single expression.
struct RestView {
  std::span<const Expr> items;
  bool product;
};

RestView rest_view(const Expr& t) {
  if (t.is(Kind::Mul)) {
    std::span<const Expr> fs(t.args());
    if (!fs.empty() && fs[0].is_number()) fs = fs.subspan(1);
    return {fs, fs.size() != 1};
  }
  return {std::span<const Expr>(&t, 1), false};
}

// Expr::cmp of the two rests, as if the product views were Mul nodes.
py::Ordering cmp_rest(const RestView& a, const RestView& b) {
  if (!a.product && !b.product) return Expr::cmp(a.items[0], b.items[0]);
  if (a.product != b.product) {
    Kind ka = a.product ? Kind::Mul : a.items[0].kind();
    Kind kb = b.product ? Kind::Mul : b.items[0].kind();
    return ka < kb ? py::Ordering::Less : py::Ordering::Greater;  // never equal: one is Mul, the other is not
  }
  size_t n = std::min(a.items.size(), b.items.size());
  for (size_t i = 0; i < n; ++i) {
    py::Ordering o = Expr::cmp(a.items[i], b.items[i]);
    if (o != py::Ordering::Equal) return o;
  }
  return py::ordering_of(a.items.size() < b.items.size() ? -1 : (a.items.size() > b.items.size() ? 1 : 0));
}

// A root of a fraction keeps its numerator part first: the Mul
// [m**(r/q), n**(-r/q)] of two integer radicals, which need not be ascending.
bool is_surd_pair(const Expr& a, const Expr& b) {
  if (!a.is(Kind::Pow) || !b.is(Kind::Pow)) return false;
  if (!a.base().is_number() || !b.base().is_number() || !a.exponent().is_number() || !b.exponent().is_number())
    return false;
  return a.exponent().num() == -b.exponent().num() && !a.exponent().num().is_negative();
}

}  // namespace

// --- the canonical shapes ------------------------------------------------

// At least two terms; none a sum, zoo or nan; at most one Number, not zero
// and first; the non-numeric parts pairwise different; strictly ascending.
bool Expr::add_is_canonical(const std::vector<Expr>& terms) {
  if (terms.size() < 2) return false;
  for (size_t i = 0; i < terms.size(); ++i) {
    const Expr& t = terms[i];
    if (t.is(Kind::Add) || t.is(Kind::ComplexInfinity) || t.is(Kind::NaN)) return false;
    if (t.is_number() && (i != 0 || t.num().is_zero())) return false;
    if (i > 0 && !less(terms[i - 1], t)) return false;
  }
  std::vector<RestView> rests;
  rests.reserve(terms.size());
  for (const Expr& t : terms)
    if (!t.is_number()) rests.push_back(rest_view(t));
  std::sort(rests.begin(), rests.end(),
            [](const RestView& a, const RestView& b) { return cmp_rest(a, b) == py::Ordering::Less; });
  for (size_t i = 1; i < rests.size(); ++i)
    if (cmp_rest(rests[i - 1], rests[i]) == py::Ordering::Equal) return false;
  return true;
}

// At least two factors; none a product, zoo or the number 0; at most one
// Number, not 1 and first; never a number times a single sum; the others
// ascending (a surd pair of a fraction's root keeps its own order). A nan
// factor can stand for an exponent sum that became nan.
bool Expr::mul_is_canonical(const std::vector<Expr>& factors) {
  if (factors.size() < 2) return false;
  for (size_t i = 0; i < factors.size(); ++i) {
    const Expr& f = factors[i];
    if (f.is(Kind::Mul) || f.is(Kind::ComplexInfinity)) return false;
    if (f.is_number() && (i != 0 || f.num().is_zero() || f.num().is_one())) return false;
    if (i > 0 && !factors[i - 1].is_number() && less(f, factors[i - 1]) && !is_surd_pair(factors[i - 1], f))
      return false;
  }
  if (factors.size() == 2 && factors[0].is_number() && factors[1].is(Kind::Add)) return false;
  return true;
}

Expr Expr::interior(Kind k, std::vector<Expr> args) {
  (void)py::charge_ok();  // a node built is a step, seen by the next constructor
  auto n = py::Rc<Node>::make();
  n->kind = k;
  n->args = std::move(args);
  return Expr(std::move(n));
}

Expr Expr::raw_add(std::vector<Expr> terms) {
  assert(add_is_canonical(terms));
  return interior(Kind::Add, std::move(terms));
}

Expr Expr::raw_mul(std::vector<Expr> factors) {
  assert(mul_is_canonical(factors));
  return interior(Kind::Mul, std::move(factors));
}

// --- coefficient and scaling ---------------------------------------------

std::pair<Fraction, Expr> Expr::split_coefficient(const Expr& e) {
  if (e.is_number()) return {e.num(), integer(1)};
  if (e.is(Kind::Mul) && !e.args().empty() && e.args()[0].is_number()) {
    const std::vector<Expr>& fs = e.args();
    if (fs.size() == 1) return {fs[0].num(), integer(1)};
    if (fs.size() == 2) return {fs[0].num(), fs[1]};
    return {fs[0].num(), raw_mul(std::vector<Expr>(fs.begin() + 1, fs.end()))};
  }
  return {Fraction(1), e};
}

Expr Expr::scale(const Fraction& c, const Expr& t) {
  if (c.is_zero()) return integer(0);
  if (t.is_number() && t.num().is_one()) return number(c);
  if (c.is_one()) return t;
  if (t.is(Kind::Add)) {
    std::vector<Expr> terms;
    terms.reserve(t.args().size());
    for (const Expr& u : t.args()) terms.push_back(mul_all({number(c), u}));
    return add_all(std::move(terms));
  }
  std::vector<Expr> factors;
  factors.push_back(number(c));
  if (t.is(Kind::Mul)) factors.insert(factors.end(), t.args().begin(), t.args().end());
  else factors.push_back(t);
  return raw_mul(std::move(factors));
}

// --- sums ----------------------------------------------------------------

Expr Expr::add_all(std::vector<Expr> terms) {
  terms = flatten(std::move(terms), Kind::Add);
  if (!charge_terms(terms.size())) return nan();
  size_t zoos = 0;
  for (const Expr& t : terms) {
    if (t.is(Kind::NaN)) return nan();
    if (t.is(Kind::ComplexInfinity)) ++zoos;
  }
  if (zoos >= 2) return nan();
  if (zoos == 1) return zoo();

  Fraction sum;
  std::map<Expr, Fraction, ExprLess> parts;
  for (const Expr& t : terms) {
    if (t.is_number()) {
      sum += t.num();
      continue;
    }
    // Collecting many large terms is long in itself: stop as soon as the
    // comparisons have spent the budget.
    if (work_limit_passed()) return nan();
    auto [c, rest] = split_coefficient(t);
    parts.try_emplace(std::move(rest)).first->second += c;
  }

  std::vector<Expr> out;
  out.reserve(parts.size() + 1);
  if (!sum.is_zero()) out.push_back(number(std::move(sum)));
  for (const auto& [rest, c] : parts)
    if (!c.is_zero()) out.push_back(scale(c, rest));
  if (out.empty()) return integer(0);
  if (out.size() == 1) return std::move(out[0]);
  stable_sort_exprs(out);
  return raw_add(std::move(out));
}

// --- products ------------------------------------------------------------

Expr Expr::mul_all(std::vector<Expr> factors) {
  factors = flatten(std::move(factors), Kind::Mul);
  if (!charge_terms(factors.size())) return nan();
  bool zoo_seen = false, zero_seen = false;
  for (const Expr& f : factors) {
    if (f.is(Kind::NaN)) return nan();
    zoo_seen |= f.is(Kind::ComplexInfinity);
    zero_seen |= f.is_number() && f.num().is_zero();
  }
  if (zoo_seen) return zero_seen ? nan() : zoo();
  if (zero_seen) return integer(0);

  Fraction coeff(1);
  std::map<Expr, std::vector<Expr>, ExprLess> bases;
  for (Expr& f : factors) {
    if (work_limit_passed()) return nan();
    if (f.is_number()) {
      coeff *= f.num();
    } else if (f.is(Kind::Func) && f.func() == FuncKind::Exp) {
      // exp(u) merges with every other power of E.
      bases[e()].push_back(f.arg());
    } else if (f.is(Kind::Pow)) {
      bases[f.base()].push_back(f.exponent());
    } else {
      bases[std::move(f)].push_back(integer(1));
    }
  }

  std::vector<Expr> out;
  out.reserve(bases.size());
  for (auto& [b, exps] : bases) {
    Expr p = pow(b, add_all(std::move(exps)));
    if (p.is_number()) {
      coeff *= p.num();
    } else if (p.is(Kind::Mul)) {
      for (const Expr& g : p.args()) {
        if (g.is_number()) coeff *= g.num();
        else out.push_back(g);
      }
    } else if (p.is(Kind::ComplexInfinity)) {
      return zoo();
    } else {
      out.push_back(std::move(p));
    }
  }

  if (coeff.is_zero()) return integer(0);
  if (out.empty()) return number(std::move(coeff));
  if (out.size() == 1) {
    if (coeff.is_one()) return std::move(out[0]);
    if (out[0].is(Kind::Add)) {
      // A number times a lone sum is distributed: 2*(x + y) is 2*x + 2*y.
      std::vector<Expr> terms;
      terms.reserve(out[0].args().size());
      for (const Expr& u : out[0].args()) terms.push_back(mul_all({number(coeff), u}));
      return add_all(std::move(terms));
    }
    return raw_mul({number(std::move(coeff)), std::move(out[0])});
  }
  stable_sort_exprs(out);
  if (!coeff.is_one()) out.insert(out.begin(), number(std::move(coeff)));
  return raw_mul(std::move(out));
}

Expr Expr::mul(Expr a, Expr b) { return mul_all({std::move(a), std::move(b)}); }
Expr Expr::neg(Expr x) { return mul_all({integer(-1), std::move(x)}); }
Expr Expr::div(Expr p, Expr q) { return mul_all({std::move(p), pow(std::move(q), integer(-1))}); }

}  // namespace sym
