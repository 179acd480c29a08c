// The unread card and the readings card of a question in words.
#include "app/question_cards.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui_kit.h"
#include "search/capability_search.h"

namespace app {

namespace {

std::string your_question(std::string_view question) {
  return "Your question: " + std::string(search::trim_white_space(question));
}

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

// A label as one item of a wrapped row.
void row_label(WrappedRow& row, std::string_view text, Rgba colour, FontFamily family, float size) {
  ScopedFont f(family, size);
  row.item(text_width(text));
  label(text, colour);
}

void closest_capabilities(const std::vector<SearchHit>& hits, Rgba muted, Rgba link_colour,
                          std::optional<CapabilityRef>& clicked) {
  WrappedRow row;
  row_label(row, "Closest capabilities:", muted, FontFamily::Proportional, ImGui::GetFontSize());
  for (const SearchHit& hit : hits) {
    std::string text = hit.name + " (" + hit.model_name + ")";
    row.item(text_width(text));
    if (link(text, link_colour)) clicked = CapabilityRef(hit.model_id, hit.key);
  }
}

// The reading and its alternatives without the page's own capability.
std::vector<const SearchHit*> other_reading_hits(const QuestionResult& result, std::string_view model_id,
                                                 std::string_view key) {
  std::vector<const SearchHit*> hits;
  auto add = [&](const SearchHit& hit) {
    if (!(hit.model_id == model_id && hit.key == key)) hits.push_back(&hit);
  };
  add(result.hit);
  for (const SearchHit& hit : result.alternatives) add(hit);
  return hits;
}

std::string read_from_question(const std::vector<ReadValue>& values) {
  std::string out = "Read from the question: ";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += values[i].name + " = " + values[i].value;
    if (!values[i].unit.empty()) out += " " + values[i].unit;
  }
  return out + ".";
}

}  // namespace

void question_page(std::string_view question, const Palette& palette, const UnreadQuestion& unread,
                   std::optional<CapabilityRef>& clicked) {
  label("Not read", palette.text, FontFamily::Bold, ImGui::GetFontSize());
  italic_label(your_question(question), palette.muted);
  label(unread.message, palette.bad);
  if (!unread.closest.empty()) closest_capabilities(unread.closest, palette.muted, palette.accent, clicked);
}

void question_readings(std::string_view model_id, std::string_view key, std::string_view title, const Palette& palette,
                       bool is_reading, std::string_view question, const QuestionResult& result,
                       std::optional<CapabilityRef>& clicked) {
  {
    WrappedRow row;
    row_label(row, "Read as:", palette.text, FontFamily::Bold, ImGui::GetFontSize());
    row_label(row, title, palette.accent, FontFamily::Bold, ImGui::GetFontSize());
    if (!is_reading) row_label(row, "(your choice)", palette.muted, FontFamily::Proportional, 12.0f);
  }
  italic_label(your_question(question), palette.muted);
  if (is_reading && !result.answered && !result.message.empty()) label(result.message, palette.bad);
  if (is_reading && !result.values.empty()) label(read_from_question(result.values), palette.muted, TextStyle::Small);
  std::vector<const SearchHit*> others = other_reading_hits(result, model_id, key);
  if (others.empty()) return;
  WrappedRow row;
  row_label(row, "Or read as:", palette.muted, FontFamily::Proportional, ImGui::GetFontSize());
  for (const SearchHit* hit : others) {
    std::string text = hit->model_id == model_id ? hit->name : hit->name + " (" + hit->model_name + ")";
    row.item(text_width(text));
    if (link(text, palette.accent)) clicked = CapabilityRef(hit->model_id, hit->key);
  }
}

}  // namespace app
