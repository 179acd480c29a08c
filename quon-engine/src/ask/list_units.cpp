// The units of lists written before, after or with every number.
#include "ask/list_units.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ask/shapes_prose.h"
#include "ask/words.h"
#include "model/record.h"
#include "units/written.h"

namespace ask {
namespace {

constexpr size_t kUnitBefore = 6;  // tokens looked back for "(km/h):"

// A number beyond the double range is one of the list all the same: the
// list is refused for it as the same list written in brackets is.
bool number_at(const ReadingState& s, size_t k) {
  return k < s.tokens.size() && s.tokens[k].kind == TokenKind::Number && !s.used[k] && !std::isnan(s.tokens[k].value);
}

std::string joined(const Tokens& t, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) out += t[k].text;
  return out;
}

std::optional<StatedUnit> read_text(const std::string& text) {
  units::WrittenResult r = units::read_written(text);
  if (!r.ok() || is_dimensionless(r.value().unit)) return std::nullopt;
  return StatedUnit{std::move(r.value().text), 0, r.value().unit, r.value().factor, text};
}

}  // namespace

std::optional<StatedUnit> bracket_unit(const QuestionToken& t) {
  if (t.kind != TokenKind::Group || t.text.size() <= 2 || !t.text.starts_with("[") || !t.text.ends_with("]")) return std::nullopt;
  std::string text = t.text.substr(1, t.text.size() - 2);
  if (text.starts_with("in ")) text.erase(0, 3);
  return read_text(text);
}

UnitRun unit_run(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  UnitRun out;
  // The factor of a number in unit `u` into the run's unit; nothing for a
  // unit of another kind, or one with an offset (a temperature).
  auto scale_of = [&](const std::optional<StatedUnit>& u) -> std::optional<double> {
    if (!u) return std::nullopt;
    if (!out.unit || (u->text == out.unit->text && u->factor == out.unit->factor)) return 1.0;
    const units::Unit& a = u->unit;
    const units::Unit& b = out.unit->unit;
    if (!(a.dim == b.dim) || a.offset != 0.0 || b.offset != 0.0 || b.scale == 0.0) return std::nullopt;
    return a.scale / b.scale;
  };
  size_t k = p;
  while (number_at(s, k) && out.numbers.size() < kMaxListItems) {
    std::optional<StatedUnit> u = read_unit_after(t, k);
    const std::optional<double> scale = scale_of(u);
    if (!scale) break;
    out.numbers.push_back(k);
    out.scales.push_back(*scale);
    if (!out.unit) out.unit = u;
    out.end = k + u->tokens;
    size_t q = out.end + 1;
    const bool comma = q < t.size() && t[q].text == ",";
    q += comma ? 1 : 0;
    const bool last = q < t.size() && t[q].lower == "and";
    q += last ? 1 : 0;
    if (!comma && !last) break;
    if (last) {
      // "30 mph, 35 mph and 41 mph": the last one closes the run.
      const std::optional<StatedUnit> v = number_at(s, q) ? read_unit_after(t, q) : std::nullopt;
      if (const std::optional<double> last_scale = scale_of(v)) {
        out.numbers.push_back(q);
        out.scales.push_back(*last_scale);
        out.end = q + v->tokens;
      }
      break;
    }
    k = q;
  }
  if (out.numbers.size() < 3) return {};
  return out;
}

UnitBefore unit_before_list(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  UnitBefore out;
  if (p == 0) return out;
  size_t k = p - 1;
  const bool colon = t[k].text == ":";
  if (colon) {
    if (k == 0) return out;
    --k;
  }
  // "come in at minute 1, 4 and 6", "posts at km 12, 15, 19": a point
  // on a scale named by its unit, said once before the points.
  if (!colon && k > 0 && t[k].kind == TokenKind::Word && t[k].lower.size() >= 2 && one_of(t[k - 1].lower, {"at", "on"})) {
    out.unit = read_text(t[k].text);
    if (out.unit) out.tokens.push_back(k);
    return out;
  }
  if (t[k].kind == TokenKind::Group) {
    // "counts [veh/h] 410, 380, ...": the unit in square brackets.
    out.unit = bracket_unit(t[k]);
    if (out.unit) {
      for (size_t i = k; i <= k + (colon ? 1 : 0); ++i) out.tokens.push_back(i);
    }
    return out;
  }
  if (t[k].text == ")") {
    // "spot speeds (mph): 38, 42, ...", "(in km/h) 84, 93, ..."
    size_t open = k;
    while (open > 0 && k - open < kUnitBefore && t[open].text != "(") --open;
    if (t[open].text != "(" || open + 1 >= k) return out;
    size_t from = open + 1;
    if (t[from].lower == "in" && from + 1 < k) ++from;
    const std::string text = joined(t, from, k);
    out.unit = read_text(text);
    if (!out.unit) {
      // "cost (EUR) 6.5, 2.0, 3.5": amounts of money, which take no unit.
      const bool currency = shape_words(s.model).currencies.contains(t[from].lower);
      if (from + 1 == k && t[from].kind == TokenKind::Word && !currency) out.written = text;
      return out;
    }
    for (size_t i = open; i <= k + (colon ? 1 : 0); ++i) out.tokens.push_back(i);
    return out;
  }
  // "speeds, in miles per hour, 31, 34, ...", "speeds in km/h: 84, 93",
  // "speeds, in mph, were 31, 34": the unit after "in", set off by a comma
  // or a colon.
  size_t comma = k;
  if (!colon && k > 0 && t[k].kind == TokenKind::Word && is_rule_word(RuleWords::Copulas, t[k].lower)) comma = k - 1;
  if (colon || t[comma].text == ",") {
    const size_t last = colon ? k : comma - 1;
    for (size_t in = last; in-- > 0 && last - in <= kUnitBefore;) {
      if (t[in].lower != "in") continue;
      const std::optional<StatedUnit> u = read_unit_after(t, in);
      if (u && !is_dimensionless(u->unit) && in + u->tokens == last) {
        out.unit = u;
        for (size_t i = in; i <= (colon ? k + 1 : k); ++i) out.tokens.push_back(i);
        return out;
      }
      break;
    }
  }
  // "speeds, km/h: 84, 93, ...": a unit right before a colon, its first
  // token spaced and the rest glued to it.
  if (!colon) return out;
  size_t from = k;
  while (from > 0 && !t[from].spaced && k - from < kUnitBefore) --from;
  if (t[from].kind != TokenKind::Word) return out;
  // "counts per 15 min: 90, 120": the span each count is of, no unit.
  if (from >= 2 && t[from - 1].kind == TokenKind::Number && t[from - 2].lower == "per") return out;
  out.unit = read_text(joined(t, from, k + 1));
  if (out.unit) {
    for (size_t i = from; i <= k + 1; ++i) out.tokens.push_back(i);
  }
  return out;
}

std::optional<std::string> unread_unit_after(const ReadingState& s, size_t last) {
  const Tokens& t = s.tokens;
  const size_t k = last + 1;
  if (k >= t.size() || t[k].kind != TokenKind::Word || s.used[k]) return std::nullopt;
  const std::string w = normalize_word(without_apostrophes(t[k].lower));
  if (is_stop_word(w) || is_list_noun(w) || s.neutral(w) || s.index.word_weights.contains(w) ||
      s.index.field_words.calling.contains(w)) {
    return std::nullopt;
  }
  return t[k].text;
}

// A unit word standing apart from any number that no value took ("speeds
// = [38, 44]  # mph", "(mph, spot speeds)"): a unit the writer meant for
// some values. Words that are also ordinary words ("in", "min", "us") and single
// letters are no such mark.
std::optional<StatedUnit> loose_unit_word(const ReadingState& s, size_t k) {
  const Tokens& t = s.tokens;
  if (t[k].kind != TokenKind::Word || s.used[k] || s.in_unit[k]) return std::nullopt;
  if (k > 0 && t[k - 1].kind != TokenKind::Symbol && (!t[k].spaced || t[k - 1].kind != TokenKind::Word)) return std::nullopt;
  if (t[k].lower.size() < 2 || one_of(t[k].lower, {"in", "min", "us"})) return std::nullopt;
  size_t end = k + 1;
  while (end < t.size() && end - k <= kUnitBefore && !t[end].spaced && t[end].kind != TokenKind::Number) ++end;
  for (size_t i = k; i < end; ++i) {
    if (s.used[i] || s.in_unit[i]) return std::nullopt;
  }
  // The longest glued run that reads as a unit ("km/h" before a stop).
  for (; end > k; --end) {
    if (std::optional<StatedUnit> u = read_text(joined(t, k, end))) return u;
  }
  return std::nullopt;
}

// A unit written in brackets, or after "in" ("speeds in mph"), or standing
// loose, that no value took ("(mph)", "[veh/h]"), from token `k`: the unit,
// or nothing.
std::optional<StatedUnit> unused_bracket_unit(const ReadingState& s, size_t k) {
  const Tokens& t = s.tokens;
  if (s.used[k] || s.in_unit[k]) return std::nullopt;
  if (t[k].kind == TokenKind::Group) return bracket_unit(t[k]);
  if (t[k].lower == "in" && k + 1 < t.size() && t[k + 1].kind == TokenKind::Word && !s.used[k + 1] && !s.in_unit[k + 1]) {
    // "speeds in mph" said apart from the list: a unit of its own, glued,
    // or in words ("in miles per hour").
    // The longest unit first: "miles per hour" is no mile.
    std::optional<StatedUnit> said = read_unit_after(t, k);
    bool free = said && said->tokens > 1 && !is_dimensionless(said->unit);
    for (size_t i = k + 1; free && i <= k + said->tokens && i < t.size(); ++i) free = !s.used[i] && !s.in_unit[i];
    if (free) return said;
    size_t end = k + 2;
    while (end < t.size() && end - k <= kUnitBefore && !t[end].spaced) ++end;
    return read_text(joined(t, k + 1, end));
  }
  if (const std::optional<StatedUnit> loose = loose_unit_word(s, k)) return loose;
  if (t[k].text != "(") return std::nullopt;
  size_t close = k + 1;
  while (close < t.size() && close - k <= kUnitBefore && t[close].text != ")") {
    if (s.used[close] || s.in_unit[close] || t[close].kind == TokenKind::Number) return std::nullopt;
    ++close;
  }
  if (close >= t.size() || t[close].text != ")" || close == k + 1) return std::nullopt;
  size_t from = k + 1;
  if (t[from].lower == "in" && from + 1 < close) ++from;
  return read_text(joined(t, from, close));
}

void doubt_unused_heading_units(ReadingState& s) {
  // A heading's unit that the values taken carry as well ("speed in mph:
  // 30 veh/mi @ 34 mph, ...") only repeats theirs.
  const auto carried = [&s](const units::Unit& unit) {
    for (size_t k = 0; k < s.tokens.size(); ++k) {
      if (s.tokens[k].kind != TokenKind::Number || !s.used[k]) continue;
      const std::optional<StatedUnit> v = read_unit_after(s.tokens, k);
      if (v && v->unit.dim == unit.dim && std::abs(v->unit.scale / unit.scale - 1.0) <= 1e-9) return true;
    }
    return false;
  };
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_list_input(in) || !s.bound.contains(in.symbol)) continue;
    const std::optional<units::Unit> own = meaning_unit(in.meaning);
    if (!own || is_dimensionless(*own)) continue;
    for (size_t k = 0; k < s.tokens.size(); ++k) {
      const std::optional<StatedUnit> u = unused_bracket_unit(s, k);
      // The input's own unit written in the heading changes nothing.
      if (u && u->unit.dim == own->dim && std::abs(u->unit.scale / own->scale - 1.0) > 1e-9 && !carried(u->unit)) {
        s.note("the unit '" + u->written + "' written apart from the values is not read with a list: write it after the list's numbers");
        return;
      }
    }
  }
}

namespace {

// The scale a heading declares at token `k`: a scale word in the plural in
// brackets or after "in" ("(thousands)", "in thousands", "[millions]"), or
// thousands written "'000" or "000s". Empty when there is none.
std::string declared_scale(const ReadingState& s, size_t k) {
  const Tokens& t = s.tokens;
  const std::unordered_map<std::string, double>& scales = s.index.number_words.scales;
  auto plural_scale = [&](std::string_view w) {
    return w.size() > 1 && w.back() == 's' && scales.contains(std::string(w.substr(0, w.size() - 1)));
  };
  if (t[k].kind == TokenKind::Group) {
    std::string inner = t[k].lower.substr(1, t[k].lower.size() - 2);
    if (inner.starts_with("in ")) inner.erase(0, 3);
    if (plural_scale(inner) || one_of(inner, {"'000", "000s", "'000s"})) return inner;
    return {};
  }
  if (one_of(t[k].lower, {"'000", "000s", "'000s"})) return t[k].lower;
  if (t[k].kind != TokenKind::Word || !plural_scale(t[k].lower) || k == 0) return {};
  const std::string& before = t[k - 1].lower;
  const bool in_brackets = one_of(before, {"(", "["}) || (before == "in" && k >= 2 && t[k - 2].lower == "(");
  const bool after_in = before == "in" && (k + 1 == t.size() || t[k + 1].kind != TokenKind::Word || t[k + 1].lower != "of");
  return in_brackets || after_in ? t[k].lower : std::string();
}

// Each row's numbers of a list of rows ("[[12, 3], [8, 2]]"), or nothing
// when a row is not all numbers.
std::optional<std::vector<std::vector<double>>> rows_of(const json::Value& v) {
  if (!v.is_array() || v.items().empty()) return std::nullopt;
  std::vector<std::vector<double>> rows;
  for (const json::Value& row : v.items()) {
    if (!row.is_array() || row.items().empty()) return std::nullopt;
    std::vector<double> numbers;
    for (const json::Value& x : row.items()) {
      const std::optional<double> d = x.is_number() ? x.to_double() : std::nullopt;
      if (!d) return std::nullopt;
      numbers.push_back(std::abs(*d));
    }
    rows.push_back(std::move(numbers));
  }
  return rows;
}

// The words that head an input's meaning, before its first ":", "(" or
// " of " ("zonal predictors: one row per zone", "predictors of a zone to
// forecast"): what the input is a list of.
std::vector<std::string> head_words(const std::string& meaning) {
  size_t end = std::min({meaning.find(':'), meaning.find('('), meaning.find(" of ")});
  std::vector<std::string> out;
  std::string word;
  for (size_t i = 0; i <= std::min(end, meaning.size()); ++i) {
    const char c = i < meaning.size() && i < end ? meaning[i] : ' ';
    if (c == ' ' || c == ',') {
      if (word.size() >= 4) out.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// A point and rows of the same things: the point's meaning and the rows'
// are headed by a word in common.
bool same_things(const model::InputSpec& point, const model::InputSpec& rows) {
  const std::vector<std::string> a = head_words(point.meaning);
  const std::vector<std::string> b = head_words(rows.meaning);
  return std::any_of(a.begin(), a.end(), [&](const std::string& w) { return std::find(b.begin(), b.end(), w) != b.end(); });
}

}  // namespace

void doubt_point_beyond_rows(ReadingState& s) {
  std::string scale;
  for (size_t k = 0; k < s.tokens.size() && scale.empty(); ++k) scale = declared_scale(s, k);
  // A point set against rows of data ("a new zone [9000, 3000]" beside zones
  // of [12, 3], ...) whose numbers lie orders of magnitude beyond every row's,
  // above or below, is most likely written in another scale than the rows: a
  // prediction from it would be far outside what was fitted.
  const double factor = scale.empty() ? 100.0 : 10.0;
  for (const model::InputSpec& rows_input : s.procedure.inputs) {
    const auto rows_at = s.bound.find(rows_input.symbol);
    const json::Value* rv = rows_at == s.bound.end() ? nullptr : std::get_if<json::Value>(&rows_at->second);
    const std::optional<std::vector<std::vector<double>>> rows = rv ? rows_of(*rv) : std::nullopt;
    if (!rows) continue;
    const std::string& row_symbol = rows_input.symbol;
    for (const model::InputSpec& point_input : s.procedure.inputs) {
      const auto point_at = s.bound.find(point_input.symbol);
      if (point_at == s.bound.end() || &point_input == &rows_input || !same_things(point_input, rows_input)) continue;
      const std::string& point_symbol = point_input.symbol;
      const json::Value* pv = std::get_if<json::Value>(&point_at->second);
      if (pv == nullptr || !pv->is_array()) continue;
      const std::optional<std::vector<std::vector<double>>> point = rows_of(json::Value::array({*pv}));
      if (!point || (*point)[0].size() != (*rows)[0].size()) continue;
      const std::vector<double>& x = (*point)[0];
      for (size_t j = 0; j < x.size(); ++j) {
        double largest = 0.0;
        double smallest = 0.0;  // of the rows' values above zero
        for (const std::vector<double>& row : *rows) {
          if (j >= row.size()) continue;
          largest = std::max(largest, row[j]);
          if (row[j] > 0.0) smallest = smallest > 0.0 ? std::min(smallest, row[j]) : row[j];
        }
        // Either way: a new zone in thousands ([0.9, 0.3]) beside zones
        // counted in persons ([1200, 300]) lies as far below them.
        const bool above = largest > 0.0 && x[j] > factor * largest;
        const bool below = smallest > 0.0 && x[j] > 0.0 && x[j] * factor < smallest;
        if (above || below) {
          s.note(point_symbol + " lies far beyond every row of " + row_symbol +
                 (scale.empty() ? "" : " while the question counts some numbers in " + scale) +
                 ": check that both are in the same scale");
          return;
        }
      }
    }
  }
}

void read_list_units(ReadingState& s) {
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (s.list_units[r]) continue;
    UnitBefore before = unit_before_list(s, s.lists[r].first);
    if (before.unit) {
      s.list_units[r] = std::move(before.unit);
      for (const size_t k : before.tokens) s.in_unit[k] = s.used[k] = true;
    } else if (!before.written.empty()) {
      s.note("the unit '" + before.written + "' of the list is not one this reader reads");
    }
  }
}

}  // namespace ask
