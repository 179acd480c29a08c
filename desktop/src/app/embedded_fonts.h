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

// Hands the faces' pages back to the system. Building the font atlas reads
// nearly all of their 2.9 MB, which would otherwise stay resident for the
// whole run though nothing reads them again until a figure or another atlas
// needs a face; those pages then come back from the program file.
void release_embedded_face_pages();

// Hands back the pages wholly inside [data, data + size), a constant of the
// program (read-only data it never writes), the way the faces' are.
void release_read_only_pages(const void* data, size_t size);

}  // namespace app
