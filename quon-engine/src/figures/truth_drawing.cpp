// Truth tables and Karnaugh maps as svg bodies (see truth_drawing.h); the
// figure that computes their cells is truth_table.cpp's.
#include "figures/truth_drawing.h"

#include <algorithm>
#include <cmath>

#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "num/text.h"

namespace figures {

namespace {

// Draws a truth table, or the same cells as a Karnaugh map, by appending svg elements to one
// string. Both drawings first fit their cell size to the space, then place labels and cells, with
// later elements painted over earlier ones. Cells are indexed by the variables read as a binary
// number, the first variable being the highest bit. The map is laid out in Gray order instead, 00,
// 01, 11, 10, so that neighbouring cells differ in one variable; ringed_row is a table index in
// both.
size_t gray(size_t j) { return j ^ (j >> 1); }

// Only an exact zero takes the first class; a fraction or a negative value is styled like a one.
const char* cell_class(double v) { return v == 0 ? "quonp-b4" : "quonp-b"; }

std::string cell_value(double v) { return escape_xml(num::format_sig(v, 4)); }

// The text is inserted as it stands, so callers must escape it first, as cell_value and the header
// loop do.
std::string centred_text(const char* cls, double x, double y, const std::string& f, const std::string& text) {
  return std::string("<text class=\"") + cls + "\" x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y) +
         "\" text-anchor=\"middle\" font-size=\"" + f + "\">" + text + "</text>";
}

std::string box(const char* cls, double x, double y, double w, double h) {
  return std::string("<rect class=\"") + cls + "\" x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y) +
         "\" width=\"" + one_decimal(w) + "\" height=\"" + one_decimal(h) + "\"/>";
}

}  // namespace

std::string gray_digits(size_t value, size_t digits) {
  const size_t g = gray(value);
  std::string out;
  // The highest bit is written first: value 2 with 2 digits has g = 3 and gives "11". Zero digits
  // give an empty text.
  for (size_t k = 0; k < digits; ++k) out += ((g >> (digits - 1 - k)) & 1) != 0 ? '1' : '0';
  return out;
}

std::string draw_truth_rows(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                            std::optional<size_t> ringed_row, std::string_view marked_text) {
  const size_t a = variables.size(), b = columns.size();
  // One row for each combination, so the number of variables must stay below the bit width of
  // size_t.
  const size_t m = size_t{1} << a;
  // The header counts as a row: 4 variables give 300 / 17, about 17.6, and 3 variables reach the
  // cap of 24.
  const double v = std::min(300.0 / static_cast<double>(m + 1), 24.0);
  const double w = v * static_cast<double>(m + 1);
  const double top = (300 - w) * 0.5 + 34;
  const double C = std::min(440.0 / static_cast<double>(a + b), 72.0);
  const double D = static_cast<double>(a + b) * C;
  const double left = (520 - D) * 0.5;
  const std::string f = no_decimals(std::min(std::max(0.72 * v, 8.0), 14.0));
  // A 72 wide column allows 10 characters; narrow columns still allow 3.
  const size_t header = std::max<size_t>(3, static_cast<size_t>(C / 6.8));

  std::string body;
  marked_value_text(body, marked_text);
  for (size_t j = 0; j < a + b; ++j) {
    const std::string& name = j < a ? variables[j] : columns[j - a].name;
    body += centred_text("quonp-bt", (static_cast<double>(j) + 0.5) * C + left, top + 0.72 * v, f,
                         escape_xml(truncate_label(name, header)));
  }
  const std::string xs = one_decimal(left + static_cast<double>(a) * C);
  const std::string yh = one_decimal(top + v);
  body += "<line class=\"quonp-g\" x1=\"" + xs + "\" y1=\"" + one_decimal(top) + "\" x2=\"" + xs + "\" y2=\"" +
          one_decimal(top + w) + "\"/><line class=\"quonp-g\" x1=\"" + one_decimal(left) + "\" y1=\"" + yh +
          "\" x2=\"" + one_decimal(left + D) + "\" y2=\"" + yh + "\"/>";
  for (size_t r = 0; r < m; ++r) {
    const double t = static_cast<double>(r + 1) * v + top;
    for (size_t j = 0; j < a; ++j) {
      body += centred_text("quonp-t", (static_cast<double>(j) + 0.5) * C + left, t + 0.72 * v, f,
                           ((r >> (a - 1 - j)) & 1) != 0 ? "1" : "0");
    }
    for (size_t k = 0; k < b; ++k) {
      const double c = left + static_cast<double>(a + k) * C;
      const TruthCells& cells = columns[k].cells;
      // A column with fewer cells than rows, or with a cell that has no value, shows a dash.
      if (r < cells.size() && cells[r]) {
        body += box(cell_class(*cells[r]), c + 3, t + 1, C - 6, v - 2) +
                centred_text("quonp-bt", c + C / 2, t + 0.72 * v, f, cell_value(*cells[r]));
      } else {
        body += centred_text("quonp-t", c + C / 2, t + 0.72 * v, f, "-");
      }
    }
    // An empty ringed_row equals no index, so nothing is ringed. The frame follows the row's cells
    // so that it is painted over them.
    if (ringed_row == r) body += box("quonp-k", left - 2, t, D + 4, v);
  }
  return body;
}

std::string draw_karnaugh(const std::vector<std::string>& variables, const TruthCells& cells,
                          std::optional<size_t> ringed_row, std::string_view marked_text) {
  const size_t n = variables.size();
  // The first half of the variables labels the rows and the rest the columns, which get the extra
  // one when n is odd: 3 variables make 2 rows by 4 columns.
  const size_t r = n / 2, c = n - r;
  const size_t R = size_t{1} << r, K = size_t{1} << c;
  // The tightest of width, height and cap decides: 4 variables give min(95, 60, 48) = 48, and 6
  // give min(47.5, 30, 48) = 30.
  const double s = std::min({380.0 / static_cast<double>(K), 240.0 / static_cast<double>(R), 48.0});
  const double font = std::min(std::max(0.4 * s, 8.0), 14.0);
  const std::string f = no_decimals(font);
  const double x0 = (380 - static_cast<double>(K) * s) * 0.5 + 120;
  const double xc = x0 + static_cast<double>(K) * s * 0.5;

  std::string body;
  marked_value_text(body, marked_text);
  const std::vector<std::string> row_vars(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(r));
  const std::vector<std::string> col_vars(variables.begin() + static_cast<std::ptrdiff_t>(r), variables.end());
  body += "<text class=\"quonp-l\" x=\"" + one_decimal(xc) + "\" y=\"48\" text-anchor=\"middle\">" +
          escape_xml(join(col_vars, " ")) + "</text><text class=\"quonp-l\" x=\"" + one_decimal(x0 - 40) +
          "\" y=\"" + one_decimal(68) + "\" text-anchor=\"end\">" + escape_xml(join(row_vars, " ")) + "</text>";
  for (size_t j = 0; j < K; ++j) {
    body += "<text class=\"quonp-lt\" x=\"" + one_decimal((static_cast<double>(j) + 0.5) * s + x0) + "\" y=\"" +
            one_decimal(68) + "\" text-anchor=\"middle\">" + gray_digits(j, c) + "</text>";
  }
  for (size_t i = 0; i < R; ++i) {
    const double t = static_cast<double>(i) * s + 74;
    body += "<text class=\"quonp-lt\" x=\"" + one_decimal(x0 - 6) + "\" y=\"" + one_decimal(t + s / 2 + 4) +
            "\" text-anchor=\"end\">" + gray_digits(i, r) + "</text>";
    for (size_t j = 0; j < K; ++j) {
      // Maps the drawn position back to the table index; multiplying by K puts the row bits above
      // the column bits. With 4 variables, i = 2 and j = 3 give 3 x 4 + 2 = 14, matching the
      // labels 11 and 10.
      const size_t index = gray(i) * K + gray(j);
      const double e = static_cast<double>(j) * s + x0;
      if (index < cells.size() && cells[index]) {
        body += box(cell_class(*cells[index]), e, t, s - 2, s - 2) +
                centred_text("quonp-bt", e + s / 2 - 1, t + s / 2 + 0.35 * font, f, cell_value(*cells[index]));
      } else {
        body += box("quonp-f", e, t, s - 2, s - 2);
      }
      // The frame reaches 2 beyond the box on each side and ends where the next cell starts, so
      // later boxes do not cover it.
      if (ringed_row == index) body += box("quonp-k", e - 2, t - 2, s + 2, s + 2);
    }
  }
  return body;
}

}  // namespace figures
