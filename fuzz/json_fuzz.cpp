// Fuzz target of the JSON reader: any bytes give a value or a parse error;
// a value read writes back to a text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json::ParseError err;
  const auto v = json::parse(text, &err);
  if (!v) return 0;
  const std::string once = json::write(*v);
  const auto again = json::parse(once, &err);
  if (!again) fuzzcheck::fail("json_fuzz", "a written value does not read back", once);
  if (json::write(*again) != once) fuzzcheck::fail("json_fuzz", "a value changes when written twice", once);
  return 0;
}
