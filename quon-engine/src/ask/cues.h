// What a question says that settles a capability or a choice outright,
// whatever its other words overlap with: the model it names ("M/M/1",
// "Greenshields", "nested logit"), the direction of the motion it speaks of
// (pulling away is never braking) or of a queue's service, and the options it states ("FWD",
// "one-way", "Siegloch"). The spellings are the model's reader data
// ("models", "contrasts", "choices" of its terms). A reading that goes against
// a cue is never solved: it carries a note saying what the question said.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "engine/value.h"

namespace model {
struct Model;
}

namespace ask {

// A spelling compared without case, spaces, hyphens or apostrophes, and only
// at word boundaries of the question ("Erlang B" is not in "Erlang blocking").
struct Spelling {
  std::string compact;
};

struct NamedModel {
  std::string name;               // as the data writes it, for notes
  std::vector<Spelling> spellings;
  std::vector<std::string> keys;  // the capabilities that use it
};

// One sense of a contrast (speeding up against slowing down, a constant
// service against a random one): its phrases (words in normal form, in
// order) and the capabilities that are about it.
struct Sense {
  std::string name;  // "speeding up", "a constant service time"
  std::vector<std::vector<std::string>> phrases;
  std::vector<std::string> keys;
};

struct Contrast {
  std::vector<Sense> senses;
  std::vector<std::vector<std::string>> settled;  // phrases that speak of no sense ("from a stop")
  // The senses are the two ways of one calculation (the simplified curve
  // formula against the full one): a sense the question denies ("not the
  // simplified one", "the ef term neglected") is the other sense said.
  bool either = false;
};

struct ChoiceOption {
  engine::EngineValue value;
  std::string label;  // as a note names it
  std::vector<Spelling> spellings;
};

// The words for the options of one choice input (by symbol), and the words
// that show the question speaks of that choice at all ("drive", "driven").
struct ChoiceWords {
  std::string what;  // what the choice is, for notes ("driven axles")
  std::vector<ChoiceOption> options;
  std::vector<Spelling> cues;
  std::vector<std::string> keys;  // empty: every capability with the input
};

struct Cues {
  std::vector<NamedModel> models;
  std::vector<Contrast> contrasts;
  std::unordered_map<std::string, ChoiceWords> choices;
};

Cues build_cues(const model::Model& model);

struct Vocabulary;
// A model's name is a name of each capability that uses it ("Harders" of
// the gap acceptance capacity), as the vocabulary's own names are.
void add_model_names(Vocabulary& vocabulary, const Cues& cues);

// The question as one lower-case text, tokens joined as they were spaced,
// with the token each character comes from.
struct QuestionText {
  std::string text;
  std::vector<size_t> token;  // one per byte of `text`; a joining space takes the token after it
  std::string squeezed;       // `text` without the characters that join the pieces of a name
  std::vector<size_t> at;     // each squeezed byte's place in `text`
};
QuestionText question_text(const Tokens& tokens);

// The tokens [first, last] of the first place where the spelling stands
// whole in the question, if any.
std::optional<std::pair<size_t, size_t>> spelled_at(const QuestionText& q, const Spelling& spelling);
inline bool spelled(const QuestionText& q, const Spelling& spelling) { return spelled_at(q, spelling).has_value(); }

struct NamedIn {
  std::vector<std::string> names;  // the models named, most specific only
  std::vector<std::string> keys;   // every capability that uses one of them
  // Models named only to be set aside ("rather than M/M/1", "compare with
  // the Greenshields fit"): not the one asked.
  std::vector<std::string> aside_names;
  std::vector<std::string> aside_keys;
};

// The models the question names. A name written inside a longer one
// ("logit" in "nested logit") counts only as the longer one. With the
// field's words, a name the question sets aside counts as set aside.
NamedIn named_models(const Cues& cues, const QuestionText& text, const Tokens* tokens = nullptr,
                     const Vocabulary* field = nullptr);

// (contrast, sense) for each contrast of which the question speaks of one
// sense only. With the field's denial words, a sense of a contrast of two
// ways that the question denies counts as the other way said.
using SensesSaid = std::vector<std::pair<size_t, size_t>>;
SensesSaid senses_said(const Cues& cues, const Tokens& tokens, const Vocabulary* field = nullptr);

// A way of a calculation the question denies: the token of the denial
// word and the first and last tokens of the phrase it denies.
struct WayDenied {
  size_t denial;
  size_t first;
  size_t last;
};
std::vector<WayDenied> ways_denied(const Cues& cues, const Tokens& tokens, const Vocabulary& field);

// A note when the reading of `key` goes against what the question says:
// it names another model, or speaks only of the opposite sense of a
// contrast (a named model stands against the senses, but for the senses
// that tell its own capabilities apart: "quarter car" names both ways of a
// quarter car); empty otherwise.
std::string cue_conflict(const Cues& cues, const NamedIn& named, const SensesSaid& said, std::string_view key);

}  // namespace ask
