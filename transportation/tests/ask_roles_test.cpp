// Every value by its role, end to end through the question reader: a total
// written per item, a value derived from two others, pairs and lists placed
// by the words that name them, counts never left to a default, units read
// by what they measure and text that is no number. Each case names the
// capability, every value it must read (quantities with their units) and
// the outcome: solved, or asked (NEEDS_INPUT) where the words do not settle
// a value's role. An answer that guesses is the fault these tables catch.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/read_values.h"

namespace {

using ask_test::member;

struct Case {
  const char* question;
  const char* key;      // without the "transport_" prefix
  const char* inputs;   // every value read, as JSON
  const char* outcome;  // "SOLVED", or "NEEDS_INPUT" when the reader must ask
};

void expect_read(const Case& c) {
  const json::Value a = ask::ask(c.question);
  const json::Value want = json::parse(c.inputs, nullptr).value();
  std::string why;
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
  const json::Value* inputs = a.find("inputs");
  EXPECT_TRUE(inputs != nullptr && read_values::same_inputs(*inputs, want, &why))
      << c.question << "\n  " << why << "\n  " << json::write(a);
  EXPECT_EQ(member(a, "outcome"), c.outcome) << c.question << "\n  " << member(a, "message");
}

TEST(AskRoles, TotalsWrittenPerItem) {
  const Case cases[] = {
      // the count stated in figures, in words, joined to its noun
      {"Optimum cycle by Webster for 3 phases losing 5 s each; critical ratios 0.30, 0.25 and 0.20", "webster_optimum_cycle",
       R"({"L":"15 s","y":[0.30,0.25,0.20]})", "SOLVED"},
      {"Webster's cycle length for a three-phase signal with 4.5 s of lost time in each phase, y = 0.22, 0.31, 0.17",
       "webster_optimum_cycle", R"({"L":"13.5 s","y":[0.22,0.31,0.17]})", "SOLVED"},
      {"Split a 110 s cycle into greens: 2-phase signal, lost time 6 s per phase, flow ratios 0.35 and 0.40",
       "signal_green_splits", R"({"C":"110 s","L":"12 s","y":[0.35,0.40]})", "SOLVED"},
      // no count stated: one phase per flow ratio listed
      {"green split for an 95 s cycle, flow ratios 0.2, 0.3, 0.15, 0.1, each phase loses 3 s", "signal_green_splits",
       R"({"C":"95 s","L":"12 s","y":[0.2,0.3,0.15,0.1]})", "SOLVED"},
      // a total written as a total stays as written
      {"Webster optimum cycle, total lost time 14 s, y 0.3 0.25 0.2", "webster_optimum_cycle",
       R"({"L":"14 s","y":[0.3,0.25,0.2]})", "SOLVED"},
      // counts that disagree with the ratios: asked, never multiplied
      {"optimum cycle for five phases at 4 s lost per phase, y 0.1, 0.2, 0.15, 0.12", "webster_optimum_cycle",
       R"({"y":[0.1,0.2,0.15,0.12]})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
