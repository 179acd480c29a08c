// The value that procedures compute with: a runtime value, or the first
// error met on the way to it. Its operators and math helpers call the
// runtime's own (py::mul, py::truediv, py::add, py::sub, py::neg, py::pow,
// py::abs, pymath::call, py::min_max), so a formula keeps the reference
// arithmetic, its operation count (core/budget.h) and its first error. It does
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
// A description names the Nums it reads (it copies no Num), so it becomes a
// Num in the statement that writes it: a description kept in a variable
// does not compile, and a function or lambda that computes one returns Num.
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
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/budget.h"
#include "runtime/plain_arith.h"
#include "runtime/value.h"

namespace procedures {

class Num;

// A named Num as an operand. It lives beside Num, so that the operators of
// a step made of named Nums are found from any namespace.
struct NumRef {
  const Num* p;
};

namespace formula {

enum class Op : uint8_t { Add, Sub, Mul, Div, Pow };

// A step not yet run.
template <class T>
concept Step = requires(const T& s) {
  { s.eval() } -> std::same_as<Num>;
};

// What a step holds: a named Num, a Num, a step, a runtime value or a
// literal.
template <class T>
concept Operand = Step<T> || std::same_as<T, Num> || std::same_as<T, NumRef> || std::same_as<T, py::Value> ||
                  std::same_as<T, int> || std::same_as<T, double>;

template <class T>
concept Literal = std::same_as<T, int> || std::same_as<T, double>;

// What an operator accepts, as passed (T&&): an operand, a step only as the
// temporary that an operator just made.
template <class T>
concept Arg = Operand<std::remove_cvref_t<T>> && !(Step<std::remove_cvref_t<T>> && std::is_lvalue_reference_v<T>);

// Not two plain literals, whose arithmetic stays C++'s own.
template <class L, class R>
concept Args = Arg<L> && Arg<R> && !(Literal<std::remove_cvref_t<L>> && Literal<std::remove_cvref_t<R>>);

// How a step holds an argument passed as T&&: a named Num by reference
// (the step runs before the statement ends, while the Num lives), anything
// else by value.
template <class T>
struct Held {
  using type = std::remove_cvref_t<T>;
  static type hold(T&& x) { return std::forward<T>(x); }
};
template <class T>
  requires std::same_as<std::remove_cvref_t<T>, Num> && std::is_lvalue_reference_v<T>
struct Held<T> {
  using type = NumRef;
  static type hold(const Num& x) { return {&x}; }
};
template <class T>
using held_t = typename Held<T>::type;
template <class T>
held_t<T> hold(T&& x) {
  return Held<T>::hold(std::forward<T>(x));
}

// The operation is part of the type, so that each step compiles to its own
// operator.
template <Op op, class L, class R>
struct BinaryStep {
  static constexpr Op kOp = op;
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
  Num(py::Value v) : v_(std::move(v)) {}
  Num(py::PyResult<py::Value> r) {
    if (r.ok()) [[likely]] {
      v_ = r.take();
    } else {
      err_ = boxed(r.take_error());
    }
  }
  Num(py::RuntimeError e) : err_(boxed(std::move(e))) {}
  Num(int i) : v_(py::Value::from_int(i)) {}
  Num(double x) : v_(py::Value::from_float(x)) {}
  // Runs a step: only the temporary an operator made (see the top).
  template <class S>
    requires formula::Step<std::remove_cvref_t<S>> && (!std::is_lvalue_reference_v<S>)
  Num(S&& step) : Num(step.eval()) {}

  Num(const Num& o) : v_(o.v_), err_(o.err_ ? copied(*o.err_) : nullptr) {}
  Num(Num&&) noexcept = default;
  Num& operator=(const Num& o) {
    Num t(o);
    return *this = std::move(t);
  }
  Num& operator=(Num&&) noexcept = default;
  ~Num() = default;

  // So PY_TRY(Value x, num) takes the value or returns the error.
  bool ok() const { return !err_; }
  bool is_error() const { return static_cast<bool>(err_); }
  const py::Value& value() const { return v_; }
  const py::RuntimeError& error() const { return *err_; }
  py::Value take() { return std::move(v_); }
  py::RuntimeError take_error() { return std::move(*err_); }
  // The value or the error, as the runtime's result type.
  py::PyResult<py::Value> result() const {
    if (err_) [[unlikely]]
      return *err_;
    return v_;
  }

  // The runtime's `x is None` (false for an error).
  bool is_none() const { return ok() && v_.is_none(); }

 private:
  // The error lives apart from the value, so that a Num that holds a number
  // (nearly every one) is copied, moved and freed as its value alone.
  struct FreeError {
    void operator()(py::RuntimeError* e) const;
  };
  using ErrorBox = std::unique_ptr<py::RuntimeError, FreeError>;
  static ErrorBox boxed(py::RuntimeError e);
  static ErrorBox copied(const py::RuntimeError& e);

  py::Value v_;   // None while err_ is set
  ErrorBox err_;  // set when a step failed
};

namespace formula {

// An operand as a Num: run when it is a step, the Num itself when it is
// one or names one (bind the answer to a const reference), wrapped when it
// is a value.
template <Operand T>
inline decltype(auto) num_of(const T& x) {
  if constexpr (Step<T>) {
    return x.eval();
  } else if constexpr (std::same_as<T, Num>) {
    return (x);
  } else if constexpr (std::same_as<T, NumRef>) {
    return static_cast<const Num&>(*x.p);
  } else {
    return Num(x);
  }
}

// The runtime operations on operands already run; an operand's error passes
// on without running anything.
Num power(const Num& l, const Num& r);
Num call(std::string_view name, const Num& a);
Num negate(const Num& a);
Num max_of(const Num& a, const Num& b);
Num min_of(const Num& a, const Num& b);
Num absolute(const Num& a);
py::PyResult<bool> less(const Num& l, const Num& r, bool or_equal);

// The slow ends of arith below, out of line: an operand's error passed on,
// the work limit, and a pair that is not plain.
Num first_error(const Num& l, const Num& r);
Num work_limit();
Num rest(Op op, const py::Value& l, const py::Value& r);

template <Op op>
  requires(op != Op::Pow)
inline bool plain_op(py::Plain a, py::Plain b, py::Plain& out) {
  if constexpr (op == Op::Mul) {
    return py::plain_mul(a, b, out);
  } else if constexpr (op == Op::Div) {
    return py::plain_truediv(a, b, out);
  } else if constexpr (op == Op::Add) {
    return py::plain_add(a, b, out);
  } else {
    return py::plain_sub(a, b, out);
  }
}

// One operator on operands already run, as the runtime's operator does it:
// the operands' errors first (no charge), the charge, the plain pair inline
// and every other pair through the operator's rule sequence.
template <Op op>
inline Num arith(const Num& l, const Num& r) {
  if constexpr (op == Op::Pow) {
    return power(l, r);
  } else {
    if (!l.ok() || !r.ok()) [[unlikely]]
      return first_error(l, r);
    if (!py::charge_ok()) [[unlikely]]
      return work_limit();
    py::Plain x, y, out;
    if (py::plain_of(l.value(), x) && py::plain_of(r.value(), y) && plain_op<op>(x, y, out)) [[likely]]
      return Num(out.value());
    return rest(op, l.value(), r.value());
  }
}

// The operators a step can run whole in plain numbers: a tree of `*`, `/`,
// `+` and `-` over Nums, values and literals. 0 for a leaf, -1 for a step
// of any other kind (a call, a power, ...).
template <class T>
inline constexpr int kPlainOps = Literal<T> || std::same_as<T, Num> || std::same_as<T, NumRef> ||
                                         std::same_as<T, py::Value>
                                     ? 0
                                     : -1;
template <Op op, class L, class R>
inline constexpr int kPlainOps<BinaryStep<op, L, R>> =
    op != Op::Pow && kPlainOps<L> >= 0 && kPlainOps<R> >= 0 ? 1 + kPlainOps<L> + kPlainOps<R> : -1;

// Runs such a tree in plain numbers: true with its result, or false as soon
// as an operand is not a plain number (or failed), two Ints overflow or a
// divisor is zero. Reading operands has no effect, so a false answer leaves
// nothing behind and the step runs again operator by operator.
template <class T>
inline bool plain_eval(const T& x, py::Plain& out) {
  if constexpr (std::same_as<T, int>) {
    out = py::Plain::of_int(x);
    return true;
  } else if constexpr (std::same_as<T, double>) {
    out = py::Plain::of_float(x);
    return true;
  } else if constexpr (std::same_as<T, py::Value>) {
    return py::plain_of(x, out);
  } else if constexpr (std::same_as<T, Num>) {
    return x.ok() && py::plain_of(x.value(), out);
  } else if constexpr (std::same_as<T, NumRef>) {
    return plain_eval(*x.p, out);
  } else {
    py::Plain a, b;
    return plain_eval(x.l, a) && plain_eval(x.r, b) && plain_op<T::kOp>(a, b, out);
  }
}

// A tree of plain operators runs whole, its operators charged together
// (each operator would charge once, with nothing else charged between
// them); any other step, or a tree that meets something not plain or the
// limit, runs operator by operator.
template <Op op, class L, class R>
inline Num BinaryStep<op, L, R>::eval() const {
  constexpr int ops = kPlainOps<BinaryStep>;
  if constexpr (ops > 0) {
    py::Plain p;
    if (plain_eval(*this, p) && py::charge_all_ok(ops)) [[likely]]
      return Num(p.value());
  }
  const Num& left = num_of(l);
  if (!left.ok()) [[unlikely]]
    return left;
  return arith<op>(left, num_of(r));
}

template <class A>
inline Num CallStep<A>::eval() const {
  return call(name, num_of(a));
}

template <class A>
inline Num NegStep<A>::eval() const {
  return negate(num_of(a));
}

template <class A, class B>
inline Num MaxStep<A, B>::eval() const {
  const Num& first = num_of(a);
  if (!first.ok()) return first;
  return max_of(first, num_of(b));
}

template <class A, class B>
inline Num MinStep<A, B>::eval() const {
  const Num& first = num_of(a);
  if (!first.ok()) return first;
  return min_of(first, num_of(b));
}

template <class A>
inline Num AbsStep<A>::eval() const {
  return absolute(num_of(a));
}

template <Op op, class L, class R>
inline BinaryStep<op, held_t<L>, held_t<R>> binary(L&& l, R&& r) {
  return {hold(std::forward<L>(l)), hold(std::forward<R>(r))};
}

}  // namespace formula

template <class L, class R>
  requires formula::Args<L, R>
auto operator+(L&& l, R&& r) {
  return formula::binary<formula::Op::Add>(std::forward<L>(l), std::forward<R>(r));
}
template <class L, class R>
  requires formula::Args<L, R>
auto operator-(L&& l, R&& r) {
  return formula::binary<formula::Op::Sub>(std::forward<L>(l), std::forward<R>(r));
}
template <class L, class R>
  requires formula::Args<L, R>
auto operator*(L&& l, R&& r) {
  return formula::binary<formula::Op::Mul>(std::forward<L>(l), std::forward<R>(r));
}
template <class L, class R>
  requires formula::Args<L, R>
auto operator/(L&& l, R&& r) {
  return formula::binary<formula::Op::Div>(std::forward<L>(l), std::forward<R>(r));
}
template <class A>
  requires formula::Arg<A> && (formula::Step<std::remove_cvref_t<A>> || std::same_as<std::remove_cvref_t<A>, Num>)
formula::NegStep<formula::held_t<A>> operator-(A&& a) {
  return {formula::hold(std::forward<A>(a))};
}

// x ** y.
template <class L, class R>
  requires formula::Args<L, R>
auto pow(L&& x, R&& y) {
  return formula::binary<formula::Op::Pow>(std::forward<L>(x), std::forward<R>(y));
}

// max(a, b) of the runtime: a when b is not greater.
template <class A, class B>
  requires formula::Args<A, B>
formula::MaxStep<formula::held_t<A>, formula::held_t<B>> max(A&& a, B&& b) {
  return {formula::hold(std::forward<A>(a)), formula::hold(std::forward<B>(b))};
}

// min(a, b) of the runtime: a when b is not smaller.
template <class A, class B>
  requires formula::Args<A, B>
formula::MinStep<formula::held_t<A>, formula::held_t<B>> min(A&& a, B&& b) {
  return {formula::hold(std::forward<A>(a)), formula::hold(std::forward<B>(b))};
}

// abs(x), of a value (not of a plain literal, whose abs stays C++'s). It
// takes its operand by value, so that a procedure's own abs of a const Num&
// stays the better match for it.
template <formula::Operand A>
  requires(!formula::Literal<A>)
formula::AbsStep<A> abs(A x) {
  return {std::move(x)};
}

// The math module's functions, by name.
template <class A>
  requires formula::Arg<A>
formula::CallStep<formula::held_t<A>> math(std::string_view name, A&& x) {
  return {name, formula::hold(std::forward<A>(x))};
}
template <class A>
  requires formula::Arg<A>
auto sqrt(A&& x) {
  return math("sqrt", std::forward<A>(x));
}
template <class A>
  requires formula::Arg<A>
auto exp(A&& x) {
  return math("exp", std::forward<A>(x));
}
template <class A>
  requires formula::Arg<A>
auto log(A&& x) {
  return math("log", std::forward<A>(x));
}

// fsum() of the values: the exactly rounded sum, in any order.
Num fsum(std::vector<py::Value> values);

// The runtime's `<` and `<=`, run at once, left operand first: the truth to
// branch on, or the first error (PY_TRY(bool stops, 0 < dec)).
template <class L, class R>
  requires formula::Args<L, R>
py::PyResult<bool> operator<(L&& l, R&& r) {
  const Num& left = formula::num_of(l);
  if (!left.ok()) return left.error();
  return formula::less(left, formula::num_of(r), false);
}
template <class L, class R>
  requires formula::Args<L, R>
py::PyResult<bool> operator<=(L&& l, R&& r) {
  const Num& left = formula::num_of(l);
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
