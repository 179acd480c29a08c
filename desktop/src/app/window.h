// The windowing layer: one GLFW window with an OpenGL context and a Dear
// ImGui context, its event loop, and the hand-over to the app. Everything
// platform-specific about the window lives behind this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct StartOptions {
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
};

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, row by row
};

struct WindowOptions {
  std::string title;
  std::string app_id;
  int width = 1320;
  int height = 860;
  int min_width = 760;
  int min_height = 520;
  std::optional<IconImage> icon;
  // The first page is the home page: its fonts are built before the first
  // frame and the rest after it.
  bool opens_on_home_page = false;
};

// What the windowing layer drives: one update per frame on the UI thread.
class FrameHandler {
 public:
  virtual ~FrameHandler() = default;
  virtual void update() = 0;
};

// Called once on the UI thread after the window and its OpenGL context and
// the ImGui context exist; never fails.
using AppCreator = std::function<std::unique_ptr<FrameHandler>()>;

// Runs the event loop until the window is closed. Nothing on success, the
// error's text when no window could be opened. The options are taken over:
// the icon's pixels are let go once the window has them.
std::optional<std::string> run_window(WindowOptions options, const AppCreator& creator);

// Asks the event loop for another frame; safe from any thread.
void request_repaint();

// Asks for another frame no later than `seconds` from now (an animation such
// as a spinner); UI thread only. Without it the loop sleeps until an event.
void request_repaint_after(double seconds);

}  // namespace app
