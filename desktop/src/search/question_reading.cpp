// Question reading for the application.
#include "search/question_reading.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "data/open_capability.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "search/capability_search.h"

namespace search {

namespace {

const std::string kModelId = "transportation";
// Caps both the closest capabilities of an unread question and the alternatives of a reading.
constexpr size_t kMaxAlternatives = 6;
constexpr size_t kSearchLimit = 60;

const std::string kBlankQuestion = "Type a question, e.g. one of the worked examples.";
const std::string kNotRead =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// Takes a null pointer or a value that is not an object and gives nullptr for both, so lookups can
// be chained, as with `request` and its `inputs`, without a test at each step.
const json::Value* member(const json::Value* v, std::string_view key) {
  return v && v->is_object() ? v->find(key) : nullptr;
}

std::string text_or_empty(const json::Value* v) { return v && v->is_string() ? v->text() : std::string(); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The reading's score: its entry among the first 20 search results.
float reading_score(std::string_view question, const std::string& key) {
  std::string text;
  try {
    // A second run of the reader, which goes past the search cache. It relies on read_question
    // having called force_builtin_model already.
    text = ask::search(question, 20);
  } catch (...) {
    return 0.0f;
  }
  std::optional<json::Value> parsed = json::parse(text, nullptr);
  if (!parsed || !parsed->is_array()) return 0.0f;
  for (const json::Value& item : parsed->items()) {
    const json::Value* k = member(&item, "key");
    // A key that is not among the results falls through to 0 at the end. Past this line the item
    // is known to be an object, because member found a key in it.
    if (!k || !k->is_string() || k->text() != key) continue;
    const json::Value* s = item.find("score");
    if (!s || !s->is_number()) return 0.0f;
    return static_cast<float>(s->to_double().value_or(0.0));
  }
  return 0.0f;
}

bool is_scalar(const json::Value& v) { return !v.is_array() && !v.is_object(); }

app::ReadValue read_value(const std::string& name, const json::Value& v) {
  app::ReadValue out;
  out.name = name;
  // Null leaves value and unit as they were constructed. Only a text is split into value and unit;
  // every other type puts all it has into the value.
  switch (v.type()) {
    case json::Type::Null:
      break;
    case json::Type::Bool:
      out.value = v.as_bool() ? "true" : "false";
      break;
    case json::Type::Number:
      out.value = v.text();
      break;
    case json::Type::String: {
      SplitValue split = split_value_text(v.text());
      out.value = std::move(split.value);
      out.unit = std::move(split.unit);
      break;
    }
    case json::Type::Array: {
      // An array of scalars is joined with commas, so ["a", 2] reads "a, 2", while one nested
      // array or object turns the whole value into JSON text. An empty array leaves the value
      // empty.
      bool flat = true;
      for (const json::Value& item : v.items()) flat = flat && is_scalar(item);
      if (!flat) {
        out.value = json::write(v);
        break;
      }
      for (size_t i = 0; i < v.items().size(); ++i) {
        const json::Value& item = v.items()[i];
        if (i) out.value += ", ";
        out.value += item.is_string() ? item.text() : json::write(item);
      }
      break;
    }
    case json::Type::Object:
      out.value = json::write(v);
      break;
  }
  return out;
}

std::vector<app::SearchHit> alternative_hits(const json::Value& answer) {
  std::vector<app::SearchHit> hits;
  const json::Value* list = answer.find("alternatives");
  if (!list || !list->is_array()) return hits;
  for (const json::Value& item : list->items()) {
    const json::Value* cap = member(&item, "capability");
    if (!cap || !cap->is_string()) continue;
    // The score is 0 because these alternatives are kept in the order of the answer and not ranked
    // here. make_hit replaces the name when the models index lists the key.
    hits.push_back(make_hit(kModelId, cap->text(), text_or_empty(item.find("name")), "", 0.0f));
  }
  return hits;
}

app::UnreadQuestion unread(const json::Value& answer, std::string_view question) {
  app::UnreadQuestion out;
  const json::Value* outcome = answer.find("outcome");
  // An ambiguous answer keeps the reader's own message and candidates. Any other outcome drops the
  // message, so kNotRead is put in below, and takes its candidates from a search.
  if (outcome && outcome->is_string() && outcome->text() == "AMBIGUOUS") {
    out.message = text_or_empty(answer.find("message"));
    out.closest = alternative_hits(answer);
  } else {
    // Only capabilities that answer much of the question are offered: a
    // list of whatever shares a word with it would send the user astray.
    out.closest = close_hits(search_capabilities(question, kSearchLimit));
  }
  // Cut after close_hits has filtered, so the six places go to close hits and not to ones that are
  // removed anyway.
  if (out.closest.size() > kMaxAlternatives) out.closest.resize(kMaxAlternatives);
  if (out.message.empty()) out.message = kNotRead;
  return out;
}

// The count of stated values the reader could not place, which its answer
// gives only in the words of its message ("2 stated value(s) could not be
// placed"); 0 when it names none.
size_t unplaced_count(std::string_view message) {
  static constexpr std::string_view kPhrase = " stated value(s) could not be placed";
  const size_t at = message.find(kPhrase);
  if (at == std::string_view::npos) return 0;
  // Walks back from the phrase over the digits before it. In "2 stated value(s) could not be
  // placed" the phrase is found at 1, start moves to 0 and the result is 2. Without a digit before
  // the phrase the result is 0.
  size_t start = at;
  while (start > 0 && is_digit(message[start - 1])) --start;
  size_t n = 0;
  // Stops taking digits once n reaches 1000, so a long run of digits cannot overflow.
  for (size_t i = start; i < at && n < 1000; ++i) n = n * 10 + static_cast<size_t>(message[i] - '0');
  return n;
}

app::QuestionResult reading(const json::Value& answer, std::string_view question, const std::string& key) {
  app::QuestionResult out;
  const json::Value* request = answer.find("request");
  const json::Value* inputs = member(request, "inputs");
  // The inputs of the request come first; those at the top level of the answer are used only when
  // the request has none that form an object.
  if (!inputs || !inputs->is_object()) inputs = answer.find("inputs");
  const json::Value* said = answer.find("said");
  if (inputs && inputs->is_object()) {
    for (const auto& [name, value] : inputs->members()) {
      out.values.push_back(read_value(name, value));
      // `said` is keyed by the same input names; an input without a text entry there gets an empty
      // `how`.
      out.values.back().how = text_or_empty(member(said, name));
    }
  }
  if (const json::Value* target = member(request, "target"); target && target->is_string()) out.target = target->text();

  out.hit = make_hit(kModelId, key, text_or_empty(answer.find("name")), "", reading_score(question, key));
  for (app::SearchHit& hit : alternative_hits(answer)) {
    // Tested before each hit is considered, so repeated hits do not use up any of the six places.
    if (out.alternatives.size() == kMaxAlternatives) break;
    // Drops an alternative that is the reading itself or one already taken, compared by model and
    // key. The names play no part.
    bool repeated = hit.model_id == out.hit.model_id && hit.key == out.hit.key;
    for (const app::SearchHit& taken : out.alternatives) repeated = repeated || (taken.model_id == hit.model_id && taken.key == hit.key);
    if (!repeated) out.alternatives.push_back(std::move(hit));
  }
  out.outcome = text_or_empty(answer.find("outcome"));
  const json::Value* answered = answer.find("answer");
  // An ambiguous outcome never counts as answered, even when the answer carries a value.
  out.answered = out.outcome != "AMBIGUOUS" && answered && !answered->is_null();
  out.message = text_or_empty(answer.find("message"));
  if (const json::Value* asked = answer.find("target"); asked && asked->is_string() && !asked->text().empty()) {
    out.asked = asked->text();
  }
  out.unplaced = unplaced_count(out.message);
  if (const json::Value* needs = answer.find("needs"); needs && needs->is_array()) {
    for (const json::Value& item : needs->items()) {
      if (item.is_string()) out.needs.push_back(item.text());
    }
  }
  return out;
}

}  // namespace

SplitValue split_value_text(std::string_view text) {
  // Reads an optional sign, a run of digits and points, then an exponent. `digit` records that the
  // run held at least one digit, so a lone "." or "-" is not taken for a number.
  std::string_view t = trim_white_space(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const size_t run_start = i;
  bool digit = false;
  while (i < t.size() && (is_digit(t[i]) || t[i] == '.')) digit = is_digit(t[i++]) || digit;
  const size_t run_end = i;
  if (run_end > run_start && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    // The exponent counts only when a digit follows it: "1e5 m" gives "1e5" and "m". Otherwise i
    // stays before the "e", so "5e m" has no white space after its number and stays whole.
    if (j < t.size() && is_digit(t[j])) {
      while (j < t.size() && is_digit(t[j])) ++j;
      i = j;
    }
  }
  if (digit && i < t.size()) {
    std::string_view rest = t.substr(i);
    // White space right after the number is what allows the split; trimming the rest makes it
    // shorter only when there is some. For "100 km/h" the rest is " km/h", for "100km/h" it is
    // "km/h".
    if (trim_white_space_start(rest).size() != rest.size()) return {std::string(t.substr(0, i)), std::string(trim_white_space(rest))};
  }
  return {std::string(t), std::string()};
}

QuestionAnswer read_question(std::string_view question) {
  std::string_view trimmed = trim_white_space(question);
  if (trimmed.empty()) return app::UnreadQuestion{kBlankQuestion, {}};
  model::force_builtin_model();
  json::Value answer;
  try {
    answer = ask::ask(trimmed);
  } catch (...) {
    // A reader failure is a question that was not read.
  }
  const json::Value* capability = member(&answer, "capability");
  QuestionAnswer out;
  // The capability decides which record is made: with a text there the answer is a reading,
  // otherwise, as after a throw that left the answer at its default, it is an unread question.
  if (capability && capability->is_string()) {
    out = reading(answer, trimmed, capability->text());
  } else {
    out = unread(answer, trimmed);
  }
  // Both record types have a `question` field, so it is filled in here once for either of them.
  std::visit([&](auto& record) { record.question = std::string(trimmed); }, out);
  return out;
}

void run_question(app::AppState& app) {
  std::string trimmed(trim_white_space(app.question_text));
  if (trimmed.empty()) return;
  QuestionAnswer answer = read_question(trimmed);
  if (auto* not_read = std::get_if<app::UnreadQuestion>(&answer)) {
    // The card stands on the home page, from its top: the last page's
    // inputs belong to another question.
    app.question_result.reset();
    app.question_capability.reset();
    app.page = app::Home{};
    app.scroll_to_top = true;
    app.unread_question = std::move(*not_read);
    return;
  }
  // The unread record is cleared before the reading is stored, and the branch above does the
  // reverse, so the state holds one of the two and not both.
  app.unread_question.reset();
  app.question_result = std::move(std::get<app::QuestionResult>(answer));
  // A copy, so the ids handed over stay valid even if the call changes the record stored in app.
  const app::SearchHit hit = app.question_result->hit;
  data::open_question_result(app, hit.model_id, hit.key);
}

}  // namespace search
