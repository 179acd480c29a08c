// What the figure tests share: a fixture model loaded from a package text
// whose procedures a test's native function answers, the outputs row such a
// function returns, and the pieces of hand-built plan contexts (a declared
// input, a JSON value, a result quantity) with a counter of texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "figures/types.h"
#include "figures/varied.h"
#include "json/json.h"
#include "model/pack.h"
#include "model/record.h"

namespace figures_test {

inline model::Model load_fixture(const char* package, model::NativeFn native) {
  pack::LoadResult r = pack::load(package);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  model::Model loaded = r.ok() ? r.take() : model::Model{};
  loaded.native = native;
  return loaded;
}

inline model::NativeOutcome outputs(std::vector<std::pair<std::string, json::Value>> rows) {
  model::NativeOutcome o;
  o.result = model::NativeOutcome::Outputs{std::move(rows), 0.0, {}};
  return o;
}

// A declared input of this type, of kind "number".
inline figures::FigureInput described(const char* symbol, const char* type, const char* unit = "",
                                      const char* meaning = "") {
  figures::FigureInput d;
  d.symbol = symbol;
  d.type = type;
  d.unit = unit;
  d.meaning = meaning;
  model::InputSpec spec;
  spec.symbol = symbol;
  spec.kind = "number";
  spec.type = type;
  d.spec = spec;
  return d;
}

inline json::Value js(const std::string& text) {
  std::optional<json::Value> v = json::parse(text, nullptr);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

inline figures::ResultQuantity quantity(const char* name, const std::string& json_text, const char* unit = "",
                                        const char* label = "") {
  return figures::ResultQuantity{name, unit, label, js(json_text)};
}

// How often `what` stands in `text`.
inline size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace figures_test
