// Messages as dispatchers and radio or teleprinter operators write them, end
// to end through the question reader: capitals, articles dropped, words cut
// short, units glued to their numbers in capitals, "STOP", "//" and "--"
// between sentences, "W/" and "W/O", and message numbers, Zulu times and
// route posts that are no values. Each class comes in several wordings with
// the capability and every value it must give; where the words do not
// settle a value's role, the reader must ask.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::member;

struct Case {
  const char* question;
  const char* key;     // without the "transport_" prefix
  const char* inputs;  // every value it must give, as JSON
};

template <size_t N>
void expect_all_solved(const Case (&cases)[N]) {
  for (const Case& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

TEST(AskMessages, UnitsGluedInCapitalsReadAsTheUnitsTheyStandFor) {
  const Case kCases[] = {
      {"REQ BRAKING DIST CAR 90KMH DECEL 4.2MS2", "braking_distance", R"({"v":"90 km/h","a":"4.2 m/s^2"})"},
      {"SSD REQ 45MPH PRT 2.5S DECEL 11.2FPS2 3PCT DNGRD", "stopping_sight_distance",
       R"({"v":"45 mph","t_r":"2.5 s","a":"11.2 ft/s^2","G":-0.03})"},
      {"QTR CAR SPRUNG MASS 350KG UNSPRUNG 45KG SPRING 22KN/M TYRE 190KN/M DAMPER 1600NS/M FREQ 1.5HZ REQ TRANSMISSIBILITY",
       "quarter_car_transmissibility",
       R"({"m_s":"350 kg","m_u":"45 kg","k_s":"22 kN/m","c_s":"1600 N*s/m","k_t":"190 kN/m","f":"1.5 Hz"})"},
      {"MIN HEADWAY REQ // LINE SPD 90KMH ACCEL 0.8MS2 DECEL 1.1MS2 TRAIN LEN 160M DWELL 40S MARGIN 60M",
       "rail_station_headway",
       R"({"v":"90 km/h","a":"0.8 m/s^2","b":"1.1 m/s^2","L_t":"160 m","t_d":"40 s","s_m":"60 m"})"},
      {"FLOW 720VPH STOP REQ PROB OF 2 VEH ARRIVING IN 15S", "poisson_arrivals",
       R"({"q":"720 1/h","t":"15 s","n":2})"},
  };
  expect_all_solved(kCases);
}

// Only a whole run in capitals is read so: in lower case "ms2" is the unit
// reader's millisecond squared, which no input takes, and stays unplaced.
TEST(AskMessages, UnitRunsInOtherCasesKeepTheirSymbols) {
  const json::Value a = ask::ask("braking dist 100 km/h decel 3.4ms2");
  EXPECT_EQ(member(a, "capability"), "transport_braking_distance");
  EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << json::write(a);
  const json::Value* inputs = a.find("inputs");
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(inputs->find("a"), nullptr) << json::write(a);
}

TEST(AskMessages, ShortWordsOfMessagesReadAsTheirWords) {
  const Case kCases[] = {
      {"REQ ACCEL DIST INIT SPD 30KMH FIN SPD 90KMH ACCEL 1.5MS2", "acceleration_distance",
       R"({"v1":"30 km/h","v2":"90 km/h","a":"1.5 m/s^2"})"},
      {"REQ DIST TO SLOW FROM 110KMH TO 70KMH FRICTION 0.32 FALLING GRD 4PCT", "speed_reduction_distance",
       R"({"v1":"110 km/h","v2":"70 km/h","f":0.32,"G":-0.04})"},
      {"REQ SSD 100KMH RXN 2S DECEL 3.4MS2 UPGRD 5PCT", "stopping_sight_distance",
       R"({"v":"100 km/h","t_r":"2 s","a":"3.4 m/s^2","G":0.05})"},
      {"pls calc braking dist, veh spd 65KMH, decel 3.9MS2", "braking_distance", R"({"v":"65 km/h","a":"3.9 m/s^2"})"},
      {"SKID LEN 26M LEVEL RD FRICTION 0.6 // REQ INIT SPD", "skid_speed", R"({"d":"26 m","f":0.6,"G":0})"},
      {"ONE BOOTH ARR RATE 240VPH SVC RATE 330VPH REQ MEAN WAIT", "mm1_queue", R"({"lam":"240 1/h","mu":"330 1/h"})"},
  };
  expect_all_solved(kCases);
}

// The short words name the roles: an arrival rate written above the
// service rate stays the arrival rate, and the queue is refused as it
// stands rather than solved with the two rates swapped.
TEST(AskMessages, ShortWordsPlaceTheValuesTheyName) {
  ask_test::expect_read("M/M/1 ARR 450VPH SERV 380VPH REQ AVG QUEUE", "mm1_queue", R"({"lam":"450 1/h","mu":"380 1/h"})",
                        "INVALID_INPUT", "arrival rate must be below the service rate");
}

// A percentage with no word of its sign beside it may be an upgrade or a
// downgrade: it stays unplaced, and the reader asks.
TEST(AskMessages, AGradeWithoutItsSignIsAsked) {
  ask_test::expect_read("REQ SSD 100KMH 2.5S DECEL 3.4MS2 4PCT", "stopping_sight_distance",
                        R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})", "NEEDS_INPUT", "could not be placed");
}

// "STOP" in capitals between sentences ends one, and never makes the
// question one about stopping; beside the words it goes with ("STOP DIST",
// "TO STOP") it is the word.
TEST(AskMessages, StopBetweenSentencesEndsOne) {
  const Case kCases[] = {
      {"MSG 2207 STOP CAR AT 70KMH RXN 2S DECEL 3.4MS2 STOP REQ STOPPING DIST", "stopping_sight_distance",
       R"({"v":"70 km/h","t_r":"2 s","a":"3.4 m/s^2"})"},
      {"REQ BRAKING DIST STOP VEH 80KMH DECEL 4MS2 STOP", "braking_distance", R"({"v":"80 km/h","a":"4 m/s^2"})"},
      {"REQ STOP DIST VEH 55KMH RXN 1.2S DECEL 5MS2", "stopping_sight_distance",
       R"({"v":"55 km/h","t_r":"1.2 s","a":"5 m/s^2"})"},
      {"SAFE GAP REQ STOP LEAD VEH DECEL 7MS2 FOLLOWER DECEL 5MS2 SPD 100KMH RXN 1.5S", "safe_following_gap",
       R"({"v":"100 km/h","t_r":"1.5 s","a_l":"7 m/s^2","a_f":"5 m/s^2"})"},
      {"REQ ACCEL DIST INIT SPD 10KMH FIN SPD 60KMH ACCEL 2MS2 STOP", "acceleration_distance",
       R"({"v1":"10 km/h","v2":"60 km/h","a":"2 m/s^2"})"},
  };
  expect_all_solved(kCases);
}

TEST(AskMessages, MarksAndShorthandsBetweenWords) {
  const Case kCases[] = {
      {"REQ BRAKING DIST VEH 110KMH DECEL 3.6MS2 // MSG 0518", "braking_distance", R"({"v":"110 km/h","a":"3.6 m/s^2"})"},
      {"Req braking dist veh 75KMH decel 4.4MS2 -- msg 3321", "braking_distance", R"({"v":"75 km/h","a":"4.4 m/s^2"})"},
      {"REQ BRAKING DIST W/O RXN VEH 85KMH DECEL 4MS2", "braking_distance", R"({"v":"85 km/h","a":"4 m/s^2"})"},
      {"SSD 90KMH W/ RXN 2.5S DECEL 3.4MS2", "stopping_sight_distance",
       R"({"v":"90 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      // a request closed by "pls" after the data, in a hurried operator's mixed case
      {"Car spd 70 KMH, decel 3.9 MS2, rxn 2 S -- stopping dist pls", "stopping_sight_distance",
       R"({"v":"70 km/h","t_r":"2 s","a":"3.9 m/s^2"})"},
  };
  expect_all_solved(kCases);
}

// Message numbers, times of day in Zulu, signal numbers, berths and route
// posts are the message's setting, never values.
TEST(AskMessages, MessageNumbersTimesAndPostsAreTheSetting) {
  const Case kCases[] = {
      {"REQ BRAKING DIST VEH 95KMH DECEL 3.8MS2 // MSG 1177 1520Z", "braking_distance",
       R"({"v":"95 km/h","a":"3.8 m/s^2"})"},
      {"SIG 22 APPROACH SPD 60KMH RXN 1S DECEL 3MS2 -- CALC YELLOW INTERVAL", "yellow_change_interval",
       R"({"v":"60 km/h","t_r":"1 s","a":"3 m/s^2"})"},
      {"REQ SSD 120KMH RXN 2.5S DECEL 3.4MS2 UPGRD 3PCT // RTE 9 KM 44.1", "stopping_sight_distance",
       R"({"v":"120 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":0.03})"},
      {"BERTH 4 // SHIPS ARRIVE 3 PER HR SERVICE RATE 5 PER HR ONE BERTH // REQ MEAN QUEUE LENGTH M/M/1", "mm1_queue",
       R"({"lam":"3 1/h","mu":"5 1/h"})"},
  };
  expect_all_solved(kCases);
}

// Densities, accelerations in g and inertias glued in capitals, the short
// words of densities, heights, objects and lateral accelerations, and a
// count of bays after a "//" (no number of the word before the break).
TEST(AskMessages, MoreUnitsAndShortWordsOfMessages) {
  const Case kCases[] = {
      {"TRIAL 12 // ESTATE CAR 1480KG STOPS FROM 130KMH. MU 0.85, CD 0.33, FRONTAL AREA 2.3M2, AIR DENS 1.22KG/M3. "
       "STOP DIST W/ AERO + ROLLING?",
       "braking_with_air_resistance",
       R"({"m":"1480 kg","v1":"130 km/h","mu":0.85,"C_D":0.33,"A":"2.3 m^2","rho":"1.22 kg/m^3"})"},
      {"BUS 14T IN STEADY TURN, LAT ACCEL 0.25G, CG HT 1.4M, TRACK 2.1M. INNER + OUTER WHEEL LOADS", "lateral_load_transfer",
       R"({"m":"14 t","a_y":"0.25 g","h":"1.4 m","t_w":"2.1 m"})"},
      {"PICKUP 2600KG BRAKING 0.7G. CG HT 0.9M, WB 3.2M, CG 1.4M BEHIND FRONT AXLE. REQ AXLE LOADS + TRANSFER",
       "braking_weight_transfer", R"({"m":"2600 kg","a":"0.7 g","h":"0.9 m","L":"3.2 m","l_f":"1.4 m"})"},
      {"DEPOT YARD // 25 BAYS, NO WAITING. ARR 40 VEH/H, EACH BAY SERVES 2 VEH/H. PROB OF TURN-AWAY", "erlang_b_blocking",
       R"({"c":25,"lam":"40 1/h","mu":"2 1/h"})"},
  };
  expect_all_solved(kCases);
  // An object height read as such leaves the sight distance to ask for,
  // never takes its place.
  ask_test::expect_read("DESK MSG 12 // CREST VC +3PCT TO -2.5PCT. EYE HT 1.08M, OBJ 0.6M. MIN CURVE LENGTH FOR STOPPING "
                        "SIGHT? SSD TO FOLLOW",
                        "crest_curve_length", R"({"g1":0.03,"g2":-0.025,"h1":"1.08 m","h2":"0.6 m"})", "NEEDS_INPUT",
                        "required sight distance");
}

}  // namespace

// A radio log pasted as one line: each bracketed time, with or without the
// call sign of who speaks ("[DISP 16:05]", "[RD-2 04:55]"), opens a turn of
// its own, and none of it is a value or a list.
TEST(AskMessages, BracketedTimesOfALogOpenTurnsOfTheirOwn) {
  const Case kCases[] = {
      {"[DISP 16:05] Quick one, the detour bend: radius 180 m, banked 8%, side friction 0.14. Using the simple e+f "
       "formula, what speed can drivers hold? [16:06] U12: copy, next through there.",
       "simplified_curve_formula", R"({"R":"180 m","e":0.08,"f":0.14})"},
      {"[07:20] Base: truck stop full again. [07:21] U4: copy. [07:22] Base: they have 12 bays, rigs pulling in about "
       "15 an hour, each bay turns over 1.5 an hour, no room to queue. Odds a driver is turned away?",
       "erlang_b_blocking", R"({"lam":"15 1/h","mu":"1.5 1/h","c":12})"},
      {"[Ops 09:30] Four phases, 4 s lost each, critical ratios 0.21, 0.19, 0.14, 0.12. Webster cycle? [BASE 09:31] "
       "copy Ops.",
       "webster_optimum_cycle", R"({"L":"16 s","y":[0.21,0.19,0.14,0.12]})"},
      {"Dock office is down to one clerk. Trucks arrive at random, 12 an hour, and she clears 15 an hour, service "
       "times vary at random. Mean time "
       "in the queue? 11:02 Unit 7: copy, all good.",
       "mm1_queue", R"({"lam":"12 1/h","mu":"15 1/h"})"},
  };
  expect_all_solved(kCases);
}

// A chat's handle ("@anna:") opens a turn as a speaker's name does: a bare
// question in one turn lends its role to the value that opens the next.
TEST(AskMessages, ChatHandlesOpenTurnsOfTheirOwn) {
  const Case kCases[] = {
      {"[09:10] @anna: a lamp post stands 6 m off the inside lane centreline\n[09:11] @raj: radius?\n[09:11] @anna: "
       "300 m. sight distance past it?",
       "sight_distance_from_offset", R"({"R":"300 m","M":"6 m"})"},
      {"[14:02] @mo: doing stopping distance with drag for a 1400 kg car, Cd 0.3, area 2.1 m2, from 110 km/h\n"
       "[14:03] @lee: tyre-road mu?\n[14:03] @mo: 0.7, brake efficiency 100%",
       "braking_with_air_resistance", R"({"m":"1400 kg","v1":"110 km/h","mu":0.7,"C_D":0.3,"A":"2.1 m^2","eta":1.0})"},
  };
  expect_all_solved(kCases);
}

// Call signs glued by a hyphen ("Kilo-6", "Tango-2") name who speaks, as
// "Unit 22" does; the number is no value.
TEST(AskMessages, CallSignsAreNoValues) {
  const Case kCases[] = {
      {"Base, Kilo-6, over. New gate, the reader takes exactly 40 s a truck every time, trucks arrive at random, about "
       "70 an hour. Average wait? Kilo-6 out.",
       "md1_queue", R"({"lam":"70 1/h","mu":"90 1/h"})"},
      {"Tango-2 to Base: bend is 250 m radius on the inside lane and we want 150 m of sight. How far back from the lane "
       "centreline must the fence go? Over.",
       "horizontal_sight_offset", R"({"R":"250 m","S":"150 m"})"},
  };
  expect_all_solved(kCases);
}

// In a thread, a reply that gives a number with no quantity named ("55 -
// they retimed it", "I'd say 130", "-2.5 actually") restates or changes a
// value stated before; which one, only the writer can say, so the reader
// asks rather than answer with the first value. A reply that names its
// quantity is read as any line is.
TEST(AskMessages, ABareNumberInAReplyIsAsked) {
  const char* const asked[] = {
      "Ana: queue at the crossing by shockwaves\nBen: arrivals 800 veh/h at 14 veh/km\nAna: jam 150 veh/km, discharge "
      "1,700 veh/h at 42 veh/km\nBen: red is 40 s\nAna: 48 - they retimed it in May\nBen: longest queue?",
      "Kim: Greenberg fits the bridge, v0 about 30 km/h\nLee: jam density 160 veh/km\nMo: I'd say 130, lots of buses\n"
      "Kim: ok, capacity and the density at it?",
      "Raj: trucks slow from 55 mph to 20 mph before the gate, friction 0.35\nSue: it's downhill there, -2% I think\n"
      "Raj: -2.5 actually, from the survey\nSue: so how many feet to slow?",
  };
  for (const char* q : asked) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q << "\n" << json::write(a);
  }
  const Case kCases[] = {
      {"Kim: Greenberg fits the bridge, v0 about 30 km/h\nLee: jam density 160 veh/km\nKim: thanks, capacity and the "
       "density at it?",
       "greenberg_capacity", R"({"v0":"30 km/h","kj":"160 1/km"})"},
      // an ordinal changes nothing
      {"Role: traffic analyst.\nData: spot speeds (km/h) 52, 58, 61, 49, 66, 57, 63, 55, 60, 54.\nTask: 15th, 50th "
       "and 85th percentile speeds.",
       "spot_speed_percentiles", R"({"speeds":[52,58,61,49,66,57,63,55,60,54]})"},
  };
  expect_all_solved(kCases);
  // The same number said again ("yes 2.5") replaces nothing.
  const json::Value again = ask::ask(
      "Eva: SSD for the new access road, design speed 90 km/h\nJon: reaction time 2.5 s as usual?\nEva: yes 2.5\n"
      "Jon: deceleration 3.4 m/s2. Stopping sight distance?");
  EXPECT_EQ(member(again, "message").find("a later message"), std::string::npos) << json::write(again);
}
