// Lookup of the compiled-in font faces by name; the bytes themselves come
// from the source generated at configure time.
#include "app/embedded_fonts.h"

namespace app {

const EmbeddedFace* embedded_face(std::string_view name) {
  for (const EmbeddedFace& face : embedded_faces()) {
    if (name == face.name) return &face;
  }
  return nullptr;
}

}  // namespace app
