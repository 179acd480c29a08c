// Tests of the request entry on the built-in model, end to end: the exact
// response of the worked request, the responses to requests that are wrong
// in every way a caller can make them wrong (none may crash), the
// per-thread last solution with its work count, every capability's own
// example sent as a request, and the command line run as a black box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/budget.h"
#include "engine/coerce.h"
#include "engine/compute.h"
#include "engine/last_solution.h"
#include "engine/solve.h"
#include "figures/entry.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model-test-support/cli_run.h"
#include "model-test-support/compute_oracle.h"
#include "model/record.h"
#include "procedures/dispatch_table.h"
#include "test-support/damaged_text.h"

namespace {

using compute_oracle::example_request;
using engine::compute_json;

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";
const std::string kWorkedResponse =
    R"({"outcome":"SOLVED","message":"","value":113.471314452,"unit":"m","solved_for":"d",)"
    R"("si":[["v",27.77777777777778],["a",3.4]],"values":[["d",113.471314452,"m"],["t",8.16993464052,"s"]],)"
    R"j("target":"d","phrase":"braking distance (m)","assumptions":["v > 0","a > 0"],)j"
    R"("name":"Braking distance from speed and deceleration","equation":"d = v^2 / (2a), t = v / a"})";

const std::string kInternal =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";

// A braking request with these members in "inputs" (a JSON object's body).
std::string braking(const std::string& inputs) {
  return R"({"key":"transport_braking_distance","inputs":{)" + inputs + "}}";
}

json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// The response's members as parsed, to check what the exact text does not.
std::string member_text(const std::string& response, const char* name) {
  json::Value v = parse(response);
  const json::Value* m = v.find(name);
  return m == nullptr ? std::string("<absent>") : json::write(*m);
}

TEST(ComputeJson, WorkedRequest) {
  EXPECT_EQ(compute_json(kWorked), kWorkedResponse);
  // A missing target, a string target and a list of pairs answer the same.
  EXPECT_EQ(compute_json(R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"}})"),
            kWorkedResponse);
  EXPECT_EQ(compute_json(
                R"({"target":"t","inputs":[["v","100 km/h"],["a","3.4 m/s^2"]],"key":"transport_braking_distance"})"),
            kWorkedResponse);
  EXPECT_EQ(compute_json(" \n" + kWorked + "\r\n"), kWorkedResponse);
}

TEST(ComputeJson, AccelerationDistanceBeginsAsDocumented) {
  const std::string r = compute_json(
      R"({"key": "transport_acceleration_distance", "inputs": {"v1": "11.1111 m/s", "v2": "27.7778 m/s", "a": "1.2 m/s^2"}})");
  const json::Value v = parse(r);
  ASSERT_TRUE(v.is_object());
  const char* no_value_outcome = R"({"outcome":"INTERNAL_ERROR","message":)";
  if (r.rfind(no_value_outcome, 0) == 0) {
    EXPECT_EQ(member_text(r, "message"), json::write(json::Value::string(kInternal)));  // not built yet
    return;
  }
  std::vector<std::string> keys;
  for (const json::Member& m : v.members()) keys.push_back(m.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"outcome", "message", "value", "unit", "solved_for", "si", "values",
                                            "target", "phrase", "assumptions", "name", "equation"}));
  EXPECT_EQ(member_text(r, "outcome"), "\"SOLVED\"");
  EXPECT_EQ(member_text(r, "unit"), "\"m\"");
  EXPECT_EQ(member_text(r, "solved_for"), "\"d\"");
  EXPECT_EQ(member_text(r, "si"), R"([["v1",11.1111],["v2",27.7778],["a",1.2]])");
}

// Every failure answers with its outcome and message; the text of a
// plain failure holds only the four members that are always written.
TEST(ComputeJson, BadRequests) {
  const std::string kNotAnObject =
      R"("not a JSON request: a request is a JSON object with \"key\", \"inputs\" and \"target\", not )";
  struct Case {
    std::string request;
    std::string response;
  } cases[] = {
      {"", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {"nope", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {"{\"key\": \"x\",}", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {"{\"key\": \"\xff\"}", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {std::string(200, '[') + std::string(200, ']'),
       R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      // A JSON text that is not an object is no request.
      {"[1,2]", R"({"outcome":"UNRECOGNIZED_FORMAT","message":)" + kNotAnObject + R"(a list"})"},
      {"\"transport_braking_distance\"",
       R"({"outcome":"UNRECOGNIZED_FORMAT","message":)" + kNotAnObject + R"(a text"})"},
      {"null", R"({"outcome":"UNRECOGNIZED_FORMAT","message":)" + kNotAnObject + R"(null"})"},
      {" 5 ", R"({"outcome":"UNRECOGNIZED_FORMAT","message":)" + kNotAnObject + R"(a number"})"},
      {"true", R"({"outcome":"UNRECOGNIZED_FORMAT","message":)" + kNotAnObject + R"(true or false"})"},
      // A request that names no capability says so in its own terms.
      {"{}",
       R"({"outcome":"INVALID_INPUT","message":"the request has no \"key\": give the key of the capability to compute, such as \"transport_braking_distance\".","value":null,"unit":null})"},
      {R"({"inputs":{"v":"100 km/h","a":"3.4 m/s^2"}})",
       R"({"outcome":"INVALID_INPUT","message":"the request has no \"key\": give the key of the capability to compute, such as \"transport_braking_distance\".","value":null,"unit":null})"},
      {R"({"key":3})",
       R"({"outcome":"INVALID_INPUT","message":"the request's \"key\" is a number, not a text: give the key of the capability to compute as a text, such as \"transport_braking_distance\".","value":null,"unit":null})"},
      {R"({"key":null,"inputs":{}})",
       R"({"outcome":"INVALID_INPUT","message":"the request's \"key\" is null, not a text: give the key of the capability to compute as a text, such as \"transport_braking_distance\".","value":null,"unit":null})"},
      {R"({"key":""})", R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})"},
      // A target that is no result of the capability is refused, naming them.
      {R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":"v"})",
       R"({"outcome":"INVALID_INPUT","message":"the target 'v' is not a result of transport_braking_distance. It gives: d (braking distance (m)), t (braking time (s)).","value":null,"unit":null})"},
      // JSON's words are quoted as the request wrote them.
      {braking(R"("v":true,"a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"cannot read v=true: give a number and a unit of speed (e.g. '100 km/h').","value":null,"unit":null})"},
      {braking(R"("v":"100 km/h","a":null)"),
       R"({"outcome":"INVALID_INPUT","message":"cannot read a=null: give a number and a unit of acceleration (e.g. '3.4 m/s^2').","value":null,"unit":null})"},
      // A stray power after a unit is no unit.
      {braking(R"("v":"100 km/h","a":"3.4 m/s^2^2")"),
       R"({"outcome":"INVALID_INPUT","message":"cannot read a='3.4 m/s^2^2': 'm/s^2^2' is not a unit here; for an acceleration write m/s^2, ft/s^2 or g.","value":null,"unit":null})"},
      {R"({"key":"transport_braking_distance_x"})",
       R"({"outcome":"INVALID_INPUT","message":"unknown capability 'transport_braking_distance_x'","value":null,"unit":null})"},
      {R"({"key":"say \"hi\"\n"})",
       R"({"outcome":"INVALID_INPUT","message":"unknown capability 'say \"hi\"\n'","value":null,"unit":null})"},
      {braking(R"("v":"100 km/h","a":"3.4 m/s^2","x":"1 m")"),
       R"({"outcome":"INVALID_INPUT","message":"'x' is not an input of transport_braking_distance. It takes: v (initial speed), a (deceleration (magnitude)).","value":null,"unit":null})"},
      {R"({"key":"transport_braking_distance","inputs":[["v","100 km/h"],3,["a","3.4 m/s^2"]]})",
       R"({"outcome":"INVALID_INPUT","message":"'' is not an input of transport_braking_distance. It takes: v (initial speed), a (deceleration (magnitude)).","value":null,"unit":null})"},
      {braking(R"("v":"3 kg","a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"v is a speed: its unit must be like km/h, m/s or mph, not 'kg'.","value":null,"unit":null})"},
      {braking(R"("v":"fast","a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"cannot read v='fast': give a number and a unit of speed (e.g. '100 km/h').","value":null,"unit":null})"},
      {braking(R"("v":"100 km/h")"),
       R"({"outcome":"NEEDS_INPUT","message":"transport_braking_distance needs a (deceleration (magnitude)). Example: solve('transport_braking_distance', v='27.7778 m/s', a='3.4 m/s^2').","value":null,"unit":null})"},
      {R"({"key":"transport_braking_distance"})",
       R"({"outcome":"NEEDS_INPUT","message":"transport_braking_distance needs v, a (initial speed; deceleration (magnitude)). Example: solve('transport_braking_distance', v='27.7778 m/s', a='3.4 m/s^2').","value":null,"unit":null})"},
      {braking(R"("v":"-1 m/s","a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"Braking distance from speed and deceleration: v must be positive.","value":null,"unit":null,"solved_for":"d","si":[["v",-1.0],["a",3.4]]})"},
      // A number no double holds is too large, or too small, as written.
      {braking(R"("v":1e999,"a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"v=1e999 is too large: this program represents numbers from about -1.8e308 to 1.8e308.","value":null,"unit":null})"},
      {braking(R"("v":"1e999 m/s","a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"v='1e999 m/s' is too large: this program represents numbers from about -1.8e308 to 1.8e308.","value":null,"unit":null})"},
      {braking(R"("v":)" + std::string(5000, '7') + R"(,"a":"3.4 m/s^2")"),
       R"({"outcome":"INVALID_INPUT","message":"v=)" + std::string(80, '7') + R"(... is too large: this program represents numbers from about -1.8e308 to 1.8e308.","value":null,"unit":null})"},
      {braking(R"("v":"100 km/h","a":1e-999)"),
       R"({"outcome":"INVALID_INPUT","message":"a=1e-999 in SI units (m/s^2) is smaller than the smallest number this program can represent (about 1e-308): check the value and its unit.","value":null,"unit":null})"},
      {braking(R"("v":"100 km/h","a":"3.4 m/s^2","v":"-0 m/s")"),
       R"({"outcome":"INVALID_INPUT","message":"Braking distance from speed and deceleration: v must be positive.","value":null,"unit":null,"solved_for":"d","si":[["v",0.0],["a",3.4]]})"},
  };
  for (const Case& c : cases) {
    const std::string got = compute_json(c.request);
    // A byte-order mark before a request changes nothing.
    EXPECT_EQ(compute_json("\xEF\xBB\xBF" + c.request), c.request.empty() ? compute_json(std::string()) : got)
        << c.request.substr(0, 200);
    if (c.response.back() == '}') {
      EXPECT_EQ(got, c.response) << c.request.substr(0, 200);
    } else {
      EXPECT_EQ(got.rfind(c.response, 0), 0u) << got;
      EXPECT_EQ(parse(got).members().size(), 2u) << got;
    }
  }
}

// Wherever a message quotes what the user sent, a megabyte comes back as its
// first 80 characters and "...".
TEST(ComputeJson, MessagesEchoAtMostEightyCharactersOfTheUsersText) {
  const std::string mb(1 << 20, 'q');
  const std::string cut = std::string(80, 'q') + "...";
  std::string list = R"("a")";
  std::string shown_list = "['a'";
  for (int i = 0; i < 100000; ++i) {
    list += R"(,"a")";
    shown_list += ", 'a'";
  }
  struct Case {
    const char* label;
    std::string request;
    std::string message;
  } cases[] = {
      {"key", R"({"key":")" + mb + R"("})", "unknown capability '" + cut + "'"},
      {"input name", braking(R"(")" + mb + R"(":"1 m/s")"),
       "'" + cut + "' is not an input of transport_braking_distance. It takes: v (initial speed), a (deceleration (magnitude))."},
      {"value", braking(R"("v":")" + mb + R"(")"),
       "cannot read v='" + cut + "': give a number and a unit of speed (e.g. '100 km/h')."},
      {"unit", braking(R"("v":"3 )" + mb + R"(")"),
       "cannot read v='3 " + std::string(78, 'q') + "...': '" + std::string(80, 'q') +
           "...' is not a unit here; for a speed write km/h, m/s or mph."},
      {"list value", braking(R"("v":[)" + list + "]"),
       "cannot read v=" + shown_list.substr(0, 80) + "...: give a number and a unit of speed (e.g. '100 km/h')."},
  };
  for (const Case& c : cases) {
    const std::string r = compute_json(c.request);
    EXPECT_EQ(member_text(r, "message"), json::write(json::Value::string(c.message))) << c.label;
    EXPECT_LT(r.size(), 1000u) << c.label;
  }
}

// A finite number the user typed that does not survive the way into SI is
// this program's limit, said as such, not a fault of the value. A number
// beyond the double range as typed is refused as every such number is (the
// test of the same number written every way is the command line's).
TEST(ComputeJson, ValuesBeyondRangeInSiUnitsAreNamedAsSuch) {
  const std::string large =
      " in SI units (m/s) is larger than the largest number this program can represent (about 1e308): check the "
      "value and its unit.";
  const std::string small =
      " in SI units (m/s) is smaller than the smallest number this program can represent (about 1e-308): check the "
      "value and its unit.";
  struct Case {
    const char* v;
    std::string message;
  } cases[] = {
      {"1e306 km/s", "v='1e306 km/s'" + large},
      {"-1e306 km/s", "v='-1e306 km/s'" + large},
      {"1.8e308 m/s", "v='1.8e308 m/s' is too large: this program represents numbers from about -1.8e308 to 1.8e308."},
      {" 1e400", "v=' 1e400' is too large: this program represents numbers from about -1.8e308 to 1.8e308."},
      {"1e-330 km/h", "v='1e-330 km/h'" + small},
      {"1e-310 m/s", "v='1e-310 m/s'" + small},
      {"0.00001e-305 mph", "v='0.00001e-305 mph'" + small},
      // What the value itself says stays the procedure's to judge.
      {"0e-400 km/h", "Braking distance from speed and deceleration: v must be positive."},
      {"0.000 m/s", "Braking distance from speed and deceleration: v must be positive."},
  };
  for (const Case& c : cases) {
    const std::string r = compute_json(braking(R"("v":")" + std::string(c.v) + R"(","a":"3.4 m/s^2")"));
    EXPECT_EQ(member_text(r, "outcome"), "\"INVALID_INPUT\"") << c.v;
    EXPECT_EQ(member_text(r, "message"), json::write(json::Value::string(c.message))) << c.v;
  }
  // At the edges of the range the value goes through.
  for (const char* v : {"1e308 m/s", "2.3e-308 m/s", "1e305 km/s", "1e-300 km/h"}) {
    const std::string r = compute_json(braking(R"("v":")" + std::string(v) + R"(","a":"3.4 m/s^2")"));
    EXPECT_EQ(member_text(r, "message").find("SI units"), std::string::npos) << v << "\n" << r;
  }
}

TEST(ComputeJson, NotJsonNamesTheReadersError) {
  json::ParseError err;
  ASSERT_FALSE(json::parse("{\"key\" 1}", &err).has_value());
  EXPECT_EQ(compute_json("{\"key\" 1}"), R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" +
                                              err.to_string() + "\"}");
}

// A request that gives a member twice says two things; it is refused, naming
// the member, whichever member it is. Input names may repeat (the test
// below): there the later value counts.
TEST(ComputeJson, ARequestThatRepeatsAMemberIsRefused) {
  const std::string inputs = R"("inputs":{"v":"100 km/h","a":"3.4 m/s^2"})";
  const std::string mb(1 << 20, 'm');
  struct Case {
    std::string request;
    std::string member;
  } cases[] = {
      {R"({"key":"transport_braking_distance","key":"transport_skid_speed",)" + inputs + "}", "key"},
      {R"({"key":"transport_braking_distance","key":"transport_braking_distance",)" + inputs + "}", "key"},
      {R"({"key":"transport_braking_distance",)" + inputs + "," + inputs + "}", "inputs"},
      {R"({"target":"d","key":"transport_braking_distance",)" + inputs + R"(,"target":"t"})", "target"},
      {R"({"key":"transport_braking_distance",)" + inputs + R"(,"ms":1,"budget":2,"ms":3})", "ms"},
      {R"({"x":1,"y":2,"y":3,"x":4})", "y"},
      {R"({")" + mb + R"(":1,")" + mb + R"(":2})", std::string(80, 'm') + "..."},
  };
  const std::string worked_key = figures::request_key(parse(kWorked));
  for (const Case& c : cases) {
    ASSERT_EQ(compute_json(kWorked), kWorkedResponse);
    EXPECT_EQ(compute_json(c.request),
              R"({"outcome":"UNRECOGNIZED_FORMAT","message":"the request gives the member ')" + c.member +
                  R"(' more than once: give each member once."})")
        << c.request.substr(0, 200);
    // Like text that is not JSON, it leaves the last solution alone.
    EXPECT_TRUE(engine::LAST_SOLUTION.read(worked_key).has_value());
  }
  // Only the request's own members count: a nested object may repeat.
  EXPECT_FALSE(engine::repeated_member(parse(R"({"inputs":{"v":1,"v":2},"key":"k"})")).has_value());
  EXPECT_FALSE(engine::repeated_member(parse(R"([{"a":1,"a":2}])")).has_value());
}

TEST(ComputeJson, RepeatedInputKeepsTheLastValueAtItsFirstPlace) {
  const std::string r = compute_json(braking(R"("v":"50 km/h","a":"3.4 m/s^2","v":"100 km/h")"));
  EXPECT_EQ(member_text(r, "si"), R"([["v",27.77777777777778],["a",3.4]])");
  EXPECT_EQ(member_text(r, "value"), "113.471314452");
}

TEST(ComputeJson, TenThousandInputs) {
  std::string unknown;
  std::string repeated;
  for (int i = 0; i < 10000; ++i) {
    unknown += "\"x" + std::to_string(i) + "\":\"1 m/s\",";
    repeated += R"("v":"100 km/h",)";
  }
  const std::string r1 = compute_json(braking(unknown + R"("a":"3.4 m/s^2")"));
  EXPECT_EQ(member_text(r1, "message"),
            R"("'x0' is not an input of transport_braking_distance. It takes: v (initial speed), a (deceleration (magnitude)).")");
  EXPECT_EQ(compute_json(braking(repeated + R"("a":"3.4 m/s^2")")), kWorkedResponse);
}

// A request of more values than the entry reads, or of a list longer than
// its capability's lists, is checked to its end and refused: for its key
// first when that names no capability, wherever the key stands (before any
// value is built, so before a repeated member), then for a list input of
// more entries than any capability uses, counted, else for its size; a
// fault of its JSON anywhere is still named; and it has no figures.
TEST(ComputeJson, RequestsBeyondTheBoundOfValues) {
  const size_t n = engine::kMostRequestValues + 1;
  std::string items = "1";
  for (size_t i = 1; i < n; ++i) items += ",1";
  const std::string list = R"({"speeds":[)" + items + "]}";
  const std::string too_large = "\"the request holds more than " + std::to_string(engine::kMostRequestValues) +
                                " values (numbers, texts, lists and their items in all), more than any capability "
                                "takes: give fewer\"";
  const std::string speeds_too_long = "\"speeds: allows at most " + std::to_string(coerce::kMostListEntries) +
                                      " entries, got " + std::to_string(n) + ".\"";
  std::string edges = R"(["A","B",1])";
  for (size_t i = 1; i < n; ++i) edges += R"(,["A","B",1])";
  std::string members;
  for (size_t i = 0; i < n; ++i) members += ",\"m" + std::to_string(i) + "\":1";
  // Entries counted as the reading parts them, whatever their texts hold
  // (commas, brackets, escaped quotes) and however they are spaced.
  const size_t odd_count = coerce::kMostListEntries + 7;
  std::string odd = R"( "1,]\"[" )";
  for (size_t i = 1; i < odd_count; ++i) odd += i % 2 ? "\n,\t[1, [2]]" : R"(, "a\\\"}{,")";
  struct Case {
    std::string request;
    std::string message;
  } cases[] = {
      {R"({"key":"transport_time_and_space_mean_speed","inputs":)" + list + "}", speeds_too_long},
      {R"({"inputs":)" + list + R"(,"key":"transport_time_and_space_mean_speed"})", speeds_too_long},
      {R"({"key":"nope","inputs":)" + list + "}", R"("unknown capability 'nope'")"},
      {R"({"inputs":)" + list + R"(,"target":"x","key":"nope"})", R"("unknown capability 'nope'")"},
      {R"({"key":"nope","inputs":)" + list + R"(,"inputs":{}})", R"("unknown capability 'nope'")"},
      {R"({"key":"transport_braking_distance","inputs":[)" + items + "]}", too_large},
      {R"({"key":"transport_time_and_space_mean_speed","inputs":[["speeds",[1]],)" + items + "]}",
       "\"the request holds more than " + std::to_string(engine::kMostRequestValues) +
           " values (numbers, texts, lists and their items in all), or a list of more than " +
           std::to_string(coerce::kMostListEntries + 1) + " entries, more than transport_time_and_space_mean_speed "
           "takes: give fewer\""},
      {R"({"key":"transport_fastest_route","inputs":{"roads":[)" + edges + R"(],"speeds":"50","origin":"A"}})",
       "\"roads: allows at most " + std::to_string(coerce::kMostListEntries) + " entries, got " + std::to_string(n) +
           ".\""},
      {"{\"key\":1" + members + "}", too_large},
      {R"({ "key" : "transport_time_and_space_mean_speed" , "target" : "v_t", "inputs" : { "n" : [ ], "speeds" : [)" +
           odd + "] } }",
       "\"speeds: allows at most " + std::to_string(coerce::kMostListEntries) + " entries, got " +
           std::to_string(odd_count) + ".\""},
  };
  for (const Case& c : cases) {
    const std::string r = compute_json(c.request);
    EXPECT_EQ(member_text(r, "outcome"), "\"INVALID_INPUT\"") << c.request.substr(0, 80);
    EXPECT_EQ(member_text(r, "message"), c.message) << c.request.substr(0, 80);
    EXPECT_EQ(figures::figures_json(c.request), "[]") << c.request.substr(0, 80);
  }
  // Its JSON is checked to the end all the same.
  const std::string damaged = R"({"key":"nope","inputs":)" + list + ",}";
  json::ParseError err;
  ASSERT_FALSE(json::parse(damaged, &err).has_value());
  EXPECT_EQ(compute_json(damaged),
            R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" + err.to_string() + "\"}");
  // At the bound the request is read as any other.
  std::string fits = "1";
  for (size_t i = 1; i + 6 < engine::kMostRequestValues; ++i) fits += ",1";
  const std::string r = compute_json(R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":[)" + fits + "]}}");
  EXPECT_NE(member_text(r, "message"), too_large) << r.substr(0, 300);
  EXPECT_NE(member_text(r, "outcome"), "\"UNRECOGNIZED_FORMAT\"") << r.substr(0, 300);
}

// A list of more entries than any capability uses is refused after they
// are counted, before one is read, however it is written: a JSON list, a
// text of numbers or of edges, a matrix in rows; many members after the
// bound keep nothing but the key.
TEST(ComputeJson, ListsBeyondWhatACapabilityUses) {
  const size_t n = coerce::kMostListEntries + 1;
  std::string numbers = "1";
  for (size_t i = 1; i < n; ++i) numbers += ",1";
  std::string roads = "A-B 1";
  for (size_t i = 1; i < n; ++i) roads += "; A-B 1";
  std::string rows;
  for (size_t i = 0; i * 20 <= coerce::kMostMatrixNumbers; ++i) rows += (i ? "; " : "") + std::string("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  std::string members = R"({"key":"nope")";
  for (size_t i = 0; i < engine::kMostRequestValues; ++i) members += ",\"m" + std::to_string(i) + "\":\"x\"";
  const std::string most = std::to_string(coerce::kMostListEntries);
  struct Case {
    std::string request;
    std::string message;
  } cases[] = {
      {R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":")" + numbers + R"("}})",
       "\"speeds: allows at most " + most + " entries, got " + std::to_string(n) + ".\""},
      {R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":[)" + numbers + "]}}",
       "\"speeds: allows at most " + most + " entries, got " + std::to_string(n) + ".\""},
      {R"({"key":"transport_fastest_route","inputs":{"roads":")" + roads +
           R"(","speeds":"50","origin":"A","destination":"B"}})",
       "\"roads: allows at most " + most + " entries, got " + std::to_string(n) + ".\""},
      {R"({"key":"transport_furness_balancing","inputs":{"base":")" + rows + R"(","O":"1","D":"1"}})",
       "\"base: allows at most " + std::to_string(coerce::kMostMatrixNumbers) + " numbers in all, got " +
           std::to_string(coerce::kMostMatrixNumbers + 20) + ".\""},
      {members + "}", R"("unknown capability 'nope'")"},
  };
  for (const Case& c : cases) {
    const std::string r = compute_json(c.request);
    EXPECT_EQ(member_text(r, "outcome"), "\"INVALID_INPUT\"") << c.request.substr(0, 80);
    EXPECT_EQ(member_text(r, "message"), c.message) << c.request.substr(0, 80);
  }
  // At the bound the list is read.
  std::string fits = "50";
  for (size_t i = 1; i < coerce::kMostListEntries; ++i) fits += ",50";
  const std::string r =
      compute_json(R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":")" + fits + R"("}})");
  EXPECT_EQ(member_text(r, "outcome"), "\"SOLVED\"") << r.substr(0, 300);
}

// A list whose entries carry units is read in the unit its input's meaning
// names, each entry converted as a single value in its unit would be, a
// bare number taking the unit written after it; a unit of another kind, or
// bare numbers after the last unit, are refused by name.
TEST(ComputeJson, ListsWithAUnitPerEntry) {
  const std::string speeds = R"({"key":"transport_time_and_space_mean_speed","inputs":{"speeds":)";
  const std::string times = R"({"key":"transport_travel_time_reliability","inputs":{"t_free":"18","times":)";
  struct Case {
    std::string request;
    std::string same_as;  // the request in plain numbers, or empty for a refusal
    std::string message;
  } cases[] = {
      {speeds + R"(["50 km/h","60 km/h","20 m/s"]}})", speeds + "[50,60,72]}}", ""},
      {speeds + R"("50 km/h, 60 km/h and 20 m/s"}})", speeds + R"("50, 60, 72"}})", ""},
      {speeds + R"("[50, 60, 72 km/h]"}})", speeds + R"("50, 60, 72"}})", ""},
      {times + R"("22 min, 25 min, 0.5 h, 20 min, 21 min"}})", times + R"("22, 25, 30, 20, 21"}})", ""},
      {speeds + R"("50 km/h, 60 kg"}})", "",
       "speeds: '60 kg' is not in a unit of km/h's kind; write each entry in km/h or a unit of its kind."},
      {speeds + R"("50 km/h, 60, 70"}})", "",
       "speeds: the entries after the last unit have none: write a unit after each number, or one after the last."},
  };
  for (const Case& c : cases) {
    const std::string r = compute_json(c.request);
    if (!c.same_as.empty()) {
      EXPECT_EQ(r, compute_json(c.same_as)) << c.request;
      EXPECT_EQ(member_text(r, "outcome"), "\"SOLVED\"") << r;
    } else {
      EXPECT_EQ(member_text(r, "message"), "\"" + c.message + "\"") << c.request;
    }
  }
}

// Damaged requests: whatever the bytes, the answer is one JSON object with
// an outcome and a message.
TEST(ComputeJson, DamagedRequestsAlwaysGetAResponse) {
  std::mt19937 rng(20240611);
  const std::string alphabet = "{}[]\",:0123456789.eE+- kmhs/^\\\xc3\xa9\x01nultrfa";
  std::set<std::string> outcomes;
  for (int i = 0; i < 3000; ++i) {
    const std::string request = test_support::damaged(kWorked, rng, alphabet, 4);
    const std::string response = compute_json(request);
    json::ParseError err;
    std::optional<json::Value> r = json::parse(response, &err);
    ASSERT_TRUE(r.has_value()) << request << "\n" << response;
    const json::Value* outcome = r->find("outcome");
    ASSERT_TRUE(outcome != nullptr && outcome->is_string()) << request;
    ASSERT_NE(r->find("message"), nullptr) << request;
    outcomes.insert(outcome->text());
  }
  EXPECT_GE(outcomes.size(), 3u);
}

// ---------------------------------------------------------------------------
// Values of a request

TEST(JsonToValue, NumbersKeepWhetherTheyAreWhole) {
  struct Case {
    const char* json;
    engine::EngineTag tag;
    double number;  // Int and Float
  } cases[] = {
      {"3", engine::EngineTag::Int, 3},
      {"-0", engine::EngineTag::Int, 0},
      {"-9223372036854775808", engine::EngineTag::Int, -9223372036854775808.0},
      {"9223372036854775807", engine::EngineTag::Int, 9223372036854775807.0},
      {"9223372036854775808", engine::EngineTag::Float, 9223372036854775808.0},
      {"3.0", engine::EngineTag::Float, 3.0},
      {"1e2", engine::EngineTag::Float, 100.0},
      {"-2.5E-3", engine::EngineTag::Float, -0.0025},
  };
  for (const Case& c : cases) {
    engine::EngineValue v = engine::json_to_value(parse(c.json));
    ASSERT_EQ(engine::engine_tag(v), c.tag) << c.json;
    const double got = c.tag == engine::EngineTag::Int ? static_cast<double>(std::get<int64_t>(v))
                                                      : std::get<double>(v);
    EXPECT_EQ(got, c.number) << c.json;
  }
  // A number no double holds stays as written, for its refusal to quote.
  for (const std::string& text :
       {std::string("1e999"), std::string("-1e999"), std::string(5000, '9'), std::string("1e-999"), std::string("-5e-400")}) {
    engine::EngineValue v = engine::json_to_value(parse(text));
    ASSERT_EQ(engine::engine_tag(v), engine::EngineTag::Json) << text.substr(0, 20);
    EXPECT_EQ(std::get<json::Value>(v).text(), text) << text.substr(0, 20);
  }
  for (const char* zero : {"0e-999", "-0.0e5"}) {
    engine::EngineValue v = engine::json_to_value(parse(zero));
    ASSERT_EQ(engine::engine_tag(v), engine::EngineTag::Float) << zero;
    EXPECT_EQ(std::get<double>(v), 0.0) << zero;
  }
}

TEST(JsonToValue, TextsAndJson) {
  engine::EngineValue t = engine::json_to_value(parse(R"("100 km/h")"));
  ASSERT_EQ(engine::engine_tag(t), engine::EngineTag::Text);
  EXPECT_EQ(std::get<std::string>(t), "100 km/h");
  for (const char* text : {"null", "true", "false", "[1, \"a\"]", "{\"b\": 1, \"a\": 2}"}) {
    engine::EngineValue v = engine::json_to_value(parse(text));
    ASSERT_EQ(engine::engine_tag(v), engine::EngineTag::Json) << text;
    EXPECT_EQ(std::get<json::Value>(v), parse(text)) << text;
  }
}

TEST(RequestInputs, ObjectsListsAndAnythingElse) {
  engine::NamedInputs obj = engine::request_inputs(parse(R"({"inputs": {"b": 1, "a": "x", "b": 2}})"));
  ASSERT_EQ(obj.size(), 3u);
  EXPECT_EQ(obj[0].first, "b");
  EXPECT_EQ(obj[1].first, "a");
  EXPECT_EQ(obj[2].first, "b");
  EXPECT_EQ(std::get<int64_t>(obj[2].second), 2);

  engine::NamedInputs list = engine::request_inputs(parse(R"({"inputs": [["a", 1], ["b"], [], 3, [4, 5], ["c", 2, 9]]})"));
  ASSERT_EQ(list.size(), 6u);
  const char* names[] = {"a", "b", "", "", "", "c"};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].first, names[i]) << i;
  EXPECT_TRUE(std::get<json::Value>(list[1].second).is_null());
  EXPECT_TRUE(std::get<json::Value>(list[3].second).is_null());
  EXPECT_EQ(std::get<int64_t>(list[4].second), 5);
  EXPECT_EQ(std::get<int64_t>(list[5].second), 2);

  for (const char* text : {R"({"inputs": "v=1"})", R"({"inputs": null})", "{}", "[[\"v\", 1]]", "3"}) {
    EXPECT_TRUE(engine::request_inputs(parse(text)).empty()) << text;
  }
}

// ---------------------------------------------------------------------------
// The last solution of the thread

TEST(LastSolution, HoldsTheLastSolvedRequestOnly) {
  const std::string key = figures::request_key(parse(kWorked));
  ASSERT_EQ(compute_json(kWorked), kWorkedResponse);
  std::optional<engine::LastSolution> last = engine::LAST_SOLUTION.read(key);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->key, key);
  EXPECT_EQ(last->solution.outcome, engine::Outcome::Solved);
  EXPECT_EQ(last->solution.value, std::optional<double>(113.471314452));
  EXPECT_GT(last->work, 0u);
  EXPECT_FALSE(engine::LAST_SOLUTION.read(key + " ").has_value());

  // Text that is not JSON, or not a JSON object, does not touch the slot.
  compute_json("not json");
  compute_json("[]");
  EXPECT_TRUE(engine::LAST_SOLUTION.read(key).has_value());

  // Any other outcome empties it, whatever its key.
  compute_json(braking(R"("v":"-1 m/s","a":"3.4 m/s^2")"));
  EXPECT_FALSE(engine::LAST_SOLUTION.read(key).has_value());
  compute_json(kWorked);
  compute_json("{}");
  EXPECT_FALSE(engine::LAST_SOLUTION.read(key).has_value());
}

TEST(LastSolution, WorkIsTheRuntimeOperationsOfTheSolve) {
  const model::Model& model = model::builtin_model();
  const engine::NamedInputs inputs = engine::request_inputs(parse(kWorked));
  const uint64_t before = py::WorkBudget::count();
  engine::Solution direct = engine::solve(model, "transport_braking_distance", inputs, std::nullopt);
  const uint64_t expected = py::WorkBudget::count() - before;
  ASSERT_EQ(direct.outcome, engine::Outcome::Solved);

  compute_json(kWorked);
  std::optional<engine::LastSolution> last = engine::LAST_SOLUTION.read(figures::request_key(parse(kWorked)));
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->work, expected);
}

TEST(LastSolution, EachThreadHasItsOwn) {
  const std::string key = figures::request_key(parse(kWorked));
  compute_json(kWorked);
  bool other_saw_it = true;
  bool other_kept_its_own = false;
  std::thread other([&] {
    other_saw_it = engine::LAST_SOLUTION.read(key).has_value();
    compute_json(kWorked);
    other_kept_its_own = engine::LAST_SOLUTION.read(key).has_value();
    compute_json("{}");
  });
  other.join();
  EXPECT_FALSE(other_saw_it);
  EXPECT_TRUE(other_kept_its_own);
  EXPECT_TRUE(engine::LAST_SOLUTION.read(key).has_value());  // the other thread's failure left ours alone
}

TEST(ComputeJson, ThreadsComputeAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 200; ++i) {
        if (compute_json(kWorked) != kWorkedResponse) ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// ---------------------------------------------------------------------------
// Every capability's own example

// A procedure is tested by being built: every capability whose procedure the
// dispatcher has must solve its own example.
TEST(ComputeJson, EveryCapabilitysExample) {
  const model::Model& model = model::builtin_model();
  ASSERT_EQ(model.procedures.size(), 77u);
  int solved = 0, built = 0;
  for (const model::Procedure& p : model.procedures) {
    const std::string request = example_request(p.structured_example);
    const std::string response = compute_json(request);
    json::Value r = parse(response);
    const std::string outcome = member_text(response, "outcome");
    const procedures::Entry* entry = procedures::find_entry(p.key);
    ASSERT_NE(entry, nullptr) << p.key;
    if (entry->built()) {
      ++built;
      EXPECT_EQ(outcome, "\"SOLVED\"") << request << "\n" << response;
    } else if (outcome != "\"SOLVED\"") {
      EXPECT_EQ(outcome, "\"INTERNAL_ERROR\"") << request << "\n" << response;
      EXPECT_EQ(member_text(response, "message"), json::write(json::Value::string(kInternal))) << request;
    }
    if (outcome == "\"SOLVED\"") {
      ++solved;
      EXPECT_EQ(member_text(response, "solved_for"), json::write(json::Value::string(p.primary))) << request;
      EXPECT_EQ(member_text(response, "name"), json::write(json::Value::string(p.name))) << request;
    }
  }
  EXPECT_GT(built, 0);
  EXPECT_GE(solved, built);
}

// Every capability's example as the application writes a request (inputs as
// an object) is answered alike, byte for byte, when the request is read
// straight from its text and when an escape in a member name sends it
// through the JSON tree; both leave the same last solution.
TEST(ComputeJson, PlainAndGeneralReadingsAnswerAlike) {
  const model::Model& model = model::builtin_model();
  size_t plain = 0;
  for (const model::Procedure& p : model.procedures) {
    const json::Value example = parse(example_request(p.structured_example));
    json::Value inputs = json::Value::object();
    for (const json::Value& pair : example.find("inputs")->items()) inputs.add(pair.items()[0].text(), pair.items()[1]);
    json::Value request = json::Value::object();
    request.add("key", *example.find("key"));
    request.add("inputs", std::move(inputs));
    request.add("target", json::Value::string(p.primary));
    const std::string text = json::write(request);
    std::string escaped = text;
    escaped.replace(escaped.find("\"key\""), 5, "\"\\u006bey\"");
    ASSERT_FALSE(engine::read_plain_request(escaped).has_value()) << escaped;
    if (engine::read_plain_request(text).has_value()) ++plain;

    const std::string key = figures::request_key(request);
    const std::string general = compute_json(escaped);
    const bool kept_general = engine::LAST_SOLUTION.read(key).has_value();
    EXPECT_EQ(compute_json(text), general) << text;
    EXPECT_EQ(engine::LAST_SOLUTION.read(key).has_value(), kept_general) << text;
    EXPECT_EQ(kept_general, member_text(general, "outcome") == "\"SOLVED\"") << text;
  }
  // Those with lists of numbers or edges are the general reader's.
  EXPECT_GT(plain, model.procedures.size() / 2);
}

// ---------------------------------------------------------------------------
// The command line as a black box

#ifdef QUON_CLI

using cli_run::CliRun;

CliRun run_cli(const std::string& args, const std::string& stdin_text = "") {
  return cli_run::run(QUON_CLI, args, stdin_text);
}

TEST(QuonCli, ComputePrintsTheResponse) {
  CliRun r = run_cli("compute '" + kWorked + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWorkedResponse + "\n");
}

TEST(QuonCli, ComputeFromStandardInputAnswersOneLineEach) {
  const std::vector<std::string> requests = {
      kWorked, "not json", "", braking(R"("v":"100 km/h")"), "[]", R"({"key":"transport_skid_speed","inputs":{"d":"30 m","f":0.6}})",
      kWorked};
  std::string input;
  std::string expected;
  for (const std::string& q : requests) {
    input += q + "\n";
    expected += compute_json(q) + "\n";
  }
  CliRun r = run_cli("compute -", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  // A last line without a line break is a request too; no input, no answer.
  EXPECT_EQ(run_cli("compute -", kWorked).out, kWorkedResponse + "\n");
  EXPECT_EQ(run_cli("compute -", "").out, "");
}

TEST(QuonCli, SearchPrintsTheList) {
  CliRun r = run_cli("search 'braking dist' 6");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ask::search("braking dist", 6) + "\n");
  EXPECT_EQ(run_cli("search 'braking dist'").out, ask::search("braking dist", 60) + "\n");
  const std::string queries = "braking\n\ntrain speed \nqueue";
  std::string expected;
  for (const char* q : {"braking", "", "train speed ", "queue"}) expected += ask::search(q, 2) + "\n";
  r = run_cli("search - 2", queries);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
}

TEST(QuonCli, AskPrintsTheAnswer) {
  const std::string worked = "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.";
  CliRun r = run_cli("ask '" + worked + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, json::write(ask::ask(worked)) + "\n");
  EXPECT_NE(r.out.find(R"("outcome":"SOLVED")"), std::string::npos);
  const std::vector<std::string> questions = {worked, "", "what is the capital of France", "stopping distance"};
  std::string input, expected;
  for (const std::string& q : questions) {
    input += q + "\n";
    expected += json::write(ask::ask(q)) + "\n";
  }
  r = run_cli("ask -", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
}

TEST(QuonCli, OtherCommandsAndUsage) {
  for (const char* args : {"figures", "figures a b", "ask", "ask a b", "", "compute", "frobnicate", "compute a b",
                           "search", "search a 6 7", "search brake six", "search brake -1"}) {
    CliRun r = run_cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

#endif

}  // namespace
