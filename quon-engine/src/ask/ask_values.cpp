// Units after numbers, lists in groups, and their agreement.
#include "ask/ask_values.h"

#include <algorithm>
#include <cmath>

#include "num/num_text.h"
#include "runtime/py_unicode.h"

namespace ask {
namespace {

// Depth counts from 0, so the loose parser opens at most four nested brackets. is_numeric_item is
// stricter and ends at three, so "[[[1]]]" can pass parse_group while "[[[[1]]]]" cannot.
constexpr int kMaxLooseDepth = 3;
constexpr int kMaxItemLevel = 2;

// Text ending this way is not offered to the units parser; read_unit_after reads on and keeps the
// last unit that parsed.
bool ends_unfinished(std::string_view s) {
  return s.ends_with("(") || s.ends_with(")") || s.ends_with("-") || s.ends_with("/") || s.ends_with("^");
}

// The characters that may go on a unit: / ^ * ( ) ° % -.
bool unit_symbol(std::string_view s) {
  return s == "/" || s == "^" || s == "*" || s == "(" || s == ")" || s == "°" || s == "%" || s == "-";
}

bool is_ascii_number_char(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E';
}

// The words that count vehicles in a written rate or density ("veh/h",
// "veh/km"): a count, so the unit is that of "1/h" or "1/km".
bool is_count_word(std::string_view w) { return w == "veh" || w == "pcu"; }

// The slash must touch the token before it, which separates the count in "1/h" from a
// free-standing 1.
bool slash_follows(const Tokens& t, size_t i) { return i + 1 < t.size() && t[i + 1].text == "/" && !t[i + 1].spaced; }

// Decodes whole code points, so a space of several bytes is skipped too and `pos` stays on a
// character boundary.
void skip_space(std::string_view s, size_t& pos) {
  while (pos < s.size()) {
    size_t next = pos;
    if (!py::is_space(py::utf8_decode(s, next))) return;
    pos = next;
  }
}

// One bracketed list of the loose syntax at `pos`; `pos` ends past its "]".
std::optional<json::Value> parse_loose_list(std::string_view s, size_t& pos, int depth) {
  if (depth > kMaxLooseDepth || pos >= s.size() || s[pos] != '[') return std::nullopt;
  ++pos;
  json::Value list = json::Value::array();
  while (true) {
    skip_space(s, pos);
    if (pos >= s.size()) return std::nullopt;
    // Tested at the start of each round, so "[]" gives an empty list and a comma before the
    // bracket is accepted: "[1, 2,]" has two items.
    if (s[pos] == ']') {
      ++pos;
      return list;
    }
    if (s[pos] == '[') {
      auto inner = parse_loose_list(s, pos, depth + 1);
      if (!inner) return std::nullopt;
      list.push(std::move(*inner));
    } else {
      const size_t from = pos;
      while (pos < s.size() && is_ascii_number_char(static_cast<unsigned char>(s[pos]))) ++pos;
      const std::optional<double> x = num::read_decimal(s.substr(from, pos - from));
      // One unreadable or infinite item refuses the whole list, so no item is dropped silently.
      if (!x || !std::isfinite(*x)) return std::nullopt;
      list.push(json::Value::number(*x));
    }
    if (list.items().size() > kMaxListItems) return std::nullopt;
    skip_space(s, pos);
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == ',') {
      ++pos;
    } else if (s[pos] != ']') {
      return std::nullopt;
    }
  }
}

}  // namespace

std::optional<double> finite_number(const json::Value& v) {
  if (!v.is_number()) return std::nullopt;
  const std::optional<double> x = v.to_double();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The tolerance scales with the larger magnitude: with rel 1e-9, 1000 allows a gap of 1e-6. Near
// zero it almost vanishes, so 0 and 1e-12 disagree.
bool numbers_agree(double a, double b, double rel) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

// Takes the longest run of tokens after `index` that parses as a unit. For "60 1/h" the text grows
// "1", "1/", "1/h"; only the last is parsed, giving three tokens.
std::optional<StatedUnit> read_unit_after(const Tokens& tokens, size_t index) {
  std::optional<StatedUnit> best;
  std::string text;
  for (size_t step = 1; step <= kMaxUnitTokens; ++step) {
    const size_t i = index + step;
    if (i >= tokens.size()) break;
    const QuestionToken& t = tokens[i];
    // A space may part the number from its unit, but inside the unit it ends the reading.
    if (step >= 2 && t.spaced) break;
    if (t.kind == TokenKind::Group) break;
    if (t.kind == TokenKind::Symbol) {
      if (!unit_symbol(t.text)) break;
      if (step == 1 && t.text != "%" && t.text != "°") break;
    }
    // A rate or a density opens with its count: "60 1/h", "1800 veh/h".
    // The count reads as the bare "1" the units reader knows.
    const bool count = step == 1 && slash_follows(tokens, i) && (t.text == "1" || is_count_word(t.text));
    if (t.kind == TokenKind::Number && step == 1 && !count) break;
    if (count) {
      text += "1";
      continue;
    }
    text += t.text;
    if (ends_unfinished(text)) continue;
    units::UnitResult r = units::parse_unit(text);
    // A longer match replaces a shorter one, and a failed parse leaves the earlier match standing.
    // `step` is the number of tokens the unit covers, which callers use to mark or skip them.
    if (r.ok()) best = StatedUnit{text, step, r.value()};
  }
  return best;
}

std::vector<bool> unit_token_flags(const Tokens& t) {
  std::vector<bool> out(t.size(), false);
  for (size_t p = 0; p < t.size(); ++p) {
    // A number already inside a unit, like the 1 of "60 1/h", must not start a unit of its own.
    if (t[p].kind != TokenKind::Number || out[p]) continue;
    if (const std::optional<StatedUnit> u = read_unit_after(t, p)) {
      for (size_t k = 1; k <= u->tokens && p + k < t.size(); ++k) out[p + k] = true;
    }
  }
  return out;
}

std::optional<json::Value> parse_group(std::string_view text) {
  std::string s(py::trim_space(text));
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    s.front() = '[';
    s.back() = ']';
  }
  std::optional<json::Value> v = json::parse(s, nullptr);
  if (!v) {
    size_t pos = 0;
    v = parse_loose_list(s, pos, 0);
    // The loose parser stops at its closing bracket, so text left after it refuses the group.
    if (v && pos != s.size()) v.reset();
  }
  // Strict JSON may yield an object, a string or an overlong list, so shape and size are checked
  // whichever parser succeeded.
  if (!v || !v->is_array() || v->items().size() > kMaxListItems) return std::nullopt;
  for (const json::Value& item : v->items()) {
    if (!is_numeric_item(item, 0)) return std::nullopt;
  }
  return v;
}

bool is_numeric_item(const json::Value& item, int level) {
  if (item.is_number()) return true;
  if (!item.is_array() || level + 1 > kMaxItemLevel || item.items().size() > kMaxListItems) return false;
  return std::all_of(item.items().begin(), item.items().end(),
                     [&](const json::Value& x) { return is_numeric_item(x, level + 1); });
}

// Shapes must match at every level and numbers within 1e-9 relative. Two empty lists agree; a
// number never agrees with a list, because finite_number gives nothing for an array.
bool lists_agree(const json::Value& a, const json::Value& b) {
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i) {
      if (!lists_agree(a.items()[i], b.items()[i])) return false;
    }
    return true;
  }
  const auto x = finite_number(a), y = finite_number(b);
  return x && y && numbers_agree(*x, *y, 1e-9);
}

bool same_dimension(const units::Unit& a, const units::Unit& b) { return a.dim == b.dim; }

// Scale is not looked at, so a percentage passes as well; callers that care, such as list_for,
// test the scale themselves.
bool is_dimensionless(const units::Unit& u) {
  return std::all_of(u.dim.begin(), u.dim.end(), [](const units::Exponent& e) { return e == units::Exponent(); });
}

}  // namespace ask
