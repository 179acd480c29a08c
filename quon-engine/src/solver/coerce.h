// Input coercion by declared type: the value given for one non-number input
// of a capability (an EngineValue) becomes the InputValue its procedure
// receives ("text", "choice", "boolean", "integer", "vector", "matrix",
// "edges"), with the declared bounds and lengths checked on the way.
//
// Texts are read generously: vectors, matrices and edge lists may be typed
// as text, booleans as words, whole numbers with digit separators, and the
// minus sign U+2212 counts as "-". Every message begins with the input's
// symbol and has no final full stop; the solve path adds it.
//
// Number inputs never come here: the solve path reads them with their units.
// Nothing here keeps state; any thread may call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "solver/engine_value.h"
#include "model/model_input.h"

namespace model {
struct InputSpec;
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
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(CoerceError err) : v_(std::in_place_index<1>, std::move(err)) {}  // NOLINT
  bool ok() const { return v_.index() == 0; }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const CoerceError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, CoerceError> v_;
};

using Values = std::vector<engine::EngineValue>;

// The value given for `spec` as the InputValue of its declared type.
Result<model::InputValue> coerce_input(const model::InputSpec& spec, const engine::EngineValue& value);

// --- the readers coerce_input is made of --------------------------------------------

// One number of a vector, matrix or edge weight; the message names `symbol`.
Result<double> read_number(const engine::EngineValue& value, std::string_view symbol);
// A JSON list's items (as the request entry turns JSON values into
// EngineValues) or a JSON object's member names; WrongShape otherwise.
Result<Values> as_list(const engine::EngineValue& value);
// A Text's characters, one Text each; as_list of anything else.
Result<Values> as_sequence(const engine::EngineValue& value);

// The entry texts of a vector text: '[1, 2; 3  4]' gives 1, 2, 3, 4.
std::vector<std::string> split_vector_text(std::string_view text);
// The row texts of a matrix text: '[[1,2],[3,4]]' and '1,2; 3,4' both give
// two rows; each row is then split as a vector text.
std::vector<std::string> matrix_row_texts(std::string_view text);
// The items of an edge-list text, one per edge: (from, to) or (from, to,
// weight) as Texts. A piece of neither form 'A-B 4' nor 'A B 4' is a
// Message naming `symbol`; a failure of the pattern engine is WrongShape.
Result<std::vector<Values>> read_edge_text(std::string_view text, std::string_view symbol);

}  // namespace coerce
