// The application's built-in documents, each read once per process on first
// use and kept, read-only, until the process ends: the models index (the
// entries of the built-in models only) and, per built-in model, its
// catalogue. Any thread may ask first; the others wait for that build.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

namespace model {
struct BuiltinModel;
}

namespace data {

// The program's built-in models, in order; a model's position selects its
// catalogue cell.
std::span<const model::BuiltinModel* const> builtin_models();

// The index entries of the built-in models (one with the built-in data).
// The first call reads the built-in index text; an index that does not read
// is a fault of the program: model::FatalLoadError with
// index_fatal_message(reader's error) is thrown (a panic), and a later call
// tries again.
const std::vector<IndexModel>& models_index();

// The catalogue of the built-in model with this id, or nullptr when no
// built-in model has it. The first call for a model reads its catalogue
// text; a catalogue that does not read is the empty catalogue, silently.
const ModelCatalogue* catalogue(std::string_view model_id);

// The builders behind those two, over any text. parse_models_index keeps
// the entries whose id is a built-in model's, in document order, and throws
// model::FatalLoadError when the text does not read; parse_catalogue gives
// the empty catalogue then.
std::vector<IndexModel> parse_models_index(std::string_view text);
ModelCatalogue parse_catalogue(std::string_view text);

// "the bundled index is valid: " and the reader's error inside double
// quotes, escaped.
std::string index_fatal_message(std::string_view reader_error);

}  // namespace data
