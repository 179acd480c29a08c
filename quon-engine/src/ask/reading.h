// One reading of a question against one capability: which stated value goes
// to which input, what is missing, what the reader doubts and which result
// is asked for, with the word sets the reading compares. Ranking readings
// against each other and answering with them are ask_answer's and
// ask_entry's.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/match.h"
#include "ask/tokens.h"
#include "engine/value.h"

namespace model {
struct Model;
struct Procedure;
struct InputSpec;
}  // namespace model

namespace ask {

// A reading's note when the asking words name none of its capability's
// results: the primary may still answer (entry.cpp decides).
inline constexpr std::string_view kNoResultNote = "the question does not name a result this capability gives";
// The end of the note on a reading asked for one of its own inputs.
inline constexpr std::string_view kTakesAskedNote = ", which this capability takes and does not give";

struct ReaderIndex;
struct IndexEntry;
struct QuantityLabels;
struct CapabilityWords;
struct QuantityWords;

struct Reading {
  std::string key;
  engine::NamedInputs inputs;      // in the capability's declared order
  std::vector<std::string> needs;  // required inputs without a value
  std::vector<std::string> doubt;  // notes, in the order raised
  std::optional<std::string> target;
  // The target is the capability's own first result because the question's
  // words named none of its results apart.
  bool target_default = false;
  // The asking clause names a result that a capability with the same
  // inputs gives and this one does not: its first result is then no
  // answer to the question.
  bool asks_sibling_result = false;
  // The capabilities with the same inputs that nothing the question says
  // tells apart from this one: the rank alone chooses between them.
  std::vector<std::string> untold;
  size_t unread = 0;  // stated values given to no input
  // Numbers passed over as labels ("finding 3.1"): no value to place, yet no
  // evidence for the reading either, so its fit counts them as strays.
  size_t labels = 0;
  size_t stated = 0;  // stated values the question writes (named, lists and numbers)
  // Values that the question's words give or sign rather than a number
  // alone ("from rest", "a 3 % downgrade"), each with how it was read:
  // (input symbol, note).
  std::vector<std::pair<std::string, std::string>> said;
  // The stated values fit the capability poorly (see fit_phase): they are
  // no evidence that the question is of this capability.
  bool poor_fit = false;
  // A word the model knows by which the question asks for a result that
  // this capability does not give, when it names none that it does; and
  // whether such a word names a result another capability gives.
  std::string asks_other;
  bool asks_another_result = false;
  // It asks for a result only in words the model does not know ("lift"):
  // what no capability gives, unless a rank says otherwise.
  bool asks_unknown = false;
  // It asks in so many words ("what is", "find", a clause that ends in "?"),
  // not in a heading or a statement.
  bool asks_explicitly = false;
  // The question denies something the capability takes ("no reaction
  // time"): such a reading goes after the others.
  bool denied = false;
  // The question calls the capability by one of its names, or writes data
  // that filled a list input only it takes.
  bool called = false;
  // Token positions of the stated values read as no input (a result the
  // question already has, a value to compare with), and of those given to
  // an input.
  std::vector<size_t> set_aside;
  // Token positions of measures read as the story's ("the ramp is 180 m
  // long" of an acceleration time): a reading that gives one to an input
  // reads the question better.
  std::vector<size_t> context;
  // Token positions of amounts of money left as the story's where no input
  // is priced ("a budget of $2m"), and whether an input of the capability
  // is priced: where a capability that prices an input could not read them,
  // they had a role after all.
  std::vector<size_t> money;
  bool prices = false;
  std::vector<size_t> taken;
  std::vector<size_t> unplaced;  // those given to no input, for the debug print
  // The question's words that ranked the capability, strongest first.
  std::vector<std::string> chosen_by;
  float score = 0.0f;
  float own_score = 0.0f;

  bool complete() const { return needs.empty() && doubt.empty() && unread == 0; }
  // The stated values given to an input.
  size_t placed() const { return stated > unread + labels ? stated - unread - labels : 0; }
};

// The note of a reading against which the question says a word that calls
// a sibling capability holds this: "the question says 'w', which tells
// <sibling> from this capability".
inline constexpr std::string_view kTellsSiblingNote = "which tells";

// The words of a quantity's meaning and the normal forms of the pieces of
// its symbol cut at "_" ("v_max" gives "v" and "max"); for inputs and
// outputs alike.
WordSet label_words(std::string_view meaning, std::string_view symbol);
WordSet input_label_words(const model::InputSpec& input);
// The words that name each input and output of `procedure`: those of its
// meaning and symbol, its whole symbol as written ("c_d"), and the field's
// words and symbols for it (`vocabulary`, optional).
QuantityLabels quantity_labels(const model::Procedure& procedure, const CapabilityWords* vocabulary);
// The words that name a quantity on their own: the last word of the head of
// its meaning and the words people use for it alone (QuantityWords::alone).
WordSet names_alone(std::string_view meaning, const QuantityWords* words);
// The words of a text of more than two characters, without "-", that are no
// list nouns.
WordSet distinctive_words(std::string_view text);
// Adds the normal form of `word` unless it is a stop word or a list noun.
void add_asked_word(WordSet& set, std::string_view word);
// The word cut at every "-", empty pieces kept, each in normal form.
std::vector<std::string> hyphen_pieces_normal(std::string_view word);
// The first hyphen piece of the words, in order, of more than two
// characters, no stop word or list noun, that `set` lacks.
std::optional<std::string> missing_piece(const std::vector<std::string>& words, const WordSet& set);
// The same with the words of several sets said.
std::optional<std::string> missing_piece(const std::vector<std::string>& words,
                                         std::initializer_list<const WordSet*> sets);
// Whether a word field of the entry at `position` holds `word`.
bool entry_has_word(const std::vector<IndexEntry>& entries, size_t position, std::string_view word);

// The question (all its tokens) read against one capability of `model`.
// Never fails: what it cannot read becomes a need, an unplaced value or a
// note; how well its stated values fit is `poor_fit`. Words the model does
// not know never count against a reading.
Reading read_candidate(const ReaderIndex& index, const model::Model& model, const model::Procedure& procedure,
                       const Tokens& tokens);
// The same with what the question says read once for all its candidates
// (read_question_facts).
struct QuestionFacts;
Reading read_candidate(const ReaderIndex& index, const model::Model& model, const model::Procedure& procedure,
                       const Tokens& tokens, const QuestionFacts& facts);

}  // namespace ask
