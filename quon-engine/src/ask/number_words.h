// Values written in words, as people write them: "forty-five miles an
// hour", "two and a half seconds", "half a g", "a third of a g", "a quarter
// mile", "1 1/2 seconds". Such words become one Number token before anything
// else reads the question, but only where a unit follows them: a number
// word alone ("the one behind", "one of the trucks") stays a word. The words
// themselves are the model's reader data.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ask/match.h"
#include "ask/tokens.h"

namespace model {
struct Model;
}

namespace ask {

struct NumberWords {
  std::unordered_map<std::string, double> ones;    // "one" 1 ... "nineteen" 19
  std::unordered_map<std::string, double> tens;    // "twenty" 20 ... "ninety" 90
  std::unordered_map<std::string, double> scales;  // "hundred" 100, "thousand" 1000
  std::unordered_map<std::string, double> parts;   // "half" 2, "thirds" 3: denominators
  WordSet joins;     // "and", inside a number ("one hundred and ten", "two and a half")
  WordSet articles;  // "a", "an": one before a part or a scale, and "per" before a time ("an hour")
  WordSet of;        // "of", from a part to its unit ("a third of a g")
  // Words that are ordinals as well as units ("second"): after an article
  // and before a noun they stay words ("a second car").
  WordSet ordinals;
  WordSet points;  // "point", before the digits of a decimal said in words ("eleven point two")
  WordSet zeros;   // "oh", a zero among those digits ("point oh five")
  WordSet signs;   // "minus", "negative": the number after it is below zero
  WordSet beyond;  // "more", "fewer": after "or" they bound the count before ("four or more")
  // "the", "this": before "point" they make it a noun ("at this point two
  // trucks wait"), never a decimal's point.
  WordSet determiners;
  // "gradient", "falling": a grade's words, beside which "1 in 50" and
  // "1:50" are a grade of 2 %.
  WordSet grades;
  // "from", "between" and "to", "up", "and": the words around the first
  // end of a range ("from ten up to forty miles an hour").
  WordSet range_opens;
  WordSet range_links;
  // "every", "each": between a speed and a unit of time they are "per"
  // ("a metre a second every second").
  WordSet per_words;
  // "to the", "in every": between a count and a length or a time they are
  // "per" ("150 to the kilometre").
  std::vector<std::vector<std::string>> per_phrases;
  // "arrive", "turn up": a verb of arriving between a count and its rate
  // ("40 customers arrive an hour").
  std::vector<std::vector<std::string>> rate_verbs;
  WordSet halves;  // "am", "pm": the context's words after an hour of the day

  bool empty() const { return ones.empty() && parts.empty(); }
};

// Reads the "numbers" table of the model's reader words; none gives an
// empty table, and numbers in words are then not read.
NumberWords build_number_words(const model::Model& model);

// Rewrites the values written in words that a unit follows into Number
// tokens (the unit's tokens stay as they are), a mixed fraction of digits
// ("1 1/2 s") into one Number, a grade written as a ratio ("a gradient of
// 1 in 50") into its percent, and an article between a unit and a unit of
// time ("miles an hour", "cars a minute") into "per", kept as written.
void read_values_in_words(Tokens& tokens, const NumberWords& words);

}  // namespace ask
