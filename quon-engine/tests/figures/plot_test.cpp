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
  EXPECT_NE(body.find(R"~(<text class="quonp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)~" +
                      std::string(31, 'y') + "...</text>"),
            std::string::npos);
  EXPECT_TRUE(body.ends_with(R"(<text class="quonp-mt" x="96" y="20">d = 1 m</text>)"));
}

TEST(Legend, LastFourLabelledEntriesRightAligned) {
  std::string body;
  figures::draw_legend(body, {{"a", "quonp-b"}, {"bb", "quonp-b2"}, {"", "quonp-b3"}, {"c", "quonp-b4"},
                              {"dd", "quonp-b"}, {"e", "quonp-b2"}});
  EXPECT_EQ(body,
            R"(<rect class="quonp-b2" x="475.0" y="28" width="12" height="10"/><text class="quonp-lt" x="491.0" y="37">e</text>)"
            R"(<rect class="quonp-b" x="439.0" y="28" width="12" height="10"/><text class="quonp-lt" x="455.0" y="37">dd</text>)"
            R"(<rect class="quonp-b4" x="410.0" y="28" width="12" height="10"/><text class="quonp-lt" x="426.0" y="37">c</text>)"
            R"(<rect class="quonp-b2" x="374.0" y="28" width="12" height="10"/><text class="quonp-lt" x="390.0" y="37">bb</text>)");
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
  for (int i = 0; i < 5; ++i) bands.push_back({static_cast<double>(i), std::string(labels[i])});
  const std::string body = figures::draw_series({}, bands, 0, 4, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(body.substr(0, body.find("<line")),
            R"(<rect class="quonp-s" x="96.0" y="44" width="153.0" height="234"/>)"
            R"(<rect class="quonp-s2" x="249.0" y="44" width="204.0" height="234"/>)"
            R"(<rect class="quonp-s" x="453.0" y="44" width="51.0" height="234"/>)"
            R"(<rect class="quonp-s" x="104" y="245.0" width="12" height="10"/><text class="quonp-lt" x="120" y="254.0">A</text>)"
            R"(<rect class="quonp-s2" x="104" y="261.0" width="12" height="10"/><text class="quonp-lt" x="120" y="270.0">B</text>)");
}

TEST(SeriesPlot, LegendOnlyForSeveralSeries) {
  PlotSeries a{"d", {{true, 0, 1}, {true, 1, 2}}};
  PlotSeries b{"s", {{true, 0, 2}, {true, 1, 3}}};
  const std::string two = figures::draw_series({a, b}, {}, 0, 1, "", "", std::nullopt, "", "", false, false);
  EXPECT_NE(two.find(R"(<text class="quonp-lt" x="491.0" y="37">s</text>)"), std::string::npos);
  EXPECT_NE(two.find(R"(<path class="quonp-c2")"), std::string::npos);
  const std::string one = figures::draw_series({a}, {}, 0, 1, "", "", std::nullopt, "", "", false, false);
  EXPECT_EQ(one.find("quonp-lt"), std::string::npos);
}

}  // namespace
