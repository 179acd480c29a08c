// The bodies of the window's panels, each drawn inside the per-frame update
// with the frame's palette, and the page column geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/palette.h"

namespace data {
struct IndexModel;
}

namespace app {

class AppState;

// Top bar: product button, ask row, About and the theme switch.
void top_bar(Rgba accent, AppState& app);
// The About window's catalogue line for a models index.
std::string catalogue_line(const std::vector<data::IndexModel>& index);
// Decimal text with "," between groups of three digits: 1234567 gives
// 1,234,567.
std::string grouped_count(uint64_t n);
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

// The number of topic cards in a row of the model page: floor(W / 360)
// clamped to 1..3.
int topic_columns(float available_width);

}  // namespace app
