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

void release_read_only_pages(const void* data, size_t size) {
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0 || data == nullptr) return;
  const auto page = static_cast<uintptr_t>(page_size);
  // Only the pages wholly inside the span: the data around it is not ours
  // to drop. Read-only pages of the program file are never dirty, so
  // dropping them loses nothing.
  const auto first = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (first + page - 1) / page * page;
  const uintptr_t end = (first + size) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void release_embedded_face_pages() {
  for (const EmbeddedFace& face : embedded_faces()) release_read_only_pages(face.data, face.size);
}

}  // namespace app
