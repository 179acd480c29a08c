// Fuzz target of the regular-expression compiler and matcher: the first byte
// chooses the flags, the rest up to a NUL is the pattern and after it the
// subject. Any pattern compiles or gives an error; a compiled one searches
// any subject without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/pyre.h"
#include "runtime/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1024) return 0;
  // Every flag bit, the unsupported ones too: they must be refused cleanly.
  const uint64_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view pattern = rest, subject = "Ostrel 12.5 km/h, queue 3";
  if (const size_t nul = rest.find('\0'); nul != std::string_view::npos) {
    pattern = rest.substr(0, nul);
    subject = rest.substr(nul + 1);
  }
  auto compiled = pyre::compile(pattern, flags);
  if (!compiled.ok()) return 0;
  const py::Value s = py::Value::from_str(subject);
  (void)pyre::search(*compiled.value().get(), "search", s, 0);
  (void)pyre::captures_all(*compiled.value().get(), subject);
  return 0;
}
