// The big-float rule of the operators `*`, `/`, `+`, `-` and `**`: it answers
// whenever an operand is an Mpf (and neither is a Complex), computes at the
// guard precision, and hands the result to pympf::make_value. Every other
// pair is "not handled" and the operator goes on with its own rules.
#include "runtime/pympf_ops.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "runtime/pympf.h"

namespace pympf {
namespace {

// An operand as a big float: an Mpf is read in place, any other runtime
// number is converted into the holder.
class Operand {
 public:
  bool set(const py::Value& v) {
    if (v.is(py::Tag::Mpf)) {
      ptr_ = static_cast<const py::MpfObj*>(v.obj())->v.raw();
      return true;
    }
    own_ = to_mpf(v);
    if (!own_) return false;
    ptr_ = own_->raw();
    return true;
  }
  mpfr_srcptr get() const { return ptr_; }

 private:
  std::optional<Mpf> own_;
  mpfr_srcptr ptr_ = nullptr;
};

py::PyResult<py::Value> power(mpfr_srcptr a, mpfr_srcptr b, uint64_t guard) {
  Mpf r(static_cast<mpfr_prec_t>(guard));
  // An integer exponent of moderate size: repeated multiplication, exact in
  // sign for a negative base.
  if (mpfr_number_p(b) && mpfr_integer_p(b)) {
    const double nb = nearest_f64(b);
    if (std::fabs(nb) < 1e9) {
      const auto n = static_cast<int64_t>(nb);
      if (mpfr_zero_p(a) && n < 0) return py::zero_division();
      if (n >= 0) {
        mpfr_pow_ui(r.raw(), a, static_cast<unsigned long>(n), MPFR_RNDN);
      } else {
        Mpf t(static_cast<mpfr_prec_t>(guard));
        mpfr_pow_ui(t.raw(), a, static_cast<unsigned long>(-n), MPFR_RNDN);
        mpfr_ui_div(r.raw(), 1, t.raw(), MPFR_RNDN);
      }
      return make_value(r);
    }
  }
  // The general power is real only for a base that is positive (or NaN).
  // It draws on the thread's cached constants (log 2), which MPFR fills on
  // first need; nothing here can call back into the runtime meanwhile.
  const bool negative = mpfr_signbit(a) != 0;
  if (mpfr_nan_p(a) || (!negative && !mpfr_zero_p(a))) {
    mpfr_pow(r.raw(), a, b, MPFR_RNDN);
    return make_value(r);
  }
  if (negative) return py::unsupported("a complex power (mpc) of a negative mpf");
  // A positive zero base: a negative exponent is a pole, anything else 0.
  if (!mpfr_nan_p(b) && mpfr_sgn(b) < 0) return py::zero_division();
  mpfr_set_zero(r.raw(), 1);
  return make_value(r);
}

}  // namespace

std::optional<py::PyResult<py::Value>> binary_op(const py::Value& a, const py::Value& b, std::string_view op) {
  if (!a.is(py::Tag::Mpf) && !b.is(py::Tag::Mpf)) return std::nullopt;
  if (a.is(py::Tag::Complex) || b.is(py::Tag::Complex)) return std::nullopt;
  Operand x, y;
  if (!x.set(a) || !y.set(b)) return py::type_error(py::fmt1("unsupported operand type(s) for {}", op));

  const uint64_t guard = guard_precision();
  if (op.size() == 1 && (op[0] == '*' || op[0] == '/' || op[0] == '+' || op[0] == '-')) {
    Mpf r(static_cast<mpfr_prec_t>(guard));
    switch (op[0]) {
      case '*': mpfr_mul(r.raw(), x.get(), y.get(), MPFR_RNDN); break;
      case '+': mpfr_add(r.raw(), x.get(), y.get(), MPFR_RNDN); break;
      case '-': mpfr_sub(r.raw(), x.get(), y.get(), MPFR_RNDN); break;
      default:
        // A NaN or infinite divisor divides by the usual rules; only a
        // finite zero is an error.
        if (mpfr_zero_p(y.get())) return py::zero_division();
        mpfr_div(r.raw(), x.get(), y.get(), MPFR_RNDN);
        break;
    }
    return make_value(r);
  }
  return power(x.get(), y.get(), guard);
}

}  // namespace pympf
