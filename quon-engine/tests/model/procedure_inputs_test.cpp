// The inputs a procedure receives: one value per symbol, found by its exact
// bytes, the first value of a symbol given twice kept by emplace and
// replaced in its place by insert_or_assign, and the order of first giving.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/record.h"

namespace {

using model::InputValue;
using model::ProcedureInputs;

// Drives the container through lookup, insertion, replacement and removal, and compares its whole
// content as one text. That text is written in iteration order with to_string's six decimals, so a
// single string comparison covers order, symbols and values together. A value that is neither a
// double nor a string shows as a question mark instead of being lost.
std::string listed(const ProcedureInputs& in) {
  std::string s;
  for (const auto& [symbol, value] : in) {
    s += symbol + "=";
    if (const double* x = std::get_if<double>(&value)) {
      s += std::to_string(*x);
    } else if (const std::string* t = std::get_if<std::string>(&value)) {
      s += *t;
    } else {
      s += "?";
    }
    s += ";";
  }
  return s;
}

TEST(ProcedureInputs, LookupIsByExactBytes) {
  // The length 3 keeps the NUL inside the symbol; built from the bare literal, the string would
  // stop at "a".
  const ProcedureInputs in{{"v", 1.0}, {"v_0", 2.0}, {"V", 3.0}, {std::string("a\0b", 3), 4.0}};
  struct Case {
    std::string symbol;
    double found;  // 0: absent
  };
  const std::vector<Case> cases = {
      {"v", 1.0}, {"v_0", 2.0}, {"V", 3.0}, {std::string("a\0b", 3), 4.0},
      {"v_", 0.0}, {"v ", 0.0}, {"", 0.0}, {"a", 0.0}, {std::string("v\0", 2), 0.0},
  };
  for (const Case& c : cases) {
    auto it = in.find(c.symbol);
    EXPECT_EQ(in.count(c.symbol), c.found != 0.0 ? 1u : 0u) << c.symbol;
    if (c.found == 0.0) {
      EXPECT_EQ(it, in.end()) << c.symbol;
      EXPECT_THROW((void)in.at(c.symbol), std::out_of_range) << c.symbol;
    } else {
      // A missing symbol must end the test here, because the next line dereferences the iterator.
      ASSERT_NE(it, in.end()) << c.symbol;
      EXPECT_EQ(std::get<double>(it->second), c.found) << c.symbol;
      EXPECT_EQ(std::get<double>(in.at(c.symbol)), c.found) << c.symbol;
    }
  }
}

TEST(ProcedureInputs, EmplaceKeepsTheFirstValueAndAssignReplacesInPlace) {
  // The second "a" is dropped, so 9.0 does not show in the listing.
  ProcedureInputs in{{"a", 1.0}, {"b", 2.0}, {"a", 9.0}};
  EXPECT_EQ(listed(in), "a=1.000000;b=2.000000;");
  EXPECT_FALSE(in.emplace("b", 5.0).second);
  EXPECT_TRUE(in.emplace("mode", std::string("wet")).second);
  EXPECT_EQ(listed(in), "a=1.000000;b=2.000000;mode=wet;");
  // The value changes from a double to a string, yet "a" stays first.
  EXPECT_FALSE(in.insert_or_assign("a", std::string("dry")).second);
  EXPECT_TRUE(in.insert_or_assign("c", 7.0).second);
  EXPECT_EQ(listed(in), "a=dry;b=2.000000;mode=wet;c=7.000000;");
  EXPECT_EQ(in.size(), 4u);
  EXPECT_EQ(in.erase("b"), 1u);
  EXPECT_EQ(in.erase("b"), 0u);
  EXPECT_EQ(listed(in), "a=dry;mode=wet;c=7.000000;");
  EXPECT_FALSE(in.empty());
  EXPECT_TRUE(ProcedureInputs{}.empty());
}

}  // namespace
