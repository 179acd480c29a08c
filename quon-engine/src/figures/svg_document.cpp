// The figure document, its stylesheet, escaping and number texts.
#include "figures/svg_document.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "num/text.h"
#include "text/utf8.h"

namespace figures {

// Turns a drawn figure body into a self-contained SVG document and appends it to the caller's
// list. wrap_svg numbers the figure from the list's length, swaps the clip placeholder for the
// document's own id, embeds the stylesheet and passes title and caption through escape_xml; the
// body's markup goes in unescaped, so data texts in it must have been escaped by its builder. The
// number functions stand apart: they write without exponents and name non-finite values instead of
// formatting them.
std::string_view stylesheet() {
  // Texts are in the light theme's colours, each at least 4.5:1 against
  // the card and the shaded stretches behind it; the dark theme recolours
  // them (greys and greens lighter, a heat cell's dark number white).
  static constexpr std::string_view kStyle =
      ".quonp-g{stroke:#8a879455;stroke-width:1}"
      ".quonp-f{fill:none;stroke:#8a8794}"
      ".quonp-t{fill:#514e5b;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
      ".quonp-l{fill:#514e5b;font-size:15px;font-weight:600}"
      ".quonp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
      ".quonp-c2,.quonp-c3,.quonp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
      ".quonp-c2{stroke:#18a874}"
      ".quonp-c3{stroke:#7a5cf0}"
      ".quonp-c4{stroke:#8a8794;stroke-width:1.8}"
      ".quonp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
      ".quonp-mt{fill:#0a6b46;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
      ".quonp-d{fill:#e0306f}"
      ".quonp-d2{fill:#18a874}"
      ".quonp-d3{fill:#7a5cf0}"
      ".quonp-d4{fill:#8a8794}"
      ".quonp-b{fill:#e0306f99}"
      ".quonp-b2{fill:#18a87499}"
      ".quonp-b3{fill:#7a5cf099}"
      ".quonp-b4{fill:#8a879473}"
      ".quonp-s{fill:#e0306f40}"
      ".quonp-s2{fill:#18a87440}"
      ".quonp-s3{fill:#7a5cf040}"
      ".quonp-s4{fill:#8a879440}"
      ".quonp-bt{fill:#514e5b;font-size:13px;font-weight:600}"
      ".quonp-lt{fill:#514e5b;font-size:13px}"
      ".quonp-k{fill:none;stroke:#8a8794;stroke-width:2}"
      ".quonp-vt{fill:#0a6b46;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
      ".quonp-hp{fill:#e0306f}"
      ".quonp-hn{fill:#7a5cf0}"
      // A heat cell's number: dark or white, whichever stands out more
      // from the cell.
      ".quonp-ht{fill:#111016;font-family:ui-monospace,Menlo,Consolas,monospace}"
      ".quonp-hw{fill:#ffffff;font-family:ui-monospace,Menlo,Consolas,monospace}"
      // A network's nodes: white names on discs dark enough for them (at
      // least 4.5:1) in both themes; none of these colours is recoloured.
      ".quonp-n{fill:#55525f}"
      ".quonp-na{fill:#b8245a}"
      ".quonp-nt{fill:#ffffff;font-size:13px;font-weight:600}"
      // The panel under the key of shaded stretches: the card's colour.
      ".quonp-kb{fill:#fffffe;fill-opacity:0.9}"
      // The ring of the user's inputs on a grid of cells; not recoloured.
      ".quonp-rh{fill:none;stroke:#ffffff;stroke-width:5}"
      ".quonp-r{fill:none;stroke:#1d1b26;stroke-width:2.5}";
  return kStyle;
}

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, since an empty one would match forever.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

bool allowed_in_xml(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

void wrap_svg(std::string_view suffix, std::string_view id_base, std::vector<Figure>& list,
              std::optional<FigureBody> body) {
  if (!body) return;
  std::string caption = std::move(body->caption);
  caption += suffix;
  if (list.size() >= kMaxFigures) return;
  // Counts only figures already in the list, so an absent body uses up no number: with one figure
  // present and id base "a", the ids start with quonr-a-2 and the slug is a-live-2.
  const std::string n = std::to_string(list.size() + 1);
  const std::string id = "quonr-" + std::string(id_base) + "-" + n;
  std::string svg_body = std::move(body->svg);
  replace_all(svg_body, kClipPlaceholder, id + "-k");

  std::string svg;
  svg.reserve(svg_body.size() + 2048);
  svg += R"(<svg class="quonp" viewBox="0 0 520 340" role="img" aria-labelledby=")" + id +
         R"(-t" aria-describedby=")" + id +
         R"(-d" xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" width="520" height="340">)";
  svg += "<style>";
  svg += stylesheet();
  svg += "</style>";
  svg += R"(<title id=")" + id + R"(-t">)" + escape_xml(body->title) + "</title>";
  svg += R"(<desc id=")" + id + R"(-d">)" + escape_xml(caption) + "</desc>";
  svg += svg_body;
  svg += "</svg>";

  // The list entry keeps title and caption unescaped; only their copies inside the SVG are
  // escaped. The moves come last because both texts are still read above.
  list.push_back(Figure{std::string(id_base) + "-live-" + n, std::move(body->title), std::move(caption),
                        std::move(svg)});
}

std::string escape_xml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const std::optional<char32_t> c = text::decode_utf8(text, i);
    if (!c) {
      out += text::kReplacementBytes;
      continue;
    }
    switch (*c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      case U'\n': out += "&#10;"; break;
      case U'\r': out += "&#13;"; break;
      default:
        // Copies the character's original bytes from start up to where decoding left i; a
        // disallowed character writes nothing. Input is read once, so ampersands added by the
        // entities above are not escaped again.
        if (allowed_in_xml(*c)) out.append(text.substr(start, i - start));
    }
  }
  return out;
}

namespace {

std::string fixed(double x, int decimals) {
  // The largest double has 309 digits before the point; with sign, point and two decimals that
  // makes 313 characters, so 400 is enough for the callers here.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string();
  return std::string(buf, end);
}

std::string non_finite(double x) {
  // NaN is tested first because it also fails x > 0 and would come out as "-inf".
  if (std::isnan(x)) return "NaN";
  return x > 0 ? "inf" : "-inf";
}

}  // namespace

std::string plain_number(double x) {
  if (!std::isfinite(x)) return non_finite(x);
  // Zero is handled apart because -0 < 0 is false, so the sign test below would lose its minus.
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  std::string digits;
  int exp = 0;
  num::shortest_digits(x, digits, exp);
  std::string out = x < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // exp is the power of ten of the first digit. 0.05 is "5" with exp -2, so one zero precedes it;
  // 1500 is "15" with exp 3, so two zeros follow; 278.5 is "2785" with exp 2, so the point goes
  // after three digits.
  if (exp < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (exp + 1 >= n) {
    out += digits + std::string(static_cast<size_t>(exp + 1 - n), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
  }
  return out;
}

std::string one_decimal(double x) { return std::isfinite(x) ? fixed(x, 1) : non_finite(x); }
std::string two_decimals(double x) { return std::isfinite(x) ? fixed(x, 2) : non_finite(x); }
std::string no_decimals(double x) { return std::isfinite(x) ? fixed(x, 0) : non_finite(x); }

}  // namespace figures
