// The depth bound shared by the recursive walks over values: equality and
// the value order, str and repr (and the error texts and presentations built
// on them), and the JSON exchange (exchange/values.h). It owns the bound
// and its error, not the walks.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace py {

// Containers can hold themselves or be nested far deeper than a thread's
// stack allows a walk to follow; past this many levels a walk stops.
inline constexpr int kMaxNesting = 1000;

// One level of a walk into a container. `ok` is false past the bound. Every
// walk on the thread counts on one depth, so a walk started inside another
// (a dict key's text inside the JSON bridge) shares the bound.
class NestingGuard {
 public:
  NestingGuard() : ok(++depth() <= kMaxNesting) {}
  ~NestingGuard() { --depth(); }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  const bool ok;

 private:
  static int& depth() {
    static thread_local int d = 0;
    return d;
  }
};

// The error of a walk that went past the bound, `during` saying what it was
// doing ("in comparison", "while encoding a JSON object").
inline RuntimeError recursion_error(std::string_view during) {
  return other_error("RecursionError: maximum recursion depth exceeded " + std::string(during));
}

}  // namespace py
