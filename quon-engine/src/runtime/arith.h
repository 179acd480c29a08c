// The runtime's arithmetic operators: `*`, `/`, `+`, `-`, unary minus, abs(),
// complex(), `+=` and `**`. Each two-operand operator tries a fixed sequence
// of rules (big floats, symbolic, exact integers, complex, fractions,
// doubles, sequences) until one applies.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "num/bigint.h"
#include "runtime/value.h"

namespace py {

PyResult<Value> mul(const Value& a, const Value& b);
PyResult<Value> truediv(const Value& a, const Value& b);
PyResult<Value> add(const Value& a, const Value& b);
PyResult<Value> sub(const Value& a, const Value& b);
PyResult<Value> neg(const Value& a);
PyResult<Value> abs(const Value& a);
// complex(re, im) with its two arguments.
PyResult<Value> complex(const Value& re, const Value& im);
// a += b: extends a List in place, else a + b.
PyResult<Value> iadd(const Value& a, const Value& b);
// a ** b
PyResult<Value> pow(const Value& a, const Value& b);

// Rules M and S of the two-operand operators: the big-float delegate, then
// the symbolic one. Nothing when neither answers for the pair.
std::optional<PyResult<Value>> try_delegates(const Value& a, const Value& b, std::string_view op);

// Operand pairs shared by the rules; nothing when the rule does not apply.
std::optional<std::pair<num::BigInt, num::BigInt>> bigint_pair(const Value& a, const Value& b);
std::optional<std::pair<num::Fraction, num::Fraction>> fraction_pair(const Value& a, const Value& b);
std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>> complex_pair(const Value& a,
                                                                                           const Value& b);
// A Fraction with a Float: both as Floats, or the Fraction's conversion error.
std::optional<PyResult<std::pair<Value, Value>>> fraction_float_pair(const Value& a, const Value& b);

}  // namespace py

namespace num {
// The power of two doubles: a Float, a Complex or an error.
py::PyResult<py::Value> float_pow(double x, double y);
// The power of two complex numbers.
py::PyResult<py::Value> complex_pow(std::pair<double, double> base, std::pair<double, double> exp);
// The modulus of a complex number, compensated; Overflow from finite parts.
py::PyResult<double> vector_norm2(double re, double im);
// An exact integer to a non-negative power, with the size cap.
py::PyResult<py::Value> bigint_pow_checked(const BigInt& base, uint64_t n);
// An exact Fraction power with the exponent bound.
py::PyResult<py::Value> fraction_pow_i64(const Fraction& f, int64_t n);
}  // namespace num
