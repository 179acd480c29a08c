// The Mpf value, the per-thread working precision and the conversions
// between runtime numbers and Mpf. The arithmetic rule of the operators is
// in pympf_ops.cpp.
//
// Per-thread state lives in one slot made on the thread's first use of this
// file: the working precision and MPFR's own state for the thread. MPFR
// keeps the constants that its general power and its conversions need (log 2
// and the like) in per-thread caches that it fills on first need; the slot's
// destructor releases them when the thread ends. The same slot widens the
// thread's MPFR exponent range to the signed 32-bit range that Mpf
// exponents have, before any Mpf exists on the thread, so every Mpf made
// here lies inside the range that the rest of the runtime's MPFR calls see.
#include "runtime/pympf.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "num/bigint.h"
#include "runtime/convert.h"

namespace pympf {
namespace {

constexpr uint64_t kWordBits = 64;

struct ThreadSlot {
  uint64_t work = 53;
  ThreadSlot() {
    mpfr_set_emin(std::numeric_limits<int32_t>::min());
    mpfr_set_emax(std::numeric_limits<int32_t>::max());
  }
  ~ThreadSlot() { mpfr_free_cache(); }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
};

ThreadSlot& slot() {
  thread_local ThreadSlot s;
  return s;
}

mpfr_prec_t word_width(uint64_t bits) {
  if (bits == 0) bits = 1;
  if (bits > kMaxWorkBits + 2 * kWordBits) bits = kMaxWorkBits + 2 * kWordBits;
  return static_cast<mpfr_prec_t>((bits + kWordBits - 1) / kWordBits * kWordBits);
}

}  // namespace

// --- Mpf ----------------------------------------------------------------------

Mpf::Mpf(mpfr_prec_t bits) {
  slot();  // the exponent range is set before the first Mpf of the thread
  mpfr_init2(m_, word_width(bits > 0 ? static_cast<uint64_t>(bits) : 1));
  mpfr_set_zero(m_, 1);
}

Mpf::Mpf(const Mpf& o) {
  mpfr_init2(m_, mpfr_get_prec(o.m_));
  mpfr_set(m_, o.m_, MPFR_RNDN);
}

Mpf::Mpf(Mpf&& o) noexcept {
  mpfr_init2(m_, kWordBits);
  mpfr_swap(m_, o.m_);
}

Mpf& Mpf::operator=(const Mpf& o) {
  if (this != &o) {
    mpfr_set_prec(m_, mpfr_get_prec(o.m_));
    mpfr_set(m_, o.m_, MPFR_RNDN);
  }
  return *this;
}

Mpf& Mpf::operator=(Mpf&& o) noexcept {
  mpfr_swap(m_, o.m_);
  return *this;
}

Mpf Mpf::from_i64(int64_t v, uint64_t bits) {
  Mpf r(static_cast<mpfr_prec_t>(word_width(bits)));
  static_assert(sizeof(long) == sizeof(int64_t), "mpfr_set_si takes a 64-bit long here");
  mpfr_set_si(r.m_, static_cast<long>(v), MPFR_RNDN);
  return r;
}

Mpf Mpf::from_f64(double v, uint64_t bits) {
  Mpf r(static_cast<mpfr_prec_t>(word_width(bits)));
  mpfr_set_d(r.m_, v, MPFR_RNDN);
  return r;
}

uint64_t Mpf::width() const { return static_cast<uint64_t>(word_width(static_cast<uint64_t>(mpfr_get_prec(m_)))); }

double Mpf::to_f64() const { return nearest_f64(m_); }

double nearest_f64(mpfr_srcptr x) {
  if (mpfr_nan_p(x)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
  if (mpfr_zero_p(x)) return 0.0;

  // MPFR keeps the mantissa left-aligned in limbs, most significant last,
  // with the top bit of the top limb set: the same layout as Mpf's words.
  const size_t words = (static_cast<size_t>(mpfr_get_prec(x)) + kWordBits - 1) / kWordBits;
  const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(const_cast<mpfr_ptr>(x)));
  const uint64_t top = limbs[words - 1];
  uint64_t m = top >> 11;
  const uint64_t dropped = top & 0x7ff;
  bool below = false;
  for (size_t i = 0; i + 1 < words && !below; ++i) below = limbs[i] != 0;
  if (dropped > 0x400 || (dropped == 0x400 && (below || (m & 1)))) ++m;  // may reach 2^53: still exact

  double r = static_cast<double>(m);
  int64_t e = static_cast<int64_t>(mpfr_get_exp(x)) - 53;
  for (int i = 0; i < 2 && e > 1023; ++i) {
    r *= 0x1p1023;
    e -= 1023;
  }
  for (int i = 0; i < 2 && e < -969; ++i) {
    r *= 0x1p-969;
    e += 969;
  }
  // Out of the double's range even now, the factor is 0 or inf, and so is the
  // result; inside it, this is the one rounding into the subnormal range.
  const int ee = e > 2000 ? 2000 : (e < -2000 ? -2000 : static_cast<int>(e));
  r *= std::ldexp(1.0, ee);
  return mpfr_signbit(x) ? -r : r;
}

// --- working precision -------------------------------------------------------------

uint64_t work_precision() { return slot().work; }

uint64_t conversion_precision() {
  const uint64_t p = work_precision();
  return p > 64 ? p : 64;
}

uint64_t guard_precision() {
  const uint64_t p = work_precision();
  return (p > 53 ? p : 53) + 64;
}

// --- conversions ---------------------------------------------------------------------

std::optional<Mpf> to_mpf(const py::Value& v) {
  const uint64_t p = conversion_precision();
  switch (v.tag()) {
    case py::Tag::Bool:
    case py::Tag::Int: return Mpf::from_i64(v.as_int(), p);
    case py::Tag::BigInt: {
      // Setting from the integer rounds exactly as reading its decimal text
      // at the same precision would, without making the text.
      Mpf r(static_cast<mpfr_prec_t>(p));
      mpfr_set_z(r.raw(), v.bigint().raw(), MPFR_RNDN);
      return r;
    }
    case py::Tag::Float: return Mpf::from_f64(v.as_float(), p);
    case py::Tag::Fraction: {
      // Numerator and denominator are rounded each on its own, then divided:
      // two roundings, as the conversion of a fraction is defined.
      const num::Fraction& f = v.fraction();
      Mpf n(static_cast<mpfr_prec_t>(p));
      Mpf d(static_cast<mpfr_prec_t>(p));
      mpfr_set_z(n.raw(), f.num().raw(), MPFR_RNDN);
      mpfr_set_z(d.raw(), f.den().raw(), MPFR_RNDN);
      Mpf r(static_cast<mpfr_prec_t>(p));
      mpfr_div(r.raw(), n.raw(), d.raw(), MPFR_RNDN);
      return r;
    }
    case py::Tag::Mpf: return static_cast<const py::MpfObj*>(v.obj())->v;
    case py::Tag::None:
    case py::Tag::Complex:
    case py::Tag::Str:
    case py::Tag::List:
    case py::Tag::Tuple:
    case py::Tag::Dict:
    case py::Tag::Set:
    case py::Tag::Function:
    case py::Tag::Pattern:
    case py::Tag::Match:
    case py::Tag::Expr:
    case py::Tag::Poly: break;
  }
  return std::nullopt;
}

Mpf parse_decimal(std::string_view text, uint64_t bits) {
  Mpf r(static_cast<mpfr_prec_t>(word_width(bits)));
  const std::string s(text);
  if (s.empty() || mpfr_set_str(r.raw(), s.c_str(), 10, MPFR_RNDN) != 0) mpfr_set_nan(r.raw());
  return r;
}

Mpf round_to_precision(const Mpf& x, uint64_t bits) {
  if (!mpfr_number_p(x.raw()) || mpfr_zero_p(x.raw()) || bits == 0 || bits >= x.width()) return x;
  mpfr_t t;
  mpfr_init2(t, static_cast<mpfr_prec_t>(bits));
  // A carry out of the top at the largest exponent overflows to infinity.
  mpfr_set(t, x.raw(), MPFR_RNDN);
  Mpf r(static_cast<mpfr_prec_t>(x.width()));
  mpfr_set(r.raw(), t, MPFR_RNDN);  // exact: more bits than t
  mpfr_clear(t);
  return r;
}

py::Value make_value(const Mpf& r) {
  const uint64_t p = work_precision();
  if (p < 54) return py::Value::from_float(r.to_f64());
  return py::Value::from_mpf(round_to_precision(r, p));
}

}  // namespace pympf



namespace pymp {
namespace {

// A double to an unsigned 64-bit count, truncating, with saturation:
// negative and NaN give 0, beyond the range the largest value.
uint64_t to_u64(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(x);
}

// Decimal digits to bits: (digits + 1) * log2(10), halves away from zero.
uint64_t dps_bits(double n) {
  const uint64_t r = to_u64(std::round((std::trunc(n) + 1.0) * 3.3219280948873626));
  return r > 1 ? r : 1;
}

uint64_t add_saturating(uint64_t a, uint64_t b) {
  uint64_t s;
  return __builtin_add_overflow(a, b, &s) ? std::numeric_limits<uint64_t>::max() : s;
}

}  // namespace

py::PyResult<uint64_t> set_precision(std::string_view name, const py::Value& value) {
  PY_TRY(const double n, py::to_f64(value));
  const uint64_t current = pympf::work_precision();
  uint64_t next;
  if (name == "workdps") {
    next = dps_bits(n);
  } else if (name == "workprec") {
    next = to_u64(n);
  } else if (name == "extradps") {
    const uint64_t s = add_saturating(current, dps_bits(n));
    next = s < 4 ? 1 : s - 3;
  } else {
    next = add_saturating(current, to_u64(n));
  }
  if (next == 0) next = 1;
  // Numbers of millions of digits would take the thread's memory and time
  // with them; no caller asks for more than a few dozen digits.
  if (next > pympf::kMaxWorkBits) return py::value_error("working precision too large");
  pympf::slot().work = next;
  return current;
}

void restore_precision(uint64_t bits) {
  pympf::slot().work = bits < pympf::kMaxWorkBits ? bits : pympf::kMaxWorkBits;
}

}  // namespace pymp
