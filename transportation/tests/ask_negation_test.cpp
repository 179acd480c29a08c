// Words that deny what follows them are read when the reader can place what
// they govern: an input the question leaves out picks the capability
// without it, a phrase of the trade ("nobody waits", "no super") is read
// whole, a limit ("without skidding") is what the capability computes, and
// a denial with nothing after it ("If not, ...") changes nothing. A denial
// of what the reader cannot place, and the words that turn a question
// around before a value or a word of the reading, still leave the answer
// open.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::Case;
using ask_test::expect_solved;
using ask_test::input;
using ask_test::member;

struct Read {
  const char* question;
  const char* key;  // without "transport_"
};

TEST(AskNegation, AnInputTheQuestionLeavesOutPicksTheCapabilityWithoutIt) {
  const Read cases[] = {
      {"A bus brakes hard from 50 km/h at 4.5 m/s^2; no perception-reaction time. How long is the braking distance?",
       "braking_distance"},
      {"Disregarding the PIEV time, what distance does a car need to stop from 110 km/h decelerating at 3.4 m/s^2?",
       "braking_distance"},
      {"Pure braking, no PRT: 70 mph, deceleration 11 ft/s^2. Distance?", "braking_distance"},
      {"Ignoring driver reaction, how far does a van travel while braking from 80 km/h at 5 m/s²?", "braking_distance"},
      {"Car locks its wheels at 60 mph and decelerates at 0.7 g. Distance to stop, no perception-reaction time?",
       "braking_distance"},
  };
  for (const Read& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question << "\n" << json::write(a);
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n" << json::write(a);
  }
}

TEST(AskNegation, ACapabilityThatTakesTheDeniedInputIsNeverSolved) {
  // The question names the capability, and denies one of its inputs.
  for (const char* q : {"Stopping sight distance at 90 km/h, a = 3.4 m/s^2, neglecting reaction time",
                        "SSD for 100 km/h and 3.4 m/s^2 deceleration without any perception-reaction time?"}) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
    if (member(a, "capability") == "transport_stopping_sight_distance") {
      EXPECT_NE(member(a, "message").find("the question says there is no perception-reaction time"), std::string::npos)
          << json::write(a);
    }
  }
}

TEST(AskNegation, NobodyWaitingIsALossSystem) {
  const char* questions[] = {
      "A hotel car park has 25 spaces and no room to wait. Guests arrive at 10 veh/h and stay 2 h on average. What "
      "share of arrivals is turned away?",
      "Taxi rank with 8 bays and no space to wait; 20 veh/h arrive and each stays 15 min. Probability that a taxi finds "
      "the rank full?",
      "Loading dock with 3 berths; lorries go elsewhere when all berths are busy. 4 veh/h arrive, unloading takes 30 "
      "min. Probability a lorry is lost?",
      "Car park of 60 spaces where nobody queues: 45 veh/h arrive, mean stay 1.5 h. Chance it is full?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "transport_erlang_b_blocking") << q << "\n" << json::write(a);
    EXPECT_EQ(member(a, "message").find("changes the meaning"), std::string::npos) << q;
  }
}

TEST(AskNegation, ADenialReadAsAValueOrALimitLeavesTheReadingWhole) {
  // "no superelevation" is e = 0; "If not," asks after a yes-or-no question.
  const json::Value flat = ask::ask("Rollover speed of a van, track 1.7 m, CG height 1.0 m, 150 m radius, no superelevation");
  EXPECT_EQ(member(flat, "capability"), "transport_rollover_threshold") << json::write(flat);
  EXPECT_EQ(input(flat, "e"), "0.0") << json::write(flat);
  EXPECT_EQ(member(flat, "outcome"), "SOLVED") << json::write(flat);
  const json::Value follow = ask::ask(
      "A van at 60 km/h sees a fallen tree 35 m ahead; reaction 1.2 s, f = 0.7, flat road. Does it stop in time? If "
      "not, what is the impact speed?");
  EXPECT_EQ(member(follow, "capability"), "transport_impact_speed") << json::write(follow);
  EXPECT_EQ(member(follow, "outcome"), "SOLVED") << json::write(follow);
}

// "With no traffic", "without delays": the reader's data names a free-flow
// time by what is absent, and the denial is that name, not a contradiction
// of the value beside it.
TEST(AskNegation, AConditionNamedByWhatIsAbsentIsTheInputsName) {
  ask_test::expect_read("Travel time reliability for the school run: 31, 35, 29, 44, 38, 33, 30 and 52 min over eight "
                        "mornings; it takes 26 min with no traffic. Buffer index?",
                        "travel_time_reliability", R"({"times":[31,35,29,44,38,33,30,52],"t_free":26})", "SOLVED");
  ask_test::expect_read("Bus route 12 logged 40, 46, 43, 58, 41 and 49 minutes. Without delays the run would be 36 "
                        "min. Planning time index and buffer index?",
                        "travel_time_reliability", R"({"times":[40,46,43,58,41,49],"t_free":36})", "SOLVED");
  ask_test::expect_read("Trip times of 18, 22, 19, 27 and 21 min; with no congestion it is a 15 min drive. Travel "
                        "time index?",
                        "travel_time_reliability", R"({"times":[18,22,19,27,21],"t_free":15})", "SOLVED");
}

// Of two ways to give one quantity (a friction or a deceleration), the one
// denied is the other chosen: never a zero of it beside the other.
TEST(AskNegation, ADeniedWayOfTwoIsTheOtherChosen) {
  const char* questions[] = {
      "SSD at 90 km/h with a 2.5 s reaction time on a +3% grade: use a deceleration of 3.4 m/s2 (not friction).",
      "Stopping sight distance, 55 mph, PRT 2.5 s, no friction factor: take 11.2 ft/s2 of deceleration.",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "transport_stopping_sight_distance") << q << "\n" << json::write(a);
    EXPECT_EQ(input(a, "f"), "<absent>") << q << "\n" << json::write(a);
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
  // Denied alone, it is asked for, not set to zero.
  const json::Value alone = ask::ask("Stopping sight distance at 90 km/h with a 2.5 s reaction time, not friction.");
  EXPECT_EQ(input(alone, "f"), "<absent>") << json::write(alone);
  EXPECT_NE(member(alone, "outcome"), "SOLVED") << json::write(alone);
}

TEST(AskNegation, WhatTheReaderCannotPlaceStaysANote) {
  struct Open {
    const char* question;
    const char* word;
  };
  const Open cases[] = {
      // A value said in words, denied: the grade is unknown, not zero.
      {"Stopping distance for 80 km/h on a road that is not level, deceleration 3.4 m/s^2, PRT 2.5 s", "not"},
      // The capability's own result or name, denied.
      {"What is the braking distance, not the time, from 100 km/h at 3.4 m/s^2?", "not"},
      {"I can't find the braking distance from 100 km/h at 3.4 m/s^2", "cant"},
      // Words that turn the question around, before a value.
      {"Braking distance from 100 km/h at 3.4 m/s^2, except 2.5 m/s^2 on the bridge deck", "except"},
  };
  for (const Open& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << c.question;
    EXPECT_NE(member(a, "message").find(std::string("the word '") + c.word + "' changes the meaning"), std::string::npos)
        << c.question << "\n" << json::write(a);
  }
}

TEST(AskNegation, ADenialOfWhatTheCapabilityDoesNotTakeIsPassedOver) {
  const char* questions[] = {
      "What is the braking distance from 100 km/h at 3.4 m/s^2, not counting the snow chains?",
      "A car at 100 km/h brakes at 7 m/s^2 on the bypass, even though the driver says he doesn't remember the weather. "
      "Braking distance?",
      "Braking distance from 100 km/h at 3.4 m/s^2; I don't trust the skid marks the police measured.",
      // Words that turn round what the reading does not take.
      "Braking distance from 100 km/h at 3.4 m/s^2 except on the bridge deck",
      "Braking distance from 100 km/h at 3.4 m/s^2, turning anticlockwise",
      "Braking distance from 100 km/h at 3.4 m/s^2, worked by hand rather than with the spreadsheet",
      "How far does a lorry at 80 km/h need to stop when braking at 4 m/s^2, without holding up the traffic behind?",
      // "rather" of a word, not of a value
      "In a rather old case on Route 9, a car braked from 100 km/h at 3.4 m/s^2. Braking distance?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "transport_braking_distance") << q;
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
}

// "Not just", "not only": more is counted, nothing denied; a value the
// question says it lacks is asked for or computed, never a denial.
TEST(AskNegation, MoreCountedOrAValueLackingDeniesNothing) {
  const Case cases[] = {
      {"Stopping distance from 110 km/h of a 1400 kg car, mu 0.75, Cd 0.32, frontal area 2.1 m^2, rolling resistance "
       "0.013, counting the air drag too, not just the brakes?",
       "braking_with_air_resistance",
       R"({"m":"1400 kg","v1":"110 km/h","mu":0.75,"C_D":0.32,"A":"2.1 m^2","f_r":0.013})"},
      {"Underwood road: free-flow speed 100 km/h, optimum density 40 veh/km. No capacity was given; what is it?",
       "underwood_capacity", R"({"vf":"100 km/h","k0":"40 1/km"})"},
      {"Greenshields: free speed 90 km/h, jam density 130 veh/km; the capacity is not known. Find it.",
       "greenshields_capacity", R"({"vf":"90 km/h","kj":"130 1/km"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Who serves a queue, denied ("no attendant, just the barrier"), is of the
// setting where the capability counts no servers; where it counts them the
// denial is no count, and it asks.
TEST(AskNegation, NoOneServingIsTheSettingOfAOneServerQueue) {
  const char* questions[] = {
      "There is no attendant; the automated barrier serves a fixed 240 veh/h while 180 veh/h arrive at random. Mean "
      "queue length?",
      "No guard at the gate after the upgrade: the scanner takes exactly 24 s per truck and 100 trucks/h arrive, "
      "Poisson. Average time in the queue?",
      "The car park exit has nobody staffing it; the pay machine takes a constant 20 s per car and 120 cars/h arrive "
      "at random. Average wait?",
      "With no cashier on duty the kiosk handles a fixed 90 customers per hour, arrivals random at 60 per hour. Mean "
      "number waiting?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "transport_md1_queue") << q;
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
  const json::Value plaza = ask::ask(
      "The toll plaza has no attendant at one of its booths: random arrivals 600 veh/h, each booth serves 250 veh/h "
      "at random. Mean queue?");
  EXPECT_NE(member(plaza, "outcome"), "SOLVED") << json::write(plaza);
}

// Alone, the word that opens "instead of" or "rather than" affirms what it
// stands beside ("fit the Underwood model instead", "taking instead a
// Greenshields road"); only a value right after it takes one back.
TEST(AskNegation, InsteadAloneAffirmsWhatItStandsBeside) {
  const Case cases[] = {
      {"Taking instead a Greenshields road with free-flow speed 95 km/h and jam density 135 veh/km, what is the "
       "capacity?",
       "greenshields_capacity", R"({"vf":"95 km/h","kj":"135 1/km"})"},
      {"Use instead the Greenberg model: optimum speed 40 km/h, jam density 160 veh/km. Capacity?", "greenberg_capacity",
       R"({"v0":"40 km/h","kj":"160 1/km"})"},
      {"Densities 12, 28, 47, 70 veh/km and speeds 88, 71, 55, 36 km/h; fit the Underwood model instead. Free-flow "
       "speed and optimum density?",
       "underwood_fit", R"({"speeds":[88,71,55,36],"densities":[12,28,47,70]})"},
  };
  for (const Case& c : cases) expect_solved(c);
  const json::Value a = ask::ask("Friction 0.7, radius 200 m, superelevation 5%, or rather 90 km/h. Side friction demand?");
  EXPECT_NE(member(a, "outcome"), "SOLVED") << json::write(a);
}

// "so no rear-end", "with no collision": the crash a following gap is
// computed to avoid is its limit, as sliding is a curve's; "no on-street
// waiting" of a queue with no waiting room says what its name says.
TEST(AskNegation, TheCrashAvoidedAndAWaitingRoomDeniedAreTheCapabilitysOwn) {
  const Case cases[] = {
      {"Leader brakes at 8 m/s2, follower reacts after 1.2 s and brakes at 6 m/s2, both at 100 km/h. Minimum gap so "
       "no rear-end?",
       "safe_following_gap", R"({"v":"100 km/h","t_r":"1.2 s","a_l":"8 m/s^2","a_f":"6 m/s^2"})"},
      {"Lead truck can brake 6 m/s2 but the one behind only 4.5 m/s2, driver reaction 1.2 s, both 90 km/h. Min gap so "
       "he doesn't rear end it?",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.2 s","a_l":"6 m/s^2","a_f":"4.5 m/s^2"})"},
      {"Leader 8 m/s2, follower 6 m/s2 after 1.2 s, 100 km/h. Smallest gap with no collision?", "safe_following_gap",
       R"({"v":"100 km/h","t_r":"1.2 s","a_l":"8 m/s^2","a_f":"6 m/s^2"})"},
      {"Parking lot with 14 bays, no on-street waiting. Arrivals 9 veh/h, each bay turns over 0.8 veh/h. Share of "
       "trucks turned away?",
       "erlang_b_blocking", R"({"lam":"9 1/h","mu":"0.8 1/h","c":14})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

}  // namespace
