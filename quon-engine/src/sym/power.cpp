// Powers and function application: the simplifying power with its exact
// numeric powers and perfect-power extraction, the function kinds' values at
// multiples of pi, their inverse pairs and parities, and the sign tests that
// the parity rules use. Beside them the raw Pow and Func builders and the
// power's canonical checker.
//
// Exact powers are bounded here: a power whose exact value would pass the
// runtime's cap on exact integer powers (4,194,304 bits) stays an
// unevaluated Pow, divisor powers are tried only below that size too, and
// each trial division is charged to the thread's work budget.
//
// Sums and products are in canon.cpp.
#include <cassert>

#include "sym/expr.h"

namespace sym {

namespace {

using num::BigInt;
using num::Fraction;

using num::kMaxExactBits;
// Radicands beyond this many bits skip the trial divisors (each division
// would cost time in proportion to the size) and keep only the whole-root
// test.
constexpr uint64_t kMaxTrialBits = 1 << 16;
constexpr uint64_t kTrialDivisorEnd = 100000;

bool is_num(const Expr& e) { return e.is_number(); }
bool is_int(const Expr& e) { return e.is_number() && e.num().is_integer(); }
bool is_half(const Expr& e) { return e.is_number() && e.num() == Fraction::from_i64(1, 2); }

// Whether b**m (m >= 0) stays within the exact-power cap.
bool power_fits(const Fraction& b, uint64_t m) {
  const uint64_t bits = std::max(b.num().bit_length(), b.den().bit_length());
  return bits <= 1 || static_cast<unsigned __int128>(m) * (bits - 1) <= kMaxExactBits;
}

// b**k for a signed k: (1/b)**(-k) below zero; nothing past the cap.
std::optional<Fraction> signed_power(const Fraction& b, int64_t k) {
  if (k == 0) return Fraction(1);
  const Fraction base = k < 0 ? b.reciprocal() : b;
  const uint64_t m = k < 0 ? uint64_t(0) - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
  if (!power_fits(base, m)) return std::nullopt;
  return base.pow(m);
}

// sqrt(n)/2, built as the product of n**(1/2) and 2**(-1).
Expr root_over_two(int64_t n) {
  return Expr::mul_all({Expr::pow(Expr::integer(n), Expr::number(Fraction::from_i64(1, 2))),
                        Expr::pow(Expr::integer(2), Expr::integer(-1))});
}

}  // namespace

// --- raw nodes and the power's shape -------------------------------------

// A Pow never has nan in it, never the base zoo, 1 or E (that is exp), and
// never the exponent 0 or 1. The exponent zoo stays: x**zoo is a node.
bool Expr::pow_is_canonical(const Expr& base, const Expr& exponent) {
  if (base.is(Kind::NaN) || exponent.is(Kind::NaN) || base.is(Kind::ComplexInfinity)) return false;
  if (base.is(Kind::E) || base.is_integer_value(1)) return false;
  return !exponent.is_integer_value(0) && !exponent.is_integer_value(1);
}

Expr Expr::raw_pow(Expr base, Expr exponent) {
  assert(pow_is_canonical(base, exponent));
  std::vector<Expr> args;
  args.reserve(2);
  args.push_back(std::move(base));
  args.push_back(std::move(exponent));
  return interior(Kind::Pow, std::move(args));
}

Expr Expr::raw_func(FuncKind k, Expr arg) {
  assert(!arg.is(Kind::NaN) && !arg.is(Kind::ComplexInfinity));
  std::vector<Expr> args;
  args.push_back(std::move(arg));
  Expr e = interior(Kind::Func, std::move(args));
  e.n_->fk = k;
  return e;
}

// --- perfect powers --------------------------------------------------------

std::optional<std::pair<BigInt, BigInt>> split_power(const BigInt& n, uint32_t q) {
  BigInt rest = n, a = 1;
  if (rest.bit_length() <= kMaxTrialBits) {
    BigInt t, quot;
    for (uint64_t d = 2; d < kTrialDivisorEnd; ++d) {
      if (mpz_cmp_ui(rest.raw(), d * d) < 0) break;
      const uint64_t rest_bits = rest.bit_length();
      // d**q above rest divides nothing, and neither does any larger d.
      const uint64_t d_bits = 64 - static_cast<uint64_t>(__builtin_clzll(d));
      if (static_cast<unsigned __int128>(d_bits - 1) * q >= rest_bits) break;
      if (!charge_terms(1)) return std::nullopt;
      mpz_ui_pow_ui(t.raw(), d, q);
      while (mpz_divisible_p(rest.raw(), t.raw())) {
        mpz_divexact(rest.raw(), rest.raw(), t.raw());
        mpz_mul_ui(a.raw(), a.raw(), d);
      }
    }
  }
  bool exact = false;
  BigInt s = rest.root(q, &exact);
  if (exact) {
    a = a * s;
    rest = 1;
  }
  return std::make_pair(std::move(a), std::move(rest));
}

// --- numeric powers --------------------------------------------------------

std::optional<Expr> Expr::numeric_pow(const Fraction& b, const Fraction& c) {
  if (c.is_integer()) {
    std::optional<int64_t> n = c.num().to_i64();
    if (!n) return std::nullopt;
    if (b.is_zero()) return *n > 0 ? integer(0) : zoo();
    std::optional<Fraction> r = signed_power(b, *n);
    if (!r) return std::nullopt;
    return number(std::move(*r));
  }
  if (b.is_zero()) return c.is_negative() ? zoo() : integer(0);
  if (b.is_negative()) return std::nullopt;
  std::optional<int64_t> q64 = c.den().to_i64();
  if (!q64 || *q64 >= (int64_t{1} << 32)) return std::nullopt;
  const uint32_t q = static_cast<uint32_t>(*q64);
  BigInt k_big, r_big;
  BigInt::floor_divmod(c.num(), c.den(), k_big, r_big);
  std::optional<int64_t> k = k_big.to_i64();
  if (!k) return std::nullopt;
  std::optional<Fraction> coeff = signed_power(b, *k);
  if (!coeff) return std::nullopt;
  const uint64_t r = static_cast<uint64_t>(*r_big.to_i64());  // 0 < r < q

  auto num_split = split_power(b.num(), q);
  if (!num_split) return std::nullopt;
  auto den_split = split_power(b.den(), q);
  if (!den_split) return std::nullopt;
  auto& [a_num, m_num] = *num_split;
  auto& [a_den, m_den] = *den_split;
  *coeff *= Fraction(a_num.pow(r), a_den.pow(r));
  if (m_num.is_one() && m_den.is_one()) return number(std::move(*coeff));

  const Fraction rq(BigInt(static_cast<int64_t>(r)), BigInt(static_cast<int64_t>(q)));
  std::vector<Expr> factors;
  if (!m_num.is_one()) factors.push_back(raw_pow(number(Fraction(std::move(m_num))), number(rq)));
  if (!m_den.is_one()) factors.push_back(raw_pow(number(Fraction(std::move(m_den))), number(-rq)));
  Expr term = factors.size() == 1 ? std::move(factors[0]) : raw_mul(std::move(factors));
  return scale(*coeff, term);
}

// --- the power -------------------------------------------------------------

Expr Expr::pow(Expr b, Expr c) {
  if (b.is(Kind::NaN) || c.is(Kind::NaN)) return nan();
  if (c.is_number() && c.num().is_zero()) return integer(1);
  if (c.is_integer_value(1)) return b;
  if (b.is_integer_value(1)) return integer(1);
  if (b.is(Kind::E)) return func(FuncKind::Exp, std::move(c));
  if (b.is(Kind::ComplexInfinity)) {
    if (!is_num(c)) return nan();
    return c.num().is_negative() ? integer(0) : zoo();
  }
  if (!is_num(c)) return raw_pow(std::move(b), std::move(c));
  const Fraction& cv = c.num();
  if (b.is(Kind::Func) && b.func() == FuncKind::Abs && cv.is_integer() && cv.num().is_even())
    return pow(b.arg(), std::move(c));
  if (b.is(Kind::Pow) && is_half(c) && is_int(b.exponent()) && b.exponent().num().sign() > 0 &&
      b.exponent().num().num().is_even() && !has_no_symbols(b.base())) {
    Fraction k = b.exponent().num() / Fraction(2);
    return pow(func(FuncKind::Abs, b.base()), number(std::move(k)));
  }
  if (b.is_number()) {
    if (std::optional<Expr> r = numeric_pow(b.num(), cv)) return std::move(*r);
    if (b.num().is_zero()) return cv.is_negative() ? zoo() : integer(0);
  }
  if (cv.is_integer()) {
    if (b.is(Kind::Pow)) return pow(b.base(), mul(b.exponent(), std::move(c)));
    if (b.is(Kind::Mul)) {
      std::vector<Expr> factors;
      factors.reserve(b.args().size());
      for (const Expr& f : b.args()) factors.push_back(pow(f, c));
      return mul_all(std::move(factors));
    }
    if (b.is(Kind::Func) && b.func() == FuncKind::Exp) return func(FuncKind::Exp, mul(b.arg(), std::move(c)));
  }
  return raw_pow(std::move(b), std::move(c));
}

// --- signs -------------------------------------------------------------------

bool Expr::looks_negative(const Expr& x) {
  if (split_coefficient(x).first.is_negative()) return true;
  if (x.is(Kind::Add)) {
    for (const Expr& t : x.args())
      if (!t.is_number()) return split_coefficient(t).first.is_negative();
  }
  return false;
}

std::optional<Expr> Expr::extract_minus(const Expr& x) {
  if (!looks_negative(x)) return std::nullopt;
  Expr y = neg(x);
  if (looks_negative(y) && cmp(y, x) == py::Ordering::Greater) return std::nullopt;
  return y;
}

// --- functions ---------------------------------------------------------------

std::optional<Expr> Expr::sin_of_pi_multiple(const Fraction& c) {
  Fraction t = c.rem_trunc(2);
  if (t.is_negative()) t += Fraction(2);
  int64_t sign = 1;
  if (t.cmp(Fraction(1)) >= 0) {
    t -= Fraction(1);
    sign = -1;
  }
  const Fraction half = Fraction::from_i64(1, 2);
  if (t.cmp(half) > 0) t = Fraction(1) - t;
  Expr v;
  if (t.is_zero()) v = integer(0);
  else if (t == Fraction::from_i64(1, 6)) v = number(half);
  else if (t == Fraction::from_i64(1, 4)) v = root_over_two(2);
  else if (t == Fraction::from_i64(1, 3)) v = root_over_two(3);
  else if (t == half) v = integer(1);
  else return std::nullopt;
  return mul_all({integer(sign), std::move(v)});
}

namespace {

// c when a is c*pi (pi itself, the number 0, or the Mul [c, pi]).
std::optional<Fraction> pi_coefficient(const Expr& a) {
  if (a.is(Kind::Pi)) return Fraction(1);
  if (a.is_number() && a.num().is_zero()) return Fraction(0);
  if (a.is(Kind::Mul) && a.args().size() == 2 && a.args()[0].is_number() && a.args()[1].is(Kind::Pi))
    return a.args()[0].num();
  return std::nullopt;
}

Expr neg_func(FuncKind k, Expr y) { return Expr::neg(Expr::func(k, std::move(y))); }

Expr pi_over(int64_t d) { return Expr::div(Expr::pi(), Expr::integer(d)); }

bool is_zero_number(const Expr& e) { return e.is_number() && e.num().is_zero(); }

// sin, cos, tan, sec, csc and cot.
Expr trig(FuncKind k, Expr a) {
  if (std::optional<Fraction> c = pi_coefficient(a)) {
    std::optional<Expr> sv = Expr::sin_of_pi_multiple(*c);
    std::optional<Expr> cv = Expr::sin_of_pi_multiple(*c + Fraction::from_i64(1, 2));
    if (sv && cv) {
      switch (k) {
        case FuncKind::Sin: return *sv;
        case FuncKind::Cos: return *cv;
        case FuncKind::Tan: return is_zero_number(*cv) ? Expr::zoo() : Expr::div(*sv, *cv);
        case FuncKind::Sec: return is_zero_number(*cv) ? Expr::zoo() : Expr::div(Expr::integer(1), *cv);
        case FuncKind::Csc: return is_zero_number(*sv) ? Expr::zoo() : Expr::div(Expr::integer(1), *sv);
        case FuncKind::Cot: return is_zero_number(*sv) ? Expr::zoo() : Expr::div(*cv, *sv);
        default: break;
      }
    }
  }
  if (std::optional<Expr> y = Expr::extract_minus(a)) {
    if (k == FuncKind::Cos || k == FuncKind::Sec) return Expr::func(k, std::move(*y));
    return neg_func(k, std::move(*y));
  }
  return Expr::raw_func(k, std::move(a));
}

}  // namespace

Expr Expr::func(FuncKind k, Expr a) {
  if (a.is(Kind::ComplexInfinity)) return k == FuncKind::Log || k == FuncKind::Abs ? zoo() : nan();
  if (a.is(Kind::NaN)) return nan();
  const bool zero = a.is_integer_value(0), one = a.is_integer_value(1), minus_one = a.is_integer_value(-1);
  switch (k) {
    case FuncKind::Sin:
    case FuncKind::Cos:
    case FuncKind::Tan:
    case FuncKind::Sec:
    case FuncKind::Csc:
    case FuncKind::Cot: return trig(k, std::move(a));
    case FuncKind::Asin:
    case FuncKind::Atan: {
      const int64_t d = k == FuncKind::Asin ? 2 : 4;
      if (zero) return integer(0);
      if (one) return pi_over(d);
      if (minus_one) return neg(pi_over(d));
      if (std::optional<Expr> y = extract_minus(a)) return neg_func(k, std::move(*y));
      break;
    }
    case FuncKind::Sinh:
    case FuncKind::Tanh:
      if (zero) return integer(0);
      if (std::optional<Expr> y = extract_minus(a)) return neg_func(k, std::move(*y));
      break;
    case FuncKind::Acos:
      if (zero) return pi_over(2);
      if (one) return integer(0);
      if (minus_one) return pi();
      break;
    case FuncKind::Cosh:
      if (zero) return integer(1);
      if (std::optional<Expr> y = extract_minus(a)) return func(k, std::move(*y));
      break;
    case FuncKind::Exp:
      if (zero) return integer(1);
      if (one) return e();
      if (a.is(Kind::Func) && a.func() == FuncKind::Log) return a.arg();
      break;
    case FuncKind::Log:
      if (one) return integer(0);
      if (zero) return zoo();
      if (a.is(Kind::E)) return integer(1);
      if (a.is(Kind::Func) && a.func() == FuncKind::Exp) return a.arg();
      break;
    case FuncKind::Abs:
      if (a.is_number()) return number(a.num().abs());
      if (std::optional<Expr> y = extract_minus(a)) return func(k, std::move(*y));
      if (a.is(Kind::Func) && a.func() == FuncKind::Abs) return a;
      if (a.is(Kind::Pow) && is_int(a.exponent()) && a.exponent().num().num().is_even()) return a;
      break;
  }
  return raw_func(k, std::move(a));
}

}  // namespace sym
