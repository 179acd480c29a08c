// Tests of typo-tolerant word matching, snippets, entry scoring and the
// search list on small models whose scores are worked out by hand (32-bit
// floats, as python3 with struct rounding gives them).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "ask/search.h"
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
      {"speed", false, "speed:1.00 speeding:0.70 sped:0.65 spend:0.65"},
      {"spee", true, "speed:0.85 speeding:0.85 sped:0.65"},   // a prefix beats an edit
      {"distanc", false, "distance:0.70"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(v, c.word, c.typing), c.want) << c.word;

  Vocabulary many;
  for (int i = 0; i < 50; ++i) many.push_back("word" + std::to_string(100 + i));
  const ask::QueryTerm t = ask::match_word(many, "word", false);
  ASSERT_EQ(t.size(), 40u);
  EXPECT_EQ(t.front().word, "word100");
  EXPECT_EQ(t.back().word, "word139");
}

TEST(Snippet, ChoiceAndCut) {
  const std::vector<std::string> snippets = {"Speed of a car.", "Braking distances here."};
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {"distance"}), "Braking distances here.");
  EXPECT_EQ(ask::snippet_for(snippets, "sum", {"speed", "distance"}), "Speed of a car.");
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

}  // namespace
