// Data written in prose rather than as data, read against one capability
// before its lists: alternatives with their utilities grouped into nests in
// words ("car alone in nest 1, bus and rail in a transit nest with lambda
// 0.6"). The words these readers go by are the model's reader data
// ("shapes" in its terms). Internal to the reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ask/reading_state.h"
#include "ask/shapes.h"

namespace model {
struct Model;
}

namespace ask {

const ShapeWords& shape_words(const model::Model& model);

// The word at `position` labels a row of data: a place after a word that
// numbers rows ("zone A: 500, 200"), no symbol of a quantity.
bool labels_row(const ReadingState& s, size_t position);

// The columns of one table of attributes per alternative put in the order
// of the coefficients: by the coefficients' labels, else by the order the
// question names the attributes; a note when they are for other attributes.
void order_attributes(ReadingState& s, DataShapes& shapes, const ShapeWords& words);

// The coefficients of a table of attributes per alternative, each named by
// its attribute or written per its unit ("-0.04 per min", "cost -0.3"),
// given in the order of the table's columns: read only when each column's
// attribute has one coefficient and no other is named.
void read_attribute_coefficients(ReadingState& s, const DataShapes& shapes, const ShapeWords& words);

// Alternatives with their utilities placed in nests by the words around
// them, and the nests' parameters, given to a capability that takes a
// utility, a nest number per alternative and a parameter per nest. Nests are
// numbered as the question numbers them, else in the order first written.
// What the words leave open (an alternative in no nest, a nest without its
// parameter) is a note, and the nests and parameters stay unread.
void read_nests(ReadingState& s);

// The row of the zone to forecast after a word that asks for one ("forecast
// a zone with pop 3500 and emp 1200"), in the same sentence: its numbers in
// the order of `labels`, the columns' words, when each number is named by a
// word of them right before or after it, or as written when none is named;
// one number named by another word fills the one column left. With
// `loose_words`, a word that may ask for it ("a site with ...", "what would
// it generate at ...") opens it too when the rest of its sentence holds the
// row's numbers and nothing more. Its numbers are taken; nothing when no
// such row is written.
std::optional<json::Value> forecast_row(ReadingState& s, const std::vector<std::string>& labels, bool loose_words);

// Whether the input is a row to forecast by its meaning's own words: only
// such a row may be opened by the loose words.
bool asks_forecast(const ReadingState& s, const model::InputSpec& in);

}  // namespace ask
