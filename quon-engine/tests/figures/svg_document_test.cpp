// The figure document: its exact text, ids and slug, the stylesheet, the
// four-figure limit, escaping (controls and the clip placeholder included)
// and the number texts, checked against python3 on random doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "figures/svg_document.h"
#include "test-support/python_oracle.h"

namespace {

using figures::FigureBody;
using figures::Figure;

// Pins the stylesheet by size, rule count, absence of spaces and opening rule, so an edit to it
// has to update these numbers. Counting closing braces counts rules only while no rule is nested
// inside another.
TEST(SvgDocument, StylesheetIsThirtySevenRules) {
  const std::string_view css = figures::stylesheet();
  EXPECT_EQ(css.size(), 1607u);
  size_t rules = 0;
  for (char c : css) rules += c == '}';
  EXPECT_EQ(rules, 37u);
  EXPECT_EQ(css.find(' '), std::string_view::npos);
  // The first rule is exactly 41 characters long, so this also shows that nothing comes before it.
  EXPECT_EQ(css.substr(0, 41), ".quonp-g{stroke:#8a879455;stroke-width:1}");
}

TEST(SvgDocument, WrapWritesTheDocumentOfTheFigureNumber) {
  // The list already holds one empty figure, so the new one is number 2, and that number appears
  // in its slug and in both of its ids.
  std::vector<Figure> list(1);
  figures::wrap_svg("", "a-b", list, FigureBody{"a < b & c", "", "Cap"});
  ASSERT_EQ(list.size(), 2u);
  const Figure& f = list[1];
  EXPECT_EQ(f.slug, "a-b-live-2");
  // Title and caption are stored as given; only the copies inside the SVG text are escaped, as the
  // expected document below shows.
  EXPECT_EQ(f.title, "a < b & c");
  EXPECT_EQ(f.caption, "Cap");
  EXPECT_EQ(f.svg,
            R"(<svg class="quonp" viewBox="0 0 520 340" role="img" aria-labelledby="quonr-a-b-2-t" aria-describedby="quonr-a-b-2-d" xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)" +
                std::string(figures::stylesheet()) +
                R"(</style><title id="quonr-a-b-2-t">a &lt; b &amp; c</title><desc id="quonr-a-b-2-d">Cap</desc></svg>)");
}

TEST(SvgDocument, ClipIdSuffixAndLimit) {
  std::vector<Figure> list;
  const std::string clip = std::string(figures::kClipPlaceholder);
  // Text that spells out the placeholder's letters must come through as drawn text and not turn
  // into an id. escape_xml drops the \x01, which leaves CLIPID CLIPID. The literal is split after
  // \x01 because C is a hex digit and would be read as part of the escape.
  const std::string body = "<clipPath id=\"" + clip + "\"/><g clip-path=\"url(#" + clip + ")\">" +
                           figures::escape_xml("CLIPID \x01" "CLIPID") + "</g>";
  // The suffix brings its own leading space and is appended as it stands, so a caption without a
  // full stop gets none. The same joined text goes into the desc element.
  figures::wrap_svg(" Your inputs: v = 1.", "a-b", list, FigureBody{"T", "<g/>", "No full stop"});
  figures::wrap_svg(" Your inputs: v = 1.", "a-b", list, FigureBody{"T", body, "Cap."});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].caption, "No full stop Your inputs: v = 1.");
  EXPECT_NE(list[1].svg.find(R"~(<clipPath id="quonr-a-b-2-k"/><g clip-path="url(#quonr-a-b-2-k)">CLIPID CLIPID</g>)~"),
            std::string::npos)
      << list[1].svg;
  EXPECT_NE(list[1].svg.find("<desc id=\"quonr-a-b-2-d\">Cap. Your inputs: v = 1.</desc>"), std::string::npos);
  // A missing body adds nothing, so it uses up no figure number.
  figures::wrap_svg("", "a-b", list, std::nullopt);
  EXPECT_EQ(list.size(), 2u);
  // Two figures are present, so two of these three calls fill the list to four and the last one
  // leaves it unchanged.
  for (int i = 0; i < 3; ++i) figures::wrap_svg("", "a-b", list, FigureBody{"T", "", "C"});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].slug, "a-b-live-4");
  for (const Figure& f : list) EXPECT_EQ(f.svg.find('\n'), std::string::npos);
}

TEST(SvgDocument, EscapeKeepsEveryDocumentWellFormed) {
  struct Case {
    std::string in;
    // Explicit lengths keep the embedded NUL inside the string. Tab stays raw, while line feed and
    // carriage return become character references. Other controls, U+FFFE and U+FFFF are dropped,
    // and a byte that is not UTF-8 becomes U+FFFD. Already escaped input is escaped again, so text
    // must pass through only once.
    std::string out;
  } cases[] = {
      {"a < b & c > \"d\" 'e'", "a &lt; b &amp; c &gt; &quot;d&quot; 'e'"},
      {"&lt;", "&amp;lt;"},
      {std::string("a\x01" "b\x1f" "c\td", 7), "abc\td"},
      {std::string("nul\0!", 5), "nul!"},
      {"line\nbreak\r", "line&#10;break&#13;"},
      {"\xef\xbf\xbe\xef\xbf\xbf ok", " ok"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
      {"\u00e9\u2212", "\u00e9\u2212"},
  };
  for (const Case& c : cases) EXPECT_EQ(figures::escape_xml(c.in), c.out) << c.in;
}

TEST(SvgDocument, NumberTexts) {
  struct Case {
    double x;
    const char* plain;
    const char* one;
    const char* two;
    // Holds the text with no decimals. The halves show ties going to the even digit: 12.5 gives
    // 12, 13.5 gives 14 and 0.25 gives 0.2. Negative zero keeps its sign in every column.
    const char* none;
  } cases[] = {
      {96, "96", "96.0", "96.00", "96"},
      {278.5, "278.5", "278.5", "278.50", "278"},
      {0.0001, "0.0001", "0.0", "0.00", "0"},
      {-0.0, "-0", "-0.0", "-0.00", "-0"},
      {0.25, "0.25", "0.2", "0.25", "0"},
      {0.5, "0.5", "0.5", "0.50", "0"},
      {12.5, "12.5", "12.5", "12.50", "12"},
      {13.5, "13.5", "13.5", "13.50", "14"},
      {1e16, "10000000000000000", "10000000000000000.0", "10000000000000000.00", "10000000000000000"},
      {1e-7, "0.0000001", "0.0", "0.00", "0"},
      {NAN, "NaN", "NaN", "NaN", "NaN"},
      {INFINITY, "inf", "inf", "inf", "inf"},
      {-INFINITY, "-inf", "-inf", "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(figures::plain_number(c.x), c.plain) << c.x;
    EXPECT_EQ(figures::one_decimal(c.x), c.one) << c.x;
    EXPECT_EQ(figures::two_decimals(c.x), c.two) << c.x;
    EXPECT_EQ(figures::no_decimals(c.x), c.none) << c.x;
  }
}

// Python's %.1f, %.2f and %.0f round the exact binary value half to even,
// and Decimal(repr(x)) in fixed notation is the plain text.
TEST(SvgDocument, NumberTextsAgreeWithPython) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(19);
  std::vector<double> xs;
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    double x = 0;
    switch (i % 4) {
      // The top 53 bits scaled by 2^-53 give a value in [0, 1), so x falls between -50 and 550.
      case 0: x = std::ldexp(static_cast<double>(rng() >> 11), -53) * 600 - 50; break;
      // Whole eighths are exact in binary and produce true ties, such as 0.125 at two decimals.
      case 1: x = std::round(std::ldexp(static_cast<double>(rng() >> 11), -53) * 10000) / 8; break;
      // A 53-bit integer times a power of two from -113 to 6 covers very small values up to about
      // 5.8e17.
      case 2: x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 113); break;
      default: {
        // Random bits reach any exponent. NaN, infinities and magnitudes above 1e30 are replaced
        // by 1/1 to 1/7.
        const uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || std::fabs(x) > 1e30) x = 1.0 / static_cast<double>(rng() % 7 + 1);
      }
    }
    xs.push_back(x);
    // Hex text carries the exact double to Python, so both sides format the same value.
    lines.push_back(testing_oracle::hex_double(x));
  }
  // Zeros are stripped only after a decimal point; otherwise 1e16, written without one, would
  // shrink to 1. Zero is handled apart to keep its sign.
  const std::vector<std::string> got = testing_oracle::run_python(
      "import sys\nfrom decimal import Decimal\n"
      "for line in open(sys.argv[1]):\n"
      "    x = float.fromhex(line.strip())\n"
      "    p = format(Decimal(repr(x)), 'f')\n"
      "    if '.' in p: p = p.rstrip('0').rstrip('.')\n"
      "    if x == 0: p = '-0' if str(x).startswith('-') else '0'\n"
      "    print(p, '%.1f' % x, '%.2f' % x, '%.0f' % x)\n",
      lines);
  // The loop below indexes got by position, so a short reply has to stop the test here.
  ASSERT_EQ(got.size(), xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    const std::string mine = figures::plain_number(xs[i]) + " " + figures::one_decimal(xs[i]) + " " +
                             figures::two_decimals(xs[i]) + " " + figures::no_decimals(xs[i]);
    EXPECT_EQ(mine, got[i]) << lines[i];
  }
}

}  // namespace
