// Tests of typo-tolerant word matching, snippets, entry scoring and the
// search list on small models whose scores are worked out by hand (32-bit
// floats, as python3 with struct rounding gives them).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "ask/search.h"
#include "ask/words.h"
#include "model/pack.h"

namespace {

using Vocabulary = std::vector<std::string>;

std::string matches(const Vocabulary& v, const char* word, bool typing) {
  std::string out;
  for (const ask::WordMatch& m : ask::match_word(v, word, typing)) {
    out += (out.empty() ? "" : " ") + m.word + ":" + std::to_string(m.weight).substr(0, 4);
  }
  return out;
}

TEST(MatchWord, ByLengthAndTyping) {
  const Vocabulary v = {"a", "ab", "abc", "abcd", "brake", "braked", "braking", "brakings", "dist", "distance",
                        "speed", "speeding", "spend", "sped", "x"};
  struct Case {
    const char* word;
    bool typing;
    const char* want;
  };
  const Case cases[] = {
      {"a", true, "a:1.00"},                                  // one letter: itself only
      {"ab", false, "ab:1.00"},                               // two letters: prefixes only while typing
      {"ab", true, "ab:1.00 abc:0.85 abcd:0.85"},
      {"abc", false, "abc:1.00 abcd:0.70"},                   // three letters: no edits
      {"abd", false, ""},
      {"brakng", false, "braking:0.65"},                      // six letters: one edit
      {"brkng", false, ""},
      {"brakeng", false, "braking:0.65 brake:0.50 braked:0.50 brakings:0.50"},  // seven: two edits
      {"speed", false, "speed:1.00 speeding:0.70"},           // a word it holds is no slip of typing
      {"speedd", false, "speed:0.65"},
      {"spee", true, "speed:0.85 speeding:0.85 sped:0.65"},   // a prefix beats an edit
      {"distanc", false, "distance:0.70"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(v, c.word, c.typing), c.want) << c.word;

  // An index of stems: a slip in a word written with its ending is tried
  // without the ending when nothing else matches.
  const Vocabulary stems = {"brake", "distanc", "speed", "stop"};
  EXPECT_EQ(matches(stems, "brakng", false), "brake:0.65");
  EXPECT_EQ(matches(stems, "stoppng", false), "stop:0.65");
  EXPECT_EQ(matches(stems, "speds", false), "speed:0.65");
  EXPECT_EQ(matches(stems, "stps", false), "");  // three letters left: too short to guess

  Vocabulary many;
  for (int i = 0; i < 50; ++i) many.push_back("word" + std::to_string(100 + i));
  const ask::QueryTerm t = ask::match_word(many, "word", false);
  ASSERT_EQ(t.size(), 40u);
  EXPECT_EQ(t.front().word, "word100");
  EXPECT_EQ(t.back().word, "word139");
}

TEST(Snippet, ChoiceAndCut) {
  const std::vector<std::string> snippets = {"Speed of a car.", "Braking distances here."};
  const std::string distance = ask::normalize_word("distance");  // matched words come in normal form
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {distance}), "Braking distances here.");
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {"speed", distance}), "Speed of a car.");
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {"other"}), "sum");
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {}), "sum");
  EXPECT_EQ(ask::snippet_for({}, "sum", {"speed"}), "sum");
  const std::string s160(160, 'x');
  EXPECT_EQ(ask::snippet_for({}, s160, {}), s160);
  std::string s161 = "\u00e9" + std::string(160, 'y');
  EXPECT_EQ(ask::snippet_for({}, s161, {}), "\u00e9" + std::string(159, 'y') + "\u2026");
}

model::Model two_procedures() {
  auto r = pack::load(R"({"kinds": {}, "relations": [], "procedures": [
      {"key": "k_alpha", "name": "Alpha speed", "topic": "t", "keywords": ["gamma"], "method": "m1",
       "templates": ["An alpha template"]},
      {"key": "k_beta", "name": "Beta speed", "topic": "t", "method": "m2"}]})");
  EXPECT_TRUE(r.ok());
  return r.take();
}

TEST(Search, ScoresOfSmallModel) {
  const model::Model m = two_procedures();
  const ask::ReaderIndex ix = ask::build_index(m);
  // alpha: name field 4.0 x 1.0 x ln 3, title bonus 4 ln 3 / (ln 3 + ln 2),
  // title coverage 3 x 1 / 2, name containment 3.
  EXPECT_EQ(ask::search_index(ix, "alpha ", 5),
            R"([{"key":"k_alpha","name":"Alpha speed","kind":"procedure","topic":"t","score":11.347,)"
            R"("snippet":"An alpha template"}])");
  // Typing "alp": a prefix at 0.85, no exact word so no title bonus.
  EXPECT_EQ(ask::search_index(ix, "alp", 5).find(R"("score":8.01,)") != std::string::npos, true);
  // Both entries hold "speed": equal scores are listed by key.
  const std::string both = ask::search_index(ix, "speed ", 5);
  EXPECT_LT(both.find("k_alpha"), both.find("k_beta"));
  // The exact key earns 10 and no containment; a whole score keeps ".0".
  const std::string key = ask::search_index(ix, " K ALPHA ", 1);
  EXPECT_NE(key.find("k_alpha"), std::string::npos);
  EXPECT_EQ(ask::search_index(ix, "speed ", 0), "[]");

  const std::vector<ask::ScoredEntry> scored = ask::score_entries(ix, {ask::match_word(ix.vocabulary, "gamma", false)});
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_EQ(scored[0].score, 3.0f * std::log(3.0f));  // keyword field, no title word
  EXPECT_TRUE(ask::score_entries(ix, {}).empty());
  EXPECT_TRUE(ask::score_entries(ix, {ask::QueryTerm{}}).empty());
}

TEST(Search, QueriesWithoutTerms) {
  const model::Model m = two_procedures();
  const ask::ReaderIndex ix = ask::build_index(m);
  for (const char* q : {"", "   ", "5 + [1, 2]", "what is the ", "the alpha "}) {
    const std::string got = ask::search_index(ix, q, 5);
    if (std::string(q) == "the alpha ") {
      EXPECT_NE(got, "[]");
    } else {
      EXPECT_EQ(got, "[]") << q;
    }
  }
}

// Two capabilities alike but for the field's words in the reader data: the
// names one is called by, the words for a quantity of the other, and the
// capability a general phrase means.
model::Model sight_distances(bool with_terms) {
  std::string text = R"json({"kinds": {}, "relations": [], "procedures": [
      {"key": "k_pass", "name": "Passing sight distance", "topic": "t", "method": "m",
       "outputs": [{"symbol": "P", "meaning": "sight distance (m)"}]},
      {"key": "k_stop", "name": "Stopping sight distance", "topic": "t", "method": "m",
       "inputs": [{"symbol": "t_r", "kind": "time", "type": "number", "meaning": "reaction time"}],
       "outputs": [{"symbol": "S", "meaning": "sight distance (m)"}]}])json";
  if (with_terms) {
    text += R"json(, "terms": {"vocabulary": {
        "quantities": [{"of": ["reaction time"], "words": ["perception", "PIEV"]}],
        "capabilities": {"k_pass": ["overtaking sight distance", "PSD"]},
        "neutral": [], "first": {"sight distance": "k_stop"}}})json";
  }
  auto r = pack::load(text + "}");
  EXPECT_TRUE(r.ok()) << r.error();
  return r.take();
}

double listed_score(const std::string& list, const std::string& key) {
  const size_t at = list.find("\"key\":\"" + key + "\"");
  if (at == std::string::npos) return NAN;
  const size_t score = list.find("\"score\":", at) + 8;
  return std::stod(list.substr(score));
}

// The names a capability is called by stand in its keyword field and the
// words of its quantities in its meanings field, in normal form, so that a
// search finds it by them in any form.
TEST(Search, TheFieldsWordsAreIndexed) {
  const model::Model m = sight_distances(true);
  const ask::ReaderIndex ix = ask::build_index(m);
  const float ln3 = std::log(3.0f);  // a word of one entry of two
  auto alone = [&](const char* word) {
    return ask::score_entries(ix, {ask::match_word(ix.vocabulary, ask::normalize_word(word), false)});
  };
  for (const char* w : {"psd", "overtaking", "overtake"}) {
    const std::vector<ask::ScoredEntry> s = alone(w);
    ASSERT_EQ(s.size(), 1u) << w;
    EXPECT_EQ(ix.entries[s[0].entry].key, "k_pass") << w;
    EXPECT_EQ(s[0].score, 3.0f * ln3) << w;  // the keyword field
  }
  for (const char* w : {"piev", "perception"}) {
    const std::vector<ask::ScoredEntry> s = alone(w);
    ASSERT_EQ(s.size(), 1u) << w;
    EXPECT_EQ(ix.entries[s[0].entry].key, "k_stop") << w;
    EXPECT_EQ(s[0].score, 1.5f * ln3) << w;  // the meanings field
  }
  EXPECT_EQ(ask::search_index(ix, "PSD ", 5).find("\"key\":\"k_pass\""), 2u);
  // Without the reader data the model knows none of these words.
  const model::Model bare = sight_distances(false);
  const ask::ReaderIndex bare_ix = ask::build_index(bare);
  for (const char* q : {"psd ", "PIEV ", "perception "}) EXPECT_EQ(ask::search_index(bare_ix, q, 5), "[]") << q;
}

// A general phrase lists first the capability most engineers mean by it:
// 10 more than its rival, whatever form its words take, and only for the
// phrase alone.
TEST(Search, AGeneralPhraseListsWhatItUsuallyMeans) {
  const model::Model m = sight_distances(true);
  const ask::ReaderIndex ix = ask::build_index(m);
  for (const char* q : {"sight distance ", "Sight Distances ", "the sight distance "}) {
    const std::string list = ask::search_index(ix, q, 5);
    EXPECT_EQ(list.find("\"key\":\"k_stop\""), 2u) << q;
    EXPECT_NEAR(listed_score(list, "k_stop") - listed_score(list, "k_pass"), 10.0, 0.0015) << q;
  }
  const std::string longer = ask::search_index(ix, "passing sight distance ", 5);
  EXPECT_EQ(longer.find("\"key\":\"k_pass\""), 2u);
  const model::Model bare = sight_distances(false);
  const ask::ReaderIndex bare_ix = ask::build_index(bare);
  const std::string plain = ask::search_index(bare_ix, "sight distance ", 5);
  EXPECT_NEAR(listed_score(plain, "k_stop") - listed_score(plain, "k_pass"), 0.0, 0.0015);
}

}  // namespace
