// Fuzz target of the runtime's format(value, spec): the first byte chooses
// the value (integers small and huge, doubles ordinary and extreme,
// fractions, texts, a boolean, a complex number), the rest is the spec.
// Any spec gives a text or an error with its reason, never a crash or a
// text without bound; the text of a UTF-8 spec is UTF-8, and every text is
// at least as wide as the spec asks.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "fuzz_check.h"
#include "num/bigint.h"
#include "runtime/pyfmt.h"
#include "runtime/value.h"

namespace {

constexpr const char* kTarget = "format_fuzz";

std::vector<py::Value> make_values() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<py::Value> v = {
      py::Value::from_int(0),
      py::Value::from_int(-1),
      py::Value::from_int(1234567),
      py::Value::from_int(std::numeric_limits<int64_t>::min()),
      py::Value::from_int(std::numeric_limits<int64_t>::max()),
      py::Value::from_int(0x10FFFF),
      py::Value::from_bool(true),
      py::Value::from_float(0.0),
      py::Value::from_float(-0.0),
      py::Value::from_float(3.141592653589793),
      py::Value::from_float(-2.5),
      py::Value::from_float(1e300),
      py::Value::from_float(5e-324),
      py::Value::from_float(1e16),
      py::Value::from_float(kInf),
      py::Value::from_float(-kInf),
      py::Value::from_float(std::numeric_limits<double>::quiet_NaN()),
      py::Value::from_fraction(num::Fraction::from_i64(1, 3)),
      py::Value::from_fraction(num::Fraction::from_i64(-7, 2)),
      py::Value::from_fraction(num::Fraction::from_i64(22, 7)),
      py::Value::from_str(""),
      py::Value::from_str("Ostrel"),
      py::Value::from_str("na\xC3\xAFve \xE2\x88\x92 km/h"),
      py::Value::from_complex(1.5, -2.0),
  };
  if (auto big = num::BigInt::from_decimal("-123456789012345678901234567890123456789"))
    v.push_back(py::Value::from_bigint(*big));
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 256) return 0;
  static const std::vector<py::Value> values = make_values();
  const py::Value& value = values[data[0] % values.size()];
  const std::string_view spec(reinterpret_cast<const char*>(data + 1), size - 1);

  const py::PyResult<std::string> r = pyfmt::format(value, spec);
  if (!r.ok()) {
    if (py::err_kind_has_text(r.error().kind) && r.error().message.empty())
      fuzzcheck::fail(kTarget, "an error without a reason", spec);
    return 0;
  }
  const std::string& text = r.value();
  if (fuzzcheck::is_utf8(spec) && !fuzzcheck::is_utf8(text)) fuzzcheck::fail(kTarget, "a text that is not UTF-8", spec);
  if (const auto parsed = pyfmt::parse_spec(spec); parsed && py::utf8_length(text) < parsed->width)
    fuzzcheck::fail(kTarget, "a text narrower than the width asked for", spec);
  return 0;
}
