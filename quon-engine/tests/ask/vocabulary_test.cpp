// Tests of the field's vocabulary as the reader data gives it: the words of
// a quantity found by its meaning, the words one capability gives its own
// inputs and results by symbol, the nouns of servers, and the check that
// finds words given to something the model does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/vocabulary.h"
#include "ask/words.h"
#include "model/pack.h"

namespace {

model::Model load(const std::string& terms) {
  const std::string text = R"json({
  "model": "m", "version": "1",
  "kinds": {"flow": {"dim": ["0","0","-1"], "unit": "1/s"}},
  "relations": [],
  "procedures": [
    {"key": "q_many", "name": "Queue with several servers", "topic": "queueing",
     "inputs": [{"symbol": "lam", "kind": "flow", "meaning": "arrival rate"},
                {"symbol": "c", "type": "integer", "meaning": "number of servers"}],
     "outputs": [{"symbol": "Wq", "meaning": "mean waiting time (s)"}]},
    {"key": "q_one", "name": "Queue with one server", "topic": "queueing",
     "inputs": [{"symbol": "lam", "kind": "flow", "meaning": "arrival rate"}],
     "outputs": [{"symbol": "rho", "meaning": "utilisation"}]}],
  "terms": )json" + terms + "}";
  auto r = pack::load(text);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? r.take() : model::Model{};
}

bool has(const ask::WordSet& set, const std::string& plain) {
  const std::vector<std::string> w = ask::text_words(plain);
  return !w.empty() && set.contains(w[0]);
}

TEST(Vocabulary, WordsOfOneCapabilityGoToItsOwnQuantities) {
  const model::Model m = load(R"json({"vocabulary": {
    "quantities": [{"of": ["arrival rate"], "words": ["demand"]}],
    "servers": ["booths", "stalls"],
    "capabilities": {
      "q_many": {"names": ["toll plaza"], "inputs": {"lam": ["traffic approaching the plaza"]},
                 "outputs": {"Wq": ["delay in line"]}},
      "q_one": ["single booth"]}}})json");
  const ask::Vocabulary v = ask::build_vocabulary(m);
  const ask::CapabilityWords* many = v.of("q_many");
  const ask::CapabilityWords* one = v.of("q_one");
  ASSERT_NE(many, nullptr);
  ASSERT_NE(one, nullptr);
  // The shared entry reaches both; the capability's own words only its own.
  EXPECT_TRUE(has(many->inputs[0].words, "demand"));
  EXPECT_TRUE(has(one->inputs[0].words, "demand"));
  EXPECT_TRUE(has(many->inputs[0].words, "plaza"));
  EXPECT_FALSE(has(one->inputs[0].words, "plaza"));
  EXPECT_TRUE(has(many->outputs[0].words, "line"));
  EXPECT_FALSE(has(one->outputs[0].words, "line"));
  // The nouns of servers are words of the count of servers, of no other input.
  EXPECT_TRUE(has(many->inputs[1].words, "stalls"));
  EXPECT_TRUE(has(many->inputs[1].words, "booth"));
  EXPECT_FALSE(has(many->inputs[0].words, "stalls"));
  EXPECT_TRUE(has(v.servers, "booth"));
  // Names in either shape; everything a capability is called by calls it.
  EXPECT_EQ(many->name_texts, (std::vector<std::string>{"toll plaza"}));
  EXPECT_EQ(one->name_texts, (std::vector<std::string>{"single booth"}));
  EXPECT_TRUE(has(many->all, "plaza") && has(many->all, "line") && has(many->all, "stalls"));
  EXPECT_TRUE(has(v.calling, "stalls"));
  EXPECT_TRUE(ask::vocabulary_problems(m).empty());
}

TEST(Vocabulary, ProblemsNameWhatToChange) {
  const model::Model m = load(R"json({"vocabulary": {
    "servers": "booths",
    "first": {"queue": "q_none"},
    "capabilities": {
      "q_gone": ["old name"],
      "q_many": {"names": ["toll plaza", 3], "inputs": {"mu": ["service"]}, "outputs": {"Wq": "delay"},
                 "results": {}},
      "q_one": 7}}})json");
  const std::vector<std::string> problems = ask::vocabulary_problems(m);
  const std::vector<std::string> want = {
      "\"servers\" should be a list of words",
      "the general phrase 'queue' should name a capability of the model",
      "'q_gone' is no capability of the model: correct the key or remove its words",
      "the names of q_many holds an item that is not a word: write it as text",
      "q_many has no input 'mu': use one of its symbols",
      "the words of Wq of q_many should be a list of words",
      "'results' of q_many should be \"names\", or \"inputs\", \"outputs\" or \"asked\" by symbol",
      "the words of q_one should be a list of names or an object of names, inputs and outputs"};
  EXPECT_EQ(problems, want);
  // The reader passes over what names nothing and keeps the rest.
  const ask::Vocabulary v = ask::build_vocabulary(m);
  ASSERT_NE(v.of("q_many"), nullptr);
  EXPECT_EQ(v.of("q_many")->name_texts, (std::vector<std::string>{"toll plaza"}));
  EXPECT_TRUE(v.servers.empty());
}

TEST(Vocabulary, ModelWithoutOneHasNone) {
  const model::Model m = load("{}");
  const ask::Vocabulary v = ask::build_vocabulary(m);
  ASSERT_NE(v.of("q_one"), nullptr);
  EXPECT_TRUE(v.of("q_one")->all.empty());
  EXPECT_TRUE(v.servers.empty());
  EXPECT_TRUE(ask::vocabulary_problems(m).empty());
}

}  // namespace
