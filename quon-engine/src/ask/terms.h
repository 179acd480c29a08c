// Reading a question against the model's relations: the analysis of the
// question with the model's reader vocabulary (wordings it does not read,
// the situation, the stated quantities with their dimensions, the asked
// quantity) and the reading of that analysis against each candidate
// relation. Readings of procedures are reading.h's; ranking and
// answering are ask_entry's.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/match.h"
#include "ask/reading.h"
#include "ask/tokens.h"
#include "units/units.h"

namespace model {
struct Model;
struct Relation;
}  // namespace model

namespace ask {

struct ReaderIndex;
struct ScoredEntry;

// One value the question states.
struct StatedQuantity {
  std::string text;  // "3.4 m/s^2", or the number alone
  std::vector<WeightedWord> nearby;
  units::Dims dim{};  // all zero without a unit
};

// The kind and role the asked words name, with the words of its phrase.
struct AskedLabel {
  std::string kind;
  std::string role;
  std::vector<std::string> words;
};

// What the question says, read once for all relations.
struct TermsAnalysis {
  std::vector<std::string> question_words;
  std::vector<std::string> notes;
  std::unordered_set<std::string> situation;
  std::vector<StatedQuantity> stated;
  std::vector<std::string> asked_words;
  WordSet asked_set;
  std::optional<AskedLabel> asked;
  std::vector<std::string> extra_asked;  // sorted by bytes
};

TermsAnalysis analyse_terms(const model::Model& model, const Tokens& tokens);

// The question read against one relation; nothing when it does not read.
std::optional<Reading> read_relation(const model::Model& model, const model::Relation& relation,
                                     const TermsAnalysis& analysis, const ReaderIndex& index, float score);

// The readings of the candidate relations (at most the first 40 candidates)
// and the notes of the analysis.
std::pair<std::vector<Reading>, std::vector<std::string>> read_terms(const model::Model& model,
                                                                    const ReaderIndex& index, const Tokens& tokens,
                                                                    const std::vector<ScoredEntry>& candidates);

}  // namespace ask
