// What a question says outright about its model, its motion and its options
// decides the reading, whatever the other words overlap with: a named model
// is read by that model, a question about speeding up is never solved by a
// braking capability (and the other way round), a service described as
// fixed or as exponential picks its queue, and an option stated in the
// trade's words is read, never left to its default. When the question's
// words do not settle it, the answer asks. A reading that lacks only the
// result asked for, in a question that asks in no words of another
// quantity, gives the capability's primary result.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::expect_solved;
using ask_test::input;
using ask_test::member;

struct Named {
  const char* question;
  const char* key;  // the capability the named model is read as (without "transport_")
};

// Each names a model whose words overlap with a sibling's.
const Named kNamed[] = {
    {"For an M/M/1 system with arrival rate 250 veh/h and service rate 300 veh/h, what is the average queue length?",
     "mm1_queue"},
    {"Queue length in an m/m/1 line, lambda 12 per min and mu 15 per min?", "mm1_queue"},
    {"M/D/1 check: 40 veh/h arrive at a gate that serves 60 veh/h. Mean wait in the queue?", "md1_queue"},
    {"Erlang C with 3 servers, arrivals 120 veh/h and each server handling 50 veh/h: probability of waiting?",
     "mmc_queue"},
    {"An M/M/3 plaza: 120 veh/h arrive and each lane serves 50 veh/h. Average time in queue?", "mmc_queue"},
    {"Erlang-B: 20 spaces, 30 arrivals per hour, service rate 2 per hour. Chance that all spaces are taken?",
     "erlang_b_blocking"},
    {"Greenberg stream with optimum speed 40 km/h and jam density 150 veh/km: what is the capacity?",
     "greenberg_capacity"},
    {"Underwood's model, free speed 100 km/h and optimum density 30 veh/km: capacity?", "underwood_capacity"},
    {"Harders capacity for a minor stream: major flow 900 veh/h, critical gap 6.2 s, follow-up time 3.2 s",
     "gap_acceptance_capacity"},
};

TEST(AskCues, ANamedModelIsReadByThatModel) {
  for (const Named& c : kNamed) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question << "\n" << json::write(a);
    EXPECT_NE(member(a, "outcome"), "AMBIGUOUS") << c.question;
  }
}

TEST(AskCues, ASiblingOfTheNamedModelIsNeverSolved) {
  // The values fit the sibling whole; only the name tells them apart.
  const char* questions[] = {
      "M/M/1: lambda = 300 veh/h, mu = 400 veh/h. Lq?",
      "Take the M/D/1 model with lambda 300 veh/h and mu 400 veh/h and give the mean queue.",
  };
  const char* keys[] = {"transport_mm1_queue", "transport_md1_queue"};
  for (size_t i = 0; i < std::size(questions); ++i) {
    const json::Value a = ask::ask(questions[i]);
    if (member(a, "outcome") == "SOLVED") {
      EXPECT_EQ(member(a, "capability"), keys[i]) << questions[i];
    }
    EXPECT_EQ(member(a, "capability"), keys[i]) << questions[i] << "\n" << json::write(a);
  }
}

// Of two sibling models named, one the writer tried and one asked for: when
// only one reads the question, the answer still asks which is meant.
TEST(AskCues, TwoSiblingModelsNamedAreNeverAnsweredAsOne) {
  const char* const questions[] = {
      "ran greenshields, poor fit. speeds 80 66 50 38 25 km/h, densities 12 25 40 55 70 veh/km. use the underwood model.",
      "greenshields, poor fit\nspeeds 81 67 52 39 24 km/h, densities 11 24 38 52 71 veh/km\ncan you run underwood instead?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
}

// A model named beside words that deny it ("M/M/1" of a service that always
// takes the same time) says two things: neither queue is answered.
TEST(AskCues, AModelNamedAgainstTheServiceDescribedIsAsked) {
  for (const char* q : {
           "The booth serves every car in exactly the same time, 40 an hour, and 30 arrive an hour at random. Our "
           "sheet uses the M/M/1 formulas. Mean wait in the queue?",
           "Arrivals are random at 20 per hour; the M/M/1 figures are what the app shows, but service always takes "
           "the same 2 minutes. Average queue length?",
       }) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
  expect_solved({"Trucks arrive at random at 12 per hour and the M/M/1 booth serves 15 per hour. Mean wait?", "mm1_queue",
                 R"({"lam":"12 1/h","mu":"15 1/h"})"});
}

// A yellow flag a marshal waves is no traffic signal's yellow: a question
// of the flag alone is never solved by the signal's change interval.
TEST(AskCues, AFlagAtARaceIsNoSignal) {
  const char* questions[] = {
      "Hill start: you're at 110 km/h over the crest, a marshal waves a yellow flag, 1.2 s to react and 8 m/s^2 "
      "braking on a level straight. Distance from seeing the flag to stopping?",
      "yellow flags at the chicane, doing 140 km/h, 1 s to spot them and 9 m/s^2 braking on the flat. how far till "
      "i'm stopped?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == "transport_yellow_change_interval")
        << q << "\n" << json::write(a);
  }
  expect_solved({"Yellow interval at the junction: approach 50 km/h, reaction 1 s, decel 3 m/s^2, level. The flag of "
                 "the council flies over the lights.",
                 "yellow_change_interval", R"({"v":"50 km/h","t_r":"1 s","a":"3 m/s^2"})"});
}

// A value the writer tried is no given: the answer asks for the input it
// was tried for, and what the try gave is no input either.
TEST(AskCues, AValueTheWriterTriedIsNoGiven) {
  ask_test::expect_read(
      "Top speed of a 1500 kg car with 110 kW, Cd 0.32, drivetrain efficiency 0.9 on the level. The frontal area is not "
      "given; I tried 2.2 m2 and got 215 km/h.",
      "top_speed", R"({"m":"1500 kg","P":"110 kW","C_D":0.32,"eta":0.9,"G":0})", "NEEDS_INPUT", "tried 2.2 m2");
  ask_test::expect_read(
      "Crest curve for stopping sight distance, grades +3% and -2%, eye 1.08 m, object 0.6 m. I tried with a value of "
      "150 m for the sight distance and got 96 m.",
      "crest_curve_length", R"({"g1":0.03,"g2":-0.02,"h1":"1.08 m","h2":"0.6 m"})", "NEEDS_INPUT", "tried 150 m");
  // the method tried is no value tried
  ask_test::expect_read("I tried the formula on 100 km/h at 3.4 m/s^2 and got 113 m. Braking distance?",
                        "braking_distance", R"({"v":"100 km/h","a":"3.4 m/s^2"})", "SOLVED");
}

// A capability that comes in two ways (the simplified curve formula and the
// full point-mass one, a quarter car's natural frequencies and its
// response at a forcing frequency, Webster's cycle and the green shared in
// a given cycle) is read the way the words name: a method or a result
// named, or the other way denied ("not the simplified one", "the ef term
// neglected"). Where the words name one way and the values fit only the
// other, the answer asks.
TEST(AskCues, TheWayACalculationIsNamedPicksThatWay) {
  struct Way {
    const char* question;
    const char* key;      // without the "transport_" prefix
    const char* inputs;   // every value read, as JSON
    const char* outcome;  // "SOLVED", or "NEEDS_INPUT" where the reader must ask
    const char* note;     // a piece of the message, or ""
  };
  const Way cases[] = {
      // the full equation named, the simplified one denied, in any order
      {"Smallest radius for 100 km/h with e = 0.06 and f = 0.14, by the full point-mass equation and not the "
       "simplified one",
       "minimum_curve_radius", R"({"v":"100 km/h","e":0.06,"f":0.14})", "SOLVED", ""},
      {"Design speed 60 km/h, e max 7 %, f 0.17: min radius (exact point-mass eqn, not the simplified one)?",
       "minimum_curve_radius", R"({"v":"60 km/h","e":0.07,"f":0.17})", "SOLVED", ""},
      {"What radius does the exact point-mass relation give for 80 km/h, superelevation 7 %, side friction 0.15?",
       "minimum_curve_radius", R"({"v":"80 km/h","e":0.07,"f":0.15})", "SOLVED", ""},
      {"Rather than the simplified formula, use the full one: highest speed on a 300 m curve with e = 0.06 and "
       "f = 0.12",
       "curve_safe_speed", R"({"R":"300 m","e":0.06,"f":0.12})", "SOLVED", ""},
      {"Speed a 300 m curve supports with e = 0.06 and f = 0.12, keeping the ef term", "curve_safe_speed",
       R"({"R":"300 m","e":0.06,"f":0.12})", "SOLVED", ""},
      // the simplified formula named, or the product term denied
      {"e 0.06, f 0.14, design speed 100 km/h: radius with the ef term neglected", "simplified_curve_formula",
       R"({"e":0.06,"f":0.14,"v":"100 km/h"})", "SOLVED", ""},
      {"Radius for 100 km/h, e 0.06 and f 0.14, not the full formula", "simplified_curve_formula",
       R"({"e":0.06,"f":0.14,"v":"100 km/h"})", "SOLVED", ""},
      {"Ignoring the e*f product, what speed does a 250 m curve carry at e = 0.08, f = 0.15?",
       "simplified_curve_formula", R"({"e":0.08,"f":0.15,"R":"250 m"})", "SOLVED", ""},
      {"Radius by the simple point-mass formula for 90 km/h, 8 % superelevation and side friction 0.13",
       "simplified_curve_formula", R"({"e":0.08,"f":0.13,"v":"90 km/h"})", "SOLVED", ""},
      // the simplified formula named for a result only the full equation gives
      {"Superelevation needed on a 300 m curve at 90 km/h with side friction 0.12, by the simplified formula",
       "superelevation_required", R"({"v":"90 km/h","R":"300 m","f":0.12})", "NEEDS_INPUT", "simplified e + f"},
      {"Side friction demanded at 80 km/h on a 250 m curve with 6 % superelevation, using the simple e + f "
       "relation",
       "side_friction_demand", R"({"v":"80 km/h","R":"250 m","e":0.06})", "NEEDS_INPUT", "simplified e + f"},
      // the response at a forcing frequency asked, with no damper given
      {"Quarter car, 400 kg sprung and 45 kg unsprung on a 22 kN/m spring and a 200 kN/m tyre; the road input "
       "comes in at about 1.5 Hz. What's the ratio of body motion to road motion, and for the wheel?",
       "quarter_car_transmissibility", R"({"m_s":"400 kg","m_u":"45 kg","k_s":"22 kN/m","k_t":"200 kN/m","f":"1.5 Hz"})",
       "NEEDS_INPUT", "damping"},
      {"Quarter car: sprung 300 kg, unsprung 40 kg, spring 20 kN/m, tyre 180 kN/m. Transmissibility?",
       "quarter_car_transmissibility", R"({"m_s":"300 kg","m_u":"40 kg","k_s":"20 kN/m","k_t":"180 kN/m"})",
       "NEEDS_INPUT", "damping"},
      {"Quarter car with sprung mass 300 kg, unsprung 40 kg, suspension 20 kN/m and tyre 180 kN/m: natural "
       "frequencies?",
       "quarter_car_frequencies", R"({"m_s":"300 kg","m_u":"40 kg","k_s":"20 kN/m","k_t":"180 kN/m"})", "SOLVED",
       ""},
      // Webster's cycle asked where a cycle is also stated: never the green of the stated one; the
      // cycle it runs today is the asked result as it stands, a value to compare with
      {"Four stages, critical flow ratios 0.28, 0.24, 0.12 and 0.10, lost time 16 s per cycle; the signal runs a "
       "120 s cycle today. What cycle should it run?",
       "webster_optimum_cycle", R"({"L":"16 s","y":[0.28,0.24,0.12,0.1]})", "SOLVED", ""},
      {"It runs three minutes now. With 16 s lost per cycle and y = 0.28, 0.24, 0.12, 0.10, what cycle length "
       "does Webster's formula give, and what is the minimum cycle?",
       "webster_optimum_cycle", R"({"L":"16 s","y":[0.28,0.24,0.12,0.1]})", "NEEDS_INPUT", ""},
      {"Green splits with lost time 12 s and flow ratios 0.3, 0.25 and 0.2", "signal_green_splits",
       R"({"L":"12 s","y":[0.3,0.25,0.2]})", "NEEDS_INPUT", "cycle length"},
  };
  for (const Way& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, c.outcome, c.note);
}

// A way or a model named only to be set aside ("without using", "instead of
// applying", "rather than", "compared with") is not the one asked: the
// question is read by what else it says of the calculation, and a reading
// of the model set aside is never solved.
TEST(AskCues, AWayOrModelSetAsideIsNotTheOneAsked) {
  struct Aside {
    const char* question;
    const char* key;
    const char* inputs;
    const char* outcome;
  };
  const Aside cases[] = {
      {"A curve of radius 220 m has e = 0.06 and side friction 0.13. Without using the small-angle "
       "simplification, find the highest safe speed in km/h.",
       "curve_safe_speed", R"({"R":"220 m","e":0.06,"f":0.13})", "SOLVED"},
      {"Highest speed on a 260 m bend, e 7 %, f 0.11, instead of applying the simplified relation?",
       "curve_safe_speed", R"({"R":"260 m","e":0.07,"f":0.11})", "SOLVED"},
      {"Superelevation 6%, friction 0.14, design speed 90 km/h. Find the radius, instead of applying the exact "
       "formula.",
       "simplified_curve_formula", R"({"e":0.06,"f":0.14,"v":"90 km/h"})", "SOLVED"},
      // a model named to compare with, where the service is said to be fixed
      {"Trucks reach a weighbridge at 4 per minute; weighing takes a fixed time and the bridge handles 5 per "
       "minute. Find the mean queue and wait, and compare with the M/M/1 answer.",
       "md1_queue", R"({"lam":"4 1/min","mu":"5 1/min"})", "SOLVED"},
      {"A car wash gets 10 cars per hour and every wash takes exactly 5 minutes. What is the mean time in queue, "
       "as opposed to M/M/1?",
       "md1_queue", R"({"lam":"10 1/h","mu":"12 1/h"})", "SOLVED"},
  };
  for (const Aside& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, c.outcome);
  // set aside and nothing else said: never the model set aside
  const char* const open[] = {
      "Compared with M/M/1, what is the mean queue at a booth with 200 veh/h arriving and 250 veh/h served?",
  };
  for (const char* q : open) {
    const json::Value a = ask::ask(q);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == "transport_mm1_queue")
        << q << "\n" << json::write(a);
  }
  // a doubt is no denial: "not sure whether to use" leaves the simplified way named
  ask_test::expect_read("Radius 300 m, e = 0.07, f = 0.12: maximum speed, not sure whether to use the simplified formula.",
                        "simplified_curve_formula", R"({"e":0.07,"f":0.12,"R":"300 m"})", "SOLVED");
}

struct Motion {
  const char* question;
  const char* never;  // a capability of the opposite motion, which must not be solved
};

TEST(AskCues, MotionInTheWrongDirectionIsNeverSolved) {
  const Motion cases[] = {
      {"How far does a car travel while it accelerates from 30 km/h to 90 km/h at 1.2 m/s^2?",
       "transport_speed_reduction_distance"},
      {"Distance covered speeding up from 20 mph to 60 mph at 3 ft/s2", "transport_braking_distance"},
      {"Merging traffic enters at 40 km/h and must reach 100 km/h at 1.1 m/s2; how long must the lane be?",
       "transport_braking_distance"},
      {"A bus pulls away from a stop and reaches 50 km/h at 1.0 m/s2. How far has it gone?",
       "transport_braking_distance"},
      {"A car brakes from 100 km/h to 60 km/h at 4 m/s2: distance covered?", "transport_acceleration_distance"},
      {"Slowing from 90 to 50 km/h at 3 m/s^2, how much road is used?", "transport_acceleration_distance"},
  };
  for (const Motion& c : cases) {
    const json::Value a = ask::ask(c.question);
    const bool solved_wrong = member(a, "outcome") == "SOLVED" && member(a, "capability") == c.never;
    EXPECT_FALSE(solved_wrong) << c.question << "\n" << json::write(a);
    if (member(a, "capability") == c.never) {
      EXPECT_NE(member(a, "message").find("this capability is about"), std::string::npos) << member(a, "message");
    }
  }
}

// A driver who must first see what to stop for reacts before braking:
// such a question is never answered by the braking distance alone; one
// that speaks of the braking alone still is.
TEST(AskCues, SeeingWhatToStopForIsNeverTheBrakingAlone) {
  const Motion cases[] = {
      {"At 90 km/h, how far ahead must a driver see an obstacle to stop for it, decelerating at 3.4 m/s2?",
       "transport_braking_distance"},
      {"how much clear road ahead do you want at 70 mph to spot something and stop? brakes do 11 ft/s2",
       "transport_braking_distance"},
      {"A van at 80 km/h decelerates at 4 m/s^2. How far away must it notice a hazard to pull up short of it?",
       "transport_braking_distance"},
  };
  for (const Motion& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == c.never)
        << c.question << "\n" << json::write(a);
  }
  const json::Value braking = ask::ask("A car at 80 km/h brakes at 5 m/s2. How far does it travel while braking?");
  EXPECT_EQ(member(braking, "outcome"), "SOLVED") << json::write(braking);
  EXPECT_EQ(member(braking, "capability"), "transport_braking_distance") << json::write(braking);
}

TEST(AskCues, AServiceDescribedIsReadAsItsQueue) {
  struct Service {
    const char* question;
    const char* key;    // the queue the description names
    const char* never;  // its sibling, which must not be solved
  };
  const Service cases[] = {
      {"A ticket gate takes exactly 10 s per car and 250 veh/h arrive at random. Average queue?", "transport_md1_queue",
       "transport_mm1_queue"},
      {"One inspection post with a fixed 12 s check per truck, 200 veh/h arriving at random: mean wait in line?",
       "transport_md1_queue", "transport_mm1_queue"},
      {"Single booth, 180 veh/h arriving, service times exponentially distributed at 240 veh/h. Mean number waiting?",
       "transport_mm1_queue", "transport_md1_queue"},
      {"One server, random arrivals 180 veh/h, each car takes 15 s on average (exponential). Mean time in system?",
       "transport_mm1_queue", "transport_md1_queue"},
      {"One toll booth on the ring road, one attendant. Vehicles arrive at random, 4 per minute on average, and he "
       "handles 5 per minute on average (a few take ages with cash). Mean number waiting?",
       "transport_mm1_queue", "transport_md1_queue"},
      // a rate given per server is a queue of several servers, even when their number is not said
      {"Customs post: 650 trucks/h arrive at random and each officer clears 150 trucks/h. Probability of waiting?",
       "transport_mmc_queue", "transport_mm1_queue"},
      {"Ferry ticket windows, random arrivals 400 cars/h, 90 cars/h per window, exponential service. Mean queue time?",
       "transport_mmc_queue", "transport_mm1_queue"},
      {"Toll plaza: 1500 veh/h arriving; each booth serves 420 veh/h at random; 5 booths open. Average wait in line?",
       "transport_mmc_queue", "transport_mm1_queue"},
      // one server said outright stays one server
      {"Only one kiosk open: 50 people/h arrive at random and it serves 60 people/h. Mean number waiting?",
       "transport_mm1_queue", "transport_mmc_queue"},
      // a service said not to vary is constant; one said to vary widely is random
      {"The exit barrier lifts for 4 vehicles a minute and the rate does not vary. Cars arrive at random, 150 an "
       "hour. Mean queue?",
       "transport_md1_queue", "transport_mm1_queue"},
      {"A single toll lane: cars arrive at random, 200 veh/h, and the collector serves 240 veh/h, but it varies a "
       "lot. Mean wait in the queue?",
       "transport_mm1_queue", "transport_md1_queue"},
  };
  for (const Service& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question << "\n" << json::write(a);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == c.never) << c.question;
  }
  // A mean service time describes neither: "time" names the random queue's
  // own waits as much as the constant one's name, so the answer asks.
  for (const char* q : {"Lorries arrive at 0.6/min; the mean service time is 75 s. Average number in the system?",
                        "Average service time 40 s at one gate, 70 cars/h arriving: mean time in the queue?"}) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
}

TEST(AskCues, AQuestionThatNamesNoResultGetsThePrimaryUnlessItAsksForAnother) {
  struct Case {
    const char* question;
    const char* key;
    const char* target;  // nullptr: not solved
  };
  const Case cases[] = {
      {"Skid marks 30 m long, drag factor 0.7, level road. Roughly how fast was he going?", "transport_skid_speed", "v"},
      {"Stations 1.4 km apart, line speed 80 km/h, a = 1.0 m/s2, b = 1.1 m/s2. Does the train get up to line speed?",
       "transport_train_running_time", "T"},
      // A quantity of another capability asked for keeps the reading open.
      {"Braking from 100 km/h at 4 m/s2. Which lane should it use?", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    if (c.target == nullptr) {
      EXPECT_NE(member(a, "outcome"), "SOLVED") << c.question << "\n" << json::write(a);
      continue;
    }
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n" << json::write(a);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question;
    EXPECT_EQ(member(a, "target"), c.target) << c.question;
  }
}

struct Choice {
  const char* question;
  const char* key;
  const char* symbol;
  const char* value;  // the option read; nullptr: none, and the answer asks
};

TEST(AskCues, AStatedOptionIsReadInTheTradesWords) {
  const Choice cases[] = {
      {"A rear-drive coupe of 1500 kg with a 2.7 m wheelbase, CG 1.3 m behind the front axle and 0.5 m high, "
       "friction 0.9: maximum acceleration?",
       "transport_traction_limited_acceleration", "drive", "rear"},
      {"RWD sedan, 1400 kg, wheelbase 2.6 m, CG 1.2 m aft of the front axle and 0.5 m up, mu 0.9; max tractive force?",
       "transport_traction_limited_acceleration", "drive", "rear"},
      {"FWD hatch, 1200 kg, wheelbase 2.5 m, CG 1.0 m behind the front axle, 0.55 m high, mu 0.8: max tractive force?",
       "transport_traction_limited_acceleration", "drive", "front"},
      {"Front-wheel-drive car of 1250 kg, wheelbase 2.55 m, CG 1.05 m behind the front axle and 0.52 m high, "
       "friction 0.85. Traction-limited acceleration?",
       "transport_traction_limited_acceleration", "drive", "front"},
      {"4x4 pickup 2200 kg, wheelbase 3.2 m, CG 1.5 m behind the front axle, 0.7 m high, mu 0.8: max tractive force?",
       "transport_traction_limited_acceleration", "drive", "all"},
      {"AWD wagon: 1700 kg, wheelbase 2.8 m, CG 1.3 m behind the front axle, 0.6 m high, mu 0.9. Maximum tractive force?",
       "transport_traction_limited_acceleration", "drive", "all"},
      // traction said of the wheels that drive, as other languages say it
      {"A car with front traction, 1300 kg, wheelbase 2,5 m, CG at 1,0 m from the front axle and 0,5 m of height, "
       "friction 0,9: maximum acceleration?",
       "transport_traction_limited_acceleration", "drive", "front"},
      {"Van of 2000 kg with integral traction, wheelbase 3.0 m, CG 1.4 m behind the front axle, 0.65 m high, mu 0.8. "
       "Maximum acceleration?",
       "transport_traction_limited_acceleration", "drive", "all"},
      // The front axle named for the centre of gravity says nothing of the drive.
      {"2WD car 1300 kg, wheelbase 2.5 m, CG 1.1 m behind the front axle and 0.5 m high, mu 0.9: max tractive force?",
       "transport_traction_limited_acceleration", "drive", nullptr},
      {"Using Siegloch, capacity of the minor stream with major flow 900 veh/h, critical gap 6.2 s and follow-up "
       "time 3.2 s?",
       "transport_gap_acceptance_capacity", "model", "siegloch"},
      {"Fastest route from A to D over one-way roads [A-B 4, B-D 5, A-C 2.5, C-D 8] with speeds 60, 50, 40 and 80 km/h",
       "transport_fastest_route", "directed", "true"},
      {"Fastest route from A to D, roads usable both ways: [A-B 4, B-D 5, A-C 2.5, C-D 8] at 60, 50, 40 and 80 km/h",
       "transport_fastest_route", "directed", "false"},
      // a plural option slipped to the singular is the option still
      {"Fastest route from A to D, every road runs both direction: [A-B 4, B-D 5, A-C 2.5, C-D 8] at 60, 50, 40 and "
       "80 km/h",
       "transport_fastest_route", "directed", "false"},
  };
  for (const Choice& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question << "\n" << json::write(a);
    if (c.value != nullptr) {
      EXPECT_EQ(input(a, c.symbol), c.value) << c.question << "\n" << json::write(a);
    } else {
      EXPECT_EQ(input(a, c.symbol), "<absent>") << c.question;
      EXPECT_NE(member(a, "outcome"), "SOLVED") << c.question;
      EXPECT_NE(member(a, "message").find("driven axles"), std::string::npos) << member(a, "message");
    }
  }
}

TEST(AskCues, TwoOptionsStatedAreADoubt) {
  const json::Value a = ask::ask(
      "Compare FWD and RWD: 1400 kg, wheelbase 2.6 m, CG 1.2 m behind the front axle, 0.5 m high, mu 0.9. "
      "Max tractive force?");
  EXPECT_NE(member(a, "outcome"), "SOLVED");
  EXPECT_NE(member(a, "message").find("more than one"), std::string::npos) << member(a, "message");
}

}  // namespace

// A named model and words that describe another's service or servers
// disagree: neither is solved, and the reader asks.
TEST(AskCues, AModelNamedAgainstTheServiceDescribedIsNeverSolved) {
  const char* const questions[] = {
      "Parcel counter, service is deterministic at 90 an hour and customers turn up at random, 70 an hour. The dashboard "
      "uses M/M/1 for this, which looks high. Mean wait?",
      "M/M/1 check: each scan takes exactly 30 s and trucks come at random, 100 per hour. Average queue?",
      "Use M/D/1: four booths, each booth serves 300 veh/h, arrivals 1000 veh/h at random. Mean delay?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
  // The name alone still settles it.
  const json::Value a = ask::ask("M/M/1 queue at a ticket window, 300 per hour arriving and 400 per hour served. Mean wait?");
  EXPECT_EQ(member(a, "outcome"), "SOLVED") << json::write(a);
  EXPECT_EQ(member(a, "capability"), "transport_mm1_queue");
}

// "each pump", "per dock": a rate per server of any kind is a queue of
// several servers; without their number the reader asks for it and never
// answers a single server's queue.
TEST(AskCues, ARatePerServerOfAnyKindIsSeveralServers) {
  const char* const asked[] = {
      "Fuel station: about 60 cars an hour turn up at random and each pump gets through 25 an hour. How long is the wait?",
      "Trucks arrive randomly at 9 per hour; each dock unloads 4 per hour. Mean time in the queue?",
      "Shoppers reach the tills at random, 150 an hour, and per checkout the cashier handles 40 an hour. Average queue?",
  };
  for (const char* q : asked) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q << "\n" << json::write(a);
    EXPECT_EQ(member(a, "capability"), "transport_mmc_queue") << q;
  }
  const json::Value a = ask::ask("Cars arrive at 50 per hour at random; each pump serves 20 an hour and there are 4 pumps. Mean wait?");
  EXPECT_EQ(member(a, "outcome"), "SOLVED") << json::write(a);
  EXPECT_EQ(member(a, "capability"), "transport_mmc_queue");
}
