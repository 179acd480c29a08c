// How wide a figure's text is drawn, so that labels are placed beside one
// another and inside the drawing by their true extent rather than by a
// count of characters. The widths are the advances of the faces the figures
// are rendered with (DejaVu Sans, its bold, DejaVu Sans Mono); a character
// outside ASCII counts as a typical letter.
#pragma once

#include <cstdint>
#include <string_view>

namespace figures {

enum class Face : uint8_t { Sans, Bold, Mono };

// The advance width of the text at a font size, in document units.
double text_width(std::string_view text, double font_px, Face face);

}  // namespace figures
