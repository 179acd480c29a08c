// The geometry guard of figure documents: before an SVG is rasterised, the
// values of its coordinate and size attributes are rewritten so that no
// number beyond 100000 in magnitude reaches the renderer, infinite ones
// become 0, and straight-line paths far outside the 520 x 340 drawing are
// clipped to a rectangle around it. Pure text processing; any thread.
#pragma once

#include <string>
#include <string_view>

namespace compute {

// The whole guard over a document; everything but the listed attributes'
// values is copied unchanged.
std::string guard_svg_geometry(std::string_view svg);

// The number guard of one attribute value.
std::string clamp_svg_numbers(std::string_view value);

// The path guard of one "d" value: a path of M and L commands only is
// clipped when a number exceeds 3000 in magnitude; any other path goes
// through the number guard.
std::string clip_svg_path(std::string_view value);

// Two decimals, then trailing zeros and a trailing "." removed.
std::string svg_number(double value);

}  // namespace compute
