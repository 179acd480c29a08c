// The one line breaker of the window's texts: where it may break a line and
// where it must not, measured with a fake font in which every character is
// one unit wide (a second run of two units stands for a larger font).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/text_wrap.h"

namespace {

size_t characters(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

float one_each(std::string_view s) { return static_cast<float>(characters(s)); }

std::vector<std::string> lines_of(std::string_view text, float width) {
  std::vector<std::string> out;
  for (std::string_view l : app::wrap_text(text, width, one_each)) out.emplace_back(l);
  return out;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string w;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return out;
}

const char* const kTexts[] = {
    "This calculation determines the distance a vehicle travels to stop completely from an initial speed of "
    "27.7778 m/s under a constant deceleration of 3.4 m/s^2. The resulting braking distance is 113.471 m, and the "
    "time required to reach a full stop is 8.16993 s.",
    "[[546.677, 12.5, 1e-05], [3.0, -4.25, 600.125]]",
    "Braking distance as t_f runs from 0.85 to 5.95 s, every other input as you entered it. Marked: your t_f = 3.3 s "
    "gives d = 113.5 m.",
    "The app with every Ostrel model is at https://ostrel.example. Use is subject to the terms of use at "
    "https://ostrel.example/terms.",
    "Keyboard: Ctrl+K search \xC2\xB7 Enter compute \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 choose a search result",
};

// At every width that holds its longest word, a text breaks only at its
// blanks: its words come back whole and in order, and no line is wider than
// the width.
TEST(TextWrap, BreaksOnlyAtBlanksAndKeepsEveryWordWhole) {
  for (const char* text : kTexts) {
    const std::vector<std::string> words = words_of(text);
    size_t longest = 0;
    for (const std::string& w : words) longest = std::max(longest, characters(w));
    for (float width = static_cast<float>(longest); width <= 200.0f; width += 1.0f) {
      std::vector<std::string> again;
      for (const std::string& line : lines_of(text, width)) {
        EXPECT_LE(characters(line), width) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        for (const std::string& w : words_of(line)) again.push_back(w);
      }
      EXPECT_EQ(again, words) << "width " << width << ": " << text;
    }
  }
}

// No line ends inside a number: a line never ends in a digit or a digit and a
// point while the next one starts with a digit or a point.
TEST(TextWrap, NeverSplitsANumberAtItsPoint) {
  const std::regex ends(R"(\d\.?$)"), starts(R"(^[\d.])");
  for (const char* text : kTexts) {
    size_t longest = 0;
    for (const std::string& w : words_of(text)) longest = std::max(longest, characters(w));
    for (float width = static_cast<float>(longest); width <= 120.0f; width += 1.0f) {
      const std::vector<std::string> lines = lines_of(text, width);
      for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_FALSE(std::regex_search(lines[i], ends) && std::regex_search(lines[i + 1], starts))
            << "width " << width << ": \"" << lines[i] << "\" / \"" << lines[i + 1] << "\"";
      }
    }
  }
}

// A number and the unit after it go to the next line together when they do
// not both fit; a unit never starts a line while its number ends the one
// before, as long as the two fit one line.
TEST(TextWrap, KeepsANumberWithItsUnit) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a deceleration of 3.4 m/s^2 here", 22, {"a deceleration of", "3.4 m/s^2 here"}},
      {"speed of 27.7778 m/s under", 18, {"speed of", "27.7778 m/s under"}},
      {"is 113.471 m, and", 12, {"is", "113.471 m,", "and"}},
      {"t_f = 3.3 s gives", 9, {"t_f =", "3.3 s", "gives"}},
      // A pair wider than a line: the number alone, then the cut unit.
      {"12345 kilometres", 8, {"12345", "kilometr", "es"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.width), c.lines) << c.text;
}

// Only a word wider than the whole line is cut, between characters (a
// character outside ASCII counts as one), each piece as wide as fits.
TEST(TextWrap, CutsOnlyAWordWiderThanTheLine) {
  EXPECT_EQ(lines_of("see https://ostrel.example/terms now", 10),
            (std::vector<std::string>{"see", "https://os", "trel.examp", "le/terms", "now"}));
  EXPECT_EQ(lines_of("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2),
            (std::vector<std::string>{"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
  EXPECT_EQ(lines_of("abc", 0), (std::vector<std::string>{"a", "b", "c"})) << "at least one character a line";
}

TEST(TextWrap, LineFeedsEndLinesAndBlanksVanishAtBreaks) {
  EXPECT_EQ(lines_of("one\ntwo three", 100), (std::vector<std::string>{"one", "two three"}));
  EXPECT_EQ(lines_of("one   two", 4), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(lines_of("", 10).empty());
  EXPECT_TRUE(lines_of("   ", 10).empty());
}

// Runs of different fonts are one text: words run across them and a line's
// pieces stand where the widths before them end.
TEST(TextWrap, RunsOfSeveralFontsBreakAsOneText) {
  // Run 1 is twice as wide as the others.
  const std::vector<std::string_view> runs{"d", " = ", "[[546.677, 12.5], [3.0, 4.0]]", " m/s"};
  auto measure = [](size_t run, std::string_view s) { return one_each(s) * (run == 2 ? 2.0f : 1.0f); };
  const std::vector<app::WrappedLine> lines = app::wrap_runs(runs, 40.0f, measure);
  ASSERT_EQ(lines.size(), 2u);
  // "d = [[546.677," is 4 + 2 x 10 = 24; "12.5]," makes it 24 + 2 + 12 = 38.
  EXPECT_FLOAT_EQ(lines[0].width, 38.0f);
  ASSERT_EQ(lines[0].pieces.size(), 4u);  // a piece a word
  EXPECT_EQ(lines[0].pieces[0].run, 0u);
  EXPECT_FLOAT_EQ(lines[0].pieces[1].x, 2.0f);
  auto text = [&](const app::LinePiece& p) { return runs[p.run].substr(p.begin, p.end - p.begin); };
  EXPECT_EQ(text(lines[0].pieces[2]), "[[546.677,");
  EXPECT_FLOAT_EQ(lines[0].pieces[2].x, 4.0f);
  EXPECT_EQ(text(lines[0].pieces[3]), "12.5],");
  EXPECT_FLOAT_EQ(lines[0].pieces[3].x, 26.0f);
  // The second line: "[3.0, 4.0]]" and its unit, 2 x 11 + 1 + 3 = 26.
  EXPECT_FLOAT_EQ(lines[1].width, 26.0f);
  const app::WrappedLine& last = lines.back();
  EXPECT_EQ(last.pieces.back().run, 3u);
  EXPECT_EQ(text(last.pieces.back()), "m/s");
}

TEST(TextWrap, FitWithEllipsis) {
  EXPECT_EQ(app::fit_with_ellipsis("Braking", 7, one_each), "Braking");
  EXPECT_EQ(app::fit_with_ellipsis("Braking distance", 9, one_each), "Braking\xE2\x80\xA6");  // no blank before it
  EXPECT_EQ(app::fit_with_ellipsis("Braking", 0.5f, one_each), "\xE2\x80\xA6");
}

}  // namespace
