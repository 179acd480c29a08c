// Build-time tool: decodes the window icon's PNG with the program's own
// decoder and writes a C++ source defining app::program_icon() over its
// pixels, so that the program decodes nothing at start.
//   icon_pixels INPUT.png OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/icon.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "icon_pixels: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: icon_pixels INPUT.png OUTPUT.cpp");
  const std::string input = argv[1], output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) return fail("cannot read " + input);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<app::IconImage> icon = app::decode_png_rgba(png);
  if (!icon) return fail(input + " is not a PNG that decodes; give the icon as an 8-bit PNG of at most 4096 x 4096");

  std::string text =
      "// Generated at build time from the window icon's PNG by desktop/tools/icon_pixels.cpp. Do not edit.\n"
      "#include \"app/icon.h\"\n\nnamespace app {\n\nnamespace {\n\n";
  text += "constexpr int kWidth = " + std::to_string(icon->width) + ";\n";
  text += "constexpr int kHeight = " + std::to_string(icon->height) + ";\n";
  text += "// Straight-alpha RGBA, row by row, as octal escapes in literals that the compiler joins.\n";
  text += "constexpr char kRgba[] =\n";
  constexpr size_t kBytesPerLine = 32;
  for (size_t i = 0; i < icon->rgba.size(); i += kBytesPerLine) {
    text += "    \"";
    for (size_t k = i; k < i + kBytesPerLine && k < icon->rgba.size(); ++k) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%o", unsigned(icon->rgba[k]));
      text += escape;
    }
    text += "\"\n";
  }
  text += ";\n\n}  // namespace\n\n";
  text +=
      "std::optional<IconImage> program_icon() {\n"
      "  const auto* first = reinterpret_cast<const uint8_t*>(kRgba);\n"
      "  return IconImage{kWidth, kHeight, std::vector<uint8_t>(first, first + sizeof kRgba - 1)};\n"
      "}\n\n}  // namespace app\n";

  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) return fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) return fail("cannot write " + output);
  return 0;
}
