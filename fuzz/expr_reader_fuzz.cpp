// Fuzz target of the expression text reader: any bytes in, an expression or
// one of the reader's one-line messages out; never a crash, a hang or memory
// without bound. Built with libFuzzer when the compiler offers it (see
// CMakeLists.txt), else linked with replay_main.cpp, which runs the seed
// corpus as a test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pysym/symparse.h"
#include "sym/expr.h"

namespace {

// The reader's messages begin with one of these.
constexpr std::string_view kMessageStarts[] = {
    "the expression is missing or too long",
    "cannot read the expression ",
    "the expression is too complex",
    "the expression is undefined",
    "unknown name ",
    "division by zero in the expression",
    "exponents are limited to 64 in size",
    "unsupported syntax in ",
};

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "expr_reader_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // 400 characters of at most four bytes each: longer inputs only test the
  // length limit again.
  if (size > 1600) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  symparse::ReadResult r = symparse::read_expression(text);
  if (r.ok()) {
    if (sym::Expr::is_undefined(r.value())) fail("an undefined expression was read", text);
    (void)sym::Expr::print(r.value());
    return 0;
  }
  const std::string& m = r.error();
  if (m.find('\n') != std::string::npos) fail("a message of more than one line", m);
  for (std::string_view start : kMessageStarts)
    if (m.rfind(start, 0) == 0) return 0;
  fail("a message the reader does not give", m);
}
