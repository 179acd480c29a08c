// The runtime operations behind Num's operators and math helpers: each runs
// only on values, so an error already met passes on without a charge.
#include "procedures/num.h"

#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/numbers.h"
#include "runtime/pymath.h"

namespace procedures {

// Frees what boxed() and copied() allocate with new; the three must change together.
void Num::FreeError::operator()(py::RuntimeError* e) const { delete e; }

Num::ErrorBox Num::boxed(py::RuntimeError e) { return ErrorBox(new py::RuntimeError(std::move(e))); }

// Each copy of a failed Num owns its own error, since a unique_ptr cannot be shared.
Num::ErrorBox Num::copied(const py::RuntimeError& e) { return ErrorBox(new py::RuntimeError(e)); }

}  // namespace procedures

namespace procedures::formula {

// Called once at least one operand has failed; when both have, the left error wins.
Num first_error(const Num& l, const Num& r) { return l.ok() ? r : l; }

Num work_limit() { return py::work_limit_reached(); }

// arith has already charged the operation. Plain numbers also arrive here when their quick path
// declines, as with a zero divisor, so that the runtime's own rule decides the answer.
Num rest(Op op, const py::Value& l, const py::Value& r) {
  switch (op) {
    case Op::Add: return py::add_rest(l, r);
    case Op::Sub: return py::sub_rest(l, r);
    case Op::Mul: return py::mul_rest(l, r);
    case Op::Div: return py::truediv_rest(l, r);
    case Op::Pow: break;  // a power is not charged: power() below
  }
  return py::other_error("unknown operation");
}

Num power(const Num& l, const Num& r) {
  if (!l.ok()) return l;
  if (!r.ok()) return r;
  return py::pow(l.value(), r.value());
}

Num call(std::string_view name, const Num& a) {
  if (!a.ok()) return a;
  return pymath::call(name, a.value());
}

Num negate(const Num& a) {
  if (!a.ok()) return a;
  return py::neg(a.value());
}

// The flag passed to min_max picks the largest; min_of passes false for the smallest.
Num max_of(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return py::min_max({a.value(), b.value()}, true);
}

Num min_of(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return py::min_max({a.value(), b.value()}, false);
}

Num absolute(const Num& a) {
  if (!a.ok()) return a;
  return py::abs(a.value());
}

// A failed operand becomes the error of the comparison, never a false.
py::PyResult<bool> less(const Num& l, const Num& r, bool or_equal) {
  if (!l.ok()) return l.error();
  if (!r.ok()) return r.error();
  return or_equal ? py::le(l.value(), r.value()) : py::lt(l.value(), r.value());
}

}  // namespace procedures::formula

namespace procedures {

// A Value cannot carry an error, so callers unwrap each term with PY_TRY before collecting it.
Num fsum(std::vector<py::Value> values) { return py::fsum(py::Value::from_list(std::move(values))); }

}  // namespace procedures
