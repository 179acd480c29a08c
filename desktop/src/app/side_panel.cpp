// The side panel's body: the search box with its keys, the ranked results of
// the capability search and, while the box is blank, the model navigator by
// topic. Opening a capability is open_capability's business.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/panels.h"
#include "app/theme.h"
#include "app/text_wrap.h"
#include "app/ui_kit.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "search/capability_search.h"

namespace app {

namespace {

constexpr size_t kSearchLimit = 60;
const char* const kBuiltinModel = "transportation";

bool enter_pressed() { return ImGui::IsKeyPressed(GLFW_KEY_ENTER, true) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, true); }

// The highlighted row's fill: the accent faded to 0.22 (dark) or 0.10
// (light), as a premultiplied colour is faded.
Rgba highlight(const Palette& palette, bool dark) {
  return straight_alpha(gamma_multiply(palette.accent, dark ? 0.22f : 0.10f));
}

// Opens a capability chosen in the panel, its worked example computing,
// with the keyboard in its first input.
void open_for_keys(AppState& app, const std::string& model_id, const std::string& key) {
  data::open_capability(app, model_id, key, true);
  if (capability_page(app.page)) app.focus_page = PageFocus::FirstInput;
}

// One result row; true when clicked.
bool hit_row(const SearchHit& hit, size_t index, bool highlighted, bool scroll_to, const AppState& app,
             const Palette& palette) {
  CardStyle style;
  style.fill = highlighted ? highlight(palette, app.dark) : Rgba{0, 0, 0, 0};
  style.stroke_width = 0.0f;
  style.margin_x = 8.0f;
  style.margin_y = 5.0f;
  style.rounding = 6.0f;
  {
    Card row(style);
    label(hit.name, palette.text);
    label(hit.model_name + " \xC2\xB7 " + hit.topic, palette.muted, TextStyle::Small);
  }
  // The whole row answers the pointer.
  ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImGui::SetCursorScreenPos(min);
  ImGui::PushID(static_cast<int>(index));
  bool clicked = ImGui::InvisibleButton("##row", ImVec2(max.x - min.x, max.y - min.y));
  ImGui::PopID();
  if (scroll_to) ImGui::ScrollToItem();
  return clicked;
}

// `hits` are the close ones of the `found`.
void search_results(AppState& app, const Palette& palette, const std::vector<SearchHit>& found,
                    const std::vector<SearchHit>& hits, bool highlight_moved) {
  if (search::trim_white_space(app.search_text).empty()) return;
  if (found.empty()) {
    label("Nothing matches. Try fewer or shorter words.", palette.muted);
    return;
  }
  if (hits.empty()) {
    label("No close match. Try other words, or empty the box to browse the topics.", palette.muted);
    return;
  }
  std::optional<size_t> clicked;
  for (size_t i = 0; i < hits.size(); ++i) {
    bool highlighted = i == app.selected_hit;
    if (hit_row(hits[i], i, highlighted, highlighted && highlight_moved && hits.size() > 1, app, palette)) clicked = i;
  }
  if (clicked) open_for_keys(app, hits[*clicked].model_id, std::string(hits[*clicked].key));
}

// The overview link; true when clicked.
bool model_overview(const data::IndexModel& model, const Palette& palette) {
  size_t total = 0;
  for (const data::IndexTopic& topic : model.topics) total += topic.caps.size();
  return link("Overview \xC2\xB7 " + std::to_string(total) + " capabilities", palette.accent,
              FontFamily::Proportional, 12.0f);
}

// The entries of one open topic; the clicked capability id goes to `clicked`.
void topic_capabilities(const data::IndexTopic& topic, const std::optional<CapabilityRef>& open_page, bool revealed,
                        const std::string& model_id, const Palette& palette, std::optional<std::string>& clicked) {
  ScopedFont f(FontFamily::Proportional, 13.5f);
  for (const data::CapTriple& cap : topic.caps) {
    bool selected = open_page && open_page->first == model_id && open_page->second == cap.id;
    ImGui::PushID(cap.id.c_str(), cap.id.c_str() + cap.id.size());
    ImVec2 at = ImGui::GetCursorScreenPos();
    float h = ImGui::GetTextLineHeight();
    const float width = ImGui::GetContentRegionAvail().x;
    if (ImGui::Selectable("##cap", selected, 0, ImVec2(0.0f, h))) clicked = cap.id;
    // A name wider than the panel ends in "…" and shows whole on hover.
    if (fitted_text(cap.name, at.x, at.y, width, palette.text) && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", cap.name.c_str());
    }
    if (selected && revealed) ImGui::SetScrollHereY(0.5f);
    ImGui::PopID();
  }
}

void model_header(const data::IndexModel& model, const Palette& palette, bool dark,
                  const std::optional<CapabilityRef>& revealed, const std::optional<CapabilityRef>& open_page,
                  bool& overview, std::optional<std::string>& clicked) {
  overview = model_overview(model, palette) || overview;
  ImGui::PushID(model.id.c_str(), model.id.c_str() + model.id.size());
  for (const data::IndexTopic& topic : model.topics) {
    bool reveal_here = false;
    if (revealed && revealed->first == model.id) {
      for (const data::CapTriple& cap : topic.caps) reveal_here = reveal_here || cap.id == revealed->second;
    }
    if (reveal_here) ImGui::SetNextItemOpen(true);
    ImGui::PushID(topic.name.c_str(), topic.name.c_str() + topic.name.size());
    bool open;
    {
      ScopedFont f(FontFamily::Proportional, 13.5f);
      // A topic header is a grey bar with the page's text colour, never
      // the accent tint of the selected capability below it.
      const Visuals& look = visuals(dark);
      ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(packed(palette.text)));
      ImGui::PushStyleColor(ImGuiCol_Header, ImGui::ColorConvertU32ToFloat4(packed(look.inactive.weak_bg_fill)));
      ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImGui::ColorConvertU32ToFloat4(packed(look.hovered.weak_bg_fill)));
      ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImGui::ColorConvertU32ToFloat4(packed(look.active.weak_bg_fill)));
      // The header's text follows its arrow and stops short of its right end.
      const ImGuiStyle& style = ImGui::GetStyle();
      const float room = ImGui::GetContentRegionAvail().x - ImGui::GetFontSize() - 4.0f * style.FramePadding.x;
      const std::string shown = fit_with_ellipsis(topic.name, room, [](std::string_view t) {
        return ImGui::CalcTextSize(t.data(), t.data() + t.size()).x;
      });
      open = ImGui::TreeNodeEx("##topic", ImGuiTreeNodeFlags_CollapsingHeader, "%s", shown.c_str());
      ImGui::PopStyleColor(4);
      if (shown != topic.name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", topic.name.c_str());
    }
    if (open) topic_capabilities(topic, open_page, revealed.has_value(), model.id, palette, clicked);
    ImGui::PopID();
  }
  ImGui::PopID();
}

void model_navigator(AppState& app, const Palette& palette) {
  std::optional<CapabilityRef> revealed = std::move(app.opened_capability);
  app.opened_capability.reset();
  std::optional<CapabilityRef> open_page;
  if (const CapabilityPage* page = capability_page(app.page)) open_page = CapabilityRef(page->model->id, page->key);

  bool overview = false;
  std::optional<std::string> clicked;
  for (const data::IndexModel& model : data::models_index()) {
    if (model.id == kBuiltinModel) model_header(model, palette, app.dark, revealed, open_page, overview, clicked);
  }
  if (clicked) {
    open_for_keys(app, kBuiltinModel, *clicked);
    app.opened_capability.reset();
  }
  if (overview) {
    app.page = ModelPage{kBuiltinModel};
    app.unread_question.reset();
    app.scroll_to_top = true;
  }
}

}  // namespace

void search_box(AppState& app, const Palette& palette) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (app.focus_search) {
    ImGui::SetKeyboardFocusHere();
    app.focus_search = false;
  }
  bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search_text);
  ImGui::PopStyleVar();
  const bool focused = ImGui::IsItemActive();
  const bool let_go = ImGui::IsItemDeactivated();
  if (changed) app.selected_hit = 0;

  // Only hits that answer the text closely are listed, and opened by Enter:
  // a first hit that merely shares a word would open an unrelated page.
  std::vector<SearchHit> found = search::search_capabilities(app.search_text, kSearchLimit);
  std::vector<SearchHit> hits = search::close_hits(found);

  bool moved = false;
  // The toolkit lets the box go on Escape (restoring the text it had when
  // it took the focus), so Escape counts in the frame the box lets go too:
  // the box is emptied and the keyboard goes to the page, as with Tab.
  if (focused || let_go) {
    if (focused && ImGui::IsKeyPressed(GLFW_KEY_DOWN, true) && app.selected_hit + 1 < hits.size()) {
      ++app.selected_hit;
      moved = true;
    }
    if (focused && ImGui::IsKeyPressed(GLFW_KEY_UP, true) && app.selected_hit > 0) {
      --app.selected_hit;
      moved = true;
    }
    if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) {
      app.search_text.clear();
      found.clear();
      hits.clear();
      app.focus_page = PageFocus::Page;
    }
  }
  if (focused && ImGui::IsKeyPressed(GLFW_KEY_TAB, false) && !ImGui::GetIO().KeyCtrl) {
    leave_text_box();
    app.focus_page = capability_page(app.page) ? PageFocus::FirstInput : PageFocus::Page;
  }
  if (let_go && enter_pressed()) {
    app.focus_page = PageFocus::Page;
    if (app.selected_hit < hits.size()) {
      const SearchHit hit = hits[app.selected_hit];
      open_for_keys(app, hit.model_id, hit.key);
    }
  }

  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  if (ImGui::BeginChild("##search-results", ImVec2(0.0f, 0.0f), false)) {
    if (search::trim_white_space(app.search_text).empty()) {
      model_navigator(app, palette);
    } else {
      search_results(app, palette, found, hits, moved);
    }
  }
  ImGui::EndChild();
}

}  // namespace app
