// The bodies of the window's panels, each drawn inside the per-frame update
// with the frame's palette, and the page column geometry.
#pragma once

#include "app/palette.h"

namespace app {

class AppState;

// Top bar: product button, ask row, About and the theme switch.
void top_bar(Rgba accent, AppState& app);
// The body of the About window.
void about_window(Rgba muted, Rgba accent);
// Side panel: the search box and its results or the model navigator.
void search_box(AppState& app, const Palette& palette);
// Central panel: the scroll area with the centred page column.
void central_panel(AppState& app, const Palette& palette);

// The centred column of the central panel for an available width: column
// width min(W - 14, 1180) and left indent max((W - C) / 2, 0), rounded to
// the nearest 1/32 point.
struct PageColumn {
  float width;
  float indent;
};
PageColumn page_column(float available_width);

}  // namespace app
