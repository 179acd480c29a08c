// What the figures may vary: the capability's declared inputs as the
// planner describes them (FigureInput), and the numbers of the user's inputs
// that a figure can move (VariedQuantity): a number or integer input, the
// first entries of a vector, the first cells of a matrix, whole numbers
// written inside a text. Also the reader of a number with a unit and the
// test that keeps a number naming a network node from being varied.
// Building these lists evaluates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/value.h"
#include "figures/types.h"
#include "model/record.h"

namespace figures {

// One declared input as the figures see it.
struct FigureInput {
  std::optional<double> lower;
  std::optional<double> upper;
  std::optional<model::InputSpec> spec;  // absent for a relation's symbol
  std::string symbol;
  std::string meaning;
  std::string type;   // "number" when the declaration gives none
  std::string unit;   // the SI unit of the input's kind, or empty
  std::vector<std::string> choices;  // "true", "false" for a boolean

  // The meaning, else the symbol.
  const std::string& label() const { return meaning.empty() ? symbol : meaning; }
};

enum class Place : uint8_t { Whole, Entry };

// One number of the inputs that a figure may move. The fields after `entries`
// marked "planner" are set by the planner before a figure gets it.
struct VariedQuantity {
  Place place = Place::Whole;
  size_t entry = 0;  // Entry: index, row by row for a matrix cell
  std::optional<double> lower;
  std::optional<double> upper;
  std::optional<double> step;      // planner
  std::optional<size_t> columns;   // a matrix cell's row width
  std::string input;               // the user's input name
  std::string typed_unit;          // the unit the user wrote after the number
  std::string label;
  std::string unit;
  std::vector<double> entries;     // Entry: the whole vector, or the matrix row by row
  std::vector<ResultRef> series;   // planner
  std::optional<std::string> text; // a number inside a text: the whole text
  std::pair<size_t, size_t> span{0, 0};  // ... and its byte span
  std::optional<std::string> text_result;    // planner
  std::optional<std::vector<double>> values;  // planner
  double value = 0;
  bool integer = false;
  bool wide = false;    // planner
  bool log = false;     // planner
  bool search = false;  // planner
};

// The declared inputs of the capability `key`: a procedure's, else a
// relation's symbols; none for an unknown key.
std::vector<FigureInput> input_descriptions(const model::Model& model, std::string_view key);
// At most 10: numbers and integers first, then at most 8 vector entries and
// numbers in texts, matrix cells only when nothing else qualifies.
std::vector<VariedQuantity> varied_quantities(const engine::NamedInputs& inputs,
                                              const std::vector<FigureInput>& descriptions);
// A decimal number and the unit after it ("100 km/h", "−3.5e2"); nothing for
// an expression ("2 * 3") or a text without a leading number.
std::optional<std::pair<double, std::string>> parse_number_unit(std::string_view text);
// False only for a whole number of a number or vector input whose decimal
// text names one of `node_names`.
bool may_vary(const std::vector<std::string>& node_names, const std::vector<FigureInput>& descriptions,
              const VariedQuantity& quantity);

// The first description whose symbol is `name`, or nullptr.
const FigureInput* find_description(const std::vector<FigureInput>& descriptions, std::string_view name);

}  // namespace figures
