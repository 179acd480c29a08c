// App creation: the creator that the program entry hands to the windowing
// layer, and the warm-up thread of the app.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/window.h"

namespace app {

// Installs fonts and theme into the current ImGui context, builds the app
// state and applies the start options. Runs once,
// on the UI thread, after the window and contexts exist; never fails: a
// start option it cannot use is ignored, with a line on standard error that
// names it.
std::unique_ptr<AppState> create_app(StartOptions options);

// What "--open" names: a model page, a capability of the built-in model
// ("transportation/<key>" or the key alone), or nothing, with the console
// line that says what it named and what is accepted.
struct OpenTarget {
  enum class Kind { Nothing, ModelPage, Capability };
  Kind kind = Kind::Nothing;
  std::string key;        // Capability
  std::string complaint;  // Nothing: one line, ending in a line break
};
// Reads the model data to know the capability keys.
OpenTarget read_open_option(std::string_view open);

// The console line for a "--theme" that is neither "dark" nor "light";
// empty for those two.
std::string theme_complaint(std::string_view theme);

// The theme when no valid --theme is given. Linux offers no portable signal
// for the desktop's preference, so the window is dark unless told otherwise.
bool system_prefers_dark();

// The warm-up thread's body: builds, off the UI thread, the once-initialised
// data that the first search or question would otherwise wait for.
void warm_up_thread();
void warm_up_reader();

// Starts the app's warm-up thread, once. The frame calls it on the user's
// first action in the window: the first frame shows the home page, which
// reads neither the model nor the reader's index, and a window that is only
// looked at never loads them. By the time a search is typed they are
// normally ready; a search that comes first builds them itself.
void start_warm_up(AppState& app);

}  // namespace app
