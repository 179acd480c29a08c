// The runtime's error value and the result type of every runtime operation,
// beneath the numbers and the algebra, whose failures are runtime errors too.
// Failures travel as values: an operation returns either its result or a
// RuntimeError, and callers pass the error up unchanged with PY_TRY.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result/result.h"

namespace py {

// Order matters: debug names and kind tests follow it.
enum class ErrKind : uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

const char* err_kind_name(ErrKind k);
// Whether errors of this kind carry a message text.
inline bool err_kind_has_text(ErrKind k) {
  return k != ErrKind::ZeroDivision && k != ErrKind::Overflow && k != ErrKind::Index;
}

struct RuntimeError {
  ErrKind kind = ErrKind::Other;
  std::string message;  // empty for ZeroDivision, Overflow and Index

  // Type("object is not callable"); ZeroDivision.
  std::string debug() const;
  // The multi-line form: Type(\n    "text",\n)
  std::string debug_pretty() const;
  bool operator==(const RuntimeError&) const = default;
};

RuntimeError value_error(std::string msg);
RuntimeError type_error(std::string msg);
RuntimeError key_error(std::string msg);
RuntimeError unsupported(std::string msg);
RuntimeError other_error(std::string msg);
RuntimeError zero_division();
RuntimeError overflow_error();
RuntimeError index_error();

// Replaces the first "{}" of a message template.
std::string fmt1(std::string_view tmpl, std::string_view arg);
// Type "unsupported operand for {}" with the operator's text.
RuntimeError unsupported_operand(std::string_view op);

using Unit = result::Done;

// A value or an error, nothing else. A function that may also decline (the
// operators' delegates, the format presentations) returns
// std::optional<PyResult<T>>, nothing meaning "try the next rule".
template <class T>
using PyResult = result::Result<T, RuntimeError>;

using Status = PyResult<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace py

#define PY_CAT2_(a, b) a##b
#define PY_CAT_(a, b) PY_CAT2_(a, b)

// PY_TRY(auto x, expr): binds the success of `expr` or returns its error.
#define PY_TRY(lhs, expr)                                       \
  auto PY_CAT_(py_try_, __LINE__) = (expr);                     \
  if (!PY_CAT_(py_try_, __LINE__).ok())                         \
    return PY_CAT_(py_try_, __LINE__).take_error();             \
  lhs = PY_CAT_(py_try_, __LINE__).take()

// PY_CHECK(expr): returns the error of `expr`, ignores its success.
#define PY_CHECK(expr)                                          \
  do {                                                          \
    auto py_check_r_ = (expr);                                  \
    if (!py_check_r_.ok()) return py_check_r_.take_error();     \
  } while (0)
