// Tests of the reader's matching helpers (nearby words, label scores, the
// greedy assignment, the asked clause and phrase, target reading), the word
// sets of a reading, a reading against one capability on a small model, the
// reader order and rival test, and the shapes of the reader's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/answer.h"
#include "ask/entry.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/match.h"
#include "ask/reading.h"
#include "ask/search.h"
#include "model/pack.h"

namespace {

using Pairs = std::vector<std::pair<size_t, size_t>>;
using Idx = std::vector<size_t>;

// Loads a model from JSON text for a test. A value-returning function can't use an ASSERT macro,
// so a refused text is recorded as a failure with the loader's error, and the caller goes on with
// a default model.
model::Model load(const std::string& text) {
  auto r = pack::load(text);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? r.take() : model::Model{};
}

// One procedure and no relations, so an index built from it has a single entry. The primary result
// is d; a reading that ends with t therefore took it from the words of the question. The raw
// string needs its "json" delimiter because texts such as "(2a)" put a bracket right before a
// quote, which would end a plain raw string.
const char* kModel = R"json({
  "model": "m", "version": "1", "relations": [],
  "kinds": {"speed": {"dim": ["0","1","-1"], "unit": "m/s"}, "acceleration": {"dim": ["0","1","-2"], "unit": "m/s^2"},
            "length": {"dim": ["0","1"], "unit": "m"}},
  "procedures": [
    {"key": "p_brake", "name": "Braking distance from speed and deceleration", "topic": "braking",
     "method": "d = v^2 / (2a)", "primary": "d",
     "inputs": [{"symbol": "v", "kind": "speed", "type": "number", "meaning": "initial speed"},
                {"symbol": "a", "kind": "acceleration", "type": "number", "meaning": "deceleration"}],
     "outputs": [{"symbol": "d", "kind": "length", "meaning": "braking distance (m)"},
                 {"symbol": "t", "meaning": "braking time (s)"}]}]
})json";

// A pair is taken when its score is at least the factor times the next best in both its row and
// its column. With 1.25, 2.0 beside 1.7 fails (1.7 * 1.25 = 2.125), and 2.0 above 1.5 passes
// (1.875). Equal scores pass only at factor 1.0, where the first column wins. A score of zero
// never makes a pair here: in the second case row 1 and column 1 both stay left over.
TEST(AssignBest, Cases) {
  struct Case {
    ask::ScoreMatrix m;
    float factor;
    Pairs pairs;
    Idx rows, cols;
  } cases[] = {
      {{{2.0f, 1.7f}}, 1.25f, {}, {0}, {0, 1}},
      {{{2.0f, 0.0f}, {1.5f, 0.0f}}, 1.25f, {{0, 0}}, {1}, {1}},
      {{{2.0f, 0.0f}, {1.7f, 0.0f}}, 1.25f, {}, {0, 1}, {0, 1}},
      {{{1.0f, 1.0f}}, 1.25f, {}, {0}, {0, 1}},
      {{{1.0f, 1.0f}}, 1.0f, {{0, 0}}, {}, {1}},
      {{}, 1.5f, {}, {}, {}},
      {{{3.0f, 0.0f}, {0.0f, 2.0f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    // The order of the pairs and of the leftover indices is compared too, not just their content.
    const ask::Assignment a = ask::assign_best(c.m, c.factor);
    EXPECT_EQ(a.pairs, c.pairs);
    EXPECT_EQ(a.rows_left, c.rows);
    EXPECT_EQ(a.columns_left, c.cols);
  }
}

// Writes words and weights as one string, so that a failure shows the whole list. The weight is
// cut to three characters, 0.800000 to 0.8, which is enough for weights below ten with one
// decimal. Each word is followed by a space, so the expected texts end in one.
std::string words_text(const std::vector<ask::WeightedWord>& ws) {
  std::string out;
  for (const ask::WeightedWord& w : ws) out += w.word + ":" + std::to_string(w.weight).substr(0, 3) + " ";
  return out;
}

// The position is the token index of the number, and skip is 1 for the unit "m" and 3 for "m/s".
// The word right before the number weighs 1.0 and those further back 0.8; a hyphenated word gives
// each of its pieces that weight. After the unit the first word weighs 1.5 and the next 0.5. The
// comma in "20 m/s, mass" keeps "mass" from being taken for the speed.
TEST(NearbyWords, WalksAndStops) {
  struct Case {
    const char* text;
    size_t position, skip;
    const char* words;
  } cases[] = {
      {"100 m", 0, 1, ""},
      {"braking stopping-distance with speed = 100 km/h and mass 3 kg", 5, 3,
       "speed:1.0 stop:0.8 distanc:0.8 brake:0.8 "},  // in normal form
      {"speed 20 m/s, mass 3 kg", 1, 3, "speed:1.0 "},
      {"mass 3 kg speed 20 m/s", 4, 3, "speed:1.0 kg:1.0 "},  // the number 3 ends the walk
      {"20 m/s initial speed of the car", 0, 3, "initi:1.5 speed:0.5 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words_text(ask::nearby_words(ask::tokenize(c.text), c.position, c.skip)), c.words) << c.text;
  }
}

// Traces the sum 2.0 + 0.8 + 0.75 = 3.55. "speed" counts at 1.0 and not again at 0.8; "rare" has
// no weight of its own and counts as 1.0; "common" has 0.1, which is raised to 0.5. The label
// "absent" is near no number and adds nothing.
TEST(LabelScore, CountsEachWordOnce) {
  const std::vector<ask::WeightedWord> words = {{"speed", 1.0f}, {"speed", 0.8f}, {"rare", 0.8f}, {"common", 1.5f}};
  const ask::WordSet labels = {"speed", "rare", "common", "absent"};
  const ask::WordWeights weights = {{"speed", 2.0f}, {"common", 0.1f}};
  EXPECT_FLOAT_EQ(ask::label_score(words, labels, weights), 2.0f * 1.0f + 1.0f * 0.8f + 0.5f * 1.5f);
  EXPECT_EQ(ask::label_score({}, labels, weights), 0.0f);
  EXPECT_EQ(ask::label_score(words, {}, weights), 0.0f);
}

TEST(AskedPhrase, ClauseAndHead) {
  // The words of a request a model's reader data gives.
  ask::add_request_words(ask::RequestWord::Opens, {"what", "find"});
  // With "is" as a checking word, "is the road dry?" asks for no quantity, and its asked phrase
  // below is empty.
  ask::add_request_words(ask::RequestWord::Checks, {"is", "verify"});
  const ask::Tokens t = ask::tokenize("the car stops. what is the distance?");
  // The tokens are the, car, stops, the stop, what, is, the, distance and the question mark. The
  // clause opens at "what" (4) and ends before the question mark (8), so the end is exclusive.
  EXPECT_EQ(ask::ask_clause(t), (std::pair<size_t, size_t>{4, 8}));
  // With no request word in the text the clause starts at the first token.
  EXPECT_EQ(ask::ask_clause(ask::tokenize("speed 5")).first, 0u);
  EXPECT_TRUE(ask::asked_phrase(ask::tokenize("is the road dry?")).empty());
  // The phrase ends before "for": the speed that follows is a condition, not the thing asked for.
  EXPECT_EQ(ask::asked_phrase(ask::tokenize("stopping distance for 20 m/s?")),
            (std::vector<std::string>{"stopping", "distance"}));
  EXPECT_EQ(ask::phrase_words("Cross_section-area"), (std::vector<std::string>{"cross", "section", "area"}));
}

TEST(ReadingWords, Sets) {
  model::InputSpec in;
  in.symbol = "v_max";
  in.meaning = "maximum speed";
  // The symbol is split at its underscore and joined with the words of the meaning. The words are
  // kept as written here, not in normal form: "maximum" stays whole.
  EXPECT_EQ(ask::input_label_words(in), (ask::WordSet{"v", "max", "maximum", "speed"}));
  // Two hyphens in a row leave an empty piece, so callers can't count on each piece holding text.
  EXPECT_EQ(ask::hyphen_pieces_normal("a--b"), (std::vector<std::string>{"a", "", "b"}));
  // A list noun ("set", as a model's reader data gives it) is no piece of a name.
  ask::add_list_nouns({"set"}, {});
  // "of", "ab" and the list noun "set" are passed over although the known words lack them.
  // "rate-limit" is taken apart: "rate" is known, so "limit" is the piece reported.
  EXPECT_EQ(ask::missing_piece({"of", "ab", "set", "speed", "rate-limit"}, {"speed", "rate"}), "limit");
  EXPECT_EQ(ask::missing_piece({"speed"}, {"speed"}), std::nullopt);
  ask::Reading r;
  EXPECT_TRUE(r.complete());
  // A single doubt is enough to make a reading incomplete, even with nothing needed and nothing
  // unread.
  r.doubt.push_back("x");
  EXPECT_FALSE(r.complete());
}

// Reads questions against p_brake alone, with no ranking. A symbol given twice keeps the later
// value, 90 km/h, and leaves a doubt. A bare "v = 5" isn't placed: v is needed, a doubt is noted
// and one value counts as unread. In the last case 7 m/s finds no input left, and the target stays
// empty rather than falling back to the primary, since the question names no result.
TEST(ReadCandidate, OnASmallModel) {
  const model::Model m = load(kModel);
  const ask::ReaderIndex ix = ask::build_index(m);
  // A reference into the model, so the model has to stay alive and unchanged while it is read.
  const model::Procedure& p = m.procedures[0];
  struct Case {
    const char* question;
    std::string inputs;
    std::vector<std::string> needs, doubt;
    size_t unread;
    std::optional<std::string> target;
  } cases[] = {
      {"What is the braking distance? Speed 20 m/s, deceleration 4 m/s^2.",
       "v=20 m/s;a=4 m/s^2;", {}, {}, 0, "d"},
      {"Braking distance with v = 100 km/h, v = 90 km/h and a = 3 m/s^2", "v=90 km/h;a=3 m/s^2;", {},
       {"v is given twice"}, 0, "d"},
      {"braking time with v = 5 and a = 3 m/s^2", "a=3 m/s^2;", {"v"}, {"v needs a unit of its kind"}, 1, "t"},
      {"v = 5 m/s, a = 2 m/s^2, 7 m/s", "v=5 m/s;a=2 m/s^2;", {},
       {"the question does not name a result this capability gives"}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const ask::Reading r = ask::read_candidate(ix, m, p, ask::tokenize(c.question));
    std::string inputs;
    // Each value placed in these cases has a unit and is held as text. A value held as another
    // type would make std::get throw.
    for (const auto& [k, v] : r.inputs) inputs += k + "=" + std::get<std::string>(v) + ";";
    EXPECT_EQ(inputs, c.inputs) << c.question;
    EXPECT_EQ(r.needs, c.needs) << c.question;
    EXPECT_EQ(r.doubt, c.doubt) << c.question;
    EXPECT_EQ(r.unread, c.unread) << c.question;
    EXPECT_EQ(r.target, c.target) << c.question;
  }
}

// Results given twice in two units, results of one name told apart by a
// word, and two capabilities with the same inputs told apart by their names.
const char* kResultsModel = R"json({
  "model": "m", "version": "1", "relations": [],
  "kinds": {"speed": {"dim": ["0","1","-1"], "unit": "m/s"}, "length": {"dim": ["0","1"], "unit": "m"},
            "time": {"dim": ["0","0","1"], "unit": "s"}, "flow": {"dim": ["0","0","-1"], "unit": "1/s"}},
  "procedures": [
    {"key": "p_skid", "name": "Speed estimate from skid-mark length", "topic": "braking", "keywords": ["skid speed"],
     "method": "v = sqrt(2 g f d)", "primary": "v",
     "inputs": [{"symbol": "d", "kind": "length", "type": "number", "meaning": "skid-mark length"},
                {"symbol": "f", "type": "number", "meaning": "friction coefficient"}],
     "outputs": [{"symbol": "v", "kind": "speed", "meaning": "initial speed (m/s)"},
                 {"symbol": "v_kmh", "kind": "speed", "meaning": "initial speed (km/h)"}]},
    {"key": "p_stop", "name": "Stopping distances", "topic": "braking", "method": "d = v^2/(2a), r = v t",
     "primary": "d",
     "inputs": [{"symbol": "v", "kind": "speed", "type": "number", "meaning": "speed"},
                {"symbol": "t", "kind": "time", "type": "number", "meaning": "reaction time"},
                {"symbol": "rho", "kind": "length", "type": "number", "required": false, "meaning": "margin (m)"}],
     "outputs": [{"symbol": "d", "kind": "length", "meaning": "braking distance (m)"},
                 {"symbol": "r", "kind": "length", "meaning": "reaction distance (m)"}]},
    {"key": "p_queue", "name": "Single-server queue (M/M/1)", "topic": "queueing", "method": "rho = lam / mu",
     "primary": "rho",
     "inputs": [{"symbol": "lam", "kind": "flow", "type": "number", "meaning": "arrival rate"},
                {"symbol": "mu", "kind": "flow", "type": "number", "meaning": "service rate"}],
     "outputs": [{"symbol": "rho", "meaning": "utilisation"}]},
    {"key": "p_queue_d", "name": "Single-server queue (M/D/1)", "topic": "queueing", "method": "Lq = rho^2 / 2",
     "primary": "Lq",
     "inputs": [{"symbol": "lam", "kind": "flow", "type": "number", "meaning": "arrival rate"},
                {"symbol": "mu", "kind": "flow", "type": "number", "meaning": "service rate"}],
     "outputs": [{"symbol": "Lq", "meaning": "mean queue"}]}]
})json";

TEST(ReadCandidate, ResultsUnitsAndSiblings) {
  const model::Model m = load(kResultsModel);
  const ask::ReaderIndex ix = ask::build_index(m);
  struct Case {
    const char* key;
    const char* question;
    std::string inputs;
    std::vector<std::string> doubt;
    size_t unread;
    std::optional<std::string> target;
  } cases[] = {
      // The speed asked for is given in m/s and again in km/h: the primary.
      {"p_skid", "Speed from skid marks with skid-mark length d = 30 m and friction f = 0.6.", "d=30 m;f=0.6;", {}, 0,
       "v"},
      {"p_skid", "What is the skid speed for 30 m skid-mark length and friction 0.6?", "d=30 m;f=0.6;", {}, 0, "v"},
      {"p_stop", "What is the braking distance? Speed 20 m/s, reaction time 1 s.", "v=20 m/s;t=1 s;", {}, 0,
       "d"},
      // The "m" of a unit does not mention the margin (m); "distances" asks
      // for both, and the primary stands for them.
      {"p_stop", "Stopping distances, with speed 20 m/s and reaction time 1 s", "v=20 m/s;t=1 s;", {}, 0, "d"},
      // Rates written with their count; the notation names the queue.
      {"p_queue", "M/M/1 queue with arrival rate 400 1/h and service rate 500 veh/h", "lam=400 1/h;mu=500 1/h;", {},
       0, "rho"},
      // Nothing the question says tells the two single-server queues apart:
      // a word it does not say is no doubt of the reading; the rank and
      // the values choose between them.
      {"p_queue", "Single-server queue with arrival rate 400 1/h and service rate 500 veh/h",
       "lam=400 1/h;mu=500 1/h;", {}, 0, "rho"},
      // A word the capability does not use refuses nothing here: the model
      // the question names is weighed when readings are ranked.
      {"p_queue_d", "M/M/1 queue with arrival rate 400 1/h and service rate 500 veh/h", "lam=400 1/h;mu=500 1/h;", {},
       0, "Lq"},
  };
  for (const Case& c : cases) {
    // The lookup is dereferenced at once, so each case's key must be one of the procedures in
    // kResultsModel.
    const ask::Reading r = ask::read_candidate(ix, m, *m.find_procedure(c.key), ask::tokenize(c.question));
    std::string inputs;
    for (const auto& [k, v] : r.inputs) {
      // Values may be text with a unit, "30 m", or a plain number, such as the friction 0.6. Going
      // through JSON writes both without quotes, giving "d=30 m;f=0.6;".
      const json::Value j = ask::engine_value_to_json(v);
      inputs += k + "=" + (j.is_string() ? j.text() : json::write(j)) + ";";
    }
    EXPECT_EQ(inputs, c.inputs) << c.question;
    EXPECT_EQ(r.doubt, c.doubt) << c.question;
    EXPECT_EQ(r.unread, c.unread) << c.question;
    EXPECT_EQ(r.target, c.target) << c.question;
  }
}

// Siblings the words do not tell apart are asked back, not solved as the
// first-ranked one; a name the question says settles them.
TEST(Ask, SiblingsTheWordsDoNotTellApart) {
  const model::Model m = load(kResultsModel);
  // The small model has no engine procedures: the capability read is what
  // is checked, not the solution.
  struct Case {
    const char* question;
    bool asked_back;
    const char* key;
  } cases[] = {
      {"Single-server queue with arrival rate 400 1/h and service rate 500 veh/h", true, "p_queue"},
      {"M/D/1 queue, arrival rate 400 1/h and service rate 500 1/h: the mean queue?", false, "p_queue_d"},
  };
  for (const Case& c : cases) {
    const ask::ReaderAnswer a = ask::ask(m, c.question);
    // Compares two truth values: a case that isn't asked back only has to end in some outcome
    // other than AMBIGUOUS, which leaves room for a failed solution.
    EXPECT_EQ(a.find("outcome")->text() == "AMBIGUOUS", c.asked_back) << json::write(a);
    // An ambiguous answer still names a capability, the first-ranked one.
    EXPECT_EQ(a.find("capability")->text(), c.key) << c.question;
  }
}

// Builds a reading with just the fields that ordering and the rival test need; the rest keep their
// defaults, so it has no needs and no doubts.
ask::Reading reading(std::string key, float score, std::optional<std::string> target = std::nullopt) {
  ask::Reading r;
  r.key = std::move(key);
  r.score = score;
  r.target = std::move(target);
  return r;
}

TEST(Rivals, OrderAndTest) {
  std::vector<ask::Reading> rs = {reading("b", 1.0f), reading("ab", 2.0f), reading("a", 1.0f), reading("aa", 1.0f)};
  // The highest score comes first and equal scores go by key: "ab" leads with 2.0, and "b", first
  // in the list, ends last.
  ask::sort_readings(rs);
  EXPECT_EQ(rs[0].key + rs[1].key + rs[2].key + rs[3].key, "abaaab");

  const model::Model m = load(kModel);
  // Against a top score of 12, another capability is a rival at 10 but not at 9, unless it gives
  // the same target, d, which lets 9 through. The two readings of p_brake itself are no rivals.
  const ask::Reading top = reading("p_brake", 12.0f, "d");
  struct Case {
    ask::Reading r;
    bool rival;
  } cases[] = {
      {reading("x", 10.0f), true},
      {reading("x", 9.0f, "d"), true},
      {reading("x", 9.0f), false},
      {reading("p_brake", 9.0f, "t"), false},
      {reading("p_brake", 5.0f, "d"), false},
  };
  for (const Case& c : cases) {
    // A new search for each case judges that reading alone. It is given the reading's address, and
    // a null from next() means that no rival is left.
    ask::RivalSearch search(m, top, {&c.r});
    EXPECT_EQ(search.next() != nullptr, c.rival) << c.r.key << " " << c.r.score;
  }
}

TEST(Answer, Shapes) {
  const model::Model m = load(kModel);
  const ask::ReaderAnswer f = ask::failure("OUT_OF_SCOPE", "no");
  // The whole text is compared, so the order of the members is fixed as well. A failure keeps the
  // capability and target members and sets them to null.
  EXPECT_EQ(json::write(f), R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"no"})");
  // A key the model doesn't know stays in the list with an empty name instead of being dropped.
  EXPECT_EQ(json::write(ask::alternatives(m, {"p_brake", "nope"})),
            R"([{"capability":"p_brake","name":"Braking distance from speed and deceleration"},{"capability":"nope","name":""}])");
  EXPECT_EQ(ask::capability_name(m, "p_brake").second, "procedure");

  ask::Reading r = reading("p_brake", 1.0f, "d");
  r.inputs.emplace_back("v", engine::EngineValue(std::string("5 m/s")));
  // One need is an input of the procedure and is written with its meaning, "deceleration (a)"; "b"
  // is unknown to it and appears as it stands.
  r.needs = {"a", "b"};
  r.unread = 1;
  r.doubt = {"the word 'not' changes the meaning in a way this reader does not read"};
  // Needs, an unread value and a doubt turn the outcome into NEEDS_INPUT, and the message lists
  // them in that order. The answer's target is d, the primary result, while the request carries
  // null for it.
  const ask::ReaderAnswer a = ask::solved_answer(m, r, "reader", ask::alternatives(m, {"p_brake"}));
  EXPECT_EQ(json::write(a),
            R"({"capability":"p_brake","name":"Braking distance from speed and deceleration","kind":"procedure",)"
            R"("inputs":{"v":"5 m/s"},"target":"d","request":{"key":"p_brake","inputs":{"v":"5 m/s"},"target":null},)"
            R"("reading":"reader","alternatives":[{"capability":"p_brake","name":"Braking distance from speed and deceleration"}],)"
            R"("outcome":"NEEDS_INPUT","needs":["a","b"],"message":"This looks like Braking distance from speed and )"
            R"(deceleration, but the question could not be read completely (it needs: deceleration (a), b; 1 stated )"
            R"(value(s) could not be placed; the word 'not' changes the meaning in a way this reader does not read). Check )"
            R"(the inputs and solve it from the form."})");

  // Both candidates point at entry 0, the only one in the index. The key comes back twice, so
  // repeats are kept, and a limit above the number of candidates is harmless.
  std::vector<ask::ScoredEntry> candidates = {{0, 2.0f}, {0, 1.0f}};
  const ask::ReaderIndex ix = ask::build_index(m);
  EXPECT_EQ(ask::candidate_keys(candidates, ix, 4), (std::vector<std::string>{"p_brake", "p_brake"}));
  EXPECT_EQ(ask::candidate_keys(candidates, ix, 1).size(), 1u);
}

}  // namespace
