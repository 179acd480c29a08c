// The six DejaVu faces compiled into the program (see
// desktop/cmake/embed_fonts.cmake): the window's fonts and the figure
// renderer's. The bytes live in read-only data for the life of the process.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace app {

struct EmbeddedFace {
  const char* name;  // "sans", "bold", "mono", "serif", "serif-it", "serif-bf"
  const char* file;  // the TrueType file it was taken from
  const unsigned char* data;
  size_t size;
};

// In registration order: sans, bold, mono, serif, serif-it, serif-bf.
std::span<const EmbeddedFace> embedded_faces();

// The face of that name, or nullptr.
const EmbeddedFace* embedded_face(std::string_view name);

}  // namespace app
