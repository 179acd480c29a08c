// Fuzz target of the compute entry on the built-in model: any request text
// gets one JSON answer (results or a message), never a crash or a hang; and
// a request that the entry reads straight from its text reads the same
// through the JSON tree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/compute.h"
#include "fuzz_check.h"
#include "lib/entries.h"

namespace {

void expect_same_reading(std::string_view text) {
  const std::optional<engine::RequestParts> plain = engine::read_plain_request(text);
  if (!plain) return;
  json::ParseError err;
  const std::optional<json::Value> tree = json::parse(text, &err);
  if (!tree || engine::repeated_member(*tree)) {
    fuzzcheck::fail("compute_fuzz", "the plain reading takes a request the JSON reader refuses", text);
  }
  if (!engine::same_parts(*plain, engine::request_parts(*tree))) {
    fuzzcheck::fail("compute_fuzz", "the plain reading and the JSON tree read a request apart", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  expect_same_reading(text);
  fuzzcheck::expect_json("compute_fuzz", engine::compute_json(text));
  return 0;
}
