// The model's documented question forms: the record the reader index holds
// for each usable form, how it is built from the model data (which tokens
// carry the values of its inputs, confirmed by the form's checks), and how a
// question is matched against it. What a matching form's outcome means for
// an answer is decided by the reader's entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ask/tokens.h"
#include "engine/value.h"
#include "json/json.h"

namespace model {
struct Model;
}

namespace ask {

// How the question's token at a slot becomes the input value. The variant
// order is the reading's number.
struct PlainNumber {
  bool integer = false;
};
struct Percent {};
struct NumberText {
  std::string unit;
  bool negate = false;
};
struct ConvertedNumber {
  std::string unit;
};
struct ListItem {
  size_t item = 0;
  bool integer = false;
};
struct WholeList {};
struct ListText {
  bool bracketed = false;
};
using SlotReading = std::variant<PlainNumber, Percent, NumberText, ConvertedNumber, ListItem, WholeList, ListText>;

struct ValueSlot {
  size_t token = 0;  // index within the form's tokens
  SlotReading reading;
};

// A fixed value copied from the form, or a slot read from the question.
using FormInput = std::variant<json::Value, ValueSlot>;

struct QuestionForm {
  Tokens tokens;                 // the core span of the form's question
  std::vector<bool> unit_mask;   // tokens of a unit after a slot's number: compared as written
  std::string outcome;           // empty when the form has none
  std::string key;               // a SOLVED form's capability; empty otherwise
  std::vector<std::pair<std::string, FormInput>> inputs;  // none unless SOLVED
  std::optional<std::string> target;                      // only for a SOLVED form
};

using TokenSpan = std::span<const QuestionToken>;

// --- matching ----------------------------------------------------------------

// The inputs that the question (its core span) means under the form, in the
// form's order, or nothing when the question is not this form.
std::optional<engine::NamedInputs> match_form(const QuestionForm& form, TokenSpan tokens);

// A short or internally capitalised word that is not a stop word ("C_D",
// "kW", "A"): compared as written.
bool is_name_like(const QuestionToken& token);
std::string strip_white_space(std::string_view text);
json::Value engine_value_to_json(const engine::EngineValue& value);
// Whether two JSON values mean the same input value; `si` compares objects
// by their "si" members.
bool values_agree(const json::Value& a, const json::Value& b, bool si);
bool json_equal(const json::Value& a, const json::Value& b);
bool token_runs_agree(const Tokens& a, const Tokens& b);

// --- building ----------------------------------------------------------------

// The token range left once leading filler phrases ("what is", "please") and
// final ".?!" are cut.
std::pair<size_t, size_t> core_span(const Tokens& tokens);

// One element of the model's "forms" as a QuestionForm, or nothing when the
// form is unusable.
std::optional<QuestionForm> build_form(const json::Value& form, const model::Model& model);

// Positions in [start, end) where the two token lists differ in text.
std::vector<size_t> differing_positions(const Tokens& a, const Tokens& b, size_t start, size_t end);

using SlotMap = std::map<std::string, ValueSlot>;
std::vector<std::pair<std::string, ValueSlot>> slots_at(const SlotMap& slots, size_t position);
std::set<std::string> differing_inputs(const json::Value& form_inputs, const json::Value& check_inputs, bool si);
void retain_confirmed(SlotMap& slots, const std::set<std::string>& confirmed, const std::set<std::string>& refuted);

}  // namespace ask
