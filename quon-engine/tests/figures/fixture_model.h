// What the figure tests share: a fixture model loaded from a package text
// whose procedures a test's native function answers, and the outputs row
// such a function returns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "model/model.h"
#include "model/pack.h"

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

}  // namespace figures_test
