// The window's loop for the app benchmarks: a worker's repaint request wakes
// it, as glfwPostEmptyEvent wakes the window, and each wake-up draws a frame
// of the window-less toolkit context. Nothing spins while a worker runs, so
// the worker has the processors to itself, as it has beside an idle window.
#pragma once

#include <condition_variable>
#include <mutex>

#include "app/app_state.h"
#include "app/page.h"
#include "app_test_harness.h"

namespace appbench {

inline std::mutex g_mutex;
inline std::condition_variable g_woken;
inline bool g_repaint = false;

// The repaint request to install as AppState::repaint.
inline void repaint() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_repaint = true;
  g_woken.notify_one();
}

inline void wait_for_repaint() {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_woken.wait(lock, [] { return g_repaint; });
  g_repaint = false;
}

// A frame now, then one per repaint while a capability page is busy: the
// last one draws the page with its result (and figures).
inline void frames_until_shown(apptest::Gui& gui, app::AppState& app) {
  gui.frame([&] { app.update(); });
  for (;;) {
    const app::CapabilityPage* page = app::capability_page(app.page);
    if (!page || !page->busy) return;
    wait_for_repaint();
    gui.frame([&] { app.update(); });
  }
}

}  // namespace appbench
