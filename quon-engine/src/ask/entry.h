// The question reader's entry: a question in words answered with the
// reader's JSON answer (answer.h). It tries the model's documented
// question forms, then reads the question against the capabilities that the
// search's scoring proposes, ranks the readings and decides between an
// answer, a choice between rival readings and a refusal. The entry bound to
// the built-in model is the model library's (lib/entries.h).
#pragma once

#include <string_view>
#include <vector>

#include "ask/answer.h"

namespace model {
struct Model;
}

namespace ask {

struct ReaderIndex;

inline constexpr size_t kMaxQuestionChars = 2000;

// Never fails: every refusal is an answer. The question is read as given
// (callers trim it). Prints the first readings to standard error when
// QUON_ASK_DEBUG is "1".
ReaderAnswer ask(const model::Model& model, std::string_view question);
// The same with the model's index given, for a caller that holds the index
// of a model that never changes: the question then skips the cache, whose
// look-up fingerprints the model (its corpus included) every time.
ReaderAnswer ask(const model::Model& model, const ReaderIndex& index, std::string_view question);

// Keeps, in order, the readings of the model's relations.
void keep_formula_readings(std::vector<Reading>& readings, const model::Model& model);

// One line of the debug print of a reading.
std::string debug_line(const Reading& reading, const Tokens& tokens);

}  // namespace ask
