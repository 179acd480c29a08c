// What a user is told about an input the program cannot use, request by
// request, word for word: each message names the input, says what is wrong
// with what was typed and how to write it instead.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/json.h"
#include "lib/entries.h"

namespace {

struct Row {
  const char* request;
  const char* outcome;
  const char* message;
};

const char* const kSsd = "Stopping sight distance (reaction plus braking, with grade): ";

TEST(InputMessages, EachRequestGetsItsMessage) {
  const std::string ssd = kSsd;
  const std::string rows_ssd[] = {
      ssd + "G = 3 is a 300 % grade: write 3 % or 0.03.",
      ssd + "f = 35 is more friction than a tyre has on any road (at most 1.5): write 35 % or 0.35.",
      ssd + "give the friction coefficient f or the deceleration a.",
  };
  const Row rows[] = {
      // The number reads and the unit does not: the unit is named, with
      // units of the kind that do read.
      {R"({"key":"transport_braking_distance","inputs":{"v":"60 kph","a":"3 m/s^2"}})", "INVALID_INPUT",
       "cannot read v='60 kph': 'kph' is not a unit here; for a speed write km/h, m/s or mph."},
      {R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h m/s","a":"3"}})", "INVALID_INPUT",
       "cannot read v='100 km/h m/s': 'km/h m/s' is not a unit here; for a speed write km/h, m/s or mph."},
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s","f":0.35,"G":"3 pct"}})",
       "INVALID_INPUT", "cannot read G='3 pct': 'pct' is not a unit here; for a grade write e.g. 3 %."},
      // No number at all: the kind's own example, as an engineer types it.
      {R"({"key":"transport_braking_distance","inputs":{"v":"fast","a":"3"}})", "INVALID_INPUT",
       "cannot read v='fast': give a number and a unit of speed (e.g. '100 km/h')."},
      {R"({"key":"transport_mm1_queue","inputs":{"lam":"x","mu":"700 1/h"}})", "INVALID_INPUT",
       "cannot read lam='x': give a number and a unit of vehicle flow (e.g. '600 1/h')."},
      {R"({"key":"transport_greenshields_capacity","inputs":{"vf":"100 km/h","kj":"fast"}})", "INVALID_INPUT",
       "cannot read kj='fast': give a number and a unit of vehicle density (e.g. '40 1/km')."},
      {R"({"key":"transport_curve_safe_speed","inputs":{"R":"300 m","e":"high","f":0.15}})", "INVALID_INPUT",
       "cannot read e='high': give a number and a unit of superelevation rate (e.g. '6 %')."},
      // A unit of another kind, with the right article.
      {R"({"key":"transport_vehicle_resistance","inputs":{"m":"1500 kg","v":"100 km/h","C_D":0.3,"A":"2 m"}})",
       "INVALID_INPUT", "A is an area: its unit must be like m^2, cm^2 or ft^2, not 'm'."},
      {R"({"key":"transport_steady_state_cornering","inputs":{"delta":"2 m"}})", "INVALID_INPUT",
       "delta is an angle: its unit must be like deg or rad, not 'm'."},
      {R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"2 s"}})", "INVALID_INPUT",
       "a is an acceleration: its unit must be like m/s^2 or ft/s^2, not 's'."},
      // Gravities typed as g are grams to the unit reader.
      {R"({"key":"transport_braking_distance","inputs":{"v":"60 km/h","a":"0.35 g"}})", "INVALID_INPUT",
       "a is an acceleration: 'g' was read as the gram, a mass; for 0.35 gravities write 3.4335 m/s^2 "
       "(1 g = 9.81 m/s^2)."},
      // A grade or a friction typed in percent without its sign.
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s","f":0.35,"G":3}})",
       "INVALID_INPUT", rows_ssd[0].c_str()},
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s","f":35}})",
       "INVALID_INPUT", rows_ssd[1].c_str()},
      {R"({"key":"transport_crest_curve_length","inputs":{"g1":3,"g2":"-2 %","S":"150 m"}})", "INVALID_INPUT",
       "Minimum length of a crest vertical curve for a sight distance: g1 = 3 is a 300 % grade: write 3 % or 0.03."},
      {R"({"key":"transport_curve_safe_speed","inputs":{"R":"300 m","e":"6 %","f":35}})", "INVALID_INPUT",
       "Maximum safe speed on a superelevated horizontal curve: f = 35 is more friction than a tyre has on any "
       "road (at most 1.5): write 35 % or 0.35."},
      {R"({"key":"transport_skid_speed","inputs":{"d":"30 m","f":0.6,"G":-0.5}})", "INVALID_INPUT",
       "Speed estimate from skid-mark length: G = -0.5 is a -50 % grade: write -0.5 % or -0.005."},
      // The same values written with their percent sign are read.
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s","f":"35 %","G":"3 %"}})",
       "SOLVED", ""},
      // Neither of two inputs that stand for each other.
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s"}})", "INVALID_INPUT",
       rows_ssd[2].c_str()},
  };
  for (const Row& row : rows) {
    json::ParseError err;
    std::optional<json::Value> answer = json::parse(engine::compute_json(row.request), &err);
    ASSERT_TRUE(answer.has_value()) << row.request << ": " << err.to_string();
    const json::Value* outcome = answer->find("outcome");
    const json::Value* message = answer->find("message");
    ASSERT_TRUE(outcome != nullptr && message != nullptr) << row.request;
    EXPECT_EQ(outcome->text(), row.outcome) << row.request;
    EXPECT_EQ(message->text(), row.message) << row.request;
  }
}

}  // namespace
