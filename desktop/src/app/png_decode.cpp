// Decoding a PNG with libpng's simplified reader, which converts every PNG
// colour type and bit depth to 8-bit RGBA and reports a damaged image as a
// failure instead of jumping out of the caller. The program itself decodes
// nothing at start: its icon is decoded by this code when it is built
// (desktop/tools/icon_pixels.cpp).
#include "app/icon.h"

#include <png.h>

namespace app {

namespace {
constexpr png_uint_32 kMaxIconSide = 4096;
}

std::optional<IconImage> decode_png_rgba(std::span<const uint8_t> png) {
  if (png.empty()) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // An icon has no use for more; the bound also keeps a damaged header from
  // asking for gigabytes.
  if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide || image.height > kMaxIconSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  IconImage icon;
  icon.width = int(image.width);
  icon.height = int(image.height);
  icon.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return icon;
}

}  // namespace app
