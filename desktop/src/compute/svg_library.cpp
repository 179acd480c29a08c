// Loading of the SVG renderer's libraries on first use (see svg_library.h).
#include "compute/svg_library.h"

#include <dlfcn.h>

#include <optional>

namespace compute {

namespace {

// The sonames of the Debian packages the program is built against; each is
// opened once and never closed.
void* open_library(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// F is deduced from the slot, so the cast gives each pointer exactly the signature the SvgLibrary
// member declares through decltype.
template <class F>
bool bind(void* library, const char* name, F& slot) {
  // A library that did not open must not reach dlsym: on glibc a null handle means RTLD_DEFAULT, a
  // search of the whole program.
  slot = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  return slot != nullptr;
}

std::optional<SvgLibrary> load() {
  // librsvg first: it brings cairo, GLib and fontconfig in with it.
  void* rsvg = open_library("librsvg-2.so.2");
  // Without librsvg there is nothing to draw with, so the other four are not even opened.
  if (!rsvg) return std::nullopt;
  void* glib = open_library("libglib-2.0.so.0");
  void* gobject = open_library("libgobject-2.0.so.0");
  void* cairo = open_library("libcairo.so.2");
  void* fontconfig = open_library("libfontconfig.so.1");
  SvgLibrary lib{};
  bool ok = bind(rsvg, "rsvg_handle_new_from_data", lib.handle_new_from_data);
  // The call stands left of && so that it runs even after an earlier failure; the other way round,
  // one missing function would skip the rest.
  ok = bind(rsvg, "rsvg_handle_get_intrinsic_size_in_pixels", lib.handle_get_intrinsic_size_in_pixels) && ok;
  ok = bind(rsvg, "rsvg_handle_get_intrinsic_dimensions", lib.handle_get_intrinsic_dimensions) && ok;
  ok = bind(rsvg, "rsvg_handle_render_document", lib.handle_render_document) && ok;
  ok = bind(glib, "g_error_free", lib.error_free) && ok;
  ok = bind(gobject, "g_object_unref", lib.object_unref) && ok;
  ok = bind(cairo, "cairo_image_surface_create_for_data", lib.image_surface_create_for_data) && ok;
  ok = bind(cairo, "cairo_format_stride_for_width", lib.format_stride_for_width) && ok;
  ok = bind(cairo, "cairo_surface_status", lib.surface_status) && ok;
  ok = bind(cairo, "cairo_surface_flush", lib.surface_flush) && ok;
  ok = bind(cairo, "cairo_surface_destroy", lib.surface_destroy) && ok;
  ok = bind(cairo, "cairo_create", lib.create) && ok;
  ok = bind(cairo, "cairo_scale", lib.scale) && ok;
  ok = bind(cairo, "cairo_destroy", lib.destroy) && ok;
  ok = bind(fontconfig, "FcConfigCreate", lib.config_create) && ok;
  ok = bind(fontconfig, "FcConfigParseAndLoadFromMemory", lib.config_parse_and_load_from_memory) && ok;
  ok = bind(fontconfig, "FcConfigAppFontAddFile", lib.config_app_font_add_file) && ok;
  ok = bind(fontconfig, "FcConfigSetCurrent", lib.config_set_current) && ok;
  // All or nothing: a caller that gets the table may call any slot without testing it for null.
  if (!ok) return std::nullopt;
  return lib;
}

}  // namespace

const SvgLibrary* svg_library() {
  // The static's initialisation runs once and makes concurrent callers wait. A failed load is kept
  // too, as an empty optional, so later calls return nullptr without trying again.
  static const std::optional<SvgLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace compute
