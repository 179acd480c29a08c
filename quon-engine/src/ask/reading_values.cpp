// The value phases of a reading: values named with "=" or ":", lists
// (bracketed, or runs of three numbers or more) given to the list inputs,
// free numbers placed by the words around them, the choices the question
// writes, and the inputs read with what is missing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ask/index.h"
#include "ask/list_units.h"
#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "ask/shapes_prose.h"
#include "ask/tokens.h"
#include "ask/words.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr float kListMargin = 1.25f;
constexpr float kNumberMargin = 1.5f;
// What a word counted in a rate weighs as its name: as much as the word
// right after a value.
constexpr float kCountedWeight = 1.5f;
// How far a number without a unit may lie from a value of its kind written
// with one and still be taken in that unit.
constexpr double kCarriedSpread = 10.0;
// How many words may stand between a value and one written with it ("1,000
// veh/h with a density of 20 veh/km").
constexpr size_t kCompanionWords = 4;
// What a grade's sign word right beside a number weighs as its name: as
// much as a word of the grade's own right after it.
constexpr float kSignNames = 1.5f;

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

// Every number of a list, or of its rows, times `factor` (to 12
// significant digits).
std::optional<json::Value> scaled(const json::Value& list, double factor) {
  json::Value out = json::Value::array();
  for (const json::Value& item : list.items()) {
    if (item.is_array()) {
      std::optional<json::Value> row = scaled(item, factor);
      if (!row) return std::nullopt;
      out.push(std::move(*row));
      continue;
    }
    const std::optional<double> x = finite_number(item);
    if (!x) return std::nullopt;
    out.push(json::Value::number(num::round_sig(*x * factor, 12)));
  }
  return out;
}

bool all_finite(const json::Value& list) {
  return std::all_of(list.items().begin(), list.items().end(), [](const json::Value& item) {
    return item.is_array() ? all_finite(item) : finite_number(item).has_value();
  });
}

// The factor that puts list r in the unit input `in` takes (1 when it is
// taken as written), or nothing when the input does not take it. Asked of
// every list and input: it reads the list's shape, never copies it.
std::optional<double> list_factor(const ReadingState& s, size_t r, const model::InputSpec& in) {
  if (!list_fits(s.lists[r].second, in)) return std::nullopt;
  const std::optional<StatedUnit>& written = s.list_units[r];
  if (!written) return 1.0;
  const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
  if (!wanted) return is_dimensionless(written->unit) && written->unit.scale != 1.0 ? std::nullopt : std::optional(1.0);
  if (wanted->dim != written->unit.dim) return std::nullopt;
  if (wanted->scale == written->unit.scale) return 1.0;
  // Only finite numbers are put in another unit (see `scaled`).
  if (!all_finite(s.lists[r].second)) return std::nullopt;
  return written->unit.scale / wanted->scale;
}

// List r as input `in` takes it: numbers written with a unit are put in the
// unit the input's meaning names ("45, 52 and 60 mph" for speeds in km/h);
// nothing when the unit is of another kind than the meaning's.
std::optional<json::Value> list_for(const ReadingState& s, size_t r, const model::InputSpec& in) {
  const std::optional<double> factor = list_factor(s, r, in);
  if (!factor) return std::nullopt;
  if (*factor == 1.0) return s.lists[r].second;
  return scaled(s.lists[r].second, *factor);
}

// Words that open the phrase of a value: "on a 300 ft radius", "at 80
// km/h", "with a 2 s reaction time".
bool is_phrase_opener(std::string_view w) {
  static constexpr std::string_view kOpeners[] = {"on", "at", "for", "with", "in", "over", "from", "to", "by", "into", "along", "after", "behind"};
  return std::find(std::begin(kOpeners), std::end(kOpeners), w) != std::end(kOpeners);
}

// The tokens from `k` that join two values of one quantity written as a
// range or a change, after the first value at `first` (and its unit):
// "to", "down to", "up to", "-", "->", "=>", "→", "and" after "between",
// "from" after "to" ("to 40 from 110"). 0 when none does; a range never
// reads "down" or "up" as a grade's sign.
size_t range_link(const Tokens& t, size_t first, size_t k) {
  auto at = [&](size_t i, std::string_view text) { return i < t.size() && t[i].lower == text; };
  size_t n = 0;
  if (at(k, "to")) {
    n = 1;
  } else if ((at(k, "down") || at(k, "up")) && at(k + 1, "to")) {
    n = 2;
  } else if ((at(k, "-") || at(k, "=")) && at(k + 1, ">")) {
    n = 2;
  } else if (at(k, "-") || at(k, "\u2192")) {
    n = 1;
  } else if (at(k, "and") && first > 0 && t[first - 1].lower == "between") {
    n = 1;
  } else if (at(k, "from") && first > 0 && t[first - 1].lower == "to") {
    n = 1;
  }
  return n != 0 && k + n < t.size() && t[k + n].kind == TokenKind::Number ? n : 0;
}

// Words that tell a change back to where it was.
// `w` in normal form.
bool is_back_word(std::string_view w) {
  static const WordSet kBack = [] {
    WordSet out;
    for (const std::string_view b : {"restore", "recover", "reopen", "back", "return"}) out.insert(normalize_word(b));
    return out;
  }();
  return kBack.contains(std::string(w));
}

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

// The input a symbol with a subscript of the writer's names ("beta_time",
// "beta_cost" for the coefficient "beta" of the one attribute the
// capability takes): the only input whose symbol is the part before the
// first "_", when no input of the capability has a subscript of its own.
const model::InputSpec* subscripted_input(const model::Procedure& p, const std::string& written) {
  const size_t bar = written.find('_');
  if (bar == std::string::npos || bar == 0 || bar + 1 == written.size()) return nullptr;
  const std::string head = written.substr(0, bar);
  const model::InputSpec* found = nullptr;
  for (const model::InputSpec& in : p.inputs) {
    const std::string own = py::to_lower(in.symbol);
    if (own.starts_with(head + "_")) return nullptr;
    if (own == head) found = &in;
  }
  return found;
}

// The words around a value, with the pieces of a symbol written with a
// subscript ("beta_time" gives "beta" and "time") beside it.
void add_subscript_pieces(std::vector<WeightedWord>& words) {
  const size_t n = words.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string w = words[i].word;
    if (w.find('_') == std::string::npos) continue;
    for (size_t from = 0; from <= w.size();) {
      const size_t to = std::min(w.find('_', from), w.size());
      if (to > from) words.push_back({normalize_word(std::string_view(w).substr(from, to - from)), words[i].weight});
      from = to + 1;
    }
  }
}

// Whether some capability has an input called `symbol` that takes a value
// of this kind: a number, or a list for a list input. "Bicycle model: 1500
// kg" heads its values with a word that is only the symbol of a choice.
bool another_takes(const model::Model& m, const std::string& symbol, TokenKind value) {
  return std::any_of(m.procedures.begin(), m.procedures.end(), [&](const model::Procedure& p) {
    return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const model::InputSpec& in) {
      if (py::to_lower(in.symbol) != symbol) return false;
      return value == TokenKind::Number ? is_number_type(in.type) : is_list_input(in);
    });
  });
}

// Why digits with commas between them are no number the reader is sure of:
// "100,120" may be one hundred thousand and more or two values of three
// digits, "3,4" a decimal comma or two values.
std::string two_ways(const std::string& text) {
  if (text.find(",,") != std::string::npos || text.find(",.") != std::string::npos ||
      text.find(".,") != std::string::npos || std::count(text.begin(), text.end(), '.') > std::count(text.begin(), text.end(), ',') + 1) {
    return "'" + text + "' is no number: write the value again";
  }
  size_t groups = 0, last = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ',') continue;
    ++groups;
    last = i;
  }
  const size_t lead = text.find_first_of("0123456789");
  const bool thousands_shape = groups > 0 && text.size() - last - 1 == 3 && text.find(',') <= 3 && lead != std::string::npos && text[lead] != '0';
  if (thousands_shape) {
    return "'" + text + "' reads as one number or as " + std::to_string(groups + 1) +
           ": write it without the comma, or with a space after each comma";
  }
  return "'" + text + "' is not read as a number: write it with a decimal point, or a space after each comma";
}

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
      if (const std::optional<double> parts = unit ? parts_per_one(*unit) : std::nullopt) {
        x /= *parts;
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

bool is_currency_sign(std::string_view text) {
  return text == "$" || text == "\u00a3" || text == "\u20ac" || text == "\u00a5";
}

// A run of three numbers or more from `p`, separated by commas and a last
// "and"; fewer than three gives none.
std::vector<size_t> number_run(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const size_t n = t.size();
  std::vector<size_t> run{p};
  const bool priced = p > 0 && is_currency_sign(t[p - 1].text);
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
    // "$3.50, $1.75, $2.50": each item with the sign of its currency.
    if (priced && q + 1 < n && t[q].text == t[p - 1].text && t[q + 1].kind == TokenKind::Number) ++q;
    if ((!comma && !last) || q >= n || t[q].kind != TokenKind::Number || s.used[q]) break;
    run.push_back(q);
    if (last) break;
  }
  if (run.size() < 3) run.clear();
  return run;
}

// A matrix written row by row from `p`: numbers one after another (or
// with commas), rows parted by "/" or ";" ("4 9 14 / 9 5 11"). At least two
// rows of the same length, at least two numbers each; otherwise none.
std::vector<std::vector<size_t>> matrix_rows(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  auto free_number = [&](size_t k) { return k < t.size() && t[k].kind == TokenKind::Number && !s.used[k]; };
  std::vector<std::vector<size_t>> rows{{p}};
  size_t k = p + 1;
  while (k < t.size()) {
    if (free_number(k)) {
      rows.back().push_back(k);
      ++k;
    } else if (t[k].text == "," && free_number(k + 1)) {
      ++k;
    } else if ((t[k].text == "/" || t[k].text == ";") && free_number(k + 1)) {
      rows.emplace_back();
      ++k;
    } else {
      break;
    }
  }
  const bool square = rows.size() >= 2 && rows[0].size() >= 2 &&
                      std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return r.size() == rows[0].size(); });
  if (!square) rows.clear();
  return rows;
}

// Whether the words at `k` compare with something: "faster than", "more
// than", "slower than".
bool says_comparison(const Tokens& t, size_t k) {
  static constexpr std::string_view kMore[] = {"faster", "slower", "quicker", "more", "less", "higher", "lower", "above", "below"};
  return k + 1 < t.size() && t[k + 1].lower == "than" &&
         std::find(std::begin(kMore), std::end(kMore), t[k].lower) != std::end(kMore);
}

// Whether the inputs are one quantity counted in order: their symbols are
// one stem with a number after it ("q1", "q2"; "v_1", "v_2"), or two, one
// the other with a subscript ("mu" and "mu_r", the normal and the reduced
// capacity).
bool ordinal_symbols(const std::vector<const model::InputSpec*>& inputs, const std::vector<size_t>& group) {
  if (group.size() == 2) {
    const std::string& x = inputs[group[0]]->symbol;
    const std::string& y = inputs[group[1]]->symbol;
    if (y.starts_with(x + "_") || x.starts_with(y + "_")) return true;
  }
  std::optional<std::string> stem;
  for (const size_t c : group) {
    const std::string& symbol = inputs[c]->symbol;
    size_t end = symbol.size();
    while (end > 0 && symbol[end - 1] >= '0' && symbol[end - 1] <= '9') --end;
    if (end == symbol.size()) return false;
    const std::string own = symbol.substr(0, end);
    if (stem && *stem != own) return false;
    stem = own;
  }
  return true;
}

// "1,200 veh/h at 15 veh/km": a value written right after another with
// "at", "@", "with" or "and" between them is of the same state as the first
// (the flow and density of one traffic state, q1 with k1). The first of the
// two carries the words of its role; the second follows it.
void keep_written_pairs_together(const ReadingState& s, Assignment& a, const std::vector<size_t>& numbers,
                                 const std::vector<const model::InputSpec*>& inputs) {
  const Tokens& t = s.tokens;
  auto state_of = [&](size_t c) -> std::pair<std::string, char> {
    const std::string& sym = inputs[c]->symbol;
    if (sym.size() < 2 || sym.back() < '1' || sym.back() > '9') return {"", 0};
    return {sym.substr(0, sym.size() - 1), sym.back()};
  };
  auto column_of = [&](const std::string& symbol) -> std::optional<size_t> {
    for (size_t c = 0; c < inputs.size(); ++c) {
      if (inputs[c]->symbol == symbol) return c;
    }
    return std::nullopt;
  };
  // In the order written: a value that closes a pair opens none ("1800
  // veh/h at 30 veh/km and 1000 veh/h at 110 veh/km").
  std::vector<size_t> order(a.pairs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return numbers[a.pairs[x].first] < numbers[a.pairs[y].first]; });
  std::vector<size_t> closing;
  for (const size_t i : order) {
    const size_t r1 = a.pairs[i].first;
    const size_t c1 = a.pairs[i].second;
    if (std::find(closing.begin(), closing.end(), r1) != closing.end()) continue;
    const auto [base1, d1] = state_of(c1);
    if (d1 == 0) continue;
    size_t k = numbers[r1] + 1;
    while (k < t.size() && s.in_unit[k]) ++k;
    if (k + 1 >= t.size()) continue;
    const std::string& joint = t[k].lower;
    if (joint != "at" && joint != "@" && joint != "with" && joint != "and") continue;
    for (auto& [r2, c2] : a.pairs) {
      if (numbers[r2] != k + 1) continue;
      closing.push_back(r2);
      const auto [base2, d2] = state_of(c2);
      if (d2 == 0 || d2 == d1 || base2 == base1) break;
      const std::optional<size_t> want = column_of(base2 + d1);
      if (!want) break;
      // The input the second value belongs to is held by another value of
      // the pair's kind: they change places.
      for (auto& [r3, c3] : a.pairs) {
        if (c3 == *want) c3 = c2;
      }
      std::replace(a.columns_left.begin(), a.columns_left.end(), *want, c2);
      c2 = *want;
      break;
    }
  }
}

// One value written twice ("needs at least a 6 s gap ... what share of
// headways are 6 s or longer") that the placing gave to two inputs of one
// kind may be one quantity restated. Each input keeps it only when some
// number's words name that input above the other one, or, for a required
// input, at least as well: an optional input never takes a restated value
// its words do not name ("a 6 s gap" is no minimum headway), while "a
// minimum headway of 4 s ... headways over 4 s" keeps both. An input the
// words do not justify loses the restated number; when neither is
// justified, both numbers stay unplaced with a note.
void one_value_written_twice(ReadingState& s, Assignment& a, const ScoreMatrix& named, const std::vector<size_t>& numbers,
                             const std::vector<std::optional<StatedUnit>>& units,
                             const std::vector<const model::InputSpec*>& inputs) {
  const Tokens& t = s.tokens;
  auto si = [&](size_t r) { return t[numbers[r]].value * (units[r] ? units[r]->unit.scale : 1.0); };
  for (size_t i = 0; i < a.pairs.size(); ++i) {
    for (size_t j = i + 1; j < a.pairs.size(); ++j) {
      // Plain names, not a structured binding: the lambdas below use them.
      const size_t r1 = a.pairs[i].first, c1 = a.pairs[i].second;
      const size_t r2 = a.pairs[j].first, c2 = a.pairs[j].second;
      if (inputs[c1]->kind != inputs[c2]->kind || !numbers_agree(si(r1), si(r2), 1e-9)) continue;
      auto justified = [&](size_t c, size_t other) {
        for (const size_t r : {r1, r2}) {
          if (named[r][c] > named[r][other]) return true;
          if (inputs[c]->required && named[r][c] > 0.0f && named[r][c] >= named[r][other]) return true;
        }
        return false;
      };
      const bool keep1 = justified(c1, c2), keep2 = justified(c2, c1);
      if (keep1 && keep2) continue;
      if (!keep1 && !keep2) {
        s.note("the question writes " + t[numbers[r1]].text + " twice, and its words do not say whether it is " +
               inputs[c1]->symbol + " or " + inputs[c2]->symbol);
        a.rows_left.push_back(r1);
        a.rows_left.push_back(r2);
        a.pairs.erase(a.pairs.begin() + static_cast<std::ptrdiff_t>(j));
        a.pairs.erase(a.pairs.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
      // The restated number is no value of its own.
      const size_t drop = keep1 ? j : i;
      s.used[numbers[a.pairs[drop].first]] = true;
      a.pairs.erase(a.pairs.begin() + static_cast<std::ptrdiff_t>(drop));
      return;
    }
  }
}

// A number written without a unit where the question writes the unit once
// for its values of one kind ("demand 3,000 veh/h, normal capacity
// 3,600"): it takes that unit when its words name an input of that kind,
// far above any pure-number input it could be, and every other number of
// that kind in the question is written in that one unit. A number that
// counts the noun after it ("3 lanes") takes no unit. Returns which numbers
// took one.
std::vector<bool> carry_units(const ReadingState& s, const std::vector<size_t>& numbers,
                              std::vector<std::optional<StatedUnit>>& units,
                              const std::vector<std::vector<WeightedWord>>& words,
                              const std::vector<const model::InputSpec*>& inputs, const std::vector<WordSet>& labels) {
  const Tokens& t = s.tokens;
  std::vector<bool> out(numbers.size(), false);
  const std::vector<std::optional<StatedUnit>> written = units;
  for (size_t r = 0; r < numbers.size(); ++r) {
    if (written[r]) continue;
    const size_t next = numbers[r] + 1;
    if (next < t.size() && t[next].kind == TokenKind::Word && char_count(t[next].lower) >= 2 && !is_stop_word(t[next].lower)) continue;
    // Nor does a number of a formula ("V^2/15(e + f)").
    auto punctuation = [&](size_t k) {
      return k >= t.size() || t[k].kind != TokenKind::Symbol || std::string_view(",;:.?!").find(t[k].text) != std::string_view::npos;
    };
    if ((numbers[r] > 0 && !punctuation(numbers[r] - 1)) || !punctuation(next)) continue;
    float best = 0.0f, pure = 0.0f;
    std::optional<StatedUnit> unit;
    for (size_t c = 0; c < inputs.size(); ++c) {
      const float score = label_score(words[r], labels[c], s.index.word_weights);
      if (!s.dimensional(*inputs[c])) {
        pure = std::max(pure, score);
        continue;
      }
      if (score <= best) continue;
      // The one unit the question writes for this kind.
      const units::Dims& dims = s.kind_of(*inputs[c])->dim;
      std::optional<StatedUnit> one;
      bool several = false, near = false;
      for (size_t r2 = 0; r2 < numbers.size(); ++r2) {
        const std::optional<StatedUnit> as = written[r2] ? unit_as(*written[r2], dims) : std::nullopt;
        if (!as) continue;
        if (one && (one->text != as->text || one->factor != as->factor)) several = true;
        one = as;
        // Of the size of one written in it: "track 1500" beside "0.55 m"
        // is in another unit the writer left out.
        const double ratio = std::fabs(t[numbers[r]].value / t[numbers[r2]].value);
        near = near || (ratio >= 1.0 / kCarriedSpread && ratio <= kCarriedSpread);
      }
      best = score;
      unit = several || !near ? std::nullopt : one;
    }
    if (!unit || best < kNumberMargin * pure) continue;
    unit->tokens = 0;
    units[r] = unit;
    out[r] = true;
  }
  return out;
}

// A network written in brackets ("roads [A-B 4, B-C 2]") goes to the
// first open input of links; the words inside the brackets are what it
// reads. Then "from A to C" (or "between A and C"), two places of that
// network, give the open text inputs (where from, where to) in their
// declared order.
bool give_network(ReadingState& s, size_t p) {
  const std::string& text = s.tokens[p].text;
  if (!text.starts_with("[") || !text.ends_with("]")) return false;
  const model::InputSpec* links = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == "edges" && !s.bound.contains(in.symbol)) {
      links = &in;
      break;
    }
  }
  if (links == nullptr) return false;
  const std::string inner(py::trim_space(std::string_view(text).substr(1, text.size() - 2)));
  s.bind(links->symbol, engine::EngineValue(inner));
  const Tokens places = tokenize(inner);
  auto is_place = [&](const QuestionToken& w) {
    return w.kind == TokenKind::Word && std::any_of(places.begin(), places.end(), [&](const QuestionToken& x) {
             return x.text == w.text || x.text.starts_with(w.text + "-") || x.text.ends_with("-" + w.text);
           });
  };
  std::vector<const model::InputSpec*> ends;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == "text" && in.required && !s.bound.contains(in.symbol)) ends.push_back(&in);
  }
  const Tokens& t = s.tokens;
  for (size_t k = 0; ends.size() == 2 && k + 3 < t.size(); ++k) {
    const bool between = t[k].lower == "between" && t[k + 2].lower == "and";
    if ((between || (t[k].lower == "from" && t[k + 2].lower == "to")) && is_place(t[k + 1]) && is_place(t[k + 3])) {
      s.bind(ends[0]->symbol, engine::EngineValue(t[k + 1].text));
      s.bind(ends[1]->symbol, engine::EngineValue(t[k + 3].text));
      s.used[k + 1] = s.used[k + 3] = true;
      break;
    }
  }
  return true;
}

// The words before a list at `p`. Words before a colon that words
// follow ("Logit fare elasticities: utilities -0.4, -1.0, -0.7; fares
// ...") head the question, not the list.
std::vector<WeightedWord> list_words(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  for (size_t k = p, seen = 0; k-- > 0 && seen < 8; ++seen) {
    if (t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Group) break;
    if (t[k].text == ":" && k + 1 < p && t[k + 1].kind == TokenKind::Word) {
      return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(k + 1), t.end()), p - k - 1, 0);
    }
  }
  return nearby_words(t, p, 0);
}

// The words right after list r, past its unit: "14, 18 and 16 vehicles
// arrive" names the arrivals after the numbers.
std::vector<WeightedWord> words_after_list(const ReadingState& s, size_t r) {
  const Tokens& t = s.tokens;
  const size_t p = s.lists[r].first;
  size_t k = p + 1;
  while (k < t.size() && ((t[k].kind == TokenKind::Number && s.used[k]) || t[k].text == "," || t[k].lower == "and")) ++k;
  while (k > p + 1 && (t[k - 1].text == "," || t[k - 1].lower == "and")) --k;
  const size_t end = k - 1;
  // The unit written right after the last number, not one the list took
  // from elsewhere.
  const std::optional<StatedUnit> unit = read_unit_after(t, end);
  const size_t skip = unit ? unit->tokens : 0;
  // Only the words of the list's own clause: "...; capacity 30, 30" names
  // the next list, not this one.
  size_t stop = end + skip + 1;
  while (stop < t.size() && !(t[stop].kind == TokenKind::Symbol && (t[stop].text == "," || t[stop].text == ";" ||
                                                                     t[stop].text == "." || t[stop].text == ":" ||
                                                                     t[stop].text == "?" || t[stop].text == "!"))) {
    ++stop;
  }
  return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(end), t.begin() + static_cast<std::ptrdiff_t>(stop)), 0,
                      skip);
}

void give_lists(ReadingState& s) {
  // Lists read from the data's shapes come first; order is by position.
  std::vector<size_t> order(s.lists.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return s.lists[x].first < s.lists[y].first; });
  std::vector<std::pair<size_t, json::Value>> lists;
  std::vector<std::optional<StatedUnit>> list_units;
  for (const size_t i : order) {
    lists.push_back(std::move(s.lists[i]));
    list_units.push_back(std::move(s.list_units[i]));
  }
  s.lists = std::move(lists);
  s.list_units = std::move(list_units);
  std::vector<const model::InputSpec*> open;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_list_input(in) && !s.bound.contains(in.symbol)) open.push_back(&in);
  }
  std::vector<bool> placed(s.lists.size(), false), taken(open.size(), false);
  ScoreMatrix m(s.lists.size(), std::vector<float>(open.size(), 0.0f));
  if (s.lists.size() >= 2 && !open.empty()) {
    std::vector<WordSet> labels;
    for (const model::InputSpec* in : open) labels.push_back(s.input_words(*in));
    for (size_t r = 0; r < s.lists.size(); ++r) {
      const std::vector<WeightedWord> words = list_words(s, s.lists[r].first);
      for (size_t c = 0; c < open.size(); ++c) {
        if (list_factor(s, r, *open[c])) m[r][c] = label_score(words, labels[c], s.index.word_weights);
      }
      // A list whose words before it name no input above the others may be
      // named by the words after it.
      const auto top = std::max_element(m[r].begin(), m[r].end());
      if (top == m[r].end() || std::count(m[r].begin(), m[r].end(), *top) > 1) {
        const std::vector<WeightedWord> after = words_after_list(s, r);
        for (size_t c = 0; c < open.size(); ++c) {
          if (list_factor(s, r, *open[c])) m[r][c] += label_score(after, labels[c], s.index.word_weights);
        }
      }
    }
    // The lists that the words place are placed.
    for (const auto& [r, c] : assign_best(m, kListMargin).pairs) {
      s.bind(open[c]->symbol, engine::EngineValue(*list_for(s, r, *open[c])));
      placed[r] = true;
      taken[c] = true;
    }
  }
  // The others by order and shape, where order agrees with the words: a
  // list that order gives to an input while its words name another one
  // better, or that order cannot place while its words name an input,
  // leaves every one of them unplaced.
  std::vector<std::optional<size_t>> by_order(s.lists.size());
  size_t k = 0;
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (placed[r]) continue;
    while (k < open.size()) {
      if (taken[k]) {
        ++k;
        continue;
      }
      if (list_factor(s, r, *open[k])) {
        by_order[r] = k++;
        break;
      }
      if (open[k]->required) break;
      ++k;
    }
  }
  bool unsure = false;
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (placed[r]) continue;
    float best = 0.0f;
    for (size_t c = 0; c < open.size(); ++c) {
      if (!taken[c]) best = std::max(best, m[r][c]);
    }
    if (best > 0.0f && (!by_order[r] || m[r][*by_order[r]] < best)) unsure = true;
  }
  if (unsure) s.note("which list is which is not clear from the words before them");
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (placed[r]) continue;
    if (unsure || !by_order[r]) {
      s.leave_unplaced(s.lists[r].first);
      continue;
    }
    s.bind(open[*by_order[r]]->symbol, engine::EngineValue(*list_for(s, r, *open[*by_order[r]])));
  }
}

}  // namespace

// The unit a list input's meaning gives its numbers ("spot speeds in
// km/h"), if any.
std::optional<units::Unit> meaning_unit(const std::string& meaning) {
  for (size_t at = meaning.find(" in "); at != std::string::npos; at = meaning.find(" in ", at + 1)) {
    const size_t from = at + 4;
    size_t to = from;
    while (to < meaning.size() && meaning[to] != ' ' && meaning[to] != ',' && meaning[to] != ')') ++to;
    const std::string_view text = std::string_view(meaning).substr(from, to - from);
    units::UnitResult u = units::parse_unit(text);
    if (u.ok()) return u.value();
    // "veh/km": a unit as the trade writes it.
    for (const UnitWord& w : unit_words()) {
      if (w.written != text || w.factor != 1.0) continue;
      units::UnitResult r = units::parse_unit(w.reads_as);
      if (r.ok()) return r.value();
    }
  }
  return std::nullopt;
}

ReadingState::ReadingState(const ReaderIndex& ix, const model::Model& m, const model::Procedure& p, const Tokens& t)
    : index(ix),
      model(m),
      procedure(p),
      tokens(t),
      used(context_numbers(t, ix.field_words.context)),
      in_unit(unit_token_flags(t)) {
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
    // The last letter of a unit before a colon ("90 km/h: 1400 kg") names
    // nothing.
    if (s.in_unit[i]) continue;
    const model::InputSpec* input = nullptr;
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (py::to_lower(in.symbol) == t[i].lower) {
        input = &in;
        break;
      }
    }
    // A symbol as people write it ("Cd", "emax", "PRT") names its input
    // too, when no input has it as its own symbol.
    for (size_t k = 0; input == nullptr && k < s.procedure.inputs.size(); ++k) {
      const QuantityWords* q = s.words_of(s.procedure.inputs[k]);
      if (q != nullptr && q->symbols.contains(t[i].lower)) input = &s.procedure.inputs[k];
    }
    if (input == nullptr) input = subscripted_input(s.procedure, t[i].lower);
    if (t[i + 2].kind == TokenKind::Number || t[i + 2].kind == TokenKind::Group) ++s.reading.stated;
    if (input == nullptr) {
      // A word of this capability's own before a colon ("Poisson arrivals:
      // 720 vph") heads what follows; it is no other capability's symbol.
      auto own_word = [&]() {
        const std::string w = normalize_word(t[i].lower);
        return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                           [&](const model::InputSpec& in) { return s.input_words(in).contains(w); });
      };
      if (s.index.symbols.contains(t[i].lower) &&
          (t[i + 2].kind == TokenKind::Number || t[i + 2].kind == TokenKind::Group) &&
          !(t[i + 1].text == ":" && own_word()) && !labels_row(s, i) && another_takes(s.model, t[i].lower, t[i + 2].kind)) {
        s.used[i + 2] = true;
        s.leave_unplaced(i + 2);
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
  const bool has_matrix_input = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                                            [](const model::InputSpec& in) { return in.type == "matrix"; });
  for (size_t p = 0; p < t.size(); ++p) {
    if (s.used[p]) continue;
    if (t[p].kind == TokenKind::Group && bracket_unit(t[p])) continue;
    if (t[p].kind == TokenKind::Group) {
      if (t[p].text.starts_with("(") && pairs > 1) s.note("points written as pairs are read only by a documented form");
      ++s.reading.stated;
      if (std::optional<json::Value> list = parse_group(t[p].text)) {
        s.lists.emplace_back(p, std::move(*list));
        s.list_units.push_back(read_unit_after(t, p));
      } else if (!give_network(s, p)) {
        s.note("a list that is not a list of numbers");
      }
      s.used[p] = true;
    } else if (t[p].kind == TokenKind::Number && has_matrix_input && !matrix_rows(s, p).empty()) {
      const std::vector<std::vector<size_t>> rows = matrix_rows(s, p);
      json::Value matrix = json::Value::array();
      for (const std::vector<size_t>& row : rows) {
        json::Value items = json::Value::array();
        for (const size_t q : row) {
          items.push(list_number(t[q]));
          s.used[q] = true;
        }
        matrix.push(std::move(items));
      }
      // The row marks are part of the value, not a division asked for.
      for (size_t q = p; q <= rows.back().back(); ++q) s.in_unit[q] = s.in_unit[q] || t[q].kind == TokenKind::Symbol;
      s.lists.emplace_back(p, std::move(matrix));
      s.list_units.push_back(read_unit_after(t, rows.back().back()));
      ++s.reading.stated;
      p = rows.back().back();
    } else if (t[p].kind == TokenKind::Number && has_list_input && !unit_run(s, p).numbers.empty()) {
      // "30 mph, 35 mph and 41 mph": a unit after every number.
      const UnitRun run = unit_run(s, p);
      json::Value list = json::Value::array();
      for (size_t i = 0; i < run.numbers.size(); ++i) {
        list.push(list_number(t[run.numbers[i]], run.scales[i]));
        s.used[run.numbers[i]] = true;
      }
      for (size_t q = p; q <= run.end; ++q) s.in_unit[q] = s.in_unit[q] || t[q].kind != TokenKind::Number;
      s.lists.emplace_back(p, std::move(list));
      s.list_units.push_back(run.unit);
      ++s.reading.stated;
      p = run.end;
    } else if (t[p].kind == TokenKind::Number && has_list_input) {
      const std::vector<size_t> run = number_run(s, p);
      if (run.empty()) continue;
      json::Value list = json::Value::array();
      for (const size_t q : run) {
        list.push(list_number(t[q]));
        s.used[q] = true;
      }
      s.lists.emplace_back(p, std::move(list));
      s.list_units.push_back(read_unit_after(t, run.back()));
      if (!s.list_units.back()) {
        if (const std::optional<std::string> w = unread_unit_after(s, run.back())) {
          s.note("the unit '" + *w + "' after the list is not one this reader reads");
        }
      }
      ++s.reading.stated;
      p = run.back();
    }
  }
  read_list_units(s);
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
        s.note(two_ways(t[p].text));
        s.leave_unplaced(p);
        continue;
      }
      numbers.push_back(p);
    }
  }
  std::vector<const model::InputSpec*> inputs;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_numeric_input(in) && !s.bound.contains(in.symbol)) inputs.push_back(&in);
  }
  s.reading.stated += numbers.size();
  if (numbers.empty()) return;

  std::vector<std::optional<StatedUnit>> units;
  std::vector<size_t> skips;
  std::vector<std::vector<WeightedWord>> words;
  // "from 100 to 50 km/h", "between 20 and 100 veh/km": the first number
  // is written in the second's unit.
  // "from 110 km/h to 70": the second in the first's.
  auto shared_unit = [&](size_t p) -> std::optional<StatedUnit> {
    std::optional<StatedUnit> u;
    if (const size_t link = range_link(t, p, p + 1); link != 0) u = read_unit_after(t, p + 1 + link);
    for (size_t q = p, n = 0; !u && q-- > 0 && n < kMaxUnitTokens + 3; ++n) {
      if (t[q].kind != TokenKind::Number) continue;
      const std::optional<StatedUnit> before = read_unit_after(t, q);
      const size_t end = q + (before ? before->tokens : 0) + 1;
      // A hyphen after a unit ("60 mph - 2 lanes") joins no range.
      if (before && end < p && range_link(t, q, end) == p - end && !(p - end == 1 && t[end].text == "-")) u = before;
      break;
    }
    if (u) u->tokens = 0;
    return u;
  };
  // The words around a number. Words between an earlier value and this one
  // ("2.3 ft centre of gravity height on a 300 ft radius") are the earlier
  // value's up to the last word that opens a phrase ("on"), and this one's
  // after it.
  // Words before a colon that words follow ("Lane closure bottleneck:
  // demand 2800 vph") head the question, not the value; right before the
  // value ("impact speed: 55 mph") they name it.
  auto words_around = [&](size_t p, size_t skip) {
    size_t opens = 0;
    for (size_t k = p, seen = 0; k-- > 0 && seen < 8; ++seen) {
      if (t[k].kind == TokenKind::Number || s.in_unit[k]) {
        if (opens != 0) return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(opens), t.end()), p - opens, skip);
        break;
      }
      if (t[k].text == ":" && k + 1 < p) {
        return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(k + 1), t.end()), p - k - 1, skip);
      }
      if (t[k].kind != TokenKind::Word) break;
      if (opens == 0 && is_phrase_opener(t[k].lower)) opens = k;
    }
    return nearby_words(t, p, skip);
  };
  for (const size_t p : numbers) {
    std::optional<StatedUnit> u = read_unit_after(t, p);
    units.push_back(u ? std::move(u) : shared_unit(p));
    skips.push_back(units.back() ? units.back()->tokens : 0);
    words.push_back(words_around(p, skips.back()));
    add_subscript_pieces(words.back());
    // "25 served per hour", "18 arrivals per hour": what is counted names
    // the rate as the word after a unit would.
    if (units.back() && skips.back() >= 3 && t[p + 2].lower == "per" && t[p + 1].kind == TokenKind::Word &&
        !units::read_written(t[p + 1].text).ok()) {
      words.back().push_back({normalize_word(without_apostrophes(t[p + 1].lower)), kCountedWeight});
    }
  }
  // Whether number r could be a quantity of `kind`.
  // The unit of number r as a quantity of `kind`, when it is one.
  // "0.5 g" is a number of gravities where the capability takes an
  // acceleration, and grams only where it does not.
  const units::Dims per_s2 = units::parse_unit("m/s^2").value().dim;
  const bool takes_acceleration = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const model::Kind* k = s.kind_of(in);
    return k != nullptr && k->dim == per_s2;
  });
  auto unit_of_kind = [&](size_t r, const std::string& kind) -> std::optional<StatedUnit> {
    const auto k = s.model.kinds.find(kind);
    if (!units[r] || k == s.model.kinds.end()) return std::nullopt;
    if (takes_acceleration && units[r]->written == "g" && k->second.dim != per_s2) return std::nullopt;
    return unit_as(*units[r], k->second.dim);
  };
  auto of_kind = [&](size_t r, const std::string& kind) {
    const std::optional<StatedUnit>& u = units[r];
    const auto k = s.model.kinds.find(kind);
    const bool dimensional = k != s.model.kinds.end() && k->second.dim != units::Dims{};
    return dimensional ? unit_of_kind(r, kind).has_value() : (!u || is_dimensionless(u->unit));
  };
  // A plain number whose meaning names its unit ("free-flow travel time in
  // min") takes a number written in a unit of that kind, in its own unit.
  auto meaning_factor = [&](size_t r, const model::InputSpec& in) -> std::optional<double> {
    if (s.dimensional(in) || !units[r] || is_dimensionless(units[r]->unit)) return std::nullopt;
    const std::optional<units::Unit> own = meaning_unit(in.meaning);
    if (!own || own->dim != units[r]->unit.dim) return std::nullopt;
    return units[r]->unit.scale / own->scale;
  };
  auto fits = [&](size_t r, const model::InputSpec& in) {
    bool ok = of_kind(r, in.kind) || meaning_factor(r, in).has_value();
    if (ok && in.type == "integer") ok = is_whole(t[numbers[r]].value) && !(units[r] && parts_per_one(*units[r]));
    return ok;
  };
  std::vector<WordSet> labels;
  for (const model::InputSpec* in : inputs) labels.push_back(s.input_words(*in));
  std::vector<WordSet> output_labels;
  for (const model::OutputSpec& o : s.procedure.outputs) output_labels.push_back(s.output_words(o));

  const std::vector<bool> carried = carry_units(s, numbers, units, words, inputs, labels);
  ScoreMatrix m(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
  for (size_t r = 0; r < numbers.size(); ++r) {
    for (size_t c = 0; c < inputs.size(); ++c) {
      if (fits(r, *inputs[c])) m[r][c] = label_score(words[r], labels[c], s.index.word_weights);
      // A word that signs a grade right beside the number names it ("runs
      // downhill at 3 %"), whatever phrase the words before it open.
      const QuantityWords* q = s.words_of(*inputs[c]);
      // "16 km/h faster than the lorry" is a difference of two values.
      if (m[r][c] == 0.0f && fits(r, *inputs[c]) && inputs[c]->meaning.find("difference") != std::string::npos &&
          says_comparison(t, numbers[r] + skips[r] + 1)) {
        m[r][c] = kSignNames;
      }
      // Only a number written as a percentage: "100 down to 60 km/h" and
      // "from 60 up to 100" are speeds.
      const bool percent = units[r] && units[r]->text == "%";
      if (m[r][c] == 0.0f && percent && q != nullptr && !q->down.empty() && fits(r, *inputs[c])) {
        const Sign sign = sign_beside(s, numbers[r], skips[r], *q).sign;
        if (sign == Sign::up || sign == Sign::down) m[r][c] = kSignNames;
      }
    }
  }
  // A range ("from 4000 to 2000 veh/h", "100 to 50 km/h", "between 20 and
  // 100 veh/km") states two values of one quantity, the one before and the
  // one after, and its words describe the pair rather than either number:
  // "cuts capacity from 4000 to 2000" names the reduced capacity beside the
  // first number, which is the normal one. Once the other numbers are
  // placed, the pair fills two open inputs of its kind in the order the
  // model declares them (the value before first: initial then final speed,
  // normal then reduced capacity), when only two such inputs are open or
  // its words name exactly two; otherwise both numbers stay unplaced, never
  // swapped.
  std::vector<size_t> ranges;  // the first row of each
  std::vector<size_t> reversed;  // "to 40 from 110 km/h": the value after is written first
  for (size_t r = 0; r + 1 < numbers.size(); ++r) {
    const size_t k = numbers[r] + skips[r] + 1;
    const size_t link = range_link(t, numbers[r], k);
    if (link == 0 || k + link != numbers[r + 1]) continue;
    const bool back = numbers[r] > 0 && t[numbers[r] - 1].lower == "to" && t[k].lower == "from";
    if (back) reversed.push_back(r);
    size_t both = 0;
    for (const model::InputSpec* in : inputs) both += fits(r, *in) && fits(r + 1, *in);
    if (both < 2) continue;
    ranges.push_back(r++);
  }
  const ScoreMatrix named_by_words = m;
  for (const size_t r : ranges) {
    for (const size_t row : {r, r + 1}) std::fill(m[row].begin(), m[row].end(), 0.0f);
  }
  Assignment a = assign_best(m, kNumberMargin);
  // Placed after the words' own checks: the words around a range describe
  // the pair, not either number.
  std::vector<std::pair<size_t, size_t>> range_pairs;
  std::vector<size_t> held;  // rows of ranges whose words do not tell which inputs they fill
  for (const size_t r : ranges) {
    std::vector<std::pair<float, size_t>> open;  // (score, column), best first
    for (const size_t c : a.columns_left) {
      if (fits(r, *inputs[c]) && fits(r + 1, *inputs[c])) open.emplace_back(named_by_words[r][c] + named_by_words[r + 1][c], c);
    }
    std::stable_sort(open.begin(), open.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    const size_t named = static_cast<size_t>(std::count_if(open.begin(), open.end(), [](const auto& x) { return x.first > 0.0f; }));
    bool two = open.size() == 2 || (named >= 2 && open[1].first >= kNumberMargin * open[2].first);
    // Only two values of one quantity, before and after: a grade and a
    // mass factor are no change of one thing.
    two = two && ordinal_symbols(inputs, {open[0].second, open[1].second});
    // A change back ("capacity restored from 2000 to 4000 veh/h") runs
    // from the value after to the value before: which is which the words
    // leave to the writer.
    const bool back = std::any_of(words[r].begin(), words[r].end(), [](const WeightedWord& w) { return is_back_word(w.word); });
    std::erase(a.rows_left, r);
    std::erase(a.rows_left, r + 1);
    if (!two || back) {
      held.insert(held.end(), {r, r + 1});
      continue;
    }
    const size_t first = std::min(open[0].second, open[1].second), second = std::max(open[0].second, open[1].second);
    const bool swap = std::find(reversed.begin(), reversed.end(), r) != reversed.end();
    range_pairs.emplace_back(swap ? r + 1 : r, first);
    range_pairs.emplace_back(swap ? r : r + 1, second);
    std::erase(a.columns_left, first);
    std::erase(a.columns_left, second);
  }
  // Further rounds on what is left: a number whose rival input a surer
  // number took ("a 100 s cycle with 12 s lost time") goes to the input its
  // words name; where they name a required input best, the required one
  // rather than an optional one ("a 300 m radius" of a spiral's curve, not
  // the distance along the spiral).
  while (!a.rows_left.empty() && !a.columns_left.empty()) {
    ScoreMatrix rest(a.rows_left.size(), std::vector<float>(a.columns_left.size(), 0.0f));
    for (size_t i = 0; i < a.rows_left.size(); ++i) {
      for (size_t j = 0; j < a.columns_left.size(); ++j) rest[i][j] = m[a.rows_left[i]][a.columns_left[j]];
      const float best = *std::max_element(rest[i].begin(), rest[i].end());
      size_t required = 0;
      for (size_t j = 0; j < a.columns_left.size(); ++j) required += rest[i][j] == best && inputs[a.columns_left[j]]->required;
      for (size_t j = 0; best > 0.0f && required == 1 && j < a.columns_left.size(); ++j) {
        if (!inputs[a.columns_left[j]]->required) rest[i][j] = 0.0f;
      }
    }
    Assignment b = assign_best(rest, kNumberMargin);
    if (b.pairs.empty()) {
      // A number whose words name one input only, or far above any other,
      // takes it when no other number does so for that input: "a passing
      // vehicle at 90 km/h" may be its speed or the speed difference,
      // "speed difference 15 km/h" is the difference.
      std::vector<std::optional<size_t>> only(rest.size());
      for (size_t i = 0; i < rest.size(); ++i) {
        float best = 0.0f, second = 0.0f;
        for (size_t j = 0; j < rest[i].size(); ++j) {
          if (rest[i][j] > best) {
            second = best;
            best = rest[i][j];
            only[i] = j;
          } else {
            second = std::max(second, rest[i][j]);
          }
        }
        if (best <= kNumberMargin * second) only[i].reset();
      }
      for (size_t i = 0; i < rest.size(); ++i) {
        if (!only[i]) continue;
        const bool alone = std::count(only.begin(), only.end(), only[i]) == 1;
        if (alone) b.pairs.emplace_back(i, *only[i]);
      }
      // Numbers that each name best an input that names them best ("front
      // cornering stiffness 80000 N/rad and rear cornering stiffness 90000
      // N/rad") take those inputs, however close the words come.
      for (size_t i = 0; b.pairs.empty() && i < rest.size(); ++i) {
        const auto top = std::max_element(rest[i].begin(), rest[i].end());
        const size_t j = static_cast<size_t>(top - rest[i].begin());
        if (*top <= 0.0f || std::count(rest[i].begin(), rest[i].end(), *top) != 1) continue;
        bool mutual = true;
        for (size_t k = 0; k < rest.size(); ++k) mutual = mutual && (k == i || rest[k][j] < *top);
        if (mutual) b.pairs.emplace_back(i, j);
      }
      if (b.pairs.empty()) break;
    }
    std::vector<size_t> rows, columns;
    for (const auto& [i, j] : b.pairs) {
      a.pairs.emplace_back(a.rows_left[i], a.columns_left[j]);
      rows.push_back(a.rows_left[i]);
      columns.push_back(a.columns_left[j]);
    }
    for (const size_t r : rows) std::erase(a.rows_left, r);
    for (const size_t c : columns) std::erase(a.columns_left, c);
  }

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
  // So is a number written right before its word ("3 arrivals", "12 s lost
  // time"), or before the noun its words qualify ("a 250 m crest vertical
  // curve").
  auto counted_by = [&](size_t r, const WordSet& label) {
    for (size_t k = numbers[r] + skips[r] + 1, n = 0; k < t.size() && n < 3; ++k, ++n) {
      if (t[k].kind != TokenKind::Word) return false;
      for (const std::string& w : question_words(Tokens{t[k]})) {
        if (label.contains(normalize_word(w))) return true;
      }
      if (is_phrase_opener(t[k].lower)) return false;
    }
    return false;
  };
  // A distinctive word of a result's and of no input's, right beside the
  // number ("optimum density 50 veh/mi", "a critical density of 40", "50
  // veh/mi optimum density" of a capability that computes the optimum
  // density from the jam density), names that result even where a word it
  // shares with an input ("density") stands closer: the value is none of
  // the inputs, and which one the writer meant is theirs to say.
  auto result_only = [&](const std::string& word, size_t r) {
    if (char_count(word) < 3) return false;
    const auto weight = s.index.word_weights.find(word);
    if (weight == s.index.word_weights.end() || weight->second < s.w0) return false;
    if (std::any_of(labels.begin(), labels.end(), [&](const WordSet& l) { return l.contains(word); })) return false;
    for (size_t o = 0; o < output_labels.size(); ++o) {
      if (of_kind(r, s.procedure.outputs[o].kind) && output_labels[o].contains(word)) return true;
    }
    return false;
  };
  // Only the words that name the number itself: the two words right before
  // it (back over "=", ":", "of", "is"), or the word right after its unit.
  // "probability for 10 servers" or "coordinates at 40 m" name the result
  // asked for at that value, and "3 arrivals" is named by its own input.
  auto distinct_result_word = [&](size_t r, size_t c) {
    size_t k = numbers[r];
    while (k > 0 && (t[k - 1].text == "=" || t[k - 1].lower == "of" || t[k - 1].lower == "is")) --k;
    auto names = [&](const QuestionToken& w) {
      if (w.kind != TokenKind::Word || is_phrase_opener(w.lower)) return false;
      const std::vector<std::string> pieces = question_words(Tokens{w});
      return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return result_only(normalize_word(p), r); });
    };
    const size_t after = numbers[r] + skips[r] + 1;
    if (after < t.size() && names(t[after])) return true;
    if (counted_by(r, labels[c])) return false;
    // A heading ("Impact speed: 80 km/h") names the capability, not the value.
    for (size_t n = 0; k > 0 && n < 2 && t[k - 1].kind == TokenKind::Word; --k, ++n) {
      if (names(t[k - 1])) return true;
    }
    return false;
  };
  for (const auto& [r, c] : std::vector<std::pair<size_t, size_t>>(a.pairs)) {
    if (!distinct_result_word(r, c)) continue;
    s.note("the words beside " + t[numbers[r]].text + " name a result, not the " +
           quantity_name(inputs[c]->meaning, inputs[c]->symbol) + "; it was left for you to place");
    std::erase(a.pairs, std::pair<size_t, size_t>(r, c));
    a.columns_left.insert(std::lower_bound(a.columns_left.begin(), a.columns_left.end(), c), c);
  }
  for (const auto& [r, c] : a.pairs) {
    if (named_by(numbers[r], labels[c]) || counted_by(r, labels[c])) continue;
    const float own = label_score(words[r], labels[c], s.index.word_weights);
    for (size_t o = 0; o < output_labels.size(); ++o) {
      // Words describe a result only when the number could be that result:
      // "braking distance at 100 km/h" gives a speed, not a distance.
      if (!of_kind(r, s.procedure.outputs[o].kind)) continue;
      if (label_score(words[r], output_labels[o], s.index.word_weights) > own) {
        s.note("the words before " + t[numbers[r]].text + " describe a result, not the " +
               quantity_name(inputs[c]->meaning, inputs[c]->symbol));
        break;
      }
    }
  }
  // A number whose unit only one open required input can take goes to it
  // when no word around it names anything and no other open number has
  // that unit: "braking distance at 100 km/h" states the speed.
  // A number whose words name a result it could be ("a 2 s headway" beside
  // a headway the capability computes) states no input.
  auto names_result = [&](size_t r) {
    // The word right after the number and its unit names what it is.
    std::vector<WeightedWord> named;
    for (const WeightedWord& w : words[r]) {
      if (w.weight > 1.0f && char_count(w.word) >= 3) named.push_back(w);
    }
    // So does a distinctive word of the field's for a result and for no
    // input, before it ("the wall is 6 m in from the lane" of a capability
    // that gives the offset to the wall).
    for (const WeightedWord& w : words[r]) {
      if (w.weight > 1.0f || char_count(w.word) < 3) continue;
      const auto weight = s.index.word_weights.find(w.word);
      if (weight == s.index.word_weights.end() || weight->second < s.w0) continue;
      const bool of_input = std::any_of(labels.begin(), labels.end(), [&](const WordSet& l) { return l.contains(w.word); });
      const bool of_output = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
        const QuantityWords* q = s.words_of(o);
        return q != nullptr && q->words.contains(w.word);
      });
      if (!of_input && of_output) named.push_back(w);
    }
    for (size_t o = 0; o < output_labels.size(); ++o) {
      if (of_kind(r, s.procedure.outputs[o].kind) && label_score(named, output_labels[o], s.index.word_weights) > 0.0f) {
        return true;
      }
    }
    return false;
  };
  const std::vector<size_t> rows_left = a.rows_left;
  for (const size_t r : rows_left) {
    if (!units[r] || is_dimensionless(units[r]->unit)) continue;
    if (!std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; })) continue;
    if (names_result(r)) continue;
    // The required inputs first; an optional one only when no required
    // input takes that unit ("what radius for 100 km/h" of a formula that
    // takes the speed or the radius).
    std::vector<size_t> open, optional;
    for (const size_t c : a.columns_left) {
      if (s.dimensional(*inputs[c]) && fits(r, *inputs[c])) (inputs[c]->required ? open : optional).push_back(c);
    }
    if (open.empty()) open = optional;
    if (open.size() != 1) continue;
    const size_t c = open[0];
    const bool rival = std::any_of(a.rows_left.begin(), a.rows_left.end(),
                                   [&](size_t r2) { return r2 != r && fits(r2, *inputs[c]); });
    if (rival) continue;
    a.pairs.emplace_back(r, c);
    std::erase(a.rows_left, r);
    std::erase(a.columns_left, c);
  }

  // A percentage written with its sign ("-4 % into +2.5 %") is a grade:
  // it goes to the one open grade input when no word names anything else
  // for it and no other number left could be that grade.
  auto is_grade = [&](const model::InputSpec& in) {
    const QuantityWords* q = s.words_of(in);
    return q != nullptr && !q->down.empty();
  };
  for (const size_t r : std::vector<size_t>(a.rows_left)) {
    const std::string& text = t[numbers[r]].text;
    if (!units[r] || units[r]->text != "%" || !(text.starts_with("+") || text.starts_with("-"))) continue;
    if (!std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; })) continue;
    std::vector<size_t> open;
    for (const size_t c : a.columns_left) {
      if (inputs[c]->required && is_grade(*inputs[c]) && fits(r, *inputs[c])) open.push_back(c);
    }
    if (open.size() != 1) continue;
    const bool rival = std::any_of(a.rows_left.begin(), a.rows_left.end(),
                                   [&](size_t r2) { return r2 != r && fits(r2, *inputs[open[0]]); });
    if (rival) continue;
    a.pairs.emplace_back(r, open[0]);
    std::erase(a.rows_left, r);
    std::erase(a.columns_left, open[0]);
  }

  // Numbers of one kind that the words do not tell apart ("from 100 to 50
  // km/h", "between a +3% grade and a -2% grade", "at 20 and at 100
  // veh/km") go to the open required inputs of that kind in the order both
  // are written, when there are as many numbers as inputs.
  // "arrivals 1,200 veh/h at 25 veh/km, discharge 1,800 veh/h at 60
  // veh/km": a value written right after another one, a few words of its
  // own between ("at", "and", "with a density of"), is of the same thing, so it takes the input of the same subscript
  // (k_a beside q_a).
  auto subscript = [](const std::string& symbol) {
    const size_t bar = symbol.rfind('_');
    return bar == std::string::npos ? std::string() : symbol.substr(bar + 1);
  };
  auto by_companion = [&](const std::vector<size_t>& rows, const std::vector<size_t>& group) {
    std::vector<std::pair<size_t, size_t>> found;
    for (const size_t r : rows) {
      // Back over a few words of its own ("with a density of") to the
      // value before it.
      const size_t p = numbers[r];
      size_t k = p, words_between = 0;
      while (k > 0 && words_between <= kCompanionWords && !s.in_unit[k - 1] &&
             (t[k - 1].kind == TokenKind::Word || t[k - 1].text == "," || t[k - 1].text == "@")) {
        words_between += t[k - 1].kind == TokenKind::Word;
        --k;
      }
      if (k == p || words_between > kCompanionWords) return false;
      std::optional<size_t> column;
      for (const auto& [r2, c2] : a.pairs) {
        if (numbers[r2] + skips[r2] + 1 != k || subscript(inputs[c2]->symbol).empty()) continue;
        for (const size_t c : group) {
          if (subscript(inputs[c]->symbol) == subscript(inputs[c2]->symbol)) column = c;
        }
      }
      if (!column || std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second == *column; })) return false;
      found.emplace_back(r, *column);
    }
    for (const auto& [r, c] : found) {
      a.pairs.emplace_back(r, c);
      std::erase(a.rows_left, r);
      std::erase(a.columns_left, c);
    }
    return true;
  };
  std::vector<bool> grouped(inputs.size(), false);
  for (const size_t c0 : std::vector<size_t>(a.columns_left)) {
    if (grouped[c0] || !inputs[c0]->required) continue;
    std::vector<size_t> group;
    for (const size_t c : a.columns_left) {
      if (inputs[c]->required && inputs[c]->kind == inputs[c0]->kind && inputs[c]->type == inputs[c0]->type) {
        group.push_back(c);
        grouped[c] = true;
      }
    }
    std::vector<size_t> rows;
    for (const size_t r : a.rows_left) {
      if (fits(r, *inputs[c0])) rows.push_back(r);
    }
    if (group.size() < 2 || rows.size() != group.size()) continue;
    const bool alike = std::all_of(rows.begin(), rows.end(), [&](size_t r) {
      for (const size_t c : a.columns_left) {
        const bool in_group = std::find(group.begin(), group.end(), c) != group.end();
        if (in_group ? m[r][c] != m[r][group[0]] : m[r][c] != 0.0f) return false;
      }
      return true;
    });
    if (!alike) continue;
    // Only inputs that are one quantity counted in order (q1 and q2, g1
    // and g2) take numbers by the order they are written in; an arrival
    // and a service rate are two roles the words must give.
    if (!ordinal_symbols(inputs, group) && by_companion(rows, group)) continue;
    if (!ordinal_symbols(inputs, group)) {
      std::string listed;
      for (const size_t r : rows) listed += (listed.empty() ? "" : " and ") + t[numbers[r]].text;
      std::string names;
      for (const size_t c : group) names += (names.empty() ? "" : " and ") + inputs[c]->symbol;
      s.note("the words do not say which of " + listed + " is which of " + names);
      continue;
    }
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); ++i) {
      a.pairs.emplace_back(rows[i], group[i]);
      std::erase(a.rows_left, rows[i]);
      std::erase(a.columns_left, group[i]);
    }
  }

  // "a 3 % downgrade", "down a 3 % grade", "the road falls 2 %": the grade
  // falls in the direction of travel. A sign written with the number
  // stands; words beside it that say both ways, or a downhill said beside
  // no number, leave the sign to the writer.
  auto sign_grade = [&](const model::InputSpec& in, size_t r, const QuantityWords& q) {
    engine::EngineValue& v = s.bound.at(in.symbol);
    const QuestionToken& num = t[numbers[r]];
    const bool signed_number = num.text.starts_with("+") || num.text.starts_with("-") ||
                               (numbers[r] > 0 && (t[numbers[r] - 1].text == "+" || t[numbers[r] - 1].text == "-"));
    const double* x = std::get_if<double>(&v);
    if (signed_number || x == nullptr) return;
    const SignWords sign = sign_beside(s, numbers[r], skips[r], q);
    if (sign.sign == Sign::both) {
      s.note("the words beside " + num.text + " say both that the grade rises and that it falls");
    } else if (sign.sign == Sign::down) {
      if (*x > 0.0) v = engine::EngineValue(-*x);
      s.reading.said.emplace_back(in.symbol, "falling, as '" + sign.word + "' says");
    } else if (sign.sign == Sign::none && *x > 0.0) {
      if (const std::optional<std::string> w = unplaced_down_word(s, q)) {
        s.note("the question says '" + *w + "' but not of which value, so the sign of " + in.symbol + " is not read");
      }
    }
  };
  a.pairs.insert(a.pairs.end(), range_pairs.begin(), range_pairs.end());
  keep_written_pairs_together(s, a, numbers, inputs);
  one_value_written_twice(s, a, named_by_words, numbers, units, inputs);
  for (const auto& [r, c] : a.pairs) {
    const model::InputSpec& in = *inputs[c];
    const QuestionToken& num = t[numbers[r]];
    if (const std::optional<StatedUnit> u = s.dimensional(in) ? unit_of_kind(r, in.kind) : std::nullopt) {
      s.bind(in.symbol, engine::EngineValue(quantity_text(num, *u)));
      if (carried[r]) s.reading.said.emplace_back(in.symbol, num.text + " in " + u->written + ", the unit of the question's other values of its kind");
    } else if (const std::optional<double> factor = meaning_factor(r, in)) {
      s.bind(in.symbol, engine::EngineValue(num::round_sig(num.value * *factor, 12)));
    } else if (const std::optional<double> parts = units[r] ? parts_per_one(*units[r]) : std::nullopt) {
      // A share of one, or of a hundred where the input is in percent.
      const bool in_percent = py::to_lower(in.meaning).find("percent") != std::string::npos;
      s.bind(in.symbol, engine::EngineValue(in_percent ? num.value * 100.0 / *parts : num.value / *parts));
    } else if (in.type == "integer") {
      s.bind(in.symbol, engine::EngineValue(saturated(num.value)));
    } else {
      s.bind(in.symbol, engine::EngineValue(num.value));
    }
    if (const QuantityWords* q = s.words_of(in); q != nullptr && !q->down.empty()) sign_grade(in, r, *q);
  }
  for (const size_t r : a.rows_left) s.leave_unplaced(numbers[r]);
  for (const size_t r : held) s.leave_unplaced(numbers[r]);
}

// A word of the question's clause that holds `word` says its usual value
// is meant ("standard eye and object heights", "std eye/object hts").
static bool said_as_usual(const ReadingState& s, const std::string& word) {
  const WordSet& usual = s.index.field_words.defaults;
  if (usual.empty()) return false;
  for (size_t i = 0; i < s.tokens.size(); ++i) {
    if (s.tokens[i].kind != TokenKind::Word || normalize_word(s.tokens[i].lower) != word) continue;
    for (size_t j = i; j-- > 0;) {
      const QuestionToken& t = s.tokens[j];
      if (t.kind == TokenKind::Symbol && (t.text == "," || t.text == "." || t.text == ";" || t.text == "?")) break;
      if (t.kind == TokenKind::Number) break;
      if (t.kind == TokenKind::Word && usual.contains(normalize_word(t.lower))) return true;
    }
  }
  return false;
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
      // Nor do the words of a list read ("per zone" of the zones' rows).
      for (const model::InputSpec& in : s.procedure.inputs) {
        if (!is_list_input(in) || !s.bound.contains(in.symbol)) continue;
        for (std::string& w : text_words(in.meaning)) own.insert(std::move(w));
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
      // The reading takes the value over: the phases after this one ask
      // only which inputs are bound, and a list is not copied again.
      s.reading.inputs.emplace_back(in.symbol, std::move(it->second));
      continue;
    }
    if (in.required) {
      s.reading.needs.push_back(in.symbol);
      continue;
    }
    // An optional input that is the result asked for ("design speed" of
    // a formula that gives the radius or the speed) is not missed.
    if (in.type == "choice" || in.symbol == s.reading.target) continue;
    for (const std::string& w : text_words(in.meaning)) {
      if (is_list_noun(w) || !s.question_words.contains(w) || !mentioned(w)) continue;
      // "Standard eye and object heights": the usual values are meant.
      if (said_as_usual(s, w)) continue;
      const auto weight = s.index.word_weights.find(w);
      if (weight != s.index.word_weights.end() && weight->second >= s.w0) {
        s.note("the question mentions '" + w + "' of the optional input " + in.symbol + ", which is not read");
        break;
      }
    }
  }
}

}  // namespace ask
