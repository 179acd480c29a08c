// The two page palettes and the colour conversions.
#include "app/palette.h"

#include <algorithm>
#include <cmath>

namespace app {

Rgba straight_alpha(Rgba c) {
  if (c.a == 0) return Rgba{0, 0, 0, 0};
  if (c.a == 255) return c;
  auto channel = [&](uint8_t v) {
    int s = (v * 255 + c.a / 2) / c.a;
    return static_cast<uint8_t>(std::min(s, 255));
  };
  return Rgba{channel(c.r), channel(c.g), channel(c.b), c.a};
}

Rgba gamma_multiply(Rgba c, float factor) {
  auto channel = [&](uint8_t v) {
    float x = static_cast<float>(v) * factor + 0.5f;
    return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  return Rgba{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

uint32_t packed(Rgba c) {
  // IM_COL32 layout: alpha in the high byte, red in the low byte.
  return (uint32_t{c.a} << 24) | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.r};
}

namespace {
constexpr Rgba hex(uint32_t rgb) {
  return Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

const Palette kDark{
    hex(0x121117), hex(0x17161d), hex(0x1d1c25), hex(0x302e3b), hex(0xe8e6ef),
    hex(0xa09dac), hex(0xff5c93), hex(0x3dd69b), hex(0xff8a7a), hex(0x14131a),
};
// The light accent, muted and good colours are deeper than the dark
// theme's, so that links, names, secondary lines and the answer's heading
// stand out by 4.5:1 from white, the panels and a highlighted row.
const Palette kLight{
    hex(0xf5f4f8), hex(0xeeecf3), hex(0xffffff), hex(0xe0dee8), hex(0x1d1b26),
    hex(0x5a5767), hex(0xb8245a), hex(0x0e7a52), hex(0xb43a2a), hex(0xfaf9fc),
};
}  // namespace

const Palette& palette(bool dark) { return dark ? kDark : kLight; }

}  // namespace app
