// Numbers a question writes around its facts that are no value of any
// input: times of day, dates and years, case and fleet numbers, road and
// route numbers, mile markers. The words that mark them are the model's
// reader data.
#pragma once

#include <string>
#include <vector>

#include "ask/match.h"
#include "ask/tokens.h"

namespace ask {

struct ContextWords {
  WordSet months;  // "june", "jun"
  WordSet weekdays;  // written before a day and month in figures: "tues 03/14"
  WordSet halves;  // written after an hour of the day: "am", "pm"
  WordSet hours;   // written after a time of four digits: "hrs"
  WordSet ids;     // written before a reference number: "job", "ref", "#"
  // Written before the number of a row or a ramp ("row 14", "ramp 3"),
  // unless a colon after it heads the row's numbers ("row 1: 60, 30").
  WordSet rows;
  WordSet articles;  // "the", "a": before a number that names a type ("the 57"), and opening a subject
  WordSet fleet_nouns;  // written before a vehicle's fleet number: "bus 2231", "veh 1189"
  WordSet abbreviated;  // the same, only with a point after them: "no."
  WordSet phones;  // written before a telephone number: "tel", "mob", "call"
  WordSet repeats;  // written after how often a value was measured: "runs", "trials"
  WordSet roads;   // written before a road, route or marker number: "route", "sr"
  WordSet years;   // written before a year, or before "of" and a year: "in", "since", "summer"
  WordSet spans;   // written after a span of the calendar: "years", "months"
  WordSet precision;  // written after the precision an answer is wanted to: "2 decimal places", "3 sig figs"
  WordSet carriageways;  // counted by their lanes, which serve no queue: "a 6-lane highway"
  WordSet claims;  // written before a result the writer already has: "got", "calculated"
  WordSet hearsay;  // report another's figure: "told me", "claimed", "reckons"
  WordSet claims_after;  // written a few words after such a result: "95 km/h reported", "the 14 s wait looks"
  // Claim a result only before a value with a unit of its kind: "he has
  // 135 m" (a bare "has 3" may be a count: "the plaza has 3 booths").
  WordSet claims_with_unit;
  WordSet comparisons;  // written before a value to hold the answer against: "against", "vs"
  // Before a value in a clause opened by a condition word, a bound the
  // answer is held against: "if it's over 30 s", "if < 300 veh/h".
  WordSet bounds;
  WordSet conditions;
  WordSet standing;  // mark a value as it stands now, not as it is asked for: "current", "now"
  WordSet judged;    // judge a value before an adjective: the "too" of "too short at 3 s"
  WordSet streets;  // close the name of a street after a house number: "street", "ave"
  WordSet corrections;  // take back the number before them for the one after: "sorry", "rather"
  WordSet fillers;      // may stand beside a correction word: "I mean", "make that", "um"
  WordSet replaced;     // take back the number after them for the value before: "not"
  WordSet ignored;      // set aside the number after them: "ignore the 0.8 g below"
  WordSet negation;     // the model's denying words, normal form: "don't forget the 50 m" keeps it
  // Before "to" or "from", say which of two values stands: "revised to
  // 2.9 m/s2". Only an editor's words: "reduced from 100 to 60 km/h" is a
  // change of speed, two values of the question.
  WordSet revised;
  // Phrases that deny the value after them for one beside it: "use 0.35
  // rather than 0.40", "instead of the default". Each is words parted by
  // single spaces.
  std::vector<std::string> instead;
  // Phrases that set aside a way or a model named after them as one to
  // compare with, not the one asked: "compared with the M/M/1 result".
  std::vector<std::string> set_aside;
  WordSet uses;  // may stand between a denial and the way it denies: "without using", "instead of applying"
  // Before a value someone set against the one that stands: "TR wanted
  // 85 km/h", "(queried 180)". Such a value goes only where the words
  // settle that another value of its kind stands.
  WordSet proposals;
  WordSet said_first;  // the same before a word of saying: "initially quoted 0.40", "originally booked for 30 min"
  WordSet sayings;     // the word of saying after one of said_first
  WordSet writers;     // the writer themself: the "I" of "I typed 2 s but meant 2.5 s"
  WordSet own_words;   // after one of writers, a figure the writer gave before: "we said 0.4"
  WordSet kept;        // say the value beside them stands: "agreed", "confirmed", "stuck with 100"
  WordSet contrasts;   // turn from a proposal to what stands: "but", "later", "now"
  WordSet superseded;  // take back the value before or after them: "the 420 m of the old plan is superseded"
  WordSet revisions;    // open a clause that restates a value stated before: "edit", "update", "actually"
  WordSet cited;        // written before a bracketed source number: "adopted [4]", "et al. [2, 5]"
  WordSet equivalents;  // may open a value's equivalent in brackets: "60 mph (approx. 97 km/h)"
  WordSet versions;     // written before a software's version or build: "build 4.7.2"
  WordSet humidity;     // written beside a relative humidity in percent: "RH 62 %", "55 % RH"
  WordSet temperatures;  // the scales a temperature is written in: "-9 C", "28 °C", "75 degrees F"
  WordSet temperature_words;  // that name a temperature as a quantity: "what temperature ..."
  WordSet statistics;   // open a bracket on how a value was measured: "(mean of 120 vehicles, ...)"
  WordSet sample_symbols;  // the symbol of a sample's size: the "n" of "(n = 48 subjects)"
  WordSet sampled;      // what a sample's size counts: "n = 612 respondents"
  WordSet trials;       // written before a value the writer tried, no given: "I tried 2 m2"
  WordSet trial_fillers;  // may stand between such a word and its value: "tried with a value of"
  WordSet tallies;      // written before a vote's tally: "carried 8-1", "vote 6-0"
  WordSet scored;       // written after what a task is worth: "[3 marks]", "(2 pts)"
  WordSet signs;        // mark a speed as the one the road is signed for: "the 25 mph zone", "posted 40 mph"
  WordSet unknowns;     // stand for a value the writer does not have: "grade | TBD", "grade unknown"
  // Label a report's lines: what a program was expected to give, and what
  // it gave ("Expected: ...", "Actual: the tile shows 31 s").
  WordSet expected_labels;
  WordSet observed_labels;
  // "show", "verify": before "that", what follows is a claim about a
  // result the question asks to check ("show that the flow peaks near 51
  // veh/km").
  WordSet checked;
  std::vector<std::string> other_fields;  // quantities of other fields, which no capability gives: "net present value"
};

// "both lanes of traffic", "across two lanes", "2 lanes in each
// direction": the count at `count` of the lanes at `noun` counts the
// lanes a road carries, which serve no queue (a toll lane does).
bool counts_lanes_of_a_road(const Tokens& tokens, size_t count, size_t noun, const ContextWords& words);

// Whether a word of `set` at `i` heads a report's label: it opens a line or
// a sentence and a colon closes it a few tokens on ("Actual (v2.1):").
bool report_label(const Tokens& tokens, size_t i, const WordSet& set);

// A number written as digits alone, `min` to `max` of them ("2024", "08").
bool whole_digits(const QuestionToken& t, size_t min, size_t max);
// "3rd", "21st": a day of the month as an ordinal.
bool ordinal_day(const QuestionToken& t);

// The number of tokens of one of `phrases` ("rather than") that opens at
// `i`, 0 where none does.
size_t phrase_at(const Tokens& tokens, size_t i, const std::vector<std::string>& phrases);

// A value the writer corrected: the number that stands and the one it
// replaces, by their token positions.
struct Correction {
  size_t stands = 0;
  size_t replaced = 0;
};

// For every token, whether it is a number of the setting rather than a
// value: the reader leaves such numbers out without a note. Where a number
// was taken back for a later one of its kind, the pair goes to `corrected`
// so the reading can say which value it replaced.
std::vector<bool> context_numbers(const Tokens& tokens, const ContextWords& words,
                                  std::vector<Correction>* corrected = nullptr);

}  // namespace ask
