// Texts as they come from outside: questions and search queries pasted
// from elsewhere, whose byte-order mark, zero-width characters, direction
// marks and soft hyphens show nothing and must not change what the reader or
// the search makes of them; and grades and ratios written per mille.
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

// The plain text with format characters put where pasting puts them: a
// byte-order mark first, and one of the others at every space in turn.
std::string pasted(const std::string& plain) {
  static const char* const kInvisible[] = {"\u200b", "\u200c", "\u200d", "\u200e", "\u2060", "\u00ad", "\u202c"};
  std::string out = "\ufeff";
  size_t next = 0;
  for (const char c : plain) {
    if (c == ' ') {
      const char* mark = kInvisible[next++ % std::size(kInvisible)];
      out += (next % 2 == 0) ? std::string(mark) + " " : std::string(" ") + mark;
      continue;
    }
    out += c;
  }
  return out;
}

TEST(AskPastedText, QuestionsReadAsTheirPlainText) {
  const char* const questions[] = {
      "How far does a car travel while braking from 90 km/h at 4 m/s^2?",
      "stopping sight distance, 100 km/h, reaction time 2.5 s, friction 0.35",
      "Space mean speed of spot speeds [52, 61, 47, 58] km/h",
      "queue at a toll booth with arrivals of 300 veh/h and service of 400 veh/h",
      "what is the capital of France",
  };
  for (const char* q : questions) {
    EXPECT_EQ(json::write(ask::ask(pasted(q))), json::write(ask::ask(q))) << q;
  }
}

// A question pasted from a paper, its values typeset, reads as the same
// question typed: the same capability, values and outcome.
TEST(AskPastedText, TypesetValuesReadAsTyped) {
  struct Case {
    const char* typeset;
    const char* typed;
  };
  const Case kCases[] = {
      {"Braking from $v_0 = 24$ m/s with $a = 6.1\\,\\mathrm{m/s^2}$: how far?",
       "Braking from 24 m/s with a deceleration of 6.1 m/s^2: how far?"},
      {"Stopping sight distance for $V = 90$ km/h, $t_r = 2.0$ s and \\SI{3.4}{m/s^2} [3], level road.",
       "Stopping sight distance for 90 km/h, reaction time 2.0 s and 3.4 m/s^2, level road."},
      {"M/M/1 booth: $\\lambda = 3.2 \\times 10^{2}$ veh/h, $\\mu = 400$ veh/h. Mean queue?",
       "M/M/1 booth: arrivals 320 veh/h, service 400 veh/h. Mean queue?"},
      {"Max safe speed on a curve with $R = 300$ m, $e = 6\\%$ and $f = 0.14$?",
       "Max safe speed on a curve with radius 300 m, superelevation 6% and side friction 0.14?"},
      // A power or a product typeset inside the unit after a value.
      {"Braking from $v = 72$ km/h at $a = 5.5$ m/s$^2$: how far to stop?",
       "Braking from 72 km/h at a deceleration of 5.5 m/s^2: how far to stop?"},
      {"Train of 450 t braking from 110 km/h with 300 kN of brake force, level track, Davis $A = 6$ kN, "
       "$B = 0.12$ kN$\\cdot$s/m, $C = 0.009$ kN$\\cdot$s$^2$/m$^2$: braking distance?",
       "Train of 450 t braking from 110 km/h with 300 kN of brake force, level track, Davis A = 6 kN, "
       "B = 0.12 kN*s/m, C = 0.009 kN*s^2/m^2: braking distance?"},
      {"Train of 450 t braking from 110 km/h with 300 kN of brake force, level track, Davis $A = 6$ kN, "
       "$B = 120$ N/(m/s), $C = 9$ N/(m/s)$^2$: braking distance?",
       "Train of 450 t braking from 110 km/h with 300 kN of brake force, level track, Davis A = 6 kN, "
       "B = 120 N*s/m, C = 9 N*s^2/m^2: braking distance?"},
      // numbers listed inside one formula
      {"Spot speeds $48, 55, 61, 52, 66$ km/h: what is the 85th percentile speed?",
       "Spot speeds 48, 55, 61, 52, 66 km/h: what is the 85th percentile speed?"},
  };
  for (const Case& c : kCases) {
    const json::Value a = ask::ask(c.typeset);
    const json::Value b = ask::ask(c.typed);
    EXPECT_EQ(member(a, "capability"), member(b, "capability")) << c.typeset;
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.typeset << "\n  " << member(a, "message");
    std::string why;
    const json::Value* read = a.find("inputs");
    const json::Value* want = b.find("inputs");
    EXPECT_TRUE(read != nullptr && want != nullptr && read_values::same_inputs(*read, *want, &why))
        << c.typeset << "\n  " << why << "\n  " << json::write(a);
  }
}

TEST(AskPastedText, SearchesFindWhatThePlainQueryFinds) {
  for (const char* query : {"braking distance", "signal timing ", "queue", "superelevation of a curve"}) {
    EXPECT_EQ(ask::search(pasted(query), 6), ask::search(query, 6)) << query;
  }
  // A mark after the last word does not make it a word still being typed.
  EXPECT_EQ(ask::search("signal \u200b", 6), ask::search("signal ", 6));
  EXPECT_EQ(ask::search("signal\u200b", 6), ask::search("signal", 6));
}

// A thousandth of the whole, where a grade, a slope or a superelevation is
// asked, whether written as the sign or in words; never the number alone.
TEST(AskPerMille, RatiosWrittenPerMilleAreThousandths) {
  struct Case {
    const char* question;
    const char* key;
    const char* inputs;
  } cases[] = {
      {"Stopping sight distance at 80 km/h, reaction time 2 s, deceleration 3.4 m/s^2, on a grade of 25 \u2030",
       "transport_stopping_sight_distance", R"({"v":"80 km/h","t_r":"2 s","a":"3.4 m/s^2","G":0.025})"},
      {"SSD at 100 km/h with PRT 2.5 s and a = 3.4 m/s^2 heading down a 40\u2030 grade",
       "transport_stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":-0.04})"},
      {"Skid speed from 30 m of skid marks with friction 0.6 on a road climbing 15 per mille", "transport_skid_speed",
       R"({"d":"30 m","f":0.6,"G":0.015})"},
      {"Skid speed from 30 m of skid marks with friction 0.6, descending a 12 permille slope", "transport_skid_speed",
       R"({"d":"30 m","f":0.6,"G":-0.012})"},
      {"Side friction demand at 70 km/h on a 200 m radius curve with 60 \u2030 superelevation",
       "transport_side_friction_demand", R"({"v":"70 km/h","R":"200 m","e":0.06})"},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    const json::Value want = json::parse(c.inputs, nullptr).value();
    std::string why;
    EXPECT_EQ(member(a, "capability"), c.key) << c.question;
    const json::Value* inputs = a.find("inputs");
    EXPECT_TRUE(inputs != nullptr && read_values::same_inputs(*inputs, want, &why)) << c.question << "\n  " << why;
    EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n  " << member(a, "message");
  }
  // On an input with a unit of its own, a per mille is no value of it.
  const json::Value speed = ask::ask("Stopping sight distance at 5 \u2030 with reaction time 2 s and deceleration 3.4 m/s^2");
  EXPECT_NE(member(speed, "outcome"), "SOLVED") << json::write(speed);
}

// The compute entry reads the sign and the words as the question reader does.
TEST(AskPerMille, TheComputeEntryReadsThemToo) {
  for (const char* grade : {"5 \u2030", "5\u2030", "5 per mille", "0.5 %", "0.005"}) {
    const std::string request =
        std::string(R"({"key":"transport_skid_speed","inputs":{"d":"30 m","f":0.6,"G":")") + grade + "\"}}";
    const json::Value r = json::parse(engine::compute_json(request), nullptr).value();
    EXPECT_EQ(member(r, "outcome"), "SOLVED") << grade << ": " << member(r, "message");
    EXPECT_EQ(json::write(r.find("si")->items().back()), R"(["G",0.005])") << grade;
  }
}

}  // namespace
