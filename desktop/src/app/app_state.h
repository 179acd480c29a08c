// The one application state of the process: the page shown, the result
// channel, the texts of the search and ask boxes, the last question, the
// request counter, the theme and the one-shot flags between frames. The
// windowing layer owns it and calls update() once per frame on the UI thread;
// only the UI thread touches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/page.h"
#include "app/question_records.h"
#include "app/result_channel.h"
#include "app/window.h"

namespace app {

// (model id, capability key)
using CapabilityRef = std::pair<std::string, std::string>;

// What the toolkit keeps from frame to frame for the window's panels.
struct PanelMemory {
  float top_bar_height = -1.0f;  // measured; negative until the first frame
  float side_panel_width = 330.0f;
  float resize_grab_offset = 0.0f;  // pointer to edge while the edge is dragged
};

// Where the keyboard goes in the central panel's next drawing: nowhere in
// particular, to the page itself (out of the search or ask box, so that
// Tab walks the page and letters go into no box), or into the capability
// page's first input.
enum class PageFocus { None, Page, FirstInput };

// Seconds since some fixed point, steadily rising.
double steady_seconds();

class AppState final : public FrameHandler {
 public:
  AppState();
  ~AppState() override;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // The per-frame update (frame.cpp).
  void update() override;

  Page page;
  ResultSender result_sender;
  ResultReceiver result_receiver;
  std::string search_text;
  std::string question_text;
  std::optional<QuestionResult> question_result;
  std::optional<UnreadQuestion> unread_question;
  std::optional<std::string> question_note;
  std::optional<CapabilityRef> question_capability;
  std::optional<CapabilityRef> opened_capability;
  size_t selected_hit = 0;
  uint64_t request_counter = 0;
  bool dark = true;
  bool focus_search = false;
  PageFocus focus_page = PageFocus::None;
  bool about_open = false;
  bool scroll_to_top = false;
  // A page key (Page Up, Page Down, Home, End, as a GLFW key) pressed while
  // no text box had the focus; the central panel scrolls by it this frame.
  int page_key = 0;

  // Seconds on a steady clock, for marks that last a moment ("Copied");
  // tests set their own.
  double (*clock)() = &steady_seconds;

  // The handle workers use to ask the window for a frame; safe from any
  // thread. create_app sets the window's; tests set their own.
  void (*repaint)() = &request_repaint;

  PanelMemory panels;

  // The warm-up of the model and the reader's index, started on the user's
  // first action (start_warm_up). Joined when the app goes: a warm-up still
  // building the reader's index while the process exits would read data the
  // static destructors have already freed. Declared last, so it is joined
  // before anything else is destroyed.
  bool warm_up_started = false;
  std::jthread warm_up;
};

}  // namespace app
