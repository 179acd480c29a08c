// The words of a question in any form and the words of asking: a question
// that asks, requires or estimates in words of any topic is read by its
// capability, and no word of asking is named in a note; a question of
// another field stays unread however many of the model's words it shares.
#include <gtest/gtest.h>

#include <string>

#include "ask/index.h"
#include "ask/words.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

// One question of each topic, each asking in words of asking (required,
// needed, estimate, predict, recommended, provide, how far, how long, what
// share, expected, minimum, maximum, total).
TEST(AskWords, TheWordsOfAskingMakeNoNote) {
  struct Case {
    const char* question;
    const char* key;
  };
  const Case cases[] = {
      {"What stopping sight distance is required at 100 km/h with a 2.5 s reaction time and friction 0.35?",
       "transport_stopping_sight_distance"},
      {"Provide the braking distance required from 90 km/h with a deceleration of 4 m/s^2", "transport_braking_distance"},
      {"Minimum radius needed for a design speed of 100 km/h with superelevation 0.06 and side friction 0.12?",
       "transport_minimum_curve_radius"},
      {"What superelevation is needed on a 300 m radius curve at 90 km/h with side friction 0.14?",
       "transport_superelevation_required"},
      {"What share of travellers will each mode take with utilities car -0.5, bus -1.2 and rail -0.9?",
       "transport_logit_mode_shares"},
      {"Estimate the expected wait at a single toll booth with 300 veh/h arriving and 400 veh/h served",
       "transport_mm1_queue"},
      {"Predict the maximum flow for a free-flow speed of 100 km/h and a jam density of 150 veh/km",
       "transport_greenshields_capacity"},
      {"Recommended cycle length with lost time 12 s and flow ratios 0.3 and 0.25", "transport_webster_optimum_cycle"},
      {"How long is the yellow needed for an approach speed of 50 km/h, 1 s reaction time, deceleration 3 m/s^2 and a "
       "level approach?",
       "transport_yellow_change_interval"},
      {"How far does a car need to accelerate from 20 to 60 km/h at 1.5 m/s^2?", "transport_acceleration_distance"},
      {"Estimate the 85th percentile speed of spot speeds 52, 61, 58, 66, 49 and 57 km/h",
       "transport_spot_speed_percentiles"},
      {"What is the total time a train takes to accelerate from 0 to 80 km/h at 0.8 m/s^2?",
       "transport_train_acceleration"},
  };
  const char* asking[] = {"required", "needed",   "need",    "provide", "minimum", "maximum", "share",
                          "estimate", "expected", "predict", "recommended", "long", "far", "total"};
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question << "\n" << json::write(a);
    const std::string message = member(a, "message");
    for (const char* w : asking) {
      EXPECT_EQ(message.find("'" + std::string(w) + "'"), std::string::npos) << c.question << "\n" << message;
    }
  }
}

// Words of the model that the stemmer would fold together though they mean
// different things, kept apart by the reader data; and the written forms it
// cannot fold, joined to their word by it.
TEST(AskWords, TheDataKeepsApartWhatTheStemmerWouldFold) {
  ask::reader_index(model::builtin_model());  // puts the data's word forms in force
  const std::pair<const char*, const char*> apart[] = {
      {"spacing", "spaces"},            // stop spacing, parking spaces
      {"productions", "product"},       // trip productions, a product of two values
      {"utilization", "utility"},       // a server's utilization, a mode's utility
      {"transmissibility", "transmission"},  // ride vibration, the drive train
      {"nested", "nests"},              // the nested logit, the nests of its alternatives
      {"waiting", "wait"},              // the number waiting, the mean wait
      {"posted", "post"},               // a posted speed, an inspection post
      {"elasticity", "elastic"},        // a demand elasticity, a material's elastic modulus
  };
  for (const auto& [a, b] : apart) EXPECT_NE(ask::normalize_word(a), ask::normalize_word(b)) << a << " " << b;
  const std::pair<const char*, const char*> joined[] = {
      {"accel", "acceleration"}, {"decel", "decelerating"}, {"overtaken", "overtaking"},
      {"queuing", "queueing"},   {"avg", "average"},        {"spacings", "spacing"},
  };
  for (const auto& [a, b] : joined) EXPECT_EQ(ask::normalize_word(a), ask::normalize_word(b)) << a << " " << b;
}

// Every form of a word reads as the word: the question's "stopped",
// "decelerating", "overtaken" or "accel" is the model's "stopping",
// "deceleration", "overtaking" or "acceleration".
TEST(AskWords, EveryFormOfAWordIsTheWord) {
  struct Case {
    const char* question;
    const char* key;
  };
  const Case cases[] = {
      {"Distance to get stopped from 80 km/h decelerating at 3.4 m/s^2", "transport_braking_distance"},
      {"Stop distance from 100 km/h with a reaction of 2.5 s and friction 0.35", "transport_stopping_sight_distance"},
      {"Accel distance from 30 to 70 km/h at an accel of 2 m/s^2", "transport_acceleration_distance"},
      {"Time to overtake a truck doing 60 km/h at 80 km/h with accel 1.2 m/s^2 over 40 m", "transport_overtaking_manoeuvre"},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question << "\n" << json::write(a);
  }
}

// Questions of other fields, in words the model also uses (capacity,
// required, load, speed, minimum, peak), are refused: their values have no
// home in any capability, or their words are mostly another field's.
TEST(AskWords, OtherFieldsStayUnread) {
  const char* questions[] = {
      "Required bending moment capacity of a simply supported steel beam of 6 m span under 20 kN/m",
      "What resistor is needed to limit the current to 2 A from a 12 V supply?",
      "Head loss in a 200 mm pipe 500 m long carrying 30 L/s with a friction factor of 0.02",
      "Allowable bearing capacity of a 2 m square footing on clay with cohesion 50 kPa and a safety factor of 3",
      "Cooling load needed for a 40 m² office with 10 people and a 2 kW lighting load",
      "Monthly payment on a 200000 loan at 5 % interest over 25 years",
      "Peak runoff from a 3 ha catchment with rainfall intensity 60 mm/h and runoff coefficient 0.7",
      "Maximum deflection of a cantilever 3 m long with a 10 kN point load at its tip, E = 200 GPa, I = 8e-6 m^4",
      "Minimum duct diameter to carry 0.5 m³/s of air at 5 m/s",
      "Culvert flow: 900 mm concrete pipe at 2 % slope, Manning n 0.013, full-bore discharge?",
      // Values that fit a vehicle's inputs by kind (a power, a mass, an area)
      // beside quantities no capability takes (an energy) and another
      // field's words.
      "How long does a 22 kW wallbox take to charge a 60 kWh battery from 10 % to 90 %?",
      "Charging time for an electric car: 150 kW fast charger, 82 kWh pack, 15 % to 70 %?",
      "Battery energy needed for a 40 km trip at 0.18 kWh/km with 15 % reserve?",
      "Stall speed of a light aircraft with CLmax 1.5, wing area 14 m² and mass 950 kg at sea level?",
      "Lift force on a wing of 20 m² at 60 m/s with CL 0.8 and air density 1.225 kg/m³?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "null") << q << "\n" << json::write(a);
  }
}

}  // namespace
