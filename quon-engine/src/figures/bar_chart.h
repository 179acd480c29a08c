// The body of a bar chart: one slot per category, one bar per series in
// each slot, a y axis that includes zero (logarithmic beyond four decades),
// value labels when the bars are few, category labels, a legend for more
// than one series, and one series highlighting some categories. The
// figures that show values by name or by choice draw with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

struct BarSeries {
  std::string label;                    // may be empty
  std::vector<std::optional<double>> values;  // one per category; absent draws no bar
};

// The svg body; empty when there is no category or no present value.
// `highlighted` counts only with exactly one series.
std::string draw_bars(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                      std::string_view marked_text);
// One series with the user's choice highlighted when there is one.
std::string highlighted_bars(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<size_t> users_choice, std::string_view x_label, std::string_view y_label,
                             std::string_view marked_text);

}  // namespace figures
