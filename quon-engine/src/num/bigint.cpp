// BigInt and Fraction on GMP, with correctly rounded conversions to double
// through MPFR.
#include "num/bigint.h"

#include <mpfr.h>

#include <cassert>
#include <cctype>
#include <limits>

namespace num {

namespace {

// Rounds an exact value held by `set` to the nearest double, ties to even,
// subnormals included. MPFR's exponent range is narrowed to the double's for
// the duration, so the rounding happens once, at the right place.
template <class SetFn>
double nearest_double(SetFn set) {
  // The exponent range is MPFR state that outlives this call, so it is saved here and put back
  // before returning; otherwise later MPFR work would run in the narrowed range.
  mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
  // MPFR keeps significands in [0.5, 1), so its exponents sit one above the usual ones: the
  // smallest subnormal, 2^-1074, is 0.5 * 2^-1073, and the largest double lies just below 2^1024.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t x;
  mpfr_init2(x, 53);
  int inex = set(x);
  inex = mpfr_check_range(x, inex, MPFR_RNDN);
  // Subnormals have fewer than 53 bits, so x may be rounded again here; inex says on which side of
  // the exact value x already lies, which prevents a double rounding error.
  mpfr_subnormalize(x, inex, MPFR_RNDN);
  double d = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  return d;
}

}  // namespace

BigInt::BigInt(int64_t v) {
  if (v >= std::numeric_limits<long>::min() && v <= std::numeric_limits<long>::max()) {
    mpz_init_set_si(z_, static_cast<long>(v));
  } else {
    mpz_init(z_);
  }
}

BigInt BigInt::from_u64(uint64_t v) {
  BigInt b;
  mpz_set_ui(b.z_, static_cast<unsigned long>(v));
  return b;
}

std::optional<BigInt> BigInt::from_decimal(std::string_view text) {
  std::string s(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return std::nullopt;
  // mpz_set_str skips white space, so without this check "1 2" would be read as 12.
  for (size_t j = i; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return std::nullopt;
  // mpz_set_str takes a leading minus but refuses a plus.
  if (s[0] == '+') s.erase(0, 1);
  BigInt b;
  if (mpz_set_str(b.z_, s.c_str(), 10) != 0) return std::nullopt;
  return b;
}

// The test is against the range of long; a value outside it gives nothing, not its low bits.
std::optional<int64_t> BigInt::to_i64() const {
  if (mpz_fits_slong_p(z_)) return static_cast<int64_t>(mpz_get_si(z_));
  return std::nullopt;
}

double BigInt::to_double() const {
  // 2^53 + 1 lies midway between two doubles and goes to the even one, 2^53; a value too large for
  // a double becomes infinity.
  return nearest_double([&](mpfr_ptr x) { return mpfr_set_z(x, z_, MPFR_RNDN); });
}

std::string BigInt::to_decimal() const {
  // mpz_sizeinbase counts neither the minus sign nor the terminating zero, hence the 2. It may
  // also be one digit too high, so the string is cut to its real length below.
  std::string s(mpz_sizeinbase(z_, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, z_);
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

BigInt operator+(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_add(r.z_, a.z_, b.z_);
  return r;
}
BigInt operator-(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_sub(r.z_, a.z_, b.z_);
  return r;
}
BigInt operator*(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_mul(r.z_, a.z_, b.z_);
  return r;
}
BigInt BigInt::operator-() const {
  BigInt r;
  mpz_neg(r.z_, z_);
  return r;
}
BigInt BigInt::abs() const {
  BigInt r;
  mpz_abs(r.z_, z_);
  return r;
}

// The remainder takes the sign of b: -7 by 2 gives q = -4, r = 1. q and r must be different
// objects.
void BigInt::floor_divmod(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r) {
  assert(!b.is_zero());
  mpz_fdiv_qr(q.z_, r.z_, a.z_, b.z_);
}

// The remainder takes the sign of a: -7 by 2 gives q = -3, r = -1.
void BigInt::trunc_divmod(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r) {
  assert(!b.is_zero());
  mpz_tdiv_qr(q.z_, r.z_, a.z_, b.z_);
}

BigInt BigInt::pow(uint64_t e) const {
  BigInt r;
  mpz_pow_ui(r.z_, z_, static_cast<unsigned long>(e));
  return r;
}

// The root is cut toward zero: the cube root of 10 gives 2 with *exact false. q must not be 0, nor
// even for a negative value.
BigInt BigInt::root(uint64_t q, bool* exact) const {
  BigInt r;
  int ex = mpz_root(r.z_, z_, static_cast<unsigned long>(q));
  if (exact) *exact = ex != 0;
  return r;
}

BigInt BigInt::gcd(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_gcd(r.z_, a.z_, b.z_);
  return r;
}

// --- Fraction ---------------------------------------------------------------

Fraction::Fraction(BigInt n, BigInt d) : num_(std::move(n)), den_(std::move(d)) {
  assert(!den_.is_zero());
  // The sign is carried by the numerator alone: 6/-4 becomes -6/4, then -3/2 after division by the
  // gcd.
  if (den_.sign() < 0) {
    mpz_neg(num_.raw(), num_.raw());
    mpz_neg(den_.raw(), den_.raw());
  }
  BigInt g = BigInt::gcd(num_, den_);
  if (!g.is_one() && !g.is_zero()) {
    mpz_divexact(num_.raw(), num_.raw(), g.raw());
    mpz_divexact(den_.raw(), den_.raw(), g.raw());
  }
  if (num_.is_zero()) den_ = BigInt(1);
  assert(is_canonical());
}

// Positive denominator, coprime parts, and zero only as 0/1, so a whole number always has
// denominator 1, which the shortcuts below test for.
bool Fraction::is_canonical() const {
  if (den_.sign() <= 0) return false;
  if (num_.is_zero()) return den_.is_one();
  return BigInt::gcd(num_, den_).is_one();
}

double Fraction::to_double() const {
  if (den_.is_one()) return num_.to_double();
  return nearest_double([&](mpfr_ptr x) {
    // q borrows the limbs of num_ and den_, so it is neither initialised nor cleared; mpq_clear
    // would free memory they own.
    mpq_t q;
    // A read-only view of the two parts; mpq_set_num/den would copy.
    *mpq_numref(q) = *num_.raw();
    *mpq_denref(q) = *den_.raw();
    return mpfr_set_q(x, q, MPFR_RNDN);
  });
}

int Fraction::cmp(const Fraction& o) const {
  if (den_.is_one() && o.den_.is_one()) return num_.cmp(o.num_);
  // Denominators are positive, so cross-multiplying keeps the order: 1/3 against 2/5 compares 5
  // with 6.
  BigInt l = num_ * o.den_, r = o.num_ * den_;
  return l.cmp(r);
}

Fraction operator+(const Fraction& a, const Fraction& b) {
  if (a.den_.is_one() && b.den_.is_one()) return Fraction(a.num_ + b.num_);
  return Fraction(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
}
Fraction operator-(const Fraction& a, const Fraction& b) {
  if (a.den_.is_one() && b.den_.is_one()) return Fraction(a.num_ - b.num_);
  return Fraction(a.num_ * b.den_ - b.num_ * a.den_, a.den_ * b.den_);
}
Fraction operator*(const Fraction& a, const Fraction& b) {
  if (a.den_.is_one() && b.den_.is_one()) return Fraction(a.num_ * b.num_);
  return Fraction(a.num_ * b.num_, a.den_ * b.den_);
}
Fraction operator/(const Fraction& a, const Fraction& b) {
  assert(!b.is_zero());
  // A negative divisor puts its sign in the denominator; the constructor moves it: 1/2 by -3/4
  // gives 4/-6, then -2/3.
  return Fraction(a.num_ * b.den_, a.den_ * b.num_);
}
Fraction Fraction::operator-() const {
  Fraction r = *this;
  mpz_neg(r.num_.raw(), r.num_.raw());
  return r;
}
Fraction Fraction::abs() const { return is_negative() ? -*this : *this; }
Fraction Fraction::reciprocal() const {
  assert(!is_zero());
  return Fraction(den_, num_);
}
Fraction Fraction::pow(uint64_t e) const {
  // Reduced parts stay coprime under powers, so no gcd is needed; the sign
  // and zero rules are checked, coprimality is not (it would cost a gcd of
  // the powered parts, which can run to millions of bits).
  Fraction r;
  r.num_ = num_.pow(e);
  r.den_ = den_.pow(e);
  assert(r.den_.sign() > 0 && (!r.num_.is_zero() || r.den_.is_one()));
  return r;
}
Fraction Fraction::rem_trunc(int64_t m) const {
  // this - m * trunc(this / m)
  BigInt md = den_ * BigInt(m);
  BigInt q, r;
  // With this = n/d, this / m is n/(d*m), so r = n - q*d*m and r/d is the remainder. For -7/2 and
  // m = 3, -7 by 6 leaves -1, giving -1/2. m must not be 0.
  BigInt::trunc_divmod(num_, md, q, r);
  return Fraction(r, den_);
}
std::string Fraction::to_string() const {
  if (den_.is_one()) return num_.to_decimal();
  return num_.to_decimal() + "/" + den_.to_decimal();
}

}  // namespace num
