// Tests of the question reader on the built-in model, end to end: the worked
// question's exact answer, every worked question read as its own capability
// with the values of its worked example, the other wordings of every
// capability, refusals of unrelated and malformed questions, the limits,
// negation words, the debug print, and random texts (never a crash or a
// hang).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ask/entry.h"
#include "ask/index.h"
#include "ask/reading.h"
#include "ask/tokens.h"
#include "ask_value_text.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"
#include "procedures/dispatch_table.h"
#include "units/units.h"

namespace {

// Two tests below share this text, one through ask::ask and one through ask::read_candidate. A
// change to its wording or numbers therefore has to be carried into both sets of expected values.
const std::string kWorked = "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.";

// Turns one member into text for comparison. A string comes back bare and anything else as JSON,
// so a JSON null reads "null" and an empty object "{}". A member that is not there gives
// "<absent>", which keeps missing apart from null.
std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

// Keeps the order in which the object holds its members, so comparing the result with a list
// checks the order of the keys as well as their names.
std::vector<std::string> keys_of(const json::Value& v) {
  std::vector<std::string> out;
  for (const json::Member& m : v.members()) out.push_back(m.first);
  return out;
}

// Scans the dispatch table for the key. A key with no entry counts as not built, so a caller that
// guards an expectation with this skips such a procedure instead of failing on it.
bool built(std::string_view key) {
  for (const procedures::Entry& e : procedures::dispatch_table()) {
    if (e.key == key) return e.built();
  }
  return false;
}

using ask_test::si_of;

// The inputs of a structured example "solve('key', a='1 m', b=[1, 2])" as
// JSON values (texts for quoted values).
std::vector<std::pair<std::string, json::Value>> example_inputs(const std::string& example) {
  std::vector<std::pair<std::string, json::Value>> out;
  // The first comma is the one after the quoted key. An example without inputs has no comma, find
  // gives npos, and the loop below never runs, so the result is empty.
  size_t i = example.find(',');
  // Each pass starts on the comma before an argument and leaves i on the character after its
  // value. A further comma starts the next pass, and the closing parenthesis ends the loop.
  while (i != std::string::npos && i < example.size() && example[i] == ',') {
    ++i;
    while (example[i] == ' ') ++i;
    // Relies on each argument being written as name=value: the name is what lies between the comma
    // with its spaces and the next equals sign.
    const size_t eq = example.find('=', i);
    std::string name = example.substr(i, eq - i);
    i = eq + 1;
    std::string text;
    // A quoted value runs to the next single quote with no escapes, so a='1 m' gives the string 1
    // m. The step past the closing quote puts i on the comma or parenthesis that follows.
    if (example[i] == '\'') {
      const size_t close = example.find('\'', i + 1);
      out.emplace_back(name, json::Value::string(example.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else {
      const size_t start = i;
      int depth = 0;
      // A comma or parenthesis ends the value only outside square brackets. For b=[1, 2]) the
      // depth is 1 at the inner comma, which is kept, and back to 0 after the closing bracket, so
      // the parenthesis stops the scan with "[1, 2]" taken.
      while (i < example.size() && (depth > 0 || (example[i] != ',' && example[i] != ')'))) {
        depth += example[i] == '[';
        depth -= example[i] == ']';
        ++i;
      }
      json::ParseError err;
      // Text that does not parse as JSON becomes a default-constructed value instead of stopping
      // the test. Any mismatch then shows up later, when agree compares it with what was read.
      out.emplace_back(name, json::parse(example.substr(start, i - start), &err).value_or(json::Value()));
    }
  }
  return out;
}

// Numbers agree to the six significant digits an example is written with.
bool agree(const json::Value& read, const json::Value& example) {
  // Lists are compared item by item through the same function, so nested lists such as a cost
  // matrix work too. Lists of different length never agree.
  if (read.is_array() && example.is_array()) {
    if (read.items().size() != example.items().size()) return false;
    for (size_t k = 0; k < read.items().size(); ++k) {
      if (!agree(read.items()[k], example.items()[k])) return false;
    }
    return true;
  }
  const double a = si_of(read), b = si_of(example);
  // Tested before the tolerance, because every comparison with NaN is false. When either side has
  // no numeric SI value, such as a name, the two must match exactly as JSON text.
  if (std::isnan(a) || std::isnan(b)) return json::write(read) == json::write(example);
  // The tolerance is relative to the larger magnitude: 27.7778 against 27.77777778 differs by
  // about 0.00002 and is allowed about 0.00014. The 1e-300 floor keeps the allowance above zero
  // when both values are 0.
  return std::fabs(a - b) <= 5e-6 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

TEST(Ask, WorkedQuestionIsSolved) {
  const json::Value a = ask::ask(kWorked);
  // Checked apart from the full text below, so that a member added, dropped or moved is reported
  // as a short list of names and not only as a difference in one long string.
  EXPECT_EQ(keys_of(a), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                  "reading", "why", "outcome", "message", "answer"}));
  // Compares the whole answer as text, so member order and number formatting are part of what is
  // fixed here. The numbers follow from 100 km/h = 27.7778 m/s: d = 27.7778^2 / (2 * 3.4) =
  // 113.471 m and t = 27.7778 / 3.4 = 8.16993 s. One piece uses the raw string delimiter j because
  // its text contains a parenthesis followed by a quote, which would end a plain raw string.
  EXPECT_EQ(json::write(a),
            R"({"capability":"transport_braking_distance","name":"Braking distance from speed and deceleration",)"
            R"("kind":"procedure","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":"d",)"
            R"("request":{"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null},)"
            R"("reading":"reader","why":"read as Braking distance from speed and deceleration: braking distance, )"
            R"(deceleration, speed","outcome":"SOLVED","message":"Braking distance from speed and deceleration.",)"
            R"("answer":{"outcome":"SOLVED","message":"","value":113.471314452,"unit":"m","solved_for":"d",)"
            R"("si":[["v",27.77777777777778],["a",3.4]],"values":[["d",113.471314452,"m"],["t",8.16993464052,"s"]],)"
            R"j("target":"d","phrase":"braking distance (m)","assumptions":["v > 0","a > 0"],)j"
            R"("name":"Braking distance from speed and deceleration","equation":"d = v^2 / (2a), t = v / a"}})");
  // Other values in the same wording, and the same question as engineers
  // type it.
  const json::Value b = ask::ask("Braking distance with speed = 90 km/h and deceleration = 3 m/s^2.");
  EXPECT_EQ(member(b, "outcome"), "SOLVED");
  // The inputs are expected as value and unit in the question's own units, not converted to SI;
  // the converted values appear only under "si" inside the answer.
  EXPECT_EQ(member(b, "inputs"), R"({"v":"90 km/h","a":"3 m/s^2"})");
  // The same two quantities without equals signs or capitals must reach the same inputs, so the
  // reading may not depend on the "name = value" form.
  const json::Value c = ask::ask("braking distance at 100 km/h with deceleration 3.4 m/s^2");
  EXPECT_EQ(member(c, "outcome"), "SOLVED");
  EXPECT_EQ(member(c, "inputs"), R"({"v":"100 km/h","a":"3.4 m/s^2"})");
}

// The note on why a capability was chosen names the capability's own words,
// never the voice of the questions it learned from ("says", "driver") or a
// unit's fragment ("s2").
TEST(Ask, WhyNamesTheCapabilitysOwnWords) {
  const struct {
    const char* question;
    const char* named;  // one word the note must name
  } cases[] = {
      {"The witness says the van was doing 70 km/h and the driver braked at 6 m/s^2: braking distance?", "braking"},
      {"Per the witness statement the driver hit the brakes at 90 km/h, decelerating at 7 m/s2. How far to stop?",
       "brakes"},
  };
  for (const auto& c : cases) {
    // The note lists the matched words after a colon, parted by commas, as in "...: braking
    // distance, deceleration, speed" in the worked answer. The checks below depend on that
    // punctuation.
    const std::string why = member(ask::ask(c.question), "why");
    EXPECT_NE(why.find(c.named), std::string::npos) << c.question << "\n  " << why;
    for (const char* voice : {"says", "driver", "witness", "s2"}) {
      // Looking for the separator together with the word ties the match to the start of a listed
      // word. The bare text could also turn up inside another word. The colon form below covers
      // the first word of the list, the comma form the later ones.
      EXPECT_EQ(why.find(std::string(", ") + voice), std::string::npos) << c.question << "\n  " << why;
      EXPECT_EQ(why.find(std::string(": ") + voice), std::string::npos) << c.question << "\n  " << why;
    }
  }
}

// The general reader reads the worked question as its capability with both
// values; the words before 100 name the braking distance, but 100 km/h
// cannot be a distance and "speed" stands right before it.
TEST(Ask, WorkedQuestionByTheGeneralReader) {
  // Calls the reader directly for one chosen capability, leaving out the ranking and the choice
  // between capabilities that ask::ask makes. A failure here but not in the test above, or the
  // reverse, shows which stage changed.
  const model::Model& m = model::builtin_model();
  const auto ix = ask::reader_index(m);
  // The result of find_procedure is dereferenced unchecked, so this key has to exist in the
  // built-in model.
  const ask::Reading r = ask::read_candidate(*ix, m, *m.find_procedure("transport_braking_distance"),
                                             ask::tokenize(kWorked));
  // An ASSERT, not an EXPECT, because the next lines index both inputs and would read out of
  // bounds if fewer had been read.
  ASSERT_EQ(r.inputs.size(), 2u);
  // std::get throws if the input is held as anything but a string, so this also fixes that a
  // quantity with a unit is kept as text.
  EXPECT_EQ(std::get<std::string>(r.inputs[0].second), "100 km/h");
  EXPECT_EQ(std::get<std::string>(r.inputs[1].second), "3.4 m/s^2");
  EXPECT_EQ(r.target, "d");
  // 3.5 is exact in binary floating point, so plain equality is sound here. A change to how the
  // reader scores its own words will show up at this line.
  EXPECT_EQ(r.own_score, 3.5f);
  EXPECT_EQ(r.doubt, std::vector<std::string>{});
}

// Every worked question names its own capability and the values of its
// worked example; the capabilities whose procedure is built are solved where
// the reading is complete.
TEST(Ask, EveryWorkedQuestionIsReadAsItsCapability) {
  const model::Model& m = model::builtin_model();
  // This example writes the superelevation as 0.0006 while its question
  // says 0.06; the reader takes what the question says.
  const std::set<std::string> example_differs = {"transport_simplified_curve_formula"};
  int own = 0, values_right = 0, solved = 0, complete_built = 0;
  for (const model::Procedure& p : m.procedures) {
    // The first question of each procedure is its worked one, and at(0) throws for a procedure
    // that has none. The remaining questions belong to the next test.
    const json::Value a = ask::ask(p.questions.at(0));
    const bool is_own = member(a, "capability") == p.key;
    own += is_own;
    EXPECT_TRUE(is_own) << p.key << ": " << json::write(a);
    // The example's inputs mean nothing against another capability's reading, so a wrong choice is
    // reported once above and is left out of the value and solved counts.
    if (!is_own) continue;
    const json::Value* inputs = a.find("inputs");
    bool right = true;
    for (const auto& [name, value] : example_inputs(p.structured_example)) {
      const json::Value* got = inputs->find(name);
      // Only inputs that were read are compared. An example input the reading lacks is no mismatch
      // here, and a procedure in example_differs is excused from the comparison but still counted
      // as right.
      if (got != nullptr && !agree(*got, value) && !example_differs.contains(p.key)) {
        right = false;
        ADD_FAILURE() << p.key << " " << name << ": read " << json::write(*got) << ", example " << json::write(value);
      }
    }
    values_right += right;
    if (member(a, "outcome") == "SOLVED") ++solved;
    // An answer is present only when the reading was complete enough to compute. Together with a
    // built procedure that must mean SOLVED, while an incomplete reading is not judged at this
    // point.
    if (a.find("answer") != nullptr && built(p.key)) {
      ++complete_built;
      EXPECT_EQ(member(a, "outcome"), "SOLVED") << p.key;
    }
  }
  // These are exact counts, not lower bounds. Adding or removing a procedure in the model means
  // changing all three numbers, and a drop in any one of them fails even if no single case above
  // reported it.
  EXPECT_EQ(own, 77);
  EXPECT_EQ(values_right, 77);
  EXPECT_EQ(solved, 77);
  std::printf("worked questions: %d of %zu read as their capability, %d with the example's values, %d solved\n", own,
              m.procedures.size(), values_right, solved);
}

// The other wordings of every capability (how far, what is, find, other
// units and word orders) and questions of our own.
TEST(Ask, OtherWordingsAreReadAsTheCapabilityMeant) {
  const model::Model& m = model::builtin_model();
  std::vector<std::pair<std::string, std::string>> cases;  // (question, key)
  for (const model::Procedure& p : m.procedures) {
    // Starts at 1 because question 0 is the worked question, which the previous test already holds
    // to a stricter standard.
    for (size_t i = 1; i < p.questions.size(); ++i) cases.emplace_back(p.questions[i], p.key);
  }
  const std::pair<const char*, const char*> ours[] = {
      {"What is the braking distance from 80 km/h at 4 m/s^2?", "transport_braking_distance"},
      {"How far does a car need to stop from 30 m/s with a deceleration of 6 m/s^2?", "transport_braking_distance"},
      {"Find the stopping sight distance for a design speed of 90 km/h", "transport_stopping_sight_distance"},
      {"skid marks 35 m long, friction 0.55: how fast was the car?", "transport_skid_speed"},
      {"minimum curve radius for 110 km/h with superelevation 0.06 and side friction 0.11",
       "transport_minimum_curve_radius"},
      {"M/M/1 queue with arrivals 300 per hour and service 450 per hour", "transport_mm1_queue"},
      {"Webster optimum cycle length with lost time 12 s", "transport_webster_optimum_cycle"},
      {"yellow change interval at 60 km/h", "transport_yellow_change_interval"},
      {"top speed of a car with 90 kW", "transport_top_speed"},
      {"rollover threshold of a truck with track width 1.8 m and centre of gravity height 1.2 m",
       "transport_rollover_threshold"},
  };
  for (const auto& [q, k] : ours) cases.emplace_back(q, k);
  // Guards the percentage below: without it, a model that lost its other wordings would be judged
  // on the few questions listed here and could still pass.
  ASSERT_GE(cases.size(), 100u);
  size_t right = 0;
  std::string wrong;
  for (const auto& [q, k] : cases) {
    const json::Value a = ask::ask(q);
    if (member(a, "capability") == k) {
      ++right;
    } else {
      // A wrong reading is collected for the printed summary and does not fail by itself; only the
      // overall share does.
      wrong += "\n  " + q + " -> " + member(a, "capability");
    }
  }
  std::printf("other wordings: %zu of %zu read as the capability meant%s\n", right, cases.size(), wrong.c_str());
  // Whole-number form of "at least 90 percent", free of rounding: with 200 cases, 180 right gives
  // 18000 >= 18000 and passes, while 179 gives 17900 and fails.
  EXPECT_GE(right * 100, cases.size() * 90);
}

// Questions as engineers type them, at least three for every topic, with
// the capability and the values each must give ("at 80 km/h", "for a speed
// of", "given", "what is ... when"), and whether it is solved. A few are
// read short of a value still; they are counted and listed, not hidden.
TEST(Ask, EngineerQuestionsGiveTheirCapabilityAndValues) {
  // One question with its expected reading. The two flags say what is enforced: a false flag only
  // leaves the check out, so a case that starts to read or solve does not break the test, and its
  // flag can then be raised to hold the gain.
  struct Case {
    const char* question;
    const char* key;
    // Compared as literal text, so the order of the inputs and the spelling of numbers count: one
    // queue case expects c as 5.0 and another as 120. A rate typed as veh/h is expected back as
    // 1/h.
    const char* inputs;  // as the answer writes them
    bool read;           // capability and every value read
    bool solved;
  } cases[] = {
      {"What is the braking distance at 80 km/h with a deceleration of 4 m/s^2?",
       "transport_braking_distance", R"({"v":"80 km/h","a":"4 m/s^2"})", true, true},
      {"braking distance at 100 km/h with deceleration 3.4 m/s^2",
       "transport_braking_distance", R"({"v":"100 km/h","a":"3.4 m/s^2"})", true, true},
      {"How far does a car need to stop from 30 m/s with a deceleration of 6 m/s^2?",
       "transport_braking_distance", R"({"v":"30 m/s","a":"6 m/s^2"})", true, false},
      {"What is the stopping sight distance at 80 km/h with reaction time 2.5 s and friction 0.35?",
       "transport_stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.5 s","f":0.35})", true, true},
      {"Find the stopping sight distance for a design speed of 100 km/h, given a reaction time of 2.5 s and a deceleration of 3.4 m/s^2",
       "transport_stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})", true, true},
      {"speed from skid marks 42 m long with friction 0.5",
       "transport_skid_speed", R"({"d":"42 m","f":0.5})", true, true},
      {"impact speed with an obstacle 45 m ahead at 90 km/h, reaction time 1.5 s, friction 0.7",
       "transport_impact_speed", R"({"v":"90 km/h","D":"45 m","t_r":"1.5 s","f":0.7})", true, true},
      {"What is the minimum curve radius for a design speed of 110 km/h with superelevation 0.06 and side friction 0.11?",
       "transport_minimum_curve_radius", R"({"v":"110 km/h","e":0.06,"f":0.11})", true, true},
      {"minimum radius at 90 km/h, e = 0.08, f = 0.13",
       "transport_minimum_curve_radius", R"({"v":"90 km/h","e":0.08,"f":0.13})", true, true},
      {"What is the maximum safe speed on a curve of radius 300 m with superelevation 0.06 and side friction 0.12?",
       "transport_curve_safe_speed", R"({"R":"300 m","e":0.06,"f":0.12})", true, true},
      {"side friction demand at 90 km/h on a 250 m radius curve with superelevation 0.06",
       "transport_side_friction_demand", R"({"v":"90 km/h","R":"250 m","e":0.06})", true, true},
      {"What superelevation is required for 100 km/h on a 450 m radius with side friction 0.12?",
       "transport_superelevation_required", R"({"v":"100 km/h","R":"450 m","f":0.12})", true, true},
      {"horizontal sightline offset for a radius of 300 m and a sight distance of 160 m",
       "transport_horizontal_sight_offset", R"({"R":"300 m","S":"160 m"})", true, false},
      {"Logit mode shares for utilities [-1.2, -0.8, -2.1]",
       "transport_logit_mode_shares", R"({"V":[-1.2,-0.8,-2.1]})", true, true},
      {"What are the mode shares of a multinomial logit with utilities V = [-1, -0.5, -2]?",
       "transport_logit_mode_shares", R"({"V":[-1,-0.5,-2]})", true, true},
      {"nested logit probabilities with utilities V = [-0.5, -1.2, -1.0], nest = [1, 2, 2] and lam = [1.0, 0.5]",
       "transport_nested_logit", R"({"V":[-0.5,-1.2,-1.0],"nest":[1,2,2],"lam":[1.0,0.5]})", true, true},
      {"M/M/1 queue with arrival rate 400 veh/h and service rate 500 veh/h",
       "transport_mm1_queue", R"({"lam":"400 1/h","mu":"500 1/h"})", true, true},
      {"What is the utilisation of a single server queue with arrivals of 300 veh/h and service rate 360 veh/h?",
       "transport_mm1_queue", R"({"lam":"300 1/h","mu":"360 1/h"})", false, false},
      {"M/D/1 queue length with arrival rate 400 1/h and service rate 500 1/h",
       "transport_md1_queue", R"({"lam":"400 1/h","mu":"500 1/h"})", true, false},
      {"M/M/c queue with arrival rate 1500 veh/h, service rate 400 veh/h per server and c = 5 servers",
       "transport_mmc_queue", R"({"lam":"1500 1/h","mu":"400 1/h","c":5.0})", true, true},
      {"Erlang B blocking probability for 120 spaces with arrival rate 60 veh/h and service rate 0.5 1/h",
       "transport_erlang_b_blocking", R"({"lam":"60 1/h","mu":"0.5 1/h","c":120})", true, true},
      {"train running time over 1500 m with line speed 80 km/h, acceleration 1 m/s^2 and braking rate 1.2 m/s^2",
       "transport_train_running_time", R"({"D":"1500 m","v_max":"80 km/h","a":"1 m/s^2","b":"1.2 m/s^2"})", true, true},
      {"What is the running time between stations 2 km apart at a line speed of 100 km/h, acceleration 0.8 m/s^2 and braking 1 m/s^2?",
       "transport_train_running_time", R"({"D":"2 km","v_max":"100 km/h","a":"0.8 m/s^2","b":"1 m/s^2"})", true, true},
      {"station headway at 80 km/h with acceleration 1 m/s^2, braking 1.2 m/s^2, train length 200 m and dwell time 30 s",
       "transport_rail_station_headway", R"({"v":"80 km/h","a":"1 m/s^2","b":"1.2 m/s^2","L_t":"200 m","t_d":"30 s"})", true, true},
      {"Fastest route with roads = [A-B 4, B-D 5, A-C 2.5, C-D 8], speeds = [60, 50, 40, 80], origin = A and destination = D",
       "transport_fastest_route", R"({"roads":"A-B 4, B-D 5, A-C 2.5, C-D 8","speeds":[60,50,40,80],"origin":"A","destination":"D"})", true, true},
      {"What is the travel time skim for roads = [A-B 4, B-C 2] with speeds = [60, 40]?",
       "transport_travel_time_skim", R"({"roads":"A-B 4, B-C 2","speeds":[60,40]})", true, true},
      {"zone to zone travel time matrix of roads = [A-B 3, B-C 5, A-C 9] at speeds of [50, 50, 100]",
       "transport_travel_time_skim", R"({"roads":"A-B 3, B-C 5, A-C 9","speeds":[50,50,100]})", true, false},
      {"Greenshields capacity with free-flow speed 100 km/h and jam density 120 veh/km",
       "transport_greenshields_capacity", R"({"vf":"100 km/h","kj":"120 1/km"})", true, true},
      {"What is the capacity of a Greenshields stream for a free-flow speed of 90 km/h and a jam density of 150 veh/km?",
       "transport_greenshields_capacity", R"({"vf":"90 km/h","kj":"150 1/km"})", true, false},
      {"Greenberg capacity with optimum speed 30 km/h and jam density 140 veh/km",
       "transport_greenberg_capacity", R"({"v0":"30 km/h","kj":"140 1/km"})", true, true},
      {"Underwood capacity for a free-flow speed of 110 km/h and an optimum density of 40 veh/km",
       "transport_underwood_capacity", R"({"vf":"110 km/h","k0":"40 1/km"})", true, false},
      {"Probability of a headway longer than 8 s at a flow of 600 veh/h",
       "transport_headway_probability", R"({"h":"8 s","q":"600 1/h"})", false, false},
      {"Poisson probability of 3 arrivals in 30 s at a flow of 360 veh/h",
       "transport_poisson_arrivals", R"({"q":"360 1/h","t":"30 s","n":3})", true, true},
      {"shockwave speed between a flow of 1500 veh/h at 20 veh/km and a flow of 600 veh/h at 100 veh/km",
       "transport_shockwave_speed", R"({"q1":"1500 1/h","k1":"20 1/km","q2":"600 1/h","k2":"100 1/km"})", false, false},
      {"Webster optimum cycle length with lost time 12 s and flow ratios [0.3, 0.25, 0.15]",
       "transport_webster_optimum_cycle", R"({"L":"12 s","y":[0.3,0.25,0.15]})", true, true},
      {"What is the yellow change interval at 60 km/h with reaction time 1 s and deceleration 3 m/s^2?",
       "transport_yellow_change_interval", R"({"v":"60 km/h","t_r":"1 s","a":"3 m/s^2"})", true, true},
      {"yellow interval for an approach speed of 50 km/h, perception-reaction time 1 s, deceleration 3.05 m/s^2",
       "transport_yellow_change_interval", R"({"v":"50 km/h","t_r":"1 s","a":"3.05 m/s^2"})", true, true},
      {"green splits for a cycle length of 90 s with lost time 10 s and flow ratios y = [0.3, 0.25, 0.2]",
       "transport_signal_green_splits", R"({"C":"90 s","L":"10 s","y":[0.3,0.25,0.2]})", false, false},
      {"85th percentile speed of the spot speeds [52, 61, 48, 70, 55, 63, 58, 66, 49, 72]",
       "transport_spot_speed_percentiles", R"({"speeds":[52,61,48,70,55,63,58,66,49,72]})", true, false},
      {"spot speed percentiles for speeds = [50, 55, 60, 65, 70]",
       "transport_spot_speed_percentiles", R"({"speeds":[50,55,60,65,70]})", true, true},
      {"What are the time-mean and space-mean speeds of the spot speeds [52, 61, 48, 70, 55, 63]?",
       "transport_time_and_space_mean_speed", R"({"speeds":[52,61,48,70,55,63]})", true, true},
      {"Furness balancing of base = [[100, 200], [300, 100]] to row totals O = [400, 500] and column totals D = [450, 450]",
       "transport_furness_balancing", R"({"base":[[100,200],[300,100]],"O":[400,500],"D":[450,450]})", true, true},
      {"doubly constrained gravity model with productions O = [1000, 1500], attractions D = [1200, 1300], costs = [[5, 12], [10, 6]] and beta = 0.1",
       "transport_gravity_model", R"({"O":[1000,1500],"D":[1200,1300],"costs":[[5,12],[10,6]],"beta":0.1})", true, true},
      {"trip generation regression with X = [[120, 300], [250, 420], [400, 380], [180, 600]] and y = [1450, 2300, 3100, 2050]",
       "transport_trip_generation_regression", R"({"X":[[120,300],[250,420],[400,380],[180,600]],"y":[1450,2300,3100,2050]})", true, true},
      {"gap acceptance capacity with a major flow of 800 veh/h, critical gap 6.5 s and follow-up time 3.3 s",
       "transport_gap_acceptance_capacity", R"({"q":"800 1/h","t_c":"6.5 s","t_f":"3.3 s"})", true, true},
      {"What is the capacity of a minor stream when the major flow is 600 veh/h, the critical gap 6 s and the follow-up time 3 s?",
       "transport_gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"6 s","t_f":"3 s"})", true, true},
      {"Minor stream capacity by gap acceptance for q = 1000 veh/h, t_c = 7 s and t_f = 3.5 s",
       "transport_gap_acceptance_capacity", R"({"q":"1000 1/h","t_c":"7 s","t_f":"3.5 s"})", true, true},
      {"rollover threshold of a truck with track width 1.8 m, centre of gravity height 1.2 m and curve radius 100 m",
       "transport_rollover_threshold", R"({"t_w":"1.8 m","h":"1.2 m","R":"100 m"})", true, false},
      {"lateral load transfer for a mass of 1500 kg at lateral acceleration 4 m/s^2 with centre of gravity height 0.55 m and track width 1.6 m",
       "transport_lateral_load_transfer", R"({"m":"1500 kg","a_y":"4 m/s^2","h":"0.55 m","t_w":"1.6 m"})", true, true},
      {"braking weight transfer for a 1500 kg car decelerating at 7 m/s^2 with centre of gravity height 0.55 m, wheelbase 2.7 m and front axle distance 1.2 m",
       "transport_braking_weight_transfer", R"({"m":"1500 kg","a":"7 m/s^2","h":"0.55 m","L":"2.7 m","l_f":"1.2 m"})", false, false},
      {"top speed of a car with mass 1500 kg, power 90 kW, drag coefficient 0.3 and frontal area 2.2 m^2",
       "transport_top_speed", R"({"m":"1500 kg","P":"90 kW","C_D":0.3,"A":"2.2 m^2"})", true, false},
      {"acceleration distance from 40 km/h to 100 km/h at 1.2 m/s^2",
       "transport_acceleration_distance", R"({"v1":"40 km/h","v2":"100 km/h","a":"1.2 m/s^2"})", true, true},
      {"What distance is needed to accelerate from 10 m/s to 30 m/s at an acceleration of 2 m/s^2?",
       "transport_acceleration_distance", R"({"v1":"10 m/s","v2":"30 m/s","a":"2 m/s^2"})", true, false},
      {"overtaking manoeuvre at 70 km/h with acceleration 1.5 m/s^2 over a relative distance of 60 m",
       "transport_overtaking_manoeuvre", R"({"v":"70 km/h","a":"1.5 m/s^2","s":"60 m"})", true, true},
      {"safe following gap at 100 km/h with reaction time 1 s, leader deceleration 8 m/s^2 and follower deceleration 6 m/s^2",
       "transport_safe_following_gap", R"({"v":"100 km/h","t_r":"1 s","a_l":"8 m/s^2","a_f":"6 m/s^2"})", true, true},
  };
  size_t read = 0, solved = 0;
  std::string short_of;
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    // Both the capability and the full set of inputs must match. An extra input read from the
    // question makes the case wrong just as a missing one does.
    const bool right = member(a, "capability") == c.key && member(a, "inputs") == c.inputs;
    read += right;
    // Counts a solved answer only when its reading was right, so an answer computed from wrong
    // inputs never raises the printed total.
    solved += right && member(a, "outcome") == "SOLVED";
    if (c.read) {
      // Checked as two expectations rather than through the combined flag, so a failure shows
      // whether the capability or the values went wrong.
      EXPECT_EQ(member(a, "capability"), c.key) << c.question;
      EXPECT_EQ(member(a, "inputs"), c.inputs) << c.question;
    } else if (!right) {
      // Reached only for cases marked as not yet read, and only while they still fall short; one
      // that now reads correctly drops out of this list.
      short_of += "\n  " + std::string(c.question) + " -> " + member(a, "capability") + " " + member(a, "inputs");
    }
    if (c.solved) {
      EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << ": " << member(a, "message");
    }
  }
  std::printf("engineer questions: %zu of %zu read with their values, %zu solved; read short:%s\n", read,
              std::size(cases), solved, short_of.c_str());
}

TEST(Ask, Refusals) {
  struct Case {
    // A std::string, unlike the tables above, because some cases are built by repeating a
    // character. The 2001 blanks must get the length message while a short blank text gets the
    // prompt to type a question, so the length is judged before emptiness. The 500 dots are well
    // under 2000 characters and still refused, which shows a limit separate from the length.
    std::string question;
    const char* outcome;
    const char* message;
  } cases[] = {
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {" \t\n ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"what is the", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"what is the capital of France", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"Who wrote Hamlet?", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {std::string(2001, 'a'), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {std::string(2001, ' '), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {std::string(500, '.'), "INVALID_INPUT", "The question is too long to read."},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    // The question is cut to 40 characters in the failure text so that the cases of 2001
    // characters do not flood the output.
    EXPECT_EQ(member(a, "outcome"), c.outcome) << c.question.substr(0, 40);
    EXPECT_EQ(member(a, "message"), c.message) << c.question.substr(0, 40);
    // A refusal still carries these members: "null" and "{}" are their JSON values, whereas a
    // missing member would give "<absent>" and fail.
    EXPECT_EQ(member(a, "capability"), "null");
    EXPECT_EQ(member(a, "inputs"), "{}");
    EXPECT_EQ(member(a, "target"), "null");
  }
  // Characters, not bytes: 2000 two-byte characters are read.
  std::string wide;
  // Each turn adds the two bytes of one character, 4000 bytes and 2000 characters in total,
  // exactly at the limit. A check that counted bytes would refuse it.
  for (int i = 0; i < 2000; ++i) wide += "\xc3\xa9";
  // Only the length refusal is ruled out; the text matches no capability, so some other refusal is
  // acceptable.
  EXPECT_NE(member(ask::ask(wide), "message"), "The question is longer than 2000 characters.");
  // A question that leaves out every value is a documented refusal.
  const json::Value form = ask::ask("Braking distance with speed = km/h and deceleration = m/s^2.");
  EXPECT_EQ(member(form, "outcome"), "UNRECOGNIZED_FORMAT");
  // Here the reading is "form", where a solved question has "reader". The refusal is thus told
  // apart from a text whose words match nothing.
  EXPECT_EQ(member(form, "reading"), "form");
}

TEST(Ask, NegationWordsNotReadAreNeverSolved) {
  // Each text states both values of a braking distance and differs from a solvable question by a
  // word such as "rather", "not" or "can't". Solving it could answer something the writer had
  // ruled out.
  for (const char* q : {"Braking distance from 100 km/h, or rather 90 km/h, at 3.4 m/s^2",
                        "What is the braking distance, not the time, from 100 km/h at 3.4 m/s^2?",
                        "I can't find the braking distance from 100 km/h at 3.4 m/s^2"}) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
    // The answer member must be absent altogether, not null, so that a caller who looks only for
    // an answer finds none.
    EXPECT_EQ(a.find("answer"), nullptr) << q;
    EXPECT_NE(member(a, "message").find("changes the meaning in a way this reader does not read"), std::string::npos)
        << q;
  }
  // The message quotes the word without its apostrophe, "cant" for "can't", so the expected text
  // must be written that way too.
  EXPECT_NE(member(ask::ask("I can't find the braking distance from 100 km/h at 3.4 m/s^2"), "message")
                .find("the word 'cant'"),
            std::string::npos);
}

TEST(Ask, DebugPrintOnlyWhenAskedFor) {
  const std::string q = "What is the braking distance from 80 km/h at 4 m/s^2?";
  // Asks the question with the variable set to the given value, or unset for nullptr, and returns
  // what went to stderr. It relies on the variable being looked up again on every call; a value
  // remembered from the first call would break the later expectations.
  auto printed = [&](const char* value) {
    if (value) {
      setenv("QUON_ASK_DEBUG", value, 1);
    } else {
      unsetenv("QUON_ASK_DEBUG");
    }
    // The capture has to start before the question is asked and be collected right after it, since
    // only output written between the two calls is returned.
    testing::internal::CaptureStderr();
    ask::ask(q);
    const std::string err = testing::internal::GetCapturedStderr();
    // Clears the variable again so that the tests that run later in this process stay silent.
    unsetenv("QUON_ASK_DEBUG");
    return err;
  };
  // The ranks first, then the readings judged, the best first.
  const std::string lines = printed("1");
  // rfind with position 0 can match only at the start, so this says that the output begins with
  // the rank line.
  EXPECT_EQ(lines.rfind("rank 0 transport_braking_distance ", 0), 0u) << lines;
  // The leading newline ties the match to the start of a line, and the run of blanks is the
  // padding of the key column, so a change of column width fails here.
  const size_t judged = lines.find("\ntransport_braking_distance               score ");
  ASSERT_NE(judged, std::string::npos) << lines;
  // Counting starts after the newline that ends the rank lines, so n is the number of lines from
  // the first judged reading to the end. The bounds below allow between 1 and 8 of them.
  const size_t n = static_cast<size_t>(std::count(lines.begin() + static_cast<std::ptrdiff_t>(judged) + 1, lines.end(), '\n'));
  EXPECT_GE(n, 1u);
  EXPECT_LE(n, 8u);
  EXPECT_EQ(printed(nullptr), "");
  // "yes" and "0" must leave the output empty just as an unset variable does; of the values tried
  // here, only "1" turns the print on.
  EXPECT_EQ(printed("yes"), "");
  EXPECT_EQ(printed("0"), "");
}

// Random texts of up to 2,100 characters, of question words, numbers, units
// and arbitrary bytes: always an answer with an outcome.
TEST(Ask, FuzzAlwaysAnswers) {
  // The seed is fixed, and the standard defines the numbers mt19937 yields. Taking remainders
  // instead of using a library distribution, whose results differ between implementations, gives
  // the same 300 texts everywhere, so a failure can be repeated.
  std::mt19937 rng(1717);
  const std::vector<std::string> pieces = {
      "braking", "distance", "speed", "=", "100", "km/h", "m/s^2", "and", "what", "is", "the", "?", ".", ",",
      "[1, 2, 3]", "(1, 2)", "-", "%", "not", "queue", "flow", "1/h", "v", "a", ":", "with", "3.4", "1e308",
      "\xc3\xa9", "\xff", "\x01", "[[1,2],[3", "((", "^", "how", "far", "find", "curve", "radius", "0", "-5"};
  for (int round = 0; round < 300; ++round) {
    std::string q;
    // Lengths run from 0 to 2100 bytes, so empty texts and texts near or past the limit of 2000
    // characters can both come up. The last piece may carry a text a few bytes beyond its target.
    const size_t target = rng() % 2101;
    while (q.size() < target) {
      if (rng() % 5 == 0) {
        // About one step in five adds an arbitrary byte, including NUL, control characters and
        // bytes that are not valid UTF-8, so the reader is also tried on text that no keyboard
        // would produce.
        q += static_cast<char>(rng() % 256);
      } else {
        q += pieces[rng() % pieces.size()];
      }
      // The blank is left out about one time in three, which glues pieces into forms such as
      // "100km/h" or "speed=" and tries the splitting into tokens as well as the reading.
      if (rng() % 3 != 0) q += ' ';
    }
    const json::Value a = ask::ask(q);
    // ASSERT ends the test at the first bad text and prints it. A non-object must stop here in any
    // case, because the lookups below expect an object.
    ASSERT_TRUE(a.is_object()) << q;
    ASSERT_NE(a.find("outcome"), nullptr) << q;
    ASSERT_NE(a.find("message"), nullptr) << q;
  }
}

}  // namespace
