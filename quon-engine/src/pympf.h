// Arbitrary-precision floats on MPFR, computed at the thread's working
// precision (53 bits at start).
#pragma once

#include <mpfr.h>

#include "py_value.h"
#include "rc.h"

namespace pympf {

class Mpf {
 public:
  Mpf() { mpfr_init2(m_, 53); }
  explicit Mpf(mpfr_prec_t prec) { mpfr_init2(m_, prec); }
  Mpf(const Mpf& o) {
    mpfr_init2(m_, mpfr_get_prec(o.m_));
    mpfr_set(m_, o.m_, MPFR_RNDN);
  }
  Mpf& operator=(const Mpf& o) {
    if (this != &o) {
      mpfr_set_prec(m_, mpfr_get_prec(o.m_));
      mpfr_set(m_, o.m_, MPFR_RNDN);
    }
    return *this;
  }
  ~Mpf() { mpfr_clear(m_); }
  // The nearest double.
  double to_f64() const { return mpfr_get_d(m_, MPFR_RNDN); }
  mpfr_srcptr raw() const { return m_; }
  mpfr_ptr raw() { return m_; }

 private:
  mpfr_t m_;
};

}  // namespace pympf

namespace py {
struct MpfObj final : RcObj {
  pympf::Mpf v;
  explicit MpfObj(pympf::Mpf m) : v(std::move(m)) {}
};
}  // namespace py
