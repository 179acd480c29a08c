// The side panel's body: the search box with its keyboard focus. The ranked
// results and the model navigator below it join with the capability search
// and the models index; until then their place is shown.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/app_state.h"
#include "app/panels.h"
#include "app/ui_kit.h"

namespace app {

void search_box(AppState& app, const Palette& palette) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (app.focus_search) {
    ImGui::SetKeyboardFocusHere();
    app.focus_search = false;
  }
  bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search_text);
  ImGui::PopStyleVar();
  if (changed) app.selected_hit = 0;

  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  if (ImGui::BeginChild("##search-results", ImVec2(0.0f, 0.0f), false)) {
    label("Model navigator", palette.muted, TextStyle::Small);
  }
  ImGui::EndChild();
}

}  // namespace app
