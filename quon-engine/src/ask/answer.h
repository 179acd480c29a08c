// Ranking readings and answering with them: the reader's order of readings,
// the rival test between complete readings, display names and the list of
// alternatives, and the reader's JSON answer (a refusal, or a reading that a
// complete reading solves at once). Which answer a question gets is the
// entry's (entry.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reading.h"
#include "json/json.h"

namespace model {
struct Model;
struct Procedure;
}  // namespace model

namespace ask {

struct ScoredEntry;
struct ReaderIndex;

// The reader's JSON answer: an object whose members keep their order.
using ReaderAnswer = json::Value;

// Score descending, then key ascending by bytes; stable.
void sort_readings(std::vector<Reading>& readings);

// The rivals of the top complete reading among the other complete ones, in
// order: within a factor of 1.2 of its score, or of 2 when both ask for the
// same result (by symbol or by the head words of its meaning).
class RivalSearch {
 public:
  RivalSearch(const model::Model& model, const Reading& top, std::vector<const Reading*> rest)
      : model_(model), top_(top), rest_(std::move(rest)) {}
  const Reading* next();

 private:
  const model::Model& model_;
  const Reading& top_;
  std::vector<const Reading*> rest_;
  size_t pos_ = 0;
};

// The normal forms of the head words of the asked result's meaning, or
// nothing when the reading has no target of a procedure's output.
std::optional<std::vector<std::string>> target_words(const std::vector<model::Procedure>& procedures,
                                                     const Reading& reading);

// (display name, "formula" or "procedure"); ("", "") for an unknown key.
std::pair<std::string, std::string> capability_name(const model::Model& model, std::string_view key);

// [{"capability": key, "name": display name}, ...] in the given order.
json::Value alternatives(const model::Model& model, const std::vector<std::string>& keys);

// The keys of the first `n` candidates' index entries.
std::vector<std::string> candidate_keys(const std::vector<ScoredEntry>& candidates, const ReaderIndex& index,
                                        size_t n);

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
ReaderAnswer failure(std::string_view outcome, std::string message);

// The answer of a reading; `kind` is "reader" or "form". A complete reading
// is solved at once and its solve response kept under "answer"; an
// incomplete one says what it needs.
ReaderAnswer solved_answer(const model::Model& model, const Reading& reading, std::string_view kind,
                           json::Value alternatives);

// Sets a member in place, or appends it when absent.
void set_member(json::Value& object, std::string_view key, json::Value value);
void remove_member(json::Value& object, std::string_view key);

}  // namespace ask
