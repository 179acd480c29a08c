// The model package reader: one JSON document in, one complete Model (or the
// text of the first fault) out. Strict about what later code cannot do
// without (the kinds table, the relations list and, inside a relation, its
// symbols, forms and term lists); lenient everywhere else, where an absent
// member or one of the wrong JSON type reads as empty or as its default.
#pragma once

#include <string>
#include <string_view>

#include "model/record.h"
#include "result/result.h"

namespace pack {

// A Model, or why the document is none. Nothing of a partly read document
// is kept.
using LoadResult = result::Result<model::Model, std::string>;

// Pure: no state, safe on any thread. The returned Model has no native
// dispatcher; its owner sets one.
LoadResult load(std::string_view text);

}  // namespace pack
