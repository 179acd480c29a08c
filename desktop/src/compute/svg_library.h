// The SVG renderer's libraries (librsvg with cairo, GLib and fontconfig),
// loaded when the first figure is drawn rather than when the program starts:
// together with their own dependencies (pango, harfbuzz, gio, pixman ...)
// they are some megabytes of mapped code and relocated data that a window
// which has drawn no figure does not need. Only the functions that
// figure_render.cpp calls are bound; drawing itself is that file's.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

namespace compute {

struct SvgLibrary {
  decltype(&rsvg_handle_new_from_data) handle_new_from_data;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels;
  decltype(&rsvg_handle_get_intrinsic_dimensions) handle_get_intrinsic_dimensions;
  decltype(&rsvg_handle_render_document) handle_render_document;
  decltype(&g_error_free) error_free;
  decltype(&g_object_unref) object_unref;
  decltype(&cairo_image_surface_create_for_data) image_surface_create_for_data;
  decltype(&cairo_format_stride_for_width) format_stride_for_width;
  decltype(&cairo_surface_status) surface_status;
  decltype(&cairo_surface_flush) surface_flush;
  decltype(&cairo_surface_destroy) surface_destroy;
  decltype(&cairo_create) create;
  decltype(&cairo_scale) scale;
  decltype(&cairo_destroy) destroy;
  decltype(&FcConfigCreate) config_create;
  decltype(&FcConfigParseAndLoadFromMemory) config_parse_and_load_from_memory;
  decltype(&FcConfigAppFontAddFile) config_app_font_add_file;
  decltype(&FcConfigSetCurrent) config_set_current;
};

// Loads the libraries once per process, on whichever thread asks first; the
// bound functions for the process's life, or nullptr when a library or one
// of the functions is missing (figures then have no image).
const SvgLibrary* svg_library();

}  // namespace compute
