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
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"
#include "units/units.h"

namespace {

// Puts whole written questions through ask::ask and compares the capability, inputs and outcome of
// the JSON answer with tables of expected rows. Each test fills an array of Case rows and a fresh
// Tally, and check runs one row: it compares the capability first, then each value read through
// agree, then the outcome, and adds to the tally. Mismatches are reported as non-fatal failures,
// so one bad row does not hide the rows after it. The sample-question test takes its questions
// from the built-in model and uses its table only to look up what each one should give.
std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  // Text comes back without its JSON quotes, so it can be compared directly with a plain key or
  // with SOLVED. Numbers, lists and objects come back as JSON, which lets the same helper print a
  // whole inputs object in a message. A missing member gives the marker <absent>, which equals
  // neither a capability key nor SOLVED, so a missing outcome counts as not solved instead of
  // crashing the test.
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

using ask_test::si_of;

// Decides whether a value the reader placed is the one a row expects, by the form of the expected
// value. Lists are compared element by element through recursion, expected texts that start with
// an equals sign are compared as text, and the rest goes through si_of and is compared as numbers.
// Because both sides are converted, a row may give 60 mph where the reader answers in another unit
// of speed.
bool agree(const json::Value& read, const json::Value& expected) {
  // Entered when either side is a list, so that a list set against a single value is turned down
  // here and does not reach the number comparison. The interval-queue sample with capacity [110]
  // therefore needs a list of one from the reader, and a bare 110 would not agree.
  if (read.is_array() || expected.is_array()) {
    // The sizes must match before the loop, because the loop runs over the items of read and uses
    // the same index in expected. Without this test a shorter expected list would be read past its
    // end, and a longer one would agree although values were missing from the answer.
    if (!read.is_array() || !expected.is_array() || read.items().size() != expected.items().size()) return false;
    for (size_t k = 0; k < read.items().size(); ++k) {
      // Order counts, and nested lists recurse once more for each level. For the travel times 5 12
      // 20 / 10 6 15 / 18 14 7 the outer lists have three rows each, then each row is compared
      // number by number. A transposed matrix passes the size tests and fails at the second item
      // of the first row, where 10 stands against 12.
      if (!agree(read.items()[k], expected.items()[k])) return false;
    }
    return true;
  }
  // "=A-B 4, B-C 2": a text as written.
  if (expected.is_string() && expected.text().starts_with("=")) {
    // The leading equals sign belongs to the table's notation and is cut off before comparing, so
    // =A matches a read text A. It separates names and road lists from quantities such as 60 mph,
    // which are strings too but must be compared by value. The comparison is exact: a different
    // space, letter case or order of links in a road list makes the two differ.
    return read.is_string() && read.text() == expected.text().substr(1);
  }
  // A plain number in a row and a string with a unit both pass through si_of, so a row may use
  // either form. The same conversion on both sides means that only the quantity matters here, not
  // the unit it happens to be written in.
  const double a = si_of(read), b = si_of(expected);
  // The tolerance is one part in a million of the larger magnitude, which covers constants cut to
  // twelve digits: 300 vph is 300/3600, written as 0.0833333333333. At 26.8224 m/s it allows about
  // 0.000027 m/s. It shrinks with the values, so an expected zero, as in a train starting from 0
  // km/h, is matched only by zero or something vanishingly close to it. The finite tests come
  // first so that NaN or infinity on either side counts as disagreement.
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-6 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

// One row of a table: a question, and what the reader must make of it. The rows are written as
// brace lists in the order of the fields, so a new field belongs at the end, or else every table
// has to change. The pointers refer to string literals, which live as long as the program, so rows
// can be copied or pointed to freely.
struct Case {
  // Passed to the reader exactly as it stands, and repeated in failure messages to identify the
  // row. In the sample-question test it is also the lookup key.
  const char* question;
  // The full key of the capability, compared letter for letter with the one in the answer. It also
  // decides how the inputs are judged, since input names have a meaning only within one
  // capability: L is a lost time for the Webster cycle and a curve length for the crest-curve
  // sight distance.
  const char* key;
  // A JSON object from input name to value, as a raw string so that its quotes need no escapes. A
  // quantity is either a string with its unit or a bare number in SI, while speed lists hold bare
  // numbers in km/h: 45 mph stands as 45 x 1.609344 = 72.42048. Travel times stand in minutes, so
  // a free-flow time of 18 min is 18. An input left out here is one the reader must not fill.
  const char* si;  // every value the question states, in SI (texts as written)
  // True makes a solved outcome a requirement. False lifts only that requirement: if the reader
  // names the row's capability, each value it placed is still compared with the row, which is how
  // the tables say that certain inputs must stay empty.
  bool solved;
};

// Running totals for the rows of one test, filled by check and used for printing or for a closing
// comparison. Each test makes its own, so counts from one table do not run into the next. Nothing
// in it makes a test fail by itself.
struct Tally {
  // The three counts grow stricter in what they ask of a row: own needs the right capability,
  // values also needs each stated input to be present, and solved needs the right capability with
  // a solved outcome. A row can be solved without counting in values, when the answer is complete
  // although a stated input was left out.
  size_t own = 0, values = 0, solved = 0;
  std::string wrong, short_of;
};

// Checks one question: a value read is never other than the one stated.
void check(const Case& c, Tally& t) {
  // The whole path is exercised through the public entry, as a caller would use it. The answer is
  // kept as a value for the rest of the function, because the pointers taken from it below point
  // into it.
  const json::Value a = ask::ask(c.question);
  json::ParseError err;
  // The result is unwrapped without looking at err, so the expectation text of each row has to be
  // valid JSON. A typing slip in a table shows up here, before the answer has been compared with
  // anything.
  const json::Value expected = json::parse(c.si, &err).value();
  // The comparison is by content, as member returns a std::string. An answer that names no
  // capability gives <absent> here and so counts as a different capability, which keeps the input
  // comparison below from running on it.
  const bool own = member(a, "capability") == c.key;
  // Starts from own, so a row read as another capability does not count as having its values, even
  // if some input names happen to be the same in both.
  bool all = own;
  // Inputs are compared only under the expected capability. Under another one a shared name may
  // mean another quantity, and the messages would bury the real cause, which is the wrong
  // capability. Such a row is left to the outcome test at the end, which prints the full answer.
  if (own) {
    // Used below without a null test: an answer that names the expected capability is taken to
    // carry an inputs object, even when the reader placed nothing in it.
    const json::Value* inputs = a.find("inputs");
    // This direction, from the answer to the row, catches values that were invented or misplaced.
    // The loop over the expected members further down goes the other way and notices what was left
    // out. The two are kept apart because a wrong value is a failure, whereas a missing one is
    // only counted.
    for (const json::Member& m : inputs->members()) {
      // A null result means the reader filled an input that the row does not list. That is treated
      // like a wrong value, so a row must name each input that the reader may rightly fill,
      // including one such as deterrence, whose value is a word in the question.
      const json::Value* e = expected.find(m.first);
      if (e == nullptr || !agree(m.second, *e)) {
        t.wrong += "\n  " + std::string(c.question) + ": " + m.first + " = " + json::write(m.second);
        // ADD_FAILURE is non-fatal, so the loop goes on and a question with two swapped values
        // reports both in one run. With an EXPECT on agree alone, the message would show only
        // false and not what was read.
        ADD_FAILURE() << c.question << ": " << m.first << " read as " << json::write(m.second);
      }
    }
    // Tests presence only, as the values were compared above. Once one input is missing, all stays
    // false and the remaining lookups are skipped. A wrongly read input still counts as present
    // here, so the printed number of rows with every value says nothing about correctness; the
    // failures do.
    for (const json::Member& m : expected.members()) all = all && inputs->find(m.first) != nullptr;
  }
  // An answer solved as some other capability is not a success, hence the test on own as well. A
  // question for the minimum curve radius answered in full as a safe speed on a curve counts as
  // unsolved.
  const bool solved = own && member(a, "outcome") == "SOLVED";
  // Adding a bool to a size_t adds 1 for true and 0 for false, so this and the next two lines
  // count rows without branches.
  t.own += own;
  t.values += all;
  t.solved += solved;
  // Records each unsolved row, including those marked as not to be solved, with the capability,
  // inputs and message of the answer. Together these show whether the reader took the wrong topic,
  // missed a value or refused the values it had. Each entry starts with a line break, so the text
  // can be printed straight after a heading and is empty when nothing fell short.
  if (!solved) t.short_of += "\n  " + std::string(c.question) + " -> " + member(a, "capability") + " " +
                             member(a, "inputs") + " " + member(a, "message");
  if (c.solved) {
    // The full answer goes into the message because the fault can lie in the capability, the
    // inputs or the outcome, and the condition alone would not say which.
    EXPECT_TRUE(solved) << c.question << ": " << json::write(a);
  }
}

// A server's time written beside the rate it gives, as a gloss, says the
// rate again: the question is read whole and solved. A time that does not
// agree with the rate leaves the writer to say which holds, and is never
// solved.
TEST(AskQuestions, AServersTimeThatRestatesItsRateIsReadWhole) {
  // In each row the time is 60 minutes divided by the hourly rate: 60/2 = 30, 60/4 = 15 and 60/3 =
  // 20. The rows vary the wording around it, in brackets, after i.e. and in a trailing clause. The
  // expected inputs hold the rate alone, so a reader that placed the time as a further input would
  // fail as well as one that left the question open. The arrival rate stands beside it and must
  // not be taken for the service rate.
  const Case cases[] = {
      {"A depot yard has 8 loading docks and nowhere for trucks to wait. About 14 trucks an hour arrive and each dock "
       "turns over 2 trucks an hour (mean stay 30 minutes). What is the probability a truck finds every dock full?",
       "transport_erlang_b_blocking", R"({"c":8,"lam":"14 1/h","mu":"2 1/h"})", true},
      {"A bike hire stand has c = 6 racks and no queueing: riders arrive at 10 per hour, and the service rate is 4 per "
       "hour per rack (i.e. 15 min on average). How likely is a rider to be turned away?",
       "transport_erlang_b_blocking", R"({"c":6,"lam":"10 1/h","mu":"4 1/h"})", true},
      {"A small car park has 10 bays and no room to wait. Cars arrive at 12 per hour; every bay turns over 3 cars an "
       "hour, each car sitting there around 20 minutes. What share of drivers are turned away?",
       "transport_erlang_b_blocking", R"({"c":10,"lam":"12 1/h","mu":"3 1/h"})", true},
  };
  Tally t;
  for (const Case& c : cases) check(c, t);
  // Each row here is marked as solved, so check has already reported any that is not. This closing
  // comparison gives the whole list of unsolved rows in one message, with what the reader made of
  // each.
  EXPECT_EQ(t.solved, std::size(cases)) << t.short_of;

  // 45 minutes is no stay of a bay that turns over 3 cars an hour.
  const json::Value a = ask::ask(
      "A small car park has 10 bays and no room to wait. Cars arrive at 12 per hour; every bay turns over 3 cars an "
      "hour, with a stay of 45 minutes. What share of drivers are turned away?");
  // The counterpart of the last row above: 3 cars an hour means 60/3 = 20 minutes, while 45
  // minutes would mean about 1.33 cars an hour. Only the outcome is fixed, not the message or the
  // inputs, so the reader is free in how it asks for the missing decision. An answer without an
  // outcome would pass too, since <absent> differs from SOLVED.
  EXPECT_NE(member(a, "outcome"), "SOLVED") << json::write(a);
}

// Two questions per topic in US customary units, written as engineers
// write them, before the reader was taught their numbers and units.
TEST(AskQuestions, UsCustomaryQuestions) {
  // The expected numbers are converted by hand: 60 mph x 0.44704 = 26.8224 m/s, 11.2 ft/s2 x
  // 0.3048 = 3.41376 m/s2, and 30 vpm / 1609.344 = 0.0186411357671 per metre. Commas are a trap of
  // their own: 1,500 veh/hr is one number, while 1,000, 1,500 and 800 is a list of three. When
  // adding a row, convert single speeds to m/s but lists of speeds to km/h, or agree will turn the
  // row down.
  const Case cases[] = {
      {"What is the braking distance for a car at 60 mph decelerating at 11.2 ft/s2?",
       "transport_braking_distance", R"({"v":26.8224,"a":3.41376})", true},
      {"Stopping sight distance for a 55 mph design speed with a 2.5 sec perception-reaction time and 11.2 ft/s^2 deceleration",
       "transport_stopping_sight_distance", R"({"v":24.5872,"t_r":2.5,"a":3.41376})", true},
      {"Minimum curve radius for a design speed of 65 mph with 6 percent superelevation and side friction 0.11",
       "transport_minimum_curve_radius", R"({"v":29.0576,"e":0.06,"f":0.11})", true},
      {"Length of a crest vertical curve between a +3% grade and a -2.5% grade for 570 ft of stopping sight distance",
       "transport_crest_curve_length", R"({"g1":0.03,"g2":-0.025,"S":173.736})", true},
      {"Logit mode shares for drive alone, carpool and bus with utilities -0.4, -1.1 and -1.8",
       "transport_logit_mode_shares", R"({"V":[-0.4,-1.1,-1.8]})", true},
      {"Logit elasticities with utilities -1.2, -0.8 and -2.1, in-vehicle times 20, 35 and 28 min and a time coefficient of -0.04",
       "transport_logit_elasticities", R"({"V":[-1.2,-0.8,-2.1],"x":[20,35,28],"beta":-0.04})", true},
      {"M/M/1 queue at a toll booth with 300 vph arriving and a service rate of 360 vph",
       "transport_mm1_queue", R"({"lam":0.0833333333333,"mu":0.1})", true},
      {"Average wait at a toll plaza with 5 booths, 1,500 veh/hr arriving and 400 veh/hr served per booth",
       "transport_mmc_queue", R"({"c":5,"lam":0.416666666667,"mu":0.111111111111})", true},
      {"Running time of a train between stations 1.5 mi apart with a top speed of 50 mph, acceleration 3 ft/s2 and braking 3.5 ft/s2",
       "transport_train_running_time", R"({"D":2414.016,"v_max":22.352,"a":0.9144,"b":1.0668})", true},
      {"Minimum station headway for a line speed of 45 mph, acceleration 3.3 ft/s^2, braking 3.6 ft/s^2, 500 ft trains and a 30 sec dwell",
       "transport_rail_station_headway", R"({"v":20.1168,"a":1.00584,"b":1.09728,"L_t":152.4,"t_d":30})", true},
      {"Fastest route from A to D on roads [A-B 3, B-D 4, A-C 2, C-D 6] with speeds of 45, 30, 55 and 65 mph",
       "transport_fastest_route",
       R"({"roads":"=A-B 3, B-D 4, A-C 2, C-D 6","speeds":[72.42048,48.28032,88.51392,104.60736],"origin":"=A","destination":"=D"})",
       true},
      {"Travel time skim for roads [A-B 5, B-C 3, A-C 9] at 40, 40 and 60 mph",
       "transport_travel_time_skim", R"({"roads":"=A-B 5, B-C 3, A-C 9","speeds":[64.37376,64.37376,96.56064]})", true},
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
       R"({"base":[[100,200,150],[300,100,250],[50,150,200]],"O":[600,800,500],"D":[550,600,750]})", true},
      {"Gravity model distribution of productions 1,000, 1,500 and 800 and attractions 1,200, 900 and 1,200 with travel times 5 12 20 / 10 6 15 / 18 14 7 min and beta 0.1",
       "transport_gravity_model",
       R"({"O":[1000,1500,800],"D":[1200,900,1200],"costs":[[5,12,20],[10,6,15],[18,14,7]],"beta":0.1})", true},
      {"Capacity of a stop-controlled minor approach crossing a major flow of 1,100 vph with a 6.5 sec critical gap and a 3.3 sec follow-up time",
       "transport_gap_acceptance_capacity", R"({"q":0.305555555556,"t_c":6.5,"t_f":3.3})", true},
      {"Gap acceptance capacity for a major street volume of 750 veh/hr, critical gap 7.1 seconds and follow-up 3.5 seconds",
       "transport_gap_acceptance_capacity", R"({"q":0.208333333333,"t_c":7.1,"t_f":3.5})", true},
      {"Lateral load transfer of a 3,500 lb car cornering at 0.5 g with a center of gravity height of 1.8 ft and a track width of 5.1 ft",
       "transport_lateral_load_transfer", R"({"m":1587.573295,"a_y":4.903325,"h":0.54864,"t_w":1.55448})", true},
      {"Rollover threshold of an SUV with a 5.2 ft track width and a 2.3 ft center of gravity height on a 300 ft radius curve",
       "transport_rollover_threshold", R"({"t_w":1.58496,"h":0.70104,"R":91.44})", true},
      {"Top speed of a 3,300 lb car with 150 hp, drag coefficient 0.30 and frontal area 23 ft^2",
       "transport_top_speed", R"({"m":1496.85482100,"P":111854.980737,"C_D":0.3,"A":2.13676992})", true},
      {"Acceleration distance from 30 mph to 60 mph at 5 ft/s2",
       "transport_acceleration_distance", R"({"v1":13.4112,"v2":26.8224,"a":1.524})", true},
  };
  Tally t;
  // Rows do not depend on one another, so their order in the table carries no meaning and a new
  // one can go anywhere.
  for (const Case& c : cases) check(c, t);
  // A report for the log, not a check: the failures have already been raised row by row. It prints
  // the counts even when everything passes, so a change in the reader that loses an optional value
  // shows up as a lower middle number. The casts can be left out because the counts and std::size
  // are size_t, which matches %zu.
  std::printf("US customary questions: %zu of %zu read as their capability, %zu with every value, %zu solved%s\n",
              t.own, std::size(cases), t.values, t.solved, t.short_of.c_str());
}

// A range ("from 4000 to 2000 veh/h", "100 to 50 km/h", "between +3% and
// -2%") gives its two values to the inputs it describes in its written
// order, the value before first; where the words do not tell which two
// inputs it fills, both stay unplaced. Never the other way round.
TEST(AskQuestions, RangesKeepTheirWrittenOrder) {
  // In a range such as from 4000 to 2000 veh/h the unit stands only after the second number and
  // holds for both, so mu must be 4000 per hour and mu_r 2000 per hour. The same goes for 65 to 40
  // mph, giving v1 = 65 mph and v2 = 40 mph. Signs stay with their own number: -4 % to +3 % gives
  // g1 = -0.04 and g2 = 0.03. Exchanged values still look plausible as numbers, so each row states
  // both ends and check reports each one that is out of place.
  const Case cases[] = {
      {"An incident cuts capacity from 4000 veh/h to 2000 veh/h for 30 min while 3200 veh/h arrive. Longest queue?",
       "transport_bottleneck_queue", R"({"lam":"3200 1/h","mu":"4000 1/h","mu_r":"2000 1/h","t_r":"30 min"})", true},
      {"Queue at a lane closure that cuts the capacity from 4000 to 2000 veh/h for 45 min with an arrival flow of 3000 veh/h",
       "transport_bottleneck_queue", R"({"lam":"3000 1/h","mu":"4000 1/h","mu_r":"2000 1/h","t_r":"45 min"})", true},
      {"Lane closure: capacity drops from 3600 to 1800 vph for 45 min with 2500 vph arriving. Longest queue?",
       "transport_bottleneck_queue", R"({"lam":"2500 1/h","mu":"3600 1/h","mu_r":"1800 1/h","t_r":"45 min"})", true},
      {"Reduced capacity from 4000 to 2000 veh/h for 30 min with 3200 veh/h arriving. Longest queue?",
       "transport_bottleneck_queue", R"({"lam":"3200 1/h","mu":"4000 1/h","mu_r":"2000 1/h","t_r":"30 min"})", true},
      {"Queue after an incident that reduces a normal capacity of 4000 veh/h to 2000 veh/h for 45 min with 3000 veh/h arriving",
       "transport_bottleneck_queue", R"({"lam":"3000 1/h","mu":"4000 1/h","mu_r":"2000 1/h","t_r":"45 min"})", true},
      {"Distance to slow from 100 to 50 km/h with friction 0.35",
       "transport_speed_reduction_distance", R"({"v1":"100 km/h","v2":"50 km/h","f":0.35})", true},
      {"How far does a truck need to slow from 65 to 40 mph on a 2 percent upgrade with f = 0.30?",
       "transport_speed_reduction_distance", R"({"v1":"65 mph","v2":"40 mph","f":0.3,"G":0.02})", true},
      {"Acceleration distance from 30 to 60 mph at 5 ft/s2",
       "transport_acceleration_distance", R"({"v1":"30 mph","v2":"60 mph","a":"5 ft/s^2"})", true},
      {"Braking distance with air resistance from 120 to 40 km/h for a 1500 kg car, friction 0.7, drag coefficient 0.35, frontal area 2.2 m^2",
       "transport_braking_with_air_resistance",
       R"({"m":"1500 kg","v1":"120 km/h","v2":"40 km/h","mu":0.7,"C_D":0.35,"A":"2.2 m^2"})", true},
      {"Crest curve length between +3% and -2% grades for 200 m of sight distance",
       "transport_crest_curve_length", R"({"g1":0.03,"g2":-0.02,"S":"200 m"})", true},
      {"Sag vertical curve length for a -4 % to +3 % grade change and 150 m headlight sight distance",
       "transport_sag_curve_headlight", R"({"g1":-0.04,"g2":0.03,"S":"150 m"})", true},
      {"Greenshields shock wave speed with free-flow speed 100 km/h, jam density 150 veh/km and density from 20 to 100 veh/km",
       "transport_greenshields_shockwave", R"({"vf":"100 km/h","kj":"150 1/km","k1":"20 1/km","k2":"100 1/km"})", true},
      // A change back runs from the reduced capacity to the normal one;
      // the reader does not turn it round.
      {"Capacity restored from 2000 to 4000 veh/h after 30 min with 3200 veh/h arriving. Longest queue?",
       "transport_bottleneck_queue", R"({"lam":"3200 1/h","t_r":"30 min"})", false},
      // Three densities open and words that name them all: which two the
      // range gives is not said.
      {"Greenshields shock wave speed with a free-flow speed of 100 km/h and densities from 20 to 100 veh/km",
       "transport_greenshields_shockwave", R"({"vf":"100 km/h"})", false},
  };
  Tally t;
  // The last two rows test by omission. Their expected inputs leave out mu and mu_r, or k1 and k2,
  // so placing either end of the range there is reported as a value the row does not know. The
  // tally is filled because check needs one, but it is not printed: in this test the row failures
  // are the whole result.
  for (const Case& c : cases) check(c, t);
}

// Every sample question of the model's capabilities but the worked one
// (whose values the worked-question test checks against the worked
// example): each is read as its own capability with the values it states,
// and solved where marked; the others are listed. The table holds each
// question with the values it states; a sample missing from it fails.
TEST(AskQuestions, EverySampleQuestionIsSolvedAsItsCapability) {
  // Single quantities keep the unit of the question, so a row can be compared with its text by
  // eye; lists are bare numbers. Values in g are the exception and are worked out: 0.35 g is 0.35
  // x 9.80665 = 3.4323275 m/s^2, and 0.8 g is 7.84532 m/s^2. Percentages are fractions, so a -2 %
  // grade is -0.02. Rows are found by question, so their order is free, but changing a sample in
  // the model means changing its text here too.
  const Case cases[] = {
      {"How far does a car travelling at 60 mph need to stop when it brakes at 0.35 g?",
       "transport_braking_distance", R"({"v":"60 mph","a":"3.4323275 m/s^2"})", true},
      {"Stopping distance and braking time from 25 m/s with a deceleration of 5 m/s^2",
       "transport_braking_distance", R"({"v":"25 m/s","a":"5 m/s^2"})", true},
      {"Distance to slow from 100 km/h to 50 km/h with friction 0.35 on a -2 % grade",
       "transport_speed_reduction_distance", R"({"v1":"100 km/h","v2":"50 km/h","f":0.35,"G":-0.02})", true},
      {"Slowing distance from 25 m/s to 10 m/s with friction coefficient 0.5",
       "transport_speed_reduction_distance", R"({"v1":"25 m/s","v2":"10 m/s","f":0.5})", true},
      {"Impact speed with an obstacle 45 m ahead when driving at 25 m/s, with a 1.5 s reaction time and friction 0.7",
       "transport_impact_speed", R"({"v":"25 m/s","D":"45 m","t_r":"1.5 s","f":0.7})", true},
      {"Collision speed if a driver at 80 km/h sees a stopped car 50 m away, reacts in 1 s and brakes with friction 0.65",
       "transport_impact_speed", R"({"v":"80 km/h","D":"50 m","t_r":"1 s","f":0.65})", true},
      {"How fast was a car going if it left skid marks 42 m long on wet asphalt with friction 0.5?",
       "transport_skid_speed", R"({"d":"42 m","f":0.5})", true},
      {"Estimate the initial speed from a 25 m skid with friction 0.6 on a +4 % grade",
       "transport_skid_speed", R"({"d":"25 m","f":0.6,"G":0.04})", true},
      {"SSD at 80 km/h with 2.5 s perception-reaction time and friction 0.35 on a 3 % grade",
       "transport_stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.5 s","f":0.35,"G":0.03})", true},
      {"Stopping sight distance at 60 mph with a 1.5 s reaction time and a deceleration of 11.2 ft/s^2",
       "transport_stopping_sight_distance", R"({"v":"60 mph","t_r":"1.5 s","a":"11.2 ft/s^2"})", true},
      {"Theoretical stopping distance of a 1.2 t car braking from 200 km/h with tyre friction 0.9, drag coefficient 0.3 and frontal area 2 m^2",
       "transport_braking_with_air_resistance", R"({"m":"1.2 t","v1":"200 km/h","mu":0.9,"C_D":0.3,"A":"2 m^2"})", true},
      {"Braking distance with aerodynamic drag from 33 m/s for a 1500 kg car with tyre friction 0.8, drag coefficient 0.32 and frontal area 2.2 m^2",
       "transport_braking_with_air_resistance", R"({"v1":"33 m/s","m":"1500 kg","mu":0.8,"C_D":0.32,"A":"2.2 m^2"})", true},
      {"Clothoid coordinates at 40 m along the spiral for spiral length 100 m and curve radius 500 m",
       "transport_clothoid_coordinates", R"({"s":"40 m","L_s":"100 m","R":"500 m"})", true},
      {"Spiral curve coordinates for a 60 m spiral into a curve of radius 250 m",
       "transport_clothoid_coordinates", R"({"L_s":"60 m","R":"250 m"})", true},
      {"Curve radius by the simplified formula for a design speed of 80 km/h with 8 % superelevation and side friction 0.14",
       "transport_simplified_curve_formula", R"({"v":"80 km/h","e":0.08,"f":0.14})", true},
      {"Design speed by the simplified formula for a 250 m curve radius with superelevation 0.06 and side friction 0.15",
       "transport_simplified_curve_formula", R"({"R":"250 m","e":0.06,"f":0.15})", true},
      {"Horizontal sightline offset for a sight distance of 130 m on a curve whose radius is 250 m",
       "transport_horizontal_sight_offset", R"({"S":"130 m","R":"250 m"})", true},
      {"Sightline offset to clear inside a curve of radius 400 m for 200 m sight distance",
       "transport_horizontal_sight_offset", R"({"R":"400 m","S":"200 m"})", true},
      {"Safe speed on a 150 m radius horizontal curve with 8 % superelevation and side friction 0.15",
       "transport_curve_safe_speed", R"({"R":"150 m","e":0.08,"f":0.15})", true},
      {"Maximum safe speed on a 500 m radius curve with superelevation 0.04 and side friction 0.1",
       "transport_curve_safe_speed", R"({"R":"500 m","e":0.04,"f":0.1})", true},
      {"Minimum crest vertical curve length between a +4 % grade and a -3 % grade for 250 m sight distance",
       "transport_crest_curve_length", R"({"g1":0.04,"g2":-0.03,"S":"250 m"})", true},
      {"Crest vertical curve length with grades 0.02 and -0.025 and a sight distance of 120 m",
       "transport_crest_curve_length", R"({"g1":0.02,"g2":-0.025,"S":"120 m"})", true},
      {"Minimum radius of a horizontal curve for 80 km/h with e = 6 % and f = 0.14",
       "transport_minimum_curve_radius", R"({"v":"80 km/h","e":0.06,"f":0.14})", true},
      {"Minimum curve radius at a design speed of 25 m/s with 6 % superelevation and side friction 0.15",
       "transport_minimum_curve_radius", R"({"v":"25 m/s","e":0.06,"f":0.15})", true},
      {"Passing sight distance for an average speed of 100 km/h, a speed difference of 15 km/h, 0.64 m/s^2 acceleration, 4.3 s initial manoeuvre time, 10.4 s in the left lane and 75 m clearance",
       "transport_passing_sight_distance", R"({"v":"100 km/h","m_diff":"15 km/h","a":"0.64 m/s^2","t1":"4.3 s","t2":"10.4 s","d3":"75 m"})", true},
      {"Overtaking sight distance on a two-lane road at 70 km/h with a speed difference of 15 km/h, acceleration 0.6 m/s^2, initial manoeuvre time 4 s, 9 s in the left lane and clearance 60 m",
       "transport_passing_sight_distance", R"({"v":"70 km/h","m_diff":"15 km/h","a":"0.6 m/s^2","t1":"4 s","t2":"9 s","d3":"60 m"})", true},
      {"Sag vertical curve length for a -4 % to +3 % grade change and 150 m headlight sight distance",
       "transport_sag_curve_headlight", R"({"g1":-0.04,"g2":0.03,"S":"150 m"})", true},
      {"Sag curve length with entering grade -0.02, leaving grade 0.03 and 200 m headlight sight distance",
       "transport_sag_curve_headlight", R"({"g1":-0.02,"g2":0.03,"S":"200 m"})", true},
      {"What side friction factor does a car at 100 km/h need on a 400 m curve with 6 % superelevation?",
       "transport_side_friction_demand", R"({"v":"100 km/h","R":"400 m","e":0.06})", true},
      {"Required side friction on a curve of 200 m radius at 70 km/h with 5 % superelevation",
       "transport_side_friction_demand", R"({"R":"200 m","v":"70 km/h","e":0.05})", true},
      {"Available sight distance with an obstruction offset of 6 m on a curve of radius 250 m",
       "transport_sight_distance_from_offset", R"({"R":"250 m","M":"6 m"})", true},
      {"Sight distance around a curve of radius 500 m with an obstruction offset of 12 m",
       "transport_sight_distance_from_offset", R"({"R":"500 m","M":"12 m"})", true},
      {"Available sight distance over a crest curve 200 m long between +4 % and -2 % grades",
       "transport_crest_curve_sight_distance", R"({"L":"200 m","g1":0.04,"g2":-0.02})", true},
      {"Sight distance available over a crest vertical curve of length 150 m with grades 0.02 and -0.03",
       "transport_crest_curve_sight_distance", R"({"L":"150 m","g1":0.02,"g2":-0.03})", true},
      {"Superelevation rate needed for 80 km/h on a 300 m radius curve with side friction 0.14",
       "transport_superelevation_required", R"({"v":"80 km/h","R":"300 m","f":0.14})", true},
      {"Required superelevation of a 600 m curve at a design speed of 30 m/s with side friction 0.12",
       "transport_superelevation_required", R"({"R":"600 m","v":"30 m/s","f":0.12})", true},
      {"Direct and cross elasticities of logit mode shares with utilities -1.0, -1.4 and -0.7, travel times 25, 40 and 15 min and time coefficient -0.05",
       "transport_logit_elasticities", R"({"V":[-1.0,-1.4,-0.7],"x":[25,40,15],"beta":-0.05})", true},
      {"Direct and cross elasticities with respect to cost for utilities -0.9, -1.3 and -1.6, costs of 4, 2.5 and 3 and a cost coefficient of -0.3",
       "transport_logit_elasticities", R"({"V":[-0.9,-1.3,-1.6],"x":[4,2.5,3],"beta":-0.3})", true},
      {"Logit probabilities from the attributes 30 2.5 5 / 45 1.5 8 / 60 0.8 10 with coefficients -0.04, -0.3 and -0.1",
       "transport_logit_from_attributes", R"({"X":[[30,2.5,5],[45,1.5,8],[60,0.8,10]],"beta":[-0.04,-0.3,-0.1]})", true},
      {"Logit probabilities from mode attributes [[20, 3], [35, 1.5]] and coefficients [-0.05, -0.4]",
       "transport_logit_from_attributes", R"({"X":[[20,3],[35,1.5]],"beta":[-0.05,-0.4]})", true},
      {"Multinomial logit probabilities with utilities -0.5, -1.0 and -1.5",
       "transport_logit_mode_shares", R"({"V":[-0.5,-1.0,-1.5]})", true},
      {"Logit mode shares with utilities -0.2, -0.9, -1.4 and -2.0",
       "transport_logit_mode_shares", R"({"V":[-0.2,-0.9,-1.4,-2.0]})", true},
      {"Nested logit probabilities with utilities -0.5, -1.2 and -1.0, nests 1, 2 and 2 and nest parameters [1.0, 0.6]",
       "transport_nested_logit", R"({"V":[-0.5,-1.2,-1.0],"nest":[1,2,2],"lam":[1.0,0.6]})", true},
      {"Choice probabilities of a nested logit model with utilities [-0.3, -1.1, -0.9, -1.5], nests [1, 2, 2, 2] and dissimilarities [1.0, 0.5]",
       "transport_nested_logit", R"({"V":[-0.3,-1.1,-0.9,-1.5],"nest":[1,2,2,2],"lam":[1.0,0.5]})", true},
      {"Consumer surplus change from the logsum when utilities go from -1.2, -1.0 and -2.1 to -1.2, -0.6 and -2.1 with a cost coefficient of -0.25",
       "transport_logsum_user_benefit", R"({"V0":[-1.2,-1.0,-2.1],"V1":[-1.2,-0.6,-2.1],"beta_cost":-0.25})", true},
      {"User benefit per trip by the logit logsum with utilities before [-1.2, -0.8, -2.1], utilities after [-1.2, -0.5, -1.6] and a cost coefficient of -0.3",
       "transport_logsum_user_benefit", R"({"V0":[-1.2,-0.8,-2.1],"V1":[-1.2,-0.5,-1.6],"beta_cost":-0.3})", true},
      {"Probability that a parking lot with 80 spaces is full for an arrival rate of 40 cars per hour and a service rate of 0.5 per hour",
       "transport_erlang_b_blocking", R"({"c":80,"lam":"40 1/h","mu":"0.5 1/h"})", true},
      {"Erlang B blocking probability for 10 servers with an arrival rate of 25 per hour and a service rate of 3 per hour",
       "transport_erlang_b_blocking", R"({"c":10,"lam":"25 1/h","mu":"3 1/h"})", true},
      {"Mean waiting time in a FIFO queue for arrivals at 0, 3, 4 and 10 s with service times 5, 5, 5 and 5 s",
       "transport_fifo_queue_simulation", R"({"arrivals":[0,3,4,10],"service":[5,5,5,5]})", true},
      {"First-come-first-served queue simulation with 2 servers for arrivals at 0, 2, 3, 7 and 9 s and service times 6, 5, 4, 6 and 3 s",
       "transport_fifo_queue_simulation", R"({"c":2,"arrivals":[0,2,3,7,9],"service":[6,5,4,6,3]})", true},
      {"Mean waiting time at a toll plaza with 4 servers, an arrival rate of 1200 veh/h and a service rate of 400 veh/h per booth",
       "transport_mmc_queue", R"({"c":4,"lam":"1200 1/h","mu":"400 1/h"})", true},
      {"Erlang C probability that an arrival waits, for an arrival rate of 500 veh/h, a service rate of 200 veh/h and 3 servers",
       "transport_mmc_queue", R"({"c":3,"lam":"500 1/h","mu":"200 1/h"})", true},
      {"Waiting time at a gate with constant service time, an arrival rate of 300 veh/h and a service rate of 400 veh/h",
       "transport_md1_queue", R"({"lam":"300 1/h","mu":"400 1/h"})", true},
      {"Mean waiting time of a single server with deterministic service, an arrival rate of 250 veh/h and a service rate of 300 veh/h",
       "transport_md1_queue", R"({"lam":"250 1/h","mu":"300 1/h"})", true},
      {"Queue at a toll booth with an arrival rate of 300 veh/h and a service rate of 360 veh/h",
       "transport_mm1_queue", R"({"lam":"300 1/h","mu":"360 1/h"})", true},
      {"Waiting time and utilisation of a single-server random queue with an arrival rate of 120 per hour and a service rate of 150 per hour",
       "transport_mm1_queue", R"({"lam":"120 1/h","mu":"150 1/h"})", true},
      {"Minimum headway of trains at a metro stop with 45 s dwell, 120 m trains, 70 km/h line speed, acceleration 1.1 m/s^2 and braking 1.2 m/s^2",
       "transport_rail_station_headway", R"({"t_d":"45 s","L_t":"120 m","v":"70 km/h","a":"1.1 m/s^2","b":"1.2 m/s^2"})", true},
      {"Minimum station headway with moving block for 200 m trains, a 40 s dwell, 90 km/h line speed, acceleration 0.9 m/s^2 and braking rate 1.0 m/s^2",
       "transport_rail_station_headway", R"({"L_t":"200 m","t_d":"40 s","v":"90 km/h","a":"0.9 m/s^2","b":"1.0 m/s^2"})", true},
      {"Time for a train between stations 2.4 km apart with a top speed of 100 km/h, accelerating at 0.8 m/s^2 and braking at 1 m/s^2",
       "transport_train_running_time", R"({"D":"2.4 km","v_max":"100 km/h","a":"0.8 m/s^2","b":"1 m/s^2"})", true},
      {"Running time over 900 m with a line speed of 60 km/h, acceleration 1.2 m/s^2 and braking 1.2 m/s^2",
       "transport_train_running_time", R"({"D":"900 m","v_max":"60 km/h","a":"1.2 m/s^2","b":"1.2 m/s^2"})", true},
      {"Time for a 500 t train to accelerate from 0 to 120 km/h with 200 kN starting effort, 5 MW at the rim and Davis coefficients A 6 kN, B 180 N*s/m and C 10 kg/m",
       "transport_train_acceleration", R"({"m":"500 t","v1":"0 km/h","v2":"120 km/h","F_max":"200 kN","P":"5 MW","A":"6 kN","B":"180 N*s/m","C":"10 kg/m"})", true},
      {"Train acceleration distance for a 400 t train from 20 to 100 km/h with 150 kN tractive effort, 4 MW power and Davis resistance A 6 kN, B 180 N*s/m and C 10.4 kg/m",
       "transport_train_acceleration", R"({"m":"400 t","v1":"20 km/h","v2":"100 km/h","F_max":"150 kN","P":"4 MW","A":"6 kN","B":"180 N*s/m","C":"10.4 kg/m"})", true},
      {"Braking distance of a 600 t freight train from 100 km/h with 400 kN brake force and Davis coefficients A 8 kN, B 200 N*s/m and C 12 kg/m",
       "transport_train_braking_distance", R"({"m":"600 t","v1":"100 km/h","F_b":"400 kN","A":"8 kN","B":"200 N*s/m","C":"12 kg/m"})", true},
      {"Braking distance of a 400 t train from 120 km/h with 320 kN brake force, Davis A 6 kN, B 180 N*s/m and C 10.368 kg/m on a -1 % grade",
       "transport_train_braking_distance", R"({"m":"400 t","v1":"120 km/h","F_b":"320 kN","A":"6 kN","B":"180 N*s/m","C":"10.368 kg/m","G":-0.01})", true},
      {"Fastest route from A to D over roads [A-B 4, B-D 5, A-C 2.5, C-D 8] with speeds 60, 50, 40 and 80 km/h",
       "transport_fastest_route", R"({"roads":"=A-B 4, B-D 5, A-C 2.5, C-D 8","speeds":[60,50,40,80],"origin":"=A","destination":"=D"})", true},
      {"Shortest travel time route from A to E on roads [A-B 3, B-E 6, A-C 2, C-E 9, B-C 1] at 50, 70, 40, 90 and 30 km/h",
       "transport_fastest_route", R"({"roads":"=A-B 3, B-E 6, A-C 2, C-E 9, B-C 1","speeds":[50,70,40,90,30],"origin":"=A","destination":"=E"})", true},
      {"Zone-to-zone travel time matrix of roads [A-B 4, B-C 3, A-C 8] with speeds 60, 40 and 90 km/h",
       "transport_travel_time_skim", R"({"roads":"=A-B 4, B-C 3, A-C 8","speeds":[60,40,90]})", true},
      {"Skim matrix of travel times between all places of roads [A-B 2, B-C 2, C-D 2, A-D 7] at speeds 30, 30, 30 and 80 km/h",
       "transport_travel_time_skim", R"({"roads":"=A-B 2, B-C 2, C-D 2, A-D 7","speeds":[30,30,30,80]})", true},
      {"Fit the Greenberg model to speeds 80, 62, 45, 30 and 18 km/h at densities 20, 38, 60, 85 and 110 veh/km",
       "transport_greenberg_fit", R"({"speeds":[80,62,45,30,18],"densities":[20,38,60,85,110]})", true},
      {"Greenberg regression of speeds [75, 60, 44, 31] on densities [22, 40, 62, 90]",
       "transport_greenberg_fit", R"({"speeds":[75,60,44,31],"densities":[22,40,62,90]})", true},
      {"Fit the Greenshields model to speeds 85, 70, 52, 35 and 20 km/h at densities 15, 35, 55, 78 and 100 veh/km",
       "transport_greenshields_fit", R"({"speeds":[85,70,52,35,20],"densities":[15,35,55,78,100]})", true},
      {"Greenshields regression of space-mean speeds [88, 72, 55, 37] on densities [12, 30, 52, 75]",
       "transport_greenshields_fit", R"({"speeds":[88,72,55,37],"densities":[12,30,52,75]})", true},
      {"Fit the exponential Underwood model to speeds 90, 71, 54, 40 and 29 km/h at densities 10, 25, 42, 60 and 78 veh/km",
       "transport_underwood_fit", R"({"speeds":[90,71,54,40,29],"densities":[10,25,42,60,78]})", true},
      {"Underwood regression of speeds [92, 70, 50, 36] on densities [8, 26, 48, 70]",
       "transport_underwood_fit", R"({"speeds":[92,70,50,36],"densities":[8,26,48,70]})", true},
      {"Greenberg capacity with optimum speed 35 km/h and jam density 120 veh/km",
       "transport_greenberg_capacity", R"({"v0":"35 km/h","kj":"120 1/km"})", true},
      {"Density at capacity in the Greenberg model for an optimum speed of 28 km/h and a jam density of 150 veh/km",
       "transport_greenberg_capacity", R"({"v0":"28 km/h","kj":"150 1/km"})", true},
      {"Capacity of a Greenshields stream with free-flow speed 90 km/h and jam density 130 veh/km",
       "transport_greenshields_capacity", R"({"vf":"90 km/h","kj":"130 1/km"})", true},
      {"Speed and density at capacity of a Greenshields stream with free-flow speed 110 km/h and jam density 125 veh/km",
       "transport_greenshields_capacity", R"({"vf":"110 km/h","kj":"125 1/km"})", true},
      {"Greenshields states at a flow of 1500 veh/h in a stream with free-flow speed 95 km/h and jam density 120 veh/km",
       "transport_greenshields_speed_at_flow", R"({"q":"1500 1/h","vf":"95 km/h","kj":"120 1/km"})", true},
      {"Greenshields states at a flow of 1800 veh/h with a free-flow speed of 100 km/h and a jam density of 110 veh/km",
       "transport_greenshields_speed_at_flow", R"({"q":"1800 1/h","vf":"100 km/h","kj":"110 1/km"})", true},
      {"Probability of a headway longer than 6 s in a stream of 900 veh/h",
       "transport_headway_probability", R"({"h":"6 s","q":"900 1/h"})", true},
      {"Negative exponential probability of a headway of at least 4 s at 1200 veh/h with a minimum headway of 1 s",
       "transport_headway_probability", R"({"h":"4 s","q":"1200 1/h","tau":"1 s"})", true},
      {"Poisson probability of 3 arrivals in 20 s at 540 veh/h",
       "transport_poisson_arrivals", R"({"n":3,"t":"20 s","q":"540 1/h"})", true},
      {"Poisson probability of 4 vehicle arrivals in 60 s at a flow of 300 veh/h",
       "transport_poisson_arrivals", R"({"n":4,"t":"60 s","q":"300 1/h"})", true},
      {"Queue after an incident that reduces a normal capacity of 4000 veh/h to a reduced capacity of 2000 veh/h for 45 min with an arrival flow of 3000 veh/h",
       "transport_bottleneck_queue", R"({"mu":"4000 1/h","mu_r":"2000 1/h","t_r":"45 min","lam":"3000 1/h"})", true},
      {"Total delay at a lane closure that reduces a normal capacity of 3600 veh/h to a reduced capacity of 1800 veh/h for 30 min with an arrival flow of 2500 veh/h",
       "transport_bottleneck_queue", R"({"mu":"3600 1/h","mu_r":"1800 1/h","t_r":"30 min","lam":"2500 1/h"})", true},
      {"Queue at the end of each interval for arrival counts 90, 120, 140, 110 and 80 and capacities 100, 100, 100, 100 and 100",
       "transport_interval_queue", R"({"arrivals":[90,120,140,110,80],"capacity":[100,100,100,100,100]})", true},
      {"Queue from counts per interval of 80, 130, 150 and 70 veh with capacity [110]",
       "transport_interval_queue", R"({"arrivals":[80,130,150,70],"capacity":[110]})", true},
      {"Speed of the shock wave between an upstream flow of 1500 veh/h at 20 veh/km and a downstream flow of 400 veh/h at 100 veh/km",
       "transport_shockwave_speed", R"({"q1":"1500 1/h","k1":"20 1/km","q2":"400 1/h","k2":"100 1/km"})", true},
      {"Shock wave speed between 1800 veh/h at 30 veh/km and 1000 veh/h at 110 veh/km",
       "transport_shockwave_speed", R"({"q1":"1800 1/h","k1":"30 1/km","q2":"1000 1/h","k2":"110 1/km"})", true},
      {"Shock wave speed in a Greenshields stream between 20 and 100 veh/km with free-flow speed 90 km/h and jam density 130 veh/km",
       "transport_greenshields_shockwave", R"({"k1":"20 1/km","k2":"100 1/km","vf":"90 km/h","kj":"130 1/km"})", true},
      {"Greenshields shock wave speed with free-flow speed 100 km/h, jam density 120 veh/km, upstream density 25 veh/km and downstream density 95 veh/km",
       "transport_greenshields_shockwave", R"({"vf":"100 km/h","kj":"120 1/km","k1":"25 1/km","k2":"95 1/km"})", true},
      {"Buffer index and planning time index of a commute with travel times 22, 25, 24, 30, 27, 23, 35 and 26 min and a free-flow time of 18 min",
       "transport_travel_time_reliability", R"({"times":[22,25,24,30,27,23,35,26],"t_free":18})", true},
      {"Travel time index from observed travel times [31, 28, 40, 33, 29] min and a free-flow time of 20 min",
       "transport_travel_time_reliability", R"({"times":[31,28,40,33,29],"t_free":20})", true},
      {"Underwood capacity with free-flow speed 110 km/h and optimum density 40 veh/km",
       "transport_underwood_capacity", R"({"vf":"110 km/h","k0":"40 1/km"})", true},
      {"Speed at capacity in the Underwood model with free-flow speed 100 km/h and optimum density 45 veh/km",
       "transport_underwood_capacity", R"({"vf":"100 km/h","k0":"45 1/km"})", true},
      {"Split the green of a 100 s cycle with 12 s lost time among phases with critical flow ratios 0.35, 0.2 and 0.15",
       "transport_signal_green_splits", R"({"C":"100 s","L":"12 s","y":[0.35,0.2,0.15]})", true},
      {"Effective green of each phase by equal degree of saturation for a 90 s cycle, 10 s lost time and flow ratios 0.3, 0.25 and 0.2",
       "transport_signal_green_splits", R"({"C":"90 s","L":"10 s","y":[0.3,0.25,0.2]})", true},
      {"Optimum signal cycle length for lost time 10 s and critical flow ratios 0.25, 0.2 and 0.2",
       "transport_webster_optimum_cycle", R"({"L":"10 s","y":[0.25,0.2,0.2]})", true},
      {"Webster cycle length for 15 s lost time and critical flow ratios 0.28, 0.22 and 0.18",
       "transport_webster_optimum_cycle", R"({"L":"15 s","y":[0.28,0.22,0.18]})", true},
      {"Queue and average delay at a signal with an arrival flow of 500 veh/h, 1800 veh/h saturation flow, 35 s red and 25 s green",
       "transport_signal_queue_uniform_delay", R"({"lam":"500 1/h","s":"1800 1/h","r":"35 s","g":"25 s"})", true},
      {"Deterministic queue at a traffic light with an arrival flow of 700 veh/h, saturation flow 1900 veh/h, an effective red of 45 s and an effective green of 35 s",
       "transport_signal_queue_uniform_delay", R"({"lam":"700 1/h","s":"1900 1/h","r":"45 s","g":"35 s"})", true},
      {"Queue at a red light by shock wave analysis with an arrival flow of 900 veh/h at 18 veh/km, jam density 150 veh/km, saturation flow 1800 veh/h at 55 veh/km and a 45 s red time",
       "transport_signal_queue_shockwave", R"({"q_a":"900 1/h","k_a":"18 1/km","k_j":"150 1/km","q_s":"1800 1/h","k_s":"55 1/km","r":"45 s"})", true},
      {"Shockwave queue at a signal with arrival flow 1200 veh/h at 25 veh/km, jam density 140 veh/km, discharge at 1800 veh/h and 60 veh/km and a red time of 40 s",
       "transport_signal_queue_shockwave", R"({"r":"40 s","q_a":"1200 1/h","k_a":"25 1/km","k_j":"140 1/km","q_s":"1800 1/h","k_s":"60 1/km"})", true},
      {"Yellow time for an approach speed of 60 km/h with a 1 s reaction time and 3 m/s^2 deceleration on a -2 % grade",
       "transport_yellow_change_interval", R"({"v":"60 km/h","t_r":"1 s","a":"3 m/s^2","G":-0.02})", true},
      {"Amber interval at 45 mph with 1 s reaction time and a deceleration of 10 ft/s^2",
       "transport_yellow_change_interval", R"({"v":"45 mph","t_r":"1 s","a":"10 ft/s^2"})", true},
      {"85th percentile speed of spot speeds 56, 62, 48, 71, 59, 66 and 53 km/h",
       "transport_spot_speed_percentiles", R"({"speeds":[56,62,48,71,59,66,53]})", true},
      {"Median and 15th percentile of observed speeds [45, 52, 60, 49, 57, 63, 51] km/h",
       "transport_spot_speed_percentiles", R"({"speeds":[45,52,60,49,57,63,51]})", true},
      {"Space mean speed of spot speeds 60, 72 and 55 km/h",
       "transport_time_and_space_mean_speed", R"({"speeds":[60,72,55]})", true},
      {"Time mean speed and its standard deviation for spot speeds 64, 58, 71, 66 and 60 km/h",
       "transport_time_and_space_mean_speed", R"({"speeds":[64,58,71,66,60]})", true},
      {"Assign trips to shortest paths on the network [A-B 5, B-C 4, A-C 11] with demands [A-C 600, B-C 200] and give link flows",
       "transport_all_or_nothing_assignment", R"({"network":"=A-B 5, B-C 4, A-C 11","od":"=A-C 600, B-C 200"})", true},
      {"All-or-nothing assignment on links [A-B 4, B-D 6, A-C 5, C-D 4] with trips [A-D 900, B-D 300]",
       "transport_all_or_nothing_assignment", R"({"network":"=A-B 4, B-D 6, A-C 5, C-D 4","od":"=A-D 900, B-D 300"})", true},
      {"Trip matrix of a doubly constrained gravity model with productions 1000, 1500 and 800, attractions 1200, 900 and 1200, travel times 5 12 20 / 10 6 15 / 18 14 7 min and beta 0.1",
       "transport_gravity_model", R"({"O":[1000,1500,800],"D":[1200,900,1200],"costs":[[5,12,20],[10,6,15],[18,14,7]],"beta":0.1})", true},
      {"Trip matrix of a gravity model with an exponential deterrence function of beta 0.12 for productions [400, 600], attractions [500, 500] and costs [[4, 9], [8, 5]]",
       "transport_gravity_model", R"({"beta":0.12,"O":[400,600],"D":[500,500],"costs":[[4,9],[8,5]],"deterrence":"=exponential"})", true},
      {"Furness balancing of the base-year trip matrix 100 200 150 / 300 100 250 / 50 150 200 to productions 600, 800 and 500 and attractions 550, 600 and 750",
       "transport_furness_balancing", R"({"base":[[100,200,150],[300,100,250],[50,150,200]],"O":[600,800,500],"D":[550,600,750]})", true},
      {"Balanced trip matrix by Furness iteration of the origin-destination matrix [[60, 40], [30, 70]] to row totals [120, 110] and column totals [100, 130]",
       "transport_furness_balancing", R"({"base":[[60,40],[30,70]],"O":[120,110],"D":[100,130]})", true},
      {"Trip generation regression with zonal predictors [[120, 300], [250, 420], [400, 380], [180, 600], [520, 700]], observed trips [1450, 2300, 3100, 2050, 4200] and a new zone [350, 500]",
       "transport_trip_generation_regression", R"({"y":[1450,2300,3100,2050,4200],"X":[[120,300],[250,420],[400,380],[180,600],[520,700]],"x_new":[350,500]})", true},
      {"Multiple linear regression of trips [900, 1400, 2000, 1100] on households and jobs [[100, 250], [180, 300], [260, 420], [140, 200]]",
       "transport_trip_generation_regression", R"({"y":[900,1400,2000,1100],"X":[[100,250],[180,300],[260,420],[140,200]]})", true},
      {"Minor stream capacity with a major flow of 600 veh/h with critical gap 6 s and follow-up time 3.2 s",
       "transport_gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"6 s","t_f":"3.2 s"})", true},
      {"Minor stream capacity by gap acceptance (Siegloch) for a major flow of 900 veh/h, critical gap 6.2 s and follow-up time 3.1 s",
       "transport_gap_acceptance_capacity", R"({"q":"900 1/h","t_c":"6.2 s","t_f":"3.1 s","model":"=siegloch"})", true},
      {"Load transfer to the outer wheels in a 0.5 g turn for a 1.8 t vehicle with centre of gravity height 0.7 m and track width 1.6 m",
       "transport_lateral_load_transfer", R"({"a_y":"4.903325 m/s^2","m":"1.8 t","h":"0.7 m","t_w":"1.6 m"})", true},
      {"Wheel loads of a 1400 kg car in a steady turn at 5 m/s^2 lateral acceleration with a 0.5 m centre of gravity height and 1.5 m track width",
       "transport_lateral_load_transfer", R"({"m":"1400 kg","a_y":"5 m/s^2","h":"0.5 m","t_w":"1.5 m"})", true},
      {"Front and rear axle loads when a 1.3 t car brakes at 0.8 g with centre of gravity height 0.5 m, wheelbase 2.6 m and front axle distance 1.1 m",
       "transport_braking_weight_transfer", R"({"m":"1.3 t","a":"7.84532 m/s^2","h":"0.5 m","L":"2.6 m","l_f":"1.1 m"})", true},
      {"Ideal brake proportioning of a 1600 kg car decelerating at 6 m/s^2 with a 0.55 m centre of gravity height, 2.8 m wheelbase and front axle distance 1.3 m",
       "transport_braking_weight_transfer", R"({"m":"1600 kg","a":"6 m/s^2","h":"0.55 m","L":"2.8 m","l_f":"1.3 m"})", true},
      {"Body bounce and wheel hop frequencies of a suspension with 350 kg sprung mass, 40 kg unsprung mass, 30 kN/m springs and 190 kN/m tyre stiffness",
       "transport_quarter_car_frequencies", R"({"m_s":"350 kg","m_u":"40 kg","k_s":"30 kN/m","k_t":"190 kN/m"})", true},
      {"Natural frequencies of the quarter-car model with sprung mass 420 kg, unsprung mass 50 kg, spring stiffness 28000 N/m and tyre stiffness 210000 N/m",
       "transport_quarter_car_frequencies", R"({"m_s":"420 kg","m_u":"50 kg","k_s":"28000 N/m","k_t":"210000 N/m"})", true},
      {"Ride transmissibility of a quarter car at 2 Hz road input with sprung mass 400 kg, unsprung mass 45 kg, spring stiffness 25 kN/m, damping 1.8 kN*s/m and tyre stiffness 200 kN/m",
       "transport_quarter_car_transmissibility", R"({"f":"2 Hz","m_s":"400 kg","m_u":"45 kg","k_s":"25 kN/m","c_s":"1.8 kN*s/m","k_t":"200 kN/m"})", true},
      {"Body transmissibility of a quarter car at 1.3 Hz for sprung mass 380 kg, unsprung mass 42 kg, spring stiffness 22000 N/m, damping coefficient 1500 N*s/m and tyre stiffness 180000 N/m",
       "transport_quarter_car_transmissibility", R"({"f":"1.3 Hz","m_s":"380 kg","m_u":"42 kg","k_s":"22000 N/m","c_s":"1500 N*s/m","k_t":"180000 N/m"})", true},
      {"Static stability factor and rollover speed of a vehicle with 1.6 m track width and 0.7 m centre of gravity height on a 80 m radius curve",
       "transport_rollover_threshold", R"({"t_w":"1.6 m","h":"0.7 m","R":"80 m"})", true},
      {"Static stability factor and rollover speed on a 60 m radius curve with a 1.8 m track width and a 1.5 m centre of gravity height",
       "transport_rollover_threshold", R"({"R":"60 m","t_w":"1.8 m","h":"1.5 m"})", true},
      {"Yaw rate and lateral acceleration of a 1400 kg car at 72 km/h with 3 deg front steer, 2.6 m wheelbase, front axle distance 1.1 m, front stiffness 80000 N/rad and rear stiffness 75000 N/rad",
       "transport_steady_state_cornering", R"({"m":"1400 kg","u":"72 km/h","delta":"3 deg","L":"2.6 m","l_f":"1.1 m","C_f":"80000 N/rad","C_r":"75000 N/rad"})", true},
      {"Turn radius and sideslip of the bicycle model in a steady turn at 20 m/s with 2 deg steer for mass 1500 kg, wheelbase 2.7 m, front axle distance 1.2 m, front stiffness 90000 N/rad and rear stiffness 85000 N/rad",
       "transport_steady_state_cornering", R"({"u":"20 m/s","delta":"2 deg","m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad"})", true},
      {"Front wheel angle needed to follow a 100 m radius at 80 km/h for a 1500 kg car with 2.7 m wheelbase, front axle distance 1.2 m, front stiffness 90 kN/rad and rear stiffness 85 kN/rad",
       "transport_steer_angle_for_radius", R"({"R":"100 m","u":"80 km/h","m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90 kN/rad","C_r":"85 kN/rad"})", true},
      {"Steering angle for a turn of 150 m radius at 25 m/s with understeer for mass 1600 kg, wheelbase 2.8 m, front axle distance 1.3 m, front stiffness 95000 N/rad and rear stiffness 90000 N/rad",
       "transport_steer_angle_for_radius", R"({"R":"150 m","u":"25 m/s","m":"1600 kg","L":"2.8 m","l_f":"1.3 m","C_f":"95000 N/rad","C_r":"90000 N/rad"})", true},
      {"Understeer gradient and characteristic speed of a 1400 kg car with 2.6 m wheelbase, front axle distance 1.0 m, front stiffness 80 kN/rad and rear stiffness 90 kN/rad",
       "transport_understeer_gradient", R"({"m":"1400 kg","L":"2.6 m","l_f":"1.0 m","C_f":"80 kN/rad","C_r":"90 kN/rad"})", true},
      {"Understeer gradient of a 1500 kg car with wheelbase 2.7 m, front axle distance 1.2 m, front stiffness 90000 N/rad and rear stiffness 85000 N/rad",
       "transport_understeer_gradient", R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad"})", true},
      {"Yaw natural frequency and damping ratio of a car at 100 km/h with mass 1500 kg, yaw inertia 2500 kg*m^2, wheelbase 2.7 m, front axle distance 1.2 m, front stiffness 90000 N/rad and rear stiffness 85000 N/rad",
       "transport_yaw_natural_frequency", R"({"u":"100 km/h","m":"1500 kg","Iz":"2500 kg*m^2","L":"2.7 m","l_f":"1.2 m","C_f":"90000 N/rad","C_r":"85000 N/rad"})", true},
      {"Yaw damping ratio of the bicycle model at 30 m/s for mass 1600 kg, yaw inertia 2800 kg*m^2, wheelbase 2.8 m, front axle distance 1.3 m, front stiffness 95 kN/rad and rear stiffness 90 kN/rad",
       "transport_yaw_natural_frequency", R"({"u":"30 m/s","m":"1600 kg","Iz":"2800 kg*m^2","L":"2.8 m","l_f":"1.3 m","C_f":"95 kN/rad","C_r":"90 kN/rad"})", true},
      {"Time to accelerate from 10 to 100 km/h for a 1.2 t car with 110 kW, drag coefficient 0.3 and frontal area 2.1 m^2",
       "transport_acceleration_under_power", R"({"v1":"10 km/h","v2":"100 km/h","m":"1.2 t","P":"110 kW","C_D":0.3,"A":"2.1 m^2"})", true},
      {"Time to accelerate from 50 to 120 km/h with a constant engine power of 90 kW for a 1500 kg car with drag coefficient 0.32 and frontal area 2.2 m^2",
       "transport_acceleration_under_power", R"({"v1":"50 km/h","v2":"120 km/h","P":"90 kW","m":"1500 kg","C_D":0.32,"A":"2.2 m^2"})", true},
      {"Coast-down distance of a 1300 kg car in neutral from 120 to 80 km/h with drag coefficient 0.3 and frontal area 2.1 m^2",
       "transport_coast_down", R"({"m":"1300 kg","v1":"120 km/h","v2":"80 km/h","C_D":0.3,"A":"2.1 m^2"})", true},
      {"Coast-down time from 100 km/h to 50 km/h of a 1500 kg car with rolling resistance 0.012, drag coefficient 0.33 and frontal area 2.3 m^2",
       "transport_coast_down", R"({"v1":"100 km/h","v2":"50 km/h","m":"1500 kg","f_r":0.012,"C_D":0.33,"A":"2.3 m^2"})", true},
      {"Acceleration lane length to merge from 50 km/h to 90 km/h at 1 m/s^2",
       "transport_acceleration_distance", R"({"v1":"50 km/h","v2":"90 km/h","a":"1 m/s^2"})", true},
      {"Distance and time to accelerate from 10 m/s to 30 m/s at 2 m/s^2",
       "transport_acceleration_distance", R"({"v1":"10 m/s","v2":"30 m/s","a":"2 m/s^2"})", true},
      {"Maximum acceleration of a 1300 kg front drive car with 2.6 m wheelbase, front axle distance 1.0 m, centre of gravity height 0.5 m and friction 0.6",
       "transport_traction_limited_acceleration", R"({"m":"1300 kg","drive":"=front","L":"2.6 m","l_f":"1.0 m","h":"0.5 m","mu":0.6})", true},
      {"Maximum tractive force with all axles driven for a 1800 kg car with 2.9 m wheelbase, centre of gravity height 0.6 m, friction 0.9 and 1.4 m between the centre of gravity and the axle ahead",
       "transport_traction_limited_acceleration", R"({"drive":"=all","m":"1800 kg","L":"2.9 m","h":"0.6 m","mu":0.9,"l_f":"1.4 m"})", true},
      {"Minimum safe following gap at 90 km/h when the car ahead brakes at 8 m/s^2 and I brake at 6 m/s^2 with a 1 s reaction time",
       "transport_safe_following_gap", R"({"v":"90 km/h","a_l":"8 m/s^2","a_f":"6 m/s^2","t_r":"1 s"})", true},
      {"Safe following distance with 1.5 s reaction time at 100 km/h when the leader decelerates at 7 m/s^2 and the follower at 6 m/s^2",
       "transport_safe_following_gap", R"({"t_r":"1.5 s","v":"100 km/h","a_l":"7 m/s^2","a_f":"6 m/s^2"})", true},
      {"Time and distance to overtake a truck at 80 km/h accelerating at 1 m/s^2 to gain 50 m",
       "transport_overtaking_manoeuvre", R"({"v":"80 km/h","a":"1 m/s^2","s":"50 m"})", true},
      {"Time to overtake at 70 km/h accelerating at 1.2 m/s^2 with 45 m to gain",
       "transport_overtaking_manoeuvre", R"({"v":"70 km/h","a":"1.2 m/s^2","s":"45 m"})", true},
      {"Maximum speed of a 1400 kg car with 150 kW, drag coefficient 0.28 and 2.1 m^2 frontal area",
       "transport_top_speed", R"({"m":"1400 kg","P":"150 kW","C_D":0.28,"A":"2.1 m^2"})", true},
      {"Top speed of a 1600 kg vehicle with 120 kW, drag coefficient 0.32 and frontal area 2.3 m^2 on a 5 % grade",
       "transport_top_speed", R"({"m":"1600 kg","P":"120 kW","C_D":0.32,"A":"2.3 m^2","G":0.05})", true},
      {"Rolling and aerodynamic resistance of a 1.2 t car at 120 km/h with drag coefficient 0.31 and frontal area 2 m^2",
       "transport_vehicle_resistance", R"({"m":"1.2 t","v":"120 km/h","C_D":0.31,"A":"2 m^2"})", true},
      {"Rolling, aerodynamic and grade resistance of a 1500 kg car at 90 km/h on a 4 % grade with drag coefficient 0.3 and frontal area 2.2 m^2",
       "transport_vehicle_resistance", R"({"m":"1500 kg","v":"90 km/h","G":0.04,"C_D":0.3,"A":"2.2 m^2"})", true},
  };
  // The samples are read from the model at run time instead of being trusted to match the table,
  // so a capability added with new samples fails this test until rows are written for them.
  const model::Model& m = model::builtin_model();
  // Counts the samples met in the model, whether or not they have a row, so that it can be set
  // against the size of the table at the end.
  size_t samples = 0;
  Tally t;
  for (const model::Procedure& p : m.procedures) {
    // Starts at 1 because the question at index 0 is the worked one, which another test covers. A
    // procedure with one question or none gives no turns of the loop. Moving the worked question
    // from the front of the list would make this loop skip a sample and look for a row for the
    // worked one.
    for (size_t i = 1; i < p.questions.size(); ++i) {
      ++samples;
      // Points into the local table, which outlives the loop, so nothing is copied or owned. It is
      // reset for each sample; otherwise a sample without a row would be judged by the row of the
      // one before.
      const Case* c = nullptr;
      for (const Case& k : cases) {
        // A linear search is enough for a table of this size. There is no early exit, so if a
        // question stood in the table twice the later row would be used; the count at the end
        // would then show one row too many.
        if (k.question == p.questions[i]) c = &k;
      }
      if (c == nullptr) {
        ADD_FAILURE() << p.key << ": the sample has no row here: " << p.questions[i];
        // Goes on to the next sample, because c is null here and is dereferenced below. The sample
        // has already been counted, and the remaining ones are still checked, so a single run
        // names every sample that needs a row.
        continue;
      }
      // Ties the row to the procedure that owns the sample. The check that follows compares the
      // answer only with the key in the row, so a row with another capability's key would pass
      // whenever the reader made the same mistake. This comparison catches that.
      EXPECT_EQ(std::string(c->key), p.key) << c->question;
      check(*c, t);
    }
  }
  // Works in the opposite direction to the lookup: a sample without a row is reported above, and a
  // row without a sample shows here. If a question is dropped from the model but its row stays,
  // the table is one larger than the count. A reworded sample leaves the two numbers equal and is
  // caught by the failed lookup instead.
  EXPECT_EQ(samples, std::size(cases));
  // Measured against the samples of the model and not the rows of the table, so a sample without a
  // row lowers the score. As in the US customary test this line only reports; the comparisons
  // above decide the result.
  std::printf("sample questions: %zu of %zu read as their capability, %zu with every value, %zu solved%s\n", t.own,
              samples, t.values, t.solved, t.short_of.c_str());
}

}  // namespace


// Braking, curve and traction questions in the words people use on site:
// the slowdown's two speeds said by where the driver comes in and where he
// must be, the road a slowdown takes, the pull of a driven axle, the top
// speed of a bend before sliding. A question whose speeds carry no unit at
// all is not solved: the reader cannot tell mph from km/h.
TEST(AskQuestions, SiteWordsForSlowdownsBendsAndTraction) {
  // The second speed borrows its unit from the first: coming in at 90 km/h and being at 40 gives
  // v2 = 40 km/h. A road that falls at 2% or a 4% downgrade gives a negative grade, -0.02 or
  // -0.04, and banked at 5% is a superelevation of 0.05. The last two rows describe the same bend
  // with the same numbers and differ only in what they ask, so the closing words alone must choose
  // between the safe speed and the simplified formula.
  const Case cases[] = {
      {"Buses coming off the bypass at 90 km/h must be at 40 by the bus stop. The lay-by falls at 2% and friction is 0.3. "
       "How much braking room do they need?",
       "transport_speed_reduction_distance", R"({"v1":"90 km/h","v2":"40 km/h","f":0.3,"G":-0.02})", true},
      {"Lorries coming down the quarry track at 45 mph have to be at 15 by the weighbridge; the road is a 4% downgrade and "
       "friction about 0.3. How much road do they need?",
       "transport_speed_reduction_distance", R"({"v1":"45 mph","v2":"15 mph","f":0.3,"G":-0.04})", true},
      {"A hatchback, front-wheel drive, 1200 kg, wheelbase 2.5 m, CG 1.05 m back from the front axle, 0.5 m up, "
       "friction 0.7. Most pull the driven wheels can give, and the acceleration?",
       "transport_traction_limited_acceleration",
       R"({"m":"1200 kg","L":"2.5 m","l_f":"1.05 m","h":"0.5 m","mu":0.7,"drive":"=front"})", true},
      {"A bend of 180 m radius is banked at 5% with side friction 0.14. Top speed before sliding out, in km/h?",
       "transport_curve_safe_speed", R"({"R":"180 m","e":0.05,"f":0.14})", true},
      {"A bend of 180 m radius is banked at 5% with side friction 0.14. Which speed comes out of the simplified formula?",
       "transport_simplified_curve_formula", R"({"R":"180 m","e":0.05,"f":0.14})", true},
  };
  Tally t;
  // The helpers stand in the unnamed namespace closed above, whose names stay visible in the rest
  // of the same source file, so this test can use Case, Tally and check without qualifying them.
  for (const Case& c : cases) check(c, t);
  // Nearly the first row again, with the unit gone from the 90, so no speed in the text has a unit
  // for the 40 to borrow. The grade and the friction are still stated and need no unit, which
  // leaves the speeds as the open point. It is asked directly and not as a row marked false,
  // because check would let a solved answer through for such a row, and here a solved answer is
  // the error.
  const json::Value unclear = ask::ask(
      "Buses leave the bypass at 90 and must be at 40 by the bus stop. The lay-by falls at 2% and friction is 0.3. "
      "How much braking room do they need?");
  // Guessing would be costly: 90 mph is about 145 km/h, and since braking distance grows with the
  // square of speed, the wrong unit changes the result by a factor of about 2.6. The full answer
  // is printed on failure to show which unit was assumed.
  EXPECT_NE(member(unclear, "outcome"), "SOLVED") << json::write(unclear);
}
