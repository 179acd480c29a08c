// Questions refused only on evidence. A capability the words rank first or
// near it, whose values fit, is read although the question names its result
// in words the model does not know; a name of a capability said in another
// sense, with none of its values stated, reads nothing. And a value one
// reading sets aside as a result already had, which another reading takes
// as an input, leaves the question asked, never solved.
#include <gtest/gtest.h>

#include "ask_expect_read.h"

namespace {

using ask_test::expect_asked;
using ask_test::expect_read;
using ask_test::member;

TEST(AskRefusals, FirstRankedCapabilityFittingItsValuesIsRead) {
  expect_read("Item 7 - gala day diversion. Staff showed the 15-minute counts: 150, 200, 260, 230 and 120 vehicles. "
              "The temporary lights let through about 190 vehicles every 15 minutes. Councillor Dunn asked how long "
              "the queue got and when it cleared.",
              "interval_queue", R"({"arrivals": [150, 200, 260, 230, 120], "capacity": [190]})", "SOLVED");
  expect_read("the switchback by the gravel pit is a 380 foot radius banked at 8 percent, so what's the fastest our "
              "loaded rigs can go round before they start to slide",
              "curve_safe_speed", R"({"R": "380 ft", "e": 0.08})", "NEEDS_INPUT");
  expect_read("so the bend past the sawmill is a 300 foot radius and it's banked at 6 percent, what's the fastest one "
              "of our log trucks could take that before it starts sliding out",
              "curve_safe_speed", R"({"R": "300 ft", "e": 0.06})", "NEEDS_INPUT");
  expect_read("the corner at the bottom of Kiln Hill has a 150 m radius with 7 percent banking; what's the fastest a "
              "loaded tanker can take it before sliding?",
              "curve_safe_speed", R"({"R": "150 m", "e": 0.07})", "NEEDS_INPUT");
}

// A capability ranked first clearly whose values fit it poorly (two gaps
// it cannot tell apart and a count of cars) is shown with what was read,
// never refused and never solved. A time told as a service leaves ("the
// 8.40 to Dover") or with its hour ("7.30 am"), and "1 in 40" after a
// comma beside a word of the grade, are read for what they are.
TEST(AskRefusals, FirstRankedClearlyIsShownThoughItsValuesFitPoorly) {
  expect_read("Backing a horse trailer onto the lane takes nerve: the lane carries about 650 vehicles an hour, I need a "
              "gap of at least 9 seconds, and 2 cars never come nearer each other than a second and a half. What are "
              "the odds the next gap is long enough?",
              "headway_probability", R"({"q": "650 1/h"})", "NEEDS_INPUT");
  expect_read("A driver late for the 8.40 to Dover left a skid mark 70 feet long; friction about 0.65, and the lane "
              "climbs steadily, 1 in 40 in his direction. What speed was he doing?",
              "skid_speed", R"({"d": "70 ft", "f": 0.65, "G": 0.025})", "SOLVED");
  expect_read("At 7.30 am a car braked from 50 km/h at 4 m/s2. Braking distance?", "braking_distance",
              R"({"v": "50 km/h", "a": "4 m/s^2"})", "SOLVED");
}

// Another field is told by what it states: a value in volts, ohms, amps,
// cubic metres a second or pounds per cubic inch, or a quantity of its own
// asked for ("the slab thickness"); "rail" in "the conductor rail" calls
// no capability.
TEST(AskRefusals, AnotherFieldsUnitsAndQuantitiesAreEvidence) {
  for (const char* q : {
           "A tram substation feeds 600 volts into the overhead; the wire and return have 0.05 ohms per kilometre and a "
           "tram draws 800 amps 2 km out. What voltage reaches the tram?",
           "Traction supply at 630 volts, the car pulls 1,800 amps at 3 km over 0.03 ohms per km of circuit. Voltage "
           "at the collector?",
           "Storm sewer check: a 600 mm pipe on a 2 per cent fall must carry 0.8 cubic metres per second. Is the pipe "
           "big enough?",
           "Warehouse floor: the racking post puts 9,000 lb on the slab and the subgrade modulus is 200 pci. What slab "
           "thickness do we need?",
       }) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << q << "\n" << member(a, "message");
  }
}

TEST(AskRefusals, NameSaidInAnotherSenseWithNoValueOfItStaysUnread) {
  const char* questions[] = {
      "Item 6.2 - Access to Orchard Lane. The engineer noted the 1958 steel footbridge spans 25 m and asked whether "
      "it would bear the new 30,000 kg gritter. Report the bending stress in the girders and the bridge's load rating.",
      "Item 3 - Quarry access. Staff said the old concrete culvert spans 6 m under the haul road and were asked "
      "whether a 50,000 lb dump truck can cross. Report the shear in the slab and its load rating.",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << q << "\n  " << json::write(a);
    EXPECT_EQ(member(a, "capability"), "null") << q;
  }
}

TEST(AskRefusals, ValueSetAsideByOneReadingAndTakenByAnotherIsAsked) {
  const char* questions[] = {
      "Linear speed-density stretch, free speed 50 mph and jam density 160 vehicles per mile. The counter says "
      "1,500 veh/h. What's the density and speed in the uncongested and congested cases?",
      "Linear speed-density link, free-flow speed 45 mph, jam density 220 veh/mi. The tube count says 1,900 veh/h. "
      "Density and speed in the free and the jammed states?",
  };
  for (const char* q : questions) {
    expect_asked(q);
    EXPECT_EQ(member(ask::ask(q), "outcome"), "AMBIGUOUS") << q;
  }
  // The reading that takes the value as its input sets nothing aside: it
  // is answered.
  expect_read("Greenshields with free speed 55 mph and jam density 180 veh/mi; our count came to 1,800 veh/h. What "
              "are the uncongested and congested speeds?",
              "greenshields_speed_at_flow", R"({"vf": "55 mph", "kj": "180 1/mi", "q": "1800 1/h"})", "SOLVED");
}

}  // namespace
