// A reading against one capability: the phases in order (the value phases
// are reading_values.cpp's), then the asked result and the word checks
// that tell whether the question's words fit the capability, and the own
// score.
#include "ask/reading.h"

#include <algorithm>
#include <cmath>

#include "ask/context.h"
#include "ask/index.h"
#include "ask/list_units.h"
#include "ask/negation.h"
#include "ask/phrase.h"
#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "ask/search.h"
#include "ask/words.h"
#include "model/record.h"
#include "text/stem.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr size_t kMaxSiblings = 64;

void insert_all(WordSet& set, const std::vector<std::string>& words) { set.insert(words.begin(), words.end()); }

// "What sight distance does the sag curve give for a 150 m length?" of a
// capability that takes the sight distance and gives the length: the
// question asks for what the capability takes, every word of its asked
// phrase one input's and none a result's. A result that is also an input
// ("design speed (give v or R)") is asked for as a result.
// Only a clause that asks in so many words ("what", "how much") says
// what is asked; the words of a heading or a list of data do not, and a
// word of the asking clause that names a result ("the distance from the
// lane to the rock face") leaves the reading be.
void note_asked_input(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const Tokens& t = s.tokens;
  const auto [a, e] = ask_clause(t, &s.index.field_words);
  if (a >= t.size() || t[a].kind != TokenKind::Word || !is_ask_word(t[a].lower)) return;
  const Phrase asked = read_phrase(t, a + 1, e);
  std::vector<std::string> words, clause;
  for (const std::string& h : asked.head) {
    for (std::string& piece : hyphen_pieces_normal(h)) {
      if (is_content_word(piece) && !s.neutral(piece) && char_count(piece) >= 3) words.push_back(std::move(piece));
    }
  }
  if (words.empty()) return;
  for (size_t i = a + 1; i < e && i < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word) continue;
    for (std::string& piece : hyphen_pieces_normal(without_apostrophes(t[i].lower))) {
      if (is_content_word(piece) && !s.neutral(piece) && char_count(piece) >= 3) clause.push_back(std::move(piece));
    }
  }
  for (const model::OutputSpec& out : p.outputs) {
    const WordSet& named = s.output_words(out);
    const auto names = [&](const std::string& w) { return named.contains(w); };
    if (std::any_of(words.begin(), words.end(), names) || std::any_of(clause.begin(), clause.end(), names)) return;
  }
  for (const model::InputSpec& in : p.inputs) {
    if (p.find_output(in.symbol) != nullptr || is_list_input(in)) continue;
    const WordSet& named = s.input_words(in);
    if (!std::all_of(words.begin(), words.end(), [&](const std::string& w) { return named.contains(w); })) continue;
    s.note("the question asks for the " + quantity_name(in.meaning, in.symbol) + std::string(kTakesAskedNote));
    return;
  }
}

// A capability that gives whichever of two quantities is not stated
// ("radius or speed") answers with the one the question does not give: the
// radius it states is no result asked for, whether the question names only
// the capability or its words for a given value ("design speed 70 km/h")
// read as the request.
std::string not_given(const ReadingState& s, const std::string& symbol) {
  if (!s.bound.contains(symbol)) return symbol;
  for (const model::OutputSpec& o : s.procedure.outputs) {
    if (!s.bound.contains(o.symbol) && s.procedure.find_input(o.symbol) != nullptr) return o.symbol;
  }
  return symbol;
}

// "Which is the capacity? And at what density it happens?": where the last
// question names no result, an earlier question of the text may.
TargetReading target_of_an_earlier_question(const model::Procedure& p, const Tokens& t, const Vocabulary* field) {
  const std::pair<size_t, size_t> asked = ask_clause(t, field);
  for (size_t k = std::min(asked.first, t.size()); k-- > 0;) {
    if (t[k].text != "?") continue;
    const Tokens before(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    TargetReading earlier = read_target_reading(p, before, field);
    if (earlier.symbol) return earlier;
  }
  return {};
}

void read_target_words(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  TargetReading target = read_target_reading(p, s.tokens, &s.index.field_words);
  if (!target.symbol && target.alike.empty()) {
    if (TargetReading earlier = target_of_an_earlier_question(p, s.tokens, &s.index.field_words); earlier.symbol) {
      target = std::move(earlier);
    }
  }
  s.reading.target = target.symbol;
  s.target_by_name = target.by_name;
  if (!s.reading.target && !target.alike.empty()) {
    std::string listed;
    for (size_t i = 0; i < target.alike.size(); ++i) {
      std::string_view meaning = p.outputs[target.alike[i]].meaning;
      if (meaning.ends_with(")") && meaning.rfind(" (") != std::string_view::npos) meaning = meaning.substr(0, meaning.rfind(" ("));
      listed += (i == 0 ? "" : i + 1 == target.alike.size() ? " or the " : ", the ") +
                quantity_name(meaning, p.outputs[target.alike[i]].symbol);
    }
    s.note("the question's words fit several results alike (the " + listed + "): say which is asked for");
    return;
  }
  if (!s.reading.target && shape_asks_primary(s)) {
    s.reading.target = p.primary;
    return;
  }
  if (!s.reading.target) {
    // A capability called by its name that gives whichever of its
    // quantities is not stated ("radius or speed") can answer only with the
    // one left open. Uncalled, the words that name no result of it may be
    // a sibling's ("the fastest you can take it").
    std::vector<std::string> open;
    size_t either = 0;
    for (const model::OutputSpec& o : p.outputs) {
      if (p.find_input(o.symbol) == nullptr) continue;
      ++either;
      if (!s.bound.contains(o.symbol)) open.push_back(o.symbol);
    }
    if (either >= 2 && open.size() == 1 && called_by_a_name(s)) {
      s.reading.target = open.front();
      return;
    }
    s.note(std::string(kNoResultNote));
    return;
  }
  // A question that names the capability asks for its primary result in
  // the capability's own words; and the words of the capability's name
  // qualify every result it gives ("minimum" of a minimum curve length).
  if (target.by_name || target.phrased) return;
  const model::OutputSpec* o = p.find_output(*s.reading.target);
  if (o == nullptr) return;
  auto head_of = [](std::string_view meaning) {
    const Tokens t = tokenize(meaning);
    return read_phrase(t, 0, t.size()).head;
  };
  const std::vector<std::string> head = head_of(o->meaning);
  if (!missing_piece(head, s.question_words)) return;
  // The words said beyond the question's own: the capability's name, and
  // the pieces below. Words of the request or the setting ("average") tell
  // no result apart, and count as said too. Kept apart from the question's
  // words and the field's neutral ones, which every candidate would
  // otherwise copy.
  WordSet said;
  for (std::string& w : text_words(p.name)) said.insert(std::move(w));
  // A question that asks for results in the plural ("the two densities")
  // asks for every result of that name; the one read stands for them.
  const std::vector<std::string> asked = asked_phrase(s.tokens, &s.index.field_words);
  const bool plural = !asked.empty() && !head.empty() && normalize_word(asked.back()) == normalize_word(head.back()) &&
                      is_plural(asked.back());
  if (plural) return;
  // A word need be said only when it tells the result from another result
  // of the same name: "braking" of a braking distance beside a reaction
  // distance; the "initial" of an initial speed given in m/s and in km/h
  // tells nothing.
  if (!head.empty()) {
    const std::string noun = normalize_word(head.back());
    std::vector<WordSet> others;
    for (const model::OutputSpec& other : p.outputs) {
      if (&other == o) continue;
      const std::vector<std::string> h = head_of(other.meaning);
      if (h.empty() || normalize_word(h.back()) != noun) continue;
      WordSet pieces;
      for (const std::string& w : h) insert_all(pieces, hyphen_pieces_normal(w));
      others.push_back(std::move(pieces));
    }
    for (const std::string& w : head) {
      for (std::string& piece : hyphen_pieces_normal(w)) {
        const bool tells = std::any_of(others.begin(), others.end(), [&](const WordSet& x) { return !x.contains(piece); });
        if (!tells) said.insert(std::move(piece));
      }
    }
  }
  // A word the data keeps apart from its stem ("waiting" from "wait") still
  // says its result: "mean wait" asks for the mean waiting time.
  WordSet stems;
  for (const std::string& w : s.question_words) stems.insert(text::english_stem(w));
  for (const std::string& w : head) {
    for (std::string& piece : hyphen_pieces_normal(w)) {
      if (stems.contains(text::english_stem(piece))) said.insert(std::move(piece));
    }
  }
  if (const auto piece = missing_piece(head, {&s.question_words, &s.index.field_words.neutral, &said})) {
    // "Resistance" said alone is the total one: of the results of that name,
    // the one whose other words only ask ("total", "overall") is meant.
    if (!head.empty()) {
      const std::string noun = normalize_word(head.back());
      for (const model::OutputSpec& other : p.outputs) {
        if (&other == o) continue;
        const std::vector<std::string> h = head_of(other.meaning);
        if (h.empty() || normalize_word(h.back()) != noun || !s.question_words.contains(noun)) continue;
        const bool plain =
            std::all_of(h.begin(), h.end() - 1, [&](const std::string& w) { return s.neutral(normalize_word(w)); });
        if (plain) {
          s.reading.target = other.symbol;
          return;
        }
      }
    }
  }
}

void read_target_phase(ReadingState& s) {
  note_asked_input(s);
  read_target_words(s);
  if (s.reading.target) s.reading.target = not_given(s, *s.reading.target);
}

// The capabilities that take the same inputs as this one, itself included.
std::vector<std::string> sibling_keys(const ReadingState& s) {
  InputSignature all = input_signature(s.procedure.inputs, false);
  all.emplace_back("*", "all");
  std::vector<std::string> keys;
  for (const InputSignature& sig : {all, input_signature(s.procedure.inputs, true)}) {
    const auto it = s.index.signatures.find(sig);
    if (it == s.index.signatures.end()) continue;
    for (const std::string& k : it->second) {
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
  }
  return keys;
}

// Siblings (capabilities that take the same inputs) are told apart by
// what the question says: a result a sibling gives and this one does not,
// asked for in the asking clause, or a word a sibling is called by and
// this one is not, with none of this one's own, is evidence against this
// reading. What the question does not say is none: siblings it does not
// tell apart are weighed by the rank, and a close rank asks back.
void sibling_phase(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const std::vector<std::string> keys = sibling_keys(s);
  if (keys.size() <= 1) return;
  // The words each capability is called by (its name, its keywords and the
  // field's names for it); never words that only its formula writes.
  auto called = [&](const model::Procedure& q) {
    WordSet out = distinctive_words(q.name);
    for (const std::string& k : q.keywords) {
      for (std::string w : distinctive_words(k)) out.insert(std::move(w));
    }
    if (const CapabilityWords* c = s.index.field_words.of(q.key)) {
      for (const std::string& w : c->names) {
        if (char_count(w) > 2 && w.find('-') == std::string::npos && !is_list_noun(w)) out.insert(w);
      }
    }
    // "one" of "one server" says how many serve, which siblings of one
    // server share whatever else tells them apart.
    std::erase_if(out, [&](const std::string& w) { return s.index.number_words.ones.contains(w); });
    return out;
  };
  // The words that name a result of a capability.
  auto result_words = [&](const model::Procedure& q) {
    WordSet out;
    const CapabilityWords* c = s.index.field_words.of(q.key);
    for (size_t o = 0; o < q.outputs.size(); ++o) {
      insert_all(out, text_words(q.outputs[o].meaning));
      if (c != nullptr && o < c->outputs.size()) out.insert(c->outputs[o].words.begin(), c->outputs[o].words.end());
    }
    return out;
  };
  const WordSet mine = called(p);
  const WordSet my_results = result_words(p);
  WordSet asked;
  for (const std::string& h : asked_phrase(s.tokens, &s.index.field_words)) add_asked_word(asked, h);
  const model::OutputSpec* target = s.reading.target ? p.find_output(*s.reading.target) : nullptr;
  WordSet target_words;
  if (target != nullptr) {
    target_words = label_words(target->meaning, target->symbol);
    if (const QuantityWords* q = s.words_of(*target)) target_words.insert(q->words.begin(), q->words.end());
  }
  // The words of the asking clause, but those a denial governs ("with no
  // waiting room"). Only a clause that asks ("what is ...", "find ..."), up
  // to its first number, and no word of what the capability takes ("grade"
  // of a curve between two grades): the rest of it states the givens.
  WordSet taken;
  for (const model::InputSpec& in : p.inputs) {
    insert_all(taken, text_words(in.meaning));
    if (const QuantityWords* q = s.words_of(in)) taken.insert(q->words.begin(), q->words.end());
  }
  // What follows "of" after a result of this capability is whose result
  // it is ("the probabilities of tram riders"), not another result asked for.
  std::vector<std::string> clause;
  if (const auto [a, e] = ask_clause(s.tokens);
      a < s.tokens.size() && s.tokens[a].kind == TokenKind::Word && is_ask_word(s.tokens[a].lower)) {
    bool named_mine = false;
    for (size_t i = a + 1; i < e && i < s.tokens.size(); ++i) {
      if (s.tokens[i].kind == TokenKind::Number) break;
      if (s.tokens[i].kind != TokenKind::Word) continue;
      if (named_mine && s.tokens[i].lower == "of") break;
      named_mine = named_mine || my_results.contains(normalize_word(s.tokens[i].lower));
      if (i > 0 && s.index.field_words.negation.contains(normalize_word(s.tokens[i - 1].lower))) continue;
      std::string w = normalize_word(without_apostrophes(s.tokens[i].lower));
      // A word of place ("along the curve") names no result on its own.
      if (is_rule_word(RuleWords::ValueOpeners, w)) continue;
      if (is_content_word(w) && !s.neutral(w) && char_count(w) > 2 && !taken.contains(w)) clause.push_back(std::move(w));
    }
  }
  auto says_one_of = [&](const WordSet& words, const WordSet& but) {
    for (const std::string& w : words) {
      if (!but.contains(w) && s.question_words.contains(w)) return std::optional<std::string>(w);
    }
    return std::optional<std::string>();
  };
  WordSet own = mine;
  own.insert(taken.begin(), taken.end());
  own.insert(my_results.begin(), my_results.end());
  size_t examined = 0;
  for (const std::string& k : keys) {
    if (k == p.key) continue;
    if (examined++ == kMaxSiblings) break;
    const model::Procedure* other = s.model.find_procedure(k);
    if (other == nullptr) continue;
    const WordSet their_results = result_words(*other);
    for (const std::string& w : clause) {
      if (!their_results.contains(w) || my_results.contains(w)) continue;
      s.reading.asks_sibling_result = true;
      if (!mine.contains(w)) {
        s.note("the question asks for '" + w + "', a result that " + other->name + " gives and this capability does not");
        return;
      }
    }
    const WordSet theirs = called(*other);
    // A word of this capability's names that the sibling lacks, or a result
    // asked for that only this capability gives, tells it apart; a word
    // that names one of the sibling's own inputs or results does not
    // ("service time" of "constant service time", where the sibling takes
    // a service rate too).
    WordSet their_own = theirs;
    their_own.insert(their_results.begin(), their_results.end());
    const CapabilityWords* their_words = s.index.field_words.of(other->key);
    for (size_t i = 0; i < other->inputs.size(); ++i) {
      insert_all(their_own, text_words(other->inputs[i].meaning));
      if (their_words != nullptr && i < their_words->inputs.size()) {
        their_own.insert(their_words->inputs[i].words.begin(), their_words->inputs[i].words.end());
      }
    }
    const bool told =
        says_one_of(mine, their_own) || std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
          return !s.neutral(w) && target_words.contains(w) && !their_results.contains(w);
        }) || std::any_of(clause.begin(), clause.end(), [&](const std::string& w) {
          return target_words.contains(w) && !their_results.contains(w) && !theirs.contains(w);
        });
    if (told) continue;
    // A word this capability names its own inputs or results by ("time" of
    // a mean waiting time) tells no sibling apart, though a sibling's name
    // holds it ("constant service time").
    const std::optional<std::string> their_word = says_one_of(theirs, own);
    if (!their_word) {
      s.reading.untold.push_back(k);
      continue;
    }
    s.note("the question says '" + written_form(*their_word, question_words(s.tokens)) + "', " +
           std::string(kTellsSiblingNote) + " " + other->name + " from this capability");
    return;
  }
}

// Phases 10 to 13: the asked phrase, the own score, the asked words and the
// qualifier words.
void asked_phases(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const Tokens& t = s.tokens;
  const auto [a, e] = ask_clause(t, &s.index.field_words);
  const size_t skip = a < t.size() && t[a].kind == TokenKind::Word && is_ask_word(t[a].lower) ? 1 : 0;
  Phrase asked;
  if (!asked_phrase(t, &s.index.field_words).empty()) asked = read_phrase(t, a + skip, e);

  const model::OutputSpec* target = s.reading.target ? p.find_output(*s.reading.target) : nullptr;
  // A result that is also an input, computed when it is not given ("design
  // speed (give v or R)"), is named by the input's words too.
  WordSet target_words;
  if (target != nullptr) {
    insert_all(target_words, text_words(target->meaning));
    for (const model::InputSpec& in : p.inputs) {
      if (in.symbol == target->symbol) insert_all(target_words, text_words(in.meaning));
    }
  }
  if (s.reading.target) {
    WordSet a_words;
    for (const std::string& w : asked.head) add_asked_word(a_words, w);
    for (const std::string& w : asked.qualifier) add_asked_word(a_words, w);
    WordSet b;
    if (target != nullptr) {
      b.insert(target_words.begin(), target_words.end());
      b.insert(normalize_word(py::to_lower(target->symbol)));
      if (const QuantityWords* q = s.words_of(*target)) b.insert(q->words.begin(), q->words.end());
    }
    size_t n = 0;
    for (const std::string& w : a_words) n += b.contains(w);
    s.reading.own_score = static_cast<float>(n) + (*s.reading.target == p.primary ? 1.5f : 0.0f);
    return;
  }
  // A result named in words the model knows, none of which are this
  // capability's, is a result it does not give.
  WordSet results;
  insert_all(results, text_words(p.name));
  insert_all(results, text_words(p.topic));
  for (const std::string& k : p.keywords) insert_all(results, text_words(k));
  if (s.vocabulary != nullptr) results.insert(s.vocabulary->names.begin(), s.vocabulary->names.end());
  for (const model::OutputSpec& o : p.outputs) {
    insert_all(results, text_words(o.meaning));
    if (const QuantityWords* q = s.words_of(o)) results.insert(q->words.begin(), q->words.end());
  }
  std::string named;
  bool unknown = false;
  for (const std::string& h : asked.head) {
    for (const std::string& w : hyphen_pieces_normal(h)) {
      // A word the model does not know names nothing ("pulls up").
      if (!is_content_word(w) || s.neutral(w) || char_count(w) < 3) continue;
      if (!s.index.word_weights.contains(w)) {
        unknown = true;
        continue;
      }
      // A word of this capability's results anywhere in the asked phrase
      // names what it gives, whatever modifier came before ("clear view").
      if (results.contains(w)) {
        s.reading.asks_another_result = false;
        return;
      }
      // Only a word that names another capability's result is evidence
      // that the question asks for that result; one the model knows from a
      // story ("road", "service") is not.
      if (!s.reading.asks_another_result && names_a_result_elsewhere(s.index, p.key, w)) {
        s.reading.asks_another_result = true;
        named = w;
      }
      if (named.empty()) named = w;
    }
  }
  // Where no word asks, a result of this capability asked for in another
  // request of the question, or in a sentence of results, is asked as well:
  // the first words, taken for want of a request, name no other result.
  const bool explicit_request = asks_in_words(t, a);
  if (!named.empty() && !explicit_request) {
    for (const auto& [from, end] : request_clauses(t, &s.index.field_words)) {
      for (const std::string& h : read_phrase(t, from, end).head) {
        for (const std::string& w : hyphen_pieces_normal(h)) {
          if (!is_content_word(w) || s.neutral(w) || char_count(w) < 3 || !results.contains(w)) continue;
          s.reading.asks_another_result = false;
          return;
        }
      }
    }
  }
  s.reading.asks_other = named;
  s.reading.asks_unknown = unknown && named.empty();
  s.reading.asks_explicitly = explicit_request;
}

// A stated value whose unit is of no dimension that an input of the
// capability takes ("75 kWh" of a train's run): it has no home here. A mean
// time is the home of a rate's reciprocal ("6 s per car" of a service
// rate), and a list of data without a unit of its own ("18 min and £3" of
// the attributes of a mode) the home of any value.
bool homeless(const ReadingState& s, size_t position) {
  if (s.tokens[position].kind != TokenKind::Number) return false;
  const std::optional<StatedUnit> unit = read_unit_after(s.tokens, position);
  if (!unit || unit->unit.dim == units::Dims{}) return false;
  const std::optional<units::Dims> inverse_dims = inverse_of(unit->unit.dim);
  if (!inverse_dims) return false;
  const units::Dims& inverse = *inverse_dims;
  return std::none_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const model::Kind* k = s.kind_of(in);
    if (k != nullptr && (unit_as(*unit, k->dim).has_value() || (s.dimensional(in) && units::same_dims(inverse, k->dim)))) {
      return true;
    }
    const std::optional<units::Unit> own = meaning_unit(in.meaning);
    return own ? same_dimension(*own, unit->unit) : is_list_input(in) && !s.dimensional(in);
  });
}

// The stated values fit the capability poorly: more than half of them are
// strays (neither placed nor written right beside a word of one of its
// inputs: a value the reader could not tell from another one of the same
// kind is still this capability's); or, unless the question calls the
// capability by a name, as many of them have no home here as found an
// input. Strays are unplaced values, so such a reading is never complete;
// the fit only tells whether the question's values are evidence for it.
void fit_phase(ReadingState& s) {
  size_t strays = 0, without_home = 0;
  std::vector<size_t> unplaced = s.unplaced;
  unplaced.insert(unplaced.end(), s.passed_labels.begin(), s.passed_labels.end());
  for (const size_t p : unplaced) {
    const bool no_home = homeless(s, p);
    without_home += no_home;
    // Digits the reader cannot read for sure ("100,120") are the question's
    // value all the same: its note asks the writer.
    if (s.tokens[p].kind == TokenKind::Number && std::isnan(s.tokens[p].value)) continue;
    size_t skip = 0;
    while (p + skip + 1 < s.tokens.size() && s.in_unit[p + skip + 1]) ++skip;
    // A value of a dimension no input takes ("400 kN/m" where no stiffness
    // is asked) has no place here, whatever words stand beside it.
    if (no_home) {
      ++strays;
      continue;
    }
    const std::vector<WeightedWord> near = nearby_words(s.tokens, p, skip);
    const bool named = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
      const WordSet& words = s.input_words(in);
      return std::any_of(near.begin(), near.end(), [&](const WeightedWord& w) {
        return w.weight >= 1.0f && char_count(w.word) >= 2 && words.contains(w.word);
      });
    });
    strays += !named;
  }
  const size_t placed = s.reading.placed();
  const bool little_placed = without_home > 0 && without_home >= placed && !s.by_shape && !called_by_a_name(s);
  s.reading.poor_fit = little_placed || 2 * strays > s.reading.stated;
}

// Whether the asking clause names the quantity of the value at `p`: a word
// of its kind ("temperature" of "18 °C") or a content word right before it
// in its clause ("pavement" of "pavement at 50 °C").
bool asked_about(const ReadingState& s, size_t p, const std::pair<size_t, size_t>& clause) {
  const Tokens& t = s.tokens;
  WordSet asked;
  for (size_t i = clause.first; i < clause.second && i < t.size(); ++i) {
    if (t[i].kind == TokenKind::Word) asked.insert(normalize_word(t[i].lower));
  }
  std::vector<std::string> own;
  for (size_t k = p, words = 0; k-- > 0 && words < 3;) {
    if (t[k].kind != TokenKind::Word) {
      if (one_of(t[k].text, {".", ",", ";", "(", "?", "!"}) || t[k].kind == TokenKind::Number) break;
      continue;
    }
    ++words;
    if (is_content_word(t[k].lower)) own.push_back(normalize_word(t[k].lower));
  }
  if (const std::optional<StatedUnit> u = read_unit_after(t, p)) {
    for (const auto& [name, kind] : s.model.kinds) {
      if (kind.dim == u->unit.dim) own.push_back(normalize_word(name.substr(0, name.find('_'))));
    }
  }
  return std::any_of(own.begin(), own.end(), [&](const std::string& w) { return asked.contains(w); });
}

// Whether the token at `p` is a bare whole number that no unit follows.
bool bare_whole(const Tokens& t, size_t p) { return whole_digits(t[p], 1, 4) && !read_unit_after(t, p).has_value(); }

// "Ward 6", "Bay 12", "the Class 08 in the yard", "grid ref GR 304518": a
// bare whole number of up to six digits right after a capitalised word
// names a thing, as a route's number does, where the word is none the model
// knows, or one written capitalised inside its sentence that names no input
// of this capability; so does the last of a range of such numbers ("Bays
// 12-14", "Orders 7/26").
bool names_a_thing(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  if (p == 0 || !whole_digits(t[p], 1, 6) || read_unit_after(t, p)) return false;
  if (p >= 2 && !t[p].spaced && !t[p - 1].spaced && one_of(t[p - 1].text, {"-", "/"})) return names_a_thing(s, p - 2);
  if (t[p - 1].kind != TokenKind::Word || !t[p].spaced) return false;
  const std::string& w = t[p - 1].text;
  if (w.empty() || w[0] < 'A' || w[0] > 'Z' || s.index.symbols.contains(w) || is_stop_word(t[p - 1].lower)) return false;
  const std::string n = normalize_word(t[p - 1].lower);
  if (s.index.word_weight(n) == 0.0f && !s.neutral(n)) return true;
  const bool inside = p >= 2 && !one_of(t[p - 2].text, {".", "?", "!", ":", ";", ">"});
  return inside && std::none_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                                [&](const model::InputSpec& in) { return s.input_words(in).contains(n); });
}

// "the March 2023 survey", "back in '79", "(1984, the old count)": a year of
// the story, four figures from 1900 to 2099 or two after an apostrophe,
// with no unit, counting nothing and listed with no other number.
bool a_year(const Tokens& t, size_t p) {
  if (!bare_whole(t, p)) return false;
  const bool four = whole_digits(t[p], 4, 4) && t[p].value >= 1900 && t[p].value <= 2099;
  const bool clipped = whole_digits(t[p], 2, 2) && p > 0 && !t[p].spaced && one_of(t[p - 1].text, {"'", "\u2019"}) &&
                       (p == 1 || t[p - 1].spaced);
  if (!four && !clipped) return false;
  const size_t before = clipped ? p - 1 : p;
  const bool listed = (before > 0 && (t[before - 1].kind == TokenKind::Number ||
                                      (t[before - 1].text == "," && before > 1 && t[before - 2].kind == TokenKind::Number))) ||
                      (p + 2 < t.size() && t[p + 1].text == "," && t[p + 2].kind == TokenKind::Number);
  const bool counts = p + 1 < t.size() && t[p + 1].kind == TokenKind::Word && (is_counted_noun(t[p + 1].lower) || t[p + 1].lower == "of");
  return !listed && !counts;
}

// "340 spaces", "3 witnesses": a whole number before the noun it counts,
// where the noun names no input of this capability, nothing that any
// capability counts (servers, spaces, arrivals), and nothing else the
// question speaks of ("per lane", "each booth"): what it counts is of the
// story, not of the computation. Not in the asking clause, where a count
// may say what the answer is for ("from the 3 exits").
bool counts_what_nothing_takes(const ReadingState& s, size_t p, const std::pair<size_t, size_t>& clause) {
  const Tokens& t = s.tokens;
  if (!bare_whole(t, p) || p + 1 >= t.size() || t[p + 1].kind != TokenKind::Word) return false;
  if (p >= clause.first && p < clause.second) return false;
  const std::string& noun = t[p + 1].lower;
  if (char_count(noun) < 4 || !noun.ends_with('s') || is_stop_word(noun)) return false;
  const std::string n = normalize_word(noun);
  // "2 customs officers", "3 toll booths": the noun after the first may be
  // the one counted.
  const auto serves = [&](const std::string& w) { return w == "server" || s.index.field_words.servers.contains(w); };
  if (serves(n) || s.neutral(n)) return false;
  if (p + 2 < t.size() && t[p + 2].kind == TokenKind::Word && t[p + 2].spaced && serves(normalize_word(t[p + 2].lower))) return false;
  for (const model::Procedure& other : s.model.procedures) {
    for (const model::InputSpec& in : other.inputs) {
      const bool here = &other == &s.procedure;
      if ((here || (!s.dimensional(in) && !is_list_input(in))) &&
          (label_words(in.meaning, in.symbol).contains(n) || (here && s.input_words(in).contains(n)))) {
        return false;
      }
    }
  }
  for (size_t k = 0; k < t.size(); ++k) {
    if (k != p + 1 && t[k].kind == TokenKind::Word && normalize_word(t[k].lower) == n) return false;
  }
  return true;
}

// "a 1500 kg sedan" on a curve, "a 40-foot diesel bus" at a queue: a
// measure written before the thing it describes, a word the model knows as
// no quantity's ("70 kW take" is no thing) and that names no input of its
// kind ("a 2.5 s reaction" does), where no input of this capability or of
// its topic takes its kind.
bool describes_a_thing(const ReadingState& s, size_t p, const std::pair<size_t, size_t>& clause) {
  const Tokens& t = s.tokens;
  const std::optional<StatedUnit> u = read_unit_after(t, p);
  const size_t noun = p + 1 + (u ? u->tokens : 0);
  // The thing in the same sentence: a word in lower case.
  if (!u || noun >= t.size() || t[noun].kind != TokenKind::Word || t[noun].text.empty() || t[noun].text[0] < 'a' ||
      t[noun].text[0] > 'z' || !homeless(s, p)) {
    return false;
  }
  // In the asking clause, one of the kind of a result may be what the
  // answer is held against ("initial speed vs the 50 km/h posted").
  const bool asked = p >= clause.first && p < clause.second;
  if (asked && std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
        const auto k = s.model.kinds.find(o.kind);
        return k != s.model.kinds.end() && unit_as(*u, k->second.dim).has_value();
      })) {
    return false;
  }
  const std::string n = normalize_word(t[noun].lower);
  if (is_stop_word(t[noun].lower) || !(s.neutral(n) || s.index.word_weight(n) == 0.0f)) return false;
  // A capability of the same topic that takes the kind is a rival the
  // value speaks for ("a 1200 kg car with 70 kW" beside a coast-down).
  for (const model::Procedure& other : s.model.procedures) {
    for (const model::InputSpec& in : other.inputs) {
      const model::Kind* k = s.kind_of(in);
      if (k != nullptr && unit_as(*u, k->dim).has_value() &&
          (other.topic == s.procedure.topic || label_words(in.meaning, in.symbol).contains(n))) {
        return false;
      }
    }
  }
  return true;
}

// "the ramp is 180 m long" of an acceleration time, "we'd hoped for under
// 150 m" of a braking distance: a measure of a kind no input of this
// capability takes, of the kind of a result it gives or of a quantity the
// asking clause does not name, is a figure of the story or one to hold the
// answer against. It is kept apart (Reading::context), for another reading
// that gives it to an input leaves it this one's to place (entry.cpp).
bool held_against(const ReadingState& s, size_t p, const std::pair<size_t, size_t>& clause) {
  if (!homeless(s, p)) return false;
  const std::optional<StatedUnit> u = read_unit_after(s.tokens, p);
  const bool of_result = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
    const auto k = s.model.kinds.find(o.kind);
    return u && k != s.model.kinds.end() && unit_as(*u, k->second.dim).has_value();
  });
  return of_result || !asked_about(s, p, clause);
}

// How far apart a number may be from a value placed and still be its
// rival ("1.75 on the data sheet" beside a track of 1.72 m).
constexpr double kRivalSpread = 1.5;

// Whether the number at `q` went to an input: it is none of the setting,
// of a unit, left unplaced, passed over, set aside or kept as context.
bool placed_number(const ReadingState& s, size_t q) {
  const auto among = [q](const std::vector<size_t>& v) { return std::find(v.begin(), v.end(), q) != v.end(); };
  return s.tokens[q].kind == TokenKind::Number && !s.setting[q] && !s.in_unit[q] && !among(s.unplaced) &&
         !among(s.passed_labels) && !among(s.reading.set_aside) && !among(s.reading.context);
}

// "trk 27 reporting", "plow 14 came off", "hwy 7": a whole number right
// after a word in lower case that the model does not know, or that numbers
// things, names that thing. Never after a word that says a value ("hit
// 60", "say 50"), nor near a value placed of its size (a rival the writer
// must settle).
bool numbers_a_thing(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  if (p == 0 || !whole_digits(t[p], 1, 4) || read_unit_after(t, p) || !t[p].spaced) return false;
  if (t[p - 1].kind != TokenKind::Word || char_count(t[p - 1].text) < 2 || is_stop_word(t[p - 1].lower)) return false;
  const std::string& w = t[p - 1].lower;
  const ContextWords& context = s.index.field_words.context;
  if (is_request_word(RequestWord::Bound, w) || is_rule_word(RuleWords::ValueOpeners, w) ||
      is_rule_word(RuleWords::ValueVerbs, w) || context.claims.contains(w) || context.hearsay.contains(w) ||
      context.corrections.contains(w) || context.fillers.contains(w)) {
    return false;
  }
  const std::string n = normalize_word(w);
  const bool numbering = context.ids.contains(w) || context.fleet_nouns.contains(w) || context.roads.contains(w);
  if (!numbering && (s.index.word_weight(n) > 0.0f || s.neutral(n))) return false;
  if (std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                  [&](const model::InputSpec& in) { return s.input_words(in).contains(n); })) {
    return false;
  }
  for (size_t q = 0; q < t.size(); ++q) {
    const double ratio = t[p].value / t[q].value;
    if (q != p && placed_number(s, q) && std::isfinite(ratio) && ratio > 1 / kRivalSpread && ratio < kRivalSpread) return false;
  }
  return true;
}

// "1 mile 40 chains", "5 ft 6": a bare number right after a measure goes on it.
bool continues_measure(const Tokens& t, size_t p) {
  for (size_t q = p >= 1 + kMaxUnitTokens ? p - 1 - kMaxUnitTokens : 0; q < p; ++q) {
    if (t[q].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, q);
    if (u && q + 1 + u->tokens == p && !read_unit_after(t, p)) return true;
  }
  return false;
}

// "Comment 78", "after the 17:55 arrives", "he swore he was doing 30": a
// bare number outside the asking clause where every input of this
// capability is a measure with a unit and no word near the number names one
// of them. No input here could hold it, so it is the story's, whatever
// words the reader does not know stand beside it.
bool bare_without_home(const ReadingState& s, size_t p, const std::pair<size_t, size_t>& clause) {
  const Tokens& t = s.tokens;
  if (t[p].kind != TokenKind::Number || !std::isfinite(t[p].value) || read_unit_after(t, p)) return false;
  const std::vector<model::InputSpec>& inputs = s.procedure.inputs;
  if (std::any_of(inputs.begin(), inputs.end(),
                  [&](const model::InputSpec& in) { return !is_numeric_input(in) || !s.dimensional(in); })) {
    return false;
  }
  // "90 km/h ... so: ninety, seven metres per second squared": the number
  // of a placed measure said again without its unit restates it, in a
  // recap or in the asking words alike.
  for (size_t q = 0; q < t.size(); ++q) {
    if (q != p && t[q].kind == TokenKind::Number && t[q].value == t[p].value && read_unit_after(t, q) &&
        placed_number(s, q)) {
      return true;
    }
  }
  if (p >= clause.first && p < clause.second) return false;
  // "30 is off-peak", "1.2 for the HGV case": a number that opens its clause
  // is said for itself, as a value is in a reply; one of a part of a whole
  // ("Two of the three lanes") counts things, as one before a plural noun
  // does ("Noted: 220 houses in phase 1").
  const bool part_of = p + 1 < t.size() && t[p + 1].lower == "of";
  const bool counts = p + 1 < t.size() && t[p + 1].kind == TokenKind::Word && is_plural(t[p + 1].lower) &&
                      !is_stop_word(t[p + 1].lower);
  if ((p == 0 || t[p].opens_line || ends_clause(t[p - 1])) && !part_of && !counts) return false;
  for (size_t q = 0; q < t.size(); ++q) {
    if (q == p || t[q].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, q);
    // "30 s is what ops quoted ... 30 is off-peak": the number again of a
    // measure of an input's kind is that measure.
    if (t[q].value == t[p].value && u && !homeless(s, q)) return false;
    // "track 1.72 m ... 1.75 on the data sheet": a number near one placed
    // may be its rival, which only the writer can settle.
    const double ratio = t[p].value / t[q].value;
    if (placed_number(s, q) && std::isfinite(ratio) && ratio > 1 / kRivalSpread && ratio < kRivalSpread) return false;
  }
  if (counted_per(t, p)) return false;
  // "3 of the 8 lanes open" of a single-server queue: a capability that
  // takes the same quantities and a count besides (servers) would hold it.
  const auto kinds = [](const model::Procedure& procedure) {
    std::vector<std::string> out;
    for (const model::InputSpec& in : procedure.inputs) {
      if (in.type != "integer") out.push_back(in.kind);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> ours = kinds(s.procedure);
  for (const model::Procedure& other : s.model.procedures) {
    const bool counts = std::any_of(other.inputs.begin(), other.inputs.end(), [](const model::InputSpec& in) { return in.type == "integer"; });
    if (&other != &s.procedure && counts && kinds(other) == ours) return false;
  }
  const std::vector<WeightedWord> near = nearby_words(t, p, 0);
  return std::none_of(inputs.begin(), inputs.end(), [&](const model::InputSpec& in) {
    const WordSet& words = s.input_words(in);
    return std::any_of(near.begin(), near.end(), [&](const WeightedWord& w) { return words.contains(w.word); });
  });
}

// "Ambient 18 °C, 1008 hPa", "Ward 6", "3 witnesses", "a 1500 kg sedan",
// "the ramp is 180 m long": a value of a kind no input of the model takes,
// the number of a named thing, a count of what no input counts, the
// measure of a thing no input takes, or a measure held against the answer
// is the setting of a reading that places every other value,
// lacks no input, doubts nothing and finds the result asked for in the
// question's words, where the asking clause does not name the value's
// quantity; it fits the reading no better for it (fit_phase counted it).
// Any less, and it may be another field's quantity the question is about,
// or a value the reader failed to place, and the reader asks.
void settle_setting_values(ReadingState& s) {
  Reading& r = s.reading;
  // A reading whose only doubt is that the asking words name none of its
  // results is settled here all the same: whether its primary answers is
  // decided with the other readings (take_primary).
  const bool unasked_only = std::all_of(r.doubt.begin(), r.doubt.end(), [](const std::string& n) { return n == kNoResultNote; });
  if (r.unread == 0 || r.unread != s.unplaced.size() || !r.needs.empty() || !unasked_only || r.poor_fit ||
      !r.asks_other.empty()) {
    return;
  }
  const std::pair<size_t, size_t> clause = ask_clause(s.tokens, &s.index.field_words);
  std::vector<size_t> aside;
  for (const size_t p : s.unplaced) {
    // Where the asking words name none of this capability's results, a
    // measure of the story may be what is asked about ("in 35 °C heat; what
    // temperature do the discs reach?"): only numbers without a unit settle.
    if (continues_measure(s.tokens, p) || (!r.target && read_unit_after(s.tokens, p))) return;
    const bool no_kind = std::find(s.of_no_kind_taken.begin(), s.of_no_kind_taken.end(), p) != s.of_no_kind_taken.end();
    // A measure of a thing is named by the thing after it, not by the
    // words before it that the asking clause may hold ("power for a 12 m bus").
    const bool described = describes_a_thing(s, p, clause);
    if (no_kind || names_a_thing(s, p) || numbers_a_thing(s, p) || a_year(s.tokens, p) ||
        counts_what_nothing_takes(s, p, clause) || described || bare_without_home(s, p, clause)) {
      if (!described && asked_about(s, p, clause)) return;
      continue;
    }
    if (!held_against(s, p, clause)) return;
    aside.push_back(p);
  }
  r.labels += r.unread;
  r.unread = 0;
  for (const size_t p : s.unplaced) {
    (std::find(aside.begin(), aside.end(), p) != aside.end() ? r.context : s.passed_labels).push_back(p);
  }
  s.unplaced.clear();
}

}  // namespace

std::optional<units::Dims> inverse_of(const units::Dims& dims) {
  units::Dims out{};
  for (int d = 0; d < units::kDimCount; ++d) {
    const std::optional<units::Exponent> x = units::sub(units::Exponent{}, dims[d]);
    if (!x) return std::nullopt;
    out[d] = *x;
  }
  return out;
}

std::vector<units::Dims> taken_dims(const model::Model& model) {
  std::vector<units::Dims> out;
  const auto add = [&](const units::Dims& d) {
    if (d != units::Dims{} && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  };
  for (const model::Procedure& p : model.procedures) {
    for (const model::InputSpec& in : p.inputs) {
      if (const auto k = model.kinds.find(in.kind); k != model.kinds.end()) add(k->second.dim);
      if (const std::optional<units::Unit> own = meaning_unit(in.meaning)) add(own->dim);
    }
  }
  return out;
}

bool kind_taken_somewhere(const ReaderIndex& index, const StatedUnit& unit) {
  const std::optional<units::Dims> inverse = inverse_of(unit.unit.dim);
  return std::any_of(index.taken_dims.begin(), index.taken_dims.end(), [&](const units::Dims& d) {
    return unit_as(unit, d).has_value() || (inverse && units::same_dims(*inverse, d));
  });
}

bool called_by_a_name(const ReadingState& s) {
  auto said = [&](std::string_view name) {
    const std::vector<std::string> words = text_words(name);
    return !words.empty() &&
           std::all_of(words.begin(), words.end(), [&](const std::string& w) { return s.question_words.contains(w); });
  };
  const model::Procedure& p = s.procedure;
  if (said(p.name) || std::any_of(p.keywords.begin(), p.keywords.end(), said)) return true;
  // A model's name written as a symbol ("M/M/1") has no words to say.
  const NamedIn named = named_models(s.index.cues, question_text(s.tokens), &s.tokens, &s.index.field_words);
  if (std::find(named.keys.begin(), named.keys.end(), p.key) != named.keys.end()) return true;
  return s.vocabulary != nullptr && std::any_of(s.vocabulary->name_texts.begin(), s.vocabulary->name_texts.end(), said);
}

const QuantityWords* ReadingState::words_of(const model::InputSpec& input) const {
  const size_t i = static_cast<size_t>(&input - procedure.inputs.data());
  return vocabulary != nullptr && i < vocabulary->inputs.size() ? &vocabulary->inputs[i] : nullptr;
}

const QuantityWords* ReadingState::words_of(const model::OutputSpec& output) const {
  const size_t i = static_cast<size_t>(&output - procedure.outputs.data());
  return vocabulary != nullptr && i < vocabulary->outputs.size() ? &vocabulary->outputs[i] : nullptr;
}

namespace {
WordSet with_field_words(WordSet out, std::string_view symbol, const QuantityWords* q) {
  if (symbol.find('_') != std::string_view::npos) out.insert(py::to_lower(symbol));
  if (q != nullptr) {
    out.insert(q->words.begin(), q->words.end());
    for (const std::string& s : q->symbols) out.insert(normalize_word(s));
  }
  return out;
}
}  // namespace

const WordSet& ReadingState::input_words(const model::InputSpec& input) const {
  return labels->inputs[static_cast<size_t>(&input - procedure.inputs.data())];
}

const WordSet& ReadingState::output_words(const model::OutputSpec& output) const {
  return labels->outputs[static_cast<size_t>(&output - procedure.outputs.data())];
}

QuantityLabels quantity_labels(const model::Procedure& p, const CapabilityWords* vocabulary) {
  QuantityLabels out;
  for (size_t i = 0; i < p.inputs.size(); ++i) {
    const QuantityWords* q = vocabulary != nullptr && i < vocabulary->inputs.size() ? &vocabulary->inputs[i] : nullptr;
    out.inputs.push_back(with_field_words(input_label_words(p.inputs[i]), p.inputs[i].symbol, q));
  }
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    const QuantityWords* q = vocabulary != nullptr && o < vocabulary->outputs.size() ? &vocabulary->outputs[o] : nullptr;
    out.outputs.push_back(with_field_words(label_words(p.outputs[o].meaning, p.outputs[o].symbol), p.outputs[o].symbol, q));
    const WordSet names = names_alone(p.outputs[o].meaning, q);
    out.result_names.insert(names.begin(), names.end());
  }
  for (const std::string& text : p.assumptions) {
    const Tokens t = tokenize(text);
    WordSet words;
    for (const QuestionToken& w : t) {
      if (w.kind == TokenKind::Word && is_content_word(w.lower)) words.insert(normalize_word(w.lower));
    }
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k].kind != TokenKind::Number) continue;
      const std::optional<StatedUnit> u = read_unit_after(t, k);
      if (u && !is_dimensionless(u->unit)) out.assumed.push_back({t[k].value * u->unit.scale, u->unit.dim, words});
    }
  }
  return out;
}

WordSet names_alone(std::string_view meaning, const QuantityWords* q) {
  WordSet out;
  const Tokens t = tokenize(meaning);
  if (const Phrase name = read_phrase(t, 0, t.size()); !name.head.empty()) out.insert(normalize_word(name.head.back()));
  if (q != nullptr) out.insert(q->alone.begin(), q->alone.end());
  return out;
}

WordSet label_words(std::string_view meaning, std::string_view symbol) {
  WordSet out;
  // What follows "per" is what the quantity is counted over, not its name:
  // a lost time "per cycle" is no cycle length.
  if (const size_t per = meaning.find(" per "); per != std::string_view::npos) meaning = meaning.substr(0, per);
  // A remark after the unit says when the value holds, not what it is: the
  // "stops" of "speed at the obstacle (m/s), 0 if the vehicle stops before it".
  if (const size_t remark = meaning.find("), "); remark != std::string_view::npos) meaning = meaning.substr(0, remark + 1);
  insert_all(out, text_words(meaning));
  insert_all(out, symbol_pieces(symbol));
  return out;
}

WordSet input_label_words(const model::InputSpec& input) { return label_words(input.meaning, input.symbol); }

WordSet distinctive_words(std::string_view text) {
  WordSet out;
  for (std::string& w : text_words(text)) {
    if (char_count(w) > 2 && w.find('-') == std::string::npos && !is_list_noun(w)) out.insert(std::move(w));
  }
  return out;
}

void add_asked_word(WordSet& set, std::string_view word) {
  std::string w = normalize_word(word);
  if (is_content_word(w)) set.insert(std::move(w));
}

std::vector<std::string> hyphen_pieces_normal(std::string_view word) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= word.size()) {
    const size_t to = std::min(word.find('-', from), word.size());
    out.push_back(normalize_word(word.substr(from, to - from)));
    from = to + 1;
  }
  return out;
}

std::optional<std::string> missing_piece(const std::vector<std::string>& words, const WordSet& set) {
  return missing_piece(words, {&set});
}

std::optional<std::string> missing_piece(const std::vector<std::string>& words,
                                         std::initializer_list<const WordSet*> sets) {
  for (const std::string& word : words) {
    for (std::string& piece : hyphen_pieces_normal(word)) {
      if (char_count(piece) > 2 && is_content_word(piece) &&
          std::none_of(sets.begin(), sets.end(), [&](const WordSet* set) { return set->contains(piece); })) {
        return piece;
      }
    }
  }
  return std::nullopt;
}

bool entry_has_word(const std::vector<IndexEntry>& entries, size_t position, std::string_view word) {
  if (position >= entries.size()) return false;
  const std::string w(word);
  for (const WordField& f : entries[position].fields) {
    if (f.words.contains(w)) return true;
  }
  return false;
}

Reading read_candidate(const ReaderIndex& index, const model::Model& model, const model::Procedure& procedure,
                       const Tokens& tokens) {
  return read_candidate(index, model, procedure, tokens, read_question_facts(index, tokens));
}

Reading read_candidate(const ReaderIndex& index, const model::Model& model, const model::Procedure& procedure,
                       const Tokens& tokens, const QuestionFacts& facts) {
  ReadingState s(index, model, procedure, tokens, facts);
  s.vocabulary = index.field_words.of(procedure.key);
  // A procedure the index was not built with gets its words here.
  QuantityLabels own;
  if (const auto it = index.quantity_labels.find(procedure.key); it != index.quantity_labels.end()) {
    s.labels = &it->second;
  } else {
    own = quantity_labels(procedure, s.vocabulary);
    s.labels = &own;
  }
  read_tried_values(s);
  read_named_values(s);
  // Options before lists and numbers: the digits of "4x4" or "2WD" are no
  // value to place.
  read_choices(s);
  read_data_shapes(s);
  read_list_values(s);
  read_counts_and_single_lists(s);
  hold_speed_changes(s);
  read_said_values(s);
  read_role_pairs(s);
  read_written_pairs(s);
  read_rival_values(s);
  read_totals_per_item(s);
  read_wholes(s);
  keep_changed_items(s);
  read_scattered_changes(s);
  read_numbers(s);
  read_changed_lists(s);
  read_reciprocal_rates(s);
  read_claimed_results(s);
  read_closing_sources(s);
  doubt_one_server(s);
  doubt_unread_server_count(s);
  doubt_unread_grade(s);
  doubt_unreadable_value(s);
  doubt_bare_named_values(s);
  doubt_split_numbers(s);
  doubt_unused_heading_units(s);
  doubt_point_beyond_rows(s);
  read_target_phase(s);
  read_asked_unit(s);
  read_negations(s);
  collect_inputs(s);
  sibling_phase(s);
  asked_phases(s);
  fit_phase(s);
  settle_setting_values(s);
  s.reading.called = s.by_shape || called_by_a_name(s);
  // A number of the question that is neither of the setting, nor a unit's,
  // nor passed over, nor left unplaced nor set aside went to an input.
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (placed_number(s, k)) s.reading.taken.push_back(k);
  }
  s.reading.unplaced = s.unplaced;
  return std::move(s.reading);
}

}  // namespace ask
