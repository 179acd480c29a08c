// The reader index: what the capability search and the question reader know
// of a model, built once from the model record. One entry per relation and
// per procedure with weighted sets of normalised words, the weight of every
// word across the model, the sorted vocabulary, the documented forms, the
// words of each entry's name, the input symbol names and the input
// signatures. Scoring against it is the search's; the cache that shares it
// is below.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/cues.h"
#include "ask/vocabulary.h"
#include "ask/forms.h"
#include "ask/layout.h"
#include "ask/rank.h"
#include "ask/turns.h"
#include "ask/number_words.h"
#include "ask/value_words.h"
#include "units/units.h"

namespace model {
struct Model;
struct InputSpec;
struct Procedure;
}  // namespace model

namespace ask {

struct WordField {
  float weight = 0.0f;
  std::unordered_set<std::string> words;
};

struct IndexEntry {
  std::string key;
  std::string name;
  std::string topic;
  std::vector<WordField> fields;
  std::vector<std::string> snippets;
  std::string summary;
  std::string_view kind;  // "procedure" or "formula"
};

struct TitleWords {
  std::vector<std::string> words;  // distinct words of the name, sorted
  float weight = 0.0f;             // the sum of their word weights
};

// The words that name each input and output of a procedure (see
// ReadingState::input_words), in declared order.
struct QuantityLabels {
  std::vector<WordSet> inputs;
  std::vector<WordSet> outputs;
  // The words that name one of the results on their own (names_alone):
  // "load" of "front axle load", not "road" of "road displacement".
  WordSet result_names;
  // Each value with its unit that the capability's assumptions state
  // ("headlight height 0.6 m"), in SI, with the words of its assumption.
  struct Assumed {
    double si;
    units::Dims dim;
    WordSet words;
  };
  std::vector<Assumed> assumed;
};

// (type, kind) per input, sorted.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// One index word's best field weight in one entry.
struct Posting {
  uint32_t entry;
  float field_weight;
};

struct ReaderIndex {
  std::vector<IndexEntry> entries;
  std::vector<std::string> vocabulary;  // the words of word_weights, in byte order
  std::vector<QuestionForm> forms;
  std::vector<TitleWords> title_words;  // one per entry
  std::unordered_map<std::string, float> word_weights;
  std::unordered_set<std::string> symbols;
  std::map<InputSignature, std::vector<std::string>> signatures;
  Vocabulary field_words;  // the words of the field, from the reader data
  Cues cues;               // named models, directions of motion, stated options
  ValueWords value_words;  // values the words of a question give, from the reader data
  NumberWords number_words;  // numbers written in words, from the reader data
  LayoutWords layout;        // unit abbreviations and headers of pasted tables, from the reader data
  TurnWords turns;           // speakers' labels and fillers of pasted conversations, from the reader data
  Ranker ranker;           // the capabilities ranked for a question, learned from text
  std::unordered_map<std::string, QuantityLabels> quantity_labels;  // by procedure key
  std::vector<units::Dims> taken_dims;  // the dimensions the model's inputs take, each once
  // The model's words as written, for the slips of typing (written_words).
  std::vector<std::string> written;

  // Derived at build time so that a search does no text work per entry:
  // per vocabulary word its weight, its length in characters and the entries that hold it; per entry
  // the vocabulary words of each snippet and its name and key in lower case.
  std::vector<float> vocabulary_weights;
  std::vector<uint16_t> vocabulary_chars;
  std::vector<std::vector<Posting>> postings;
  std::vector<std::vector<std::vector<uint32_t>>> snippet_words;  // vocabulary positions
  std::vector<std::string> lower_names;
  std::vector<std::string> lower_keys;

  // A word's weight; 0 for a word of no entry.
  float word_weight(std::string_view word) const;
  // A word's position in the vocabulary, or -1.
  int64_t vocabulary_position(std::string_view word) const;
};

ReaderIndex build_index(const model::Model& model);

// Appends a field whose words are those of every text.
void add_field(std::vector<WordField>& fields, float weight, const std::vector<std::string>& texts);

// The inputs' (type, kind) pairs, only the required ones when `required`.
InputSignature input_signature(const std::vector<model::InputSpec>& inputs, bool required);

// A word that names a result of some capability other than `key`: only
// such a word, asked for, is evidence that a question asks for another
// result ("road" of "how much road does it take" is none).
bool names_a_result_elsewhere(const ReaderIndex& index, const std::string& key, const std::string& word);

// Whether `word` names a single-valued input of `procedure` and no result
// of it, and the result of one or two other capabilities: asked for, it
// asks what another computes from what this one takes ("cycle" of the green
// splits, which take the cycle Webster's optimum gives). A word that many
// results share ("distance") points at none of them, and the noun of a list
// of data ("times") is what the data are.
bool names_a_given_computed_elsewhere(const ReaderIndex& index, const model::Procedure& procedure,
                                      const std::string& word);

// --- the index cache -------------------------------------------------------------

// SipHash-1-3 (keys 0) over the model's name, version, form count, relation
// keys, each procedure's key, name, template and input counts, and a digest
// of its corpus: the number of questions and each one's key and text by
// their lengths and first, middle and last eight bytes.
uint64_t model_fingerprint(const model::Model& model);
uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

// The shared index of a model: built once per distinct model and content,
// outside the cache's lock, and shared by every caller; threads that ask at
// once wait for one build. At most 64 indexes are kept, the oldest dropped
// first.
std::shared_ptr<const ReaderIndex> reader_index(const model::Model& model);

// How many indexes this process has built (for tests and diagnostics).
uint64_t index_builds();

}  // namespace ask
