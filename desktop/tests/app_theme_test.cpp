// The window's palettes, visuals, colour conversions, text styles and fonts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#include <string>

#include "app/embedded_fonts.h"
#include "app/palette.h"
#include "app/theme.h"
#include "app_test_harness.h"

namespace {

using app::FontFamily;
using app::Rgba;

Rgba hex(uint32_t rgb) { return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Relative luminance of an opaque colour, channels taken as linear: enough
// to order colours from dark to light.
double lightness(Rgba c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// The palette's own roles, seen from what each colour is for rather than
// from its digits: opaque, secondary text between the text and the page,
// a green heading for a solved result and a red one for any other.
TEST(AppPalette, EveryColourServesItsRole) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const app::Palette& p = app::palette(dark);
    for (Rgba c : {p.background, p.panel, p.card, p.border, p.text, p.muted, p.accent, p.good, p.bad, p.inset})
      EXPECT_EQ(c.a, 255) << str(c);
    const double page = lightness(p.background), text = lightness(p.text), muted = lightness(p.muted);
    EXPECT_EQ(dark, text > page);
    EXPECT_LT(std::min(page, text), muted);
    EXPECT_GT(std::max(page, text), muted);
    EXPECT_GT(p.good.g, std::max(p.good.r, p.good.b)) << str(p.good);
    EXPECT_GT(p.bad.r, std::max(p.bad.g, p.bad.b)) << str(p.bad);
  }
}

// The theme's visuals and the pages' palette are two tables that name the
// same colours for several roles; each must find its colour in the other.
TEST(AppPalette, TheVisualsShareThePalettesColours) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const app::Palette& p = app::palette(dark);
    const app::Visuals& v = app::visuals(dark);
    EXPECT_EQ(v.panel_fill, p.background);
    EXPECT_EQ(v.window_fill, p.card);
    EXPECT_EQ(v.faint_bg_color, p.panel);
    EXPECT_EQ(v.extreme_bg_color, p.inset);
    EXPECT_EQ(v.hyperlink_color, p.accent);
    EXPECT_EQ(v.selection_stroke, (app::Stroke{1.0f, p.accent}));
    for (const app::WidgetVisuals* w : {&v.noninteractive, &v.inactive}) {
      EXPECT_EQ(w->bg_stroke, (app::Stroke{1.0f, p.border}));
      EXPECT_EQ(w->fg_stroke, (app::Stroke{1.0f, p.text}));
    }
  }
  // The accent the theme's text gives in numbers, beside the palette's hex.
  EXPECT_EQ(app::palette(false).accent, (Rgba{184, 36, 90, 255}));
  EXPECT_EQ(app::palette(true).accent, (Rgba{255, 92, 147, 255}));
}

TEST(AppColour, PremultipliedBecomesStraightAlpha) {
  struct Case {
    Rgba in, out;
  };
  const Case cases[] = {
      // the selection fills: the accents scaled by 0.25 and 0.45
      {{56, 12, 28, 64}, {223, 48, 112, 64}},
      {{115, 41, 66, 115}, {255, 91, 146, 115}},
      // the dark search highlight, the accent scaled by 0.22
      {{56, 20, 32, 56}, {255, 91, 146, 56}},
      {{0, 0, 0, 25}, {0, 0, 0, 25}},  // shadows stay black
      {{10, 20, 30, 255}, {10, 20, 30, 255}},  // opaque colours are unchanged
      {{10, 20, 30, 0}, {0, 0, 0, 0}},  // nothing to divide: transparent
      {{200, 1, 1, 100}, {255, 3, 3, 100}},  // out of range clamps
      {{1, 1, 1, 2}, {128, 128, 128, 2}},  // rounds to nearest
  };
  for (const Case& c : cases) EXPECT_EQ(app::straight_alpha(c.in), c.out) << str(c.in);
}

TEST(AppColour, FadingScalesEveryChannel) {
  // each product plus 0.5, clamped, truncated
  EXPECT_EQ(app::gamma_multiply(hex(0xff5c93), 0.22f), (Rgba{56, 20, 32, 56}));
  EXPECT_EQ(app::gamma_multiply(hex(0xe0306f), 0.10f), (Rgba{22, 5, 11, 26}));
  EXPECT_EQ(app::gamma_multiply(hex(0xff5c93), 1.0f), hex(0xff5c93));
  EXPECT_EQ(app::gamma_multiply(hex(0xff5c93), 0.0f), (Rgba{0, 0, 0, 0}));
  // a faded accent shows as the accent at partial cover
  for (bool dark : {true, false}) {
    Rgba accent = app::palette(dark).accent;
    Rgba straight = app::straight_alpha(app::gamma_multiply(accent, 0.22f));
    EXPECT_NEAR(straight.r, accent.r, 3);
    EXPECT_NEAR(straight.g, accent.g, 3);
    EXPECT_NEAR(straight.b, accent.b, 3);
  }
}

TEST(AppColour, PackedIsTheToolkitsLayout) {
  EXPECT_EQ(app::packed(Rgba{0x11, 0x22, 0x33, 0x44}), IM_COL32(0x11, 0x22, 0x33, 0x44));
}

// The rules of the visuals' table: the selection fill is the accent scaled
// (premultiplied), shadows are black with one geometry, errors pure red, and
// every size, width, radius and blink is the same in both columns.
TEST(AppVisuals, TheRulesOfBothThemes) {
  const app::Visuals& d = app::visuals(true);
  const app::Visuals& l = app::visuals(false);
  EXPECT_TRUE(d.dark);
  EXPECT_FALSE(l.dark);
  EXPECT_EQ(l.selection_fill, app::gamma_multiply(app::palette(false).accent, 0.25f));
  EXPECT_EQ(d.selection_fill, app::gamma_multiply(app::palette(true).accent, 0.45f));
  auto same_geometry = [](const app::Shadow& a, const app::Shadow& b) {
    return a.offset_x == b.offset_x && a.offset_y == b.offset_y && a.blur == b.blur && a.spread == b.spread;
  };
  EXPECT_TRUE(same_geometry(d.window_shadow, l.window_shadow));
  EXPECT_TRUE(same_geometry(d.popup_shadow, l.popup_shadow));
  for (const app::Visuals* v : {&d, &l}) {
    SCOPED_TRACE(v->dark ? "dark" : "light");
    const uint8_t shadow_alpha = v->dark ? 96 : 25;
    EXPECT_EQ(v->window_shadow.color, (Rgba{0, 0, 0, shadow_alpha}));
    EXPECT_EQ(v->popup_shadow.color, (Rgba{0, 0, 0, shadow_alpha}));
    EXPECT_EQ(v->error_fg_color, (Rgba{255, 0, 0, 255}));
    // Fill and weak fill differ only where the table gives two (dark, open).
    for (const app::WidgetVisuals* w : {&v->noninteractive, &v->inactive, &v->hovered, &v->active})
      EXPECT_EQ(w->bg_fill, w->weak_bg_fill);
    EXPECT_EQ(v->dark, v->open.bg_fill != v->open.weak_bg_fill);
  }
  EXPECT_EQ(d.window_stroke.width, l.window_stroke.width);
  EXPECT_EQ(d.text_cursor.width, l.text_cursor.width);
  EXPECT_EQ(d.window_rounding, l.window_rounding);
  EXPECT_EQ(d.menu_rounding, l.menu_rounding);
  EXPECT_EQ(d.cursor_blink_on, l.cursor_blink_on);
  EXPECT_EQ(d.cursor_blink_off, l.cursor_blink_off);
  EXPECT_EQ(d.cursor_blink_on, d.cursor_blink_off);  // on and off alike
  EXPECT_EQ(d.resize_corner_size, l.resize_corner_size);
  EXPECT_EQ(d.clip_rect_margin, l.clip_rect_margin);
  const app::WidgetVisuals app::Visuals::*states[] = {&app::Visuals::noninteractive, &app::Visuals::inactive,
                                                      &app::Visuals::hovered, &app::Visuals::active,
                                                      &app::Visuals::open};
  for (auto state : states) {
    const app::WidgetVisuals& dw = d.*state;
    const app::WidgetVisuals& lw = l.*state;
    EXPECT_EQ(dw.rounding, lw.rounding);
    EXPECT_EQ(dw.expansion, lw.expansion);
    EXPECT_EQ(dw.bg_stroke.width, lw.bg_stroke.width);
    EXPECT_EQ(dw.fg_stroke.width, lw.fg_stroke.width);
    // Only a widget under the pointer or the press grows.
    EXPECT_EQ(dw.expansion > 0.0f, state == &app::Visuals::hovered || state == &app::Visuals::active);
  }
}

ImVec4 v4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

void expect_colour(const ImGuiStyle& s, ImGuiCol col, Rgba want, const char* what) {
  ImVec4 got = s.Colors[col];
  ImVec4 w = v4(want);
  EXPECT_FLOAT_EQ(got.x, w.x) << what;
  EXPECT_FLOAT_EQ(got.y, w.y) << what;
  EXPECT_FLOAT_EQ(got.z, w.z) << what;
  EXPECT_FLOAT_EQ(got.w, w.w) << what;
}

TEST(AppTheme, StyleCarriesTheVisuals) {
  for (bool dark : {true, false}) {
    const app::Visuals& v = app::visuals(dark);
    ImGuiStyle s = app::theme_style(dark);
    expect_colour(s, ImGuiCol_Text, v.noninteractive.fg_stroke.color, "text");
    expect_colour(s, ImGuiCol_WindowBg, v.window_fill, "window");
    expect_colour(s, ImGuiCol_PopupBg, v.window_fill, "popup");
    expect_colour(s, ImGuiCol_FrameBg, v.extreme_bg_color, "text field");
    expect_colour(s, ImGuiCol_Button, v.inactive.weak_bg_fill, "button");
    expect_colour(s, ImGuiCol_ButtonHovered, v.hovered.weak_bg_fill, "button hovered");
    expect_colour(s, ImGuiCol_ButtonActive, v.active.weak_bg_fill, "button active");
    expect_colour(s, ImGuiCol_Separator, v.noninteractive.bg_stroke.color, "separator");
    expect_colour(s, ImGuiCol_TextSelectedBg, app::straight_alpha(v.selection_fill), "selection");
    expect_colour(s, ImGuiCol_TableRowBgAlt, v.faint_bg_color, "faint");
    EXPECT_FLOAT_EQ(s.WindowRounding, 10.0f);
    EXPECT_FLOAT_EQ(s.PopupRounding, 6.0f);
    EXPECT_FLOAT_EQ(s.FrameRounding, 6.0f);
  }
}

// Member by member: the record has padding, which memcmp would compare.
bool same_style(const ImGuiStyle& a, const ImGuiStyle& b) {
  bool same = std::memcmp(a.Colors, b.Colors, sizeof a.Colors) == 0;
#define SAME(m) same = same && std::memcmp(&a.m, &b.m, sizeof a.m) == 0
  SAME(Alpha);
  SAME(DisabledAlpha);
  SAME(WindowPadding);
  SAME(WindowRounding);
  SAME(WindowBorderSize);
  SAME(WindowMinSize);
  SAME(WindowTitleAlign);
  SAME(WindowMenuButtonPosition);
  SAME(ChildRounding);
  SAME(ChildBorderSize);
  SAME(PopupRounding);
  SAME(PopupBorderSize);
  SAME(FramePadding);
  SAME(FrameRounding);
  SAME(FrameBorderSize);
  SAME(ItemSpacing);
  SAME(ItemInnerSpacing);
  SAME(CellPadding);
  SAME(TouchExtraPadding);
  SAME(IndentSpacing);
  SAME(ColumnsMinSpacing);
  SAME(ScrollbarSize);
  SAME(ScrollbarRounding);
  SAME(GrabMinSize);
  SAME(GrabRounding);
  SAME(LogSliderDeadzone);
  SAME(TabRounding);
  SAME(TabBorderSize);
  SAME(TabMinWidthForCloseButton);
  SAME(ColorButtonPosition);
  SAME(ButtonTextAlign);
  SAME(SelectableTextAlign);
  SAME(DisplayWindowPadding);
  SAME(DisplaySafeAreaPadding);
  SAME(MouseCursorScale);
  SAME(AntiAliasedLines);
  SAME(AntiAliasedLinesUseTex);
  SAME(AntiAliasedFill);
  SAME(CurveTessellationTol);
  SAME(CircleTessellationMaxError);
#undef SAME
  return same;
}

TEST(AppTheme, SwitchingBackGivesExactlyTheSameStyle) {
  apptest::Gui gui;
  app::apply_theme(true);
  ImGuiStyle dark_first = ImGui::GetStyle();
  app::apply_theme(false);
  ImGuiStyle light = ImGui::GetStyle();
  app::apply_theme(true);
  EXPECT_TRUE(same_style(dark_first, ImGui::GetStyle()));
  app::apply_theme(false);
  EXPECT_TRUE(same_style(light, ImGui::GetStyle()));
  EXPECT_TRUE(same_style(light, app::theme_style(false)));
  EXPECT_FALSE(same_style(light, dark_first));
}

TEST(AppTheme, SizesAndSpacingAreTheSameInBothThemes) {
  ImGuiStyle d = app::theme_style(true), l = app::theme_style(false);
  for (const ImGuiStyle* s : {&d, &l}) {
    EXPECT_FLOAT_EQ(s->ItemSpacing.x, 8.0f);
    EXPECT_FLOAT_EQ(s->ItemSpacing.y, 7.0f);
    EXPECT_FLOAT_EQ(s->FramePadding.x, 10.0f);
    // a body-text button is as high as the minimum interactive height
    EXPECT_FLOAT_EQ(app::text_style(app::TextStyle::Body).size + 2.0f * s->FramePadding.y, 26.0f);
  }
  // other metrics keep the toolkit's defaults
  ImGuiStyle defaults;
  EXPECT_EQ(d.WindowPadding.x, defaults.WindowPadding.x);
  EXPECT_EQ(l.IndentSpacing, defaults.IndentSpacing);
  EXPECT_EQ(d.ScrollbarSize, l.ScrollbarSize);
}

TEST(AppFonts, TextStyles) {
  struct Row {
    app::TextStyle style;
    float size;
    FontFamily family;
  };
  const Row rows[] = {
      {app::TextStyle::Heading, 22.0f, FontFamily::Bold},
      {app::TextStyle::Body, 14.5f, FontFamily::Proportional},
      {app::TextStyle::Button, 14.0f, FontFamily::Proportional},
      {app::TextStyle::Small, 12.0f, FontFamily::Proportional},
      {app::TextStyle::Monospace, 14.0f, FontFamily::Monospace},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(app::text_style(r.style).size, r.size);
    EXPECT_EQ(app::text_style(r.style).family, r.family);
  }
}

TEST(AppFonts, FamiliesListTheirFacesInFallbackOrder) {
  using V = std::vector<std::string_view>;
  auto faces = [](FontFamily f) {
    auto s = app::family_faces(f);
    return V(s.begin(), s.end());
  };
  EXPECT_EQ(faces(FontFamily::Proportional), (V{"sans"}));
  EXPECT_EQ(faces(FontFamily::Monospace), (V{"mono", "sans"}));
  EXPECT_EQ(faces(FontFamily::Bold), (V{"bold", "sans"}));
  EXPECT_EQ(faces(FontFamily::Math), (V{"serif", "sans"}));
  EXPECT_EQ(faces(FontFamily::MathIt), (V{"serif-it", "serif", "sans"}));
  EXPECT_EQ(faces(FontFamily::MathBf), (V{"serif-bf", "serif", "sans"}));
}

TEST(AppFonts, SixFacesAreEmbedded) {
  const char* names[] = {"sans", "bold", "mono", "serif", "serif-it", "serif-bf"};
  auto faces = app::embedded_faces();
  ASSERT_EQ(faces.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(faces[i].name, names[i]);
    ASSERT_GT(faces[i].size, 100000u) << names[i];
    // TrueType outlines
    EXPECT_EQ(std::memcmp(faces[i].data, "\x00\x01\x00\x00", 4), 0) << names[i];
    EXPECT_EQ(app::embedded_face(names[i]), &faces[i]);
  }
  EXPECT_EQ(app::embedded_face("italic"), nullptr);
  // the faces the figures use are the same DejaVu 2.37 files
  EXPECT_EQ(app::embedded_face("sans")->size, 759720u);
  EXPECT_EQ(app::embedded_face("bold")->size, 708920u);
  EXPECT_EQ(app::embedded_face("mono")->size, 343140u);
}

// The FreeType face of an embedded face, for asking which glyphs it has.
class FaceQuery {
 public:
  FaceQuery() { FT_Init_FreeType(&lib_); }
  ~FaceQuery() {
    for (auto& [name, face] : faces_) FT_Done_Face(face);
    FT_Done_FreeType(lib_);
  }
  bool has(const char* face_name, unsigned cp) {
    FT_Face& face = faces_[face_name];
    if (!face) {
      const app::EmbeddedFace* e = app::embedded_face(face_name);
      FT_New_Memory_Face(lib_, e->data, static_cast<FT_Long>(e->size), 0, &face);
    }
    return FT_Get_Char_Index(face, cp) != 0;
  }

 private:
  FT_Library lib_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

bool baked(FontFamily family, unsigned cp) {
  return app::font(family, 21.0f)->FindGlyphNoFallback(static_cast<ImWchar>(cp)) != nullptr;
}

TEST(AppFonts, EveryFamilyIsBakedAtItsSizes) {
  apptest::Gui gui;
  for (int i = 0; i < app::kFontFamilyCount; ++i) {
    auto family = static_cast<FontFamily>(i);
    for (float size : app::baked_sizes(family)) {
      ImFont* f = app::font(family, size);
      ASSERT_NE(f, nullptr);
      EXPECT_FLOAT_EQ(f->FontSize, size);
      // the first face of the family is the font's own
      EXPECT_EQ(f->ConfigData->FontData, app::embedded_face(app::family_faces(family)[0])->data);
      // the faces merged into it, in fallback order
      std::vector<const void*> merged, want;
      for (const ImFontConfig& cfg : ImGui::GetIO().Fonts->ConfigData) {
        if (cfg.DstFont == f) merged.push_back(cfg.FontData);
      }
      for (std::string_view face : app::family_faces(family)) want.push_back(app::embedded_face(face)->data);
      EXPECT_EQ(merged, want);
      EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
    }
  }
  // headings are DejaVu Sans Bold at 22, body text DejaVu Sans at 14.5, and
  // body text is the toolkit's default font
  EXPECT_EQ(app::font(app::TextStyle::Heading)->ConfigData->FontData, app::embedded_face("bold")->data);
  EXPECT_FLOAT_EQ(app::font(app::TextStyle::Heading)->FontSize, 22.0f);
  EXPECT_EQ(app::font(app::TextStyle::Body)->ConfigData->FontData, app::embedded_face("sans")->data);
  EXPECT_FLOAT_EQ(app::font(app::TextStyle::Body)->FontSize, 14.5f);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], app::font(app::TextStyle::Body));
  // the atlas fits the smallest texture limit in use
  EXPECT_LE(ImGui::GetIO().Fonts->TexWidth, 4096);
  EXPECT_LE(ImGui::GetIO().Fonts->TexHeight, 4096);
}

TEST(AppFonts, NearestBakedSizeServesOtherSizes) {
  apptest::Gui gui;
  EXPECT_FLOAT_EQ(app::font(FontFamily::Bold, 18.0f)->FontSize, 19.0f);
  EXPECT_FLOAT_EQ(app::font(FontFamily::Bold, 11.0f)->FontSize, 11.5f);
  EXPECT_FLOAT_EQ(app::font(FontFamily::Bold, 40.0f)->FontSize, 26.0f);
  EXPECT_FLOAT_EQ(app::font(FontFamily::Proportional, 13.2f)->FontSize, 13.5f);
  EXPECT_FLOAT_EQ(app::font(FontFamily::Math, 10.5f)->FontSize, 15.5f);
}

TEST(AppFonts, MissingGlyphsComeFromTheNextFace) {
  apptest::Gui gui;
  FaceQuery q;
  // Look through the baked ranges for characters the first faces lack.
  unsigned serif_fills_italic = 0, sans_fills_serif = 0, sans_fills_mono = 0;
  const unsigned short* r = app::glyph_ranges();
  for (; r[0] != 0; r += 2) {
    for (unsigned cp = r[0]; cp <= r[1]; ++cp) {
      if (!serif_fills_italic && !q.has("serif-it", cp) && q.has("serif", cp)) serif_fills_italic = cp;
      if (!sans_fills_serif && !q.has("serif-it", cp) && !q.has("serif", cp) && q.has("sans", cp))
        sans_fills_serif = cp;
      if (!sans_fills_mono && !q.has("mono", cp) && q.has("sans", cp)) sans_fills_mono = cp;
    }
  }
  ASSERT_NE(serif_fills_italic, 0u);
  ASSERT_NE(sans_fills_serif, 0u);
  ASSERT_NE(sans_fills_mono, 0u);
  EXPECT_TRUE(baked(FontFamily::MathIt, serif_fills_italic));
  EXPECT_TRUE(baked(FontFamily::MathIt, sans_fills_serif));
  EXPECT_TRUE(baked(FontFamily::Math, sans_fills_serif));
  EXPECT_TRUE(baked(FontFamily::Monospace, sans_fills_mono));
  // without a fallback face the proportional family has only its own glyphs
  EXPECT_EQ(baked(FontFamily::Proportional, sans_fills_mono), q.has("sans", sans_fills_mono));
}

TEST(AppFonts, ThePagesSymbolsAreBaked) {
  apptest::Gui gui;
  const unsigned symbols[] = {
      0x00B7,  // middle dot between model and topic
      0x2026,  // ellipsis of a long value
      0x2022,  // bullet of a condition
      0x2191, 0x2193,  // arrows of the keyboard line
      0x2600, 0x263E,  // the theme switch
      0x03B8, 0x03BC, 0x03A9,  // Greek
      0x2264, 0x2265, 0x2260, 0x221A, 0x00B2, 0x00B0,  // relations, root, squared, degree
  };
  for (unsigned cp : symbols) {
    for (FontFamily f : {FontFamily::Proportional, FontFamily::Bold, FontFamily::MathIt}) {
      EXPECT_TRUE(baked(f, cp)) << std::hex << cp << " family " << static_cast<int>(f);
    }
  }
}

TEST(AppFonts, GlyphRangesAreOrderedPairs) {
  const unsigned short* r = app::glyph_ranges();
  unsigned last = 0;
  int pairs = 0;
  for (; r[0] != 0; r += 2, ++pairs) {
    EXPECT_LE(r[0], r[1]);
    EXPECT_GT(r[0], last);
    last = r[1];
  }
  EXPECT_GT(pairs, 10);
}

}  // namespace
