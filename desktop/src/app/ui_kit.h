// The few widgets and layouts that Dear ImGui 1.86 lacks and the pages need,
// in one place: text at any size of a font family, cards that size their
// height to their content, columns of a fixed width, rows that wrap,
// hyperlinks and a spinner.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "app/palette.h"
#include "app/theme.h"

struct ImDrawListSplitter;

namespace app {

// Pushes the family's nearest baked font scaled to exactly `size` for the
// current window; pops on destruction.
class ScopedFont {
 public:
  ScopedFont(FontFamily family, float size);
  explicit ScopedFont(TextStyle style);
  ~ScopedFont();
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  float saved_scale_;
  bool pushed_;
};

// A label: the text as given (never a format string), in a colour, broken
// into lines (text_wrap.h) at the right edge of the current column.
void label(std::string_view text, Rgba colour);
void plain_label(std::string_view text);  // in the style's text colour
// A label in italics: its glyphs slanted by a fifth of their height.
void italic_label(std::string_view text, Rgba colour);
void label(std::string_view text, Rgba colour, FontFamily family, float size);
void label(std::string_view text, Rgba colour, TextStyle style);

// Limits the layout to a column [x, x + width) of the current window, in
// screen coordinates: full-width widgets, wrapping and the available width
// all end at the column's right edge. Nests.
class ScopedColumn {
 public:
  ScopedColumn(float screen_x, float width);
  ~ScopedColumn();
  ScopedColumn(const ScopedColumn&) = delete;
  ScopedColumn& operator=(const ScopedColumn&) = delete;

 private:
  float saved_work_max_x_;
  float saved_content_max_x_;
};

// A card: fill, 1-point outline, inner margin, corner radius, as wide as the
// available width (or as its content when `fit_width`) and as high as its
// content. The background is painted after the content is laid out, on a
// draw-list channel beneath it.
struct CardStyle {
  Rgba fill;
  Rgba stroke;
  float stroke_width = 1.0f;
  float margin_x = 16.0f;
  float margin_y = 16.0f;
  float rounding = 10.0f;
  bool fit_width = false;
};

// Paints a card's fill and outline over [a, b] on the current draw-list
// channel.
void paint_card(const CardStyle& style, float ax, float ay, float bx, float by);

// The page card of both themes: fill card, outline border, margin 16,
// radius 10.
CardStyle page_card(const Palette& palette);

class Card {
 public:
  explicit Card(const CardStyle& style);
  ~Card();
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

 private:
  CardStyle style_;
  float start_x_, start_y_, width_;
  std::unique_ptr<ImDrawListSplitter> splitter_;
  std::unique_ptr<ScopedColumn> column_;
};

// Cards side by side in one row of the current column, each in its own
// column [x, x + width) starting at the row's top, all as high as the
// tallest; the cursor goes below the row afterwards.
class CardRow {
 public:
  explicit CardRow(const CardStyle& style);
  ~CardRow();
  CardRow(const CardRow&) = delete;
  CardRow& operator=(const CardRow&) = delete;
  // The content of one card goes between begin and end.
  void begin(float x, float width);
  void end();

 private:
  struct Placed {
    float x, width;
  };
  CardStyle style_;
  float left_, top_, bottom_;
  float x_ = 0.0f, width_ = 0.0f;
  std::vector<Placed> cards_;
  std::unique_ptr<ImDrawListSplitter> splitter_;
  std::unique_ptr<ScopedColumn> column_;
};

// Lays items out left to right, starting a new line when the next item does
// not fit the current column. Call item(width) before each item.
class WrappedRow {
 public:
  WrappedRow();
  void item(float width);

 private:
  float right_;
  bool first_ = true;
};

// Text drawn as a hyperlink in `colour`, broken into lines like a label:
// underlined and a hand pointer while hovered. True when clicked in this
// frame.
bool link(std::string_view text, Rgba colour, FontFamily family, float size);
bool link(std::string_view text, Rgba colour);

// One run of a rich line: a text in its own family, size and colour.
struct TextRun {
  std::string_view text;
  FontFamily family;
  float size;
  Rgba colour;
};

// Runs laid out as one text broken into lines no wider than `width`, each
// run set on the line's baseline; one item of the layout (hover tests it).
void rich_text(const std::vector<TextRun>& runs, float width);

// A text on one line of at most `width`: cut with "…" when it does not fit,
// and then whole as hover text. Drawn at `x, y` (screen) in the current
// font; true when it was cut.
bool fitted_text(std::string_view text, float x, float y, float width, Rgba colour);

// A turning arc of the given diameter; asks the window for the next frame
// so that it keeps turning while it is shown.
void spinner(float size, Rgba colour);

// Lets the text box being edited go and drops the toolkit's own Tab move of
// this frame, which would only go round the box's panel and back into it.
void leave_text_box();

}  // namespace app
