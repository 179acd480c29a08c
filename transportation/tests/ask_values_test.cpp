// Values as engineers give them, end to end through the question reader:
// the sign of a grade as its words give it, values said in words ("from
// rest", "on a level road"), rates given by the time a server takes, two
// values of one kind placed by their roles, lists in the units they are
// written in, and numbers that read two ways. Each
// case names the capability, the values it must read (quantities with
// their units) and whether it is solved; a case that must not be solved
// lists the input the reader may not settle.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::Case;
using ask_test::expect_asked;
using ask_test::expect_read;
using ask_test::expect_solved;
using ask_test::member;

TEST(AskValues, GradesTakeTheSignTheirWordsGive) {
  const Case cases[] = {
      // falling in the direction of travel
      {"Stopping sight distance at 90 km/h, reaction time 2.5 s, deceleration 3.4 m/s^2, heading down a 5 % grade",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":-0.05})"},
      {"SSD at 65 mph with PRT 2.5 s and a = 11.2 ft/s^2 on a 4 % down grade", "stopping_sight_distance",
       R"({"v":"65 mph","t_r":"2.5 s","a":"11.2 ft/s^2","G":-0.04})"},
      {"Yellow change interval for a 35 mph approach with a 1 s reaction and 10 ft/s^2 deceleration; the approach falls 2 %",
       "yellow_change_interval", R"({"v":"35 mph","t_r":"1 s","a":"10 ft/s^2","G":-0.02})"},
      {"Skid speed from 25 m of skid marks with friction 0.65, descending a 6 % slope", "skid_speed",
       R"({"d":"25 m","f":0.65,"G":-0.06})"},
      {"Braking distance of a 420 t train from 110 km/h with 300 kN brake force, Davis A 5 kN, B 90 N·s/m, C 8 N·s²/m², on a 1.5 % falling gradient",
       "train_braking_distance",
       R"({"m":"420 t","v1":"110 km/h","F_b":"300 kN","A":"5 kN","B":"90 N*s/m","C":"8 N*s^2/m^2","G":-0.015})"},
      {"Skid speed for 40 m of skid marks, friction 0.7, on a downhill grade of 3 %", "skid_speed",
       R"({"d":"40 m","f":0.7,"G":-0.03})"},
      // rising
      {"Stopping sight distance at 100 km/h, PRT 2.5 s, deceleration 3.4 m/s^2, on a 3 % upgrade", "stopping_sight_distance",
       R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":0.03})"},
      {"Skid speed for 40 m of skid marks, friction 0.7, on a road that climbs 4 %", "skid_speed",
       R"({"d":"40 m","f":0.7,"G":0.04})"},
      {"Skid speed for 18 m of skid marks, friction 0.6, going up a 2 % grade", "skid_speed",
       R"({"d":"18 m","f":0.6,"G":0.02})"},
      {"Stopping sight distance at 100 km/h where the road climbs at +4 %, reaction 2.5 s, deceleration 3.4 m/s^2",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":0.04})"},
      // a vertical curve keeps each grade's own sign
      {"Crest curve length for an upgrade of 2.5 % to a downgrade of 3 % with a stopping sight distance of 180 m",
       "crest_curve_length", R"({"g1":0.025,"g2":-0.03,"S":"180 m"})"},
      {"Sag curve length from a 3 % downgrade to a 2 % upgrade for a headlight sight distance of 120 m",
       "sag_curve_headlight", R"({"g1":-0.03,"g2":0.02,"S":"120 m"})"},
      // the verb said once serves the particle after "and"
      {"Crest sight distance: the road goes up at 2 % and down the far side at 3 %, over a 200 m vertical curve",
       "crest_curve_sight_distance", R"({"g1":0.02,"g2":-0.03,"L":"200 m"})"},
      {"A crest where the old road heads up at 4 percent and then down at 1.5 percent, over a 250 m vertical curve. "
       "Available sight distance?",
       "crest_curve_sight_distance", R"({"g1":0.04,"g2":-0.015,"L":"250 m"})"},
      // a sign written with the number stands
      {"Sag curve length from a -4 % downgrade to a +1 % grade for a headlight sight distance of 100 m",
       "sag_curve_headlight", R"({"g1":-0.04,"g2":0.01,"S":"100 m"})"},
      // a sign or a word written after the number
      {"Sag vertical curve, -2.5% meeting +1.5%, headlight sight distance 120 m: minimum length?", "sag_curve_headlight",
       R"({"g1":-0.025,"g2":0.015,"S":"120 m"})"},
      {"Crest curve: +3 % then -2.5 %, SSD 150 m. Length?", "crest_curve_length", R"({"g1":0.03,"g2":-0.025,"S":"150 m"})"},
      {"Skid speed for 35 m of skid marks, friction 0.65, grade 3 % down", "skid_speed", R"({"d":"35 m","f":0.65,"G":-0.03})"},
      {"Skid speed for 22 m of skid marks, f = 0.6, 2.5 % up", "skid_speed", R"({"d":"22 m","f":0.6,"G":0.025})"},
      {"Stopping sight distance at 80 km/h, reaction 2 s, deceleration 3.4 m/s^2, on a 4 % downhill",
       "stopping_sight_distance", R"({"v":"80 km/h","t_r":"2 s","a":"3.4 m/s^2","G":-0.04})"},
      // "slows down" signs no grade
      {"What distance does a car need to slow down from 90 km/h to 50 km/h on a 2 % grade with friction 0.35?",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.35,"G":0.02})"},
      // the grade's verb earlier in the value's clause gives the sign
      {"Amber needed for a 45 mph approach; the street slopes down towards the stop line at 3 %, 1 s reaction, "
       "10 ft/s^2 deceleration",
       "yellow_change_interval", R"({"v":"45 mph","t_r":"1 s","a":"10 ft/s^2","G":-0.03})"},
      {"Yellow change interval: 60 km/h, the approach climbs up to the junction at 4 percent, reaction 1 s, "
       "braking 3 m/s^2",
       "yellow_change_interval", R"({"v":"60 km/h","t_r":"1 s","a":"3 m/s^2","G":0.04})"},
      // any word of the way in the value's clause, before or after it
      {"Skid speed for 30 m of skid marks, friction 0.7; the street goes down with 2 % toward the crossing", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.02})"},
      {"Skid speed for 30 m of skid marks, friction 0.7, where the lane drops 3 % towards the bridge", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.03})"},
      {"Skid speed for 30 m of skid marks, friction 0.7, on a 4 % descent", "skid_speed", R"({"d":"30 m","f":0.7,"G":-0.04})"},
      {"Skid speed for 30 m of skid marks, friction 0.7, on a downgrade of 5 percent", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.05})"},
      {"Skid speed for 30 m of skid marks, friction 0.7, on a 3 % slope running downhill to the river", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.03})"},
      {"Skid speed for 30 m of skid marks, friction 0.7; the road descends at 2.5 % past the school", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.025})"},
      {"Skid speed for 30 m of skid marks, friction 0.7; the ramp heads up at 2 % to the deck", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0.02})"},
      // a superelevation tilted against the turn is negative
      {"Rollover speed of a bus: track 2.1 m, CG 1.5 m up, radius 70 m, adverse crossfall 2 %", "rollover_threshold",
       R"({"t_w":"2.1 m","h":"1.5 m","R":"70 m","e":-0.02})"},
      {"Minimum radius at 60 km/h with side friction 0.15 and a negative superelevation of 2.5 %", "minimum_curve_radius",
       R"({"v":"60 km/h","f":0.15,"e":-0.025})"},
      {"Rollover speed: track 1.8 m, centre of gravity 1.2 m high, curve radius 40 m, cross slope 3 % sloping outwards",
       "rollover_threshold", R"({"t_w":"1.8 m","h":"1.2 m","R":"40 m","e":-0.03})"},
      // cambered the wrong way
      {"Rollover speed of a van on a 55 m roundabout with a 3 % camber running the wrong way: track 1.8 m, CG 1.1 m up",
       "rollover_threshold", R"({"t_w":"1.8 m","h":"1.1 m","R":"55 m","e":-0.03})"},
      {"Side friction needed at 50 km/h on a 90 m bend whose 3 % crossfall runs the wrong way", "side_friction_demand",
       R"({"v":"50 km/h","R":"90 m","e":-0.03})"},
      {"Maximum safe speed on a 120 m radius curve with a wrong-way camber of 2 % and side friction 0.16",
       "curve_safe_speed", R"({"R":"120 m","e":-0.02,"f":0.16})"},
      {"Rollover speed in adverse weather: track 1.8 m, CG height 1.2 m, radius 40 m, superelevation 3 %",
       "rollover_threshold", R"({"t_w":"1.8 m","h":"1.2 m","R":"40 m","e":0.03})"},
      // a particle after a verb of the driver's is the verb's
      {"Skid speed for 30 m of skid marks, friction 0.7; the driver slowed down on a 2 % grade", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0.02})"},
      // a grade written as one in so many, its words before or after it
      {"Crest curve length where a rising gradient of 1 in 40 meets a falling gradient of 1 in 50, stopping sight "
       "distance 160 m",
       "crest_curve_length", R"({"g1":0.025,"g2":-0.02,"S":"160 m"})"},
      {"Skid speed for 26 m of skid marks, friction 0.6, the street falling 1 in 25 toward the junction", "skid_speed",
       R"({"d":"26 m","f":0.6,"G":-0.04})"},
      {"Skid speed for 26 m of skid marks, friction 0.6, on a 1:20 downgrade", "skid_speed",
       R"({"d":"26 m","f":0.6,"G":-0.05})"},
      {"Skid speed for 26 m of skid marks, friction 0.6; the lane climbs 1 in 50", "skid_speed",
       R"({"d":"26 m","f":0.6,"G":0.02})"},
      // the ratio in words, as dictated
      {"skid speed for twenty six metres of skid marks friction zero point six the lane falls one in twenty", "skid_speed",
       R"({"d":"26 m","f":0.6,"G":-0.05})"},
      {"Skid speed: 26 m of marks, friction 0.6, on a one in forty rising grade", "skid_speed",
       R"({"d":"26 m","f":0.6,"G":0.025})"},
      // a value set apart by a comma and a hedge restates the clause before
      {"Skid speed for 30 m of skid marks, friction 0.7; the lane runs downhill there, roughly 4 %", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":-0.04})"},
      {"Yellow change interval at 40 mph, 1 s reaction, 10 ft/s^2 braking; the approach climbs to the lights, about 3 %",
       "yellow_change_interval", R"({"v":"40 mph","t_r":"1 s","a":"10 ft/s^2","G":0.03})"},
      {"Distance to slow from 100 km/h to 60 km/h with friction 0.35; the slip road descends, approximately 2 per cent",
       "speed_reduction_distance", R"({"v1":"100 km/h","v2":"60 km/h","f":0.35,"G":-0.02})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // Words of both ways in the value's clause leave the sign to the writer.
  expect_asked("Skid speed for 30 m of skid marks, friction 0.7, on a 3 % slope that climbs and then descends");
  // One in so many away from a grade's words is no grade: a share, a label.
  expect_asked("Skid speed for 26 m of skid marks, friction 0.6; 1 in 20 cars skid here, on the slope");
  expect_asked("Skid speed for 26 m of skid marks, 1 in 3 of them on the downgrade");
  expect_asked("Skid speed for 26 m of skid marks on the downgrade, where one in twenty drivers brake late");
  // A road said to fall or climb with no grade read is no level road.
  expect_asked("Skid speed: 33 m of marks, friction 0.6, on a downhill stretch");
  expect_asked("Stopping sight distance at 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, on a long upgrade");
  expect_asked("Skid speed: 33 m of marks, friction 0.6, where the grade is one in ten downhill");
  expect_asked("Skid speed for 30 m of skid marks, friction 0.7; the lane goes down with 2 % and climbs after the bend");
  // A downhill said beside no number leaves the sign unread; words on both
  // sides that disagree too.
  expect_asked("Skid speed for 30 m of skid marks with friction 0.7; the road runs downhill, grade 3 %");
  // A hedged value after a clause that has a value of its own restates
  // nothing: its sign stays the writer's.
  expect_asked("Skid speed: 30 m of skid marks, friction 0.7 on the downhill stretch, about 3 %");
  // "away" turns the way the verb says round: the writer says which
  expect_asked("Yellow interval, 30 mph, 1 s reaction, 10 ft/s^2 braking; the road slopes down away from the lights at 2 %");
  expect_asked("Skid speed for 30 m of skid marks with friction 0.7, climbing a 3 % downgrade");
  // A crossfall's sign said in its sentence but past a comma: the writer
  // says which way, the reader does not guess (a bank read as helping the
  // turn gives a rollover speed too high).
  expect_asked("Rollover speed on a 50 m radius bend whose deck tilts outward, some 3 % against the turn, for a van of "
               "1.9 m track with its centre of gravity 1.5 m up");
  expect_asked("Rollover speed for a coach, track 2.0 m, centre of gravity 1.7 m high, on a 70 m radius loop; the "
               "crossfall there is adverse, it was measured at 2.5 %");
  expect_solved({"Rollover speed for a coach, track 2.0 m, centre of gravity 1.7 m high, on a 70 m radius loop with "
                 "2.5 % adverse crossfall",
                 "rollover_threshold", R"({"t_w":"2.0 m","h":"1.7 m","R":"70 m","e":-0.025})"});
}

// A train's resistance written as a formula in its speed gives its three
// coefficients, each in the force's unit per the speed's the text names;
// without the speed's unit the coefficients have none, and the reader asks.
TEST(AskValues, AResistanceFormulaGivesItsCoefficients) {
  const Case cases[] = {
      {"Freight train of 2,000 t, starting tractive effort 400 kN, 2.5 MW at the rail, resistance R = 20 + 0.35v + "
       "0.009v² kN (v in km/h). Time and distance from rest to 50 km/h?",
       "train_acceleration",
       R"({"m":"2000 t","v1":"0 m/s","v2":"50 km/h","F_max":"400 kN","P":"2.5 MW","A":"20 kN","B":"0.35 kN*h/km",)"
       R"("C":"0.009 kN*h^2/km^2"})"},
      {"Train braking: 380 t at 160 km/h, brake force 280 kN, R(V) = (5.2 + 0.05 V + 0.0009 V^2) kN, V in km/h. "
       "Stopping distance?",
       "train_braking_distance",
       R"({"m":"380 t","v1":"160 km/h","F_b":"280 kN","A":"5.2 kN","B":"0.05 kN*h/km","C":"0.0009 kN*h^2/km^2"})"},
      {"Stopping distance of a 380 t train from 100 mph with 280 kN of brake force; R = 4 + 0.09v + 0.007v^2 kN "
       "where v is in m/s.",
       "train_braking_distance",
       R"({"m":"380 t","v1":"100 mph","F_b":"280 kN","A":"4 kN","B":"0.09 kN*s/m","C":"0.007 kN*s^2/m^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("Train braking: 380 t at 160 km/h, brake force 280 kN, R = 5 + 0.05v + 0.0009v² kN. Stopping "
               "distance?");
}

// "5 ft 3 in", "5 feet 9 inches": a length in feet and inches is one
// value, all of it.
TEST(AskValues, FeetAndInchesAreOneLength) {
  const Case cases[] = {
      {"Lateral load transfer of a 9 t bus, CG 1.4 m up, track 5 ft 3 in, cornering at 0.25 g?",
       "lateral_load_transfer", R"({"m":"9 t","a_y":"2.4516625 m/s^2","h":"1.4 m","t_w":"5.25 ft"})"},
      {"Rollover speed of a horsebox: track 5 feet 9 inches, centre of gravity 1.3 m, bend radius 45 m?",
       "rollover_threshold", R"({"t_w":"5.75 ft","h":"1.3 m","R":"45 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "each pass took about 50 s": what each arrival took is its service time.
TEST(AskValues, WhatEachArrivalTookIsItsServiceTime) {
  const Case cases[] = {
      {"Riders reached the kiosk at 0, 30, 45, 80 and 150 seconds. Each pass took about 50 s at the "
       "reader, served in turn. Average wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,30,45,80,150],"service":[50]})"},
      {"Lorries reached the weighbridge at 0, 5, 7, 20 and 22 min; each weighing took roughly 6 min. FIFO. Longest "
       "queue?",
       "fifo_queue_simulation", R"({"arrivals":[0,300,420,1200,1320],"service":[360]})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// The share of an engine's power that reaches the wheels is the
// drivetrain's efficiency, a grade being said apart.
TEST(AskValues, PowerReachingTheWheelsGivesTheEfficiency) {
  const Case cases[] = {
      {"How long for a 1,500 kg hatchback making 90 kW, 85% of which reaches the wheels, Cd 0.3 and 2.1 m² frontal "
       "area, to go from 50 to 100 km/h on the level?",
       "acceleration_under_power",
       R"({"m":"1500 kg","P":"90 kW","v1":"50 km/h","v2":"100 km/h","C_D":0.3,"A":"2.1 m^2","G":0,"eta":0.85})"},
      {"Van of 2,400 kg, 110 kW, of which about 88% gets to the wheels, Cd 0.4, frontal area 3.5 m². Time and distance "
       "from 40 to 80 km/h, flat road?",
       "acceleration_under_power",
       R"({"m":"2400 kg","P":"110 kW","v1":"40 km/h","v2":"80 km/h","C_D":0.4,"A":"3.5 m^2","G":0,"eta":0.88})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A driver's words for a curve's quantities: the grip sideways is the side
// friction, a road tilted towards the inside of the turn is banked.
TEST(AskValues, EverydayWordsForACurvesQuantities) {
  const Case cases[] = {
      {"Maximum safe speed on a 90 m radius bend tilted 3 %, sideways grip 0.18", "curve_safe_speed",
       R"({"R":"90 m","e":0.03,"f":0.18})"},
      {"Bank needed for a 300 m radius bend at 110 km/h with a sideways grip of 0.1", "superelevation_required",
       R"({"v":"110 km/h","R":"300 m","f":0.1})"},
      {"Superelevation needed for 100 km/h on a 400 m radius curve with a sideways grip of 0.12",
       "superelevation_required", R"({"v":"100 km/h","R":"400 m","f":0.12})"},
      {"Highest speed on a 150 m radius curve tilted 4 %, side friction 0.14", "curve_safe_speed",
       R"({"R":"150 m","e":0.04,"f":0.14})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, WordsGiveValues) {
  const Case cases[] = {
      // from rest, from a standstill: no initial speed
      {"Acceleration distance from rest to 100 km/h at 2.5 m/s^2", "acceleration_distance",
       R"({"v1":"0 m/s","v2":"100 km/h","a":"2.5 m/s^2"})"},
      {"Distance to accelerate to 60 mph from a standing start at 3 m/s^2", "acceleration_distance",
       R"({"v1":"0 m/s","v2":"60 mph","a":"3 m/s^2"})"},
      {"Distance to accelerate from a standstill to 80 km/h at 1.8 m/s^2", "acceleration_distance",
       R"({"v1":"0 m/s","v2":"80 km/h","a":"1.8 m/s^2"})"},
      // to a stop: no final speed
      {"Distance to slow from 70 km/h to a stop with friction 0.4 on a 2 % upgrade", "speed_reduction_distance",
       R"({"v1":"70 km/h","v2":"0 m/s","f":0.4,"G":0.02})"},
      // level and flat: no grade
      {"Skid speed for 30 m of skid marks on a level road with friction 0.7", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0})"},
      {"Impact speed: 80 km/h, obstacle 50 m away, reaction time 1.5 s, friction 0.6, flat residential street",
       "impact_speed", R"({"v":"80 km/h","D":"50 m","t_r":"1.5 s","f":0.6,"G":0})"},
      // unbanked: no superelevation
      {"Side friction demand at 60 km/h on an unbanked 150 m radius curve", "side_friction_demand",
       R"({"v":"60 km/h","R":"150 m","e":0})"},
      // stations so far apart: the distance between them
      {"Running time between stations 1.6 miles apart, top speed 50 mph, acceleration 3 ft/s^2, braking 3.5 ft/s^2",
       "train_running_time", R"({"D":"1.6 mi","v_max":"50 mph","a":"3 ft/s^2","b":"3.5 ft/s^2"})"},
      // servers in the trade's nouns
      {"Erlang B blocking for 24 stalls, 30 veh/h arriving and a service rate of 2 per hour", "erlang_b_blocking",
       R"({"c":24,"lam":"30 1/h","mu":"2 1/h"})"},
      {"M/M/c wait at a harbour with 3 berths: ships arrive at 1.2 per hour and each berth serves 0.5 per hour",
       "mmc_queue", R"({"c":3,"lam":"1.2 1/h","mu":"0.5 1/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A stop line is a place, not a speed.
  const json::Value line = ask::ask("Acceleration distance from a stop line to 50 km/h at 2 m/s^2");
  EXPECT_NE(member(line, "outcome"), "SOLVED") << json::write(line);
  const json::Value said = ask::ask("Acceleration distance from rest to 100 km/h at 2.5 m/s^2");
  const json::Value* how = said.find("said");
  ASSERT_NE(how, nullptr) << json::write(said);
  EXPECT_EQ(member(*how, "v1"), "said as 'from rest'");
}

TEST(AskValues, ServiceTimesGiveServiceRates) {
  const Case cases[] = {
      {"Blocking probability for a car park of 80 spaces, 30 veh/h arriving, each car parks for 2.5 hours on average",
       "erlang_b_blocking", R"({"c":80,"lam":"30 1/h","mu":"0.4 1/h"})"},
      {"Erlang B blocking for a car park of 50 spaces, arrivals 20 veh/h, average stay 2 h", "erlang_b_blocking",
       R"({"c":50,"lam":"20 1/h","mu":"0.5 1/h"})"},
      {"M/M/1 queue at a ticket window: 50 veh/h arrive and each transaction takes 60 s on average. Mean wait?",
       "mm1_queue", R"({"lam":"50 1/h","mu":"60 1/h"})"},
      {"M/D/1 queue at a barrier that handles each car in exactly 8 seconds, 300 veh/h arriving: mean wait?",
       "md1_queue", R"({"lam":"300 1/h","mu":"450 1/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // Once a server's time gave the service rate, the one rate left is the
  // arrivals', whatever verb brings them.
  const Case arrivals[] = {
      {"A kiosk serves each customer in exactly 90 seconds; customers show up at random at 30 per hour. Mean queue length?",
       "md1_queue", R"({"lam":"30 1/h","mu":"40 1/h"})"},
      {"A car wash handles each car in exactly 5 minutes. Cars turn up at random at 9 per hour. Average queue?", "md1_queue",
       R"({"lam":"9 1/h","mu":"12 1/h"})"},
      {"Trucks come at random to a weighbridge at 14 per hour; each weighing takes 3 minutes on average. Utilisation?",
       "mm1_queue", R"({"lam":"14 1/h","mu":"20 1/h"})"},
  };
  for (const Case& c : arrivals) expect_solved(c);
  // Where the arrivals come ("at the booth") names no service rate: only
  // a rate counted per server is one.
  const Case places[] = {
      {"Trucks arrive at the gate at 40 veh/h and it serves 50 veh/h, random arrivals and exponential service: mean "
       "queue?",
       "mm1_queue", R"({"lam":"40 1/h","mu":"50 1/h"})"},
      {"Customers arrive at the counter at 20 per hour and it serves 30 per hour; M/M/1. Mean wait in the queue?",
       "mm1_queue", R"({"lam":"20 1/h","mu":"30 1/h"})"},
      {"A toll plaza with 3 booths, 900 veh/h arriving and 400 veh/h per booth: average wait?", "mmc_queue",
       R"({"lam":"900 1/h","mu":"400 1/h","c":3})"},
      {"A car park of 40 bays, no waiting; 30 cars an hour turn up and each bay turns over 1 car an hour. Share turned "
       "away?",
       "erlang_b_blocking", R"({"lam":"30 1/h","mu":"1 1/h","c":40})"},
  };
  for (const Case& c : places) expect_solved(c);
  // A time per car is the time each one takes.
  expect_solved({"automatic barrier, fixed 8 s per car, 300 veh/h arriving - mean queue length", "md1_queue",
                 R"({"lam":"300 1/h","mu":"450 1/h"})"});
  // A queue worked car by car takes the one time for all.
  expect_solved({"1 booth, arrivals at 0, 8, 15, 27, 33 s, each car takes 10 s at the window: waits?",
                 "fifo_queue_simulation", R"({"arrivals":[0,8,15,27,33],"service":[10],"c":1})"});
  expect_solved({"Single kiosk: customers arrive at 0, 30, 45, 80 and 95 s and each transaction takes 0.5 min. Average wait?",
                 "fifo_queue_simulation", R"({"arrivals":[0,30,45,80,95],"service":[30]})"});
  // A fixed time is no mean of a random service.
  expect_asked("M/M/c queue with 3 booths, 300 veh/h arriving, each booth takes a fixed 20 s per car: probability of waiting");
}

TEST(AskValues, AServiceDistributionWithItsMeanGivesTheServiceRate) {
  // The distribution's name stands between the service and its mean; the
  // mean is the time each one takes, and "negative exponential" of a
  // service speaks of no gaps between vehicles.
  const Case cases[] = {
      {"Lorries reach a weighbridge at 40 per hour; service is exponential with a mean of 60 s. How many lorries wait on "
       "average?",
       "mm1_queue", R"({"lam":"40 1/h","mu":"60 1/h"})"},
      {"Cars come to a car wash at 50 veh/h; exponentially distributed service times averaging 45 seconds. Average queue?",
       "mm1_queue", R"({"lam":"50 1/h","mu":"80 1/h"})"},
      {"Ferry check-in: arrivals 30 veh/h, mean service time 1.2 min (negative exponential). Time in the system?",
       "mm1_queue", R"({"lam":"30 1/h","mu":"50 1/h"})"},
      {"Patients arrive at 6 per hour; service times negative exponential with mean 8 min. How long is the queue?",
       "mm1_queue", R"({"lam":"6 1/h","mu":"7.5 1/h"})"},
      {"buses arrive at 0.8/min with exponential service at 1.2/min. Queue length?", "mm1_queue",
       R"({"lam":"0.8 1/min","mu":"1.2 1/min"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // The gaps of a stream keep their own reading.
  expect_solved({"Share of gaps longer than 5 s in a stream of 720 veh/h (negative exponential headways)",
                 "headway_probability", R"({"q":"720 1/h","h":"5 s"})"});  // A mean service time with no word of how it varies fits a constant and a
  // random service alike: the reader asks which.
  for (const char* q : {"Trucks arrive at 0.5 per minute and the service time is 1.5 min on average. Mean queue length?",
                        "Lorries arrive at 0.4 per minute; the average service time is 2 min. Average queue?",
                        "Arrivals 20 veh/h at the kiosk; the average service time is 2 min. How long is the queue?"}) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "AMBIGUOUS") << q << "\n" << json::write(a);
  }
  expect_solved({"Vans arrive at 0.5 per minute and each takes exactly 1.5 min. Mean queue length?", "md1_queue",
                 R"({"lam":"0.5 1/min","mu":"40 1/h"})"});
}

TEST(AskValues, ATimeBetweenArrivalsGivesTheArrivalRate) {
  const Case cases[] = {
      {"M/M/1 booth: a van arrives every 45 s on average and the mean service time is 30 s. Average number waiting?",
       "mm1_queue", R"({"lam":"80 1/h","mu":"120 1/h"})"},
      {"Random queue, one server: mean interarrival time 2 min, service rate 40 per hour. Time in the system?", "mm1_queue",
       R"({"lam":"30 1/h","mu":"40 1/h"})"},
      // the time between arrivals read first, so a server's time after it is still the server's
      {"Lorries arrive every 50 s at the weighbridge and each takes 40 s to weigh. Mean queue?", "mm1_queue",
       R"({"lam":"72 1/h","mu":"90 1/h"})"},
      {"Three tellers; a customer turns up every 90 s and each transaction takes 4 min on average. Probability of waiting?",
       "mmc_queue", R"({"lam":"40 1/h","mu":"15 1/h","c":3})"},
      {"A car arrives at the signal every 5 s; saturation flow 1800 veh/h, effective red 35 s, effective green 45 s. "
       "Longest queue?",
       "signal_queue_uniform_delay", R"({"lam":"720 1/h","s":"1800 1/h","r":"35 s","g":"45 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // "every" where nothing is said to arrive is a server's time, and one said
  // to be exact is no mean of random arrivals.
  expect_asked("M/M/1: the booth clears a car every 12 s and 250 veh/h arrive. Mean wait?");
  expect_asked("M/M/1 kiosk: customers come exactly every 40 s, the mean service time is 30 s. Average queue?");
  // A list its label names is that input's, whatever the order of the inputs.
  for (const char* q : {"Vans arrive every 10 s; service times are 4, 7, 8, 9 and 12 s. First come first served, mean wait?",
                        "service times 6, 5, 9 s\nFIFO, one pump: average wait?"}) {
    const json::Value a = ask::ask(q);
    const json::Value* in = a.find("inputs");
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
    EXPECT_TRUE(in != nullptr && in->find("service") != nullptr && in->find("arrivals") == nullptr) << q << "\n  " << json::write(a);
  }
}

TEST(AskValues, HowOftenAValueWasMeasuredIsNoValue) {
  const Case cases[] = {
      {"Skid-speed estimate: skid length 29.5 m (mean of 6 runs), drag factor 0.68, level.", "skid_speed",
       R"({"d":"29.5 m","f":0.68})"},
      {"Braking distance from 70 km/h; the deceleration, averaged over 4 trials, was 6.8 m/s^2.", "braking_distance",
       R"({"v":"70 km/h","a":"6.8 m/s^2"})"},
      {"12 braking tests gave a mean deceleration of 7.0 m/s2 from 90 km/h. Braking distance?", "braking_distance",
       R"({"v":"90 km/h","a":"7.0 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, ListsAreReadInTheirUnits) {
  const Case cases[] = {
      // a unit after every number
      {"Time-mean and space-mean speed of spot speeds 30 mph, 35 mph, 41 mph and 44 mph", "time_and_space_mean_speed",
       R"({"speeds":[48.28032,56.32704,65.983104,70.811136]})"},
      {"85th percentile speed of 50 km/h, 62 km/h, 57 km/h, 49 km/h", "spot_speed_percentiles",
       R"({"speeds":[50,62,57,49]})"},
      // a unit before the list
      {"Spot speed percentiles, speeds (mph): 40, 45, 38, 52, 47", "spot_speed_percentiles",
       R"({"speeds":[64.37376,72.42048,61.155072,83.685888,75.639168]})"},
      {"Time-mean and space-mean speed for these spot speeds, mph: 45, 52, 38, 61", "time_and_space_mean_speed",
       R"({"speeds":[72.42048,83.685888,61.155072,98.169984]})"},
      // each list with its own unit after it
      {"Greenshields fit: speeds 60, 52, 41 mph at 20, 35, 55 vpmpl", "greenshields_fit",
       R"({"speeds":[96.56064,83.685888,65.983104],"densities":[12.4274238447,21.7479917283,34.1754155731]})"},
      // a unit after every number, not all the same: each converted, as a
      // single value would be
      {"Space mean speed of spot speeds 50 km/h, 60 km/h and 20 m/s", "time_and_space_mean_speed",
       R"({"speeds":[50,60,72]})"},
      {"85th percentile speed of 50 km/h, 62 km/h, 20 m/s, 30 mph", "spot_speed_percentiles",
       R"({"speeds":[50,62,72,48.28032]})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A plain list as long as a question holds is read whole.
  std::string long_list = "Space mean speed of spot speeds ";
  std::string speeds;
  for (int i = 0; i < 190; ++i) {
    long_list += (i ? ", " : "") + std::to_string(40 + i % 30);
    speeds += (i ? "," : "") + std::to_string(40 + i % 30);
  }
  expect_solved({(long_list + " km/h").c_str(), "time_and_space_mean_speed", ("{\"speeds\":[" + speeds + "]}").c_str()});
  // Units of two kinds make no list.
  expect_asked("Space mean speed of spot speeds 50 km/h, 60 km/h and 20 min");
  // Prices with their currency sign, after a heading that names neither
  // list.
  for (const char* q : {"Logit elasticities: utilities -0.4, -1.0, -0.7; fares $2.75, $1.50, $2.25; cost coefficient -0.3",
                        "Logit elasticities: utilities -0.4, -1.0, -0.7; fares \u00a32.75, \u00a31.50, \u00a32.25; beta -0.3"}) {
    expect_solved({q, "logit_elasticities", R"({"V":[-0.4,-1.0,-0.7],"x":[2.75,1.5,2.25],"beta":-0.3})"});
  }
  // A unit in square brackets before the list is the list's unit.
  expect_solved({"Spot speed percentiles, radar speeds [mph] 40, 45, 38, 52, 47", "spot_speed_percentiles",
                 R"({"speeds":[64.37376,72.42048,61.155072,83.685888,75.639168]})"});
  // A heading unit of another unit than the input's that no list took is a
  // doubt, never the input's own unit silently.
  expect_asked("Greenshields fit, density (veh/mi) / speed (mph): 20/55, 35/45, 50/35");
  expect_asked("Spot speeds (mph) taken at the site were 40, 45, 38, 52");
  expect_asked("Greenshields fit: speed [mph] against density [veh/mi]: 55/20, 45/35, 35/50");
  // So is a unit said after "in", apart from the list, of its kind.
  expect_asked("Underwood fit of densities 20, 40, 60 and 80 veh/km at speeds 58, 45, 36 and 28, all speeds in mph");
  expect_asked("Spot speed percentiles of 40, 45, 38, 52 and 47, measured in mph");
  // A unit in words after "in", set off by commas before the list, is the
  // list's unit; after a colon it is at least never the input's own.
  expect_solved({"The radar speeds, in miles per hour, were 40, 45, 38, 52 and 47. 85th percentile?",
                 "spot_speed_percentiles", R"({"speeds":[64.37376,72.42048,61.155072,83.685888,75.639168]})"});
  expect_solved({"These spot speeds, in mph, 40, 45, 38, 52, 47: what are the percentiles?", "spot_speed_percentiles",
                 R"({"speeds":[64.37376,72.42048,61.155072,83.685888,75.639168]})"});
  expect_asked("Spot speeds in miles per hour: 40, 45, 38, 52, 47 - percentiles please");
  // A code comment's unit is the list's; a unit standing loose in a note
  // in brackets is asked about.
  expect_solved({"radar = [40, 45, 38, 52, 47]  # mph\n85th percentile speed?", "spot_speed_percentiles",
                 R"({"speeds":[64.37376,72.42048,61.155072,83.685888,75.639168]})"});
  expect_asked("Spot speeds [40, 45, 38, 52, 47] (mph, northbound, dry) - time-mean and space-mean speed?");
  // A unit the reader cannot read leaves the list to the writer.
  expect_asked("Spot speed percentiles for speeds 52, 61, 48, 70 furlongs");
  expect_asked("85th percentile of radar speeds (furlongs): 52, 61, 48, 70");
  // A point set beside rows of data in another scale than theirs is asked
  // about, never predicted from; in the rows' own scale it is read.
  const char* rows = "[[12, 3], [8, 2], [15, 6], [5, 1], [10, 4]]";
  const char* trips = "[5000, 3300, 7100, 1900, 4800]";
  for (const char* heading : {"(households and jobs, in thousands)", "of households and jobs counted in thousands, per zone", ""}) {
    const std::string q = std::string("Trip generation regression, zonal predictors ") + heading + " " + rows +
                          ", observed trips " + trips + ", new zone ";
    expect_asked((q + "[9000, 3000]").c_str());
    EXPECT_NE(member(ask::ask(q + "[9000, 3000]"), "message").find("same scale"), std::string::npos) << q;
    expect_solved({(q + "[9, 3]").c_str(), "trip_generation_regression",
                   R"({"X":[[12,3],[8,2],[15,6],[5,1],[10,4]],"y":[5000,3300,7100,1900,4800],"x_new":[9,3]})"});
  }
  // Either way: rows counted one by one beside a point in thousands.
  for (const char* point : {"[0.9, 0.3]", "(1.1, 0.25) thousand"}) {
    const std::string q = std::string("Trip generation regression: zones with households and jobs [[1200, 300], [800, 200], "
                                      "[1500, 600], [500, 100]], observed trips [5000, 3300, 7100, 1900]; a new zone ") + point;
    expect_asked(q.c_str());
    EXPECT_NE(member(ask::ask(q), "message").find("same scale"), std::string::npos) << q;
  }
}

// Numbers written as much of Europe writes them: a point or an apostrophe
// groups thousands beside decimal commas, and full-width digits are the
// ASCII ones. "1.500" or "1.950" with nothing to tell by is asked, never
// read as 1.5 or 1.95.
TEST(AskValues, EuropeanAndFullWidthNumbersReadAsWritten) {
  const Case read[] = {
      {"M/M/1: arrivals 1.200 veh/h, service rate 22,5 veh/min - mean queue?", "mm1_queue",
       R"({"lam":"1200 1/h","mu":"22.5 1/min"})"},
      {"Skid marks 31,5 m on level asphalt, friction 0,55 - initial speed?", "skid_speed",
       R"({"d":"31.5 m","f":0.55})"},
      {"Saturation flow 1'900 pcu/h, arrivals 650 pcu/h, effective red 42 s, green 38 s: uniform delay (D/D/1)?",
       "signal_queue_uniform_delay", R"({"lam":"650 1/h","s":"1900 1/h","r":"42 s","g":"38 s"})"},
      {"\uff12\uff18\uff4d of skid marks, friction \uff10\uff0e\uff16\uff0c level road\u3002How fast was the car\uff1f",
       "skid_speed", R"({"d":"28 m","f":0.6,"G":0})"},
      // items parted by semicolons where commas are decimal; counts of
      // motor vehicles as German writes them
      {"Spot speeds 52,5; 48; 61,2; 55 km/h - 85th percentile?", "spot_speed_percentiles",
       R"({"speeds":[52.5,48,61.2,55]})"},
      {"M/M/1 queue: 420 Kfz/h arrive and the booth serves 510 Kfz/h. Mean queue?", "mm1_queue",
       R"({"lam":"420 1/h","mu":"510 1/h"})"},
  };
  for (const Case& c : read) expect_solved(c);
  for (const char* q : {"M/M/1 queue, arrivals 1.200 veh/h and service rate 1.500 veh/h: mean queue length?",
                        "Greenshields: free-flow speed 90 km/h, jam density 120 veh/km, flow 1.800 veh/h: both densities?",
                        "Ahead of the works 1.950 veh/h travel at 26 veh/km, and in the stopped traffic 1.250 veh/h at "
                        "108 veh/km. At what speed does the shockwave at the tail travel?"}) {
    expect_asked(q);
  }
  const json::Value a = ask::ask("M/M/1 queue, arrivals 1.200 veh/h and service rate 1.500 veh/h: mean queue length?");
  EXPECT_NE(member(a, "message").find("'1.200' reads as 1.2 or as 1200"), std::string::npos) << json::write(a);
}

// A bare value whose unit the question gives apart from it: a key of its
// own beside it, its label and "in", or values said to be in SI units. A
// unit of another kind, or none, leaves it to be asked.
TEST(AskValues, AUnitGivenApartFromItsValue) {
  const Case read[] = {
      {"Safe speed on the curve, inputs {\"R\": 180, \"e\": 0.05, \"f\": 0.16} (R in metres)", "curve_safe_speed",
       R"({"R":"180 m","e":0.05,"f":0.16})"},
      {"Braking distance: v = 25, a = 5 (SI units)", "braking_distance", R"({"v":"25 m/s","a":"5 m/s^2"})"},
      {"Resistance forces, every value in SI: mass 1500, speed 25, drag coefficient 0.3, frontal area 2.2, rolling "
       "coefficient 0.012, level road.",
       "vehicle_resistance", R"({"m":"1500 kg","v":"25 m/s","C_D":0.3,"A":"2.2 m^2","f_r":0.012,"G":0})"},
      {"Skid marks 30, friction 0.7, level road, SI units. Initial speed?", "skid_speed", R"({"d":"30 m","f":0.7,"G":0})"},
      {"Braking distance for {\"v\": 80, \"v_unit\": \"km/h\", \"a\": 5.5, \"a_unit\": \"m/s^2\"}", "braking_distance",
       R"({"v":"80 km/h","a":"5.5 m/s^2"})"},
  };
  for (const Case& c : read) expect_solved(c);
  for (const char* q : {"Safe speed on the curve, inputs {\"R\": 180, \"e\": 0.05, \"f\": 0.16} (R in seconds)",
                        "Braking distance: v = 25, a = 5"}) {
    expect_asked(q);
  }
}

// A writer whose decimals are commas ("0,45") marks thousands with a point:
// "1.640 kg" is 1640 kg beside them, whatever its last digits. Where the
// question writes a decimal point too, neither mark is read for sure.
TEST(AskValues, APointBeforeThreeDigitsGroupsThousandsWhereCommasAreDecimal) {
  const Case cases[] = {
      {"Lateral load transfer of a 1.640 kg van at 0,45 g, centre of gravity 0,7 m high, track 1,6 m", "lateral_load_transfer",
       R"({"m":"1640 kg","a_y":"4.41299 m/s^2","h":"0.7 m","t_w":"1.6 m"})"},
      {"Estate car of 1.275 kg braking at 0,8 g: CG 0,55 m above the road and 1,2 m behind the front axle, wheelbase "
       "2,7 m. Axle loads?",
       "braking_weight_transfer", R"({"m":"1275 kg","a":"7.84532 m/s^2","h":"0.55 m","l_f":"1.2 m","L":"2.7 m"})"},
      {"M/M/1: 1.150 veh/h arrive, the booth serves 22,5 veh/min. Mean queue?", "mm1_queue",
       R"({"lam":"1150 1/h","mu":"22.5 1/min"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("Lateral load transfer of a 1.640 kg van at 0,45 g, centre of gravity 0.7 m high, track 1,6 m");
}

TEST(AskValues, NumbersThatReadTwoWaysAreNotGuessed) {
  // Three digits, a comma and three more: one number or two.
  expect_asked("Braking distance at 100,120 km/h with a deceleration of 3.4 m/s^2");
  expect_asked("M/M/1 queue with 400,600 veh/h arriving and a service rate of 700 veh/h");
  const json::Value a = ask::ask("M/M/1 queue with 400,600 veh/h arriving and a service rate of 700 veh/h");
  EXPECT_NE(member(a, "message").find("'400,600' reads as one number or as 2"), std::string::npos) << json::write(a);
  // A decimal comma is refused, and the optional inputs' defaults never
  // stand in for the value it held.
  for (const auto& [q, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Resistance force of a 1500 kg car at 90 km/h, rolling coefficient 0,012, drag coefficient 0.3, frontal area 2.2 m2",
            "'0,012' is not read as a number"},
           {"Skid speed for 30 m of skid marks with friction 0.7 on a grade of 2,0 %", "'2,0' is not read as a number"},
           {"Stopping sight distance at 100 km/h, reaction 2.5 s, deceleration 3.4 m/s^2, grade 0,04",
            "'0,04' is not read as a number"},
       }) {
    const json::Value b = ask::ask(q);
    EXPECT_EQ(member(b, "outcome"), "NEEDS_INPUT") << q;
    EXPECT_NE(member(b, "message").find(text), std::string::npos) << json::write(b);
  }
  // In a question that writes no decimal point, a comma that cannot group
  // thousands is a decimal comma, and a thin or no-break space between
  // digits groups them.
  const Case european[] = {
      {"Braking distance from 90 km/h at a deceleration of 5,5 m/s^2", "braking_distance",
       R"({"v":"90 km/h","a":"5.5 m/s^2"})"},
      {"Skid speed: skid marks 27,25 m long, drag factor 0,68", "skid_speed", R"({"d":"27.25 m","f":0.68})"},
      {"Lateral load transfer of a 1\u2009350 kg car at 0,4 g, centre of gravity 0,52 m high, track 1,48 m",
       "lateral_load_transfer", R"({"m":"1350 kg","a_y":"3.92266 m/s^2","h":"0.52 m","t_w":"1.48 m"})"},
      {"M/M/1 queue: 1\u00a0200 veh/day arriving, service rate 60 veh/h", "mm1_queue",
       R"({"lam":"1200 1/day","mu":"60 1/h"})"},
      // plain spaces group thousands too where a unit follows the groups
      {"sight distance available on a curve: radius 1 250 m, offset to the obstruction 9 m", "sight_distance_from_offset",
       R"({"R":"1250 m","M":"9 m"})"},
      {"Lateral load transfer: mass 1 600 kg; lateral acceleration 0.4 g, CG 0.55 m high, track 1.5 m",
       "lateral_load_transfer", R"({"m":"1600 kg","a_y":"3.92266 m/s^2","h":"0.55 m","t_w":"1.5 m"})"},
      {"M/M/1 queue: 12 000 veh/day arriving, one server handling 600 vehicles per hour", "mm1_queue",
       R"({"lam":"12000 1/day","mu":"600 1/h"})"},
      // after a name of one thing and its "=" or ":", a lead of three
      // digits and groups without a unit after them are that one number
      {"quarter car body and wheel hop frequencies: suspension stiffness = 185 500 N/m, sprung mass = 420 kg, "
       "unsprung mass = 45 kg, tyre stiffness: 210 000 N/m",
       "quarter_car_frequencies", R"({"m_s":"420 kg","m_u":"45 kg","k_s":"185500 N/m","k_t":"210000 N/m"})"},
      {"k_s (N/m) = 24 500\nk_t (N/m) = 190 000\nm_s (kg) = 380\nm_u (kg) = 40\n-> quarter car frequencies",
       "quarter_car_frequencies", R"({"m_s":"380 kg","m_u":"40 kg","k_s":"24500 N/m","k_t":"190000 N/m"})"},
      {"Lateral load transfer: mass: 1 350 kg, lateral acceleration 0.4 g, CG 0.55 m high, track 1.5 m",
       "lateral_load_transfer", R"({"m":"1350 kg","a_y":"3.92266 m/s^2","h":"0.55 m","t_w":"1.5 m"})"},
  };
  for (const Case& c : european) expect_solved(c);
  // Spaced digits with no unit after them, or a lead of three digits, read
  // as one number or a list: the reader asks.
  expect_asked("Lateral load transfer of a car of 1 600, lateral acceleration 0.4 g, CG 0.55 m, track 1.5 m");
  const json::Value spaced = ask::ask("sight distance available on a curve: radius 350 600 m, offset to the obstruction 9 m");
  EXPECT_NE(member(spaced, "outcome"), "SOLVED");
  EXPECT_NE(member(spaced, "message").find("'350 600' is no number"), std::string::npos) << json::write(spaced);
  // Any stated value left unplaced keeps a defaulted input from solving.
  expect_asked("Resistance force of a 1500 kg car at 90 km/h, drag coefficient 0.3, frontal area 2.2 m2, tyre pressure 2.4 bar");
  expect_asked("Skid speed for 30 m of skid marks with friction 0.7, tyre pressure 2.4 bar");
  const Case cases[] = {
      // thousands stay thousands
      {"Lateral load transfer of a 1,500 kg car at 0.5 g lateral acceleration with a CG height of 0.55 m and a track width of 1.5 m",
       "lateral_load_transfer", R"({"m":"1500 kg","a_y":"4.903325 m/s^2","h":"0.55 m","t_w":"1.5 m"})"},
      {"M/M/1 queue with 12,000 veh/day arriving and a service rate of 600 veh/h", "mm1_queue",
       R"({"lam":"12000 1/day","mu":"600 1/h"})"},
      // a rate written in words
      {"Braking distance for a car at 80 km per hour decelerating at 3 m/s^2", "braking_distance",
       R"({"v":"80 km/h","a":"3 m/s^2"})"},
      {"Braking distance from 25 m per second at 4 m per second squared", "braking_distance",
       R"({"v":"25 m/s","a":"4 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "A 300 m radius bend": the noun after a value its article opens is that
// value's own; a value said through "is" of the sentence's subject takes
// the subject's words, never that noun's.
TEST(AskValues, AValueSaidOfTheSubjectIsNotTheNounBeforeIt) {
  const Case cases[] = {
      {"The transition into a 300 m radius bend is 80 m long. What are x and y 50 m along it?", "clothoid_coordinates",
       R"({"R":"300 m","L_s":"80 m","s":"50 m"})"},
      {"The easement curve leading into the 250 m radius arc was 70 m long; offsets 35 m along it?",
       "clothoid_coordinates", R"({"R":"250 m","L_s":"70 m","s":"35 m"})"},
      {"Our spiral onto the 0.4 km radius curve is 95 m; staking point 45 m along the spiral, x and y?",
       "clothoid_coordinates", R"({"R":"0.4 km","L_s":"95 m","s":"45 m"})"},
      // a label before "is" stays the label of the value after it
      {"spiral 80 m radius is 300 m, x y at 50 m along?", "clothoid_coordinates",
       R"({"R":"300 m","L_s":"80 m","s":"50 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// One value said of both of two roles its words name alike is both roles'.
TEST(AskValues, AValueSaidOfBothIsBothValues) {
  const Case cases[] = {
      {"Leader and follower both at 100 km/h, both brake at 7 m/s^2, follower reaction 1.5 s. Minimum safe gap?",
       "safe_following_gap", R"({"v":"100 km/h","t_r":"1.5 s","a_l":"7 m/s^2","a_f":"7 m/s^2"})"},
      {"Two cars at 90 km/h; they can both stop at 6.5 m/s2, and the one behind needs 1.2 s to react. What gap is safe?",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.2 s","a_l":"6.5 m/s^2","a_f":"6.5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // grades of one size on both sides of a crest differ in sign: the writer says which
  expect_asked("Crest vertical curve joining two grades, both 3 percent, design speed 100 km/h. Minimum length for "
               "stopping sight?");
}

TEST(AskValues, TwoValuesOfOneKindArePlacedByTheirRoles) {
  const Case cases[] = {
      // the leader's and the follower's deceleration
      {"Safe following gap: both at 100 km/h, I brake at 6 m/s^2 and the car ahead brakes at 8 m/s^2, reaction 1 s",
       "safe_following_gap", R"({"v":"100 km/h","t_r":"1 s","a_l":"8 m/s^2","a_f":"6 m/s^2"})"},
      {"Minimum safe gap for a van following a bus at 70 km/h: the bus only manages 0.4 g, the van 0.75 g, reaction time 1.5 s",
       "safe_following_gap", R"({"v":"70 km/h","t_r":"1.5 s","a_l":"3.92266 m/s^2","a_f":"7.3549875 m/s^2"})"},
      {"Safe following gap at 90 km/h: the follower reacts in 1 s and brakes at 5 m/s^2, the leader at 7 m/s^2",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1 s","a_l":"7 m/s^2","a_f":"5 m/s^2"})"},
      // a role word of the value's clause goes before a noun given a role
      {"Two vans in a line at 90 km/h: the front one brakes at 7 m/s^2, the one behind takes 1.2 s to react and can only "
       "brake at 5 m/s^2. Safe following gap?",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.2 s","a_l":"7 m/s^2","a_f":"5 m/s^2"})"},
      {"Two trucks at 80 km/h; the rear truck needs 1.5 s to react and brakes at 4 m/s^2, while the lead truck stops at 6 "
       "m/s^2. What gap should they keep?",
       "safe_following_gap", R"({"v":"80 km/h","t_r":"1.5 s","a_l":"6 m/s^2","a_f":"4 m/s^2"})"},
      // one said, the other vehicle's by elimination
      {"Safe following gap at 80 km/h: the lead car brakes at 7.5 m/s^2 and the other car at 5.5 m/s^2, reaction 1 s",
       "safe_following_gap", R"({"v":"80 km/h","t_r":"1 s","a_l":"7.5 m/s^2","a_f":"5.5 m/s^2"})"},
      // the passing and the passed vehicle's speeds give the difference
      {"Passing sight distance for a passing car at 100 km/h overtaking a truck at 80 km/h, acceleration 0.7 m/s^2, "
       "t1 4 s, t2 10 s, clearance 60 m",
       "passing_sight_distance",
       R"({"v":"100 km/h","m_diff":"20 km/h","a":"0.7 m/s^2","t1":"4 s","t2":"10 s","d3":"60 m"})"},
      // a speed difference said as such is one
      {"Passing sight distance with a passing vehicle at 55 mph, a speed difference of 10 mph, acceleration 1.4 mph/s, "
       "t1 3.6 s, t2 9.3 s, clearance 100 ft",
       "passing_sight_distance",
       R"({"v":"55 mph","m_diff":"10 mph","a":"1.4 mph/s","t1":"3.6 s","t2":"9.3 s","d3":"100 ft"})"},
      // a value "faster than" another is the difference
      {"Passing sight distance: passing car at 100 km/h, 15 km/h faster than the truck, acceleration 2.3 km/h/s, t1 4 s, "
       "t2 10 s, clearance 60 m",
       "passing_sight_distance",
       R"({"v":"100 km/h","m_diff":"15 km/h","a":"2.3 km/h/s","t1":"4 s","t2":"10 s","d3":"60 m"})"},
      // words after "vs" name the value after it, not the one before
      {"M/M/1 ferry ramp: 45 veh/h vs service 52 veh/h. Mean wait?", "mm1_queue", R"({"lam":"45 1/h","mu":"52 1/h"})"},
      {"M/M/1 at the weighbridge, 20 veh/h versus a service rate of 26 veh/h. Mean wait?", "mm1_queue",
       R"({"lam":"20 1/h","mu":"26 1/h"})"},
      // the value after written first
      {"Distance to slow to 40 from 110 km/h with friction 0.35", "speed_reduction_distance",
       R"({"v1":"110 km/h","v2":"40 km/h","f":0.35})"},
      // "behind it": the pronoun is the vehicle named before; a clause
      // opened by "and" speaks of the next vehicle
      {"A coach and the minibus behind it cruise at 25 m/s. The coach stops at 0.6 g and the minibus, reacting in 1.2 s, "
       "at 0.45 g. Smallest safe gap?",
       "safe_following_gap", R"({"v":"25 m/s","t_r":"1.2 s","a_l":"5.88399 m/s^2","a_f":"4.4129925 m/s^2"})"},
      {"Two vans at 22 m/s, one behind the other: the front van decelerates at 6.5 m/s2 and the van behind, after 0.9 s, "
       "at 5 m/s2. Minimum gap?",
       "safe_following_gap", R"({"v":"22 m/s","t_r":"0.9 s","a_l":"6.5 m/s^2","a_f":"5 m/s^2"})"},
      // the least headway and the headway asked about, in either order
      {"Shifted negative exponential headways: shortest headway 1.5 s, 700 veh/h. Share of headways longer than 4 s?",
       "headway_probability", R"({"q":"700 1/h","h":"4 s","tau":"1.5 s"})"},
      {"What fraction of gaps exceed 5 s in a stream of 500 veh/h whose minimum headway is 2 s?", "headway_probability",
       R"({"q":"500 1/h","h":"5 s","tau":"2 s"})"},
      {"Min. headway 0.8 s, 1300 veh/h: probability of a headway of at least 3 s?", "headway_probability",
       R"({"q":"1300 1/h","h":"3 s","tau":"0.8 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A headway said under a negation, or two headways no words tell apart,
  // are the writer's to place.
  expect_asked("Flow 900 veh/h; no headway is shorter than 1.2 s. What share of headways exceed 3 s?");
  expect_asked("Flow 900 veh/h, headways 1.2 s and 3 s, shifted exponential: probability of a longer headway?");
  // A length the words give to an obstruction is its offset, never the
  // sight distance of a capability that computes that offset.
  expect_solved({"A fence runs 5 m in from the centre of the inside lane of a 250 m radius curve. How far ahead can drivers see?",
                 "sight_distance_from_offset", R"({"R":"250 m","M":"5 m"})"});
  expect_solved({"On a 320 m radius bend the hedge is 7.5 m from the inside lane's middle: what length of road is visible?",
                 "sight_distance_from_offset", R"({"R":"320 m","M":"7.5 m"})"});
  // One value said to be the follower's is the follower's; the leader's is
  // asked for.
  const json::Value one = ask::ask("Safe following gap at 100 km/h: the follower reacts in 1 s and can brake at 6 m/s^2");
  EXPECT_EQ(member(one, "outcome"), "NEEDS_INPUT") << json::write(one);
  EXPECT_EQ(member(*one.find("inputs"), "a_f"), "6 m/s^2") << json::write(one);
  EXPECT_EQ(member(*one.find("inputs"), "a_l"), "<absent>") << json::write(one);
  // Words that do not give each value its own role leave both to the writer.
  expect_asked("Safe following gap at 80 km/h, decelerations 6 m/s^2 and 8 m/s^2, reaction time 1 s");
  expect_asked("Safe following gap at 80 km/h: the truck brakes at 0.5 g and the car at 0.8 g, reaction time 1 s");
}

// A design speed beside an 85th-percentile (operating) speed: each goes to
// the input its side names, and the other is the writer's to place, with a
// note; where the input is of neither side, both are held and the reader
// asks. Never solved with a speed the words did not give the input.
TEST(AskValues, ADesignSpeedBesideAnOperatingSpeedIsPlacedByItsSide) {
  struct Rival {
    const char* question;
    const char* key;
    const char* inputs;  // every value read, as JSON
    const char* note;    // a piece of the message
  };
  const Rival cases[] = {
      // an input of the design speed takes it, in any order and wording
      {"Side friction demand on a 300 m radius curve with e = 0.06: design speed 90 km/h, 85th percentile speed "
       "100 km/h.",
       "side_friction_demand", R"({"v":"90 km/h","R":"300 m","e":0.06})", "100 km/h is the 85th-percentile"},
      {"A bend of 250 m radius and 6 % superelevation was designed for 80 km/h but the operating speed is 95 km/h. "
       "What side friction is demanded?",
       "side_friction_demand", R"({"v":"80 km/h","R":"250 m","e":0.06})", "say if it should take 95 km/h"},
      {"Stopping sight distance: operating speed 110 km/h, design speed 100 km/h, reaction time 2.5 s, deceleration "
       "3.4 m/s^2",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})", "110 km/h is the 85th"},
      {"Minimum radius with e 0.08 and f 0.14: the 85th-percentile speed is 45 mph on a road with a 40 mph design "
       "speed",
       "minimum_curve_radius", R"({"v":"40 mph","e":0.08,"f":0.14})", "45 mph is the 85th"},
      // an input of neither side: both are held
      {"What yellow interval for a design speed of 60 km/h where the 85th-percentile speed is 70 km/h, reaction 1 s, "
       "deceleration 3 m/s^2?",
       "yellow_change_interval", R"({"t_r":"1 s","a":"3 m/s^2"})", "say which of them the approach speed"},
      {"Braking distance at 4 m/s^2 on a road designed for 70 mph, V85 65 mph?", "braking_distance",
       R"({"a":"4 m/s^2"})", "say which of them"},
      // both sides named in turn before two values take them respectively
      {"Stopping sight distance on a road with design and operating speeds of 60 and 72 km/h, reaction time 2.5 s, "
       "deceleration 3.4 m/s^2.",
       "stopping_sight_distance", R"({"v":"60 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})", "72 km/h is the 85th"},
      {"A bend of 250 m radius with 6 % superelevation has operating and design speeds of 95 and 80 km/h. What side "
       "friction is demanded?",
       "side_friction_demand", R"({"v":"80 km/h","R":"250 m","e":0.06})", "95 km/h is the 85th"},
      {"What yellow interval for design and 85th-percentile speeds of 60 and 70 km/h, reaction 1 s, deceleration 3 "
       "m/s^2?",
       "yellow_change_interval", R"({"t_r":"1 s","a":"3 m/s^2"})", "say which of them the approach speed"},
      // a side's symbol with its value in brackets is that side's value
      {"Stopping sight distance for a road designed for 60 km/h (V85 = 72 km/h), reaction time 2.5 s, deceleration "
       "3.4 m/s^2.",
       "stopping_sight_distance", R"({"v":"60 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})", "72 km/h is the 85th"},
      {"Braking distance at 4 m/s^2 on a road designed for 70 mph (V85 = 65 mph)?", "braking_distance",
       R"({"a":"4 m/s^2"})", "say which of them"},
  };
  for (const Rival& c : cases) {
    const json::Value a = ask::ask(c.question);
    const json::Value want = json::parse(c.inputs, nullptr).value();
    std::string why;
    EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
    const json::Value* inputs = a.find("inputs");
    EXPECT_TRUE(inputs != nullptr && read_values::same_inputs(*inputs, want, &why)) << c.question << "\n  " << why;
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << c.question;
    EXPECT_NE(member(a, "message").find(c.note), std::string::npos) << c.question << "\n  " << member(a, "message");
  }
  // One side alone is read as before: the 85th-percentile speed is the
  // speed drivers keep, and fills the speed.
  expect_solved({"85th-percentile speeds through the bend run at 60 mph; R = 900 ft, e = 0.05. What side friction do "
                 "drivers use?",
                 "side_friction_demand", R"({"v":"60 mph","R":"900 ft","e":0.05})"});
}

TEST(AskValues, NumbersOfTheSettingAreLeftOut) {
  const Case cases[] = {
      // times of day
      {"At 0645 hrs a van doing 90 km/h braked at 6 m/s^2. What was its braking distance?", "braking_distance",
       R"({"v":"90 km/h","a":"6 m/s^2"})"},
      {"Around 2:15 pm on the ring road a car at 60 km/h braked at 5 m/s^2; how far did it take to stop while braking?",
       "braking_distance", R"({"v":"60 km/h","a":"5 m/s^2"})"},
      // dates and years
      {"The crash on 14 March 2023 involved a car at 80 km/h braking at 7 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"80 km/h","a":"7 m/s^2"})"},
      // reference, fleet and job numbers
      {"Incident report ref. 2231: a coach at 70 km/h decelerates at 4 m/s^2. What is the braking distance?",
       "braking_distance", R"({"v":"70 km/h","a":"4 m/s^2"})"},
      {"Job 17/342, 9 am: a bus at 40 km/h braking at 3 m/s^2, how far does it go while braking?", "braking_distance",
       R"({"v":"40 km/h","a":"3 m/s^2"})"},
      // roads, exits and mile markers
      {"Fleet no. 46 was travelling at 50 mph and braked at 5 m/s^2 near exit 12 on I-94; what is its braking distance?",
       "braking_distance", R"({"v":"50 mph","a":"5 m/s^2"})"},
      {"Near milepost 118.4 on SR 9, a truck at 65 mph braked at 4.5 m/s^2. Find the braking distance.",
       "braking_distance", R"({"v":"65 mph","a":"4.5 m/s^2"})"},
      {"Braking check for the Mill Rd 4 junction: a car at 60 km/h braking at 5 m/s^2, how far while braking?",
       "braking_distance", R"({"v":"60 km/h","a":"5 m/s^2"})"},
      // telephone numbers and rooms
      {"Curve on the Ridge Rd: radius 210 m, superelevation 6%, side friction 0.15, safe speed? Ring me on 0418 332 906 "
       "or the desk, ph (02) 9123-4567.",
       "curve_safe_speed", R"({"R":"210 m","e":0.06,"f":0.15})"},
      {"Mob +61 412 555 019 / braking distance for a ute at 75 km/h, decel 4.1 m/s2; discuss in Rm 2.07 tomorrow",
       "braking_distance", R"({"v":"75 km/h","a":"4.1 m/s^2"})"},
      // the precision an answer is wanted to; a document's volume, part and package
      {"M/M/1 gate: 45 veh/h arrive and it clears 60 veh/h. What is the mean queue, to 2 decimal places?", "mm1_queue",
       R"({"lam":"45 1/h","mu":"60 1/h"})"},
      {"Volume 3, Part 2 (Package 4): the minimum curve radius for an 80 km/h design speed, emax 7% and f 0.14.",
       "minimum_curve_radius", R"({"v":"80 km/h","e":0.07,"f":0.14})"},
      // sums of money where no input is priced: a contract's value, a budget
      {"Minimum radius for a 100 km/h design speed, e max 8%, f 0.12; the contract is worth AUD 3.8M.",
       "minimum_curve_radius", R"({"v":"100 km/h","e":0.08,"f":0.12})"},
      {"The $420,000 resurfacing job: a truck at 60 km/h braking at 3 m/s^2, what braking distance?", "braking_distance",
       R"({"v":"60 km/h","a":"3 m/s^2"})"},
      {"Weighbridge M/M/1 queue, 20 trucks/h arriving, 25 trucks/h served, each paying 12 dollars: mean wait?", "mm1_queue",
       R"({"lam":"20 1/h","mu":"25 1/h"})"},
      // a spreadsheet's cells, after "in": no inches
      {"Minimum radius with design speed 50 mph in C4, emax 8% in C5 and side friction 0.14 in C6: what goes in C7?",
       "minimum_curve_radius", R"({"v":"50 mph","e":0.08,"f":0.14})"},
      // codes and dates glued by hyphens, after a reference word or alone
      {"Work order WO 31-2291: a tanker at 70 km/h braking at 4 m/s^2, braking distance?", "braking_distance",
       R"({"v":"70 km/h","a":"4 m/s^2"})"},
      {"File no. 88-QZ-1042, logged 2024-05-17: a car doing 50 mph braked at 5 m/s^2. How far while braking?",
       "braking_distance", R"({"v":"50 mph","a":"5 m/s^2"})"},
      {"Project 0337-12-905 asks for the braking distance of a bus at 60 km/h decelerating at 3 m/s^2",
       "braking_distance", R"({"v":"60 km/h","a":"3 m/s^2"})"},
      // a year before a noun, a vehicle's fleet number, a clock range
      {"The 2021 fleet audit: unit 5519 runs at 80 km/h and brakes at 6 m/s^2 between 10:20-10:50. Braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"6 m/s^2"})"},
      {"Our old (2008 model, loaded) van at 45 mph braking at 4 m/s^2: braking distance?", "braking_distance",
       R"({"v":"45 mph","a":"4 m/s^2"})"},
      // an hour after "@", or after "at" closed by punctuation
      {"Logged @ 2140 - sedan at 55 mph, decelerating at 5 m/s^2. How far did it brake?", "braking_distance",
       R"({"v":"55 mph","a":"5 m/s^2"})"},
      {"The stop happened at 0930, when the van did 70 km/h and braked at 4 m/s^2: braking distance?", "braking_distance",
       R"({"v":"70 km/h","a":"4 m/s^2"})"},
      // a date in figures after the day of the week, a quarter of a year, a shift
      {"Thurs 11/06, 0805 hrs: a pickup at 65 km/h braked at 5.5 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"65 km/h","a":"5.5 m/s^2"})"},
      {"Count from Fri 7/3/25: 380 veh/h arrive at one booth that serves 450 veh/h. M/M/1 mean wait?", "mm1_queue",
       R"({"lam":"380 1/h","mu":"450 1/h"})"},
      {"For the Q2 2024 review, a bus at 50 km/h braking at 3.5 m/s^2: how far while braking?", "braking_distance",
       R"({"v":"50 km/h","a":"3.5 m/s^2"})"},
      {"Night shift 3 log: a forklift at 15 km/h braked at 2 m/s^2. What braking distance?", "braking_distance",
       R"({"v":"15 km/h","a":"2 m/s^2"})"},
      // national route numbers, stations and distance markers named by a unit
      {"Heading north on US 41 past km 212, a pickup at 100 km/h braked at 6 m/s^2. Braking distance?",
       "braking_distance", R"({"v":"100 km/h","a":"6 m/s^2"})"},
      {"Survey at sta. 34+75 and again at station 36+00: a car at 50 mph braking at 4 m/s^2, how far while braking?",
       "braking_distance", R"({"v":"50 mph","a":"4 m/s^2"})"},
      {"A bus near mile 88 was at 60 km/h when it braked at 3.5 m/s^2; what distance did braking take?",
       "braking_distance", R"({"v":"60 km/h","a":"3.5 m/s^2"})"},
      // spans of the calendar, in digits or words
      {"After twenty years on patrol I still ask: a car at 90 km/h braking at 7 m/s^2, braking distance?",
       "braking_distance", R"({"v":"90 km/h","a":"7 m/s^2"})"},
      {"Our 12-year-old tractor unit, 6 months since its brake service, at 80 km/h braking at 4 m/s^2: braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"4 m/s^2"})"},
      // a list that goes on from after a word of the setting starts there
      {"radar speeds at count station 44, 52, 39, 61 and 48 km/h: time mean and space mean speed?",
       "time_and_space_mean_speed", R"({"speeds":[44,52,39,61,48]})"},
      {"Speeds logged on route 51, 46, 58, 49 km/h, what are the time mean and space mean speeds?",
       "time_and_space_mean_speed", R"({"speeds":[51,46,58,49]})"},
      // the numbers of a list of conditions
      {"Find the stopping sight distance for these conditions: (1) speed 70 km/h (2) perception-reaction 2 s (3) "
       "deceleration 3.5 m/s^2", "stopping_sight_distance", R"({"v":"70 km/h","t_r":"2 s","a":"3.5 m/s^2"})"},
      {"Braking distance, given: 1) 55 mph 2) 11 ft/s^2 deceleration", "braking_distance",
       R"({"v":"55 mph","a":"11 ft/s^2"})"},
      // numbered items of minutes, slides and reports
      {"Agenda item 7b: a van at 70 km/h braking at 5 m/s^2, braking distance?", "braking_distance",
       R"({"v":"70 km/h","a":"5 m/s^2"})"},
      {"Per slide 14, version 3.2: car -0.4 and carpool -1.2 share an auto nest (lambda 0.6); bus -1.0 and tram "
       "-0.9 are in a transit nest (lambda 0.4). Nested logit shares?",
       "nested_logit", R"({"V":[-0.4,-1.2,-1.0,-0.9],"nest":[1,1,2,2],"lam":[0.6,0.4]})"},
      // the numbers that label a finding, a comment, a site, an equation or a
      // page, after a word and before punctuation, that no input could hold
      {"Observation 6.2: lorries brake from 80 km/h at 3 m/s^2 at the gantry (site 14). Braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"3 m/s^2"})"},
      {"Reviewer comment 21, see Eq. 5, p. 112: slowing from 100 to 50 km/h on friction 0.35, level road; what distance?",
       "speed_reduction_distance", R"({"v1":"100 km/h","v2":"50 km/h","f":0.35,"G":0.0})"},
      {"Trial 2 of 6: the test car braked from 22 m/s at 7 m/s^2; how far did it travel while braking?",
       "braking_distance", R"({"v":"22 m/s","a":"7 m/s^2"})"},
      {"See drawing H-220 rev C: a car at 50 km/h braking at 4 m/s^2, braking distance?", "braking_distance",
       R"({"v":"50 km/h","a":"4 m/s^2"})"},
      // a file's or a claim's code, its capitals glued to its numbers by a
      // slash or a hyphen, with or without a word before it
      {"Our file TR/3391/19: a minibus at 70 km/h braked at 5 m/s^2. How far did it go while braking?",
       "braking_distance", R"({"v":"70 km/h","a":"5 m/s^2"})"},
      {"Matter KB/88 (loss adjusters): a coach at 60 km/h braking at 4 m/s^2, braking distance please.",
       "braking_distance", R"({"v":"60 km/h","a":"4 m/s^2"})"},
      {"Ticket QA-4471, build TEST-12: a car at 90 km/h braking at 6 m/s^2; braking distance?", "braking_distance",
       R"({"v":"90 km/h","a":"6 m/s^2"})"},
      // the number of a line or a lot, a year the demand is written for
      {"On bus line 12 a bus at 50 km/h brakes at 2 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"50 km/h","a":"2 m/s^2"})"},
      {"Contract lot 3 asks for the braking distance of a van at 60 km/h braking at 4 m/s^2", "braking_distance",
       R"({"v":"60 km/h","a":"4 m/s^2"})"},
      {"For 2031 the arrivals are 400 veh/h at one booth that serves 450 veh/h. M/M/1 mean wait?", "mm1_queue",
       R"({"lam":"400 1/h","mu":"450 1/h"})"},
      // "run" before a count is the verb: two bays are two servers
      {"Inspection yard log (arrival times in s): 0, 20, 45, 50, 90. We run two inspection bays, each check takes 50 s. "
       "First come first served: mean wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,20,45,50,90],"service":[50],"c":2})"},
      // the year of a work cited, after its author or "et al.", in or out of
      // the brackets
      {"Following Webster (1958): three phases with critical flow ratios 0.22, 0.31 and 0.18, lost time 14 s. Optimum "
       "cycle?",
       "webster_optimum_cycle", R"({"y":[0.22,0.31,0.18],"L":"14 s"})"},
      {"As in Hale et al. (2004), a van slows from 90 km/h to 50 km/h on friction 0.4, level road. Distance needed?",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.4,"G":0.0})"},
      {"The capacity of a Greenshields stream (Greenshields, 1935; Eq. 2) with a free speed of 80 km/h and a jam "
       "density of 160 veh/km?",
       "greenshields_capacity", R"({"vf":"80 km/h","kj":"160 1/km"})"},
      {"Skid-to-stop speed (see Brach and Dunn, 2009, ch. 4): marks of 31 m, drag factor 0.7. Initial speed?",
       "skid_speed", R"({"d":"31 m","f":0.7})"},
      // the number of a house or of a named road
      {"The owner at 27 Larch Avenue reports a car braking from 50 km/h at 4 m/s^2. Braking distance?",
       "braking_distance", R"({"v":"50 km/h","a":"4 m/s^2"})"},
      {"Letter from 1406 North Quarry Rd: vans brake at 3.5 m/s^2 from 60 km/h here. How far while braking?",
       "braking_distance", R"({"v":"60 km/h","a":"3.5 m/s^2"})"},
      {"M/M/1 queue at the kiosk at 310 Route 6: 32 arrivals per hour, 40 served per hour. Mean time in the queue?",
       "mm1_queue", R"({"lam":"32 1/h","mu":"40 1/h"})"},
      // a list that goes on from the number after a road's name starts there
      {"Spot speeds on Main Street 45, 50 and 52 km/h: time mean and space mean speed?", "time_and_space_mean_speed",
       R"({"speeds":[45,50,52]})"},
      {"On Upper Mill Road 9 the bend has a 220 m radius, superelevation 0.05 and side friction 0.14; safe speed?",
       "curve_safe_speed", R"({"R":"220 m","e":0.05,"f":0.14})"},
      // the number of a lane or a booth is no count of servers
      {"Camera at toll lane 2 (the only one open): cars arrive at 0, 5, 9, 20 and 26 s and take 7, 6, 8, 5 and 6 s at "
       "the booth. Waits?",
       "fifo_queue_simulation", R"({"arrivals":[0,5,9,20,26],"service":[7,6,8,5,6]})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A number in a label's place that an input could hold, that words name
  // as an input, or that counts what follows it may be a value: the reader
  // asks.
  for (const char* q : {
           "Curve review, note 0.12: radius 300 m, superelevation 6 %, what maximum safe speed?",
           "Braking from 90 km/h at 4 m/s^2 with reaction 2, stopping sight distance?",
           "Finding 4: 3 booths serve 400 veh/h each, 1000 veh/h arrive, radius 40. Queue?",
           // beside a list's items, a signed number after a word may be one of them
           "Utilities: van -0.85, light rail -1.10, coach -2.05; score -2.40. MNL shares?",
           // a year that is no citation's
           "Braking from 2010 at 4 m/s^2, what braking distance?",
       }) {
    expect_asked(q);
  }
  // Times of day listed after the first are times of day too, never
  // arrival times in seconds.
  const char* clocked = "Ferry check-in, one desk. Cars came at 1510, 1513, 1521 and 1524, and each check-in takes "
                        "about 4 min. Mean wait?";
  EXPECT_NE(member(ask::ask(clocked), "outcome"), "SOLVED") << clocked;
  // A duration written in hours is a value, not a time of day.
  const json::Value closure =
      ask::ask("Lane closure for 2 hr: arrivals 2,000 veh/h, capacity 3,600 veh/h, reduced to 1,500 veh/h. Queue duration?");
  EXPECT_NE(member(*closure.find("inputs"), "t_r"), "<absent>") << json::write(closure);
}

// The labels of review reports and coursework: findings, comments, notes,
// stages, sites, drawings and their revisions, problems and exercises, and
// chainages written with or without a word before them.
TEST(AskValues, LabelsOfReportsAndCourseworkAreLeftOut) {
  const Case cases[] = {
      {"Audit finding 4.7 (sheet B-212 rev D): a lorry brakes from 80 km/h at 3 m/s^2 on the link between km 2+150 "
       "and 2+480. Braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"3 m/s^2"})"},
      {"Homework 6, problem 2.14: skid marks of 28 m and a friction coefficient of 0.55; estimate the speed at the "
       "start of the skids.",
       "skid_speed", R"({"d":"28 m","f":0.55})"},
      {"Design comment 31, stage 2 of the bypass: the 350 m radius curve has 5% superelevation and a side friction "
       "factor of 0.13. Safe speed on it?",
       "curve_safe_speed", R"({"R":"350 m","e":0.05,"f":0.13})"},
      {"Site 12, see dwg 4410: the bend from 12+50 to 14+00 is 900 ft in radius with e = 6 % and f = 0.12; what "
       "is the safe speed?",
       "curve_safe_speed", R"({"R":"900 ft","e":0.06,"f":0.12})"},
      {"Exercise 3.9 from lecture 11: a van at 60 km/h decelerates at 4 m/s^2. How long is its braking distance?",
       "braking_distance", R"({"v":"60 km/h","a":"4 m/s^2"})"},
      {"Review note 8 on drawing RX-33 rev A: a car brakes from 90 km/h at 5 m/s^2; braking distance?",
       "braking_distance", R"({"v":"90 km/h","a":"5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// The answers an exam question offers ("(A) 160 m (B) 185 m ...") and a
// number the writer takes back for the next ("80, sorry, 90 km/h") are no
// values; letters that label the givens are no offered answers.
TEST(AskValues, OfferedAnswersAndNumbersTakenBackAreNoValues) {
  const Case cases[] = {
      {"Stopping sight distance for a design speed of 100 km/h, reaction time 2.5 s and deceleration 3.4 m/s^2 is "
       "most nearly (A) 160 m (B) 185 m (C) 205 m (D) 230 m",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      {"Q14. A van brakes from 50 km/h at 3 m/s^2. Its braking distance is: A) 25 m B) 32 m C) 41 m D) 48 m",
       "braking_distance", R"({"v":"50 km/h","a":"3 m/s^2"})"},
      {"braking distance for 72 km/h at 4 m/s2? a. 35 m, b. 50 m, c. 65 m or d. 80 m", "braking_distance",
       R"({"v":"72 km/h","a":"4 m/s^2"})"},
      {"Side friction demanded on a 250 m radius bend with e = 0.06 at 80 km/h? (a) 0.08 (b) 0.14 (c) 0.20 (d) 0.26",
       "side_friction_demand", R"({"v":"80 km/h","R":"250 m","e":0.06})"},
      {"Which is closest to the skid speed for 40 m of skid marks, friction 0.6?\nA. 60 km/h\nB. 70 km/h\nC. 78 km/h\nD. "
       "90 km/h",
       "skid_speed", R"({"d":"40 m","f":0.6})"},
      // letters before the givens, each with its words
      {"Find the SSD: (a) 90 km/h design speed (b) 2.5 s reaction (c) 3.4 m/s^2 deceleration", "stopping_sight_distance",
       R"({"v":"90 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      // a number taken back
      {"Braking distance of a car at 80, sorry, 90 km/h braking at 4 m/s^2?", "braking_distance",
       R"({"v":"90 km/h","a":"4 m/s^2"})"},
      {"speed's 70 km/h, no wait, 75 km/h, deceleration 3.5 m/s2 - what's the braking distance", "braking_distance",
       R"({"v":"75 km/h","a":"3.5 m/s^2"})"},
      {"Stopping sight distance at 100 km/h with a reaction time of 2.5 s - I mean 2 s - and 3.4 m/s^2 braking",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2 s","a":"3.4 m/s^2"})"},
      // the noun said again after the number that stands, a count taken back
      {"toll plaza with 3 booths, sorry, 4 booths, arrivals 900 veh/h, each booth serves 300 veh/h: mean queue "
       "length?",
       "mmc_queue", R"({"lam":"900 1/h","mu":"300 1/h","c":4})"},
      {"Webster cycle for 4 phases, sorry, 3 phases: lost time 4 s per phase, flow ratios 0.28, 0.22 and 0.19.",
       "webster_optimum_cycle", R"({"L":"12 s","y":[0.28,0.22,0.19]})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // Another noun after the number corrected: two counts, which the reader asks about.
  expect_asked("toll plaza with 3 booths, sorry, 4 lanes, arrivals 900 veh/h, each booth serves 300 veh/h: mean queue?");
  // Two offers are no choices, and "or" alone takes nothing back.
  expect_asked("Braking distance at 80 or 90 km/h with 3.4 m/s2?");
  expect_asked("Braking distance at 3.4 m/s^2 from (A) 80 km/h (B) 90 km/h");
}

// A value restated by a revision ("EDIT:", "correction:", "actually") or
// followed by the number it replaces ("235 veh/h, not 220") stands alone;
// the revision takes back only the one earlier value of its kind whose role
// it names, and a revision that could take back either of two asks.
TEST(AskValues, ARevisedValueReplacesTheOneItRestates) {
  const Case cases[] = {
      {"Van at 88 km/h, reaction 1.5 s, deceleration 3.2 m/s2; stopping distance?\nEdit: reaction time is 2 s for this driver",
       "stopping_sight_distance", R"({"v":"88 km/h","t_r":"2 s","a":"3.2 m/s^2"})"},
      {"Single booth: arrivals 180 veh/h, it serves 240 veh/h. Mean queue length?\nCorrection: arrivals are 200 veh/h.",
       "mm1_queue", R"({"lam":"200 1/h","mu":"240 1/h"})"},
      {"curve radius 400 m, superelevation 6 %, side friction 0.13. UPDATE - superelevation actually 5 %. max safe speed?",
       "curve_safe_speed", R"({"R":"400 m","e":0.05,"f":0.13})"},
      {"Braking distance from 64 mph (not 60) at 14 ft/s^2?", "braking_distance", R"({"v":"64 mph","a":"14 ft/s^2"})"},
      {"A tram brakes at 1.3 m/s2, not 1.1 m/s2, from 50 km/h. Braking distance?", "braking_distance",
       R"({"v":"50 km/h","a":"1.3 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // Two earlier speeds, and a revision that names only "speed".
  expect_asked("Car A at 60 km/h and car B at 70 km/h, deceleration 3 m/s2. Edit: speed is 65 km/h. Braking distance?");
  // A revision about something else takes nothing back.
  expect_asked("Car at 90 km/h, reaction 1.5 s, deceleration 3.4 m/s2. Update: the truck takes 2.5 s to react. Stopping "
               "distance?");
}

// A correction that names no role ("sorry, I meant 55 mph", "scratch
// that, 45 km/h") replaces the one earlier value of its unit's kind, and
// the reading says which value it replaced. Where two earlier values are
// of that kind, or the correction is a bare number, the reader asks; two
// values of a kind with no word of correction are never one corrected.
TEST(AskValues, ACorrectionWithoutARoleReplacesTheOneValueOfItsKind) {
  struct Corrected {
    Case read;
    const char* symbol;
    const char* note;
  };
  const Corrected cases[] = {
      {{"SSD please: 50 mph, PRT 2.5 s, f = 0.35, flat road. sorry, I meant 55 mph", "stopping_sight_distance",
        R"({"v":"55 mph","t_r":"2.5 s","f":0.35,"G":0})"},
       "v", "55 mph, correcting 50 mph"},
      {{"bus brakes from 70 km/h at 2.8 m/s2 - scratch that, 55 km/h. braking distance?", "braking_distance",
        R"({"v":"55 km/h","a":"2.8 m/s^2"})"},
       "v", "55 km/h, correcting 70 km/h"},
      {{"Webster optimum cycle, lost time 10 s, critical flow ratios 0.31 and 0.27. edit: 14 s", "webster_optimum_cycle",
        R"({"L":"14 s","y":[0.31,0.27]})"},
       "L", "14 s, correcting 10 s"},
      {{"headway chance: flow 720 veh/h, gap over 6 s. nvm, 8 s. probability?", "headway_probability",
        R"({"q":"720 1/h","h":"8 s"})"},
       "h", "8 s, correcting 6 s"},
      {{"skid length 38 m, friction 0.55, level road. Oops, 36 m. speed at the start of the skid?", "skid_speed",
        R"({"d":"36 m","f":0.55,"G":0})"},
       "d", "36 m, correcting 38 m"},
      // next to the value it corrects
      {{"Stopping distance at 100 km/h with a reaction time of 2.5 s, make that 1.8 s, braking at 3.4 m/s^2",
        "stopping_sight_distance", R"({"v":"100 km/h","t_r":"1.8 s","a":"3.4 m/s^2"})"},
       "t_r", "1.8 s, correcting 2.5 s"},
  };
  for (const Corrected& c : cases) {
    expect_solved(c.read);
    const json::Value answer = ask::ask(c.read.question);
    const json::Value* said = answer.find("said");
    ASSERT_NE(said, nullptr) << json::write(answer);
    EXPECT_EQ(member(*said, c.symbol), c.note) << c.read.question;
  }
  const char* asked[] = {
      // two earlier rates of the kind: which one is corrected is the writer's to say
      "M/M/1: arrivals 300 veh/h, service 400 veh/h. sorry, 350 veh/h. Mean queue length?",
      "M/M/1 ramp meter: 420 veh/h arriving, capacity 600 veh/h; nvm, 480 veh/h arriving. utilisation?",
      // a bare number beside two bare values
      "Max safe speed on a curve: R 280 m, e 0.07, f 0.13. Oops, I meant 0.11",
      // "meant to" corrects nothing: two reaction times stay
      "Car at 90 km/h, reaction 1.5 s, deceleration 3.4 m/s2; we are meant to use 2.5 s for trucks. Stopping distance?",
      // two speeds with no word of correction
      "Braking distance at 3 m/s2 for 60 km/h and for 80 km/h?",
  };
  for (const char* q : asked) expect_asked(q);
}

TEST(AskValues, CountsSaidInWordsAreReadWhereTheyAreCounted) {
  // A count of what comes in a stated time is the count a capability
  // takes, in words as in digits.
  const Case counted[] = {
      {"Flow is 540 veh/h. What is the chance that exactly four cars turn up in 20 s?", "poisson_arrivals",
       R"({"q":"540 1/h","t":"20 s","n":4})"},
      {"Probability of seeing a dozen vehicles in 90 seconds on a road carrying 400 veh/h?", "poisson_arrivals",
       R"({"q":"400 1/h","t":"90 s","n":12})"},
      {"At 300 vehicles per hour, how likely are two trucks arriving within 45 s?", "poisson_arrivals",
       R"({"q":"300 1/h","t":"45 s","n":2})"},
  };
  for (const Case& c : counted) expect_solved(c);
  // A count of the setting, where the capability counts nothing, is left
  // out as the words were.
  const Case setting[] = {
      {"Two cars touched bumpers: the first was at 70 km/h and braked at 6 m/s^2. Its braking distance?",
       "braking_distance", R"({"v":"70 km/h","a":"6 m/s^2"})"},
      {"Three of the trucks in the depot run at 80 km/h and brake at 4 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"80 km/h","a":"4 m/s^2"})"},
      {"On a four-lane arterial a car at 60 km/h brakes at 4.5 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"60 km/h","a":"4.5 m/s^2"})"},
  };
  for (const Case& c : setting) expect_solved(c);
  // The count in words is no headway: the count capability is the reading.
  const json::Value count = ask::ask("Chance of five cars in one minute when the flow is 600 veh/h?");
  EXPECT_EQ(member(count, "capability"), "transport_poisson_arrivals") << json::write(count);
}

TEST(AskValues, RangesAndChangesGiveTheValueBeforeAndAfter) {
  const Case cases[] = {
      // direction words join the two speeds and sign no grade
      {"Coast-down from 120 down to 80 km/h for a 1,350 kg car, Cd 0.29, A 2.2 m², rolling coefficient 0.012: time and distance?",
       "coast_down", R"({"m":"1350 kg","v1":"120 km/h","v2":"80 km/h","C_D":0.29,"A":"2.2 m^2","f_r":0.012})"},
      {"Time to accelerate from 40 up to 90 km/h: 1,100 kg, 70 kW, Cd 0.31, A 2.0 m², efficiency 0.9",
       "acceleration_under_power",
       R"({"m":"1100 kg","P":"70 kW","v1":"40 km/h","v2":"90 km/h","C_D":0.31,"A":"2.0 m^2","eta":0.9})"},
      // a hyphen, an arrow or "between ... and"
      {"Acceleration time 60-100 km/h for a 1500 kg saloon with 95 kW, driveline efficiency 0.92, Cd 0.28, A 2.3 m²",
       "acceleration_under_power",
       R"({"m":"1500 kg","P":"95 kW","v1":"60 km/h","v2":"100 km/h","C_D":0.28,"A":"2.3 m^2","eta":0.92})"},
      {"Distance to brake 100 -> 60 km/h with friction 0.4 on a level road", "speed_reduction_distance",
       R"({"v1":"100 km/h","v2":"60 km/h","f":0.4,"G":0})"},
      {"Distance to slow from 95 \u2192 55 km/h with friction 0.38", "speed_reduction_distance",
       R"({"v1":"95 km/h","v2":"55 km/h","f":0.38})"},
      {"Speed reduction distance between 110 and 70 km/h, f 0.32, climbing 2 %", "speed_reduction_distance",
       R"({"v1":"110 km/h","v2":"70 km/h","f":0.32,"G":0.02})"},
      // the grade keeps the sign of its own words
      {"Distance to slow 100 down to 60 km/h with friction 0.35 on a 3 % downgrade", "speed_reduction_distance",
       R"({"v1":"100 km/h","v2":"60 km/h","f":0.35,"G":-0.03})"},
      // the second in the first's unit; never across a bare hyphen
      {"Distance needed to slow from 100 km/h to 60 with friction 0.35 on a 2 % downgrade?", "speed_reduction_distance",
       R"({"v1":"100 km/h","v2":"60 km/h","f":0.35,"G":-0.02})"},
      {"Distance needed to slow from 100 km/h down to 60 with friction 0.35?", "speed_reduction_distance",
       R"({"v1":"100 km/h","v2":"60 km/h","f":0.35})"},
      // the value after written first; a unit before a colon names nothing
      {"Coasting time to 50 from 90 km/h: 1400 kg, Cd 0.3, A 2.2 m², fr 0.01", "coast_down",
       R"({"m":"1400 kg","v1":"90 km/h","v2":"50 km/h","C_D":0.3,"A":"2.2 m^2","f_r":0.01})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A change written without units is no grade and mass factor: two
  // inputs that are not one quantity before and after take no range.
  const json::Value bare = ask::ask("Coast-down time from 100 to 60 for a 1300 kg car, Cd 0.3, A 2.2 m², fr 0.01");
  EXPECT_NE(member(bare, "outcome"), "SOLVED") << json::write(bare);
  EXPECT_EQ(member(*bare.find("inputs"), "G"), "<absent>") << json::write(bare);
  EXPECT_EQ(member(*bare.find("inputs"), "gamma"), "<absent>") << json::write(bare);
}

TEST(AskValues, UnitsAsTheTradeWritesThem) {
  const Case cases[] = {
      // "u", the speed a motion starts from as a problem sheet writes it
      {"A van at u = 18 m/s stops with a steady deceleration of 5 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"18 m/s","a":"5 m/s^2"})"},
      {"Side friction needed by a car at u = 24 m/s on a 250 m radius bend banked at e = 0.06?", "side_friction_demand",
       R"({"v":"24 m/s","R":"250 m","e":0.06})"},
      {"Braking distance, speed 70 km/hr, deceleration 4.5 meter per second square", "braking_distance",
       R"({"v":"70 km/h","a":"4.5 m/s^2"})"},
      {"Impact speed: a car at 70 fps, obstacle 160 ft ahead, reaction 1.3 s, f = 0.7 on a level road", "impact_speed",
       R"({"v":"70 ft/s","D":"160 ft","t_r":"1.3 s","f":0.7,"G":0})"},
      // inches, and pounds, where a length ends the value or a noun follows
      {"Load transfer in a turn: 3,200 lb pickup at 0.55 g, CG height 26 in, track 64 in", "lateral_load_transfer",
       R"({"m":"1451.495584 kg","a_y":"5.3936575 m/s^2","h":"2.16666666667 ft","t_w":"5.33333333333 ft"})"},
      {"Static stability factor and rollover speed of a van with a 68 in track and CG 30 in high on a 250 ft radius curve with 4% superelevation",
       "rollover_threshold", R"({"t_w":"5.66666666667 ft","h":"2.5 ft","R":"250 ft","e":0.04})"},
      // a number and its unit made one word
      {"Resistance and power of a 36-tonne lorry at 85 km/h on a 1.5 % grade, Cd 0.62, frontal area 9.2 m², rolling resistance 0.0065",
       "vehicle_resistance", R"({"m":"36 t","v":"85 km/h","C_D":0.62,"A":"9.2 m^2","f_r":0.0065,"G":0.015})"},
      {"Vehicles arrive at random at 300 veh/h. Probability of exactly 4 arrivals in a 45-second interval?",
       "poisson_arrivals", R"({"q":"300 1/h","t":"45 s","n":4})"},
      {"M/M/1: cars arrive at about 40 cars/hr and the booth serves 55 cars/hr. Mean queue?", "mm1_queue",
       R"({"lam":"40 1/h","mu":"55 1/h"})"},
      // a rate in capitals with its count left to the slash
      {"VANS ARRIVE RANDOM APPROX 240/H. IN A 20 SEC WINDOW, CHANCE OF EXACTLY 3?", "poisson_arrivals",
       R"({"q":"240 1/h","t":"20 s","n":3})"},
      // kilometres an hour said "k an hour"
      {"we're doing a hundred k an hour and brake at four metres per second squared, how far till we stop",
       "braking_distance", R"({"v":"100 km/h","a":"4 m/s^2"})"},
      {"acceleration lane: from sixty to a hundred k per hour at one point five metres per second squared, how long is "
       "the lane",
       "acceleration_distance", R"({"v1":"60 km/h","v2":"100 km/h","a":"1.5 m/s^2"})"},
      // yards, and a density of one lane with the lane said before the length
      {"Skid marks of 35 yards on a level road, friction 0.65: initial speed?", "skid_speed",
       R"({"d":"35 yd","f":0.65,"G":0})"},
      {"Greenshields capacity per lane: free speed 65 mph, jam density 190 vehicles per lane-mile",
       "greenshields_capacity", R"({"vf":"65 mph","kj":"190 1/mi"})"},
      {"Greenshields capacity: free speed 100 km/h, jam density 130 veh per lane per km", "greenshields_capacity",
       R"({"vf":"100 km/h","kj":"130 1/km"})"},
      {"Greenshields capacity: free speed 90 km/h, jam density 140 cars per lane km", "greenshields_capacity",
       R"({"vf":"90 km/h","kj":"140 1/km"})"},
      // a word that is only another capability's choice heads the values
      {"Bicycle model: 1,450 kg, wheelbase 2.6 m, lf = 1.15 m, Cf = 85000 N/rad, Cr = 95000 N/rad, 65 km/h, 0.04 rad steer. Yaw rate?",
       "steady_state_cornering",
       R"({"m":"1450 kg","L":"2.6 m","l_f":"1.15 m","C_f":"85000 N/rad","C_r":"95000 N/rad","u":"65 km/h","delta":"0.04 rad"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // US customary units inside units, spelled out and spoken; a pound where
  // only a force-based unit fits is a pound-force, and a ton a short ton
  // where the question writes pounds and nothing metric.
  const Case us[] = {
      {"Understeer check on a 3,300 lb coupe: wheelbase 104 inches, CG 41 inches behind the front axle, cornering stiffness 240 lb/deg front and 270 lb per degree rear.",
       "understeer_gradient",
       R"({"m":"1496.854821 kg","L":"8.66666666667 ft","l_f":"3.41666666667 ft","C_f":"1067.57318766 N/deg","C_r":"1201.01983612 N/deg"})"},
      {"Quarter car of a van: 950 lb sprung, 105 lb unsprung, spring rate 170 pounds per inch and tire rate 1,350 lbf/in. Body and wheel-hop frequencies?",
       "quarter_car_frequencies",
       R"({"m_s":"430.9127515 kg","m_u":"47.62719885 kg","k_s":"29771.5619919 N/m","k_t":"236421.227583 N/m"})"},
      {"Yaw natural frequency of a 3,900 lb wagon at 55 mph: yaw inertia 2,100 slug-ft\u00b2, wheelbase 9.5 ft, CG 4.1 ft behind the front axle, cornering stiffness 270 lb/deg front and 310 lb/deg rear.",
       "yaw_natural_frequency",
       R"({"m":"1769.010243 kg","Iz":"2847.2176915 kg*m\u00b2","L":"9.5 ft","l_f":"4.1 ft","C_f":"1201.01983612 N/deg","C_r":"1378.94870073 N/deg","u":"55 mph"})"},
      {"Time for a 5,500-ton unit train to get from rest to 35 mph on level track: 220,000 lbf starting tractive effort, 10,000 horsepower at the rail, Davis A = 11,000 lb, B = 190 lb/mph, C = 8 lb per mph squared.",
       "train_acceleration",
       R"js({"m":"4989.51607 t","v1":"0 m/s","v2":"35 mph","F_max":"978608.755357 N","P":"10000 hp","A":"48930.4377679 N","B":"1890.57378959 N*s/m","C":"178.067078852 N*s^2/m^2","G":0})js"},
  };
  for (const Case& c : us) expect_solved(c);
  // A ton in a question with metric units may be a tonne: the mass is asked for.
  expect_asked("A 5,500 ton train at 60 km/h on level track, brake force 300 kN, Davis A 40 kN, B 0.6 kN/(km/h), C 0.01 kN/(km/h)^2. Stopping distance?");
  // "in" that a phrase goes on after is no inch: the count stays unplaced
  // rather than read as a length.
  expect_asked("Poisson arrivals at 200 veh/h: probability of 3 in 30 s?");
  // A power after a whole unit belongs to no unit: the value is refused as
  // the compute entry refuses it, never read without the power.
  const json::Value a = ask::ask("Braking distance at 100 km/h with a deceleration of 3.4 m/s^2^2");
  EXPECT_EQ(member(a, "outcome"), "INVALID_INPUT") << json::write(a);
  EXPECT_EQ(member(a, "message"),
            "cannot read a='3.4 m/s^2^2': 'm/s^2^2' is not a unit here; for an acceleration write m/s^2, ft/s^2 or g.")
      << json::write(a);
}

TEST(AskValues, ACoefficientIsNamedByItsAttribute) {
  const Case cases[] = {
      {"Logit elasticities: utilities [-0.5, -1.2, -0.9], travel times [20, 35, 28] min, beta_time = -0.04",
       "logit_elasticities", R"({"V":[-0.5,-1.2,-0.9],"x":[20,35,28],"beta":-0.04})"},
      {"Logit elasticities: utilities [-0.5, -1.2, -0.9], travel times [20, 35, 28] min, beta_time -0.04",
       "logit_elasticities", R"({"V":[-0.5,-1.2,-0.9],"x":[20,35,28],"beta":-0.04})"},
      // another capability's own symbol names this one's coefficient
      {"Elasticities of the logit shares to fare: V = [-0.7, -1.4, -1.0], fares [3.0, 1.8, 2.4], beta_cost = -0.3",
       "logit_elasticities", R"({"V":[-0.7,-1.4,-1.0],"x":[3.0,1.8,2.4],"beta":-0.3})"},
      {"Logit elasticities: utilities [-0.5, -1.2, -0.9], fares [2.5, 1.5, 2.0], cost coefficient -0.3", "logit_elasticities",
       R"({"V":[-0.5,-1.2,-0.9],"x":[2.5,1.5,2.0],"beta":-0.3})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, OneValueWrittenTwiceIsOneQuantity) {
  const Case cases[] = {
      // a gap someone needs is the headway asked about, not the stream's
      // minimum headway
      {"A pedestrian needs at least a 9 s gap to cross; the road carries 600 vph at random. What share of headways are 9 s or longer?",
       "headway_probability", R"({"q":"600 1/h","h":"9 s"})"},
      {"Share of headways longer than 7 s at 540 veh/h of random traffic, for a driver who needs at least a 7 s gap",
       "headway_probability", R"({"q":"540 1/h","h":"7 s"})"},
      // a minimum headway said as such keeps its value
      {"Flow 600 veh/h with a minimum headway of 4 s: what fraction of headways exceed 4 s?", "headway_probability",
       R"({"q":"600 1/h","h":"4 s","tau":"4 s"})"},
      {"Flow 600 veh/h with a minimum headway of 1 s: what fraction of gaps exceed 5 s?", "headway_probability",
       R"({"q":"600 1/h","h":"5 s","tau":"1 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, ACapacityPerIntervalIsOneValueForAll) {
  const Case cases[] = {
      {"Counts in successive 15-minute intervals were 300, 420, 510, 380 and 250 vehicles at a bottleneck that can pass 400 "
       "vehicles per interval. Queue at the end of each interval?",
       "interval_queue", R"({"arrivals":[300,420,510,380,250],"capacity":[400]})"},
      {"Counts in successive 15-minute intervals were 300, 420, 510, 380 and 250 vehicles at a bottleneck with a capacity of "
       "400 vehicles per interval. Queue at the end of each interval?",
       "interval_queue", R"({"arrivals":[300,420,510,380,250],"capacity":[400]})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, AUnitWrittenOnceServesTheValuesOfItsKind) {
  const Case cases[] = {
      {"Lane closure for 40 min: demand 2,800 veh/h, capacity 3,600, reduced capacity 1,800. Maximum queue?",
       "bottleneck_queue", R"({"lam":"2800 1/h","mu":"3600 1/h","mu_r":"1800 1/h","t_r":"40 min"})"},
      {"Lateral load transfer of a 1450 kg car at 0.5 g lateral acceleration, CG height 0.5 m, track width 1.5",
       "lateral_load_transfer", R"({"m":"1450 kg","a_y":"4.903325 m/s^2","h":"0.5 m","t_w":"1.5 m"})"},
      {"Train running time between stations 2.4 km apart, top speed 80 km/h, acceleration 1.0 m/s^2, braking 1.2",
       "train_running_time", R"({"D":"2.4 km","v_max":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2"})"},
      // after the second of two symbols of one kind, side by side
      {"Yaw natural frequency: m = 1500 kg, Iz = 2500 kg*m^2, L = 2.7 m, l_f = 1.2 m, Cf = 70000, Cr = 80000 N/rad, "
       "u = 25 m/s",
       "yaw_natural_frequency",
       R"({"m":"1500 kg","Iz":"2500 kg*m^2","L":"2.7 m","l_f":"1.2 m","C_f":"70000 N/rad","C_r":"80000 N/rad","u":"25 m/s"})"},
      {"Understeer gradient for m = 1400 kg, L = 2.6 m, l_f = 1.1 m, C_f = 65000 and C_r = 72000 N/rad", "understeer_gradient",
       R"({"m":"1400 kg","L":"2.6 m","l_f":"1.1 m","C_f":"65000 N/rad","C_r":"72000 N/rad"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A neighbour of another kind lends no unit.
  expect_asked("Understeer gradient for m = 1400 kg, L = 2.6 m, l_f = 1.1, C_f = 65000 N/rad, C_r = 72000 N/rad");
  const json::Value said = ask::ask(cases[0].question);
  ASSERT_NE(said.find("said"), nullptr) << json::write(said);
  EXPECT_EQ(member(*said.find("said"), "mu"), "3600 in veh/h, the unit of the question's other values of its kind");
  // A number far from the values written in the unit was written in
  // another one; two units of the kind leave the writer to say which.
  expect_asked("Lateral load transfer of a 1450 kg car at 0.5 g lateral acceleration, CG height 0.5 m, track width 1500");
  expect_asked("Lateral load transfer of a 1450 kg car at 0.5 g lateral acceleration, CG height 20 in, track width 1.5");
  // The numbers of a formula take no unit.
  expect_asked("Using R = V^2/15(e + f) with 60 mph, e = 0.08 and f = 0.12: radius?");
}

TEST(AskValues, RatesAreReadAsTheTradeWritesThem) {
  const Case cases[] = {
      {"M/M/1 queue: arrivals 24 an hour, service 30 an hour. Mean wait?", "mm1_queue", R"({"lam":"24 1/h","mu":"30 1/h"})"},
      // what is counted names the rate, in either order
      {"M/M/1: 18 arrivals per hour, 25 served per hour: utilisation?", "mm1_queue", R"({"lam":"18 1/h","mu":"25 1/h"})"},
      {"M/M/1: 25 served per hour, 18 arrivals per hour: utilisation?", "mm1_queue", R"({"lam":"18 1/h","mu":"25 1/h"})"},
      // what a server gets is what arrives
      {"M/M/1: the kiosk gets 40 veh/h and serves 55 veh/h. Mean wait?", "mm1_queue", R"({"lam":"40 1/h","mu":"55 1/h"})"},
      // ... and what it gets through is what it serves
      {"M/M/1: trucks arrive at 12 an hour and the guard gets through 15 an hour. Mean wait?", "mm1_queue",
       R"({"lam":"12 1/h","mu":"15 1/h"})"},
      {"Greenshields: free-flow speed 100 km/h, jam density 140 vehicles per km; capacity?", "greenshields_capacity",
       R"({"vf":"100 km/h","kj":"140 1/km"})"},
      // a density written with its flow belongs to the same stream
      {"Signal queue by shockwaves: arrivals 1,100 veh/h at 18 veh/km, jam density 150 veh/km, discharge 1,750 veh/h at "
       "55 veh/km, red 50 s. Maximum queue?",
       "signal_queue_shockwave",
       R"({"q_a":"1100 1/h","k_a":"18 1/km","k_j":"150 1/km","q_s":"1750 1/h","k_s":"55 1/km","r":"50 s"})"},
      {"Cars arrive at 950 veh/h with a density of 16 veh/km; jam density 145 veh/km; on green the queue "
       "discharges at 1,700 veh/h and 58 veh/km. Red is 40 s. Longest queue?",
       "signal_queue_shockwave",
       R"({"q_a":"950 1/h","k_a":"16 1/km","k_j":"145 1/km","q_s":"1700 1/h","k_s":"58 1/km","r":"40 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // An arrival and a service rate are roles the words must give, never the
  // order they are written in, nor the unit of the rate before ("/h").
  const std::pair<const char*, const char*> unsaid[] = {
      {"M/M/1 with rates 25 per hour and 18 per hour: utilisation?", "which of 25 and 18 is which of lam and mu"},
      {"One booth, 120/h and 3 an hour. Average queue length?", "which of 120 and 3 is which of lam and mu"},
      {"Single kiosk: 40 veh/h and 55 veh/h. Mean time in queue?", "which of 40 and 55 is which of lam and mu"},
  };
  for (const auto& [question, note] : unsaid) {
    const json::Value a = ask::ask(question);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << json::write(a);
    EXPECT_NE(member(a, "outcome"), "INVALID_INPUT") << json::write(a);
    EXPECT_NE(member(a, "message").find(std::string("the words do not say ") + note), std::string::npos) << json::write(a);
  }
}

// A density written with its flow belongs to that stream even where the
// other stream's density is not given; a density no flow stands beside is
// left for the writer, and the reader asks for both.
TEST(AskValues, ADensityBesideItsFlowWhereTheOtherIsMissing) {
  const Case cases[] = {
      {"Queue at a signal with shockwaves: traffic comes in at 1,050 veh/h with a density of 17 veh/km, stopped cars "
       "pack at 150 veh/km, saturation flow 1,800 veh/h, red 42 s. Longest queue?",
       "signal_queue_shockwave", R"({"q_a":"1050 1/h","k_a":"17 1/km","k_j":"150 1/km","q_s":"1800 1/h","r":"42 s"})"},
      {"Shockwave queue at the lights: discharge 1,700 veh/h at 55 veh/km after a 40 s red, jam density 145 veh/km, "
       "arrival flow 1,000 veh/h. How far back does it reach?",
       "signal_queue_shockwave", R"({"q_a":"1000 1/h","k_j":"145 1/km","q_s":"1700 1/h","k_s":"55 1/km","r":"40 s"})"},
      {"Signal queue by shockwaves. Arrivals: 800 veh/h at 14 veh/km. Jam density 135 veh/km. Discharge 1,650 veh/h. "
       "Red 38 s. Maximum queue?",
       "signal_queue_shockwave", R"({"q_a":"800 1/h","k_a":"14 1/km","k_j":"135 1/km","q_s":"1650 1/h","r":"38 s"})"},
      {"Shockwave queue at the lights: arrival flow 1,000 veh/h, jam density 145 veh/km, discharge 1,700 veh/h, red "
       "40 s; the density is 18 veh/km. How far back does it reach?",
       "signal_queue_shockwave", R"({"q_a":"1000 1/h","k_j":"145 1/km","q_s":"1700 1/h","r":"40 s"})"},
  };
  for (const Case& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, "NEEDS_INPUT");
}

// A writer checking an answer states the result they have beside the
// inputs: of a kind only a result of the capability has, after a word that
// says so, it is no input. Of a kind an input takes, it stays the writer's
// to place.
TEST(AskValues, AResultTheWriterHasIsNoInput) {
  const Case cases[] = {
      {"Braking distance for 80 km/h at 4.2 m/s^2? I got 58.8 m but the form says otherwise.", "braking_distance",
       R"({"v":"80 km/h","a":"4.2 m/s^2"})"},
      {"Our consultant's stopping sight distance came out at 210 m; check it for 100 km/h, PRT 2.5 s, a = 3.4 m/s^2.",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      {"Yellow interval for a 45 mph approach, 1.0 s reaction, 10 ft/s^2 decel, level. Expected roughly 4.3 s.",
       "yellow_change_interval", R"({"v":"45 mph","t_r":"1.0 s","a":"10 ft/s^2"})"},
      // of a kind an input without a value takes: that input's
      {"Yellow interval for a 40 mph approach, 10 ft/s^2 deceleration, level: I got 1.2 s from the study.",
       "yellow_change_interval", R"({"v":"40 mph","t_r":"1.2 s","a":"10 ft/s^2"})"},
      {"Stopping sight distance at 90 km/h and 2.5 s PRT; we got 3.0 m/s^2 from the skid tests.",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2.5 s","a":"3.0 m/s^2"})"},
      // without a unit, where every input already has its value
      {"Side friction needed at 70 km/h on a 250 m radius with e = 0.05? I keep getting 0.104.", "side_friction_demand",
       R"({"v":"70 km/h","R":"250 m","e":0.05})"},
      {"Braking distance from 65 km/h at 5 m/s^2 - the answer sheet says 33 but my calculation does not agree",
       "braking_distance", R"({"v":"65 km/h","a":"5 m/s^2"})"},
      {"M/M/1 queue, 20 arrivals per hour, 30 served per hour: utilisation? The tutor says 0.67, I got 0.6.", "mm1_queue",
       R"({"lam":"20 1/h","mu":"30 1/h"})"},
      // the inputs restated between the claim word and a value with its unit
      {"I calculated the superelevation for R = 260 m at 70 km/h with f = 0.15 as 1.6%. Does it check out?",
       "superelevation_required", R"({"v":"70 km/h","R":"260 m","f":0.15})"},
      {"The firm computed a braking distance for 110 km/h and 0.5 g on a wet deck at 97 m - verify please.",
       "braking_distance", R"({"v":"110 km/h","a":"4.903325 m/s^2"})"},
      // a verb that claims only a value with a unit of a result's kind
      {"Stopping sight distance for 80 km/h, 2.0 s reaction and 3.0 m/s^2: the draft has 120 m. Agreed?",
       "stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.0 s","a":"3.0 m/s^2"})"},
      {"Her sheet shows 47 m for braking from 70 km/h at 4 m/s^2; is that a slip?", "braking_distance",
       R"({"v":"70 km/h","a":"4 m/s^2"})"},
      // the claim word right after the value
      {"The curve safe speed of 88 km/h quoted for R = 350 m, e = 5%, f = 0.13 seems optimistic; recheck it.",
       "curve_safe_speed", R"({"R":"350 m","e":0.05,"f":0.13})"},
      {"Braking distance for 60 mph at 15 ft/s^2: the 260 ft reported by the contractor looks long.", "braking_distance",
       R"({"v":"60 mph","a":"15 ft/s^2"})"},
      // someone else's claim, said or promised, of a result's kind
      {"The councillor said a 90 m sight line is plenty at 70 km/h. PRT 2.5 s, deceleration 3.4 m/s^2, level. Stopping "
       "sight distance?",
       "stopping_sight_distance", R"({"v":"70 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      {"The maker promised a 38 m stop from 100 km/h; the test gave 8.5 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"100 km/h","a":"8.5 m/s^2"})"},
      // a witness's speed where the marks and the friction give it
      {"Skid marks 28 m, drag factor 0.72. The driver said he was at 50 km/h. Speed from the marks?", "skid_speed",
       R"({"d":"28 m","f":0.72})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // "has", "get" and "got" before a count of servers or a bare number far
  // from them claim nothing: the count stays the writer's. Nor does "shows"
  // before a percentage, which may be the grade the level word got wrong.
  for (const char* q : {"A car wash has 2 bays, each washing 9 cars/h; 15 cars/h arrive. Average wait?",
                        "At the depot we get 14 trucks/h, and there are 2 docks each unloading 8 trucks/h. Mean wait?",
                        "The sheet slowed trucks from 80 to 40 km/h on the level, but the survey shows a 5 per cent "
                        "downgrade there. Braking distance with friction 0.32 and the real grade?"}) {
    const json::Value a = ask::ask(q);
    EXPECT_TRUE(member(a, "outcome") != "SOLVED" || member(a, "capability") == "transport_mmc_queue") << q << "\n" << json::write(a);
  }
  // The first item of a list after "gives" is the list's, never a claim
  // left out of it.
  expect_asked("The study gives car a utility of -0.5, bus -1.1 and bike -1.8. What shares?");
  expect_asked("The briefing note gives walking a utility of -0.2, the bus -0.9 and the tram -1.3. Mode shares?");
  // A value the answer is to be held against, where every input already
  // has its value: a limit, a posted speed, a bound.
  const Case compared[] = {
      {"Skid of 30 m, friction 0.7, level road: initial speed? We compare it against the 60 km/h limit.", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0.0})"},
      {"Skid of 30 m, friction 0.7 on a level road: initial speed vs the 50 posted?", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0.0})"},
      {"Bend of 280 m radius, e = 0.05, cars at 75 km/h. Side friction demanded; is it within 0.14?",
       "side_friction_demand", R"({"v":"75 km/h","R":"280 m","e":0.05})"},
      {"A wall runs 6 m in from the centre of the inside lane of a 300 m radius curve. How far ahead can drivers see, "
       "and is that enough for 90 km/h?",
       "sight_distance_from_offset", R"({"R":"300 m","M":"6 m"})"},
      {"Spot speeds 41, 47, 52, 38, 45 and 50 km/h (posted 40 km/h): 85th percentile?", "spot_speed_percentiles",
       R"({"speeds":[41,47,52,38,45,50]})"},
      // a bound in a condition: "if over", "if it is longer than", "if <"
      {"Merge lane from 40 km/h to 100 km/h at a steady 1.5 m/s2: length needed? If it's longer than the 300 m we "
       "have, flag it.",
       "acceleration_distance", R"({"v1":"40 km/h","v2":"100 km/h","a":"1.5 m/s^2"})"},
      {"Curve of 200 m radius, 6% superelevation, cars at 70 km/h: side friction demand? if above 0.14 we repaint "
       "the chevrons.",
       "side_friction_demand", R"({"v":"70 km/h","R":"200 m","e":0.06})"},
      {"Harders capacity of the side-road left turn: major flow 600 veh/h, critical gap 6.5 s, follow-up 3.3 s. If < "
       "250 veh/h we signalise.",
       "gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"6.5 s","t_f":"3.3 s","model":"harders"})"},
  };
  for (const Case& c : compared) expect_solved(c);
  // The asked result as it stands now ("the current cycle", "the amber now
  // lasts", "too short at"), where every input has a value of its own: a
  // value to compare with. Words of an input beside it keep it that input's.
  const Case standing[] = {
      {"Webster optimum cycle for 12 s of lost time and flow ratios 0.3, 0.25 and 0.2? The current cycle is about 2 "
       "minutes.",
       "webster_optimum_cycle", R"({"L":"12 s","y":[0.3,0.25,0.2]})"},
      {"Yellow interval for a 40 mph approach on level ground, 1.0 s reaction and 10 ft/s^2 deceleration; the amber "
       "now lasts 3 s.",
       "yellow_change_interval", R"({"v":"40 mph","t_r":"1.0 s","a":"10 ft/s^2","G":0})"},
      {"The amber is too short at 2.5 s, people say. Approach 50 km/h on a level road, perception-reaction 1 s, deceleration "
       "3 m/s^2: what yellow should it be?",
       "yellow_change_interval", R"({"v":"50 km/h","t_r":"1 s","a":"3 m/s^2","G":0})"},
      {"The current lost time is 14 s. Webster optimum cycle for critical flow ratios 0.3 and 0.25?",
       "webster_optimum_cycle", R"({"L":"14 s","y":[0.3,0.25]})"},
  };
  for (const Case& c : standing) expect_solved(c);
  // Set off by commas, the value is of the words before the first comma,
  // and what follows the second judges it: "the amber, at 3 s now, is too
  // brief" gives the asked result as it stands, not a reaction time.
  const Case set_off[] = {
      {"The yellow, at 3 seconds now, is too brief: what interval for a 50 km/h approach, 1 s reaction and "
       "3 m/s^2 deceleration on a level road?",
       "yellow_change_interval", R"({"v":"50 km/h","t_r":"1 s","a":"3 m/s^2","G":0})"},
      {"Our amber, 3.2 s today, is too short. Yellow needed for 40 mph, 1.0 s perception-reaction, 10 ft/s^2 "
       "deceleration and a level approach?",
       "yellow_change_interval", R"({"v":"40 mph","t_r":"1.0 s","a":"10 ft/s^2","G":0})"},
      {"The cycle, at 150 s now, is too long; Webster optimum cycle for 12 s of lost time and flow ratios 0.3 and "
       "0.25?",
       "webster_optimum_cycle", R"({"L":"12 s","y":[0.3,0.25]})"},
  };
  for (const Case& c : set_off) expect_solved(c);
  // Where an input still wants a value, the reader asks, and the value as
  // it stands fills no input of its kind.
  const Case standing_asked[] = {
      {"What should the Webster cycle be for flow ratios 0.35 and 0.3? The current one runs 150 s.",
       "webster_optimum_cycle", R"({"y":[0.35,0.3]})"},
      {"Flow ratios 0.3, 0.2 and 0.2 at a signal whose cycle is now 2.5 min long: Webster optimum cycle?",
       "webster_optimum_cycle", R"({"y":[0.3,0.2,0.2]})"},
      {"The amber at the junction is too short at 3 s. What should it be for a 45 mph approach?",
       "yellow_change_interval", R"({"v":"45 mph"})"},
      {"Residents say the yellow is 3 seconds now and too brief: what interval does a 60 km/h approach need?",
       "yellow_change_interval", R"({"v":"60 km/h"})"},
      {"The amber, at 3 s now, is too brief for a 45 mph approach. What should it be?", "yellow_change_interval",
       R"({"v":"45 mph"})"},
      {"The yellow, 2.5 seconds, is too short, drivers say; what does a 35 mph approach need?", "yellow_change_interval",
       R"({"v":"35 mph"})"},
      // nor does its unit alone make it the one input of its kind left
      {"Green splits for a 90 s cycle with flow ratios 0.3, 0.25 and 0.2? The side street currently gets 14 s.",
       "signal_green_splits", R"({"C":"90 s","y":[0.3,0.25,0.2]})"},
      {"Flow ratios 0.3 and 0.25: Webster optimum cycle? The junction today runs 120 s.",
       "webster_optimum_cycle", R"({"y":[0.3,0.25]})"},
  };
  for (const Case& c : standing_asked) ask_test::expect_read(c.question, c.key, c.inputs, "NEEDS_INPUT");
  // A speed that describes the road, where the capability takes no speed
  // and gives none, and every input already has its value.
  const Case road_speeds[] = {
      {"Sag curve from a -3 % grade to a +2 % grade, headlight sight distance 130 m, design speed 80 km/h: minimum "
       "length?",
       "sag_curve_headlight", R"({"g1":-0.03,"g2":0.02,"S":"130 m"})"},
      {"Crest curve: +2.5 % meets -1.5 %, the 100 km/h design calls for 185 m of stopping sight distance. Length?",
       "crest_curve_length", R"({"g1":0.025,"g2":-0.015,"S":"185 m"})"},
      {"On a 90 km/h road a sag runs from -4 % into +3 %; headlights must reach 150 m. How long must the curve be?",
       "sag_curve_headlight", R"({"g1":-0.04,"g2":0.03,"S":"150 m"})"},
      {"Offset needed for 160 m of sight distance round a 500 m radius bend, design speed 100 km/h?",
       "horizontal_sight_offset", R"({"R":"500 m","S":"160 m"})"},
  };
  for (const Case& c : road_speeds) expect_solved(c);
  // Where the capability still wants a value, the speed may stand for it:
  // the reader asks.
  expect_asked("Sag curve from -3 % to +2 % on a road designed for 80 km/h: minimum length?");
  expect_asked("Crest curve joining +2 % and -2 % for a design speed of 100 km/h: how long?");
  // Without a unit and where an input still wants a value, the number may
  // be that input's: the reader asks and takes it for nothing. So too a
  // value to compare with.
  for (const char* q : {
           "Side friction needed at 70 km/h with e = 0.05? I keep getting 250.",
           "Braking distance from 65 km/h, the answer says 5?",
           "Bend of 280 m radius, cars at 75 km/h. Side friction demanded; is it within 0.14?",
           "Merge lane to 100 km/h at a steady 1.5 m/s2: length needed? If it's longer than the 300 m we have, flag it.",
       }) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q << "\n  " << json::write(a);
  }
}

// A change of speed written with a hedge before its second value ("down to
// about 70") gives that value the unit of the first, as "to 70" does.
TEST(AskValues, AHedgedEndOfAChangeTakesTheUnitOfItsStart) {
  const Case cases[] = {
      {"friction 0.75, into turn one i'm braking from 160 km/h down to around 80 on a 3% downhill. how many metres?",
       "speed_reduction_distance", R"({"v1":"160 km/h","v2":"80 km/h","f":0.75,"G":-0.03})"},
      {"Drag factor 0.65, level road: how far to slow from 120 km/h to roughly 50?", "speed_reduction_distance",
       R"({"v1":"120 km/h","v2":"50 km/h","f":0.65,"G":0})"},
      {"Speed dropped from 90 km/h to about 60 over how many metres, with friction 0.5 and a flat road?",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"60 km/h","f":0.5,"G":0})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// The two ends of a change of speed said with "at" or "from" and "to",
// the unit written once: both are in it, and the "to" end is the second.
TEST(AskValues, TheEndsOfAChangeShareTheirUnit) {
  const Case cases[] = {
      {"Drop it into neutral at 90 km/h and let it roll until it's down to 50. Coast-down time? 1500 kg, Cd 0.32, "
       "A 2.2 m2, rolling resistance 0.012.",
       "coast_down", R"({"v1":"90 km/h","v2":"50 km/h","m":"1500 kg","C_D":0.32,"A":"2.2 m^2","f_r":0.012})"},
      {"Cars leave the ramp at 30 and must be down to 10 mph by the gate; friction 0.35. Distance needed?",
       "speed_reduction_distance", R"({"v1":"30 mph","v2":"10 mph","f":0.35})"},
      {"Trucks pull out at 15 km/h and must be up to 50 to merge, accelerating at 0.5 m/s2. Lane length?",
       "acceleration_distance", R"({"v1":"15 km/h","v2":"50 km/h","a":"0.5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A friction said "at" is no speed, whatever unit a speed beside it has.
  expect_asked("Slowing from 60 km/h with the friction at 0.3 on the flat: how far?");
}

// "3 or more pull in": a count bounded by "or more" never takes the unit
// the question writes for its rates; read as an arrival rate it would
// answer a queue nobody asked about.
TEST(AskValues, ACountBoundedByOrMoreTakesNoUnit) {
  const char* q =
      "The stand only fits 2 coaches. Four routes call there, 24 buses/h combined, arriving at random after the 0730 "
      "peak. Odds that 3 or more pull in during one dwell?";
  const json::Value a = ask::ask(q);
  EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
  const json::Value* inputs = a.find("inputs");
  const json::Value* lam = inputs != nullptr ? inputs->find("lam") : nullptr;
  EXPECT_TRUE(lam == nullptr || !lam->is_string() || lam->text() != "3 1/h") << q;
}

// Amounts of money no input of a capability prices are the story's ("a
// budget of $2m"), unless a capability that prices an input could not
// read them: a fare per mode beside a logit model is an attribute, and the
// shares from the utilities alone are no answer.
TEST(AskValues, MoneyAnotherCapabilityPricesIsNoStory) {
  expect_asked("Utilities: drive -1.0, transit -1.5. Cost coefficient -0.3 per dollar; costs $6 to drive and $2.75 by "
               "transit. How does each mode's share respond to its own cost and to the other's?");
  // Read as the attribute, it is solved.
  expect_solved({"Three modes, car, bus and rail, have utilities of -0.6, -1.3 and -1.1. Cost enters with a "
                 "coefficient of -0.4 per dollar, and the fares are $5.00 by car, $2.50 by bus and $3.00 by rail. How "
                 "sensitive is each share to its own cost?",
                 "logit_elasticities", R"({"V":[-0.6,-1.3,-1.1],"x":[5.0,2.5,3.0],"beta":-0.4})"});
}

}  // namespace

// A value whose own words name a result of the capability ("optimum
// density", "critical density", "optimum speed"), before or after it, is
// none of its inputs, even where it shares a word and a unit with one ("jam
// density"): it is left unplaced with a note, never taken for that input.
// A figure the writer reports as another's, of a kind the capability
// gives, or doubts as written, may be the very result the question checks:
// placed by its unit or by words other inputs share, the reading asks. A
// word naming its input alone keeps it that input's.
TEST(AskValues, AFigureReportedOrDoubtedIsNoSureInput) {
  for (const char* q : {
           "A transition spiral of 60 m leads into a 250 m radius curve. The site agent told us the road has moved about "
           "2.8 m off the straight by the spiral's end. Is he right?",
           "Crest: up at 2 %, down at -3 %, curve 150 m long. The resident claims you can see 250 m ahead over it. How far "
           "can a driver see with the usual eye and object heights?",
           "Metro line at 70 km/h, acceleration 1.1 m/s^2, braking 1.3 m/s^2, 110 m trains and a 40 m margin. Minimum "
           "headway at a stop? The timetable runs one every 35 s, which seems tight.",
           "Free speed 65 mph and jam density 190 veh/mi. Capacity? Guessing around 4000 veh/h, which sounds too high.",
           "Crest over the ridge: up 2.5 % and down 2 % on a 200 m vertical curve. A council officer said drivers can "
           "see 220 m ahead over it. What can they really see?"}) {
    expect_asked(q);
  }
  // the said of a patent's drafting reports no one
  expect_solved({"A method comprising: measuring the radius of the inside lane centreline as 280 m; measuring the "
                 "lateral distance from said centreline to a wall on the inside of said curve as 5 m; and calculating "
                 "the sight distance available along said curve.",
                 "sight_distance_from_offset", R"({"R":"280 m","M":"5 m"})"});
  const Case named[] = {
      {"Parking garage with 120 spaces and no room to wait outside. I'm told cars arrive at 50 per hour and each space "
       "turns over 0.5 times an hour. Chance that an arriving car finds it full?",
       "erlang_b_blocking", R"({"lam":"50 1/h","mu":"0.5 1/h","c":120})"},
      {"The witness said the car left 32 m of skid marks on a level road, friction 0.7. How fast was it going?",
       "skid_speed", R"({"d":"32 m","f":0.7,"G":0.0})"},
  };
  for (const Case& c : named) expect_solved(c);
}

// "the object, a fallen branch, stood 0.26 m proud": where the sentence
// names an optional input of the value's kind, its unit alone does not give
// it to the required one.
TEST(AskValues, AValueTheSentenceGivesAnOptionalInputIsNotTheRequiredOnes) {
  expect_read("Crest between a 2 % upgrade and a 3 % downgrade. Eye height 1.1 m; the object, a lost tyre, stood 0.3 m "
              "high. Minimum crest curve length?",
              "crest_curve_length", R"({"g1":0.02,"g2":-0.03,"h1":"1.1 m","h2":"0.3 m"})", "NEEDS_INPUT");
}

TEST(AskValues, AValueNamedAsAResultIsNoInput) {
  // the values read; the named result is not among them
  const Case left[] = {
      {"Greenshields relation, free speed 65 mph and optimum density 45 veh/mi: what capacity?", "greenshields_capacity",
       R"({"vf":"65 mph"})"},
      {"For a Greenshields stream with a critical density of 38 veh/km and a free-flow speed of 95 km/h, find the capacity.",
       "greenshields_capacity", R"({"vf":"95 km/h"})"},
      {"Greenshields: 42 veh/km optimum density, 88 km/h free speed. Maximum flow?", "greenshields_capacity",
       R"({"vf":"88 km/h"})"},
      {"Greenshields road: jam density 130 veh/km, optimum speed = 48 km/h. What is its capacity?", "greenshields_capacity",
       R"({"kj":"130 1/km"})"},
      // the result's name after the value and "of"
      {"Greenshields stream at 90 km/h free speed, with 40 veh/km of optimum density. What capacity?",
       "greenshields_capacity", R"({"vf":"90 km/h"})"},
  };
  for (const Case& c : left) ask_test::expect_read(c.question, c.key, c.inputs, "NEEDS_INPUT", "name a result");
  // The inputs' own words still place their values, in either order.
  const Case solved[] = {
      {"Greenshields relation, free speed 65 mph and jam density 160 veh/mi: what capacity?", "greenshields_capacity",
       R"({"vf":"65 mph","kj":"160 1/mi"})"},
      {"Greenshields: 125 veh/km jam density, 88 km/h free speed. Maximum flow?", "greenshields_capacity",
       R"({"vf":"88 km/h","kj":"125 1/km"})"},
  };
  for (const Case& c : solved) expect_solved(c);
}

// A label with one value to its sentence's end ("Crest curve length: 300
// m.") names that value even where its words are the capability's name, and
// a value right after a question answers it ("how long is it? 300 m"): a
// curve length given is no sight distance, and the sight distance asked is
// the result. A heading before several values still names the capability.
TEST(AskValues, ALabelOrTheQuestionAValueAnswersNamesIt) {
  const Case solved[] = {
      {"Crest curve length: 300 m. Grades +3% then -2%. How far can a driver see over the crest?",
       "crest_curve_sight_distance", R"({"g1":0.03,"g2":-0.02,"L":"300 m"})"},
      {"Crest curve: how long is it? 300 m. Grades +3 % then -2 %. How far can a driver see over it?",
       "crest_curve_sight_distance", R"({"g1":0.03,"g2":-0.02,"L":"300 m"})"},
      {"The sight distance we need? 200 m. Grades +3% and -2%. How long must the crest curve be?", "crest_curve_length",
       R"({"g1":0.03,"g2":-0.02,"S":"200 m"})"},
      // a transcript: the question turn says something first, and asks
      // "how long" of the one thing it names
      {"Q. The hill was regraded last year. The crest curve is how long?\nA. 300 m.\nQ. Its grades?\nA. Plus 3 percent "
       "and minus 2 percent.\nQ. How far can a driver see over it?",
       "crest_curve_sight_distance", R"({"g1":0.03,"g2":-0.02,"L":"300 m"})"},
      {"Impact speed: 80 km/h, obstacle 50 m ahead, reaction 1 s, friction 0.7", "impact_speed",
       R"({"v":"80 km/h","D":"50 m","t_r":"1 s","f":0.7})"},
      // a terse line whose label names the input and a result alike
      {"approach 0.2 veh/s, sat flow 0.5 veh/s, eff red 40 sec eff green 30 sec - max queue and time to clear it",
       "signal_queue_uniform_delay", R"({"lam":"0.2 1/s","s":"0.5 1/s","r":"40 s","g":"30 s"})"},
      {"SB APPROACH ARR 600VPH SAT 1900VPH, EFF RED 45S GREEN 40S. REQ MAX Q AND DELAY", "signal_queue_uniform_delay",
       R"({"lam":"600 1/h","s":"1900 1/h","r":"45 s","g":"40 s"})"},
      // a mail's question before a quoted line is no transcript's turn
      {"Quarter car for the rear: sprung 400 kg, unsprung 50 kg, spring 30 kN/m at the wheel, tire 220 kN/m. Body and "
       "wheel-hop frequencies?\n\n> Customers say the rear feels floaty on the motorway.\n\nT. Lee | Chassis",
       "quarter_car_frequencies", R"({"m_s":"400 kg","m_u":"50 kg","k_s":"30 kN/m","k_t":"220 kN/m"})"},
  };
  for (const Case& c : solved) expect_solved(c);
}

// A count of servers stated in figures or words, before its noun or after a
// word or two of what kind, is the number of servers, never left to the
// one-server default; a road's lane count is no count of servers, and the
// reader then asks rather than take it or solve with one server.
TEST(AskValues, AStatedCountOfServersIsNeverADefault) {
  const Case solved[] = {
      {"Two passport officers on duty; first come first served, passengers arrive at 0, 30, 45, 80 s and each takes 60 "
       "s. Mean wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,30,45,80],"service":[60],"c":2})"},
      {"FIFO: arrivals at 0, 20, 25, 50 s, service times 40, 40, 30, 30 s, with three inspectors working. Average wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,20,25,50],"service":[40,40,30,30],"c":3})"},
      {"Toll plaza with 4 booths open: 1,300 veh/h arrive and each booth clears 400 veh/h. What is the probability of waiting?",
       "mmc_queue", R"({"lam":"1300 1/h","mu":"400 1/h","c":4})"},
      {"A post office with three clerks: 50 customers an hour arrive and each clerk serves 20 an hour. Mean wait in line?",
       "mmc_queue", R"({"lam":"50 1/h","mu":"20 1/h","c":3})"},
      // toll lanes serve
      {"Toll plaza with two toll lanes open: 500 veh/h arrive and each lane serves 300 veh/h. Mean queue?", "mmc_queue",
       R"({"lam":"500 1/h","mu":"300 1/h","c":2})"},
      // a word between the count and the servers it counts
      {"Two customs officers each clear 12 trucks an hour, 20 trucks an hour arrive at random. Mean wait?", "mmc_queue",
       R"({"lam":"20 1/h","mu":"12 1/h","c":2})"},
      {"3 weighbridge inspectors, 25 lorries an hour arriving at random, each inspector clears 10 an hour. Mean wait?",
       "mmc_queue", R"({"lam":"25 1/h","mu":"10 1/h","c":3})"},
      // one server is the single server's own
      {"1 guard on the gate booth; trucks arrive at random at about 40/hr and he clears about 50/hr. Utilisation?",
       "mm1_queue", R"({"lam":"40 1/h","mu":"50 1/h"})"},
  };
  for (const Case& c : solved) expect_solved(c);
  // A lane count of the road the queue is on; all the booths there are,
  // where fewer of them serve; the lanes or directions the traffic comes in.
  for (const char* q : {"Only two of the six booths are staffed: 700 veh/h arrive and each booth clears 320 veh/h. Chance of waiting?",
                        "Toll plaza, 3 of the 8 lanes open, arrivals 900 veh/h, each lane serves 350 veh/h. Mean wait?","FIFO queue by a 6-lane highway: arrivals at 0, 15, 20, 40 s, service times 25, 25, 25, 25 s. Mean wait?",
                        "M/M/c toll plaza on a four-lane motorway: 900 veh/h arrive, each booth serves 350 veh/h. Mean wait?",
                        "Toll plaza: 900 veh/h arrive at random across both lanes of traffic, each booth serves 400 veh/h. "
                        "Mean wait?",
                        "M/M/c: cars in two lanes of traffic arrive at 700 veh/h and each booth serves 300 veh/h. "
                        "Probability of waiting?",
                        "2 lanes of traffic feed the plaza, 800 veh/h in all, each booth serving 350 veh/h (M/M/c). Mean "
                        "queue?",
                        "A checkpoint stops traffic from both directions, 600 veh/h in all; each officer clears 250 veh/h "
                        "(M/M/c). Mean wait?"}) {
    const json::Value a = ask::ask(q);
    const json::Value* inputs = a.find("inputs");
    EXPECT_TRUE(inputs == nullptr || inputs->find("c") == nullptr) << q << "\n  " << json::write(a);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q << "\n  " << json::write(a);
  }
}

TEST(AskValues, DavisCoefficientsInTheUnitsTheyAreWritten) {
  const Case cases[] = {
      // a force over a speed in brackets, and its square
      {"How long for a 600 t train to get from stop up to 70 km/h on level track? Starting tractive effort 280 kN, 2800 kW at "
       "the rail, Davis A = 7 kN, B = 110 N/(m/s), C = 7.5 N/(m/s)^2.",
       "train_acceleration",
       R"({"m":"600 t","v1":"0 m/s","v2":"70 km/h","F_max":"280 kN","P":"2800 kW","A":"7 kN","B":"110 N*s/m","C":"7.5 N*s^2/m^2","G":0})"},
      // a product written with a space, C before B
      {"Braking distance of a 380 t train from 110 km/h to a stand: brake force 300 kN, Davis C 7 N s²/m², B 130 N s/m, "
       "A 5 kN, on the level",
       "train_braking_distance",
       R"({"m":"380 t","v1":"110 km/h","F_b":"300 kN","A":"5 kN","B":"130 N*s/m","C":"7 N*s^2/m^2","G":0})"},
      {"Train braking distance: mass 420 t, 90 km/h, brake force 260 kN, A = 6 kN, B = 150 N s/m, C = 9 N s^2/m^2, on level track",
       "train_braking_distance",
       R"({"m":"420 t","v1":"90 km/h","F_b":"260 kN","A":"6 kN","B":"150 N*s/m","C":"9 N*s^2/m^2","G":0})"},
      // a whole product with its powers is no mass in disguise
      {"Train braking distance: 500 t at 100 km/h, brake force 320 kN, Davis A 6 kN / B 45 N*s/m / C 6 N*s^2/m^2, on level track",
       "train_braking_distance",
       R"({"m":"500 t","v1":"100 km/h","F_b":"320 kN","A":"6 kN","B":"45 N*s/m","C":"6 N*s^2/m^2","G":0})"},
      // per a speed in km/h, in kilonewtons
      {"Train braking distance: 450 t from 120 km/h, brake force 350 kN, Davis A 5 kN, B 0.04 kN/(km/h), C 0.0008 kN/(km/h)^2, "
       "level track",
       "train_braking_distance",
       R"js({"m":"450 t","v1":"120 km/h","F_b":"350 kN","A":"5 kN","B":"0.04 kN/(km/h)","C":"0.0008 kN/(km/h)^2","G":0})js"},
      {"Train braking distance: 450 t from 120 km/h, brake force 350 kN, Davis A 5 kN, B 40 N per km/h, C 0.8 N/(km/h)^2, "
       "level track",
       "train_braking_distance",
       R"js({"m":"450 t","v1":"120 km/h","F_b":"350 kN","A":"5 kN","B":"40 N/(km/h)","C":"0.8 N/(km/h)^2","G":0})js"},
      // the square raised after the bracket
      {"Train braking distance: 420 t from 140 km/h, brake force 310 kN, Davis A 5 kN, B 45 N/(km/h), C 0.85 N/(km/h)², "
       "on level track",
       "train_braking_distance",
       R"js({"m":"420 t","v1":"140 km/h","F_b":"310 kN","A":"5 kN","B":"45 N/(km/h)","C":"0.85 N/(km/h)^2","G":0})js"},
      {"A 550 t train from a standstill to 90 km/h, level track: tractive effort 260 kN, 3 MW at the rim, Davis "
       "A = 6 kN, B = 100 N/(m/s), C = 7 N/(m/s)². Time?",
       "train_acceleration",
       R"({"m":"550 t","v1":"0 m/s","v2":"90 km/h","F_max":"260 kN","P":"3 MW","A":"6 kN","B":"100 N*s/m","C":"7 N*s^2/m^2","G":0})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "per" before a speed in brackets with its power, and saturation flows
// counted per hour of green.
TEST(AskValues, RatesPerABracketedSpeedAndPerHourOfGreen) {
  const Case cases[] = {
      {"Train braking distance: 520 t from 100 km/h, brake force 340 kN, Davis A = 6 kN, B = 95 N per m/s, C = 7 N per "
       "(m/s)², on level track",
       "train_braking_distance",
       R"({"m":"520 t","v1":"100 km/h","F_b":"340 kN","A":"6 kN","B":"95 N*s/m","C":"7 N*s^2/m^2","G":0})"},
      {"Train braking distance: 380 t from 110 km/h, brake force 290 kN, Davis A 4.5 kN, B 0.05 kN per km/h, C 0.0009 kN "
       "per (km/h)^2, level track",
       "train_braking_distance",
       R"js({"m":"380 t","v1":"110 km/h","F_b":"290 kN","A":"4.5 kN","B":"0.05 kN/(km/h)","C":"0.0009 kN/(km/h)^2","G":0})js"},
      {"Queue at a signal: 540 vph arriving, saturation flow 1,750 vphg, 35 s effective red and 25 s effective green. "
       "Uniform delay?",
       "signal_queue_uniform_delay", R"({"lam":"540 1/h","s":"1750 1/h","r":"35 s","g":"25 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Names of a value written right before it, one pair after another with
// no comma between them: the words between two values are the second's.
TEST(AskValues, NamesWrittenBeforeTheirValuesInARun) {
  const Case cases[] = {
      {"shockwave: free speed 55 mph, jam 200 vpm, upstream density 40 vpm downstream 170 vpm, speed of the shock?",
       "greenshields_shockwave", R"({"vf":"55 mph","kj":"200 1/mi","k1":"40 1/mi","k2":"170 1/mi"})"},
      {"stations 0.8 mi apart, line speed 50 mph, accel 2.5 mph/s decel 3.5 mph/s, time between stops?",
       "train_running_time", R"({"D":"0.8 mi","v_max":"50 mph","a":"2.5 mph/s","b":"3.5 mph/s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A hedge abbreviated with a point ("approx.", "ca.") stands between a
// value and its name, and ends no sentence.
// A name linked to its value by "of" or "is" still opens a run of names
// and values written without commas: the words after the value name the
// next one.
TEST(AskValues, NamesLinkedToTheirValuesInARun) {
  const Case cases[] = {
      {"sedan 1600 kg braking from 120 km/h mu of 0.75 drag coefficient 0.31 frontal area 2.3 m2 theoretical stopping "
       "distance with the drag",
       "braking_with_air_resistance", R"({"m":"1600 kg","v1":"120 km/h","mu":0.75,"C_D":0.31,"A":"2.3 m^2"})"},
      {"van 2100 kg at 100 km/h friction is 0.7 drag coefficient is 0.36 frontal area 3.1 m2 stopping distance with air drag",
       "braking_with_air_resistance", R"({"m":"2100 kg","v1":"100 km/h","mu":0.7,"C_D":0.36,"A":"3.1 m^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Two states or two grades by the words of each: a platoon may be the light
// state or the dense one, "back up" is no back tangent, and a signed pair
// shares the unit written after its second value.
TEST(AskValues, TwoStatesAndTwoGradesByTheirOwnWords) {
  const Case cases[] = {
      {"Greenshields, vf 90 km/h, kj 130 veh/km: a light platoon (25 veh/km) catches up with a dense one (80 veh/km). "
       "Wave speed?",
       "greenshields_shockwave", R"({"vf":"90 km/h","kj":"130 1/km","k1":"25 1/km","k2":"80 1/km"})"},
      {"Greenshields stream, vf = 90 km/h, kj = 130 veh/km. A platoon at 25 veh/km runs into a slow zone at 80 veh/km. "
       "Shock wave speed?",
       "greenshields_shockwave", R"({"vf":"90 km/h","kj":"130 1/km","k1":"25 1/km","k2":"80 1/km"})"},
      {"the road dips at -3.5% then back up at +3%; for 140 m of headlight sight distance how long a sag curve?",
       "sag_curve_headlight", R"({"g1":-0.035,"g2":0.03,"S":"140 m"})"},
      {"Crest of 200 m between grades of +3 and -2 percent, available sight distance?", "crest_curve_sight_distance",
       R"({"L":"200 m","g1":0.03,"g2":-0.02})"},
      {"Existing crest, L = 200 m, grades +3 then -2 pct, what sight distance do we have?", "crest_curve_sight_distance",
       R"({"L":"200 m","g1":0.03,"g2":-0.02})"},
      // a value below zero is no friction, whatever word the two share
      {"Design speed 100 km/h, reaction 2.5 s, deceleration 3.4 m/s2; on the descent the longitudinal grade is -4%. "
       "Stopping sight distance?",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":-0.04})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A deceleration said in g is the tyre friction it measures where the
// capability takes a friction and no acceleration, even beside a mass in
// kg; its unit is never traded for another value's.
TEST(AskValues, ADecelerationInGIsTheFrictionItMeasures) {
  const Case cases[] = {
      {"A scooter at 30 km/h sees a bollard 18 m ahead, reacts in 1.2 s and brakes at 0.35 g. Impact speed?", "impact_speed",
       R"({"v":"30 km/h","D":"18 m","t_r":"1.2 s","f":0.35})"},
      {"Skid marks 28 m long; the car braked at 0.65 g. Initial speed?", "skid_speed", R"({"d":"28 m","f":0.65})"},
      {"Sedan of 1500 kg braking at 0.85 g from 120 km/h, drag coefficient 0.29, frontal area 2.2 m2: stopping distance "
       "with air drag?",
       "braking_with_air_resistance", R"({"m":"1500 kg","v1":"120 km/h","mu":0.85,"C_D":0.29,"A":"2.2 m^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A launch in g is what the traction limit gives, never its friction.
  const json::Value launch = ask::ask(
      "FWD car 1300 kg, wheelbase 2.6 m, CG 1.1 m behind the front axle and 0.5 m high: can it launch at 0.5 g? Max "
      "tractive force?");
  EXPECT_EQ(ask_test::input(launch, "mu"), "<absent>") << json::write(launch);
}

TEST(AskValues, HedgedValuesKeepTheirNames) {
  const Case cases[] = {
      {"Arrivals approx. 1,300 veh/h, normal capacity approx. 1,900 veh/h, reduced to ca. 900 veh/h for 40 min. "
       "Queue at the bottleneck?",
       "bottleneck_queue", R"({"lam":"1300 1/h","mu":"1900 1/h","mu_r":"900 1/h","t_r":"40 min"})"},
      {"Braking distance of a bus from approx. 50 km/h at a deceleration of ca. 2.5 m/s^2", "braking_distance",
       R"({"v":"50 km/h","a":"2.5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// The trade's other names for a value's role: a curve's crossfall is its
// superelevation (its camber, too), a coefficient of deceleration stands for
// the friction.
TEST(AskValues, OtherNamesOfARole) {
  const Case cases[] = {
      {"What is the maximum safe speed on a 260 m radius bend with 5% crossfall and a side friction factor of 0.13?",
       "curve_safe_speed", R"({"R":"260 m","e":0.05,"f":0.13})"},
      {"How much side friction does a car need at 60 km/h round a 140 m bend with 4 % camber into it?",
       "side_friction_demand", R"({"v":"60 km/h","R":"140 m","e":0.04})"},
      {"Side friction on a 90 m radius bend taken at 45 km/h, adverse camber 2.5 percent", "side_friction_demand",
       R"({"v":"45 km/h","R":"90 m","e":-0.025})"},
      {"Stopping sight distance at 100 km/h with a 2 s reaction time and a coefficient of deceleration of 0.34 on the level",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2 s","f":0.34,"G":0})"},
      // the free-flow time said as the road with nobody on it
      {"Buffer index for runs of 31, 36, 33, 45 and 38 minutes, when nobody is about it takes 27 minutes",
       "travel_time_reliability", R"({"times":[31,36,33,45,38],"t_free":27})"},
      {"Planning time index: trips took 50, 58, 52, 63 and 71 min; with no one on the road it's 44 min", "travel_time_reliability",
       R"({"times":[50,58,52,63,71],"t_free":44})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A value written twice, once named and once not, is the named input's:
// its unit never sends the unnamed writing to a sibling of its kind.
TEST(AskValues, AValueNamedWhereItIsWrittenAgainGoesNowhereElse) {
  // the replaced object height stays the writer's to settle, never the eye height
  expect_asked("Crest curve of 200 m between a +2.5% and a -3% grade. The first check took a 150 mm object height; the new "
               "guide wants 600 mm. Check the sight distance again with the 600 mm object.");
  expect_asked("Crest curve of 200 m between a +2.5% and a -3% grade, object height 0.15 m; the guide now wants 0.6 m. "
               "What sight distance with the 0.6 m object?");
  expect_solved({"Crest curve of 200 m between a +2.5% and a -3% grade. The guide wants 600 mm. Available sight distance "
                 "with the 600 mm object?",
                 "crest_curve_sight_distance", R"({"L":"200 m","g1":0.025,"g2":-0.03,"h2":"600 mm"})"});
}

TEST(AskValues, AValueWrittenAgainIsNoValueOfItsOwn) {
  const Case cases[] = {
      // the speed to reach, said in the statement and again in the asking
      {"A 350 t train starts from rest on level track and must reach 50 km/h. Starting tractive effort 200 kN, 2500 kW at the "
       "rail, Davis A = 5 kN, B = 90 N s/m, C = 6 N s^2/m^2. How long does it take to reach 50 km/h?",
       "train_acceleration",
       R"({"m":"350 t","v1":"0 m/s","v2":"50 km/h","F_max":"200 kN","P":"2500 kW","A":"5 kN","B":"90 N*s/m","C":"6 N*s^2/m^2","G":0})"},
      // a change written again without its unit
      {"Trucks slow from 110 to 70 km/h on a level approach with friction 0.32: how far do they need to go 110->70?",
       "speed_reduction_distance", R"({"v1":"110 km/h","v2":"70 km/h","f":0.32,"G":0})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A change that restates neither value stays unplaced, and the reader asks.
  expect_asked("Distance to slow from 100 to 60 km/h with friction 0.35 on the level; the old sign said 90->50");
}

TEST(AskValues, RatesCountedAnHourOrByTheHour) {
  const Case cases[] = {
      {"Cars arrive at random at 30 vehicles an hour at one booth that serves 45 vehicles an hour. Mean queue?", "mm1_queue",
       R"({"lam":"30 1/h","mu":"45 1/h"})"},
      {"One gate, random arrivals of 200 cars by hour, and it processes 260 cars by hour at random. Utilisation?", "mm1_queue",
       R"({"lam":"200 1/h","mu":"260 1/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskValues, AbbreviatedNamesOfTheCentreOfGravity) {
  const Case cases[] = {
      {"Rear-drive truck of 12 t, wb 4.8 m, CG 2.9 m back from the front axle, CG ht 1.3 m, friction 0.3: max tractive force?",
       "traction_limited_acceleration", R"({"m":"12 t","L":"4.8 m","l_f":"2.9 m","h":"1.3 m","mu":0.3,"drive":"rear"})"},
      {"Max tractive force of a rear-drive van: 3 t, wheelbase 3.4 m, CG 1.6 m aft of the front axle and 0.9 m high, mu 0.7",
       "traction_limited_acceleration", R"({"m":"3 t","L":"3.4 m","l_f":"1.6 m","h":"0.9 m","mu":0.7,"drive":"rear"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A mass factor of rotating parts is at least one: an allowance in percent
// is what the rotating parts add, never the factor itself, and the reader
// asks rather than take 8 % for a factor of 0.08; the factor written as a
// factor is read.
TEST(AskValues, AMassFactorIsNoShareInPercent) {
  for (const char* q : {
           "Train braking: 500 t train at 100 km/h, brake force 250 kN, Davis A = 5 kN, B = 0.05 kN/(km/h), "
           "C = 0.001 kN/(km/h)^2, rotating mass allowance 8%, level track. Braking distance?",
           "How long does a 400 t train take from 0 to 80 km/h with 200 kN of tractive effort, 3000 kW at the rim, "
           "Davis A 4 kN, B 0.04 kN/(km/h), C 0.0008 kN/(km/h)^2 and 6 % for the rotating masses?",
       }) {
    expect_asked(q);
  }
  expect_solved({"Train braking: 500 t train at 100 km/h, brake force 250 kN, Davis A = 5 kN, B = 0.05 kN/(km/h), "
                 "C = 0.001 kN/(km/h)^2, rotating mass factor 1.08, level track. Braking distance?",
                 "train_braking_distance",
                 R"({"m": "500 t", "v1": "100 km/h", "F_b": "250 kN", "A": "5 kN", "B": "0.05 kN*h/km",
                     "C": "0.001 kN*h^2/km^2", "G": 0.0, "gamma": 1.08})"});
}

// A count in words of what the reading could not place, where the count of
// servers would be left to its default, is asked about; a count the words
// tie to the servers is read, and a count of what is measured is no doubt.
TEST(AskValues, ACountInWordsIsNeverLeftToTheServersDefault) {
  for (const char* q : {
           "Cars arrived at 0, 45, 60, 130, 150 and 160 s with two marshals checking them, each check taking 50 s, "
           "first come first served. Average wait?",
           "Trucks came in at 0, 65, 80 and 150 s and took 70, 55, 90 and 60 s to weigh; both scales were in use. "
           "First come first served: how long did each wait?",
           // a word between the count and what it counts
           "Three baggage carousels were in use. Bags reached them at 0, 10, 30 and 35 s and each took 40, 25, 30 and "
           "20 s, in order of arrival. Mean wait?",
           // the count glued to what serves
           "A two-gate depot, first come first served: trucks at 0, 15, 25 and 40 s, each taking 30, 20, 35 and 25 s. "
           "Mean wait?",
       }) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q << "\n  " << json::write(a);
    EXPECT_NE(member(a, "message").find("give the number of servers (c)"), std::string::npos) << json::write(a);
  }
  expect_solved({"Three inspectors working, first come first served: arrivals at 0, 20, 25, 50 s, service times 40, "
                 "40, 30, 30 s. Mean wait?",
                 "fifo_queue_simulation", R"({"arrivals":[0,20,25,50],"service":[40,40,30,30],"c":3})"});
}

// A value the capability assumes, said again ("the headlights are 0.6 m
// high" where the curve assumes that height), is no input's value, though
// an input of its kind is open; and clock times of arrivals ("0 s, 20 s")
// are no counts of arrivals per interval.
TEST(AskValues, AValueTheCapabilityAssumesOrOfAnotherKindFillsNoInput) {
  expect_read("Sag curve length: grades -4% then +2%, headlights 0.6 m above the road, beam tilted up 1 degree.",
              "sag_curve_headlight", R"({"g1":-0.04,"g2":0.02})", "NEEDS_INPUT", "headlight sight distance (S)");
  expect_solved({"Sag curve length: grades -4% then +2%, headlight sight distance 140 m; the headlights are 0.6 m high.",
                 "sag_curve_headlight", R"({"g1":-0.04,"g2":0.02,"S":"140 m"})"});
  expect_solved({"One till. Customers arrive at 0 s, 15 s, 40 s and 50 s and take 20 s, 25 s, 10 s and 30 s to serve. "
                 "Mean wait and longest queue?",
                 "fifo_queue_simulation", R"({"arrivals":[0,15,40,50],"service":[20,25,10,30]})"});
  expect_read("Arrivals per 15-minute interval 0 s, 20 s, 30 s, 75 s; capacity 25 s, 30 s, 20 s, 25 s. Queue at the end "
              "of each interval?",
              "interval_queue", "{}", "NEEDS_INPUT");
}

// A number a word bounds ("exactly 3", "at least 2") is a count the question
// asks about, never a label passed over, so a sibling that takes no count
// cannot solve the question without it.
TEST(AskValues, ABoundedCountIsNoLabel) {
  expect_solved({"Vehicles arrive at random, about 12 an hour. Over 10 minutes what is the probability of exactly 3?",
                 "poisson_arrivals", R"({"q":"12 1/h","t":"10 min","n":3})"});
  expect_solved({"Random arrivals at 12 veh/h: in a 10 minute window what's the chance of at least 3 arrivals?",
                 "poisson_arrivals", R"({"q":"12 1/h","t":"10 min","n":3})"});
  expect_solved({"Random arrivals at 12 veh/h: over 10 minutes, the probability that 3 or more vehicles arrive?",
                 "poisson_arrivals", R"({"q":"12 1/h","t":"10 min","n":3})"});
  // Said in words, a count a bound holds is read as its digits are.
  expect_solved({"Random arrivals at 12 veh/h: in a 10 minute window what's the chance of three or more arrivals?",
                 "poisson_arrivals", R"({"q":"12 1/h","t":"10 min","n":3})"});
  expect_solved({"Random arrivals at 12 veh/h: in a 10 minute window what's the chance of at least two arrivals?",
                 "poisson_arrivals", R"({"q":"12 1/h","t":"10 min","n":2})"});
  // Beside another count, never the other one taken unasked.
  expect_asked("A bay stores two trucks. Random arrivals at 12 veh/h: in a 10 minute window what's the chance of three or "
               "more arrivals?");
}
