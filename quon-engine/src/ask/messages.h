// Messages as dispatchers and radio or teleprinter operators write them, in
// capitals with their own marks between sentences: "...DECEL 3.4MS2 STOP REQ
// STOPPING DIST", "REQ BRAKING DIST // MSG 0412", "RXN 1.5S -- CALC", "W/
// RXN", "W/O GRD", "ARR 300VPH SVC 400VPH". The words of such messages are
// read as any others (the word forms say "DIST" is a distance); this pass
// reads their marks and the shorthands only a question writes.
#pragma once

#include <string>
#include <vector>

#include "ask/tokens.h"

namespace ask {

// The words of messages in capitals, in force like the word forms:
// `breaks`, words that end a sentence where written in capitals ("STOP");
// `kept_after`, the words after which such a word keeps its meaning ("TO
// STOP", "FULL STOP"), and `kept_before`, those before which it does ("STOP
// DIST", "STOP LINE"); `shorthand`, the short forms read as the words they
// stand for in the question only ("svc", "w/", "w/o"), where a word form
// would reach the texts the ranking learns from. Lower case.
struct MessageWords {
  std::vector<std::string> breaks, kept_after, kept_before;
  std::vector<std::pair<std::string, std::string>> shorthand;
};
void add_message_words(const MessageWords& words);

// The marks of a message read in place: a sentence's end written as a
// word in capitals, as "//" or as a spaced "--" is a full stop; a
// shorthand is the word it stands for, one token written as it was.
void read_message_marks(Tokens& tokens);

}  // namespace ask
