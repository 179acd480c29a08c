// The program's window icon: a PNG embedded at build time (generated from
// desktop/data/icon.png) and its decoding into straight-alpha RGBA pixels.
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

// The embedded icon decoded, or nothing.
std::optional<IconImage> program_icon();

}  // namespace app
