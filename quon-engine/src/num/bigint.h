// Integers of any size and exact rationals, on GMP. Every rational is kept
// reduced with a positive denominator, so equal numbers have equal parts.
// Conversions to double round to nearest (ties to even), unlike GMP's own
// truncating mpz_get_d / mpq_get_d.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/rc.h"

namespace num {

// The bits of the largest exact integer the engine builds: a product, power
// or conversion beyond it is refused, and a symbolic power beyond it stays
// unevaluated.
inline constexpr uint64_t kMaxExactBits = uint64_t{1} << 22;  // 4,194,304

class BigInt {
 public:
  BigInt() { mpz_init(z_); }
  BigInt(int64_t v);  // NOLINT: integers convert implicitly
  static BigInt from_u64(uint64_t v);
  // Decimal text with an optional sign; nothing when malformed.
  static std::optional<BigInt> from_decimal(std::string_view text);
  BigInt(const BigInt& o) { mpz_init_set(z_, o.z_); }
  BigInt(BigInt&& o) noexcept {
    mpz_init(z_);
    mpz_swap(z_, o.z_);
  }
  BigInt& operator=(const BigInt& o) {
    if (this != &o) mpz_set(z_, o.z_);
    return *this;
  }
  BigInt& operator=(BigInt&& o) noexcept {
    mpz_swap(z_, o.z_);
    return *this;
  }
  ~BigInt() { mpz_clear(z_); }

  int sign() const { return mpz_sgn(z_); }
  bool is_zero() const { return sign() == 0; }
  bool is_one() const { return mpz_cmp_ui(z_, 1) == 0; }
  bool is_even() const { return mpz_even_p(z_) != 0; }
  // Bits of the magnitude (0 for zero).
  uint64_t bit_length() const { return sign() == 0 ? 0 : mpz_sizeinbase(z_, 2); }
  std::optional<int64_t> to_i64() const;
  bool fits_i64() const { return to_i64().has_value(); }
  // Nearest double, ties to even; infinite when beyond the double range.
  double to_double() const;
  // Plain decimal text, no digit limit.
  std::string to_decimal() const;

  int cmp(const BigInt& o) const { return mpz_cmp(z_, o.z_); }
  friend bool operator==(const BigInt& a, const BigInt& b) { return a.cmp(b) == 0; }
  friend bool operator<(const BigInt& a, const BigInt& b) { return a.cmp(b) < 0; }

  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  BigInt operator-() const;
  BigInt abs() const;
  // Floor division and the matching remainder (sign of the divisor), as in
  // Python; the divisor must not be zero.
  static void floor_divmod(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r);
  // Truncating quotient and remainder (sign of the dividend).
  static void trunc_divmod(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r);
  BigInt pow(uint64_t e) const;
  // Integer q-th root rounded down (for a non-negative value) and whether it
  // was exact.
  BigInt root(uint64_t q, bool* exact) const;
  static BigInt gcd(const BigInt& a, const BigInt& b);

  mpz_srcptr raw() const { return z_; }
  mpz_ptr raw() { return z_; }

 private:
  mpz_t z_;
};

class Fraction {
 public:
  Fraction() : num_(0), den_(1) {}
  Fraction(int64_t n) : num_(n), den_(1) {}  // NOLINT
  Fraction(BigInt n) : num_(std::move(n)), den_(1) {}  // NOLINT
  // Reduces and normalises the sign; the denominator must not be zero.
  Fraction(BigInt n, BigInt d);
  static Fraction from_i64(int64_t n, int64_t d) { return Fraction(BigInt(n), BigInt(d)); }

  const BigInt& num() const { return num_; }
  const BigInt& den() const { return den_; }
  int sign() const { return num_.sign(); }
  bool is_zero() const { return num_.is_zero(); }
  bool is_one() const { return num_.is_one() && den_.is_one(); }
  bool is_negative() const { return num_.sign() < 0; }
  bool is_integer() const { return den_.is_one(); }
  // Lowest terms and a positive denominator (0 is 0/1): true of every
  // Fraction, and what makes equal numbers have equal parts.
  bool is_canonical() const;
  // Nearest double of the exact ratio, ties to even.
  double to_double() const;

  int cmp(const Fraction& o) const;
  friend bool operator==(const Fraction& a, const Fraction& b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend bool operator<(const Fraction& a, const Fraction& b) { return a.cmp(b) < 0; }

  friend Fraction operator+(const Fraction& a, const Fraction& b);
  friend Fraction operator-(const Fraction& a, const Fraction& b);
  friend Fraction operator*(const Fraction& a, const Fraction& b);
  // The divisor must not be zero.
  friend Fraction operator/(const Fraction& a, const Fraction& b);
  Fraction& operator+=(const Fraction& o) { return *this = *this + o; }
  Fraction& operator-=(const Fraction& o) { return *this = *this - o; }
  Fraction& operator*=(const Fraction& o) { return *this = *this * o; }
  Fraction& operator/=(const Fraction& o) { return *this = *this / o; }
  Fraction operator-() const;
  Fraction abs() const;
  // The reciprocal of a non-zero fraction.
  Fraction reciprocal() const;
  // Repeated squaring by a non-negative exponent.
  Fraction pow(uint64_t e) const;
  // Remainder by an integer m, with the sign of the dividend (truncated).
  Fraction rem_trunc(int64_t m) const;
  // "n" or "n/d".
  std::string to_string() const;

 private:
  BigInt num_, den_;
};

}  // namespace num

namespace py {
struct BigIntObj final : RcObj {
  num::BigInt v;
  explicit BigIntObj(num::BigInt b) : v(std::move(b)) {}
};
struct FractionObj final : RcObj {
  num::Fraction v;
  explicit FractionObj(num::Fraction f) : v(std::move(f)) {}
};
}  // namespace py
