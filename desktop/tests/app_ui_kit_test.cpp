// The application's own widgets: cards sized to their content, columns,
// wrapped rows, links, text at any size of a family.
#include <gtest/gtest.h>

#include <string>

#include "app/palette.h"
#include "app/ui_kit.h"
#include "app_test_harness.h"

namespace {

using apptest::Gui;

// Runs `body` inside a plain 600 x 800 window at the origin.
template <typename F>
void in_window(Gui& gui, F&& body) {
  gui.frame([&] {
    // ImGui applies the position and size to the next Begin, so both calls have to come before it.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 800));
    // Begin reads the padding, so the pop right after it still leaves this window's content
    // starting at (10, 10) and 600 - 2 * 10 = 580 wide. The expected coordinates in the tests rest
    // on these numbers, and widgets drawn by `body` see the default padding again.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
    // Without decoration there is no title bar to push the content down and no scrollbar to narrow
    // it.
    ImGui::Begin("##kit", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    body();
    ImGui::End();
  });
}

TEST(AppUiKit, CardIsAsWideAsTheColumnAndAsHighAsItsContent) {
  Gui gui;
  ImVec2 card_min, card_max, inner_min, inner_max;
  float inner_avail = 0;
  // Each pass overwrites the rectangles, so the checks see the second frame only.
  for (int i = 0; i < 2; ++i) {
    in_window(gui, [&] {
      {
        app::Card card(app::page_card(app::palette(true)));
        inner_avail = ImGui::GetContentRegionAvail().x;
        ImGui::Dummy(ImVec2(100, 40));
        inner_min = ImGui::GetItemRectMin();
        ImGui::Dummy(ImVec2(50, 20));
        inner_max = ImGui::GetItemRectMax();
      }
      // The inner block has ended the card by now, so the last item is expected to be the card;
      // inside the block the same calls return a dummy's rectangle.
      card_min = ImGui::GetItemRectMin();
      card_max = ImGui::GetItemRectMax();
    });
  }
  EXPECT_FLOAT_EQ(card_min.x, 10.0f);
  EXPECT_FLOAT_EQ(card_min.y, 10.0f);
  EXPECT_FLOAT_EQ(card_max.x, 590.0f);  // the window's content width
  EXPECT_FLOAT_EQ(inner_min.x, 26.0f);  // margin 16
  EXPECT_FLOAT_EQ(inner_min.y, 26.0f);
  EXPECT_FLOAT_EQ(inner_avail, 580.0f - 32.0f);
  // One margin below the last dummy: item spacing after the last item must not add to the height.
  EXPECT_FLOAT_EQ(card_max.y, inner_max.y + 16.0f);
  EXPECT_FLOAT_EQ(inner_max.y - inner_min.y, 40.0f + ImGui::GetStyle().ItemSpacing.y + 20.0f);
}

TEST(AppUiKit, FittedCardFollowsItsContentWidth) {
  Gui gui;
  ImVec2 max;
  // A single frame is drawn, so the fitted width has to be right the first time: 10 + 8 + 120 + 8
  // = 146.
  in_window(gui, [&] {
    app::CardStyle style = app::page_card(app::palette(false));
    style.fit_width = true;
    style.margin_x = 8;
    style.margin_y = 5;
    {
      app::Card card(style);
      ImGui::Dummy(ImVec2(120, 10));
    }
    max = ImGui::GetItemRectMax();
  });
  EXPECT_FLOAT_EQ(max.x, 10.0f + 8.0f + 120.0f + 8.0f);
  EXPECT_FLOAT_EQ(max.y, 10.0f + 5.0f + 10.0f + 5.0f);
}

TEST(AppUiKit, TextWrapsAtTheColumnEdge) {
  Gui gui;
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "word ";
  float right = 0, height_narrow = 0, height_wide = 0;
  in_window(gui, [&] {
    {
      // The column lasts until the block closes, so the second label wraps at the window's full
      // 580 instead of 200.
      app::ScopedColumn column(ImGui::GetCursorScreenPos().x, 200.0f);
      app::label(long_text, app::palette(true).text);
      right = ImGui::GetItemRectMax().x;
      height_narrow = ImGui::GetItemRectSize().y;
    }
    app::label(long_text, app::palette(true).text);
    height_wide = ImGui::GetItemRectSize().y;
  });
  EXPECT_LE(right, 10.0f + 200.0f);
  // 580 / 200 is 2.9, so a factor of two leaves room for lines that break early at whole words.
  EXPECT_GT(height_narrow, 2.0f * height_wide);
}

TEST(AppUiKit, WrappedRowStartsANewLineWhenTheNextItemDoesNotFit) {
  Gui gui;
  std::vector<ImVec2> pos;
  in_window(gui, [&] {
    app::WrappedRow row;
    for (int i = 0; i < 5; ++i) {
      // The width is given before the item is drawn, while the row can still choose between this
      // line and the next.
      row.item(200.0f);
      ImGui::Dummy(ImVec2(200.0f, 20.0f));
      pos.push_back(ImGui::GetItemRectMin());
    }
  });
  // 580 wide: two items of 200 and their spacing fit, a third does not
  ASSERT_EQ(pos.size(), 5u);
  EXPECT_FLOAT_EQ(pos[0].y, pos[1].y);
  EXPECT_GT(pos[2].y, pos[1].y);
  EXPECT_FLOAT_EQ(pos[2].x, 10.0f);
  EXPECT_FLOAT_EQ(pos[3].y, pos[2].y);
  EXPECT_GT(pos[4].y, pos[3].y);
}

TEST(AppUiKit, LinkReportsAClick) {
  Gui gui;
  bool clicked = false;
  ImVec2 centre;
  auto draw = [&] {
    in_window(gui, [&] {
      // The link stands left of `||` so that it is drawn even after a click; the other order would
      // skip it and `centre` would measure another item.
      clicked = app::link("Overview", app::palette(true).accent) || clicked;
      ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      centre = ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2);
    });
  };
  // This frame only finds where the link lies; the mouse can be aimed at it from the next one.
  draw();
  EXPECT_FALSE(clicked);
  gui.io().MousePos = centre;
  draw();
  EXPECT_FALSE(clicked);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  gui.io().MouseDown[0] = true;
  draw();
  // The press alone counts: the button is still down in this frame.
  EXPECT_TRUE(clicked);
  gui.io().MouseDown[0] = false;
}

TEST(AppUiKit, TextAtAnySizeOfAFamily) {
  Gui gui;
  float h13_2 = 0, h22 = 0, after = 0;
  in_window(gui, [&] {
    {
      app::ScopedFont f(app::FontFamily::Proportional, 13.2f);
      h13_2 = ImGui::GetFontSize();
    }
    {
      app::ScopedFont f(app::TextStyle::Heading);
      h22 = ImGui::GetFontSize();
      EXPECT_EQ(ImGui::GetFont(), app::font(app::TextStyle::Heading));
    }
    // Both font scopes have closed, so this reads the restored base size.
    after = ImGui::GetFontSize();
  });
  EXPECT_FLOAT_EQ(h13_2, 13.2f);
  EXPECT_FLOAT_EQ(h22, 22.0f);
  EXPECT_FLOAT_EQ(after, 14.5f);
}

TEST(AppUiKit, SpinnerTakesItsSize) {
  Gui gui;
  ImVec2 size;
  in_window(gui, [&] {
    app::spinner(18.0f, app::palette(true).accent);
    size = ImGui::GetItemRectSize();
  });
  EXPECT_FLOAT_EQ(size.x, 18.0f);
  EXPECT_FLOAT_EQ(size.y, 18.0f);
}

}  // namespace
