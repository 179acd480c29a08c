// The working state of one reading while it is built, shared by the value
// phases (reading_values.cpp) and the word phases (reading.cpp).
// Internal to the reader: nothing outside src/ask includes it.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/context.h"
#include "ask/index.h"
#include "ask/reading.h"
#include "ask/vocabulary.h"
#include "ask/values.h"
#include "json/json.h"

namespace model {
struct Kind;
struct OutputSpec;
}

namespace ask {

// What the question says before any capability is asked about it, read
// once and shared by the reading of every candidate.
struct QuestionFacts {
  std::vector<Correction> corrected;  // values the writer corrected, each with the one it replaces
  std::vector<bool> setting;          // numbers of the setting or taken back
  std::vector<bool> in_unit;          // tokens of a unit written after a number
  WordSet question_words;             // normal forms
  std::vector<WayDenied> denied_ways;  // ways of a calculation the question denies
};
QuestionFacts read_question_facts(const ReaderIndex& index, const Tokens& tokens);

struct ReadingState {
  const ReaderIndex& index;
  const model::Model& model;
  const model::Procedure& procedure;
  const Tokens& tokens;
  Reading reading;
  std::vector<Correction> corrected;  // values the writer corrected, each with the one it replaces
  std::vector<bool> setting;  // numbers of the setting or taken back, never values nor counts
  std::vector<bool> used;     // tokens taken as (part of) a value
  std::unordered_map<std::string, engine::EngineValue> bound;
  std::vector<std::pair<size_t, json::Value>> lists;  // (token position, list)
  std::vector<std::optional<StatedUnit>> list_units;  // the unit written after each list
  const WordSet& question_words;                      // normal forms
  const std::vector<WayDenied>& denied_ways;          // ways of a calculation the question denies
  float w0 = 0.0f;                                    // the distinctive weight
  bool target_by_name = false;                        // the question names the capability
  std::vector<bool> in_unit;                          // tokens of a unit written after a number
  const CapabilityWords* vocabulary = nullptr;        // the field's words for this capability, if any
  std::vector<size_t> unplaced;                       // token positions of the stated values given to no input
  std::vector<size_t> passed_labels;                  // token positions of the numbers passed over as labels
  // Token positions of unplaced values of a kind no input of the model
  // takes ("18 °C", "1008 hPa"): the setting of a reading otherwise
  // complete, else values it cannot place.
  std::vector<size_t> of_no_kind_taken;
  const QuantityLabels* labels = nullptr;             // the index's words for this procedure's quantities
  bool by_shape = false;                              // data written as data filled a list input only it takes
  std::vector<size_t> at_hand;                        // token positions of values the asked result has now
  std::vector<size_t> held;                           // token positions of values only the writer can place
  // Each list read with a label on every item ("car -0.9, bus -2.0"): its
  // labels as written, its numbers and the token after it.
  struct LabelledList {
    std::vector<std::string> labels;
    std::vector<double> values;
    size_t end = 0;
  };
  std::vector<LabelledList> labelled;
  // "h_cg = 0.75" with no unit, for an input that has one: a doubt, unless
  // the input ends up holding that number in a unit of its kind ("CG 0.75 m
  // up" in the same question).
  std::vector<std::pair<std::string, double>> wants_unit;

  ReadingState(const ReaderIndex& ix, const model::Model& m, const model::Procedure& p, const Tokens& t,
               const QuestionFacts& facts);

  void note(std::string text) { reading.doubt.push_back(std::move(text)); }
  // A stated value at token `position` given to no input.
  void leave_unplaced(size_t position) {
    ++reading.unread;
    unplaced.push_back(position);
  }
  // The stated value at token `position` and the `unit_tokens` of its unit
  // after it, read: no longer unplaced nor unread.
  void take(size_t position, size_t unit_tokens) {
    std::erase(unplaced, position);
    --reading.unread;
    for (size_t k = 0; k <= unit_tokens && position + k < tokens.size(); ++k) used[position + k] = true;
  }
  // A number at token `k` that reads and that no value or unit has taken.
  bool free_number(size_t k) const {
    return k < tokens.size() && tokens[k].kind == TokenKind::Number && !used[k] && !in_unit[k] &&
           std::isfinite(tokens[k].value);
  }
  // The input's kind when the model lists it.
  const model::Kind* kind_of(const model::InputSpec& input) const;
  // The kind is listed and has a dimension.
  bool dimensional(const model::InputSpec& input) const;
  void bind(const std::string& symbol, engine::EngineValue value) { bound.insert_or_assign(symbol, std::move(value)); }
  // The field's words for an input or output of this capability (none when
  // the model has no vocabulary).
  const QuantityWords* words_of(const model::InputSpec& input) const;
  const QuantityWords* words_of(const model::OutputSpec& output) const;
  // The words that name an input or output: those of its meaning and
  // symbol, its whole symbol as written ("c_d"), and the field's words and
  // symbols for it (the index holds them).
  const WordSet& input_words(const model::InputSpec& input) const;
  const WordSet& output_words(const model::OutputSpec& output) const;
  // A word that tells nothing of any quantity (a request, the setting, the
  // unit wanted).
  bool neutral(const std::string& word) const { return index.field_words.is_neutral(word); }
};

bool is_numeric_input(const model::InputSpec& input);
// "$350,000", "1.2 million euros": the number at `p` is an amount of money.
bool money_amount(const ReadingState& s, size_t p);
// Whether an input of the capability is priced ("cost coefficient", "fare").
bool takes_money(const ReadingState& s);
// Whether some input of the model takes a value in `unit` (or in its
// reciprocal): a speed, a length ..., never a temperature or a pressure.
bool kind_taken_somewhere(const ReaderIndex& index, const StatedUnit& unit);
// The dimensions the model's inputs take, each once: of their kinds and of
// the units their meanings give.
std::vector<units::Dims> taken_dims(const model::Model& model);
// The dimensions of the reciprocal of a unit ("per minute" of a minute).
std::optional<units::Dims> inverse_of(const units::Dims& dims);
bool is_list_input(const model::InputSpec& input);
// The unit a plain input's meaning gives its numbers ("spot speeds in
// km/h"), if any.
std::optional<units::Unit> meaning_unit(const std::string& meaning);

// The value phases, in reading order.
void read_named_values(ReadingState& s);
// Data written as data (shapes.h) given to the list inputs it fits.
void read_data_shapes(ReadingState& s);
// After the lists: a whole number that counts the items of a list read ("10
// weekdays", "a 4-phase signal") is no value; a list input that takes one
// value for all gets the one number its words name.
void read_counts_and_single_lists(ReadingState& s);
// A question read by the shape of its data, or that calls the capability
// by one of its names, and names no result asks for the capability's
// primary result, when its few asking words are the
// capability's or there are none; when another capability takes the same
// data and no word of the question tells them apart, with a note.
bool shape_asks_primary(ReadingState& s);
void read_list_values(ReadingState& s);
void read_numbers(ReadingState& s);
void read_choices(ReadingState& s);
void collect_inputs(ReadingState& s);
// The question calls the capability by one of its names, every word of it
// said (its name, a keyword, a name the field gives it), or names a model it
// uses.
bool called_by_a_name(const ReadingState& s);

}  // namespace ask
