// The page palette: ten opaque colours per theme, chosen every frame from
// the dark flag and handed to the panel bodies and pages. Also the colour
// type of the theme tables and the conversion of premultiplied colours.
#pragma once

#include <cstdint>

namespace app {

// 8-bit red, green, blue, alpha.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The straight-alpha colour of a premultiplied one: each colour channel
// divided by alpha (rounded to nearest, clamped to 255); fully transparent
// gives transparent black. The theme tables give translucent fills
// premultiplied while the toolkit blends straight alpha.
Rgba straight_alpha(Rgba premultiplied);

// A colour scaled channel by channel, alpha included, the way a
// premultiplied colour is faded: each product plus 0.5, clamped to 0..255,
// truncated. The result is premultiplied.
Rgba gamma_multiply(Rgba colour, float factor);

// The toolkit's packed colour (ImU32) of a straight-alpha colour.
uint32_t packed(Rgba straight);

struct Palette {
  Rgba background;  // central panel
  Rgba panel;       // top bar and side panel
  Rgba card;        // boxed content on the pages
  Rgba border;      // 1-point outlines
  Rgba text;
  Rgba muted;
  Rgba accent;
  Rgba good;   // heading of a solved result
  Rgba bad;    // heading of any other outcome
  Rgba inset;  // box of a capability's conditions
};

const Palette& palette(bool dark);

}  // namespace app
