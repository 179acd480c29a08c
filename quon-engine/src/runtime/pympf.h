// Arbitrary-precision floats (`Mpf`) on MPFR and the thread's working
// precision: the value type, conversions of runtime numbers to it, the value
// that an Mpf result becomes, and the slot that holds the precision. The operator rule for Mpf operands is in pympf_ops.h; setting the
// precision and numeric integration, which reads it, are in pymp.h.
//
// An Mpf's mantissa is held in whole 64-bit words, so an Mpf "of p bits"
// carries ceil(p / 64) words and is rounded at that width; a result rounded
// to the working precision keeps its words and clears the bits below.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/rc.h"
#include "runtime/value.h"

namespace pympf {

class Mpf {
 public:
  // Zero with one mantissa word.
  Mpf() : Mpf(64) {}
  // Zero of `bits` bits, widened to whole words.
  explicit Mpf(mpfr_prec_t bits);
  Mpf(const Mpf& o);
  Mpf(Mpf&& o) noexcept;
  Mpf& operator=(const Mpf& o);
  Mpf& operator=(Mpf&& o) noexcept;
  ~Mpf() { mpfr_clear(m_); }

  static Mpf from_i64(int64_t v, uint64_t bits);
  static Mpf from_f64(double v, uint64_t bits);

  // The double nearest to the value: the top 53 mantissa bits rounded to
  // nearest-even, then scaled by powers of two, so a result in the
  // subnormal range is rounded a second time. Zero of either sign is +0.0.
  double to_f64() const;
  // Bit width of the mantissa words.
  uint64_t width() const;

  mpfr_srcptr raw() const { return m_; }
  mpfr_ptr raw() { return m_; }

 private:
  mpfr_t m_;
};

// The double nearest to a big float, by the rule of Mpf::to_f64.
double nearest_f64(mpfr_srcptr x);

// The thread's working precision in bits (53 on a thread's first read).
uint64_t work_precision();
// The precision of conversions to Mpf: every 64-bit integer and every
// double converts exactly.
uint64_t conversion_precision();
// The precision of each operation of the operator rule: 64 bits above the
// working precision (at least 117), enough for one correctly rounded double.
uint64_t guard_precision();
// The largest working precision the runtime accepts.
inline constexpr uint64_t kMaxWorkBits = uint64_t{1} << 24;

// A runtime number (Bool, Int, BigInt, Float, Fraction, Mpf) as an Mpf at
// the conversion precision; nothing for every other kind. An Mpf is copied
// unchanged.
std::optional<Mpf> to_mpf(const py::Value& v);
// A decimal integer text (optional minus sign) at `bits` bits; NaN for a
// text that is not one.
Mpf parse_decimal(std::string_view text, uint64_t bits);
// `x` rounded to nearest-even at `bits` significant bits, keeping its words.
Mpf round_to_precision(const Mpf& x, uint64_t bits);
// The runtime value of an Mpf result: a Float while the working precision is
// 53 bits or less, else an Mpf rounded to the working precision.
py::Value make_value(const Mpf& r);

}  // namespace pympf

namespace pymp {

// Sets the thread's working precision by a context name ("workdps",
// "workprec", "extradps", any other name adds bits) and returns the previous
// precision. A value that is not a number fails as py::to_f64 does; a new
// precision above kMaxWorkBits is refused with a Value error. On failure the
// precision is unchanged.
py::PyResult<uint64_t> set_precision(std::string_view name, const py::Value& value);
// Sets the working precision to exactly `bits` (used with what
// set_precision returned); values above kMaxWorkBits are held at that bound.
void restore_precision(uint64_t bits);

// Restores, when it goes out of scope, the precision that was in force when
// it was made, on every path out: returns, errors and the work limit alike.
//   pymp::PrecisionGuard keep;
//   PY_CHECK(pymp::set_precision("workdps", py::Value::from_int(25)));
class PrecisionGuard {
 public:
  PrecisionGuard() : saved_(pympf::work_precision()) {}
  ~PrecisionGuard() { restore_precision(saved_); }
  PrecisionGuard(const PrecisionGuard&) = delete;
  PrecisionGuard& operator=(const PrecisionGuard&) = delete;
  uint64_t saved() const { return saved_; }

 private:
  uint64_t saved_;
};

}  // namespace pymp

namespace py {
struct MpfObj final : RcObj {
  pympf::Mpf v;
  explicit MpfObj(pympf::Mpf m) : v(std::move(m)) {}
};
}  // namespace py
