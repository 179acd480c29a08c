// Build-time tool: builds the home page's font atlas with the program's own
// font code and writes it in final form (app/baked_atlas.h), the bytes to
// OUTPUT.bin and a C++ source that embeds them to OUTPUT.cpp, so that the
// program rasterizes no glyph before its first frame.
//   font_atlas_bake OUTPUT.bin OUTPUT.cpp
#include <imgui.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/baked_atlas.h"
#include "app/theme.h"

namespace app {

// The tool is what makes the bake: it has none of its own.
std::string_view baked_home_page_atlas() { return {}; }

}  // namespace app

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "font_atlas_bake: %s\n", message.c_str());
  return 1;
}

// The bytes' digest goes into the source's text, so that a compiler cache,
// which does not read the embedded file, never reuses an object of an
// older bake.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: font_atlas_bake OUTPUT.bin OUTPUT.cpp");
  const std::string bin = argv[1], cpp = argv[2];
  ImFontAtlas atlas;
  app::build_fonts(atlas, app::FontSet::HomePage);
  if (!atlas.IsBuilt()) return fail("the home page's fonts did not build");
  const std::string bytes = app::bake_atlas(atlas);
  {
    std::ofstream out(bin, std::ios::binary);
    if (!(out << bytes) || !out.flush()) return fail("cannot write " + bin);
  }
  char digest[32];
  std::snprintf(digest, sizeof digest, "%016" PRIx64, fnv1a(bytes));
  std::string text =
      "// Generated at build time by desktop/tools/font_atlas_bake.cpp: the home page's font atlas in final form.\n"
      "#include \"app/baked_atlas.h\"\n\n"
      "__asm__(\n"
      "    \".pushsection .rodata.ostrel_baked_atlas, \\\"a\\\", @progbits\\n\"\n"
      "    \".balign 16\\n\"\n"
      "    \"ostrel_baked_atlas_begin:\\n\"\n"
      "    \".incbin \\\"" + bin + "\\\"\\n\"\n"
      "    \"ostrel_baked_atlas_end:\\n\"\n"
      "    \".popsection\\n\");\n\n"
      "extern \"C\" const char ostrel_baked_atlas_begin[];\n"
      "extern \"C\" const char ostrel_baked_atlas_end[];\n\n"
      "namespace app {\n\n"
      "namespace {\n"
      "[[maybe_unused]] const char kDigest[] = \"" + std::string(digest) + " " + std::to_string(bytes.size()) + "\";\n"
      "}  // namespace\n\n"
      "std::string_view baked_home_page_atlas() {\n"
      "  return std::string_view(ostrel_baked_atlas_begin,\n"
      "                          static_cast<size_t>(ostrel_baked_atlas_end - ostrel_baked_atlas_begin));\n"
      "}\n\n"
      "}  // namespace app\n";
  std::ofstream out(cpp);
  if (!(out << text) || !out.flush()) return fail("cannot write " + cpp);
  return 0;
}
