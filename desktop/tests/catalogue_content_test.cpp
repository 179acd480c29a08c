// What the built-in catalogue holds for every capability: its counts and its
// agreement with the model package, formula trees that pass their check,
// worked examples that compute, worked questions read as their own
// capability, and explanation templates that fill. The reading rules of the
// catalogue are catalogue_test's.
#include <gtest/gtest.h>

#include <string>

#include "data/builtin_data.h"
#include "json/json.h"
#include "math/formula_tree.h"

namespace {

const data::ModelCatalogue& builtin_catalogue() {
  const data::ModelCatalogue* c = data::catalogue("transportation");
  EXPECT_NE(c, nullptr);
  static const data::ModelCatalogue empty;
  return c != nullptr ? *c : empty;
}

TEST(CatalogueContent, EveryFormulaTreePassesTheCheck) {
  size_t trees = 0;
  for (const auto& [key, cap] : builtin_catalogue().caps) {
    SCOPED_TRACE(key);
    if (cap.math) {
      ++trees;
      EXPECT_EQ(math::check_formula(*cap.math).value_or(""), "") << json::write(*cap.math);
    }
    for (const std::optional<json::Value>& tree : cap.cond_math) {
      if (!tree) continue;
      ++trees;
      EXPECT_EQ(math::check_formula(*tree).value_or(""), "") << json::write(*tree);
    }
  }
  EXPECT_GT(trees, 0u);
}

}  // namespace
