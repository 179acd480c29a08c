// Building the reader index from a model record.
#include "ask/index.h"

#include <algorithm>
#include <cmath>

#include "ask/reading.h"
#include "ask/reading_state.h"
#include "ask/spelling.h"
#include "ask/words.h"
#include "model/record.h"
#include "text/unicode.h"

namespace ask {
namespace {

// Turns a key such as heat_transfer into "heat transfer", so that its parts can be read as
// separate words.
std::string spaced(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// Appends the lists in argument order and keeps duplicates.
template <typename... Lists>
std::vector<std::string> joined(const Lists&... lists) {
  std::vector<std::string> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

// The field weights grade where a word occurs, from 4.0 for the name down to 0.7 for the
// assumptions. build_index keeps the highest one per word, so a word in both the name and an
// example counts as 4.0.
IndexEntry relation_entry(const model::Relation& r) {
  IndexEntry e{r.key, r.name, r.family.empty() ? "formulas" : spaced(r.family), {}, {}, r.equation, "formula"};
  std::vector<std::string> symbols;
  for (const model::RelationSymbol& s : r.symbols) symbols.push_back(s.desc + " " + spaced(s.kind));
  add_field(e.fields, 4.0f, {r.name});
  add_field(e.fields, 3.5f, {spaced(r.key)});
  // Takes the family itself, so the label "formulas" that replaces an empty one adds no words to
  // search by.
  add_field(e.fields, 2.0f, {spaced(r.family)});
  add_field(e.fields, 1.5f, symbols);
  add_field(e.fields, 1.0f, r.examples);
  add_field(e.fields, 0.7f, r.assumptions);
  e.snippets = joined(r.examples, std::vector<std::string>{r.equation});
  return e;
}

// The words of a quantity's vocabulary as one text each, so that a field
// holds them as it holds a meaning.
std::vector<std::string> quantity_texts(const CapabilityWords* c) {
  std::vector<std::string> out;
  // A procedure without vocabulary of its own simply contributes no texts.
  if (c == nullptr) return out;
  for (const std::vector<QuantityWords>* list : {&c->inputs, &c->outputs}) {
    for (const QuantityWords& q : *list) {
      for (const std::string& w : q.words) out.push_back(w);
    }
  }
  return out;
}

// Name, key and topic weigh the same as a relation's name, key and family, which keeps both sorts
// of entry on one scale. The vocabulary may be null.
IndexEntry procedure_entry(const model::Procedure& p, const CapabilityWords* vocabulary) {
  IndexEntry e{p.key, p.name, p.topic.empty() ? "other" : spaced(p.topic), {}, {}, p.method, "procedure"};
  std::vector<std::string> meanings;
  for (const model::InputSpec& in : p.inputs) meanings.push_back(in.meaning);
  for (const model::OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
  add_field(e.fields, 4.0f, {p.name});
  add_field(e.fields, 3.5f, {spaced(p.key)});
  // The names engineers call the capability by weigh as its keywords; the
  // words they use for its quantities as the quantities' meanings.
  add_field(e.fields, 3.0f, vocabulary != nullptr ? joined(p.keywords, vocabulary->name_texts) : p.keywords);
  add_field(e.fields, 2.0f, {spaced(p.topic)});
  add_field(e.fields, 1.5f, joined(meanings, quantity_texts(vocabulary)));
  add_field(e.fields, 1.0f, joined(p.templates, p.questions));
  add_field(e.fields, 0.7f, {p.method});
  e.snippets = joined(p.templates, p.questions, std::vector<std::string>{p.method});
  return e;
}

std::vector<std::string> distinct_sorted(std::vector<std::string> words) {
  // std::unique removes only adjacent repeats, so the sort has to come first.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace

// Pools the words of all the texts into one field. The field is added even when it has no words,
// so the fields of an entry keep their positions.
void add_field(std::vector<WordField>& fields, float weight, const std::vector<std::string>& texts) {
  WordField f{weight, {}};
  for (const std::string& t : texts) {
    for (std::string& w : text_words(t)) f.words.insert(std::move(w));
  }
  fields.push_back(std::move(f));
}

// Describes inputs by type and kind alone, and sorting makes their order irrelevant. An empty type
// counts as "number": the types "vector" and "" come out as "number", then "vector", each with its
// own kind.
InputSignature input_signature(const std::vector<model::InputSpec>& inputs, bool required) {
  InputSignature sig;
  for (const model::InputSpec& in : inputs) {
    if (required && !in.required) continue;
    sig.emplace_back(in.type.empty() ? "number" : in.type, in.kind);
  }
  std::stable_sort(sig.begin(), sig.end());
  return sig;
}

// The capability given by key is passed over, so its own result names do not count.
bool names_a_result_elsewhere(const ReaderIndex& index, const std::string& key, const std::string& word) {
  return std::any_of(index.quantity_labels.begin(), index.quantity_labels.end(), [&](const auto& labels) {
    return labels.first != key && labels.second.result_names.contains(word);
  });
}

// True when the word labels a non-list input of this procedure, none of its own outputs, and an
// output of one or two other procedures. It is false for three or more, and for a procedure
// without labels.
bool names_a_given_computed_elsewhere(const ReaderIndex& index, const model::Procedure& procedure,
                                      const std::string& word) {
  constexpr size_t kFewResults = 2;
  const auto own = index.quantity_labels.find(procedure.key);
  if (own == index.quantity_labels.end()) return false;
  auto in_any = [&](const std::vector<WordSet>& sets) {
    return std::any_of(sets.begin(), sets.end(), [&](const WordSet& s) { return s.contains(word); });
  };
  if (in_any(own->second.outputs)) return false;
  bool given = false;
  // Labels and inputs are paired by position; the double bound guards against lists of unequal
  // length.
  for (size_t i = 0; i < procedure.inputs.size() && i < own->second.inputs.size(); ++i) {
    const std::string& type = procedure.inputs[i].type;
    const bool list = one_of(type, {"vector", "matrix", "edges"});
    given = given || (!list && own->second.inputs[i].contains(word));
  }
  if (!given) return false;
  size_t elsewhere = 0;
  for (const auto& [other, labels] : index.quantity_labels) {
    // The count rises only for a procedure that has the word among its outputs, and the third such
    // procedure ends the search.
    if (other != procedure.key && in_any(labels.outputs) && ++elsewhere > kFewResults) return false;
  }
  return elsewhere >= 1;
}

// Reads a table parallel to the vocabulary, so it gives results only after build_index has filled
// both. An unknown word weighs 0.
float ReaderIndex::word_weight(std::string_view word) const {
  const int64_t i = vocabulary_position(word);
  return i < 0 ? 0.0f : vocabulary_weights[static_cast<size_t>(i)];
}

int64_t ReaderIndex::vocabulary_position(std::string_view word) const {
  // This binary search relies on the sorted order that build_index sets up. It finds the first
  // word not less than the one sought, so the test for equality below is still needed.
  const auto it = std::lower_bound(vocabulary.begin(), vocabulary.end(), word,
                                   [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  if (it == vocabulary.end() || std::string_view(*it) != word) return -1;
  return it - vocabulary.begin();
}

// The order of steps matters: field_words is completed before the ranker and the procedure entries
// use it, all entries exist before their words are counted, and the vocabulary is sorted before
// postings refer to positions in it.
ReaderIndex build_index(const model::Model& model) {
  ReaderIndex ix;
  ix.field_words = build_vocabulary(model);
  ix.cues = build_cues(model);
  add_model_names(ix.field_words, ix.cues);
  ix.value_words = build_value_words(model);
  ix.number_words = build_number_words(model);
  ix.layout = build_layout_words(model);
  ix.turns = build_turn_words(model);
  ix.ranker = Ranker(model, ix.field_words);
  ix.written = written_words(model);
  ix.taken_dims = taken_dims(model);
  // An entry's position, relations first and then procedures, is its number in the postings and in
  // the parallel tables below, so entries must not be reordered afterwards.
  for (const model::Relation& r : model.relations) ix.entries.push_back(relation_entry(r));
  for (const model::Procedure& p : model.procedures) {
    ix.entries.push_back(procedure_entry(p, ix.field_words.of(p.key)));
    ix.quantity_labels.emplace(p.key, quantity_labels(p, ix.field_words.of(p.key)));
  }

  // Word weights: how rare a word is across the entries.
  std::unordered_map<std::string, uint32_t> df;
  for (const IndexEntry& e : ix.entries) {
    // Counts a word once per entry, however many of its fields hold it. The views point into those
    // fields, which stay unchanged meanwhile.
    std::unordered_set<std::string_view> held;
    for (const WordField& f : e.fields) held.insert(f.words.begin(), f.words.end());
    for (const std::string_view w : held) ++df[std::string(w)];
  }
  const float n = static_cast<float>(ix.entries.empty() ? 1 : ix.entries.size());
  // Among 100 entries, a word found in one weighs ln(101), about 4.62, and a word found in all
  // weighs ln(2), about 0.69. The added 1 keeps common words above zero.
  for (const auto& [word, count] : df) ix.word_weights[word] = std::log(n / static_cast<float>(count) + 1.0f);
  for (const auto& [word, weight] : ix.word_weights) ix.vocabulary.push_back(word);
  std::sort(ix.vocabulary.begin(), ix.vocabulary.end());

  for (const json::Value& f : model.forms) {
    // Unusable forms are dropped, so a position in ix.forms need not match the one in model.forms.
    if (std::optional<QuestionForm> form = build_form(f, model)) ix.forms.push_back(std::move(*form));
  }
  for (const model::Relation& r : model.relations) {
    // Symbols are stored in lower case, so a lookup must lower its word as well.
    for (const model::RelationSymbol& s : r.symbols) ix.symbols.insert(py::to_lower(s.name));
  }
  for (const model::Procedure& p : model.procedures) {
    for (const model::InputSpec& in : p.inputs) ix.symbols.insert(py::to_lower(in.symbol));
  }
  for (const IndexEntry& e : ix.entries) {
    // A word repeated in the title adds its weight once. Title words also stand in the entry's
    // name field, which is how they come to have a weight.
    TitleWords t{distinct_sorted(text_words(e.name)), 0.0f};
    for (const std::string& w : t.words) {
      const auto it = ix.word_weights.find(w);
      t.weight += it == ix.word_weights.end() ? 0.0f : it->second;
    }
    ix.title_words.push_back(std::move(t));
  }
  for (const model::Procedure& p : model.procedures) {
    // Each procedure is filed under two signatures, one of its required inputs and one of all its
    // inputs.
    ix.signatures[input_signature(p.inputs, true)].push_back(p.key);
    InputSignature all = input_signature(p.inputs, false);
    // The marker goes on after sorting and stays last, so a lookup must build its key the same
    // way. It keeps the two signatures apart even when no input is optional.
    all.emplace_back("*", "all");
    ix.signatures[all].push_back(p.key);
  }

  // The search's derived tables.
  ix.vocabulary_weights.reserve(ix.vocabulary.size());
  for (const std::string& w : ix.vocabulary) {
    ix.vocabulary_weights.push_back(ix.word_weights.at(w));
    // The length is capped at 65535, since a larger one would wrap around in 16 bits.
    ix.vocabulary_chars.push_back(static_cast<uint16_t>(std::min<size_t>(char_count(w), UINT16_MAX)));
  }
  ix.postings.resize(ix.vocabulary.size());
  for (uint32_t i = 0; i < ix.entries.size(); ++i) {
    const IndexEntry& e = ix.entries[i];
    std::unordered_map<std::string_view, float> best;
    for (const WordField& f : e.fields) {
      for (const std::string& w : f.words) {
        // A new word starts at 0 and ends with the highest weight among the fields that hold it.
        float& b = best[w];
        b = std::max(b, f.weight);
      }
    }
    for (const auto& [w, weight] : best) {
      // The vocabulary was built from these same field words, so the position is found and the
      // cast does not meet -1.
      ix.postings[static_cast<size_t>(ix.vocabulary_position(w))].push_back(Posting{i, weight});
    }
    // A snippet word outside the vocabulary is never matched, so it is not kept.
    std::vector<std::vector<uint32_t>> words;
    for (const std::string& s : e.snippets) {
      // A list is added for each snippet, even if it stays empty, so positions here match those in
      // e.snippets. The ids come out ascending because both the words and the vocabulary are
      // sorted.
      std::vector<uint32_t>& ids = words.emplace_back();
      for (const std::string& w : distinct_sorted(text_words(s))) {
        if (const int64_t at = ix.vocabulary_position(w); at >= 0) ids.push_back(static_cast<uint32_t>(at));
      }
    }
    ix.snippet_words.push_back(std::move(words));
    ix.lower_names.push_back(py::to_lower(e.name));
    ix.lower_keys.push_back(py::to_lower(e.key));
  }
  for (std::vector<Posting>& p : ix.postings) {
    // Each word's postings are in ascending order of entry, with one posting per entry.
    std::sort(p.begin(), p.end(), [](const Posting& a, const Posting& b) { return a.entry < b.entry; });
  }
  return ix;
}

}  // namespace ask
