// The SVG document of one figure: 520 x 340 user units, its own stylesheet,
// an accessible title and description, and the body a builder drew in the
// stylesheet's classes; the ids and slug by the figure's place in the list;
// escaping of data texts; and the four ways numbers are written into SVG.
// The document is an output format (the application recolours it by its
// colour texts and rasterises it), so every literal here is part of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/types.h"

namespace figures {

// At most this many figures per request.
inline constexpr size_t kMaxFigures = 4;

// What a body writes where its clip path's id goes; wrap_svg replaces it by
// the document's clip id. It starts with a character that escape_xml never
// lets through, so no data text can carry it.
inline constexpr std::string_view kClipPlaceholder = "\x01" "CLIPID";

// The 30-rule stylesheet.
std::string_view stylesheet();

// Appends the figure of `body` (caption followed by `suffix`) while fewer
// than kMaxFigures exist; ids and slug from `id_base` and the figure number.
void wrap_svg(std::string_view suffix, std::string_view id_base, std::vector<Figure>& list,
              std::optional<FigureBody> body);

// & < > " as entities ("&" first, so entities are escaped again). Characters
// XML 1.0 does not allow (C0 controls other than tab, line feed and carriage
// return; U+FFFE, U+FFFF) are dropped, and bytes that are not UTF-8 become
// U+FFFD, so that no data text can make a document that fails to parse; a
// line feed or carriage return is written as a character reference, which
// keeps the document on one line.
std::string escape_xml(std::string_view text);

// Numbers in SVG text: the shortest round-trip text without exponent or
// ".0" (96, 278.5, -0, NaN, inf); one, two and no decimals, correctly
// rounded with ties to even.
std::string plain_number(double x);
std::string one_decimal(double x);
std::string two_decimals(double x);
std::string no_decimals(double x);

}  // namespace figures
