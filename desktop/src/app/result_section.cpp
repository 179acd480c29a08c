// The result card of a capability page (heading, value rows with Copy,
// line, assumptions, time, or the message), its explanation card and the
// figures below it.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "app/capability_cards.h"
#include "app/page.h"
#include "app/texture.h"
#include "app/ui_kit.h"
#include "app/window.h"
#include "text/unicode.h"

namespace app {

namespace {

// Bounds only what is drawn: shown_value cuts here, while the tooltip and Copy read full_value.
constexpr size_t kShownCharacters = 1500;
// How long a Copy button says "Copied" after its click.
constexpr double kCopiedSeconds = 1.5;

void space(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// Draws "name = value unit", then a Copy button at the right end and the meaning below. `index` is
// the row's position in result.rows, not its place on screen, so the mark in `copied` stays with
// its row when row_order moves it. `now` must come from the same clock as copied.at.
void value_row(const ValueRow& row, size_t index, const Palette& palette, CopyMark& copied, double now) {
  const float width = ImGui::GetContentRegionAvail().x;
  const float start_x = ImGui::GetCursorPosX();
  const std::string value = shown_value(row.value);
  const std::string unit = " " + row.unit;
  std::vector<TextRun> runs{{row.name, FontFamily::Monospace, 17.0f, palette.accent},
                            {" = ", FontFamily::Monospace, 17.0f, palette.muted},
                            {value, FontFamily::Bold, 19.0f, palette.text}};
  if (!row.unit.empty()) runs.push_back({unit, FontFamily::Proportional, 16.0f, palette.text});
  // Keeps 60 points back for the button; the lower bound holds the width positive in a very narrow
  // card.
  rich_text(runs, std::max(width - 60.0f, 1.0f));
  // IsItemHovered asks about the item drawn last, so this has to stand before the button. The
  // value goes through "%s" so that a percent sign in it is not taken as a format.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.full_value.c_str());
  ImGui::SameLine();
  // A small button, but with room below the baseline: with none, the
  // frame's edge cuts the descenders of "p" and "y". As wide as "Copied",
  // so that the row keeps its place while the button says it.
  const ImVec2 padding(ImGui::GetStyle().FramePadding.x, 2.0f);
  float button_w = ImGui::CalcTextSize("Copied").x + 2.0f * padding.x;
  // Right-aligns the button unless the text already reaches further: with start 10, width 400 and
  // a 60-point button the target is 350, but a cursor at 358 stays there and nothing overlaps.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), start_x + width - button_w));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
  const bool just_copied = copied.row == index && now >= copied.at && now - copied.at < kCopiedSeconds;
  // ImGui takes the id from "###" onward, so the button remains the same item while its label
  // changes.
  const bool copy = ImGui::Button(just_copied ? "Copied###copy" : "Copy###copy", ImVec2(button_w, 0.0f));
  ImGui::PopStyleVar();
  if (copy) {
    ImGui::SetClipboardText(copy_text(row).c_str());
    copied = CopyMark{index, now};
    // Without this wake-up an idle window could go on saying "Copied" after the time has run out.
    request_repaint_after(kCopiedSeconds);
  } else if (just_copied) {
    // Asks only for the time left: a click at 10.0 seen at 10.4 needs a repaint in 1.1 seconds.
    request_repaint_after(copied.at + kCopiedSeconds - now);
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Copy every digit");
  if (!row.meaning.empty()) {
    ScopedFont small(TextStyle::Small);
    label(row.meaning, palette.muted);
  }
}

void figure_view(const ShownFigure& shown, const Palette& palette) {
  label(shown.figure.title, palette.text, FontFamily::Bold, 15.0f);
  if (!shown.texture) {
    label("This figure could not be drawn.", palette.bad);
  } else {
    const float available = ImGui::GetContentRegionAvail().x;
    const float raster_w = static_cast<float>(shown.texture->width());
    const float w = figure_display_width(available, raster_w);
    // Keeps the raster's proportions: 1000 by 500 pixels in 600 points gives 600 by 300. A raster
    // without width gets height 0 instead of a division by zero.
    const float h = raster_w > 0.0f ? w * static_cast<float>(shown.texture->height()) / raster_w : 0.0f;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((available - w) / 2.0f, 0.0f));
    ImGui::Image(shown.texture->id(), ImVec2(w, h));
  }
  if (!shown.figure.caption.empty()) {
    ScopedFont small(TextStyle::Small);
    label(shown.figure.caption, palette.muted);
  }
}

}  // namespace

int figure_columns(float width) { return width >= 900.0f ? 2 : 1; }

// Any code not listed, an empty one included, falls through to "Not computed". The heading's
// colour is chosen separately, from result.solved.
const char* heading_for(std::string_view outcome) {
  if (outcome == "SOLVED") return "Answer";
  if (outcome == "AMBIGUOUS") return "More than one reading";
  if (outcome == "NO_SOLUTION") return "No admissible answer";
  if (outcome == "OUT_OF_SCOPE") return "Outside this model";
  // The engine's own code for a required input that was not given.
  if (outcome == "NEEDS_INPUT" || outcome == "MISSING_INPUT") return "A value is missing";
  if (outcome == "INVALID_INPUT") return "An input cannot be used";
  if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
  return "Not computed";
}

std::string time_text(double ms) {
  char buf[64];
  if (ms < 1.0) {
    std::snprintf(buf, sizeof buf, "%.2f ms", ms);
  } else if (ms < 100.0) {
    std::snprintf(buf, sizeof buf, "%.1f ms", ms);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f ms", ms);
  }
  return buf;
}

std::string shown_value(std::string_view value) {
  size_t cut = py::utf8_offset(value, kShownCharacters);
  if (cut >= value.size()) return std::string(value);
  return std::string(value.substr(0, cut)) + " \xE2\x80\xA6";
}

std::string copy_text(const ValueRow& row) { return row.unit.empty() ? row.full_value : row.full_value + " " + row.unit; }

// Four fifths of the raster width, capped by the room: 1000 pixels show at 800 points when 1200
// are free, and at 500 when only 500 are.
float figure_display_width(float available, float raster_width) { return std::min(available, 0.8f * raster_width); }

// Returns indices into `rows`, so callers keep the original positions. With three rows and the
// last one asked for, the order is 2, 0, 1; with no match it is unchanged. Several rows of the
// asked name all move to the front, in reverse order.
std::vector<size_t> row_order(const std::vector<ValueRow>& rows, const std::optional<std::string>& asked) {
  std::vector<size_t> order;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (asked && rows[i].name == *asked) order.insert(order.begin(), i);
    else order.push_back(i);
  }
  return order;
}

void result_section(const ComputeResult& result, const Palette& palette, CopyMark& copied, double now,
                    const std::optional<std::string>& asked) {
  label(heading_for(result.outcome), result.solved ? palette.good : palette.bad, FontFamily::Bold, 17.0f);
  if (!result.solved) {
    plain_label(result.message);
    return;
  }
  for (size_t i : row_order(result.rows, asked)) {
    const bool lead = asked && result.rows[i].name == *asked;
    // The original index serves as id, which keeps the equally named Copy buttons apart.
    ImGui::PushID(static_cast<int>(i));
    {
      // The asked row is outlined in the accent and says so.
      Card box(CardStyle{palette.inset, lead ? palette.accent : palette.inset, lead ? 1.5f : 0.0f, 12.0f, 8.0f, 8.0f,
                         false});
      if (lead) {
        ScopedFont small(TextStyle::Small);
        label("What your question asks", palette.accent);
      }
      value_row(result.rows[i], i, palette, copied, now);
    }
    ImGui::PopID();
    space(2.0f);
  }
  ScopedFont small(TextStyle::Small);
  if (!result.text.empty()) label(result.text, palette.muted);
  if (!result.assumptions.empty()) {
    std::string joined;
    for (const std::string& a : result.assumptions) joined += (joined.empty() ? "" : "; ") + a;
    label("Assumes: " + joined, palette.muted);
  }
  label("Computed in " + time_text(result.elapsed_ms) + " on this computer.", palette.muted);
}

void explanation_card(const std::string& explanation) {
  {
    ScopedFont title(FontFamily::Bold, 17.0f);
    plain_label("What this means");
  }
  plain_label(explanation);
}

// With no figures, the note appears only for a solved result while the page is not busy; otherwise
// nothing is drawn.
void figures_section(const CapabilityPage& page, const Palette& palette) {
  if (page.figures.empty()) {
    if (page.result && page.result->solved && !page.busy) {
      ScopedFont small(TextStyle::Small);
      label("No figure is drawn for these inputs.", palette.muted);
    }
    return;
  }
  heading_label(palette.muted, "Figures for these inputs");
  const float available = ImGui::GetContentRegionAvail().x;
  const int c = figure_columns(available);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The gaps come off before dividing: 1000 points with a gap of 8 give two columns of 496, the
  // second starting 504 from the left.
  const float column_w = (available - gap * static_cast<float>(c - 1)) / static_cast<float>(c);
  const float left = ImGui::GetCursorScreenPos().x;
  // Three figures in two columns make rows of two and one; the last keeps its column width instead
  // of stretching.
  for (size_t start = 0; start < page.figures.size(); start += static_cast<size_t>(c)) {
    {
      CardRow row(page_card(palette));
      for (int k = 0; k < c && start + static_cast<size_t>(k) < page.figures.size(); ++k) {
        ImGui::PushID(static_cast<int>(start) + k);
        row.begin(left + static_cast<float>(k) * (column_w + gap), column_w);
        figure_view(page.figures[start + static_cast<size_t>(k)], palette);
        row.end();
        ImGui::PopID();
      }
    }
    space(8.0f);
  }
}

}  // namespace app
