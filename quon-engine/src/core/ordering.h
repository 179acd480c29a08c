// The three-way answer of the value order and the expression order.
#pragma once

#include <cstdint>

namespace py {
enum class Ordering : int8_t { Less = -1, Equal = 0, Greater = 1 };
inline Ordering ordering_of(int c) { return c < 0 ? Ordering::Less : (c > 0 ? Ordering::Greater : Ordering::Equal); }
}  // namespace py
