// Facts pasted in machine or form shape: key=value lines, JSON and YAML
// fields, form fields with the unit in brackets, log lines, and tables with
// a header row (CSV, tab or space aligned, markdown). They are written out
// as the "name = value unit" statements the question reader reads, before
// the question is cut into tokens: each value carries the unit and the role
// words of its key or of its column's header, row numbers, IDs and
// timestamps are left out as context, and a column of numbers under one
// header becomes one list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace json {
class Value;
}
namespace model {
struct Model;
}

namespace ask {

// The reader data for layouts ("layout" in the model's terms).
struct LayoutWords {
  // Unit abbreviations written in key names ("kmh", "vpkm", "pct"), by the
  // abbreviation as written and in lower case, to the unit the reader reads.
  std::unordered_map<std::string, std::string> units;
  // After "per" in a key ("B_N_per_kmh"): what multiplies the unit before it.
  std::unordered_map<std::string, std::string> per_units;
  // Key or header words that name a row number, an ID or a timestamp.
  std::unordered_set<std::string> index_heads;
  // The heads of a table column that names its rows by numbers ("zone",
  // "TAZ"): whole numbers there are no values.
  std::unordered_set<std::string> row_name_heads;
  std::unordered_set<std::string> context_heads;
  // The headers of a parameter table's name, value and unit columns.
  std::unordered_set<std::string> name_heads;
  std::unordered_set<std::string> value_heads;
  std::unordered_set<std::string> unit_heads;
  // The label of a row that sums the rows above it: no row of data.
  std::unordered_set<std::string> totals;
  // The model's input symbols with a subscript, in lower case ("k_t",
  // "m_s"): a key written so is the symbol, never a quantity in the unit
  // its subscript spells.
  std::unordered_set<std::string> symbols;
  // A key's end that names the first or the second of a numbered pair of
  // inputs ("k_up", "g_out", "v_from"), and the model's numbered input
  // symbols in lower case ("k1", "v2").
  std::unordered_set<std::string> first_ends, second_ends;
  std::unordered_set<std::string> numbered;
};

LayoutWords build_layout_words(const model::Model& model);

struct Layout {
  std::string text;                  // the question with its layouts written out
  std::vector<std::string> doubts;   // what of a layout could not be told apart
};

// Line helpers of the pasted-text readers: ASCII lower case, the text without
// blanks or line ends at either end, and the lines of a text (a last empty
// line included, so line numbers match the text's).
std::string lower_ascii(std::string_view s);
std::string_view trim_blanks(std::string_view s);
std::vector<std::string> split_lines(std::string_view text);
// The texts of the list `name` in a table of the reader data, in lower
// case, added to `into`; no table or no such list adds none.
void read_lower_words(const json::Value* table, const char* name, std::unordered_set<std::string>& into);

// Never fails: text with no layout comes back as it is.
Layout read_layout(std::string_view question, const LayoutWords& words);

}  // namespace ask
