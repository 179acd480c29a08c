// The application's own widgets on top of Dear ImGui 1.86 (see ui_kit.h).
// Columns and cards work by narrowing the current window's work rectangle
// for the time they are open, the way the toolkit's own tables do, so that
// the toolkit's wrapping and "available width" follow them.
#include "app/ui_kit.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/window.h"

namespace app {

namespace {
ImU32 col32(Rgba c) { return packed(c); }
ImVec4 vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

void unformatted(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }
}  // namespace

ScopedFont::ScopedFont(FontFamily family, float size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  saved_scale_ = window->FontWindowScale;
  ImFont* f = font(family, size);
  pushed_ = f != nullptr;
  if (!pushed_) return;
  ImGui::PushFont(f);
  ImGui::SetWindowFontScale(size / f->FontSize);
}

ScopedFont::ScopedFont(TextStyle style) : ScopedFont(text_style(style).family, text_style(style).size) {}

ScopedFont::~ScopedFont() {
  if (!pushed_) return;
  ImGui::SetWindowFontScale(saved_scale_);
  ImGui::PopFont();
}

void label(std::string_view text, Rgba colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(colour));
  ImGui::PushTextWrapPos(0.0f);
  unformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void italic_label(std::string_view text, Rgba colour) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const int first = dl->VtxBuffer.Size;
  label(text, colour);
  // No oblique face is embedded: the glyph quads are slanted instead, each
  // about the bottom of its own line.
  const float top = ImGui::GetItemRectMin().y;
  const float line = std::max(ImGui::GetTextLineHeight(), 1.0f);
  // Text is drawn as one quad of four vertices per glyph; the quad's
  // middle tells its line.
  for (int q = first; q + 4 <= dl->VtxBuffer.Size; q += 4) {
    float mid = (dl->VtxBuffer[q].pos.y + dl->VtxBuffer[q + 2].pos.y) / 2.0f;
    float bottom = top + (std::floor((mid - top) / line) + 1.0f) * line;
    for (int i = q; i < q + 4; ++i) {
      ImDrawVert& v = dl->VtxBuffer[i];
      v.pos.x += (bottom - v.pos.y) * 0.2f;
    }
  }
}

void plain_label(std::string_view text) {
  ImGui::PushTextWrapPos(0.0f);
  unformatted(text);
  ImGui::PopTextWrapPos();
}

void label(std::string_view text, Rgba colour, FontFamily family, float size) {
  ScopedFont f(family, size);
  label(text, colour);
}

void label(std::string_view text, Rgba colour, TextStyle style) {
  ScopedFont f(style);
  label(text, colour);
}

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

Card::Card(const CardStyle& style) : style_(style), splitter_(std::make_unique<ImDrawListSplitter>()) {
  ImVec2 start = ImGui::GetCursorScreenPos();
  start_x_ = start.x;
  start_y_ = start.y;
  width_ = std::max(ImGui::GetContentRegionAvail().x, 2.0f * style_.margin_x);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->Split(dl, 2);
  splitter_->SetCurrentChannel(dl, 1);
  ImGui::SetCursorScreenPos(ImVec2(start.x + style_.margin_x, start.y + style_.margin_y));
  column_ = std::make_unique<ScopedColumn>(start.x + style_.margin_x, width_ - 2.0f * style_.margin_x);
  ImGui::BeginGroup();
}

Card::~Card() {
  ImGui::EndGroup();
  ImVec2 content_max = ImGui::GetItemRectMax();
  column_.reset();
  float right = style_.fit_width ? content_max.x + style_.margin_x : start_x_ + width_;
  float bottom = std::max(content_max.y, start_y_ + style_.margin_y) + style_.margin_y;
  ImVec2 a(start_x_, start_y_), b(right, bottom);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  splitter_->SetCurrentChannel(dl, 0);
  dl->AddRectFilled(a, b, col32(style_.fill), style_.rounding);
  if (style_.stroke_width > 0.0f) {
    // The outline is drawn inside the card's rectangle.
    float h = style_.stroke_width / 2.0f;
    dl->AddRect(ImVec2(a.x + h, a.y + h), ImVec2(b.x - h, b.y - h), col32(style_.stroke), style_.rounding, 0,
                style_.stroke_width);
  }
  splitter_->Merge(dl);
  ImGui::SetCursorScreenPos(a);
  ImGui::Dummy(ImVec2(b.x - a.x, b.y - a.y));
}

WrappedRow::WrappedRow() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  right_ = window->WorkRect.Max.x;
}

void WrappedRow::item(float width) {
  if (first_) {
    first_ = false;
    return;
  }
  ImGui::SameLine();
  float x = ImGui::GetCursorScreenPos().x;
  if (x + width > right_) ImGui::NewLine();
}

bool link(std::string_view text, Rgba colour, FontFamily family, float size) {
  ScopedFont f(family, size);
  return link(text, colour);
}

bool link(std::string_view text, Rgba colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(colour));
  unformatted(text);
  ImGui::PopStyleColor();
  bool hovered = ImGui::IsItemHovered();
  if (hovered) {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y - 1.0f), ImVec2(max.x, max.y - 1.0f), col32(colour), 1.0f);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

void spinner(float size, Rgba colour) {
  ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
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

}  // namespace app
