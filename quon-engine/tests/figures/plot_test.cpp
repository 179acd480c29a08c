// The plot primitives and the series plot: ticks, axes, legend, path data,
// the y range rules, bands, dots and the marker, with exact texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "figures/plot_axes.h"
#include "figures/series_plot.h"
#include "figures/svg_document.h"
#include "figures/text_width.h"

namespace {

using figures::AxisScale;
using figures::PlotPoint;
using figures::PlotSeries;

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Ticks, LinearAndLog) {
  struct Case {
    AxisScale scale;
    std::vector<double> ticks;
  } cases[] = {
      {{0, 10, 0, 1, false}, {0, 2, 4, 6, 8, 10}},
      {{5, 5, 0, 1, false}, {5}},
      {{5, 4, 0, 1, false}, {5}},
      {{0, INFINITY, 0, 1, false}, {0}},
      // -0.3 / 0.1 is -2.9999999999999996: the first tick is -0.2.
      {{-0.3, 0.3, 0, 1, false}, {-0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      {{1, 1e12, 0, 1, true}, {1, 1e3, 1e6, 1e9, 1e12}},
      {{1, 1000, 0, 1, true}, {1, 10, 100, 1000}},
      {{2, 5, 0, 1, true}, {2 * std::sqrt(2.5)}},
      {{0, 1000, 0, 1, false}, {0, 200, 400, 600, 800, 1000}},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = figures::tick_step(c.scale);
    ASSERT_EQ(got.size(), c.ticks.size()) << c.scale.lo << " " << c.scale.hi;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-12 * (1 + std::fabs(c.ticks[i])));
  }
  // Exactly zero where repeated addition only comes near it.
  const std::vector<double> around = figures::tick_step({-0.3, 0.3, 0, 1, false});
  EXPECT_EQ(around[2], 0.0);
  EXPECT_FALSE(std::signbit(around[2]));
  // 0 to 1 by repeated addition of 0.2.
  std::string labels;
  std::string body;
  figures::draw_axes(body, AxisScale{0, 1, 96, 504, false}, std::nullopt, "", "", "");
  for (const char* l : {">0<", ">0.2<", ">0.4<", ">0.6<", ">0.8<", ">1<"}) EXPECT_EQ(count(body, l), 1u) << l;
  // At most 12 ticks however the span falls.
  EXPECT_LE(figures::tick_step({0, 1e-300, 0, 1, false}).size(), 12u);
}

TEST(Axes, ExactTexts) {
  std::string body;
  figures::draw_axes(body, std::nullopt, std::nullopt, "", "", "");
  EXPECT_EQ(body, R"(<rect class="quonp-f" x="96" y="44" width="408" height="234"/>)");
  body.clear();
  figures::draw_axes(body, AxisScale{0, 20000, 96, 504, false}, AxisScale{0, 1, 278, 44, false}, "Speed & (km/h)",
                     std::string(40, 'y'), "d = 1 m");
  EXPECT_NE(body.find(R"(<line class="quonp-g" x1="96.0" y1="44" x2="96.0" y2="278"/><text class="quonp-t" x="96.0" y="298" text-anchor="middle">0</text>)"),
            std::string::npos);
  EXPECT_NE(body.find(R"(text-anchor="middle">2e+04</text>)"), std::string::npos);
  EXPECT_NE(body.find(R"(<line class="quonp-g" x1="96" y1="231.2" x2="504" y2="231.2"/><text class="quonp-t" x="90" y="236.2" text-anchor="end">0.2</text>)"),
            std::string::npos);
  EXPECT_NE(body.find(R"(<text class="quonp-l" x="300.0" y="326" text-anchor="middle">Speed &amp; (km/h)</text>)"),
            std::string::npos);
  // One word too long for the plot's height is cut to fit it.
  EXPECT_NE(body.find(R"~(<text class="quonp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)~" +
                      std::string(30, 'y') + "...</text>"),
            std::string::npos);
  EXPECT_TRUE(body.ends_with(R"(<text class="quonp-mt" x="96" y="20">d = 1 m</text>)"));
}

TEST(Legend, LastFourLabelledEntriesRightAligned) {
  std::string body;
  figures::draw_legend(body, {{"a", "quonp-b"}, {"bb", "quonp-b2"}, {"", "quonp-b3"}, {"c", "quonp-b4"},
                              {"dd", "quonp-b"}, {"e", "quonp-b2"}});
  EXPECT_EQ(body,
            R"(<rect class="quonp-b2" x="480.0" y="28" width="12" height="10"/><text class="quonp-lt" x="496.0" y="37">e</text>)"
            R"(<rect class="quonp-b" x="435.5" y="28" width="12" height="10"/><text class="quonp-lt" x="451.5" y="37">dd</text>)"
            R"(<rect class="quonp-b4" x="400.4" y="28" width="12" height="10"/><text class="quonp-lt" x="416.4" y="37">c</text>)"
            R"(<rect class="quonp-b2" x="355.8" y="28" width="12" height="10"/><text class="quonp-lt" x="371.8" y="37">bb</text>)");
}

// Each label ends, by its drawn width, at least 10 units before the next
// entry's swatch, however wide its letters; labels stay whole while the
// row fits over the plot.
TEST(Legend, ASpaceBeforeEverySwatch) {
  const std::vector<std::vector<std::string>> rows = {
      {"accelerate-cruise-brake", "accelerate-brake"},
      {"WWWWWWWWWW", "MMMMMMMMMM", "iiiiiiiiii"},
      {"no curve needed", "S > L", "S < L", "Overtaking sight distance"},
  };
  for (const std::vector<std::string>& labels : rows) {
    std::vector<figures::LegendEntry> entries;
    for (const std::string& l : labels) entries.push_back({l, "quonp-b"});
    std::string body;
    figures::draw_legend(body, entries);
    // Entries come right to left: (swatch x, text x, text).
    std::vector<std::pair<double, std::string>> texts;
    std::vector<double> swatches;
    for (size_t at = body.find("<rect"); at != std::string::npos; at = body.find("<rect", at + 1)) {
      double sx = 0, tx = 0;
      ASSERT_EQ(std::sscanf(body.c_str() + body.find(" x=\"", at), " x=\"%lf\"", &sx), 1);
      const size_t t = body.find("<text", at);
      ASSERT_EQ(std::sscanf(body.c_str() + body.find(" x=\"", t), " x=\"%lf\"", &tx), 1);
      const size_t open = body.find('>', t) + 1;
      swatches.push_back(sx);
      texts.emplace_back(tx, body.substr(open, body.find('<', open) - open));
    }
    ASSERT_EQ(texts.size(), labels.size()) << body;
    for (size_t k = 0; k < texts.size(); ++k) {
      std::string shown = texts[k].second;
      for (auto [entity, c] : {std::pair{"&gt;", ">"}, std::pair{"&lt;", "<"}}) {
        for (size_t e = shown.find(entity); e != std::string::npos; e = shown.find(entity)) shown.replace(e, 4, c);
      }
      const double end = texts[k].first + figures::text_width(shown, 13, figures::Face::Sans);
      const double next = k == 0 ? 504 + 10 : swatches[k - 1];
      EXPECT_LE(end + 10, next + 0.1) << texts[k].second;  // positions are written to 0.1
      EXPECT_GE(swatches[k], 96) << texts[k].second;
    }
    if (labels.size() < 4) {
      EXPECT_EQ(texts.back().second, labels.front()) << "cut although the row fits";
    }
  }
}

// An axis label fits the drawing: whole on one line when it can, else on
// two, broken between words with its unit whole on the second; a label too
// long for two loses words of its description, never its unit.
TEST(Axes, LabelsWrapAndKeepTheirUnit) {
  const double room = 432;
  struct Case {
    std::string label;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Speed (km/h)", {"Speed (km/h)"}},
      {"Distance from the front axle to the centre of gravity of the vehicle (m)",
       {"Distance from the front axle to the", "centre of gravity of the vehicle (m)"}},
      {"Required sight distance", {"Required sight distance"}},
  };
  for (const Case& c : cases) EXPECT_EQ(figures::axis_label_lines(c.label, room), c.lines) << c.label;
  const std::string long_one =
      "The number of vehicles that arrive at the approach of the intersection during one cycle of its signal when "
      "the demand is at its peak in the morning (veh/h)";
  for (double r : {432.0, 314.0, 200.0}) {
    const std::vector<std::string> lines = figures::axis_label_lines(long_one, r);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) EXPECT_LE(figures::text_width(l, 15, figures::Face::Bold), r) << l;
    EXPECT_TRUE(lines[1].ends_with("... (veh/h)")) << lines[1];
    EXPECT_TRUE(lines[0].starts_with("The number of vehicles")) << lines[0];
  }
}

// The y label's lines stay clear of the tick labels beside them, however
// wide those are, and the text above the plot ends inside the drawing.
TEST(Axes, LabelsAndSummaryStayInsideTheDrawing) {
  const std::string y_label = "Understeer gradient of the vehicle on a skid pad at steady state (rad s^2/m)";
  for (AxisScale ys : {AxisScale{0, 10, 278, 44, false}, AxisScale{-0.0153, 0.0087, 278, 44, false},
                       AxisScale{-123456, 20, 278, 44, false}}) {
    std::string body;
    figures::draw_axes(body, std::nullopt, ys, "", y_label, "");
    // The tick labels as drawn: right-aligned at 90.
    double widest = 0;
    for (size_t at = body.find(R"(text-anchor="end">)"); at != std::string::npos;
         at = body.find(R"(text-anchor="end">)", at + 1)) {
      const size_t open = at + 18;
      widest = std::max(widest, figures::text_width(body.substr(open, body.find('<', open) - open), 14,
                                                    figures::Face::Mono));
    }
    std::vector<double> lines;
    for (size_t at = body.find("translate("); at != std::string::npos; at = body.find("translate(", at + 1)) {
      lines.push_back(std::stod(body.substr(at + 10)));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.back() + 4, 90 - widest) << body;
    EXPECT_NE(body.find("(rad s^2/m)</text>"), std::string::npos) << "the unit whole: " << body;
  }
  for (size_t n : {20, 46, 52, 60, 75}) {
    std::string body;
    const std::string text = "K = 0.001416 rad*s^2/m; K_deg_per_g = 0.796 deg/g" + std::string(n > 49 ? n - 49 : 0, 'x');
    figures::marked_value_text(body, text.substr(0, n));
    double x = 0, size = 15;
    ASSERT_EQ(std::sscanf(body.c_str(), R"(<text class="quonp-mt" x="%lf")", &x), 1) << body;
    const size_t style = body.find("font-size:");
    if (style != std::string::npos) size = std::stod(body.substr(style + 10));
    EXPECT_GE(x, 4.0) << body;
    EXPECT_LE(x + figures::text_width(text.substr(0, n), size, figures::Face::Mono), 516.05) << body;
  }
}

TEST(PathData, GapsAndPoles) {
  const AxisScale x{0, 10, 0, 100, false};
  const AxisScale y{-10, 10, 200, 0, false};
  EXPECT_EQ(figures::path_data({{false, 0, 0}, {true, 1, 1}, {true, 2, 2}}, x, y), "M10.0,90.0 L20.0,80.0");
  EXPECT_EQ(figures::path_data({{true, 1, 1}, {false, 0, 0}, {true, 2, 2}}, x, y), "M10.0,90.0 M20.0,80.0");
  // Across zero: a jump of 180 units starts anew, one of 20 does not.
  EXPECT_EQ(figures::path_data({{true, 1, 9}, {true, 2, -9}, {true, 3, 1}}, x, y), "M10.0,10.0 M20.0,190.0 L30.0,90.0");
  EXPECT_EQ(figures::path_data({{true, 1, -1}, {true, 2, 1}}, x, y), "M10.0,110.0 L20.0,90.0");
  // Not drawable on a log axis or when mapped off the numbers.
  const AxisScale logy{1, 100, 200, 0, true};
  EXPECT_EQ(figures::path_data({{true, 1, 0}, {true, 2, 10}}, x, logy), "M20.0,100.0");
  EXPECT_EQ(figures::path_data({{true, 1, INFINITY}}, x, y), "");
  EXPECT_EQ(figures::path_data({}, x, y), "");
}

// The y range is read back from the first and last y tick of the body.
std::string draw(const std::vector<double>& ys, std::optional<std::pair<double, double>> marked = std::nullopt,
                 bool discrete = false) {
  PlotSeries s;
  for (size_t i = 0; i < ys.size(); ++i) s.points.push_back(PlotPoint{true, static_cast<double>(i), ys[i]});
  return figures::draw_series({s}, {}, 0, static_cast<double>(ys.empty() ? 0 : ys.size() - 1), "x", "y", marked,
                              "your x = 1", "", discrete, false);
}

TEST(SeriesPlot, YRange) {
  // One point at 5: 4.5 to 5.5, then 6 % more: 4.44 to 5.56; 4.6 maps to 278 - 234 * 0.16 / 1.12.
  const std::string one = draw({5});
  EXPECT_NE(one.find(R"(<line class="quonp-g" x1="96" y1="244.6" x2="504" y2="244.6"/><text class="quonp-t" x="90" y="249.6" text-anchor="end">4.6</text>)"),
            std::string::npos)
      << one;
  EXPECT_NE(one.find(R"(y1="77.4" x2="504" y2="77.4"/><text class="quonp-t" x="90" y="82.4" text-anchor="end">5.4</text><rect)"),
            std::string::npos);
  // Above three decades: logarithmic.
  std::vector<double> wide;
  for (int i = 1; i <= 5000; i *= 10) wide.push_back(i);
  wide.push_back(5000);
  const std::string log = draw(wide);
  EXPECT_NE(log.find(">10<"), std::string::npos);
  EXPECT_EQ(log.find(">2000<"), std::string::npos);
  wide[0] = 0;
  EXPECT_EQ(draw(wide).find(">10<"), std::string::npos);
  // An outlier among many is cut away; a marked outlier stays in range.
  std::vector<double> ys;
  for (int i = 0; i < 20; ++i) ys.push_back(1 + i / 19.0);
  ys.push_back(1000);
  const std::string cut = draw(ys);
  EXPECT_EQ(cut.find(">1000<"), std::string::npos);
  EXPECT_EQ(cut.find(">200<"), std::string::npos);
  EXPECT_NE(draw(ys, std::make_pair(20.0, 1000.0)).find(">1000<"), std::string::npos);
}

TEST(SeriesPlot, DotsLineClipAndMarker) {
  std::vector<double> ys13(13, 1.0);
  for (size_t i = 0; i < ys13.size(); ++i) ys13[i] = static_cast<double>(i * i);
  EXPECT_EQ(count(draw(ys13), "<circle class=\"quonp-d\""), 0u);
  EXPECT_EQ(count(draw(std::vector<double>(ys13.begin(), ys13.end() - 1)), "<circle class=\"quonp-d\""), 12u);
  std::vector<double> ys100(100);
  for (size_t i = 0; i < 100; ++i) ys100[i] = static_cast<double>(i % 7);
  EXPECT_EQ(count(draw(ys100, std::nullopt, true), "<circle class=\"quonp-d\""), 64u);
  const std::string clip = std::string(figures::kClipPlaceholder);
  const std::string body = draw({1, 2, 3}, std::make_pair(1.0, 2.0));
  EXPECT_NE(body.find("<clipPath id=\"" + clip + "\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath><g clip-path=\"url(#" + clip + ")\"><path class=\"quonp-c\" d=\"M96.0,"),
            std::string::npos)
      << body;
  // The label stands where it crosses no plotted line: below and right of
  // the marker on a rising line, above and right on a falling one.
  EXPECT_NE(body.find(R"(<circle class="quonp-m" cx="300.0" cy="161.0" r="6"/><text class="quonp-mt" x="310.0" y="183.0" text-anchor="start">your x = 1</text>)"),
            std::string::npos)
      << body;
  const std::string falling = draw({3, 2, 1}, std::make_pair(1.0, 2.0));
  EXPECT_NE(falling.find(R"(<text class="quonp-mt" x="310.0" y="151.0" text-anchor="start">)"), std::string::npos)
      << falling;
  // In the top right corner on a rising line: neither right of the marker
  // (out of the plot) nor just left of it (across the line), but centred
  // under the line and inside the plot.
  const std::string right = draw({1, 2, 3}, std::make_pair(2.0, 3.0));
  EXPECT_NE(right.find(R"(<circle class="quonp-m" cx="504.0" cy="56.5" r="6"/><text class="quonp-mt" x="457.0" y="124.5" text-anchor="middle">)"),
            std::string::npos)
      << right;
  // No point and no mark: axes with x ticks and the frame only.
  PlotSeries empty{"", {{false, 0, 0}, {false, 1, 0}}};
  const std::string none = figures::draw_series({empty}, {}, 0, 1, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(none.find("clipPath"), std::string::npos);
  EXPECT_EQ(none.find("</g>"), std::string::npos);
  EXPECT_TRUE(none.ends_with(R"(<rect class="quonp-f" x="96" y="44" width="408" height="234"/>)"));
}

// The marked label's box (9 per character, 14 above and 6 below its
// baseline) and the plotted line's segments, read back from a body.
struct LabelAndLine {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<std::pair<double, double>> points;
};

LabelAndLine label_and_line(const std::string& body) {
  LabelAndLine out;
  const size_t t = body.find(R"(<text class="quonp-mt" x=")");
  if (t == std::string::npos) return out;
  double x = 0, y = 0;
  char anchor[16] = {0};
  std::sscanf(body.c_str() + t, R"(<text class="quonp-mt" x="%lf" y="%lf" text-anchor="%15[a-z]">)", &x, &y, anchor);
  const size_t from = body.find('>', t) + 1;
  const double w = 9.0 * static_cast<double>(body.find('<', from) - from);
  const double left = anchor[0] == 's' ? x : anchor[0] == 'e' ? x - w : x - w / 2;
  out = {left, y - 14, left + w, y + 6, {}};
  const size_t d = body.find(" d=\"", body.find(R"(<path class="quonp-c")"));
  for (const char* at = body.c_str() + d + 4; *at == 'M' || *at == 'L';) {
    double px = 0, py = 0;
    int used = 0;
    std::sscanf(at + 1, "%lf,%lf %n", &px, &py, &used);
    out.points.push_back({px, py});
    at += 1 + used;
  }
  return out;
}

TEST(SeriesPlot, LongLabelClearOfASteepLine) {
  // A long label at the knee of a line that is flat and then falls steeply
  // (as travel time against one road's speed does): no place beside the
  // marker is free, so it goes further off, clear of the line and of the
  // bands' key in the plot's lower left corner.
  PlotSeries s;
  std::vector<figures::BandSample> bands;
  for (int i = 0; i <= 40; ++i) {
    const double x = 22.5 + 3.375 * i;
    s.points.push_back(PlotPoint{true, x, std::min(10.2, 2.0 + 700.0 / x)});
    bands.push_back({x, std::string(2.0 + 700.0 / x >= 10.2 ? "A-B-D-E" : "A-C-E")});
  }
  const std::string label = "time = 9.778 min at speeds[6] = 90";
  const std::string body = figures::draw_series({s}, bands, 22.5, 157.5, "x", "y",
                                                std::make_pair(90.0, 2.0 + 700.0 / 90.0), label, "", false, false);
  const LabelAndLine got = label_and_line(body);
  ASSERT_GT(got.points.size(), 30u) << body;
  EXPECT_GE(got.x0, 96.0);
  EXPECT_LE(got.x1, 504.0);
  EXPECT_GE(got.y0, 44.0);
  EXPECT_LE(got.y1, 278.0 - 32.0 - 11.0) << "over the bands' key: " << body;  // two key rows
  for (size_t i = 1; i < got.points.size(); ++i) {
    // A segment of this line is short: one that meets the box has an end
    // in it or passes it by less than its own length.
    const auto [ax, ay] = got.points[i - 1];
    const auto [bx, by] = got.points[i];
    for (double f = 0; f <= 1.0; f += 1.0 / 64) {
      const double px = ax + f * (bx - ax), py = ay + f * (by - ay);
      // Half a unit in: the path's points are written to one decimal.
      EXPECT_FALSE(px > got.x0 + 0.5 && px < got.x1 - 0.5 && py > got.y0 + 0.5 && py < got.y1 - 0.5)
          << "the label (" << got.x0 << ", " << got.y0 << ")-(" << got.x1 << ", " << got.y1 << ") crosses the line at "
          << px << ", " << py;
    }
  }
}

TEST(SeriesPlot, BandsStretchBetweenMidpoints) {
  std::vector<figures::BandSample> bands;
  const char* labels[] = {"A", "A", "B", "B", "A"};
  // Each label in its colour slot of the request: A the first, B the second.
  for (int i = 0; i < 5; ++i) {
    bands.push_back({static_cast<double>(i), std::string(labels[i]), labels[i][0] == 'A' ? size_t{0} : size_t{1}});
  }
  const std::string body = figures::draw_series({}, bands, 0, 4, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(body.substr(0, body.find("<line")),
            R"(<rect class="quonp-s" x="96.0" y="44" width="153.0" height="234"/>)"
            R"(<rect class="quonp-s2" x="249.0" y="44" width="204.0" height="234"/>)"
            R"(<rect class="quonp-s" x="453.0" y="44" width="51.0" height="234"/>)");
  // With nothing plotted the key stands in the lower left corner, on its
  // panel, one row per label.
  EXPECT_NE(body.find(R"(<rect class="quonp-kb" x="101.0" y="239.0" width="30.9" height="35.0" rx="3"/>)"
                      R"(<rect class="quonp-s" x="104.0" y="243.0" width="12" height="10"/><text class="quonp-lt" x="120.0" y="252.0">A</text>)"
                      R"(<rect class="quonp-s2" x="104.0" y="259.0" width="12" height="10"/><text class="quonp-lt" x="120.0" y="268.0">B</text>)"),
            std::string::npos)
      << body;
  // The slots, not the order of appearance, give the colours and the key's
  // order: B met first in another figure keeps the first colour here.
  for (figures::BandSample& b : bands) b.slot = 1 - b.slot;
  const std::string swapped = figures::draw_series({}, bands, 0, 4, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(swapped.substr(0, swapped.find("<line")),
            R"(<rect class="quonp-s2" x="96.0" y="44" width="153.0" height="234"/>)"
            R"(<rect class="quonp-s" x="249.0" y="44" width="204.0" height="234"/>)"
            R"(<rect class="quonp-s2" x="453.0" y="44" width="51.0" height="234"/>)");
  EXPECT_NE(swapped.find(R"(<rect class="quonp-s" x="104.0" y="243.0" width="12" height="10"/><text class="quonp-lt" x="120.0" y="252.0">B</text>)"),
            std::string::npos)
      << swapped;
}

// The key of the shaded stretches goes where no plotted line passes: a
// line through the lower left corner (where the key stood) leaves it for
// another corner; lines through every corner leave it for a free place in
// the middle.
TEST(SeriesPlot, BandKeyClearOfEveryLine) {
  struct Case {
    const char* what;
    std::vector<PlotSeries> series;
  };
  auto line = [](double y0, double y1) {
    PlotSeries s;
    for (int i = 0; i <= 40; ++i) s.points.push_back(PlotPoint{true, i / 40.0, y0 + (y1 - y0) * i / 40.0});
    return s;
  };
  const Case cases[] = {
      {"rising", {line(0, 10)}},
      {"falling", {line(10, 0)}},
      {"a cross through all four corners", {line(0, 10), line(10, 0)}},
  };
  std::vector<figures::BandSample> bands;
  for (int i = 0; i <= 40; ++i) {
    bands.push_back({i / 40.0, std::string(i < 10 ? "no curve needed" : i < 25 ? "S > L" : "S < L")});
  }
  for (const Case& c : cases) {
    const std::string body = figures::draw_series(c.series, bands, 0, 1, "x", "y", std::nullopt, "", "", false, false);
    double x = 0, y = 0, w = 0, h = 0;
    const size_t at = body.find(R"(<rect class="quonp-kb")");
    ASSERT_NE(at, std::string::npos) << c.what;
    ASSERT_EQ(std::sscanf(body.c_str() + at, R"(<rect class="quonp-kb" x="%lf" y="%lf" width="%lf" height="%lf")", &x, &y,
                          &w, &h),
              4);
    EXPECT_GE(x, 96.0) << c.what;
    EXPECT_LE(x + w, 504.0) << c.what;
    EXPECT_GE(y, 44.0) << c.what;
    EXPECT_LE(y + h, 278.0) << c.what;
    // Every line's path, walked finely: no point of it inside the key.
    for (size_t p = body.find(" d=\""); p != std::string::npos; p = body.find(" d=\"", p + 1)) {
      std::vector<std::pair<double, double>> points;
      for (const char* q = body.c_str() + p + 4; *q == 'M' || *q == 'L';) {
        double px = 0, py = 0;
        int used = 0;
        std::sscanf(q + 1, "%lf,%lf %n", &px, &py, &used);
        points.emplace_back(px, py);
        q += 1 + used;
      }
      for (size_t i = 1; i < points.size(); ++i) {
        for (double f = 0; f <= 1.0; f += 1.0 / 32) {
          const double px = points[i - 1].first + f * (points[i].first - points[i - 1].first);
          const double py = points[i - 1].second + f * (points[i].second - points[i - 1].second);
          EXPECT_FALSE(px > x && px < x + w && py > y && py < y + h)
              << c.what << ": the key (" << x << ", " << y << ", " << w << " x " << h << ") meets a line at " << px
              << ", " << py;
        }
      }
    }
  }
}

TEST(SeriesPlot, LegendOnlyForSeveralSeries) {
  PlotSeries a{"d", {{true, 0, 1}, {true, 1, 2}}};
  PlotSeries b{"s", {{true, 0, 2}, {true, 1, 3}}};
  const std::string two = figures::draw_series({a, b}, {}, 0, 1, "", "", std::nullopt, "", "", false, false);
  EXPECT_NE(two.find(R"(<text class="quonp-lt" x="497.2" y="37">s</text>)"), std::string::npos) << two;
  EXPECT_NE(two.find(R"(<path class="quonp-c2")"), std::string::npos);
  const std::string one = figures::draw_series({a}, {}, 0, 1, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(one.find("quonp-lt"), std::string::npos);
}

}  // namespace
