// Values that the words of a question give rather than its numbers, as the
// model's reader data lists them: "from rest" is an initial speed of 0,
// "on a level road" a grade of 0, "unbanked" no superelevation; and the
// words that make a stated time the time one server takes ("each car
// stays 2 h"), whose reciprocal is a service rate. Where a reading puts them
// is reading_derived.cpp's.
#pragma once

#include <string>
#include <vector>

#include "ask/match.h"
#include "json/json.h"

namespace model {
struct Model;
struct InputSpec;
}  // namespace model

namespace ask {

// One piece of a phrase: a word (any of `words`, in lower case as written),
// or a gap of up to two plain words ("level … road").
struct PhrasePiece {
  bool gap = false;
  WordSet words;
};

struct SaidPhrase {
  std::string text;  // as the data writes it, for the note
  std::vector<PhrasePiece> pieces;
};

// The quantity a rule is for: a phrase of its meaning, and one of its kinds
// when the rule names kinds.
struct QuantityPhrase {
  std::vector<std::vector<std::string>> of;
  std::vector<std::string> kinds;

  bool names(const model::InputSpec& input) const;
};

struct SaidValue {
  QuantityPhrase quantity;
  json::Value value;  // a number, or a quantity with its unit ("0 m/s")
  std::vector<SaidPhrase> says;
  WordSet unless;  // a phrase followed by one of these says something else ("from a stop line")
};

struct ReciprocalRule {
  QuantityPhrase quantity;
  std::vector<std::vector<std::string>> words;  // single words or phrases, in lower case
  // Words of which one must stand beside the time as well, when any are
  // listed: "every" is the time between arrivals only where something
  // arrives ("a car arrives every 30 s"), never a server's ("clears one
  // every 12 s").
  std::vector<std::vector<std::string>> needs;
  std::string as;  // what the time is, for the note on the rate derived from it
  // Words that make the time the same for every one ("a fixed 6 s"): only
  // a capability called by one of them takes it.
  WordSet fixed;
};

// Two inputs of one kind told apart by the roles of what they belong to:
// the leader's and the follower's deceleration, the passing and the passed
// vehicle's speed. A role is said by a word beside the value ("the car
// ahead", "I"), or by a noun the question gives the role ("a car following
// a truck": the car follows, the truck leads).
struct RoleRule {
  QuantityPhrase first, second;            // the two inputs
  WordSet first_words, second_words;       // words of each role, in lower case
  std::vector<std::vector<std::string>> first_verbs;   // "X leads Y": X has the first role, Y the second
  std::vector<std::vector<std::string>> second_verbs;  // "X follows Y": X the second, Y the first
  // The second input is the difference of the two values ("speed
  // difference" of a passing and a passed vehicle's speeds).
  bool difference = false;
  // Words right after a value that make it the difference itself ("10 mph
  // slower"), not the second vehicle's speed.
  WordSet differs;
  // Words before a value that name it the difference itself ("speed
  // difference to the overtaken car 15 km/h"), whatever vehicle they name.
  WordSet names_difference;
  // The two inputs are one quantity before and after a change (the initial
  // and the final speed): of two values, the one the words do not name is
  // the other role's; a value alone takes no role from these words, which
  // ("to", "from") say too much elsewhere.
  bool change = false;
};

// A whole that is the sum of inputs of one kind ("cycle" of an effective
// red and an effective green): given in place of one of its parts, it gives
// that part as the whole less the others.
struct WholeRule {
  std::vector<std::vector<std::string>> whole;  // the phrases that name the whole, in lower case
  std::vector<QuantityPhrase> parts;
};

// A total of which the question may state the part of one item instead:
// the lost time of a signal cycle, or of each of its phases. `items` are
// the nouns of the item, the first the one the list input's meaning names
// ("each phase"), the others what the trade also calls it ("stage"). A
// value named only by the total's words, none of `whole`, is a total where
// no item could have it (more than the largest value per item, at least
// the least per item over the items counted); else which it is is asked.
struct TotalRule {
  QuantityPhrase total;
  std::vector<std::string> items;  // lower case
  WordSet whole;                   // lower case
  std::string least_per_item, most_per_item;  // quantities as written ("2 s")
};

// Two list inputs that are one list before and after a change (the
// utilities before and after a scheme): the list after may be written as
// the list before with the items that change ("bus goes to -0.8, the others
// unchanged"). `kept` are the words that say the other items stay as they
// were; without one of them, nothing is derived.
struct ChangeRule {
  QuantityPhrase from, to;
  WordSet kept;  // lower case
};

// Values of one kind that describe two things of one setting: the speed a
// road was designed for and the 85th-percentile speed drivers keep on it.
// Each side is said by its words beside the value, and fills only the
// inputs its phrases name; a value of a side no open input takes is the
// writer's to place.
struct RivalSide {
  std::string name;  // for the note
  QuantityPhrase input;
  WordSet words;  // lower case
};

struct RivalRule {
  std::vector<std::string> kinds;
  std::vector<RivalSide> sides;  // two
};

// A length its input measures from one end of a thing ("from the front
// axle"): a value the question measures from the other end ("ahead of the
// rear axle") is none of that input's, whatever words the two share.
struct EndRule {
  QuantityPhrase input;
  std::vector<std::vector<std::string>> own, other;  // the phrases of each end, in lower case
};

struct ValueWords {
  std::vector<SaidValue> said;
  std::vector<ChangeRule> changes;
  std::vector<RoleRule> roles;
  std::vector<ReciprocalRule> reciprocal;
  std::vector<WholeRule> wholes;
  std::vector<TotalRule> totals;
  std::vector<RivalRule> rivals;
  std::vector<EndRule> ends;
};

// Reads the "values" table of the model's terms; a model without one says
// nothing by its words alone.
ValueWords build_value_words(const model::Model& model);

}  // namespace ask
