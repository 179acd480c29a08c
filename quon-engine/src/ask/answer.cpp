// Reader order, rivals, display names, alternatives and the reader's answer.
#include "ask/answer.h"

#include <algorithm>
#include <cmath>

#include "ask/forms.h"
#include "ask/index.h"
#include "ask/phrase.h"
#include "ask/search.h"
#include "ask/words.h"
#include "engine/solve.h"
#include "model/record.h"

namespace ask {
namespace {

// A reading this near the top score counts as a rival whatever result it gives: against a top
// score of 12, any score from about 10 up.
constexpr float kRivalFactor = 1.2f;
// The wider margin applies only to readings that give the same result as the top one: against a
// top score of 12, a score of 6 is enough.
constexpr float kSameResultFactor = 2.0f;

std::string joined(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += items[i];
  }
  return out;
}

json::Value strings(const std::vector<std::string>& items) {
  json::Value out = json::Value::array();
  for (const std::string& s : items) out.push(json::Value::string(s));
  return out;
}

// The result the question asks for heads the answer, whichever result the
// capability gives first; the other results stay among its values.
void headline_asked(engine::Solution& s, const model::Model& model, const Reading& reading) {
  // The solution stays as it is when there is nothing to move: it is unsolved, the question names
  // no target, or that target already heads it.
  if (s.outcome != engine::Outcome::Solved || !reading.target || s.solved_for == reading.target) return;
  const model::Procedure* p = model.find_procedure(reading.key);
  const model::OutputSpec* o = p != nullptr ? p->find_output(*reading.target) : nullptr;
  if (o == nullptr) return;
  // Declaring the output is not enough: without a row for it among the solved values, the
  // capability's own headline stays.
  const auto row = std::find_if(s.values.begin(), s.values.end(),
                                [&](const engine::ValueRow& r) { return r.symbol == o->symbol; });
  if (row == s.values.end()) return;
  // A row that is not a number, or not a finite one, leaves the headline value empty. The unit,
  // symbol and phrase below still change with it, so the headline never mixes two results.
  std::optional<double> value;
  if (row->value.is_number()) value = row->value.to_double();
  if (value && !std::isfinite(*value)) value.reset();
  s.value = value;
  s.unit = std::string(engine::kind_unit(engine::kind_of(model, *o)));
  s.solved_for = o->symbol;
  s.target = o->symbol;
  s.phrase = engine::ShownText::of_model(o->meaning);
}

// The results a capability gives, by their meanings, for an answer whose
// question named none of them apart.
std::string results_given(const model::Model& model, std::string_view key) {
  // A formula's key finds no procedure here and so gives no text, as does a procedure with a
  // single output. The text starts with a space because it is appended straight after the "name."
  // of the message.
  const model::Procedure* p = model.find_procedure(key);
  if (p == nullptr || p->outputs.size() < 2) return "";
  std::vector<std::string> meanings;
  for (const model::OutputSpec& o : p->outputs) meanings.push_back(o.meaning);
  return " The question names none of its results apart; it gives: " + joined(meanings, "; ") + ".";
}

// Goes through the engine's response text and parses it back, so the nested answer has the members
// that writer gives. A text that does not parse becomes an empty object.
json::Value response_object(const engine::Solution& solution) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(engine::write_response(solution), &err);
  return v ? std::move(*v) : json::Value::object();
}

}  // namespace

// Replaces the value of the first member with this key and keeps its position, or appends a new
// member. Unlike a plain add, it brings in no second member of the same key.
void set_member(json::Value& object, std::string_view key, json::Value value) {
  for (json::Member& m : object.members()) {
    if (m.first == key) {
      m.second = std::move(value);
      return;
    }
  }
  object.add(std::string(key), std::move(value));
}

void remove_member(json::Value& object, std::string_view key) {
  std::erase_if(object.members(), [&](const json::Member& m) { return m.first == key; });
}

// Highest score first, with equal scores ordered by key so that the result does not depend on how
// the readings arrived. Scores must not be NaN, or the comparison is no valid ordering.
void sort_readings(std::vector<Reading>& readings) {
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.key < b.key;
  });
}

// Gives one rival per call and resumes at pos_, so a reading passed over is not looked at again;
// null means the rest is used up. The pointer is to a reading held through rest_, not to a copy.
const Reading* RivalSearch::next() {
  while (pos_ < rest_.size()) {
    const Reading& r = *rest_[pos_++];
    if (kRivalFactor * r.score >= top_.score) return &r;
    const bool close = kSameResultFactor * r.score >= top_.score;
    // The same target symbol settles that the result is the same, so only the score is left to
    // decide and the word comparison below is skipped.
    if (r.target && top_.target && *r.target == *top_.target) {
      if (close) return &r;
      continue;
    }
    // Symbols may differ between procedures for one result, so the head words of the two meanings
    // are compared, in order.
    const auto theirs = target_words(model_.procedures, r);
    if (!theirs) continue;
    const auto ours = target_words(model_.procedures, top_);
    if (ours && *ours == *theirs && close) return &r;
  }
  return nullptr;
}

// Finds the output the reading targets and reduces its meaning to normalized head words. An empty
// list is returned as nullopt, so two outputs without head words do not pass for the same result.
std::optional<std::vector<std::string>> target_words(const std::vector<model::Procedure>& procedures,
                                                     const Reading& reading) {
  const auto p = std::find_if(procedures.begin(), procedures.end(),
                              [&](const model::Procedure& q) { return q.key == reading.key; });
  if (p == procedures.end() || p->outputs.empty() || !reading.target) return std::nullopt;
  const model::OutputSpec* o = p->find_output(*reading.target);
  if (o == nullptr) return std::nullopt;
  const Tokens meaning = tokenize(o->meaning);
  std::vector<std::string> out;
  for (const std::string& h : read_phrase(meaning, 0, meaning.size()).head) out.push_back(normalize_word(h));
  if (out.empty()) return std::nullopt;
  return out;
}

// Relations are searched first, so a key found in both lists is named as a formula. An unknown key
// gives two empty strings.
std::pair<std::string, std::string> capability_name(const model::Model& model, std::string_view key) {
  for (const model::Relation& r : model.relations) {
    if (r.key == key) return {r.name, "formula"};
  }
  if (const model::Procedure* p = model.find_procedure(key)) return {p->name, "procedure"};
  return {"", ""};
}

json::Value alternatives(const model::Model& model, const std::vector<std::string>& keys) {
  json::Value out = json::Value::array();
  for (const std::string& k : keys) {
    out.push(json::Value::object({{"capability", json::Value::string(k)},
                                  {"name", json::Value::string(capability_name(model, k).first)}}));
  }
  return out;
}

// Keeps the order of the candidates and gives fewer than n keys when the list is shorter. Each
// candidate's entry must be a valid position in index.entries.
std::vector<std::string> candidate_keys(const std::vector<ScoredEntry>& candidates, const ReaderIndex& index,
                                        size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < candidates.size() && i < n; ++i) out.push_back(index.entries[candidates[i].entry].key);
  return out;
}

// Carries the members outcome, capability, inputs, target and message, which solved_answer also
// sets on both its paths, with null or an empty object where nothing was read.
ReaderAnswer failure(std::string_view outcome, std::string message) {
  return json::Value::object({{"outcome", json::Value::string(std::string(outcome))},
                              {"capability", json::Value()},
                              {"inputs", json::Value::object()},
                              {"target", json::Value()},
                              {"message", json::Value::string(std::move(message))}});
}

ReaderAnswer solved_answer(const model::Model& model, const Reading& reading, std::string_view kind,
                           json::Value alts) {
  const auto [name, cap_kind] = capability_name(model, reading.key);
  const bool formula = cap_kind == "formula";
  json::Value inputs = json::Value::object();
  for (const auto& [symbol, value] : reading.inputs) set_member(inputs, symbol, engine_value_to_json(value));
  const json::Value target = reading.target ? json::Value::string(*reading.target) : json::Value();
  // Built member by member: a braced list of members copies each value
  // twice, and the inputs may hold a long list.
  json::Value request = json::Value::object();
  request.add("key", json::Value::string(reading.key));
  // Copied here because the same object is moved into the answer further down; the move has to
  // stay after this line.
  request.add("inputs", inputs);
  // A procedure's request has a null target, since only a formula is solved for a chosen symbol;
  // the answer's own target member still keeps what was asked.
  request.add("target", formula ? target : json::Value());
  ReaderAnswer out = json::Value::object();
  out.add("capability", json::Value::string(reading.key));
  out.add("name", json::Value::string(name));
  out.add("kind", json::Value::string(cap_kind));
  out.add("inputs", std::move(inputs));
  out.add("target", target);
  out.add("request", std::move(request));
  out.add("reading", json::Value::string(std::string(kind)));
  // The words that chose the capability, so that a reader of the answer
  // sees why this capability and not another.
  if (!reading.chosen_by.empty()) out.add("why", json::Value::string("read as " + name + ": " + joined(reading.chosen_by, ", ")));
  if (!alts.items().empty()) out.add("alternatives", std::move(alts));
  // How the words gave a value ("said as 'from rest'"), shown beside it.
  if (!reading.said.empty()) {
    json::Value said = json::Value::object();
    for (const auto& [symbol, note] : reading.said) set_member(said, symbol, json::Value::string(note));
    out.add("said", std::move(said));
  }
  // An incomplete reading returns from this block without calling the engine, so such an answer
  // has no "answer" member.
  if (!reading.complete()) {
    std::vector<std::string> notes;
    if (!reading.needs.empty()) {
      // The inputs as the form names them, not by their symbols alone.
      std::vector<std::string> needs;
      // Null for a formula, whose needs are then listed by their bare symbols.
      const model::Procedure* p = model.find_procedure(reading.key);
      for (const std::string& n : reading.needs) {
        const model::InputSpec* in = p != nullptr ? p->find_input(n) : nullptr;
        needs.push_back(in != nullptr ? quantity_name(in->meaning, in->symbol) : n);
      }
      notes.push_back("it needs: " + joined(needs, ", "));
    }
    if (reading.unread != 0) notes.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    notes.insert(notes.end(), reading.doubt.begin(), reading.doubt.end());
    out.add("outcome", json::Value::string("NEEDS_INPUT"));
    // The bare symbols go here for a program to match against the inputs, while the message has
    // the worded names.
    out.add("needs", strings(reading.needs));
    out.add("message", json::Value::string("This looks like " + name + ", but the question could not be read completely (" +
                                           joined(notes, "; ") + "). Check the inputs and solve it from the form."));
    return out;
  }
  // Stays empty for a procedure, whose asked result is brought to the front after solving instead.
  std::optional<std::string_view> solve_target;
  if (formula && reading.target) solve_target = *reading.target;
  engine::Solution solution = engine::solve(model, reading.key, reading.inputs, solve_target);
  // Must come before the response is written below, which would otherwise still show the
  // capability's own first result.
  headline_asked(solution, model, reading);
  const bool solved = solution.outcome == engine::Outcome::Solved;
  out.add("outcome", json::Value::string(std::string(engine::outcome_code(solution.outcome))));
  // The list of results is added only when the target was a default one; an unsolved outcome
  // passes on the engine's message.
  out.add("message", json::Value::string(solved ? name + "." + (reading.target_default ? results_given(model, reading.key) : "")
                                                : solution.message));
  out.add("answer", response_object(solution));
  return out;
}

}  // namespace ask
