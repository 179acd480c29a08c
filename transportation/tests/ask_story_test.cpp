// Questions told as a story around their facts: case, unit and bay numbers
// that are no input of anything, beside a capability the question calls by
// its name. The capability it ranks first is read, with the values that fit
// it, and the story's numbers make it a question to check, never a refusal.
// Other fields told the same way stay unread.
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/read_values.h"

namespace {

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

TEST(AskStory, NamedCapabilityIsReadAmongNumbersOfTheSetting) {
  struct Case {
    const char* question;
    const char* key;
    const char* inputs;
    const char* outcome;
  };
  const Case cases[] = {
      {"File 3318, unit 42, bay 7, 3 witnesses, 2 cars: skid marks of 25 m on dry asphalt, friction 0.7. Estimate "
       "the skid speed.",
       "transport_skid_speed", R"({"d":"25 m","f":0.7})", "NEEDS_INPUT"},
      {"Memo 12 for crew 4, van 9, gate 3 and dock 6: the Greenshields capacity for free-flow speed 90 km/h and jam "
       "density 120 veh/km?",
       "transport_greenshields_capacity", R"({"vf":"90 km/h","kj":"120 1/km"})", "SOLVED"},
      // A drawing's reference numbers in brackets ("sensor (104)"), beside a
      // list input too.
      {"A method of computing the braking distance of a vehicle (200), comprising: receiving from a sensor (204) an "
       "initial speed of 70 km/h and a deceleration of 4 m/s^2 held constant.",
       "transport_braking_distance", R"({"v":"70 km/h","a":"4 m/s^2"})", "SOLVED"},
      {"In one embodiment the controller (310) computes the Webster optimum cycle, wherein three phases have critical "
       "flow ratios of 0.3, 0.2 and 0.15 and the lost time is 12 s per cycle.",
       "transport_webster_optimum_cycle", R"({"L":"12 s","y":[0.3,0.2,0.15]})", "SOLVED"},
      // The number of a claim or a section that opens the question, and a
      // time of day with its seconds.
      {"14. A method comprising: receiving a speed of 60 km/h and a deceleration of 3 m/s^2 and computing the braking "
       "distance.",
       "transport_braking_distance", R"({"v":"60 km/h","a":"3 m/s^2"})", "SOLVED"},
      {"8.3 Gate Replay. Trucks arrive at 0, 20, 45 and 70 s after 06:30:00 and take 30, 25, 40 and 20 s each at one "
       "gate, first come first served. Report the mean wait.",
       "transport_fifo_queue_simulation", R"({"arrivals":[0,20,45,70],"service":[30,25,40,20]})", "SOLVED"},
      // The year of a season or a month ("the winter of 1979") and of a
      // forecast is when the story happened, no value.
      {"Back in the winter of 1979 we measured skid marks of 40 m on packed snow with a friction coefficient of 0.2. "
       "What speed was the car doing?",
       "transport_skid_speed", R"({"d":"40 m","f":0.2})", "SOLVED"},
      {"In the spring of 2004 a van left skid marks of 33 m; friction was about 0.6. How fast was it going?",
       "transport_skid_speed", R"({"d":"33 m","f":0.6})", "SOLVED"},
      {"For the forecast 2035 flow of 1,800 veh/h on a road with free-flow speed 90 km/h and jam density 130 veh/km, "
       "what speeds and densities does the Greenshields model give?",
       "transport_greenshields_speed_at_flow", R"({"vf":"90 km/h","kj":"130 1/km","q":"1800 1/h"})", "SOLVED"},
      // A count that opens the question is no section's number.
      {"2 Servers: arrivals 10 per hour, each serves 6 per hour. M/M/c queue?", "transport_mmc_queue",
       R"({"lam":"10 1/h","mu":"6 1/h","c":2})", "SOLVED"},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "capability"), c.key) << c.question;
    // A count of things ("3 witnesses") the reader could not place keeps the
    // answer open; the numbers that label a memo, a crew or a van do not.
    EXPECT_EQ(member(a, "outcome"), c.outcome) << c.question;
    json::ParseError err;
    const std::optional<json::Value> want = json::parse(c.inputs, &err);
    ASSERT_TRUE(want.has_value());
    const json::Value* inputs = a.find("inputs");
    std::string why;
    EXPECT_TRUE(inputs != nullptr && read_values::same_inputs(*inputs, *want, &why)) << c.question << "\n  " << why;
  }
}

TEST(AskStory, OtherFieldsToldAsAStoryStayUnread) {
  const char* const questions[] = {
      "Memo 12 for crew 4, van 9: voltage drop on the 240 V feeder carrying 40 A over 100 m of cable?",
      "Job 77, site 3: the deck beam spans 12 m under 15 kN/m with E = 200 GPa. Midspan deflection?",
      "Ticket 5120: the loan of 2 million at 4 % over 25 years for the depot, yearly repayment?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << q;
    EXPECT_EQ(member(a, "capability"), "null") << q;
  }
}

}  // namespace
