// The per-frame update: results from the workers, the palette, the
// application-wide keys, then the panels (top bar, side panel, central
// panel) and the About window.
//
// ImGui has no panels: each is a fixed, undecorated window placed every
// frame from the display size, in the order top bar, side panel, central
// panel, so that the later ones take what the earlier ones leave. The side
// panel's right edge is a small window of its own on top of both, holding
// the resize handle.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <variant>

#include "app/app.h"
#include "app/app_state.h"
#include "app/compute_jobs.h"
#include "app/entry.h"
#include "app/figure_textures.h"
#include "app/texture.h"
#include "app/frame.h"
#include "app/panels.h"
#include "app/theme.h"
#include "app/ui_kit.h"
#include "app_version.h"
#include "compute/figure_render.h"
#include "engine/worker.h"

namespace app {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;

constexpr float kTopBarMarginX = 14.0f, kTopBarMarginY = 9.0f;
constexpr float kTopBarMinHeight = 20.0f;
constexpr float kSideMargin = 12.0f;
constexpr float kCentralMarginX = 20.0f, kCentralMarginY = 14.0f;
constexpr float kResizeGrab = 6.0f;  // width of the side panel's resize handle
constexpr float kAboutWidth = 420.0f;

ImVec4 vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

void replace_figures(CapabilityPage& page, std::vector<RenderedFigure> figures, bool dark) {
  std::vector<ShownFigure> shown = upload_figure_textures(std::move(figures));
  page.figures.swap(shown);
  page.figures_dark = dark;
  // `shown` now holds the previous figures: their textures go after the new
  // ones exist.
}

// Opens an undecorated panel window at a fixed place.
bool begin_panel(const char* id, ImVec2 pos, ImVec2 size, ImVec2 margin, Rgba fill, float outline, Rgba outline_colour) {
  ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
  ImGui::SetNextWindowSize(size, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, outline);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, vec4(fill));
  ImGui::PushStyleColor(ImGuiCol_Border, vec4(outline_colour));
  bool visible = ImGui::Begin(id, nullptr, kPanelFlags);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(4);
  return visible;
}

void about(AppState& app, const Palette& palette) {
  bool open = app.about_open;
  if (open) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(kAboutWidth, 0.0f), ImVec2(kAboutWidth, FLT_MAX));
    ImGui::PushStyleColor(ImGuiCol_Border, vec4(visuals(app.dark).window_stroke.color));
    std::string title = "About " + product_title() + "###about";
    // The title bar is drawn by Begin in the font current then; a font
    // pushed around Begin must also be popped outside the window, or the two
    // windows' texture stacks come apart.
    ImGui::PushFont(font(TextStyle::Heading));
    bool visible = ImGui::Begin(title.c_str(), &open,
                                ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar |
                                    ImGuiWindowFlags_NoSavedSettings);
    if (visible) {
      ImGui::PushFont(font(TextStyle::Body));
      about_window(palette.muted, palette.accent);
      ImGui::PopFont();
    }
    ImGui::End();
    ImGui::PopFont();
    ImGui::PopStyleColor();
  }
  app.about_open = open;
}

// The figures' renderer is made ready in the background the first time the
// user does anything in the window: by the time a page computes, its first
// figures come as quickly as later ones, while a window that only shows its
// first page never loads it. A page opened from the command line computes
// before that and loads it itself. Without a window that shows figures there
// is nothing to warm.
void warm_renderer_on_first_input() {
  static bool started = false;  // the UI thread's
  if (started || !texture_backend_installed() || !user_acted()) return;
  started = true;
  compute::warm_up_coming();
  if (!engine::spawn_detached([] {
        compute::warm_figure_renderer();
        compute::warm_up_done();
      })) {
    compute::warm_up_done();
  }
}

}  // namespace

bool user_acted() {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f || io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f ||
      io.InputQueueCharacters.Size > 0) {
    return true;
  }
  for (bool down : io.MouseDown) {
    if (down) return true;
  }
  for (bool down : io.KeysDown) {
    if (down) return true;
  }
  return false;
}

bool take_key_presses(int key) {
  if (key < 0 || key >= IM_ARRAYSIZE(ImGuiIO::KeysDown)) return false;
  if (!ImGui::IsKeyPressed(key, true)) return false;
  // ImGui 1.86 cannot take a press out of its input, but a key counts as
  // pressed only at duration 0 or past the repeat delay on a repeat tick:
  // moving this frame's duration just off those points hides the press from
  // every widget drawn afterwards, while the key stays down and repeats on.
  ImGuiIO& io = ImGui::GetIO();
  float& t = io.KeysDownDuration[key];
  t = t <= 0.0f ? 1e-6f : std::min(t, io.KeyRepeatDelay);
  return true;
}

float clamp_side_panel_width(float wanted, float window_width) {
  float w = std::clamp(wanted, kSidePanelMinWidth, kSidePanelMaxWidth);
  return std::max(0.0f, std::min(w, window_width));
}

void take_results(AppState& app) {
  CapabilityPage* page = capability_page(app.page);
  const uint64_t current = app.request_counter;
  while (std::optional<WorkerMessage> message = app.result_receiver.try_receive()) {
    if (!page) continue;  // released whole, no texture made
    if (auto* rerendered = std::get_if<Rerendered>(&*message)) {
      if (rerendered->request_id != current) continue;
      replace_figures(*page, std::move(rerendered->figures), rerendered->dark);
    } else if (auto* computed = std::get_if<Computed>(&*message)) {
      if (computed->request_id != current) continue;
      page->busy = false;
      page->result = std::move(computed->result);
      page->result_request = std::move(computed->request);
      replace_figures(*page, std::move(computed->figures), computed->dark);
    }
  }
}

void handle_keys(AppState& app) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl && take_key_presses(GLFW_KEY_K)) app.focus_search = true;

  // Focus as the previous frame left it: no widget of this frame is drawn yet.
  const bool focused = GImGui->ActiveId != 0;

  bool ctrl_enter = false;
  if (io.KeyCtrl) {
    ctrl_enter = take_key_presses(GLFW_KEY_ENTER);
    ctrl_enter = take_key_presses(GLFW_KEY_KP_ENTER) || ctrl_enter;
  }
  const bool enter = !ctrl_enter && capability_page(app.page) && !focused &&
                     (ImGui::IsKeyPressed(GLFW_KEY_ENTER, true) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, true));
  if (ctrl_enter || enter) {
    compute::start_compute(app);
    if (CapabilityPage* page = capability_page(app.page)) page->reveal_answer = true;
  }

  // Escape closes the About window; the press goes no further. Else, with
  // no text box taking it, it dismisses the card of a question not read.
  if (app.about_open && take_key_presses(GLFW_KEY_ESCAPE)) {
    app.about_open = false;
  } else if (!focused && app.unread_question && take_key_presses(GLFW_KEY_ESCAPE)) {
    app.unread_question.reset();
  }

  // The page keys scroll the page unless a text box takes them.
  app.page_key = 0;
  if (!focused && !app.about_open) {
    for (int key : {GLFW_KEY_PAGE_UP, GLFW_KEY_PAGE_DOWN, GLFW_KEY_HOME, GLFW_KEY_END}) {
      if (ImGui::IsKeyPressed(key, true)) app.page_key = key;
    }
  }
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void AppState::update() {
  take_results(*this);
  if (!warm_up_started && user_acted()) start_warm_up(*this);
  warm_renderer_on_first_input();
  const Palette& pal = palette(dark);
  handle_keys(*this);

  const Visuals& vis = visuals(dark);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 origin = viewport->WorkPos;
  const ImVec2 size = viewport->WorkSize;

  // Top bar: full width, as high as its content was last frame.
  float bar_h = panels.top_bar_height;
  if (bar_h < 0.0f) bar_h = ImGui::GetFrameHeight() + 2.0f * kTopBarMarginY;
  bar_h = std::min(std::max(bar_h, kTopBarMinHeight), std::max(size.y, 0.0f));
  if (begin_panel("##top-bar", origin, ImVec2(size.x, bar_h), ImVec2(kTopBarMarginX, kTopBarMarginY), pal.panel, 1.0f,
                  pal.border)) {
    ImGui::BeginGroup();
    top_bar(pal.accent, *this);
    ImGui::EndGroup();
    float content_h = ImGui::GetItemRectSize().y;
    panels.top_bar_height = std::max(kTopBarMinHeight, content_h + 2.0f * kTopBarMarginY);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(origin.x, origin.y + bar_h - 0.5f),
                                        ImVec2(origin.x + size.x, origin.y + bar_h - 0.5f),
                                        packed(vis.noninteractive.bg_stroke.color), vis.noninteractive.bg_stroke.width);
  }
  ImGui::End();

  // Side panel: the left edge below the top bar.
  const float side_w = clamp_side_panel_width(panels.side_panel_width, size.x);
  const float below_y = origin.y + bar_h;
  const float below_h = std::max(size.y - bar_h, 0.0f);
  if (begin_panel("##side-panel", ImVec2(origin.x, below_y), ImVec2(side_w, below_h),
                  ImVec2(kSideMargin, kSideMargin), pal.panel, 1.0f, pal.border)) {
    search_box(*this, pal);
  }
  ImGui::End();

  // Central panel: the rest.
  if (begin_panel("##central", ImVec2(origin.x + side_w, below_y), ImVec2(std::max(size.x - side_w, 0.0f), below_h),
                  ImVec2(kCentralMarginX, kCentralMarginY), pal.background, 0.0f, pal.background)) {
    central_panel(*this, pal);
  }
  ImGui::End();

  // The side panel's edge: separator line and resize handle.
  ImGui::SetNextWindowPos(ImVec2(origin.x + side_w - kResizeGrab / 2.0f, below_y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(kResizeGrab, below_h), ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  // Not kept at the back like the panels: the edge lies over both of its
  // neighbours.
  if (ImGui::Begin("##side-panel-edge", nullptr,
                   (kPanelFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus) | ImGuiWindowFlags_NoBackground)) {
    ImGui::InvisibleButton("##resize", ImVec2(kResizeGrab, std::max(below_h, 1.0f)));
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated()) panels.resize_grab_offset = io.MousePos.x - (origin.x + side_w);
    if (active) {
      panels.side_panel_width =
          clamp_side_panel_width(io.MousePos.x - panels.resize_grab_offset - origin.x, size.x);
    }
    if (hovered || active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const Stroke& line = active ? vis.active.bg_stroke : hovered ? vis.hovered.bg_stroke : vis.noninteractive.bg_stroke;
    float x = origin.x + side_w - 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, below_y), ImVec2(x, below_y + below_h), packed(line.color),
                                        line.width);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);

  about(*this, pal);
}

}  // namespace app
