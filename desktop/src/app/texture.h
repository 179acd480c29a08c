// Textures of the window, made from straight-alpha RGBA rasters on the UI
// thread only. The windowing layer installs the backend that talks to the
// graphics API; a texture is freed when its last handle is released, which
// therefore must also happen on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace app {

struct FigureImage;

// How textures are made and freed; `create` returns 0 on failure.
struct TextureBackend {
  uintptr_t (*create)(const uint8_t* rgba, int width, int height) = nullptr;
  void (*destroy)(uintptr_t id) = nullptr;
};

// Installs the backend (nullptr: none; textures are then not made).
void set_texture_backend(const TextureBackend* backend);
// Whether a backend is installed: a window shows figures.
bool texture_backend_installed();

class Texture {
 public:
  Texture(std::string name, uintptr_t id, int width, int height, const TextureBackend* backend)
      : name_(std::move(name)), id_(id), width_(width), height_(height), backend_(backend) {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  // The toolkit's texture id (an ImTextureID).
  void* id() const { return reinterpret_cast<void*>(id_); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::string name_;
  uintptr_t id_;
  int width_;
  int height_;
  const TextureBackend* backend_;
};

// A new texture labelled `name` from the image; nullptr when no backend is
// installed or the backend fails.
std::shared_ptr<const Texture> make_texture(std::string name, const FigureImage& image);

}  // namespace app
