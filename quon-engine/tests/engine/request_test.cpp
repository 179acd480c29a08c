// Tests of reading a solve request: the plain reading straight from the text
// against the reading of its JSON tree (request_parts), on the requests it
// takes, on those it must leave to the general reader, and on thousands of
// damaged requests.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <string>

#include "engine/compute.h"
#include "json/json.h"
#include "test-support/damaged_text.h"

namespace {

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";

// The parts as the general path reads them, or nothing where it answers
// UNRECOGNIZED_FORMAT.
std::optional<engine::RequestParts> general_parts(const std::string& text, json::Value& tree) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  if (!v || engine::repeated_member(*v)) return std::nullopt;
  tree = std::move(*v);
  return engine::request_parts(tree);
}

// The parts field by field, to say which differ; same_parts, which the
// fuzz target checks with, must agree.
void expect_same_parts(const engine::RequestParts& plain, const engine::RequestParts& general,
                       const std::string& text) {
  EXPECT_TRUE(engine::same_parts(plain, general)) << text;
  EXPECT_EQ(plain.key, general.key) << text;
  EXPECT_EQ(plain.target, general.target) << text;
  ASSERT_EQ(plain.inputs.size(), general.inputs.size()) << text;
  for (size_t i = 0; i < plain.inputs.size(); ++i) {
    EXPECT_EQ(plain.inputs[i].first, general.inputs[i].first) << text;
  }
}

// same_parts tells apart every way two readings can differ, and takes two
// NaNs of the same bits as alike.
TEST(SameParts, TellsApartEveryField) {
  auto read = [](const char* text) {
    json::Value tree = *json::parse(text, nullptr);
    engine::RequestParts parts = engine::request_parts(tree);
    // The views must outlive the tree: the texts are kept where they stay.
    static std::deque<std::string> kept;
    kept.emplace_back(parts.key);
    parts.key = kept.back();
    if (parts.target) {
      kept.emplace_back(*parts.target);
      parts.target = kept.back();
    }
    return parts;
  };
  const engine::RequestParts base = read(R"({"key":"k","target":"d","inputs":{"v":1,"w":1e999,"t":"x"}})");
  EXPECT_TRUE(engine::same_parts(base, read(R"({"inputs":{"v":1,"w":1e999,"t":"x"},"target":"d","key":"k"})")));
  const char* const others[] = {
      R"({"key":"K","target":"d","inputs":{"v":1,"w":1e999,"t":"x"}})",
      R"({"key":"k","inputs":{"v":1,"w":1e999,"t":"x"}})",
      R"({"key":"k","target":"","inputs":{"v":1,"w":1e999,"t":"x"}})",
      R"({"key":"k","target":"d","inputs":{"u":1,"w":1e999,"t":"x"}})",
      R"({"key":"k","target":"d","inputs":{"v":1.0,"w":1e999,"t":"x"}})",
      R"({"key":"k","target":"d","inputs":{"v":"1","w":1e999,"t":"x"}})",
      R"({"key":"k","target":"d","inputs":{"v":1,"w":1e308,"t":"x"}})",
      // No double holds either: each stays as written.
      R"({"key":"k","target":"d","inputs":{"v":1,"w":2e999,"t":"x"}})",
      R"({"key":7,"target":"d","inputs":{"v":1,"w":1e999,"t":"x"}})",
      R"({"key":"k","target":"d","inputs":{"v":1,"w":1e999,"t":"y"}})",
      R"({"key":"k","target":"d","inputs":{"v":1,"w":1e999,"t":null}})",
      R"({"key":"k","target":"d","inputs":{"v":1,"w":1e999}})",
      R"({"key":"k","target":"d","inputs":{"w":1e999,"v":1,"t":"x"}})",
  };
  for (const char* text : others) EXPECT_FALSE(engine::same_parts(base, read(text))) << text;
  EXPECT_FALSE(engine::same_parts(read(R"({"inputs":{"z":0.0}})"), read(R"({"inputs":{"z":-0.0}})")));
  EXPECT_FALSE(engine::same_parts(read(R"({"inputs":{"b":true}})"), read(R"({"inputs":{"b":false}})")));
}

TEST(PlainRequest, ReadsPlainRequestsAsTheirTreeDoes) {
  const char* const taken[] = {
      R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})",
      R"( {"key": "k", "inputs": {"v": "27.77777777777778", "a": "3.4"}, "target": "d"} )",
      "\t{\r\n\"target\"\n:\"t\" ,\"inputs\":{ },\"key\":\"k\"}\n",
      R"({"inputs":{"i":3,"neg":-0,"big":9223372036854775808,"f":-2.5E-3,"e":1e2,"inf":1e999,"z":0.0}})",
      R"({"inputs":{"yes":true,"no":false,"none":null,"v":"1","v":"2","":"empty name"}})",
      R"({"inputs":{"t":"20 °C","μ":"0.7","€":"euro","x":"😀"}})",
      R"({"key":3,"target":false,"inputs":"v=1"})",
      R"({"key":null,"target":1.5,"inputs":null,"budget":400,"ms":250})",
      R"({"inputs":7})",
      R"({"key":"","target":""})",
      "{}",
      R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"key":"k"})",
  };
  for (const char* text : taken) {
    std::optional<engine::RequestParts> plain = engine::read_plain_request(text);
    json::Value tree;
    std::optional<engine::RequestParts> general = general_parts(text, tree);
    ASSERT_TRUE(general.has_value()) << text;
    ASSERT_TRUE(plain.has_value()) << text;
    expect_same_parts(*plain, *general, text);
  }
  // The views point into the text itself.
  std::optional<engine::RequestParts> worked = engine::read_plain_request(kWorked);
  ASSERT_TRUE(worked.has_value());
  EXPECT_EQ(worked->key.data(), kWorked.data() + 8);
}

// The room handed in is used, and what it held is gone.
TEST(PlainRequest, ReadsTheInputsIntoTheRoomGiven) {
  engine::NamedInputs room;
  room.reserve(16);
  room.emplace_back("stale", std::string("1 m"));
  const auto* const place = room.data();
  std::optional<engine::RequestParts> parts = engine::read_plain_request(kWorked, std::move(room));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->inputs.data(), place);
  ASSERT_EQ(parts->inputs.size(), 2u);
  EXPECT_EQ(parts->inputs[0].first, "v");
  EXPECT_EQ(parts->inputs[1].first, "a");
  engine::NamedInputs none;
  none.emplace_back("stale", std::string("1 m"));
  parts = engine::read_plain_request(R"({"key":"k"})", std::move(none));
  ASSERT_TRUE(parts.has_value());
  EXPECT_TRUE(parts->inputs.empty());
}

// What the plain reading leaves to the general reader: anything with an
// escape, a list or a nested object, a member given twice, more members
// than a request has, and every text that is not JSON.
TEST(PlainRequest, LeavesEverythingElseToTheGeneralReader) {
  const std::string many = R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"key":"k"})";
  const char* const left[] = {
      R"({"k\u0065y":"k"})",
      R"({"key":"transport\u005fbraking_distance"})",
      R"({"inputs":{"v":"100\/h"}})",
      R"({"inputs":{"v":{"value":"1","unit":"m/s"}}})",
      R"({"inputs":[["v","1"]]})",
      R"({"inputs":{"v":[1,2]}})",
      R"({"key":["k"]})",
      R"({"budget":{"n":1}})",
      R"({"key":"a","key":"b"})",
      R"({"inputs":{},"inputs":{}})",
      R"({"x":1,"y":2,"y":3})",
      many.c_str(),
      "[]",
      "\"key\"",
      "3",
      "null",
      "",
      "   ",
      "{",
      "{\"key\"",
      "{\"key\":",
      "{\"key\":\"k\"",
      "{\"key\":\"k\",}",
      "{\"key\":\"k\"}}",
      "{\"key\":\"k\"} x",
      "{\"key\" \"k\"}",
      "{key:\"k\"}",
      "{'key':'k'}",
      "{\"inputs\":{\"v\":1,}}",
      "{\"inputs\":{\"v\":1}",
      "{\"inputs\":{\"v\"}}",
      "{\"inputs\":{,}}",
      "{\"inputs\":{\"v\":01}}",
      "{\"inputs\":{\"v\":1.}}",
      "{\"inputs\":{\"v\":.5}}",
      "{\"inputs\":{\"v\":1e}}",
      "{\"inputs\":{\"v\":1e+}}",
      "{\"inputs\":{\"v\":-}}",
      "{\"inputs\":{\"v\":+1}}",
      "{\"inputs\":{\"v\":tru}}",
      "{\"inputs\":{\"v\":nul}}",
      "{\"inputs\":{\"v\":True}}",
      "{\"inputs\":{\"v\":NaN}}",
      "{\"inputs\":{\"v\":\"tab\there\"}}",
      "{\"inputs\":{\"v\":\"\xc3\"}}",
      "{\"inputs\":{\"v\":\"\xff\"}}",
      "{\"inputs\":{\"v\":\"\xed\xa0\x80\"}}",
      "{\"inputs\":{\"v\":\"open}}",
      "\xef\xbb\xbf{}",
  };
  for (const char* text : left) {
    EXPECT_FALSE(engine::read_plain_request(text).has_value()) << text;
  }
  // A NUL byte inside the text is no white space or value either.
  EXPECT_FALSE(engine::read_plain_request(std::string("{}\0", 3)).has_value());
  EXPECT_FALSE(engine::read_plain_request(std::string("{\"key\":\"k\0\"}", 12)).has_value());
}

// Damaged requests: wherever the plain reading takes one, the general
// reader takes it too and reads the same parts.
TEST(PlainRequest, NeverTakesWhatTheGeneralReaderReadsOtherwise) {
  std::mt19937 rng(20261212);
  const std::string alphabet = "{}[]\",:0123456789.eE+- kmhs/^\\\xc3\xa9\x01nultrfa\t";
  const std::string seeds[] = {
      kWorked,
      R"({"key":"k","inputs":{"n":-12.5e+3,"b":true,"z":null,"t":"x"},"target":"d"})",
  };
  size_t taken = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string request = test_support::damaged(seeds[i % 2], rng, alphabet, 3);
    std::optional<engine::RequestParts> plain = engine::read_plain_request(request);
    if (!plain) continue;
    ++taken;
    json::Value tree;
    std::optional<engine::RequestParts> general = general_parts(request, tree);
    ASSERT_TRUE(general.has_value()) << request;
    expect_same_parts(*plain, *general, request);
  }
  // Many damaged requests are still plain ones (a changed digit or letter).
  EXPECT_GT(taken, 1000u);
}

}  // namespace
