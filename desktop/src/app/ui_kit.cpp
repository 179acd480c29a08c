// The application's own widgets on top of Dear ImGui 1.86 (see ui_kit.h).
// Columns and cards work by narrowing the current window's work rectangle
// for the time they are open, the way the toolkit's own tables do, so that
// the toolkit's wrapping and "available width" follow them.
#include "app/ui_kit.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "app/drawn_text.h"
#include "app/text_wrap.h"
#include "app/window.h"

namespace app {

namespace {
ImU32 col32(Rgba c) { return packed(c); }
ImVec4 vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

void unformatted(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }
}  // namespace

// Selects the font that font() finds for this family and size, then sets the window's font scale
// so the text comes out at exactly `size`: asked for 18 px and handed a 24 px font, the scale is
// 0.75. The scale belongs to the window, so the object must be destroyed in the window it was made
// in.
ScopedFont::ScopedFont(FontFamily family, float size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  saved_scale_ = window->FontWindowScale;
  ImFont* f = font(family, size);
  pushed_ = f != nullptr;
  // With no font available nothing is pushed, and the destructor must then pop nothing; pushed_
  // carries that decision.
  if (!pushed_) return;
  ImGui::PushFont(f);
  ImGui::SetWindowFontScale(size / f->FontSize);
}

ScopedFont::ScopedFont(TextStyle style) : ScopedFont(text_style(style).family, text_style(style).size) {}

ScopedFont::~ScopedFont() {
  if (!pushed_) return;
  // The saved scale is put back rather than 1, so an inner ScopedFont leaves an outer one's scale
  // intact.
  ImGui::SetWindowFontScale(saved_scale_);
  ImGui::PopFont();
}

namespace {

// Measures in the font and size current at the call, without wrapping, so a ScopedFont must
// already be open when text is broken or shortened with it.
float current_width(std::string_view text) {
  return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The text in the current font with its lines joined by line feeds, broken
// at the right edge of the current column.
std::string broken_lines(std::string_view text) {
  // A column can be used up or narrower than nothing; the wrapper still gets a positive width.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::string_view line : wrap_text(text, width, current_width)) {
    if (!out.empty()) out += '\n';
    out.append(line);
  }
  return out;
}

}  // namespace

void label(std::string_view text, Rgba colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(colour));
  plain_label(text);
  ImGui::PopStyleColor();
}

void italic_label(std::string_view text, Rgba colour) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Remembers where the vertices of this text will begin, so that the slant below touches nothing
  // drawn earlier.
  const int first = dl->VtxBuffer.Size;
  label(text, colour);
  // No oblique face is embedded: the glyph quads are slanted instead, each
  // about the bottom of its own line.
  const float top = ImGui::GetItemRectMin().y;
  const float line = std::max(ImGui::GetTextLineHeight(), 1.0f);
  // Text is drawn as one quad of four vertices per glyph; the quad's
  // middle tells its line.
  for (int q = first; q + 4 <= dl->VtxBuffer.Size; q += 4) {
    // Vertices 0 and 2 are opposite corners of the quad. Going by position instead of counting
    // glyphs matters because blanks emit no quad.
    float mid = (dl->VtxBuffer[q].pos.y + dl->VtxBuffer[q + 2].pos.y) / 2.0f;
    // With top 100, line height 20 and a middle at 127, floor(1.35) + 1 = 2 lines, so the bottom
    // is 140.
    float bottom = top + (std::floor((mid - top) / line) + 1.0f) * line;
    for (int i = q; i < q + 4; ++i) {
      ImDrawVert& v = dl->VtxBuffer[i];
      // A shear: a vertex 15 px above the line's bottom moves 3 px right, one on the bottom stays
      // put.
      v.pos.x += (bottom - v.pos.y) * 0.2f;
    }
  }
}

// Submits all the lines as one text item, so the item rectangle afterwards covers the whole text;
// italic_label takes its top from that.
void plain_label(std::string_view text) {
  const std::string lines = broken_lines(text);
  unformatted(lines);
}

void label(std::string_view text, Rgba colour, FontFamily family, float size) {
  // Opened before the text is broken, so the lines are measured in the font they are drawn in.
  ScopedFont f(family, size);
  label(text, colour);
}

void label(std::string_view text, Rgba colour, TextStyle style) {
  ScopedFont f(style);
  label(text, colour);
}

// Moves only the right edge; the caller places the cursor at the left one. Both rectangles change
// because the toolkit reads its available width from one or the other, depending on the widget and
// on whether a table is open.
ScopedColumn::ScopedColumn(float screen_x, float width) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  saved_work_max_x_ = window->WorkRect.Max.x;
  saved_content_max_x_ = window->ContentRegionRect.Max.x;
  float right = screen_x + std::max(width, 0.0f);
  window->WorkRect.Max.x = right;
  window->ContentRegionRect.Max.x = right;
}

ScopedColumn::~ScopedColumn() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->WorkRect.Max.x = saved_work_max_x_;
  window->ContentRegionRect.Max.x = saved_content_max_x_;
}

CardStyle page_card(const Palette& palette) {
  CardStyle s;
  s.fill = palette.card;
  s.stroke = palette.border;
  return s;
}

// The card's height is known only once its content is laid out, yet its fill must lie beneath.
// Content therefore goes to channel 1, and the destructor paints channel 0 before merging. Each
// card owns its splitter, so cards can nest, provided they close in reverse order within the same
// window.
Card::Card(const CardStyle& style) : style_(style), splitter_(std::make_unique<ImDrawListSplitter>()) {
  ImVec2 start = ImGui::GetCursorScreenPos();
  start_x_ = start.x;
  start_y_ = start.y;
  // At least two margins wide, so the inner column never gets a negative width.
  width_ = std::max(ImGui::GetContentRegionAvail().x, 2.0f * style_.margin_x);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->Split(dl, 2);
  splitter_->SetCurrentChannel(dl, 1);
  ImGui::SetCursorScreenPos(ImVec2(start.x + style_.margin_x, start.y + style_.margin_y));
  column_ = std::make_unique<ScopedColumn>(start.x + style_.margin_x, width_ - 2.0f * style_.margin_x);
  ImGui::BeginGroup();
}

void paint_card(const CardStyle& style, float ax, float ay, float bx, float by) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(ax, ay), ImVec2(bx, by), col32(style.fill), style.rounding);
  if (style.stroke_width > 0.0f) {
    // The outline is drawn inside the card's rectangle.
    float h = style.stroke_width / 2.0f;
    dl->AddRect(ImVec2(ax + h, ay + h), ImVec2(bx - h, by - h), col32(style.stroke), style.rounding, 0,
                style.stroke_width);
  }
  note_box(ax, ay, bx, by);
}

Card::~Card() {
  // Closing the group makes the bounds of all the content the last item's rectangle, which the
  // next line reads.
  ImGui::EndGroup();
  ImVec2 content_max = ImGui::GetItemRectMax();
  column_.reset();
  float right = style_.fit_width ? content_max.x + style_.margin_x : start_x_ + width_;
  // With the start at 100 and a margin of 10, content ending at 150 gives 160, and an empty card
  // still gets 120.
  float bottom = std::max(content_max.y, start_y_ + style_.margin_y) + style_.margin_y;
  ImVec2 a(start_x_, start_y_), b(right, bottom);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->SetCurrentChannel(dl, 0);
  paint_card(style_, a.x, a.y, b.x, b.y);
  splitter_->Merge(dl);
  // The cursor returns to the corner and one dummy item spans the card, so layout continues below
  // the margins and item queries made next refer to the whole card.
  ImGui::SetCursorScreenPos(a);
  ImGui::Dummy(ImVec2(b.x - a.x, b.y - a.y));
}

// Cards side by side share one top and one bottom, so none can be painted until the tallest is
// known; the destructor does it. Each begin must be matched by an end before the next begin.
CardRow::CardRow(const CardStyle& style) : style_(style), splitter_(std::make_unique<ImDrawListSplitter>()) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  left_ = start.x;
  top_ = start.y;
  bottom_ = start.y;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->Split(dl, 2);
  splitter_->SetCurrentChannel(dl, 1);
}

void CardRow::begin(float x, float width) {
  x_ = x;
  width_ = std::max(width, 2.0f * style_.margin_x);
  ImGui::SetCursorScreenPos(ImVec2(x + style_.margin_x, top_ + style_.margin_y));
  column_ = std::make_unique<ScopedColumn>(x + style_.margin_x, width_ - 2.0f * style_.margin_x);
  ImGui::BeginGroup();
}

void CardRow::end() {
  ImGui::EndGroup();
  const float content_bottom = ImGui::GetItemRectMax().y;
  column_.reset();
  // With top 0 and margin 10, contents ending at 80 and 130 move the bottom to 90, then 140, and
  // both cards are painted down to 140.
  bottom_ = std::max(bottom_, std::max(content_bottom, top_ + style_.margin_y) + style_.margin_y);
  cards_.push_back(Placed{x_, width_});
}

CardRow::~CardRow() {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->SetCurrentChannel(dl, 0);
  for (const Placed& card : cards_) paint_card(style_, card.x, top_, card.x + card.width, bottom_);
  splitter_->Merge(dl);
  ImGui::SetCursorScreenPos(ImVec2(left_, top_));
  // Reserves the row's height only; its width is zero.
  ImGui::Dummy(ImVec2(0.0f, bottom_ - top_));
}

WrappedRow::WrappedRow() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  right_ = window->WorkRect.Max.x;
}

// Call before each widget with the width it will take. The first one stays where it is, however
// wide.
void WrappedRow::item(float width) {
  if (first_) {
    first_ = false;
    return;
  }
  ImGui::SameLine();
  float x = ImGui::GetCursorScreenPos().x;
  // With the right edge at 500 and x at 420, a width of 80 still fits, while 100 drops to the next
  // line.
  if (x + width > right_) ImGui::NewLine();
}

bool link(std::string_view text, Rgba colour, FontFamily family, float size) {
  ScopedFont f(family, size);
  return link(text, colour);
}

bool link(std::string_view text, Rgba colour) {
  const std::string lines = broken_lines(text);
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(colour));
  unformatted(lines);
  ImGui::PopStyleColor();
  bool hovered = ImGui::IsItemHovered();
  if (hovered) {
    // Every line underlined, each as long as its own text.
    const ImVec2 min = ImGui::GetItemRectMin();
    const float line_h = ImGui::GetTextLineHeight();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    size_t start = 0;
    // For "ab\ncd" the starts are 0 and 3; the next, 6, is past the size of 5 and ends the loop.
    for (int k = 0; start <= lines.size(); ++k) {
      size_t stop = lines.find('\n', start);
      if (stop == std::string::npos) stop = lines.size();
      const float w = current_width(std::string_view(lines).substr(start, stop - start));
      const float y = min.y + static_cast<float>(k + 1) * line_h - 1.0f;
      dl->AddLine(ImVec2(min.x, y), ImVec2(min.x + w, y), col32(colour), 1.0f);
      start = stop + 1;
    }
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  // Reacts to the press, not the release, anywhere in the text's rectangle, including the space
  // beside shorter lines.
  return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

// Wraps the runs as one paragraph, then draws the pieces straight into the draw list, each in its
// own font and size.
void rich_text(const std::vector<TextRun>& runs, float width) {
  std::vector<std::string_view> texts;
  std::vector<ImFont*> fonts;
  for (const TextRun& r : runs) {
    texts.push_back(r.text);
    fonts.push_back(font(r.family, r.size));
  }
  auto measure = [&](size_t run, std::string_view t) {
    // A run without a font takes no width and is skipped when drawing.
    if (fonts[run] == nullptr) return 0.0f;
    return fonts[run]->CalcTextSizeA(runs[run].size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
  };
  const std::vector<WrappedLine> lines = wrap_runs(texts, width, measure);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float y = origin.y, widest = 0.0f;
  for (const WrappedLine& line : lines) {
    float tallest = 0.0f;
    for (const LinePiece& p : line.pieces) tallest = std::max(tallest, runs[p.run].size);
    for (const LinePiece& p : line.pieces) {
      const TextRun& r = runs[p.run];
      if (fonts[p.run] == nullptr) continue;
      // Smaller runs sit on the baseline of the line's largest one.
      const float dy = (tallest - r.size) * 0.76f;
      dl->AddText(fonts[p.run], r.size, ImVec2(origin.x + p.x, y + dy), col32(r.colour), r.text.data() + p.begin,
                  r.text.data() + p.end);
    }
    widest = std::max(widest, line.width);
    y += tallest;
  }
  // Drawing by hand lays nothing out, so this item claims the space the lines took.
  ImGui::Dummy(ImVec2(widest, y - origin.y));
}

// Draws at a screen position without creating an item or moving the cursor, so the caller reserves
// the room. Returns true when the text had to be shortened.
bool fitted_text(std::string_view text, float x, float y, float width, Rgba colour) {
  const std::string shown = fit_with_ellipsis(text, width, current_width);
  ImGui::GetWindowDrawList()->AddText(ImVec2(x, y), col32(colour), shown.data(), shown.data() + shown.size());
  return shown.size() != text.size() || shown != text;
}

void spinner(float size, Rgba colour) {
  ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  // Returning here also skips the repaint request, so a spinner scrolled out of view does not keep
  // the window redrawing.
  if (!ImGui::IsItemVisible()) return;
  float radius = size / 2.0f - 1.0f;
  ImVec2 centre(pos.x + size / 2.0f, pos.y + size / 2.0f);
  float t = static_cast<float>(ImGui::GetTime());
  float start = t * 6.0f;
  float sweep = 2.0f + std::sin(t * 2.0f);  // between 1 and 3 radians
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(centre, radius, start, start + sweep, 24);
  dl->PathStroke(col32(colour), 0, std::max(1.0f, size / 10.0f));
  request_repaint_after(1.0 / 60.0);
}

// Clears whichever widget is active, not a particular box, and drops a pending keyboard move so
// that the toolkit does not carry the focus elsewhere as well.
void leave_text_box() {
  ImGui::ClearActiveID();
  ImGui::NavMoveRequestCancel();
}

}  // namespace app
