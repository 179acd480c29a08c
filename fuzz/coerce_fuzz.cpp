// Fuzz target of input coercion: a value given for a declared input becomes
// the value its procedure receives, or a message. The first byte chooses the
// declared type, the second the kind (for a number), whether bounds and
// lengths are declared and whether the rest is read as JSON (as a request's
// value) or taken as typed text. Whatever comes back must agree with the
// declaration: the value's type, its bounds, its length, its choices.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/coerce.h"
#include "engine/value.h"
#include "fuzz_check.h"
#include "lib/builtin_model.h"
#include "model/record.h"

namespace {

constexpr const char* kTarget = "coerce_fuzz";

// The type names the package may declare, an empty one and one it does not know.
constexpr std::string_view kTypes[] = {"",        "number", "integer", "vector", "matrix",
                                       "edges",   "boolean", "choice",  "text",   "colour"};
// Kinds of the built-in model and one it does not list; index 0 is none.
constexpr std::string_view kKinds[] = {"",       "speed", "acceleration", "length",      "time",
                                       "angle",  "grade", "vehicle_flow", "temperature", "mass",
                                       "power",  "force", "number",       "no_such_kind"};

void check_value(const model::InputSpec& spec, const model::InputValue& v, std::string_view given) {
  using model::InputTag;
  const InputTag tag = model::input_tag(v);
  const std::string_view type = spec.type;
  const auto expect_tag = [&](InputTag want) {
    if (tag != want) fuzzcheck::fail(kTarget, "a value of another type than declared", given);
  };
  const auto expect_length = [&](size_t n) {
    if ((spec.min_length && n < *spec.min_length) || (spec.max_length && n > *spec.max_length))
      fuzzcheck::fail(kTarget, "a length outside the declared ones", given);
  };
  if (type.empty() || type == "number") {
    expect_tag(InputTag::Number);
  } else if (type == "integer") {
    expect_tag(InputTag::Integer);
    const double x = static_cast<double>(std::get<int64_t>(v));
    if ((spec.min && x < spec.min->value) || (spec.max && x > spec.max->value))
      fuzzcheck::fail(kTarget, "an integer outside its bounds", given);
  } else if (type == "vector") {
    expect_tag(InputTag::Vector);
    expect_length(std::get<std::vector<double>>(v).size());
  } else if (type == "matrix") {
    expect_tag(InputTag::Matrix);
    const auto& rows = std::get<std::vector<std::vector<double>>>(v);
    if (rows.empty() || rows.front().empty()) fuzzcheck::fail(kTarget, "an empty matrix", given);
    for (const auto& row : rows)
      if (row.size() != rows.front().size()) fuzzcheck::fail(kTarget, "a matrix that is not rectangular", given);
  } else if (type == "edges") {
    expect_tag(InputTag::Edges);
    const auto& edges = std::get<std::vector<model::Edge>>(v);
    expect_length(edges.size());
    for (const model::Edge& e : edges) {
      if (e.from.empty() || e.to.empty()) fuzzcheck::fail(kTarget, "an edge without two names", given);
      if (e.weight.has_value() != edges.front().weight.has_value())
        fuzzcheck::fail(kTarget, "edges with and without weights", given);
    }
  } else if (type == "boolean") {
    expect_tag(InputTag::Boolean);
  } else if (type == "choice") {
    expect_tag(InputTag::Text);
    bool declared = false;
    for (const std::string& c : spec.choices) declared = declared || c == std::get<std::string>(v);
    if (!declared) fuzzcheck::fail(kTarget, "a choice that is not declared", given);
  } else if (type == "text") {
    expect_tag(InputTag::Text);
  } else {
    fuzzcheck::fail(kTarget, "a value for a type that does not exist", given);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 2048) return 0;
  const model::Model& model = model::builtin_model();

  model::InputSpec spec;
  spec.symbol = "q_in";
  spec.type = kTypes[data[0] % std::size(kTypes)];
  spec.kind = kKinds[(data[1] & 0x0F) % std::size(kKinds)];
  if (data[1] & 0x10) {
    spec.min = model::InputBound{-5.0, "-5"};
    spec.max = model::InputBound{1000.0, "1000"};
  }
  if (data[1] & 0x20) {
    spec.min_length = 2;
    spec.max_length = 5;
  }
  spec.choices = {"linear", "Logit", "BPR", "\xC3\x89tape"};

  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  engine::EngineValue value = std::string(text);
  if (data[1] & 0x40) {
    json::ParseError err;
    if (auto j = json::parse(text, &err)) value = engine::json_to_value(*j);
  }

  const coerce::Result<model::InputValue> r = coerce::read_input(model, spec, value);
  if (r.ok()) {
    check_value(spec, r.value(), text);
    return 0;
  }
  const coerce::CoerceError& e = r.error();
  if (e.is_wrong_shape()) return 0;  // the caller words it with the input's name and type
  // A message names the input it is about and is a clause the caller ends.
  if (e.message.find(spec.symbol) == std::string::npos)
    fuzzcheck::fail(kTarget, "a message that does not name the input", e.message);
  // A long value is quoted cut short, with "..." after it; that is no full stop.
  const std::string_view m = e.message;
  if (m.back() == '.' && !(m.size() >= 3 && m.substr(m.size() - 3) == "..."))
    fuzzcheck::fail(kTarget, "a message that ends with a full stop", m);
  return 0;
}
