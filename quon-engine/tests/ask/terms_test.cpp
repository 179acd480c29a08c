// Tests of reading questions against relations: the terms analysis (notes,
// situation tags, stated quantities, the asked label), the reading of one
// relation (target, assignment of stated values, implied values, needs,
// notes) and questions answered through the reader on the fixture package
// of relations that the formula path's tests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../engine/formula_fixture.h"
#include "ask/entry.h"
#include "ask/index.h"
#include "ask/terms.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "model/pack.h"
#include "model/record.h"

namespace {

const model::Model& fixture() {
  static const model::Model m = [] {
    std::string text = formula_fixture::package();
    const std::string head = R"({"model": "fixture",)";
    text.replace(text.find(head), head.size(), head + R"j(
      "terms": {"sign": ["decelerat"], "refine": ["climb"],
                "context": [{"phrase": "dry air", "tag": "dry_air"}, {"phrase": "hot", "tag": "hot"}],
                "implied": [{"phrase": "from rest", "kind": "speed", "role": "plain", "unit": "m/s", "value": 0}],
                "role_default_tags": ["hot"], "kind_tags": {"pressure": "pressure_stated"},
                "words": {"forms": {}, "kept": [], "asking": [],
                          "request_opens": ["how", "what", "find", "give", "which", "state", "obtain", "compute",
                            "express", "predict", "estimate", "evaluate", "calculate", "determine"],
                          "request_checks": ["verify", "check", "show", "prove", "decide", "test", "confirm", "is",
                            "are", "does", "do", "can", "will", "would", "should", "could", "if", "given", "suppose",
                            "assume", "consider", "let", "use", "using", "with", "for", "in", "a", "an", "there",
                            "we", "i", "you", "they", "it", "here", "this", "that", "these", "those", "imagine",
                            "assess", "tell", "say", "on", "at", "after", "when", "two", "three"],
                          "auxiliaries": ["does", "do", "did", "will", "would", "can", "could", "should", "may"],
                          "bounds": ["than", "least", "most", "exactly", "to", "under", "over", "precisely",
                            "below", "above", "within", "exceeding"]}},)j");
    const std::string labels = R"("labels": {)";
    text.replace(text.find(labels), labels.size(), labels + R"("air pressure": ["pressure", "plain"],
      "air density": ["density", "plain"], "deceleration": ["acceleration", "plain"], "gap": ["length", "plain"],
      "distance": ["length", "plain"], )");
    pack::LoadResult r = pack::load(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.take() : model::Model{};
  }();
  // The index puts the model's words of a request in force before any
  // question is read.
  static const bool indexed = ask::reader_index(m) != nullptr;
  EXPECT_TRUE(indexed);
  return m;
}

const model::Relation& relation(const std::string& key) { return formula_fixture::find_relation(fixture(), key); }

std::optional<ask::Reading> read(const std::string& key, const char* question) {
  const ask::TermsAnalysis a = ask::analyse_terms(fixture(), ask::tokenize(question));
  return ask::read_relation(fixture(), relation(key), a, *ask::reader_index(fixture()), 1.0f);
}

std::vector<std::string> input_texts(const ask::Reading& r) {
  std::vector<std::string> out;
  for (const auto& [name, value] : r.inputs) out.push_back(name + "=" + std::get<std::string>(value));
  return out;
}

TEST(TermsAnalysis, NotesTagsAndQuantities) {
  ask::TermsAnalysis a = ask::analyse_terms(
      fixture(), ask::tokenize("A car decelerates at 3 m/s^2 on a 2 m^2 plate in hot dry air; how far does it go?"));
  EXPECT_EQ(a.notes, (std::vector<std::string>{"the wording 'decelerat' is not read by this reader",
                                               "the wording sets which state a stated quantity belongs to"}));
  EXPECT_EQ(a.situation.count("hot"), 1U);
  EXPECT_EQ(a.situation.count("dry_air"), 1U);
  ASSERT_EQ(a.stated.size(), 2U);
  EXPECT_EQ(a.stated[0].text, "3 m/s^2");
  EXPECT_EQ(a.stated[1].text, "2 m^2");
  ASSERT_FALSE(a.asked_words.empty());
  EXPECT_EQ(a.asked_words[0], "how");

  // "climb" has five bytes: only the whole word counts.
  a = ask::analyse_terms(fixture(), ask::tokenize("The road climbs 3 m; what is the gap?"));
  EXPECT_TRUE(a.notes.empty());
  ASSERT_TRUE(a.asked.has_value());
  EXPECT_EQ(a.asked->kind, "length");

  a = ask::analyse_terms(fixture(), ask::tokenize("Pressure of 3 Pa at [1, 2] and [3, 4]"));
  EXPECT_EQ(a.notes, (std::vector<std::string>{"a list of values", "a list of values"}));
  EXPECT_EQ(a.situation.count("pressure_stated"), 1U);
  EXPECT_FALSE(a.asked.has_value());
}

TEST(ReadRelation, TargetValuesAndNeeds) {
  // One speed and one deceleration, each fitting one symbol.
  std::optional<ask::Reading> r = read("stop", "A car at 100 km/h brakes at 7 m/s^2; what is the stopping distance?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->target, "d");
  EXPECT_EQ(input_texts(*r), (std::vector<std::string>{"v=100 km/h", "a=7 m/s^2"}));
  EXPECT_TRUE(r->complete());

  // "from rest" fills the empty speed; a stated speed is not overwritten.
  r = read("stop", "From rest, braking at 7 m/s^2, what is the stopping distance?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(input_texts(*r), (std::vector<std::string>{"v=0.0 m/s", "a=7 m/s^2"}));
  r = read("stop", "From rest to 10 m/s, braking at 7 m/s^2, what is the stopping distance?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(input_texts(*r), (std::vector<std::string>{"v=10 m/s", "a=7 m/s^2"}));

  // A number that fits no symbol: no reading.
  EXPECT_FALSE(read("stop", "A car at 100 km/h and 20 m/s; what is the stopping distance?").has_value());
  // A missing deceleration is a need.
  r = read("stop", "A car at 100 km/h; what is the stopping distance?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->needs, std::vector<std::string>{"a"});

  // Defaults stand unless the situation cancels them; required situations.
  r = read("gas", "What is the air pressure for an air density of 1.2 kg/m^3 in dry air?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->target, "p");
  EXPECT_TRUE(r->needs.empty());
  EXPECT_EQ(r->doubt, std::vector<std::string>{"the situation 'sea level' is not stated"});
  r = read("gas", "What is the air pressure for an air density of 1.2 kg/m^3 on a hot day?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->needs, std::vector<std::string>{"T"});
  EXPECT_EQ(r->doubt, (std::vector<std::string>{"the situation 'dry air' is not stated",
                                                "the situation 'sea level' is not stated",
                                                "the wording sets which state a stated quantity belongs to"}));

  // Three length symbols without a telling description: no target.
  EXPECT_FALSE(read("odd", "What is the distance for 3 m?").has_value());
  // An extra asked word that the target does not hold.
  r = read("stop", "What is the maximum stopping distance at 100 km/h and 7 m/s^2?");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->target, "d");
  EXPECT_EQ(r->doubt, std::vector<std::string>{"the asked 'maximum' is not part of stopping distance"});
  // Two lengths that nothing tells apart go to no symbol.
  EXPECT_FALSE(read("diff", "What is the gap between 3 m and 2 m?").has_value());
}

TEST(AskRelations, QuestionSolvedOnTheFormulaPath) {
  const json::Value answer =
      ask::ask(fixture(), "A car at 100 km/h brakes at 7 m/s^2; what is the stopping distance?");
  ASSERT_TRUE(answer.is_object());
  const json::Value* outcome = answer.find("outcome");
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->text(), "SOLVED") << json::write(answer);
  const json::Value* solved = answer.find("answer");
  ASSERT_NE(solved, nullptr);
  const json::Value* value = solved->find("value");
  ASSERT_NE(value, nullptr);
  EXPECT_NEAR(*value->to_double(), 55.114638447971785, 1e-9);
}

// With no reading, the refusal says what the analysis noted.
TEST(AskRelations, RefusalShowsTheNotes) {
  const json::Value answer = ask::ask(fixture(), "A car decelerates from 100 km/h in [1, 2]; stopping distance");
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(answer.find("outcome")->text(), "OUT_OF_SCOPE") << json::write(answer);
  EXPECT_EQ(answer.find("message")->text(),
            "No capability of this model reads this question (the wording 'decelerat' is not read by this reader; a "
            "list of values; the asked quantity is not named). Search the capabilities, or use a documented "
            "example.");
}

}  // namespace
