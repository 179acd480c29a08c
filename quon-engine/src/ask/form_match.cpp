// Matching a question against a documented form, and the value comparisons
// that forms and their checks share.
#include "ask/forms.h"

#include <algorithm>
#include <cmath>

#include "ask/values.h"
#include "ask/words.h"
#include "engine/compute.h"
#include "text/unicode.h"
#include "units/units.h"

namespace ask {
namespace {

// Integers read from a slot stay exact in a double below this.
constexpr double kMaxSlotInteger = 9e15;
// Tolerance for numbers held in JSON values, looser than the one below for numbers found inside
// text.
constexpr double kFormAgreement = 1e-6;
constexpr double kTokenAgreement = 1e-9;

// Refuses NaN and infinity for both kinds of slot. An integer slot takes 3.0 as 3 but refuses 2.5,
// and the limit on magnitude keeps the cast to int64_t in range and exact.
std::optional<engine::EngineValue> number_value(double x, bool integer) {
  if (!std::isfinite(x)) return std::nullopt;
  if (!integer) return engine::EngineValue(x);
  if (x != std::trunc(x) || std::fabs(x) > kMaxSlotInteger) return std::nullopt;
  return engine::EngineValue(static_cast<int64_t>(x));
}

// Follows just the first element at each level, so [[1, 2], 3] has depth 2 and an empty list has
// depth 1.
size_t nesting_depth(const json::Value& list) {
  if (list.is_array() && !list.items().empty() && list.items()[0].is_array()) {
    return 1 + nesting_depth(list.items()[0]);
  }
  return 1;
}

// The number text of a NumberText slot, negated when the slot says so.
std::string number_text(const std::string& text, bool negate) {
  std::string s = text;
  if (negate) {
    // Leading plus signs are dropped first, so +5 becomes -5 and not -+5. A text of -5 becomes --5
    // here, which the loop below reduces to 5.
    size_t plus = 0;
    while (plus < s.size() && s[plus] == '+') ++plus;
    s = "-" + s.substr(plus);
  }
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Two adjacent minus signs cancel, so both are skipped, whether or not negate was set.
    if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      ++i;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

// Turns the question's token q into an input value by the slot's reading; the form's token f
// serves to compare the depth of lists. An empty result makes match_form give up the whole form.
std::optional<engine::EngineValue> read_slot(const ValueSlot& slot, const QuestionToken& q, const QuestionToken& f) {
  const double x = q.value;
  struct Reader {
    const QuestionToken& q;
    const QuestionToken& f;
    double x;
    std::optional<engine::EngineValue> operator()(const PlainNumber& r) const { return number_value(x, r.integer); }
    std::optional<engine::EngineValue> operator()(const Percent&) const { return engine::EngineValue(x / 100); }
    std::optional<engine::EngineValue> operator()(const NumberText& r) const {
      // Built from the text and not from x, so the digits stay as the question has them. With the
      // unit V, 5 becomes "5 V".
      std::string n = number_text(q.text, r.negate);
      return engine::EngineValue(r.unit.empty() ? n : n + " " + r.unit);
    }
    std::optional<engine::EngineValue> operator()(const ConvertedNumber& r) const {
      const units::UnitResult u = units::parse_unit(r.unit);
      if (!u.ok()) return std::nullopt;
      // The scale goes before the offset: with scale 1 and offset 273.15, 25 becomes 298.15.
      return engine::EngineValue(x * u.value().scale + u.value().offset);
    }
    std::optional<engine::EngineValue> operator()(const ListItem& r) const {
      const std::optional<json::Value> list = parse_group(q.text);
      if (!list || r.item >= list->items().size()) return std::nullopt;
      const json::Value& item = list->items()[r.item];
      if (!item.is_number()) return std::nullopt;
      // A number without a double value becomes NaN here, which number_value refuses.
      return number_value(item.to_double().value_or(NAN), r.integer);
    }
    std::optional<engine::EngineValue> operator()(const WholeList&) const {
      std::optional<json::Value> list = parse_group(q.text);
      if (!list || f.kind != TokenKind::Group) return std::nullopt;
      const std::optional<json::Value> form_list = parse_group(f.text);
      // The two lists may differ in length but not in depth: a form with [[1, 2], [3, 4]] does not
      // accept [1, 2].
      if (!form_list || nesting_depth(*list) != nesting_depth(*form_list)) return std::nullopt;
      return engine::EngineValue(std::move(*list));
    }
    std::optional<engine::EngineValue> operator()(const ListText& r) const {
      const std::optional<json::Value> list = parse_group(q.text);
      const std::optional<json::Value> form_list = parse_group(f.text);
      if (!list || !form_list || nesting_depth(*list) != nesting_depth(*form_list)) return std::nullopt;
      const std::string_view trimmed = py::trim_space(q.text);
      // Cuts the first and last characters, which are the group's own brackets, and keeps the
      // inside as written: (1, 2) yields "1, 2", or "[1, 2]" when bracketed is set.
      std::string inner(trimmed.substr(1, trimmed.size() >= 2 ? trimmed.size() - 2 : 0));
      return engine::EngineValue(r.bracketed ? "[" + inner + "]" : inner);
    }
  };
  return std::visit(Reader{q, f, x}, slot.reading);
}

// The ListItem slots at one position agree with the question's list there.
bool list_items_match(const std::vector<const ValueSlot*>& at, const QuestionToken& f, const QuestionToken& q) {
  std::vector<size_t> items;
  for (const ValueSlot* s : at) {
    if (const auto* li = std::get_if<ListItem>(&s->reading)) items.push_back(li->item);
  }
  // Slots that take the list as a whole put no condition on single items here; read_slot judges
  // them later.
  if (items.empty()) return true;
  const std::optional<json::Value> fl = parse_group(f.text), ql = parse_group(q.text);
  if (!fl || !ql || fl->items().size() != ql->items().size()) return false;
  for (size_t i = 0; i < ql->items().size(); ++i) {
    if (!ql->items()[i].is_number()) return false;
    // An item under a slot is free to differ from the form, while the others must agree with it.
    // If the form has (3, 4) with a slot on item 0, the 7 in a question's (7, 4) is accepted and
    // the 4 is checked.
    if (std::find(items.begin(), items.end(), i) != items.end()) continue;
    if (!lists_agree(ql->items()[i], fl->items()[i])) return false;
  }
  return true;
}

// The first case that applies decides. A token with a slot needs the same kind only, since its
// content is what varies. Unit and name-like tokens keep their case, because mW and MW are
// different units; other tokens are compared in lower case.
bool tokens_match(const QuestionToken& f, const QuestionToken& q, const std::vector<const ValueSlot*>& at, bool masked) {
  bool ok;
  if (!at.empty()) {
    ok = f.kind == q.kind && list_items_match(at, f, q);
  } else if (masked) {
    ok = f.text == q.text;
  } else if (is_name_like(f) || is_name_like(q)) {
    ok = f.text == q.text;
  } else {
    ok = f.kind == q.kind && f.lower == q.lower;
  }
  // Groups get a second comparison without white space, so (1, 2) matches (1,2). It also applies
  // to a group with slots that list_items_match turned down.
  if (!ok && f.kind == TokenKind::Group && q.kind == TokenKind::Group) {
    ok = strip_white_space(f.text) == strip_white_space(q.text);
  }
  return ok;
}

// Both sides must be finite numbers; two values that are not numbers do not agree here, even if
// they are identical.
bool json_numbers_agree(const json::Value& a, const json::Value& b) {
  const auto x = finite_number(a), y = finite_number(b);
  return x && y && numbers_agree(*x, *y, kFormAgreement);
}

// A string read as a list as it is, or else inside added brackets.
std::optional<json::Value> string_as_list(const std::string& s) {
  if (auto v = parse_group(s)) return v;
  return parse_group("[" + s + "]");
}

}  // namespace

// Length is counted in code points, not bytes, so µF is two long. A capital in first place does
// not count, as any word can open a sentence: Force is not name-like, but NaCl is.
bool is_name_like(const QuestionToken& token) {
  if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
  const std::string& s = token.text;
  size_t i = 0, count = 0;
  bool upper_after_first = false;
  while (i < s.size()) {
    const char32_t c = py::utf8_decode(s, i);
    if (count > 0 && ((c >= U'A' && c <= U'Z') || py::is_uppercase(c))) upper_after_first = true;
    ++count;
  }
  return count < 3 || upper_after_first;
}

std::string strip_white_space(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t from = i;
    // Decoding moves i past the character, so the bytes from the saved start up to i are copied
    // together and a multi-byte character stays whole.
    if (!py::is_space(py::utf8_decode(text, i))) out.append(text.substr(from, i - from));
  }
  return out;
}

json::Value engine_value_to_json(const engine::EngineValue& value) {
  switch (engine::engine_tag(value)) {
    case engine::EngineTag::Json: return std::get<json::Value>(value);
    case engine::EngineTag::Text: return json::Value::string(std::get<std::string>(value));
    case engine::EngineTag::Int: return json::Value::number(std::get<int64_t>(value));
    case engine::EngineTag::Float: return json::Value::number(std::get<double>(value));
  }
  return json::Value();
}

// Strict comparison, which values_agree falls back on. Numbers are compared by their text without
// a tolerance; the order of array items matters, the order of object members does not.
bool json_equal(const json::Value& a, const json::Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::Type::Null: return true;
    case json::Type::Bool: return a.as_bool() == b.as_bool();
    case json::Type::Number:
    case json::Type::String: return a.text() == b.text();
    case json::Type::Array:
      if (a.items().size() != b.items().size()) return false;
      for (size_t i = 0; i < a.items().size(); ++i) {
        if (!json_equal(a.items()[i], b.items()[i])) return false;
      }
      return true;
    case json::Type::Object:
      if (a.members().size() != b.members().size()) return false;
      for (const json::Member& m : a.members()) {
        const json::Value* other = b.find(m.first);
        if (!other || !json_equal(m.second, *other)) return false;
      }
      return true;
  }
  return false;
}

bool token_runs_agree(const Tokens& a, const Tokens& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Values are compared only when both tokens are numbers. Any other pair must have the same
    // text, including case.
    if (a[i].kind == TokenKind::Number && b[i].kind == TokenKind::Number) {
      if (!numbers_agree(a[i].value, b[i].value, kTokenAgreement)) return false;
    } else if (a[i].text != b[i].text) {
      return false;
    }
  }
  return true;
}

bool values_agree(const json::Value& a, const json::Value& b, bool si) {
  // Both sides need a number under "si", and nothing else is tried without it. The recursive calls
  // below pass false, so this mode applies to the outermost value only.
  if (si) {
    const json::Value* x = a.is_object() ? a.find("si") : nullptr;
    const json::Value* y = b.is_object() ? b.find("si") : nullptr;
    return x && y && json_numbers_agree(*x, *y);
  }
  if (a.is_number() && b.is_number()) return json_numbers_agree(a, b);
  if (a.is_string() && b.is_string()) {
    // The list reading is tried first, so that "1, 2" and "[1, 2]" agree. Unless both strings can
    // be read as lists, their tokens are compared instead.
    const auto la = string_as_list(a.text()), lb = string_as_list(b.text());
    if (la && lb) return values_agree(*la, *lb, false);
    return token_runs_agree(tokenize(a.text()), tokenize(b.text()));
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i) {
      if (!values_agree(a.items()[i], b.items()[i], false)) return false;
    }
    return true;
  }
  if (a.is_string() && b.is_array()) {
    const auto la = string_as_list(a.text());
    return la && values_agree(*la, b, false);
  }
  // Swapping the arguments leads into the branch above, so this line is not reached a second time
  // for the same pair.
  if (a.is_array() && b.is_string()) return values_agree(b, a, false);
  return json_equal(a, b);
}

// Works in two passes: first every token is compared, then the inputs are read. A failure in
// either pass rejects the form, so the caller does not see a partial set of inputs.
std::optional<engine::NamedInputs> match_form(const QuestionForm& form, TokenSpan tokens) {
  const size_t n = form.tokens.size();
  if (tokens.size() != n) return std::nullopt;
  // One list per token, because several inputs can read the same token, such as the two items of
  // (3, 4). The pointers lead into form.inputs, which must not change while they are in use.
  std::vector<std::vector<const ValueSlot*>> slots(n);
  for (const auto& [name, input] : form.inputs) {
    if (const auto* s = std::get_if<ValueSlot>(&input); s && s->token < n) slots[s->token].push_back(s);
  }
  for (size_t i = 0; i < n; ++i) {
    // The mask may be shorter than the token list; tokens past its end count as unmasked.
    const bool masked = i < form.unit_mask.size() && form.unit_mask[i];
    if (!tokens_match(form.tokens[i], tokens[i], slots[i], masked)) return std::nullopt;
  }
  engine::NamedInputs out;
  out.reserve(form.inputs.size());
  for (const auto& [name, input] : form.inputs) {
    if (const auto* fixed = std::get_if<json::Value>(&input)) {
      out.emplace_back(name, engine::json_to_value(*fixed));
      continue;
    }
    const ValueSlot& slot = std::get<ValueSlot>(input);
    // The grouping loop above passed over a slot outside the form's tokens. Here it rejects the
    // form before either token list is indexed with it.
    if (slot.token >= n) return std::nullopt;
    std::optional<engine::EngineValue> v = read_slot(slot, tokens[slot.token], form.tokens[slot.token]);
    if (!v) return std::nullopt;
    out.emplace_back(name, std::move(*v));
  }
  return out;
}

}  // namespace ask
