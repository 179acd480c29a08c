// The forms a request takes besides a question: a heading word ("Expected:",
// "Required:", "Output:", "Need ...", "return ..."), a sentence in the passive
// ("... is to be computed"), an empty slot ("... should be ?", "... = ?"); and
// the ways a result is named in them: by its symbol, its unit, a list of
// symbols, qualifiers parted by a slash, "each". The result asked heads the
// answer; a heading word that labels a value asks for nothing.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::Asked;
using ask_test::expect_headline;
using ask_test::member;

TEST(AskRequestForms, AHeadingWordOfARequestAsks) {
  const Asked cases[] = {
      {"A 400 m radius curve, design speed 100 km/h, side friction 0.12. Expected: the superelevation.",
       "superelevation_required", "e"},
      {"Superelevation 0.08, side friction 0.14, design speed 90 km/h. Find: R_min", "minimum_curve_radius", "R_min"},
      {"Superelevation 0.08, side friction 0.14, design speed 90 km/h. Need the smallest radius for the bend.",
       "minimum_curve_radius", "R_min"},
      {"A lorry brakes from 70 km/h at 4 m/s2. Wanted: stopping time, then the braking distance.", "braking_distance",
       "t"},
      {"A kiosk serves 50 customers/h at one window and 40 customers/h arrive. Report P0 in the summary.", "mm1_queue",
       "P0"},
      {"Spiral of 60 m leading into a 250 m radius curve. Need x and y at 40 m along the spiral.",
       "clothoid_coordinates", "x"},
      {"Curve radius 300 m, design speed 80 km/h, superelevation 6%. Required: side friction demanded.",
       "side_friction_demand", "f"},
      {"Two gates, first come first served. Trucks arrive at 0, 20, 45, 60, 90 s and each takes 50 s. Expected: mean "
       "wait, longest wait and max queue length.",
       "fifo_queue_simulation", "mean_wait"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskRequestForms, ARequestInThePassiveAsksForItsSubject) {
  const Asked cases[] = {
      {"A lorry brakes from 70 km/h at 4 m/s2. The braking distance is to be computed (no reaction time).",
       "braking_distance", "d"},
      {"A lorry brakes from 70 km/h at 4 m/s2. The time to stop should be stated.", "braking_distance", "t"},
      // a phrase set apart before the subject says how, not what
      {"A lorry brakes from 70 km/h at 4 m/s2. For the audit, the braking distance is to be checked.",
       "braking_distance", "d"},
      // words after the verb go on the request
      {"Radius 250 m, superelevation 0.06, side friction 0.13. The speed is to be estimated from the simplified e + f "
       "relation.",
       "simplified_curve_formula", "v"},
      {"Two gates, first come first served. Trucks arrive at 0, 20, 45, 60, 90 s and each takes 50 s. The wait of "
       "each truck and the mean wait are to be determined.",
       "fifo_queue_simulation", "waits"},
      // a requirement that a party show the result asks for it
      {"Section 7.3. Trains stop at the platform: line speed 90 km/h, acceleration 1.1 m/s2, braking 1.0 m/s2, train "
       "length 120 m, dwell 30 s, margin 60 m. The operator shall demonstrate the minimum headway, and the trains per "
       "hour shall also be stated.",
       "rail_station_headway", "h"},
      {"A van brakes from 80 km/h at 5 m/s2. The supplier shall quantify the stopping time and the braking distance.",
       "braking_distance", "t"},
      {"Data sheet: laden mass 2,000 kg, wheelbase 3.0 m, centre of gravity 1.3 m behind the front axle and 0.7 m high. "
       "At 0.6 g the bidder shall demonstrate the axle loads and the ideal front brake share.",
       "braking_weight_transfer", "W_f"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskRequestForms, AnEmptySlotAsksForWhatItNames) {
  const Asked cases[] = {
      // a unit in brackets is no value
      {"A lorry brakes from 70 km/h at 4 m/s2. Then distance [m] and time [s] should be ?", "braking_distance", "d"},
      {"Convoy at 60 km/h, reaction 1.5 s, leader brakes at 6 m/s2 and follower at 5 m/s2. Minimum gap so the "
       "follower stops in time?",
       "safe_following_gap", "gap"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskRequestForms, AResultNamedByItsSymbolOrItsUnit) {
  const Asked cases[] = {
      {"A 400 m radius curve, design speed 100 km/h, side friction 0.12. Required: e in percent.",
       "superelevation_required", "e_percent"},
      {"A 400 m radius curve, design speed 100 km/h, side friction 0.12. Output: e (%)", "superelevation_required",
       "e_percent"},
      {"Curve radius 300 m, design speed 80 km/h, superelevation 6%. Expected: f.", "side_friction_demand", "f"},
      // symbols listed with commas alone: the first heads
      {"A kiosk serves 50 customers/h at one window and 40 customers/h arrive. Return rho, Lq and Wq.", "mm1_queue",
       "rho"},
      {"A kiosk serves 50 customers/h at one window and 40 customers/h arrive. Outputs: Wq, Lq, rho", "mm1_queue",
       "Wq"},
      {"Spiral of 60 m leading into a 250 m radius curve. Expected: theta, x, y at 40 m along the spiral.",
       "clothoid_coordinates", "theta"},
      {"Spot speeds 52, 47, 60, 55, 49 km/h. Expected: SMS, TMS.", "time_and_space_mean_speed", "SMS"},
      // a result's own letter, standing alone as the item asked
      {"Spiral of 60 m leading into a 250 m radius curve. Expected: y at 40 m along the spiral.",
       "clothoid_coordinates", "y"},
      {"Spiral of 60 m leading into a 250 m radius curve. What is y at 40 m along the spiral?", "clothoid_coordinates",
       "y"},
      {"Spiral of 60 m leading into a 250 m radius curve. Need y and x at 40 m along the spiral.",
       "clothoid_coordinates", "y"},
  };
  for (const Asked& c : cases) expect_headline(c);
  // A unit in brackets after the result asks for it in that unit, whatever
  // else the question leaves to give.
  const json::Value a = ask::ask(
      "Vehicle 1500 kg, Iz 2500 kg m2, wheelbase 2.7 m, front axle to CG 1.2 m, cornering stiffness 80000 N/rad "
      "front and 90000 N/rad rear, at 100 km/h. Expected: natural frequency (Hz) and damping ratio.");
  EXPECT_EQ(member(a, "target"), "f_n") << json::write(a);
}

TEST(AskRequestForms, QualifiersPartedByASlashAskInTheirOrder) {
  const Asked cases[] = {
      {"A 1500 kg car brakes at 0.8 g, CG 0.5 m high, wheelbase 2.6 m, CG 1.1 m behind the front axle. Expected: "
       "rear/front axle loads.",
       "braking_weight_transfer", "W_r"},
      {"A 1500 kg car brakes at 0.8 g, CG 0.5 m high, wheelbase 2.6 m, CG 1.1 m behind the front axle. Expected: "
       "front/rear axle loads.",
       "braking_weight_transfer", "W_f"},
      {"A 1500 kg car corners at 0.6 g, CG 0.5 m high, track 1.5 m. Expected: inner/outer wheel loads.",
       "lateral_load_transfer", "W_in"},
      {"A 1500 kg car corners at 0.6 g, CG 0.5 m high, track 1.5 m. Expected: outer/inner wheel loads.",
       "lateral_load_transfer", "W_out"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskRequestForms, AHeadingWordThatLabelsAValueAsksNothing) {
  const Asked cases[] = {
      {"Expected flow 1800 veh/h, jam density 120 veh/km, free-flow speed 90 km/h. What is the capacity?",
       "greenshields_capacity", "q_max"},
      // so does a clause after a comma that states a value of the thing
      // before it
      {"M/M/1: 380 veh/h arrive at the gate, which serves 450 veh/h. Mean number in the queue?", "mm1_queue", "Lq"},
      {"Braking distance of the tram, which runs at 35 km/h and slows at 1.3 m/s2.", "braking_distance", "d"},
  };
  for (const Asked& c : cases) expect_headline(c);
  // "Need this by ..." points back at what was said: the capability's
  // words, not a result named after "need", decide.
  const json::Value a = ask::ask(
      "Two gates, first come first served. Trucks arrive at 0, 20, 45, 60, 90 s and each takes 50 s. What is the "
      "mean wait? Need this by Friday.");
  EXPECT_EQ(member(a, "target"), "mean_wait") << json::write(a);
}

// A request form that names what the capability takes, or another
// capability's result, is never answered with this capability's result.
TEST(AskRequestForms, AFormAskingForSomethingElseIsNotSolved) {
  const std::pair<const char*, const char*> refused[] = {
      {"A kiosk serves 50 customers/h at one window and 40 customers/h arrive. Required: the service rate.",
       "transport_mm1_queue"},
      {"A lorry brakes from 70 km/h at 4 m/s2. Expected: the stopping sight distance of the approach.",
       "transport_braking_distance"},
      {"A kiosk serves 50 customers/h at one window and 40 customers/h arrive. Expected: the blocking probability.",
       "transport_mm1_queue"},
  };
  for (const auto& [q, key] : refused) {
    const json::Value a = ask::ask(q);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == key) << q << "\n  " << json::write(a);
  }
}

}  // namespace
