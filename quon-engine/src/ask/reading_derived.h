// The values of a reading that the question's words give or change rather
// than its numbers alone: values said in words ("from rest", "on a level
// road"), a rate given by the time one server takes ("each car stays 2 h
// on average"), and the sign the words beside a grade give it ("down a 3 %
// grade", "an upgrade of 2 %"). Internal to the reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ask/reading_state.h"

namespace ask {

// The one numeric input of the capability that `q` names, leaving out
// `besides`, or nothing when none or several do (the grades before and after
// a vertical curve).
const model::InputSpec* only_input(const ReadingState& s, const QuantityPhrase& q,
                                   const model::InputSpec* besides = nullptr);

// Inputs that the question gives in words only: the one open input each
// rule of the reader data is for takes the rule's value when the question
// says one of its phrases. Runs before the numbers are placed, so that a
// number goes to the inputs still open ("from rest to 100 km/h").
void read_said_values(ReadingState& s);

// Two open inputs of one kind told apart by roles (the leader's and the
// follower's deceleration; the passing vehicle's speed and the speed
// difference to the passed one): when the question writes two values of
// that kind, each goes to the input its role names, the difference is
// derived from the two speeds, or both stay unplaced with a note when the
// words do not give each its own role. Runs before the numbers are placed
// (reading_roles.cpp).
void read_role_pairs(ReadingState& s);

// Two values of one kind written in one breath after two roles named
// together ("the front and rear stiffnesses are 60 and 70 kN/rad", "front/
// rear 110 kN/rad and 105 kN/rad resp."): the first value is the first
// role's. Runs before the numbers are placed (reading_roles.cpp).
void read_written_pairs(ReadingState& s);

// Values of one kind that describe two things of one setting (a design
// speed beside an 85th-percentile speed): each goes to the one open input
// its side names; a value of a side no input takes, or whose side the words
// leave open, is held for the writer with a note, so that no later phase
// places or drops it (reading_roles.cpp).
void read_rival_values(ReadingState& s);

// A speed written as a change of speed ("slow down by 10 mph", "knock 10
// mph off", "shed 20 km/h"), where no input takes a difference of speeds:
// no speed of the capability, held for the writer with a note.
void hold_speed_changes(ReadingState& s);

// A total written per item ("4 phases with 3 s lost each"): the total is
// the value times the stated count of the items a list input is given for
// ("of each phase"), or the length of that list when no count is stated;
// with no count to go by, the value is placed nowhere, with a note. Runs
// before the numbers are placed (reading_totals.cpp).
void read_totals_per_item(ReadingState& s);

// A whole given in place of one of its parts, as the model's reader data
// lists them ("a 90 s cycle with 40 s of effective green" of a capability
// that takes the effective red and green): the missing part is the whole
// less the parts stated; when the words do not settle which part each value
// is, the whole is placed nowhere, with a note (reading_totals.cpp).
void read_wholes(ReadingState& s);

// The numbers a change of a labelled list gives its items ("the tram
// utility improves to -0.95, the others unchanged"), kept from the single
// inputs before the numbers are placed: read_changed_lists reads them
// (reading_totals.cpp).
void keep_changed_items(ReadingState& s);

// Lists before and after a change written item by item, with no list of
// either: the items that change ("the ferry utility goes from -1.9 to -1.5")
// and the items said to stay ("tram stays at -0.7"), each named by one
// alternative, in the order written. Any other number in those sentences,
// an alternative named twice, or a change whose alternative is unclear, and
// nothing is read (reading_totals.cpp).
void read_scattered_changes(ReadingState& s);

// A list after a change written as the list before with the items that
// change ("bus goes to -0.8, the others unchanged"), as the model's reader
// data pairs such lists: the list before with those items changed, with a
// note. Any other value left unplaced, or no word that the other items
// stay, and nothing is derived. Runs after the numbers are placed
// (reading_totals.cpp).
void read_changed_lists(ReadingState& s);

// A time that no input took, written beside the words of a server's time
// ("stays 2.5 h on average", "each takes 8 s"), gives the one open rate it
// is the reciprocal of; where the capability takes the times themselves as
// a list that may hold one time for all ("each takes 15 s" of a queue
// worked car by car), the time is that one. Runs after the numbers are
// placed.
void read_reciprocal_rates(ReadingState& s);

// A value the question gives for the very result it asks for, as that
// result stands now ("the current cycle is about 3 min", "the amber is too
// short at 3 s", "the current one runs 150 s"): a number with a unit of
// the asked result's kind whose clause marks it as standing or judged and
// names that result (or says "one" or "it" for it), and names no input it
// could be. No input takes it; read_claimed_results shows it as a value to
// compare with, or leaves it unplaced so that the reader asks.
bool result_at_hand(const ReadingState& s, size_t p);

// "the 95 km/h reported", "135 m quoted in the calc", "36.4 m (A1)", "the
// 160 m curve shown on the section", "a wait of 14 s per bus looks
// generous", "in 6 s, which seems brisk": the claim word, or the writer's
// doubt of the figure, a few words after the number at `p` and its unit
// `u`, in its clause.
bool claim_after(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u);

// A number with a unit of one of the capability's results and of none of
// its inputs still without a value, written after a word by which the writer states a result of
// their own ("I got 113 m", "came out at 140 m", "A1 for 36 m", "36 m (B1)"), is that result, not an
// unplaced value. So is a value equated with a result's symbol or with a
// formula ("Lq = 2.25", "... = 21.3 m/s ≈ 77 km/h"), and the figures of a
// formula the question writes ("u²/2a", "(f + 0.03)") or a number said
// again without its unit are no values; each only where no input that
// could take it still wants a value. Runs after the numbers are placed.
void read_claimed_results(ReadingState& s);

// A value the writer tried ("I tried 2 m2 and got 205 km/h", "guessed
// 0.7 for the friction") is no given: it is placed nowhere, and the reading
// asks for it with a note rather than answer from a guess.
void read_tried_values(ReadingState& s);

// "... was recorded over five runs [7].": a bracketed number the reading
// could not place that closes a sentence or a clause which has stated a
// value before it, where no word of an input stands just before it and
// every required input has a value, is the source the report cites for
// what it states. After an input's word ("and a grade [3].") it may be
// that input's value, and stays unplaced.
void read_closing_sources(ReadingState& s);

// A count of servers placed (two or more) where the question also speaks of
// one server ("a single booth", "only one is open", "M/M/1"): which holds
// is the writer's to say, with a note.
void doubt_one_server(ReadingState& s);

// The input that counts a queue's servers, if the capability has one.
const model::InputSpec* servers_input(const model::Procedure& p);

// Where the count of servers is left to its default, a count in words of
// people or things the reading could not place ("two testers", "both
// weighbridges") may be that count: it is asked, never left to the default.
void doubt_unread_server_count(ReadingState& s);
// Where a grade is left to its default (level), a word that both names the
// grade and gives it a way ("downhill", "a steep upgrade") says the road is
// not level: the grade is asked, never taken as level.
void doubt_unread_grade(ReadingState& s);
// Where an input keeps its default, what follows its name opens with a
// digit yet is no number ("grade 0x1b"), or says the writer has no value
// ("grade | TBD", "grade unknown"): the default is no answer to it, and
// the reader asks.
void doubt_unreadable_value(ReadingState& s);

// A value named without the unit its input needs ("R = 90") is asked for,
// unless the question writes the same number again with a unit of its kind
// and the input holds that ("a 90 m loop").
void doubt_bare_named_values(ReadingState& s);

// A number left unplaced right before a value with its unit, a space and no
// comma between ("3 4 m/s^2"), makes that value no value the reader is sure
// of: whether it is one number with a stray space, a slip, or two values is
// the writer's to say. The value given to a single input is taken back, with
// a note. Runs after the numbers are placed.
void doubt_split_numbers(ReadingState& s);

// A list input that takes one value for all ("service times in s, one per
// arrival or one for all") and whose own words are the question's, in the
// reading of the data's shapes (shapes_give.cpp).
bool takes_one_for_all(const model::InputSpec& in);

enum class Sign { none, up, down, both };

struct SignWords {
  Sign sign = Sign::none;
  std::string word;  // the word that gives it, as written
};

// The sign the words right beside a grade's number give it: the nearest
// word before it (past articles, "of", "at" and words naming the grade)
// and the first word after its unit. Words on both sides that disagree give
// `both`.
SignWords sign_beside(const ReadingState& s, size_t number, size_t unit_tokens, const QuantityWords& grade);

// The grade bound to `symbol` from the number at `number`, signed by the
// words beside it: a sign written with the number stands, words of both
// ways are noted, and a fall makes a rising value fall. The sign read, or
// nothing where the number carries its own sign or the value is no number.
std::optional<Sign> sign_by_words(ReadingState& s, const std::string& symbol, size_t number, size_t unit_tokens,
                                  const QuantityWords& grade);

// A word that says the road falls ("downhill") but stands beside no number,
// anywhere, or one of the sentence of the number at `number` that signs the
// quantity only from further off than its clause ("the surface slopes
// outward, about 2 %"): the question says which way some grade runs without
// saying which.
std::optional<std::string> unplaced_down_word(const ReadingState& s, size_t number, const QuantityWords& grade);

// A result asked for by its unit alone ("how many hp to hold 110 km/h",
// "in kW?", "how many minutes in the queue"): where the result read is of
// another kind, the result of the kind asked, named best by the question's
// words, heads the answer; several such results the words do not tell
// apart leave a note. Runs after the asked result is read.
void read_asked_unit(ReadingState& s);

}  // namespace ask
