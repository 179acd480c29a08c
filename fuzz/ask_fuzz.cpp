// Fuzz target of the question reader and the capability search on the
// built-in model: any question gets an answer value and any query a JSON
// list, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/entries.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)json::write(ask::ask(text));
  fuzzcheck::expect_json("ask_fuzz", ask::search(text, 8));
  return 0;
}
