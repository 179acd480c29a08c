// Fuzz target of the figure entry on the built-in model: any request text
// gets one JSON answer (figures or a message), never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/entries.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzcheck::expect_json("figures_fuzz", figures::figures_json(text));
  return 0;
}
