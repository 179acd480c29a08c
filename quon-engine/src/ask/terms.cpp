// The terms reading of a question and its reading against relations: the
// analysis follows the order in which its notes are shown; a relation reads
// the question only when its target is named, it applies to the situation
// and every stated number goes to one of its symbols.
#include "ask/terms.h"

#include <algorithm>
#include <cmath>

#include "ask/index.h"
#include "ask/search.h"
#include "ask/values.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "num/text.h"

namespace ask {

namespace {

// Counts places in the candidate list, not relations read: a candidate whose key names no relation
// still uses up one of the 40.
constexpr size_t kMaxRelationCandidates = 40;

// Null when the model has no terms object, so callers must test the pointer before reading through
// it.
const json::Value* table(const model::Model& model, std::string_view key) {
  if (!model.terms.is_object()) return nullptr;
  return model.terms.find(key);
}

const std::vector<json::Value>& list_table(const model::Model& model, std::string_view key) {
  // The result is a reference, so the fallback has to outlive the call; a missing table or one
  // that is no array then reads as empty, and callers can loop over it without a check.
  static const std::vector<json::Value> kNone;
  const json::Value* v = table(model, key);
  return v != nullptr && v->is_array() ? v->items() : kNone;
}

std::string text_or_empty(const json::Value* v) { return v != nullptr && v->is_string() ? v->text() : std::string(); }

// Whether `phrase`'s words run contiguously in `words`; with `prefix`, a
// single word longer than 5 bytes also occurs at the start of a word.
bool occurs(const std::vector<std::string>& words, std::string_view phrase, bool prefix = false) {
  const std::vector<std::string> p = phrase_words(phrase);
  // Without this test an empty phrase would match everywhere, since std::equal over an empty range
  // is true.
  if (p.empty()) return false;
  // A word of six bytes or more may open a longer word of the question; one of five or fewer falls
  // through to the comparison below and must match a whole word.
  if (prefix && p.size() == 1 && p[0].size() > 5) {
    for (const std::string& w : words) {
      if (w.rfind(p[0], 0) == 0) return true;
    }
  }
  if (p.size() > words.size()) return false;
  for (size_t i = 0; i + p.size() <= words.size(); ++i) {
    if (std::equal(p.begin(), p.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  }
  return false;
}

// Needs a.question_words filled first. An entry gives one note however often it occurs, and a note
// refuses no relation: read_relation copies it into the doubts of each reading.
void wording_notes(const model::Model& model, std::string_view key, bool prefix, TermsAnalysis& a) {
  for (const json::Value& v : list_table(model, key)) {
    if (v.is_string() && occurs(a.question_words, v.text(), prefix)) {
      a.notes.push_back("the wording '" + v.text() + "' is not read by this reader");
    }
  }
}

// A number without a unit carries these same all-zero dimensions, which is why analyse_terms
// leaves such kinds out when it sets tags from the stated quantities.
bool is_dimensionless(const units::Dims& d) {
  return std::all_of(d.begin(), d.end(), [](const units::Exponent& e) { return e.is_zero(); });
}

// Each entry made here becomes a row that read_relation must place on a symbol. A group leaves
// only a note, so a list of values never blocks a relation. A number token is kept by its text,
// whether or not it has a value.
void read_stated(const Tokens& tokens, TermsAnalysis& a) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind == TokenKind::Group) {
      a.notes.push_back("a list of values");
      continue;
    }
    if (t.kind != TokenKind::Number) continue;
    // A number after "^" is a power; taken as a stated value it would need a symbol of its own,
    // and relations with no place for it would be refused.
    if (i > 0 && tokens[i - 1].text == "^") continue;
    StatedQuantity q;
    size_t skip = 0;
    q.text = t.text;
    if (const std::optional<StatedUnit> unit = read_unit_after(tokens, i)) {
      q.text += " " + unit->text;
      q.dim = unit->unit.dim;
      skip = unit->tokens;
    }
    q.nearby = nearby_words(tokens, i, skip);
    a.stated.push_back(std::move(q));
    // The loop's own step passes the number and this passes its unit, so a digit inside the unit
    // ("m/s^2") is not read again as a value.
    i += skip;
  }
}

void read_asked_label(const model::Model& model, TermsAnalysis& a) {
  std::vector<std::pair<std::string, const model::Label*>> labels;
  for (const auto& [phrase, label] : model.labels) labels.emplace_back(phrase, &label);
  // A full order over phrase, kind and role makes the result independent of how the labels are
  // stored; among equally long phrases that agree on kind and role, the first in this order is
  // kept.
  std::sort(labels.begin(), labels.end(), [](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    if (x.second->kind != y.second->kind) return x.second->kind < y.second->kind;
    return x.second->role < y.second->role;
  });
  std::optional<AskedLabel> best;
  size_t best_length = 0;
  bool conflict = false;
  for (const auto& [phrase, label] : labels) {
    const std::vector<std::string> p = phrase_words(phrase);
    // Phrases shorter than the best are passed over, but equally long ones go on, because only
    // they can show a conflict.
    if (p.empty() || p.size() < best_length || p.size() > a.asked_words.size()) continue;
    if (!occurs(a.asked_words, phrase)) continue;
    // A longer phrase settles what shorter ones left open: two one-word matches of different kinds
    // conflict, and a two-word match then clears the conflict.
    if (p.size() > best_length) {
      best = AskedLabel{label->kind, label->role, p};
      best_length = p.size();
      conflict = false;
    } else if (best && (best->kind != label->kind || best->role != label->role)) {
      conflict = true;
    }
  }
  // Leaves a.asked empty, so an ambiguous label ends like a missing one: read_terms tries no
  // relation and notes that the asked quantity is not named.
  if (conflict || !best) return;
  a.asked = std::move(best);
  // The phrase's words are normalised because asked_set holds normalised words; compared as
  // written, they could be left over as extra words.
  WordSet own;
  for (const std::string& w : a.asked->words) own.insert(normalize_word(w));
  for (const std::string& w : a.asked_set) {
    if (own.count(w) == 0) a.extra_asked.push_back(w);
  }
  // read_relation reports only the first word that does not belong, so the order must not depend
  // on the set's.
  std::sort(a.extra_asked.begin(), a.extra_asked.end());
}

WordSet words_of(std::string_view text) {
  const std::vector<std::string> w = text_words(text);
  return WordSet(w.begin(), w.end());
}

// Null for a kind the model does not define; callers take that as fitting no quantity. The pointer
// refers into the model.
const units::Dims* kind_dims(const model::Model& model, const std::string& kind) {
  auto it = model.kinds.find(kind);
  return it != model.kinds.end() ? &it->second.dim : nullptr;
}

// The one symbol of the asked kind and role, or the one whose description
// shares the most asked words.
std::optional<size_t> relation_target(const model::Relation& relation, const TermsAnalysis& a) {
  std::vector<std::pair<size_t, size_t>> possible;  // (shared words, symbol position)
  for (size_t i = 0; i < relation.symbols.size(); ++i) {
    const model::RelationSymbol& s = relation.symbols[i];
    // An asked role of "plain" accepts a symbol of any role, while any other role must match
    // exactly. a.asked must hold a value here, which read_relation checks before the call.
    if (s.kind != a.asked->kind || (a.asked->role != "plain" && s.role != a.asked->role)) continue;
    size_t shared = 0;
    for (const std::string& w : words_of(s.desc)) shared += a.asked_set.count(w);
    possible.emplace_back(shared, i);
  }
  if (possible.empty()) return std::nullopt;
  if (possible.size() == 1) return possible[0].second;
  std::stable_sort(possible.begin(), possible.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  // Two or more symbols fit, so the asked words must single one out: shared counts of 2 and 1
  // choose the first, while 1 and 1, or 0 and 0, choose none and the relation is not read.
  if (possible[0].first == 0 || possible[0].first == possible[1].first) return std::nullopt;
  return possible[0].second;
}

std::string spaced(std::string tag) {
  std::replace(tag.begin(), tag.end(), '_', ' ');
  return tag;
}

}  // namespace

// The steps build on each other: the wordings need question_words, the kind tags need the stated
// quantities, the default-role notes need the finished situation, and the asked label needs
// asked_words and asked_set.
TermsAnalysis analyse_terms(const model::Model& model, const Tokens& tokens) {
  TermsAnalysis a;
  a.question_words = question_words(tokens);
  wording_notes(model, "unsupported", false, a);
  wording_notes(model, "sign", true, a);
  wording_notes(model, "refine", true, a);
  for (const json::Value& c : list_table(model, "context")) {
    const json::Value* phrase = c.is_object() ? c.find("phrase") : nullptr;
    if (phrase == nullptr || !phrase->is_string() || !occurs(a.question_words, phrase->text())) continue;
    a.situation.insert(text_or_empty(c.find("tag")));
  }
  read_stated(tokens, a);
  if (const json::Value* tags = table(model, "kind_tags"); tags != nullptr && tags->is_object()) {
    for (const json::Member& m : tags->members()) {
      const units::Dims* dim = kind_dims(model, m.first);
      // A dimensionless kind would be matched by any bare number, so its tag is never set this
      // way.
      if (dim == nullptr || is_dimensionless(*dim)) continue;
      const bool stated = std::any_of(a.stated.begin(), a.stated.end(),
                                      [&](const StatedQuantity& q) { return q.dim == *dim; });
      if (stated) a.situation.insert(text_or_empty(&m.second));
    }
  }
  for (const json::Value& t : list_table(model, "role_default_tags")) {
    if (a.situation.count(t.is_string() ? t.text() : std::string()) != 0) {
      a.notes.push_back("the wording sets which state a stated quantity belongs to");
    }
  }
  const size_t ask_at = ask_clause(tokens).first;
  // Put before the asked phrase so that a label phrase opening with "how" can match as a
  // contiguous run.
  if (ask_at < tokens.size() && tokens[ask_at].lower == "how") a.asked_words.push_back("how");
  for (const std::string& w : asked_phrase(tokens)) {
    size_t start = 0;
    while (start <= w.size()) {
      // Splits at hyphens and skips empty pieces. For "a-b" the cuts fall at 1 and 3, giving "a"
      // and "b"; start then becomes 4, past the size of 3, and the loop ends.
      const size_t dash = std::min(w.find('-', start), w.size());
      if (dash > start) a.asked_words.push_back(w.substr(start, dash - start));
      start = dash + 1;
    }
  }
  for (const std::string& w : a.asked_words) {
    std::string n = normalize_word(w);
    // Stop words are dropped from the set only; asked_words keeps them, since label phrases are
    // matched against the words in sequence.
    if (!is_stop_word(n)) a.asked_set.insert(std::move(n));
  }
  read_asked_label(model, a);
  return a;
}

// Four things refuse the relation: no asked label, no single target, an excluded situation, or a
// stated number left without a symbol. A required situation not stated, the analysis's notes and a
// foreign asked word only add doubts.
std::optional<Reading> read_relation(const model::Model& model, const model::Relation& relation,
                                     const TermsAnalysis& a, const ReaderIndex& index, float score) {
  if (!a.asked) return std::nullopt;
  const std::optional<size_t> target_at = relation_target(relation, a);
  if (!target_at) return std::nullopt;
  const model::RelationSymbol& target = relation.symbols[*target_at];
  Reading r;
  r.key = relation.key;
  r.target = target.name;
  r.score = score;
  for (const std::string& tag : relation.requires_) {
    if (a.situation.count(tag) == 0) r.doubt.push_back("the situation '" + spaced(tag) + "' is not stated");
  }
  for (const std::string& tag : relation.excludes) {
    if (a.situation.count(tag) != 0) return std::nullopt;
  }

  // The target is left out so that no stated or implied value can land on the asked quantity. A
  // position in this list is also the matrix column and the index into label_sets.
  std::vector<const model::RelationSymbol*> given;
  for (const model::RelationSymbol& s : relation.symbols) {
    if (s.name != target.name) given.push_back(&s);
  }
  std::vector<WordSet> label_sets;
  for (const model::RelationSymbol* s : given) {
    // The words a symbol may be recognised by: those of its description and of every label phrase
    // with its kind and role.
    WordSet set = words_of(s->desc);
    for (const auto& [phrase, label] : model.labels) {
      if (label.kind == s->kind && label.role == s->role) {
        for (const std::string& w : text_words(phrase)) set.insert(w);
      }
    }
    label_sets.push_back(std::move(set));
  }

  // One row for each stated quantity, one column for each given symbol; a pair whose dimensions
  // differ, or whose kind is unknown, stays at 0.
  ScoreMatrix matrix(a.stated.size(), std::vector<float>(given.size(), 0.0f));
  if (!a.stated.empty() && !given.empty() && !model.kinds.empty()) {
    for (size_t i = 0; i < a.stated.size(); ++i) {
      size_t fitting = 0;
      for (const model::RelationSymbol* s : given) {
        const units::Dims* d = kind_dims(model, s->kind);
        if (d != nullptr && *d == a.stated[i].dim) ++fitting;
      }
      for (size_t j = 0; j < given.size(); ++j) {
        const units::Dims* d = kind_dims(model, given[j]->kind);
        if (d == nullptr || *d != a.stated[i].dim) continue;
        // When just one symbol has the right dimensions, the match gains 1, so a label score of
        // 0.5 becomes 1.5. With two or more fitting, only the nearby words tell them apart.
        matrix[i][j] = label_score(a.stated[i].nearby, label_sets[j], index.word_weights) + (fitting == 1 ? 1.0f : 0.0f);
      }
    }
  }
  const Assignment assigned = assign_best(matrix, 1.25f);
  if (!assigned.rows_left.empty()) return std::nullopt;

  std::unordered_map<std::string, std::string> values;
  for (const auto& [i, j] : assigned.pairs) values[given[j]->name] = a.stated[i].text;
  for (const json::Value& e : list_table(model, "implied")) {
    if (!e.is_object()) continue;
    const json::Value* phrase = e.find("phrase");
    if (phrase == nullptr || !phrase->is_string() || !occurs(a.question_words, phrase->text())) continue;
    const std::string kind = text_or_empty(e.find("kind"));
    const json::Value* role_v = e.find("role");
    const std::string role = role_v != nullptr && role_v->is_string() ? role_v->text() : std::string("plain");
    for (const model::RelationSymbol* s : given) {
      // A stated value wins over an implied one. Each entry fills the first symbol still free and
      // stops there, so two entries of one kind and role fill two symbols in turn.
      if (s->kind != kind || s->role != role || values.count(s->name) != 0) continue;
      const json::Value* value = e.find("value");
      const std::optional<double> x = value != nullptr && value->is_number() ? value->to_double() : std::nullopt;
      values[s->name] = num::float_repr(x ? *x : std::nan("")) + " " + text_or_empty(e.find("unit"));
      break;
    }
  }
  for (const model::RelationSymbol* s : given) {
    if (values.count(s->name) != 0) continue;
    // A symbol without a value is still needed if it has no default, or if the situation holds one
    // of the tags that rule its default out.
    bool needed = !s->default_;
    if (s->default_) {
      for (const std::string& tag : s->default_->unless) needed = needed || a.situation.count(tag) != 0;
    }
    if (needed) r.needs.push_back(s->name);
  }
  // Walks the relation's symbols rather than the map, whose order is unspecified, so the inputs
  // come out in the relation's own order.
  for (const model::RelationSymbol& s : relation.symbols) {
    auto v = values.find(s.name);
    if (v != values.end()) r.inputs.emplace_back(s.name, engine::EngineValue{v->second});
  }
  r.doubt.insert(r.doubt.end(), a.notes.begin(), a.notes.end());
  // An asked word beyond the label is accepted when it occurs in the target's description, kind or
  // role, or is a list noun; only the first that fails is reported, so a reading gets at most one
  // such doubt.
  if (!a.extra_asked.empty()) {
    WordSet own = words_of(target.desc);
    for (const std::string* part : {&target.kind, &target.role}) {
      for (const std::string& piece : symbol_pieces(*part)) own.insert(piece);
    }
    for (const std::string& w : a.extra_asked) {
      if (own.count(w) != 0 || is_list_noun(w)) continue;
      r.doubt.push_back("the asked '" + written_form(w, a.asked_words) + "' is not part of " + target.desc);
      break;
    }
  }
  return r;
}

std::pair<std::vector<Reading>, std::vector<std::string>> read_terms(const model::Model& model,
                                                                    const ReaderIndex& index, const Tokens& tokens,
                                                                    const std::vector<ScoredEntry>& candidates) {
  TermsAnalysis a = analyse_terms(model, tokens);
  std::vector<Reading> readings;
  if (a.asked) {
    for (size_t i = 0; i < candidates.size() && i < kMaxRelationCandidates; ++i) {
      const std::string& key = index.entries[candidates[i].entry].key;
      // Candidates may be entries other than relations; those are skipped. Readings keep the order
      // of the candidates.
      const auto rel = std::find_if(model.relations.begin(), model.relations.end(),
                                    [&](const model::Relation& x) { return x.key == key; });
      if (rel == model.relations.end()) continue;
      if (std::optional<Reading> r = read_relation(model, *rel, a, index, candidates[i].score)) {
        readings.push_back(std::move(*r));
      }
    }
  } else {
    // Added only when no relation is tried, so it reaches the caller through the returned notes
    // and never appears among a reading's doubts.
    a.notes.push_back("the asked quantity is not named");
  }
  // The notes can be moved out only now, because every read_relation call above copies them.
  return {std::move(readings), std::move(a.notes)};
}

}  // namespace ask
