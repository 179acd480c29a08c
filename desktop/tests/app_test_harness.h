// A Dear ImGui context without a window for the app tests: the display size
// of the window, the GLFW key map, one font atlas built once per process and
// shared by every context, and a texture backend that only counts.
#pragma once

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/texture.h"
#include "app/theme.h"

namespace apptest {

// What the fake texture backend did, in order: "+id WxH" and "-id".
inline std::vector<std::string>& texture_log() {
  static std::vector<std::string> log;
  return log;
}

inline uintptr_t fake_create(const uint8_t*, int w, int h) {
  static uintptr_t next = 1;
  uintptr_t id = next++;
  texture_log().push_back("+" + std::to_string(id) + " " + std::to_string(w) + "x" + std::to_string(h));
  return id;
}
inline void fake_destroy(uintptr_t id) { texture_log().push_back("-" + std::to_string(id)); }
inline const app::TextureBackend kFakeTextures{&fake_create, &fake_destroy};

// The fonts of the app, installed and built once: building them takes a
// good part of a second.
inline ImFontAtlas* shared_atlas() {
  static ImFontAtlas* atlas = [] {
    auto* a = new ImFontAtlas();
    ImGuiContext* ctx = ImGui::CreateContext(a);
    ImGui::SetCurrentContext(ctx);
    app::install_fonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    a->GetTexDataAsRGBA32(&pixels, &w, &h);
    // A texture id as a renderer gives one: draw lists check that text is
    // drawn with the atlas texture bound.
    a->SetTexID(reinterpret_cast<ImTextureID>(intptr_t{1}));
    ImGui::DestroyContext(ctx);
    return a;
  }();
  return atlas;
}

class Gui {
 public:
  explicit Gui(float width = 1320.0f, float height = 860.0f, ImFontAtlas* atlas = nullptr) {
    ctx_ = ImGui::CreateContext(atlas ? atlas : shared_atlas());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = app::font(app::TextStyle::Body);
    // As the GLFW back end maps them.
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
    app::set_texture_backend(&kFakeTextures);
  }
  ~Gui() {
    app::set_texture_backend(nullptr);
    ImGui::DestroyContext(ctx_);
  }
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  ImGuiIO& io() { return ImGui::GetIO(); }

  // One pass of the toolkit with `body` between NewFrame and Render.
  template <typename F>
  void frame(F&& body) {
    ImGui::NewFrame();
    body();
    ImGui::Render();
  }

  void key(int glfw_key, bool down) { io().KeysDown[glfw_key] = down; }
  void ctrl(bool down) {
    io().KeyCtrl = down;
    io().KeysDown[GLFW_KEY_LEFT_CONTROL] = down;
  }

 private:
  ImGuiContext* ctx_;
};

}  // namespace apptest
