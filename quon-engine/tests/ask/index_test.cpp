// Tests of the reader index (entries, fields, word weights, vocabulary,
// title words, symbols, signatures, forms) and of its cache (fingerprint,
// sharing, one build for threads that ask at once, the 64-entry limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ask/index.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/pack.h"

namespace {

// The index holds words in normal form.
std::string n(const char* word) { return ask::normalize_word(word); }

model::Model load(const std::string& text) {
  auto r = pack::load(text);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? r.take() : model::Model{};
}

// Two procedures and a relation; forms: one kept, one skipped.
const char* kModel = R"json({
  "model": "m", "version": "1",
  "kinds": {"speed": {"dim": ["0","1","-1"], "unit": "m/s"}},
  "relations": [{"key": "rel_one", "name": "Relation One", "equation": "x = y",
     "symbols": {"X": {"kind": "speed", "desc": "Some Speeds"}}, "order": ["X"],
     "forms": {}, "residual_terms": [], "residual_bounded": [], "examples": ["an example"]}],
  "procedures": [
    {"key": "transport_acceleration_distance", "name": "Acceleration distances", "topic": "vehicle_performance",
     "method": "d = (v2^2 - v1^2) / (2a)", "keywords": ["speeding up"],
     "templates": ["The template"], "questions": ["A question?"],
     "inputs": [{"symbol": "v1", "kind": "speed", "type": "number", "meaning": "initial speed"},
                {"symbol": "V2", "kind": "speed", "type": "", "meaning": "final speed"},
                {"symbol": "a", "kind": "acceleration", "type": "number", "meaning": "acceleration"}],
     "outputs": [{"symbol": "d", "meaning": "distance (m)"}]},
    {"key": "transport_other", "name": "Other thing", "topic": "",
     "inputs": [{"symbol": "v", "kind": "speed", "required": false},
                {"symbol": "w", "kind": "speed"}]}],
  "forms": [{"q": "What is it?", "outcome": "NEEDS_INPUT"},
            {"q": "x = 5", "outcome": "SOLVED", "key": "transport_other", "inputs": {"w": 5}}]
})json";

TEST(ReaderIndex, EntriesAndFields) {
  const model::Model m = load(kModel);
  const ask::ReaderIndex ix = ask::build_index(m);
  ASSERT_EQ(ix.entries.size(), 3u);
  const ask::IndexEntry& rel = ix.entries[0];
  EXPECT_EQ(rel.kind, "formula");
  EXPECT_EQ(rel.topic, "formulas");
  EXPECT_EQ(rel.fields.size(), 6u);
  EXPECT_EQ(rel.snippets, (std::vector<std::string>{"an example", "x = y"}));
  EXPECT_EQ(rel.summary, "x = y");
  EXPECT_TRUE(rel.fields[3].words.contains("speed"));  // "Some Speeds speed"

  const ask::IndexEntry& acc = ix.entries[1];
  EXPECT_EQ(acc.kind, "procedure");
  EXPECT_EQ(acc.topic, "vehicle performance");
  ASSERT_EQ(acc.fields.size(), 7u);
  const float weights[] = {4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(acc.fields[i].weight, weights[i]);
  EXPECT_EQ(acc.fields[1].words, (std::unordered_set<std::string>{n("transport"), n("acceleration"), n("distance")}));
  EXPECT_EQ(acc.fields[2].words, std::unordered_set<std::string>{n("speeding")});  // "up" is a stop word
  EXPECT_TRUE(acc.fields[4].words.contains(n("initial")));
  EXPECT_TRUE(acc.fields[4].words.contains("m"));  // from an output's meaning
  EXPECT_EQ(acc.snippets, (std::vector<std::string>{"The template", "A question?", "d = (v2^2 - v1^2) / (2a)"}));
  EXPECT_EQ(ix.entries[2].topic, "other");
  EXPECT_TRUE(ix.entries[2].fields[2].words.empty());  // empty fields are kept
}

TEST(ReaderIndex, WordWeightsVocabularyAndTitles) {
  const model::Model m = load(kModel);
  const ask::ReaderIndex ix = ask::build_index(m);
  // "transport" is in both procedure keys (2 of 3 entries); "relation" in one.
  EXPECT_EQ(ix.word_weights.at("transport"), std::log(3.0f / 2.0f + 1.0f));
  EXPECT_EQ(ix.word_weights.at(n("relation")), std::log(3.0f / 1.0f + 1.0f));
  EXPECT_EQ(ix.word_weight("nothing"), 0.0f);
  EXPECT_TRUE(std::is_sorted(ix.vocabulary.begin(), ix.vocabulary.end()));
  EXPECT_EQ(ix.vocabulary.size(), ix.word_weights.size());
  EXPECT_EQ(ix.title_words[1].words, (std::vector<std::string>{n("acceleration"), n("distance")}));
  EXPECT_EQ(ix.title_words[1].weight, ix.word_weights.at(n("acceleration")) + ix.word_weights.at(n("distance")));
  // Every entry's words are posted under the entry with its best field.
  const int64_t speed = ix.vocabulary_position("speed");
  ASSERT_GE(speed, 0);
  const auto& posts = ix.postings[static_cast<size_t>(speed)];
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].entry, 0u);
  EXPECT_EQ(posts[0].field_weight, 1.5f);
}

TEST(ReaderIndex, SymbolsSignaturesAndForms) {
  const model::Model m = load(kModel);
  const ask::ReaderIndex ix = ask::build_index(m);
  EXPECT_EQ(ix.symbols, (std::unordered_set<std::string>{"x", "v1", "v2", "a", "v", "w"}));
  using Sig = ask::InputSignature;
  const Sig acc{{"number", "acceleration"}, {"number", "speed"}, {"number", "speed"}};
  EXPECT_EQ(ix.signatures.at(acc), std::vector<std::string>{"transport_acceleration_distance"});
  Sig acc_all = acc;
  acc_all.emplace_back("*", "all");
  EXPECT_EQ(ix.signatures.at(acc_all), std::vector<std::string>{"transport_acceleration_distance"});
  EXPECT_EQ(ix.signatures.at(Sig{{"number", "speed"}}), std::vector<std::string>{"transport_other"});
  EXPECT_EQ(ix.signatures.at(Sig{{"number", "speed"}, {"number", "speed"}, {"*", "all"}}),
            std::vector<std::string>{"transport_other"});
  ASSERT_EQ(ix.forms.size(), 1u);  // the SOLVED form with a plain number is left out
  EXPECT_EQ(ix.forms[0].outcome, "NEEDS_INPUT");
}

TEST(ReaderIndexCache, SipHash) {
  // Python's hash of bytes under PYTHONHASHSEED=0 is SipHash-1-3 with keys 0.
  EXPECT_EQ(ask::siphash13("abc"), 13851880170939887858ull);
  EXPECT_EQ(ask::siphash13("a"), 4644417185603328019ull);
  EXPECT_EQ(ask::siphash13("12345678"), 3785724242978802311ull);
  EXPECT_EQ(ask::siphash13("123456789abcdefgh"), 78424065292164886ull);
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(i));
  EXPECT_EQ(ask::siphash13(bytes), 8493894268803903686ull);
}

TEST(ReaderIndexCache, FingerprintCoversNamesKeysAndCounts) {
  const model::Model base = load(kModel);
  const uint64_t fp = ask::model_fingerprint(base);
  auto changed = [&](auto edit) {
    model::Model m = base;
    edit(m);
    return ask::model_fingerprint(m) != fp;
  };
  EXPECT_TRUE(changed([](model::Model& m) { m.model = "n"; }));
  EXPECT_TRUE(changed([](model::Model& m) { m.version = "2"; }));
  EXPECT_TRUE(changed([](model::Model& m) { m.forms.pop_back(); }));
  EXPECT_TRUE(changed([](model::Model& m) { m.relations[0].key = "rel_two"; }));
  EXPECT_TRUE(changed([](model::Model& m) { m.procedures[1].key = "transport_x"; }));
  EXPECT_TRUE(changed([](model::Model& m) { m.procedures[1].name = "Another thing"; }));
  EXPECT_TRUE(changed([](model::Model& m) { m.procedures[0].templates.push_back("t"); }));
  EXPECT_TRUE(changed([](model::Model& m) { m.procedures[0].inputs.pop_back(); }));
  EXPECT_FALSE(changed([](model::Model& m) { m.procedures[0].keywords.push_back("k"); }));
  EXPECT_FALSE(changed([](model::Model& m) { m.procedures[0].inputs[0].meaning = "other"; }));
  EXPECT_FALSE(changed([](model::Model& m) { m.procedures[0].questions.clear(); }));
  EXPECT_FALSE(changed([](model::Model& m) { m.distribution = "d"; }));
}

// The corpus the ranking learns from is part of what an index is built
// from: two models that differ only in it never share an index.
TEST(ReaderIndexCache, FingerprintCoversTheCorpus) {
  const std::string corpus = R"json(, "terms": {"corpus": {"questions": [
      {"text": "how far to speed up from 10 to 20 m/s", "key": "transport_acceleration_distance"},
      {"text": "the other thing, please", "key": "transport_other"}]}}})json";
  std::string text = kModel;
  text.replace(text.rfind('}'), 1, corpus);
  const model::Model base = load(text);
  ASSERT_NE(ask::corpus_questions(base), nullptr);
  const uint64_t fp = ask::model_fingerprint(base);
  EXPECT_NE(fp, ask::model_fingerprint(load(kModel)));
  auto questions = [](model::Model& m) -> std::vector<json::Value>& {
    return m.terms.members()[0].second.members()[0].second.items();
  };
  // Sets a member of the question at `i`.
  auto set = [&](model::Model& m, size_t i, const char* member, std::string text) {
    for (json::Member& entry : questions(m)[i].members()) {
      if (entry.first == member) entry.second = json::Value::string(std::move(text));
    }
  };
  auto changed = [&](auto edit) {
    model::Model m = base;
    edit(m);
    return ask::model_fingerprint(m) != fp;
  };
  // One letter of a text, its length kept; a key; a question dropped,
  // repeated or moved; the end of one text made the start of the next.
  EXPECT_TRUE(changed([&](model::Model& m) { set(m, 0, "text", "how far to speed up from 10 to 30 m/s"); }));
  EXPECT_TRUE(changed([&](model::Model& m) { set(m, 1, "key", "transport_acceleration_distance"); }));
  EXPECT_TRUE(changed([&](model::Model& m) { questions(m).pop_back(); }));
  EXPECT_TRUE(changed([&](model::Model& m) { questions(m).push_back(questions(m)[0]); }));
  EXPECT_TRUE(changed([&](model::Model& m) { std::swap(questions(m)[0], questions(m)[1]); }));
  EXPECT_TRUE(changed([&](model::Model& m) {
    set(m, 0, "text", "how far to speed up from 10 to 20");
    set(m, 1, "key", " m/stransport_other");
  }));
  EXPECT_FALSE(changed([](model::Model& m) { m.terms.add("about", json::Value::string("a note")); }));
  // Fed in pieces, the hash is that of the whole stream: the fingerprint
  // of a model is its stream's hash.
  const model::Model bare = load(R"json({"model": "m", "version": "1", "kinds": {}, "relations": [],
      "procedures": [], "forms": []})json");
  EXPECT_EQ(ask::model_fingerprint(bare), ask::siphash13(std::string("m\xFF" "1\xFF") + std::string(8, '\0')));
}

TEST(ReaderIndexCache, BuiltOnceAndShared) {
  const model::Model m = load(kModel);
  const uint64_t before = ask::index_builds();
  const auto a = ask::reader_index(m);
  const auto b = ask::reader_index(m);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(ask::index_builds(), before + 1);

  // Threads that ask at once for a new model share one build.
  const model::Model fresh = load(kModel);
  std::vector<std::shared_ptr<const ask::ReaderIndex>> got(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = ask::reader_index(fresh); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ask::index_builds(), before + 2);
  for (const auto& g : got) EXPECT_EQ(g.get(), got[0].get());
  EXPECT_NE(got[0].get(), a.get());  // another record, another index
}

TEST(ReaderIndexCache, OldestDroppedBeyond64) {
  std::deque<model::Model> models;
  for (int i = 0; i < 65; ++i) models.push_back(load(R"({"kinds": {}, "relations": [], "model": "m)" +
                                                     std::to_string(i) + R"("})"));
  const uint64_t before = ask::index_builds();
  const auto first = ask::reader_index(models[0]);
  for (int i = 1; i < 65; ++i) ask::reader_index(models[static_cast<size_t>(i)]);
  EXPECT_EQ(ask::index_builds(), before + 65);
  ask::reader_index(models[64]);  // still held
  EXPECT_EQ(ask::index_builds(), before + 65);
  const auto again = ask::reader_index(models[0]);  // dropped: built anew
  EXPECT_EQ(ask::index_builds(), before + 66);
  EXPECT_NE(first.get(), again.get());
  EXPECT_TRUE(first->entries.empty());  // the dropped index stays valid while held
}

}  // namespace
