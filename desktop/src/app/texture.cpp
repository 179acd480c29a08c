// Texture handles over the installed backend.
#include "app/texture.h"

#include "app/compute_records.h"

namespace app {

namespace {
const TextureBackend* g_backend = nullptr;
}

// Only the pointer is kept, so the backend must outlive its installation and every texture made
// with it.
void set_texture_backend(const TextureBackend* backend) { g_backend = backend; }

bool texture_backend_installed() { return g_backend != nullptr; }

Texture::~Texture() {
  // Frees through the backend that made the texture, even if another has been installed since.
  if (backend_ && backend_->destroy && id_ != 0) backend_->destroy(id_);
}

std::shared_ptr<const Texture> make_texture(std::string name, const FigureImage& image) {
  if (!g_backend || !g_backend->create) return nullptr;
  // The raster must hold exactly four bytes a pixel, 24 for 2 by 3, because create receives no
  // length.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != size_t{image.width} * image.height * 4) {
    return nullptr;
  }
  uintptr_t id = g_backend->create(image.rgba.data(), static_cast<int>(image.width),
                                   static_cast<int>(image.height));
  if (id == 0) return nullptr;
  return std::make_shared<const Texture>(std::move(name), id, static_cast<int>(image.width),
                                         static_cast<int>(image.height), g_backend);
}

}  // namespace app
