// Whether figure documents would show: well-formed XML by xmllint, and
// drawn by librsvg to a 520 x 340 image with something on it.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace figures_test {

// True when xmllint reads every document; what it said otherwise.
inline bool xml_well_formed(const std::vector<std::string>& documents, std::string* said) {
  if (documents.empty()) return true;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quon-engine-figures-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string command = std::string(QUON_XMLLINT) + " --noout";
  for (size_t i = 0; i < documents.size(); ++i) {
    const std::filesystem::path p = dir / ("figure-" + std::to_string(i) + ".svg");
    std::ofstream(p, std::ios::binary) << documents[i];
    command += " " + p.string();
  }
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) said->append(buf, n);
  const int status = pclose(pipe);
  std::filesystem::remove_all(dir);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The number of pixels librsvg paints, or -1 when it refuses the document.
inline long painted_pixels(const std::string& svg) {
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
  if (handle == nullptr) return -1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 520, 340);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, 520, 340};
  long painted = -1;
  if (rsvg_handle_render_document(handle, cr, &viewport, nullptr)) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    painted = 0;
    for (int y = 0; y < 340; ++y) {
      for (int x = 0; x < 520; ++x) painted += data[y * stride + 4 * x + 3] != 0;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return painted;
}

}  // namespace figures_test
