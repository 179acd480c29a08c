// Reading the field's vocabulary from the model's reader data.
#include "ask/vocabulary.h"

#include <algorithm>

#include "ask/messages.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "text/unicode.h"

namespace ask {
namespace {

// One row of the model's "quantities" table, read once and then tested against each input and
// output of the model's capabilities. `of`, `of_lower` and `kinds` only decide whether the row
// applies; the other members are merged into the QuantityWords of the quantities it applies to.
// The word forms, rule words and negation words have to be in force before a row is read, since
// its phrases are split, joined and sorted by them.
struct Entry {
  // Compared as a run of words with the quantity's meaning, while `of_lower` is compared whole
  // with its symbol, so one written phrase can match either way.
  std::vector<std::vector<std::string>> of;  // phrases, as plain words
  std::vector<std::string> of_lower;         // the same, as written in lower case
  // Empty means that the row is open to quantities of any kind.
  std::vector<std::string> kinds;
  WordSet words, symbols, down, up, sides, alone;
  // `phrases` holds the texts of two or more content words, `denying` those whose first word is a
  // negation.
  std::vector<std::vector<std::string>> phrases, denying;
};

// The content words of a phrase; a verb and its particle that make a word
// of their own ("turn up", "turns over") are that one word, as the
// question's words beside a value read them: its verb alone would name the
// quantity in "turned away" too.
std::vector<std::string> phrase_content(const std::string& p) {
  // Only a phrase with exactly one space is tried as verb and particle. The verb alone is
  // normalized: where "turns" has the normal form "turn", "turns over" becomes "turnover".
  const size_t space = p.find(' ');
  if (space != std::string::npos && p.find(' ', space + 1) == std::string::npos) {
    std::string joined = normalize_word(py::to_lower(p.substr(0, space))) + py::to_lower(p.substr(space + 1));
    // The joined word counts only if the model lists it; otherwise the phrase is split like any
    // other. The list is filled by use_rule_words, so a phrase read before that would lose its
    // joined form.
    if (is_rule_word(RuleWords::VerbParticleWords, joined)) return {std::move(joined)};
  }
  return text_words(p);
}

// Splits each phrase and adds its words one by one, so afterwards a single word of a long phrase
// matches by itself. Callers that need the words together use add_phrases as well.
void add_words(WordSet& set, const std::vector<std::string>& phrases) {
  for (const std::string& p : phrases) {
    for (std::string& w : phrase_content(p)) set.insert(std::move(w));
  }
}

// The texts of one word, not hyphened ("superelevation", not "tyre-road").
void add_alone(WordSet& set, const std::vector<std::string>& phrases) {
  // The count is taken after phrase_content, so a listed verb and particle, joined into one word,
  // belongs here and not among the phrases.
  for (const std::string& p : phrases) {
    std::vector<std::string> words = phrase_content(p);
    if (words.size() == 1 && p.find('-') == std::string::npos) set.insert(std::move(words.front()));
  }
}

// The counterpart of add_alone: two or more content words, kept in their order. A hyphened text
// goes into neither, so it is known only through the single words add_words takes from it.
void add_phrases(std::vector<std::vector<std::string>>& to, const std::vector<std::string>& phrases) {
  for (const std::string& p : phrases) {
    std::vector<std::string> words = phrase_content(p);
    if (words.size() >= 2 && p.find('-') == std::string::npos) to.push_back(std::move(words));
  }
}

// Words that sign a value are single words and may be short particles that
// are stop words elsewhere ("down a 3 % grade").
void add_sign_words(WordSet& set, const std::vector<std::string>& words) {
  // Each item is normalized whole and not passed through phrase_content, so that a stop word stays
  // in. An item with a space in it would become one entry, not two words.
  for (const std::string& w : words) set.insert(normalize_word(py::to_lower(w)));
}

// Turns one JSON row into an Entry. `negation` must already be filled, because it decides which
// phrases are denying; with an empty set no phrase is.
Entry read_entry(const json::Value& q, const WordSet& negation) {
  Entry e;
  for (const std::string& p : texts(q.find("words"))) {
    std::vector<std::string> words;
    const std::string lower = py::to_lower(p);
    // Splits at spaces by hand, because the negation word that opens a denying phrase may be a
    // stop word elsewhere and has to survive. With "no  grade", `end` is 2, then 3, then 8 at the
    // end of the text: the empty piece between the two spaces is skipped, leaving "no" and
    // "grade".
    for (size_t at = 0, end = 0; at < lower.size(); at = end + 1) {
      end = std::min(lower.find(' ', at), lower.size());
      if (end > at) words.push_back(normalize_word(lower.substr(at, end - at)));
    }
    // A lone negation word denies nothing in particular, hence at least two words. A denying
    // phrase is not taken out of the ordinary lists: the calls below read the same "words" again.
    if (words.size() >= 2 && negation.contains(words.front())) e.denying.push_back(std::move(words));
  }
  for (const std::string& p : texts(q.find("of"))) {
    e.of.push_back(phrase_words(p));
    e.of_lower.push_back(py::to_lower(p));
  }
  e.kinds = texts(q.find("kinds"));
  add_words(e.words, texts(q.find("words")));
  add_alone(e.alone, texts(q.find("words")));
  add_phrases(e.phrases, texts(q.find("words")));
  add_sign_words(e.down, texts(q.find("down")));
  add_sign_words(e.up, texts(q.find("up")));
  add_sign_words(e.sides, texts(q.find("sides")));
  // A symbol is kept twice: in normal form among the words, and in lower case only among the
  // symbols. The normal form is taken first because the second insert moves the text away.
  for (const std::string& s : texts(q.find("symbols"))) {
    std::string lower = py::to_lower(s);
    e.words.insert(normalize_word(lower));
    e.symbols.insert(std::move(lower));
  }
  return e;
}

// An entry is a quantity's when a phrase of it stands in the quantity's
// meaning, or is its symbol, and its kind is one the entry names.
// `m` is the words of the quantity's meaning, `lower` its symbol in lower case.
bool applies(const Entry& e, const std::vector<std::string>& m, const std::string& lower, const std::string& kind) {
  // The kind is a filter on top of the phrases: a row that names kinds is refused for another
  // kind, however well its phrases fit.
  if (!e.kinds.empty() && std::find(e.kinds.begin(), e.kinds.end(), kind) == e.kinds.end()) return false;
  // Either match is enough. The symbol has to be equal as a whole, apart from case: a row of "v"
  // applies to the symbol "V" but not to "v0".
  return std::any_of(e.of.begin(), e.of.end(), [&](const std::vector<std::string>& run) { return run_in(m, run); }) ||
         std::find(e.of_lower.begin(), e.of_lower.end(), lower) != e.of_lower.end();
}

// Merges every row that applies, so a quantity may draw its words from several rows. When none
// applies the result is empty, and the caller can still add the capability's own words to it.
QuantityWords quantity_words(const std::vector<Entry>& entries, const std::string& meaning, const std::string& symbol,
                             const std::string& kind) {
  QuantityWords q;
  const std::vector<std::string> m = phrase_words(meaning);
  const std::string lower = py::to_lower(symbol);
  for (const Entry& e : entries) {
    if (!applies(e, m, lower, kind)) continue;
    q.words.insert(e.words.begin(), e.words.end());
    q.symbols.insert(e.symbols.begin(), e.symbols.end());
    q.down.insert(e.down.begin(), e.down.end());
    q.up.insert(e.up.begin(), e.up.end());
    q.sides.insert(e.sides.begin(), e.sides.end());
    // Phrases are appended in the order of the rows, so one that stands in two matching rows is
    // held twice. The same goes for `denying`.
    q.phrases.insert(q.phrases.end(), e.phrases.begin(), e.phrases.end());
    q.alone.insert(e.alone.begin(), e.alone.end());
    q.denying.insert(q.denying.end(), e.denying.begin(), e.denying.end());
  }
  return q;
}

void add_all(WordSet& to, const WordSet& from) { to.insert(from.begin(), from.end()); }

// Returns null when the terms are no object, the table is absent or it is of another type, so that
// callers need only the one test.
const json::Value* vocabulary_table(const model::Model& model) {
  const json::Value* table = model.terms.is_object() ? model.terms.find("vocabulary") : nullptr;
  return table != nullptr && table->is_object() ? table : nullptr;
}

// Accepts a null or non-object parent, so that a lookup by symbol can follow an optional "inputs",
// "outputs" or "asked" without a test at each call.
const json::Value* member(const json::Value* object, const std::string& name) {
  return object != nullptr && object->is_object() ? object->find(name) : nullptr;
}

// The short word lists of single rules of reading; those compared in normal
// form take it here, with the word forms already in force.
void use_rule_words(const json::Value* rules) {
  if (rules == nullptr || !rules->is_object()) return;
  struct RuleList {
    const char* name;
    RuleWords list;
    bool normal;
  };
  // Each row ties a list's name in the model to its rule and says whether it is stored in normal
  // form. The flag has to agree with how the rule compares: a normalized question word would miss
  // a list kept as written, and the other way round.
  static constexpr RuleList kLists[] = {{"value_openers", RuleWords::ValueOpeners, false},
                                        {"grade_between", RuleWords::GradeBetween, false},
                                        {"way_verbs", RuleWords::WayVerbs, false},
                                        {"comparatives", RuleWords::Comparatives, false},
                                        {"back", RuleWords::Back, true},
                                        {"change_beside", RuleWords::ChangeBeside, false},
                                        {"staffing", RuleWords::Staffing, true},
                                        {"metric_after_number", RuleWords::MetricAfterNumber, false},
                                        {"factors_from_one", RuleWords::FactorsFromOne, true},
                                        {"passive_requests", RuleWords::PassiveRequests, false},
                                        {"additive", RuleWords::Additive, false},
                                        {"missing", RuleWords::Missing, false},
                                        {"speed_changes", RuleWords::SpeedChanges, true},
                                        {"speed_amounts", RuleWords::SpeedAmounts, true},
                                        {"hedges", RuleWords::Hedges, false},
                                        {"clause_openers", RuleWords::ClauseOpeners, false},
                                        {"clause_joins", RuleWords::ClauseJoins, false},
                                        {"object_pronouns", RuleWords::ObjectPronouns, false},
                                        {"copulas", RuleWords::Copulas, false},
                                        {"said_of_both", RuleWords::SaidOfBoth, false},
                                        {"general_heads", RuleWords::GeneralHeads, true},
                                        {"item_labels", RuleWords::ItemLabels, false},
                                        {"length_after_k", RuleWords::LengthAfterK, false},
                                        {"rate_counts", RuleWords::RateCounts, false},
                                        {"verb_particle_words", RuleWords::VerbParticleWords, false},

                                        {"manner", RuleWords::Manner, true},
                                        {"particles", RuleWords::Particles, false},
                                        {"value_verbs", RuleWords::ValueVerbs, false}};
  for (const RuleList& l : kLists) {
    std::vector<std::string> words = texts(rules->find(l.name));
    if (l.normal) {
      // Uses the word forms in force at this moment, so running this before add_word_forms would
      // store forms that later question words no longer have.
      for (std::string& w : words) w = normalize_word(w);
    }
    add_rule_words(l.list, words);
  }
}

// The written forms the stemmer cannot fold ("accel", "overtaken") and the
// words it would fold into a word of another meaning ("spacing" is no
// parking space), put in force before any word of the model is read, with
// the words a unit after a number needs and the words of a request.
void use_word_forms(const json::Value* words) {
  // The add_ functions called here take no vocabulary object: they set words that the reading
  // functions share, such as normalize_word and is_rule_word. That is why this runs for its effect
  // and returns nothing.
  if (words == nullptr || !words->is_object()) return;
  std::vector<std::pair<std::string, std::string>> forms;
  if (const json::Value* f = words->find("forms"); f != nullptr && f->is_object()) {
    for (const json::Member& m : f->members()) {
      if (m.second.is_string()) forms.emplace_back(py::to_lower(m.first), py::to_lower(m.second.text()));
    }
  }
  std::vector<std::string> kept;
  for (const std::string& w : texts(words->find("kept"))) kept.push_back(py::to_lower(w));
  // Written forms and kept words go in together, before the first normalize_word call of this
  // build. One of the two may be empty.
  if (!forms.empty() || !kept.empty()) add_word_forms(forms, kept);
  add_rule_words(RuleWords::Counted, texts(words->find("counted")));
  add_rule_words(RuleWords::AfterIn, texts(words->find("after_in")));
  const std::pair<const char*, RequestWord> request[] = {{"request_opens", RequestWord::Opens},
                                                         {"request_opens_leading", RequestWord::OpensLeading},
                                                         {"request_checks", RequestWord::Checks},
                                                         {"auxiliaries", RequestWord::Auxiliary},
                                                         {"bounds", RequestWord::Bound},
                                                         {"request_closes", RequestWord::Closes}};
  for (const auto& [name, kind] : request) add_request_words(kind, texts(words->find(name)));
  add_list_nouns(texts(words->find("list_nouns")), texts(words->find("list_nouns_as_written")));
  // Stop words have to be in place before build_vocabulary splits its first phrase into content
  // words.
  add_stop_words(texts(words->find("stop_words")));
  // Unlike the forms above, both sides of a letter pair are handed on in the case they are written
  // in; the capitals below are treated alike. Members whose value is not text are passed over.
  std::vector<std::pair<std::string, std::string>> letters;
  if (const json::Value* l = words->find("letters"); l != nullptr && l->is_object()) {
    for (const json::Member& m : l->members()) {
      if (m.second.is_string()) letters.emplace_back(m.first, m.second.text());
    }
  }
  if (!letters.empty()) add_letter_names(letters);
  std::vector<std::pair<std::string, std::string>> capitals;
  if (const json::Value* c = words->find("capitals"); c != nullptr && c->is_object()) {
    for (const json::Member& m : c->members()) {
      if (m.second.is_string()) capitals.emplace_back(m.first, m.second.text());
    }
  }
  if (!capitals.empty()) add_capital_units(capitals);
  const std::pair<const char*, PhraseWord> phrase[] = {{"phrase_fillers", PhraseWord::Filler},
                                                       {"phrase_stops", PhraseWord::Stop},
                                                       {"qualifier_openers", PhraseWord::QualifierOpener},
                                                       {"qualifier_skips", PhraseWord::QualifierSkip}};
  for (const auto& [name, kind] : phrase) add_phrase_words(kind, texts(words->find(name)));
  // Comes after add_word_forms because some of these lists are normalized on the way in.
  use_rule_words(words->find("rules"));
  if (const json::Value* numbers = words->find("numbers"); numbers != nullptr && numbers->is_object()) {
    add_rule_words(RuleWords::Beyond, texts(numbers->find("beyond")));
  }
  if (const json::Value* m = words->find("messages"); m != nullptr && m->is_object()) {
    // The last member, the shorthand, starts empty and is filled from its own object below, so
    // that the message words are handed over in one call.
    MessageWords message{texts(m->find("breaks")), texts(m->find("kept_after")), texts(m->find("kept_before")), {}};
    if (const json::Value* s = m->find("shorthand"); s != nullptr && s->is_object()) {
      for (const json::Member& w : s->members()) {
        if (w.second.is_string()) message.shorthand.emplace_back(w.first, w.second.text());
      }
    }
    add_message_words(message);
  }
}

}  // namespace

// Returns null for a key without a capability. The pointer leads into the vocabulary's own map, so
// it must not outlive the vocabulary.
const CapabilityWords* Vocabulary::of(std::string_view key) const {
  const auto it = capabilities.find(std::string(key));
  return it == capabilities.end() ? nullptr : &it->second;
}

// Lower-cases the phrase, reduces it to its content words and joins them with single spaces.
// Phrases that differ only in case or dropped words share a key; one without content words gives
// an empty key. A phrase looked up in `first` has to be keyed in the same way.
std::string phrase_key(std::string_view phrase) {
  std::string out;
  for (const std::string& w : text_words(py::to_lower(phrase))) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Builds in a fixed order: word forms, general words, the table's rows, then each capability. Each
// stage reads what the earlier ones set, so moving one up changes the result without any error.
// Parts of the model that are absent or of the wrong type are mostly passed over here;
// vocabulary_problems reports on the vocabulary table.
Vocabulary build_vocabulary(const model::Model& model) {
  Vocabulary v;
  const json::Value* words = model.terms.is_object() ? model.terms.find("words") : nullptr;
  use_word_forms(words);
  // Every word of asking, whatever capability is asked.
  if (words != nullptr && words->is_object()) {
    // Words of asking also count as neutral; the table's own neutral words join them further down.
    add_words(v.asking, texts(words->find("asking")));
    add_all(v.neutral, v.asking);
    // Single words, some of them stop words elsewhere ("no", "not").
    add_sign_words(v.negation, texts(words->find("negation")));
    // As written: their stems are those of the words that deny what follows.
    for (const std::string& w : texts(words->find("negation_after"))) v.negation_after.insert(py::to_lower(w));
    add_sign_words(v.turns, texts(words->find("turns")));
    add_sign_words(v.limits, texts(words->find("limits")));
    add_words(v.defaults, texts(words->find("defaults")));
    if (const json::Value* r = words->find("plausible"); r != nullptr && r->is_object()) {
      for (const json::Member& m : r->members()) {
        const json::Value& span = m.second;
        // The size is tested before the items are indexed. A span such as [5] or [5, "x"] is
        // skipped, and a good one is stored in the order written.
        if (!span.is_array() || span.items().size() != 2 || !span.items()[0].is_number() || !span.items()[1].is_number()) continue;
        v.plausible[m.first] = {*span.items()[0].to_double(), *span.items()[1].to_double()};
      }
    }
    if (const json::Value* c = words->find("context"); c != nullptr && c->is_object()) {
      // As written, lower case: "no" and "in" are stop words elsewhere.
      using C = ContextWords;
      // Pairs each set of ContextWords with its name in the model, so that one loop fills them
      // all. A new set needs its member and a row here.
      static constexpr std::pair<WordSet C::*, const char*> kSets[] = {{&C::months, "months"},
          {&C::weekdays, "weekdays"}, {&C::halves, "halves"}, {&C::hours, "hours"}, {&C::ids, "ids"}, {&C::rows, "rows"}, {&C::articles, "articles"}, {&C::fleet_nouns, "fleet_nouns"},
          {&C::abbreviated, "abbreviated"}, {&C::phones, "phones"}, {&C::repeats, "repeats"}, {&C::roads, "roads"},
          {&C::years, "years"}, {&C::spans, "spans"}, {&C::precision, "precision"}, {&C::carriageways, "carriageways"},
          {&C::claims, "claims"}, {&C::claims_after, "claims_after"}, {&C::hearsay, "hearsay"}, {&C::claims_with_unit, "claims_with_unit"},
          {&C::streets, "streets"}, {&C::comparisons, "comparisons"}, {&C::bounds, "bounds"}, {&C::conditions, "conditions"}, {&C::standing, "standing"},
          {&C::judged, "judged"}, {&C::corrections, "corrections"}, {&C::fillers, "fillers"},
          {&C::replaced, "replaced"}, {&C::ignored, "ignored"}, {&C::revised, "revised"}, {&C::proposals, "proposals"},
          {&C::said_first, "said_first"}, {&C::sayings, "sayings"}, {&C::writers, "writers"},
          {&C::own_words, "own_words"}, {&C::kept, "kept"}, {&C::contrasts, "contrasts"},
          {&C::superseded, "superseded"}, {&C::revisions, "revisions"}, {&C::cited, "cited"},
          {&C::equivalents, "equivalents"}, {&C::versions, "versions"}, {&C::humidity, "humidity"}, {&C::temperatures, "temperatures"}, {&C::temperature_words, "temperature_words"},
          {&C::statistics, "statistics"}, {&C::sample_symbols, "sample_symbols"}, {&C::sampled, "sampled"},
          {&C::trials, "trials"}, {&C::trial_fillers, "trial_fillers"},
          {&C::tallies, "tallies"}, {&C::scored, "scored"}, {&C::signs, "signs"},
          {&C::unknowns, "unknowns"}, {&C::uses, "uses"},
          {&C::expected_labels, "expected_labels"}, {&C::observed_labels, "observed_labels"},
          {&C::checked, "checked"}};
      for (const auto& [set, name] : kSets) {
        // Lower case only, without normalize_word, so a question word must be compared with these
        // sets in its written form.
        for (const std::string& w : texts(c->find(name))) (v.context.*set).insert(py::to_lower(w));
      }
      // Kept as a sequence of whole texts in the model's order, as are `set_aside` and
      // `other_fields`.
      for (const std::string& w : texts(c->find("instead"))) v.context.instead.push_back(py::to_lower(w));
      // A copy of the set filled above, so it has to come after it. Unlike the sets of the loop,
      // these words are in normal form.
      v.context.negation = v.negation;
      for (const std::string& w : texts(c->find("set_aside"))) v.context.set_aside.push_back(py::to_lower(w));
      for (const std::string& w : texts(c->find("other_fields"))) v.context.other_fields.push_back(py::to_lower(w));
    }
  }
  const json::Value* table = vocabulary_table(model);
  std::vector<Entry> entries;
  if (table != nullptr) {
    for (const json::Value& q : items_of(table->find("quantities"))) {
      // The rows serve only this build: their words are copied into the quantities they apply to.
      if (q.is_object()) entries.push_back(read_entry(q, v.negation));
    }
    add_words(v.neutral, texts(table->find("neutral")));
    add_words(v.servers, texts(table->find("servers")));
    if (const json::Value* f = table->find("first"); f != nullptr && f->is_object()) {
      for (const json::Member& m : f->members()) {
        // The key is the phrase in the form of phrase_key, the value the text as written. Whether
        // it names a capability is checked in vocabulary_problems, not here.
        if (m.second.is_string()) v.first.emplace_back(phrase_key(m.first), m.second.text());
      }
    }
  }
  const json::Value* names = table == nullptr ? nullptr : table->find("capabilities");
  // Passed through text_words so that it has the same form as the words of a meaning it is
  // compared with. It can come out empty if the model makes it a stop word, hence the test before
  // its first item is used.
  const std::vector<std::string> server = text_words("server");
  for (const model::Procedure& p : model.procedures) {
    CapabilityWords c;
    const json::Value* own = names != nullptr && names->is_object() ? names->find(p.key) : nullptr;
    const json::Value* own_inputs = own != nullptr && own->is_object() ? own->find("inputs") : nullptr;
    const json::Value* own_outputs = own != nullptr && own->is_object() ? own->find("outputs") : nullptr;
    const json::Value* own_asked = own != nullptr && own->is_object() ? own->find("asked") : nullptr;
    // One QuantityWords is added for each input, even an empty one, so that c.inputs[i] belongs to
    // p.inputs[i]. The outputs below keep the same rule.
    for (const model::InputSpec& in : p.inputs) {
      QuantityWords q = quantity_words(entries, in.meaning, in.symbol, in.kind);
      add_words(q.words, texts(member(own_inputs, in.symbol)));
      const std::vector<std::string> m = text_words(in.meaning);
      // Relies on `servers` having been read from the table above. An input whose meaning speaks
      // of a server takes on all of those words.
      if (!server.empty() && std::find(m.begin(), m.end(), server[0]) != m.end()) add_all(q.words, v.servers);
      c.inputs.push_back(std::move(q));
    }
    for (const model::OutputSpec& o : p.outputs) {
      QuantityWords q = quantity_words(entries, o.meaning, o.symbol, o.kind);
      add_words(q.words, texts(member(own_outputs, o.symbol)));
      add_alone(q.alone, texts(member(own_outputs, o.symbol)));
      add_phrases(q.phrases, texts(member(own_outputs, o.symbol)));
      // Whole phrases are kept here, those under "outputs" before those under "asked". The "asked"
      // ones go nowhere else: they are not split into the output's words.
      for (const json::Value* part : {member(own_outputs, o.symbol), member(own_asked, o.symbol)}) {
        for (std::string& ph : texts(part)) q.asked.push_back(std::move(ph));
      }
      c.outputs.push_back(std::move(q));
    }
    // A capability may be given as an object with "names" or, in short, as the list of names
    // itself: {"k": ["a"]} reads as {"k": {"names": ["a"]}}.
    c.name_texts = texts(own != nullptr && own->is_object() ? own->find("names") : own);
    add_words(c.names, c.name_texts);
    add_all(c.all, c.names);
    for (const std::vector<QuantityWords>* list : {&c.inputs, &c.outputs}) {
      for (const QuantityWords& q : *list) {
        add_all(c.all, q.words);
        // Symbols are held in lower case, while this set is made of normal forms, so they are
        // converted on the way in.
        for (const std::string& s : q.symbols) c.all.insert(normalize_word(s));
      }
    }
    // Gathers the words of all capabilities into one set. The procedure's name and keywords join
    // only this set further down, not the capability's own `all`.
    add_all(v.calling, c.all);
    for (const QuantityWords& q : c.outputs) {
      add_all(v.result_words, q.words);
      add_all(v.result_symbols, q.symbols);
    }
    add_words(v.calling, {p.name});
    add_words(v.calling, p.keywords);
    // Has to stay last, since `c` is moved from. An existing key is not overwritten: of two
    // procedures with one key the first keeps its entry, though the words of both are in
    // `calling`.
    v.capabilities.emplace(p.key, std::move(c));
  }
  return v;
}

// Collects the problems as sentences for whoever writes the model and goes on after each, so one
// run shows many at once. It changes nothing, and a model without a vocabulary table has none.
std::vector<std::string> vocabulary_problems(const model::Model& model) {
  std::vector<std::string> out;
  const json::Value* table = vocabulary_table(model);
  if (table == nullptr) return out;
  // An absent list is no problem. A value that is not a list gives one message and ends the check,
  // while each bad item of a list gives its own.
  auto texts_only = [&](const json::Value* v, const std::string& where) {
    if (v == nullptr) return;
    if (!v->is_array()) {
      out.push_back(where + " should be a list of words");
      return;
    }
    for (const json::Value& x : v->items()) {
      if (!x.is_string() || x.text().empty()) out.push_back(where + " holds an item that is not a word: write it as text");
    }
  };
  for (const char* list : {"neutral", "servers"}) texts_only(table->find(list), std::string("\"") + list + "\"");
  if (const json::Value* f = table->find("first"); f != nullptr && f->is_object()) {
    for (const json::Member& m : f->members()) {
      // The type is tested first, so the text is looked up only when there is one.
      if (!m.second.is_string() || model.find_procedure(m.second.text()) == nullptr) {
        out.push_back("the general phrase '" + m.first + "' should name a capability of the model");
      }
    }
  }
  const json::Value* caps = table->find("capabilities");
  if (caps == nullptr || !caps->is_object()) return out;
  for (const json::Member& m : caps->members()) {
    const model::Procedure* p = model.find_procedure(m.first);
    if (p == nullptr) {
      // Nothing below an unknown key is checked, because its symbols could not be compared with
      // any capability.
      out.push_back("'" + m.first + "' is no capability of the model: correct the key or remove its words");
      continue;
    }
    // The short form, a bare list of names, which build_vocabulary accepts too.
    if (m.second.is_array()) {
      texts_only(&m.second, "the names of " + m.first);
      continue;
    }
    if (!m.second.is_object()) {
      out.push_back("the words of " + m.first + " should be a list of names or an object of names, inputs and outputs");
      continue;
    }
    for (const json::Member& part : m.second.members()) {
      // "asked" is grouped with "outputs" because both are keyed by the symbol of a result.
      const bool inputs = part.first == "inputs", outputs = one_of(part.first, {"outputs", "asked"});
      if (part.first == "names") {
        texts_only(&part.second, "the names of " + m.first);
        continue;
      }
      if ((!inputs && !outputs) || !part.second.is_object()) {
        out.push_back("'" + part.first + "' of " + m.first +
                      " should be \"names\", or \"inputs\", \"outputs\" or \"asked\" by symbol");
        continue;
      }
      for (const json::Member& q : part.second.members()) {
        const bool known = inputs ? p->find_input(q.first) != nullptr : p->find_output(q.first) != nullptr;
        if (!known) {
          out.push_back(m.first + " has no " + (inputs ? "input" : "result") + " '" + q.first + "': use one of its symbols");
        }
        // Runs even after an unknown symbol, so both faults show together: "outputs": {"zz":
        // "fast"} on a capability without "zz" gives one message for the symbol and one because
        // "fast" is not a list.
        texts_only(&q.second, "the words of " + q.first + " of " + m.first);
      }
    }
  }
  return out;
}

}  // namespace ask
