// The application's capability search and question reading: the cache and
// its trimming, the ordering of hits, the names from the models index, the
// number-prefix splitter and the records made from the reader's answers.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "search/capability_search.h"
#include "search/question_reading.h"

namespace {

using search::search_capabilities;
using search::search_runs;

// Primes the cache with a real query, runs every blank form against it, then repeats the real
// query. The final repeat matters as much as the empty results: if a blank replaced the single
// remembered query, "braking" would have to be searched again and the count would rise. The last
// blank is made of non-ASCII bytes, so a test for ASCII whitespace alone would not pass.
TEST(CapabilitySearch, BlankQueriesNeitherSearchNorTouchTheCache) {
  search_capabilities("braking", 60);
  // The count is read after the first call because that call may or may not search, depending on
  // what an earlier test left in the cache. Only differences from this baseline mean anything, as
  // the count runs on across tests.
  size_t runs = search_runs();
  for (const char* blank : {"", "   ", "\t\n \r", "\xC2\xA0\xE3\x80\x80"}) {
    EXPECT_TRUE(search_capabilities(blank, 60).empty()) << blank;
  }
  EXPECT_EQ(search_runs(), runs);
  search_capabilities("braking", 60);
  EXPECT_EQ(search_runs(), runs) << "the cache still holds the last real query";
}

// Follows one query through four variations and counts the searches. Against the baseline, "
// kinetic" adds none, "kinetic  " adds one, its repeat adds none, and the same text with limit 6
// adds one more, which gives the final runs + 2.
TEST(CapabilitySearch, CacheKeysOnTheLeftTrimmedTextAndTheLimit) {
  std::vector<app::SearchHit> bare = search_capabilities("kinetic", 60);
  size_t runs = search_runs();
  EXPECT_EQ(search_capabilities("  kinetic", 60).size(), bare.size());
  EXPECT_EQ(search_runs(), runs) << "leading blanks are trimmed";
  search_capabilities("kinetic  ", 60);
  EXPECT_EQ(search_runs(), runs + 1) << "trailing blanks are part of the query";
  search_capabilities("kinetic  ", 60);
  EXPECT_EQ(search_runs(), runs + 1);
  // A cached list of up to 60 hits is not cut down to serve a smaller limit, so this call has to
  // search although the text is unchanged.
  std::vector<app::SearchHit> six = search_capabilities("kinetic  ", 6);
  EXPECT_EQ(search_runs(), runs + 2) << "another limit searches again";
  EXPECT_LE(six.size(), 6u);
}

TEST(CapabilitySearch, HitsAreOrderedByScoreThenKeyAndNamedFromTheIndex) {
  std::vector<app::SearchHit> hits = search_capabilities("braking distance", 60);
  // Three hits are needed, not just one: the loop below compares neighbours, and the last check
  // asks for two hits and proves a cut only if more than two exist.
  ASSERT_GE(hits.size(), 3u);
  for (size_t i = 1; i < hits.size(); ++i) {
    const app::SearchHit& a = hits[i - 1];
    const app::SearchHit& b = hits[i];
    // Equal scores fall back to ascending key, which makes the order fully determined. The key
    // comparison is strict, so the same key listed twice in a row with one score fails too.
    EXPECT_TRUE(a.score > b.score || (a.score == b.score && a.key < b.key)) << a.key << " before " << b.key;
  }
  for (const app::SearchHit& hit : hits) {
    EXPECT_EQ(hit.model_id, "transportation");
    EXPECT_EQ(hit.model_name, "Transportation");
    EXPECT_FALSE(hit.topic.empty()) << hit.key;
  }
  EXPECT_EQ(search_capabilities("braking distance", 2).size(), 2u);
}

// Shows the order of fallbacks for the names of a hit. An index entry beats the name and topic
// passed in; without one the passed name is used, and if that is empty the key stands in. An
// unknown model shows its id as its name. The last row has a key that exists under another model,
// so the lookup must depend on the model as well as the key.
TEST(CapabilitySearch, MakeHitPrefersTheIndexNames) {
  struct Case {
    const char* model_id;
    const char* key;
    const char* name;
    const char* topic;
    const char* want_name;
    // A nullptr here means the index supplies the topic: the test then requires only that it
    // differs from the topic passed in, so rewording the index does not break the row.
    const char* want_topic;
    const char* want_model_name;
  };
  const Case cases[] = {
      {"transportation", "transport_braking_distance", "other", "other topic", "Braking distance from speed and deceleration", nullptr,
       "Transportation"},
      {"transportation", "no_such_capability", "Given", "T", "Given", "T", "Transportation"},
      {"transportation", "no_such_capability", "", "", "no_such_capability", "", "Transportation"},
      {"elsewhere", "transport_braking_distance", "", "", "transport_braking_distance", "", "elsewhere"},
  };
  for (const Case& c : cases) {
    app::SearchHit hit = search::make_hit(c.model_id, c.key, c.name, c.topic, 1.5f);
    EXPECT_EQ(hit.name, c.want_name) << c.key;
    if (c.want_topic) {
      EXPECT_EQ(hit.topic, c.want_topic) << c.key;
    } else {
      EXPECT_NE(hit.topic, c.topic) << c.key;
    }
    EXPECT_EQ(hit.model_name, c.want_model_name);
    EXPECT_EQ(hit.key, c.key);
    // Exact equality is fine for this float because 1.5 has an exact binary form and the score is
    // only carried through.
    EXPECT_EQ(hit.score, 1.5f);
  }
}

// A hit answers its query closely when it holds most of it, weighed by the
// words' rarity; texts the model has no capability for have no close hit,
// whatever their scores.
TEST(CapabilitySearch, CloseHitsAnswerMostOfTheQuery) {
  struct Case {
    const char* query;
    const char* first;  // the first close hit, or nullptr for none
  };
  const Case cases[] = {
      {"braking", "transport_braking_distance"},
      {"brakng", "transport_braking_distance"},  // a typo still finds it
      {"stopping distance", "transport_stopping_sight_distance"},
      {"superelevation", "transport_superelevation_required"},
      {"signal cycle length", "transport_webster_optimum_cycle"},
      {"PRT", "transport_stopping_sight_distance"},  // an abbreviation the model knows
      {"peak hour factor", nullptr},
      {"LOS", nullptr},  // an abbreviation is not the start of "loss"
      {"level of service", nullptr},
      {"purple elephants dance on the moon with queues and trains", nullptr},
      {"How heavy is a pumpkin?", nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<app::SearchHit> found = search_capabilities(c.query, 60);
    // The filter works on hits already found, so a query can have results in the first list and
    // still have no close ones. That is what the nullptr rows check.
    const std::vector<app::SearchHit> close = search::close_hits(found);
    if (c.first == nullptr) {
      // The streamed text is evaluated only when the check fails, which means the list has an
      // element, so front() is not called on an empty list.
      EXPECT_TRUE(close.empty()) << c.query << ": " << close.front().key << " " << close.front().match;
    } else {
      // ASSERT leaves the test here, because the next line reads front(). The remaining rows are
      // then not run.
      ASSERT_FALSE(close.empty()) << c.query;
      EXPECT_EQ(close.front().key, c.first) << c.query;
    }
    // The range of the match is checked on the whole found list, not only on the close hits, so
    // weak hits must stay within 0 to 1 as well.
    for (const app::SearchHit& hit : found) {
      EXPECT_GE(hit.match, 0.0f) << c.query;
      EXPECT_LE(hit.match, 1.0f) << c.query;
    }
  }
}

// A question not read lists only the capabilities that answer much of it,
// none for one the model has nothing for.
TEST(QuestionReading, TheClosestCapabilitiesOfAQuestionNotReadAnswerIt) {
  for (const char* question : {"purple elephants dance on the moon with queues and trains",
                               "How heavy is a pumpkin?",
                               "At what temperature does water boil at the top of a 3000 m mountain?"}) {
    search::QuestionAnswer answer = search::read_question(question);
    // The alternative is checked first because std::get throws when the variant holds the other
    // type.
    ASSERT_TRUE(std::holds_alternative<app::UnreadQuestion>(answer)) << question;
    const app::UnreadQuestion& unread = std::get<app::UnreadQuestion>(answer);
    EXPECT_TRUE(unread.closest.empty()) << question << ": " << unread.closest.front().key << " "
                                        << unread.closest.front().match;
  }
}

// A text is split only when a complete number is followed by whitespace and then a unit. Otherwise
// the whole trimmed text becomes the value and the unit stays empty: "100km/h" lacks the gap, "1e
// m" has an exponent without digits, and "- m" has no digit. The number keeps its spelling, so
// "+5" and "2.5E-3" come back unchanged.
TEST(QuestionReading, NumberPrefixSplitter) {
  struct Case {
    const char* text;
    const char* value;
    const char* unit;
  };
  const Case cases[] = {
      {"100 km/h", "100", "km/h"}, {"-3.5e2 m", "-3.5e2", "m"}, {"+5  kg ", "+5", "kg"},
      {"100km/h", "100km/h", ""},  {"1e m", "1e m", ""},         {". m", ". m", ""},
      {"dry", "dry", ""},          {"42", "42", ""},             {"  12 m/s ", "12", "m/s"},
      {"2.5E-3 s", "2.5E-3", "s"}, {"1e+ m", "1e+ m", ""},       {"- m", "- m", ""},
      {"7\tkN", "7", "kN"},        {"", "", ""},
  };
  for (const Case& c : cases) {
    search::SplitValue split = search::split_value_text(c.text);
    EXPECT_EQ(split.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(split.unit, c.unit) << '"' << c.text << '"';
  }
}

TEST(QuestionReading, BlankAndUnreadQuestions) {
  for (const char* blank : {"", "  \t "}) {
    auto answer = search::read_question(blank);
    // get_if gives a null pointer when the question was read after all, and the ASSERT below stops
    // before that pointer is used.
    auto* unread = std::get_if<app::UnreadQuestion>(&answer);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(unread->closest.empty());
  }
  auto answer = search::read_question("What colour is the sky over the harbour at dawn?");
  auto* unread = std::get_if<app::UnreadQuestion>(&answer);
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(unread->message,
            "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
  // Only the upper bound is fixed: six suggestions at most, and none is acceptable too.
  EXPECT_LE(unread->closest.size(), 6u);
}

TEST(QuestionReading, TheBrakingWorkedQuestionIsRead) {
  // The outer blanks and the closing full stop are deliberate input: the unit of the last value
  // must come out as "m/s^2", without the stop.
  auto answer = search::read_question("  Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2. ");
  auto* result = std::get_if<app::QuestionResult>(&answer);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->hit.key, "transport_braking_distance");
  EXPECT_EQ(result->hit.name, "Braking distance from speed and deceleration");
  EXPECT_GT(result->hit.score, 0.0f);
  EXPECT_TRUE(result->answered);
  // The count is asserted before the indexing below. The values carry the model's short names,
  // here v then a, with number and unit as separate texts.
  ASSERT_EQ(result->values.size(), 2u);
  EXPECT_EQ(result->values[0].name, "v");
  EXPECT_EQ(result->values[0].value, "100");
  EXPECT_EQ(result->values[0].unit, "km/h");
  EXPECT_EQ(result->values[1].name, "a");
  EXPECT_EQ(result->values[1].value, "3.4");
  EXPECT_EQ(result->values[1].unit, "m/s^2");
  // The chosen capability must not be offered again as its own alternative, and alternatives carry
  // a score of zero. An empty list passes, since none is required.
  for (const app::SearchHit& alt : result->alternatives) {
    EXPECT_NE(alt.key, result->hit.key);
    EXPECT_EQ(alt.score, 0.0f);
  }
}

// A value the words give comes with how they gave it; one a number states
// comes with nothing more.
TEST(QuestionReading, AValueTheWordsGiveSaysHow) {
  auto answer = search::read_question("Acceleration distance from rest to 100 km/h at 2.5 m/s^2");
  auto* result = std::get_if<app::QuestionResult>(&answer);
  ASSERT_NE(result, nullptr);
  // Three values are expected although the sentence states two numbers: "from rest" supplies v1 =
  // 0. The third value is covered by the count alone.
  ASSERT_EQ(result->values.size(), 3u);
  EXPECT_EQ(result->values[0].name, "v1");
  EXPECT_EQ(result->values[0].value, "0");
  EXPECT_EQ(result->values[0].how, "said as 'from rest'");
  EXPECT_EQ(result->values[1].name, "v2");
  EXPECT_EQ(result->values[1].how, "");
}

}  // namespace
