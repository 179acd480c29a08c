// Fuzz target of the number-text readers: float() and int() of any string
// and the float text reader give a number or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/numbers.h"
#include "runtime/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)py::parse_float(text);
  const py::Value s = py::Value::from_str(text);
  (void)py::float_(s);
  (void)py::int_(s);
  return 0;
}
