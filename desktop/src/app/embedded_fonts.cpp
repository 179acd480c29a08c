// Lookup of the compiled-in font faces by name; the bytes themselves come
// from the source generated at configure time.
#include "app/embedded_fonts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace app {

const EmbeddedFace* embedded_face(std::string_view name) {
  for (const EmbeddedFace& face : embedded_faces()) {
    if (name == face.name) return &face;
  }
  return nullptr;
}

void release_embedded_face_pages() {
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return;
  const auto page = static_cast<uintptr_t>(page_size);
  for (const EmbeddedFace& face : embedded_faces()) {
    // Only the pages wholly inside the face: the data around it is not ours
    // to drop. Read-only pages of the program file are never dirty, so
    // dropping them loses nothing.
    const auto first = reinterpret_cast<uintptr_t>(face.data);
    const uintptr_t begin = (first + page - 1) / page * page;
    const uintptr_t end = (first + face.size) / page * page;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
  }
}

}  // namespace app
