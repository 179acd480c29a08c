// The figure request entry on the built-in model, end to end: the braking
// worked example's figures with their exact titles and captions, reuse of
// the thread's last solution, the request's budget and bad requests, the
// working precision and work limit after refused variants, the command
// line, and every SVG of every built capability's worked example checked
// as XML (xmllint) and rendered (librsvg) to an image that is not empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/budget.h"
#include "engine/compute.h"
#include "engine/worker.h"
#include "figures/entry.h"
#include "figures/heat_grid.h"
#include "figures/svg_checks.h"
#include "figures/svg_document.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model-test-support/cli_run.h"
#include "model-test-support/compute_oracle.h"
#include "model/record.h"
#include "procedures/dispatch_table.h"
#include "runtime/pympf.h"
#include "units/units.h"

namespace {

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";

// A clock that stands still: every evaluation starts in time, so the
// figures do not depend on how busy the machine is.
const figures::Clock kFrozen = [] { return uint64_t{5000}; };

std::string frozen_figures(const std::string& request) {
  return figures::figures_json(model::builtin_model(), request, kFrozen);
}

struct Shown {
  std::string slug, title, svg, caption;
};

// The list read back; a failure when it is not an array of figures whose
// four members stand in their order.
std::vector<Shown> read_list(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v && v->is_array()) << text.substr(0, 200);
  std::vector<Shown> out;
  if (!v || !v->is_array()) return out;
  for (const json::Value& f : v->items()) {
    std::vector<std::string> names;
    for (const json::Member& m : f.members()) names.push_back(m.first);
    EXPECT_EQ(names, (std::vector<std::string>{"slug", "title", "svg", "caption"}));
    out.push_back({f.find("slug")->text(), f.find("title")->text(), f.find("svg")->text(), f.find("caption")->text()});
  }
  return out;
}

TEST(FiguresJson, BrakingWorkedExampleSweepsSpeedThenDeceleration) {
  const std::string text = frozen_figures(kWorked);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const std::vector<Shown> list = read_list(text);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].slug, "transport-braking-distance-live-1");
  EXPECT_EQ(list[0].title, "Braking distance as initial speed varies");
  EXPECT_EQ(list[0].caption,
            "Braking distance as v runs from 25 to 175 km/h, every other input as you entered it (41 solutions). "
            "Marked: your v = 100 km/h gives d = 113.5 m. Your inputs: v = 100 km/h, a = 3.4 m/s^2.");
  EXPECT_EQ(list[1].slug, "transport-braking-distance-live-2");
  EXPECT_EQ(list[1].title, "Braking distance as deceleration (magnitude) varies");
  EXPECT_EQ(list[1].caption.rfind("Braking distance as a runs from 0.85 to 5.95 m/s^2, every other input as you "
                                  "entered it (",
                                  0),
            0u)
      << list[1].caption;
  for (const Shown& f : list) {
    EXPECT_NE(f.svg.find(R"(<text class="quonp-mt" x="96" y="20">d = 113.5 m;  t = 8.17 s</text>)"), std::string::npos);
    EXPECT_NE(f.svg.find(R"~(transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Braking distance (m)</text>)~"),
              std::string::npos);
  }
  EXPECT_NE(list[0].svg.find(R"(<text class="quonp-l" x="300.0" y="326" text-anchor="middle">Initial speed (km/h)</text>)"),
            std::string::npos);
  // The marked point's label carries both units.
  EXPECT_NE(list[0].svg.find(R"(>d = 113.5 m at v = 100 km/h</text>)"), std::string::npos);
}

// The first sweep's line, read back through its axes, is d = v^2 / (2a):
// the y ticks give the scale, the x range is 25 to 175 km/h widened by 6 %.
TEST(FiguresJson, TheSpeedSweepDrawsTheBrakingFormula) {
  const std::vector<Shown> list = read_list(frozen_figures(kWorked));
  ASSERT_FALSE(list.empty());
  const std::string& svg = list[0].svg;
  // Two labelled y grid lines give the map from metres to document units.
  std::vector<std::pair<double, double>> ticks;  // (value, y)
  for (size_t at = svg.find(R"(<line class="quonp-g" x1="96" y1=")"); at != std::string::npos;
       at = svg.find(R"(<line class="quonp-g" x1="96" y1=")", at + 1)) {
    const double y = std::stod(svg.substr(at + 34));
    const size_t label = svg.find("text-anchor=\"end\">", at) + 18;
    ticks.emplace_back(std::stod(svg.substr(label)), y);
  }
  ASSERT_GE(ticks.size(), 2u);
  const auto [v0, y0] = ticks.front();
  const auto [v1, y1] = ticks.back();
  const size_t path = svg.find(R"(<path class="quonp-c" d=")");
  ASSERT_NE(path, std::string::npos);
  const std::string d = svg.substr(path + 25, svg.find('"', path + 25) - path - 25);
  int points = 0;
  for (size_t at = 0; at < d.size();) {
    const size_t comma = d.find(',', at);
    const double px = std::stod(d.substr(at + 1, comma - at - 1));
    const size_t space = d.find(' ', comma);
    const double py = std::stod(d.substr(comma + 1, space - comma - 1));
    at = space == std::string::npos ? d.size() : space + 1;
    const double kmh = 25 + (px - 96) / 408 * 150;
    const double v = kmh / 3.6;
    const double metres = v * v / (2 * 3.4);
    const double expected_py = y0 + (metres - v0) / (v1 - v0) * (y1 - y0);
    EXPECT_NEAR(py, expected_py, 0.1) << kmh;
    ++points;
  }
  EXPECT_EQ(points, 41);
}

// The sweeps of a list; the figures that evaluate nothing come on top.
size_t sweeps(const std::vector<Shown>& list) {
  return std::count_if(list.begin(), list.end(), [](const Shown& f) { return f.title.ends_with(" varies"); });
}

TEST(FiguresJson, ReusesTheSolutionTheComputeEntryKept) {
  // With two evaluations a reused main result leaves both for the sweep
  // (0.7v, v, 1.3v: three points); solving it here leaves one, too few, and
  // the result's one number of its unit stands alone.
  const std::string two = R"({"budget":2,"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";
  engine::compute_json("{}");
  const std::vector<Shown> solved = read_list(frozen_figures(two));
  ASSERT_EQ(solved.size(), 1u);
  EXPECT_EQ(sweeps(solved), 0u);
  EXPECT_EQ(solved[0].title, "The computed braking distance");
  EXPECT_TRUE(solved[0].caption.starts_with("The answer for your inputs: d (braking distance (m)) = 113.5.")) << solved[0].caption;
  ASSERT_EQ(engine::compute_json(kWorked).rfind(R"({"outcome":"SOLVED")", 0), 0u);
  const std::vector<Shown> reused = read_list(frozen_figures(two));
  ASSERT_EQ(reused.size(), 1u);
  EXPECT_NE(reused[0].caption.find("(3 solutions)"), std::string::npos) << reused[0].caption;
  // Other whitespace is the same request; other member order is not.
  EXPECT_EQ(sweeps(read_list(frozen_figures(" { \"budget\" : 2 , \"key\":\"transport_braking_distance\",\n\"inputs\":{\"v\" : "
                                            "\"100 km/h\",\"a\":\"3.4 m/s^2\"},\"target\":null}"))),
            1u);
  EXPECT_EQ(sweeps(read_list(frozen_figures(R"({"budget":2,"key":"transport_braking_distance","inputs":{"a":"3.4 m/s^2","v":"100 km/h"},"target":null})"))),
            0u);
}

TEST(FiguresJson, RequestsWithoutFigures) {
  for (const std::string request :
       {"", "not json", "[1, 2]", "null", "{}", R"({"key":"transport_braking_distance"})",
        R"({"key":"transport_braking_distance","inputs":{"v":"-1 m/s","a":"3.4 m/s^2"}})",
        R"({"key":"transport_braking_distance","key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"}})",
        R"({"key":"nope","inputs":{"v":"100 km/h"}})"}) {
    EXPECT_EQ(frozen_figures(request), "[]") << request;
  }
  // Past the time limit no variant starts: no main result to draw; one
  // kept by the compute entry still gets the figures that evaluate nothing.
  uint64_t now = 0;
  const figures::Clock late = [&now] { return now += 300000; };
  engine::compute_json("{}");
  EXPECT_EQ(figures::figures_json(model::builtin_model(), kWorked, late), "[]");
  ASSERT_EQ(engine::compute_json(kWorked).rfind(R"({"outcome":"SOLVED")", 0), 0u);
  const std::vector<Shown> late_list = read_list(figures::figures_json(model::builtin_model(), kWorked, late));
  ASSERT_EQ(late_list.size(), 1u);
  EXPECT_EQ(late_list[0].title, "The computed braking distance");
}

TEST(FiguresJson, BudgetCountsOnlyDigitsAndCapsAtFourHundred) {
  auto solutions = [](const std::string& budget) {
    const std::vector<Shown> list = read_list(frozen_figures(
        R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"budget":)" + budget + "}"));
    std::string out;
    for (const Shown& f : list) {
      if (f.title.ends_with(" varies")) out += f.caption.substr(f.caption.find('(', 40), f.caption.find(')', 60) - f.caption.find('(', 40) + 1);
    }
    return out;
  };
  const std::string full = solutions("400");
  EXPECT_EQ(solutions("1000"), full);
  EXPECT_EQ(solutions("400.0"), full);  // not a budget: the default of 400
  EXPECT_EQ(solutions("\"12\""), full);
  EXPECT_EQ(solutions("1e1"), full);
  EXPECT_NE(solutions("12"), full);
  EXPECT_EQ(solutions("0"), "");  // one evaluation, and it is the main result
}

// Variants stopped by the work limit inside a 25-digit integration leave
// neither the precision nor the limit behind them.
TEST(FiguresJson, PrecisionAndWorkLimitRestoredAfterEveryVariant) {
  const std::string request = compute_oracle::example_request(
      model::builtin_model().find_procedure("transport_train_braking_distance")->structured_example);
  const std::string solved = engine::compute_json(request);
  ASSERT_EQ(solved.rfind(R"({"outcome":"SOLVED")", 0), 0u) << solved;
  const uint64_t bits = pympf::work_precision();
  for (const char* ms : {"0.001", "1e300"}) {
    std::string with_ms = request;
    with_ms.insert(with_ms.size() - 1, std::string(R"(,"ms":)") + ms);
    frozen_figures(with_ms);
    EXPECT_EQ(pympf::work_precision(), bits) << ms;
    EXPECT_EQ(py::WorkBudget::limit(), py::WorkBudget::kUnlimited) << ms;
  }
  EXPECT_EQ(engine::compute_json(request), solved);
}

// The worked examples of the network and demand capabilities draw their
// networks, matrices and lists, in the planner's order.
TEST(FiguresJson, NetworkAndDemandExamplesDrawTheirKinds) {
  struct Case {
    const char* key;
    std::vector<std::string> titles;
  } cases[] = {
      {"transport_travel_time_skim",
       {"The network of roads (5 nodes, 7 edges)", "The computed travel time matrix (min) (5 x 5)"}},
      {"transport_gravity_model", {"The computed trip matrix (rows origins, columns destinations) (3 x 3)"}},
      {"transport_furness_balancing", {"The computed balanced trip matrix (3 x 3)"}},
      {"transport_all_or_nothing_assignment",
       {"The network (4 nodes, 10 edges)", "The computed flow on each link in the order given"}},
      {"transport_fastest_route",
       {"Travel time as speed on each road, in the same order, entry 6 (km/h) varies",
        "The network of roads (5 nodes, 7 edges)",
        "Travel time as speed on each road, in the same order, entry 3 (km/h) varies"}},
  };
  for (const Case& c : cases) {
    const model::Procedure* p = model::builtin_model().find_procedure(c.key);
    ASSERT_NE(p, nullptr) << c.key;
    const std::string request = compute_oracle::example_request(p->structured_example);
    std::vector<std::string> titles;
    for (const Shown& f : read_list(frozen_figures(request))) titles.push_back(f.title);
    EXPECT_EQ(titles, c.titles) << c.key;
  }
}

// ---------------------------------------------------------------------------
// Every built capability's worked example: well-formed, renderable SVG

// The pixel at (x, y) as 0xAARRGGBB (premultiplied, as cairo keeps it).
uint32_t pixel_at(const std::string& svg, int x, int y) {
  const std::vector<uint32_t> pixels = figures_test::drawn_pixels(svg);
  return pixels.empty() ? 0 : pixels[static_cast<size_t>(y) * 520 + x];
}

// The stylesheet reaches the drawing: class rules, colours with alpha and
// the clip path all take effect in librsvg.
TEST(FigureSvg, StylesheetClipAndColoursTakeEffect) {
  std::vector<figures::Figure> list;
  const std::string clip(figures::kClipPlaceholder);
  figures::wrap_svg("", "t", list,
                    figures::FigureBody{"T",
                                        R"(<rect class="quonp-d" x="0" y="0" width="50" height="50"/>)"
                                        R"(<rect class="quonp-b" x="100" y="0" width="50" height="50"/>)"
                                        "<clipPath id=\"" + clip + "\"><rect x=\"200\" y=\"0\" width=\"10\" height=\"10\"/></clipPath>"
                                        "<g clip-path=\"url(#" + clip + ")\"><rect class=\"quonp-d\" x=\"200\" y=\"0\" width=\"50\" height=\"50\"/></g>",
                                        "C"});
  ASSERT_EQ(list.size(), 1u);
  const std::string& svg = list[0].svg;
  EXPECT_EQ(pixel_at(svg, 10, 10), 0xFFE0306Fu);           // .quonp-d{fill:#e0306f}
  EXPECT_EQ(pixel_at(svg, 110, 10) >> 24, 0x99u);          // .quonp-b{fill:#e0306f99}
  EXPECT_EQ(pixel_at(svg, 205, 5), 0xFFE0306Fu);           // inside the clip
  EXPECT_EQ(pixel_at(svg, 220, 20), 0u);                   // clipped away
}

using figures_test::xml_well_formed;

TEST(FiguresJson, EveryWorkedExampleDrawsWellFormedRenderableSvg) {
  const model::Model& model = model::builtin_model();
  std::vector<std::string> requests;
  for (const model::Procedure& p : model.procedures) {
    const procedures::Entry* entry = procedures::find_entry(p.key);
    if (entry != nullptr && entry->built()) requests.push_back(compute_oracle::example_request(p.structured_example));
  }
  ASSERT_FALSE(requests.empty());
  // As the self-test does: each worked example computed and then drawn on
  // one worker thread, several threads at once.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> figures_of;  // (request, svg)
  std::vector<std::pair<std::string, std::string>> labels_of;   // (request, title or axis label)
  std::atomic<size_t> next{0};
  std::vector<engine::WorkerThread> workers(4);
  for (engine::WorkerThread& w : workers) {
    ASSERT_TRUE(w.start([&] {
      for (size_t i = next++; i < requests.size(); i = next++) {
        engine::compute_json(requests[i]);
        const std::string list = frozen_figures(requests[i]);
        json::ParseError err;
        std::optional<json::Value> v = json::parse(list, &err);
        std::lock_guard<std::mutex> lock(mutex);
        if (!v || !v->is_array()) {
          figures_of.emplace_back(requests[i], "not a list: " + list.substr(0, 100));
          continue;
        }
        for (const json::Value& f : v->items()) {
          const std::string& svg = f.find("svg")->text();
          figures_of.emplace_back(requests[i], svg);
          labels_of.emplace_back(requests[i], f.find("title")->text());
          const std::string mark = "class=\"quonp-l\"";
          for (size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
            const size_t open = svg.find('>', at) + 1;
            labels_of.emplace_back(requests[i], svg.substr(open, svg.find('<', open) - open));
          }
        }
      }
    }));
  }
  for (engine::WorkerThread& w : workers) w.join();

  std::vector<std::string> documents;
  for (const auto& [request, svg] : figures_of) {
    std::string why;
    EXPECT_GT(figures_test::painted_pixels(svg, &why), 1000) << request << " " << why;
    documents.push_back(svg);
  }
  std::string said;
  EXPECT_TRUE(xml_well_formed(documents, &said)) << said;
  // A title or an axis label ends in one unit: never in two units in
  // parentheses one after the other.
  for (const auto& [request, text] : labels_of) {
    const size_t last = text.rfind(" (");
    const size_t before = last == std::string::npos || last == 0 ? std::string::npos : text.rfind(" (", last - 1);
    if (before == std::string::npos || text.back() != ')' || text[last - 1] != ')') continue;
    const std::string first = text.substr(before + 2, last - 1 - before - 2);
    const std::string second = text.substr(last + 2, text.size() - last - 3);
    EXPECT_FALSE(units::parse_unit(first).ok() && units::parse_unit(second).ok())
        << request << ": \"" << text << "\" ends in two units";
  }
  // Most capabilities move with their inputs.
  EXPECT_GE(documents.size(), requests.size());
}

// A network beyond the figure's 32 nodes is drawn by the other figures
// only, within the budget; a 40 x 40 matrix fills its heat grid and renders.
TEST(FiguresJson, LargeNetworkAndMatrixStayDrawable) {
  std::string roads, speeds;
  for (int i = 0; i < 400; ++i) {
    roads += (i ? ", " : "") + std::string("N") + std::to_string(i) + "-N" + std::to_string((i + 1) % 400) + " 1";
    speeds += (i ? ", " : "") + std::string("50");
  }
  const std::string request = R"({"key":"transport_fastest_route","inputs":{"roads":")" + roads + R"(","speeds":"[)" +
                              speeds + R"(]","origin":"N0","destination":"N200"}})";
  ASSERT_EQ(engine::compute_json(request).rfind(R"({"outcome":"SOLVED")", 0), 0u);
  const std::vector<Shown> list = read_list(frozen_figures(request));
  for (const Shown& f : list) {
    EXPECT_EQ(f.title.find("The network of"), std::string::npos);
    std::string why;
    EXPECT_GT(figures_test::painted_pixels(f.svg, &why), 1000) << why;
  }
  std::vector<std::vector<double>> rows(40, std::vector<double>(40));
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 40; ++j) rows[i][j] = (i - 20) * (j + 1);
  }
  std::vector<figures::Figure> drawn;
  std::vector<std::string> labels;
  for (int i = 1; i <= 40; ++i) labels.push_back("zone " + std::to_string(i));
  figures::wrap_svg("", "m", drawn, figures::FigureBody{"M", figures::draw_heat_grid(rows, labels, labels, "x"), "C"});
  ASSERT_EQ(drawn.size(), 1u);
  std::string why;
  EXPECT_GT(figures_test::painted_pixels(drawn[0].svg, &why), 50000) << why;
}

// The classifying capabilities draw their two-input grids, the lists their
// entries, a choice input sent with the request its bars per choice.
TEST(FiguresJson, WorkedExamplesGetTheirFigureKinds) {
  const std::pair<const char*, const char*> cases[] = {
      {"transport_crest_curve_length", "S < L, S > L or no curve needed over S and g1"},
      {"transport_sag_curve_headlight", "S < L, S > L or no curve needed over g1 and S"},
      {"transport_shockwave_speed", "Upstream, downstream or stationary over q1 and q2"},
      {"transport_train_running_time", "Accelerate-cruise-brake or accelerate-brake over v_max and D"},
      {"transport_understeer_gradient", "Understeer or oversteer over L and l_f"},
      {"transport_traction_limited_acceleration",
       "Maximum tractive force for each choice of driven axles: rear, front or all"},
      {"transport_signal_green_splits", "The computed effective green of each phase"},
      {"transport_interval_queue", "The computed queue at the end of each interval"},
      {"transport_fifo_queue_simulation", "The computed waiting time of each arrival"},
      {"transport_logit_mode_shares", "The computed probability of each alternative"},
      {"transport_logit_from_attributes", "The computed V, P"},
      {"transport_trip_generation_regression", "The computed coefficients b0 (intercept), b1, ..."},
      {"transport_trip_generation_regression", "The points of X in the plane"},
      {"transport_logit_from_attributes", "The points of X in the plane"},
      {"transport_nested_logit", "The vectors in the plane"},
  };
  for (const auto& [key, title] : cases) {
    const model::Procedure* p = model::builtin_model().find_procedure(key);
    ASSERT_NE(p, nullptr) << key;
    std::vector<std::string> titles;
    for (const Shown& f : read_list(frozen_figures(compute_oracle::example_request(p->structured_example)))) {
      titles.push_back(f.title);
    }
    EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << key << ": " << ::testing::PrintToString(titles);
  }
}

// ---------------------------------------------------------------------------
// The command line

// Within one request a case keeps one colour: every key swatch that names
// a case ("S < L", a route, a train's phases) has the same colour class in
// every figure of the list.
TEST(FiguresJson, ACaseKeepsOneColourAcrossTheFigures) {
  const char* requests[] = {
      R"({"key":"transport_sag_curve_headlight","inputs":{"g1":"-0.03","g2":"0.02","S":"185 m"}})",
      R"({"key":"transport_crest_curve_length","inputs":{"g1":"0.03","g2":"-0.02","S":"185 m"}})",
      R"({"key":"transport_train_running_time","inputs":{"D":"1500 m","v_max":"22.2222 m/s","a":"1 m/s^2","b":"1.2 m/s^2"}})",
      R"({"key":"transport_fastest_route","inputs":{"roads":"A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2","speeds":[60, 50, 40, 80, 100, 90, 50],"origin":"A","destination":"E"}})",
  };
  for (const char* request : requests) {
    std::map<std::string, std::string> colour_of;  // case -> colour slot ("", "2", "3", "4")
    size_t keys = 0;
    for (const Shown& f : read_list(frozen_figures(request))) {
      static const std::string swatch = R"(<rect class="quonp-)";
      for (size_t at = f.svg.find(swatch); at != std::string::npos; at = f.svg.find(swatch, at + 1)) {
        const size_t cls = at + swatch.size(), end = f.svg.find('"', cls);
        const std::string css = f.svg.substr(cls, end - cls);
        if (css.empty() || (css[0] != 'b' && css[0] != 's') || css.size() > 2) continue;
        const size_t tag = f.svg.find('>', end), text = f.svg.find("<text class=\"quonp-lt\"", tag);
        if (text != tag + 1) continue;  // not a key's swatch
        const size_t open = f.svg.find('>', text) + 1, close = f.svg.find("</text>", open);
        const std::string label = f.svg.substr(open, close - open);
        ++keys;
        auto [it, fresh] = colour_of.emplace(label, css.substr(1));
        EXPECT_TRUE(fresh || it->second == css.substr(1))
            << request << ": \"" << label << "\" in colour " << it->second << " and " << css.substr(1) << " (" << f.title
            << ")";
      }
    }
    EXPECT_GT(keys, 0u) << request << ": no figure keys its cases";
  }
}

// The weights of two links that cross at the middle of the drawing stand
// apart.
TEST(FiguresJson, TheWeightsOfCrossingLinksDoNotCoverEachOther) {
  const std::string request =
      R"({"key":"transport_fastest_route","inputs":{"roads":"A-B 1, B-C 1, C-D 1, D-A 1, A-C 2, B-D 3","speeds":[50, 50, 50, 50, 50, 50],"origin":"A","destination":"C"}})";
  bool network = false;
  for (const Shown& f : read_list(frozen_figures(request))) {
    if (f.title.rfind("The network", 0) != 0) continue;
    network = true;
    struct At {
      double x, y;
    };
    std::vector<At> weights;
    static const std::string tag = R"(<text class="quonp-vt" x=")";
    for (size_t at = f.svg.find(tag); at != std::string::npos; at = f.svg.find(tag, at + 1)) {
      const double x = std::stod(f.svg.substr(at + tag.size()));
      const size_t y = f.svg.find("y=\"", at) + 3;
      weights.push_back({x, std::stod(f.svg.substr(y))});
    }
    ASSERT_EQ(weights.size(), 6u) << f.svg;
    for (size_t i = 0; i < weights.size(); ++i) {
      for (size_t k = i + 1; k < weights.size(); ++k) {
        const bool apart = std::abs(weights[i].x - weights[k].x) > 12 || std::abs(weights[i].y - weights[k].y) > 13;
        EXPECT_TRUE(apart) << "weights " << i << " and " << k << " at " << weights[i].x << "," << weights[i].y;
      }
    }
  }
  EXPECT_TRUE(network);
}

#ifdef QUON_CLI

std::string run_cli(const std::string& args, const std::string& stdin_text, int* status) {
  cli_run::CliRun run = cli_run::run(QUON_CLI, args, stdin_text);
  *status = run.status;
  return std::move(run.out);
}

// On a clock that stands still, as every figure test here: the list does
// not depend on how busy the machine is.
TEST(QuonCli, FiguresPrintsTheListOneLineEach) {
  int status = -1;
  const std::string one = run_cli("--fixed-clock figures '" + kWorked + "'", "", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_list(one.substr(0, one.size() - 1)).size(), 2u);
  EXPECT_EQ(one.back(), '\n');
  const std::string lines = run_cli("--fixed-clock figures -", kWorked + "\nnot json\n\n" + kWorked + "\n", &status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> answers;
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    answers.push_back(lines.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(read_list(answers[0]).size(), 2u);
  EXPECT_EQ(answers[1], "[]");
  EXPECT_EQ(answers[2], "[]");
  EXPECT_EQ(read_list(answers[3]).size(), 2u);
}

#endif

}  // namespace
