// Questions as engineers write them, end to end through the reader: each
// names the capability meant and the values it states, in SI, and whether
// it is solved. A value the reader places must be the one the question
// states; one it cannot read for sure it leaves unplaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ask_value_text.h"
#include "json/json.h"
#include "lib/entries.h"
#include "units/units.h"

namespace {

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

using ask_test::si_of;

bool agree(const json::Value& read, const json::Value& expected) {
  if (read.is_array() || expected.is_array()) {
    if (!read.is_array() || !expected.is_array() || read.items().size() != expected.items().size()) return false;
    for (size_t k = 0; k < read.items().size(); ++k) {
      if (!agree(read.items()[k], expected.items()[k])) return false;
    }
    return true;
  }
  if (expected.is_string()) return read.is_string() && read.text() == expected.text();
  const double a = si_of(read), b = si_of(expected);
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-6 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

struct Case {
  const char* question;
  const char* key;
  const char* si;  // every value the question states, in SI (texts as written)
  bool solved;
};

struct Tally {
  size_t own = 0, values = 0, solved = 0;
  std::string wrong, short_of;
};

// Checks one question: a value read is never other than the one stated.
void check(const Case& c, Tally& t) {
  const json::Value a = ask::ask(c.question);
  json::ParseError err;
  const json::Value expected = json::parse(c.si, &err).value();
  const bool own = member(a, "capability") == c.key;
  bool all = own;
  if (own) {
    const json::Value* inputs = a.find("inputs");
    for (const json::Member& m : inputs->members()) {
      const json::Value* e = expected.find(m.first);
      if (e == nullptr || !agree(m.second, *e)) {
        t.wrong += "\n  " + std::string(c.question) + ": " + m.first + " = " + json::write(m.second);
        ADD_FAILURE() << c.question << ": " << m.first << " read as " << json::write(m.second);
      }
    }
    for (const json::Member& m : expected.members()) all = all && inputs->find(m.first) != nullptr;
  }
  const bool solved = own && member(a, "outcome") == "SOLVED";
  t.own += own;
  t.values += all;
  t.solved += solved;
  if (!solved) t.short_of += "\n  " + std::string(c.question) + " -> " + member(a, "capability") + " " +
                             member(a, "inputs") + " " + member(a, "message");
  if (c.solved) EXPECT_TRUE(solved) << c.question << ": " << json::write(a);
}

// Two questions per topic in US customary units, written as engineers
// write them, before the reader was taught their numbers and units.
TEST(AskQuestions, UsCustomaryQuestions) {
  const Case cases[] = {
      {"What is the braking distance for a car at 60 mph decelerating at 11.2 ft/s2?",
       "transport_braking_distance", R"({"v":26.8224,"a":3.41376})", false},
      {"Stopping sight distance for a 55 mph design speed with a 2.5 sec perception-reaction time and 11.2 ft/s^2 deceleration",
       "transport_stopping_sight_distance", R"({"v":24.5872,"t_r":2.5,"a":3.41376})", true},
      {"Minimum curve radius for a design speed of 65 mph with 6 percent superelevation and side friction 0.11",
       "transport_minimum_curve_radius", R"({"v":29.0576,"e":0.06,"f":0.11})", true},
      {"Length of a crest vertical curve between a +3% grade and a -2.5% grade for 570 ft of stopping sight distance",
       "transport_crest_curve_length", R"({"g1":0.03,"g2":-0.025,"S":173.736})", true},
      {"Logit mode shares for drive alone, carpool and bus with utilities -0.4, -1.1 and -1.8",
       "transport_logit_mode_shares", R"({"V":[-0.4,-1.1,-1.8]})", false},
      {"Logit elasticities with utilities -1.2, -0.8 and -2.1, in-vehicle times 20, 35 and 28 min and a time coefficient of -0.04",
       "transport_logit_elasticities", R"({"V":[-1.2,-0.8,-2.1],"x":[20,35,28],"beta":-0.04})", false},
      {"M/M/1 queue at a toll booth with 300 vph arriving and a service rate of 360 vph",
       "transport_mm1_queue", R"({"lam":0.0833333333333,"mu":0.1})", true},
      {"Average wait at a toll plaza with 5 booths, 1,500 veh/hr arriving and 400 veh/hr served per booth",
       "transport_mmc_queue", R"({"c":5,"lam":0.416666666667,"mu":0.111111111111})", false},
      {"Running time of a train between stations 1.5 mi apart with a top speed of 50 mph, acceleration 3 ft/s2 and braking 3.5 ft/s2",
       "transport_train_running_time", R"({"D":2414.016,"v_max":22.352,"a":0.9144,"b":1.0668})", true},
      {"Minimum station headway for a line speed of 45 mph, acceleration 3.3 ft/s^2, braking 3.6 ft/s^2, 500 ft trains and a 30 sec dwell",
       "transport_rail_station_headway", R"({"v":20.1168,"a":1.00584,"b":1.09728,"L_t":152.4,"t_d":30})", true},
      {"Fastest route from A to D on roads [A-B 3, B-D 4, A-C 2, C-D 6] with speeds of 45, 30, 55 and 65 mph",
       "transport_fastest_route",
       R"({"roads":"A-B 3, B-D 4, A-C 2, C-D 6","speeds":[72.42048,48.28032,88.51392,104.60736],"origin":"A","destination":"D"})",
       true},
      {"Travel time skim for roads [A-B 5, B-C 3, A-C 9] at 40, 40 and 60 mph",
       "transport_travel_time_skim", R"({"roads":"A-B 5, B-C 3, A-C 9","speeds":[64.37376,64.37376,96.56064]})", true},
      {"Capacity of a Greenshields stream with a free-flow speed of 60 mph and a jam density of 200 veh/mi",
       "transport_greenshields_capacity", R"({"vf":26.8224,"kj":0.124274238447})", true},
      {"Shock wave speed between an upstream flow of 1,800 vph at 30 vpm and a downstream flow of 1,200 vph at 120 vpm",
       "transport_shockwave_speed",
       R"({"q1":0.5,"k1":0.0186411357671,"q2":0.333333333333,"k2":0.0745645430685})", true},
      {"Yellow change interval for a 45 mph approach with a 1 sec reaction time and 10 ft/s2 deceleration on a -2% grade",
       "transport_yellow_change_interval", R"({"v":20.1168,"t_r":1,"a":3.048,"G":-0.02})", true},
      {"Webster optimum cycle with 12 sec lost time and critical flow ratios 0.30, 0.25 and 0.15",
       "transport_webster_optimum_cycle", R"({"L":12,"y":[0.3,0.25,0.15]})", true},
      {"What is the 85th percentile speed of spot speeds 52, 61, 48, 70, 55, 63, 58 and 66 mph?",
       "transport_spot_speed_percentiles",
       R"({"speeds":[83.685888,98.169984,77.248512,112.65408,88.51392,101.388672,93.341952,106.216704]})", true},
      {"Time-mean and space-mean speeds of vehicles timed at 45, 52, 38 and 60 mph",
       "transport_time_and_space_mean_speed", R"({"speeds":[72.42048,83.685888,61.155072,96.56064]})", true},
      {"Balance the base trip matrix 100 200 150 / 300 100 250 / 50 150 200 to productions 600, 800 and 500 and attractions 550, 600 and 750",
       "transport_furness_balancing",
       R"({"base":[[100,200,150],[300,100,250],[50,150,200]],"O":[600,800,500],"D":[550,600,750]})", false},
      {"Gravity model distribution of productions 1,000, 1,500 and 800 and attractions 1,200, 900 and 1,200 with travel times 5 12 20 / 10 6 15 / 18 14 7 min and beta 0.1",
       "transport_gravity_model",
       R"({"O":[1000,1500,800],"D":[1200,900,1200],"costs":[[5,12,20],[10,6,15],[18,14,7]],"beta":0.1})", false},
      {"Capacity of a stop-controlled minor approach crossing a major flow of 1,100 vph with a 6.5 sec critical gap and a 3.3 sec follow-up time",
       "transport_gap_acceptance_capacity", R"({"q":0.305555555556,"t_c":6.5,"t_f":3.3})", false},
      {"Gap acceptance capacity for a major street volume of 750 veh/hr, critical gap 7.1 seconds and follow-up 3.5 seconds",
       "transport_gap_acceptance_capacity", R"({"q":0.208333333333,"t_c":7.1,"t_f":3.5})", false},
      {"Lateral load transfer of a 3,500 lb car cornering at 0.5 g with a center of gravity height of 1.8 ft and a track width of 5.1 ft",
       "transport_lateral_load_transfer", R"({"m":1587.573295,"a_y":4.903325,"h":0.54864,"t_w":1.55448})", true},
      {"Rollover threshold of an SUV with a 5.2 ft track width and a 2.3 ft center of gravity height on a 300 ft radius curve",
       "transport_rollover_threshold", R"({"t_w":1.58496,"h":0.70104,"R":91.44})", false},
      {"Top speed of a 3,300 lb car with 150 hp, drag coefficient 0.30 and frontal area 23 ft^2",
       "transport_top_speed", R"({"m":1496.85482100,"P":111854.980737,"C_D":0.3,"A":2.13676992})", true},
      {"Acceleration distance from 30 mph to 60 mph at 5 ft/s2",
       "transport_acceleration_distance", R"({"v1":13.4112,"v2":26.8224,"a":1.524})", true},
  };
  Tally t;
  for (const Case& c : cases) check(c, t);
  std::printf("US customary questions: %zu of %zu read as their capability, %zu with every value, %zu solved%s\n",
              t.own, std::size(cases), t.values, t.solved, t.short_of.c_str());
}

}  // namespace
