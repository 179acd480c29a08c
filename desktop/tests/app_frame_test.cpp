// App creation and the per-frame update driven headless: a real ImGui
// context without a window, synthetic keys, mouse and worker messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "app/frame.h"
#include "app/panels.h"
#include "app_test_harness.h"

namespace {

using apptest::Gui;

// The tests call the frames themselves, so a worker's wish for a repaint can be dropped.
void no_repaint() {}

// An app made without create_app: no start options are read, and each test sets the page and the
// counter by hand.
std::unique_ptr<app::AppState> new_app() {
  auto a = std::make_unique<app::AppState>();
  a->repaint = &no_repaint;
  return a;
}

// The form has no input values. That is enough for counting requests; a computation started from
// it ends unsolved.
std::unique_ptr<app::CapabilityPage> capability(const std::string& key) {
  auto p = std::make_unique<app::CapabilityPage>();
  p->key = key;
  p->title = "Braking distance";
  p->form.key = key;
  p->form.model_id = "transportation";
  return p;
}

// update() has to run inside an ImGui frame, so each round opens one, updates once and closes it.
void run(Gui& gui, app::AppState& app, int frames = 1) {
  for (int i = 0; i < frames; ++i) gui.frame([&] { app.update(); });
}

// 4 by 4 pixels at 4 bytes each. Each call makes a new image, so no two figures share one.
std::shared_ptr<const app::FigureImage> image() {
  return std::make_shared<const app::FigureImage>(app::FigureImage{std::vector<uint8_t>(4 * 4 * 4), 4, 4});
}

// The slugs are numbered from 0: figures("f", 2) gives f0 and f1, which the tests look for in
// texture names.
std::vector<app::RenderedFigure> figures(const std::string& slug, int n = 1) {
  std::vector<app::RenderedFigure> out;
  for (int i = 0; i < n; ++i) out.push_back({slug + std::to_string(i), "Title", "Caption", "<svg/>", image()});
  return out;
}

// A worker's answer made by hand. `solved` follows from the outcome, and the request text holds
// the id, so a test can tell which request a page kept.
app::Computed computed(uint64_t id, const std::string& outcome, std::vector<app::RenderedFigure> figs = {},
                       bool dark = true) {
  app::Computed c;
  c.result.outcome = outcome;
  c.result.solved = outcome == "SOLVED";
  c.request = "{\"key\":\"k\",\"id\":" + std::to_string(id) + "}";
  c.figures = std::move(figs);
  c.request_id = id;
  c.dark = dark;
  return c;
}

// ---- app creation ----

void rebuild_fonts() {
  // Asking for the pixels makes ImGui build the atlas if it is not built yet, which a frame needs.
  // The texture id is an arbitrary non-null value, as there is no window to draw into.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t{1}));
}

TEST(AppCreate, ThemeOption) {
  struct Case {
    std::optional<std::string> theme;
    bool dark;
  };
  // Only the exact lower-case words count; neither case nor spaces are forgiven.
  const Case cases[] = {
      {std::nullopt, true}, {"dark", true}, {"light", false},
      // anything else is the system's theme, which is dark here
      {"DARK", true}, {"Light", true}, {" light", true}, {"", true},
  };
  Gui gui;
  for (const Case& c : cases) {
    app::StartOptions options;
    options.theme = c.theme;
    auto a = app::create_app(options);
    EXPECT_EQ(a->dark, c.dark) << c.theme.value_or("(absent)");
    // The flag alone could be right with the wrong colours on screen, so the active style's window
    // background is compared with the theme's own.
    ImGuiStyle want = app::theme_style(c.dark);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, want.Colors[ImGuiCol_WindowBg].x);
    EXPECT_EQ(a->request_counter, 0u);
  }
  // Leaves the atlas built and with a texture id for whichever frame comes next.
  rebuild_fonts();
}

// What a frame drew, apart from where in the atlas its glyphs were taken
// from: every vertex's place and colour, list by list.
std::vector<float> drawn_shapes() {
  std::vector<float> out;
  // The draw data belongs to the last finished frame, so this must be called while its Gui is
  // alive and before another frame begins.
  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; n < data->CmdListsCount; ++n) {
    for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
      out.insert(out.end(), {v.pos.x, v.pos.y, static_cast<float>(v.col)});
    }
  }
  return out;
}

// The window builds the home page's fonts before its first frame and the
// rest after it: the home page, in either theme, asks for no font beyond
// its own and draws from them what it draws from the whole set, while a
// capability page asks for more.
TEST(AppCreate, TheHomePageDrawsFromItsOwnFonts) {
  ImFontAtlas home;
  app::build_fonts(home, app::FontSet::HomePage);
  // This atlas is not the shared one, so it needs a texture id of its own.
  home.SetTexID(reinterpret_cast<ImTextureID>(intptr_t{2}));
  EXPECT_LT(home.Fonts.Size, apptest::shared_atlas()->Fonts.Size);
  for (const char* theme : {"dark", "light"}) {
    SCOPED_TRACE(theme);
    app::StartOptions options;
    options.theme = theme;
    std::vector<float> drawn[2];
    // Round 0 draws with the home page's fonts, round 1 with the whole set, and both keep their
    // shapes in `drawn` for the comparison after the loop.
    for (int whole = 0; whole < 2; ++whole) {
      Gui gui(1320.0f, 860.0f, whole ? nullptr : &home);
      auto a = app::create_app(options);
      a->repaint = &no_repaint;
      (void)app::take_missing_font();
      run(gui, *a, 3);
      // The flag was taken once before the frames, so a request left over from earlier work is not
      // blamed on these three.
      EXPECT_FALSE(app::take_missing_font()) << (whole ? "whole set" : "home page's fonts");
      drawn[whole] = drawn_shapes();
      if (!whole) {
        // The same small atlas must now prove too small; otherwise the check above would pass even
        // if missing fonts were not noticed.
        a->page = capability("transport_braking_distance");
        run(gui, *a, 2);
        EXPECT_TRUE(app::take_missing_font());
      }
    }
    // Two empty drawings would be equal as well, so the comparison below needs this first.
    EXPECT_FALSE(drawn[0].empty());
    // Compared inside EXPECT_TRUE, so a difference does not print thousands of coordinates.
    EXPECT_TRUE(drawn[0] == drawn[1]);
  }
}

TEST(AppCreate, OpenAndAskOptions) {
  struct Case {
    std::optional<std::string> open, ask;
    bool model_page;
    std::string question;
  };
  // A model name opens its page with or without a slash at the end. Other case, an unknown model
  // or an empty model name leaves the home page.
  const Case cases[] = {
      {"transportation", std::nullopt, true, ""},
      {"transportation/", std::nullopt, true, ""},
      {"Transportation/transport_braking_distance", std::nullopt, false, ""},
      {"Transportation", std::nullopt, false, ""},
      {"bus", std::nullopt, false, ""},
      {"bus/transportation", std::nullopt, false, ""},
      {"/transportation", std::nullopt, false, ""},
      // a question wins over --open, even an empty one; one that is read
      // lands on its capability (see the ask tests)
      {"transportation", "How heavy is a pumpkin?", false, "How heavy is a pumpkin?"},
      {"transportation", "", false, ""},
  };
  Gui gui;
  for (const Case& c : cases) {
    app::StartOptions options;
    options.open = c.open;
    options.ask = c.ask;
    auto a = app::create_app(options);
    std::string what = c.open.value_or("") + " | " + c.ask.value_or("(no ask)");
    // Null for any page but a model page; the test then insists on the home page.
    auto* model = std::get_if<app::ModelPage>(&a->page);
    EXPECT_EQ(model != nullptr, c.model_page) << what;
    if (model) {
      EXPECT_EQ(model->model_id, "transportation");
    } else {
      EXPECT_TRUE(std::holds_alternative<app::Home>(a->page)) << what;
    }
    EXPECT_EQ(a->question_text, c.question) << what;
    // A question that cannot be read is remembered as unread; an empty one is no question at all
    // and leaves nothing behind.
    EXPECT_EQ(a->unread_question.has_value(), !c.question.empty()) << what;
    EXPECT_EQ(a->request_counter, 0u);
    EXPECT_FALSE(a->about_open);
    EXPECT_FALSE(a->focus_search);
  }
  rebuild_fonts();
}

// What --open names, and the one console line for what it cannot open.
TEST(AppCreate, OpenOptionTargetsAndComplaints) {
  using Kind = app::OpenTarget::Kind;
  // Each complaint ends with this same text, so the table below spells out only what differs.
  const std::string accepted =
      "give a capability key such as transport_braking_distance, alone or as "
      "transportation/transport_braking_distance, or transportation for the model page; the window opens on the "
      "home page\n";
  struct Case {
    const char* open;
    Kind kind;
    const char* key;
    std::string complaint;
  };
  // With a slash, the part before it is judged first: "/transport_braking_distance" is refused for
  // the empty model name although the key exists. Without one, the whole text must be the model or
  // a key, and a space at the end is enough to miss both.
  const Case cases[] = {
      {"transportation", Kind::ModelPage, "", ""},
      {"transportation/", Kind::ModelPage, "", ""},
      {"transportation/transport_braking_distance", Kind::Capability, "transport_braking_distance", ""},
      {"transport_braking_distance", Kind::Capability, "transport_braking_distance", ""},
      {"transport_skid_speed", Kind::Capability, "transport_skid_speed", ""},
      {"transportation/braking", Kind::Nothing, "",
       "--open: the model transportation has no capability 'braking'; " + accepted},
      {"Transportation/transport_braking_distance", Kind::Nothing, "",
       "--open: there is no model 'Transportation' here, only transportation; " + accepted},
      {"/transport_braking_distance", Kind::Nothing, "", "--open: there is no model '' here, only transportation; " + accepted},
      {"bus", Kind::Nothing, "", "--open: 'bus' is neither the model transportation nor one of its capabilities; " + accepted},
      {"", Kind::Nothing, "", "--open: '' is neither the model transportation nor one of its capabilities; " + accepted},
      {"transport_braking_distance ", Kind::Nothing, "",
       "--open: 'transport_braking_distance ' is neither the model transportation nor one of its capabilities; " +
           accepted},
  };
  for (const Case& c : cases) {
    const app::OpenTarget t = app::read_open_option(c.open);
    EXPECT_EQ(t.kind, c.kind) << c.open;
    // The key is filled in for a capability only; a model page and a refusal leave it empty.
    EXPECT_EQ(t.key, c.key) << c.open;
    EXPECT_EQ(t.complaint, c.complaint) << c.open;
  }
  // An empty string means there is nothing to complain about.
  EXPECT_EQ(app::theme_complaint("dark"), "");
  EXPECT_EQ(app::theme_complaint("light"), "");
  EXPECT_EQ(app::theme_complaint("Light"),
            "--theme: 'Light' is not a theme; give dark or light; the window opens in the dark theme\n");
}

TEST(AppCreate, OpeningACapabilityComputesIt) {
  Gui gui;
  app::StartOptions options;
  options.open = "transport_braking_distance";  // the key alone names it as well
  options.theme = "light";
  auto a = app::create_app(options);
  // The frames below need a built atlas, so this comes after create_app and before the first of
  // them.
  rebuild_fonts();
  a->repaint = &no_repaint;
  const app::CapabilityPage* page = app::capability_page(a->page);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "transport_braking_distance");
  // Answers are taken in during a frame and none has run yet, so the page must still be busy
  // however quick the worker was.
  EXPECT_TRUE(page->busy);
  EXPECT_EQ(a->request_counter, 1u);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Each round gives the worker a moment and then runs a frame, because only update() moves the
  // answer from the channel to the page.
  while (page->busy && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    run(gui, *a);
  }
  ASSERT_TRUE(page->result.has_value());
  EXPECT_TRUE(page->result->solved) << page->result->message;
  // This run starts from the form that create_app filled in, hence a real figure. at() throws when
  // there are no rows, which fails the test cleanly.
  EXPECT_EQ(page->result->rows.at(0).full_value, "113.471314452");
  rebuild_fonts();
}

TEST(AppCreate, TheAppDrawsItsFirstFrames) {
  Gui gui;
  auto a = app::create_app(app::StartOptions{});
  a->repaint = &no_repaint;
  rebuild_fonts();
  run(gui, *a, 3);
  // ImGui finds a window by name only once it has been begun, so a null here means the panel was
  // not drawn.
  EXPECT_NE(ImGui::FindWindowByName("##top-bar"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("##side-panel"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("##central"), nullptr);
}

// ---- step 1: results ----

TEST(AppUpdate, NoMessageChangesNothing) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  // The page is made to look as if request 3 were under way; a frame without a message must leave
  // it waiting.
  a->request_counter = 3;
  app::capability_page(a->page)->busy = true;
  run(gui, *a);
  const app::CapabilityPage* p = app::capability_page(a->page);
  EXPECT_TRUE(p->busy);
  EXPECT_FALSE(p->result.has_value());
  EXPECT_FALSE(p->result_request.has_value());
  EXPECT_TRUE(p->figures.empty());
}

TEST(AppUpdate, CurrentComputedReplacesResultAndFigures) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  // A message is current when its id equals this counter, so 4 here goes with computed(4) below.
  a->request_counter = 4;
  app::CapabilityPage* p = app::capability_page(a->page);
  p->busy = true;
  // Set to the opposite of what the message says, so that the change can be seen.
  p->figures_dark = true;
  a->result_sender.send(computed(4, "OUT_OF_SCOPE", figures("f", 2), false));
  run(gui, *a);
  // any outcome clears busy
  EXPECT_FALSE(p->busy);
  ASSERT_TRUE(p->result.has_value());
  EXPECT_EQ(p->result->outcome, "OUT_OF_SCOPE");
  // The page keeps the request the result was computed from, next to the result.
  EXPECT_EQ(p->result_request, "{\"key\":\"k\",\"id\":4}");
  ASSERT_EQ(p->figures.size(), 2u);
  EXPECT_NE(p->figures[0].texture, nullptr);
  // The texture name is "fig-" and the figure's slug.
  EXPECT_EQ(p->figures[1].texture->name(), "fig-f1");
  EXPECT_FALSE(p->figures_dark);
}

TEST(AppUpdate, OlderRequestsAreDiscarded) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  a->request_counter = 2;
  app::CapabilityPage* p = app::capability_page(a->page);
  p->busy = true;
  // Both messages answer request 1 while the counter stands at 2, so neither kind may touch the
  // page.
  a->result_sender.send(computed(1, "SOLVED", figures("old")));
  a->result_sender.send(app::Rerendered{figures("old"), 1, false});
  run(gui, *a);
  EXPECT_TRUE(p->busy);  // busy until the newest result arrives
  EXPECT_FALSE(p->result.has_value());
  EXPECT_TRUE(p->figures.empty());
  EXPECT_FALSE(a->result_receiver.try_receive().has_value());  // taken all the same
  a->result_sender.send(computed(2, "SOLVED"));
  run(gui, *a);
  EXPECT_FALSE(p->busy);
  EXPECT_EQ(p->result->outcome, "SOLVED");
}

TEST(AppUpdate, MessagesForAPageThatIsNotShownAreDiscarded) {
  Gui gui;
  for (int which = 0; which < 2; ++which) {
    auto a = new_app();
    if (which == 0) {
      a->page = app::Home{};
    } else {
      a->page = app::ModelPage{"transportation"};
    }
    a->request_counter = 1;
    // This local handle makes the image's use count tell whether the discarded message let go of
    // it.
    auto img = image();
    app::Computed c = computed(1, "SOLVED");
    c.figures.push_back({"s", "t", "c", "<svg/>", img});
    a->result_sender.send(std::move(c));
    // The log is shared by the tests, so it is emptied just before the frame under test.
    apptest::texture_log().clear();
    run(gui, *a);
    EXPECT_FALSE(a->result_receiver.try_receive().has_value());
    EXPECT_TRUE(apptest::texture_log().empty());  // no texture made
    EXPECT_EQ(img.use_count(), 1);                // the image was released
  }
}

TEST(AppUpdate, RerenderedReplacesOnlyTheFigures) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  a->request_counter = 6;
  app::CapabilityPage* p = app::capability_page(a->page);
  // The first frame puts a result and a dark figure on the page, so there is something to keep and
  // something to replace.
  a->result_sender.send(computed(6, "SOLVED", figures("dark"), true));
  run(gui, *a);
  p->busy = true;  // a computation started meanwhile keeps the page busy
  // Emptied after the first upload, so that the log holds the exchange of the two textures and
  // nothing else.
  apptest::texture_log().clear();
  a->result_sender.send(app::Rerendered{figures("light"), 6, false});
  run(gui, *a);
  EXPECT_TRUE(p->busy);
  EXPECT_EQ(p->result->outcome, "SOLVED");
  EXPECT_EQ(p->result_request, "{\"key\":\"k\",\"id\":6}");
  ASSERT_EQ(p->figures.size(), 1u);
  EXPECT_EQ(p->figures[0].figure.slug, "light0");
  EXPECT_FALSE(p->figures_dark);
  // the new texture exists before the one it replaces is released
  ASSERT_EQ(apptest::texture_log().size(), 2u);
  // '+' stands for a texture made and '-' for one released.
  EXPECT_EQ(apptest::texture_log()[0][0], '+');
  EXPECT_EQ(apptest::texture_log()[1][0], '-');
}

TEST(AppUpdate, SeveralMessagesOfOneRequestApplyInOrder) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  a->request_counter = 9;
  app::CapabilityPage* p = app::capability_page(a->page);
  p->busy = true;
  // Both messages are current and wait for the same frame. Applied the other way round, the page
  // would end with the one rerendered figure and the light theme.
  a->result_sender.send(app::Rerendered{figures("rerendered"), 9, false});
  a->result_sender.send(computed(9, "SOLVED", figures("computed", 3), true));
  run(gui, *a);
  EXPECT_FALSE(p->busy);
  ASSERT_EQ(p->figures.size(), 3u);
  EXPECT_EQ(p->figures[0].figure.slug, "computed0");
  EXPECT_TRUE(p->figures_dark);
}

TEST(AppUpdate, AFigureWithoutImageGetsNoTexture) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  a->request_counter = 1;
  auto figs = figures("f", 2);
  // The figure stays in the list, so the shown figures keep the order and number of those sent;
  // only its texture is null.
  figs[1].image = nullptr;
  a->result_sender.send(computed(1, "SOLVED", std::move(figs)));
  run(gui, *a);
  const app::CapabilityPage* p = app::capability_page(a->page);
  ASSERT_EQ(p->figures.size(), 2u);
  EXPECT_NE(p->figures[0].texture, nullptr);
  EXPECT_EQ(p->figures[1].texture, nullptr);
}

// ---- step 3: keys ----

ImGuiID search_field_id() {
  ImGuiWindow* w = ImGui::FindWindowByName("##side-panel");
  // The id depends on the window as well as the label, so it is asked of the side panel itself.
  // Before the first frame there is no panel and this gives 0, which is also ImGui's id for
  // "nothing active"; the tests therefore run a frame before they compare.
  return w ? w->GetID("##search") : 0;
}

// Presses `key` (with Ctrl when asked) for one frame, then releases it.
void press(Gui& gui, app::AppState& a, int key, bool ctrl, bool* key_seen_after = nullptr) {
  gui.ctrl(ctrl);
  gui.key(key, true);
  gui.frame([&] {
    a.update();
    // Asked after update() in the same frame, so it tells whether the app took the press out of
    // the input or left it there.
    if (key_seen_after) *key_seen_after = ImGui::IsKeyPressed(key, true);
  });
  // The release gets a frame of its own, so that the next press of the same key counts as a new
  // one and not as a held key.
  gui.key(key, false);
  gui.ctrl(false);
  run(gui, a);
}

TEST(AppKeys, CtrlKFocusesTheSearchBoxAndIsTakenOutOfTheInput) {
  Gui gui;
  auto a = new_app();
  // The side panel must have been drawn for its search field to have an id.
  run(gui, *a, 2);
  EXPECT_NE(GImGui->ActiveId, search_field_id());
  bool seen = true;
  press(gui, *a, GLFW_KEY_K, true, &seen);
  EXPECT_FALSE(seen);
  EXPECT_FALSE(a->focus_search);  // the search box took the request
  // Focus asked for in one frame reaches the field in a later one, hence the extra frames before
  // the check.
  run(gui, *a, 2);
  EXPECT_EQ(GImGui->ActiveId, search_field_id());
  // The shortcut must not leave a letter in the field it focuses.
  EXPECT_TRUE(a->search_text.empty());
  // without Ctrl, K is no shortcut (and typed text comes as characters)
  auto b = new_app();
  // A second app in the same context: the key is seen after update(), so the app left it alone.
  press(gui, *b, GLFW_KEY_K, false, &seen);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(b->focus_search);
}

TEST(AppKeys, CtrlKCountsWithShiftAndAlt) {
  Gui gui;
  auto a = new_app();
  run(gui, *a);
  // Set directly on the input state, since press() handles only Ctrl; they are cleared again
  // before the frames that follow.
  gui.io().KeyShift = true;
  gui.io().KeyAlt = true;
  bool seen = true;
  press(gui, *a, GLFW_KEY_K, true, &seen);
  gui.io().KeyShift = false;
  gui.io().KeyAlt = false;
  EXPECT_FALSE(seen);
  run(gui, *a, 2);
  EXPECT_EQ(GImGui->ActiveId, search_field_id());
}

TEST(AppKeys, CtrlEnterComputesOnlyOnACapabilityPage) {
  Gui gui;
  auto a = new_app();
  run(gui, *a);
  // On the home page there is nothing to compute, so the counter must not move.
  press(gui, *a, GLFW_KEY_ENTER, true);
  EXPECT_EQ(a->request_counter, 0u);
  a->page = capability("transport_braking_distance");
  bool seen = true;
  press(gui, *a, GLFW_KEY_ENTER, true, &seen);
  EXPECT_EQ(a->request_counter, 1u);
  // Unlike a plain Enter, the combination is taken out of the input.
  EXPECT_FALSE(seen);
  // The Enter of the number pad is a key code of its own and must work as well.
  press(gui, *a, GLFW_KEY_KP_ENTER, true);
  EXPECT_EQ(a->request_counter, 2u);
}

// With the search field focused, Ctrl+Enter computes and the field never
// sees the Enter, so it keeps the focus; a plain Enter is the field's own:
// nothing is computed and the field gives up the focus.
TEST(AppKeys, EnterWhileATextFieldHasTheFocus) {
  struct Case {
    bool ctrl;
    uint64_t requests;
    bool keeps_focus;
  };
  // Each case gets a new Gui, so the focus left by the first cannot help the second.
  for (const Case& c : {Case{true, 1u, true}, Case{false, 0u, false}}) {
    SCOPED_TRACE(c.ctrl ? "Ctrl+Enter" : "Enter");
    Gui gui;
    auto a = new_app();
    a->page = capability("transport_braking_distance");
    run(gui, *a);
    // Ctrl+K puts the focus into the search field, as a user would.
    press(gui, *a, GLFW_KEY_K, true);
    run(gui, *a, 2);
    ASSERT_EQ(GImGui->ActiveId, search_field_id());
    press(gui, *a, GLFW_KEY_ENTER, c.ctrl);
    EXPECT_EQ(a->request_counter, c.requests);
    // The field keeps the focus exactly when it did not see the Enter.
    EXPECT_EQ(GImGui->ActiveId == search_field_id(), c.keeps_focus);
  }
}

TEST(AppKeys, EnterComputesOnACapabilityPageWithoutFocus) {
  Gui gui;
  auto a = new_app();
  run(gui, *a);
  press(gui, *a, GLFW_KEY_ENTER, false);
  EXPECT_EQ(a->request_counter, 0u);  // home page
  a->page = capability("transport_braking_distance");
  const app::CapabilityPage* p = app::capability_page(a->page);
  // Neither may be set beforehand, or the last check would hold without any computation.
  ASSERT_FALSE(p->busy || p->result.has_value());
  bool seen = false;
  press(gui, *a, GLFW_KEY_ENTER, false, &seen);
  EXPECT_EQ(a->request_counter, 1u);
  EXPECT_TRUE(seen);  // plain Enter stays in the input
  // The computation belongs to the page shown: it waits for it, or already
  // shows its answer when the compute thread was quicker than the frame.
  EXPECT_TRUE(p->busy || p->result.has_value());
}

TEST(AppKeys, HeldEnterComputesOnEveryRepeatedPress) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  run(gui, *a);
  // 20 frames of 0.05 s make one second, long enough for ImGui's key repeat to begin and fire
  // several times.
  gui.io().DeltaTime = 0.05f;
  gui.key(GLFW_KEY_ENTER, true);
  int presses = 0;
  for (int i = 0; i < 20; ++i) {
    gui.frame([&] {
      // Counted before update(), so the count cannot be changed by what the app does with the
      // press.
      presses += ImGui::IsKeyPressed(GLFW_KEY_ENTER, true) ? 1 : 0;
      a->update();
    });
  }
  gui.key(GLFW_KEY_ENTER, false);
  // More than the first press alone, which shows that repeats did occur.
  EXPECT_GT(presses, 2);
  // One request for each press, also while the page is still busy with earlier ones.
  EXPECT_EQ(a->request_counter, static_cast<uint64_t>(presses));
}

TEST(AppKeys, ATakenPressIsGoneForTheFrameButTheKeyRepeatsOn) {
  Gui gui;
  gui.io().DeltaTime = 0.05f;
  gui.key(GLFW_KEY_K, true);
  int taken = 0, seen_after = 0;
  for (int i = 0; i < 20; ++i) {
    gui.frame([&] {
      bool pressed = ImGui::IsKeyPressed(GLFW_KEY_K, true);
      // The return value says whether there was a press to take: true in the frames where ImGui
      // reports one, false in those between.
      EXPECT_EQ(app::take_key_presses(GLFW_KEY_K), pressed);
      taken += pressed ? 1 : 0;
      seen_after += ImGui::IsKeyPressed(GLFW_KEY_K, true) ? 1 : 0;
      // Taking the press must leave the key held; if it looked released, the repeats would stop.
      EXPECT_TRUE(ImGui::IsKeyDown(GLFW_KEY_K));
    });
  }
  EXPECT_GT(taken, 2);
  EXPECT_EQ(seen_after, 0);
  // Key codes outside ImGui's table answer false on either side of the range.
  EXPECT_FALSE(app::take_key_presses(-1));
  EXPECT_FALSE(app::take_key_presses(100000));
}

TEST(AppKeys, StartedComputationsAnswerThroughTheChannel) {
  Gui gui;
  auto a = new_app();
  a->page = capability("transport_braking_distance");
  run(gui, *a);
  press(gui, *a, GLFW_KEY_ENTER, true);
  // A second start while the first may still run. The page waits for request 2, whichever of the
  // two answers first.
  press(gui, *a, GLFW_KEY_ENTER, true);
  ASSERT_EQ(a->request_counter, 2u);
  const app::CapabilityPage* p = app::capability_page(a->page);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (p->busy && std::chrono::steady_clock::now() < deadline) {
    run(gui, *a);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(p->busy);
  ASSERT_TRUE(p->result.has_value());
  // The form holds no inputs, so an unsolved answer is the expected one, and it ends the waiting
  // like any other.
  EXPECT_FALSE(p->result->solved);
}

// ---- step 4: panels ----

TEST(AppPanels, TopBarSidePanelAndCentralPanelTileTheWindow) {
  Gui gui;
  auto a = new_app();
  // A few frames let sizes that depend on the frame before settle.
  run(gui, *a, 3);
  ImGuiWindow* top = ImGui::FindWindowByName("##top-bar");
  ImGuiWindow* side = ImGui::FindWindowByName("##side-panel");
  ImGuiWindow* central = ImGui::FindWindowByName("##central");
  ASSERT_TRUE(top && side && central);
  // The top bar's height comes from its content, so the other panels are measured against it and
  // not against a fixed number.
  float h = a->panels.top_bar_height;
  EXPECT_GE(h, 20.0f);
  EXPECT_FLOAT_EQ(top->Pos.x, 0.0f);
  EXPECT_FLOAT_EQ(top->Pos.y, 0.0f);
  EXPECT_FLOAT_EQ(top->Size.x, 1320.0f);
  EXPECT_FLOAT_EQ(top->Size.y, h);
  EXPECT_FLOAT_EQ(side->Pos.y, h);
  EXPECT_FLOAT_EQ(side->Size.x, 330.0f);
  EXPECT_FLOAT_EQ(side->Size.y, 860.0f - h);
  EXPECT_FLOAT_EQ(central->Pos.x, 330.0f);
  EXPECT_FLOAT_EQ(central->Pos.y, h);
  // The window is 1320 wide and the side panel takes 330, which leaves 990.
  EXPECT_FLOAT_EQ(central->Size.x, 990.0f);
  EXPECT_FLOAT_EQ(central->Size.y, 860.0f - h);
  // the margins of each panel
  EXPECT_FLOAT_EQ(top->WindowPadding.x, 14.0f);
  EXPECT_FLOAT_EQ(top->WindowPadding.y, 9.0f);
  EXPECT_FLOAT_EQ(side->WindowPadding.x, 12.0f);
  EXPECT_FLOAT_EQ(central->WindowPadding.x, 20.0f);
  EXPECT_FLOAT_EQ(central->WindowPadding.y, 14.0f);
  // the top bar is as high as its content plus its margins
  EXPECT_FLOAT_EQ(h, top->DC.CursorMaxPos.y - top->Pos.y + 9.0f);
}

TEST(AppPanels, SidePanelWidthLimits) {
  struct Case {
    float wanted, window, width;
  };
  // The wanted width is held between 250 and 560, and then the window has the last word, even
  // below 250: 330 in a window of 200 gives 200.
  const Case cases[] = {
      {330, 1320, 330}, {100, 1320, 250}, {250, 1320, 250}, {560, 1320, 560},
      {900, 1320, 560}, {400, 300, 300},  {330, 200, 200},   {330, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(app::clamp_side_panel_width(c.wanted, c.window), c.width) << c.wanted << " in " << c.window;
  }
}

TEST(AppPanels, DraggingTheEdgeResizesTheSidePanelWithinItsLimits) {
  Gui gui;
  auto a = new_app();
  run(gui, *a, 2);
  ImGuiIO& io = gui.io();
  // Below the top bar, where the pointer meets only the edge between the side panel and the page.
  const float y = 500.0f;
  // The panel starts 330 wide, so its edge lies at x = 330. One frame of hovering comes before the
  // button goes down, as ImGui grabs only what is already hovered.
  io.MousePos = ImVec2(330.0f, y);
  run(gui, *a);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeEW);
  io.MouseDown[0] = true;
  run(gui, *a);
  struct Step {
    float x, width;
  };
  // The width follows the pointer and stops at 560 and 250. The last step returns from beyond the
  // lower limit and must give 300 at once, so no overshoot is carried along.
  const Step steps[] = {{400.0f, 400.0f}, {1000.0f, 560.0f}, {100.0f, 250.0f}, {300.0f, 300.0f}};
  for (const Step& s : steps) {
    io.MousePos = ImVec2(s.x, y);
    run(gui, *a, 2);
    EXPECT_FLOAT_EQ(a->panels.side_panel_width, s.width) << s.x;
    EXPECT_FLOAT_EQ(ImGui::FindWindowByName("##side-panel")->Size.x, s.width) << s.x;
  }
  io.MouseDown[0] = false;
  // The pointer moves on after the release, and the width must not follow it any more.
  io.MousePos = ImVec2(800.0f, y);
  run(gui, *a, 2);
  EXPECT_FLOAT_EQ(a->panels.side_panel_width, 300.0f);  // kept from frame to frame
}

TEST(AppPanels, SidePanelNeverExceedsANarrowWindow) {
  // Narrower than the panel's own minimum of 250, so the panel fills the window.
  Gui gui(240.0f, 600.0f);
  auto a = new_app();
  run(gui, *a, 2);
  EXPECT_FLOAT_EQ(ImGui::FindWindowByName("##side-panel")->Size.x, 240.0f);
}

TEST(AppPanels, PageColumn) {
  struct Case {
    float available, width, indent;
  };
  // The column is the available width less 14, at most 1180 and centred: 800 gives 786 with 7 on
  // each side, 1500 gives 1180 with 160. For 1195.1, half the rest is about 7.55 and 7.5625 is
  // expected, so the indent is rounded to a fine binary fraction.
  const Case cases[] = {
      {800, 786, 7}, {1194, 1180, 7}, {1500, 1180, 160}, {14, 0, 7}, {1195, 1180, 7.5f}, {1195.1f, 1180, 7.5625f},
  };
  for (const Case& c : cases) {
    app::PageColumn col = app::page_column(c.available);
    EXPECT_FLOAT_EQ(col.width, c.width) << c.available;
    EXPECT_FLOAT_EQ(col.indent, c.indent) << c.available;
  }
}

TEST(AppPanels, ScrollToTopIsTakenOnce) {
  Gui gui;
  auto a = new_app();
  a->scroll_to_top = true;
  run(gui, *a);
  // The request is used up by one frame; left standing, it would hold the page at the top.
  EXPECT_FALSE(a->scroll_to_top);
}

// ---- step 5: the About window ----

TEST(AppAbout, OpensCentredAndClosesWithItsCloseButton) {
  Gui gui;
  auto a = new_app();
  run(gui, *a, 2);
  // The window does not exist in ImGui until it is first opened. The "###" makes its id depend on
  // "about" alone, whatever title is shown.
  EXPECT_EQ(ImGui::FindWindowByName("###about"), nullptr);
  a->about_open = true;
  // The height follows the content and is known only after a first frame, so the centring needs a
  // few to settle.
  run(gui, *a, 3);
  ImGuiWindow* about = ImGui::FindWindowByName("###about");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->Active);
  EXPECT_FLOAT_EQ(about->Size.x, 420.0f);
  // The middle of a window of 1320 by 860 is 660, 430; one pixel is allowed for rounding.
  EXPECT_NEAR(about->Pos.x + about->Size.x / 2.0f, 660.0f, 1.0f);
  EXPECT_NEAR(about->Pos.y + about->Size.y / 2.0f, 430.0f, 1.0f);
  EXPECT_TRUE(a->about_open);

  // the close button sits at the right end of the title bar
  ImRect title = about->TitleBarRect();
  // The title bar is as high as the font plus the padding above and below, so this gives back the
  // font size, which is also the side of the close button.
  float font = about->TitleBarHeight() - 2.0f * ImGui::GetStyle().FramePadding.y;
  ImGuiIO& io = gui.io();
  io.MousePos = ImVec2(title.Max.x - font / 2.0f, title.Min.y + ImGui::GetStyle().FramePadding.y + font / 2.0f);
  // Hover, press and release each get a frame, since an ImGui button acts on the release.
  run(gui, *a);
  io.MouseDown[0] = true;
  run(gui, *a);
  io.MouseDown[0] = false;
  run(gui, *a);
  EXPECT_FALSE(a->about_open);
  run(gui, *a, 2);
  // ImGui keeps a window it has once made, so a closed one is found but not active.
  EXPECT_FALSE(ImGui::FindWindowByName("###about")->Active);
  EXPECT_FALSE(a->about_open);  // it stays closed
}

}  // namespace
