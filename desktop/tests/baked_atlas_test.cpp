// The home page's atlas baked when the program is built: restored, it is the
// atlas the program's font code builds, glyph for glyph and pixel for pixel,
// and bytes of any other layout are refused whole.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <string_view>

#include "app/baked_atlas.h"
#include "app/theme.h"

namespace {

template <class T>
bool same_items(const ImVector<T>& a, const ImVector<T>& b) {
  return a.Size == b.Size && (a.Size == 0 || std::memcmp(a.Data, b.Data, sizeof(T) * a.Size) == 0);
}

void expect_same_fonts(const ImFontAtlas& built, const ImFontAtlas& restored) {
  ASSERT_EQ(built.Fonts.Size, restored.Fonts.Size);
  for (int i = 0; i < built.Fonts.Size; ++i) {
    const ImFont& a = *built.Fonts[i];
    const ImFont& b = *restored.Fonts[i];
    SCOPED_TRACE(a.ConfigData->Name);
    EXPECT_STREQ(a.ConfigData->Name, b.ConfigData->Name);
    EXPECT_EQ(a.ConfigDataCount, b.ConfigDataCount);
    EXPECT_EQ(b.ContainerAtlas, &restored);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.Ascent, b.Ascent);
    EXPECT_EQ(a.Descent, b.Descent);
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_EQ(a.MetricsTotalSurface, b.MetricsTotalSurface);
    EXPECT_EQ(a.FallbackChar, b.FallbackChar);
    EXPECT_EQ(a.EllipsisChar, b.EllipsisChar);
    EXPECT_EQ(a.DotChar, b.DotChar);
    EXPECT_EQ(a.FallbackAdvanceX, b.FallbackAdvanceX);
    ASSERT_NE(b.FallbackGlyph, nullptr);
    EXPECT_EQ(a.FallbackGlyph->Codepoint, b.FallbackGlyph->Codepoint);
    EXPECT_TRUE(same_items(a.Glyphs, b.Glyphs));
    EXPECT_TRUE(same_items(a.IndexAdvanceX, b.IndexAdvanceX));
    EXPECT_TRUE(same_items(a.IndexLookup, b.IndexLookup));
    EXPECT_EQ(std::memcmp(a.Used4kPagesMap, b.Used4kPagesMap, sizeof a.Used4kPagesMap), 0);
  }
}

TEST(BakedAtlas, IsTheHomePageAtlasAsBuilt) {
  ImFontAtlas built;
  app::build_fonts(built, app::FontSet::HomePage);
  ImFontAtlas restored;
  ASSERT_TRUE(app::restore_home_page_atlas(restored, app::baked_home_page_atlas()));
  EXPECT_TRUE(restored.IsBuilt());
  ASSERT_EQ(built.TexWidth, restored.TexWidth);
  ASSERT_EQ(built.TexHeight, restored.TexHeight);
  ASSERT_NE(restored.TexPixelsAlpha8, nullptr);
  EXPECT_EQ(std::memcmp(built.TexPixelsAlpha8, restored.TexPixelsAlpha8,
                        static_cast<size_t>(built.TexWidth) * static_cast<size_t>(built.TexHeight)),
            0);
  EXPECT_EQ(built.TexUvScale.x, restored.TexUvScale.x);
  EXPECT_EQ(built.TexUvScale.y, restored.TexUvScale.y);
  EXPECT_EQ(built.TexUvWhitePixel.x, restored.TexUvWhitePixel.x);
  EXPECT_EQ(built.TexUvWhitePixel.y, restored.TexUvWhitePixel.y);
  EXPECT_EQ(std::memcmp(built.TexUvLines, restored.TexUvLines, sizeof built.TexUvLines), 0);
  EXPECT_TRUE(same_items(built.CustomRects, restored.CustomRects));
  expect_same_fonts(built, restored);
  // What the toolkit would build again from the restored atlas's sources is
  // what was baked: the bake is of the fonts the program asks for now.
  EXPECT_TRUE(app::bake_atlas(restored) == app::bake_atlas(built));
  EXPECT_TRUE(app::bake_atlas(built) == app::baked_home_page_atlas());
}

// Bytes of another layout, of other fonts, cut short or run long: refused,
// the atlas left empty, nothing read past the end.
TEST(BakedAtlas, RefusesBytesOfAnotherLayout) {
  const std::string baked(app::baked_home_page_atlas());
  ImFontAtlas whole;
  app::build_fonts(whole, app::FontSet::All);
  std::string other_tag = baked;
  other_tag[0] = 'O';
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing", ""},
      {"another layout's tag", other_tag},
      {"the tag alone", baked.substr(0, baked.find('\n') + 1)},
      {"cut short by a byte", baked.substr(0, baked.size() - 1)},
      {"cut in the glyphs", baked.substr(0, baked.size() / 4)},
      {"a byte too many", baked + '\0'},
      {"the whole set's fonts", app::bake_atlas(whole)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImFontAtlas atlas;
    EXPECT_FALSE(app::restore_home_page_atlas(atlas, c.bytes));
    EXPECT_EQ(atlas.Fonts.Size, 0);
    EXPECT_FALSE(atlas.IsBuilt());
  }
}

}  // namespace
