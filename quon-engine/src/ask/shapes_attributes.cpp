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
