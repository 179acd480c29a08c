// The request key text and the per-thread last-solution slot, without a
// model: what makes two requests the same one, and what a read hands out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/last_solution.h"
#include "json/json.h"

namespace {

json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

TEST(RequestKey, KeyInputsAndTargetAsWritten) {
  EXPECT_EQ(figures::request_key(parse(R"({"budget": 5, "target": "d", "inputs": {"v": 1.50, "a": "-0"},
                                          "key": "k", "ms": 3})")),
            R"(["k",{"v":1.50,"a":"-0"},"d"])");
  EXPECT_EQ(figures::request_key(parse(R"({"key": "k"})")), R"(["k",null,null])");
  EXPECT_EQ(figures::request_key(parse(R"({"key": 3, "inputs": [["v", 1e999]], "target": null})")),
            R"([3,[["v",1e999]],null])");
  EXPECT_EQ(figures::request_key(parse("[1]")), "[null,null,null]");
  // Member order inside "inputs" is part of the identity.
  EXPECT_NE(figures::request_key(parse(R"({"key": "k", "inputs": {"a": 1, "b": 2}})")),
            figures::request_key(parse(R"({"key": "k", "inputs": {"b": 2, "a": 1}})")));
}

TEST(LastSolutionSlot, ReadsACopyForItsOwnKeyOnThisThreadOnly) {
  engine::Solution s = engine::Solution::failure(engine::Outcome::Solved, "");
  s.value = 2.5;
  engine::LAST_SOLUTION.store(engine::LastSolution{s, "k", 7});
  std::optional<engine::LastSolution> got = engine::LAST_SOLUTION.read("k");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->solution.value, std::optional<double>(2.5));
  EXPECT_EQ(got->work, 7u);
  got->solution.value = 3.0;  // a copy: the slot keeps its own
  EXPECT_EQ(engine::LAST_SOLUTION.read("k")->solution.value, std::optional<double>(2.5));
  EXPECT_FALSE(engine::LAST_SOLUTION.read("k ").has_value());
  EXPECT_FALSE(engine::LAST_SOLUTION.read("").has_value());

  bool other_saw_it = true;
  std::thread([&] { other_saw_it = engine::LAST_SOLUTION.read("k").has_value(); }).join();
  EXPECT_FALSE(other_saw_it);

  engine::LAST_SOLUTION.store(std::nullopt);
  EXPECT_FALSE(engine::LAST_SOLUTION.read("k").has_value());
}

}  // namespace
