// Whether figure documents would show: well-formed XML by xmllint, and
// drawn by librsvg to a 520 x 340 image with something on it.
#pragma once

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace figures_test {

// librsvg and cairo, opened by the first test that draws rather than linked:
// linked, their forty-odd libraries would be loaded by every test process at
// its start, although few tests draw.
struct SvgDrawing {
  decltype(&::rsvg_handle_new_from_data) handle_new_from_data;
  decltype(&::rsvg_handle_render_document) handle_render_document;
  decltype(&::cairo_image_surface_create) image_surface_create;
  decltype(&::cairo_create) create;
  decltype(&::cairo_surface_flush) surface_flush;
  decltype(&::cairo_image_surface_get_data) image_surface_get_data;
  decltype(&::cairo_image_surface_get_stride) image_surface_get_stride;
  decltype(&::cairo_destroy) destroy;
  decltype(&::cairo_surface_destroy) surface_destroy;
  decltype(&::g_object_unref) object_unref;
  decltype(&::g_error_free) error_free;
};

inline const SvgDrawing& svg_drawing() {
  static const SvgDrawing drawing = [] {
    // librsvg's own dependencies bring cairo and GObject, and a look-up in
    // its handle searches them too.
    void* library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) throw std::runtime_error(std::string("cannot open librsvg: ") + dlerror());
    auto find = [library](auto& slot, const char* name) {
      void* symbol = dlsym(library, name);
      if (symbol == nullptr) throw std::runtime_error(std::string("librsvg lacks ") + name);
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
    };
    SvgDrawing d{};
    find(d.handle_new_from_data, "rsvg_handle_new_from_data");
    find(d.handle_render_document, "rsvg_handle_render_document");
    find(d.image_surface_create, "cairo_image_surface_create");
    find(d.create, "cairo_create");
    find(d.surface_flush, "cairo_surface_flush");
    find(d.image_surface_get_data, "cairo_image_surface_get_data");
    find(d.image_surface_get_stride, "cairo_image_surface_get_stride");
    find(d.destroy, "cairo_destroy");
    find(d.surface_destroy, "cairo_surface_destroy");
    find(d.object_unref, "g_object_unref");
    find(d.error_free, "g_error_free");
    return d;
  }();
  return drawing;
}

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

// The document drawn by librsvg at 520 x 340, row by row, each pixel as
// cairo keeps it (0xAARRGGBB, premultiplied); empty when librsvg refuses the
// document, with its reason in *why when asked.
inline std::vector<uint32_t> drawn_pixels(const std::string& svg, std::string* why = nullptr) {
  const SvgDrawing& draw = svg_drawing();
  GError* err = nullptr;
  RsvgHandle* handle = draw.handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (handle == nullptr) {
    if (why != nullptr) *why = err != nullptr ? err->message : "no handle";
    if (err != nullptr) draw.error_free(err);
    return {};
  }
  cairo_surface_t* surface = draw.image_surface_create(CAIRO_FORMAT_ARGB32, 520, 340);
  cairo_t* cr = draw.create(surface);
  const RsvgRectangle viewport{0, 0, 520, 340};
  std::vector<uint32_t> pixels;
  if (draw.handle_render_document(handle, cr, &viewport, &err)) {
    draw.surface_flush(surface);
    const unsigned char* data = draw.image_surface_get_data(surface);
    const int stride = draw.image_surface_get_stride(surface);
    pixels.reserve(520 * 340);
    for (int y = 0; y < 340; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      pixels.insert(pixels.end(), row, row + 520);
    }
  } else {
    if (why != nullptr) *why = err != nullptr ? err->message : "render failed";
    if (err != nullptr) draw.error_free(err);
  }
  draw.destroy(cr);
  draw.surface_destroy(surface);
  draw.object_unref(handle);
  return pixels;
}

// The number of pixels librsvg paints, or -1 when it refuses the document.
inline long painted_pixels(const std::string& svg, std::string* why = nullptr) {
  const std::vector<uint32_t> pixels = drawn_pixels(svg, why);
  if (pixels.empty()) return -1;
  return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

}  // namespace figures_test
