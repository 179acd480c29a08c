// The capability page driven headless: opened from the command line, edited
// through its value box, computed with Enter, an older result dropped when a
// newer computation runs, reset to the worked example; and the rules of its
// cards.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "app/app_state.h"
#include "app/capability_cards.h"
#include "app/page.h"
#include "app_test_harness.h"
#include "data/open_capability.h"

namespace {

using apptest::Gui;

void no_repaint() {}

// Frames until the page is no longer busy (or two minutes pass: a busy
// machine is slow, not wrong).
void settle(Gui& gui, app::AppState& app) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const app::CapabilityPage* page = app::capability_page(app.page);
  while (page->busy && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gui.frame([&] { app.update(); });
  }
}

void frames(Gui& gui, app::AppState& app, int n) {
  for (int i = 0; i < n; ++i) gui.frame([&] { app.update(); });
}

TEST(AppPage, EditComputeDropStaleAndReset) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.dark = false;
  data::open_capability(app, "transportation", "transport_braking_distance", true);
  app::CapabilityPage* page = app::capability_page(app.page);
  ASSERT_NE(page, nullptr);
  settle(gui, app);
  ASSERT_TRUE(page->result && page->result->solved);
  EXPECT_EQ(page->result->rows.at(0).full_value, "113.471314452");
  EXPECT_GE(page->figures.size(), 1u);
  EXPECT_FALSE(page->figures_dark);
  EXPECT_EQ(app.request_counter, 1u);

  // The question note puts the focus into v's value box; Ctrl+A and typing
  // replace the value; Enter leaves the box and computes.
  app.question_note = "v";
  frames(gui, app, 2);
  EXPECT_FALSE(app.question_note.has_value());
  gui.ctrl(true);
  gui.key(GLFW_KEY_A, true);
  frames(gui, app, 1);
  gui.key(GLFW_KEY_A, false);
  gui.ctrl(false);
  gui.io().AddInputCharactersUTF8("10");
  frames(gui, app, 1);
  EXPECT_EQ(page->form.inputs[0].value, "10");
  EXPECT_EQ(app.request_counter, 1u) << "typing computes nothing";
  // A second computation starts before the first one's answer is taken:
  // only the newer one's result is shown.
  app::act_on_page_requests(app, *page, app::PageRequests{true, false});
  EXPECT_EQ(app.request_counter, 2u);
  gui.io().AddInputCharactersUTF8("0");
  frames(gui, app, 1);
  EXPECT_EQ(page->form.inputs[0].value, "100");
  gui.key(GLFW_KEY_ENTER, true);
  frames(gui, app, 1);
  gui.key(GLFW_KEY_ENTER, false);
  EXPECT_EQ(app.request_counter, 3u) << "Enter as the box lets go computes once";
  EXPECT_TRUE(page->busy);
  settle(gui, app);
  ASSERT_TRUE(page->result && page->result->solved);
  // the newest request's result: v = 100 km/h (the example's unit), a =
  // 3.4 m/s^2, d = (100 / 3.6)^2 / 6.8
  EXPECT_NEAR(std::stod(page->result->rows.at(0).full_value), (100.0 / 3.6) * (100.0 / 3.6) / 6.8, 1e-6);
  EXPECT_NE(page->result_request->find("\"v\":\"100 km/h\""), std::string::npos) << *page->result_request;

  // Reset: the worked example again, and one computation.
  page->form.inputs[1].unit = "g";
  app::act_on_page_requests(app, *page, app::PageRequests{false, true});
  EXPECT_EQ(app.request_counter, 4u);
  EXPECT_EQ(page->form.inputs[0].value, "100");
  EXPECT_EQ(page->form.inputs[0].unit, "km/h");
  EXPECT_EQ(page->form.inputs[1].unit, "m/s^2");
  settle(gui, app);
  EXPECT_EQ(page->result->rows.at(0).full_value, "113.471314452");

  // A request neither to compute nor to reset changes nothing.
  app::act_on_page_requests(app, *page, app::PageRequests{});
  EXPECT_EQ(app.request_counter, 4u);
}

TEST(AppPage, ResetRestoresTheInitialTarget) {
  app::AppState app;
  app.repaint = &no_repaint;
  auto page = std::make_unique<app::CapabilityPage>();
  page->key = "transport_braking_distance";
  page->form.key = page->key;
  page->form.initial_target = "d";
  page->form.target = "v";
  page->form.inputs.push_back(app::InputField{"v", "", "m/s", "number", {}, "5", "km/h", "7", "m/s", true});
  app::CapabilityPage* p = page.get();
  app.page = std::move(page);
  app::act_on_page_requests(app, *p, app::PageRequests{false, true});
  EXPECT_EQ(p->form.target, std::optional<std::string>("d"));
  EXPECT_EQ(p->form.inputs[0].value, "7");
  EXPECT_EQ(p->form.inputs[0].unit, "m/s");
  p->form.initial_target.reset();
  app::act_on_page_requests(app, *p, app::PageRequests{false, true});
  EXPECT_FALSE(p->form.target.has_value());
}

TEST(AppPage, CardRules) {
  for (auto [w, n] : {std::pair{0.0f, 1}, {329.0f, 1}, {659.0f, 1}, {660.0f, 2}, {989.0f, 2}, {990.0f, 3},
                      {5000.0f, 3}}) {
    EXPECT_EQ(app::input_columns(w), n) << w;
  }
  EXPECT_EQ(app::figure_columns(899.0f), 1);
  EXPECT_EQ(app::figure_columns(900.0f), 2);
  EXPECT_EQ(app::figure_display_width(1000.0f, 1600.0f), 1000.0f);
  EXPECT_EQ(app::figure_display_width(1400.0f, 1600.0f), 1280.0f);

  const std::pair<const char*, const char*> headings[] = {
      {"SOLVED", "Answer"},
      {"AMBIGUOUS", "More than one reading"},
      {"NO_SOLUTION", "No admissible answer"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"MISSING_INPUT", "A value is missing"},
      {"INVALID_INPUT", "An input cannot be used"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"NEEDS_INPUT", "A value is missing"},  // the engine's code for an empty required input
      {"needs_input", "Not computed"},
      {"INTERNAL_ERROR", "Not computed"},
      {"solved", "Not computed"},
  };
  for (auto [outcome, heading] : headings) EXPECT_STREQ(app::heading_for(outcome), heading) << outcome;

  const std::pair<double, const char*> times[] = {
      {0.4567, "0.46 ms"}, {0.999, "1.00 ms"}, {12.34, "12.3 ms"}, {99.96, "100.0 ms"},
      {250.7, "251 ms"},   {1234.5, "1234 ms"}, {0.125, "0.12 ms"}, {0.0, "0.00 ms"},
  };
  for (auto [ms, text] : times) EXPECT_EQ(app::time_text(ms), text) << ms;

  std::string long_value(1501, '7');
  EXPECT_EQ(app::shown_value(long_value), std::string(1500, '7') + " \xE2\x80\xA6");
  EXPECT_EQ(app::shown_value(std::string(1500, '7')), std::string(1500, '7'));
  std::string greek;  // 1501 two-byte characters: cut by characters, not bytes
  for (int i = 0; i < 1501; ++i) greek += "\xCE\xB1";
  EXPECT_EQ(app::shown_value(greek), greek.substr(0, 3000) + " \xE2\x80\xA6");

  app::ValueRow row{"d", "distance", "113.471", "113.471314452", "m"};
  EXPECT_EQ(app::copy_text(row), "113.471314452 m");
  row.unit.clear();
  EXPECT_EQ(app::copy_text(row), "113.471314452");
}

}  // namespace
