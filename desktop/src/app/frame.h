// The per-frame update's steps, exposed for the tests that drive frames
// without a window.
#pragma once

namespace app {

class AppState;

// Step 1: takes every waiting worker message and applies those of the newest
// request to the open capability page; every other message is released.
void take_results(AppState& app);

// Step 3: Ctrl+K, Ctrl+Enter and Enter.
void handle_keys(AppState& app);

// True when this frame's input holds a press of `key` (auto-repeat
// included); the press is then taken out of the input, so that widgets drawn
// later in the frame do not see it. The key stays down for later frames.
bool take_key_presses(int key);

// True when the pointer moved, a button or the wheel was used or a key or
// character came in during the current frame.
bool user_acted();

// Side panel width limits.
inline constexpr float kSidePanelMinWidth = 250.0f;
inline constexpr float kSidePanelMaxWidth = 560.0f;
inline constexpr float kSidePanelInitialWidth = 330.0f;

// The side panel's width for a wanted width and the window's width.
float clamp_side_panel_width(float wanted, float window_width);

}  // namespace app
