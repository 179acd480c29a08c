// The trade's vocabulary in the reader data: it names only what the model
// has, every capability is given the words engineers call it and its
// quantities by, a word that tells one of a family of look-alike
// capabilities from the others names that one only, and questions written
// in the trade's words (its nouns, synonyms and abbreviations) are read as
// the capability they are about.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ask/vocabulary.h"
#include "ask/words.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"

namespace {

const model::Model& record() { return model::builtin_model(); }

const json::Value& vocabulary_table() {
  static const json::Value none;
  const json::Value* v = record().terms.is_object() ? record().terms.find("vocabulary") : nullptr;
  return v != nullptr ? *v : none;
}

TEST(ReaderVocabulary, NamesOnlyWhatTheModelHas) {
  const std::vector<std::string> problems = ask::vocabulary_problems(record());
  std::string all;
  for (const std::string& p : problems) all += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << all;
}

// Every capability is called by names of its own and has the field's words
// for its quantities, not only the words of its meanings.
TEST(ReaderVocabulary, EveryCapabilityHasItsWords) {
  const json::Value* caps = vocabulary_table().find("capabilities");
  ASSERT_NE(caps, nullptr);
  for (const model::Procedure& p : record().procedures) {
    const json::Value* c = caps->find(p.key);
    ASSERT_NE(c, nullptr) << p.key;
    ASSERT_TRUE(c->is_object()) << p.key;
    const json::Value* names = c->find("names");
    EXPECT_TRUE(names != nullptr && names->is_array() && names->items().size() >= 2) << p.key;
    for (const char* side : {"inputs", "outputs"}) {
      const json::Value* words = c->find(side);
      EXPECT_TRUE(words != nullptr && words->is_object() && !words->members().empty()) << p.key << " " << side;
    }
  }
}

// Capabilities the reader tells apart by the words of a question only: a
// word that names one of them goes to that one, a word that names the family
// goes to all of them. A word the vocabulary gives two members as a name
// but that does not call a third (by its name, keywords or the field's
// names) would pull a question about the two to the wrong one of them, and
// tell neither from the third.
TEST(ReaderVocabulary, FamilyWordsNameOneOrAll) {
  const std::vector<std::vector<std::string>> families = {
      {"mm1_queue", "md1_queue", "mmc_queue"},
      {"mmc_queue", "erlang_b_blocking"},
      {"crest_curve_length", "sag_curve_headlight"},
      {"crest_curve_length", "crest_curve_sight_distance"},
      {"logit_mode_shares", "logit_from_attributes", "logit_elasticities", "logsum_user_benefit"},
      {"logit_mode_shares", "nested_logit"},
      {"braking_distance", "acceleration_distance"},
      {"greenshields_capacity", "greenberg_capacity", "underwood_capacity"},
      {"greenshields_fit", "greenberg_fit", "underwood_fit"},
      {"shockwave_speed", "greenshields_shockwave", "signal_queue_shockwave"},
      {"horizontal_sight_offset", "sight_distance_from_offset"},
      {"minimum_curve_radius", "superelevation_required", "side_friction_demand", "curve_safe_speed"},
      {"spot_speed_percentiles", "time_and_space_mean_speed"},
      {"steady_state_cornering", "steer_angle_for_radius"},
      {"understeer_gradient", "yaw_natural_frequency"},
      {"quarter_car_frequencies", "quarter_car_transmissibility"},
      {"fastest_route", "travel_time_skim"},
      {"webster_optimum_cycle", "signal_green_splits"},
      {"train_braking_distance", "train_acceleration"},
  };
  const ask::Vocabulary v = ask::build_vocabulary(record());
  // What a capability is called by: its name, keywords and the field's names.
  auto called = [&](const model::Procedure& p) {
    std::set<std::string> out;
    for (const std::string& w : ask::text_words(p.name)) out.insert(w);
    for (const std::string& k : p.keywords) {
      for (const std::string& w : ask::text_words(k)) out.insert(w);
    }
    if (const ask::CapabilityWords* c = v.of(p.key)) out.insert(c->names.begin(), c->names.end());
    return out;
  };
  for (const std::vector<std::string>& family : families) {
    std::vector<const model::Procedure*> members;
    for (const std::string& k : family) {
      members.push_back(record().find_procedure("transport_" + k));
      ASSERT_NE(members.back(), nullptr) << k;
    }
    std::map<std::string, std::vector<std::string>> named_by;  // word -> members the field's names give it
    for (const model::Procedure* m : members) {
      if (const ask::CapabilityWords* c = v.of(m->key)) {
        for (const std::string& w : c->names) named_by[w].push_back(m->key);
      }
    }
    for (const auto& [word, keys] : named_by) {
      if (keys.size() < 2 || v.is_neutral(word)) continue;
      for (const model::Procedure* m : members) {
        EXPECT_TRUE(called(*m).contains(word)) << "'" << word << "' names " << keys[0] << " and " << keys[1] << " but not " << m->key;
      }
    }
  }
}

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

// A name the field calls one capability by finds it: searched on its own, it
// lists that capability among the first three. A name given to several
// capabilities (a family's) finds one of them.
TEST(ReaderVocabulary, EachNameFindsItsCapability) {
  const json::Value* caps = vocabulary_table().find("capabilities");
  ASSERT_NE(caps, nullptr);
  std::map<std::string, std::set<std::string>> called;  // name as written -> capabilities
  for (const json::Member& c : caps->members()) {
    const json::Value* names = c.second.is_object() ? c.second.find("names") : &c.second;
    if (names == nullptr || !names->is_array()) continue;
    for (const json::Value& n : names->items()) called[n.text()].insert(c.first);
  }
  for (const json::Member& c : caps->members()) {
    const json::Value* names = c.second.is_object() ? c.second.find("names") : &c.second;
    if (names == nullptr || !names->is_array()) continue;
    for (const json::Value& n : names->items()) {
      const std::set<std::string>& owners = called[n.text()];
      json::ParseError err;
      const std::optional<json::Value> hits = json::parse(ask::search(n.text(), 3), &err);
      ASSERT_TRUE(hits.has_value()) << n.text();
      bool found = false;
      for (const json::Value& h : hits->items()) found = found || owners.contains(member(h, "key"));
      EXPECT_TRUE(found) << "'" << n.text() << "' does not find " << c.first;
    }
  }
}

struct Worded {
  const char* question;
  const char* key;  // without the "transport_" prefix
};

// Questions written in the trade's words, a few wordings per class: nouns
// of servers, synonyms of quantities, abbreviations, and the names a family
// member is told apart by.
const Worded kWorded[] = {
    // servers in the trade's nouns
    {"A parking garage has 120 stalls; cars come at 90 per hour and each stall serves 0.7 cars per hour. Probability "
     "that it is full?",
     "erlang_b_blocking"},
    {"Loss system: 40 spaces, arrival rate 60 veh/h, service rate 1.2 veh/h per space. Blocking probability?",
     "erlang_b_blocking"},
    {"4 booths at a toll plaza each serve 400 veh/h and 1200 veh/h arrive at random. What is the mean wait?",
     "mmc_queue"},
    {"A border crossing runs 3 inspection lanes, each handling 50 veh/h; trucks arrive at 120 veh/h at random. "
     "Average number waiting in the queue?",
     "mmc_queue"},
    {"A filling station has 6 pumps and cars queue for them: 90 per hour arrive, each pump serves 20 per hour. Chance "
     "a car has to wait?",
     "mmc_queue"},
    // the name of the model chooses among look-alike queues
    {"M/D/1 with arrivals at 240 veh/h and a fixed service time giving 300 veh/h: mean queue length?", "md1_queue"},
    {"Single channel queue, random arrivals 20 per minute, random service 25 per minute: utilisation?", "mm1_queue"},
    // stopping and slowing
    {"Using a drag factor of 0.7 on a 2% upgrade, how long is the deceleration zone from 70 mph to 30 mph?",
     "speed_reduction_distance"},
    {"PIEV time 2.0 s, design speed 90 km/h, f = 0.32: what SSD is needed?", "stopping_sight_distance"},
    {"A 60 ft skid on a level road with drag factor 0.65: speed before skidding?", "skid_speed"},
    // geometry
    {"Crest vertical curve: G1 = +3%, G2 = -2%, SSD 180 m; minimum length?", "crest_curve_length"},
    {"Valley curve joining a -4% grade to a +3% grade, headlight sight distance 150 m: length?",
     "sag_curve_headlight"},
    {"How much bank does a 350 m radius curve need for 90 km/h with side friction 0.13?", "superelevation_required"},
    {"Bank needed on a 400 m radius bend for 100 km/h with side friction 0.12?", "superelevation_required"},
    {"Sag VC from a -3% grade to a +4% grade, headlight sight distance 120 m: minimum length?", "sag_curve_headlight"},
    {"What HSO is needed on a 300 m radius curve for an SSD of 130 m?", "horizontal_sight_offset"},
    {"Setback of a wall inside a 250 m radius curve is 6 m; what sight distance does it leave?",
     "sight_distance_from_offset"},
    // traffic flow, signals, studies
    {"Two-way stop-controlled side road: conflicting flow 600 veh/h, critical headway 6.5 s, move-up time 3.3 s. "
     "Minor-stream capacity?",
     "gap_acceptance_capacity"},
    {"Equal degree of saturation: cycle 90 s, lost time 10 s, v/s ratios 0.3 and 0.25; green for each phase?",
     "signal_green_splits"},
    {"Radar speeds 52, 58, 61, 49, 66 km/h: what are the SMS and TMS?", "time_and_space_mean_speed"},
    {"Time-mean and space-mean speed of spot speeds 55, 62, 48, 71 km/h?", "time_and_space_mean_speed"},
    {"Critical gap 6.2 s and follow-up 3.1 s, major-road flow 500 veh/h: capacity of the side road?",
     "gap_acceptance_capacity"},
    // railways
    {"Trams following each other through a stop with 20 s dwell: line speed 50 km/h, acceleration 1.1 m/s^2, "
     "service braking 1.2 m/s^2, 30 m trams. Minimum headway?",
     "rail_station_headway"},
    {"Minimum headway of metro trains: line speed 80 km/h, acceleration 1.0 m/s^2, braking 1.1 m/s^2, 120 m trains, "
     "30 s dwell.",
     "rail_station_headway"},
    {"Running time between two stations 2 km apart with line speed 90 km/h, acceleration 1 m/s^2 and braking "
     "1.2 m/s^2?",
     "train_running_time"},
    {"Time for a 400 t train to reach 80 km/h from 20 km/h with 250 kN TE, 3 MW at the rim, Davis A 5 kN, B 0.05 kN s/m, "
     "C 0.004 kN s^2/m^2?",
     "train_acceleration"},
    // vehicle dynamics
    {"Load transfer in a 0.5 g turn for a 1400 kg car with CG height 0.55 m and 1.5 m track?",
     "lateral_load_transfer"},
    {"Transmissibility of a quarter car at 2 Hz: sprung 350 kg, unsprung 40 kg, spring rate 20 kN/m, damper "
     "1500 N s/m, tyre rate 200 kN/m",
     "quarter_car_transmissibility"},
    {"An RWD car of 1500 kg, wheelbase 2.7 m, CG 1.2 m behind the front axle and 0.5 m high, mu 0.9: maximum "
     "launch acceleration?",
     "traction_limited_acceleration"},
    // demand
    {"Nested logit: utilities -1.0, -1.3, -1.5 for car, bus, rail with bus and rail in one nest (dissimilarity 0.6). "
     "Shares?",
     "nested_logit"},
    {"Load the network all-or-nothing: links A-B 5 min, B-C 4 min, A-C 12 min; O-D trips A-C 900.",
     "all_or_nothing_assignment"},
    // Abbreviations and symbols that name a capability or its result.
    {"Sight line check on a 1,200 ft radius curve with 570 ft SSD: how far from the inside lane centerline must the "
     "hedge be cut back?",
     "horizontal_sight_offset"},
    {"What HSO is needed for a 180 m stopping sight distance on a 400 m radius curve?", "horizontal_sight_offset"},
    {"Random arrivals at 600 veh/h: P(2 or fewer vehicles in 20 s)?", "poisson_arrivals"},
    {"Right-turn volume 240 veh/h arriving at random; the bay holds 3 vehicles. P(more than 3 arrivals in a 45 s red)?",
     "poisson_arrivals"},
    {"Cycle length Co by Webster: lost time 12 s, flow ratios 0.30, 0.22 and 0.18?", "webster_optimum_cycle"},
    {"Webster C_opt with L = 10 s and y = 0.28, 0.24?", "webster_optimum_cycle"},
    {"Commute times over 8 days 31 28 35 44 30 29 33 52 min, free-flow 25 min: BTI and PTI?",
     "travel_time_reliability"},
    // Shockwaves between two states, at the back of a queue or a platoon.
    {"Upstream 1500 veh/h at 20 veh/km, queued traffic 200 veh/h at 120 veh/km. How fast does the back of the queue "
     "move?",
     "shockwave_speed"},
    {"Upstream flow 1500 veh/h at 20 veh/km; in the queue 200 veh/h at 120 veh/km. Which direction does the tail go?",
     "shockwave_speed"},
    {"Greenshields stream, free speed 90 km/h, jam density 140 veh/km: a tractor holds a platoon at 80 veh/km behind "
     "it while upstream density is 30 veh/km. Speed of the tail of the platoon?",
     "greenshields_shockwave"},
    {"Upstream 1,600 veh/h at 25 veh/km, queued 400 veh/h at 110 veh/km. Which way does the shock move?",
     "shockwave_speed"},
    // Queues in the trade's nouns.
    {"Four passengers reach a single ticket machine at 0, 15, 22 and 40 s; each needs 20, 10, 25 and 15 s. Average "
     "wait of the passengers?",
     "fifo_queue_simulation"},
    {"An automatic gate takes exactly 8 s per vehicle and 300 veh/h arrive at random. Mean queue length?", "md1_queue"},
    {"A single staffed booth serves 200 veh/h and 150 veh/h arrive at random. Average number waiting?", "mm1_queue"},
    // A plaza of booths whose count is not given is still a plaza, not one booth.
    {"Toll plaza: 1,500 veh/h arrive in total and each booth handles 350 veh/h. Average wait in the queue?",
     "mmc_queue"},
    // Braking of any vehicle, the limit speed of a curve, its minimum radius,
    // the sight distance an existing crest gives.
    {"A light rail vehicle running at 60 km/h has an emergency brake rate of 2.5 m/s^2. Distance before stopping, "
     "with the reaction time ignored?",
     "braking_distance"},
    {"A bend of 250 m radius has e = 0.06 and the side friction available is 0.14. What is the highest speed a car "
     "can take it at?",
     "curve_safe_speed"},
    {"Minimum radius for 90 km/h with emax = 0.06 and f = 0.13?", "minimum_curve_radius"},
    {"An existing crest vertical curve is 180 m long between +3 % and -2.5 %. What sight distance does it provide?",
     "crest_curve_sight_distance"},
    // Vehicle dynamics.
    {"Road-wheel angle needed to hold a 120 m radius at 20 m/s: 1400 kg, wheelbase 2.6 m, l_f 1.15 m, Cf 75 kN/rad, "
     "Cr 85 kN/rad?",
     "steer_angle_for_radius"},
    {"Quarter car with 350 kg sprung and 40 kg unsprung mass, spring 25 kN/m, tyre 190 kN/m: body and wheel hop "
     "frequencies?",
     "quarter_car_frequencies"},
    {"A freight train of 2,500 t accelerates from standstill to 50 km/h with 400 kN starting TE and 2.5 MW at the "
     "rail, Davis A 25 kN, B 400 N·s/m, C 80 N·s²/m². Time to get up to speed?",
     "train_acceleration"},
};

TEST(ReaderVocabulary, TradeWordsReadTheirCapability) {
  size_t read = 0;
  std::string short_of;
  for (const Worded& q : kWorded) {
    const json::Value a = ask::ask(q.question);
    const std::string key = std::string("transport_") + q.key;
    const std::string got = member(a, "capability"), outcome = member(a, "outcome");
    // Never solved as another capability; read as its own.
    EXPECT_FALSE(outcome == "SOLVED" && got != key) << q.question << "\n  solved as " << got;
    const bool ok = got == key && outcome != "AMBIGUOUS";
    read += ok;
    if (!ok) short_of += "\n  " + std::string(q.question) + "\n    -> " + outcome + " " + got;
  }
  std::printf("questions in the trade's words: %zu of %zu read as their capability;%s\n", read, std::size(kWorded),
              short_of.c_str());
  EXPECT_EQ(read, std::size(kWorded)) << short_of;
}

}  // namespace
