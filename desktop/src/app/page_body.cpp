// The central panel's body: the scroll area and the centred page column.
// The home, model and capability pages join with the catalogue and the
// capability page; until then each shows its place, a card with its title.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "app/app_state.h"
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

void page_body(AppState& app, const Palette& palette) {
  {
    Card card(page_card(palette));
    label(page_title(app.page), palette.text, TextStyle::Heading);
  }
  ImGui::Dummy(ImVec2(0.0f, 24.0f));
}

}  // namespace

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
