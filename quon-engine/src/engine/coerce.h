// Reading the inputs of a capability: the value given for one declared input
// (an EngineValue) becomes the InputValue its procedure receives, by the
// grammar of its declared type, with the declared bounds and lengths checked
// on the way. The grammars, one per type:
//
//   number (or no type)  with a kind the model lists: a decimal and a unit
//                        as users write units ("100 km/h", "5e3m", "1,500
//                        vph"; the kind's unit when none), made SI;
//                        otherwise bare: a decimal or a quotient of two
//                        ("1 / 4"), white space anywhere, true and false as
//                        1 and 0 (read_quantity, read_bare_number); a
//                        decimal comma ("3,4") is refused with the point
//                        put in its place
//   integer              an integer literal with "," and "_" separators and
//                        the minus sign U+2212 ("1,000", "−3"), else a
//                        list entry that is whole
//   vector, matrix,      typed as text ("1, 2 3;4", "[[1,2],[3,4]]",
//   edges                "A-B 4; B-C 2") or given as lists; each entry is a
//                        list entry: float() syntax after "," is removed and
//                        U+2212 read as "-" (read_number)
//   boolean              a JSON boolean, or 1, yes, true, 0, no, false
//   choice               one of the declared choices, in any letter case
//   text                 the text as given
//
// So "1/4" is the value of a number input but no list entry, and "1,000"
// is a list entry, an integer or the value of a number input, all 1000.
//
// Every message begins with the input's symbol and has no final full stop;
// the solve path adds it. Nothing here keeps state; any thread may call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/value.h"
#include "units/units.h"
#include "model/input.h"
#include "result/result.h"

namespace model {
struct InputSpec;
struct Model;
}  // namespace model

namespace coerce {

// Why a value could not be coerced: a sentence for the user, or only that
// the value's form cannot be read as the declared type at all (WrongShape),
// which the caller words with the input's name, type and value.
struct CoerceError {
  enum class Kind : uint8_t { Message, WrongShape };
  Kind kind = Kind::WrongShape;
  std::string message;  // Message only

  static CoerceError msg(std::string text) { return CoerceError{Kind::Message, std::move(text)}; }
  static CoerceError wrong_shape() { return CoerceError{}; }
  bool is_wrong_shape() const { return kind == Kind::WrongShape; }
  bool operator==(const CoerceError&) const = default;
};

// A value or the CoerceError that stopped it.
template <class T>
using Result = result::Result<T, CoerceError>;

using Values = std::vector<engine::EngineValue>;

// The value given for `spec` as the InputValue of its declared type: a
// number input as its SI value (Number), every other type as coerce_input
// makes it.
Result<model::InputValue> read_input(const model::Model& model, const model::InputSpec& spec,
                                     const engine::EngineValue& value);

// The SI value of a number input (no type or "number"), as read_input
// reads it, without the InputValue around it.
Result<double> read_number_input(const model::Model& model, const model::InputSpec& spec,
                                 const engine::EngineValue& value);

// The value given for `spec` as the InputValue of a declared type other than
// number; a number type, or one not known, is a Message.
Result<model::InputValue> coerce_input(const model::InputSpec& spec, const engine::EngineValue& value);

// The most entries a list input is read with: the numbers of a vector, the
// edges of an edge list; and the most numbers of a matrix in all. No
// capability uses near so many (a network has at most 1,000 places, a
// speed study a few thousand spot speeds, a zone matrix 60 zones a side),
// and a longer list, typed in as a text above all, would take seconds and
// gigabytes to read and solve. A list of more is refused, as one of more
// than its own max_length is, after a count of its entries that builds
// nothing.
inline constexpr size_t kMostListEntries = 10000;
inline constexpr size_t kMostMatrixNumbers = 100000;

// The refusal read_input gives a vector or edge-list input of `count`
// entries, more than any capability uses; nothing for a count it reads.
std::optional<CoerceError> list_beyond_reading(const model::InputSpec& spec, uint64_t count);

// --- the readers read_input is made of ---------------------------------------------

// A number read from an input value, with the unit text that came with it:
// a view into the value's text or into the default unit it was read with.
struct Quantity {
  double number = 0.0;
  std::string_view unit;
};

// An Int or Float in `default_unit`, or a Text split into a leading decimal
// number (number_length) and the trimmed rest as its unit (the default unit when the rest is
// empty): "100 km/h" is (100, "km/h"), "5em" is (5, "em"), "5e3m" is
// (5000, "m"). Nothing for a JSON value or a text without a leading number.
std::optional<Quantity> read_quantity(const engine::EngineValue& value, std::string_view default_unit);

// The length of the number a quantity text begins with: a decimal, sign
// and exponent and all, whose whole part may group its thousands with
// commas ("1,500", "12,345.5": a comma and exactly three digits); 0 when
// the text begins with none.
size_t number_length(std::string_view text);

// The number of a text that number_length measured, its commas dropped.
std::optional<double> read_number_text(std::string_view number);

// A value typed with a decimal comma ("3,4", "0,35 g"): the text with a
// point in its place ("3.4", "0.35 g"); nothing for any other text. A
// comma before exactly three digits groups thousands and is none.
std::optional<std::string> with_decimal_point(std::string_view text);

// A number input without a kind the model lists: Int, Float and Bool as
// numbers, a Text with its white space removed as a decimal or a quotient of
// two ("1 / 4" is 0.25); nothing otherwise.
std::optional<double> read_bare_number(const engine::EngineValue& value);

// One number of a vector, matrix or edge weight; the message names `symbol`.
Result<double> read_number(const engine::EngineValue& value, std::string_view symbol);
// A JSON list's items (as the request entry turns JSON values into
// EngineValues) or a JSON object's member names; WrongShape otherwise.
Result<Values> as_list(const engine::EngineValue& value);
// A Text's characters, one Text each; as_list of anything else.
Result<Values> as_sequence(const engine::EngineValue& value);

// The entry texts of a vector text: '[1, 2; 3  4]' gives 1, 2, 3, 4.
std::vector<std::string> split_vector_text(std::string_view text);
// How many entries split_vector_text gives of a text, without making them.
size_t vector_text_entries(std::string_view text);

// The unit a list input's meaning gives its numbers ("spot speeds in
// km/h": km/h), if any, with its text as the meaning writes it.
struct MeaningUnit {
  std::string text;
  units::Unit unit;
};
std::optional<MeaningUnit> meaning_unit(std::string_view meaning);
// The row texts of a matrix text: '[[1,2],[3,4]]' and '1,2; 3,4' both give
// two rows; each row is then split as a vector text.
std::vector<std::string> matrix_row_texts(std::string_view text);
// The items of an edge-list text, one per edge: (from, to) or (from, to,
// weight) as Texts. A piece of neither form 'A-B 4' nor 'A B 4' is a
// Message naming `symbol`; a failure of the pattern engine is WrongShape.
Result<std::vector<Values>> read_edge_text(std::string_view text, std::string_view symbol);

}  // namespace coerce
