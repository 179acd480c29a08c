// Tests of the capability search on the built-in model: the list's exact
// shape, the queries that give nothing, the limits, the boosts of an exact
// key and of a name containing the query, and the quality of the ranking
// (every capability found first by its name, its key and its name with a
// typo; a topic's capabilities first for its topic's word).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ask/forms.h"
#include "ask/index.h"
#include "ask/search.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"

namespace {

struct Hit {
  std::string key;
  double score;
};

std::vector<Hit> hits(const std::string& query, size_t limit = 60) {
  const std::string text = ask::search(query, limit);
  json::ParseError err;
  const auto v = json::parse(text, &err);
  EXPECT_TRUE(v && v->is_array()) << text;
  std::vector<Hit> out;
  if (!v) return out;
  for (const json::Value& item : v->items()) {
    EXPECT_EQ(item.members().size(), 6u);
    const char* keys[] = {"key", "name", "kind", "topic", "score", "snippet"};
    for (size_t i = 0; i < 6 && i < item.members().size(); ++i) EXPECT_EQ(item.members()[i].first, keys[i]);
    out.push_back({item.find("key")->text(), item.find("score")->to_double().value_or(NAN)});
  }
  return out;
}

double score_of(const std::string& query, const std::string& key) {
  for (const Hit& h : hits(query, 100)) {
    if (h.key == key) return h.score;
  }
  return NAN;
}

TEST(BuiltinSearch, TheListOfTheWorkedQuery) {
  const std::string text = ask::search("braking dist", 6);
  EXPECT_EQ(text.rfind(R"([{"key":"transport_braking_distance","name":"Braking distance from speed and deceleration",)"
                       R"("kind":"procedure","topic":"braking and stopping","score":)", 0),
            0u)
      << text;
  EXPECT_EQ(hits("braking dist", 6).size(), 6u);
}

TEST(BuiltinSearch, QueriesThatFindNothing) {
  for (const char* q : {"", "   ", "42 [1, 2] +", "what is the ", "zzzzqqq "}) EXPECT_EQ(ask::search(q, 60), "[]") << q;
  EXPECT_NE(ask::search("what is the", 60), "[]");  // "the" may still be typed
  EXPECT_EQ(ask::search("braking", 0), "[]");
  const size_t all = hits("speed", 1000).size();
  EXPECT_GT(all, 20u);
  EXPECT_EQ(hits("speed", all + 5).size(), all);
}

TEST(BuiltinSearch, ExactKeyAndNameContainment) {
  const std::string key = "transport_braking_distance";
  // The same words in another order earn neither boost.
  const double plain = score_of("distance braking transport ", key);
  for (const char* q : {"transport braking distance ", "Transport Braking Distance ", "  transport braking distance  "}) {
    EXPECT_NEAR(score_of(q, key) - plain, 10.0, 0.0015) << q;
  }
  EXPECT_NEAR(score_of("braking distance ", key) - score_of("distance braking ", key), 3.0, 0.0015);
  // The train's name holds "braking distance" as well.
  const std::string train = "transport_train_braking_distance";
  EXPECT_NEAR(score_of("braking distance ", train) - score_of("distance braking ", train), 3.0, 0.0015);
}

TEST(BuiltinSearch, OnlyTheFirst200CharactersAnd12WordsCount) {
  std::string filler;
  for (int i = 0; i < 12; ++i) filler += "queue ";
  EXPECT_EQ(ask::search(filler + "braking ", 60), ask::search(filler, 60));
  const std::string spaces(200, ' ');
  EXPECT_EQ(ask::search(spaces + "braking", 60), "[]");
}

// One letter of the name's longest word replaced.
std::string with_typo(const std::string& name) {
  size_t best = 0, best_len = 0, start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == ' ') {
      if (i - start > best_len) {
        best = start;
        best_len = i - start;
      }
      start = i + 1;
    }
  }
  std::string out = name;
  char& c = out[best + best_len / 2];
  c = c == 'x' ? 'z' : 'x';
  return out;
}

TEST(BuiltinSearch, EveryCapabilityFoundFirst) {
  const model::Model& m = model::builtin_model();
  ASSERT_EQ(m.procedures.size(), 77u);
  for (const model::Procedure& p : m.procedures) {
    std::string spaced = p.key;
    for (char& c : spaced) c = c == '_' ? ' ' : c;
    for (const std::string& q : {p.name, spaced, with_typo(p.name)}) {
      const auto h = hits(q, 1);
      ASSERT_FALSE(h.empty()) << q;
      EXPECT_EQ(h[0].key, p.key) << q;
    }
  }
}

// Queries as people type them: a slip in a long word (which stems to no stem
// the index holds, so a near spelling of the stem would miss it) and the
// shorthands of "percentile".
TEST(BuiltinSearch, SlipsAndShorthandFindTheirCapability) {
  const std::pair<const char*, const char*> cases[] = {
      {"superelevaton rate ", "transport_superelevation_required"},
      {"bend superelavation needed ", "transport_superelevation_required"},
      {"stoping sight distance ", "transport_stopping_sight_distance"},
      {"85%ile speed ", "transport_spot_speed_percentiles"},
      {"15%tile and 85%tile speeds ", "transport_spot_speed_percentiles"},
      {"spot speed 85th pctl ", "transport_spot_speed_percentiles"},
  };
  for (const auto& [query, key] : cases) {
    std::vector<std::string> top;
    for (const Hit& h : hits(query, 3)) top.push_back(h.key);
    EXPECT_NE(std::find(top.begin(), top.end(), key), top.end()) << query;
  }
}

// Queries in the words of people outside the field, and words written
// run together or joined for a machine: each finds its capability among the
// first three, typed to its end or still being typed.
TEST(BuiltinSearch, EverydayAndJoinedWordsFindTheirCapability) {
  const std::pair<const char*, const char*> cases[] = {
      {"overturning lorry on a ramp", "transport_rollover_threshold"},
      {"tram topple speed", "transport_rollover_threshold"},
      {"queue while the level xing is shut", "transport_bottleneck_queue"},
      {"pedestrians waiting for a gap to cross", "transport_headway_probability"},
      {"horsepower to pull a caravan up a grade", "transport_vehicle_resistance"},
      {"topspeed of a hatchback", "transport_top_speed"},
      {"stoppingsight distance", "transport_stopping_sight_distance"},
      {"ssd_on_a_downgrade", "transport_stopping_sight_distance"},
  };
  for (const auto& [query, key] : cases) {
    for (const std::string& q : {std::string(query), std::string(query) + " "}) {
      std::vector<std::string> top;
      for (const Hit& h : hits(q, 3)) top.push_back(h.key);
      EXPECT_NE(std::find(top.begin(), top.end(), key), top.end()) << q;
    }
  }
}

// A last word still being typed that is already a whole word counts as
// that word: longer, rarer words it begins ("roadside", "speed-change")
// never outweigh it.
TEST(BuiltinSearch, AWholeWordBeingTypedIsThatWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"braking distance on an icy road", "transport_braking_distance"},
      {"stopping distance slippery road", "transport_stopping_sight_distance"},
      {"bus overturn speed", "transport_rollover_threshold"},
  };
  for (const auto& [query, key] : cases) {
    std::vector<std::string> top;
    for (const Hit& h : hits(query, 3)) top.push_back(h.key);
    EXPECT_NE(std::find(top.begin(), top.end(), key), top.end()) << query;
  }
}

TEST(BuiltinSearch, ATopicWordListsItsTopicFirst) {
  // The word of each topic that no other capability carries in its name or
  // keywords, in any form. "traffic flow", "travel demand", "braking and
  // stopping" and "queueing" have none: their words stand in the names of
  // capabilities of other topics ("stopping" is the "stop" of a train at a
  // station, "queueing" the queue behind a signal).
  const std::pair<const char*, const char*> topics[] = {
      {"highway geometry", "highway"},      {"mode choice", "choice"},
      {"railway operations", "railway"},    {"route planning", "route"},
      {"traffic signals", "signals"},       {"traffic studies", "studies"},   {"unsignalized intersections", "unsignalized"},
      {"vehicle dynamics", "dynamics"},     {"vehicle performance", "performance"}};
  const model::Model& m = model::builtin_model();
  for (const auto& [topic, word] : topics) {
    std::set<std::string> want;
    for (const model::Procedure& p : m.procedures) {
      if (p.topic == topic) want.insert(p.key);
    }
    ASSERT_FALSE(want.empty()) << topic;
    std::set<std::string> got;
    for (const Hit& h : hits(std::string(word) + " ", want.size())) got.insert(h.key);
    EXPECT_EQ(got, want) << word;
  }
}

// The reader's data: wordings of every capability, and documented forms that
// refuse only what they were written for.
TEST(ReaderData, QuestionsTemplatesAndForms) {
  const model::Model& m = model::builtin_model();
  for (const model::Procedure& p : m.procedures) {
    EXPECT_GE(p.questions.size(), 3u) << p.key;
    EXPECT_GE(p.templates.size(), 1u) << p.key;
    EXPECT_GE(p.keywords.size(), 2u) << p.key;
  }
  EXPECT_EQ(m.find_procedure("transport_braking_distance")->questions.at(0),
            "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.");

  const auto ix = ask::reader_index(m);
  size_t not_solved = 0;
  for (const json::Value& f : m.forms) {
    const json::Value* outcome = f.find("outcome");
    ASSERT_TRUE(outcome && outcome->is_string());
    not_solved += outcome->text() != "SOLVED";
  }
  EXPECT_GT(not_solved, 200u);
  EXPECT_GT(m.forms.size(), not_solved);
  // The reader keeps every refusing form and none of the answerable ones,
  // whose inputs are plain numbers: the general reader answers those.
  ASSERT_EQ(ix->forms.size(), not_solved);
  for (const ask::QuestionForm& f : ix->forms) {
    EXPECT_NE(f.outcome, "SOLVED");
    EXPECT_TRUE(f.key.empty() && f.inputs.empty() && !f.target);
  }
  // No form takes a question or a template of any capability.
  for (const model::Procedure& p : m.procedures) {
    std::vector<std::string> texts = p.questions;
    texts.insert(texts.end(), p.templates.begin(), p.templates.end());
    for (const std::string& q : texts) {
      const ask::Tokens t = ask::tokenize(q);
      const auto [b, e] = ask::core_span(t);
      const ask::TokenSpan core(t.data() + b, e - b);
      for (const ask::QuestionForm& f : ix->forms) {
        if (f.outcome != "SOLVED") {
          EXPECT_FALSE(ask::match_form(f, core)) << q;
        }
      }
    }
  }
}

}  // namespace
