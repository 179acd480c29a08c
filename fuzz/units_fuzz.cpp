// Fuzz target of the unit readers: any text gives a unit or a message, never
// a crash or a hang, as the reader's own symbols and as units are written
// for a quantity (the written table, other letter cases, gravities). The
// message quotes the text as given, line breaks too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "units/units.h"
#include "units/written.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)units::parse_unit(text);
  (void)units::read_written(text);
  (void)units::read_written(text, &units::acceleration_dims());
  return 0;
}
