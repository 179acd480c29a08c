// A reading against one capability: the phases in order (the value phases
// are reading_values.cpp's), then the asked result and the word checks
// that tell whether the question's words fit the capability, and the own
// score.
#include "ask/reading.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ask/index.h"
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

constexpr std::array<std::string_view, 30> kArithmeticWords = {
    "divided",  "divide",      "ratio",      "times",    "plus",     "minus",     "multiplied", "multiply",
    "product",  "squared",     "square",     "root",     "twice",    "double",    "triple",     "half",
    "adding",   "add",         "subtract",   "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent",  "percentage",  "fraction",   "proportion", "total",  "combined"};

constexpr size_t kMaxSiblings = 64;
// The index fields of an entry that name it and its quantities weigh at
// least this much; its sample questions and method weigh less.
constexpr float kOwnFieldWeight = 1.5f;

bool content(std::string_view w) { return !is_stop_word(w) && !is_list_noun(w); }

void insert_all(WordSet& set, const std::vector<std::string>& words) { set.insert(words.begin(), words.end()); }
void insert_back(std::vector<std::string>& to, const std::vector<std::string>& words) {
  to.insert(to.end(), words.begin(), words.end());
}

// Every character an upper-case letter or an ASCII digit, at least two;
// `letter` also asks for one letter.
bool is_abbreviation(const QuestionToken& t, bool letter) {
  if (t.kind != TokenKind::Word) return false;
  if (char_count(t.text) < 2) return false;
  bool has_letter = false;
  for (size_t i = 0; i < t.text.size();) {
    const char32_t c = py::utf8_decode(t.text, i);
    const bool digit = c >= U'0' && c <= U'9';
    if (!digit && !py::is_uppercase(c)) return false;
    has_letter = has_letter || (c >= U'A' && c <= U'Z') || (c > 0xA9 && py::is_alphabetic(c));
  }
  return !letter || has_letter;
}

std::optional<size_t> own_entry(const ReaderIndex& index, std::string_view key) {
  for (size_t i = 0; i < index.entries.size(); ++i) {
    if (index.entries[i].key == key) return i;
  }
  return std::nullopt;
}

void read_target_phase(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const TargetReading target = read_target_reading(p, s.tokens, &s.index.field_words);
  s.reading.target = target.symbol;
  s.target_by_name = target.by_name;
  if (!s.reading.target && shape_asks_primary(s)) {
    s.reading.target = p.primary;
    return;
  }
  if (!s.reading.target) {
    s.note("the question does not name a result this capability gives");
    return;
  }
  // A question that names the capability asks for its primary result in
  // the capability's own words; and the words of the capability's name
  // qualify every result it gives ("minimum" of a minimum curve length).
  if (target.by_name) return;
  const model::OutputSpec* o = p.find_output(*s.reading.target);
  if (o == nullptr) return;
  auto head_of = [](std::string_view meaning) {
    const Tokens t = tokenize(meaning);
    return read_phrase(t, 0, t.size()).head;
  };
  const std::vector<std::string> head = head_of(o->meaning);
  if (!missing_piece(head, s.question_words)) return;
  WordSet said = s.question_words;
  for (std::string& w : text_words(p.name)) said.insert(std::move(w));
  // Words of the request or the setting ("average") tell no result apart.
  said.insert(s.index.field_words.neutral.begin(), s.index.field_words.neutral.end());
  // A question that asks for results in the plural ("the two densities")
  // asks for every result of that name; the one read stands for them.
  const std::vector<std::string> asked = asked_phrase(s.tokens);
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
  if (const auto piece = missing_piece(head, said)) {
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
    s.note("the result is the '" + written_form(*piece, head) + "' one, which the question does not say");
  }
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

// A word of asking names a capability only beside one that gives the same
// kind of result: "minimum" tells the minimum radius from the e + f
// formula's radius, and asks nothing of a superelevation.
bool names_a_rival(const ReadingState& s, const std::string& w) {
  auto kind_of = [](const model::Procedure& p, const std::optional<std::string>& symbol) -> const std::string* {
    const model::OutputSpec* o = p.find_output(symbol ? *symbol : p.primary);
    return o != nullptr ? &o->kind : nullptr;
  };
  const std::string* ours = kind_of(s.procedure, s.reading.target);
  if (ours == nullptr) return false;
  for (const model::Procedure& other : s.model.procedures) {
    if (other.key == s.procedure.key) continue;
    const auto named = s.index.name_words.find(other.key);
    if (named == s.index.name_words.end() ? !distinctive_words(other.name).contains(w) : !named->second.contains(w)) continue;
    const std::string* theirs = kind_of(other, std::nullopt);
    if (theirs != nullptr && *theirs == *ours) return true;
  }
  return false;
}

void foreign_words_phase(ReadingState& s) {
  const std::optional<size_t> own = own_entry(s.index, s.procedure.key);
  if (!own) return;
  const Tokens& t = s.tokens;
  auto foreign = [&](const std::string& w) { return !entry_has_word(s.index.entries, *own, w); };
  // A word counts against this capability only when it calls another one:
  // not a word of the request, the setting or the unit wanted, and not a
  // word some other capability's sample questions merely happen to use.
  const WordSet& calling = s.index.field_words.calling;
  auto against = [&](const std::string& w) {
    if (s.neutral(w)) return foreign(w) && names_a_rival(s, w);
    return (calling.empty() || calling.contains(w)) && foreign(w);
  };
  const std::vector<std::string> written = question_words(t);
  auto note = [&](const std::string& w) {
    s.note("the question asks about '" + written_form(w, written) + "', which this capability does not mention");
  };
  for (size_t i = 0; i < t.size(); ++i) {
    // Words a denial governs ("no PRT") are not asked about.
    if (s.used[i] || !is_abbreviation(t[i], true)) continue;
    const std::string w = normalize_word(t[i].lower);
    if (s.index.word_weights.contains(w) && against(w)) return note(w);
  }
  const std::vector<bool>& in_unit = s.in_unit;
  const auto [a, e] = ask_clause(t);
  // The symbols "/", "+" and "*" between the words of a request join what
  // it asks for ("front/rear loads", "time + distance", "w/ 8 % super"), as
  // "and", "or" and "with" would; a request for arithmetic is made in words
  // ("the sum of", "divided by"), which the word checks below read.
  for (size_t i = a; i < e && i < t.size(); ++i) {
    // Words read as a value ("to a stop") ask for nothing.
    if (in_unit[i] || s.used[i]) continue;
    if (t[i].kind != TokenKind::Word) continue;
    const bool abbreviation = is_abbreviation(t[i], false);
    for (const std::string& piece : hyphen_pieces_normal(without_apostrophes(t[i].lower))) {
      if (is_stop_word(piece) || char_count(piece) < 2) continue;
      // A word of asking ("what fraction", "total") makes no note of its own.
      if (is_arithmetic_word(piece) && !s.neutral(piece)) {
        if (foreign(piece)) return note(piece);
        continue;
      }
      bool must = abbreviation;
      if (!must) {
        const auto it = s.index.word_weights.find(piece);
        must = it != s.index.word_weights.end() && it->second >= s.w0;
      }
      if (must && against(piece)) return note(piece);
    }
  }
}

void sibling_phase(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const std::vector<std::string> keys = sibling_keys(s);
  if (keys.size() <= 1) return;
  // Siblings are told apart by what the question states: the result it
  // asks for, then the words each capability is called by (its name, its
  // keywords and the field's names for it); never by words that only its
  // formula writes.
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
  WordSet asked;
  for (const std::string& h : asked_phrase(s.tokens)) add_asked_word(asked, h);
  const model::OutputSpec* target = s.reading.target ? p.find_output(*s.reading.target) : nullptr;
  WordSet target_words;
  if (target != nullptr) {
    target_words = label_words(target->meaning, target->symbol);
    if (const QuantityWords* q = s.words_of(*target)) target_words.insert(q->words.begin(), q->words.end());
  }
  const WordSet mine = called(p);
  size_t examined = 0;
  for (const std::string& k : keys) {
    if (k == p.key) continue;
    if (examined++ == kMaxSiblings) break;
    const model::Procedure* other = s.model.find_procedure(k);
    if (other == nullptr) continue;
    const WordSet theirs = called(*other);
    std::vector<std::string> d;
    for (const std::string& w : mine) {
      if (!theirs.contains(w)) d.push_back(w);
    }
    if (d.empty()) continue;
    if (std::any_of(d.begin(), d.end(), [&](const std::string& w) { return s.question_words.contains(w); })) continue;
    const WordSet their_results = result_words(*other);
    if (std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
          return !s.neutral(w) && target_words.contains(w) && !their_results.contains(w);
        })) {
      continue;
    }
    std::sort(d.begin(), d.end());
    std::vector<std::string> written = phrase_words(p.name);
    for (const std::string& k : p.keywords) insert_back(written, phrase_words(k));
    if (s.vocabulary != nullptr) {
      for (const std::string& n : s.vocabulary->name_texts) insert_back(written, phrase_words(n));
    }
    s.note("the question does not say '" + written_form(d[0], written) + "', which tells this capability from " + other->name);
    return;
  }
}

// The asked phrase's last content word ("capacity" of "capacity of a
// lane"), or nothing.
std::optional<std::string> asked_noun(const ReadingState& s, const std::vector<std::string>& head) {
  std::optional<std::string> noun;
  for (const std::string& h : head) {
    for (std::string& w : hyphen_pieces_normal(h)) {
      if (content(w) && !s.neutral(w) && char_count(w) >= 3) noun = std::move(w);
    }
  }
  return noun;
}

// The question asks for a quantity this capability takes rather than
// gives, and names none of its results: the asked noun is a word of an
// input and of no result ("capacity of a lane" of a queue behind a capacity
// drop).
bool asks_an_input(const ReadingState& s, const std::vector<std::string>& head) {
  const model::Procedure& p = s.procedure;
  if (s.reading.target) return false;
  const std::optional<std::string> noun = asked_noun(s, head);
  if (!noun) return false;
  const std::string& k = *noun;
  if (std::none_of(p.inputs.begin(), p.inputs.end(), [&](const model::InputSpec& in) { return s.input_words(in).contains(k); })) {
    return false;
  }
  if (std::any_of(p.outputs.begin(), p.outputs.end(), [&](const model::OutputSpec& o) { return s.output_words(o).contains(k); })) {
    return false;
  }
  // A question without an asking word may open with a name the capability
  // is known by ("queue from arrival counts").
  auto ends_in = [&](std::string_view text) {
    const std::vector<std::string> w = text_words(text);
    return !w.empty() && w.back() == k;
  };
  if (std::any_of(p.keywords.begin(), p.keywords.end(), ends_in)) return false;
  return s.vocabulary == nullptr || std::none_of(s.vocabulary->name_texts.begin(), s.vocabulary->name_texts.end(), ends_in);
}

// The asked phrase holds a word that no capability of the model uses, nor
// one a slip of typing away from such a word (two slips from seven
// characters on, one from five, none below): what it asks for is not a
// quantity of this model ("wind load", "head loss").
bool unknown_word(const ReadingState& s, const std::string& w) {
  if (!content(w) || s.neutral(w) || char_count(w) < 3) return false;
  if (s.index.word_weights.contains(w) || s.index.field_words.calling.contains(w)) return false;
  const size_t n = char_count(w);
  // A short word may be a model word cut to half or less ("aero", "res"),
  // never a slip from one: too many short words are a letter apart, and
  // "wind" is no "window".
  const float least = n >= 7 ? 0.5f : n >= 5 ? 0.65f : 0.7f;
  const QueryTerm near = n >= 3 ? match_word(s.index.vocabulary, w, false) : QueryTerm{};
  return std::none_of(near.begin(), near.end(), [&](const WordMatch& m) {
    return m.weight >= least && (n >= 5 || char_count(m.word) >= 2 * n);
  });
}

bool asks_unknown(const ReadingState& s, const std::vector<std::string>& head) {
  for (const std::string& h : head) {
    for (const std::string& w : hyphen_pieces_normal(h)) {
      if (unknown_word(s, w)) return true;
    }
  }
  return false;
}

// Phases 10 to 13: the asked phrase, the own score, the asked words and the
// qualifier words.
void asked_phases(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const Tokens& t = s.tokens;
  const auto [a, e] = ask_clause(t);
  const size_t skip = a < t.size() && t[a].kind == TokenKind::Word && is_ask_word(t[a].lower) ? 1 : 0;
  Phrase asked;
  if (!asked_phrase(t).empty()) asked = read_phrase(t, a + skip, e);
  if (asked.head.empty()) s.note("the question does not say which quantity it asks for");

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
    // Asked words that name the capability ("steady-state cornering") say
    // nothing of its inputs, though an input may share them.
    for (const model::InputSpec& in : p.inputs) {
      if (s.target_by_name) break;
      // An input the question gives a value is not what it asks for.
      if (s.bound.contains(in.symbol)) continue;
      const WordSet labels = input_label_words(in);
      size_t shared = 0;
      for (const std::string& w : a_words) shared += labels.contains(w) && !s.neutral(w);
      if (shared > n) {
        s.note("the asked quantity is the input " + quantity_name(in.meaning, in.symbol));
        break;
      }
    }
  }

  WordSet c;
  insert_all(c, text_words(p.name));
  insert_all(c, text_words(p.topic));
  for (const std::string& k : p.keywords) insert_all(c, text_words(k));
  if (s.vocabulary != nullptr) c.insert(s.vocabulary->names.begin(), s.vocabulary->names.end());
  if (target != nullptr) {
    c.insert(target_words.begin(), target_words.end());
    insert_all(c, symbol_pieces(target->symbol));
    c.insert(normalize_word(py::to_lower(target->symbol)));
    if (const QuantityWords* q = s.words_of(*target)) c.insert(q->words.begin(), q->words.end());
  }
  // A result named in words none of which are this capability's is a
  // result it does not give: the reading is no reading of the question.
  WordSet results = c;
  for (const model::OutputSpec& o : p.outputs) {
    insert_all(results, text_words(o.meaning));
    if (const QuantityWords* q = s.words_of(o)) results.insert(q->words.begin(), q->words.end());
  }
  bool named = false, ours = false;
  for (const std::string& h : asked.head) {
    for (const std::string& w : hyphen_pieces_normal(h)) {
      if (!content(w) || s.neutral(w) || char_count(w) < 3) continue;
      named = true;
      ours = ours || results.contains(w);
    }
  }
  s.reading.foreign = named && ((!ours && !s.reading.target) || asks_an_input(s, asked.head));
  s.asks_unknown = named && asks_unknown(s, asked.head);
  // The symbols of its results name them ("-> vf kj qmax").
  WordSet symbols;
  for (const model::OutputSpec& o : p.outputs) {
    symbols.insert(normalize_word(py::to_lower(o.symbol)));
    if (const QuantityWords* q = s.words_of(o)) {
      for (const std::string& x : q->symbols) symbols.insert(normalize_word(x));
    }
  }
  for (const std::string& h : asked.head) {
    const std::string w = normalize_word(h);
    if (!content(w) || s.neutral(w)) continue;
    if (symbols.contains(w)) continue;
    // A short word of the capability's own name is no symbol ("Erlang B").
    if (char_count(w) < 3 && !c.contains(w)) {
      s.note("the asked quantity is written as the symbol '" + w + "'");
      break;
    }
    bool covered = c.contains(w);
    if (!covered && w.find('-') != std::string::npos) {
      covered = true;
      for (const std::string& piece : hyphen_pieces_normal(w)) {
        if (char_count(piece) > 2 && content(piece) && !s.neutral(piece) && !c.contains(piece)) covered = false;
      }
    }
    if (!covered) {
      s.note("the asked '" + written_form(w, asked.head) + "' is not a word of this capability");
      break;
    }
  }

  if (asked.qualifier.empty()) return;
  WordSet c2;
  insert_all(c2, text_words(p.name));
  for (const model::OutputSpec& o : p.outputs) {
    insert_all(c2, text_words(o.meaning));
    c2.insert(normalize_word(py::to_lower(o.symbol)));
  }
  for (const model::InputSpec& in : p.inputs) insert_all(c2, text_words(in.meaning));
  for (const std::string& k : p.keywords) insert_all(c2, text_words(k));
  if (s.vocabulary != nullptr) c2.insert(s.vocabulary->all.begin(), s.vocabulary->all.end());
  c2.insert(s.index.field_words.neutral.begin(), s.index.field_words.neutral.end());
  if (const auto piece = missing_piece(asked.qualifier, c2)) {
    s.note("the question asks about a result of '" + written_form(*piece, asked.qualifier) +
           "', which this capability does not name");
  }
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
  units::Dims inverse{};
  for (int d = 0; d < units::kDimCount; ++d) {
    const std::optional<units::Exponent> x = units::sub(units::Exponent{}, unit->unit.dim[d]);
    if (!x) return false;
    inverse[d] = *x;
  }
  return std::none_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const model::Kind* k = s.kind_of(in);
    if (k != nullptr && (unit_as(*unit, k->dim).has_value() || (s.dimensional(in) && units::same_dims(inverse, k->dim)))) {
      return true;
    }
    const std::optional<units::Unit> own = meaning_unit(in.meaning);
    return own ? same_dimension(*own, unit->unit) : is_list_input(in) && !s.dimensional(in);
  });
}

// The question is mostly not about this capability: more than half of the
// values it states are strays (neither placed nor written right beside a
// word of one of its inputs: a value the reader could not tell from another
// one of the same kind is still this capability's); or fewer than half of its
// content words that the model knows (neither a request, the setting nor a
// unit, nor a symbol naming a value) are words of this capability; or it
// asks for something in words the model does not know and some value
// strays.
void fit_phase(ReadingState& s) {
  size_t strays = 0, without_home = 0;
  for (const size_t p : s.unplaced) {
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
  // As many of the values it states have no home in the capability as
  // found an input, and the question does not call the capability by a
  // name: only its words overlap.
  const size_t placed = s.reading.stated > s.reading.unread ? s.reading.stated - s.reading.unread : 0;
  const bool little_placed = without_home > 0 && without_home >= placed && !s.by_shape;
  if (little_placed && !called_by_a_name(s)) {
    s.reading.foreign = true;
    return;
  }
  if (2 * strays > s.reading.stated || (strays > 0 && s.asks_unknown)) {
    s.reading.foreign = true;
    return;
  }
  const std::optional<size_t> own = own_entry(s.index, s.procedure.key);
  if (!own) return;
  size_t known = 0, mine = 0, unknown = 0;
  WordSet seen;
  for (size_t i = 0; i < s.tokens.size(); ++i) {
    const QuestionToken& t = s.tokens[i];
    if (t.kind != TokenKind::Word || s.in_unit[i] || s.used[i]) continue;
    for (std::string& w : hyphen_pieces_normal(without_apostrophes(t.lower))) {
      if (char_count(w) < 2 || !content(w) || s.neutral(w) || !seen.insert(w).second) continue;
      unknown += unknown_word(s, w);
      bool its = s.vocabulary != nullptr && s.vocabulary->all.contains(w);
      // The fields of its name, key, keywords, topic and quantities; not the
      // words its sample questions happen to use.
      for (const WordField& f : s.index.entries[*own].fields) {
        its = its || (f.weight >= kOwnFieldWeight && f.words.contains(w));
      }
      mine += its;
      // Known as the capabilities are called and their quantities named, as
      // "mine" counts them: a word that only some sample question uses
      // ("post", "line") tells nothing of which capability is meant.
      known += its || s.index.field_words.calling.contains(w);
    }
  }
  // Or its words are mostly another field's: more words that no capability
  // of the model uses, nor a slip of typing from one ("culvert", "wing",
  // "battery"), than words of this capability, and never one word alone.
  // Two such words, one of them in what it asks for ("lift force on a
  // wing"), say the same.
  if (2 * mine < known || (unknown >= 2 && (unknown > mine || s.asks_unknown))) s.reading.foreign = true;
  // Or no word of it is this capability's, and the question has words of
  // another field or values of a kind the capability never takes ("75
  // kWh"): values that happen to fit some of its inputs are no evidence.
  if (mine == 0 && !s.by_shape && (unknown > 0 || without_home > 0)) s.reading.foreign = true;
  // Or none of its values found an input, and the question does not call
  // it by a name. (A value named before a colon counts once as named and
  // once as a number; no input holding a value says it plainly.)
  const bool none_placed = s.reading.stated > 0 && (placed == 0 || s.bound.empty()) && !s.by_shape;
  if (none_placed && !called_by_a_name(s)) s.reading.foreign = true;
  // Or a value it states has no home here, and it speaks of something the
  // model does not know ("a machine on springs ... 400 kN/m"): a
  // neighbour's question that happens to share some words.
  if (without_home > 0 && unknown > 0 && !s.by_shape && !called_by_a_name(s)) s.reading.foreign = true;
  // Or it has words of another field, and fewer of the capability's inputs
  // found a value than lack one ("a pump on springs" of a quarter car).
  if (unknown >= 2 && placed < s.reading.needs.size() && !s.by_shape && !called_by_a_name(s)) s.reading.foreign = true;
}

}  // namespace

bool called_by_a_name(const ReadingState& s) {
  auto said = [&](std::string_view name) {
    const std::vector<std::string> words = text_words(name);
    return !words.empty() &&
           std::all_of(words.begin(), words.end(), [&](const std::string& w) { return s.question_words.contains(w); });
  };
  const model::Procedure& p = s.procedure;
  if (said(p.name) || std::any_of(p.keywords.begin(), p.keywords.end(), said)) return true;
  // A model's name written as a symbol ("M/M/1") has no words to say.
  const NamedIn named = named_models(s.index.cues, question_text(s.tokens));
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
  }
  return out;
}

bool is_arithmetic_word(std::string_view word) {
  static const WordSet normal = [] {
    WordSet out;
    for (const std::string_view w : kArithmeticWords) out.insert(normalize_word(w));
    return out;
  }();
  return normal.contains(std::string(word));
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
  if (content(w)) set.insert(std::move(w));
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
  for (const std::string& word : words) {
    for (std::string& piece : hyphen_pieces_normal(word)) {
      if (char_count(piece) > 2 && content(piece) && !set.contains(piece)) return piece;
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
  ReadingState s(index, model, procedure, tokens);
  s.vocabulary = index.field_words.of(procedure.key);
  // A procedure the index was not built with gets its words here.
  QuantityLabels own;
  if (const auto it = index.quantity_labels.find(procedure.key); it != index.quantity_labels.end()) {
    s.labels = &it->second;
  } else {
    own = quantity_labels(procedure, s.vocabulary);
    s.labels = &own;
  }
  read_named_values(s);
  // Options before lists and numbers: the digits of "4x4" or "2WD" are no
  // value to place.
  read_choices(s);
  read_data_shapes(s);
  read_list_values(s);
  read_counts_and_single_lists(s);
  read_said_values(s);
  read_role_pairs(s);
  read_written_pairs(s);
  read_totals_per_item(s);
  read_wholes(s);
  read_numbers(s);
  read_reciprocal_rates(s);
  read_target_phase(s);
  read_negations(s);
  collect_inputs(s);
  foreign_words_phase(s);
  sibling_phase(s);
  asked_phases(s);
  if (!s.reading.foreign) fit_phase(s);
  return std::move(s.reading);
}

}  // namespace ask
