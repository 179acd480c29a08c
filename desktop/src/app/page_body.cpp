// The central panel's body: the scroll area, the centred page column, the
// unread-question card above every page, the home and model pages with
// their topic cards, and the capability page's cards with the requests they
// raise.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "app/app_state.h"
#include "app/capability_cards.h"
#include "app/compute_jobs.h"
#include "app/panels.h"
#include "app/question_cards.h"
#include "app/ui_kit.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"

namespace app {

namespace {

const char* const kBuiltinModel = "transportation";

void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// Scrolls the page so that the last item, when its end lies below the
// visible part, ends at the bottom edge (its top stays in view).
void reveal_item() {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float top = window->InnerRect.Min.y, bottom = window->InnerRect.Max.y;
  if (max.y <= bottom) return;
  const float margin = ImGui::GetStyle().WindowPadding.y;
  const float by = std::min(max.y - bottom + margin, min.y - top - margin);
  if (by > 0.0f) ImGui::SetScrollY(ImGui::GetScrollY() + by);
}

// Page Up and Page Down move by the visible height less a line, so that
// the line at the edge stays in sight; Home and End go to either end.
void scroll_by_page_key(int key) {
  if (key == 0) return;
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float page = std::max(window->InnerRect.GetHeight() - 2.0f * ImGui::GetTextLineHeightWithSpacing(), 1.0f);
  const float y = ImGui::GetScrollY();
  if (key == GLFW_KEY_PAGE_UP) ImGui::SetScrollY(std::max(y - page, 0.0f));
  if (key == GLFW_KEY_PAGE_DOWN) ImGui::SetScrollY(std::min(y + page, ImGui::GetScrollMaxY()));
  if (key == GLFW_KEY_HOME) ImGui::SetScrollY(0.0f);
  if (key == GLFW_KEY_END) ImGui::SetScrollY(ImGui::GetScrollMaxY());
}

size_t capability_count(const data::IndexModel& model) {
  size_t total = 0;
  for (const data::IndexTopic& topic : model.topics) total += topic.caps.size();
  return total;
}

void model_summary(const data::IndexModel& model, const Palette& palette) {
  std::string field = model.field;
  for (char& c : field) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  label(field, palette.muted, FontFamily::Bold, 11.5f);
  label(model.display, palette.text, FontFamily::Bold, 26.0f);
  label(model.summary, palette.muted);
  label(std::to_string(capability_count(model)) + " capabilities in " + std::to_string(model.topics.size()) +
            " topics \xC2\xB7 version " + model.version,
        palette.accent, TextStyle::Small);
}

void topic_card(const data::IndexTopic& topic, const Palette& palette, std::optional<std::string>& clicked) {
  label(topic.name, palette.text, FontFamily::Bold, 15.0f);
  gap(2.0f);
  for (const data::CapTriple& cap : topic.caps) {
    if (link(cap.name, palette.accent)) clicked = cap.id;
  }
}

// Rows of n equal columns, one topic card per column; the cards of a row
// are as high as its tallest.
void topic_cards(const data::IndexModel& model, const Palette& palette, std::optional<std::string>& clicked) {
  const float available = ImGui::GetContentRegionAvail().x;
  const size_t n = static_cast<size_t>(topic_columns(available));
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float column_w = (available - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
  const float left = ImGui::GetCursorScreenPos().x;
  for (size_t first = 0; first < model.topics.size(); first += n) {
    {
      CardRow row(page_card(palette));
      for (size_t i = first; i < std::min(first + n, model.topics.size()); ++i) {
        ImGui::PushID(static_cast<int>(i));
        row.begin(left + static_cast<float>(i - first) * (column_w + spacing), column_w);
        topic_card(model.topics[i], palette, clicked);
        row.end();
        ImGui::PopID();
      }
    }
    gap(6.0f);
  }
}

void capability_links(AppState& app, const Palette& palette, const std::string& model_id) {
  const data::IndexModel* model = data::find_index_model(data::models_index(), model_id);
  if (!model) return;
  {
    Card card(page_card(palette));
    model_summary(*model, palette);
  }
  gap(10.0f);
  std::optional<std::string> clicked;
  topic_cards(*model, palette, clicked);
  if (clicked) data::open_capability(app, model_id, *clicked, true);
}

void unread_card(AppState& app, const Palette& palette) {
  std::optional<CapabilityRef> clicked;
  {
    const UnreadQuestion unread = *app.unread_question;
    Card card(page_card(palette));
    question_page(unread.question, palette, unread, clicked);
  }
  gap(10.0f);
  if (clicked) {
    app.unread_question.reset();
    data::open_capability(app, clicked->first, clicked->second, true);
  }
}

// The readings card when the page was opened from the last question's
// reading or one of its alternatives; another reading clicked goes to
// `open`.
void readings_card(AppState& app, const CapabilityPage& page, const std::string& model_id, const Palette& palette,
                   std::optional<CapabilityRef>& open) {
  if (!app.question_result || !app.question_capability) return;
  if (app.question_capability->first != model_id || app.question_capability->second != page.key) return;
  const QuestionResult result = *app.question_result;
  auto same = [&](const SearchHit& hit) { return hit.model_id == model_id && hit.key == page.key; };
  bool is_reading = same(result.hit);
  bool listed = is_reading;
  for (const SearchHit& alternative : result.alternatives) listed = listed || same(alternative);
  if (!listed) return;
  {
    Card card(page_card(palette));
    question_readings(model_id, page, palette, is_reading, result.question, result, open);
  }
  gap(10.0f);
}

// The first box of the form the keyboard can type into.
std::optional<std::string> first_text_input(const CapabilityForm& form) {
  for (const InputField& field : form.inputs) {
    if (form.target && field.name == *form.target) continue;
    if (field.kind != "boolean" && field.kind != "choice") return field.name;
  }
  return std::nullopt;
}

void capability_body(AppState& app, CapabilityPage& page, const Palette& palette) {
  PageRequests requests;
  std::optional<CapabilityRef> open_reading;
  std::optional<std::string> focus_note = std::move(app.question_note);
  app.question_note.reset();
  if (app.focus_page == PageFocus::FirstInput) {
    if (!focus_note) focus_note = first_text_input(page.form);
    app.focus_page = PageFocus::None;
  }
  const std::string model_id(page.model->id);
  readings_card(app, page, model_id, palette, open_reading);
  {
    Card card(page_card(palette));
    capability_header(model_id, page.cap_data, page.title, page.topic, palette);
  }
  gap(10.0f);
  {
    Card card(page_card(palette));
    capability_intro(page, palette, focus_note, requests);
  }
  gap(10.0f);
  if (page.result) {
    {
      Card card(page_card(palette));
      result_section(*page.result, palette, page.copied, app.clock(), page.asked);
    }
    if (page.reveal_answer && !page.busy) {
      reveal_item();
      page.reveal_answer = false;
    }
    gap(10.0f);
    if (page.result->solved && page.result->explanation) {
      {
        Card card(page_card(palette));
        explanation_card(*page.result->explanation);
      }
      gap(10.0f);
    }
  }
  figures_section(page, palette);
  act_on_page_requests(app, page, requests);
  // Last: it replaces the page drawn above.
  if (open_reading) data::open_question_result(app, open_reading->first, open_reading->second);
}

void page_body(AppState& app, const Palette& palette) {
  if (app.unread_question) unread_card(app, palette);
  if (CapabilityPage* page = capability_page(app.page)) {
    capability_body(app, *page, palette);
  } else if (auto* model = std::get_if<ModelPage>(&app.page)) {
    const std::string model_id = model->model_id;
    capability_links(app, palette, model_id);
  } else {
    capability_links(app, palette, kBuiltinModel);
  }
  ImGui::Dummy(ImVec2(0.0f, 24.0f));
}

}  // namespace

void act_on_page_requests(AppState& app, CapabilityPage& page, PageRequests requests) {
  if (requests.reset) {
    for (InputField& field : page.form.inputs) {
      field.value = field.example_value;
      field.unit = field.example_unit;
    }
    page.form.target = page.form.initial_target;
  }
  if (requests.compute || requests.reset) {
    compute::start_compute(app);
    page.reveal_answer = true;
  }
}

int topic_columns(float available_width) {
  return static_cast<int>(std::clamp(std::floor(available_width / 360.0f), 1.0f, 3.0f));
}

PageColumn page_column(float available_width) {
  float c = std::min(available_width - 14.0f, 1180.0f);
  float p = std::max((available_width - c) / 2.0f, 0.0f);
  p = std::round(p * 32.0f) / 32.0f;
  return {c, p};
}

void central_panel(AppState& app, const Palette& palette) {
  if (ImGui::BeginChild("##page-scroll", ImVec2(0.0f, 0.0f), false)) {
    if (app.scroll_to_top) {
      ImGui::SetScrollY(0.0f);
      app.scroll_to_top = false;
    }
    if (app.focus_page != PageFocus::None) ImGui::FocusWindow(ImGui::GetCurrentWindow());
    if (app.focus_page == PageFocus::Page) app.focus_page = PageFocus::None;
    scroll_by_page_key(app.page_key);
    app.page_key = 0;
    // The page is laid out as if the scroll bar were shown, so that it keeps
    // its width and place whether or not the page scrolls.
    float available = ImGui::GetContentRegionAvail().x;
    if (!ImGui::GetCurrentWindow()->ScrollbarY) available -= ImGui::GetStyle().ScrollbarSize;
    PageColumn column = page_column(available);
    ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + column.indent, start.y));
    ImGui::BeginGroup();
    {
      ScopedColumn scope(start.x + column.indent, std::max(column.width, 0.0f));
      page_body(app, palette);
    }
    app.focus_page = PageFocus::None;
    ImGui::EndGroup();
  }
  ImGui::EndChild();
}

}  // namespace app
