// The reader's entry: limits, documented forms, candidates, readings,
// negation words, the debug print and the decision.
#include "ask/entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>
#include <unordered_set>

#include "ask/cues.h"
#include "ask/forms.h"
#include "ask/number_words.h"
#include "ask/index.h"
#include "ask/markup.h"
#include "ask/match.h"
#include "ask/messages.h"
#include "ask/reading.h"
#include "ask/search.h"
#include "ask/spelling.h"
#include "ask/terms.h"
#include "ask/turns.h"
#include "ask/words.h"
#include "ask/reading_state.h"
#include "model/record.h"

namespace ask {
namespace {

constexpr size_t kMaxFormHits = 17;
constexpr size_t kMaxQueryTerms = 60;
constexpr size_t kMaxCandidates = 8;
constexpr float kCandidateShare = 0.3f;
// The ranking's cosine on the scale of a reading's own score.
constexpr float kRankScale = 50.0f;
// Below this cosine a capability's rank is no evidence alone that the
// question is of this field.
constexpr float kLowRank = 0.3f;
// At or above this cosine the first-ranked capability that the question
// calls by a name is read even when its values fit it poorly.
constexpr float kCalledRank = 0.2f;
// A first-ranked capability this many times the second's rank ranks first
// clearly: when stated values fit it, it is read.
constexpr float kClearLead = 2.0f;
// A lead over the next capability that is fair, short of clear: enough to
// show the first as what the question looks like, never to solve it.
constexpr float kFairLead = 1.2f;
// Below this cosine no lead is clear: the question shares a stray word or
// two with the first capability ("flows", "present") and nothing more.
constexpr float kLeadFloor = 0.1f;
// At or above this cosine, ranked first clearly, a capability is what the
// question is about even when none of its values could be placed
// ("1.800 veh/h" in a thousands style the reader does not take): it is
// shown with what it lacks, never solved.
constexpr float kPlainRank = 0.25f;
constexpr float kCompletePreference = 1.5f;
constexpr size_t kDebugReadings = 8;
constexpr size_t kMaxAlternatives = 4;
constexpr size_t kWhyWords = 4;
// A name shared by more capabilities than this ("logit") does not make
// each of them be read.
constexpr size_t kMaxNamedReadings = 6;

// The reader's working is printed to standard error when QUON_ASK_DEBUG=1:
// the ranks, the readings judged and the layout read.
bool debugging() {
  const char* debug = std::getenv("QUON_ASK_DEBUG");
  return debug != nullptr && std::string_view(debug) == "1";
}

struct FormHit {
  const QuestionForm* form;
  engine::NamedInputs values;
};

bool hits_agree(const std::vector<FormHit>& hits) {
  const FormHit& first = hits[0];
  for (const FormHit& h : hits) {
    if (h.form->target != first.form->target || h.values.size() != first.values.size()) return false;
    for (size_t i = 0; i < h.values.size(); ++i) {
      if (h.values[i].first != first.values[i].first ||
          !json_equal(engine_value_to_json(h.values[i].second), engine_value_to_json(first.values[i].second))) {
        return false;
      }
    }
  }
  return true;
}

std::optional<ReaderAnswer> form_answer(const model::Model& model, const ReaderIndex& index, const Tokens& tokens,
                                        TokenSpan core) {
  std::vector<FormHit> hits;
  for (const QuestionForm& f : index.forms) {
    if (std::optional<engine::NamedInputs> values = match_form(f, core)) {
      hits.push_back({&f, std::move(*values)});
      if (hits.size() == kMaxFormHits) break;
    }
  }
  if (hits.empty()) return std::nullopt;
  std::set<std::string> labels;
  for (const FormHit& h : hits) labels.insert(h.form->key.empty() ? "!" + h.form->outcome : h.form->key);
  if (labels.size() == 1 && hits_agree(hits)) {
    const QuestionForm& f = *hits[0].form;
    if (!f.key.empty()) {
      Reading r;
      r.key = f.key;
      r.inputs = hits[0].values;
      r.target = f.target;
      if (const model::Procedure* p = model.find_procedure(f.key)) {
        r.target = read_target(*p, tokens, &index.field_words);
      }
      return solved_answer(model, r, "form", json::Value::array());
    }
    ReaderAnswer out = failure(f.outcome.empty() ? "UNRECOGNIZED_FORMAT" : f.outcome,
                               "This documented question is not answered by the package: see the capability's "
                               "guide for what it computes.");
    out.add("reading", json::Value::string("form"));
    return out;
  }
  std::vector<std::string> keys;
  for (const std::string& l : labels) {
    if (!l.starts_with("!")) keys.push_back(l);
  }
  ReaderAnswer out = failure("AMBIGUOUS",
                             "This question matches documented questions of different capabilities, or reads its "
                             "values differently: choose one.");
  out.add("alternatives", alternatives(model, keys));
  out.add("reading", json::Value::string("form"));
  return out;
}

void debug_quote(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void debug_list(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    debug_quote(out, items[i]);
  }
  out += ']';
}

// The answer for a reading that a rival or a better incomplete reading makes
// ambiguous: what it says stays, the solved result goes.
void make_ambiguous(ReaderAnswer& answer, std::string message) {
  set_member(answer, "outcome", json::Value::string("AMBIGUOUS"));
  remove_member(answer, "answer");
  set_member(answer, "message", json::Value::string(std::move(message)));
}

// The normal forms of the content words of a run of words, in order.
std::vector<std::string> content_run(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    std::string n = normalize_word(w);
    if (!is_stop_word(n)) out.push_back(std::move(n));
  }
  return out;
}

// The question writes one of the names a capability is called by (its
// name, a keyword, a name engineers use for it) whole. Initials ("BI",
// "TTI") count only with `by_initials`: beside another field's quantity
// they are as likely that field's own ("a BI claim").
bool calls_capability(const model::Model& model, const ReaderIndex& index, const std::string& key,
                      const std::vector<std::string>& said, bool by_initials = true) {
  const model::Procedure* p = model.find_procedure(key);
  if (p == nullptr) return false;
  std::vector<std::string> names = p->keywords;
  names.push_back(p->name);
  if (const CapabilityWords* c = index.field_words.of(key)) names.insert(names.end(), c->name_texts.begin(), c->name_texts.end());
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    const std::vector<std::string> run = content_run(phrase_words(n));
    if (!by_initials && run.size() == 1 && run[0].size() <= 3) return false;
    return !run.empty() && std::search(said.begin(), said.end(), run.begin(), run.end()) != said.end();
  });
}

// The question writes the capability's key in words ("stopping sight
// distance" of transport_stopping_sight_distance).
bool writes_key_name(std::string_view key, const std::vector<std::string>& said) {
  std::string words(key.starts_with("transport_") ? key.substr(10) : key);
  std::replace(words.begin(), words.end(), '_', ' ');
  const std::vector<std::string> run = content_run(phrase_words(words));
  return !run.empty() && std::search(said.begin(), said.end(), run.begin(), run.end()) != said.end();
}

bool supported_by(const Cues& cues, const SensesSaid& senses, std::string_view key) {
  return std::any_of(senses.begin(), senses.end(), [&](const std::pair<size_t, size_t>& cs) {
    const std::vector<std::string>& keys = cues.contrasts[cs.first].senses[cs.second].keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  });
}

constexpr std::string_view kNoQuantityNote = "the question does not say which quantity it asks for";

// A reading that lacks nothing but the result asked for, in a question whose
// asking words name nothing the model knows as a quantity this capability
// does not give ("which way is it moving", "does it reach line speed", or
// no asking words at all): the reading asks for the capability's primary
// result, and its answer shows every result. A question that asks in words
// of another capability's quantity keeps its note.
bool names_another_result(const model::Procedure& p, const ReaderIndex& index, const std::vector<std::string>& asked) {
  const CapabilityWords* field = index.field_words.of(p.key);
  auto words_of = [&](size_t o) {
    WordSet out;
    for (std::string& w : text_words(p.outputs[o].meaning)) out.insert(std::move(w));
    if (field != nullptr && o < field->outputs.size()) out.insert(field->outputs[o].words.begin(), field->outputs[o].words.end());
    return out;
  };
  WordSet primary;
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    if (p.outputs[o].symbol == p.primary) primary = words_of(o);
  }
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    if (p.outputs[o].symbol == p.primary) continue;
    const WordSet theirs = words_of(o);
    for (const std::string& w : asked) {
      if (theirs.contains(w) && !primary.contains(w)) return true;
    }
  }
  return false;
}

// The words asked name no result of `key`, and one of them names an input
// of it that one or two other capabilities compute.
bool asks_for_a_given(const ReaderIndex& index, const model::Procedure& p, const std::vector<std::string>& asked) {
  const auto labels = index.quantity_labels.find(p.key);
  if (labels == index.quantity_labels.end()) return false;
  const std::vector<WordSet>& results = labels->second.outputs;
  const bool names_a_result = std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
    return std::any_of(results.begin(), results.end(), [&](const WordSet& o) { return o.contains(w); });
  });
  return !names_a_result && std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
    return names_a_given_computed_elsewhere(index, p, w);
  });
}

void take_primary(std::vector<Reading>& readings, const model::Model& model, const ReaderIndex& index,
                  const Tokens& tokens) {
  std::vector<std::string> asked;
  for (const std::string& h : asked_phrase(tokens, &index.field_words)) {
    for (std::string& w : hyphen_pieces_normal(h)) {
      if (char_count(w) >= 2 && !is_stop_word(w) && !index.field_words.is_neutral(w)) asked.push_back(std::move(w));
    }
  }
  for (Reading& r : readings) {
    if (r.unread > 0 || !r.needs.empty() || r.doubt.empty()) continue;
    // A result the reading found in the question's other words ("build the
    // travel time matrix") stands for the phrase it could not place.
    auto unasked = [&](const std::string& n) { return n == kNoQuantityNote || (!r.target && n == kNoResultNote); };
    if (!std::all_of(r.doubt.begin(), r.doubt.end(), unasked)) continue;
    const model::Procedure* p = model.find_procedure(r.key);
    if (p == nullptr || p->primary.empty()) continue;
    size_t own = index.entries.size();
    for (size_t i = 0; i < index.entries.size(); ++i) {
      if (index.entries[i].key == r.key) own = i;
    }
    // Only a word that names another capability's result is evidence that
    // the question asks for something else; a word the model merely knows
    // from elsewhere ("largest", "resulting") is not.
    const bool elsewhere = std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
      const bool known = index.word_weights.contains(w) || index.field_words.calling.contains(w);
      return known && !entry_has_word(index.entries, own, w) && names_a_result_elsewhere(index, r.key, w);
    });
    if (elsewhere) continue;
    // Nor when its words name another result of this capability, which the
    // reading could not settle ("time in system" beside the waiting time):
    // the primary would answer another question.
    if (!r.target && (r.asks_sibling_result || names_another_result(*p, index, asked))) continue;
    // Nor when it asks for what this capability takes and another gives
    // ("what cycle length does Webster give" of the green splits, which
    // take the cycle): the primary would answer another question.
    if (!r.target && asks_for_a_given(index, *p, asked)) continue;
    if (!r.target) {
      r.target = p->primary;
      r.target_default = true;
      // Of a capability that gives whichever of two quantities is not
      // stated ("radius or speed"), the one the question does not give.
      auto given = [&](const std::string& symbol) {
        return std::any_of(r.inputs.begin(), r.inputs.end(), [&](const auto& in) { return in.first == symbol; });
      };
      if (given(p->primary)) {
        for (const model::OutputSpec& o : p->outputs) {
          if (!given(o.symbol) && p->find_input(o.symbol) != nullptr) {
            r.target = o.symbol;
            break;
          }
        }
      }
    }
    r.doubt.clear();
  }
}

// Two readings take the same values, in the same order, under whatever
// symbols.
bool same_values(const Reading& a, const Reading& b) {
  if (a.inputs.size() != b.inputs.size()) return false;
  for (size_t i = 0; i < a.inputs.size(); ++i) {
    if (!json_equal(engine_value_to_json(a.inputs[i].second), engine_value_to_json(b.inputs[i].second))) return false;
  }
  return true;
}

// The first reading sets aside a value the other gives to an input.
bool sets_aside_what_other_takes(const Reading& a, const Reading& b) {
  return std::any_of(a.set_aside.begin(), a.set_aside.end(),
                     [&](size_t p) { return std::find(b.taken.begin(), b.taken.end(), p) != b.taken.end(); });
}

// A measure a reading leaves as the story's ("5 MW at the rail" beside a
// train's braking) that another reading gives to an input had a role
// there: the first may not drop it, and leaves it unplaced.
void keep_what_others_take(std::vector<Reading>& readings) {
  for (Reading& r : readings) {
    const bool taken = std::any_of(r.context.begin(), r.context.end(), [&](size_t p) {
      return std::any_of(readings.begin(), readings.end(), [&](const Reading& o) {
        return &o != &r && std::find(o.taken.begin(), o.taken.end(), p) != o.taken.end();
      });
    });
    if (taken) {
      r.unread += r.context.size();
      r.labels -= r.context.size();
      r.unplaced.insert(r.unplaced.end(), r.context.begin(), r.context.end());
      r.context.clear();
    }
    // "the costs being $4.50, $2.25 and $1.75" beside a logit model that
    // prices an attribute: not the story's, though this capability prices
    // nothing.
    const bool priced = std::any_of(r.money.begin(), r.money.end(), [&](size_t p) {
      return std::any_of(readings.begin(), readings.end(), [&](const Reading& o) {
        return &o != &r && o.prices &&
               (std::find(o.taken.begin(), o.taken.end(), p) != o.taken.end() ||
                std::find(o.unplaced.begin(), o.unplaced.end(), p) != o.unplaced.end());
      });
    });
    if (priced) {
      r.unread += r.money.size();
      r.unplaced.insert(r.unplaced.end(), r.money.begin(), r.money.end());
      r.money.clear();
    }
  }
}

// A reading against what the question says of its model, its motion or its
// service is never solved, and goes behind every reading that is not.
void apply_cues(std::vector<Reading>& readings, const Cues& cues, const NamedIn& named, const SensesSaid& senses) {
  std::vector<bool> against(readings.size(), false);
  for (size_t i = 0; i < readings.size(); ++i) {
    against[i] = readings[i].denied;
    // A sense the question speaks of ("takes exactly 10 s") tells this
    // capability from its sibling as its own name's word would.
    if (supported_by(cues, senses, readings[i].key)) {
      std::erase_if(readings[i].doubt, [](const std::string& n) { return n.find(kTellsSiblingNote) != std::string::npos; });
    }
    std::string note = cue_conflict(cues, named, senses, readings[i].key);
    if (note.empty()) continue;
    readings[i].doubt.push_back(std::move(note));
    against[i] = true;
  }
  std::vector<Reading> first, last;
  for (size_t i = 0; i < readings.size(); ++i) (against[i] ? last : first).push_back(std::move(readings[i]));
  readings = std::move(first);
  for (Reading& r : last) readings.push_back(std::move(r));
}

}  // namespace

std::string debug_line(const Reading& r, const Tokens& tokens) {
  std::string out = r.key;
  for (size_t n = char_count(r.key); n < 40; ++n) out += ' ';
  char score[64];
  std::snprintf(score, sizeof score, " score %7.3f complete ", static_cast<double>(r.score));
  out += score;
  out += r.complete() ? "true" : "false";
  out += " needs ";
  debug_list(out, r.needs);
  out += " stated " + std::to_string(r.stated) + " labels " + std::to_string(r.labels) + " unread " + std::to_string(r.unread);
  std::vector<std::string> left;
  for (const size_t p : r.unplaced) {
    // A few words either side: what the reader saw around the value.
    std::string around;
    for (size_t k = p >= 3 ? p - 3 : 0; k < tokens.size() && k <= p + 2; ++k) {
      around += (around.empty() ? "" : " ") + (k == p ? "[" + tokens[k].text + "]" : tokens[k].text);
    }
    if (p < tokens.size()) left.push_back(around);
  }
  if (!left.empty()) debug_list(out, left);
  // Where each number went that no input took: the setting, or set aside.
  for (const auto& [name, positions] : {std::pair{" context ", &r.context}, std::pair{" aside ", &r.set_aside}}) {
    std::vector<std::string> texts;
    for (const size_t p : *positions) {
      if (p < tokens.size()) texts.push_back(tokens[p].text);
    }
    if (texts.empty()) continue;
    out += name;
    debug_list(out, texts);
  }
  out += " doubt ";
  debug_list(out, r.doubt);
  out += " target ";
  if (r.target) {
    out += "Some(";
    debug_quote(out, *r.target);
    out += ")";
  } else {
    out += "None";
  }
  out += '\n';
  return out;
}

void keep_formula_readings(std::vector<Reading>& readings, const model::Model& model) {
  std::erase_if(readings, [&](const Reading& r) {
    return std::none_of(model.relations.begin(), model.relations.end(),
                        [&](const model::Relation& rel) { return rel.key == r.key; });
  });
}

namespace {

// The question states a value whose unit is of a dimension that no input of
// any capability takes ("400 kN/m", "2.5 m³/s", "230 V").
bool states_kind_taken_nowhere(const ReaderIndex& index, const Tokens& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(tokens, i);
    if (u && u->unit.dim != units::Dims{} && !kind_taken_somewhere(index, *u)) return true;
  }
  return false;
}

// The quantity of another field the question names ("the NPV", "a discount
// rate of 4 %", "the noise level at the façade"), and whether it names it
// where it asks.
struct OtherField {
  std::string phrase;
  bool asked = false;
};
std::optional<OtherField> names_other_field(const ReaderIndex& index, const Tokens& tokens) {
  const std::vector<std::string>& phrases = index.field_words.context.other_fields;
  // The asking clause is found only for a question that names such a
  // quantity: nearly every question names none.
  std::optional<std::pair<size_t, size_t>> clause;
  std::optional<OtherField> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const size_t n = phrase_at(tokens, i, phrases);
    if (n == 0) continue;
    if (!clause) clause = ask_clause(tokens, &index.field_words);
    std::string phrase;
    for (size_t k = i; k < i + n; ++k) phrase += (k > i ? " " : "") + tokens[k].text;
    // "what vibration level reaches the school, and what would a trench
    // save?": a request of its own asks for it as well as the last one does.
    bool asked = clause->first > 0 && i >= clause->first && i < clause->second;
    for (size_t k = i; k-- > 0 && i - k <= 3 && !asked;) {
      if (tokens[k].kind != TokenKind::Word) break;
      asked = opens_request_at(tokens, k);
    }
    if (!out || (asked && !out->asked)) out = OtherField{phrase, asked};
    i += n - 1;
  }
  return out;
}

// The readings a question gets: against the model's relations first, then
// against each capability ranked near the best, then against each model
// the question names, so that a named model is read even when its words
// rank it low.
struct Candidates {
  std::vector<Reading> readings;
  std::vector<std::string> terms_notes;
  NamedIn named;
};

Candidates read_candidates(const model::Model& model, const ReaderIndex& index, const Tokens& tokens,
                           const Tokens& core_tokens, const std::vector<Ranked>& ranked,
                           const std::vector<ScoredEntry>& formulas) {
  Candidates out;
  std::vector<Reading>& readings = out.readings;
  std::vector<std::string>& terms_notes = out.terms_notes;
  // A model with relations reads the question against them first; the
  // notes on its wording hold for every reading.
  std::vector<std::string> wording_notes;
  if (!model.relations.empty()) {
    std::tie(readings, terms_notes) = read_terms(model, index, tokens, formulas);
    for (const std::string& n : terms_notes) {
      if (n.rfind("the wording", 0) == 0) wording_notes.push_back(n);
    }
  }
  // Another field's question shares a few words with some capabilities
  // and fits few of their values: when every reading ranks low and lacks or
  // leaves over as many values as it places, or ranks very low, well below
  // the first, and finds no result it gives, the question is not read. A capability that ranks
  // first clearly and fits the stated values is read all the same, unless
  // the question asks in so many words for a result it does not give or
  // states a quantity of a kind no capability takes: what it does not
  // account for is no evidence against it.
  size_t weak = 0;
  const size_t first_candidate = readings.size();
  const float threshold = ranked.empty() ? 0.0f : kRankScale * kCandidateShare * ranked[0].score;
  // A capability the question calls by one of its names is read however
  // far the words of its story rank it below the first.
  const std::vector<std::string> said = content_run(question_words(tokens));
  const QuestionFacts facts = read_question_facts(index, tokens);
  // A quantity of another field asked for is read by no capability unless
  // the question calls one by its name; one stated is evidence as a unit of
  // no kind taken is.
  const std::optional<OtherField> other_field = names_other_field(index, tokens);
  if (other_field && other_field->asked &&
      std::none_of(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(std::min(ranked.size(), kMaxCandidates)),
                   [&](const Ranked& r) { return calls_capability(model, index, model.procedures[r.procedure].key, said, false); })) {
    terms_notes.push_back("it asks for the " + other_field->phrase + ", which is no quantity of this model");
    return out;
  }
  const bool other_kind = other_field.has_value() || states_kind_taken_nowhere(index, tokens);
  std::optional<Reading> fallback;
  const bool debug = debugging();
  for (size_t i = 0; i < ranked.size() && i < kMaxCandidates; ++i) {
    const model::Procedure& p = model.procedures[ranked[i].procedure];
    if (debug) std::fprintf(stderr, "rank %zu %-40s %.3f\n", i, p.key.c_str(), static_cast<double>(ranked[i].score));
    if (kRankScale * ranked[i].score < threshold && !calls_capability(model, index, p.key, said)) continue;
    Reading r = read_candidate(index, model, p, tokens, facts);
    const size_t placed = r.placed();
    const bool leads = i == 0 && placed > 0 && !r.poor_fit && (r.asks_other.empty() || !r.asks_explicitly) &&
                       ranked[0].score >= kLeadFloor && (ranked.size() < 2 || ranked[0].score >= kClearLead * ranked[1].score) &&
                       !other_kind;
    // A capability that does not give the result the question names, or
    // whose stated values mostly find no input, does not read it; but
    // values that fit poorly are no evidence against the first-ranked
    // capability that the question calls by a name at a fair rank, unless
    // the rank is low and a stated value is of a kind no capability takes
    // ("12 ohm" beside "total resistance"): that is evidence of another
    // field. At a clear rank such a unit is more likely a symbol of a
    // table read as one ("90\nkj [veh/km]").
    const bool fits_little = r.needs.size() + r.unread + r.labels >= std::max<size_t>(placed, 1);
    // Asking words that name nothing a capability gives ("how much road",
    // "the precision ratio") hold it back only where nothing else chooses
    // it: far below the first, where every rank is low, or where it fits
    // the stated values little.
    const bool far_below = kClearLead * ranked[i].score < ranked[0].score;
    const bool asks_else = r.asks_another_result ||
                           (!r.asks_other.empty() && (far_below || fits_little || ranked[0].score < kLeadFloor));
    if (!leads && (asks_else || r.poor_fit) &&
        (i > 0 || !r.called || ranked[i].score < kCalledRank || asks_else ||
         (other_kind && ranked[i].score < kLowRank))) {
      if (debug) {
        std::fprintf(stderr, "  not read:%s%s %s\n  %s", r.poor_fit ? " poor fit" : "", r.asks_another_result ? " asks another result" : "",
                     r.asks_other.c_str(), debug_line(r, tokens).c_str());
      }
      // The first-ranked capability, ranked well clear of the next and
      // fitting the values it places, asked for a result in words of
      // another's: when nothing else reads the question it is shown, with
      // what was not read, and never solved.
      //
      // So is one whose values fit it poorly, ranked first clearly at a fair
      // rank (a skid told among a train time, a speed limit and a grade it
      // cannot place): the question is of it, and the user is shown what
      // was read.
      const bool asks_by_other_name = !r.poor_fit && !r.asks_other.empty() &&
                                      (ranked.size() < 2 || ranked[0].score >= kFairLead * ranked[1].score) &&
                                      (ranked[0].score >= kLowRank || !fits_little);
      const bool fits_poorly_clearly = r.poor_fit && r.asks_other.empty() && !r.asks_another_result &&
                                       (ranked.size() < 2 || ranked[0].score >= kClearLead * ranked[1].score);
      const bool plain = fits_poorly_clearly && ranked[0].score >= kPlainRank;
      if (i == 0 && !other_kind && (placed > 0 || plain) && ranked[0].score >= kCalledRank &&
          (asks_by_other_name || fits_poorly_clearly)) {
        r.doubt.push_back(asks_by_other_name
                              ? "the question asks for '" + r.asks_other + "', which this capability does not give by that name"
                              : "most of the question's values find no input of this capability");
        r.score = kRankScale * ranked[i].score + r.own_score;
        r.chosen_by = index.ranker.why(core_tokens, ranked[i].procedure, kWhyWords);
        fallback = std::move(r);
      }
      continue;
    }
    // A reading that places none of the values the question states is weak
    // at twice the rank of one that fits some.
    const bool places_none = placed == 0 && r.stated > 0;
    // One that finds no result it gives is weak at a very low rank where
    // the first leads it clearly, or where the question asks for a result
    // only in words the model does not know ("lift on an airfoil"): near
    // the first, a question that asks in words of its results it cannot
    // tell apart ("the fastest one", "how long the queue got"), or asks
    // nothing, is read for the values it fits.
    //
    // A capability the question calls by a name is read for it, unless it
    // ranks low and places none of the values the question states ("access"
    // of a fire access over a bridge beside a bridge's span and a truck's
    // weight): a name said is then more likely a word in another sense.
    //
    // At a very low rank, the values it gives an input must outweigh those
    // it leaves as the story's (a speed or a flow it does not take): two
    // lengths beside "lane" and "wall" among a noise survey's figures are
    // no sight line.
    const bool strays_outweigh = ranked[i].score < kLowRank / 2 && r.stated >= 2 * r.inputs.size();
    weak += !leads && (!r.called || (places_none && ranked[i].score < kCalledRank)) &&
            ranked[i].score < (places_none ? 2 * kLowRank : kLowRank) &&
            (fits_little || strays_outweigh ||
             (!r.target && ranked[i].score < kLowRank / 2 && (far_below || r.asks_unknown)));
    r.score = kRankScale * ranked[i].score + r.own_score;
    r.chosen_by = index.ranker.why(core_tokens, ranked[i].procedure, kWhyWords);
    r.doubt.insert(r.doubt.end(), wording_notes.begin(), wording_notes.end());
    readings.push_back(std::move(r));
  }
  if (weak == readings.size() - first_candidate) {
    // Every reading weak: the first-ranked one, at a fair rank and a fair
    // lead, placing values of its own, is still what the question looks
    // like, shown with what it lacks and never solved.
    if (!fallback && readings.size() > first_candidate && !ranked.empty() && !other_kind) {
      Reading& first = readings[first_candidate];
      const bool clear = ranked[0].score >= kPlainRank && (ranked.size() < 2 || ranked[0].score >= kClearLead * ranked[1].score);
      if (first.key == model.procedures[ranked[0].procedure].key && (first.placed() > 0 || clear) &&
          ranked[0].score >= kCalledRank && (ranked.size() < 2 || ranked[0].score >= kFairLead * ranked[1].score)) {
        first.doubt.push_back("the question's words and values fit this capability only in part");
        fallback = std::move(first);
      }
    }
    readings.resize(first_candidate);
  }
  if (readings.size() == first_candidate && fallback) readings.push_back(std::move(*fallback));
  // A model the question names is read even when its words are few ("M/M/1,
  // 300 and 400 veh/h"), and every other reading is doubted.
  out.named = named_models(index.cues, question_text(tokens), &tokens, &index.field_words);
  const NamedIn& named = out.named;
  if (named.keys.size() <= kMaxNamedReadings) {
    for (const std::string& k : named.keys) {
      if (std::any_of(readings.begin(), readings.end(), [&](const Reading& r) { return r.key == k; })) continue;
      const model::Procedure* p = model.find_procedure(k);
      if (p == nullptr) continue;
      Reading r = read_candidate(index, model, *p, tokens, facts);
      if (r.poor_fit || !r.asks_other.empty()) continue;
      r.score = threshold + r.own_score;
      r.doubt.insert(r.doubt.end(), wording_notes.begin(), wording_notes.end());
      readings.push_back(std::move(r));
    }
  }
  // Of two models the question names that take the same inputs, one that
  // reads it not at all leaves open which is meant ("Greenshields, poor
  // fit; run Underwood instead"): the other is not answered as though it
  // alone were named. A model of other inputs is a method beside it ("my
  // Furness loop" by a doubly constrained gravity model).
  const auto same_inputs = [&](const std::string& a, const std::string& b) {
    const model::Procedure* pa = model.find_procedure(a);
    const model::Procedure* pb = model.find_procedure(b);
    return pa != nullptr && pb != nullptr && input_signature(pa->inputs, false) == input_signature(pb->inputs, false);
  };
  if (named.names.size() >= 2) {
    for (const NamedModel& m : index.cues.models) {
      if (std::find(named.names.begin(), named.names.end(), m.name) == named.names.end()) continue;
      const bool read = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
        return std::find(m.keys.begin(), m.keys.end(), r.key) != m.keys.end();
      });
      if (read) continue;
      for (Reading& r : readings) {
        if (std::find(named.keys.begin(), named.keys.end(), r.key) == named.keys.end() ||
            std::none_of(m.keys.begin(), m.keys.end(), [&](const std::string& k) { return same_inputs(k, r.key); })) {
          continue;
        }
        r.doubt.push_back("the question also names the " + m.name + " model: say which model to use");
      }
    }
  }
  return out;
}

// The readings in the order they are judged in, each with the doubts the
// whole question raises: the decision takes the first that holds.
void order_readings(std::vector<Reading>& readings, const model::Model& model, const ReaderIndex& index,
                    const Tokens& tokens, const NamedIn& named) {
  take_primary(readings, model, index, tokens);
  keep_what_others_take(readings);
  if (readings.size() >= 2) sort_readings(readings);
  apply_cues(readings, index.cues, named, senses_said(index.cues, tokens, &index.field_words));
  if (!model.relations.empty()) {
    const auto first = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
      return r.complete() && capability_name(model, r.key).second == "formula";
    });
    if (first != readings.end()) {
      keep_formula_readings(readings, model);
    }
  }
  if (debugging()) {
    for (size_t i = 0; i < readings.size() && i < kDebugReadings; ++i) std::fputs(debug_line(readings[i], tokens).c_str(), stderr);
  }
}

// The answer the readings give: a refusal naming the nearest capabilities
// when none reads the question, what is missing when none is complete,
// the choice when rivals read it as well, and the solved reading otherwise.
ReaderAnswer decide(const model::Model& model, const ReaderIndex& index, const Tokens& tokens,
                    const std::vector<Reading>& readings, const std::vector<Ranked>& ranked,
                    const std::vector<std::string>& terms_notes) {
  if (readings.empty()) {
    std::string why;
    for (const std::string& n : terms_notes) why += (why.empty() ? " (" : "; ") + n;
    if (!why.empty()) why += ")";
    ReaderAnswer out = failure("OUT_OF_SCOPE", "No capability of this model reads this question" + why +
                                                   ". Search the capabilities, or use a documented example.");
    std::vector<std::string> keys;
    for (size_t i = 0; i < ranked.size() && i < kMaxAlternatives; ++i) keys.push_back(model.procedures[ranked[i].procedure].key);
    out.add("alternatives", alternatives(model, keys));
    return out;
  }
  std::vector<const Reading*> complete;
  for (const Reading& r : readings) {
    if (r.complete()) complete.push_back(&r);
  }
  if (complete.empty()) {
    std::vector<std::string> others;
    for (size_t i = 1; i < readings.size() && others.size() < kMaxAlternatives; ++i) {
      if (readings[i].key != readings[0].key) others.push_back(readings[i].key);
    }
    return solved_answer(model, readings[0], "reader", alternatives(model, others));
  }
  // Among complete readings, one whose capability the question calls by one
  // of its names ("minimum radius") goes before those it does not call, and
  // those are no rivals of it: a name said outweighs words that overlap.
  size_t called = 0;
  const std::vector<std::string> said = content_run(question_words(tokens));
  if (complete.size() >= 2) {
    const auto uncalled = std::stable_partition(complete.begin(), complete.end(), [&](const Reading* r) {
      return calls_capability(model, index, r->key, said);
    });
    called = static_cast<size_t>(uncalled - complete.begin());
  } else {
    called = calls_capability(model, index, complete[0]->key, said) ? 1 : 0;
  }
  // The best reading is of a capability the question calls by name ("toll
  // plaza") and lacks one value, all else read: the complete readings of
  // capabilities it does not call are alternatives, not the answer.
  const Reading& best = readings[0];
  if (called == 0 && best.needs.size() == 1 && best.doubt.empty() && best.unread == 0 &&
      calls_capability(model, index, best.key, said)) {
    std::vector<std::string> others;
    for (const Reading* r : complete) {
      if (others.size() < kMaxAlternatives) others.push_back(r->key);
    }
    return solved_answer(model, readings[0], "reader", alternatives(model, others));
  }
  const Reading& c0 = *complete[0];
  const size_t rivals_end = called >= 1 ? called : complete.size();
  RivalSearch rivals(model, c0, std::vector<const Reading*>(complete.begin() + 1, complete.begin() + rivals_end));
  std::vector<std::string> rival_keys;
  while (const Reading* r = rivals.next()) rival_keys.push_back(r->key);
  // Capabilities with the same inputs that read the very same values and
  // that no word of the question tells apart: the question is asked back,
  // however the rank orders them, for a rank that leans on words both share
  // ("service time" beside an M/D/1 and an M/M/1) would pick one unsaid.
  // So is one that reads every value and takes as an input a value the
  // first sets aside as a result already had ("the count says 2,000 veh/h"
  // of a capacity and of the speeds at that flow), whichever the question
  // calls by a keyword: the words have not settled the value's role, unless
  // the question writes the first's very name ("the curve safe speed of 88
  // km/h quoted").
  const bool first_written = writes_key_name(c0.key, said);
  for (auto r = complete.begin() + 1; r != complete.end(); ++r) {
    const bool untold = std::find(c0.untold.begin(), c0.untold.end(), (*r)->key) != c0.untold.end();
    const bool rival = r < complete.begin() + rivals_end && untold && same_values(c0, **r);
    if ((rival || (!first_written && sets_aside_what_other_takes(c0, **r))) &&
        std::find(rival_keys.begin(), rival_keys.end(), (*r)->key) == rival_keys.end()) {
      rival_keys.push_back((*r)->key);
    }
  }
  if (!rival_keys.empty()) {
    ReaderAnswer out = solved_answer(model, c0, "reader", alternatives(model, rival_keys));
    // The capabilities by the names the page shows them under.
    std::string listed = capability_name(model, c0.key).first;
    for (size_t i = 0; i < rival_keys.size(); ++i) {
      listed += (i + 1 == rival_keys.size() ? " or " : ", ") + capability_name(model, rival_keys[i]).first;
    }
    make_ambiguous(out, "This could be " + listed + ": choose one.");
    return out;
  }
  const Reading& top = readings[0];
  // A better-ranked reading that takes an input the question says there is
  // none of ("no perception-reaction time") is no rival of a complete one,
  // unless the question writes its very name ("stopping sight distance ...
  // neglecting reaction time"): then it is answered with its doubt, and the
  // complete reading is the alternative.
  const bool top_denied = std::any_of(top.doubt.begin(), top.doubt.end(), [](const std::string& n) {
    return n.starts_with("the question says there is no ");
  });
  if (top_denied && top.key != c0.key && writes_key_name(top.key, said)) {
    return solved_answer(model, top, "reader", alternatives(model, {c0.key}));
  }
  // Nor is a complete reading that sets aside a value the better-ranked one
  // takes ("came round a bend at 50 mph ... how fast at the deer" as skid
  // marks with the 50 mph a result already had): the words gave that value
  // a role, and the reading that drops it answers another question.
  // Unless the better-ranked one takes as an input the very result asked
  // for: the value it takes is then the claim the question doubts.
  const bool top_takes_asked = std::any_of(top.doubt.begin(), top.doubt.end(), [](const std::string& n) {
    return n.ends_with(kTakesAskedNote);
  });
  if (top.key != c0.key && !top_denied && !top.poor_fit && !top_takes_asked && sets_aside_what_other_takes(c0, top)) {
    return solved_answer(model, top, "reader", alternatives(model, {c0.key}));
  }
  // Nor is a reading kept only for its rank, whose values fit it poorly.
  if (top.key == c0.key || c0.score * kCompletePreference > top.score || top_denied || top.poor_fit) {
    return solved_answer(model, c0, "reader", json::Value::array());
  }
  ReaderAnswer out = solved_answer(model, top, "reader", alternatives(model, {c0.key}));
  make_ambiguous(out, "This could be " + capability_name(model, top.key).first + " or " +
                          capability_name(model, c0.key).first + ": choose one.");
  return out;
}

ReaderAnswer too_long_question() {
  return failure("INVALID_INPUT", "The question is longer than " + std::to_string(kMaxQuestionChars) + " characters.");
}

}  // namespace

ReaderAnswer ask(const model::Model& model, std::string_view question) {
  if (char_count(question) > kMaxQuestionChars) return too_long_question();
  const std::shared_ptr<const ReaderIndex> shared = reader_index(model);
  return ask(model, *shared, question);
}

ReaderAnswer ask(const model::Model& model, const ReaderIndex& index, std::string_view question) {
  if (char_count(question) > kMaxQuestionChars) return too_long_question();
  // A word the model knows names a field, never a speaker ("Speed: 40").
  const auto known = [&index](std::string_view w) {
    const std::string n = normalize_word(w);
    return index.word_weight(n) > 0 || is_stop_word(w) || is_stop_word(n) || index.field_words.is_neutral(n) ||
           index.symbols.contains(std::string(w));
  };
  const Turns turns = read_turns(plain_markup(question), index.turns, index.number_words, known);
  Layout layout = read_layout(turns.text, index.layout);
  layout.doubts.insert(layout.doubts.end(), turns.doubts.begin(), turns.doubts.end());
  if (debugging()) {
    if (layout.text != question) std::fputs(("layout: " + layout.text + "\n").c_str(), stderr);
  }
  Tokens tokens = tokenize(join_dotted_letters(layout.text));
  if (tokens.size() >= kMaxTokens) return failure("INVALID_INPUT", "The question is too long to read.");
  if (tokens.empty()) return failure("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");

  read_message_marks(tokens);
  correct_slips(tokens, index);
  read_counts_in_words(tokens, index);
  read_values_in_words(tokens, index.number_words);
  const auto [from, to] = core_span(tokens);
  const TokenSpan core(tokens.data() + from, to - from);
  if (layout.doubts.empty()) {
    if (std::optional<ReaderAnswer> a = form_answer(model, index, tokens, core)) return std::move(*a);
  }

  const Tokens core_tokens(core.begin(), core.end());
  const std::vector<Ranked> ranked = index.ranker.rank(core_tokens);
  std::vector<ScoredEntry> formulas;
  if (!model.relations.empty()) {
    std::unordered_set<std::string> seen;
    ContentWords words(core_tokens, seen, kMaxQueryTerms);
    std::vector<QueryTerm> terms;
    while (std::optional<std::pair<std::string, float>> w = words.next()) terms.push_back({{std::move(w->first), 1.0f}});
    formulas = score_entries(index, terms);
  }
  if (ranked.empty() && formulas.empty()) {
    return failure("UNRECOGNIZED_FORMAT",
                   "No capability of this model matches these words. Search the capabilities or use one of the "
                   "documented examples.");
  }

  Candidates candidates = read_candidates(model, index, tokens, core_tokens, ranked, formulas);
  // A pasted table whose column could be read two ways is never solved.
  for (Reading& r : candidates.readings) r.doubt.insert(r.doubt.end(), layout.doubts.begin(), layout.doubts.end());
  order_readings(candidates.readings, model, index, tokens, candidates.named);
  return decide(model, index, tokens, candidates.readings, ranked, candidates.terms_notes);
}

}  // namespace ask
