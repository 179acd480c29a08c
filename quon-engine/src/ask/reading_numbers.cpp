// Free numbers of a question placed on the capability's numeric inputs:
// each number's unit and the words around it are read, scored against the
// words of every open input, and placed in rounds, the surest first; what
// no round can place stays unplaced with a note, never guessed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ask/index.h"
#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "ask/shapes.h"
#include "ask/shapes_prose.h"
#include "ask/tokens.h"
#include "ask/words.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"
#include "units/written.h"

namespace ask {
namespace {

constexpr float kNumberMargin = 1.5f;
// One word of an input some way after a value, and nothing else, names it
// faintly.
constexpr float kFaintName = 1.0f;
// What a word counted in a rate weighs as its name: as much as the word
// right after a value.
constexpr float kCountedWeight = 1.5f;
// How far a number without a unit may lie from a value of its kind written
// with one and still be taken in that unit.
constexpr double kCarriedSpread = 10.0;
constexpr size_t kBareSpeedReach = 6;  // words walked back from a bare speed to its verb of going
// How many words may stand between a value and one written with it ("1,000
// veh/h with a density of 20 veh/km").
constexpr size_t kCompanionWords = 4;
// How far before a value its words are looked for, in tokens.
constexpr size_t kWordsBeforeValue = 10;
// What a grade's sign word right beside a number weighs as its name: as
// much as a word of the grade's own right after it.
constexpr float kSignNames = 1.5f;

// Words that open the phrase of a value: "on a 300 ft radius", "at 80
// km/h", "with a 2 s reaction time".
bool is_phrase_opener(std::string_view w) { return is_rule_word(RuleWords::ValueOpeners, w); }

// The tokens from `k` that join two values of one quantity written as a
// range or a change, after the first value at `first` (and its unit):
// "to", "down to", "up to", "-", "->", "=>", "→", "and" after "between",
// "from" after "to" ("to 40 from 110"), with a hedge before the second
// value ("down to about 70"). 0 when none does; a range never reads "down"
// or "up" as a grade's sign.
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
  if (n != 0 && k + n + 1 < t.size() && t[k + n].kind == TokenKind::Word &&
      is_rule_word(RuleWords::Hedges, t[k + n].lower)) {
    ++n;
  }
  return n != 0 && k + n < t.size() && t[k + n].kind == TokenKind::Number ? n : 0;
}

// Words that tell a change back to where it was.
// `w` in normal form.
bool is_back_word(std::string_view w) { return is_rule_word(RuleWords::Back, w); }

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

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

// Why digits with commas between them are no number the reader is sure of:
// "100,120" may be one hundred thousand and more or two values of three
// digits, "3,4" a decimal comma or two values.
std::string two_ways(const std::string& text) {
  // "point 7": a decimal said without its whole, or a place's label.
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
    return "'" + text + "' is a decimal or a label: write the decimal in figures";
  }
  if (text.find(' ') != std::string::npos) {
    return "'" + text + "' is no number: write it without the space, or as two values with a comma between them";
  }
  if (text.find('\'') != std::string::npos) return "'" + text + "' is no number: write it without the apostrophe";
  // "1.500" where the question writes no other decimal to tell by: a
  // thousand and a half or one and a half.
  if (const size_t point = text.find('.'); point != std::string::npos && point >= 1 && point <= 3 &&
                                            text.size() == point + 4 && text.find_first_not_of("0123456789.") == std::string::npos &&
                                            text.find('.', point + 1) == std::string::npos && text[0] != '0') {
    std::string whole = text, decimal = text;
    whole.erase(point, 1);
    while (decimal.back() == '0') decimal.pop_back();
    if (decimal.back() == '.') decimal.pop_back();
    return "'" + text + "' reads as " + decimal + " or as " + whole + ": write the one meant";
  }
  if (text.find('/') != std::string::npos) return "'" + text + "' is a fraction: write it as a decimal number";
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

// Whether the words at `k` compare with something: "faster than", "more
// than", "slower than".
bool says_comparison(const Tokens& t, size_t k) {
  return k + 1 < t.size() && t[k + 1].lower == "than" && is_rule_word(RuleWords::Comparatives, t[k].lower);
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

// The stem and the state's digit of a symbol of one of two states ("q1":
// "q" and '1'); no digit for any other symbol.
std::pair<std::string, char> state_of_symbol(const std::string& sym) {
  if (sym.size() < 2 || sym.back() < '1' || sym.back() > '9') return {"", 0};
  return {sym.substr(0, sym.size() - 1), sym.back()};
}

std::optional<size_t> column_of_symbol(const std::vector<const model::InputSpec*>& inputs, const std::string& symbol) {
  for (size_t c = 0; c < inputs.size(); ++c) {
    if (inputs[c]->symbol == symbol) return c;
  }
  return std::nullopt;
}

// "1,200 veh/h at 15 veh/km": a value written right after another with
// "at", "@", "with" or "and" between them is of the same state as the first
// (the flow and density of one traffic state, q1 with k1). The first of the
// two carries the words of its role; the second follows it.
void keep_written_pairs_together(const ReadingState& s, Assignment& a, const std::vector<size_t>& numbers,
                                 const std::vector<const model::InputSpec*>& inputs) {
  const Tokens& t = s.tokens;
  const auto state_of = [&](size_t c) { return state_of_symbol(inputs[c]->symbol); };
  const auto column_of = [&](const std::string& symbol) { return column_of_symbol(inputs, symbol); };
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
    if (!one_of(joint, {"at", "@", "with", "and"})) continue;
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

// "at 80 km/h ... till it's down to 40", "at 40 and have to be down to 15
// mph": the ends of a change of one kind said with "at" or "from" and
// "to", where the capability takes a first and a second of that kind and
// the sentence writes the unit once, with the other end.
std::optional<StatedUnit> unit_of_change_end(const ReadingState& s, const std::vector<size_t>& numbers,
                                             const std::vector<std::optional<StatedUnit>>& written,
                                             const std::vector<const model::InputSpec*>& inputs, size_t r) {
  const Tokens& t = s.tokens;
  const size_t p = numbers[r];
  if (p == 0) return std::nullopt;
  // "has to be at 20 at the barrier": where a slowdown is to end is said with
  // "at" after "be", as plainly as with "to".
  const bool end = t[p - 1].lower == "to" || (p > 1 && t[p - 1].lower == "at" && t[p - 2].lower == "be");
  const bool start = !end && one_of(t[p - 1].lower, {"at", "from"});
  if (!end && !start) return std::nullopt;
  if (p + 1 < t.size() && t[p + 1].kind == TokenKind::Word && t[p + 1].spaced && !is_stop_word(t[p + 1].lower)) {
    return std::nullopt;
  }
  const auto same_sentence = [&](size_t a, size_t b) {
    for (size_t k = std::min(a, b); k < std::max(a, b); ++k) {
      if (ends_sentence(t[k])) return false;
    }
    return true;
  };
  std::optional<StatedUnit> found;
  size_t seen = 0;
  for (size_t r2 = 0; r2 < numbers.size(); ++r2) {
    if (r2 == r || !written[r2] || is_dimensionless(written[r2]->unit) || !same_sentence(numbers[r2], p)) continue;
    // The other end: before this one's "to", or after this one's "at"
    // with "to" before it.
    const bool other_end = end ? numbers[r2] < p : numbers[r2] > p && numbers[r2] > 0 && t[numbers[r2] - 1].lower == "to";
    if (!other_end) continue;
    ++seen;
    found = written[r2];
  }
  if (seen != 1) return std::nullopt;
  // Only where the capability takes a pair of that kind, first and second.
  size_t first = 0, second = 0;
  for (const model::InputSpec* in : inputs) {
    const model::Kind* k = s.kind_of(*in);
    if (k == nullptr || !(k->dim == found->unit.dim) || in->symbol.empty()) continue;
    first += in->symbol.back() == '1' ? 1 : 0;
    second += in->symbol.back() == '2' ? 1 : 0;
  }
  if (first != 1 || second != 1) return std::nullopt;
  found->tokens = 0;
  return found;
}

// "we join the ramp at 35", "we were doing 60.": a bare number a few
// words after a verb of going is a speed in the unit of the question's one
// other speed, where the capability takes a first and a second speed and
// the two numbers are of a size.
std::optional<StatedUnit> unit_of_bare_speed(const ReadingState& s, const std::vector<size_t>& numbers,
                                             const std::vector<std::optional<StatedUnit>>& written,
                                             const std::vector<const model::InputSpec*>& inputs, size_t r) {
  const Tokens& t = s.tokens;
  const size_t p = numbers[r];
  bool going = false;
  for (size_t k = p, n = 0; k-- > 0 && n < kBareSpeedReach && !going; ++n) {
    if (ends_clause(t[k]) || t[k].kind == TokenKind::Number) break;
    going = t[k].kind == TokenKind::Word && is_rule_word(RuleWords::ValueVerbs, t[k].lower);
  }
  if (!going) return std::nullopt;
  const model::InputSpec* first = nullptr;
  const model::InputSpec* second = nullptr;
  for (const model::InputSpec* in : inputs) {
    const model::Kind* k = s.kind_of(*in);
    if (k == nullptr || k->name != "speed" || in->symbol.empty()) continue;
    (in->symbol.back() == '1' ? first : in->symbol.back() == '2' ? second : first) = in;
  }
  if (first == nullptr || second == nullptr || first->symbol.back() != '1') return std::nullopt;
  const units::Dims& dims = s.kind_of(*first)->dim;
  std::optional<StatedUnit> found;
  for (size_t r2 = 0; r2 < numbers.size(); ++r2) {
    const std::optional<StatedUnit> as = r2 == r || !written[r2] ? std::nullopt : unit_as(*written[r2], dims);
    if (!as) continue;
    const double ratio = std::fabs(t[p].value / t[numbers[r2]].value);
    if (found || ratio < 1.0 / kCarriedSpread || ratio > kCarriedSpread) return std::nullopt;
    found = as;
  }
  if (found) found->tokens = 0;
  return found;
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
  const bool si = says_si_units(t);
  for (size_t r = 0; r < numbers.size(); ++r) {
    // A unit written that the reading set aside ("0.6 g" as a friction) is
    // still the one its writer gave: it takes no other.
    if (written[r] || read_unit_after(t, numbers[r])) continue;
    // "65, not 60 km/h": the unit of the value it corrects.
    const auto fix = std::find_if(s.corrected.begin(), s.corrected.end(), [&](const Correction& c) { return c.stands == numbers[r]; });
    if (fix != s.corrected.end()) {
      units[r] = read_unit_after(t, fix->replaced);
      if (units[r]) units[r]->tokens = 0;
      out[r] = units[r].has_value();
      continue;
    }
    if (std::optional<StatedUnit> end = unit_of_change_end(s, numbers, written, inputs, r)) {
      units[r] = end;
      out[r] = true;
      continue;
    }
    const size_t after = numbers[r] + 1;
    if (after >= t.size() || ends_clause(t[after]) || (t[after].kind == TokenKind::Word && is_stop_word(t[after].lower))) {
      if (std::optional<StatedUnit> speed = unit_of_bare_speed(s, numbers, written, inputs, r)) {
        units[r] = speed;
        out[r] = true;
        continue;
      }
    }
    const size_t next = numbers[r] + 1;
    // "3 or more pull in": a count bounded, no measure of the kind.
    if (next + 1 < t.size() && t[next].lower == "or" && s.index.number_words.beyond.contains(t[next + 1].lower)) continue;
    // A word of an input's right after the number that ends its phrase
    // ("70000 N/rad front, 80000 rear") names it; any other word may be a
    // unit the writer gave it.
    const bool side_word = next < t.size() && t[next].kind == TokenKind::Word && std::any_of(labels.begin(), labels.end(), [&](const WordSet& l) {
      return l.contains(normalize_word(without_apostrophes(t[next].lower)));
    }) && !units::read_written(t[next].text).ok() && (next + 1 >= t.size() || t[next + 1].kind != TokenKind::Word);
    if (!side_word && next < t.size() && t[next].kind == TokenKind::Word && char_count(t[next].lower) >= 2 && !is_stop_word(t[next].lower)) continue;
    // Nor does a number of a formula ("V^2/15(e + f)").
    auto punctuation = [&](size_t k) {
      return k >= t.size() || t[k].kind != TokenKind::Symbol || std::string_view(",;:.?!").find(t[k].text) != std::string_view::npos;
    };
    if ((numbers[r] > 0 && !punctuation(numbers[r] - 1)) || (!side_word && !punctuation(next))) continue;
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
      // Values said to be in SI units are in the kind's own.
      unit = si ? si_unit_of(dims) : several || !near ? std::nullopt : one;
    }
    if (!unit || best < kNumberMargin * pure) continue;
    unit->tokens = 0;
    units[r] = unit;
    out[r] = true;
  }
  return out;
}

// What the phases of placing free numbers share. Row r is the r-th free
// number in the order written, column c the c-th open numeric input.
struct FreeNumbers {
  std::vector<size_t> numbers;  // the token of each number
  std::vector<const model::InputSpec*> inputs;
  std::vector<std::optional<StatedUnit>> units;
  std::vector<size_t> skips;  // how many tokens each number's unit takes
  std::vector<std::vector<WeightedWord>> words;
  std::vector<WordSet> labels;
  std::vector<WordSet> output_labels;
  std::vector<bool> carried;  // numbers that took the unit the question writes for their kind
  units::Dims per_s2{};
  bool takes_acceleration = false;
  // How well each number's words name each input; a range's rows are
  // cleared once the ranges are found.
  ScoreMatrix m;
  // The same before the ranges' rows are cleared.
  ScoreMatrix named_by_words;
};

// Whether a word of the question is `symbol`, a capital as written, with
// two digits or more glued after it ("R400"), and no unit ("m2").
bool glued_to_number(const Tokens& t, const std::string& symbol) {
  if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'Z') return false;
  return std::any_of(t.begin(), t.end(), [&](const QuestionToken& w) {
    if (w.kind != TokenKind::Word || w.text.size() < symbol.size() + 2 || !w.text.starts_with(symbol)) return false;
    const std::string_view rest = std::string_view(w.text).substr(symbol.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           !units::read_written(w.text).ok();
  });
}

// The numbers no earlier phase took and the numeric inputs still open: a
// number is placed only once, and only on an input nothing else gave.
FreeNumbers free_numbers(ReadingState& s) {
  const Tokens& t = s.tokens;
  FreeNumbers n;
  std::vector<size_t>& numbers = n.numbers;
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
      // "the current cycle is about 3 min": the asked result as it stands
      // now, which no input takes.
      if (result_at_hand(s, p)) {
        s.at_hand.push_back(p);
        ++s.reading.stated;
        s.leave_unplaced(p);
        continue;
      }
      numbers.push_back(p);
    }
  }
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_numeric_input(in) || s.bound.contains(in.symbol)) continue;
    // "an R400 curve": the symbol written glued to a number states the
    // input without its unit; no other value takes it by its unit.
    if (s.dimensional(in) && glued_to_number(s.tokens, in.symbol)) {
      s.note(in.symbol + " is written glued to its number, without a unit");
      continue;
    }
    n.inputs.push_back(&in);
  }
  return n;
}

// "from 100 to 50 km/h", "between 20 and 100 veh/km": the first number
// is written in the second's unit.
// "from 110 km/h to 70": the second in the first's.
std::optional<StatedUnit> shared_unit(const Tokens& t, size_t p) {
  std::optional<StatedUnit> u;
  if (const size_t link = range_link(t, p, p + 1); link != 0) u = read_unit_after(t, p + 1 + link);
  // "grades of +2 and -3 percent", "+2 then -3 pct": a signed number
  // written beside another signed one is in that one's unit.
  auto signed_number = [&](size_t i) {
    return i < t.size() && t[i].kind == TokenKind::Number && (t[i].text.starts_with("+") || t[i].text.starts_with("-"));
  };
  if (!u && signed_number(p) && p + 2 < t.size() &&
      (one_of(t[p + 1].lower, {"and", "then"}) || one_of(t[p + 1].text, {",", "/"})) && signed_number(p + 2)) {
    u = read_unit_after(t, p + 2);
  }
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
}

// The words around a number. Words between an earlier value and this one
// ("2.3 ft centre of gravity height on a 300 ft radius") are the earlier
// value's up to the last word that opens a phrase ("on"), and this one's
// after it.
// Words before a colon that words follow ("Lane closure bottleneck:
// demand 2800 vph") head the question, not the value; right before the
// value ("impact speed: 55 mph") they name it.
// Words that join a new clause: what follows them is no longer the
// earlier value's ("1.2 m/s² and brake at 1.3 m/s²").
bool opens_clause(std::string_view w) { return is_rule_word(RuleWords::ClauseOpeners, w); }

// Whether `word` names an input of the capability that a value written
// in `unit` could be.
bool names_input_for(const ReadingState& s, const std::string& word, const std::optional<StatedUnit>& unit) {
  return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    if (!s.input_words(in).contains(word)) return false;
    const model::Kind* k = s.kind_of(in);
    if (k == nullptr || k->dim == units::Dims{}) return !unit || is_dimensionless(unit->unit);
    return unit && unit_as(*unit, k->dim).has_value();
  });
}

// The words before the colon at `colon` open their sentence and are a name
// of the capability ("Incident: 3000 veh/h arrive"): a heading, which names
// no value after it, even right before one.
bool heads_with_a_name(const ReadingState& s, size_t colon) {
  if (s.vocabulary == nullptr) return false;
  const Tokens& t = s.tokens;
  size_t named = 0;
  for (size_t k = colon; k-- > 0;) {
    if (t[k].kind != TokenKind::Word) {
      if (ends_sentence(t[k])) break;
      return false;
    }
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    if (is_stop_word(w)) continue;
    if (!s.vocabulary->names.contains(w)) return false;
    ++named;
  }
  return named > 0;
}

// "upstream density 45 vpm downstream 180 vpm", "accel 2 mph/s decel 3
// mph/s": a writer who names each value right before it names the next
// one with the words that run from this value's unit into it. Those words
// are the next value's, not this one's, when a word right before this
// value names an input it could be and one of them names an input the
// next value could be.
// The position of the first of those words that names the next value, or
// 0 when they are not the next value's.
size_t words_after_name_the_next(const ReadingState& s, size_t p, size_t skip) {
  const Tokens& t = s.tokens;
  // "mu of 0.8 drag coefficient 0.32": the name stands back over the link.
  size_t k = p;
  while (k > 0 && (one_of(t[k - 1].text, {"=", ":"}) || one_of(t[k - 1].lower, {"of", "is"}))) --k;
  if (k == 0 || t[k - 1].kind != TokenKind::Word) return 0;
  const std::optional<StatedUnit> mine = read_unit_after(t, p);
  if (!names_input_for(s, normalize_word(without_apostrophes(t[k - 1].lower)), mine)) return 0;
  size_t next = p + skip + 1;
  while (next < t.size() && next <= p + skip + 3 && t[next].kind == TokenKind::Word && !is_phrase_opener(t[next].lower)) ++next;
  if (next == p + skip + 1 || next >= t.size() || t[next].kind != TokenKind::Number) return 0;
  const std::optional<StatedUnit> theirs = read_unit_after(t, next);
  for (size_t j = p + skip + 1; j < next; ++j) {
    if (names_input_for(s, normalize_word(without_apostrophes(t[j].lower)), theirs)) return j;
  }
  return 0;
}

// No number follows up to the end of the sentence.
bool alone_to_sentence_end(const Tokens& t, size_t from) {
  for (size_t k = from; k < t.size() && !ends_sentence(t[k]); ++k) {
    if (t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Group) return false;
  }
  return true;
}

std::vector<WeightedWord> words_around_all(const ReadingState& s, size_t p, size_t skip);

std::vector<WeightedWord> words_around(const ReadingState& s, size_t p, size_t skip) {
  std::vector<WeightedWord> out = words_around_all(s, p, skip);
  const Tokens& t = s.tokens;
  // "the tyre works like a 180 kN/m spring": what the value is likened to
  // after it is no word of its role.
  if (p >= 2 && t[p - 2].lower == "like" && one_of(t[p - 1].lower, {"a", "an"})) {
    std::erase_if(out, [](const WeightedWord& w) { return said_after(w); });
    return out;
  }
  const size_t theirs = words_after_name_the_next(s, p, skip);
  if (theirs == 0) return out;
  const std::optional<StatedUnit> mine = read_unit_after(t, p);
  WordSet after;
  for (size_t j = p + skip + 1; j < t.size() && t[j].kind == TokenKind::Word; ++j) {
    // "38 kg unsprung spring 21 kN/m": a word before the next value's own
    // that names an input of this value's kind is still this value's.
    if (j < theirs && names_input_for(s, normalize_word(without_apostrophes(t[j].lower)), mine)) continue;
    for (const std::string& piece : hyphen_pieces_normal(without_apostrophes(t[j].lower))) after.insert(piece);
  }
  std::erase_if(out, [&](const WeightedWord& w) { return said_after(w) && after.contains(w.word); });
  return out;
}

// "The transition into a 300 m radius bend is 80 m long": the noun right
// after a value its article opens ("a 300 m radius bend", `k` ends the
// value) is that value's own, and the value at `p`, said through "is" of
// the sentence's subject, takes the subject's words ("the transition", or
// "the hedge" in "on a 320 m radius bend the hedge is 7.5 m") and its own
// after it, never that noun's. Nothing when the words between are not so.
std::optional<std::vector<WeightedWord>> said_of_subject(const ReadingState& s, size_t k, size_t p, size_t skip) {
  const Tokens& t = s.tokens;
  if (k + 2 >= p || t[p - 1].kind != TokenKind::Word || !is_rule_word(RuleWords::Copulas, t[p - 1].lower)) return std::nullopt;
  size_t earlier = k;
  while (earlier > 0 && t[earlier].kind != TokenKind::Number) --earlier;
  if (earlier == 0 || !s.index.number_words.determiners.contains(t[earlier - 1].lower) || t[k + 1].kind != TokenKind::Word ||
      !names_input_for(s, normalize_word(without_apostrophes(t[k + 1].lower)), read_unit_after(t, earlier))) {
    return std::nullopt;
  }
  size_t noun_end = k + 1;
  while (noun_end < p - 1 && t[noun_end].kind == TokenKind::Word && !is_stop_word(t[noun_end].lower)) ++noun_end;
  size_t from = noun_end, to = p - 1;
  if (noun_end == p - 1) {
    from = to = earlier - 1;
    while (from > 0 && !ends_clause(t[from - 1]) && !t[from].opens_line && t[from - 1].kind != TokenKind::Number) --from;
  }
  std::vector<WeightedWord> out = nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(p), t.end()), 0, skip);
  for (size_t j = from; j < to; ++j) {
    if (t[j].kind != TokenKind::Word || s.in_unit[j] || is_stop_word(t[j].lower)) continue;
    out.push_back({normalize_word(without_apostrophes(t[j].lower)), 0.8f});
  }
  return out;
}

// "The curve is how long? 300 m.", "Q. And the grade? A. Minus 2 percent.":
// a value alone in the sentence right after a question answers it. The
// position of that question's mark, if so.
std::optional<size_t> answered_question(const Tokens& t, size_t p, size_t skip) {
  size_t k = p;
  // The answer's own mark ("A.", "A:", "Answer:").
  if (k >= 2 && one_of(t[k - 1].text, {".", ":"}) && one_of(t[k - 2].lower, {"a", "answer", "ans"})) {
    k -= 2;
  }
  if (k == 0 || t[k - 1].text != "?" || !alone_to_sentence_end(t, p + skip + 1)) return std::nullopt;
  return k - 1;
}

std::vector<WeightedWord> words_around_all(const ReadingState& s, size_t p, size_t skip) {
  const Tokens& t = s.tokens;
  if (const std::optional<size_t> question = answered_question(t, p, skip)) return nearby_words(t, *question, 0);
  size_t opens = 0;
  for (size_t k = p, seen = 0; k-- > 0 && seen < 8; ++seen) {
    if (t[k].kind == TokenKind::Number || s.in_unit[k]) {
      if (opens == 0) return said_of_subject(s, k, p, skip).value_or(nearby_words(t, p, skip));
      auto at = [&](size_t i) { return t.begin() + static_cast<std::ptrdiff_t>(i); };
      // A new clause between the two values whose opener opens this
      // value's own phrase: the words after the joint are this value's.
      const bool own_phrase = std::all_of(at(opens + 1), at(p), [](const QuestionToken& w) { return is_stop_word(w.lower); });
      if (own_phrase && std::any_of(at(k + 1), at(opens), [](const QuestionToken& w) { return opens_clause(w.lower); })) break;
      std::vector<WeightedWord> out = nearby_words(Tokens(at(opens), t.end()), p - opens, skip);
      // The first word after the earlier value names it ("a 60 m radius");
      // a word after that name that names an input this value could be
      // and the earlier one could not says what this value is ("banked at
      // 0.03", "vehicles accelerate at 1.2 m/s²", "with side friction
      // limited to 0.12").
      size_t earlier = k;
      while (earlier > 0 && t[earlier].kind != TokenKind::Number) --earlier;
      const std::optional<StatedUnit> mine = read_unit_after(t, p), theirs = read_unit_after(t, earlier);
      for (size_t j = k + 2; j < opens; ++j) {
        std::string w = normalize_word(without_apostrophes(t[j].lower));
        if (!is_stop_word(w) && names_input_for(s, w, mine) && !names_input_for(s, w, theirs)) {
          out.push_back({std::move(w), j + 1 == opens ? 1.0f : 0.8f});
        }
      }
      return out;
    }
    if (t[k].text == ":" && (k + 1 < p || (heads_with_a_name(s, k) && !alone_to_sentence_end(t, p + skip + 1)))) {
      return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(k + 1), t.end()), p - k - 1, skip);
    }
    if (t[k].kind != TokenKind::Word) break;
    if (opens == 0 && is_phrase_opener(t[k].lower)) opens = k;
  }
  return nearby_words(t, p, skip, &s.index.field_words.neutral);
}

// Whether the words right before the number at `p` name inputs, none of
// them of the unit's kind.
bool named_only_otherwise(const ReadingState& s, const FreeNumbers& n, size_t p, const StatedUnit& u) {
  const Tokens& t = s.tokens;
  bool named = false;
  for (size_t k = p, seen = 0; k-- > 0 && seen < 3 && t[k].kind == TokenKind::Word; ++seen) {
    const std::string word = normalize_word(without_apostrophes(t[k].lower));
    if (is_stop_word(word)) continue;
    for (const model::InputSpec* in : n.inputs) {
      if (!s.input_words(*in).contains(word)) continue;
      if (s.dimensional(*in) && unit_as(u, s.kind_of(*in)->dim).has_value()) return false;
      named = true;
    }
  }
  return named;
}

// "60000 front and 70000 rear newtons per radian", "52000 front 48000 rear
// N/rad": a word of an open input's right after the number (a side, an
// order) and then the unit; or that word, another number and its own such
// word before the unit. The unit is the number's; the word stays its name.
std::optional<StatedUnit> unit_after_its_word(const ReadingState& s, const FreeNumbers& n, size_t p) {
  const Tokens& t = s.tokens;
  auto names_open_input = [&](const QuestionToken& w) {
    if (w.kind != TokenKind::Word || is_stop_word(w.lower) || units::read_written(w.text).ok()) return false;
    const std::string word = normalize_word(without_apostrophes(w.lower));
    return std::any_of(n.inputs.begin(), n.inputs.end(), [&](const model::InputSpec* in) {
      return s.dimensional(*in) && s.input_words(*in).contains(word);
    });
  };
  for (size_t k = p, pairs = 0; pairs < 4 && k + 1 < t.size() && names_open_input(t[k + 1]); ++pairs) {
    if (std::optional<StatedUnit> u = read_unit_after(t, k + 1)) return u;
    size_t next = k + 2;
    if (next < t.size() && t[next].lower == "and") ++next;
    if (next >= t.size() || t[next].kind != TokenKind::Number) break;
    // "75000 rear 85000 N/rad": the next number's own unit is the one of
    // both, unless the words before the first name only inputs of another
    // kind ("Cd 0.62 frontal 7.9 m2": a coefficient, then an area).
    if (std::optional<StatedUnit> u = read_unit_after(t, next)) {
      return named_only_otherwise(s, n, p, *u) ? std::nullopt : std::move(u);
    }
    k = next;
  }
  return std::nullopt;
}

// "300 kN per GF", "2.9 m/s2 per TR": a person's initials after "per" say
// who gave the value, though their letters may read as a unit (gigafarads,
// terametres). Where the rate they make is of no kind any capability takes,
// the unit is the one before "per", and the initials are words.
std::optional<StatedUnit> unit_before_initials(const ReadingState& s, size_t p, std::optional<StatedUnit> u) {
  const Tokens& t = s.tokens;
  if (!u || kind_taken_somewhere(s.index, *u)) return u;
  for (size_t k = p + 2; k < p + u->tokens && k + 1 < t.size(); ++k) {
    if (t[k].lower != "per" || !all_capitals(t[k + 1].text, 2, std::string::npos)) continue;
    std::optional<StatedUnit> before = read_unit_after(Tokens(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k)), p);
    if (before && kind_taken_somewhere(s.index, *before)) return before;
  }
  return u;
}

// What the question says of each number, its unit and the words around it,
// read once before any input is scored against them.
void read_units_and_words(const ReadingState& s, FreeNumbers& n) {
  const Tokens& t = s.tokens;
  for (const size_t p : n.numbers) {
    std::optional<StatedUnit> u = unit_before_initials(s, p, read_unit_after(t, p));
    if (!u) u = shared_unit(t, p);
    if (!u) {
      // The unit after the number's own word: the word is still the one
      // after the number.
      if ((u = unit_after_its_word(s, n, p))) {
        n.units.push_back(u);
        n.skips.push_back(0);
        n.words.push_back(words_around(s, p, 0));
        add_subscript_pieces(n.words.back());
        continue;
      }
    }
    n.units.push_back(std::move(u));
    n.skips.push_back(n.units.back() ? n.units.back()->tokens : 0);
    n.words.push_back(words_around(s, p, n.skips.back()));
    add_subscript_pieces(n.words.back());
    // "25 served per hour", "18 arrivals per hour": what is counted names
    // the rate as the word after a unit would.
    if (n.units.back() && n.skips.back() >= 3 && t[p + 2].lower == "per" && t[p + 1].kind == TokenKind::Word &&
        !units::read_written(t[p + 1].text).ok()) {
      n.words.back().push_back({normalize_word(without_apostrophes(t[p + 1].lower)), kCountedWeight});
    }
  }
  // "Single kiosk: 40 veh/h and 55 veh/h": a value joined to the one before
  // by "and", with no words of its own, shares that one's words, which
  // then name the pair and neither value apart.
  for (size_t r = 1; r < n.numbers.size(); ++r) {
    const size_t joint = n.numbers[r - 1] + n.skips[r - 1] + 1;
    if (!n.words[r].empty() || joint + 1 != n.numbers[r] || !one_of(t[joint].lower, {"and", "&", ","}) || !n.units[r] ||
        !n.units[r - 1] || n.units[r]->unit.dim != n.units[r - 1]->unit.dim) {
      continue;
    }
    n.words[r] = n.words[r - 1];
  }
}

// The unit of number r as a quantity of `kind`, when it is one.
// "0.5 g" is a number of gravities where the capability takes an
// acceleration, and grams only where it does not.
std::optional<StatedUnit> unit_of_kind(const ReadingState& s, const FreeNumbers& n, size_t r, const std::string& kind) {
  const auto k = s.model.kinds.find(kind);
  if (!n.units[r] || k == s.model.kinds.end()) return std::nullopt;
  if (n.takes_acceleration && n.units[r]->written == "g" && k->second.dim != n.per_s2) return std::nullopt;
  // A pound is a force only for a capability that takes one: the results of
  // one that takes a mass ("the load on the outer wheels") never make a
  // car's "3,500 lb" a force.
  const bool taken = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const model::Kind* of = s.kind_of(in);
    return of != nullptr && of->dim == k->second.dim;
  });
  if (!taken && n.units[r]->written != "g" && n.units[r]->unit.dim != k->second.dim) return std::nullopt;
  return unit_as(*n.units[r], k->second.dim);
}

// Whether number r could be a quantity of `kind`.
bool of_kind(const ReadingState& s, const FreeNumbers& n, size_t r, const std::string& kind) {
  const std::optional<StatedUnit>& u = n.units[r];
  const auto k = s.model.kinds.find(kind);
  const bool dimensional = k != s.model.kinds.end() && k->second.dim != units::Dims{};
  return dimensional ? unit_of_kind(s, n, r, kind).has_value() : (!u || is_dimensionless(u->unit));
}

// A plain number whose meaning names its unit ("free-flow travel time in
// min") takes a number written in a unit of that kind, in its own unit.
std::optional<double> meaning_factor(const ReadingState& s, const FreeNumbers& n, size_t r, const model::InputSpec& in) {
  if (s.dimensional(in) || !n.units[r] || is_dimensionless(n.units[r]->unit)) return std::nullopt;
  const std::optional<units::Unit> own = meaning_unit(in.meaning);
  if (!own || own->dim != n.units[r]->unit.dim) return std::nullopt;
  return n.units[r]->unit.scale / own->scale;
}

// A coefficient is written per unit of what it multiplies ("-0.04 per
// minute" of a utility's time coefficient): the number is the coefficient
// when every value of that kind is written in that one unit ("30 min", not
// "0.5 h"), so that the unit cancels.
bool per_attribute(const ReadingState& s, const FreeNumbers& n, size_t r, const model::InputSpec& in) {
  if (s.dimensional(in) || !n.units[r] || in.meaning.find("coefficient") == std::string::npos) return false;
  const units::Unit& per = n.units[r]->unit;
  const std::optional<units::Dims> inverse = inverse_of(per.dim);
  if (!inverse || per.dim == units::Dims{} ||
      std::any_of(per.dim.begin(), per.dim.end(), [](const units::Exponent& x) { return x.num() > 0; })) {
    return false;
  }
  const Tokens& t = s.tokens;
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    if (u && u->unit.dim == *inverse && std::fabs(u->unit.scale * per.scale - 1.0) > 1e-9) return false;
  }
  return true;
}

// A factor of at least one (a mass factor of the rotating parts): a share
// in percent beside it is what it adds ("rotating mass allowance 8%"),
// never the factor itself.
bool factor_from_one(const model::InputSpec& in) {
  const std::vector<std::string> words = text_words(in.meaning);
  return std::find(words.begin(), words.end(), "factor") != words.end() &&
         std::any_of(words.begin(), words.end(), [](const std::string& w) {
           return is_rule_word(RuleWords::FactorsFromOne, w);
         });
}

// Whether number r could be the value of `in`, by its unit and, for a
// whole-number input, by being whole.
bool fits(const ReadingState& s, const FreeNumbers& n, size_t r, const model::InputSpec& in) {
  bool ok = of_kind(s, n, r, in.kind) || meaning_factor(s, n, r, in).has_value() || per_attribute(s, n, r, in);
  if (ok && in.type == "integer") ok = is_whole(s.tokens[n.numbers[r]].value) && !(n.units[r] && parts_per_one(*n.units[r]));
  if (ok && n.units[r] && parts_per_one(*n.units[r]) && factor_from_one(in)) ok = false;
  // "the survey cost $0.7 a metre": money is no value of an input that is
  // not priced; "170 pounds per inch" is a stiffness, by its unit.
  if (ok && (!n.units[r] || is_dimensionless(n.units[r]->unit)) && money_amount(s, n.numbers[r]) && !takes_money(s)) ok = false;
  // "a longitudinal grade of -5%": a value below zero is none of an input
  // that is never below zero, whatever words they share.
  if (ok && s.tokens[n.numbers[r]].value < 0.0) {
    const auto span = s.index.field_words.plausible.find(in.kind);
    if ((in.min && in.min->value >= 0.0) || (span != s.index.field_words.plausible.end() && span->second.first >= 0.0)) ok = false;
  }
  return ok;
}

// "A 6-lane highway", "a three-lane road": the count of a road's lanes,
// which is no count of servers, though a toll lane is one.
bool counts_road_lanes(const ReadingState& s, const FreeNumbers& n, size_t r) {
  const Tokens& t = s.tokens;
  size_t k = n.numbers[r] + n.skips[r] + 1;
  if (k < t.size() && t[k].text == "-") ++k;
  if (k >= t.size() || normalize_word(t[k].lower) != "lane") return false;
  if (counts_lanes_of_a_road(t, n.numbers[r], k, s.index.field_words.context)) return true;
  if (++k < t.size() && t[k].text == "-") ++k;
  return k < t.size() && s.index.field_words.context.carriageways.contains(normalize_word(t[k].lower));
}

// Each number's score for each input it could be: the words around it
// name an input, and a number is placed by what names it, never by where
// it stands alone.
// The server nouns before the number at `p` that name where the traffic
// comes ("arrive at the booth at 300 veh/h", "trucks reach a toll gate"):
// a place, not what a rate per server is counted over ("300 veh/h per
// booth", "each booth does 320 veh/h").
WordSet servers_as_places(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const WordSet& servers = s.index.field_words.servers;
  WordSet places, counted;
  for (size_t k = p > kWordsBeforeValue ? p - kWordsBeforeValue : 0; k < p; ++k) {
    if (t[k].kind != TokenKind::Word) continue;
    const std::string w = normalize_word(t[k].lower);
    if (!servers.contains(w)) continue;
    bool place = false;
    for (size_t j = k, steps = 0; j-- > 0 && steps < 3 && t[j].kind == TokenKind::Word; ++steps) {
      const std::string& before = t[j].lower;
      if (one_of(before, {"each", "per", "every"})) break;
      if (one_of(before, {"at", "to", "into", "reach", "reaches"})) {
        place = true;
        break;
      }
    }
    (place ? places : counted).insert(w);
  }
  for (const std::string& w : counted) places.erase(w);
  return places;
}

void score_by_words(const ReadingState& s, FreeNumbers& n) {
  const Tokens& t = s.tokens;
  const std::vector<size_t>& numbers = n.numbers;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
  n.per_s2 = units::parse_unit("m/s^2").value().dim;
  n.takes_acceleration = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const model::Kind* k = s.kind_of(in);
    return k != nullptr && k->dim == n.per_s2;
  });
  // Where no acceleration is taken but a friction factor is, a deceleration
  // said in g ("test skids averaged 0.72 g") is the friction or drag factor
  // it measures, never a mass in grams.
  const auto takes = [&](auto&& of) { return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), of); };
  const units::Dims mass = units::parse_unit("kg").value().dim;
  std::vector<bool> gravities(n.units.size(), false);
  const bool gives_acceleration = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
    const auto k = s.model.kinds.find(o.kind);
    return k != s.model.kinds.end() && k->second.dim == n.per_s2;
  });
  // Where a mass is taken too, only a value a friction could be: no vehicle
  // weighs 0.8 grams.
  const bool takes_mass =
      takes([&](const model::InputSpec& in) { const model::Kind* k = s.kind_of(in); return k != nullptr && k->dim == mass; });
  const auto friction_span = s.index.field_words.plausible.find("friction_coefficient");
  auto a_friction = [&](size_t r) {
    const double v = t[numbers[r]].value;
    return friction_span != s.index.field_words.plausible.end() && v >= friction_span->second.first &&
           v <= friction_span->second.second;
  };
  if (!n.takes_acceleration && takes([](const model::InputSpec& in) { return in.kind == "friction_coefficient"; })) {
    for (size_t r = 0; r < n.units.size(); ++r) {
      if (n.units[r] && n.units[r]->written == units::kGravities && (!takes_mass || a_friction(r))) {
        n.units[r].reset();
        gravities[r] = true;
      }
    }
  }
  for (const model::InputSpec* in : inputs) n.labels.push_back(s.input_words(*in));
  for (const model::OutputSpec& o : s.procedure.outputs) n.output_labels.push_back(s.output_words(o));

  n.carried = carry_units(s, numbers, n.units, n.words, inputs, n.labels);
  ScoreMatrix& m = n.m;
  m.assign(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
  for (size_t r = 0; r < numbers.size(); ++r) {
    for (size_t c = 0; c < inputs.size(); ++c) {
      if (inputs[c]->meaning.find("server") != std::string::npos && counts_road_lanes(s, n, r)) continue;
      if (fits(s, n, r, *inputs[c])) {
        if (inputs[c]->meaning.ends_with(" per server")) {
          const WordSet places = servers_as_places(s, numbers[r]);
          std::vector<WeightedWord> words = n.words[r];
          std::erase_if(words, [&](const WeightedWord& w) { return places.contains(w.word); });
          m[r][c] = label_score(words, n.labels[c], s.index.word_weights);
        } else {
          m[r][c] = label_score(n.words[r], n.labels[c], s.index.word_weights);
        }
      }
      // A word that signs a grade right beside the number names it ("runs
      // downhill at 3 %"), whatever phrase the words before it open.
      const QuantityWords* q = s.words_of(*inputs[c]);
      // "16 km/h faster than the lorry" is a difference of two values.
      if (m[r][c] == 0.0f && fits(s, n, r, *inputs[c]) && inputs[c]->meaning.find("difference") != std::string::npos &&
          says_comparison(t, numbers[r] + n.skips[r] + 1)) {
        m[r][c] = kSignNames;
      }
      // Only a number written as a percentage: "100 down to 60 km/h" and
      // "from 60 up to 100" are speeds.
      const bool percent = n.units[r] && n.units[r]->text == "%";
      if (m[r][c] == 0.0f && percent && q != nullptr && !q->down.empty() && fits(s, n, r, *inputs[c])) {
        const Sign sign = sign_beside(s, numbers[r], n.skips[r], *q).sign;
        if (sign == Sign::up || sign == Sign::down) m[r][c] = kSignNames;
      }
      // "brakes at 0.6 g": a deceleration in g names the tyre friction it
      // measures; never a side friction (a lateral g is e + f) nor where an
      // acceleration is what the capability gives.
      if (m[r][c] == 0.0f && gravities[r] && inputs[c]->kind == "friction_coefficient" &&
          inputs[c]->meaning.find("side") == std::string::npos && !gives_acceleration) {
        m[r][c] = kSignNames;
      }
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
struct Ranges {
  std::vector<size_t> first;  // the first row of each
  std::vector<size_t> reversed;  // "to 40 from 110 km/h": the value after is written first
};

Ranges find_ranges(const ReadingState& s, const FreeNumbers& n) {
  const Tokens& t = s.tokens;
  const std::vector<size_t>& numbers = n.numbers;
  Ranges out;
  for (size_t r = 0; r + 1 < numbers.size(); ++r) {
    const size_t k = numbers[r] + n.skips[r] + 1;
    const size_t link = range_link(t, numbers[r], k);
    if (link == 0 || k + link != numbers[r + 1]) continue;
    const bool back = numbers[r] > 0 && t[numbers[r] - 1].lower == "to" && t[k].lower == "from";
    if (back) out.reversed.push_back(r);
    size_t both = 0;
    for (const model::InputSpec* in : n.inputs) both += fits(s, n, r, *in) && fits(s, n, r + 1, *in);
    if (both < 2) continue;
    out.first.push_back(r++);
  }
  return out;
}

struct PlacedRanges {
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<size_t> held;  // rows of ranges whose words do not tell which inputs they fill
};

// Placed after the words' own checks: the words around a range describe
// the pair, not either number.
PlacedRanges place_ranges(const ReadingState& s, const FreeNumbers& n, const Ranges& ranges, Assignment& a) {
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
  const ScoreMatrix& named_by_words = n.named_by_words;
  PlacedRanges out;
  for (const size_t r : ranges.first) {
    std::vector<std::pair<float, size_t>> open;  // (score, column), best first
    for (const size_t c : a.columns_left) {
      if (fits(s, n, r, *inputs[c]) && fits(s, n, r + 1, *inputs[c])) open.emplace_back(named_by_words[r][c] + named_by_words[r + 1][c], c);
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
    const bool back = std::any_of(n.words[r].begin(), n.words[r].end(), [](const WeightedWord& w) { return is_back_word(w.word); });
    std::erase(a.rows_left, r);
    std::erase(a.rows_left, r + 1);
    if (!two || back) {
      out.held.insert(out.held.end(), {r, r + 1});
      continue;
    }
    const size_t first = std::min(open[0].second, open[1].second), second = std::max(open[0].second, open[1].second);
    const bool swap = std::find(ranges.reversed.begin(), ranges.reversed.end(), r) != ranges.reversed.end();
    out.pairs.emplace_back(swap ? r + 1 : r, first);
    out.pairs.emplace_back(swap ? r : r + 1, second);
    std::erase(a.columns_left, first);
    std::erase(a.columns_left, second);
  }
  return out;
}

// Further rounds on what is left: a number whose rival input a surer
// number took ("a 100 s cycle with 12 s lost time") goes to the input its
// words name; where they name a required input best, the required one
// rather than an optional one ("a 300 m radius" of a spiral's curve, not
// the distance along the spiral).
void place_in_further_rounds(const FreeNumbers& n, Assignment& a) {
  const ScoreMatrix& m = n.m;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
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
}

// Elimination: the one number nothing names goes to the one required
// input left when that input is a pure number without a name of its own.
void place_the_one_left(const ReadingState& s, const FreeNumbers& n, Assignment& a) {
  if (a.rows_left.size() != 1) return;
  const ScoreMatrix& m = n.m;
  size_t required = 0, column = 0;
  for (const size_t c : a.columns_left) {
    if (n.inputs[c]->required) {
      ++required;
      column = c;
    }
  }
  const size_t r = a.rows_left[0];
  if (required != 1) return;
  const model::InputSpec& in = *n.inputs[column];
  const QuestionToken& num = s.tokens[n.numbers[r]];
  const bool silent = std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; });
  const bool pure = !s.dimensional(in) && (!n.units[r] || is_dimensionless(n.units[r]->unit)) &&
                    (in.type != "integer" || is_whole(num.value));
  bool unnamed = true;
  for (const std::string& w : text_words(in.meaning)) {
    if (!is_list_noun(w) && char_count(w) >= 2) unnamed = false;
  }
  bool no_result = true;
  for (const WordSet& o : n.output_labels) {
    if (label_score(n.words[r], o, s.index.word_weights) != 0.0f) no_result = false;
  }
  if (silent && pure && unnamed && no_result) {
    a.pairs.emplace_back(r, column);
    a.rows_left.clear();
  }
}

// A number written right after a word of its input ("speed = 100",
// "speed 100") is named by it, whatever result the words further back
// describe.
// Whether word token `w` is, or holds, a word of `label`.
bool in_label(const QuestionToken& w, const WordSet& label) {
  const std::vector<std::string> words = question_words(Tokens{w});
  return std::any_of(words.begin(), words.end(), [&](const std::string& x) { return label.contains(normalize_word(x)); });
}

bool named_by(const Tokens& t, size_t p, const WordSet& label) {
  size_t k = p;
  while (k > 0 && one_of(t[k - 1].text, {"=", ":"})) --k;
  return k > 0 && t[k - 1].kind == TokenKind::Word && in_label(t[k - 1], label);
}

// The word right after a value and its unit is one of its input's ("350 m
// rad curve").
bool named_right_after(const Tokens& t, const FreeNumbers& n, size_t r, const WordSet& label) {
  const size_t k = n.numbers[r] + n.skips[r] + 1;
  return k < t.size() && t[k].kind == TokenKind::Word && in_label(t[k], label);
}

// So is a number written right before its word ("3 arrivals", "12 s lost
// time"), or before the noun its words qualify ("a 250 m crest vertical
// curve").
bool counted_by(const Tokens& t, const FreeNumbers& n, size_t r, const WordSet& label) {
  for (size_t k = n.numbers[r] + n.skips[r] + 1, seen = 0; k < t.size() && seen < 3; ++k, ++seen) {
    if (t[k].kind != TokenKind::Word) return false;
    if (in_label(t[k], label)) return true;
    if (is_phrase_opener(t[k].lower)) return false;
  }
  return false;
}

// A distinctive word of a result's and of no input's, right beside the
// number ("optimum density 50 veh/mi", "a critical density of 40", "50
// veh/mi optimum density" of a capability that computes the optimum
// density from the jam density), names that result even where a word it
// shares with an input ("density") stands closer: the value is none of
// the inputs, and which one the writer meant is theirs to say.
bool result_only(const ReadingState& s, const FreeNumbers& n, const std::string& word, size_t r) {
  if (char_count(word) < 3) return false;
  const auto weight = s.index.word_weights.find(word);
  if (weight == s.index.word_weights.end() || weight->second < s.w0) return false;
  if (std::any_of(n.labels.begin(), n.labels.end(), [&](const WordSet& l) { return l.contains(word); })) return false;
  for (size_t o = 0; o < n.output_labels.size(); ++o) {
    if (of_kind(s, n, r, s.procedure.outputs[o].kind) && n.output_labels[o].contains(word)) return true;
  }
  return false;
}

// "the offset y 60 m from the TS", "x at 40 m along the spiral": the words
// after the value say where it is measured, and name the input it fills;
// the result before it is what is asked at that point.
bool placed_by_words_after(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  const size_t after = n.numbers[r] + n.skips[r] + 1;
  if (after >= t.size() || !is_phrase_opener(t[after].lower) || t[after].lower == "of") return false;
  for (size_t k = after + 1, seen = 0; k < t.size() && seen < 3 && t[k].kind == TokenKind::Word; ++k, ++seen) {
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    if (!is_stop_word(w) && n.labels[c].contains(w)) return true;
  }
  return false;
}

// Only the words that name the number itself: the two words right before
// it (back over "=", ":", "of", "is"), or the word right after its unit.
// "probability for 10 servers" or "coordinates at 40 m" name the result
// asked for at that value, and "3 arrivals" is named by its own input.
bool distinct_result_word(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  size_t k = n.numbers[r];
  while (k > 0 && (t[k - 1].text == "=" || one_of(t[k - 1].lower, {"of", "is"}))) --k;
  auto names = [&](size_t i) {
    const QuestionToken& w = t[i];
    if (w.kind != TokenKind::Word || is_phrase_opener(w.lower)) return false;
    if (const std::optional<std::string> joined = verb_particle_word(t, i)) return result_only(s, n, *joined, r);
    const std::vector<std::string> pieces = question_words(Tokens{w});
    return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return result_only(s, n, normalize_word(p), r); });
  };
  size_t after = n.numbers[r] + n.skips[r] + 1;
  // "120 m of sight distance": the words after "of" name the value.
  if (after + 1 < t.size() && t[after].lower == "of") ++after;
  if (after < t.size() && names(after)) return true;
  if (counted_by(t, n, r, n.labels[c])) return false;
  if (placed_by_words_after(s, n, r, c)) return false;
  // A heading ("Impact speed: 80 km/h") names the capability, not the value.
  for (size_t seen = 0; k > 0 && seen < 2 && t[k - 1].kind == TokenKind::Word; --k, ++seen) {
    if (names(k - 1)) return true;
  }
  return false;
}

// A drag area written as such ("CdA 0.65 m²", "a drag area of 0.7 m^2") is
// the drag coefficient times the frontal area: no frontal area, and a
// capability that takes the two apart cannot take it.
bool named_drag_area(const Tokens& t, size_t number) {
  size_t k = number;
  while (k > 0 && (one_of(t[k - 1].text, {"=", ":"}) || one_of(t[k - 1].lower, {"of", "is"}))) --k;
  if (k == 0 || t[k - 1].kind != TokenKind::Word) return false;
  const std::string& w = t[k - 1].lower;
  if (one_of(w, {"cda", "cd·a", "cd*a", "c_da", "c_d·a"})) return true;
  return w == "area" && k >= 2 && t[k - 2].lower == "drag";
}

std::string written_between(const Tokens& t, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) out += (out.empty() ? "" : " ") + t[k].text;
  return out;
}

// The phrase of `phrases` the clause of the value at `p` says: back to a
// comma, a sentence's end or another value, and on from its unit likewise.
std::optional<std::string> clause_says(const ReadingState& s, size_t p, size_t skip,
                                       const std::vector<std::vector<std::string>>& phrases) {
  const Tokens& t = s.tokens;
  const auto stop = [&](size_t k) {
    return ends_sentence(t[k]) || one_of(t[k].text, {",", ";"}) || (t[k].kind == TokenKind::Number && !s.in_unit[k]);
  };
  size_t from = p, to = p + skip + 1;
  while (from > 0 && !stop(from - 1)) --from;
  while (to < t.size() && !stop(to)) ++to;
  for (size_t k = from; k < to; ++k) {
    for (const std::vector<std::string>& phrase : phrases) {
      size_t i = 0;
      while (i < phrase.size() && k + i < to && t[k + i].kind == TokenKind::Word && without_apostrophes(t[k + i].lower) == phrase[i]) ++i;
      if (i == phrase.size() && i > 0) return written_between(t, k, k + i);
    }
  }
  return std::nullopt;
}

// Whatever round placed it, a value of another measure than its input's:
// a drag area is no frontal area, and a length the question measures from
// the other end of a thing ("1.4 m ahead of the rear axle") is none of an
// input measured from the front axle.
void leave_other_measures(ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const Tokens& t = s.tokens;
  for (const auto& pair : std::vector<std::pair<size_t, size_t>>(a.pairs)) {
    const auto [r, c] = pair;
    const model::InputSpec& in = *n.inputs[c];
    const std::string name = quantity_name(in.meaning, in.symbol);
    if (in.kind == "area" && named_drag_area(t, n.numbers[r])) {
      s.note(t[n.numbers[r]].text + " is a drag area, the drag coefficient times the frontal area, not the " + name +
             "; it was left for you to place");
    } else {
      std::optional<std::string> other;
      for (const EndRule& rule : s.index.value_words.ends) {
        if (other || !rule.input.names(in) || clause_says(s, n.numbers[r], n.skips[r], rule.own)) continue;
        other = clause_says(s, n.numbers[r], n.skips[r], rule.other);
      }
      if (!other) continue;
      const std::string value = t[n.numbers[r]].text + (n.units[r] ? " " + n.units[r]->written : std::string());
      s.note(value + " is measured from the " + *other + ", not as the " + name + ": say that value");
    }
    std::erase(a.pairs, pair);
    a.rows_left.insert(std::lower_bound(a.rows_left.begin(), a.rows_left.end(), r), r);
    a.columns_left.insert(std::lower_bound(a.columns_left.begin(), a.columns_left.end(), c), c);
  }
}

void leave_values_named_as_results(ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const Tokens& t = s.tokens;
  for (const auto& pair : std::vector<std::pair<size_t, size_t>>(a.pairs)) {
    const size_t r = pair.first;
    const size_t c = pair.second;
    if (!distinct_result_word(s, n, r, c)) continue;
    s.note("the words beside " + t[n.numbers[r]].text + " name a result, not the " +
           quantity_name(n.inputs[c]->meaning, n.inputs[c]->symbol) + "; it was left for you to place");
    std::erase(a.pairs, pair);
    a.columns_left.insert(std::lower_bound(a.columns_left.begin(), a.columns_left.end(), c), c);
  }
}

// The words before number r.
std::vector<WeightedWord> words_before(const FreeNumbers& n, size_t r) {
  std::vector<WeightedWord> out = n.words[r];
  std::erase_if(out, said_after);
  return out;
}

// A label of two words or more before number r, a quantity with its unit
// alone in its sentence, that names a result it could be better than the
// input c ("curve long 240 metres" of a capability that takes the sight
// distance and gives the curve length): the value is that result's,
// whatever its unit leaves open.
bool labelled_as_result(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  // A bare count ("the probability of exactly 3") is what the result is of.
  if (!n.units[r] || is_dimensionless(n.units[r]->unit)) return false;
  if (!alone_to_sentence_end(s.tokens, n.numbers[r] + n.skips[r] + 1)) return false;
  const std::vector<WeightedWord> before = words_before(n, r);
  const float own = label_score(before, n.labels[c], s.index.word_weights);
  for (size_t o = 0; o < n.output_labels.size(); ++o) {
    if (!of_kind(s, n, r, s.procedure.outputs[o].kind)) continue;
    // Symbols and units ("s" of "45S GREEN 40S") name nothing here.
    const size_t named = static_cast<size_t>(std::count_if(before.begin(), before.end(), [&](const WeightedWord& w) {
      return char_count(w.word) >= 3 && n.output_labels[o].contains(w.word);
    }));
    if (named >= 2 && label_score(before, n.output_labels[o], s.index.word_weights) > own) return true;
  }
  return false;
}

// Whether word `w` names input c and no other input still open.
bool names_alone(const FreeNumbers& n, size_t c, const std::string& w) {
  return n.labels[c].contains(w) &&
         std::count_if(n.labels.begin(), n.labels.end(), [&](const WordSet& l) { return l.contains(w); }) == 1;
}

// "the press officer told me the road drifts about 3.5 m sideways", "he
// claimed drivers can see 200 m ahead", "one every 40 s, which seems too
// optimistic": a figure the writer reports as another's, of a kind the
// capability gives, on an optional input, or one the writer doubts, is
// often the very result the question checks. Unless a word beside it
// names its input and no other ("I'm told cars arrive at 60 an hour"), it
// is no sure input.
bool reported_result(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  if (!n.units[r] || is_dimensionless(n.units[r]->unit)) return false;
  for (const WeightedWord& w : n.words[r]) {
    if (char_count(w.word) >= 3 && names_alone(n, c, w.word)) return false;
  }
  if (claim_after(s, n.numbers[r], n.units[r])) return true;
  // A required input a reported figure fills is most often the writer's
  // given ("the driver says he was doing 50 km/h"); an optional one has a
  // value of its own without it.
  const bool result_kind = !n.inputs[c]->required &&
                           std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(),
                                       [&](const model::OutputSpec& o) { return of_kind(s, n, r, o.kind); });
  // "from said centreline", "of said curve": the said of a patent's
  // drafting points back to a thing the capability names, and reports no
  // one.
  const auto names_a_thing = [&](size_t k) {
    if (k + 1 >= t.size() || t[k + 1].kind != TokenKind::Word) return false;
    const std::string w = normalize_word(t[k + 1].lower);
    return std::any_of(n.labels.begin(), n.labels.end(), [&](const WordSet& l) { return l.contains(w); }) ||
           std::any_of(n.output_labels.begin(), n.output_labels.end(), [&](const WordSet& l) { return l.contains(w); });
  };
  for (size_t k = n.numbers[r]; result_kind && k-- > 0 && !ends_sentence(t[k]);) {
    // Words before another value are that value's.
    if (t[k].kind == TokenKind::Number && !s.in_unit[k]) return false;
    if (t[k].kind == TokenKind::Word && s.index.field_words.context.hearsay.contains(t[k].lower) && !names_a_thing(k)) return true;
  }
  return false;
}

// Whatever round placed them: a reported or doubted figure leaves a doubt.
void note_reported_results(ReadingState& s, const FreeNumbers& n, const Assignment& a) {
  const Tokens& t = s.tokens;
  for (const auto& [r, c] : a.pairs) {
    if (named_by(t, n.numbers[r], n.labels[c]) || counted_by(t, n, r, n.labels[c]) || placed_by_words_after(s, n, r, c) ||
        !reported_result(s, n, r, c)) {
      continue;
    }
    s.note(t[n.numbers[r]].text + " " + n.units[r]->written + " is reported as another's figure or doubted, and may be the result it claims, not the " +
           quantity_name(n.inputs[c]->meaning, n.inputs[c]->symbol));
  }
}

// A placed number whose words describe a result better than its input
// leaves a doubt on the reading: the question may give that result, not
// ask for it.
void note_words_of_results(ReadingState& s, const FreeNumbers& n, const Assignment& a) {
  const Tokens& t = s.tokens;
  for (const auto& [r, c] : a.pairs) {
    // A word right before the number settles nothing alone where a longer
    // label names a result ("Crest curve length: 300 m." beside a sight
    // distance, a length too).
    if ((named_by(t, n.numbers[r], n.labels[c]) && !labelled_as_result(s, n, r, c)) || counted_by(t, n, r, n.labels[c]) ||
        placed_by_words_after(s, n, r, c)) {
      continue;
    }
    const float own = label_score(n.words[r], n.labels[c], s.index.word_weights);
    for (size_t o = 0; o < n.output_labels.size(); ++o) {
      // Words describe a result only when the number could be that result:
      // "braking distance at 100 km/h" gives a speed, not a distance.
      if (!of_kind(s, n, r, s.procedure.outputs[o].kind)) continue;
      if (label_score(n.words[r], n.output_labels[o], s.index.word_weights) > own) {
        s.note("the words before " + t[n.numbers[r]].text + " describe a result, not the " +
               quantity_name(n.inputs[c]->meaning, n.inputs[c]->symbol));
        break;
      }
    }
  }
}

// A number whose words name a result it could be ("a 2 s headway" beside
// a headway the capability computes) states no input.
bool names_result(const ReadingState& s, const FreeNumbers& n, size_t r) {
  // The word right after the number and its unit names what it is.
  std::vector<WeightedWord> named;
  for (const WeightedWord& w : n.words[r]) {
    if (w.weight > 1.0f && char_count(w.word) >= 3) named.push_back(w);
  }
  // So does a distinctive word of the field's for a result and for no
  // input, before it ("the wall is 6 m in from the lane" of a capability
  // that gives the offset to the wall).
  for (const WeightedWord& w : n.words[r]) {
    if (w.weight > 1.0f || char_count(w.word) < 3) continue;
    const auto weight = s.index.word_weights.find(w.word);
    if (weight == s.index.word_weights.end() || weight->second < s.w0) continue;
    const bool of_input = std::any_of(n.labels.begin(), n.labels.end(), [&](const WordSet& l) { return l.contains(w.word); });
    const bool of_output = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
      const QuantityWords* q = s.words_of(o);
      return q != nullptr && q->words.contains(w.word);
    });
    if (!of_input && of_output) named.push_back(w);
  }
  for (size_t o = 0; o < n.output_labels.size(); ++o) {
    if (of_kind(s, n, r, s.procedure.outputs[o].kind) && label_score(named, n.output_labels[o], s.index.word_weights) > 0.0f) {
      return true;
    }
  }
  return false;
}

// Whether the words right after number r's unit say it is measured from a
// thing that another input of the capability is of, and the input `in` is
// not: "1.5 m ahead of the rear axle" (the rear axle's cornering stiffness)
// is no wheelbase, while "6.5 m from the centre of the inside lane" may be
// an offset from the lane.
bool measured_from_another(const ReadingState& s, const FreeNumbers& n, size_t r, const model::InputSpec& in) {
  static const units::Dims length = units::parse_unit("m").value().dim;
  if (!n.units[r] || n.units[r]->unit.dim != length) return false;
  const Tokens& t = s.tokens;
  size_t k = n.numbers[r] + n.skips[r] + 1;
  if (k >= t.size() || t[k].kind != TokenKind::Word) return false;
  const std::string& w = t[k].lower;
  const bool then_of = k + 1 < t.size() && t[k + 1].lower == "of";
  if (w == "in" && k + 2 < t.size() && t[k + 1].lower == "front" && t[k + 2].lower == "of") {
    k += 3;
  } else if ((one_of(w, {"ahead", "short", "forward"})) && then_of) {
    k += 2;
  } else if (one_of(w, {"behind", "from", "beyond", "past"})) {
    k += 1;
  } else {
    return false;
  }
  std::vector<std::string> thing;
  for (; k < t.size() && thing.size() < 4; ++k) {
    if (t[k].kind != TokenKind::Word) break;
    const std::string& lower = t[k].lower;
    if (is_rule_word(RuleWords::ObjectPronouns, lower)) break;
    std::string x = normalize_word(lower);
    if (is_content_word(x)) thing.push_back(std::move(x));
  }
  // A word of the thing that only inputs of other kinds hold ("rear" of the
  // rear cornering stiffness): no length of the capability is measured
  // from it. Words a length input holds too ("lane" of a radius along the
  // inside lane) may be where this length is measured from.
  auto of_a_length = [&](const std::string& x) {
    return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& other) {
      return s.dimensional(other) && s.kind_of(other)->dim == length && s.input_words(other).contains(x);
    });
  };
  return std::any_of(thing.begin(), thing.end(), [&](const std::string& x) {
    if (s.neutral(x) || of_a_length(x)) return false;
    return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                       [&](const model::InputSpec& other) { return &other != &in && s.input_words(other).contains(x); });
  });
}

// Two numbers written with units that state one quantity: "60 km/h" and
// "60 km/h", or "100 km/h" and "62 mph" to the question's rounding.
bool same_quantity(const ReadingState& s, const FreeNumbers& n, size_t r1, size_t r2) {
  const std::optional<StatedUnit>& u1 = n.units[r1];
  const std::optional<StatedUnit>& u2 = n.units[r2];
  if (!u1 || !u2 || is_dimensionless(u1->unit) || u1->unit.dim != u2->unit.dim) return false;
  return numbers_agree(s.tokens[n.numbers[r1]].value * u1->unit.scale, s.tokens[n.numbers[r2]].value * u2->unit.scale, 1e-9);
}

// No word around number r names an input, or those that do name inputs
// that other numbers took by words that name them more strongly: "a mast
// 5 m from the inside lane centreline of a 280 m radius curve" says where
// the offset is measured in the words of the radius the "280 m radius"
// has.
bool names_only_taken(const ReadingState& s, const FreeNumbers& n, const Assignment& a, size_t r) {
  const ScoreMatrix& m = n.m;
  for (size_t c = 0; c < m[r].size(); ++c) {
    if (m[r][c] == 0.0f) continue;
    if (std::find(a.columns_left.begin(), a.columns_left.end(), c) != a.columns_left.end()) return false;
    // A word of that input right beside the number ("the 250 m radius of
    // the old design", "radius 250 m") says it is one more value of it.
    const size_t after = n.numbers[r] + n.skips[r] + 1;
    const bool word_after = after < s.tokens.size() && named_by(s.tokens, after + 1, n.labels[c]) &&
                            s.tokens[after].kind == TokenKind::Word;
    if (named_by(s.tokens, n.numbers[r], n.labels[c]) || word_after) return false;
    const auto taken = std::find_if(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.second == c; });
    if (taken == a.pairs.end() || n.named_by_words[taken->first][c] <= m[r][c]) return false;
  }
  return true;
}

// "The side road currently gets 12 s" of a capability that gives greens,
// "the old tool gave 180 m": a value its clause says stands so now, or a
// claim word right before it says someone got, of the kind of a result,
// may be that result as it is, which its unit alone does not make an
// input.
bool said_as_it_stands(const ReadingState& s, const FreeNumbers& n, size_t r) {
  if (std::none_of(s.procedure.outputs.begin(), s.procedure.outputs.end(),
                   [&](const model::OutputSpec& o) { return of_kind(s, n, r, o.kind); })) {
    return false;
  }
  const Tokens& t = s.tokens;
  const ContextWords& w = s.index.field_words.context;
  // Got from a source ("I got 1.2 s from the study"), it is a value
  // measured, which may be an input's.
  size_t before = n.numbers[r];
  const size_t after = before + 1 + (n.units[r] ? n.units[r]->tokens : 0);
  if (before > 0 && w.equivalents.contains(t[before - 1].lower)) --before;
  if (before > 0 && t[before - 1].kind == TokenKind::Word && w.claims.contains(t[before - 1].lower) &&
      !(after < t.size() && t[after].lower == "from")) {
    return true;
  }
  for (size_t k = n.numbers[r]; k-- > 0;) {
    if (ends_clause(t[k]) || (t[k].kind == TokenKind::Number && !s.in_unit[k])) break;
    if (t[k].kind == TokenKind::Word && w.standing.contains(t[k].lower)) return true;
  }
  return false;
}

// A word of the sentence of number r that names input c alone.
bool sentence_names(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  size_t from = n.numbers[r], to = n.numbers[r];
  while (from > 0 && !ends_sentence(t[from - 1])) --from;
  while (to < t.size() && !ends_sentence(t[to])) ++to;
  for (size_t k = from; k < to; ++k) {
    if (t[k].kind != TokenKind::Word || s.used[k]) continue;
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    if (char_count(w) >= 3 && !is_stop_word(w) && names_alone(n, c, w)) return true;
  }
  return false;
}


// "The radius, measured to the inside lane, is about 700 ft" where the
// radius has its value: the sentence's subject names another input of the
// number's kind, and the number is what the subject is, so its unit alone
// does not make it the one left open.
bool subject_names_another(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  size_t k = n.numbers[r];
  while (k > 0 && t[k - 1].kind == TokenKind::Word && is_rule_word(RuleWords::Hedges, t[k - 1].lower)) --k;
  if (k == 0 || t[k - 1].kind != TokenKind::Word || !is_rule_word(RuleWords::Copulas, t[k - 1].lower)) return false;
  size_t from = k - 1;
  while (from > 0 && !ends_sentence(t[from - 1])) --from;
  // The subject: the first words of the sentence, up to a comma or a verb.
  for (size_t i = from, seen = 0; i + 1 < k && seen < 3; ++i) {
    if (t[i].kind != TokenKind::Word) break;
    const std::string w = normalize_word(without_apostrophes(t[i].lower));
    if (char_count(w) < 3 || is_stop_word(w)) continue;
    ++seen;
    if (n.labels[c].contains(w)) return false;
    // The word the other input's meaning opens with ("radius" of "radius
    // of the inside lane centreline"): its own name, never the setting's
    // ("curve").
    for (size_t o = 0; o < n.inputs.size(); ++o) {
      if (o == c || !fits(s, n, r, *n.inputs[o])) continue;
      const std::vector<std::string> own = text_words(n.inputs[o]->meaning);
      if (!own.empty() && normalize_word(own.front()) == w) return true;
    }
  }
  return false;
}

// "The yellow at Elm Street runs 3 seconds now": a value in the first
// clause of its sentence, whose subject names a result of this capability
// of the value's kind and none of this input's words, is that result as it
// stands, never the input its unit alone would leave it to.
bool subject_names_result(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  const size_t p = n.numbers[r];
  size_t from = p;
  while (from > 0 && !ends_sentence(t[from - 1])) --from;
  std::vector<std::string> subject;
  for (size_t i = from; i < p; ++i) {
    if (t[i].kind != TokenKind::Word) return false;
    const std::string w = normalize_word(without_apostrophes(t[i].lower));
    if (subject.size() < 3 && char_count(w) >= 3 && !is_stop_word(w)) subject.push_back(w);
  }
  if (std::any_of(subject.begin(), subject.end(), [&](const std::string& w) { return n.labels[c].contains(w); })) return false;
  for (size_t o = 0; o < s.procedure.outputs.size() && o < n.output_labels.size(); ++o) {
    if (!of_kind(s, n, r, s.procedure.outputs[o].kind)) continue;
    if (std::any_of(subject.begin(), subject.end(), [&](const std::string& w) { return n.output_labels[o].contains(w); })) return true;
  }
  return false;
}

// "a 90 second wait" beside a lost time: a value with its unit between "a"
// and a noun measures that noun, and one that names a result of the model
// and none of this input's words says the value is that quantity, which
// its unit alone must not make this input.
bool measures_another(const ReadingState& s, const FreeNumbers& n, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  const size_t at = n.numbers[r];
  const size_t after = at + n.skips[r] + 1;
  if (!n.units[r] || at == 0 || !one_of(t[at - 1].lower, {"a", "an"})) return false;
  if (after >= t.size() || t[after].kind != TokenKind::Word) return false;
  const std::string w = normalize_word(without_apostrophes(t[after].lower));
  if (char_count(w) < 3 || is_stop_word(w)) return false;
  // "100 km/h emax 8%": a name with a value of its own names that value.
  if (after + 1 < t.size() && (t[after + 1].kind == TokenKind::Number || one_of(t[after + 1].text, {"=", ":"}))) return false;
  // A word of this capability is its setting ("a 0.5 g turn" of a load
  // transfer in a turn, "a 1300 kg front drive car"), no other quantity.
  const auto has = [&](const std::vector<WordSet>& sets) {
    return std::any_of(sets.begin(), sets.end(), [&](const WordSet& o) { return o.contains(w); });
  };
  if (has(n.labels) || has(n.output_labels)) return false;
  const std::vector<std::string> named = text_words(s.procedure.name);
  if (std::find(named.begin(), named.end(), w) != named.end()) return false;
  return names_a_result_elsewhere(s.index, s.procedure.key, w);
}

// A number whose unit only one open required input can take goes to it
// when no word around it names anything (or only what other numbers are
// named as more strongly) and no other open number has that unit:
// "braking distance at 100 km/h" states the speed.
// A word right before the value at `p` that names it in words the reader
// does not know ("radio 220 m", "Zuglänge: 180 m").
bool unknown_name_before(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  size_t k = p;
  while (k > 0 && one_of(t[k - 1].lower, {"=", ":", "of", "is", "a", "an", "the"})) --k;
  if (k == 0 || t[k - 1].kind != TokenKind::Word) return false;
  const std::string w = normalize_word(without_apostrophes(t[k - 1].lower));
  return char_count(w) >= 3 && !is_stop_word(w) && !s.neutral(w) && !s.index.word_weights.contains(w) &&
         !s.index.field_words.calling.contains(w);
}

void place_by_unit_alone(const ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const ScoreMatrix& m = n.m;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
  const std::vector<size_t> rows_left = a.rows_left;
  for (const size_t r : rows_left) {
    if (!n.units[r] || is_dimensionless(n.units[r]->unit)) continue;
    if (!names_only_taken(s, n, a, r)) continue;
    if (names_result(s, n, r) || said_as_it_stands(s, n, r)) continue;
    // The required inputs first; an optional one only when no required
    // input takes that unit ("what radius for 100 km/h" of a formula that
    // takes the speed or the radius).
    std::vector<size_t> open, optional;
    for (const size_t c : a.columns_left) {
      if (s.dimensional(*inputs[c]) && fits(s, n, r, *inputs[c])) (inputs[c]->required ? open : optional).push_back(c);
    }
    // "the object, a fallen branch, stood 0.26 m proud": a sentence that
    // names an optional input of the unit's kind may give it this value,
    // which its unit alone would give to the required one.
    if (!open.empty() && std::any_of(optional.begin(), optional.end(), [&](size_t o) { return sentence_names(s, n, r, o); })) {
      continue;
    }
    if (open.empty()) open = optional;
    if (open.size() != 1) continue;
    const size_t c = open[0];
    if (measured_from_another(s, n, r, *inputs[c]) || labelled_as_result(s, n, r, c)) continue;
    if (subject_names_another(s, n, r, c) || measures_another(s, n, r, c) || subject_names_result(s, n, r, c)) continue;
    // The same value written again ("has to reach 60 km/h ... the time to
    // reach 60 km/h") is no rival: it is restated, and passed over later.
    const bool rival = std::any_of(a.rows_left.begin(), a.rows_left.end(), [&](size_t r2) {
      return r2 != r && fits(s, n, r2, *inputs[c]) && !same_quantity(s, n, r, r2);
    });
    if (rival) continue;
    // "asks for 600 mm ... with the 600 mm object": the value written again
    // where words name it is that input's, never the one its unit leaves.
    const bool named_elsewhere = std::any_of(a.rows_left.begin(), a.rows_left.end(), [&](size_t r2) {
      return r2 != r && same_quantity(s, n, r, r2) &&
             std::any_of(m[r2].begin(), m[r2].end(), [](float x) { return x > 0.0f; });
    });
    if (named_elsewhere) continue;
    // The unit leaves this input only because another value of its kind
    // took the other one; where this value has a name the reader cannot
    // read ("radio 220 m") and that value's words named it faintly (one
    // word some way after it, "90 m along the bend"), the two may as
    // well be the other way round, and both are asked for.
    const bool faint = unknown_name_before(s, n.numbers[r]) && std::any_of(a.pairs.begin(), a.pairs.end(), [&](const std::pair<size_t, size_t>& p) {
      return s.dimensional(*inputs[p.second]) && fits(s, n, r, *inputs[p.second]) &&
             n.named_by_words[p.first][p.second] < kFaintName && !named_by(s.tokens, n.numbers[p.first], n.labels[p.second]) &&
             !named_right_after(s.tokens, n, p.first, n.labels[p.second]);
    });
    if (faint) continue;
    a.place(r, c);
  }
}

// "The friction coefficient between the tyres and the road we take as
// 0.30": a number without a unit goes to the one required pure-number
// input left when the nearest word before it in its sentence that names
// an input still open names that one alone among them, beyond the words beside the
// number (which the scores have read), with no other number, bracket or
// amount of money between; the number must be plausible for the input and the
// only one left that could be it.
bool named_far_before(const ReadingState& s, const FreeNumbers& n, const Assignment& a, size_t r, size_t c) {
  const Tokens& t = s.tokens;
  const size_t p = n.numbers[r];
  if (p > 0 && is_currency_sign(t[p - 1].text)) return false;
  for (size_t k = p; k-- > 0;) {
    if (ends_sentence(t[k]) || t[k].kind == TokenKind::Number || one_of(t[k].text, {"(", ")", "[", "]"})) return false;
    if (t[k].kind != TokenKind::Word || s.used[k]) continue;
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    if (char_count(w) < 3 || is_stop_word(w)) continue;
    const auto holds = [&](const WordSet& l) { return l.contains(w); };
    // A word of an input that has its value ("the road" of a road grade
    // placed) names nothing left; whether a result's word names the number
    // is for names_result to say.
    size_t open = 0;
    for (const size_t i : a.columns_left) open += holds(n.labels[i]) ? 1 : 0;
    if (open == 0) continue;
    return p - k > 2 && open == 1 && holds(n.labels[c]);
  }
  return false;
}

void place_named_in_its_sentence(const ReadingState& s, const FreeNumbers& n, Assignment& a) {
  // The one required input left; where none is, an optional one its
  // sentence names ("rolling resistance in the snow is more like 0.03").
  std::vector<size_t> open;
  for (const size_t c : a.columns_left) {
    if (n.inputs[c]->required) open.push_back(c);
  }
  if (open.size() > 1) return;
  const bool optional = open.empty();
  if (optional) open = a.columns_left;
  std::vector<std::pair<size_t, size_t>> found;
  for (const size_t c : open) {
    const model::InputSpec& in = *n.inputs[c];
    if (s.dimensional(in) || in.type == "integer") continue;
    const auto span = s.index.field_words.plausible.find(in.kind);
    std::vector<size_t> candidates;
    for (const size_t r : a.rows_left) {
      if (n.units[r] && !is_dimensionless(n.units[r]->unit)) continue;
      const double v = s.tokens[n.numbers[r]].value;
      const bool plausible = span == s.index.field_words.plausible.end() || (v >= span->second.first && v <= span->second.second);
      if (fits(s, n, r, in) && plausible) candidates.push_back(r);
    }
    if (candidates.size() != 1) {
      if (!optional) return;
      continue;
    }
    const size_t r = candidates[0];
    if (named_far_before(s, n, a, r, c) && !names_result(s, n, r) && !said_as_it_stands(s, n, r)) found.emplace_back(r, c);
  }
  if (found.size() == 1) a.place(found[0].first, found[0].second);
}

bool is_grade(const ReadingState& s, const model::InputSpec& in) {
  const QuantityWords* q = s.words_of(in);
  return q != nullptr && !q->down.empty();
}

// A percentage written with its sign ("-4 % into +2.5 %") is a grade:
// it goes to the one open grade input when no word names anything else
// for it and no other number left could be that grade.
void place_signed_grades(const ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const ScoreMatrix& m = n.m;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
  for (const size_t r : std::vector<size_t>(a.rows_left)) {
    const std::string& text = s.tokens[n.numbers[r]].text;
    if (!n.units[r] || n.units[r]->text != "%" || !(text.starts_with("+") || text.starts_with("-"))) continue;
    if (!std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; })) continue;
    // A required grade first; where none is open, the one optional grade
    // when the number stands alone in brackets after what it is the slope
    // of ("on the viaduct (+2.5%)") or right after "on", never a signed
    // share of anything else ("wind -5%").
    std::vector<size_t> open, optional;
    for (const size_t c : a.columns_left) {
      if (is_grade(s, *inputs[c]) && fits(s, n, r, *inputs[c])) (inputs[c]->required ? open : optional).push_back(c);
    }
    const size_t p = n.numbers[r], close = p + n.skips[r] + 1;
    const bool bracketed = p > 0 && s.tokens[p - 1].text == "(" && close < s.tokens.size() && s.tokens[close].text == ")";
    // "at 60 mph on +1%", "ramp -4%": what the vehicle is on, signed, is
    // its slope.
    const bool on = p > 0 && one_of(s.tokens[p - 1].lower, {"on", "ramp", "hill"});
    if (open.empty() && (bracketed || on)) open = optional;
    if (open.size() != 1) continue;
    // A bare number no word names a grade ("bridge 7") is no rival.
    const bool rival = std::any_of(a.rows_left.begin(), a.rows_left.end(), [&](size_t r2) {
      return r2 != r && fits(s, n, r2, *inputs[open[0]]) && (n.units[r2] || m[r2][open[0]] > 0.0f);
    });
    if (rival) continue;
    a.place(r, open[0]);
  }
}

// What tells one of a pair of inputs apart: the part after the bar (q_a),
// or the digits that count it (q1).
std::string subscript(const std::string& symbol) {
  const size_t bar = symbol.rfind('_');
  if (bar != std::string::npos) return symbol.substr(bar + 1);
  const size_t digits = symbol.find_last_not_of("0123456789");
  return digits == std::string::npos || digits + 1 == symbol.size() ? std::string() : symbol.substr(digits + 1);
}

// "arrivals 1,200 veh/h at 25 veh/km, discharge 1,800 veh/h at 60
// veh/km": a value written right after another one, a few words of its
// own between ("at", "and", "with a density of"), is of the same thing, so it takes the input of the same subscript
// (k_a beside q_a). Places all of `rows` or none.
bool place_by_companion(const ReadingState& s, const FreeNumbers& n, Assignment& a, const std::vector<size_t>& rows,
                        const std::vector<size_t>& group) {
  const Tokens& t = s.tokens;
  const std::vector<size_t>& numbers = n.numbers;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
  std::vector<std::pair<size_t, size_t>> found;
  for (const size_t r : rows) {
    // Back over a few words of its own ("with a density of") to the
    // value before it.
    const size_t p = numbers[r];
    size_t k = p, words_between = 0;
    while (k > 0 && words_between <= kCompanionWords && !s.in_unit[k - 1] &&
           (t[k - 1].kind == TokenKind::Word || one_of(t[k - 1].text, {",", "@"}))) {
      words_between += t[k - 1].kind == TokenKind::Word;
      --k;
    }
    if (k == p || words_between > kCompanionWords) return false;
    std::optional<size_t> column;
    for (const auto& [r2, c2] : a.pairs) {
      if (numbers[r2] + n.skips[r2] + 1 != k || subscript(inputs[c2]->symbol).empty()) continue;
      for (const size_t c : group) {
        if (subscript(inputs[c]->symbol) == subscript(inputs[c2]->symbol)) column = c;
      }
    }
    if (!column || std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second == *column; })) return false;
    found.emplace_back(r, *column);
  }
  for (const auto& [r, c] : found) a.place(r, c);
  return true;
}

// Numbers of one kind that the words do not tell apart ("from 100 to 50
// km/h", "between a +3% grade and a -2% grade", "at 20 and at 100
// veh/km") go to the open required inputs of that kind in the order both
// are written, when there are as many numbers as inputs.
void place_alike_in_order(ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const ScoreMatrix& m = n.m;
  const std::vector<const model::InputSpec*>& inputs = n.inputs;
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
      if (fits(s, n, r, *inputs[c0])) rows.push_back(r);
    }
    // "a 40 km/h zone ahead ... slow to 40 km/h": a value said twice with
    // no other between is one value, whichever place it keeps in the order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end(), [&](size_t r1, size_t r2) { return same_quantity(s, n, r1, r2); }),
               rows.end());
    // "Bridge 7, grades -5% and +2%": where as many values as
    // inputs carry their unit, a bare number no word names is no value of
    // the kind.
    const auto bare = [&](size_t r) {
      return !n.units[r] && std::all_of(m[r].begin(), m[r].end(), [](float x) { return x == 0.0f; });
    };
    if (static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [&](size_t r) { return n.units[r].has_value(); })) ==
        group.size()) {
      std::erase_if(rows, bare);
    }
    if (group.size() < 2 || rows.size() > group.size()) continue;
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
    // and a service rate are two roles the words must give. Fewer numbers
    // go by their companions only ("900 veh/h at 20 veh/km"), ordinal
    // ones too (k1 beside q1).
    const bool ordinal = ordinal_symbols(inputs, group);
    const bool fewer = rows.size() < group.size();
    if (((!ordinal || fewer) && place_by_companion(s, n, a, rows, group)) || fewer) continue;
    if (!ordinal) {
      std::string listed;
      for (const size_t r : rows) listed += (listed.empty() ? "" : " and ") + s.tokens[n.numbers[r]].text;
      std::string names;
      for (const size_t c : group) names += (names.empty() ? "" : " and ") + inputs[c]->symbol;
      s.note("the words do not say which of " + listed + " is which of " + names);
      continue;
    }
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); ++i) a.place(rows[i], group[i]);
  }
}

// "Side friction: the panel settled on 0.13 after some debate", "the
// curve radius was confirmed as 250 m by the survey": the words right
// beside a value may say only who gave it or how, while its role is named
// earlier in its sentence. The value takes that role when its own words
// name no input, the sentence back to it holds no other number, names no
// other input and no result the value could be, and goes on to no other
// value of that role ("quoted 0.40 at first - the wet figure is 0.35"). A
// value in brackets or of money is an aside with a role of its own.
std::optional<size_t> role_named_before(const ReadingState& s, const FreeNumbers& n, size_t r) {
  const Tokens& t = s.tokens;
  const size_t p = n.numbers[r];
  // Words beside the value that name an input already had their say.
  if (std::any_of(n.named_by_words[r].begin(), n.named_by_words[r].end(), [](float x) { return x > 0.0f; })) return std::nullopt;
  if (p > 0 && (is_currency_sign(t[p - 1].text) || shape_words(s.model).currencies.contains(t[p - 1].lower))) return std::nullopt;
  std::optional<size_t> role;
  // The unit of the value before ("120/h and 3 an hour") names no role.
  const auto in_unit_of_number = [&](size_t k) {
    for (size_t o = 0; o < n.numbers.size(); ++o) {
      if (k > n.numbers[o] && k <= n.numbers[o] + n.skips[o]) return true;
    }
    return false;
  };
  for (size_t k = p; k-- > 0;) {
    if (ends_sentence(t[k]) || t[k].text == "(" || t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Group) break;
    if (t[k].kind != TokenKind::Word || in_unit_of_number(k)) continue;
    bool after_content = follows_content(t, k);
    for (const std::string& w : hyphen_pieces_normal(without_apostrophes(t[k].lower))) {
      // "peak hour factor": a general head another word qualifies names
      // no input by itself.
      const bool qualified = after_content && is_rule_word(RuleWords::GeneralHeads, w);
      after_content = !is_stop_word(w);
      if (!after_content || qualified) continue;
      // A word of inputs of other kinds too names a thing they describe
      // ("3 attendants": their count and each one's rate), not a role.
      bool other_kind = false;
      std::vector<size_t> named;
      for (size_t c = 0; c < n.inputs.size(); ++c) {
        if (!n.labels[c].contains(w)) continue;
        if (fits(s, n, r, *n.inputs[c])) named.push_back(c);
        else other_kind = true;
      }
      for (const size_t c : other_kind ? std::vector<size_t>{} : named) {
        if (role && *role != c) return std::nullopt;
        role = c;
      }
      for (size_t o = 0; o < n.output_labels.size(); ++o) {
        if (n.output_labels[o].contains(w) && of_kind(s, n, r, s.procedure.outputs[o].kind)) return std::nullopt;
      }
    }
    if (t[k].opens_line) break;
  }
  if (!role) return std::nullopt;
  for (size_t k = p + 1; k < t.size() && !ends_sentence(t[k]) && !t[k].opens_line; ++k) {
    if (t[k].kind != TokenKind::Number) continue;
    const auto later = std::find(n.numbers.begin(), n.numbers.end(), k);
    if (later == n.numbers.end() || fits(s, n, static_cast<size_t>(later - n.numbers.begin()), *n.inputs[*role])) return std::nullopt;
  }
  return role;
}

void place_by_role_named_before(const ReadingState& s, const FreeNumbers& n, Assignment& a) {
  std::vector<std::pair<size_t, size_t>> found;
  for (const size_t r : a.rows_left) {
    if (const std::optional<size_t> c = role_named_before(s, n, r)) found.emplace_back(r, *c);
  }
  for (const auto& pair : found) {
    const size_t r = pair.first, c = pair.second;
    const bool open = std::find(a.columns_left.begin(), a.columns_left.end(), c) != a.columns_left.end();
    const bool alone = std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.second == c; }) == 1;
    if (!open || !alone) continue;
    a.place(r, c);
  }
}

// "Both brake at 7 m/s^2", "front and rear both 60 kN/rad": a value its
// clause says of both, whose words name two open inputs of one kind alike
// and better than any other, is the value of both.
void place_said_of_both(ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const Tokens& t = s.tokens;
  for (const size_t r : std::vector<size_t>(a.rows_left)) {
    bool both = false;
    for (size_t k = n.numbers[r]; k-- > 0 && !ends_clause(t[k]) && !both;) {
      both = t[k].kind == TokenKind::Word && is_rule_word(RuleWords::SaidOfBoth, t[k].lower);
    }
    if (!both) continue;
    float best = 0.0f;
    std::vector<size_t> named;
    for (const size_t c : a.columns_left) {
      if (n.m[r][c] > best) {
        best = n.m[r][c];
        named = {c};
      } else if (n.m[r][c] == best && best > 0.0f) {
        named.push_back(c);
      }
    }
    if (named.size() != 2 || n.inputs[named[0]]->kind != n.inputs[named[1]]->kind) continue;
    for (const size_t c : named) {
      a.place(r, c);
      s.reading.said.emplace_back(n.inputs[c]->symbol, t[n.numbers[r]].text + ", said of both");
    }
  }
}

// "a 3 % downgrade", "down a 3 % grade", "the road falls 2 %": the grade
// falls in the direction of travel. A sign written with the number
// stands; words beside it that say both ways, or a downhill said beside
// no number, leave the sign to the writer.
void sign_grade(ReadingState& s, const FreeNumbers& n, const model::InputSpec& in, size_t r, const QuantityWords& q) {
  const double* x = std::get_if<double>(&s.bound.at(in.symbol));
  if (x == nullptr) return;
  const double value = *x;
  const std::optional<Sign> sign = sign_by_words(s, in.symbol, n.numbers[r], n.skips[r], q);
  if (!sign || *sign != Sign::none || value <= 0.0) return;
  if (const std::optional<std::string> w = unplaced_down_word(s, n.numbers[r], q)) {
    s.note("the question says '" + *w + "' but not of which value, so the sign of " + in.symbol + " is not read");
  }
}

// Every placed number bound to its input in the input's own terms: in its
// unit, as a share, as a whole number, with the sign its words give a grade.
void bind_placed(ReadingState& s, const FreeNumbers& n, const Assignment& a) {
  const Tokens& t = s.tokens;
  for (const auto& [r, c] : a.pairs) {
    const model::InputSpec& in = *n.inputs[c];
    const QuestionToken& num = t[n.numbers[r]];
    if (const std::optional<StatedUnit> u = s.dimensional(in) ? unit_of_kind(s, n, r, in.kind) : std::nullopt) {
      s.bind(in.symbol, engine::EngineValue(quantity_text(num, *u)));
      if (n.carried[r]) s.reading.said.emplace_back(in.symbol, num.text + " in " + u->written + ", the unit of the question's other values of its kind");
    } else if (const std::optional<double> factor = meaning_factor(s, n, r, in)) {
      s.bind(in.symbol, engine::EngineValue(num::round_sig(num.value * *factor, 12)));
    } else if (const std::optional<double> parts = n.units[r] ? parts_per_one(*n.units[r]) : std::nullopt) {
      // A share of one, or of a hundred where the input is in percent.
      const bool in_percent = py::to_lower(in.meaning).find("percent") != std::string::npos;
      s.bind(in.symbol, engine::EngineValue(in_percent ? num.value * 100.0 / *parts : num.value / *parts));
    } else if (in.type == "integer") {
      s.bind(in.symbol, engine::EngineValue(saturated(num.value)));
    } else {
      s.bind(in.symbol, engine::EngineValue(num.value));
    }
    if (const QuantityWords* q = s.words_of(in); q != nullptr && !q->down.empty()) sign_grade(s, n, in, r, *q);
  }
}

// The number of a value an input holds, in SI where it has a unit, and
// as written where it is a plain number.
struct Held {
  const model::InputSpec* input;
  double si;
  bool with_unit;
};
std::vector<Held> held_values(const ReadingState& s) {
  std::vector<Held> out;
  for (const model::InputSpec& in : s.procedure.inputs) {
    const auto it = s.bound.find(in.symbol);
    if (it == s.bound.end()) continue;
    if (const double* x = std::get_if<double>(&it->second)) {
      out.push_back({&in, *x, false});
    } else if (const int64_t* i = std::get_if<int64_t>(&it->second)) {
      out.push_back({&in, static_cast<double>(*i), false});
    } else if (const std::string* text = std::get_if<std::string>(&it->second)) {
      const size_t space = text->find(' ');
      if (space == std::string::npos) continue;
      const std::optional<double> x = num::read_decimal(text->substr(0, space));
      const units::WrittenResult u = units::read_written(text->substr(space + 1));
      if (x && u.ok()) out.push_back({&in, *x * u.value().unit.scale, true});
    }
  }
  return out;
}

// Whether the value an input holds with its unit was written as the
// number `x` ("50" of "50 mph").
bool written_number(const ReadingState& s, const Held& h, double x) {
  const auto it = s.bound.find(h.input->symbol);
  if (it == s.bound.end() || !std::holds_alternative<std::string>(it->second)) return false;
  const std::string& text = std::get<std::string>(it->second);
  const std::optional<double> v = num::read_decimal(text.substr(0, text.find(' ')));
  return v && numbers_agree(x, *v, 1e-9);
}

// A value written again ("slows from 65 to 45 mph ... how far to slow
// 65->45", "0->100" under lines that give both speeds) states what an
// input already holds: no value of its own, it is passed over without a
// note. Only where no open input could take it, so that a value that may
// be another input's is still left unplaced: a number with its unit
// equal to a held value of its kind, or both numbers of a range without
// a unit equal to the two held values of a pair of inputs of one kind.
void pass_over_restated(ReadingState& s, const FreeNumbers& n, const Assignment& a, std::vector<size_t>& rows) {
  const Tokens& t = s.tokens;
  const std::vector<Held> held = held_values(s);
  auto open_takes = [&](size_t r) {
    return std::any_of(a.columns_left.begin(), a.columns_left.end(), [&](size_t c) {
      return !s.bound.contains(n.inputs[c]->symbol) && fits(s, n, r, *n.inputs[c]);
    });
  };
  auto restates = [&](size_t r) {
    const std::optional<StatedUnit>& u = n.units[r];
    if (open_takes(r)) return false;
    // "> you'll never get round at 50" quoted before "At 50 mph ...": a
    // bare number as a value with its unit was written, counting nothing
    // ("2 booths" beside a service time of 2 min is a count).
    if (!u) {
      const size_t after = n.numbers[r] + 1;
      if (after < t.size() && t[after].kind == TokenKind::Word && !is_stop_word(t[after].lower)) return false;
      // "f=0.12 ... side friction 0.12": a pure number said again.
      const double x = t[n.numbers[r]].value;
      return std::any_of(held.begin(), held.end(), [&](const Held& h) {
        return h.with_unit ? written_number(s, h, x) : numbers_agree(x, h.si, 1e-9);
      });
    }
    // "e=0.04 ... 4% superelevation": a share said again in percent.
    const double si = t[n.numbers[r]].value * u->unit.scale;
    return std::any_of(held.begin(), held.end(), [&](const Held& h) {
      return h.with_unit != is_dimensionless(u->unit) && fits(s, n, r, *h.input) && numbers_agree(si, h.si, 1e-9);
    });
  };
  // Plain numbers of a range: both equal, in order, to two held values of
  // one kind, each as written or in the unit the other holds.
  auto restates_range = [&](size_t r) {
    if (r + 1 >= n.numbers.size() || n.units[r] || n.units[r + 1]) return false;
    const size_t k = n.numbers[r] + 1;
    const size_t link = range_link(t, n.numbers[r], k);
    if (link == 0 || k + link != n.numbers[r + 1]) return false;
    auto written = [&](const Held& h, double x) {
      return h.with_unit ? written_number(s, h, x) : numbers_agree(x, h.si, 1e-9);
    };
    for (const Held& h1 : held) {
      for (const Held& h2 : held) {
        if (h1.input == h2.input || h1.input->kind != h2.input->kind) continue;
        if (written(h1, t[n.numbers[r]].value) && written(h2, t[n.numbers[r + 1]].value)) return true;
      }
    }
    return false;
  };
  std::vector<size_t> passed;
  for (const size_t r : rows) {
    const bool pair_with_next = std::find(rows.begin(), rows.end(), r + 1) != rows.end() && restates_range(r);
    if (pair_with_next) passed.insert(passed.end(), {r, r + 1});
    else if (restates(r)) passed.push_back(r);
  }
  for (const size_t r : passed) {
    if (std::erase(rows, r) != 0) s.used[n.numbers[r]] = true;
  }
}

// A number written without a unit where a label's number stands, after a
// word and before punctuation ("site 17 (", "comment 12:", "Eq. 2,", "p.
// 37 --"), that no input of this capability could hold, by its kind, its
// bounds or the words around it, labels the setting: it is passed over
// without a note. A number with a unit, one that counts what follows it,
// one that words name as an input, one a word bounds ("exactly 3"), or
// one an input could hold, stays unplaced: it may be a value the reading
// missed, or another capability's.
void pass_over_labels(ReadingState& s, const FreeNumbers& n, std::vector<size_t>& rows) {
  const Tokens& t = s.tokens;
  // "a vehicle (12)", "the sensor (104)": a drawing's numeral after its
  // noun; "10. A method ...": the number of a claim opening a line. Names,
  // whatever an input could hold, unless words name them as one.
  auto numeral = [&](size_t r) {
    const size_t p = n.numbers[r];
    if (t[p].text.find_first_not_of("0123456789") != std::string::npos) return false;
    const bool drawn = p >= 2 && t[p - 1].text == "(" && p + 1 < t.size() && t[p + 1].text == ")" &&
                       t[p - 2].kind == TokenKind::Word && t[p].text.size() >= 2;
    const bool claim = (p == 0 || t[p].opens_line) && p + 2 < t.size() && t[p + 1].text == "." && !t[p + 1].spaced &&
                       t[p + 2].spaced && t[p + 2].kind == TokenKind::Word && std::isupper(static_cast<unsigned char>(t[p + 2].text[0]));
    return drawn || claim;
  };
  auto labels = [&](size_t r) {
    const size_t p = n.numbers[r];
    if (numeral(r)) return true;
    size_t before = p;
    if (before > 0 && t[before - 1].text == "." && !t[before - 1].spaced) --before;
    const size_t shortest = before == p ? 2 : 1;  // "p. 37", "No. 4"
    if (before == 0 || t[before - 1].kind != TokenKind::Word || t[before - 1].text.size() < shortest) return false;
    // "exactly 3", "at least 3": a count the question asks about, which
    // another capability may take. "a car doing 30.", "braking at 30.": a
    // value its unit was left off, which the writer may have to give.
    if (is_request_word(RequestWord::Bound, t[before - 1].lower) || is_phrase_opener(t[before - 1].lower) ||
        is_rule_word(RuleWords::ValueVerbs, t[before - 1].lower)) {
      return false;
    }
    // "he means 35.": a label follows a noun, never a word of a correction
    // or a filler.
    const ContextWords& context = s.index.field_words.context;
    const std::string& word = t[before - 1].lower;
    if (context.corrections.contains(word) || context.fillers.contains(word)) return false;
    // "dwell 30 seconds, maybe 35.", "100 km/h, or 110,": one word after a
    // measure, it is another figure for that measure, which only the
    // writer can settle.
    size_t j = before - 1;
    while (j > 0 && one_of(t[j - 1].text, {",", "-", "\u2013", "\u2014"})) --j;
    if (j > 0) {
      const size_t end = j - 1;
      for (size_t q = end > kMaxUnitTokens ? end - kMaxUnitTokens : 0; q < end; ++q) {
        const std::optional<StatedUnit> u = t[q].kind == TokenKind::Number ? read_unit_after(t, q) : std::nullopt;
        if (u && q + u->tokens == end) return false;
      }
    }
    return p + 1 >= t.size() || t[p + 1].kind == TokenKind::Symbol;
  };
  auto named = [&](size_t r) {
    return std::any_of(n.named_by_words[r].begin(), n.named_by_words[r].end(), [](float x) { return x > 0; });
  };
  // "car -1.05, rail -1.30": where a list is taken, a number beside its
  // name may be one of its items.
  const bool lists = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [](const model::InputSpec& in) {
    return !one_of(in.type, {"number", "integer"});
  });
  auto could_hold = [&](size_t r) {
    const double v = s.tokens[n.numbers[r]].value;
    if (lists || t[n.numbers[r]].text.starts_with("-") || t[n.numbers[r]].text.starts_with("+")) return true;
    const auto& plausible = s.index.field_words.plausible;
    return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
      if (!is_numeric_input(in) || !fits(s, n, r, in)) return false;
      if ((in.min && v < in.min->value) || (in.max && v > in.max->value)) return false;
      const auto span = plausible.find(in.kind);
      return span == plausible.end() || (v >= span->second.first && v <= span->second.second);
    });
  };
  // "a 2 lane rd": how many lanes a road has counts nothing of a topic
  // whose capabilities take no whole number; where one counts servers, the
  // reader asks.
  const auto topic_counts = [&] {
    return std::any_of(s.model.procedures.begin(), s.model.procedures.end(), [&](const model::Procedure& p) {
      return p.topic == s.procedure.topic &&
             std::any_of(p.inputs.begin(), p.inputs.end(), [](const model::InputSpec& in) { return in.type == "integer"; });
    });
  };
  // "1 guard on the gate": the one server of a capability that counts none.
  const auto one_server = [&](size_t r) {
    const size_t p = n.numbers[r];
    return servers_input(s.procedure) == nullptr && t[p].value == 1.0 && !n.units[r] && p + 1 < t.size() &&
           t[p + 1].kind == TokenKind::Word && s.index.field_words.servers.contains(normalize_word(t[p + 1].lower));
  };
  std::erase_if(rows, [&](size_t r) {
    const bool lanes = !n.units[r] && counts_road_lanes(s, n, r) && !topic_counts();
    if (!lanes && !one_server(r) && (n.units[r] || !labels(r) || named(r) || (!numeral(r) && could_hold(r)))) return false;
    s.used[n.numbers[r]] = true;
    s.passed_labels.push_back(n.numbers[r]);
    ++s.reading.labels;
    return true;
  });
}

}  // namespace

// "the headlights are 0.6 m high" where the capability assumes "headlight
// height 0.6 m": a value with its unit that agrees with one the capability
// assumes, and whose words share one with that assumption, says the
// assumption again; it is no input's value, though one of its kind is open.
std::vector<size_t> assumed_again(const ReadingState& s, const FreeNumbers& n) {
  const std::vector<QuantityLabels::Assumed>& assumed = s.labels->assumed;
  std::vector<size_t> rows;
  for (size_t r = 0; r < n.numbers.size() && !assumed.empty(); ++r) {
    const std::optional<StatedUnit>& u = n.units[r];
    if (!u || is_dimensionless(u->unit)) continue;
    const double si = s.tokens[n.numbers[r]].value * u->unit.scale;
    const bool again = std::any_of(assumed.begin(), assumed.end(), [&](const QuantityLabels::Assumed& a) {
      return a.dim == u->unit.dim && numbers_agree(si, a.si, 1e-6) &&
             std::any_of(n.words[r].begin(), n.words[r].end(), [&](const WeightedWord& w) { return a.words.contains(w.word); });
    });
    if (again) rows.push_back(r);
  }
  return rows;
}

// "vehicles run at 1,650 veh/h where the density is 21 veh/km": a flow and
// a density in one sentence, with no other value of either kind in it, are
// one traffic state however many words stand between them. Where the
// placing split them between two states, the value whose words told its
// state less surely follows the other; told equally surely, neither is
// kept, since a state made of two is no state the question describes.
void keep_sentence_states_together(ReadingState& s, const FreeNumbers& n, Assignment& a) {
  const Tokens& t = s.tokens;
  std::vector<size_t> sentence(t.size(), 0);
  for (size_t k = 1; k < t.size(); ++k) sentence[k] = sentence[k - 1] + (ends_sentence(t[k - 1]) || t[k].opens_line ? 1 : 0);
  const auto state_of = [&](size_t c) { return state_of_symbol(n.inputs[c]->symbol); };
  const auto column_of = [&](const std::string& symbol) { return column_of_symbol(n.inputs, symbol); };
  std::vector<size_t> dropped;
  for (size_t i = 0; i < a.pairs.size(); ++i) {
    for (size_t j = i + 1; j < a.pairs.size(); ++j) {
      // Plain names, not structured bindings: the lambda below uses them.
      const size_t r1 = a.pairs[i].first, r2 = a.pairs[j].first;
      size_t& c1 = a.pairs[i].second;
      size_t& c2 = a.pairs[j].second;
      if (sentence[n.numbers[r1]] != sentence[n.numbers[r2]]) continue;
      const std::pair<std::string, char> state1 = state_of(c1), state2 = state_of(c2);
      const std::string& base1 = state1.first;
      const std::string& base2 = state2.first;
      const char d1 = state1.second, d2 = state2.second;
      if (d1 == 0 || d2 == 0 || base1 == base2 || d1 == d2) continue;
      // Another value of either kind in the sentence makes it a list of
      // states, which the words beside each value tell apart.
      const bool crowded = std::any_of(a.pairs.begin(), a.pairs.end(), [&](const std::pair<size_t, size_t>& p) {
        if (p.first == r1 || p.first == r2 || sentence[n.numbers[p.first]] != sentence[n.numbers[r1]]) return false;
        const std::string base = state_of(p.second).first;
        return base == base1 || base == base2;
      });
      const std::optional<size_t> other1 = column_of(base1 + d2), other2 = column_of(base2 + d1);
      if (crowded || !other1 || !other2) continue;
      const float sure1 = n.named_by_words[r1][c1] - n.named_by_words[r1][*other1];
      const float sure2 = n.named_by_words[r2][c2] - n.named_by_words[r2][*other2];
      if (sure1 == sure2) {
        s.note("the question gives " + t[n.numbers[r1]].text + " and " + t[n.numbers[r2]].text +
               " as one state, and its words place them in two");
        dropped.push_back(r1);
        dropped.push_back(r2);
        continue;
      }
      // The less sure value takes the state of the surer one, and the
      // value that held that input takes its place.
      const bool move_second = sure1 > sure2;
      size_t& moved = move_second ? c2 : c1;
      const size_t want = move_second ? *other2 : *other1;
      const size_t from = moved;
      for (auto& p : a.pairs) {
        if (p.second == want) p.second = from;
      }
      std::replace(a.columns_left.begin(), a.columns_left.end(), want, from);
      moved = want;
    }
  }
  for (const size_t r : dropped) {
    const auto it = std::find_if(a.pairs.begin(), a.pairs.end(), [&](const std::pair<size_t, size_t>& p) { return p.first == r; });
    if (it == a.pairs.end()) continue;
    a.columns_left.push_back(it->second);
    a.rows_left.push_back(r);
    a.pairs.erase(it);
  }
  std::sort(a.rows_left.begin(), a.rows_left.end());
  std::sort(a.columns_left.begin(), a.columns_left.end());
}

// Free numbers are placed in rounds, the surest first, so that a number
// its words name well is never taken by a weaker reading of another.
void read_numbers(ReadingState& s) {
  FreeNumbers n = free_numbers(s);
  s.reading.stated += n.numbers.size();
  if (n.numbers.empty()) return;
  read_units_and_words(s, n);
  score_by_words(s, n);
  const Ranges ranges = find_ranges(s, n);
  n.named_by_words = n.m;
  for (const size_t r : ranges.first) {
    for (const size_t row : {r, r + 1}) std::fill(n.m[row].begin(), n.m[row].end(), 0.0f);
  }
  const std::vector<size_t> assumed = assumed_again(s, n);
  for (const size_t r : assumed) std::fill(n.m[r].begin(), n.m[r].end(), 0.0f);
  Assignment a = assign_best(n.m, kNumberMargin);
  for (const size_t r : assumed) {
    if (std::erase(a.rows_left, r) != 0) s.used[n.numbers[r]] = true;
  }
  const PlacedRanges placed_ranges = place_ranges(s, n, ranges, a);
  place_in_further_rounds(n, a);
  place_the_one_left(s, n, a);
  leave_values_named_as_results(s, n, a);
  note_words_of_results(s, n, a);
  place_by_unit_alone(s, n, a);
  place_signed_grades(s, n, a);
  place_alike_in_order(s, n, a);
  place_by_role_named_before(s, n, a);
  place_said_of_both(s, n, a);
  place_named_in_its_sentence(s, n, a);
  a.pairs.insert(a.pairs.end(), placed_ranges.pairs.begin(), placed_ranges.pairs.end());
  keep_written_pairs_together(s, a, n.numbers, n.inputs);
  keep_sentence_states_together(s, n, a);
  one_value_written_twice(s, a, n.named_by_words, n.numbers, n.units, n.inputs);
  leave_other_measures(s, n, a);
  note_reported_results(s, n, a);
  bind_placed(s, n, a);
  std::vector<size_t> left = a.rows_left;
  left.insert(left.end(), placed_ranges.held.begin(), placed_ranges.held.end());
  std::sort(left.begin(), left.end());
  pass_over_restated(s, n, a, left);
  pass_over_labels(s, n, left);
  for (const size_t r : left) {
    if (n.units[r] && n.units[r]->unit.dim != units::Dims{} && !kind_taken_somewhere(s.index, *n.units[r])) {
      s.of_no_kind_taken.push_back(n.numbers[r]);
    }
    s.leave_unplaced(n.numbers[r]);
  }
}

}  // namespace ask
