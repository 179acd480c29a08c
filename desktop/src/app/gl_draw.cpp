// The fixed-function renderer of the toolkit's draw lists and the alpha
// texture of its font atlas (see gl_draw.h).
#include "app/gl_draw.h"

// Must come before the GL header, which declares glBlendFuncSeparate (OpenGL 1.4) only when
// prototypes are asked for.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

namespace app {

namespace {

// Blending, clipping and the vertex arrays of the toolkit's vertices; the
// projection maps the display rectangle onto the framebuffer, y downwards.
void set_up_state(const ImDrawData& data, int fb_width, int fb_height) {
  glEnable(GL_BLEND);
  // The colour blends by source alpha; the framebuffer's alpha accumulates
  // coverage, as the toolkit's own renderers do.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  // Lighting would compute its own colours and ignore those of the vertices.
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_TEXTURE_2D);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glViewport(0, 0, fb_width, fb_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const ImVec2 pos = data.DisplayPos;
  const ImVec2 size = data.DisplaySize;
  // Bottom and top are passed swapped, which turns y downwards: with a 600-high display at 0, y =
  // 0 lands on the top edge and y = 600 on the bottom. Vertices stay in display units; the
  // viewport does the scaling to framebuffer pixels.
  glOrtho(pos.x, pos.x + size.x, pos.y + size.y, pos.y, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Hands GL addresses in client memory, so no array buffer may be bound and the vertices must stay
// in place until the draw call has read them.
void point_arrays(const ImDrawVert* first) {
  const char* base = reinterpret_cast<const char*>(first);
  glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
  glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
}

}  // namespace

void init_gl_draw() {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "ostrel fixed-function";
  // With this flag set, the toolkit may emit commands with a nonzero VtxOffset, which draw_frame
  // must honour.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

bool upload_font_texture(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0) return false;
  // The caller's texture binding is put back after the upload.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Rows are packed without padding. Under GL's default alignment of 4, a 510-texel row would be
  // read as 512 bytes and the glyphs would come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)));
  return true;
}

void delete_font_texture(ImFontAtlas& atlas) {
  GLuint id = static_cast<GLuint>(reinterpret_cast<intptr_t>(atlas.TexID));
  if (id != 0) glDeleteTextures(1, &id);
  // With the id cleared, a second call deletes nothing.
  atlas.SetTexID(nullptr);
}

void draw_frame(const ImDrawData& data, int fb_width, int fb_height) {
  if (fb_width <= 0 || fb_height <= 0) return;
  set_up_state(data, fb_width, fb_height);
  const ImVec2 clip_off = data.DisplayPos;
  const ImVec2 clip_scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    // Matches no real offset, so the first command drawn from each list points the arrays at that
    // list's own vertices.
    unsigned int vertex_offset = ~0u;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        // This value is a marker, not a function that can be called.
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          set_up_state(data, fb_width, fb_height);
          // A callback may have moved the array pointers, and set_up_state does not set them.
          vertex_offset = ~0u;
        } else {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      // At scale 2 with no offset, a clip from (10, 20) to (110, 70) becomes (20, 40) to (220,
      // 140); in a 1200-high framebuffer the scissor box starts at row 1060 and measures 200 by
      // 100.
      const ImVec2 clip_min((cmd.ClipRect.x - clip_off.x) * clip_scale.x, (cmd.ClipRect.y - clip_off.y) * clip_scale.y);
      const ImVec2 clip_max((cmd.ClipRect.z - clip_off.x) * clip_scale.x, (cmd.ClipRect.w - clip_off.y) * clip_scale.y);
      // glScissor rejects a negative size and would keep the previous command's box.
      if (clip_max.x <= clip_min.x || clip_max.y <= clip_min.y) continue;
      // Scissor boxes count rows from the bottom.
      glScissor(static_cast<int>(clip_min.x), static_cast<int>(fb_height - clip_max.y),
                static_cast<int>(clip_max.x - clip_min.x), static_cast<int>(clip_max.y - clip_min.y));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // A mesh past the reach of 16-bit indices continues from a vertex
      // offset: the arrays start there.
      if (cmd.VtxOffset != vertex_offset) {
        point_arrays(list->VtxBuffer.Data + cmd.VtxOffset);
        vertex_offset = cmd.VtxOffset;
      }
      // ElemCount counts indices, not triangles, and IdxOffset counts whole indices, not bytes.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices + cmd.IdxOffset);
    }
  }
}

}  // namespace app
