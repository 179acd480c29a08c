// The top bar (product button, ask box with "Ask", About and the theme
// switch) and the About window's body. Reading the question is
// question_reading's business.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/panels.h"
#include "app/theme.h"
#include "app/ui_kit.h"
#include "app/entry.h"
#include "app_version.h"
#include "data/builtin_data.h"
#include "search/capability_search.h"
#include "search/question_reading.h"

namespace app {

namespace {

// The maker's lines. The addresses are placeholders in the reserved
// .example domain until the maker's own are known.
const char* const kMakerSite = "https://ostrel.example";
const char* const kMakerContact = "Ostrel \xC2\xB7 support@ostrel.example";
const char* const kMakerNotice =
    "\xC2\xA9 Ostrel. All rights reserved. Use is subject to the terms of use at https://ostrel.example/terms.";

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

// The home page from its top; a question card belongs to the page it was
// asked on and goes with it.
void go_home(AppState& app) {
  app.page = Home{};
  app.question_result.reset();
  app.unread_question.reset();
  app.scroll_to_top = true;
}


void ask_row(AppState& app) {
  ImGui::SameLine(0.0f, 10.0f);
  float w = std::max(ImGui::GetContentRegionAvail().x - 190.0f, 160.0f) - 70.0f;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(w);
  const bool edited = ImGui::InputTextWithHint(
      "##ask", "Ask in words, e.g. Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.",
      &app.question_text);
  ImGui::PopStyleVar();
  // An emptied ask box takes the question's card with it.
  if (edited && search::trim_white_space(app.question_text).empty()) {
    app.unread_question.reset();
    app.question_result.reset();
  }
  const bool let_go = ImGui::IsItemDeactivated();
  const bool enter = ImGui::IsKeyPressed(GLFW_KEY_ENTER, true) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, true);
  // Tab, Escape and Enter all leave the box for the page: the keys after
  // them walk the page or go into its inputs, never back into the question.
  if (ImGui::IsItemActive() && ImGui::IsKeyPressed(GLFW_KEY_TAB, false) && !ImGui::GetIO().KeyCtrl) {
    leave_text_box();
    app.focus_page = capability_page(app.page) ? PageFocus::FirstInput : PageFocus::Page;
  }
  if (let_go && (enter || ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false))) app.focus_page = PageFocus::Page;
  ImGui::SameLine();
  ImGui::BeginDisabled(search::trim_white_space(app.question_text).empty());
  bool ask = ImGui::Button("Ask");
  ImGui::EndDisabled();
  if (ask || (let_go && enter)) {
    search::run_question(app);
    app.focus_page = PageFocus::Page;
  }
}

}  // namespace

std::string grouped_count(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string catalogue_line(const std::vector<data::IndexModel>& index) {
  uint64_t total = 0;
  for (const data::IndexModel& model : index) {
    for (const data::IndexTopic& topic : model.topics) total += topic.caps.size();
  }
  if (index.size() == 1) {
    return grouped_count(total) + " capabilities in " + std::to_string(index.front().topics.size()) +
           " topics (model version " + index.front().version + "). The app with every Ostrel model is at " +
           kMakerSite + ".";
  }
  return std::to_string(index.size()) + " models, " + grouped_count(total) + " capabilities.";
}

void top_bar(Rgba accent, AppState& app) {
  if (product_button(accent)) go_home(app);
  ask_row(app);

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
  plain_label(catalogue_line(data::models_index()));
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  plain_label("Everything is computed on this computer. The app makes no network connection.");
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  {
    ScopedFont small(TextStyle::Small);
    plain_label("Keyboard: Ctrl+K search \xC2\xB7 Enter compute \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 choose a search result "
                "\xC2\xB7 Esc clear the search");
  }
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  {
    ScopedFont small(TextStyle::Small);
    plain_label(kMakerContact);
    label(kMakerNotice, muted);
  }
}

}  // namespace app
