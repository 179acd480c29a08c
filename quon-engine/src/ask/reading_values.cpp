// The value phases of a reading: values named with "=" or ":", lists
// (bracketed, or runs of three numbers or more) given to the list inputs,
// and the inputs read with what is missing. Free numbers are placed in
// reading_numbers.cpp.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ask/index.h"
#include "ask/list_units.h"
#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "ask/shapes_prose.h"
#include "ask/tokens.h"
#include "ask/words.h"
#include "engine/coerce.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr float kListMargin = 1.25f;

// "[see the fit notebook]", "[08:14]", "[Unit-7 16:05]", "[ref CO/18/2024]":
// words in brackets with no number standing alone (a clock time or a
// code's digits are none) are the writer's aside or a log stamp, no
// list that went unread.
bool bracket_aside(const std::string& text) {
  if (!text.starts_with("[")) return false;
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (size_t j = 1; j < text.size(); ++j) {
    if (!digit(text[j]) || digit(text[j - 1])) continue;
    const auto letter = [&](size_t k) { return std::isalnum(static_cast<unsigned char>(text[k])) != 0; };
    if (letter(j - 1) || (j >= 2 && (text[j - 1] == '-' || text[j - 1] == '/' || text[j - 1] == '.') && letter(j - 2))) continue;
    size_t e = j;
    while (e < text.size() && digit(text[e])) ++e;
    // A clock time: two digits at most, a colon and two digits.
    if (e - j <= 2 && e + 2 < text.size() && text[e] == ':' && digit(text[e + 1]) && digit(text[e + 2]) &&
        (e + 3 == text.size() || !digit(text[e + 3]))) {
      j = e + 2;
      continue;
    }
    return false;
  }
  return true;
}

// "In [20]:", "Out[72]", "x[3]": one whole number in square brackets before
// a colon, or glued to the word before it, labels or indexes, as a
// notebook labels its cells.
bool cell_label(const Tokens& t, size_t p) {
  const bool labels = p + 1 < t.size() && t[p + 1].text == ":";
  const bool glued = p > 0 && !t[p].spaced && t[p - 1].kind == TokenKind::Word;
  if (!t[p].text.starts_with("[") || !(labels || glued)) return false;
  const std::string& x = t[p].text;
  return x.size() >= 3 && x.back() == ']' &&
         std::all_of(x.begin() + 1, x.end() - 1, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == ' '; });
}

// "[d = v²/2a]", "[R = V²/127(e+f), V in km/h]": square brackets that hold
// a formula's signs, no list of numbers and no measure of a kind this
// capability takes are a formula, beside a capability that takes no list.
// Numbers without such signs ("[for the 3 5 trucks]") may be a value
// broken apart.
bool formula_aside(const ReadingState& s, const std::string& text) {
  if (!text.starts_with("[") || parse_group(text) || text.find_first_of("=<>/*^+") == std::string::npos) return false;
  const Tokens inner = tokenize(text.substr(1, text.size() >= 2 ? text.size() - 2 : 0));
  for (size_t k = 0; k < inner.size(); ++k) {
    if (inner[k].kind == TokenKind::Group) return false;
    if (inner[k].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(inner, k);
    if (!u) continue;
    for (const model::InputSpec& in : s.procedure.inputs) {
      const model::Kind* kind = s.kind_of(in);
      if (kind != nullptr && unit_as(*u, kind->dim)) return false;
    }
  }
  return true;
}

bool is_number_type(const std::string& type) { return type.empty() || one_of(type, {"number", "integer"}); }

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
  return (one_of(input.type, {"matrix", "edges"})) && depth == 2;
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

// Every item of list r written with a unit of time of its own ("0 s, 20 s,
// 30 s"), not one unit for the list ("per 5 min: 140, 165").
bool each_a_time(const ReadingState& s, size_t r) {
  const Tokens& t = s.tokens;
  const units::Dims time = units::parse_unit("s").value().dim;
  const size_t items = s.lists[r].second.is_array() ? s.lists[r].second.items().size() : 0;
  size_t seen = 0, timed = 0;
  for (size_t k = s.lists[r].first; k < t.size() && seen < items; ++k) {
    if (t[k].kind != TokenKind::Number) continue;
    ++seen;
    const std::optional<StatedUnit> u = read_unit_after(t, k);
    timed += u && u->unit.dim == time;
  }
  return items > 1 && timed == items;
}

// The factor that puts list r in the unit input `in` takes (1 when it is
// taken as written), or nothing when the input does not take it. Asked of
// every list and input: it reads the list's shape, never copies it.
// A list written bare beside another list of the same kind with a unit
// ("arrivals at 0, 1, 4 and 6; service 3, 5, 2 and 4 min") is in that unit:
// the one unit of that kind the other lists state, if they state one.
std::optional<StatedUnit> unit_of_sibling(const ReadingState& s, size_t r, const units::Unit& wanted) {
  std::optional<StatedUnit> found;
  for (size_t o = 0; o < s.lists.size(); ++o) {
    const std::optional<StatedUnit>& u = s.list_units[o];
    if (o == r || !u || !(u->unit.dim == wanted.dim)) continue;
    if (found && found->unit.scale != u->unit.scale) return std::nullopt;
    found = u;
  }
  return found;
}

std::optional<double> list_factor(const ReadingState& s, size_t r, const model::InputSpec& in) {
  if (!list_fits(s.lists[r].second, in)) return std::nullopt;
  const std::optional<StatedUnit>& written = s.list_units[r];
  const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
  if (!written) {
    const std::optional<StatedUnit> sibling = wanted ? unit_of_sibling(s, r, *wanted) : std::nullopt;
    if (!sibling || sibling->unit.scale == wanted->scale) return 1.0;
    if (!all_finite(s.lists[r].second)) return std::nullopt;
    return sibling->unit.scale / wanted->scale;
  }
  // "arrivals in each interval (veh)": a count of vehicles is no list of
  // times ("0 s, 20 s, 30 s" are the clock times of arrivals), though it
  // may be written per interval ("per 5 min").
  if (!wanted && in.meaning.find("(veh)") != std::string::npos && each_a_time(s, r)) return std::nullopt;
  // Utilities, shares, ratios and trip counts take no measured unit: "62,5;
  // 70,0; 58,3 km/h" are speeds, never utilities. Only an attribute of the
  // modes (a time, a fare) may be written in one, and counts of vehicles
  // "per 5 min".
  if (!wanted && !is_dimensionless(written->unit)) {
    static const units::Dims time = units::parse_unit("s").value().dim;
    static const units::Dims per_time = units::parse_unit("1/s").value().dim;
    const bool counts = in.meaning.find("(veh)") != std::string::npos &&
                        (written->unit.dim == time || written->unit.dim == per_time);
    // "40, 55 and 30 in" of trips into zones: the word, never inches.
    const bool word = written->written == "in";
    return counts || word || in.meaning.find("attribute") != std::string::npos ? std::optional(1.0) : std::nullopt;
  }
  if (!wanted) return written->unit.scale != 1.0 ? std::nullopt : std::optional(1.0);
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

// List r given to input `in`, with a note where its unit is its sibling's.
void bind_list(ReadingState& s, size_t r, const model::InputSpec& in) {
  s.bind(in.symbol, engine::EngineValue(*list_for(s, r, in)));
  const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
  if (s.list_units[r] || !wanted) return;
  const std::optional<StatedUnit> sibling = unit_of_sibling(s, r, *wanted);
  if (sibling && sibling->unit.scale != wanted->scale) {
    s.note("the list for " + in.symbol + " was written without a unit and read in " + sibling->text + ", the unit of the other list");
  }
}

// The input a symbol with a subscript of the writer's names ("beta_time",
// "beta_cost" for the coefficient "beta" of the one attribute the
// capability takes; "v0", "v_0" for its one speed "v"): the only input
// whose symbol is the part before the first "_" or the digits, when no
// input of the capability has a subscript of its own.
const model::InputSpec* subscripted_input(const model::Procedure& p, const std::string& written) {
  size_t bar = written.find('_');
  const bool numbered = bar == std::string::npos;
  if (numbered) bar = written.find_first_of("0123456789");
  if (bar == std::string::npos || bar == 0 || (!numbered && bar + 1 == written.size())) return nullptr;
  if (numbered && written.find_first_not_of("0123456789", bar) != std::string::npos) return nullptr;
  const std::string head = written.substr(0, bar);
  const model::InputSpec* found = nullptr;
  for (const model::InputSpec& in : p.inputs) {
    const std::string own = py::to_lower(in.symbol);
    if (own.starts_with(head + "_") || (own.size() > head.size() && own.starts_with(head) && std::isdigit(static_cast<unsigned char>(own[head.size()])))) {
      return nullptr;
    }
    if (own == head) found = &in;
  }
  return found;
}

// The input a symbol names that is written as the input's own symbol with
// or without its "_" ("k_1" of "k1", "Cf" of "C_f"), or with its subscript
// written out ("k_arr" of "k_a" beside "k_s" and "k_j", "a_lead" of "a_l",
// "L_train" of "L_t"): the one input of the capability so written.
const model::InputSpec* loosely_named_input(const model::Procedure& p, const std::string& written) {
  auto bare = [](std::string x) {
    std::erase(x, '_');
    return py::to_lower(x);
  };
  const size_t bar = written.find('_');
  const std::string head = bar == std::string::npos ? "" : written.substr(0, bar);
  const std::string sub = bar == std::string::npos ? "" : written.substr(bar + 1);
  const model::InputSpec* found = nullptr;
  size_t count = 0;
  for (const model::InputSpec& in : p.inputs) {
    const std::string own = py::to_lower(in.symbol);
    const size_t own_bar = own.find('_');
    bool match = bare(written) == bare(own);
    if (!match && !head.empty() && sub.size() >= 2 && own_bar != std::string::npos && own.substr(0, own_bar) == head &&
        own.find('_', own_bar + 1) == std::string::npos) {
      const std::string own_sub = own.substr(own_bar + 1);
      match = own_sub.size() < sub.size() && sub.starts_with(own_sub) &&
              std::all_of(sub.begin(), sub.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    }
    if (match) {
      found = &in;
      ++count;
    }
  }
  return count == 1 ? found : nullptr;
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

// "(n = 48 subjects)", "(lidar, n = 210)", "n = 612 respondents": the size
// of the sample a value was measured on, at `i` its symbol. Told by what
// it counts, or by the bracket it stands in as a remark; a capability that
// takes a count of its own ("n = 3 servers" may be its count) keeps it as a
// value to place, and "P(n = 3)" is a count asked about.
bool sample_size(const ReadingState& s, size_t i) {
  const Tokens& t = s.tokens;
  const ContextWords& w = s.index.field_words.context;
  if (!w.sample_symbols.contains(t[i].lower) || t[i + 1].text != "=" || t[i + 2].kind != TokenKind::Number ||
      t[i + 2].text.find_first_not_of("0123456789,") != std::string::npos || !(t[i + 2].value >= 2)) {
    return false;
  }
  if (std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                  [](const model::InputSpec& in) { return in.type == "integer"; })) {
    return false;
  }
  const size_t after = i + 3;
  if (after < t.size() && t[after].kind == TokenKind::Word && w.sampled.contains(t[after].lower)) return true;
  const bool closes = after >= t.size() || one_of(t[after].text, {")", ";", ","});
  if (!closes || i == 0) return false;
  if (t[i - 1].text == "(") return t[i - 1].spaced || i < 2 || t[i - 2].kind != TokenKind::Word;
  if (!one_of(t[i - 1].text, {",", ";"})) return false;
  // A remark after others in an open bracket: "(lidar, n = 210)".
  for (size_t k = i - 1; k-- > 0;) {
    if (one_of(t[k].text, {")", ".", "?"})) return false;
    if (t[k].text == "(") return true;
  }
  return false;
}

// Whether `in` is an open input of numbers that takes a value in `unit`.
bool open_for_unit(const ReadingState& s, const model::InputSpec& in, const StatedUnit& unit) {
  return is_number_type(in.type) && !s.bound.contains(in.symbol) && s.dimensional(in) &&
         unit_as(unit, s.kind_of(in)->dim).has_value();
}

// Whether the words right before the symbol at `i` (back to the last
// number or mark), or those right after its value's unit, name an open
// input of this capability that takes the number after "=" in its unit.
bool named_before_symbol(const ReadingState& s, size_t i) {
  const Tokens& t = s.tokens;
  if (t[i + 1].text != "=" || t[i + 2].kind != TokenKind::Number || i == 0) return false;
  const std::optional<StatedUnit> unit = read_unit_after(t, i + 2);
  if (!unit || is_dimensionless(unit->unit)) return false;
  auto names_input = [&](size_t k) {
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    if (is_stop_word(w) || s.neutral(w) || char_count(w) < 3) return false;
    return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
      return open_for_unit(s, in, *unit) && s.input_words(in).contains(w);
    });
  };
  for (size_t k = i, seen = 0; k-- > 0 && seen < 4 && t[k].kind == TokenKind::Word && !s.used[k]; ++seen) {
    if (names_input(k)) return true;
  }
  // "b = 1.3 m from the front axle to the CG": the words after its unit,
  // up to the end of its phrase.
  for (size_t k = i + 3 + unit->tokens, seen = 0; k < t.size() && seen < 5 && t[k].kind == TokenKind::Word; ++k, ++seen) {
    if (names_input(k)) return true;
  }
  return false;
}

// The input a symbol names: its own ("C_f"), or the symbol as people write
// it ("Cd", "emax", "PRT") where no input has that one as its own.
const model::InputSpec* symbol_input(const ReadingState& s, const std::string& lower) {
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (py::to_lower(in.symbol) == lower) return &in;
  }
  for (const model::InputSpec& in : s.procedure.inputs) {
    const QuantityWords* q = s.words_of(in);
    if (q != nullptr && q->symbols.contains(lower)) return &in;
  }
  return nullptr;
}

// "Cf = 75000, Cr = 85000 N/rad": the unit written once, after the second
// of two values of one kind named side by side, is the first one's too.
std::optional<StatedUnit> unit_of_the_next_named(const ReadingState& s, const model::InputSpec& in, size_t i) {
  const Tokens& t = s.tokens;
  size_t k = i + 3;
  if (k < t.size() && one_of(t[k].lower, {",", ";", "and", "&"})) ++k;
  if (k + 2 >= t.size() || t[k].kind != TokenKind::Word || !one_of(t[k + 1].text, {"=", ":"}) ||
      t[k + 2].kind != TokenKind::Number) {
    return std::nullopt;
  }
  const model::InputSpec* next = symbol_input(s, t[k].lower);
  if (next == nullptr) next = subscripted_input(s.procedure, t[k].lower);
  if (next == nullptr || next == &in || next->kind != in.kind) return std::nullopt;
  const std::optional<StatedUnit> unit = read_unit_after(t, k + 2);
  return unit ? unit_as(*unit, s.kind_of(in)->dim) : std::nullopt;
}

// The unit of a bare named value said apart from it: a key of its own
// ("v_unit": "km/h" beside "v": 80), the label and "in" ("R in metres"),
// or a question that says its values are in SI units. Only a unit of the
// input's kind.
std::optional<StatedUnit> unit_said_apart(const ReadingState& s, const model::InputSpec& in, size_t i) {
  const Tokens& t = s.tokens;
  const model::Kind* kind = s.kind_of(in);
  if (kind == nullptr) return std::nullopt;
  const std::string& label = t[i].lower;
  for (size_t k = 0; k + 2 < t.size(); ++k) {
    if (k == i || t[k].kind != TokenKind::Word) continue;
    const bool unit_key = (t[k].lower == label + "_unit" || t[k].lower == "unit_" + label) && one_of(t[k + 1].text, {":", "="});
    const bool in_words = t[k].lower == label && t[k + 1].lower == "in";
    if (!unit_key && !in_words) continue;
    size_t at = k + 1;
    if (at + 1 < t.size() && t[at + 1].text == "\"") ++at;
    const std::optional<StatedUnit> unit = read_unit_after(t, at);
    if (const std::optional<StatedUnit> as = unit ? unit_as(*unit, kind->dim) : std::nullopt) return as;
  }
  return says_si_units(t) ? si_unit_of(kind->dim) : std::nullopt;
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
        std::optional<StatedUnit> as = unit ? unit_as(*unit, s.kind_of(in)->dim) : std::nullopt;
        if (!unit && !as && (as = unit_of_the_next_named(s, in, i))) {
          s.reading.said.emplace_back(in.symbol, v.text + " in " + as->written + ", the unit written once after the next value");
          return engine::EngineValue(quantity_text(v, *as));
        }
        if (!unit && !as && (as = unit_said_apart(s, in, i))) {
          s.reading.said.emplace_back(in.symbol, v.text + " in " + as->text + ", the unit the question gives it apart");
          return engine::EngineValue(quantity_text(v, *as));
        }
        if (!as) {
          // "Car: 1350 kg": a word that is also a symbol labels a value of
          // another input's kind, which the value's unit then places.
          const bool labels_other = unit && t[i].text != in.symbol &&
              std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                          [&](const model::InputSpec& other) { return &other != &in && open_for_unit(s, other, *unit); });
          if (!labels_other) s.wants_unit.emplace_back(in.symbol, v.value);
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
      if (one_of(in.type, {"integer", "number"})) return std::nullopt;
      std::optional<json::Value> list = parse_group(v.text);
      // A network written in brackets ("[A-B 4, B-C 2]") is no list of
      // numbers: its text inside the brackets is what the input reads.
      if (!list && in.type == "edges" && v.text.starts_with("[") && v.text.ends_with("]")) {
        return engine::EngineValue(std::string(py::trim_space(std::string_view(v.text).substr(1, v.text.size() - 2))));
      }
      if (!list) return std::nullopt;
      // "k = [24, 48, 80] veh/mi": the unit after the bracket is the list's,
      // put in the unit the input's meaning names; one of another kind
      // gives no value.
      if (const std::optional<StatedUnit> unit = read_unit_after(t, i + 2); unit && !is_dimensionless(unit->unit)) {
        const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
        std::optional<json::Value> put = std::nullopt;
        if (wanted && wanted->dim == unit->unit.dim && all_finite(*list)) put = scaled(*list, unit->unit.scale / wanted->scale);
        if (!put) {
          s.note(in.symbol + " needs a unit of its kind");
          return std::nullopt;
        }
        for (size_t k = 1; k <= unit->tokens && i + 2 + k < t.size(); ++k) s.used[i + 2 + k] = true;
        return engine::EngineValue(std::move(*put));
      }
      return engine::EngineValue(std::move(*list));
    }
    case TokenKind::Symbol: return std::nullopt;
    case TokenKind::Word: {
      if (!one_of(in.type, {"choice", "text"})) return std::nullopt;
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

// The position past the label an item of a list written at `k` has after
// it, `k` when it has none: a few words in brackets ("0.32 (north-south)")
// or after a word that opens one ("0.3 for the main road", "0.2 on our
// driveway"). Words that name a single input of the capability make no
// label: "0.9 for the peak hour factor" is that input's value.
size_t past_item_label(const ReadingState& s, size_t k) {
  constexpr size_t kLabelWords = 4;
  const Tokens& t = s.tokens;
  const bool bracket = k < t.size() && t[k].text == "(";
  if (!bracket && (k >= t.size() || t[k].kind != TokenKind::Word || !is_rule_word(RuleWords::ItemLabels, t[k].lower))) {
    return k;
  }
  size_t e = k + 1, words = 0;
  for (; e < t.size() && words <= kLabelWords; ++e) {
    const QuestionToken& w = t[e];
    if (w.kind == TokenKind::Symbol && one_of(w.text, {"-", "/", "\u2013"})) continue;
    if (w.kind != TokenKind::Word || w.lower == "and" || is_rule_word(RuleWords::ValueOpeners, w.lower)) break;
    const std::string normal = normalize_word(w.lower);
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (!is_list_input(in) && s.input_words(in).contains(normal)) return k;
    }
    ++words;
  }
  if (words == 0 || words > kLabelWords) return k;
  if (!bracket) return e;
  return e < t.size() && t[e].text == ")" ? e + 1 : k;
}

// A run of three numbers or more from `p`, separated by commas and a last
// "and", each item perhaps with its label after it ("0.3 for the main road
// 0.2 on our driveway and 0.15 for the left turners"); fewer than three
// gives none.
std::vector<size_t> number_run(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const size_t n = t.size();
  std::vector<size_t> run{p};
  const bool priced = p > 0 && is_currency_sign(t[p - 1].text);
  // Items parted by commas, or by semicolons as those who write decimal
  // commas part them ("52,5; 48; 61,2 km/h"): one mark for the whole list.
  const std::string mark = p + 1 < n && t[p + 1].text == ";" ? ";" : ",";
  while (run.size() < kMaxListItems) {
    const size_t label = past_item_label(s, run.back() + 1);
    const bool labelled = label > run.back() + 1;
    const bool comma = label < n && t[label].text == mark;
    size_t q = label + (comma ? 1 : 0);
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
    if ((!comma && !last && !labelled) || q >= n || t[q].kind != TokenKind::Number || s.used[q]) break;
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
    } else if ((one_of(t[k].text, {"/", ";"})) && free_number(k + 1)) {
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

// A network written in brackets ("roads [A-B 4, B-C 2]") goes to the
// first open input of links; the words inside the brackets are what it
// reads. Then "from A to C" (or "between A and C"), two places of that
// network, give the open text inputs (where from, where to) in their
// declared order.
bool give_network(ReadingState& s, size_t p, const model::InputSpec* links = nullptr) {
  const std::string& text = s.tokens[p].text;
  if (!text.starts_with("[") || !text.ends_with("]")) return false;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (links == nullptr && in.type == "edges" && !s.bound.contains(in.symbol)) {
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
  // "productions (zones 1-3): 300, ...": brackets right before the list
  // say what it spans or its unit; the words before them name it.
  const size_t q = p > 0 && t[p - 1].text == ":" ? p - 1 : p;
  if (q > 0 && t[q - 1].text == ")") {
    size_t open = q - 1;
    while (open > 0 && q - open < 8 && t[open].text != "(") --open;
    if (t[open].text == "(" && open > 0) {
      Tokens cut(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(open));
      cut.insert(cut.end(), t.begin() + static_cast<std::ptrdiff_t>(q), t.end());
      return nearby_words(cut, open + (p - q), 0);
    }
  }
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
  while (stop < t.size() &&
         !(t[stop].kind == TokenKind::Symbol && one_of(t[stop].text, {",", ";", ".", ":", "?", "!"}))) {
    ++stop;
  }
  return nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(end), t.begin() + static_cast<std::ptrdiff_t>(stop)), 0,
                      skip);
}

// Two networks written in brackets or more ("the trips [1-2 100, ...] on
// the links [1-2 6, ...]") go to the inputs of links the words around each
// name, never by their order: where the words do not tell them apart, none
// is placed. Returns whether it took them.
bool give_networks_by_words(ReadingState& s) {
  const Tokens& t = s.tokens;
  std::vector<size_t> groups;
  for (size_t p = 0; p < t.size(); ++p) {
    if (s.used[p] || t[p].kind != TokenKind::Group || bracket_unit(t[p]) || !t[p].text.starts_with("[") ||
        !t[p].text.ends_with("]") || parse_group(t[p].text)) {
      continue;
    }
    groups.push_back(p);
  }
  std::vector<const model::InputSpec*> open;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == "edges" && !s.bound.contains(in.symbol)) open.push_back(&in);
  }
  if (groups.size() < 2 || open.size() < 2) return false;
  ScoreMatrix m(groups.size(), std::vector<float>(open.size(), 0.0f));
  for (size_t r = 0; r < groups.size(); ++r) {
    const size_t p = groups[r];
    const std::vector<WeightedWord> before = list_words(s, p);
    // The words right after it, up to the phrase of the next value: "[...]
    // trips onto a network".
    size_t stop = p + 1;
    auto opens_phrase = [](const std::string& w) {
      return one_of(w, {"on", "onto", "to", "into", "over", "for", "with", "in", "of", "at", "by", "from", "and"});
    };
    while (stop < t.size() && t[stop].kind == TokenKind::Word && !opens_phrase(t[stop].lower)) ++stop;
    const std::vector<WeightedWord> after =
        nearby_words(Tokens(t.begin() + static_cast<std::ptrdiff_t>(p), t.begin() + static_cast<std::ptrdiff_t>(stop)), 0, 0);
    for (size_t c = 0; c < open.size(); ++c) {
      const WordSet& label = s.input_words(*open[c]);
      m[r][c] = label_score(before, label, s.index.word_weights) + label_score(after, label, s.index.word_weights);
    }
  }
  const Assignment a = assign_best(m, kListMargin);
  for (const size_t p : groups) {
    ++s.reading.stated;
    s.used[p] = true;
  }
  if (a.pairs.size() != groups.size()) {
    s.note("which list of links is which is not clear from the words around them");
    for (const size_t p : groups) s.leave_unplaced(p);
    return true;
  }
  for (const auto& [r, c] : a.pairs) give_network(s, groups[r], open[c]);
  return true;
}

// Whether a word of the input's meaning that no other open input's meaning
// holds ("before", "after") stands among the few words right before the
// value at `p`, in its clause.
bool own_small_word_before(const ReadingState& s, size_t p, const model::InputSpec& in,
                           const std::vector<const model::InputSpec*>& open) {
  const Tokens& t = s.tokens;
  const Tokens mine = tokenize(in.meaning);
  for (size_t k = p, n = 0; k-- > 0 && n < 6; ++n) {
    if (t[k].kind != TokenKind::Word) break;
    const std::string& w = t[k].lower;
    const bool own = std::any_of(mine.begin(), mine.end(), [&](const QuestionToken& x) { return x.lower == w; });
    if (!own) continue;
    const bool shared = std::any_of(open.begin(), open.end(), [&](const model::InputSpec* o) {
      if (o == &in) return false;
      const Tokens theirs = tokenize(o->meaning);
      return std::any_of(theirs.begin(), theirs.end(), [&](const QuestionToken& x) { return x.lower == w; });
    });
    if (!shared) return true;
  }
  return false;
}

// The word that names list r: the nearest word before it, past a colon,
// "=" or a bracket ("trips (000s) 28.5, ..."), lower case and normalized;
// empty when the list follows a number.
std::string naming_word(const ReadingState& s, size_t first) {
  const Tokens& t = s.tokens;
  for (size_t k = first, seen = 0; k-- > 0 && seen < 4; ++seen) {
    const bool note = t[k].kind == TokenKind::Group && t[k].text.find(',') == std::string::npos;  // "(000s)"
    if (one_of(t[k].text, {":", "="}) || note) continue;
    // "trips/day": what is counted, not the time it is counted per.
    if (t[k].kind == TokenKind::Word && k >= 2 && t[k - 1].text == "/" && t[k - 2].kind == TokenKind::Word) {
      return normalize_word(t[k - 2].lower);
    }
    if (t[k].kind == TokenKind::Word) return normalize_word(t[k].lower);
    return "";
  }
  return "";
}

}  // namespace

bool asks_forecast(const ReadingState& s, const model::InputSpec& in) {
  const WordSet& forecast = shape_words(s.model).forecast;
  for (const QuestionToken& w : tokenize(py::to_lower(in.meaning))) {
    if (w.kind == TokenKind::Word && forecast.contains(normalize_word(w.lower))) return true;
  }
  return false;
}

std::optional<json::Value> forecast_row(ReadingState& s, const std::vector<std::string>& labels, bool loose_words) {
  const Tokens& t = s.tokens;
  const ShapeWords& words = shape_words(s.model);
  auto free_number = [&](size_t q) {
    return q < t.size() && t[q].kind == TokenKind::Number && !s.used[q] && !s.in_unit[q] && std::isfinite(t[q].value);
  };
  auto label_at = [&](size_t q) -> std::string {
    if (q >= t.size() || t[q].kind != TokenKind::Word) return "";
    const std::string w = normalize_word(t[q].lower);
    return std::find(labels.begin(), labels.end(), w) != labels.end() ? w : "";
  };
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind != TokenKind::Word || s.used[k]) continue;
    const std::string w = normalize_word(t[k].lower);
    const bool loose = !words.forecast.contains(w);
    if (loose && (!loose_words || !words.forecast_loose.contains(t[k].lower))) continue;
    std::vector<size_t> numbers, names;
    // A word that may ask for a forecast or not: only when the numbers to
    // the end of its sentence are the row and nothing more.
    for (size_t q = k + 1; q < t.size() && (loose || numbers.size() < labels.size()); ++q) {
      if (ends_sentence(t[q])) break;
      // "forecast zone 12: ...": the number that names the zone is none of
      // its values.
      if (labels_row(s, q) || (free_number(q) && t[q].text.find_first_not_of("0123456789") == std::string::npos &&
                               words.numbering.contains(t[q - 1].lower))) {
        names.push_back(q);
        continue;
      }
      if (free_number(q)) numbers.push_back(q);
      // "for 6 zones": a count of the zones is no row.
      if (loose && free_number(q) && q + 1 < t.size() && words.numbering.contains(normalize_word(t[q + 1].lower))) {
        numbers.clear();
        break;
      }
    }
    if (numbers.size() != labels.size()) continue;
    std::vector<std::optional<size_t>> slot(labels.size());
    size_t named = 0;
    std::optional<size_t> unnamed;
    for (size_t i = 0; i < numbers.size(); ++i) {
      std::string w = numbers[i] > 0 ? label_at(numbers[i] - 1) : "";
      if (w.empty()) w = label_at(numbers[i] + 1);
      if (w.empty()) {
        unnamed = numbers[i];
        continue;
      }
      ++named;
      const size_t c = static_cast<size_t>(std::find(labels.begin(), labels.end(), w) - labels.begin());
      if (slot[c]) return std::nullopt;
      slot[c] = numbers[i];
    }
    // One value named by another word than its column's ("3,000 people and
    // 800 jobs" of columns population and jobs) is the one column left.
    if (named != 0 && named + 1 == numbers.size() && *unnamed + 1 < t.size() &&
        t[*unnamed + 1].kind == TokenKind::Word && !is_stop_word(t[*unnamed + 1].lower)) {
      *std::find(slot.begin(), slot.end(), std::nullopt) = unnamed;
      ++named;
    }
    if (named != 0 && named != numbers.size()) return std::nullopt;
    json::Value row = json::Value::array();
    for (size_t i = 0; i < numbers.size(); ++i) {
      const size_t q = named == 0 ? numbers[i] : *slot[i];
      row.push(json::Value::number(t[q].value));
      s.used[q] = true;
    }
    for (const size_t q : names) s.used[q] = true;
    ++s.reading.stated;
    return row;
  }
  return std::nullopt;
}

namespace {

// Zone data written a variable at a time ("households 120, 250, 400; jobs
// 300, 420, 380; trips 1450, 2300, 3100"): the lists named by a word of
// zone data are the columns of the matrix of one row per zone, in the order
// written, and the one list named by the words of the observed values alone
// is those values. Only when every list is named so and all are of one
// length; a forecast row named otherwise than the columns is a note.
void give_column_lists(ReadingState& s) {
  const model::InputSpec* matrix = nullptr;
  const model::InputSpec* observed = nullptr;
  const model::InputSpec* forecast = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == "matrix" && in.required) {
      if (matrix != nullptr || s.bound.contains(in.symbol)) return;
      matrix = &in;
    } else if (in.type == "vector") {
      const model::InputSpec*& slot = in.required ? observed : forecast;
      if (slot != nullptr) return;
      slot = &in;
    }
  }
  if (matrix == nullptr || observed == nullptr || s.lists.size() < 2 ||
      py::to_lower(matrix->meaning).find("one row per") == std::string::npos) {
    return;
  }
  const WordSet& columns = shape_words(s.model).columns;
  // The observed values may be placed already, by the words before them.
  std::optional<size_t> zones;
  if (const auto it = s.bound.find(observed->symbol); it != s.bound.end()) {
    const json::Value* v = std::get_if<json::Value>(&it->second);
    if (v == nullptr || !v->is_array()) return;
    zones = v->items().size();
  }
  std::vector<size_t> xs;
  std::optional<size_t> y;
  std::vector<std::string> labels;
  // A list of two after the columns ("a population of 3000 and 1400 jobs")
  // is no column: it stays for the words around it to place.
  std::vector<bool> column(s.lists.size(), true);
  for (size_t r = 0; r < s.lists.size(); ++r) {
    const json::Value& l = s.lists[r].second;
    if (r > 0 && list_depth(l) == 1 && l.items().size() < 3 && zones && *zones >= 3) {
      column[r] = false;
      continue;
    }
    if (!zones) zones = l.items().size();
    if (list_depth(l) != 1 || l.items().size() != *zones || l.items().size() < 3) return;
    const std::string w = naming_word(s, s.lists[r].first);
    if (w.empty()) return;
    if (columns.contains(w)) {
      if (std::find(labels.begin(), labels.end(), w) != labels.end()) return;
      xs.push_back(r);
      labels.push_back(w);
    } else if (s.input_words(*observed).contains(w) && !s.input_words(*matrix).contains(w) && !y &&
               !s.bound.contains(observed->symbol)) {
      y = r;
    } else {
      return;
    }
  }
  if ((!y && !s.bound.contains(observed->symbol)) || xs.empty()) return;
  json::Value rows = json::Value::array();
  for (size_t i = 0; i < *zones; ++i) {
    json::Value row = json::Value::array();
    for (const size_t r : xs) row.push(s.lists[r].second.items()[i]);
    rows.push(std::move(row));
  }
  s.bind(matrix->symbol, engine::EngineValue(std::move(rows)));
  if (y) s.bind(observed->symbol, engine::EngineValue(std::move(s.lists[*y].second)));
  s.by_shape = true;
  std::vector<std::pair<size_t, json::Value>> left;
  std::vector<std::optional<StatedUnit>> left_units;
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (column[r]) continue;
    left.push_back(std::move(s.lists[r]));
    left_units.push_back(s.list_units[r]);
  }
  s.lists = std::move(left);
  s.list_units = std::move(left_units);
  if (forecast == nullptr) return;
  if (std::optional<json::Value> row = forecast_row(s, labels, asks_forecast(s, *forecast))) {
    s.bind(forecast->symbol, engine::EngineValue(std::move(*row)));
  }
}

// The one open input named by the first word of its meaning in the label
// right before the list at `p` ("service times", "arrivals at"): up to
// four words back, past no number and no end of a clause.
std::optional<size_t> labelled_input(const ReadingState& s, size_t p, const std::vector<const model::InputSpec*>& open) {
  constexpr size_t kLabelWords = 4;
  const Tokens& t = s.tokens;
  std::vector<std::string> label;
  for (size_t k = p; k-- > 0 && label.size() < kLabelWords;) {
    if (t[k].kind == TokenKind::Word) {
      label.push_back(t[k].lower);
    } else if (t[k].kind != TokenKind::Symbol || std::string_view(":=([").find(t[k].text) == std::string_view::npos) {
      break;
    }
  }
  std::optional<size_t> found;
  for (size_t c = 0; c < open.size(); ++c) {
    if (!list_factor(s, 0, *open[c])) continue;
    const std::vector<std::string> meaning = phrase_words(open[c]->meaning);
    if (meaning.empty()) continue;
    const std::string& head = meaning.front();
    if (std::none_of(label.begin(), label.end(), [&](const std::string& w) { return w == head || w == head + "s"; })) continue;
    if (found) return std::nullopt;
    found = c;
  }
  return found;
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
  give_column_lists(s);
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
      // Inputs whose words differ only by a small word ("utilities before
      // the change", "... after the change") are told by that word written
      // just before the list.
      const auto best = std::max_element(m[r].begin(), m[r].end());
      if (best != m[r].end() && std::count(m[r].begin(), m[r].end(), *best) > 1) {
        const float tied = *best;
        for (size_t c = 0; c < open.size(); ++c) {
          if (m[r][c] == tied && list_factor(s, r, *open[c]) && own_small_word_before(s, s.lists[r].first, *open[c], open)) {
            m[r][c] = tied * 2.0f + 0.5f;
          }
        }
      }
    }
    // The lists that the words place are placed.
    for (const auto& [r, c] : assign_best(m, kListMargin).pairs) {
      bind_list(s, r, *open[c]);
      placed[r] = true;
      taken[c] = true;
    }
  }
  // One list labelled by the first word of an input's meaning ("service
  // times 5, 6, 8 s") is that input's, whatever the order of the inputs.
  if (s.lists.size() == 1 && !placed[0]) {
    if (const std::optional<size_t> c = labelled_input(s, s.lists[0].first, open)) {
      bind_list(s, 0, *open[*c]);
      placed[0] = true;
      taken[*c] = true;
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
    // A list written under a name of its own ("a = [20, 35, 60]") that
    // names none of the inputs it could be: its name was meant to place
    // it, and the order of the rows does not.
    const size_t p = s.lists[r].first;
    const bool named = p >= 2 && s.tokens[p - 1].text == "=" && s.tokens[p - 2].kind == TokenKind::Word;
    size_t fits = 0;
    for (size_t c = 0; c < open.size(); ++c) fits += !taken[c] && list_factor(s, r, *open[c]).has_value();
    if (named && best == 0.0f && s.lists.size() >= 2 && fits >= 2) unsure = true;
  }
  if (unsure) s.note("which list is which is not clear from the words before them");
  for (size_t r = 0; r < s.lists.size(); ++r) {
    if (placed[r]) continue;
    if (unsure || !by_order[r]) {
      s.leave_unplaced(s.lists[r].first);
      continue;
    }
    bind_list(s, r, *open[*by_order[r]]);
  }
}

// "five cars in a minute", "three vehicles arrive within 30 s": a count
// with a span of time after it in the same clause.
bool counted_in_time(const Tokens& t, size_t count) {
  static const units::Dims time = units::parse_unit("s").value().dim;
  constexpr size_t kReach = 7;
  for (size_t k = count + 2; k < t.size() && k <= count + kReach; ++k) {
    if (t[k].kind == TokenKind::Symbol && std::string_view(",;.?!:").find(t[k].text) != std::string_view::npos) return false;
    // "in a minute", "each hour".
    if (t[k].kind == TokenKind::Word && k > count + 2 && t[k - 1].kind == TokenKind::Word) {
      const units::WrittenResult w = units::read_written(t[k].text);
      if (w.ok() && w.value().unit.dim == time && one_of(t[k - 1].lower, {"a", "an", "each", "per", "every"})) {
        return true;
      }
    }
    if (t[k].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, k);
    return u && u->unit.dim == time;
  }
  return false;
}

}  // namespace

// The unit a list input's meaning gives its numbers ("spot speeds in
// km/h"), if any: the compute entry reads a list's units by it too.
std::optional<units::Unit> meaning_unit(const std::string& meaning) {
  std::optional<coerce::MeaningUnit> u = coerce::meaning_unit(meaning);
  if (!u) return std::nullopt;
  return u->unit;
}

QuestionFacts read_question_facts(const ReaderIndex& index, const Tokens& tokens) {
  QuestionFacts f;
  f.setting = context_numbers(tokens, index.field_words.context, &f.corrected);
  f.in_unit = unit_token_flags(tokens);
  for (const std::string& w : ask::question_words(tokens)) f.question_words.insert(normalize_word(w));
  f.denied_ways = ways_denied(index.cues, tokens, index.field_words);
  return f;
}

ReadingState::ReadingState(const ReaderIndex& ix, const model::Model& m, const model::Procedure& p, const Tokens& t,
                           const QuestionFacts& facts)
    : index(ix),
      model(m),
      procedure(p),
      tokens(t),
      corrected(facts.corrected),
      setting(facts.setting),
      used(setting),
      question_words(facts.question_words),
      denied_ways(facts.denied_ways),
      in_unit(facts.in_unit) {
  reading.key = p.key;
  // A count said in words is a value where the capability counts something
  // other than its servers (those are read by their own nouns), or where it
  // counts what comes in a stated time; elsewhere it is of the setting.
  const bool counts = std::any_of(p.inputs.begin(), p.inputs.end(), [](const model::InputSpec& in) {
    return in.type == "integer" && in.meaning.find("servers") == std::string::npos;
  });
  for (size_t i = 0; i < t.size() && !counts; ++i) {
    if (t[i].said_count && !counted_in_time(t, i)) used[i] = true;
  }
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
bool is_list_input(const model::InputSpec& in) { return one_of(in.type, {"vector", "matrix", "edges"}); }

void read_named_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  if (t.size() <= 2) return;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || !one_of(t[i + 1].text, {"=", ":"})) continue;
    // The last letter of a unit before a colon ("90 km/h: 1400 kg") names
    // nothing, and a number of the setting or one taken back ("kj = 150"
    // under a reply's "165, not 150") is no value of the symbol.
    if (s.in_unit[i] || (t[i + 2].kind == TokenKind::Number && s.used[i + 2])) continue;
    const model::InputSpec* input = symbol_input(s, t[i].lower);
    // "V85 = 72 km/h" names the 85th-percentile speed, one side of two
    // values of a kind, not the speed its letter heads: the values of the
    // two sides are read together.
    const bool side_symbol =
        input == nullptr && t[i].lower.find_first_of("0123456789_") != std::string::npos &&
        std::any_of(s.index.value_words.rivals.begin(), s.index.value_words.rivals.end(),
                                        [&](const RivalRule& r) {
                                          return std::any_of(r.sides.begin(), r.sides.end(), [&](const RivalSide& side) {
                                            return side.words.contains(t[i].lower);
                                          });
                                        });
    if (side_symbol) continue;
    if (input == nullptr) input = subscripted_input(s.procedure, t[i].lower);
    if (input == nullptr) input = loosely_named_input(s.procedure, t[i].lower);
    // "t = 0, 40, 55 s": a symbol of no input of this capability before a
    // list names the list's axis; the list is read as a list.
    if (input == nullptr && t[i + 2].kind == TokenKind::Number &&
        std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), is_list_input) &&
        (!number_run(s, i + 2).empty() ||
         (i + 4 < t.size() && t[i + 3].kind == TokenKind::Number && t[i + 4].kind == TokenKind::Number))) {
      continue;
    }
    // "train length L = 120 m", "service braking d = 1.2 m/s²": a symbol of
    // the writer's own after words that name an input of this capability
    // in the value's kind is read as a number with those words.
    if (input == nullptr && named_before_symbol(s, i)) continue;
    if (t[i + 2].kind == TokenKind::Number || t[i + 2].kind == TokenKind::Group) ++s.reading.stated;
    if (input == nullptr && sample_size(s, i)) {
      s.used[i + 2] = true;
      s.passed_labels.push_back(i + 2);
      ++s.reading.labels;
      continue;
    }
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
  give_networks_by_words(s);
  for (size_t p = 0; p < t.size(); ++p) {
    if (s.used[p]) continue;
    if (t[p].kind == TokenKind::Group && bracket_unit(t[p])) continue;
    if (t[p].kind == TokenKind::Group) {
      if (t[p].text.starts_with("(") && pairs > 1) s.note("points written as pairs are read only by a documented form");
      if (bracket_aside(t[p].text) || cell_label(t, p) || (!has_list_input && formula_aside(s, t[p].text))) {
        s.used[p] = true;
        continue;
      }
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

void collect_inputs(ReadingState& s) {
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (const auto it = s.bound.find(in.symbol); it != s.bound.end()) {
      // The reading takes the value over: the phases after this one ask
      // only which inputs are bound, and a list is not copied again.
      s.reading.inputs.emplace_back(in.symbol, std::move(it->second));
      continue;
    }
    if (in.required) s.reading.needs.push_back(in.symbol);
  }
  // "65 km/h, correcting 60 km/h" beside the input a corrected value went
  // to, so the writer sees which of their two values was read.
  const Tokens& t = s.tokens;
  const auto written = [&](size_t k) {
    const std::optional<StatedUnit> u = read_unit_after(t, k);
    return u ? t[k].text + " " + u->written : t[k].text;
  };
  for (const Correction& c : s.corrected) {
      for (const auto& [symbol, value] : s.reading.inputs) {
      const std::string* text = std::get_if<std::string>(&value);
      const double* x = std::get_if<double>(&value);
      // A share reads as written or out of a hundred ("6 %" is 0.06).
      if (text ? text->starts_with(t[c.stands].text + " ")
               : x && (numbers_agree(*x, t[c.stands].value, 1e-9) || numbers_agree(*x * 100, t[c.stands].value, 1e-9))) {
        s.reading.said.emplace_back(symbol, written(c.stands) + ", correcting " + written(c.replaced));
      }
    }
  }
}

}  // namespace ask
