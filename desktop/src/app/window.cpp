// The windowing layer on GLFW 3.3, OpenGL and Dear ImGui 1.86: one window,
// its event loop and the textures of the app; gl_draw.cpp draws the frames.
// The loop sleeps in glfwWaitEvents until input arrives or a worker posts an
// empty event, then draws a few frames so that the toolkit's hover and
// layout state settles: an idle window uses no processor time.
#include "app/window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_glfw.h>

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <string>
#include <tuple>
#include <vector>

#include "app/baked_atlas.h"
#include "app/drawn_text.h"
#include "app/embedded_fonts.h"
#include "app/frame.h"
#include "app/gl_draw.h"
#include "app/texture.h"
#include "app/theme.h"

namespace app {

namespace {

// The toolkit settles hover and size changes over a frame or two after each
// event; this many frames follow every wake-up.
constexpr int kFramesAfterEvent = 3;

std::mutex g_repaint_mutex;
bool g_loop_running = false;  // guarded by g_repaint_mutex
double g_repaint_at = -1.0;   // UI thread only: glfwGetTime() of a wanted frame

std::string g_glfw_error;  // the last error GLFW reported, for failure texts

void on_glfw_error(int /*code*/, const char* description) { g_glfw_error = description ? description : ""; }

std::string failure(const char* what) {
  std::string text = what;
  if (!g_glfw_error.empty()) text += ": " + g_glfw_error;
  return text;
}

uintptr_t create_gl_texture(const uint8_t* rgba, int width, int height) {
  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0) return 0;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, id);
  // A figure is shown at down to less than half its raster's size: from
  // averaged smaller levels, so that a line thinner than the step between
  // two samples (an underscore in a figure's text) is not skipped.
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return id;
}

void destroy_gl_texture(uintptr_t id) {
  GLuint tex = static_cast<GLuint>(id);
  glDeleteTextures(1, &tex);
}

const TextureBackend kGlTextures{&create_gl_texture, &destroy_gl_texture};

GLFWwindow* open_window(const WindowOptions& options) {
  // The driver's default context: the fixed-function pipeline that draws
  // the frames needs no particular version or profile.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  return glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
}

// Whether a window was told to scroll in this frame: the toolkit moves it
// at the start of the next one, which an idle loop would not draw until the
// next input (an answer brought into view only when the pointer moves).
bool scroll_pending() {
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (w->ScrollTarget.x != FLT_MAX || w->ScrollTarget.y != FLT_MAX) return true;
  }
  return false;
}

void set_loop_running(bool running) {
  std::lock_guard<std::mutex> lock(g_repaint_mutex);
  g_loop_running = running;
}

// Input spread over frames. The toolkit reads a key's state once a frame,
// so a press and its release that arrive between two frames (a quick tap,
// or any keys while a frame takes long) would never show the key down, and
// text typed right after the click that focuses its box would reach the box
// before the box is active. As the toolkit's later versions do, the input
// after the first press of a frame waits for the next frame, in order.
struct InputEvent {
  enum class Kind { Key, Char, Button, Scroll } kind;
  int a = 0, b = 0, c = 0, d = 0;  // key, scancode, action, mods; button, action, mods
  unsigned codepoint = 0;
  double dx = 0.0, dy = 0.0;
};

std::vector<InputEvent> g_held_input;  // UI thread
bool g_pressed_this_frame = false;     // UI thread
uint64_t g_delivered = 0;              // UI thread: input events given to the toolkit
// The keys and buttons let go of in this frame, as (kind, key or button,
// scancode): the toolkit sees one state of each a frame, so a press that
// follows its own key's release in one frame would never show it down again
// (BackSpace pressed twice in quick succession erasing one character).
std::vector<std::tuple<InputEvent::Kind, int, int>> g_released_this_frame;  // UI thread

bool is_press(const InputEvent& e) {
  return (e.kind == InputEvent::Kind::Key && e.c == GLFW_PRESS) ||
         (e.kind == InputEvent::Kind::Button && e.b == GLFW_PRESS);
}

bool is_release(const InputEvent& e) {
  return (e.kind == InputEvent::Kind::Key && e.c == GLFW_RELEASE) ||
         (e.kind == InputEvent::Kind::Button && e.b == GLFW_RELEASE);
}

std::tuple<InputEvent::Kind, int, int> key_of(const InputEvent& e) {
  return {e.kind, e.a, e.kind == InputEvent::Kind::Key ? e.b : 0};
}

// Whether an event must wait for the next frame: anything after a press of
// this frame, and a press of what was let go of in it.
bool waits_for_next_frame(const InputEvent& e) {
  if (g_pressed_this_frame) return true;
  return is_press(e) && std::find(g_released_this_frame.begin(), g_released_this_frame.end(), key_of(e)) !=
                            g_released_this_frame.end();
}

void deliver(GLFWwindow* w, const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key: ImGui_ImplGlfw_KeyCallback(w, e.a, e.b, e.c, e.d); break;
    case InputEvent::Kind::Char: ImGui_ImplGlfw_CharCallback(w, e.codepoint); break;
    case InputEvent::Kind::Button: ImGui_ImplGlfw_MouseButtonCallback(w, e.a, e.b, e.c); break;
    case InputEvent::Kind::Scroll: ImGui_ImplGlfw_ScrollCallback(w, e.dx, e.dy); break;
  }
  if (is_press(e)) g_pressed_this_frame = true;
  if (is_release(e)) g_released_this_frame.push_back(key_of(e));
  ++g_delivered;
}

void take_input(GLFWwindow* w, InputEvent e) {
  if (!g_held_input.empty() || waits_for_next_frame(e)) {
    g_held_input.push_back(e);
  } else {
    deliver(w, e);
  }
}

// Before a frame's events: the held input up to and with its first press,
// and short of a press of a key or button let go of before it.
void release_held_input(GLFWwindow* w) {
  g_pressed_this_frame = false;
  g_released_this_frame.clear();
  size_t k = 0;
  while (k < g_held_input.size() && !waits_for_next_frame(g_held_input[k])) deliver(w, g_held_input[k++]);
  g_held_input.erase(g_held_input.begin(), g_held_input.begin() + static_cast<std::ptrdiff_t>(k));
}

void install_input_callbacks(GLFWwindow* window) {
  glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    take_input(w, {InputEvent::Kind::Key, key, scancode, action, mods});
  });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned c) {
    InputEvent e{InputEvent::Kind::Char};
    e.codepoint = c;
    take_input(w, e);
  });
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
    take_input(w, {InputEvent::Kind::Button, button, action, mods});
  });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double dx, double dy) {
    InputEvent e{InputEvent::Kind::Scroll};
    e.dx = dx;
    e.dy = dy;
    take_input(w, e);
  });
}

// The font atlas's pixels live on in its texture and need not stay; the
// build's scratch went too, much of it in the font thread's own heap: the
// free pages go back to the system.
void release_font_pixels(ImFontAtlas& atlas) {
  atlas.ClearTexData();
  release_baked_atlas_pages();
  release_embedded_face_pages();
  malloc_trim(0);
}

// The window's fonts: those of the first page, the home page's taken from
// the atlas baked when the program was built, any other page's built on a
// thread while the window opens; and when the first page is the home page
// the whole set, built on another thread from the user's first action on, as
// the reader's and the figures' warm-ups are: a window that only shows its
// home page never builds them. The whole set takes the home page's place
// between two frames when it is ready, or at once, waited for (or built
// then), when a frame asks for a font the home page's atlas lacks: that
// frame is drawn again and never shown.
class WindowFonts {
 public:
  explicit WindowFonts(bool home_page_first)
      : first_set_(home_page_first ? FontSet::HomePage : FontSet::All), in_use_(std::make_unique<ImFontAtlas>()) {
    if (home_page_first && restore_home_page_atlas(*in_use_, baked_home_page_atlas())) return;
    try {
      first_ = std::async(std::launch::async, [atlas = in_use_.get(), set = first_set_] { build_fonts(*atlas, set); });
    } catch (const std::system_error&) {
      first_set_ = FontSet::All;  // the app installs them and the renderer builds them
    }
  }
  // The threads go before the atlases they build.
  ~WindowFonts() {
    if (first_.valid()) first_.wait();
    if (rest_.valid()) rest_.wait();
  }
  WindowFonts(const WindowFonts&) = delete;
  WindowFonts& operator=(const WindowFonts&) = delete;

  ImFontAtlas* atlas() { return in_use_.get(); }

  // Before the context is made: the first page's fonts, built.
  void wait_for_first() {
    if (!first_.valid()) return;
    try {
      first_.get();
    } catch (...) {
      in_use_->Clear();  // built again the ordinary way, the whole set
      first_set_ = FontSet::All;
    }
  }

  // The rest begins, unless the first page had all.
  void start_whole_set() {
    if (first_set_ == FontSet::All || rest_atlas_) return;
    rest_atlas_ = std::make_unique<ImFontAtlas>();
    try {
      rest_ = std::async(std::launch::async, [atlas = rest_atlas_.get()] {
        build_fonts(*atlas, FontSet::All);
        request_repaint();
      });
    } catch (const std::system_error&) {
      // Built on the UI thread when a page first needs it.
    }
  }

  // Between frames: the whole set goes in if it is ready, or, with `wait`,
  // once it is. False when nothing changed.
  bool take_whole_set(bool wait) {
    if (first_set_ == FontSet::All) return false;
    const bool ready = rest_.valid() && rest_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!wait && !ready) return false;
    if (!rest_atlas_) rest_atlas_ = std::make_unique<ImFontAtlas>();
    if (rest_.valid()) {
      try {
        rest_.get();
      } catch (...) {
        rest_atlas_->Clear();
      }
    }
    if (!rest_atlas_->IsBuilt()) {
      try {
        build_fonts(*rest_atlas_, FontSet::All);
      } catch (...) {
        first_set_ = FontSet::All;  // stand-ins it is: nothing more to try
        rest_atlas_.reset();
        return false;
      }
    }
    ImGuiIO& io = ImGui::GetIO();
    if (!upload_font_texture(*rest_atlas_)) {
      first_set_ = FontSet::All;
      rest_atlas_.reset();
      return false;
    }
    delete_font_texture(*in_use_);
    io.Fonts = rest_atlas_.get();
    install_fonts();
    in_use_ = std::move(rest_atlas_);
    first_set_ = FontSet::All;
    release_font_pixels(*in_use_);
    return true;
  }

 private:
  FontSet first_set_;
  std::unique_ptr<ImFontAtlas> in_use_, rest_atlas_;
  std::future<void> first_, rest_;
};

}  // namespace

void request_repaint() {
  // glfwPostEmptyEvent is thread-safe but must not race glfwTerminate.
  std::lock_guard<std::mutex> lock(g_repaint_mutex);
  if (g_loop_running) glfwPostEmptyEvent();
}

void request_repaint_after(double seconds) {
  if (!g_loop_running) return;
  double at = glfwGetTime() + std::max(seconds, 0.0);
  if (g_repaint_at < 0.0 || at < g_repaint_at) g_repaint_at = at;
}

std::optional<std::string> run_window(WindowOptions options, const AppCreator& creator) {
  // OpenGL drivers keep compiled shaders in an on-disk cache under the
  // user's home (Mesa, NVIDIA). The program writes no files, so those caches
  // are off, unless the environment already says otherwise.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  setenv("__GL_SHADER_DISK_CACHE", "0", 0);

  // The first page's fonts: the home page's as baked, any other page's built
  // on a thread of their own while the window opens.
  WindowFonts fonts(options.opens_on_home_page);

  g_glfw_error.clear();
  glfwSetErrorCallback(&on_glfw_error);
  if (!glfwInit()) return failure("the windowing system could not be started");

  GLFWwindow* window = open_window(options);
  if (!window) {
    std::string text = failure("no window with an OpenGL context could be created");
    glfwTerminate();
    return text;
  }
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (options.icon && options.icon->width > 0 && options.icon->height > 0 &&
      options.icon->rgba.size() == size_t(options.icon->width) * size_t(options.icon->height) * 4) {
    GLFWimage image{options.icon->width, options.icon->height, const_cast<unsigned char*>(options.icon->rgba.data())};
    glfwSetWindowIcon(window, 1, &image);
  }
  options.icon.reset();  // the window system keeps its own copy
  glfwMakeContextCurrent(window);
  if (glfwGetCurrentContext() != window) {
    std::string text = failure("the window's OpenGL context could not be made current");
    glfwDestroyWindow(window);
    glfwTerminate();
    return text;
  }
  glfwSwapInterval(1);

  fonts.wait_for_first();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(fonts.atlas());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program writes no files
  io.LogFilename = nullptr;
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  // In place of the toolkit's key, text, button and wheel callbacks, which
  // they then call.
  install_input_callbacks(window);
  init_gl_draw();
  set_texture_backend(&kGlTextures);
  set_loop_running(true);

  std::unique_ptr<FrameHandler> handler = creator ? creator() : nullptr;

  // The app has installed its fonts: the atlas (built by the font thread, or
  // now) goes to its texture before the first frame needs it.
  std::optional<std::string> error;
  if (!upload_font_texture(*io.Fonts)) error = "the OpenGL renderer could not be started";

  int frames_left = kFramesAfterEvent;
  bool atlas_released = false;
  while (!error && !glfwWindowShouldClose(window)) {
    const uint64_t delivered_before = g_delivered;
    release_held_input(window);
    if (!g_held_input.empty()) frames_left = std::max(frames_left, 1);  // no sleep while input waits
    // Input held from the last frame counts as input of this one: a release
    // that came with its press is taken now, and a loop that slept here
    // would leave the button down and the click undone until the next event.
    if (g_delivered != delivered_before) frames_left = std::max(frames_left, kFramesAfterEvent);
    if (frames_left <= 0) {
      if (g_repaint_at >= 0.0) {
        glfwWaitEventsTimeout(std::max(g_repaint_at - glfwGetTime(), 0.0));
      } else {
        glfwWaitEvents();
      }
      frames_left = kFramesAfterEvent;
    } else {
      glfwPollEvents();
      // Input taken in a frame's poll gets the frames any wake-up gets, not
      // only what is left of the last one's.
      if (g_delivered != delivered_before) frames_left = std::max(frames_left, kFramesAfterEvent);
    }
    g_repaint_at = -1.0;

    fonts.take_whole_set(false);
    auto lay_out = [&] {
      ImGui_ImplGlfw_NewFrame();
      // A frame drawn again at once can come within the clock's resolution.
      io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
      ImGui::NewFrame();
      if (handler) handler->update();
      if (scroll_pending()) frames_left = std::max(frames_left, 2);
      ImGui::Render();
    };
    lay_out();
    if (take_missing_font() && fonts.take_whole_set(true)) {
      lay_out();
      (void)take_missing_font();
    }
    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_frame(*ImGui::GetDrawData(), fb_w, fb_h);
    glfwSwapBuffers(window);
    // After the swap, so that a window test that reads a frame's report
    // finds the frame's pixels on the screen.
    report_frame(*ImGui::GetDrawData());
    --frames_left;

    if (!atlas_released) {
      release_font_pixels(*io.Fonts);
      atlas_released = true;
    } else if (user_acted()) {
      fonts.start_whole_set();
    }
  }

  // The app state goes first, with its textures, while the context exists.
  handler.reset();
  set_texture_backend(nullptr);
  set_loop_running(false);
  delete_font_texture(*io.Fonts);
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return error;
}

}  // namespace app
