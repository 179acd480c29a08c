// What every fuzz target shares: the abort that libFuzzer reports as a
// finding, the check that an entry's answer is well-formed JSON and the test
// that a text is well-formed UTF-8. It owns no entry of its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "json/json.h"
#include "text/utf8.h"

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* target, const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %s: %.*s\n", target, what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// An entry answers every request, good or bad, with one JSON text.
inline void expect_json(const char* target, std::string_view answer) {
  json::ParseError err;
  if (!json::parse(answer, &err)) fail(target, "an answer that is not JSON", answer);
}

// Whether every byte of `s` belongs to a well-formed UTF-8 sequence.
inline bool is_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = text::utf8_sequence_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace fuzzcheck
