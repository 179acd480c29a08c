// The result of one solve: the outcome code, the sentence for the user and
// everything the solve response and the explanations show; the builders that
// word it on the procedure path; and the texts in which messages quote
// values (Python notation: 'text', None, True, [1, 2.5]); and the solve
// response that shows a Solution as JSON. Deciding which outcome applies is
// solve's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/value.h"
#include "json/json.h"

namespace model {
struct InputSpec;
struct Kind;
struct OutputSpec;
struct Model;
struct Procedure;
}  // namespace model

namespace engine {


enum class Outcome : uint8_t {
  Solved,
  NeedsInput,
  InvalidInput,
  OutOfScope,
  InternalError,
  Ambiguous,
  UnrecognizedFormat,
};

// "SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "OUT_OF_SCOPE",
// "INTERNAL_ERROR", "AMBIGUOUS", "UNRECOGNIZED_FORMAT".
std::string_view outcome_code(Outcome o);

// One output of the procedure: the value as the procedure gave it.
struct ValueRow {
  std::string symbol;
  json::Value value;
  std::string unit;  // may be empty
};

// A text a solution shows that is most often the model's own (the meaning
// of a procedure's output, an input's symbol and unit): referred to then,
// since a model outlives every
// solve on it and every solution shown from it, and otherwise worded for
// this solution and kept in it. A copy of either kind is whole.
class ShownText {
 public:
  ShownText() = default;
  // Worded for the solution: kept in it.
  ShownText(std::string own) : text_(std::move(own)) {}
  ShownText(const char* own) : text_(std::string(own)) {}
  // The model's own text: referred to.
  static ShownText of_model(const std::string& text) {
    ShownText t;
    t.text_ = std::string_view(text);
    return t;
  }

  std::string_view view() const {
    if (const std::string* own = std::get_if<std::string>(&text_)) return *own;
    return std::get<std::string_view>(text_);
  }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }
  friend bool operator==(const ShownText& a, std::string_view b) { return a.view() == b; }

 private:
  std::variant<std::string_view, std::string> text_;
};

// A list of texts a solution shows, the same way: a procedure's assumptions
// are the model's list, referred to; those a formula gathers are kept.
class ShownTexts {
 public:
  ShownTexts() = default;
  ShownTexts(std::vector<std::string> own) : list_(std::move(own)) {}
  static ShownTexts of_model(const std::vector<std::string>& list) {
    ShownTexts t;
    t.list_ = &list;
    return t;
  }

  const std::vector<std::string>& list() const {
    if (const std::vector<std::string>* own = std::get_if<std::vector<std::string>>(&list_)) return *own;
    return *std::get<const std::vector<std::string>*>(list_);
  }
  auto begin() const { return list().begin(); }
  auto end() const { return list().end(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const std::string& operator[](size_t i) const { return list()[i]; }
  friend bool operator==(const ShownTexts& a, const std::vector<std::string>& b) { return a.list() == b; }

 private:
  std::variant<std::vector<std::string>, const std::vector<std::string>*> list_;
};

// One input as read, for explanations: a number (text empty) or a choice or
// text input (value NaN, unit empty). The procedure path's symbols and units
// are the model's own.
struct InputRow {
  ShownText symbol;
  ShownText unit;
  double value = 0.0;
  std::string text;
};

// (input symbol, SI value) in the order first given.
using SiList = std::vector<std::pair<std::string, double>>;
// Input symbol to SI value, for the inputs read as numbers.
using Quantities = std::unordered_map<std::string, double>;
// Input symbol to text, for choice and text inputs.
using TextInputs = std::map<std::string, std::string>;

struct Solution {
  std::optional<double> value;  // only when SOLVED with a finite number
  Outcome outcome = Outcome::InternalError;
  std::string message;  // empty when SOLVED
  SiList si;
  std::vector<ValueRow> values;
  ShownText phrase;  // meaning of the primary output
  ShownTexts assumptions;
  // The capability's name and method text, the model's own: a model
  // outlives every solve on it and every solution shown from it, and these
  // two are the longest texts of a solution, copied for every request before.
  std::string_view name;
  std::string_view equation;
  std::vector<InputRow> inputs;
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  std::optional<std::string> target;

  // Only the outcome and the message set; everything else empty or absent.
  static Solution failure(Outcome code, std::string message);
  static Solution internal_error();
  // INVALID_INPUT "{name}: {reason}." with the si list and the primary
  // output kept, for failures met after every input was read.
  static Solution invalid(const model::Procedure& procedure, const SiList& si, std::string_view reason);

  // A copy owns all the solution holds but the model's texts.
  Solution clone() const { return *this; }
};

// The lists of an earlier solution, whose room a later solve fills (after
// emptying them) before it asks the heap for more: a thread that computes
// one request after another then allocates none of them anew.
struct SolutionRoom {
  SiList si;
  std::vector<ValueRow> values;
  std::vector<InputRow> inputs;

  // Trades lists with `s`; a list grown for an unusually large request is
  // then let go rather than kept.
  void trade(Solution& s);
};

// Words a computed result: SOLVED with the primary output's value when the
// check value passes (NaN passes), else the internal error of the check. The
// explanation's input rows are the numbers of `si`, then the texts. `out`
// is replaced whole.
void finish_solved(Solution& out, const model::Procedure& procedure, std::vector<ValueRow> rows, double check,
                   SiList si, const TextInputs& texts, const model::Model& model);

// The SI unit text of a kind, the model's own; empty for "number" and for a
// kind the model does not list.
std::string_view kind_unit(const model::Model& model, std::string_view kind);
// The model's kind of a procedure's input or output, as the package reader
// linked it (looked up by name for a record it did not make); null for
// "number" and for a kind the model does not list.
const model::Kind* kind_of(const model::Model& model, const model::InputSpec& spec);
const model::Kind* kind_of(const model::Model& model, const model::OutputSpec& spec);
// The SI unit text of such a kind; empty for none.
std::string_view kind_unit(const model::Kind* kind);
// A kind name as messages write it: "temperature_difference" is
// "temperature difference".
std::string kind_words(std::string_view kind);
// "a" or "an" for a noun phrase of English words: "an area", "a speed".
std::string_view article(std::string_view words);

// The messages of a number with a unit for an input of `kind`, without a
// final full stop. When nothing reads as a number (`unit` null): "cannot
// read {name}={shown}: give a number and a unit of {kind} (e.g. '{kind's
// example}')". When the number reads and its unit does not: "cannot read
// {name}={shown}: '{unit}' is not a unit here; for a {kind} write {two or
// three of its units}"; a unit that reads in several letter cases
// (`spellings`, "mm" and "Mm") names them instead.
std::string unreadable_quantity(std::string_view name, std::string_view shown, const model::Kind& kind,
                                const std::string_view* unit, std::span<const std::string> spellings = {});
// A unit that reads but is of another kind: "{name} is a {kind}: its unit
// must be like {its units}, not '{unit}'".
std::string other_kind_of_unit(std::string_view name, const model::Kind& kind, std::string_view unit);

// The solve response: "outcome", "message", "value" and "unit" always, then
// "solved_for", "si", "values", "target", "phrase", "assumptions", "name"
// and "equation", each only when present or not empty; compact JSON.
std::string write_response(const Solution& solution);

// A text of the user's as a message echoes it: whole up to 80 characters,
// else its first 80 and "...". A request may carry a megabyte in a name or
// a value; the message only has to say which one.
std::string echoed(std::string_view text);

// An input value as messages quote it: 'text', 3, 2.5, nan, [1, 'a'];
// echoed, so a long value is cut.
std::string input_text(const EngineValue& value);
// A JSON value as messages quote it: JSON's null, true and false, numbers
// (one no double holds as written), texts in quotes: 'a', [..], {'k': ..}.
std::string value_text(const json::Value& value);

}  // namespace engine
