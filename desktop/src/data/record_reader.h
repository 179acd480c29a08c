// Reading the models index and a catalogue from their JSON texts, under one
// set of rules: keys in any order, unknown keys skipped, a known key twice
// an error, a missing required key an error, records other than the
// catalogue also written as arrays of their fields in declared order, and
// error texts in the wording of a widely used JSON deserialiser, which the
// documents' authors know:
//   "duplicate field `{}`", "missing field `{}`",
//   "invalid length {}, expected {}", "invalid type: {}, expected {}",
//   "invalid value: {}, expected {}", "trailing characters".
// Any error fails the whole document; nothing is read partially.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "result/result.h"

namespace data {

// A document read, or the reader's error text.
template <class T>
using ReadResult = result::Result<T, std::string>;

// A JSON list of index entries. A text that is not JSON gives the JSON
// reader's error with its line and column.
ReadResult<std::vector<IndexModel>> read_models_index(std::string_view text);

// One catalogue object.
ReadResult<ModelCatalogue> read_catalogue(std::string_view text);

}  // namespace data
