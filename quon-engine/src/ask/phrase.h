// The phrase reader: the words that name a quantity in a run of tokens (what
// a question asks for, an output's meaning, a capability's name). It finds
// the words; what they name is decided by its callers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ask/tokens.h"

namespace ask {

struct Phrase {
  std::vector<std::string> head;       // at most 8 words
  std::vector<std::string> qualifier;  // at most 6 words, after "of" or a like word
};

// Reads tokens[start, end) (end cut to the token count). Leading filler words
// are skipped; the head ends at a word that ends a phrase. Words come as
// read (lower case, apostrophes removed), not in normal form.
Phrase read_phrase(const Tokens& tokens, size_t start, size_t end);

// Whether the words from `from` (to `end` or the clause's end) run straight
// into a value and so name it ("SLOW VEH 70KMH", "flow = 1800", "arrivals:
// 300") rather than ask: a value after a word that opens a value's phrase
// ("the offsets at 60 m") conditions what is asked, and a comma or the
// clause's end before any value leaves the words asking.
bool opens_data(const Tokens& tokens, size_t from, size_t end);

}  // namespace ask
