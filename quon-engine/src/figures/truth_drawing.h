// The drawing of a result over every combination of truth values: a table
// with one row per combination (up to 4 variables, several columns) or a
// Karnaugh map of one column (5 or 6 variables) whose neighbouring cells
// differ in one variable. Variable i is true in row r when bit n - 1 - i of
// r is set, so the first variable is the most significant.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One value per row; an absent value is a row without an answer.
using TruthCells = std::vector<std::optional<double>>;

struct TruthColumn {
  std::string name;
  TruthCells cells;
};

// The svg body of a truth table.
std::string draw_truth_rows(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                            std::optional<size_t> ringed_row, std::string_view marked_text);
// The svg body of a Karnaugh map of one column.
std::string draw_karnaugh(const std::vector<std::string>& variables, const TruthCells& cells,
                          std::optional<size_t> ringed_row, std::string_view marked_text);
// The Gray code of `value` in `digits` base-2 digits, most significant first.
std::string gray_digits(size_t value, size_t digits);

}  // namespace figures
