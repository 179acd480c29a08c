// App creation: the creator that the program entry hands to the windowing
// layer, and the warm-up thread it starts.
#pragma once

#include <memory>

#include "app/app_state.h"
#include "app/window.h"

namespace app {

// Installs fonts and theme into the current ImGui context, builds the app
// state, starts the warm-up thread and applies the start options. Runs once,
// on the UI thread, after the window and contexts exist; never fails: a
// start option it cannot use is ignored.
std::unique_ptr<AppState> create_app(StartOptions options);

// The theme when no valid --theme is given. Linux offers no portable signal
// for the desktop's preference, so the window is dark unless told otherwise.
bool system_prefers_dark();

// The warm-up thread's body: builds, off the UI thread, the once-initialised
// data that the first search or question would otherwise wait for.
void warm_up_thread();
void warm_up_reader();

}  // namespace app
