// Fuzz target of the JSON reader: any bytes give a value or a parse error;
// a value read writes back to a text that reads as the same value; the
// bounded reading of texts from outside (lists of numbers held as their
// texts) reads the same text as the same value, or fails with the same
// error.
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
  json::ParseError bounded_err;
  bool cut = false;
  const auto bounded = json::parse_bounded(text, &bounded_err, SIZE_MAX, cut);
  const bool alike = v ? bounded && *bounded == *v && json::write(*bounded) == json::write(*v) &&
                             bounded->items().size() == v->items().size()
                       : !bounded && bounded_err.to_string() == err.to_string();
  if (!alike) fuzzcheck::fail("json_fuzz", "the bounded reading differs from the full one", text);
  if (!v) return 0;
  const std::string once = json::write(*v);
  const auto again = json::parse(once, &err);
  if (!again) fuzzcheck::fail("json_fuzz", "a written value does not read back", once);
  if (json::write(*again) != once) fuzzcheck::fail("json_fuzz", "a value changes when written twice", once);
  return 0;
}
