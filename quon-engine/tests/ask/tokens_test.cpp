// Tests of the question tokenizer: kinds, texts, values and the spaced flag
// of each token, the bracket groups, the sign and exponent rules, the
// character normalisation and the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask/tokens.h"

namespace {

using ask::TokenKind;
using ask::tokenize;

// "W:braking N:100 S:= G:[1]" — kind letter and text of every token.
std::string shape(const std::string& text) {
  std::string out;
  for (const ask::QuestionToken& t : tokenize(text)) {
    if (!out.empty()) out += ' ';
    out += "WNGS"[static_cast<int>(t.kind)];
    out += ':' + t.text;
  }
  return out;
}

TEST(Tokenize, TokenKindsAndTexts) {
  struct Case {
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.",
       "W:Braking W:distance W:with W:speed S:= N:100 W:km S:/ W:h W:and W:deceleration S:= N:3.4 W:m S:/ W:s "
       "S:^ N:2 S:."},
      {"v = \u22125 m/s", "W:v S:= N:-5 W:m S:/ W:s"},
      {"a-5", "W:a S:- N:5"},
      {"a - 5", "W:a S:- N:5"},
      {"a -5", "W:a N:-5"},
      {"x-5", "W:x S:- N:5"},
      {"(-2", "S:( N:-2"},
      {"(1,2 , 3)", "G:(1, 2, 3)"},
      {"(5)", "S:( N:5 S:)"},
      {"(a, 1)", "S:( W:a S:, N:1 S:)"},
      {"()", "S:( S:)"},
      {"(1, (2, 3)", "S:( N:1 S:, G:(2, 3)"},
      {"(1, 2", "S:( N:1 S:, N:2"},
      {"(1e3, -2.5E-1)", "G:(1e3, -2.5E-1)"},
      {"[A-B 5, B-A 6]", "G:[A-B 5, B-A 6]"},
      {"[1, [2]", "S:[ N:1 S:, G:[2]"},
      {"[[1, 2], [3]] x", "G:[[1, 2], [3]] W:x"},
      {".5 +.5", "N:.5 N:+.5"},
      {"1.", "N:1 S:."},
      // Digits with two points in one piece, or an empty piece between
      // commas, are no number and give a number without a value.
      {"1.2.3", "N:1.2.3"},
      {"1,,,,000 km/h 1.2.3, 4", "N:1,,,,000 W:km S:/ W:h N:1.2.3 S:, N:4"},
      {"2e5", "N:2e5"},
      // digits glued to letters with digits among them are a code, one word
      {"3e5m", "W:3e5m"},
      {"5e", "N:5 W:e"},
      {"2e+5 2E-3", "N:2e+5 N:2E-3"},
      // Thousands are read as one number; a comma between digits that is
      // no thousands separator leaves a number without a value.
      {"1,000", "N:1000"},
      {"1,400 kg 12,500.5 -2,400", "N:1400 W:kg N:12500.5 N:-2400"},
      {"1,234,567", "N:1234567"},
      {"3,4 m 50,60,70 1234,567 1,2345 1,400,50 0.5", "N:3,4 W:m N:50,60,70 N:1234,567 N:1,2345 N:1,400,50 N:0.5"},
      // with no decimal point anywhere, a comma no group of thousands can
      // hold is a decimal comma; a thin or no-break space groups digits
      {"3,4 m 50,60,70 1234,567 1,2345 1,400,50 0,006", "N:3.4 W:m N:50,60,70 N:1234,567 N:1.2345 N:1,400,50 N:0.006"},
      {"1\u2009450 kg 2\u202f300\u202f000 1\u00a0200 12\u00a034 x\u2009y", "N:1450 W:kg N:2300000 N:1200 N:12 N:34 W:x W:y"},
      // Three digits before the comma read as well as two values of three
      // digits, unless the groups are "000".
      {"100,120 400,600 120,000 12,500 999,000,001", "N:100,120 N:400,600 N:120000 N:12500 N:999,000,001"},
      // beside a decimal comma, one comma and a group of three is either
      {"0,8 and 1,225 kg 2,5 m 12,500", "N:0.8 W:and N:1,225 W:kg N:2.5 W:m N:12,500"},
      {"list 50,60,70 and 1,225", "W:list N:50,60,70 W:and N:1225"},
      // Thousands grouped by plain spaces are one number where a unit
      // follows and no list reading fits: groups of exactly three digits,
      // a lead of three only before "000", no number before them.
      {"m = 1 600 kg; P = 85 kW", "W:m S:= N:1600 W:kg S:; W:P S:= N:85 W:kW"},
      {"12 500 veh/day", "N:12500 W:veh S:/ W:day"},
      {"120 000 N/rad 1 250 000 lb", "N:120000 W:N S:/ W:rad N:1250000 W:lb"},
      {"100 120 km/h", "N:100 120 W:km S:/ W:h"},
      {"1 600 then", "N:1 600 W:then"},
      {"speeds 52 61 480 km/h", "W:speeds N:52 N:61 N:480 W:km S:/ W:h"},
      {"1 6000 kg 1 60 kg 01 600 kg", "N:1 N:6000 W:kg N:1 N:60 W:kg N:01 N:600 W:kg"},
      {"1, 400 1,a 0.5,600 [1,400] (1,400)", "N:1 S:, N:400 N:1 S:, W:a N:0.5 S:, N:600 G:[1,400] G:(1, 400)"},
      {"85th 1st 2nd 3RD 4th5 85 th", "W:85th W:1st W:2nd W:3RD W:4th5 N:85 W:th"},
      {"0x1b 0XFF 4x4 6M47 10m2 3.4m/s2 2A1B", "W:0x1b W:0XFF W:4x4 W:6M47 N:10 W:m2 N:3.4 W:m S:/ W:s2 W:2A1B"},
      {".30 0.5g", "N:.30 N:0.5 W:g"},
      // a code headed by capitals keeps its digits and the letters after them
      {"CLM-7441-S WO-48813, I-95 x-2 Km-3", "W:CLM-7441-S W:WO-48813 S:, W:I-95 W:x S:- N:2 W:Km S:- N:3"},
      {"100km", "N:100 W:km"},
      {"\u2264 5", "S:< S:= N:5"},
      {"x \u2265 5", "W:x S:> S:= N:5"},
      {"stopping-sight driver's x-2", "W:stopping-sight W:driver's W:x S:- N:2"},
      {"m\u00b2 \u00b5s \u00b0C", "W:m\u00b2 W:\u00b5s S:\u00b0 W:C"},
      {"_x1 C_D", "W:_x1 W:C_D"},
      {"a\u00b7b \u00d7 c\u22c5d", "W:a S:* W:b S:* W:c S:* W:d"},
      {"\u2018x\u2019 \u201cy\u201d", "S:' W:x S:' S:\" W:y S:\""},
      {"A\u2013B \u2014 A \u2013B", "W:A-B S:- W:A S:- W:B"},
      {"x\u00a0y", "W:x W:y"},
      // full-width forms read as ASCII; East Asian clause marks part values
      {"\uff12\uff18\uff4d \uff13\uff0e\uff15\uff4d\uff0f\uff53\u00b2\uff1f", "N:28 W:m N:3.5 W:m S:/ W:s\u00b2 S:?"},
      {"60km/h\u30025\u3000cars 20\uff0c30\u3001x", "N:60 W:km S:/ W:h S:. N:5 W:cars N:20 S:, N:30 S:, W:x"},
      {"\u0663 $", "S:\u0663 S:$"},
      {"M/M/1 M/D/12, M/M/c", "W:M/M/1 W:M/D/12 S:, W:M/M/c"},
      {"m/s/2 M/M/1x A/B/C/D M/M/", "W:m S:/ W:s S:/ N:2 W:M S:/ W:M S:/ N:1 W:x W:A S:/ W:B S:/ W:C S:/ W:D W:M S:/ W:M S:/"},
      {"", ""},
      {" \t\n ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.text), c.shape) << c.text;
}

TEST(Tokenize, ValuesLowerCaseAndSpacing) {
  const auto t = tokenize("Speed=-5 x = 1e999 KM [A-B 5]");
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0].lower, "speed");
  EXPECT_TRUE(t[0].spaced);
  EXPECT_FALSE(t[1].spaced);  // "=" right after the word
  EXPECT_EQ(t[2].value, -5.0);
  EXPECT_FALSE(t[2].spaced);
  EXPECT_TRUE(std::isnan(t[3].value));
  EXPECT_TRUE(t[4].spaced);
  EXPECT_TRUE(std::isinf(t[5].value));
  EXPECT_EQ(t[6].lower, "km");
  EXPECT_EQ(t[6].text, "KM");
  EXPECT_EQ(t[7].kind, TokenKind::Group);
  EXPECT_EQ(t[7].lower, "[a-b 5]");
  EXPECT_TRUE(std::isnan(t[7].value));

  const auto p = tokenize("(A1, 2)");  // not a list: symbols and words
  EXPECT_EQ(p[0].kind, TokenKind::Symbol);
  const auto q = tokenize("(1E3, 2)");
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].lower, "(1E3, 2)");  // a parenthesised list keeps its case
  EXPECT_EQ(tokenize("x=5")[1].spaced, false);
  EXPECT_EQ(tokenize("x = 5")[1].spaced, true);
  EXPECT_EQ(tokenize(".5")[0].value, 0.5);
  EXPECT_EQ(tokenize("\u0394\u03a3 \u00c9T\u00c9")[1].lower, "\u00e9t\u00e9");
}

// Points and apostrophes that group thousands, as much of Europe writes
// them: sure when more than one group or a decimal comma follows, and
// "1.500" read by the other numbers of the question (NaN: the writer's to
// say).
TEST(Tokenize, ThousandsMarkedByPointsOrApostrophes) {
  struct Case {
    const char* text;
    std::vector<double> values;
  };
  const double unsure = std::nan("");
  const Case cases[] = {
      {"m = 1.500 kg and a = 3,4 m/s2", {1500, 3.4}},
      {"12.000 veh/day, 0,35", {12000, 0.35}},
      {"1.234.567 and 2.500.000,5", {1234567, 2500000.5}},
      {"1.000.000 km and 3,4 s", {1000000, 3.4}},
      {"1.234,5 kg", {1234.5}},
      {"1'800 pcu/h, 2\u2019400 m", {1800, 2400}},
      {"rho 1.225 kg/m3, f 0.35", {1.225, 0.35}},
      {"m = 1.500 t, f = 0.35", {1.5, 0.35}},
      {"1.500 kg at 80 km/h", {unsure, 80}},
      {"zone 1: 4.300, 1.200; zone 2: 2.500.", {1, unsure, unsure, 2, unsure}},
      {"1.225 kg/m3 at 80 km/h", {1.225, 80}},
      {"1.500 kg, 0,35 and 0.5", {unsure, unsure, 0.5}},
      {"0.500 s, 10.00 m, 1.5000", {0.5, 10, 1.5}},
      {"5'10\" and 502.555.0163", {5, 10, unsure}},
  };
  for (const Case& c : cases) {
    std::vector<double> got;
    for (const ask::QuestionToken& t : tokenize(c.text)) {
      if (t.kind == TokenKind::Number) got.push_back(t.value);
    }
    ASSERT_EQ(got.size(), c.values.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.values[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << c.text << " #" << i;
      } else {
        EXPECT_DOUBLE_EQ(got[i], c.values[i]) << c.text << " #" << i;
      }
    }
  }
}

TEST(Tokenize, Limits) {
  // Only the first 2000 characters are read (multi-byte ones count once).
  std::string text(1998, ' ');
  text += "\u00e9a bc";
  const auto t = tokenize(text);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, "\u00e9a");

  std::string many;
  for (int i = 0; i < 500; ++i) many += "x ";
  EXPECT_EQ(tokenize(many).size(), ask::kMaxTokens);

  // A bracket whose partner lies beyond reach is a symbol.
  std::string far = "[" + std::string(4000, ' ') + "]";
  EXPECT_EQ(tokenize(far)[0].kind, TokenKind::Symbol);
  std::string near = "[" + std::string(3999, ' ') + "]";
  EXPECT_EQ(tokenize(near.substr(0, 2000)).at(0).kind, TokenKind::Symbol);  // cut by the 2000 characters

  // A parenthesised list of 2001 numbers is not a list token.
  std::string list = "(";
  for (int i = 0; i < 700; ++i) list += "1,";
  list += "1)";
  EXPECT_EQ(tokenize(list)[0].kind, TokenKind::Group);
}

// Characters that show nothing, as texts pasted from documents, web pages
// and spreadsheets carry them, leave the tokens as the plain text gives them.
TEST(Tokenize, FormatCharactersAreDropped) {
  struct Case {
    const char* pasted;
    const char* plain;
  };
  const Case cases[] = {
      {"\ufeffStopping sight distance at 90 km/h", "Stopping sight distance at 90 km/h"},
      {"\u200bspeed =\u200b 5 m/s", "speed = 5 m/s"},
      {"grade\u200c of\u200d 3 %", "grade of 3 %"},
      {"\u200eflow \u200f1800 veh/h\u202a", "flow 1800 veh/h"},
      {"braking\u00ad distance \u2060[1, 2, 3]\u2066", "braking distance [1, 2, 3]"},
      {"x=\u200b-5", "x=-5"},
      {"\ufeff\u200b\u200e", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape(c.pasted), shape(c.plain)) << c.plain;
    const auto a = tokenize(c.pasted), b = tokenize(c.plain);
    ASSERT_EQ(a.size(), b.size()) << c.plain;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].spaced, b[i].spaced) << c.plain << " " << i;
  }
  // Other characters of the ranges around them are kept.
  EXPECT_EQ(shape("\u2010 \u00a7"), "S:\u2010 S:\u00a7");
}

// Full-width digits, letters and marks read as the ASCII they stand for.
TEST(Tokenize, FullWidthFormsAreTheirAsciiForms) {
  struct Case {
    const char* typed;
    const char* plain;
  };
  const Case cases[] = {
      {"speed limit \uff17\uff10\uff4b\uff4d\uff0f\uff48", "speed limit 70km/h"},
      {"skid \uff13\uff11\uff4d on a 2% grade", "skid 31m on a 2% grade"},
      {"flows\uff1a1200\uff0c900\uff1b\u3000done\uff1f", "flows:1200, 900; done?"},
      {"times 4\u3001 9", "times 4, 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape(c.typed), shape(c.plain)) << c.plain;
  }
  EXPECT_DOUBLE_EQ(tokenize("\uff12\uff18.\uff15")[0].value, 28.5);
}

TEST(Tokenize, MalformedBytesNeverStopIt) {
  const std::string bad = std::string("speed \xff\xfe = 5 ") + "\xe2\x82";
  const auto t = tokenize(bad);
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0].text, "speed");
  EXPECT_EQ(t[1].kind, TokenKind::Symbol);
}

}  // namespace
