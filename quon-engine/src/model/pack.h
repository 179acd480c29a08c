// The model package reader: one JSON document in, one complete Model (or the
// text of the first fault) out. Strict about what later code cannot do
// without (the kinds table, the relations list and, inside a relation, its
// symbols, forms and term lists); lenient everywhere else, where an absent
// member or one of the wrong JSON type reads as empty or as its default.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "model/model.h"

namespace pack {

// A Model, or why the document is none. Nothing of a partly read document
// is kept.
class [[nodiscard]] LoadResult {
 public:
  LoadResult(model::Model m) : v_(std::in_place_index<0>, std::move(m)) {}
  LoadResult(std::string error) : v_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  const model::Model& model() const& { return *std::get_if<0>(&v_); }
  model::Model take_model() { return std::move(*std::get_if<0>(&v_)); }
  const std::string& error() const { return *std::get_if<1>(&v_); }

 private:
  std::variant<model::Model, std::string> v_;
};

// Pure: no state, safe on any thread. The returned Model has no native
// dispatcher; its owner sets one.
LoadResult load(std::string_view text);

}  // namespace pack
