// The value that procedures compute with: a runtime value, or the first
// error met on the way to it. Its operators and math helpers call the
// runtime's own (py::mul, py::truediv, py::add, py::sub, py::neg, py::pow,
// py::abs, pymath::call, py::min_max), so a formula keeps the reference
// arithmetic, its operation count (py_budget.h) and its first error. It does
// not own the checks (checks.h) or the output helpers (output.h).
//
// An expression such as `v * v / (2 * a)` is only a description until it
// becomes a Num; then its steps run left to right, depth first, each once,
// and the first step that fails ends it: the order is that of the formula as
// written, whatever order C++ gives to operands. An int literal is the
// runtime's Int, a double literal its Float. A Num that failed passes its
// error on through every later step without running it; outputs() answers
// the first failed value of its list, so list the outputs in the order
// their steps ran when two independent steps could fail differently.
//
// Adding a procedure: declare it in its topic's header with one Num per
// input of its capability, in the data's order (inputs and defaults live in
// transportation/data/topics/*.json, which generate the dispatch table),
// bind its key in dispatch.cpp's kBindings (a wrong parameter count does
// not compile), and write each formula step for step in the grouping of the
// model's reference arithmetic. Once bound, the compute tests require its
// capability's example to solve.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_value.h"

namespace procedures {

class Num;

namespace formula {

enum class Op : uint8_t { Add, Sub, Mul, Div, Pow };

// A step not yet run.
template <class T>
concept Step = requires(const T& s) {
  { s.eval() } -> std::same_as<Num>;
};

// What an operator accepts: a Num, a step, a runtime value or a literal.
template <class T>
concept Operand = Step<T> || std::same_as<T, Num> || std::same_as<T, py::Value> || std::same_as<T, int> ||
                  std::same_as<T, double>;

template <class T>
concept Literal = std::same_as<T, int> || std::same_as<T, double>;

// Not two plain literals, whose arithmetic stays C++'s own.
template <class L, class R>
concept Operands = Operand<L> && Operand<R> && !(Literal<L> && Literal<R>);

// The steps hold their operands by value: Nums share their runtime value, so
// a copy is cheap, and no step refers to a temporary.
template <class L, class R>
struct BinaryStep {
  Op op;
  L l;
  R r;
  Num eval() const;
};

template <class A>
struct CallStep {  // a math function called by name
  std::string_view name;
  A a;
  Num eval() const;
};

template <class A>
struct NegStep {
  A a;
  Num eval() const;
};

template <class A, class B>
struct MaxStep {  // max(a, b), the first of two equals, as the runtime gives it
  A a;
  B b;
  Num eval() const;
};

template <class A, class B>
struct MinStep {  // min(a, b), the first of two equals
  A a;
  B b;
  Num eval() const;
};

template <class A>
struct AbsStep {  // the runtime's abs: a magnitude, or a complex modulus
  A a;
  Num eval() const;
};

}  // namespace formula

class Num {
 public:
  Num() = default;  // None
  Num(py::Value v) : r_(std::move(v)) {}
  Num(py::PyResult<py::Value> r) : r_(std::move(r)) {}
  Num(py::RuntimeError e) : r_(std::move(e)) {}
  Num(int i) : r_(py::Value::from_int(i)) {}
  Num(double x) : r_(py::Value::from_float(x)) {}
  template <formula::Step S>
  Num(const S& step) : Num(step.eval()) {}

  // So PY_TRY(Value x, num) takes the value or returns the error.
  bool ok() const { return r_.ok(); }
  bool is_error() const { return r_.is_error(); }
  const py::Value& value() const { return r_.value(); }
  const py::RuntimeError& error() const { return r_.error(); }
  py::Value take() { return r_.take(); }
  py::RuntimeError take_error() { return r_.take_error(); }
  const py::PyResult<py::Value>& result() const { return r_; }

  // The runtime's `x is None` (false for an error).
  bool is_none() const { return r_.ok() && r_.value().is_none(); }

 private:
  py::PyResult<py::Value> r_{py::Value()};
};

namespace formula {

// An operand as a Num: run when it is a step, wrapped when it is a value.
template <Operand T>
Num num_of(const T& x) {
  if constexpr (Step<T>) {
    return x.eval();
  } else {
    return Num(x);
  }
}

// The runtime operations on operands already run; an operand's error passes
// on without running anything.
Num apply(Op op, const Num& l, const Num& r);
Num call(std::string_view name, const Num& a);
Num negate(const Num& a);
Num max_of(const Num& a, const Num& b);
Num min_of(const Num& a, const Num& b);
Num absolute(const Num& a);
py::PyResult<bool> less(const Num& l, const Num& r, bool or_equal);

template <class L, class R>
Num BinaryStep<L, R>::eval() const {
  Num left = num_of(l);
  if (!left.ok()) return left;
  return apply(op, left, num_of(r));
}

template <class A>
Num CallStep<A>::eval() const {
  return call(name, num_of(a));
}

template <class A>
Num NegStep<A>::eval() const {
  return negate(num_of(a));
}

template <class A, class B>
Num MaxStep<A, B>::eval() const {
  Num first = num_of(a);
  if (!first.ok()) return first;
  return max_of(first, num_of(b));
}

template <class A, class B>
Num MinStep<A, B>::eval() const {
  Num first = num_of(a);
  if (!first.ok()) return first;
  return min_of(first, num_of(b));
}

template <class A>
Num AbsStep<A>::eval() const {
  return absolute(num_of(a));
}

}  // namespace formula

template <class L, class R>
  requires formula::Operands<L, R>
formula::BinaryStep<L, R> operator+(L l, R r) {
  return {formula::Op::Add, std::move(l), std::move(r)};
}
template <class L, class R>
  requires formula::Operands<L, R>
formula::BinaryStep<L, R> operator-(L l, R r) {
  return {formula::Op::Sub, std::move(l), std::move(r)};
}
template <class L, class R>
  requires formula::Operands<L, R>
formula::BinaryStep<L, R> operator*(L l, R r) {
  return {formula::Op::Mul, std::move(l), std::move(r)};
}
template <class L, class R>
  requires formula::Operands<L, R>
formula::BinaryStep<L, R> operator/(L l, R r) {
  return {formula::Op::Div, std::move(l), std::move(r)};
}
template <class A>
  requires formula::Step<A> || std::same_as<A, Num>
formula::NegStep<A> operator-(A a) {
  return {std::move(a)};
}

// x ** y.
template <class L, class R>
  requires formula::Operands<L, R>
formula::BinaryStep<L, R> pow(L x, R y) {
  return {formula::Op::Pow, std::move(x), std::move(y)};
}

// max(a, b) of the runtime: a when b is not greater.
template <class A, class B>
  requires formula::Operands<A, B>
formula::MaxStep<A, B> max(A a, B b) {
  return {std::move(a), std::move(b)};
}

// min(a, b) of the runtime: a when b is not smaller.
template <class A, class B>
  requires formula::Operands<A, B>
formula::MinStep<A, B> min(A a, B b) {
  return {std::move(a), std::move(b)};
}

// abs(x), of a value (not of a plain literal, whose abs stays C++'s).
template <formula::Operand A>
  requires(!formula::Literal<A>)
formula::AbsStep<A> abs(A x) {
  return {std::move(x)};
}

// The math module's functions, by name.
template <formula::Operand A>
formula::CallStep<A> math(std::string_view name, A x) {
  return {name, std::move(x)};
}
template <formula::Operand A>
formula::CallStep<A> sqrt(A x) {
  return math("sqrt", std::move(x));
}
template <formula::Operand A>
formula::CallStep<A> exp(A x) {
  return math("exp", std::move(x));
}
template <formula::Operand A>
formula::CallStep<A> log(A x) {
  return math("log", std::move(x));
}

// fsum() of the values: the exactly rounded sum, in any order.
Num fsum(std::vector<py::Value> values);

// The runtime's `<` and `<=`, run at once, left operand first: the truth to
// branch on, or the first error (PY_TRY(bool stops, 0 < dec)).
template <class L, class R>
  requires formula::Operands<L, R>
py::PyResult<bool> operator<(const L& l, const R& r) {
  Num left = formula::num_of(l);
  if (!left.ok()) return left.error();
  return formula::less(left, formula::num_of(r), false);
}
template <class L, class R>
  requires formula::Operands<L, R>
py::PyResult<bool> operator<=(const L& l, const R& r) {
  Num left = formula::num_of(l);
  if (!left.ok()) return left.error();
  return formula::less(left, formula::num_of(r), true);
}

// `first and second`, the runtime's `and` on two comparisons, as a range
// test writes it: `second` (a callable giving the other comparison) runs only
// when the first holds; the first error ends it.
template <class Second>
py::PyResult<bool> both(py::PyResult<bool> first, Second second) {
  if (!first.ok() || !first.value()) return first;
  return second();
}

}  // namespace procedures
