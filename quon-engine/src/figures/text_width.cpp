// Advance widths of the printable ASCII characters (space to tilde) of the
// figure faces, in units of 1/2048 em, as the font files give them.
#include "figures/text_width.h"

#include <cstddef>
#include <optional>

#include "text/utf8.h"

namespace figures {

namespace {

// Measures a text by adding up one advance per decoded character and scaling the sum from font
// units to the font size. The sans and bold faces look up printable ASCII in their own table and
// use one fallback advance for everything else, including bytes that do not decode; the mono face
// gives each character the same advance.
constexpr double kUnitsPerEm = 2048;
constexpr int kMonoAdvance = 1233;
// A letter of average width, for characters outside the tables.
constexpr int kOtherAdvance = 1260;

constexpr int kSans[95] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716,
};

constexpr int kBold[95] = {
    713, 934, 1067, 1716, 1425, 2052, 1786, 627, 936, 936, 1071, 1716, 778, 850, 778, 748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819, 819, 1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762, 762, 1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936, 748, 936, 1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891, 1466, 1458, 702, 702, 1362, 702, 2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979, 1458, 1335, 1892, 1321, 1335, 1192, 1458, 748, 1458, 1716,
};

}  // namespace

double text_width(std::string_view text, double font_px, Face face) {
  double units = 0;
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> c = text::decode_utf8(text, i);
    if (face == Face::Mono) {
      units += kMonoAdvance;
    } else if (c && *c >= 0x20 && *c < 0x7F) {
      // The range test keeps the index within 0 to 94, the bounds of both tables; 'A' is 0x41 and
      // reads index 33.
      units += (face == Face::Bold ? kBold : kSans)[*c - 0x20];
    } else {
      units += kOtherAdvance;
    }
  }
  // Three mono characters at size 10 give 3 x 1233 x 10 / 2048, about 18.06.
  return units * font_px / kUnitsPerEm;
}

}  // namespace figures
