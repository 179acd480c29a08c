// The value phases of a reading: values named with "=" or ":", lists
// (bracketed, or runs of three numbers or more) given to the list inputs,
// free numbers placed by the words around them, the choices the question
// writes, and the inputs read with what is missing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ask/ask_index.h"
#include "ask/ask_reading_state.h"
#include "ask/ask_words.h"
#include "model/model.h"
#include "num/num_text.h"
#include "runtime/py_unicode.h"

namespace ask {
namespace {

constexpr float kListMargin = 1.25f;
constexpr float kNumberMargin = 1.5f;

bool is_number_type(const std::string& type) { return type.empty() || type == "number" || type == "integer"; }

// 1 for a list of numbers, 2 for a list of lists of numbers, measured along
// first items.
int list_depth(const json::Value& list) {
  int depth = 1;
  const json::Value* v = &list;
  while (!v->items().empty() && v->items()[0].is_array()) {
    ++depth;
    v = &v->items()[0];
  }
  return depth;
}

bool list_fits(const json::Value& list, const model::InputSpec& input) {
  const int depth = list_depth(list);
  if (input.type == "vector") return depth == 1;
  return (input.type == "matrix" || input.type == "edges") && depth == 2;
}

// The unit a list input's meaning gives its numbers ("spot speeds in
// km/h"), if any.
std::optional<units::Unit> meaning_unit(const std::string& meaning) {
  const size_t at = meaning.rfind(" in ");
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + 4;
  size_t to = from;
  while (to < meaning.size() && meaning[to] != ' ' && meaning[to] != ',' && meaning[to] != ')') ++to;
  units::UnitResult u = units::parse_unit(std::string_view(meaning).substr(from, to - from));
  if (!u.ok()) return std::nullopt;
  return u.value();
}

// List r as input `in` takes it: numbers written with a unit are put in the
// unit the input's meaning names ("45, 52 and 60 mph" for speeds in km/h);
// nothing when the unit is of another kind than the meaning's.
std::optional<json::Value> list_for(const ReadingState& s, size_t r, const model::InputSpec& in) {
  const json::Value& list = s.lists[r].second;
  if (!list_fits(list, in)) return std::nullopt;
  const std::optional<StatedUnit>& written = s.list_units[r];
  if (!written) return list;
  const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
  if (!wanted) return is_dimensionless(written->unit) && written->unit.scale != 1.0 ? std::nullopt
                                                                                   : std::optional<json::Value>(list);
  if (wanted->dim != written->unit.dim) return std::nullopt;
  if (wanted->scale == written->unit.scale) return list;
  const double factor = written->unit.scale / wanted->scale;
  json::Value out = json::Value::array();
  for (const json::Value& item : list.items()) {
    const std::optional<double> x = finite_number(item);
    if (!x) return std::nullopt;
    out.push(json::Value::number(num::round_sig(*x * factor, 12)));
  }
  return out;
}

// "5 %", "5 percent", "5 per cent".
bool percent_after(const Tokens& tokens, size_t p) {
  const std::optional<StatedUnit> u = read_unit_after(tokens, p);
  return u && u->text == "%";
}

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

int64_t saturated(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// The pieces of a named value after "=": what the input takes, if anything.
std::optional<engine::EngineValue> named_value(ReadingState& s, const model::InputSpec& in, size_t i) {
  const Tokens& t = s.tokens;
  const QuestionToken& v = t[i + 2];
  switch (v.kind) {
    case TokenKind::Number: {
      if (!is_number_type(in.type)) return std::nullopt;
      const std::optional<StatedUnit> unit = read_unit_after(t, i + 2);
      if (std::isnan(v.value)) return std::nullopt;  // the number phase says why
      if (s.dimensional(in)) {
        const std::optional<StatedUnit> as = unit ? unit_as(*unit, s.kind_of(in)->dim) : std::nullopt;
        if (!as) {
          s.note(in.symbol + " needs a unit of its kind");
          return std::nullopt;
        }
        for (size_t k = 1; k <= as->tokens && i + 2 + k < t.size(); ++k) s.used[i + 2 + k] = true;
        return engine::EngineValue(quantity_text(v, *as));
      }
      if (unit && !is_dimensionless(unit->unit)) {
        s.note(in.symbol + " is a pure number, but a unit is written after it");
        return std::nullopt;
      }
      double x = v.value;
      if (unit && unit->text == "%") {
        x /= 100.0;
        for (size_t k = 1; k <= unit->tokens && i + 2 + k < t.size(); ++k) s.used[i + 2 + k] = true;
      }
      return engine::EngineValue(x);
    }
    case TokenKind::Group: {
      if (in.type == "integer" || in.type == "number") return std::nullopt;
      std::optional<json::Value> list = parse_group(v.text);
      // A network written in brackets ("[A-B 4, B-C 2]") is no list of
      // numbers: its text inside the brackets is what the input reads.
      if (!list && in.type == "edges" && v.text.starts_with("[") && v.text.ends_with("]")) {
        return engine::EngineValue(std::string(py::trim_space(std::string_view(v.text).substr(1, v.text.size() - 2))));
      }
      if (!list) return std::nullopt;
      return engine::EngineValue(std::move(*list));
    }
    case TokenKind::Symbol: return std::nullopt;
    case TokenKind::Word: {
      if (in.type != "choice" && in.type != "text") return std::nullopt;
      const bool last = i + 3 >= t.size();
      static constexpr std::string_view kEnds = "!,.;?";
      if (last || (t[i + 3].text.size() == 1 && kEnds.find(t[i + 3].text[0]) != std::string_view::npos) ||
          t[i + 3].lower == "and") {
        return engine::EngineValue(v.text);
      }
      s.note(in.symbol + " is written as an expression this reader does not read");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A run of three numbers or more from `p`, separated by commas and a last
// "and"; fewer than three gives none.
std::vector<size_t> number_run(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const size_t n = t.size();
  std::vector<size_t> run{p};
  while (run.size() < kMaxListItems) {
    const size_t c = run.back();
    const bool comma = c + 1 < n && t[c + 1].text == ",";
    size_t q = c + 1 + (comma ? 1 : 0);
    bool last = false;
    if (q < n && t[q].lower == "and") {
      // "1, 2 and 3, 4" leaves which numbers go together unsaid; a comma
      // that ends the sentence's list ("-1.2, -0.8 and -2.1, times ...")
      // does not.
      if (q + 3 < n && t[q + 2].text == "," && t[q + 3].kind == TokenKind::Number) break;
      ++q;
      last = true;
    }
    if ((!comma && !last) || q >= n || t[q].kind != TokenKind::Number || s.used[q]) break;
    run.push_back(q);
    if (last) break;
  }
  if (run.size() < 3) run.clear();
  return run;
}

void give_lists(ReadingState& s) {
  std::vector<const model::InputSpec*> open;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_list_input(in) && !s.bound.contains(in.symbol)) open.push_back(&in);
  }
  std::vector<bool> placed(s.lists.size(), false), taken(open.size(), false);
  if (s.lists.size() >= 2 && !open.empty()) {
    std::vector<WordSet> labels;
    for (const model::InputSpec* in : open) labels.push_back(input_label_words(*in));
    ScoreMatrix m(s.lists.size(), std::vector<float>(open.size(), 0.0f));
    for (size_t r = 0; r < s.lists.size(); ++r) {
      const std::vector<WeightedWord> words = nearby_words(s.tokens, s.lists[r].first, 0);
      for (size_t c = 0; c < open.size(); ++c) {
        if (list_for(s, r, *open[c])) m[r][c] = label_score(words, labels[c], s.index.word_weights);
      }
    }
    const Assignment a = assign_best(m, kListMargin);
    // The lists that the words place are placed; the others go by order
    // and shape, unless words name an input for them that the margin does
    // not settle.
    bool unsure = false;
    for (const size_t r : a.rows_left) {
      unsure = unsure || std::any_of(m[r].begin(), m[r].end(), [](float x) { return x > 0.0f; });
    }
    if (unsure) {
      s.note("which list is which is not clear from the words before them");
    } else {
      for (const auto& [r, c] : a.pairs) {
        s.bind(open[c]->symbol, engine::EngineValue(*list_for(s, r, *open[c])));
        placed[r] = true;
        taken[c] = true;
      }
    }
  }
  size_t k = 0;
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (placed[r]) continue;
    bool given = false;
    while (k < open.size()) {
      const model::InputSpec& in = *open[k];
      if (taken[k]) {
        ++k;
        continue;
      }
      if (std::optional<json::Value> list = list_for(s, r, in)) {
        s.bind(in.symbol, engine::EngineValue(std::move(*list)));
        ++k;
        given = true;
        break;
      }
      if (in.required) break;
      ++k;
    }
    if (!given) ++s.reading.unread;
  }
}

}  // namespace

ReadingState::ReadingState(const ReaderIndex& ix, const model::Model& m, const model::Procedure& p, const Tokens& t)
    : index(ix), model(m), procedure(p), tokens(t), used(t.size(), false), in_unit(unit_token_flags(t)) {
  reading.key = p.key;
  for (const std::string& w : ask::question_words(t)) question_words.insert(normalize_word(w));
  w0 = std::log(1.0f + static_cast<float>(ix.entries.size()) / 15.0f);
}

const model::Kind* ReadingState::kind_of(const model::InputSpec& input) const {
  const auto it = model.kinds.find(input.kind);
  return it == model.kinds.end() ? nullptr : &it->second;
}

bool ReadingState::dimensional(const model::InputSpec& input) const {
  const model::Kind* k = kind_of(input);
  return k != nullptr && k->dim != units::Dims{};
}

bool is_numeric_input(const model::InputSpec& input) { return is_number_type(input.type); }
bool is_list_input(const model::InputSpec& in) { return in.type == "vector" || in.type == "matrix" || in.type == "edges"; }

void read_named_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  if (t.size() <= 2) return;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || (t[i + 1].text != "=" && t[i + 1].text != ":")) continue;
    const model::InputSpec* input = nullptr;
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (py::to_lower(in.symbol) == t[i].lower) {
        input = &in;
        break;
      }
    }
    if (input == nullptr) {
      if (s.index.symbols.contains(t[i].lower) &&
          (t[i + 2].kind == TokenKind::Number || t[i + 2].kind == TokenKind::Group)) {
        s.used[i + 2] = true;
        ++s.reading.unread;
      }
      continue;
    }
    std::optional<engine::EngineValue> value = named_value(s, *input, i);
    if (!value) continue;
    if (s.bound.contains(input->symbol)) s.note(input->symbol + " is given twice");
    s.bind(input->symbol, std::move(*value));
    s.used[i] = s.used[i + 1] = s.used[i + 2] = true;
  }
}

void read_list_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  size_t pairs = 0;
  for (const QuestionToken& tok : t) pairs += tok.kind == TokenKind::Group && tok.text.starts_with("(");
  const bool has_list_input = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), is_list_input);
  for (size_t p = 0; p < t.size(); ++p) {
    if (s.used[p]) continue;
    if (t[p].kind == TokenKind::Group) {
      if (t[p].text.starts_with("(") && pairs > 1) s.note("points written as pairs are read only by a documented form");
      if (std::optional<json::Value> list = parse_group(t[p].text)) {
        s.lists.emplace_back(p, std::move(*list));
        s.list_units.push_back(read_unit_after(t, p));
      } else {
        s.note("a list that is not a list of numbers");
      }
      s.used[p] = true;
    } else if (t[p].kind == TokenKind::Number && has_list_input) {
      const std::vector<size_t> run = number_run(s, p);
      if (run.empty()) continue;
      json::Value list = json::Value::array();
      for (const size_t q : run) {
        list.push(json::Value::number(t[q].value));
        s.used[q] = true;
      }
      s.lists.emplace_back(p, std::move(list));
      s.list_units.push_back(read_unit_after(t, run.back()));
      p = run.back();
    }
  }
  give_lists(s);
}

void read_numbers(ReadingState& s) {
  const Tokens& t = s.tokens;
  std::vector<size_t> numbers;
  // The count that opens "60 1/h" belongs to the unit, not to the values.
  const std::vector<bool>& in_unit = s.in_unit;
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p].kind == TokenKind::Number && !in_unit[p] && !s.used[p] && !(p > 0 && t[p - 1].text == "^")) {
      if (std::isnan(t[p].value)) {
        // "3,4": a decimal comma or a list without spaces; which is meant
        // is the writer's to say.
        s.note("'" + t[p].text + "' is not read as a number: write it with a decimal point, or a space after each comma");
        ++s.reading.unread;
        continue;
      }
      numbers.push_back(p);
    }
  }
  std::vector<const model::InputSpec*> inputs;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_numeric_input(in) && !s.bound.contains(in.symbol)) inputs.push_back(&in);
  }
  if (numbers.empty()) return;

  std::vector<std::optional<StatedUnit>> units;
  std::vector<size_t> skips;
  std::vector<std::vector<WeightedWord>> words;
  for (const size_t p : numbers) {
    units.push_back(read_unit_after(t, p));
    skips.push_back(units.back() ? units.back()->tokens : 0);
    words.push_back(nearby_words(t, p, skips.back()));
  }
  // Whether number r could be a quantity of `kind`.
  // The unit of number r as a quantity of `kind`, when it is one.
  auto unit_of_kind = [&](size_t r, const std::string& kind) -> std::optional<StatedUnit> {
    const auto k = s.model.kinds.find(kind);
    if (!units[r] || k == s.model.kinds.end()) return std::nullopt;
    return unit_as(*units[r], k->second.dim);
  };
  auto of_kind = [&](size_t r, const std::string& kind) {
    const std::optional<StatedUnit>& u = units[r];
    const auto k = s.model.kinds.find(kind);
    const bool dimensional = k != s.model.kinds.end() && k->second.dim != units::Dims{};
    return dimensional ? unit_of_kind(r, kind).has_value() : (!u || is_dimensionless(u->unit));
  };
  auto fits = [&](size_t r, const model::InputSpec& in) {
    bool ok = of_kind(r, in.kind);
    if (ok && in.type == "integer") ok = is_whole(t[numbers[r]].value) && !percent_after(t, numbers[r]);
    return ok;
  };
  std::vector<WordSet> labels;
  for (const model::InputSpec* in : inputs) labels.push_back(input_label_words(*in));
  std::vector<WordSet> output_labels;
  for (const model::OutputSpec& o : s.procedure.outputs) output_labels.push_back(label_words(o.meaning, o.symbol));

  ScoreMatrix m(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
  for (size_t r = 0; r < numbers.size(); ++r) {
    for (size_t c = 0; c < inputs.size(); ++c) {
      if (fits(r, *inputs[c])) m[r][c] = label_score(words[r], labels[c], s.index.word_weights);
    }
  }
  Assignment a = assign_best(m, kNumberMargin);

  // Elimination: the one number nothing names goes to the one required
  // input left when that input is a pure number without a name of its own.
  if (a.rows_left.size() == 1) {
    size_t required = 0, column = 0;
    for (const size_t c : a.columns_left) {
      if (inputs[c]->required) {
        ++required;
        column = c;
      }
    }
    const size_t r = a.rows_left[0];
    if (required == 1) {
      const model::InputSpec& in = *inputs[column];
      const QuestionToken& num = t[numbers[r]];
      const bool silent = std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; });
      const bool pure = !s.dimensional(in) && (!units[r] || is_dimensionless(units[r]->unit)) &&
                        (in.type != "integer" || is_whole(num.value));
      bool unnamed = true;
      for (const std::string& w : text_words(in.meaning)) {
        if (!is_list_noun(w) && char_count(w) >= 2) unnamed = false;
      }
      bool no_result = true;
      for (const WordSet& o : output_labels) {
        if (label_score(words[r], o, s.index.word_weights) != 0.0f) no_result = false;
      }
      if (silent && pure && unnamed && no_result) {
        a.pairs.emplace_back(r, column);
        a.rows_left.clear();
      }
    }
  }

  // A number written right after a word of its input ("speed = 100",
  // "speed 100") is named by it, whatever result the words further back
  // describe.
  auto named_by = [&](size_t p, const WordSet& label) {
    size_t k = p;
    while (k > 0 && (t[k - 1].text == "=" || t[k - 1].text == ":")) --k;
    if (k == 0 || t[k - 1].kind != TokenKind::Word) return false;
    for (const std::string& w : question_words(Tokens{t[k - 1]})) {
      if (label.contains(normalize_word(w))) return true;
    }
    return false;
  };
  for (const auto& [r, c] : a.pairs) {
    if (named_by(numbers[r], labels[c])) continue;
    const float own = label_score(words[r], labels[c], s.index.word_weights);
    for (size_t o = 0; o < output_labels.size(); ++o) {
      // Words describe a result only when the number could be that result:
      // "braking distance at 100 km/h" gives a speed, not a distance.
      if (!of_kind(r, s.procedure.outputs[o].kind)) continue;
      if (label_score(words[r], output_labels[o], s.index.word_weights) > own) {
        s.note("the words before " + t[numbers[r]].text + " describe a result, not " + inputs[c]->symbol);
        break;
      }
    }
  }
  // A number whose unit only one open required input can take goes to it
  // when no word around it names anything and no other open number has
  // that unit: "braking distance at 100 km/h" states the speed.
  const std::vector<size_t> rows_left = a.rows_left;
  for (const size_t r : rows_left) {
    if (!units[r] || is_dimensionless(units[r]->unit)) continue;
    if (!std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; })) continue;
    std::vector<size_t> open;
    for (const size_t c : a.columns_left) {
      if (inputs[c]->required && s.dimensional(*inputs[c]) && fits(r, *inputs[c])) open.push_back(c);
    }
    if (open.size() != 1) continue;
    const size_t c = open[0];
    const bool rival = std::any_of(a.rows_left.begin(), a.rows_left.end(),
                                   [&](size_t r2) { return r2 != r && fits(r2, *inputs[c]); });
    if (rival) continue;
    a.pairs.emplace_back(r, c);
    std::erase(a.rows_left, r);
    std::erase(a.columns_left, c);
  }

  // "from 40 km/h to 100 km/h": two numbers of one unit that no word
  // names, written as a change from one to the other, go to the two open
  // required inputs of that unit in their declared order.
  if (a.rows_left.size() == 2) {
    const size_t r1 = a.rows_left[0], r2 = a.rows_left[1];
    auto before = [&](size_t r, std::string_view w) { return numbers[r] > 0 && t[numbers[r] - 1].lower == w; };
    std::vector<size_t> open;
    for (const size_t c : a.columns_left) {
      if (inputs[c]->required && s.dimensional(*inputs[c]) && fits(r1, *inputs[c]) && fits(r2, *inputs[c])) {
        open.push_back(c);
      }
    }
    const auto silent = [&](size_t r) { return std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; }); };
    if (open.size() == 2 && before(r1, "from") && before(r2, "to") && silent(r1) && silent(r2)) {
      a.pairs.emplace_back(r1, open[0]);
      a.pairs.emplace_back(r2, open[1]);
      a.rows_left.clear();
      std::erase(a.columns_left, open[0]);
      std::erase(a.columns_left, open[1]);
    }
  }

  for (const auto& [r, c] : a.pairs) {
    const model::InputSpec& in = *inputs[c];
    const QuestionToken& num = t[numbers[r]];
    if (const std::optional<StatedUnit> u = s.dimensional(in) ? unit_of_kind(r, in.kind) : std::nullopt) {
      s.bind(in.symbol, engine::EngineValue(quantity_text(num, *u)));
    } else if (percent_after(t, numbers[r]) && py::to_lower(in.meaning).find("percent") == std::string::npos) {
      s.bind(in.symbol, engine::EngineValue(num.value / 100.0));
    } else if (in.type == "integer") {
      s.bind(in.symbol, engine::EngineValue(saturated(num.value)));
    } else {
      s.bind(in.symbol, engine::EngineValue(num.value));
    }
  }
  s.reading.unread += a.rows_left.size();
}

void read_choices(ReadingState& s) {
  const std::vector<std::string> words = ask::question_words(s.tokens);
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "choice" || s.bound.contains(in.symbol)) continue;
    std::vector<const std::string*> written;
    for (const std::string& choice : in.choices) {
      const std::vector<std::string> pw = phrase_words(choice);
      if (pw.empty()) continue;
      if (std::search(words.begin(), words.end(), pw.begin(), pw.end()) != words.end()) written.push_back(&choice);
    }
    if (written.size() == 1) {
      s.bind(in.symbol, engine::EngineValue(*written[0]));
    } else if (written.size() > 1) {
      s.note("several values of " + in.symbol + " are written");
    }
  }
}

void collect_inputs(ReadingState& s) {
  // An optional input's meaning may carry its unit ("air density (kg/m^3)"):
  // a unit the question writes after a number does not mention that input,
  // and neither do the words that name the capability ("headway
  // probability" beside a minimum headway).
  std::optional<WordSet> said;
  auto mentioned = [&](const std::string& word) {
    if (!said) {
      WordSet own;  // the words the capability is called by name no input
      for (std::string& w : text_words(s.procedure.name)) own.insert(std::move(w));
      for (const std::string& k : s.procedure.keywords) {
        for (std::string& w : text_words(k)) own.insert(std::move(w));
      }
      said.emplace();
      for (size_t p = 0; p < s.tokens.size(); ++p) {
        // The symbol of a named value ("L_s = 80 m") is that input's, too.
        if (s.in_unit[p] || s.used[p] || s.tokens[p].kind != TokenKind::Word) continue;
        for (const std::string& w : question_words(Tokens{s.tokens[p]})) {
          std::string n = normalize_word(w);
          if (!own.contains(n)) said->insert(std::move(n));
        }
      }
    }
    return said->contains(word);
  };
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (const auto it = s.bound.find(in.symbol); it != s.bound.end()) {
      s.reading.inputs.emplace_back(in.symbol, it->second);
      continue;
    }
    if (in.required) {
      s.reading.needs.push_back(in.symbol);
      continue;
    }
    if (in.type == "choice") continue;
    for (const std::string& w : text_words(in.meaning)) {
      if (is_list_noun(w) || !s.question_words.contains(w) || !mentioned(w)) continue;
      const auto weight = s.index.word_weights.find(w);
      if (weight != s.index.word_weights.end() && weight->second >= s.w0) {
        s.note("the question mentions '" + w + "' of the optional input " + in.symbol + ", which is not read");
        break;
      }
    }
  }
}

}  // namespace ask
