// How a question marks what it asks for, apart from the words of the
// quantities: symbols that join the things asked ("front/rear", "time +
// distance", "w/"), an arrow or a dash between the data and the request, a
// result asked by its symbol, a result of several of one name asked by the
// name alone, slips of typing, words that name no quantity, and the usual
// values of an optional input taken. And the other side: a question of another
// field that shares some words with a capability but whose values have no
// place in it is not read.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::input;
using ask_test::member;

struct Solved {
  const char* question;
  const char* key;  // without "transport_"
};

void expect_solved(const Solved& c) {
  const json::Value a = ask::ask(c.question);
  EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n" << json::write(a);
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
}

// "asked at what speed a loaded horsebox would overturn": a question
// reported in a statement's order asks for the noun after its
// interrogative, as the question put outright does; its subject and verb
// after it ask for nothing.
TEST(AskRequest, AReportedQuestionAsksWhatItsInterrogativeNames) {
  const Solved cases[] = {
      {"Track width 1.75 m and centre of gravity 0.95 m up; the roundabout has a 45 m radius. A member asked at what "
       "speed a loaded horsebox would overturn.",
       "rollover_threshold"},
      {"Track 1.6 m, centre of gravity 0.9 m, bend radius 80 m, flat. Councillors asked what speed a full school bus "
       "would roll over at.",
       "rollover_threshold"},
      {"A 100 m clothoid runs into a 500 m radius curve. The engineer was asked how far the kerb line would lie from "
       "the tangent 40 m into the spiral, and how far along the tangent that is.",
       "clothoid_coordinates"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// A question may ask in a clause the last asking word does not open ("draw
// the line and tell us the capacity"), or, asking in no word at all, in a
// sentence of results without a value; its first words, which may name
// another capability's result ("final", "line"), do not.
TEST(AskRequest, ARequestInAnyClauseOrASentenceOfResultsIsWhatIsAsked) {
  const Solved cases[] = {
      {"Straight-line exercise for the seminar. Speeds of 95, 80, 64, 50 and 35 km/h were logged at densities of 12, "
       "30, 45, 60 and 78 veh/km. Plot a Greenshields relation from these pairs and tell us the jam density and the "
       "capacity.",
       "greenshields_fit"},
      {"Final one of the round. A saloon of 1,600 kg, yaw inertia 2,800 kg m^2, wheelbase 2.8 m, centre of gravity "
       "1.3 m behind the front axle, cornering stiffness 75 kN/rad at the front and 85 kN/rad at the rear, "
       "travelling at 25 m/s. Natural frequency and damping ratio of its yaw mode.",
       "yaw_natural_frequency"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// A reading that takes as an input the very result asked for ("how much
// superelevation does it need" of the friction a bend demands) does not
// hold back the one that gives it: the value it would take is the claim the
// question doubts.
TEST(AskRequest, AReadingThatTakesTheAskedResultDoesNotHoldBackTheOneThatGivesIt) {
  const Solved cases[] = {
      {"A 150 m radius bend signed for 50 km/h is said to be banked well enough at 2 %. With a side friction of 0.17 "
       "available, how much superelevation does it actually need?",
       "superelevation_required"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// Grip is what a tyre asks of the road: "how much sideways grip" names the
// side friction a bend demands.
TEST(AskRequest, GripNamesTheSideFrictionDemanded) {
  const Solved cases[] = {
      {"Cars take the 200 m bend (e = 4%) at 75 km/h; what sideways grip must the tyres find?",
       "side_friction_demand"},
      {"Curve of 150 m radius, e = 3%, 60 km/h: what sideways grip is needed?", "side_friction_demand"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskRequest, SymbolsBetweenTheWordsOfARequestJoinWhatIsAsked) {
  const Solved cases[] = {
      {"Max safe speed on a 250 m curve w/ 6% super & f 0.14?", "curve_safe_speed"},
      {"Axle loads front/rear when braking at 0.7 g: 1450 kg, h_cg 0.55 m, wheelbase 2.6 m, cg 1.15 m behind the "
       "front axle",
       "braking_weight_transfer"},
      {"Stopping sight distance w/ 2.0 s reaction and 3.4 m/s2 decel at 90 km/h on the level?",
       "stopping_sight_distance"},
      {"Quarter car, sprung 380 kg, unsprung 42 kg, ks 24 kN/m, kt 190 kN/m: body + wheel-hop frequencies?",
       "quarter_car_frequencies"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskRequest, AnArrowOrADashBeforeTheRequestMarksIt) {
  const Solved cases[] = {
      {"Greenberg with uo 35 km/h and jam density 160 veh/km => capacity?", "greenberg_capacity"},
      {"Underwood model uf 95 km/h, ko 40 veh/km -> capacity and speed at capacity", "underwood_capacity"},
      {"Underwood, free-flow speed 105 km/h, k0 38 veh/km \u2014 capacity?", "underwood_capacity"},
      {"Greenberg v0 30 km/h, kj 170 veh/km \u2192 max flow", "greenberg_capacity"},
      // Results asked by their symbols.
      {"Greenshields fit (12 veh/km, 90 km/h) (28, 77) (44, 62) (61, 48) (79, 34) -> vf kj qmax", "greenshields_fit"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

// "whats" and "what's" open a request as "what is" does, so the words of a
// label before the data ("road trip:") are not taken for what is asked.
TEST(AskRequest, AContractedWhatOpensTheRequest) {
  const Solved cases[] = {
      {"holiday drive: at 100 kph with 1.5 sec reaction and decel of 3.2 m/s2, whats the stopping distance",
       "stopping_sight_distance"},
      {"site visit - curve radius 180 m, super 5%, side friction 0.16, what's the max safe speed", "curve_safe_speed"},
      {"bus depot: van doing 40 km/h brakes at 3 m/s2 \u2014 what\u2019s the braking distance", "braking_distance"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskRequest, OfSeveralResultsOfOneNameTheNameAloneAsksForTheTotal) {
  const char* base = "Van of 2,100 kg, Cd 0.38, A 3.4 m\u00b2, fr 0.012 at 100 km/h on the level: ";
  const std::pair<const char*, const char*> cases[] = {
      {"resistance?", "F_total"},
      {"what resistance does it meet, and the power?", "F_total"},
      {"rolling resistance?", "F_roll"},
      {"aerodynamic drag?", "F_aero"},
  };
  for (const auto& [asked, target] : cases) {
    const json::Value a = ask::ask(std::string(base) + asked);
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << asked << "\n" << json::write(a);
    EXPECT_EQ(member(a, "target"), target) << asked;
  }
}

TEST(AskRequest, ASlipOfTypingIsReadAsTheWordMeant) {
  const Solved cases[] = {
      {"what side fricton does a truck need at 60 km/h on a 120 m curve with e = 0.05", "side_friction_demand"},
      {"Underwood fit of speeds 92 81 60 44 31 km/h at densities 12 22 36 54 78 veh/km, capcity?", "underwood_fit"},
      {"brakng distnace from 80 km/h at 4 m/s2", "braking_distance"},
      {"Minimum radious for 90 km/h with e = 7 % and f = 0.13?", "minimum_curve_radius"},
      {"transmissibilty at 2 Hz of a quarter car: sprung 300 kg, unsprung 38 kg, ks 20 kN/m, cs 1,500 N\u00b7s/m, "
       "kt 170 kN/m",
       "quarter_car_transmissibility"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskRequest, AWordOfItsOwnIsNotMendedIntoAModelWord) {
  // "passer" is the passing vehicle, one letter from "passed", the vehicle
  // passed: its speed must stay the passing vehicle's.
  const json::Value a = ask::ask(
      "Passing sight distance: the passer travels at 95 km/h, 16 km/h faster than the lorry, a = 2.2 km/h/s, "
      "t1 = 4.2 s, t2 = 10.5 s, d3 = 70 m");
  EXPECT_EQ(member(a, "capability"), "transport_passing_sight_distance") << json::write(a);
  EXPECT_EQ(input(a, "v"), "95 km/h") << json::write(a);
}

// A question ranked clearly to one capability whose values it fits, that
// asks for a result in words of another's, is shown as that capability
// with what was not read: never refused as another field's, never solved.
TEST(AskRequest, TheFirstRankedCapabilityAskedInAnothersWordsIsShownNotRefused) {
  const struct {
    const char* question;
    const char* key;
  } cases[] = {
      {"Detector pairs, density then speed: (18 veh/km, 84 km/h), (36, 66), (58, 47), (88, 22). Straight-line "
       "Greenshields fit please: vf, kj and max flow.",
       "transport_greenshields_fit"},
      {"The tipper on the haul road: how fast can it safely take the hairpin? 50 m radius, 4% super, side friction "
       "0.18.",
       "transport_curve_safe_speed"},
  };
  for (const auto& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question << "\n" << json::write(a);
    EXPECT_NE(member(a, "outcome"), "OUT_OF_SCOPE") << c.question;
  }
}

TEST(AskRequest, AnotherFieldsQuestionWhoseValuesHaveNoPlaceIsNotRead) {
  const char* questions[] = {
      "Generator set on isolators, 900 kg, stiffness 2 MN/m: natural frequency?",
      "Charger of 22 kW filling a 60 kWh pack from 10 % to 90 %: how long does it take?",
      // Two words of another field, one of them in the request.
      "Lift on an airfoil of 12 m2 at 60 m/s with lift coefficient 1.1?",
      "Thrust of a propeller turning at 2400 rpm with 1.8 m diameter at 40 m/s?",
      // Ranked low by a word or two it shares, two lengths among a flow and
      // a speed the capability does not take.
      "For a school by the bypass, 1000 veh/h at 60 km/h over hard ground: how loud is it 20 m from the lane, and "
      "what does a 2 m wall save?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << q << "\n" << json::write(a);
  }
  // A quantity of another field asked for, however the values rank: money
  // over years, a noise level, a blood alcohol. The refusal says why.
  const char* other_quantities[] = {
      "Widening the ring road costs 30 million and saves 2.2 million a year over 25 years; with a 5 % discount rate, "
      "what is the net present value?",
      "Lorries pass the clinic at 60 km/h, 400 veh/h, 15 m from the kerb: what noise level reaches the windows?",
      "A driver of 90 kg drank four beers of 16 g each over 3 hours: estimate his blood alcohol.",
      // Initials of another field's file are no call of the capability
      // that shares them.
      "TTI claim 77/B: the payout is 1,800 a month for 12 years; at 6 % interest, what present value do we hold back?",
      "The cyclist thrown at 25 km/h is 1.8 m tall and weighs 95 kg: what is his BMI?",
      // Asked in a unit of another field, beside lengths a capability takes.
      "For a school by the bypass, 1000 veh/h at 60 km/h over hard ground: what L10 in dB(A) is it 20 m from the "
      "lane, and what does a 2 m wall save?",
      "For a school by the bypass, 1000 veh/h at 60 km/h over hard ground: what noise level is it 20 m from the "
      "lane, and what does a 2 m wall save?",
  };
  for (const char* q : other_quantities) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << q << "\n" << json::write(a);
    EXPECT_NE(member(a, "message").find("no quantity of this model"), std::string::npos) << q;
  }
  // Said beside the question, such a word refuses nothing.
  expect_solved({"The bypass business case needs the stopping sight distance at 100 km/h, reaction 2 s, deceleration "
                 "3.4 m/s^2, before we look at its net present value.",
                 "stopping_sight_distance"});
  // A stiffness is a kind a capability takes and the words rank the yaw
  // frequency high: without words of its own to refuse it on, the reader
  // asks for what the capability needs and never solves it.
  const char* compressor = "A compressor on springs: 320 kg, stiffness 500 kN/m \u2014 natural frequency?";
  EXPECT_NE(member(ask::ask(compressor), "outcome"), "SOLVED") << compressor;
}

TEST(AskRequest, WordsThatNameNoQuantityMakeNoNoteInARequest) {
  // Counts in words, verbs of a request and words of plain English that no
  // capability is called by, beside a result the question names.
  const Solved cases[] = {
      {"Greenberg traffic with optimum speed 30 km/h and jam density 160 veh/km: what capacity, and at what density "
       "is it reached?",
       "greenberg_capacity"},
      {"How fast does the back of the queue move, and in which direction? Upstream 1,700 veh/h at 20 veh/km, queue "
       "900 veh/h at 85 veh/km.",
       "shockwave_speed"},
      {"A metro with 120 m trains, line speed 70 km/h, acceleration 1.0 m/s2, braking 1.1 m/s2, 25 s dwell and a 40 m "
       "safety margin under moving block: minimum headway, and how many trains an hour can it carry?",
       "rail_station_headway"},
      {"Webster cycle for three phases with 12 s lost time in total and critical flow ratios 0.25, 0.20 and 0.18?",
       "webster_optimum_cycle"},
      {"A five-zone network: build the zone to zone travel time matrix for links 1-2 4 km, 2-3 5 km, 3-4 3 km, 4-5 "
       "6 km, 1-5 9 km with speeds 50, 40, 30, 60 and 70 km/h respectively.",
       "travel_time_skim"},
  };
  for (const Solved& c : cases) expect_solved(c);
}

TEST(AskRequest, TheUsualValuesOfAnOptionalInputAreTaken) {
  const Solved cases[] = {
      {"Crest between +2% and -3%, SSD 160 m, typical eye and object heights. Minimum curve length?",
       "crest_curve_length"},
      {"Existing crest curve 350 m long, grades +3 % and -2.5 %: available sight distance, standard eye and object "
       "heights?",
       "crest_curve_sight_distance"},
  };
  for (const Solved& c : cases) {
    expect_solved(c);
    EXPECT_EQ(input(ask::ask(c.question), "h1"), "<absent>") << c.question;
  }
}

TEST(AskRequest, WhatFollowsInOrOfTellsResultsOfOneNameApart) {
  // Two results end in "time"; "in the system" says which, and an answer is
  // never the capability's primary result (a number of vehicles) instead.
  const std::pair<const char*, const char*> cases[] = {
      {"Single booth, random arrivals 180 vph, service rate 240 vph. Mean time in system?", "W"},
      {"One toll lane with random arrivals of 300 veh/h and service at 360 veh/h: average time in the system?", "W"},
      {"Single booth, random arrivals 180 vph, service rate 240 vph. Mean waiting time?", "Wq"},
      {"M/D/1 gate, arrivals 180 vph, service 240 vph: time in system?", "W"},
  };
  for (const auto& [question, target] : cases) {
    const json::Value a = ask::ask(question);
    EXPECT_EQ(member(a, "target"), target) << question << "\n" << json::write(a);
  }
}

TEST(AskRequest, ACountOfServersInWordsIsTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"Three booths, 50 cars/h arrive, each booth serves 20 cars/h. Probability a car waits?", "3"},
      {"Two pumps at a station, 30 cars/h arrive and each pump serves 20 cars/h: probability of waiting?", "2"},
      {"A car park with twelve spaces, nobody may wait, 10 arrivals per hour and a mean stay of 1 h: chance it is "
       "full?",
       "12"},
  };
  for (const auto& [question, c] : cases) {
    const json::Value a = ask::ask(question);
    EXPECT_EQ(input(a, "c"), c) << question << "\n" << json::write(a);
  }
}

TEST(AskRequest, AValueWrittenAtAnotherIsOfTheSameState) {
  // A flow "at" a density is one traffic state: the density follows the
  // flow's role, whatever words stand beside the density itself.
  const char* questions[] = {
      "Arriving traffic 1,200 veh/h at 15 veh/km runs into congestion at 1,600 veh/h and 60 veh/km. Shockwave speed?",
      "Upstream flow 1,000 veh/h at 12 veh/km meets a downstream queue of 1,500 veh/h at 70 veh/km: shock wave speed?",
  };
  const char* k1[] = {"15 1/km", "12 1/km"};
  const char* k2[] = {"60 1/km", "70 1/km"};
  for (size_t i = 0; i < std::size(questions); ++i) {
    const json::Value a = ask::ask(questions[i]);
    EXPECT_EQ(input(a, "k1"), k1[i]) << questions[i] << "\n" << json::write(a);
    EXPECT_EQ(input(a, "k2"), k2[i]) << questions[i];
  }
}

}  // namespace

// "Time and distance to get from standstill to 60 kph?": a last question
// with no asking word that opens with a result's name asks for it, whatever
// the sentences before it say ("Ore train tonight", "Mass 3200 t").
TEST(AskRequest, AQuestionThatOpensWithAResultsNameAsksForIt) {
  const Solved cases[] = {
      {"Ore train tonight, 3200 t. 450 kN starting tractive effort, 3.2 MW. Davis A 16 kN, B 70 N/kph, C 6 N/kph^2. "
       "Time and distance to get from standstill to 60 kph?",
       "train_acceleration"},
      {"Mass 1500 kg. Drag coefficient 0.3, frontal area 2.2 m2, rolling resistance 0.012. Power needed to hold 100 "
       "km/h on the level?",
       "vehicle_resistance"},
      {"Hatchback today, dry road. Stopping distance from 80 km/h with 1.5 s reaction and 6 m/s2 braking?",
       "stopping_sight_distance"},
  };
  for (const Solved& c : cases) expect_solved(c);
}
