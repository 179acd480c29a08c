// What the window shows, read back from the drawn frames headless: at window
// sizes from the smallest to 1920 x 1080, every text stays inside its card
// and its panel and no number is broken across lines, on the home page, a
// capability page with its answer and figures, and with a question's card
// and the About window; and the rules of the cards and the scrolling: the
// question's card goes with its page, Home shows the top, an answer below
// the edge is brought into view, the page keeps its width whether or not it
// scrolls, Escape closes About.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/question_cards.h"
#include "app/drawn_text.h"
#include "app/page.h"
#include "app_test_harness.h"
#include "data/open_capability.h"
#include "search/capability_search.h"
#include "search/question_reading.h"

namespace {

using apptest::Gui;

void no_repaint() {}

struct Frame {
  std::vector<app::DrawnBox> boxes;
  std::vector<app::DrawnRun> runs;
};

// One frame of the app, read back.
Frame frame(Gui& gui, app::AppState& app) {
  app::take_boxes();
  gui.frame([&] { app.update(); });
  Frame f;
  f.boxes = app::take_boxes();
  f.runs = app::drawn_runs(*ImGui::GetDrawData());
  return f;
}

// Frames until no computation runs and the layout has settled.
Frame settle(Gui& gui, app::AppState& app) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const app::CapabilityPage* page = app::capability_page(app.page);
    if (!(page && page->busy) || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    frame(gui, app);
  }
  frame(gui, app);
  frame(gui, app);
  return frame(gui, app);
}

const app::DrawnRun* find_run(const Frame& f, std::string_view text) {
  for (const app::DrawnRun& r : f.runs) {
    if (r.text.find(text) != std::string::npos) return &r;
  }
  return nullptr;
}

std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += "  " + f + "\n";
  return out;
}

// The faults of every frame while the page is scrolled from top to bottom
// with the wheel over the central panel.
std::vector<std::string> faults_down_the_page(Gui& gui, app::AppState& app, float width, float height) {
  std::vector<std::string> all;
  Frame f = settle(gui, app);
  for (int step = 0; step < 40; ++step) {
    for (const std::string& fault : app::layout_faults(f.boxes, f.runs)) all.push_back(fault);
    const ImGuiWindow* page = ImGui::FindWindowByName("##central");
    const float before = page && !page->DC.ChildWindows.empty() ? page->DC.ChildWindows[0]->Scroll.y : 0.0f;
    gui.io().MousePos = ImVec2(width * 0.6f, height * 0.6f);
    gui.io().MouseWheel = -3.0f;
    frame(gui, app);
    gui.io().MouseWheel = 0.0f;
    f = frame(gui, app);
    const float after = page && !page->DC.ChildWindows.empty() ? page->DC.ChildWindows[0]->Scroll.y : 0.0f;
    if (after == before) break;
  }
  gui.io().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  return all;
}

struct Size {
  float w, h;
};
const Size kSizes[] = {{760, 520}, {1000, 700}, {1320, 860}, {1600, 1000}, {1920, 1080}};

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { app::set_drawn_text_enabled(true); }
  void TearDown() override { app::set_drawn_text_enabled(false); }
};

TEST_F(Layout, EveryTextStaysInItsCardAtEverySize) {
  struct Page {
    const char* what;
    const char* open;  // a capability key, or nothing for the home page
    const char* question;
    bool about;
  };
  const Page pages[] = {
      {"the home page", nullptr, nullptr, false},
      {"the braking page", "transport_braking_distance", nullptr, false},
      {"the fastest-route page", "transport_fastest_route", nullptr, false},
      {"a question not read", nullptr, "How heavy is a pumpkin?", false},
      {"the About window", nullptr, nullptr, true},
  };
  for (const Size& size : kSizes) {
    for (const Page& p : pages) {
      Gui gui(size.w, size.h);
      app::AppState app;
      app.repaint = &no_repaint;
      if (p.open) data::open_capability(app, "transportation", p.open, true);
      if (p.question) {
        app.question_text = p.question;
        search::run_question(app);
      }
      app.about_open = p.about;
      const std::vector<std::string> faults = faults_down_the_page(gui, app, size.w, size.h);
      EXPECT_TRUE(faults.empty()) << p.what << " at " << size.w << " x " << size.h << ":\n" << joined(faults);
    }
  }
}

// The side panel at its narrowest: a capability name that does not fit ends
// in "…" inside the panel.
TEST_F(Layout, NavigatorNamesEndInAnEllipsis) {
  Gui gui(760, 520);
  app::AppState app;
  app.repaint = &no_repaint;
  app.panels.side_panel_width = 250.0f;
  data::open_capability(app, "transportation", "transport_braking_with_air_resistance", true);
  Frame f = settle(gui, app);
  EXPECT_TRUE(app::layout_faults(f.boxes, f.runs).empty()) << joined(app::layout_faults(f.boxes, f.runs));
  const app::DrawnRun* cut = nullptr;
  for (const app::DrawnRun& r : f.runs) {
    if (r.window.find("##side-panel") == 0 && r.text.find("Theoretical stopping") == 0) cut = &r;
  }
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->text.substr(cut->text.size() - 3), "\xE2\x80\xA6") << cut->text;
  EXPECT_LE(cut->x1, cut->cx1);
}

// The home page's topic cards of one row end together.
TEST_F(Layout, CardsOfOneRowShareTheTallestHeight) {
  for (const Size& size : kSizes) {
    Gui gui(size.w, size.h);
    app::AppState app;
    app.repaint = &no_repaint;
    Frame f = settle(gui, app);
    size_t rows_of_several = 0;
    for (size_t i = 0; i < f.boxes.size(); ++i) {
      for (size_t k = i + 1; k < f.boxes.size(); ++k) {
        if (f.boxes[i].y0 != f.boxes[k].y0) continue;
        ++rows_of_several;
        EXPECT_EQ(f.boxes[i].y1, f.boxes[k].y1);
      }
    }
    if (size.w >= 1320) {
      EXPECT_GT(rows_of_several, 0u) << size.w;
    }
  }
}

// A question's card goes when a page is opened any other way, at Home and
// when the ask box is emptied; Home shows the home page from its top.
TEST_F(Layout, TheQuestionCardGoesWithItsPage) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.question_text = "How heavy is a pumpkin?";
  search::run_question(app);
  ASSERT_TRUE(app.unread_question);
  EXPECT_NE(find_run(settle(gui, app), "Not read"), nullptr);

  // Opened from the navigator (or the search or a home-page link).
  data::open_capability(app, "transportation", "transport_braking_distance", true);
  Frame f = settle(gui, app);
  EXPECT_FALSE(app.unread_question);
  EXPECT_EQ(find_run(f, "Not read"), nullptr);

  // Home: the card goes, and the page shows from its top.
  search::run_question(app);
  ASSERT_TRUE(app.unread_question);
  settle(gui, app);
  gui.io().MousePos = ImVec2(900, 600);
  gui.io().MouseWheel = -10.0f;
  frame(gui, app);
  gui.io().MouseWheel = 0.0f;
  frame(gui, app);
  gui.io().MousePos = ImVec2(40, 22);  // "Ostrel"
  frame(gui, app);
  gui.io().MouseDown[0] = true;
  frame(gui, app);
  gui.io().MouseDown[0] = false;
  frame(gui, app);
  f = settle(gui, app);
  EXPECT_TRUE(std::holds_alternative<app::Home>(app.page));
  EXPECT_FALSE(app.unread_question);
  const app::DrawnRun* title = find_run(f, "Transportation");
  ASSERT_NE(title, nullptr) << "the home page's title is in view";
  EXPECT_LT(title->y0, 200.0f);

  // The ask box emptied.
  search::run_question(app);
  ASSERT_TRUE(app.unread_question);
  gui.io().MousePos = ImVec2(500, 22);
  frame(gui, app);
  gui.io().MouseDown[0] = true;
  frame(gui, app);
  gui.io().MouseDown[0] = false;
  frame(gui, app);
  gui.ctrl(true);
  gui.key(GLFW_KEY_A, true);
  frame(gui, app);
  gui.key(GLFW_KEY_A, false);
  gui.ctrl(false);
  gui.key(GLFW_KEY_BACKSPACE, true);
  frame(gui, app);
  gui.key(GLFW_KEY_BACKSPACE, false);
  f = settle(gui, app);
  EXPECT_EQ(app.question_text, "");
  EXPECT_FALSE(app.unread_question);
  EXPECT_EQ(find_run(f, "Not read"), nullptr);
}

// After Compute, an answer below the window's edge is scrolled into view.
TEST_F(Layout, ComputeBringsTheAnswerIntoView) {
  Gui gui(1320, 600);
  app::AppState app;
  app.repaint = &no_repaint;
  data::open_capability(app, "transportation", "transport_braking_with_air_resistance", true);
  settle(gui, app);
  app::CapabilityPage* page = app::capability_page(app.page);
  ASSERT_NE(page, nullptr);
  gui.key(GLFW_KEY_ENTER, true);
  frame(gui, app);
  gui.key(GLFW_KEY_ENTER, false);
  Frame f = settle(gui, app);
  const app::DrawnRun* heading = find_run(f, "Answer");
  ASSERT_NE(heading, nullptr);
  EXPECT_LT(heading->y1, 600.0f);
  EXPECT_GT(heading->y0, 40.0f);
  const app::DrawnRun* computed = find_run(f, "Computed in");
  ASSERT_NE(computed, nullptr) << "the answer's last line is in view";
  EXPECT_LT(computed->y1, 600.0f);
}

// The page column stands at the same place on a page that scrolls and on one
// that does not.
TEST_F(Layout, ThePageKeepsItsWidthWhetherOrNotItScrolls) {
  auto first_card = [](float height) {
    Gui gui(1320, height);
    app::AppState app;
    app.repaint = &no_repaint;
    Frame f = settle(gui, app);
    const ImGuiWindow* central = ImGui::FindWindowByName("##central");
    const bool scrolls = central && !central->DC.ChildWindows.empty() && central->DC.ChildWindows[0]->ScrollbarY;
    EXPECT_FALSE(f.boxes.empty());
    return std::make_pair(scrolls, f.boxes.empty() ? app::DrawnBox{} : f.boxes.front());
  };
  const auto [scrolls_short, short_card] = first_card(860);
  const auto [scrolls_tall, tall_card] = first_card(4000);
  EXPECT_TRUE(scrolls_short);
  EXPECT_FALSE(scrolls_tall);
  EXPECT_EQ(short_card.x0, tall_card.x0);
  EXPECT_EQ(short_card.x1, tall_card.x1);
}

TEST_F(Layout, EscapeClosesAbout) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.about_open = true;
  settle(gui, app);
  gui.key(GLFW_KEY_ESCAPE, true);
  frame(gui, app);
  gui.key(GLFW_KEY_ESCAPE, false);
  EXPECT_FALSE(app.about_open);
  Frame f = settle(gui, app);
  EXPECT_EQ(find_run(f, "Everything is computed on this computer"), nullptr);
}

// The scroll offset of the central page.
float page_scroll() {
  const ImGuiWindow* central = ImGui::FindWindowByName("##central");
  return central && !central->DC.ChildWindows.empty() ? central->DC.ChildWindows[0]->Scroll.y : 0.0f;
}

void press(Gui& gui, app::AppState& app, int key) {
  gui.key(key, true);
  frame(gui, app);
  gui.key(key, false);
  frame(gui, app);
}

void click(Gui& gui, app::AppState& app, ImVec2 at) {
  gui.io().MousePos = at;
  frame(gui, app);
  gui.io().MouseDown[0] = true;
  frame(gui, app);
  gui.io().MouseDown[0] = false;
  frame(gui, app);
}

// A question not read while a page is scrolled down: its card stands on the
// home page, in view; Escape, with no text box taking it, dismisses it.
TEST_F(Layout, ARefusedQuestionShowsItsCardInViewOnTheHomePage) {
  Gui gui(1320, 600);
  app::AppState app;
  app.repaint = &no_repaint;
  data::open_capability(app, "transportation", "transport_braking_distance", true);
  settle(gui, app);
  gui.io().MousePos = ImVec2(900, 400);
  gui.io().MouseWheel = -20.0f;
  frame(gui, app);
  gui.io().MouseWheel = 0.0f;
  settle(gui, app);
  ASSERT_GT(page_scroll(), 100.0f) << "the page is scrolled";

  app.question_text = "How heavy is a pumpkin?";
  search::run_question(app);
  Frame f = settle(gui, app);
  EXPECT_TRUE(std::holds_alternative<app::Home>(app.page)) << "not the last question's page";
  const app::DrawnRun* card = find_run(f, "Not read");
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->y0, 40.0f);
  EXPECT_LT(card->y1, 600.0f) << "the card is in view";
  EXPECT_EQ(find_run(f, "Runs on this computer"), nullptr) << "the last page is gone";

  press(gui, app, GLFW_KEY_ESCAPE);
  EXPECT_FALSE(app.unread_question);
  EXPECT_EQ(find_run(settle(gui, app), "Not read"), nullptr);
}

// A long paste is echoed in a few lines that end in "…", in the card and
// by the rule itself.
TEST_F(Layout, ALongPasteIsEchoedInAFewLines) {
  std::string paste;
  while (paste.size() < 5000) paste += "the pumpkin harvest of the valley weighed more than ever before ";
  const auto seven = [](std::string_view t) { return 7.0f * static_cast<float>(t.size()); };
  const std::string echo = app::echoed_question(paste, 3, 700.0f, seven);
  EXPECT_EQ(echo.rfind("Your question: the pumpkin", 0), 0u);
  EXPECT_EQ(std::count(echo.begin(), echo.end(), '\n'), 2);
  EXPECT_EQ(echo.substr(echo.size() - 3), "\xE2\x80\xA6");
  for (std::string_view line : {std::string_view(echo).substr(echo.rfind('\n') + 1)}) {
    EXPECT_LE(seven(line) - 14.0f, 700.0f) << line;
  }
  // A short question is echoed whole.
  EXPECT_EQ(app::echoed_question("  How far?  ", 3, 700.0f, seven), "Your question: How far?");

  Gui gui(1320, 860);
  app::AppState app;
  app.repaint = &no_repaint;
  app.question_text = paste;
  app.unread_question =
      app::UnreadQuestion{"No model reads this question. Try other words, use a worked example's wording, or search "
                          "on the left.",
                          {}};
  Frame f = settle(gui, app);
  const app::DrawnRun* top = find_run(f, "Not read");
  const app::DrawnRun* message = find_run(f, "No model reads");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_LT(message->y0 - top->y1, 5.0f * message->size) << "at most three lines between them";
}

// A question read in part keeps the worked example where it gave no value
// and says so; its note that it could not be read goes once the page is
// solved from the form.
TEST_F(Layout, AQuestionReadInPartIsFinishedOnTheForm) {
  Gui gui(1320, 860);
  app::AppState app;
  app.repaint = &no_repaint;
  app.question_text = "Braking distance with speed = 100 km/h.";
  search::run_question(app);
  Frame f = settle(gui, app);
  app::CapabilityPage* page = app::capability_page(app.page);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->key, "transport_braking_distance");
  ASSERT_FALSE(app.question_result->answered);
  for (const app::InputField& field : page->form.inputs) {
    if (field.name == "v") {
      EXPECT_EQ(field.value, "100");
      EXPECT_EQ(field.source, "from your question");
    } else if (!field.example_value.empty()) {
      EXPECT_EQ(field.value, field.example_value) << field.name << " keeps the worked example";
      EXPECT_EQ(field.source, "worked example") << field.name;
    }
  }
  EXPECT_NE(find_run(f, "could not be read completely"), nullptr);
  EXPECT_NE(find_run(f, "kept from the worked example"), nullptr);
  EXPECT_EQ(find_run(f, "prefilled with a worked example"), nullptr) << "the form says where its values came from";

  compute::start_compute(app);
  f = settle(gui, app);
  ASSERT_TRUE(page->result && page->result->solved) << page->result->message;
  EXPECT_EQ(find_run(f, "could not be read completely"), nullptr) << "solved from the form";
  EXPECT_NE(find_run(f, "Read from the question"), nullptr);
}

// Page Up, Page Down, Home and End scroll the page while no text box has
// the focus, and are the box's own while one has.
TEST_F(Layout, PageKeysScrollThePage) {
  Gui gui(1320, 600);
  app::AppState app;
  app.repaint = &no_repaint;
  settle(gui, app);
  ASSERT_EQ(page_scroll(), 0.0f);
  press(gui, app, GLFW_KEY_PAGE_DOWN);
  const float one_page = page_scroll();
  EXPECT_GT(one_page, 300.0f);
  press(gui, app, GLFW_KEY_END);
  const float end = page_scroll();
  EXPECT_GT(end, one_page);
  press(gui, app, GLFW_KEY_PAGE_UP);
  EXPECT_NEAR(page_scroll(), end - one_page, 1.0f);
  press(gui, app, GLFW_KEY_HOME);
  EXPECT_EQ(page_scroll(), 0.0f);

  app.focus_search = true;
  frame(gui, app);
  frame(gui, app);
  press(gui, app, GLFW_KEY_PAGE_DOWN);
  press(gui, app, GLFW_KEY_END);
  EXPECT_EQ(page_scroll(), 0.0f) << "the search box has the keys";
}

double g_now = 1000.0;
double fake_clock() { return g_now; }

// Copy says "Copied" for a moment, on the app's clock.
TEST_F(Layout, CopySaysCopiedForAMoment) {
  Gui gui(1320, 860);
  app::AppState app;
  app.repaint = &no_repaint;
  app.clock = &fake_clock;
  data::open_capability(app, "transportation", "transport_braking_distance", true);
  Frame f = settle(gui, app);
  const app::DrawnRun* copy = find_run(f, "Copy");
  ASSERT_NE(copy, nullptr);
  click(gui, app, ImVec2((copy->x0 + copy->x1) / 2.0f, (copy->y0 + copy->y1) / 2.0f));
  f = frame(gui, app);
  EXPECT_NE(find_run(f, "Copied"), nullptr);
  EXPECT_EQ(std::string(ImGui::GetClipboardText()).substr(0, 8), "113.4713");
  g_now += 1.0;
  EXPECT_NE(find_run(frame(gui, app), "Copied"), nullptr);
  g_now += 1.0;
  f = frame(gui, app);
  EXPECT_EQ(find_run(f, "Copied"), nullptr);
  EXPECT_NE(find_run(f, "Copy"), nullptr);
}

// A unit box's hover text stays inside the window, at the window's right
// edge too.
TEST_F(Layout, AUnitBoxHoverTextStaysInsideTheWindow) {
  // The narrowest window, tall enough to show the form whole.
  for (const Size& size : {Size{760, 1400}, Size{1320, 860}}) {
    Gui gui(size.w, size.h);
    app::AppState app;
    app.repaint = &no_repaint;
    data::open_capability(app, "transportation", "transport_stopping_sight_distance", true);
    const Frame f = settle(gui, app);
    // The rightmost unit box, by the unit it shows.
    const app::CapabilityPage* page = app::capability_page(app.page);
    ASSERT_NE(page, nullptr);
    const app::DrawnRun* rightmost = nullptr;
    for (const app::DrawnRun& r : f.runs) {
      for (const app::InputField& field : page->form.inputs) {
        if (!field.unit.empty() && r.text == field.unit && (!rightmost || r.x0 > rightmost->x0)) rightmost = &r;
      }
    }
    ASSERT_NE(rightmost, nullptr) << size.w;
    gui.io().MousePos = ImVec2(rightmost->x0 + 2.0f, (rightmost->y0 + rightmost->y1) / 2.0f);
    frame(gui, app);
    frame(gui, app);
    frame(gui, app);
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    const bool hovered = tip && tip->Active;
    if (hovered) {
      EXPECT_GE(tip->Pos.x, 0.0f);
      EXPECT_LE(tip->Pos.x + tip->Size.x, size.w) << "at " << size.w;
      EXPECT_LE(tip->Pos.y + tip->Size.y, size.h);
      for (const app::DrawnRun& r : app::drawn_runs(*ImGui::GetDrawData())) {
        if (r.window.rfind("##Tooltip", 0) == 0) {
          EXPECT_LE(r.x1, size.w) << r.text;
        }
      }
    }
    EXPECT_TRUE(hovered) << "a unit box's hover text at " << size.w;
  }
}

// The search box says when nothing answers the text closely, and Enter then
// opens nothing; a capability offered under a question not read is named
// without the one model's name.
TEST_F(Layout, NoCloseMatchOpensNothingAndOneModelGoesUnnamed) {
  Gui gui(1320, 860);
  app::AppState app;
  app.repaint = &no_repaint;
  app.focus_search = true;
  frame(gui, app);
  frame(gui, app);
  gui.io().AddInputCharactersUTF8("peak hour factor");
  Frame f = settle(gui, app);
  EXPECT_NE(find_run(f, "No close match"), nullptr);
  for (const app::DrawnRun& r : f.runs) {
    EXPECT_FALSE(r.window.rfind("##side-panel", 0) == 0 && r.text.find("Passing sight") != std::string::npos)
        << "the unrelated first hit is not listed";
  }
  press(gui, app, GLFW_KEY_ENTER);
  EXPECT_EQ(app::capability_page(app.page), nullptr);
  EXPECT_EQ(app.request_counter, 0u);

  app.search_text.clear();
  app.unread_question = app::UnreadQuestion{
      "No model reads this question.", {search::make_hit("transportation", "transport_braking_distance", "", "", 0.0f)}};
  f = settle(gui, app);
  ASSERT_NE(find_run(f, "Closest capabilities"), nullptr);
  EXPECT_NE(find_run(f, "Braking distance from speed and deceleration"), nullptr);
  EXPECT_EQ(find_run(f, "(Transportation)"), nullptr);
}

}  // namespace
