// A grid of numbers drawn as shaded squares (colour by sign, opacity by
// magnitude), the reading of a result value as a numeric matrix, and the
// label cut that keeps the end of a text. The figures that show a matrix,
// a letter table or a grid of prefixes draw with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace figures {

// Rows top to bottom, labels beside and under them; the grid has at least
// one row.
std::string draw_heat_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view marked_text);
// The text when it has at most n characters, else ".." and its last n - 2.
std::string tail_label(std::string_view text, size_t n);
// 1 to 40 rows of 1 to 40 finite numbers, every row as long as the first;
// nothing for any other value.
std::optional<std::vector<std::vector<double>>> number_matrix(const json::Value& value);

}  // namespace figures
