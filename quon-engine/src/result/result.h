// The one result type of every layer: a value, or the error that stopped it,
// and nothing else. Failures travel as values and are never thrown. Each
// layer names its own error type (the runtime's RuntimeError, a message
// text, an input-reading error); what a caller may do on failure is that
// layer's business, not this header's.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace result {

// The success of an operation that has no value of its own.
struct Done {
  bool operator==(const Done&) const = default;
};

template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "a value and an error of one type could not be told apart");

 public:
  Result(const T& v) : v_(std::in_place_index<0>, v) {}             // NOLINT: implicit by design
  Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}        // NOLINT
  Result(const E& e) : v_(std::in_place_index<1>, e) {}             // NOLINT
  Result(E&& e) : v_(std::in_place_index<1>, std::move(e)) {}        // NOLINT

  bool ok() const { return v_.index() == 0; }
  bool is_error() const { return v_.index() == 1; }

  T& value() & {
    assert(ok());
    return *std::get_if<0>(&v_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&v_);
  }
  T take() {
    assert(ok());
    return std::move(*std::get_if<0>(&v_));
  }
  const E& error() const {
    assert(is_error());
    return *std::get_if<1>(&v_);
  }
  E take_error() {
    assert(is_error());
    return std::move(*std::get_if<1>(&v_));
  }

 private:
  std::variant<T, E> v_;
};

}  // namespace result
