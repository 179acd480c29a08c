// Words that deny what follows them ("no reaction time", "without sliding",
// "ignoring the grade"). A denial is read when the reader can place what it
// governs: a phrase of the reader data that holds it ("no super", "nobody
// waits"), a quantity or a name of the capability, the limit the capability
// computes ("without sliding"), or words of the model that the capability
// does not take ("no reaction time" of a braking distance). One it cannot
// place leaves the reading in doubt, as do the words that turn a question
// around ("rather", "instead") where they stand before a value or a word of
// the reading's role.
#pragma once

namespace ask {

struct ReadingState;

// Runs after the values and the asked result are read: the words a denial
// governs are marked as read, so that they count neither for nor against
// the capability; a denial that goes against the reading, or that is not
// read, gives a note.
void read_negations(ReadingState& s);

}  // namespace ask
