// Texture upload of rendered figures. Every call makes new textures, even
// for a slug already shown: the name is only a label.
#include "app/figure_textures.h"

#include "app/texture.h"

namespace app {

std::vector<ShownFigure> upload_figure_textures(std::vector<RenderedFigure> figures) {
  std::vector<ShownFigure> shown;
  shown.reserve(figures.size());
  for (RenderedFigure& figure : figures) {
    ShownFigure entry;
    if (figure.image) entry.texture = make_texture("fig-" + figure.slug, *figure.image);
    entry.figure = std::move(figure);
    shown.push_back(std::move(entry));
  }
  return shown;
}

}  // namespace app
