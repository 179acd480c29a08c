// Figure rendering with librsvg and cairo (loaded on the first figure, see
// svg_library.h), fonts through a private fontconfig configuration that holds
// only the program's own faces (the system's fonts are never scanned and no
// font cache is written).
#include "compute/figure_render.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "app/embedded_fonts.h"
#include "compute/svg_guard.h"
#include "compute/svg_library.h"
#include "json/json.h"
#include "lib/entries.h"
#include "lib/model_info.h"

namespace compute {

namespace {

constexpr uint32_t kMaxRasterSide = 4096;

// Aliases of the generic families, and DejaVu Sans for text whose families
// match no face.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
)";

// A face's bytes as a file name that fontconfig and FreeType can open: an
// anonymous memory file, kept open for the life of the process, so nothing
// is written to any disk.
std::optional<std::string> memory_file(const app::EmbeddedFace& face) {
  int fd = memfd_create(face.name, MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  size_t done = 0;
  while (done < face.size) {
    ssize_t n = write(fd, face.data + done, face.size - done);
    if (n <= 0) {
      close(fd);
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

bool install_fonts(const SvgLibrary& lib) {
  FcConfig* config = lib.config_create();
  if (!config) return false;
  bool ok = lib.config_parse_and_load_from_memory(config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue);
  for (const char* name : {"sans", "bold", "mono"}) {
    const app::EmbeddedFace* face = app::embedded_face(name);
    std::optional<std::string> path = face ? memory_file(*face) : std::nullopt;
    ok = path && lib.config_app_font_add_file(config, reinterpret_cast<const FcChar8*>(path->c_str())) && ok;
  }
  // The configuration becomes the process's own and is never released.
  return lib.config_set_current(config) && ok;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

std::string member_text(const json::Value& item, std::string_view key) {
  if (!item.is_object()) return {};
  const json::Value* v = item.find(key);
  return v && v->is_string() ? v->text() : std::string();
}

}  // namespace

bool figure_font_db() {
  static const bool ready = svg_library() != nullptr && install_fonts(*svg_library());
  return ready;
}

std::string recolour_for_dark(std::string_view svg) {
  std::string text(svg);
  replace_all(text, "#85828f", "#b4b1bf");
  replace_all(text, "#7f7c8a", "#b9b6c4");
  replace_all(text, "#8a8794", "#a19eac");
  return text;
}

uint32_t raster_side(double document_side, float scale) {
  float product = std::ceil(static_cast<float>(document_side) * scale);
  uint32_t side;
  if (!(product > 0.0f)) {
    side = 0;  // negative or not a number
  } else if (product >= 4294967296.0f) {
    side = std::numeric_limits<uint32_t>::max();
  } else {
    side = static_cast<uint32_t>(product);
  }
  if (side > kMaxRasterSide) side = kMaxRasterSide;
  if (side == 0) side = 1;
  return side;
}

void unpremultiply_argb32(const uint8_t* argb, int width, int height, int stride, uint8_t* rgba) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(argb + static_cast<size_t>(y) * stride);
    uint8_t* out = rgba + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      uint8_t a = p >> 24;
      uint8_t c[3] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
      if (a == 0) {
        c[0] = c[1] = c[2] = 0;
      } else if (a != 255) {
        for (uint8_t& channel : c) {
          double v = std::floor(channel / (a / 255.0) + 0.5);
          channel = static_cast<uint8_t>(v > 255.0 ? 255.0 : v);
        }
      }
      out[4 * x] = c[0];
      out[4 * x + 1] = c[1];
      out[4 * x + 2] = c[2];
      out[4 * x + 3] = a;
    }
  }
}

std::shared_ptr<const app::FigureImage> render_figure_svg(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return nullptr;
  std::string text = guard_svg_geometry(svg);
  if (dark) text = recolour_for_dark(text);
  figure_font_db();
  const SvgLibrary* lib = svg_library();
  if (!lib) return nullptr;

  GError* error = nullptr;
  RsvgHandle* handle = lib->handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) lib->error_free(error);
    return nullptr;
  }
  double doc_w = 0.0, doc_h = 0.0;
  if (!lib->handle_get_intrinsic_size_in_pixels(handle, &doc_w, &doc_h)) {
    gboolean has_w, has_h, has_box;
    RsvgLength w, h;
    RsvgRectangle box;
    lib->handle_get_intrinsic_dimensions(handle, &has_w, &w, &has_h, &h, &has_box, &box);
    if (has_box) {
      doc_w = box.width;
      doc_h = box.height;
    }
  }
  const uint32_t width = raster_side(doc_w, scale);
  const uint32_t height = raster_side(doc_h, scale);

  cairo_surface_t* surface =
      lib->image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  std::shared_ptr<app::FigureImage> image;
  if (lib->surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = lib->create(surface);
    lib->scale(cr, scale, scale);
    RsvgRectangle viewport{0.0, 0.0, doc_w, doc_h};
    gboolean drawn = lib->handle_render_document(handle, cr, &viewport, &error);
    lib->destroy(cr);
    if (error) lib->error_free(error);
    if (drawn) {
      lib->surface_flush(surface);
      image = std::make_shared<app::FigureImage>();
      image->width = width;
      image->height = height;
      image->rgba.resize(static_cast<size_t>(width) * height * 4);
      unpremultiply_argb32(lib->image_surface_get_data(surface), static_cast<int>(width),
                           static_cast<int>(height), lib->image_surface_get_stride(surface), image->rgba.data());
    }
  }
  lib->surface_destroy(surface);
  lib->object_unref(handle);
  return image;
}

std::vector<app::RenderedFigure> read_figures(std::string_view answer, bool dark, float scale) {
  std::vector<app::RenderedFigure> figures;
  json::ParseError err;
  std::optional<json::Value> list = json::parse(answer, &err);
  if (!list || !list->is_array()) return figures;
  for (const json::Value& item : list->items()) {
    app::RenderedFigure figure;
    figure.svg = member_text(item, "svg");
    figure.slug = member_text(item, "slug");
    figure.title = member_text(item, "title");
    figure.caption = member_text(item, "caption");
    figure.image = render_figure_svg(figure.svg, dark, scale);
    figures.push_back(std::move(figure));
  }
  return figures;
}

std::vector<app::RenderedFigure> compute_figures(const model::BuiltinModel& model, std::string_view request,
                                                 bool dark, float scale) {
  model.model();
  return read_figures(figures::figures_json(request), dark, scale);
}

}  // namespace compute
