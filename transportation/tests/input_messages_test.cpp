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
      {R"({"key":"transport_braking_distance","inputs":{"v":"60 k/h","a":"3 m/s^2"}})", "INVALID_INPUT",
       "cannot read v='60 k/h': 'k/h' is not a unit here; for a speed write km/h, m/s or mph."},
      {R"({"key":"transport_erlang_b_blocking","inputs":{"lam":"60 veh/wk","mu":"0.5 1/h","c":120}})",
       "INVALID_INPUT", "cannot read lam='60 veh/wk': 'veh/wk' is not a unit here; for a vehicle flow write veh/h, "
       "vph or 1/h."},
      {R"({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 s","f":0.35,"G":"3 pts"}})",
       "INVALID_INPUT", "cannot read G='3 pts': 'pts' is not a unit here; for a grade write e.g. 3 %."},
      // A unit that reads in two letter cases, and a decimal comma.
      {R"({"key":"transport_skid_speed","inputs":{"d":"30 MM","f":0.6}})", "INVALID_INPUT",
       "cannot read d='30 MM': 'MM' is mm or Mm by its letter case; write the one meant."},
      {R"({"key":"transport_skid_speed","inputs":{"d":"30,5 m","f":0.6}})", "INVALID_INPUT",
       "cannot read d='30,5 m': use a point for decimals: 30.5 m."},
      {R"({"key":"transport_skid_speed","inputs":{"d":"30 m","f":"0,6"}})", "INVALID_INPUT",
       "cannot read f='0,6': use a point for decimals: 0.6."},
      // No number at all: the kind's own example, as an engineer types it.
      {R"({"key":"transport_braking_distance","inputs":{"v":"fast","a":"3"}})", "INVALID_INPUT",
       "cannot read v='fast': give a number and a unit of speed (e.g. '100 km/h')."},
      {R"({"key":"transport_mm1_queue","inputs":{"lam":"x","mu":"700 1/h"}})", "INVALID_INPUT",
       "cannot read lam='x': give a number and a unit of vehicle flow (e.g. '600 veh/h')."},
      {R"({"key":"transport_greenshields_capacity","inputs":{"vf":"100 km/h","kj":"fast"}})", "INVALID_INPUT",
       "cannot read kj='fast': give a number and a unit of vehicle density (e.g. '40 veh/km')."},
      {R"({"key":"transport_curve_safe_speed","inputs":{"R":"300 m","e":"high","f":0.15}})", "INVALID_INPUT",
       "cannot read e='high': give a number and a unit of superelevation rate (e.g. '6 %')."},
      // A unit of another kind, with the right article.
      {R"({"key":"transport_vehicle_resistance","inputs":{"m":"1500 kg","v":"100 km/h","C_D":0.3,"A":"2 m"}})",
       "INVALID_INPUT", "A is an area: its unit must be like m^2, cm^2 or ft^2, not 'm'."},
      {R"({"key":"transport_steady_state_cornering","inputs":{"delta":"2 m"}})", "INVALID_INPUT",
       "delta is an angle: its unit must be like deg or rad, not 'm'."},
      {R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"2 s"}})", "INVALID_INPUT",
       "a is an acceleration: its unit must be like m/s^2, ft/s^2 or g, not 's'."},
      {R"({"key":"transport_vehicle_resistance","inputs":{"m":"1500 m/s^2","v":"100 km/h","C_D":0.3,"A":"2 m^2"}})",
       "INVALID_INPUT", "m is a mass: its unit must be like kg, t or g, not 'm/s^2'."},
      // Gravities are an acceleration, and written in words or capitals a
      // unit reads as it does in a question.
      {R"({"key":"transport_braking_distance","inputs":{"v":"60 km/h","a":"0.35 g"}})", "SOLVED", ""},
      {R"({"key":"transport_braking_distance","inputs":{"v":"60 MPH","a":"11.2 ft/s2"}})", "SOLVED", ""},
      {R"({"key":"transport_erlang_b_blocking","inputs":{"lam":"1,500 veh/h","mu":"30 vph","c":120}})", "SOLVED", ""},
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
