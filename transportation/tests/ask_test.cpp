// Tests of the question reader on the built-in model, end to end: the worked
// question's exact answer, every worked question read as its own capability
// with the values of its worked example, the other wordings of every
// capability, refusals of unrelated and malformed questions, the limits,
// negation words, the debug print, and random texts (never a crash or a
// hang).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ask/ask_entry.h"
#include "ask/ask_index.h"
#include "ask/ask_reading.h"
#include "ask/ask_tokens.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/model.h"
#include "procedures/dispatch_table.h"
#include "units/units.h"

namespace {

const std::string kWorked = "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.";

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

std::vector<std::string> keys_of(const json::Value& v) {
  std::vector<std::string> out;
  for (const json::Member& m : v.members()) out.push_back(m.first);
  return out;
}

bool built(std::string_view key) {
  for (const procedures::Entry& e : procedures::dispatch_table()) {
    if (e.key == key) return e.built();
  }
  return false;
}

// A value as the reader or an example writes it ("100 km/h", 0.4, "0.4 1")
// in SI; NaN when it is no number.
double si_of(const json::Value& v) {
  if (v.is_number()) return v.to_double().value_or(NAN);
  if (!v.is_string()) return NAN;
  const std::string& s = v.text();
  const size_t space = s.find(' ');
  char* end = nullptr;
  const double x = std::strtod(s.c_str(), &end);
  if (space == std::string::npos) return end == s.c_str() + s.size() ? x : NAN;
  units::UnitResult u = units::parse_unit(s.substr(space + 1));
  return u.ok() ? x * u.value().scale + u.value().offset : NAN;
}

// The inputs of a structured example "solve('key', a='1 m', b=[1, 2])" as
// JSON values (texts for quoted values).
std::vector<std::pair<std::string, json::Value>> example_inputs(const std::string& example) {
  std::vector<std::pair<std::string, json::Value>> out;
  size_t i = example.find(',');
  while (i != std::string::npos && i < example.size() && example[i] == ',') {
    ++i;
    while (example[i] == ' ') ++i;
    const size_t eq = example.find('=', i);
    std::string name = example.substr(i, eq - i);
    i = eq + 1;
    std::string text;
    if (example[i] == '\'') {
      const size_t close = example.find('\'', i + 1);
      out.emplace_back(name, json::Value::string(example.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else {
      const size_t start = i;
      int depth = 0;
      while (i < example.size() && (depth > 0 || (example[i] != ',' && example[i] != ')'))) {
        depth += example[i] == '[';
        depth -= example[i] == ']';
        ++i;
      }
      json::ParseError err;
      out.emplace_back(name, json::parse(example.substr(start, i - start), &err).value_or(json::Value()));
    }
  }
  return out;
}

// Numbers agree to the six significant digits an example is written with.
bool agree(const json::Value& read, const json::Value& example) {
  if (read.is_array() && example.is_array()) {
    if (read.items().size() != example.items().size()) return false;
    for (size_t k = 0; k < read.items().size(); ++k) {
      if (!agree(read.items()[k], example.items()[k])) return false;
    }
    return true;
  }
  const double a = si_of(read), b = si_of(example);
  if (std::isnan(a) || std::isnan(b)) return json::write(read) == json::write(example);
  return std::fabs(a - b) <= 5e-6 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

TEST(Ask, WorkedQuestionIsSolved) {
  const json::Value a = ask::ask(kWorked);
  EXPECT_EQ(keys_of(a), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                  "reading", "outcome", "message", "answer"}));
  EXPECT_EQ(json::write(a),
            R"({"capability":"transport_braking_distance","name":"Braking distance from speed and deceleration",)"
            R"("kind":"procedure","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":"d",)"
            R"("request":{"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null},)"
            R"("reading":"reader","outcome":"SOLVED","message":"Braking distance from speed and deceleration.",)"
            R"("answer":{"outcome":"SOLVED","message":"","value":113.471314452,"unit":"m","solved_for":"d",)"
            R"("si":[["v",27.77777777777778],["a",3.4]],"values":[["d",113.471314452,"m"],["t",8.16993464052,"s"]],)"
            R"j("target":"d","phrase":"braking distance (m)","assumptions":["v > 0","a > 0"],)j"
            R"("name":"Braking distance from speed and deceleration","equation":"d = v^2 / (2a), t = v / a"}})");
  // Other values in the same wording, and the same question as engineers
  // type it.
  const json::Value b = ask::ask("Braking distance with speed = 90 km/h and deceleration = 3 m/s^2.");
  EXPECT_EQ(member(b, "outcome"), "SOLVED");
  EXPECT_EQ(member(b, "inputs"), R"({"v":"90 km/h","a":"3 m/s^2"})");
  const json::Value c = ask::ask("braking distance at 100 km/h with deceleration 3.4 m/s^2");
  EXPECT_EQ(member(c, "outcome"), "SOLVED");
  EXPECT_EQ(member(c, "inputs"), R"({"v":"100 km/h","a":"3.4 m/s^2"})");
}

// The general reader reads the worked question as its capability with both
// values; the words before 100 name the braking distance, but 100 km/h
// cannot be a distance and "speed" stands right before it.
TEST(Ask, WorkedQuestionByTheGeneralReader) {
  const model::Model& m = model::builtin_model();
  const auto ix = ask::reader_index(m);
  const ask::Reading r = ask::read_candidate(*ix, m, *m.find_procedure("transport_braking_distance"),
                                             ask::tokenize(kWorked));
  ASSERT_EQ(r.inputs.size(), 2u);
  EXPECT_EQ(std::get<std::string>(r.inputs[0].second), "100 km/h");
  EXPECT_EQ(std::get<std::string>(r.inputs[1].second), "3.4 m/s^2");
  EXPECT_EQ(r.target, "d");
  EXPECT_EQ(r.own_score, 3.5f);
  EXPECT_EQ(r.doubt, std::vector<std::string>{});
}

// Every worked question names its own capability and the values of its
// worked example; the capabilities whose procedure is built are solved where
// the reading is complete. One worked question is read as a sibling: its
// wording shares every telling word with it.
TEST(Ask, EveryWorkedQuestionIsReadAsItsCapability) {
  const model::Model& m = model::builtin_model();
  const std::set<std::string> read_as_sibling = {"transport_crest_curve_sight_distance"};
  // This example writes the superelevation as 0.0006 while its question
  // says 0.06; the reader takes what the question says.
  const std::set<std::string> example_differs = {"transport_simplified_curve_formula"};
  int own = 0, values_right = 0, solved = 0, complete_built = 0;
  for (const model::Procedure& p : m.procedures) {
    const json::Value a = ask::ask(p.questions.at(0));
    const bool is_own = member(a, "capability") == p.key;
    own += is_own;
    EXPECT_EQ(is_own, !read_as_sibling.contains(p.key)) << p.key << ": " << json::write(a);
    if (!is_own) continue;
    const json::Value* inputs = a.find("inputs");
    bool right = true;
    for (const auto& [name, value] : example_inputs(p.structured_example)) {
      const json::Value* got = inputs->find(name);
      if (got != nullptr && !agree(*got, value) && !example_differs.contains(p.key)) {
        right = false;
        ADD_FAILURE() << p.key << " " << name << ": read " << json::write(*got) << ", example " << json::write(value);
      }
    }
    values_right += right;
    if (member(a, "outcome") == "SOLVED") ++solved;
    if (a.find("answer") != nullptr && built(p.key)) {
      ++complete_built;
      EXPECT_EQ(member(a, "outcome"), "SOLVED") << p.key;
    }
  }
  EXPECT_EQ(own, 76);
  EXPECT_EQ(values_right, 76);
  EXPECT_GE(solved, 1);
  std::printf("worked questions: %d of %zu read as their capability, %d with the example's values, %d solved\n", own,
              m.procedures.size(), values_right, solved);
}

// The other wordings of every capability (how far, what is, find, other
// units and word orders) and questions of our own.
TEST(Ask, OtherWordingsAreReadAsTheCapabilityMeant) {
  const model::Model& m = model::builtin_model();
  std::vector<std::pair<std::string, std::string>> cases;  // (question, key)
  for (const model::Procedure& p : m.procedures) {
    for (size_t i = 1; i < p.questions.size(); ++i) cases.emplace_back(p.questions[i], p.key);
  }
  const std::pair<const char*, const char*> ours[] = {
      {"What is the braking distance from 80 km/h at 4 m/s^2?", "transport_braking_distance"},
      {"How far does a car need to stop from 30 m/s with a deceleration of 6 m/s^2?", "transport_braking_distance"},
      {"Find the stopping sight distance for a design speed of 90 km/h", "transport_stopping_sight_distance"},
      {"skid marks 35 m long, friction 0.55: how fast was the car?", "transport_skid_speed"},
      {"minimum curve radius for 110 km/h with superelevation 0.06 and side friction 0.11",
       "transport_minimum_curve_radius"},
      {"M/M/1 queue with arrivals 300 per hour and service 450 per hour", "transport_mm1_queue"},
      {"Webster optimum cycle length with lost time 12 s", "transport_webster_optimum_cycle"},
      {"yellow change interval at 60 km/h", "transport_yellow_change_interval"},
      {"top speed of a car with 90 kW", "transport_top_speed"},
      {"rollover threshold of a truck with track width 1.8 m and centre of gravity height 1.2 m",
       "transport_rollover_threshold"},
  };
  for (const auto& [q, k] : ours) cases.emplace_back(q, k);
  ASSERT_GE(cases.size(), 100u);
  size_t right = 0;
  std::string wrong;
  for (const auto& [q, k] : cases) {
    const json::Value a = ask::ask(q);
    if (member(a, "capability") == k) {
      ++right;
    } else {
      wrong += "\n  " + q + " -> " + member(a, "capability");
    }
  }
  std::printf("other wordings: %zu of %zu read as the capability meant%s\n", right, cases.size(), wrong.c_str());
  EXPECT_GE(right * 100, cases.size() * 90);
}

TEST(Ask, Refusals) {
  struct Case {
    std::string question;
    const char* outcome;
    const char* message;
  } cases[] = {
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {" \t\n ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"what is the", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"what is the capital of France", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"Who wrote Hamlet?", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {std::string(2001, 'a'), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {std::string(2001, ' '), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {std::string(500, '.'), "INVALID_INPUT", "The question is too long to read."},
  };
  for (const Case& c : cases) {
    const json::Value a = ask::ask(c.question);
    EXPECT_EQ(member(a, "outcome"), c.outcome) << c.question.substr(0, 40);
    EXPECT_EQ(member(a, "message"), c.message) << c.question.substr(0, 40);
    EXPECT_EQ(member(a, "capability"), "null");
    EXPECT_EQ(member(a, "inputs"), "{}");
    EXPECT_EQ(member(a, "target"), "null");
  }
  // Characters, not bytes: 2000 two-byte characters are read.
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "\xc3\xa9";
  EXPECT_NE(member(ask::ask(wide), "message"), "The question is longer than 2000 characters.");
  // A question that leaves out every value is a documented refusal.
  const json::Value form = ask::ask("Braking distance with speed = km/h and deceleration = m/s^2.");
  EXPECT_EQ(member(form, "outcome"), "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(member(form, "reading"), "form");
}

TEST(Ask, NegationWordsAreNeverSolved) {
  for (const char* q : {"Braking distance without air resistance from 100 km/h at 3.4 m/s^2",
                        "What is the braking distance, not the time, from 100 km/h at 3.4 m/s^2?",
                        "I can't find the braking distance from 100 km/h at 3.4 m/s^2"}) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
    EXPECT_EQ(a.find("answer"), nullptr) << q;
    EXPECT_NE(member(a, "message").find("changes the meaning in a way this reader does not read"), std::string::npos)
        << q;
  }
  EXPECT_NE(member(ask::ask("I can't find the braking distance from 100 km/h at 3.4 m/s^2"), "message")
                .find("the word 'cant'"),
            std::string::npos);
}

TEST(Ask, DebugPrintOnlyWhenAskedFor) {
  const std::string q = "What is the braking distance from 80 km/h at 4 m/s^2?";
  auto printed = [&](const char* value) {
    if (value) {
      setenv("QUON_ASK_DEBUG", value, 1);
    } else {
      unsetenv("QUON_ASK_DEBUG");
    }
    testing::internal::CaptureStderr();
    ask::ask(q);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("QUON_ASK_DEBUG");
    return err;
  };
  const std::string lines = printed("1");
  const size_t n = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
  EXPECT_GE(n, 1u);
  EXPECT_LE(n, 8u);
  EXPECT_EQ(lines.rfind("transport_braking_distance               score ", 0), 0u) << lines;
  EXPECT_EQ(printed(nullptr), "");
  EXPECT_EQ(printed("yes"), "");
  EXPECT_EQ(printed("0"), "");
}

// Random texts of up to 2,100 characters, of question words, numbers, units
// and arbitrary bytes: always an answer with an outcome.
TEST(Ask, FuzzAlwaysAnswers) {
  std::mt19937 rng(1717);
  const std::vector<std::string> pieces = {
      "braking", "distance", "speed", "=", "100", "km/h", "m/s^2", "and", "what", "is", "the", "?", ".", ",",
      "[1, 2, 3]", "(1, 2)", "-", "%", "not", "queue", "flow", "1/h", "v", "a", ":", "with", "3.4", "1e308",
      "\xc3\xa9", "\xff", "\x01", "[[1,2],[3", "((", "^", "how", "far", "find", "curve", "radius", "0", "-5"};
  for (int round = 0; round < 300; ++round) {
    std::string q;
    const size_t target = rng() % 2101;
    while (q.size() < target) {
      if (rng() % 5 == 0) {
        q += static_cast<char>(rng() % 256);
      } else {
        q += pieces[rng() % pieces.size()];
      }
      if (rng() % 3 != 0) q += ' ';
    }
    const json::Value a = ask::ask(q);
    ASSERT_TRUE(a.is_object()) << q;
    ASSERT_NE(a.find("outcome"), nullptr) << q;
    ASSERT_NE(a.find("message"), nullptr) << q;
  }
}

}  // namespace
