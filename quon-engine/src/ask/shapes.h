// Data written as data in a question, read by its shape before any
// capability is asked about it: a network as links ("A-B 3 km, B-C 4 km",
// "1-2 3.5 mi (45 mph)"), trips between places ("A-C 600", "900 trips from
// A to D"), points written as pairs ("(10, 102)", "55/20", "95 km/h @ 10
// veh/km"), lists of numbers with spaces only ("45 52 38 61 mph") and rows
// of a table ("A 450, 700, 890; B ...", "row 1: 5, 12, 18; row 2: ...").
// Which input of a capability a shape goes to is shapes_give.cpp's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ask/match.h"
#include "ask/tokens.h"
#include "ask/values.h"

namespace ask {

// A number of the data with the unit written after it, if any.
struct DataNumber {
  size_t at = 0;  // token position of the number
  double value = 0.0;
  std::optional<StatedUnit> unit;
  size_t end = 0;      // the position after the number and its unit
  bool money = false;  // written after a currency sign ("$4.80")
  std::string word;    // in a row, the word that says what it is ("500 hh, 200 jobs"), lower case
};

// One link of a network, or the trips of one origin-destination pair.
struct Link {
  std::string from, to;
  DataNumber value;
  std::optional<DataNumber> speed;  // "at 45 mph", "@ 50", "(45 mph)"
};

struct LinkList {
  std::vector<Link> links;
  size_t first = 0, end = 0;  // token range, the end past the last link
};

// Points written as pairs, each in the order written.
struct PairList {
  std::vector<DataNumber> a, b;
  size_t first = 0, end = 0;
};

// Rows of a table written in prose: each row's label as written ("A",
// "zone 1", "car"; empty when the row has none) and its numbers; every
// row has as many numbers as the first.
struct TableRows {
  std::vector<std::string> labels;
  std::vector<std::vector<DataNumber>> rows;
  size_t first = 0, end = 0;
  bool result_last = false;  // each row's last cell written after an arrow, what the others give
};

// A list of numbers: the numbers and the unit written after the last one.
struct DataList {
  std::vector<DataNumber> items;
  std::optional<StatedUnit> unit;
  size_t first = 0, end = 0;
  std::vector<std::string> labels;  // one per item when each is labelled ("car -0.9"), else none
  bool currency = false;            // amounts of money ("$3.50, $1.75", "4.50, 2.00 GBP"): no unit to convert
  std::optional<size_t> unit_first;  // where a unit written before the list begins ("speeds (mph): ...")
};

// Every shape of the question, each list in the order written. Tokens
// already taken (`used`) are no part of any shape.
struct DataShapes {
  std::vector<LinkList> links;
  std::vector<PairList> pairs;
  std::vector<TableRows> tables;
  std::vector<DataList> spaced;  // three numbers or more with spaces only between them, or "/" ("25 / 40 / 32")
  // A value for each alternative, labelled: "car -0.9, bus -2.0", "-1.4
  // (SOV), -2.1 (HOV)", "0.5 for car, 0 for bus", "ASCs car 0, bus -0.6".
  std::vector<DataList> labelled;
  // Alternatives named in brackets after a list ("(car/bus/walk)"): the
  // list's labels, no arithmetic.
  std::vector<std::pair<size_t, size_t>> label_groups;
};

// The words of the model's reader data that data is read by.
struct ShapeWords {
  WordSet forecast;  // open the row of a zone to forecast ("forecast", "new zone")
  // open it only when the rest of the sentence holds that row alone ("a
  // site with 40 staff and 90 spaces", "what would it generate at ...")
  WordSet forecast_loose;
  WordSet columns;   // name the columns of zone data (households, cars, jobs ...)
  WordSet network;
  WordSet numbering;        // as written, lower case
  WordSet alternatives;     // as written, lower case: the modes and the attributes that label values
  WordSet attributes;       // the words of `alternatives` that name an attribute ("time", "fare"), no mode
  WordSet currencies;       // written after an amount ("GBP", "euros"), lower case
  WordSet time_words;       // name a time attribute ("time", "ivt", "min"), lower case
  WordSet money_words;      // name a cost attribute ("cost", "fare"), lower case
  WordSet free;             // "free": an amount of money of nothing, in a row of an alternative, lower case
  WordSet nests;            // "nest", as written
  WordSet nest_parameters;  // "theta", "lambda", "dissimilarity", as written
  WordSet own_nest;         // "alone", "own": an alternative in a nest of its own
  WordSet nest_membership;  // "in", "sharing": the words that put alternatives in a nest
  WordSet nest_holds;       // "holds", "contains": a nest written before the alternatives it holds
  WordSet own_names;        // "own", "solo": right before a mode's name, part of it ("own car"), as written
  WordSet nest_pairs;       // "both", "two": two alternatives that share a word named at once ("the two trains")
  WordSet nest_groups;      // "together", "share", "lumped": a clause that puts the alternatives it names in one nest
  WordSet nest_apart;       // "alone", "degenerate": a clause that puts each it names in a nest of its own
  WordSet parameter_words;  // "parameter", "coefficient": what a nest's value is called, never a mode
  WordSet intervals;        // "interval", "period", "slot": the span a count is per, as written
  WordSet utilities;        // "v", "u", "utility": name the value a labelled alternative is given
  WordSet approaches;       // "ns", "eb": the phases and approaches of a junction that label values, lower case
  WordSet link_verbs;       // "is", "takes": between a link's places and its value ("A to B takes 6 min"), as written
  // The symbols and the words of the meanings of the model's quantities,
  // lower case: never the name of an alternative the lists do not know.
  WordSet quantity_words;
  // Names of alternatives of two words or more ("drive alone", "light
  // rail"), each cut into its lower-case words.
  std::vector<std::vector<std::string>> alternative_phrases;
};

// Rows of a table are labelled alike: by a place ("A", "B"), by a word of
// `numbering` and a number ("zone 1", "row 2"), or by a word of
// `alternatives` ("car", "bus"); all in lower case. The labels of labelled
// values are words of `alternatives` or `approaches` ("NS 0.41, EW 0.27") or
// symbols written with "_" ("b_time"). Amounts of money carry a sign before them ("$3.50") or a word
// of `currencies` after them ("4.50 GBP", "2 euros").
DataShapes read_shapes(const Tokens& tokens, const std::vector<bool>& used, const ShapeWords& words);

// The number at `position` with the unit after it; nothing when the token
// is no number that reads.
std::optional<DataNumber> data_number(const Tokens& tokens, size_t position);

// The lower-case word names an alternative of `names`: one of them, or one
// with a prefix of a letter or two ("e-scooter", "s-train"), which is no
// other mode of travel than the one it prefixes.
bool names_alternative(const WordSet& names, std::string_view lower);

// "$", "£", "€", "¥": the sign written before an amount of money.
bool is_currency_sign(std::string_view text);

// A place of a network as people name it: digits, a name that begins with a
// capital letter, or a letter or two ("A", "b2").
bool is_place_name(const QuestionToken& token);

}  // namespace ask
