// Turning the figures of an accepted worker message into shown figures with
// textures, on the UI thread.
#pragma once

#include <vector>

#include "app/compute_records.h"

namespace app {

// Takes the list over; one shown figure per figure, in order. A figure with
// an image gets a new texture named "fig-{slug}"; one without gets none.
std::vector<ShownFigure> upload_figure_textures(std::vector<RenderedFigure> figures);

}  // namespace app
