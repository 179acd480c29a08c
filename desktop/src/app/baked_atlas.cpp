// The baked atlas's layout: a tag, the atlas's size and coordinates, then
// each font's metrics and glyphs, then the coverage pixels, every number in
// the machine's own layout (the bake is made by the same build that reads
// it).
#include "app/baked_atlas.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "app/embedded_fonts.h"
#include "app/theme.h"

namespace app {

namespace {

// Names the layout and the toolkit version whose structures it copies: a
// bake of another layout is refused, never misread.
constexpr std::string_view kBakeTag = "ostrel baked atlas 1, toolkit " IMGUI_VERSION "\n";

struct AtlasHead {
  int32_t width, height, fonts, custom_rects;
  int32_t pack_id_cursors, pack_id_lines;
  ImVec2 uv_scale, uv_white_pixel;
  ImVec4 uv_lines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
};

struct FontHead {
  int32_t config_count, glyphs, metrics_surface;
  float font_size, ascent, descent, scale;
  ImWchar fallback_char, ellipsis_char, dot_char;
};

static_assert(std::is_trivially_copyable_v<ImFontGlyph> && std::is_trivially_copyable_v<ImFontAtlasCustomRect>);

template <class T>
void append_items(std::string& out, const T* items, size_t count) {
  out.append(reinterpret_cast<const char*>(items), sizeof(T) * count);
}

// Reads the bytes in order; every read after one past the end fails.
class BakedBytes {
 public:
  explicit BakedBytes(std::string_view bytes) : rest_(bytes) {}
  template <class T>
  bool take(T* items, size_t count) {
    const size_t n = sizeof(T) * count;
    if (n > rest_.size()) return false;
    std::memcpy(static_cast<void*>(items), rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
  }
  bool skip_tag() {
    if (!rest_.starts_with(kBakeTag)) return false;
    rest_.remove_prefix(kBakeTag.size());
    return true;
  }
  size_t left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

bool restore_baked(ImFontAtlas& atlas, std::string_view baked) {
  BakedBytes in(baked);
  AtlasHead head{};
  if (!in.skip_tag() || !in.take(&head, 1)) return false;
  if (head.fonts != atlas.Fonts.Size || head.width <= 0 || head.height <= 0 || head.custom_rects < 0 ||
      head.width > 16384 || head.height > 16384) {
    return false;
  }
  for (ImFont* font : atlas.Fonts) {
    FontHead f{};
    if (!in.take(&f, 1) || f.config_count <= 0 || f.glyphs <= 0 ||
        static_cast<size_t>(f.glyphs) > in.left() / sizeof(ImFontGlyph)) {
      return false;
    }
    const ImFontConfig* source = nullptr;
    for (const ImFontConfig& c : atlas.ConfigData) {
      if (c.DstFont == font) {
        source = &c;
        break;
      }
    }
    if (source == nullptr) return false;
    // As the toolkit's builder leaves a font: its first source, metrics and
    // glyphs, then the lookup tables made from them.
    font->ClearOutputData();
    font->ContainerAtlas = &atlas;
    font->ConfigData = source;
    font->ConfigDataCount = static_cast<short>(f.config_count);
    font->FontSize = f.font_size;
    font->Ascent = f.ascent;
    font->Descent = f.descent;
    font->Scale = f.scale;
    font->MetricsTotalSurface = f.metrics_surface;
    font->Glyphs.resize(f.glyphs);
    if (!in.take(font->Glyphs.Data, static_cast<size_t>(f.glyphs))) return false;
    // The special characters the build chose stand, and the lookup keeps
    // them (the tab glyph is among the glyphs already).
    font->FallbackChar = f.fallback_char;
    font->EllipsisChar = f.ellipsis_char;
    font->DotChar = f.dot_char;
    font->BuildLookupTable();
  }
  atlas.CustomRects.resize(head.custom_rects);
  if (!in.take(atlas.CustomRects.Data, static_cast<size_t>(head.custom_rects))) return false;
  const size_t pixels = static_cast<size_t>(head.width) * static_cast<size_t>(head.height);
  if (in.left() != pixels) return false;
  atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels));
  if (!in.take(atlas.TexPixelsAlpha8, pixels)) return false;
  atlas.TexWidth = head.width;
  atlas.TexHeight = head.height;
  atlas.TexUvScale = head.uv_scale;
  atlas.TexUvWhitePixel = head.uv_white_pixel;
  std::memcpy(atlas.TexUvLines, head.uv_lines, sizeof head.uv_lines);
  atlas.PackIdMouseCursors = head.pack_id_cursors;
  atlas.PackIdLines = head.pack_id_lines;
  atlas.TexReady = true;
  return true;
}

}  // namespace

std::string bake_atlas(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  std::string out(kBakeTag);
  AtlasHead head{};
  head.width = width;
  head.height = height;
  head.fonts = atlas.Fonts.Size;
  head.custom_rects = atlas.CustomRects.Size;
  head.pack_id_cursors = atlas.PackIdMouseCursors;
  head.pack_id_lines = atlas.PackIdLines;
  head.uv_scale = atlas.TexUvScale;
  head.uv_white_pixel = atlas.TexUvWhitePixel;
  std::memcpy(head.uv_lines, atlas.TexUvLines, sizeof head.uv_lines);
  append_items(out, &head, 1);
  for (const ImFont* font : atlas.Fonts) {
    FontHead f{};
    f.config_count = font->ConfigDataCount;
    f.glyphs = font->Glyphs.Size;
    f.metrics_surface = font->MetricsTotalSurface;
    f.font_size = font->FontSize;
    f.ascent = font->Ascent;
    f.descent = font->Descent;
    f.scale = font->Scale;
    f.fallback_char = font->FallbackChar;
    f.ellipsis_char = font->EllipsisChar;
    f.dot_char = font->DotChar;
    append_items(out, &f, 1);
    append_items(out, font->Glyphs.Data, static_cast<size_t>(font->Glyphs.Size));
  }
  append_items(out, atlas.CustomRects.Data, static_cast<size_t>(atlas.CustomRects.Size));
  if (pixels) append_items(out, pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
  return out;
}

bool restore_home_page_atlas(ImFontAtlas& atlas, std::string_view baked) {
  add_font_sources(atlas, FontSet::HomePage);
  if (restore_baked(atlas, baked)) return true;
  atlas.Clear();
  return false;
}

void release_baked_atlas_pages() {
  const std::string_view baked = baked_home_page_atlas();
  release_read_only_pages(baked.data(), baked.size());
}

}  // namespace app
