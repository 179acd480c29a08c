// The top bar and the About window's body. The ask box, the question it
// reads and the About window's catalogue and maker lines join with the
// question reader and the catalogue; the product button, "About" and the
// theme switch (with the figures drawn again) work now.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/panels.h"
#include "app/theme.h"
#include "app/ui_kit.h"
#include "app/entry.h"
#include "app_version.h"

namespace app {

namespace {

ImVec4 vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// "Ostrel" as a button without frame or background; hover text "Home".
bool product_button(Rgba accent) {
  ScopedFont f(FontFamily::Bold, 19.0f);
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(accent));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, ImGui::GetStyle().FramePadding.y));
  bool clicked = ImGui::Button("Ostrel##product");
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(4);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Home");
  return clicked;
}

void go_home(AppState& app) {
  app.page = Home{};
  app.question_result.reset();
}

}  // namespace

void top_bar(Rgba accent, AppState& app) {
  if (product_button(accent)) go_home(app);

  // The actions, laid out from the right end: the theme switch, then "About"
  // as the rightmost control.
  const char* theme_label = app.dark ? "\xE2\x98\x80 Light" : "\xE2\x98\xBE Dark";
  const ImGuiStyle& style = ImGui::GetStyle();
  float about_w = ImGui::CalcTextSize("About").x + 2.0f * style.FramePadding.x;
  float theme_w = ImGui::CalcTextSize(theme_label).x + 2.0f * style.FramePadding.x;
  float right = ImGui::GetWindowContentRegionMax().x;  // window-local
  ImGui::SameLine();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - about_w - style.ItemSpacing.x - theme_w));
  if (ImGui::Button(theme_label)) {
    app.dark = !app.dark;
    apply_theme(app.dark);
    // Figures drawn for the other theme are drawn again on a worker; the
    // page shows the old ones until the new ones arrive.
    const CapabilityPage* page = capability_page(app.page);
    if (page && !page->figures.empty() && page->figures_dark != app.dark) compute::start_rerender(app);
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Switch theme");
  ImGui::SameLine();
  if (ImGui::Button("About")) app.about_open = true;
}

void about_window(Rgba muted, Rgba accent) {
  label(product_title(), accent, FontFamily::Bold, 24.0f);
  plain_label(std::string("Version ") + kAppVersion);
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  plain_label("Everything is computed on this computer. The app makes no network connection.");
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  {
    ScopedFont small(TextStyle::Small);
    plain_label("Keyboard: Ctrl+K search \xC2\xB7 Enter compute \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 choose a search result "
                "\xC2\xB7 Esc clear the search");
  }
  (void)muted;
}

}  // namespace app
