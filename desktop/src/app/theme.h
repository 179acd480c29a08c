// The window's look: the six embedded DejaVu faces and the font families
// built from them, the light and dark visuals, and the text styles and
// spacing both themes share.
//
// Dear ImGui 1.86 rasterises every font at fixed pixel sizes into one atlas,
// so a family is baked once per size the pages use (see baked_sizes) and a
// text of any other size is drawn from the nearest baked font, scaled. A
// family with fallbacks is one ImFont built from its first face with the
// following faces merged behind it: in a merge the first face that has a
// glyph wins, which is what "a glyph missing from the first face is taken
// from the next one" asks. The toolkit's own default face (ProggyClean)
// covers ASCII only, which every DejaVu face has, so it is not merged.
//
// What ImGui 1.86 cannot show of the visuals: window and pop-up shadows, a
// stroke colour and width per widget state (frames have one border colour),
// the widget expansion, the "open" state, and the text cursor's colour,
// width and blinking (the toolkit draws it in the text colour at its own
// rate). The tables below still hold them, for the day the toolkit can.
#pragma once

#include <span>
#include <string_view>

#include "app/palette.h"

struct ImFont;
struct ImFontAtlas;
struct ImGuiStyle;

namespace app {

struct Stroke {
  float width = 0.0f;
  Rgba color;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Shadow {
  float offset_x = 0.0f, offset_y = 0.0f, blur = 0.0f, spread = 0.0f;
  Rgba color;
};

// One widget state: the two fills, the outline (bg_stroke) and the text and
// icon stroke (fg_stroke), corner radius and expansion of the painted shape.
struct WidgetVisuals {
  Rgba bg_fill;
  Rgba weak_bg_fill;
  Stroke bg_stroke;
  Stroke fg_stroke;
  float rounding = 0.0f;
  float expansion = 0.0f;
};

struct Visuals {
  bool dark = false;
  Rgba panel_fill;
  Rgba window_fill;
  Stroke window_stroke;
  float window_rounding = 0.0f;
  Shadow window_shadow;
  float menu_rounding = 0.0f;
  Shadow popup_shadow;
  Rgba faint_bg_color;
  Rgba extreme_bg_color;
  Rgba code_bg_color;
  Rgba hyperlink_color;
  Rgba warn_fg_color;
  Rgba error_fg_color;
  Rgba selection_fill;  // premultiplied, as the table gives it
  Stroke selection_stroke;
  Stroke text_cursor;
  float cursor_blink_on = 0.0f, cursor_blink_off = 0.0f;  // seconds
  float resize_corner_size = 0.0f;
  float clip_rect_margin = 0.0f;
  WidgetVisuals noninteractive, inactive, hovered, active, open;
};

const Visuals& visuals(bool dark);

// Font families; each is an ordered list of faces.
enum class FontFamily { Proportional, Monospace, Bold, Math, MathIt, MathBf };
inline constexpr int kFontFamilyCount = 6;

// The faces of a family, first choice first ("sans", "bold", "mono",
// "serif", "serif-it", "serif-bf").
std::span<const std::string_view> family_faces(FontFamily family);

// The pixel sizes a family is baked at, ascending.
std::span<const float> baked_sizes(FontFamily family);

// The Unicode ranges baked for every font (pairs, zero-terminated; ImWchar).
const unsigned short* glyph_ranges();

enum class TextStyle { Heading, Body, Button, Small, Monospace };
struct TextStyleSpec {
  float size;
  FontFamily family;
};
TextStyleSpec text_style(TextStyle style);

// Spacing both themes share.
inline constexpr float kItemSpacingX = 8.0f, kItemSpacingY = 7.0f;
inline constexpr float kButtonPaddingX = 10.0f, kButtonPaddingY = 5.0f;
inline constexpr float kInteractHeight = 26.0f;

// Adds the six faces and the families, at every baked size, to the current
// ImGui context's font atlas (which is cleared first) and makes body text the
// default font. The atlas is built by the renderer (or by a test). An atlas
// that build_fonts already filled, with either set, is kept as it is.
void install_fonts();

// Which fonts an atlas bakes: those the home page draws in either theme
// (each at the size it is drawn at, so it looks as it does from the whole
// set), or every family at every baked size.
enum class FontSet { HomePage, All };

// Adds the fonts of that set to an atlas that no context uses yet and builds
// its pixels: for the home page when the program is built (app/baked_atlas.h),
// for any other first page on a thread of its own while the window opens.
// The home page's fonts are 7 of the 25 and take about a third of the whole
// set's time.
void build_fonts(ImFontAtlas& atlas, FontSet set = FontSet::All);

// The first half of build_fonts: clears the atlas and adds the faces of that
// set at their sizes, with nothing rasterized yet.
void add_font_sources(ImFontAtlas& atlas, FontSet set);

// Whether, since the last call, a font was asked for that the atlas in use
// does not bake though the whole set does (a page beyond the home page drawn
// from the home page's atlas): that frame was drawn with a stand-in.
bool take_missing_font();

// Switches the current ImGui context to the light or dark visuals: the whole
// style is rebuilt from the toolkit's base style of that theme, so switching
// back and forth always gives the same style.
void apply_theme(bool dark);

// The style apply_theme installs (for tests and for other contexts).
ImGuiStyle theme_style(bool dark);

// Writes the text styles' spacing into one style record.
void text_styles(ImGuiStyle& style);

// The font of that family baked nearest to `size` (the smallest baked size
// at least as large, else the largest) in the current context's atlas;
// nullptr before install_fonts.
ImFont* font(FontFamily family, float size);
ImFont* font(TextStyle style);

}  // namespace app
