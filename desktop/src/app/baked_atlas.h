// The home page's font atlas in its final form, baked when the program is
// built (desktop/tools/font_atlas_bake.cpp): its pixels, the glyphs of each
// font and the atlas's coordinates, so that the window's first frame
// rasterizes no glyph and starts no font thread.
#pragma once

#include <string>
#include <string_view>

struct ImFontAtlas;

namespace app {

// The bytes of a built atlas (build_fonts) that a context draws with: every
// font's metrics and glyphs, the atlas's size, its white pixel and line
// coordinates, and its coverage pixels.
std::string bake_atlas(ImFontAtlas& atlas);

// Fills `atlas` with the home page's fonts (their sources added as
// build_fonts adds them, so that the toolkit could build them again) and
// takes their glyphs and pixels from `baked` instead of rasterizing them.
// False, with the atlas cleared, when the bytes are not an atlas of those
// fonts (a bake of other fonts or of another toolkit's layout).
bool restore_home_page_atlas(ImFontAtlas& atlas, std::string_view baked);

// The bake compiled into the program; empty in the bake tool itself.
std::string_view baked_home_page_atlas();

// Hands the bake's pages back to the system once its pixels are on the GPU.
void release_baked_atlas_pages();

}  // namespace app
