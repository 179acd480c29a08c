// The columns of a table of attributes per alternative ("car 18 min and
// $3, bus 30 min and $1.20") in the order of the coefficients: by the
// labels of the coefficients ("-0.35 for cost and -0.04 for time",
// "beta_cost -0.35, beta_time -0.04", "-0.03 per min") or, when they are
// not labelled, by the order in which the question names the attributes
// ("time and cost coefficients -0.04 and -0.35"). A time is told by its
// unit, a cost by its currency. Coefficients whose attributes the table does
// not hold are a note.
#include <algorithm>
#include <string>
#include <vector>

#include "ask/shapes.h"
#include "ask/shapes_prose.h"
#include "model/record.h"
#include "text/unicode.h"
#include "units/units.h"

namespace ask {
namespace {

// 't' a time, 'm' an amount of money, 0 neither.
char cell_attribute(const DataNumber& n) {
  static const units::Dims time = units::parse_unit("s").value().dim;
  if (n.money) return 'm';
  if (n.unit && n.unit->unit.dim == time) return 't';
  return 0;
}

char word_attribute(const ShapeWords& words, std::string word) {
  word = py::to_lower(word);
  // "beta_cost", "b_time": the attribute after the symbol.
  if (const size_t bar = word.rfind('_'); bar != std::string::npos) word = word.substr(bar + 1);
  if (one_of(word, {"$", "£", "€"}) || words.money_words.contains(word) || words.currencies.contains(word)) {
    return 'm';
  }
  if (words.time_words.contains(word)) return 't';
  return 0;
}

bool same_kinds(std::vector<char> a, std::vector<char> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b && std::adjacent_find(a.begin(), a.end()) == a.end();
}

}  // namespace

void order_attributes(ReadingState& s, DataShapes& shapes, const ShapeWords& words) {
  if (shapes.tables.size() != 1) return;
  TableRows& table = shapes.tables[0];
  // Rows of alternatives ("car", "bus"), not of zones.
  if (std::any_of(table.labels.begin(), table.labels.end(), [&](const std::string& l) {
        return !names_alternative(words.alternatives, py::to_lower(l)) || words.attributes.contains(py::to_lower(l));
      })) {
    return;
  }
  std::vector<char> columns;
  for (const DataNumber& n : table.rows[0]) columns.push_back(cell_attribute(n));
  if (columns.size() < 2 || std::find(columns.begin(), columns.end(), 0) != columns.end() || !same_kinds(columns, columns)) {
    return;
  }
  // The coefficients labelled by their attributes.
  std::vector<char> wanted;
  for (const DataList& l : shapes.labelled) {
    if (l.labels.size() != columns.size()) continue;
    std::vector<char> kinds;
    for (const std::string& label : l.labels) kinds.push_back(word_attribute(words, label));
    if (std::find(kinds.begin(), kinds.end(), 0) != kinds.end()) continue;
    wanted = kinds;
    break;
  }
  // Else the attributes in the order the question names them, outside the
  // table and the labelled lists.
  if (wanted.empty()) {
    std::vector<bool> data(s.tokens.size(), false);
    for (size_t k = table.first; k < table.end && k < data.size(); ++k) data[k] = true;
    for (const DataList& l : shapes.labelled) {
      for (size_t k = l.first; k < l.end && k < data.size(); ++k) data[k] = true;
    }
    for (size_t k = 0; k < s.tokens.size(); ++k) {
      if (data[k] || s.tokens[k].kind != TokenKind::Word) continue;
      const char a = word_attribute(words, s.tokens[k].lower);
      if (a != 0 && std::find(wanted.begin(), wanted.end(), a) == wanted.end()) wanted.push_back(a);
    }
    if (wanted.size() != columns.size()) return;
  }
  if (wanted == columns) return;
  if (!same_kinds(wanted, columns)) {
    s.note("the coefficients are for other attributes than the table gives each alternative");
    return;
  }
  for (std::vector<DataNumber>& row : table.rows) {
    std::vector<DataNumber> ordered;
    for (const char a : wanted) ordered.push_back(row[static_cast<size_t>(std::find(columns.begin(), columns.end(), a) - columns.begin())]);
    row = std::move(ordered);
  }
}

}  // namespace ask

namespace ask {
namespace {

// The attribute a coefficient at k is of, by the words written right after
// it ("per minute", "/ $", "a dollar") or right before it ("time -0.04",
// "on cost -0.2", "cost coefficient -0.2", "beta_time = -0.04",
// "betaTime = -0.04"); 0 when neither tells, '?' when they disagree.
char coefficient_attribute(const ReadingState& s, const ShapeWords& words, size_t k) {
  const Tokens& t = s.tokens;
  auto word_at = [&](size_t p) { return p < t.size() && t[p].kind == TokenKind::Word; };
  auto kind_of_word = [&](const std::string& lower) {
    if (const char a = word_attribute(words, lower)) return a;
    // "betatime", "bcost", "coefcost": the attribute after the symbol.
    for (const std::string_view head : {"beta", "coef", "coeff", "b"}) {
      if (lower.size() > head.size() && lower.starts_with(head)) {
        if (const char a = word_attribute(words, lower.substr(head.size()))) return a;
      }
    }
    return '\0';
  };
  char after = 0;
  if (k + 2 < t.size() && (t[k + 1].lower == "per" || t[k + 1].text == "/" || t[k + 1].lower == "a")) {
    after = is_currency_sign(t[k + 2].text) ? 'm' : word_at(k + 2) ? word_attribute(words, t[k + 2].lower) : 0;
  }
  char before = 0;
  size_t p = k;
  while (p > 0 && (t[p - 1].text == "=" || t[p - 1].text == ":" || t[p - 1].lower == "is" || t[p - 1].lower == "of")) --p;
  if (p > 0 && word_at(p - 1)) {
    std::string w = t[p - 1].lower;
    // "cost coefficient -0.2": the attribute before the word for what it is.
    if (one_of(w, {"coefficient", "coef", "coeff", "beta", "parameter", "weight"}) && p > 1 && word_at(p - 2)) w = t[p - 2].lower;
    before = kind_of_word(w);
  }
  if (after != 0 && before != 0 && after != before) return '?';
  return after != 0 ? after : before;
}

}  // namespace

void read_attribute_coefficients(ReadingState& s, const DataShapes& shapes, const ShapeWords& words) {
  if (shapes.tables.size() != 1) return;
  const TableRows& table = shapes.tables[0];
  // The table went to the capability's matrix, and a list of coefficients
  // is still open.
  const model::InputSpec* coefficients = nullptr;
  bool table_given = false;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == "matrix" && s.bound.contains(in.symbol)) table_given = true;
    if (in.type == "vector" && !s.bound.contains(in.symbol) &&
        py::to_lower(in.meaning).find("coefficient of each attribute") != std::string::npos) {
      coefficients = &in;
    }
  }
  if (!table_given || coefficients == nullptr || table.rows.empty()) return;
  std::vector<char> columns;
  for (const DataNumber& n : table.rows[0]) columns.push_back(cell_attribute(n));
  if (std::find(columns.begin(), columns.end(), 0) != columns.end() || !same_kinds(columns, columns)) return;
  // Each coefficient the question names by its attribute, outside the table.
  std::vector<std::pair<char, size_t>> found;
  for (size_t k = 0; k < s.tokens.size(); ++k) {
    if (!s.free_number(k) || (k >= table.first && k < table.end)) continue;
    const char a = coefficient_attribute(s, words, k);
    if (a == 0) continue;
    // A time or an amount itself ("25 min", "$3") is no coefficient.
    if (k > 0 && is_currency_sign(s.tokens[k - 1].text)) continue;
    if (const std::optional<DataNumber> n = data_number(s.tokens, k);
        n && n->unit && !(k + 1 < s.tokens.size() && (s.tokens[k + 1].lower == "per" || s.tokens[k + 1].text == "/"))) {
      continue;
    }
    if (a == '?') {
      s.note("a coefficient is named by one attribute and written per another");
      return;
    }
    found.emplace_back(a, k);
  }
  if (found.empty()) return;
  std::vector<double> values;
  std::vector<size_t> at;
  for (const char c : columns) {
    const auto count = std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.first == c; });
    // None, or more than one, for an attribute of the table: which is its
    // coefficient is the writer's to say.
    if (count != 1) return;
    const auto it = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == c; });
    values.push_back(s.tokens[it->second].value);
    at.push_back(it->second);
  }
  if (found.size() != columns.size()) return;
  json::Value list = json::Value::array();
  for (const double v : values) list.push(json::Value::number(v));
  for (const size_t k : at) {
    s.used[k] = true;
    // Its unit ("per min", "/ $") names the attribute, not a division asked.
    for (size_t q = k + 1; q < k + 3 && q < s.tokens.size() && s.tokens[q].kind != TokenKind::Number; ++q) {
      if (s.tokens[q].lower == "per" || s.tokens[q].text == "/" || s.tokens[q].lower == "a" || q == k + 2) s.in_unit[q] = true;
    }
  }
  ++s.reading.stated;
  s.bind(coefficients->symbol, engine::EngineValue(std::move(list)));
}

}  // namespace ask
