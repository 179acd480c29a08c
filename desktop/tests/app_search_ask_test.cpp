// The side panel and the ask box driven headless: a search walked with the
// keys opens a capability and computes; Escape empties the box; a question
// asked from the top bar lands on its capability with the values read, or
// on the unread card with the closest capabilities; the home and model
// pages and the About lines.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_state.h"
#include "app/page.h"
#include "app/panels.h"
#include "app_test_harness.h"
#include "data/builtin_data.h"
#include "search/capability_search.h"
#include "search/question_reading.h"

namespace {

using apptest::Gui;

void no_repaint() {}

void frames(Gui& gui, app::AppState& app, int n) {
  for (int i = 0; i < n; ++i) gui.frame([&] { app.update(); });
}

void press(Gui& gui, app::AppState& app, int key) {
  gui.key(key, true);
  frames(gui, app, 1);
  gui.key(key, false);
  frames(gui, app, 1);
}

// Frames until the open page has a result (or two minutes pass).
const app::CapabilityPage* settle(Gui& gui, app::AppState& app) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    const app::CapabilityPage* page = app::capability_page(app.page);
    if (page && !page->busy) return page;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    frames(gui, app, 1);
  }
  return app::capability_page(app.page);
}

// Ctrl+K's focus request, then the text typed into the search box.
void type_search(Gui& gui, app::AppState& app, const char* text) {
  app.focus_search = true;
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8(text);
  frames(gui, app, 1);
}

TEST(AppSearch, DownTwiceAndEnterOpensTheThirdHitAndEscapeClears) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  type_search(gui, app, "braking");
  EXPECT_EQ(app.search_text, "braking");
  std::vector<app::SearchHit> hits = search::search_capabilities("braking", 60);
  ASSERT_GE(hits.size(), 3u);

  press(gui, app, GLFW_KEY_DOWN);
  press(gui, app, GLFW_KEY_DOWN);
  EXPECT_EQ(app.selected_hit, 2u);
  press(gui, app, GLFW_KEY_UP);
  EXPECT_EQ(app.selected_hit, 1u);
  press(gui, app, GLFW_KEY_DOWN);
  press(gui, app, GLFW_KEY_ENTER);
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, hits[2].key);
  ASSERT_TRUE(page->result.has_value());
  EXPECT_TRUE(page->result->solved) << page->result->message;
  for (const app::InputField& field : page->form.inputs) {
    EXPECT_EQ(field.value, field.example_value) << field.name;
  }
  EXPECT_EQ(app.request_counter, 1u);

  // Escape empties the box and keeps the highlight; the navigator then
  // shows, with the opened capability revealed once.
  app.focus_search = true;
  frames(gui, app, 2);
  press(gui, app, GLFW_KEY_ESCAPE);
  EXPECT_EQ(app.search_text, "");
  EXPECT_EQ(app.selected_hit, 2u);
  EXPECT_FALSE(app.opened_capability.has_value()) << "the navigator took it";
  // Escape also leaves the box: what is typed next goes into no box.
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8("x");
  frames(gui, app, 1);
  EXPECT_EQ(app.search_text, "");
  // Ctrl+K takes the box again; typing resets the highlight.
  type_search(gui, app, "x");
  EXPECT_EQ(app.search_text, "x");
  EXPECT_EQ(app.selected_hit, 0u);
}

// The keyboard is never caught in the search or the ask box: a capability
// opened from the search takes it into its first input, Tab leaves either
// box for the page, and the question card echoes the question read, not
// what the box holds later.
TEST(AppKeys, NoBoxKeepsTheKeyboard) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  type_search(gui, app, "braking distance");
  press(gui, app, GLFW_KEY_ENTER);
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  const std::string first = page->form.inputs.at(0).value;
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8("9");
  frames(gui, app, 2);
  EXPECT_EQ(app.search_text, "braking distance") << "the opened page's first input has the keys";
  page = app::capability_page(app.page);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->form.inputs.at(0).value, first);
  EXPECT_NE(page->form.inputs.at(0).value.find('9'), std::string::npos);

  // Tab out of the search box: the keys then go to the page, not the box.
  type_search(gui, app, " x");
  const std::string searched = app.search_text;
  press(gui, app, GLFW_KEY_TAB);
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8("7");
  frames(gui, app, 2);
  EXPECT_EQ(app.search_text, searched);

  // A question asked; then Tab and a letter leave the question as it was,
  // and the card keeps the question that was read.
  app.question_text = "Braking distance with speed = 90 km/h and deceleration = 3.4 m/s^2.";
  search::run_question(app);
  ASSERT_TRUE(app.question_result.has_value());
  EXPECT_EQ(app.question_result->question, app.question_text);
  frames(gui, app, 2);
  press(gui, app, GLFW_KEY_TAB);
  frames(gui, app, 2);
  gui.io().AddInputCharactersUTF8("y");
  frames(gui, app, 2);
  EXPECT_EQ(app.question_text, "Braking distance with speed = 90 km/h and deceleration = 3.4 m/s^2.");
  app.question_text = "something else";
  frames(gui, app, 1);
  EXPECT_EQ(app.question_result->question, "Braking distance with speed = 90 km/h and deceleration = 3.4 m/s^2.");
  settle(gui, app);
}

TEST(AppSearch, KeysAtTheEndsAndEnterWithoutHitsChangeNothing) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  type_search(gui, app, "zzqqxx");
  ASSERT_TRUE(search::search_capabilities("zzqqxx", 60).empty());
  press(gui, app, GLFW_KEY_DOWN);
  press(gui, app, GLFW_KEY_UP);
  EXPECT_EQ(app.selected_hit, 0u);
  press(gui, app, GLFW_KEY_ENTER);
  EXPECT_EQ(app::capability_page(app.page), nullptr);
  EXPECT_EQ(app.request_counter, 0u);
}

TEST(AppAsk, TheBrakingWorkedQuestionOpensTheBrakingPageWithTheValuesRead) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  frames(gui, app, 2);
  app.question_text = "Braking distance with speed = 90 km/h and deceleration = 3.4 m/s^2.";
  search::run_question(app);
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "transport_braking_distance");
  ASSERT_TRUE(app.question_result.has_value());
  EXPECT_FALSE(app.unread_question.has_value());
  ASSERT_TRUE(app.question_capability.has_value());
  EXPECT_EQ(app.question_capability->second, "transport_braking_distance");
  ASSERT_GE(page->form.inputs.size(), 2u);
  EXPECT_EQ(page->form.inputs[0].value, "90");
  EXPECT_EQ(page->form.inputs[0].unit, "km/h");
  ASSERT_TRUE(page->result && page->result->solved);
  // 25 m/s at 3.4 m/s^2: 25^2 / (2 * 3.4).
  EXPECT_EQ(page->result->rows.at(0).full_value.substr(0, 8), "91.91176");

  // The product button's home forgets the readings.
  app.page = app::Home{};
  app.question_result.reset();
  frames(gui, app, 1);
}

TEST(AppAsk, AnUnrelatedQuestionShowsNotReadWithTheClosestCapabilities) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.question_text = "How heavy is a typical pumpkin in autumn?";
  search::run_question(app);
  ASSERT_TRUE(app.unread_question.has_value());
  EXPECT_FALSE(app.question_result.has_value());
  EXPECT_EQ(app.unread_question->message,
            "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
  EXPECT_LE(app.unread_question->closest.size(), 6u);
  EXPECT_EQ(app::capability_page(app.page), nullptr);
  frames(gui, app, 2);
  // A blank ask box changes nothing.
  app.question_text = "   ";
  search::run_question(app);
  EXPECT_TRUE(app.unread_question.has_value());
}

// Moves the pointer down a column of the window until a link shows the hand
// pointer; true when one does.
bool hover_link(Gui& gui, app::AppState& app, float x, float y0, float y1) {
  for (float y = y0; y < y1; y += 3.0f) {
    gui.io().MousePos = ImVec2(x, y);
    frames(gui, app, 1);
    if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) return true;
  }
  return false;
}

TEST(AppAsk, AClosestCapabilityOfTheUnreadCardOpensWithItsWorkedExample) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  app.question_text = "  something unreadable ";
  app.unread_question = app::UnreadQuestion{
      "No model reads this question. Try other words, use a worked example's wording, or search on the left.",
      {search::make_hit("transportation", "transport_braking_distance", "", "", 0.0f)}};
  frames(gui, app, 2);
  // The link follows "Closest capabilities:" in the card above the page.
  ASSERT_TRUE(hover_link(gui, app, 620.0f, 60.0f, 260.0f));
  gui.io().MouseDown[0] = true;
  frames(gui, app, 1);
  gui.io().MouseDown[0] = false;
  EXPECT_FALSE(app.unread_question.has_value());
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "transport_braking_distance");
  ASSERT_TRUE(page->result && page->result->solved);
  EXPECT_EQ(page->result->rows.at(0).full_value, "113.471314452") << "the worked example";
}

TEST(AppAsk, EnterInTheAskBoxAsks) {
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  frames(gui, app, 2);
  // The ask box is the widget after the product button in the top bar:
  // click into it.
  ImGuiWindow* bar = ImGui::FindWindowByName("##top-bar");
  ASSERT_NE(bar, nullptr) << "top bar window name";
  gui.io().MousePos = ImVec2(bar->Pos.x + 200.0f, bar->Pos.y + bar->Size.y / 2.0f);
  gui.io().MouseDown[0] = true;
  frames(gui, app, 1);
  gui.io().MouseDown[0] = false;
  frames(gui, app, 1);
  gui.io().AddInputCharactersUTF8("Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.");
  frames(gui, app, 1);
  press(gui, app, GLFW_KEY_ENTER);
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "transport_braking_distance");
  ASSERT_TRUE(page->result && page->result->solved);
  EXPECT_EQ(page->result->rows.at(0).full_value, "113.471314452");
  EXPECT_EQ(app.request_counter, 1u) << "one computation";
}

TEST(AppPages, HomeAndModelPagesAboutLineAndLayoutRules) {
  const std::vector<data::IndexModel>& index = data::models_index();
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(app::catalogue_line(index).substr(0, 50), "77 capabilities in 13 topics (model version 1.0.3)");
  std::vector<data::IndexModel> two(2, index.front());
  EXPECT_EQ(app::catalogue_line(two), "2 models, 154 capabilities.");

  struct Grouped {
    uint64_t n;
    const char* text;
  };
  for (Grouped g : {Grouped{0, "0"}, Grouped{77, "77"}, Grouped{999, "999"}, Grouped{1234, "1,234"},
                    Grouped{1234567, "1,234,567"}, Grouped{100000, "100,000"}}) {
    EXPECT_EQ(app::grouped_count(g.n), g.text);
  }
  struct Columns {
    float w;
    int n;
  };
  for (Columns c : {Columns{0, 1}, Columns{719, 1}, Columns{720, 2}, Columns{1080, 3}, Columns{5000, 3}}) {
    EXPECT_EQ(app::topic_columns(c.w), c.n) << c.w;
  }

  // Home and the model page draw the topic links; a click on one opens the
  // capability and computes.
  Gui gui;
  app::AppState app;
  app.repaint = &no_repaint;
  frames(gui, app, 2);
  app.page = app::ModelPage{"no-such-model"};
  frames(gui, app, 2);
  app.page = app::ModelPage{"transportation"};
  frames(gui, app, 2);
  EXPECT_EQ(app::capability_page(app.page), nullptr);
  // Among the links of the first topic card (its top left quarter).
  gui.io().MousePos = ImVec2(510.0f, 261.0f);
  frames(gui, app, 1);
  gui.io().MouseDown[0] = true;
  frames(gui, app, 1);
  gui.io().MouseDown[0] = false;
  const app::CapabilityPage* page = settle(gui, app);
  ASSERT_NE(page, nullptr);
  bool in_first_topic = false;
  for (const data::CapTriple& cap : index.front().topics.front().caps) in_first_topic = in_first_topic || cap.id == page->key;
  EXPECT_TRUE(in_first_topic) << page->key;
  EXPECT_TRUE(page->result && page->result->solved);
  EXPECT_EQ(app.request_counter, 1u);
}

}  // namespace
