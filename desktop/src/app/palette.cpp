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
const Palette kLight{
    hex(0xf5f4f8), hex(0xeeecf3), hex(0xffffff), hex(0xe0dee8), hex(0x1d1b26),
    hex(0x6b6878), hex(0xe0306f), hex(0x128a5e), hex(0xb43a2a), hex(0xfaf9fc),
};
}  // namespace

const Palette& palette(bool dark) { return dark ? kDark : kLight; }

}  // namespace app
