// The program's window icon: desktop/data/icon.png, embedded at build time,
// and its pixels, decoded from it at build time too, so that the start
// decodes no image (and loads no PNG library) before its first frame. The
// PNG and its decoder (png_decode.cpp) are a library of their own, which the
// program does not link: the build's icon tool and the tests do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/window.h"

namespace app {

// The embedded PNG bytes.
std::span<const uint8_t> program_icon_png();

// Any PNG decoded into 8-bit RGBA rows, or nothing when it does not decode.
std::optional<IconImage> decode_png_rgba(std::span<const uint8_t> png);

// The embedded icon's pixels, straight-alpha RGBA, as decoded by
// decode_png_rgba when the program was built (a PNG that does not decode
// stops the build).
std::optional<IconImage> program_icon();

}  // namespace app
