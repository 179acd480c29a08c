// The central panel's body: the scroll area, the centred page column and
// the capability page's cards with the requests they raise. The home and
// model pages join with the catalogue's navigator; until then each shows
// its place, a card with its title.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "app/app_state.h"
#include "app/capability_cards.h"
#include "app/compute_jobs.h"
#include "app/panels.h"
#include "app/ui_kit.h"

namespace app {

namespace {

std::string page_title(const Page& page) {
  if (std::holds_alternative<Home>(page)) return "Home";
  if (auto* model = std::get_if<ModelPage>(&page)) return "Model " + model->model_id;
  if (const CapabilityPage* cap = capability_page(page)) return cap->title.empty() ? cap->key : cap->title;
  return "";
}

void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

void capability_body(AppState& app, CapabilityPage& page, const Palette& palette) {
  PageRequests requests;
  std::optional<std::string> focus_note = std::move(app.question_note);
  app.question_note.reset();
  const std::string model_id(page.model->id);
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
      result_section(*page.result, palette);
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
}

void page_body(AppState& app, const Palette& palette) {
  if (CapabilityPage* page = capability_page(app.page)) {
    capability_body(app, *page, palette);
  } else {
    Card card(page_card(palette));
    label(page_title(app.page), palette.text, TextStyle::Heading);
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
  if (requests.compute || requests.reset) compute::start_compute(app);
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
    PageColumn column = page_column(ImGui::GetContentRegionAvail().x);
    ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + column.indent, start.y));
    ImGui::BeginGroup();
    {
      ScopedColumn scope(start.x + column.indent, std::max(column.width, 0.0f));
      page_body(app, palette);
    }
    ImGui::EndGroup();
  }
  ImGui::EndChild();
}

}  // namespace app
