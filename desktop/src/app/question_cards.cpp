// The unread card and the readings card of a question in words.
#include "app/question_cards.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/text_wrap.h"
#include "app/ui_kit.h"
#include "data/builtin_data.h"
#include "search/capability_search.h"

namespace app {

namespace {

// A pasted page of text is echoed in a few lines, not whole.
constexpr size_t kEchoLines = 3;

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

void your_question(std::string_view question, Rgba colour) {
  // The slant of the italics reaches a little past the line's end.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 0.3f * ImGui::GetFontSize(), 1.0f);
  italic_label(echoed_question(question, kEchoLines, width, text_width), colour);
}

// A label as one item of a wrapped row.
void row_label(WrappedRow& row, std::string_view text, Rgba colour, FontFamily family, float size) {
  ScopedFont f(family, size);
  row.item(text_width(text));
  label(text, colour);
}

// A capability named in a card: with its model's name in parentheses when
// the app has more than one model and it is not the page's own.
std::string hit_text(const SearchHit& hit, std::string_view page_model) {
  if (hit.model_id == page_model || data::models_index().size() <= 1) return hit.name;
  return hit.name + " (" + hit.model_name + ")";
}

void closest_capabilities(const std::vector<SearchHit>& hits, Rgba muted, Rgba link_colour,
                          std::optional<CapabilityRef>& clicked) {
  WrappedRow row;
  row_label(row, "Closest capabilities:", muted, FontFamily::Proportional, ImGui::GetFontSize());
  for (const SearchHit& hit : hits) {
    const std::string text = hit_text(hit, "");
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

std::string value_list(const std::vector<ReadValue>& values) {
  std::string out;
  for (const ReadValue& v : values) {
    if (!out.empty()) out += ", ";
    out += v.name + " = " + v.value;
    if (!v.unit.empty()) out += " " + v.unit;
    if (!v.how.empty()) out += " (" + v.how + ")";
  }
  return out;
}

// The worked example's values the page kept where the question gave none.
std::vector<ReadValue> kept_from_example(const CapabilityPage& page) {
  std::vector<ReadValue> kept;
  for (const InputField& field : page.form.inputs) {
    if (field.source == kFromExample && field.value == field.source_value) {
      const bool unit = !field.si_unit.empty() && field.si_unit != "1";
      kept.push_back(ReadValue{field.name, field.value, unit ? field.unit : std::string()});
    }
  }
  return kept;
}

}  // namespace

std::string echoed_question(std::string_view question, size_t lines, float width,
                            const std::function<float(std::string_view)>& measure) {
  const std::string whole = "Your question: " + std::string(search::trim_white_space(question));
  std::vector<std::string_view> broken = wrap_text(whole, width, measure);
  if (broken.size() <= lines || lines == 0) return whole;
  std::string out;
  for (size_t i = 0; i + 1 < lines; ++i) out += std::string(broken[i]) + "\n";
  // The last line shown ends in "…" even when its own words fit.
  return out + fit_with_ellipsis(std::string(broken[lines - 1]) + " \xE2\x80\xA6", width, measure);
}

void question_page(std::string_view question, const Palette& palette, const UnreadQuestion& unread,
                   std::optional<CapabilityRef>& clicked) {
  label("Not read", palette.text, FontFamily::Bold, ImGui::GetFontSize());
  your_question(question, palette.muted);
  label(unread.message, palette.bad);
  if (!unread.closest.empty()) closest_capabilities(unread.closest, palette.muted, palette.accent, clicked);
}

void question_readings(std::string_view model_id, const CapabilityPage& page, const Palette& palette, bool is_reading,
                       std::string_view question, const QuestionResult& result, std::optional<CapabilityRef>& clicked) {
  {
    WrappedRow row;
    row_label(row, "Read as:", palette.text, FontFamily::Bold, ImGui::GetFontSize());
    row_label(row, page.title, palette.accent, FontFamily::Bold, ImGui::GetFontSize());
    if (!is_reading) row_label(row, "(your choice)", palette.muted, FontFamily::Proportional, 12.0f);
  }
  your_question(question, palette.muted);
  // The reader's note on what it could not read holds until the page is
  // solved from the form.
  const bool solved = page.result && page.result->solved;
  if (is_reading && !result.answered && !result.message.empty() && !solved) label(result.message, palette.bad);
  if (is_reading && !result.values.empty()) {
    label("Read from the question: " + value_list(result.values) + ".", palette.muted, TextStyle::Small);
  }
  if (is_reading) {
    const std::vector<ReadValue> kept = kept_from_example(page);
    if (!kept.empty()) {
      label("Not in the question, kept from the worked example: " + value_list(kept) + ".", palette.muted,
            TextStyle::Small);
    }
  }
  std::vector<const SearchHit*> others = other_reading_hits(result, model_id, page.key);
  if (others.empty()) return;
  WrappedRow row;
  row_label(row, "Or read as:", palette.muted, FontFamily::Proportional, ImGui::GetFontSize());
  for (const SearchHit* hit : others) {
    const std::string text = hit_text(*hit, model_id);
    row.item(text_width(text));
    if (link(text, palette.accent)) clicked = CapabilityRef(hit->model_id, hit->key);
  }
}

}  // namespace app
