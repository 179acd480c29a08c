// Figure rendering: the figure request of a solved computation, its SVG
// documents guarded, recoloured for the dark theme and rasterised with
// librsvg and cairo into straight-alpha RGBA images. Runs on worker threads;
// making textures of the images is the UI thread's (app/figure_textures).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/compute_records.h"

namespace model {
struct BuiltinModel;
}

namespace compute {

// The figures of a solved computation: the figure request entry on the same
// request text (it finds the solve in this thread's last-solution slot),
// each figure rendered for the theme at the scale. Never fails: problems
// give fewer figures or figures without an image.
std::vector<app::RenderedFigure> compute_figures(const model::BuiltinModel& model, std::string_view request,
                                                 bool dark, float scale);

// Renders every figure's image from its svg, for the theme at the scale,
// side by side on the figure threads; returns when all are done.
void render_images(std::span<app::RenderedFigure> figures, bool dark, float scale);

// Makes the first figures of the process come as quickly as later ones:
// loads the renderer's libraries and fonts and has every figure thread lay
// text out once (each builds its own font map). Some megabytes that a window
// which shows no figure never needs. Returns when done; any thread.
void warm_figure_renderer();

// A warm-up thread is counted from before it starts until it ends, and the
// process waits for it when it exits, however it exits: the renderer's
// libraries abort the process when it tears down while one of its threads is
// still loading them or their fonts.
void warm_up_coming();
void warm_up_done();
void wait_for_warm_up();

// The figure list of an answer of the figure request entry (one JSON array),
// each figure rendered; an answer that does not read gives none.
std::vector<app::RenderedFigure> read_figures(std::string_view answer, bool dark, float scale);

// One document guarded, recoloured when dark, parsed and rasterised at the
// scale; nothing when it is empty or does not parse as SVG.
std::shared_ptr<const app::FigureImage> render_figure_svg(std::string_view svg, bool dark, float scale);

// The dark theme's colours: the greys "#85828f", "#7f7c8a" and "#8a8794"
// made lighter, in that order, wherever they stand; then the figures' text
// colours: grey "#514e5b" and green "#0a6b46" lighter, a heat cell's dark
// number "#111016" white, the card's white "#fffffe" the dark card.
std::string recolour_for_dark(std::string_view svg);

// Cairo's premultiplied native-endian ARGB32 pixels to straight RGBA bytes.
void unpremultiply_argb32(const uint8_t* argb, int width, int height, int stride, uint8_t* rgba);

// The raster side for a document side at a scale: ceil in single
// precision, saturated to 32 bits, then limited to 1..4096.
uint32_t raster_side(double document_side, float scale);

// The renderer's fonts, installed once per process before the first
// rendering: DejaVu Sans, Sans Bold and Sans Mono from the program's own
// font data, serif and sans-serif mapped to DejaVu Sans and monospace to
// DejaVu Sans Mono. True when they are in place.
bool figure_font_db();

}  // namespace compute
