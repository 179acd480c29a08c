// Draws the toolkit's frames with OpenGL's fixed-function pipeline, and
// keeps the font atlas as a texture of one alpha byte per texel. No shader is
// compiled, so a driver's GLSL compiler (in software GL several megabytes of
// built-in functions and intermediate code) is never loaded. The window and
// its context belong to the windowing layer (window.cpp), the textures of
// figures to texture.h.
#pragma once

struct ImDrawData;
struct ImFontAtlas;

namespace app {

// Tells the toolkit what the renderer handles (meshes of more than 64K
// vertices through vertex offsets). Once, after the ImGui context exists.
void init_gl_draw();

// Builds the atlas if needed and uploads its coverage as an alpha texture,
// whose id the atlas then carries; true when the atlas has a texture. The
// fixed-function MODULATE of an alpha texture keeps the vertex colour and
// multiplies the alpha, which is what the toolkit's white RGBA atlas gives,
// at a quarter of the memory.
bool upload_font_texture(ImFontAtlas& atlas);

// Deletes the atlas texture (while the context is current).
void delete_font_texture(ImFontAtlas& atlas);

// Draws one frame's lists into a framebuffer of that size.
void draw_frame(const ImDrawData& data, int fb_width, int fb_height);

}  // namespace app
