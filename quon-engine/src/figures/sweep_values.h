// The three decisions every figure that moves one input makes about it:
// over which range, at which values and in which order (coarse to fine, so
// that a budget that runs out early still covers the range); and the three
// ways such a figure speaks of the input: on an axis, in a sentence, and the
// readable name of a result quantity. All pure; nothing is evaluated here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/types.h"
#include "figures/varied.h"

namespace figures {

// (lo, hi) around the quantity's value by its spacing mode, within its
// declared bounds, never empty.
std::pair<double, double> sweep_range(const VariedQuantity& quantity);
// Ascending values over the sweep range (count asked for, at least 2), the
// user's value among them.
std::vector<double> sample_values(const VariedQuantity& quantity, size_t count);
// Indexes into n values: both ends, then midpoints breadth first.
std::vector<size_t> evaluation_order(size_t n);

// Whether x counts as the user's value v: within max(|v|, 1e-300) x 1e-12.
bool is_user_value(double x, double v);

// "Speed (km/h)": the label capitalised and cut to 52, then the unit.
std::string varied_axis_label(const VariedQuantity& quantity);
// "v", "w[1]", "A[2,2]" or "the number in route".
std::string varied_name(const VariedQuantity& quantity);
// The label, else the name, of the result quantity `name`; the name itself
// when no quantity has it.
std::string quantity_display_name(const std::vector<ResultQuantity>& quantities, std::string_view name);

}  // namespace figures
