// Data written in prose rather than as data, read against one capability
// before its lists: alternatives with their utilities grouped into nests in
// words ("car alone in nest 1, bus and rail in a transit nest with lambda
// 0.6"). The words these readers go by are the model's reader data
// ("shapes" in its terms). Internal to the reader.
#pragma once

#include <string>
#include <vector>

#include "ask/reading_state.h"

namespace model {
struct Model;
}

namespace ask {

// The words of the model's reader data that data is read by.
struct ShapeWords {
  WordSet forecast;  // open the row of a zone to forecast ("forecast", "new zone")
  WordSet columns;   // name the columns of zone data (households, cars, jobs ...)
  WordSet network;
  WordSet numbering;        // as written, lower case
  WordSet alternatives;     // as written, lower case
  WordSet nests;            // "nest", as written
  WordSet nest_parameters;  // "theta", "lambda", "dissimilarity", as written
  WordSet own_nest;         // "alone", "own": an alternative in a nest of its own
  WordSet nest_membership;  // "in", "sharing": the words that put alternatives in a nest
  // Names of alternatives of two words or more ("drive alone", "light
  // rail"), each cut into its lower-case words.
  std::vector<std::vector<std::string>> alternative_phrases;
};

const ShapeWords& shape_words(const model::Model& model);

// Alternatives with their utilities placed in nests by the words around
// them, and the nests' parameters, given to a capability that takes a
// utility, a nest number per alternative and a parameter per nest. Nests are
// numbered as the question numbers them, else in the order first written.
// What the words leave open (an alternative in no nest, a nest without its
// parameter) is a note, and the nests and parameters stay unread.
void read_nests(ReadingState& s);

}  // namespace ask
