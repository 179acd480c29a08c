// Words as people type them, mended before anything else reads the
// question: slips of typing ("fricton", "capcity"), read as the word of the
// model they miss by one letter, and counts of servers in words ("three
// booths").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/tokens.h"

namespace model {
struct Model;
}

namespace ask {

struct ReaderIndex;

// The words the model writes (its capabilities' names, keywords and
// quantities, and its field's vocabulary), in lower case, six characters or
// more, sorted, each once.
std::vector<std::string> written_words(const model::Model& model);

// A word of six letters or more that the model does not know, one slip
// (a letter added, dropped or changed, or two neighbours swapped) from
// words of the model that all share one normal form, is read as the first
// of them; its text as written stays for the notes.
void correct_slips(Tokens& tokens, const ReaderIndex& index);

// The count a word says, from "two" to "twelve" (`lower` in lower case), as
// the index's numbers in words give it.
std::optional<int> count_in_words(const ReaderIndex& index, std::string_view lower);

// A count from two to twelve written in words right before a noun of
// servers ("three booths", "two pumps") becomes the number it says.
void read_counts_in_words(Tokens& tokens, const ReaderIndex& index);

}  // namespace ask
