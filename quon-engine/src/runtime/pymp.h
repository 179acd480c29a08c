// The thread's working precision, set by context name and restored by a
// guard, and numeric integration of a runtime function of one real variable
// over a path of points: tanh-sinh on finite intervals, adaptive
// Gauss-Kronrod (15 points) after a change of variable on intervals with an
// infinite end. All arithmetic is in doubles on complex values; the working
// precision (held in pympf.h) only sets the accuracy aimed for and the number of levels allowed.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/pympf.h"
#include "runtime/value.h"

namespace pymp {

// A complex double: integrands may return a Complex.
struct Cplx {
  double re = 0.0;
  double im = 0.0;
};

// The estimate of an adaptive rule and its error figure.
struct Estimate {
  Cplx value;
  double error = 0.0;
};

// What the finite-interval rule aims for at a working precision of p bits.
struct QuadSettings {
  double bits = 53;      // p itself, also the floor (in digits) of the error estimate
  double eps = 0;        // 2^(-p-2): an error at or below it ends refinement
  double tiny = 0;       // 2^(-p-10): nodes this close to an end (relative) are not used
  int max_level = 6;     // trunc(4 + max(0, log2(p / 30))) + 2
};
QuadSettings quad_settings(uint64_t p);

// The integral of f from the first point to the last, interval by interval:
// a Float, or a Complex when the imaginary part is not zero.
py::PyResult<py::Value> quad(const py::Value& f, const py::Value& points);
py::PyResult<py::Value> quad_sum(const py::Value& f, const py::Value& points);

// f(x) as a complex number; f must be a Function.
py::PyResult<Cplx> call_integrand(const py::Value& f, double x);
// As call_integrand inside (a, b); at a node that rounded onto an end or
// beyond it, an error or a non-finite value counts as 0.
py::PyResult<Cplx> call_integrand_guarded(const py::Value& f, double x, double a, double b);

// One finite interval by the level-doubling tanh-sinh rule.
py::PyResult<Cplx> tanh_sinh(const py::Value& f, double a, double b, const QuadSettings& s);

// A transformed integrand of the adaptive rule.
using RealFn = std::function<py::PyResult<Cplx>(double)>;

py::PyResult<Estimate> quad_infinite(const py::Value& f, double a, double b);
py::PyResult<Estimate> quad_adaptive(const RealFn& g, double a, double b);
py::PyResult<Estimate> gauss_kronrod_15(const RealFn& g, double a, double b);

}  // namespace pymp
