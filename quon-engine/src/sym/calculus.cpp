// Derivatives, expansion, substitution and the containment tests of
// expressions, with the three small builders a + b, a - b and sqrt that they
// and the expression reader share.
//
// Every result goes through the canonical constructors, so it is simplified
// exactly as far as they simplify and no further; what an operation does not
// rebuild is shared with its input. Integration, which can fail, is the
// symbolic module's (pysym/integrate.cpp).
#include <utility>

#include "sym/expr.h"

namespace sym {

namespace {

// Largest power of a sum that expansion multiplies out.
constexpr int64_t kMaxExpandPower = 64;

Expr small(int64_t n) { return Expr::integer(n); }
Expr half_power(int64_t sign) { return Expr::number(num::Fraction::from_i64(sign, 2)); }
Expr one_minus(Expr a) { return Expr::add_all({small(1), Expr::neg(std::move(a))}); }
Expr squared(Expr a) { return Expr::pow(std::move(a), small(2)); }

// The derivative of the outer function at u, before the chain rule's du.
Expr outer_derivative(FuncKind k, const Expr& u) {
  auto f = [&u](FuncKind g) { return Expr::func(g, u); };
  switch (k) {
    case FuncKind::Sin: return f(FuncKind::Cos);
    case FuncKind::Cos: return Expr::neg(f(FuncKind::Sin));
    case FuncKind::Tan: return Expr::add_all({small(1), squared(f(FuncKind::Tan))});
    case FuncKind::Sec: return Expr::mul(f(FuncKind::Sec), f(FuncKind::Tan));
    case FuncKind::Csc: return Expr::neg(Expr::mul(f(FuncKind::Cot), f(FuncKind::Csc)));
    case FuncKind::Cot: return Expr::neg(Expr::add_all({small(1), squared(f(FuncKind::Cot))}));
    case FuncKind::Asin: return Expr::pow(one_minus(squared(u)), half_power(-1));
    case FuncKind::Acos: return Expr::neg(Expr::pow(one_minus(squared(u)), half_power(-1)));
    case FuncKind::Atan: return Expr::pow(Expr::add_all({small(1), squared(u)}), small(-1));
    case FuncKind::Sinh: return f(FuncKind::Cosh);
    case FuncKind::Cosh: return f(FuncKind::Sinh);
    case FuncKind::Tanh: return one_minus(squared(f(FuncKind::Tanh)));
    case FuncKind::Exp: return f(FuncKind::Exp);
    case FuncKind::Log: return Expr::pow(u, small(-1));
    case FuncKind::Abs: return Expr::mul(u, Expr::pow(f(FuncKind::Abs), small(-1)));
  }
  return Expr::nan();
}

bool is_zero(const Expr& e) { return e.is_number() && e.num().is_zero(); }

const std::vector<Expr>& terms_of(const Expr& e, std::vector<Expr>& single) {
  if (e.is(Kind::Add)) return e.args();
  single.assign(1, e);
  return single;
}

}  // namespace

Expr Expr::add(Expr a, Expr b) { return add_all({std::move(a), std::move(b)}); }
Expr Expr::sub(Expr a, Expr b) { return add_all({std::move(a), neg(std::move(b))}); }
Expr Expr::sqrt(Expr e) { return pow(std::move(e), half_power(1)); }

Expr Expr::diff(const Expr& x, const std::string& var) {
  // A step per node differentiated, and none once the limit is passed: a
  // derivative of a large expression stops where the budget does.
  if (!charge_terms(1)) return nan();
  switch (x.kind()) {
    case Kind::Number:
    case Kind::Pi:
    case Kind::E: return small(0);
    case Kind::Symbol: return small(x.name() == var ? 1 : 0);
    case Kind::ComplexInfinity:
    case Kind::NaN: return nan();
    case Kind::Add: {
      std::vector<Expr> terms;
      terms.reserve(x.args().size());
      for (const Expr& t : x.args()) terms.push_back(diff(t, var));
      return add_all(std::move(terms));
    }
    case Kind::Mul: {
      const std::vector<Expr>& fs = x.args();
      std::vector<Expr> terms;
      for (size_t j = 0; j < fs.size(); ++j) {
        Expr d = diff(fs[j], var);
        if (is_zero(d)) continue;
        std::vector<Expr> term;
        term.reserve(fs.size());
        for (size_t i = 0; i < fs.size(); ++i)
          if (i != j) term.push_back(fs[i]);
        term.push_back(std::move(d));
        terms.push_back(mul_all(std::move(term)));
      }
      return add_all(std::move(terms));
    }
    case Kind::Pow: {
      const Expr &b = x.base(), &e = x.exponent();
      Expr db = diff(b, var), de = diff(e, var);
      if (is_zero(de)) return mul_all({e, pow(b, add_all({e, neg(small(1))})), std::move(db)});
      // The general rule: b**e * (e' log b + e b' / b).
      Expr quotient = mul_all({mul_all({e, std::move(db)}), pow(b, small(-1))});
      Expr s = add_all({mul_all({std::move(de), func(FuncKind::Log, b)}), std::move(quotient)});
      return mul_all({pow(b, e), std::move(s)});
    }
    case Kind::Func: {
      Expr du = diff(x.arg(), var);
      if (is_zero(du)) return small(0);
      return mul_all({outer_derivative(x.func(), x.arg()), std::move(du)});
    }
  }
  return nan();
}

Expr Expr::expand_product(const Expr& a, const Expr& b) {
  std::vector<Expr> one_a, one_b;
  const std::vector<Expr>& ta = terms_of(a, one_a);
  const std::vector<Expr>& tb = terms_of(b, one_b);
  std::vector<Expr> products;
  products.reserve(ta.size() * tb.size());
  for (const Expr& s : ta)
    for (const Expr& t : tb) products.push_back(mul_all({s, t}));
  return add_all(std::move(products));
}

Expr Expr::expand(const Expr& x) {
  switch (x.kind()) {
    case Kind::Add: {
      std::vector<Expr> terms;
      terms.reserve(x.args().size());
      for (const Expr& t : x.args()) terms.push_back(expand(t));
      return add_all(std::move(terms));
    }
    case Kind::Mul: {
      Expr acc = small(1);
      for (const Expr& f : x.args()) acc = expand_product(acc, expand(f));
      return acc;
    }
    case Kind::Pow: {
      Expr b = expand(x.base());
      const Expr& e = x.exponent();
      if (b.is(Kind::Add) && e.is_number() && e.num().is_integer() && e.num().sign() > 0) {
        std::optional<int64_t> n = e.num().num().to_i64();
        if (n && *n <= kMaxExpandPower) {
          // One distribution at a time, as written: n products, not squarings.
          Expr acc = small(1);
          for (int64_t i = 0; i < *n; ++i) acc = expand_product(acc, b);
          return acc;
        }
      }
      return pow(std::move(b), e);
    }
    case Kind::Func: return func(x.func(), expand(x.arg()));
    default: return x;
  }
}

Expr Expr::subs(const Expr& x, const Substitution& pairs) {
  switch (x.kind()) {
    case Kind::Symbol:
      for (const auto& [name, replacement] : pairs)
        if (name->text == x.name()) return replacement;
      return x;
    case Kind::Add:
    case Kind::Mul: {
      std::vector<Expr> parts;
      parts.reserve(x.args().size());
      for (const Expr& c : x.args()) parts.push_back(subs(c, pairs));
      return x.is(Kind::Add) ? add_all(std::move(parts)) : mul_all(std::move(parts));
    }
    case Kind::Pow: return pow(subs(x.base(), pairs), subs(x.exponent(), pairs));
    case Kind::Func: return func(x.func(), subs(x.arg(), pairs));
    default: return x;
  }
}

bool Expr::has(const Expr& x, const Expr& target) {
  if (eq(x, target)) return true;
  switch (x.kind()) {
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow:
    case Kind::Func:
      for (const Expr& c : x.args())
        if (has(c, target)) return true;
      return false;
    default: return false;
  }
}

bool Expr::is_undefined(const Expr& e) {
  switch (e.kind()) {
    case Kind::ComplexInfinity:
    case Kind::NaN: return true;
    case Kind::Add:
    case Kind::Mul:
    case Kind::Pow:
    case Kind::Func:
      for (const Expr& c : e.args())
        if (is_undefined(c)) return true;
      return false;
    default: return false;
  }
}

}  // namespace sym
