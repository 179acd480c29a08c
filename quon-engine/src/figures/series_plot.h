// The body of a line plot: series of points over one x range, shaded
// stretches of x that carry a label, and the user's own point marked and
// named. It chooses the y range from the data (logarithmic beyond three
// decades, far outliers cut off) and draws inside the plot area of
// plot_axes.h; the caller words the title and caption.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/plot_axes.h"

namespace figures {

struct PlotSeries {
  std::string label;  // may be empty
  std::vector<PlotPoint> points;
};

// Which label holds at a sampled x; consecutive samples with the same label
// form one shaded stretch.
struct BandSample {
  double x = 0;
  std::optional<std::string> label;
  size_t slot = 0;  // the label's colour slot in the request (CaseColours)
};

// `discrete`: the x values are whole steps (pad the range, a dot on every
// point). `log_x`: a logarithmic x axis is allowed.
std::string draw_series(const std::vector<PlotSeries>& series, const std::vector<BandSample>& bands, double x_lo,
                        double x_hi, std::string_view x_label, std::string_view y_label,
                        const std::optional<std::pair<double, double>>& marked_point, std::string_view marked_label,
                        std::string_view marked_text, bool discrete, bool log_x);

}  // namespace figures
