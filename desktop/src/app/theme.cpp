// Fonts, visuals and text styles of the window on Dear ImGui 1.86.
#include "app/theme.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/embedded_fonts.h"
#include "app/text_glyphs.h"

namespace app {

namespace {

constexpr Rgba rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Rgba{r, g, b, a}; }

Visuals make_light() {
  Visuals v;
  v.dark = false;
  const Rgba accent = rgb(184, 36, 90);  // the palette's, readable on white and the panels
  v.panel_fill = rgb(245, 244, 248);
  v.window_fill = rgb(255, 255, 255);
  v.window_stroke = {1.0f, rgb(190, 190, 190)};
  v.window_rounding = 10.0f;
  v.window_shadow = {10.0f, 20.0f, 15.0f, 0.0f, rgb(0, 0, 0, 25)};
  v.menu_rounding = 6.0f;
  v.popup_shadow = {6.0f, 10.0f, 8.0f, 0.0f, rgb(0, 0, 0, 25)};
  v.faint_bg_color = rgb(238, 236, 243);
  v.extreme_bg_color = rgb(250, 249, 252);
  v.code_bg_color = rgb(230, 230, 230);
  v.hyperlink_color = accent;
  v.warn_fg_color = rgb(255, 100, 0);
  v.error_fg_color = rgb(255, 0, 0);
  v.selection_fill = rgb(46, 9, 23, 64);  // the accent scaled by 0.25
  v.selection_stroke = {1.0f, accent};
  v.text_cursor = {2.0f, rgb(0, 83, 125)};
  v.cursor_blink_on = 0.5f;
  v.cursor_blink_off = 0.5f;
  v.resize_corner_size = 12.0f;
  v.clip_rect_margin = 3.0f;
  v.noninteractive = {rgb(248, 248, 248), rgb(248, 248, 248), {1.0f, rgb(224, 222, 232)}, {1.0f, rgb(29, 27, 38)}, 2.0f, 0.0f};
  v.inactive = {rgb(230, 230, 230), rgb(230, 230, 230), {1.0f, rgb(224, 222, 232)}, {1.0f, rgb(29, 27, 38)}, 6.0f, 0.0f};
  v.hovered = {rgb(220, 220, 220), rgb(220, 220, 220), {1.0f, rgb(105, 105, 105)}, {1.5f, rgb(0, 0, 0)}, 6.0f, 1.0f};
  v.active = {rgb(165, 165, 165), rgb(165, 165, 165), {1.0f, rgb(0, 0, 0)}, {2.0f, rgb(0, 0, 0)}, 6.0f, 1.0f};
  v.open = {rgb(220, 220, 220), rgb(220, 220, 220), {1.0f, rgb(160, 160, 160)}, {1.0f, rgb(0, 0, 0)}, 2.0f, 0.0f};
  return v;
}

Visuals make_dark() {
  Visuals v;
  v.dark = true;
  const Rgba accent = rgb(255, 92, 147);
  v.panel_fill = rgb(18, 17, 23);
  v.window_fill = rgb(29, 28, 37);
  v.window_stroke = {1.0f, rgb(60, 60, 60)};
  v.window_rounding = 10.0f;
  v.window_shadow = {10.0f, 20.0f, 15.0f, 0.0f, rgb(0, 0, 0, 96)};
  v.menu_rounding = 6.0f;
  v.popup_shadow = {6.0f, 10.0f, 8.0f, 0.0f, rgb(0, 0, 0, 96)};
  v.faint_bg_color = rgb(23, 22, 29);
  v.extreme_bg_color = rgb(20, 19, 26);
  v.code_bg_color = rgb(64, 64, 64);
  v.hyperlink_color = accent;
  v.warn_fg_color = rgb(255, 143, 0);
  v.error_fg_color = rgb(255, 0, 0);
  v.selection_fill = rgb(115, 41, 66, 115);  // the accent scaled by 0.45
  v.selection_stroke = {1.0f, accent};
  v.text_cursor = {2.0f, rgb(192, 222, 255)};
  v.cursor_blink_on = 0.5f;
  v.cursor_blink_off = 0.5f;
  v.resize_corner_size = 12.0f;
  v.clip_rect_margin = 3.0f;
  v.noninteractive = {rgb(27, 27, 27), rgb(27, 27, 27), {1.0f, rgb(48, 46, 59)}, {1.0f, rgb(232, 230, 239)}, 2.0f, 0.0f};
  v.inactive = {rgb(60, 60, 60), rgb(60, 60, 60), {1.0f, rgb(48, 46, 59)}, {1.0f, rgb(232, 230, 239)}, 6.0f, 0.0f};
  v.hovered = {rgb(70, 70, 70), rgb(70, 70, 70), {1.0f, rgb(150, 150, 150)}, {1.5f, rgb(240, 240, 240)}, 6.0f, 1.0f};
  v.active = {rgb(55, 55, 55), rgb(55, 55, 55), {1.0f, rgb(255, 255, 255)}, {2.0f, rgb(255, 255, 255)}, 6.0f, 1.0f};
  v.open = {rgb(27, 27, 27), rgb(45, 45, 45), {1.0f, rgb(60, 60, 60)}, {1.0f, rgb(210, 210, 210)}, 2.0f, 0.0f};
  return v;
}

const Visuals kLightVisuals = make_light();
const Visuals kDarkVisuals = make_dark();

// ---- fonts ----

constexpr std::string_view kProportionalFaces[] = {"sans"};
constexpr std::string_view kMonospaceFaces[] = {"mono", "sans"};
constexpr std::string_view kBoldFaces[] = {"bold", "sans"};
constexpr std::string_view kMathFaces[] = {"serif", "sans"};
constexpr std::string_view kMathItFaces[] = {"serif-it", "serif", "sans"};
constexpr std::string_view kMathBfFaces[] = {"serif-bf", "serif", "sans"};

// The sizes the pages draw with: body 14.5, button 14, small 12, the
// navigator's 13.5, the unit of a value 16 and the plain-text formula 20
// (and 13.2 for its scripts, drawn from 13.5); bold at the headings' and
// titles' 11.5 to 26; monospace at 14 and the value rows' 17. Formulas are
// laid out at any size from about 10 to 30 points; they draw from the math
// families baked at three sizes.
constexpr float kProportionalSizes[] = {12.0f, 13.5f, 14.0f, 14.5f, 16.0f, 20.0f};
constexpr float kMonospaceSizes[] = {14.0f, 17.0f};
constexpr float kBoldSizes[] = {11.5f, 14.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f};
constexpr float kMathSizes[] = {15.5f, 21.0f, 29.0f};

struct FamilySize {
  FontFamily family;
  float size;
};

// Besides body text (the toolkit's default font): what the home page draws
// in either theme, each a size of the table above. The side panel's
// captions and entries, the cards' names, notes and counts, the headings.
constexpr FamilySize kHomePageFonts[] = {
    {FontFamily::Proportional, 12.0f}, {FontFamily::Proportional, 13.5f}, {FontFamily::Bold, 11.5f},
    {FontFamily::Bold, 15.0f},         {FontFamily::Bold, 19.0f},         {FontFamily::Bold, 26.0f},
};

constexpr const char* kFamilyTags[kFontFamilyCount] = {"proportional", "monospace", "bold",
                                                       "math", "math-it", "math-bf"};

// The glyphs every font bakes: Latin, Greek and the punctuation and
// mathematical signs that names, units, conditions and formulas use, and
// every other character of the model's catalogue and package texts. Each
// glyph costs atlas space in every baked font, so whole Unicode blocks are
// taken only where the texts draw freely from them.
constexpr ImWchar kBaseRanges[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0391, 0x03C9,  // Greek letters
    0x03D1, 0x03D1, 0x03D5, 0x03D5, 0x03F5, 0x03F5,  // theta, phi and epsilon symbols
    0x2010, 0x2027,  // dashes, quotation marks, bullet, ellipsis
    0x2030, 0x2034,  // per mille, primes
    0x2070, 0x209F,  // superscripts and subscripts
    0x2102, 0x2102, 0x2115, 0x2115, 0x211D, 0x211D, 0x2124, 0x2124,  // number sets
    0x2190, 0x2199,  // arrows
    0x21D2, 0x21D2, 0x21D4, 0x21D4,  // implies, iff
    0x2200, 0x2213,  // for all ... minus-or-plus
    0x2215, 0x221E,  // division slash ... infinity
    0x2220, 0x2220, 0x2225, 0x222B,  // angle, parallel ... integral
    0x2234, 0x2235, 0x223C, 0x223D, 0x2243, 0x2243, 0x2245, 0x2245, 0x2248, 0x2248,
    0x2260, 0x2265,  // not equal ... greater-than or equal
    0x226A, 0x226B, 0x2282, 0x2287, 0x2295, 0x2299, 0x22A5, 0x22A5, 0x22C5, 0x22C5, 0x22EF, 0x22EF,
    0x2308, 0x230B,  // ceilings and floors
    0x2600, 0x2600,  // sun (the theme switch)
    0x263E, 0x263E,  // last quarter moon (the theme switch)
    0x27E8, 0x27E9,  // angle brackets
    0,
};

// Every font keeps two lookup tables indexed by code point up to its highest
// glyph, so characters past the symbol blocks (U+3000 and up, which DejaVu
// lacks anyway) are left out: a missing glyph shows as '?'.
constexpr char32_t kHighestGlyph = 0x2FFF;

// The glyphs to bake, the base ranges and the texts' characters (gathered
// when the program is built: the texts are compiled in and never change),
// as a set of code points up to the highest glyph.
struct GlyphSet {
  bool has[kHighestGlyph + 1] = {};
};

template <class Char>
constexpr void add_ranges(GlyphSet& set, const Char* r) {
  for (; r[0] != 0; r += 2) {
    for (char32_t cp = r[0]; cp <= r[1] && cp <= kHighestGlyph; ++cp) set.has[cp] = true;
  }
}

consteval GlyphSet glyph_set() {
  GlyphSet set;
  add_ranges(set, kBaseRanges);
  add_ranges(set, kTextGlyphRanges);
  return set;
}

consteval size_t glyph_run_count() {
  const GlyphSet set = glyph_set();
  size_t runs = 0;
  for (char32_t cp = 1; cp <= kHighestGlyph; ++cp) runs += set.has[cp] && !set.has[cp - 1];
  return runs;
}

// The table the toolkit reads: pairs of first and last code point, ending in 0.
constexpr auto kGlyphRangeTable = [] {
  const GlyphSet set = glyph_set();
  std::array<ImWchar, 2 * glyph_run_count() + 1> table{};
  size_t n = 0;
  for (char32_t cp = 1; cp <= kHighestGlyph; ++cp) {
    if (set.has[cp] && !set.has[cp - 1]) table[n++] = static_cast<ImWchar>(cp);
    if (set.has[cp] && (cp == kHighestGlyph || !set.has[cp + 1])) table[n++] = static_cast<ImWchar>(cp);
  }
  return table;
}();

int family_index(FontFamily f) { return static_cast<int>(f); }

struct BakedFont {
  FontFamily family;
  float size;
  ImFont* font;
};

// The fonts of the atlas in use, found by the names install_fonts gives
// them; rebuilt when the atlas or its font count changes (another context).
struct FontTable {
  const ImFontAtlas* atlas = nullptr;
  int count = -1;
  bool partial = false;  // fewer fonts than the whole set
  std::vector<BakedFont> fonts;
};
FontTable g_table;
bool g_missing_font = false;  // UI thread

size_t whole_set_size() {
  size_t n = 0;
  for (int i = 0; i < kFontFamilyCount; ++i) n += baked_sizes(static_cast<FontFamily>(i)).size();
  return n;
}

// The size the whole set serves `size` from: the smallest baked size at
// least as large, else the largest.
float baked_size_for(FontFamily family, float size) {
  const std::span<const float> sizes = baked_sizes(family);
  for (float s : sizes) {
    if (s >= size - 0.01f) return s;
  }
  return sizes.empty() ? 0.0f : sizes.back();
}

const FontTable& font_table() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (g_table.atlas == atlas && g_table.count == atlas->Fonts.Size) return g_table;
  g_table.atlas = atlas;
  g_table.count = atlas->Fonts.Size;
  g_table.fonts.clear();
  for (ImFont* f : atlas->Fonts) {
    if (!f->ConfigData) continue;
    char tag[40] = {};
    float size = 0.0f;
    if (std::sscanf(f->ConfigData->Name, "ostrel %39s %f", tag, &size) != 2) continue;
    for (int i = 0; i < kFontFamilyCount; ++i) {
      if (std::string_view(tag) == kFamilyTags[i]) {
        g_table.fonts.push_back({static_cast<FontFamily>(i), size, f});
      }
    }
  }
  g_table.partial = g_table.fonts.size() < whole_set_size();
  return g_table;
}

void add_family(ImFontAtlas& atlas, FontFamily family, float size) {
  bool first = true;
  for (std::string_view face_name : family_faces(family)) {
    const EmbeddedFace* face = embedded_face(face_name);
    if (!face) continue;
    ImFontConfig cfg;
    cfg.FontData = const_cast<unsigned char*>(face->data);  // read only by the builder
    cfg.FontDataSize = static_cast<int>(face->size);
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontNo = 0;
    cfg.SizePixels = size;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.GlyphRanges = kGlyphRangeTable.data();
    cfg.MergeMode = !first;
    cfg.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    std::snprintf(cfg.Name, sizeof cfg.Name, "ostrel %s %.2f", kFamilyTags[family_index(family)], size);
    atlas.AddFont(&cfg);
    // ImGui copies font data it does not own; the faces live in read-only
    // data for the whole process, so the copy goes and the atlas refers to
    // them (and, not owning them, never frees them).
    ImFontConfig& added = atlas.ConfigData.back();
    if (added.FontData != cfg.FontData) {
      ImGui::MemFree(added.FontData);
      added.FontData = cfg.FontData;
      added.FontDataOwnedByAtlas = false;
    }
    first = false;
  }
}

ImVec4 vec(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

}  // namespace

const Visuals& visuals(bool dark) { return dark ? kDarkVisuals : kLightVisuals; }

std::span<const std::string_view> family_faces(FontFamily family) {
  switch (family) {
    case FontFamily::Proportional: return kProportionalFaces;
    case FontFamily::Monospace: return kMonospaceFaces;
    case FontFamily::Bold: return kBoldFaces;
    case FontFamily::Math: return kMathFaces;
    case FontFamily::MathIt: return kMathItFaces;
    case FontFamily::MathBf: return kMathBfFaces;
  }
  return {};
}

std::span<const float> baked_sizes(FontFamily family) {
  switch (family) {
    case FontFamily::Proportional: return kProportionalSizes;
    case FontFamily::Monospace: return kMonospaceSizes;
    case FontFamily::Bold: return kBoldSizes;
    case FontFamily::Math:
    case FontFamily::MathIt:
    case FontFamily::MathBf: return kMathSizes;
  }
  return {};
}

const unsigned short* glyph_ranges() { return kGlyphRangeTable.data(); }

TextStyleSpec text_style(TextStyle style) {
  switch (style) {
    case TextStyle::Heading: return {22.0f, FontFamily::Bold};
    case TextStyle::Body: return {14.5f, FontFamily::Proportional};
    case TextStyle::Button: return {14.0f, FontFamily::Proportional};
    case TextStyle::Small: return {12.0f, FontFamily::Proportional};
    case TextStyle::Monospace: return {14.0f, FontFamily::Monospace};
  }
  return {14.5f, FontFamily::Proportional};
}

void add_font_sources(ImFontAtlas& atlas, FontSet set) {
  atlas.Clear();
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  // The glyphs are packed row by row along a skyline as wide as the atlas,
  // which every glyph's placement walks: a narrow atlas packs in a good
  // part less of the font thread's time. 1024 wide, the fonts stand about
  // 2048 high, under the smallest texture limit (4096) of the renderers in
  // use.
  atlas.TexDesiredWidth = 1024;
  // Body text first: it is the toolkit's default font.
  add_family(atlas, FontFamily::Proportional, text_style(TextStyle::Body).size);
  if (set == FontSet::HomePage) {
    for (const FamilySize& f : kHomePageFonts) add_family(atlas, f.family, f.size);
    return;
  }
  for (int i = 0; i < kFontFamilyCount; ++i) {
    auto family = static_cast<FontFamily>(i);
    for (float size : baked_sizes(family)) {
      if (family == FontFamily::Proportional && size == text_style(TextStyle::Body).size) continue;
      add_family(atlas, family, size);
    }
  }
}

namespace {

// An atlas that build_fonts filled: built, with this program's fonts.
bool holds_built_fonts(const ImFontAtlas& atlas) {
  return atlas.IsBuilt() && atlas.Fonts.Size > 0 && atlas.Fonts[0]->ConfigData != nullptr &&
         std::string_view(atlas.Fonts[0]->ConfigData->Name).starts_with("ostrel ");
}

}  // namespace

void build_fonts(ImFontAtlas& atlas, FontSet set) {
  add_font_sources(atlas, set);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // The window keeps the coverage as an alpha texture (gl_draw.h): no RGBA
  // copy is made.
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
}

void install_fonts() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas& atlas = *io.Fonts;
  if (!holds_built_fonts(atlas)) add_font_sources(atlas, FontSet::All);
  io.FontDefault = atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr;
  g_table = FontTable{};
}

ImFont* font(FontFamily family, float size) {
  const FontTable& table = font_table();
  ImFont* best = nullptr;
  float best_size = 0.0f;
  ImFont* largest = nullptr;
  float largest_size = 0.0f;
  for (const BakedFont& f : table.fonts) {
    if (f.family != family) continue;
    if (f.size >= size - 0.01f && (!best || f.size < best_size)) {
      best = f.font;
      best_size = f.size;
    }
    if (!largest || f.size > largest_size) {
      largest = f.font;
      largest_size = f.size;
    }
  }
  ImFont* chosen = best ? best : largest;
  if (table.partial && (chosen == nullptr || (best ? best_size : largest_size) != baked_size_for(family, size))) {
    g_missing_font = true;
  }
  return chosen;
}

bool take_missing_font() { return std::exchange(g_missing_font, false); }

ImFont* font(TextStyle style) {
  TextStyleSpec spec = text_style(style);
  return font(spec.family, spec.size);
}

void text_styles(ImGuiStyle& style) {
  style.ItemSpacing = ImVec2(kItemSpacingX, kItemSpacingY);
  // The toolkit's frames are as high as the font plus the padding, with no
  // minimum of their own: the vertical padding grows so that a body-text
  // widget is kInteractHeight high.
  float body = text_style(TextStyle::Body).size;
  style.FramePadding = ImVec2(kButtonPaddingX, std::max(kButtonPaddingY, (kInteractHeight - body) / 2.0f));
}

ImGuiStyle theme_style(bool dark) {
  const Visuals& v = visuals(dark);
  ImGuiStyle style;  // the toolkit's default metrics
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = vec(v.noninteractive.fg_stroke.color);
  // Hints in empty boxes are read, not decoration: the secondary text colour.
  c[ImGuiCol_TextDisabled] = vec(palette(dark).muted);
  c[ImGuiCol_WindowBg] = vec(v.window_fill);
  c[ImGuiCol_PopupBg] = vec(v.window_fill);
  // One border colour serves every frame and separator: the widgets'
  // outline. Windows push their own stroke (window_stroke) where drawn.
  c[ImGuiCol_Border] = vec(v.inactive.bg_stroke.color);
  c[ImGuiCol_FrameBg] = vec(v.extreme_bg_color);
  c[ImGuiCol_FrameBgHovered] = vec(v.extreme_bg_color);
  c[ImGuiCol_FrameBgActive] = vec(v.extreme_bg_color);
  c[ImGuiCol_TitleBg] = vec(v.window_fill);
  c[ImGuiCol_TitleBgActive] = vec(v.window_fill);
  c[ImGuiCol_TitleBgCollapsed] = vec(v.window_fill);
  c[ImGuiCol_MenuBarBg] = vec(v.panel_fill);
  c[ImGuiCol_ScrollbarGrab] = vec(v.inactive.bg_fill);
  c[ImGuiCol_ScrollbarGrabHovered] = vec(v.hovered.bg_fill);
  c[ImGuiCol_ScrollbarGrabActive] = vec(v.active.bg_fill);
  c[ImGuiCol_CheckMark] = vec(v.inactive.fg_stroke.color);
  c[ImGuiCol_Button] = vec(v.inactive.weak_bg_fill);
  c[ImGuiCol_ButtonHovered] = vec(v.hovered.weak_bg_fill);
  c[ImGuiCol_ButtonActive] = vec(v.active.weak_bg_fill);
  c[ImGuiCol_Header] = vec(straight_alpha(v.selection_fill));
  c[ImGuiCol_HeaderHovered] = vec(v.hovered.weak_bg_fill);
  c[ImGuiCol_HeaderActive] = vec(v.active.weak_bg_fill);
  c[ImGuiCol_Separator] = vec(v.noninteractive.bg_stroke.color);
  c[ImGuiCol_SeparatorHovered] = vec(v.hovered.bg_stroke.color);
  c[ImGuiCol_SeparatorActive] = vec(v.active.bg_stroke.color);
  c[ImGuiCol_TextSelectedBg] = vec(straight_alpha(v.selection_fill));
  c[ImGuiCol_NavHighlight] = vec(v.selection_stroke.color);
  c[ImGuiCol_DragDropTarget] = vec(v.selection_stroke.color);
  c[ImGuiCol_TableRowBgAlt] = vec(v.faint_bg_color);

  style.WindowRounding = v.window_rounding;
  style.WindowBorderSize = v.window_stroke.width;
  style.PopupRounding = v.menu_rounding;
  style.PopupBorderSize = v.window_stroke.width;
  style.FrameRounding = v.inactive.rounding;
  style.GrabRounding = v.inactive.rounding;
  style.FrameBorderSize = v.inactive.bg_stroke.width;
  // A disabled control ("Ask" before a question is typed) still reads at
  // 4.5:1; the toolkit's 0.6 fades it below that in the light theme.
  style.DisabledAlpha = 0.75f;
  text_styles(style);
  return style;
}

void apply_theme(bool dark) { ImGui::GetStyle() = theme_style(dark); }

}  // namespace app
