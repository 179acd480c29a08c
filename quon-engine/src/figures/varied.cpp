// The figure inputs of a capability and the varied quantities of a request.
#include "figures/varied.h"

#include <cmath>
#include <limits>

#include "engine/coerce.h"
#include "engine/solution.h"
#include "figures/bool_texts.h"
#include "figures/text.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// Bounds the whole returned list, whatever mix of inputs it comes from.
constexpr size_t kMaxQuantities = 10;
// Vector entries and numbers inside texts share this allowance.
constexpr size_t kMaxFromEntries = 8;
constexpr size_t kVectorEntries = 6;
constexpr size_t kMaxVectorLength = 64;
constexpr size_t kMatrixCells = 4;
constexpr size_t kMaxMatrixCells = 400;
constexpr size_t kMaxTextBytes = 400;
constexpr size_t kTextNumbers = 2;
constexpr size_t kMaxDigits = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Up to two runs of at most six digits, not part of a decimal fraction.
std::vector<std::pair<std::pair<size_t, size_t>, double>> numbers_in_text(std::string_view t) {
  // Each find is a half-open byte range [begin, end) of the text with the number read from it, so
  // the range can later be replaced by another value.
  std::vector<std::pair<std::pair<size_t, size_t>, double>> found;
  size_t i = 0;
  while (i < t.size() && found.size() < kTextNumbers) {
    if (!is_digit(t[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < t.size() && is_digit(t[j])) ++j;
    // Both sides of a point are tested: in "2.5" the 2 is refused because a fraction follows, the
    // 5 because a point precedes it. The 3 in "about 3." is kept, since no digit follows the
    // point.
    const bool after_point = i > 0 && t[i - 1] == '.';
    const bool before_fraction = j + 1 < t.size() && t[j] == '.' && is_digit(t[j + 1]);
    if (!after_point && !before_fraction && j - i <= kMaxDigits) {
      double n = 0;
      for (size_t k = i; k < j; ++k) n = n * 10 + (t[k] - '0');
      found.push_back({{i, j}, n});
    }
    // Moves past the whole run even when it was refused, so the tail of a seven-digit number is
    // not picked up as a shorter one.
    i = j;
  }
  return found;
}

}  // namespace

// The pointer leads into `descriptions` and is valid only as long as that vector is unchanged;
// null means no such symbol.
const FigureInput* find_description(const std::vector<FigureInput>& descriptions, std::string_view name) {
  for (const FigureInput& d : descriptions) {
    if (d.symbol == name) return &d;
  }
  return nullptr;
}

// A procedure with this key takes precedence; otherwise the first relation with the key supplies
// its symbols. A key that is neither gives an empty list.
std::vector<FigureInput> input_descriptions(const model::Model& model, std::string_view key) {
  std::vector<FigureInput> out;
  if (const model::Procedure* p = model.find_procedure(key)) {
    for (const model::InputSpec& in : p->inputs) {
      FigureInput d;
      if (in.min) d.lower = in.min->value;
      if (in.max) d.upper = in.max->value;
      d.spec = in;
      d.symbol = in.symbol;
      d.meaning = in.meaning;
      d.type = in.type.empty() ? "number" : in.type;
      d.unit = engine::kind_unit(model, in.kind);
      if (!shows_unit(d.unit)) {
        // A plain number whose unit only its meaning says ("speed on each
        // road in km/h"): its values and entries are shown in that unit.
        if (std::optional<std::pair<std::string, std::string>> said = unit_in_description(d.meaning)) {
          d.meaning = std::move(said->first);
          d.unit = std::move(said->second);
        }
      }
      d.choices = d.type == "boolean" ? std::vector<std::string>{"true", "false"} : in.choices;
      out.push_back(std::move(d));
    }
    return out;
  }
  for (const model::Relation& r : model.relations) {
    if (r.key != key) continue;
    for (const model::RelationSymbol& s : r.symbols) {
      FigureInput d;
      // Both signs give the bound 0, so for a "positive" symbol the bound itself is not a
      // permitted value.
      if (s.sign == "nonnegative" || s.sign == "positive") d.lower = 0.0;
      d.symbol = s.name;
      d.meaning = s.desc;
      d.type = "number";
      const auto kind = model.kinds.find(s.kind);
      if (kind != model.kinds.end()) d.unit = kind->second.unit;
      out.push_back(std::move(d));
    }
    break;
  }
  return out;
}

// Splits "2e3 m" into 2000 and "m". The unit may be empty; text that does not start with a finite
// number gives nothing.
std::optional<std::pair<double, std::string>> parse_number_unit(std::string_view text) {
  std::string s(py::trim_space(text));
  // The typographic minus sign takes three bytes in UTF-8, hence the 3; the number reader then
  // sees a plain hyphen.
  for (size_t at = s.find("\u2212"); at != std::string::npos; at = s.find("\u2212", at)) s.replace(at, 3, "-");
  size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const size_t run_start = i;
  bool digit = false;
  while (i < s.size() && (is_digit(s[i]) || s[i] == '.')) digit |= is_digit(s[i++]);
  // A sign or point without any digit, such as "-" or ".", is not a number.
  if (i == run_start || !digit) return std::nullopt;
  // The e belongs to the number only if digits follow it, so "5eV" stays 5 with the unit "eV"
  // while "5e2" is 500.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const size_t exp_digits = j;
    while (j < s.size() && is_digit(s[j])) ++j;
    if (j > exp_digits) i = j;
  }
  const std::optional<double> value = num::read_decimal(std::string_view(s).substr(0, i));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  const std::string unit(py::trim_space(std::string_view(s).substr(i)));
  // A remainder that begins with an operator means an expression such as "2/5" or "3*x", whose
  // first number is not its value.
  if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
  return std::make_pair(*value, unit);
}

// Candidates are gathered in three lists by preference: `a` for plain numbers, `b` for vector
// entries and numbers in texts, `c` for matrix cells. An input that cannot be read is skipped
// without affecting the others.
std::vector<VariedQuantity> varied_quantities(const engine::NamedInputs& inputs,
                                              const std::vector<FigureInput>& descriptions) {
  std::vector<VariedQuantity> a, b, c;
  for (const auto& [name, value] : inputs) {
    const FigureInput* d = find_description(descriptions, name);
    if (d == nullptr) continue;
    const std::string& label = d->label();
    VariedQuantity q;
    q.input = name;
    if (d->type == "number" || d->type == "integer") {
      const std::optional<std::string> t = value_text(value);
      if (!t) continue;
      const std::optional<std::pair<double, std::string>> p = parse_number_unit(*t);
      if (!p) continue;
      q.lower = d->lower;
      q.upper = d->upper;
      q.label = label;
      q.value = p->first;
      if (d->type == "number") {
        q.typed_unit = p->second;
        // The unit the user typed wins over the declared one, because `value` is the number as
        // typed.
        q.unit = p->second.empty() ? d->unit : p->second;
      } else {
        // An integer input must be a bare whole number: "5 m" and "2.5" are skipped. Up to 1e15 a
        // double holds each whole number exactly.
        if (!p->second.empty() || std::fabs(p->first) > 1e15 || p->first - std::trunc(p->first) != 0) continue;
        q.integer = true;
      }
      a.push_back(std::move(q));
    } else if (d->type == "vector" || d->type == "matrix") {
      if (!d->spec) continue;
      coerce::Result<model::InputValue> coerced = coerce::coerce_input(*d->spec, value);
      if (!coerced.ok()) continue;
      q.place = Place::Entry;
      q.unit = d->unit;
      if (d->type == "vector") {
        const auto* vec = std::get_if<std::vector<double>>(&coerced.value());
        if (vec == nullptr || vec->empty() || vec->size() > kMaxVectorLength) continue;
        q.entries = *vec;
        for (size_t i = 0; i < vec->size() && i < kVectorEntries; ++i) {
          // Each entry's record carries the full vector from `q`, so a variant can be built from
          // the record alone.
          VariedQuantity e = q;
          e.entry = i;
          e.label = label + ", entry " + std::to_string(i + 1);
          e.value = (*vec)[i];
          b.push_back(std::move(e));
        }
      } else {
        const auto* m = std::get_if<std::vector<std::vector<double>>>(&coerced.value());
        if (m == nullptr || m->empty() || (*m)[0].empty()) continue;
        const size_t width = (*m)[0].size();
        if (m->size() * width > kMaxMatrixCells) continue;
        // Cells are stored row by row, so with width 3 the cell k = 3 is row 2, column 1.
        for (const std::vector<double>& row : *m) q.entries.insert(q.entries.end(), row.begin(), row.end());
        q.columns = width;
        for (size_t k = 0; k < q.entries.size() && k < kMatrixCells; ++k) {
          VariedQuantity e = q;
          e.entry = k;
          e.label = label + ", row " + std::to_string(k / width + 1) + " column " + std::to_string(k % width + 1);
          e.value = q.entries[k];
          c.push_back(std::move(e));
        }
      }
    } else if (d->type == "text") {
      const std::optional<std::string> t = value_text(value);
      if (!t || t->size() > kMaxTextBytes) continue;
      // Digits in assignment lists and boolean formulas are truth values or parts of names, not
      // amounts to vary.
      if (parse_assignments(*t) || scan_bool_formula(*t)) continue;
      for (const auto& [span, number] : numbers_in_text(*t)) {
        VariedQuantity e = q;
        e.lower = 0.0;
        e.label = "the number " + std::to_string(static_cast<int64_t>(number)) + " in " + name + " (" +
                  truncate_label(*t, 24) + ")";
        e.text = *t;
        e.span = span;
        e.value = number;
        e.integer = true;
        b.push_back(std::move(e));
      }
    }
  }
  std::vector<VariedQuantity> out = std::move(a);
  if (out.size() <= kMaxQuantities - 1) {
    // With four plain numbers there is room for six more, so at most six come from `b`; with nine
    // there is room for one. The guard above keeps the subtraction from wrapping.
    const size_t take = std::min(b.size(), std::min(kMaxFromEntries, kMaxQuantities - out.size()));
    out.insert(out.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.begin() + take));
  }
  // Matrix cells are used only if nothing else can be varied.
  if (out.empty()) out = std::move(c);
  if (out.size() > kMaxQuantities) out.resize(kMaxQuantities);
  return out;
}

// Answers false when a number or vector input holds a value that is also the name of a node, since
// changing it might select another node instead of another amount.
bool may_vary(const std::vector<std::string>& node_names, const std::vector<FigureInput>& descriptions,
              const VariedQuantity& quantity) {
  const double v = quantity.value;
  if (v - std::trunc(v) != 0) return true;
  int64_t whole = 0;
  // Converting a double outside the int64_t range is undefined in C++, so such values are clamped
  // first.
  if (v >= 9.2233720368547758e18) {
    whole = std::numeric_limits<int64_t>::max();
  } else if (v <= -9.2233720368547758e18) {
    whole = std::numeric_limits<int64_t>::min();
  } else {
    whole = static_cast<int64_t>(v);
  }
  // The value is compared as integer text, so 3.0 becomes "3" and matches a node named "3".
  const std::string text = std::to_string(whole);
  bool names_node = false;
  for (const std::string& n : node_names) names_node |= n == text;
  if (!names_node) return true;
  const FigureInput* d = find_description(descriptions, quantity.input);
  return d == nullptr || (d->type != "number" && d->type != "vector");
}

}  // namespace figures
