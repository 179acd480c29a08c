// The Unicode layer (white space, properties, UTF-8 walking, case mappings)
// and the methods of Str values: tables of the cases that decide behaviour,
// and a comparison with python3's str methods on ASCII and non-ASCII texts,
// apart from the places where this runtime deliberately answers otherwise.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "json/json.h"
#include "num/bigint.h"
#include "runtime/str_methods.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "test-support/method_test_support.h"
#include "test-support/python_oracle.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using namespace method_testing;

// One row of a table: the method `name` is called on a Str holding `text`, and `expected` is the
// outcome as show() writes it. The writing carries the type too: 2 is an Int, '2' in quotes a Str,
// and an error reads as its kind, followed in most rows by a colon and the message.
struct MethodCase {
  std::string text;
  std::string name;
  std::vector<Value> args;
  std::string expected;
};

// EXPECT rather than ASSERT lets the rows after a failing one still run, and the streamed text
// names the row, since the reported source line is the same for all of them.
void check_all(const std::vector<MethodCase>& cases) {
  for (const MethodCase& c : cases) {
    const PyResult<Value> r = py::str_method(S(c.text), c.name, c.args);
    EXPECT_EQ(show(r), c.expected) << "text " << py::str_repr(c.text) << " ." << c.name << " with "
                                   << c.args.size() << " argument(s)";
  }
}

// --- the Unicode layer ----------------------------------------------------------------

TEST(UnicodeLayer, WhiteSpaceIsTheUnicodeSet) {
  // The member count pins the set itself. The comparison with ICU would still pass if both sides
  // gained or lost a character together; the total of 25 would not.
  int members = 0;
  // The range takes in the surrogates as well, so is_space has to answer for any code point, not
  // just for scalar values. ASSERT ends the loop at the first difference, which avoids up to 1.1
  // million failure messages.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
    ASSERT_EQ(py::is_space(c), icu) << "U+" << std::hex << static_cast<uint32_t>(c);
    members += icu ? 1 : 0;
  }
  EXPECT_EQ(members, 25);
  // These four separators count as space for python3's str methods but lack the White_Space
  // property. Treating them as space would change split, strip and isspace, whose tables below
  // expect them to stay in the text.
  for (char32_t c = 0x1C; c <= 0x1F; ++c) EXPECT_FALSE(py::is_space(c));
}

// White space at both ends goes; a space that a stray continuation byte
// follows is part of one malformed character, which is no space.
TEST(UnicodeLayer, TrimSpace) {
  // In " \x80 x " the leading space and the byte 0x80 form one malformed character, so nothing
  // goes at the front, while the plain space at the end does. In "  x \x80" the two leading spaces
  // go and the last space stays, because 0x80 belongs to it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {" \t\n ", ""},
      {"  5 m/s  ", "5 m/s"},
      {"\u00a0\u3000x\u2029 ", "x"},
      {" \x80 x ", " \x80 x"},
      {"  x \x80", "x \x80"},
      {"\x1fx\x1f", "\x1fx\x1f"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(py::trim_space(text), trimmed) << py::str_repr(text);
}

TEST(UnicodeLayer, Properties) {
  struct Row {
    char32_t c;
    bool alpha, numeric, upper, lower;
  };
  // The rows pick characters where the properties part from a simple guess: U+01C5 is a titlecase
  // letter and so neither upper nor lower, the Roman numeral is alphabetic, numeric and uppercase
  // at once, the vowel sign U+093F is alphabetic while the accent U+0301 is not, and 0x110000,
  // past the last code point, has to answer false throughout.
  const Row rows[] = {
      {U'A', true, false, true, false},     {U'z', true, false, false, true},
      {U'5', false, true, false, false},    {U'_', false, false, false, false},
      {U'ß', true, false, false, true},     {U'İ', true, false, true, false},
      {U'ǅ', true, false, false, false},    {U'中', true, false, false, false},
      {U'ª', true, false, false, true},     {U'Ⅻ', true, true, true, false},
      {U'²', false, true, false, false},    {U'½', false, true, false, false},
      {U'٣', false, true, false, false},    {U'\u0301', false, false, false, false},
      {U'\u093F', true, false, false, false}, {U'Ⓐ', true, false, true, false},
      {U'👍', false, false, false, false},  {0xFFFD, false, false, false, false},
      {0x110000, false, false, false, false},
  };
  for (const Row& r : rows) {
    // The trace adds the code point to a failure of any of the four checks, which would otherwise
    // not tell which row it came from.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(r.c));
    EXPECT_EQ(py::is_alphabetic(r.c), r.alpha);
    EXPECT_EQ(py::is_numeric(r.c), r.numeric);
    EXPECT_EQ(py::is_uppercase(r.c), r.upper);
    EXPECT_EQ(py::is_lowercase(r.c), r.lower);
  }
}

// Three things must agree for each scalar value: decoding gives back the value that was encoded,
// the index ends exactly behind its bytes, and the whole encoding counts as one character.
TEST(UnicodeLayer, Utf8RoundTripOfEveryScalarValue) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are no scalar values and cannot make the round trip: append_utf8 writes the
    // replacement character for them, as the end of this test checks.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string s;
    text::append_utf8(s, c);
    size_t i = 0;
    ASSERT_EQ(py::utf8_decode(s, i), c);
    ASSERT_EQ(i, s.size());
    ASSERT_EQ(py::utf8_index(s, s.size()), 1u);
  }
  // A surrogate and a value past U+10FFFF each append the three bytes EF BF BD, so the result has
  // six bytes. An encoder that wrote nothing for them would lose a character without notice.
  std::string s;
  text::append_utf8(s, 0xD800);
  text::append_utf8(s, 0x110000);
  EXPECT_EQ(s, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UnicodeLayer, MalformedBytesDecodeAsReplacement) {
  // Each text is one character by the walkers' rule: a lead byte and the
  // continuation bytes after it.
  const char* const texts[] = {"\x80",         "\xC0\xAF",     "\xC1\xBF",         "\xE0\x80\xAF",
                               "\xED\xA0\x80", "\xE2\x82",     "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                               "\xFF",         "\xC3\xA9\xA9", "a\x80"};
  // utf8_decode takes the index by reference and moves it on. It must consume the whole text even
  // where a shorter prefix is well formed: C3 A9 A9 holds a complete two-byte character, and
  // "a\x80" an ASCII letter, but the extra continuation byte makes the whole one malformed
  // character.
  for (const char* t : texts) {
    const std::string_view s(t);
    size_t i = 0;
    EXPECT_EQ(py::utf8_decode(s, i), text::kReplacementChar) << py::str_repr(s);
    EXPECT_EQ(i, s.size()) << py::str_repr(s);
  }
  // A walk never leaves the text and agrees with the index count.
  const std::string_view bad("\x80\x80" "a\xE2\x82" "b\xF0");
  // By that rule the seven bytes form five characters, starting at 0, 2, 3, 5 and 6: the two stray
  // bytes, the letter a, the cut-off sequence E2 82, the letter b and the lone lead byte F0. At
  // each start, index and offset must be inverses of each other.
  size_t chars = 0;
  for (size_t i = 0; i < bad.size(); i = py::utf8_next(bad, i)) {
    EXPECT_EQ(py::utf8_index(bad, i), chars);
    EXPECT_EQ(py::utf8_offset(bad, chars), i);
    ++chars;
  }
  EXPECT_EQ(py::utf8_index(bad, bad.size()), chars);
  // Walking back follows the same grouping. From the end it steps over the single byte F0 to 6,
  // and from 2 it passes both stray continuation bytes to reach 0.
  EXPECT_EQ(py::utf8_prev(bad, bad.size()), bad.size() - 1);
  EXPECT_EQ(py::utf8_prev(bad, 2), 0u);
}

TEST(UnicodeLayer, PositionsAndOffsets) {
  const std::string_view s = "a\u00e9\u65e5\U0001F44Dz";  // 1, 2, 3, 4 and 1 bytes
  // Five characters have six boundaries; the last one, 11, is the end of the text and a valid
  // position. Hence the loop runs to 6, while stepping back is tried from the second boundary on
  // and stepping forward up to the fifth.
  const size_t offsets[] = {0, 1, 3, 6, 10, 11};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(py::utf8_offset(s, k), offsets[k]);
    EXPECT_EQ(py::utf8_index(s, offsets[k]), k);
    if (k > 0) {
      EXPECT_EQ(py::utf8_prev(s, offsets[k]), offsets[k - 1]);
    }
    if (k < 5) {
      EXPECT_EQ(py::utf8_next(s, offsets[k]), offsets[k + 1]);
    }
  }
  // Positions past the end are clamped instead of refused: character 99 maps to the byte length
  // 11, and byte 99 to the character count 5. chars() below relies on this clamping.
  EXPECT_EQ(py::utf8_offset(s, 99), s.size());
  EXPECT_EQ(py::utf8_index(s, 99), 5u);
}

TEST(UnicodeLayer, FullCaseMappings) {
  struct Row {
    const char* in;
    const char* upper;
    const char* lower;
  };
  const Row rows[] = {
      {"", "", ""},
      {"Hello, World 42", "HELLO, WORLD 42", "hello, world 42"},
      {"stra\u00dfe", "STRASSE", "stra\u00dfe"},
      {"\u0130stanbul", "\u0130STANBUL", "i\u0307stanbul"},
      {"\u0131i", "II", "\u0131i"},
      {"\u039f\u0394\u039f\u03a3", "\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},
      {"\u03a3", "\u03a3", "\u03c3"},  // a lone sigma is no word end
      {"\ufb01ne", "FINE", "\ufb01ne"},
      {"\u01c6\u01c5\u01c4", "\u01c4\u01c4\u01c4", "\u01c6\u01c6\u01c6"},
      {"\u0390", "\u0399\u0308\u0301", "\u0390"},
      {"\u65e5\u672c \U0001F44D", "\u65e5\u672c \U0001F44D", "\u65e5\u672c \U0001F44D"},
      {"e\u0301", "E\u0301", "e\u0301"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(py::to_upper(r.in), r.upper) << py::str_repr(r.in);
    EXPECT_EQ(py::to_lower(r.in), r.lower) << py::str_repr(r.in);
  }
  // Malformed bytes pass through without harm.
  const std::string bad = py::to_upper("a\xFF\xC3");
  // Just the letter is pinned here. The bytes that come out for the two malformed ones are left
  // open.
  EXPECT_EQ(bad.substr(0, 1), "A");
}

// --- searching ------------------------------------------------------------------------

TEST(StrMethods, FindIndexCount) {
  // Positions and starts count characters, not bytes: "llo" is found at 2 although it begins at
  // byte 3. A negative start counts from the end and is clamped at 0, so -2 in "hello" means 3 and
  // -100 means 0; None is 0 and True is 1. A start equal to the length still finds the empty text,
  // one past it finds nothing: at 5 the answer is 5, at 6 it is -1. Counting "" from -2 gives the
  // three boundaries 3, 4 and 5.
  check_all({
      {"h\u00e9llo", "find", {S("llo")}, "2"},
      {"h\u00e9llo", "index", {S("x")}, "Value: substring not found"},
      {"h\u00e9llo", "count", {S("")}, "6"},
      {"hello", "find", {S("l"), I(3)}, "3"},
      {"hello", "find", {S("l"), I(-2)}, "3"},
      {"hello", "find", {S("l"), I(9)}, "-1"},
      {"hello", "index", {S("l"), I(9)}, "Value: substring not found"},
      {"hello", "count", {S("l"), I(9)}, "0"},
      {"hello", "find", {S("l"), I(0), I(2)}, "2"},  // an end is never read
      {"hello", "count", {S("l"), I(0), I(1)}, "2"},
      {"hello", "find", {S("l"), I(-100)}, "2"},
      {"hello", "find", {S("l"), None()}, "2"},
      {"hello", "find", {S("e"), B(true)}, "1"},
      {"hello", "find", {S("h"), B(true)}, "-1"},
      {"hello", "find", {S("")}, "0"},
      {"hello", "find", {S(""), I(2)}, "2"},
      {"hello", "find", {S(""), I(5)}, "5"},
      {"hello", "find", {S(""), I(6)}, "-1"},
      {"hello", "index", {S(""), I(6)}, "Value: substring not found"},
      {"hello", "count", {S(""), I(5)}, "1"},
      {"hello", "count", {S(""), I(6)}, "0"},
      {"hello", "count", {S(""), I(-2)}, "3"},
      {"", "find", {S("")}, "0"},
      {"", "find", {S(""), B(true)}, "-1"},
      {"", "count", {S("")}, "1"},
      {"aaaa", "count", {S("aa")}, "2"},
      {"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", "find", {S("\u672c"), I(2)}, "4"},
      {"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", "index", {S("\u8a9e"), I(-1)}, "5"},
      {"\U0001F44D\U0001F3FD\U0001F44D", "count", {S("\U0001F44D")}, "2"},
      {"e\u0301te\u0301", "find", {S("t")}, "2"},
      {"hello", "find", {}, "Type: missing argument"},
      {"hello", "find", {I(5)}, "Type: a str is required"},
      {"hello", "find", {None()}, "Type: a str is required"},
      {"hello", "count", {S("l"), S("1")}, "Type: an integer is required"},
      {"hello", "find", {S("l"), F(1.0)}, "Type: an integer is required"},
      {"hello", "index", {S("l"), Big("1180591620717411303424")}, "Unsupported: an integer beyond 64 bits"},
      {"hello", "find", {S("l"), I(INT64_MIN)}, "2"},
      {"hello", "find", {S("o"), I(INT64_MAX)}, "-1"},
  });
}

// A tuple offers alternatives that are tried in order until one matches, so an item of the wrong
// type matters when it is reached and not before. An empty tuple matches nothing, and a list is
// refused. A start of the wrong type is an error even where the prefix would match.
TEST(StrMethods, StartsWithEndsWith) {
  // Both tests look at the text from the start on. For endswith with start 1 the rest of "hello"
  // is "ello", which is too short to end in "hello"; with start 9 there is no rest at all, so the
  // answer is False although the text does end in "o". In the sharp s rows character 4 begins the
  // rest that both methods then match.
  check_all({
      {"hello", "startswith", {S("he")}, "True"},
      {"hello", "startswith", {T({S("x"), S("he")})}, "True"},
      {"hello", "startswith", {S("e"), I(1)}, "True"},
      {"hello", "startswith", {T({})}, "False"},
      {"hello", "startswith", {L({S("he")})}, "Type: a str is required"},
      {"hello", "startswith", {T({S("he"), I(1)})}, "True"},  // a match before the bad item wins
      {"hello", "startswith", {T({S("x"), I(1)})}, "Type: a str is required"},
      {"hello", "startswith", {S("helloo")}, "False"},
      {"hello", "startswith", {S(""), I(5)}, "True"},
      {"hello", "startswith", {S(""), I(6)}, "False"},
      {"hello", "startswith", {S("h"), I(0), I(0)}, "True"},  // an end is never read
      {"hello", "startswith", {S("l"), I(-2)}, "True"},
      {"hello", "startswith", {I(1), I(0)}, "Type: a str is required"},
      {"hello", "startswith", {S("h"), S("x")}, "Type: an integer is required"},
      {"hello", "startswith", {T({S("h")}), S("x")}, "Type: an integer is required"},
      {"hello", "startswith", {}, "Type: missing argument"},
      {"hello", "startswith", {I(5)}, "Type: a str is required"},
      {"hello", "endswith", {S("llo")}, "True"},
      {"hello", "endswith", {S("lo"), I(3)}, "True"},
      {"hello", "endswith", {S("hello"), I(1)}, "False"},
      {"hello", "endswith", {S("he"), I(0), I(2)}, "False"},
      {"hello", "endswith", {T({S("x"), S("o")}), I(9)}, "False"},
      {"stra\u00dfe", "endswith", {S("\u00dfe"), I(4)}, "True"},
      {"stra\u00dfe", "startswith", {S("\u00dfe"), I(4)}, "True"},
      {"", "endswith", {S("")}, "True"},
  });
}

// --- splitting and joining ------------------------------------------------------------

TEST(StrMethods, SplitSplitlinesJoinReplace) {
  // Without an argument split cuts at runs of white space and drops empty pieces; with a separator
  // it keeps them, so "" gives [] in the first case and [''] in the second. Matches are taken from
  // the left without overlap: the three dashes in "a--b---c" lose two and leave "-c". A final line
  // feed opens no further line. Replacing "" inserts at each boundary, four of them in "abc".
  // Literals such as "a\x1f" "b\x1c" are split because b would otherwise be read as part of the
  // hex escape.
  check_all({
      {"  a  b", "split", {}, "['a', 'b']"},
      {"", "split", {}, "[]"},
      {" \t\n ", "split", {}, "[]"},
      {"a\u00a0b\u3000c\u2003d\u0085e", "split", {}, "['a', 'b', 'c', 'd', 'e']"},
      {"a\x1f" "b\x1c", "split", {}, "['a\\x1fb\\x1c']"},
      {"a,,b", "split", {S(",")}, "['a', '', 'b']"},
      {"a,b,c", "split", {S(","), I(1)}, "['a', 'b', 'c']"},
      {",", "split", {S(",")}, "['', '']"},
      {"", "split", {S(",")}, "['']"},
      {"abc", "split", {S("")}, "['', 'a', 'b', 'c', '']"},
      {"", "split", {S("")}, "['', '']"},
      {"h\u00e9\u00e9", "split", {S("\u00e9")}, "['h', '', '']"},
      {"a--b---c", "split", {S("--")}, "['a', 'b', '-c']"},
      {"abc", "split", {None()}, "Type: a str is required"},
      {"a\nb\n", "splitlines", {}, "['a', 'b']"},
      {"a\r\nb\r\n", "splitlines", {}, "['a\\r', 'b\\r']"},
      {"", "splitlines", {}, "[]"},
      {"\n", "splitlines", {}, "['']"},
      {"a\n\nb", "splitlines", {I(1)}, "['a', '', 'b']"},
      {"a\u2028b\x0b" "c", "splitlines", {}, "['a\u2028b\\x0bc']"},
      {",", "join", {L({S("a"), S("b")})}, "'a,b'"},
      {",", "join", {L({S("a"), I(1)})}, "Type: a str is required"},
      {",", "join", {}, "Type: join"},
      {",", "join", {I(5)}, "Type: object is not iterable"},
      {"-", "join", {S("h\u00e9\U0001F44D")}, "'h-\u00e9-\U0001F44D'"},
      {"-", "join", {L({})}, "''"},
      {"\u00b7", "join", {T({S("x"), S(""), S("y")})}, "'x\u00b7\u00b7y'"},
      {"+", "join", {D({{S("k"), I(1)}, {S("v"), I(2)}})}, "'k+v'"},
      {"aaa", "replace", {S("a"), S("b")}, "'bbb'"},
      {"aaa", "replace", {S("a"), S("b"), I(1)}, "'bbb'"},
      {"aaaa", "replace", {S("aa"), S("a")}, "'aa'"},
      {"abc", "replace", {S(""), S("-")}, "'-a-b-c-'"},
      {"", "replace", {S(""), S("x")}, "'x'"},
      {"h\u00e9", "replace", {S(""), S("|")}, "'|h|\u00e9|'"},
      {"h\u00e9llo", "replace", {S("\u00e9"), S("")}, "'hllo'"},
      {"abc", "replace", {S("a")}, "Type: missing argument"},
      {"abc", "replace", {I(1), S("x")}, "Type: a str is required"},
      {"abc", "replace", {S("a"), None()}, "Type: a str is required"},
  });
}

// --- trimming, case, filling ----------------------------------------------------------

TEST(StrMethods, Strip) {
  // The argument is a set of characters, not a prefix or suffix: "ab" takes both letters from
  // either end of "abcba" and leaves "c". An empty set removes nothing, which differs from giving
  // no argument, where white space goes. Whole characters are compared, so accented letters and
  // emoji work as members of the set.
  check_all({
      {"xxhixx", "strip", {S("x")}, "'hi'"},
      {"\u00a0hi\u00a0", "strip", {}, "'hi'"},
      {"\x1fhi\x1f", "strip", {}, "'\\x1fhi\\x1f'"},
      {" \t\u3000hi \u2029", "strip", {}, "'hi'"},
      {"  hi  ", "lstrip", {}, "'hi  '"},
      {"  hi  ", "rstrip", {}, "'  hi'"},
      {"xhix", "strip", {S("")}, "'xhix'"},
      {"xhix", "strip", {None()}, "Type: a str is required"},
      {"xhix", "lstrip", {I(1)}, "Type: a str is required"},
      {"\u00e9\u00e9h\u00e9\u00e9", "strip", {S("\u00e9")}, "'h'"},
      {"\u00e9\u00e8h\u00e9", "rstrip", {S("\u00e8\u00e9")}, "'\u00e9\u00e8h'"},
      {"abcba", "strip", {S("ab")}, "'c'"},
      {"xyz", "strip", {S("zyx")}, "''"},
      {"", "strip", {}, "''"},
      {"\U0001F389!hi!\U0001F389", "strip", {S("!\U0001F389")}, "'hi'"},
  });
}

// In title a word begins at the start of the text or after U+0020; a tab, an apostrophe or a
// hyphen begins none. The rest of each word is put in lower case, where a sigma at its end takes
// the final form.
TEST(StrMethods, Case) {
  // capitalize gives the first character its full upper case, so U+00DF yields "SS" and U+01C6
  // yields U+01C4, not the titlecase U+01C5. The remainder must be lowered with regard to the
  // letter before it: in U+0391 U+03A3 the sigma ends a word and becomes U+03C2, but lowered on
  // its own it would be a lone sigma and become U+03C3.
  check_all({
      {"stra\u00dfe", "upper", {}, "'STRASSE'"},
      {"\u0130", "lower", {}, "'i\u0307'"},
      {"\u039f\u0394\u039f\u03a3", "lower", {}, "'\u03bf\u03b4\u03bf\u03c2'"},
      {"MiXeD", "lower", {I(1)}, "'mixed'"},
      {"hello world", "title", {}, "'Hello World'"},
      {"hello  world", "title", {}, "'Hello  World'"},
      {"o'neil", "title", {}, "\"O'neil\""},
      {"a-b", "title", {}, "'A-b'"},
      {" hi", "title", {}, "' Hi'"},
      {"hello\tworld", "title", {}, "'Hello\\tworld'"},
      {"", "title", {}, "''"},
      {"\u03a3\u039f\u03a6\u039f\u03a3 \u039f\u0394\u039f\u03a3", "title", {},
       "'\u03a3\u03bf\u03c6\u03bf\u03c2 \u039f\u03b4\u03bf\u03c2'"},
      {"hELLO wORLD", "capitalize", {}, "'Hello world'"},
      {"", "capitalize", {}, "''"},
      {"\u00df", "capitalize", {}, "'SS'"},
      {"\u01c6emal", "capitalize", {}, "'\u01c4emal'"},
      {"\u0391\u03a3", "capitalize", {}, "'\u0391\u03c2'"},  // the sigma ends a word
      {"\u0130I", "capitalize", {}, "'\u0130i'"},
      {"1ABC", "capitalize", {}, "'1abc'"},
  });
}

// Width counts characters: U+00E9 filled to 3 gets two zeros, although it already has two bytes.
// zfill puts the zeros behind a leading sign, even where the sign is the whole text. A width at or
// below the length returns the text as it is.
TEST(StrMethods, FillToWidth) {
  // When center has an odd number of fill characters, the extra one goes left for an odd width and
  // right for an even one. "a" to 4 has three to place, one left and two right; "ab" to 5 also has
  // three, two left and one right. The fill argument is checked even when nothing is to be filled,
  // so "abc" with width 1 and fill 5 is still a type error. With a three-byte fill, width 2^29
  // would take about 1.6 GB and is refused.
  check_all({
      {"-42", "zfill", {I(5)}, "'-0042'"},
      {"+7", "zfill", {I(4)}, "'+007'"},
      {"42", "zfill", {I(1)}, "'42'"},
      {"", "zfill", {I(3)}, "'000'"},
      {"-", "zfill", {I(3)}, "'-00'"},
      {"\u00e9", "zfill", {I(3)}, "'00\u00e9'"},
      {"abc", "ljust", {I(-3)}, "'abc'"},
      {"a", "center", {I(4)}, "' a  '"},
      {"a", "center", {I(5)}, "'  a  '"},
      {"ab", "center", {I(5)}, "'  ab '"},
      {"abc", "center", {I(6)}, "' abc  '"},
      {"a", "ljust", {I(3), S("*")}, "'a**'"},
      {"a", "rjust", {I(3), S("xy")}, "'xxa'"},
      {"a", "rjust", {I(3), S("")}, "'  a'"},
      {"a", "center", {I(3), S("\u65e5")}, "'\u65e5a\u65e5'"},
      {"h\u00e9llo", "rjust", {I(7)}, "'  h\u00e9llo'"},
      {"h\u00e9llo", "ljust", {I(5)}, "'h\u00e9llo'"},
      {"a", "ljust", {B(true)}, "'a'"},
      {"", "rjust", {B(true)}, "' '"},
      {"a", "ljust", {}, "Type: width"},
      {"a", "center", {}, "Type: width"},
      {"a", "zfill", {}, "Type: zfill"},
      {"a", "ljust", {S("5")}, "Type: an integer is required"},
      {"a", "zfill", {F(5.0)}, "Type: an integer is required"},
      {"a", "rjust", {Big("1180591620717411303424")}, "Unsupported: an integer beyond 64 bits"},
      {"a", "ljust", {I(3), I(5)}, "Type: a str is required"},
      {"abc", "ljust", {I(1), I(5)}, "Type: a str is required"},
      // A width past what can be built is refused rather than allocated.
      {"a", "ljust", {I(INT64_MAX)}, "Overflow"},
      {"a", "zfill", {I(int64_t{1} << 40)}, "Overflow"},
      {"a", "center", {I(int64_t{1} << 29), S("\u65e5")}, "Overflow"},
  });
}

// On an empty text isascii is True and the other tests are False, since those ask for at least one
// fitting character.
TEST(StrMethods, CharacterTests) {
  check_all({
      {"", "isdigit", {}, "False"},
      {"0123456789", "isdigit", {}, "True"},
      {"\u00b2", "isdigit", {}, "False"},
      {"\u0663", "isdigit", {}, "False"},
      {"1.5", "isdigit", {}, "False"},
      {"", "isascii", {}, "True"},
      {"abc\x7f", "isascii", {}, "True"},
      {"h\u00e9", "isascii", {}, "False"},
      {"", "isalpha", {}, "False"},
      {"h\u00e9llo\u65e5", "isalpha", {}, "True"},
      {"ab1", "isalpha", {}, "False"},
      {"e\u0301", "isalpha", {}, "False"},
      {"ABC1", "isupper", {}, "True"},
      {"123", "isupper", {}, "False"},
      {"", "isupper", {}, "False"},
      {"ABc", "isupper", {}, "False"},
      {"\u00c9T\u00c9", "isupper", {}, "True"},
      {"abc1", "islower", {}, "True"},
      {"abC", "islower", {}, "False"},
      {"stra\u00dfe", "islower", {}, "True"},
      {"\u65e5\u672c", "isupper", {}, "True"},
      {"\u65e5\u672c", "islower", {}, "True"},
      {"", "isspace", {}, "False"},
      {" \t\n\u3000\u00a0\u2028", "isspace", {}, "True"},
      {"\x1c", "isspace", {}, "False"},
      {" a", "isspace", {I(1)}, "False"},
  });
}

// --- translate and the dispatch -------------------------------------------------------

TEST(StrMethods, Translate) {
  // Each character is looked up by its code point. None deletes it, an integer gives a character,
  // a text is put in whole, and a character without an entry stays: with 97 to None and 98 to
  // "xy", "abc" becomes "xyc". Keys compare as numbers, so 97.0 and True match the characters 97
  // and 1. The table is not looked at until a character needs it, which is why an empty text
  // accepts even the integer 5 as a table.
  check_all({
      {"abc", "translate", {D({{I(97), None()}, {I(98), S("xy")}})}, "'xyc'"},
      {"abc", "translate", {D({{I(97), I(1114112)}})}, "Value: chr() arg not in range"},
      {"abc", "translate", {D({{I(97), I(-1)}})}, "Value: chr() arg not in range"},
      {"abc", "translate", {D({{I(97), I(0xD800)}})}, "Value: chr() arg not in range"},
      {"abc", "translate", {D({{I(97), B(true)}})}, "Type: character mapping must return integer, None or str"},
      {"abc", "translate", {D({{I(97), F(98.0)}})}, "Type: character mapping must return integer, None or str"},
      {"abc", "translate", {D({{I(97), Big("1180591620717411303424")}})},
       "Type: character mapping must return integer, None or str"},
      {"abc", "translate", {D({{I(120), B(true)}})}, "'abc'"},  // only mappings met are checked
      {"abc", "translate", {D({{I(99), I(0x10FFFF)}})}, "'ab\U0010FFFF'"},
      {"abc", "translate", {D({})}, "'abc'"},
      {"", "translate", {I(5)}, "''"},
      {"a", "translate", {I(5)}, "Type: unsupported operand for translate"},
      {"a", "translate", {L({})}, "Type: unsupported operand for translate"},
      {"a", "translate", {}, "Type: translate() missing an argument"},
      {"abc", "translate", {D({{F(97.0), S("A")}})}, "'Abc'"},
      {"\x01", "translate", {D({{B(true), S("one")}})}, "'one'"},
      {"aa", "translate", {D({{I(97), S("x")}, {F(97.0), S("y")}})}, "'xx'"},  // first match wins
      {"h\u00e9\U0001F44D", "translate", {D({{I(0xE9), I(101)}, {I(0x1F44D), S("+1")}})}, "'he+1'"},
      {"\u03a3", "translate", {D({{I(0x3A3), I(0x3C3)}})}, "'\u03c3'"},
  });
}

TEST(StrMethods, UnknownNamesAndReceivers) {
  // Names match exactly, case included, and an unknown one is reported with its name as given,
  // even when that is empty.
  check_all({
      {"x", "append", {I(1)}, "Unsupported: str.append"},
      {"x", "is_integer", {}, "Unsupported: str.is_integer"},
      {"x", "Upper", {}, "Unsupported: str.Upper"},
      {"x", "rfind", {S("x")}, "Unsupported: str.rfind"},
      {"x", "", {}, "Unsupported: str."},
  });
  // The same answers have to come from the entry points that take the text directly. str_method
  // adds the check of the receiver, and its message for an Int names the method without the "str"
  // prefix.
  EXPECT_EQ(show(py::call_str_method("abc", "upper", {})), "'ABC'");
  EXPECT_EQ(show(py::call_str_method("abc", "nope", {})), "Unsupported: str.nope");
  EXPECT_EQ(show(py::text_translate("abc", D({{I(98), None()}}))), "'ac'");
  EXPECT_EQ(show(py::str_method(I(1), "upper", {})), "Unsupported: method .upper");
}

TEST(StrMethods, ReceiverAndArgumentsStayUnchanged) {
  // The list and the table are the values a method could alter in place, and the table has an
  // entry for "a" so that translate really uses it. ASSERT on the results makes sure the three
  // calls succeeded, for a refused call would leave its arguments unchanged as well.
  const Value text = S("a,b");
  const Value parts = L({S("x"), S("y")});
  const Value table = D({{I(97), S("z")}});
  ASSERT_TRUE(py::str_method(text, "split", std::vector<Value>{S(",")}).ok());
  ASSERT_TRUE(py::str_method(text, "join", std::vector<Value>{parts}).ok());
  ASSERT_TRUE(py::str_method(text, "translate", std::vector<Value>{table}).ok());
  EXPECT_EQ(py::repr(text), "'a,b'");
  EXPECT_EQ(py::repr(parts), "['x', 'y']");
  EXPECT_EQ(py::repr(table), "{97: 'z'}");
}

TEST(StrMethods, TextStartSlice) {
  // The start is the second argument. The first, "x", does not occur in the text and has no
  // influence, since the slice is taken before anything is searched for. Start 2 is a character
  // position, so the rest begins at byte 3, behind the two-byte second character.
  const std::vector<Value> args = {S("x"), I(2)};
  auto r = py::text_start_slice("h\u00e9llo", args);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().present);
  EXPECT_EQ(r.value().start, 2);
  EXPECT_EQ(r.value().rest, "llo");
  // The `present` flag tells a start past the end from an empty rest. At 5 the empty text is still
  // found, at 6 it is not, and an empty `rest` alone could not show that difference.
  const std::vector<Value> past = {S("x"), I(6)};
  auto r2 = py::text_start_slice("h\u00e9llo", past);
  ASSERT_TRUE(r2.ok());
  EXPECT_FALSE(r2.value().present);
}

// Malformed bytes in a text (which no runtime operation produces) must not
// take a method out of bounds.
TEST(StrMethods, MalformedTextsAreHandledSafely) {
  const char* const texts[] = {"\xFF", "\x80" "abc", "abc\xE2\x82", "a\xC3\xA9\xA9" "b", "\xF0\x9F", " \xC2"};
  const char* const names[] = {"find",  "index",   "count",      "startswith", "endswith", "split",
                               "splitlines", "join", "replace",  "strip",      "lstrip",   "rstrip",
                               "upper", "lower",   "capitalize", "title",      "ljust",    "rjust",
                               "center", "zfill",  "isdigit",    "isascii",    "isalpha",  "isupper",
                               "islower", "isspace", "translate"};
  // The sets cover the argument shapes the methods take: none, a text, a text with a start, a
  // width with and without fill, a table and a pair of texts. Each goes to each method, so many
  // calls end in a type error, which is as good an outcome here as a result. The key 0xFFFD is
  // what a malformed character decodes to.
  const std::vector<std::vector<Value>> arg_sets = {
      {},
      {S("")},
      {S("a"), I(1)},
      {S("\xC2"), I(-1)},
      {I(9)},
      {I(9), S("\x80")},
      {D({{I(0xFFFD), S("?")}, {I(97), None()}})},
      {S("\xA9"), S("x")},
  };
  for (const char* t : texts)
    for (const char* n : names)
      for (const auto& args : arg_sets) {
        const PyResult<Value> r = py::str_method(S(t), n, args);
        // The texts have at most five bytes and the largest width is 9, so a correct result stays
        // well below 64 bytes. A longer one would mean that bytes from outside the text were
        // copied.
        if (r.ok() && r.value().is(Tag::Str)) {
          EXPECT_LE(r.value().str().size(), 64u);
        }
      }
}

// --- the comparison with python3 ------------------------------------------------------

// Arguments travel as JSON: texts, integers, null, booleans, lists; a tuple
// is {"tuple": [...]} and a dict {"dict": [[key, value], ...]}.
Value decode_arg(const json::Value& j) {
  // This is the counterpart of dec() in the Python script. Both must read the same encoding, or
  // the two sides would be called with different arguments and the comparison would mean nothing.
  switch (j.type()) {
    case json::Type::Null: return None();
    case json::Type::Bool: return B(j.as_bool());
    // The conversion is used unchecked, so numbers in the cases must be integers that fit 64 bits.
    // Floats and larger integers are tested in the tables above.
    case json::Type::Number: return I(*j.to_i64());
    case json::Type::String: return S(j.text());
    case json::Type::Array: {
      std::vector<Value> items;
      for (const json::Value& x : j.items()) items.push_back(decode_arg(x));
      return L(std::move(items));
    }
    case json::Type::Object: {
      // An object must have one of the two keys: what is not a tuple is read as a dict without a
      // further check. The dict travels as a list of pairs because JSON object keys are texts,
      // while translate needs integer keys such as 97.
      if (const json::Value* t = j.find("tuple")) {
        std::vector<Value> items;
        for (const json::Value& x : t->items()) items.push_back(decode_arg(x));
        return T(std::move(items));
      }
      std::vector<py::Pair> pairs;
      for (const json::Value& kv : j.find("dict")->items())
        pairs.emplace_back(decode_arg(kv.items()[0]), decode_arg(kv.items()[1]));
      return D(std::move(pairs));
    }
  }
  return None();
}

// A result in the shape python3 reports it: {"ok": value} or {"error": name}.
json::Value encode_result(const PyResult<Value>& r) {
  json::Value out = json::Value::object();
  if (!r.ok()) {
    // Errors are compared by kind and not by message. A kind without a python3 counterpart gets
    // the prefix "runtime ", which no exception name contains, so it shows up as a mismatch and
    // tells its name.
    const py::ErrKind k = r.error().kind;
    std::string name = k == py::ErrKind::Value  ? "ValueError"
                       : k == py::ErrKind::Type ? "TypeError"
                                                : std::string("runtime ") + py::err_kind_name(k);
    out.add("error", json::Value::string(std::move(name)));
    return out;
  }
  const Value& v = r.value();
  json::Value j;
  // Int, Bool and Str keep distinct JSON types, so a 1 in place of True would be noticed. The
  // other tags become a text starting with "unexpected", which puts the value into the failure
  // message.
  switch (v.tag()) {
    case Tag::Str: j = json::Value::string(v.str()); break;
    case Tag::Bool: j = json::Value::boolean(v.as_bool()); break;
    case Tag::Int: j = json::Value::number(v.as_int()); break;
    case Tag::List: {
      j = json::Value::array();
      for (const Value& x : v.list()) j.push(json::Value::string(x.is(Tag::Str) ? x.str() : py::repr(x)));
      break;
    }
    default: j = json::Value::string("unexpected " + py::repr(v));
  }
  out.add("ok", std::move(j));
  return out;
}

// The arguments stay in JSON here, so that one and the same row can be sent to python3 and decoded
// for the runtime.
struct PyCase {
  std::string text;
  std::string name;
  json::Value args;  // an array
};

// One result is written per case, in the order of the input. Encoding each result inside the try
// keeps trouble local: a lone surrogate, as from mapping 97 to 55296, cannot be written as UTF-8
// and would otherwise make the final write fail for the whole batch. UnicodeEncodeError has to be
// caught before Exception, which would catch it too and report it by its class name.
const char* kPythonScript = R"PY(
import sys, json

def dec(a):
    if isinstance(a, dict):
        if 'tuple' in a: return tuple(dec(x) for x in a['tuple'])
        return {dec(k): dec(v) for k, v in a['dict']}
    if isinstance(a, list): return [dec(x) for x in a]
    return a

out = []
with open(sys.argv[1], encoding='utf-8') as f:
    cases = json.load(f)
for text, name, args in cases:
    try:
        r = getattr(text, name)(*[dec(a) for a in args])
        json.dumps(r, ensure_ascii=False).encode('utf-8')
        out.append({'ok': r})
    except UnicodeEncodeError:
        out.append({'error': 'unencodable'})
    except Exception as e:
        out.append({'error': type(e).__name__})
sys.stdout.buffer.write(json.dumps(out, ensure_ascii=False).encode('utf-8'))
)PY";

// python3's results for every case, in order; empty when python3 cannot run.
std::vector<json::Value> python_results(const std::vector<PyCase>& cases) {
  // All cases go into one batch, so python3 starts once and not thousands of times.
  json::Value batch = json::Value::array();
  for (const PyCase& c : cases) {
    json::Value row = json::Value::array();
    row.push(json::Value::string(c.text));
    row.push(json::Value::string(c.name));
    row.push(c.args);
    batch.push(std::move(row));
  }
  const testing_oracle::PythonRun run = testing_oracle::run_python_script(kPythonScript, json::write(batch));
  // What python3 wrote to its error stream is passed on, as the empty result returned below says
  // nothing about the cause.
  if (!run.err.empty()) std::cerr << run.err;
  json::ParseError err;
  auto parsed = json::parse(run.out, &err);
  if (!parsed || !parsed->is_array()) return {};
  return parsed->items();
}

// Short builders for JSON arguments keep the case list readable. jtuple and jdict produce the two
// object forms that decode_arg() and dec() understand.
json::Value jarr(std::vector<json::Value> items) { return json::Value::array(std::move(items)); }
json::Value js(std::string_view s) { return json::Value::string(std::string(s)); }
json::Value ji(int64_t i) { return json::Value::number(i); }
json::Value jtuple(std::vector<json::Value> items) {
  json::Value o = json::Value::object();
  o.add("tuple", jarr(std::move(items)));
  return o;
}
json::Value jdict(std::vector<std::pair<int64_t, json::Value>> pairs) {
  json::Value list = json::Value::array();
  for (auto& [k, v] : pairs) list.push(jarr({ji(k), std::move(v)}));
  json::Value o = json::Value::object();
  o.add("dict", std::move(list));
  return o;
}

// Characters [from, to) of a text, counted in characters.
std::string chars(std::string_view s, size_t from, size_t to) {
  // Both ends are clamped by utf8_offset, so a range may reach past the text. The case list uses
  // this: the first character of an empty text is "", and two characters from the middle of a
  // one-character text yield one.
  const size_t a = py::utf8_offset(s, from);
  return std::string(s.substr(a, py::utf8_offset(s, to) - a));
}

// Texts for the comparison, with the tests that must skip them because the
// runtime defines them otherwise (those answers are checked in kDeviations).
enum Skip : unsigned {
  // The values are single bits and can be joined with |, as for the texts that leave out both
  // capitalize and title.
  kNone = 0,
  kNoCapitalize = 1,  // the first character's titlecase is not its uppercase
  kNoTitle = 2,       // a word starts after something other than a space
  kNoCaseTests = 4,   // letters without case, or a titlecase letter
  kNoIsalpha = 8,     // Alphabetic characters that python3 does not count as letters
  kNoIsdigit = 16,    // digits outside ASCII
};
// The text is later read up to its first NUL, so it cannot contain one.
struct DiffText {
  const char* text;
  unsigned skip;
};

// A text with caseless letters can stay in the case tests when its cased letters decide. The row
// with two Japanese characters before "ABC def" has letters of both cases, so isupper and islower
// are False on either side; the row of Japanese characters alone has to be skipped.
const DiffText kDiffTexts[] = {
    {"hello world", kNone},
    {"  Hello,  World!  ", kNoTitle},
    {"a,b,,c,", kNoTitle},
    {"MiXeD CaSe 123", kNone},
    {"-42", kNone},
    {"+3.5", kNone},
    {"", kNone},
    {"xxhixx", kNone},
    {"line1\nline2\n\nline4\n", kNoTitle},
    {"stra\u00dfe STRASSE", kNone},
    {"\u0130stanbul \u0131i", kNone},
    {"\u039f\u0394\u039f\u03a3 \u03a3\u039f\u03a6\u039f\u03a3", kNone},
    {"\u1f48\u0394\u03a5\u03a3\u03a3\u0395\u038e\u03a3", kNone},
    {"\u1f40\u03b4\u03c5\u03c3\u03c3\u03b5\u03cd\u03c2", kNone},
    {"\u03a3\u0391\u03a3 \u03a3 \u0391\u03a3.", kNone},
    {"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", kNoCaseTests},
    {"\u65e5\u672c ABC def", kNone},
    {"e\u0301te\u0301 cafe\u0301", kNoTitle},
    {"\U0001F44D\U0001F3FD emoji \U0001F389!", kNone},
    {"h\u00e9llo w\u00f6rld", kNone},
    {"\u00c9T\u00c9 \u00c0 PARIS", kNone},
    {"\u01c6emal \u01c4", kNoCapitalize | kNoTitle},
    {"\ufb01ne \ufb02ow", kNoCapitalize | kNoTitle},
    {"\t tab\u00a0nbsp\u3000ideo\u2003em ", kNoTitle},
    {"12345", kNone},
    {"\u0663\u0664", kNoIsdigit | kNoCaseTests},
    {"ABC1", kNone},
    {"abc1", kNone},
    {"\u00aa\u00ba", kNone},
    {"\u2160\u2161 roman", kNoIsalpha},
};

std::vector<PyCase> comparison_cases() {
  std::vector<PyCase> cases;
  auto add = [&cases](std::string_view text, const char* name, std::vector<json::Value> args) {
    cases.push_back({std::string(text), name, jarr(std::move(args))});
  };
  for (const DiffText& d : kDiffTexts) {
    const std::string_view t = d.text;
    // The length is needed signed for starts and widths such as -n - 4 and n - 1, and unsigned for
    // cutting out characters.
    const auto n = static_cast<int64_t>(py::utf8_index(t, t.size()));
    const size_t un = static_cast<size_t>(n);
    // The search texts are an empty one, one that is mostly absent, two common single characters,
    // and pieces from the start, middle and end of the text itself, which make sure of hits. The
    // guard on `un` keeps 0 - 1 from wrapping round for the empty text. Short texts give repeated
    // entries, which merely repeat a case.
    std::vector<std::string> subs = {"", "zz", "l", " ", chars(t, 0, 1), chars(t, un / 2, un / 2 + 2),
                                     chars(t, un > 0 ? un - 1 : 0, un)};
    // The starts lie around the limits where the answer changes: the length n, just past it, far
    // past it, and so far below zero that clamping sets in. null and true become None and True.
    const std::vector<json::Value> starts = {ji(0),  ji(1),  ji(2),     ji(-1),        ji(-3),
                                             ji(n),  ji(n + 1), ji(n + 5), ji(-n - 4), json::Value::null(),
                                             json::Value::boolean(true)};
    for (const std::string& sub : subs) {
      for (const char* m : {"find", "index", "count", "startswith", "endswith"}) {
        add(t, m, {js(sub)});
        for (const json::Value& s : starts) add(t, m, {js(sub), s});
      }
      for (const char* m : {"startswith", "endswith"}) {
        add(t, m, {jtuple({js("zz"), js(sub)})});
        add(t, m, {jtuple({js(sub), js("zz")}), ji(1)});
        add(t, m, {jtuple({})});
      }
      // The empty text is left out because python3 refuses it as a separator, while split here
      // cuts between characters. Replacing the empty text agrees on both sides and is added once
      // per text after the loop.
      if (!sub.empty()) {
        add(t, "split", {js(sub)});
        add(t, "replace", {js(sub), js("<\u00b7>")});
        add(t, "replace", {js(sub), js("")});
        add(t, "strip", {js(sub)});
        add(t, "lstrip", {js(sub)});
        add(t, "rstrip", {js(sub)});
      }
    }
    add(t, "replace", {js(""), js("|")});
    add(t, "split", {js(",")});
    add(t, "strip", {js("x\u00e9 .!\U0001F389\u03a3")});
    for (const char* m : {"split", "splitlines", "strip", "lstrip", "rstrip", "upper", "lower", "isascii",
                          "isspace"})
      add(t, m, {});
    if (!(d.skip & kNoCapitalize)) add(t, "capitalize", {});
    if (!(d.skip & kNoTitle)) add(t, "title", {});
    if (!(d.skip & kNoCaseTests)) {
      add(t, "isupper", {});
      add(t, "islower", {});
    }
    if (!(d.skip & kNoIsalpha)) add(t, "isalpha", {});
    if (!(d.skip & kNoIsdigit)) add(t, "isdigit", {});
    // The paddings 1 and 3 decide where center puts the odd character, which also depends on
    // whether the width is odd. For one text both widths have the same parity, so it takes texts
    // of odd and of even length to cover both.
    for (int64_t w : {int64_t{-1}, int64_t{0}, n - 1, n, n + 1, n + 2, n + 3, n + 4}) {
      for (const char* m : {"ljust", "rjust", "center"}) {
        add(t, m, {ji(w)});
        add(t, m, {ji(w), js("*")});
        add(t, m, {ji(w), js("\u00b7")});
      }
      add(t, "zfill", {ji(w)});
    }
    add(t, "translate", {jdict({})});
    // The table mixes the kinds of mapping: a deletion, texts of one and two characters, and
    // integers. Capital sigma maps to U+03C3 wherever it stands, since translate replaces
    // characters one by one and knows no word ends.
    add(t, "translate", {jdict({{97, json::Value::null()},
                                {108, js("L")},
                                {32, ji(95)},
                                {0xE9, ji(101)},
                                {0x3A3, ji(0x3C3)},
                                {0x1F44D, js("+1")},
                                {0x65E5, js("\u2600\u2601")}})});
    // Here the separator is the receiver and the text an argument. The first call joins a list
    // that contains the separator itself, the second walks over the text and joins its characters.
    for (const char* sep : {",", " \u00b7 ", ""}) {
      add(sep, "join", {jarr({js(t), js(sep), js(t)})});
      add(sep, "join", {js(t)});
    }
  }
  return cases;
}

// Where the runtime answers otherwise than python3 on purpose: each case with
// the answer the runtime gives.
struct Deviation {
  // The arguments are JSON text in the form decode_arg() reads, and the expected answer is in the
  // form of show(), so messages are pinned here and not just error kinds.
  const char* text;
  const char* name;
  const char* args;  // JSON
  const char* expected;
};

// The order of the rows matters to the test below, which appends them behind the compared cases
// and finds each one again by its distance from the first.
const Deviation kDeviations[] = {
    // U+001C..U+001F are not white space.
    {"a\x1c" "b\x1f", "split", "[]", "['a\\x1cb\\x1f']"},
    {"\x1fhi\x1e", "strip", "[]", "'\\x1fhi\\x1e'"},
    {"\x1d", "isspace", "[]", "False"},
    // Lines end at a line feed only.
    {"a\r\nb\rc\x0b" "d\u2028e\u0085f", "splitlines", "[]", "['a\\r', 'b\\rc\\x0bd\u2028e\u0085f']"},
    // Every separator splits, whatever maxsplit says; an empty separator
    // splits between characters; None is no separator.
    {"a,b,c", "split", "[\",\", 1]", "['a', 'b', 'c']"},
    {"ab", "split", "[\"\"]", "['', 'a', 'b', '']"},
    {"a b", "split", "[null]", "Type: a str is required"},
    // replace has no count, find and its kin no end.
    {"aaa", "replace", "[\"a\", \"b\", 1]", "'bbb'"},
    {"hello", "find", "[\"l\", 0, 2]", "2"},
    {"hello", "count", "[\"l\", 0, 3]", "2"},
    {"hello", "startswith", "[\"ll\", 2, 3]", "True"},
    {"hello", "endswith", "[\"he\", 0, 2]", "False"},
    // strip(None) is not white space.
    {" a ", "strip", "[null]", "Type: a str is required"},
    // title starts words after a space only; capitalize upper-cases.
    {"o'neil", "title", "[]", "\"O'neil\""},
    {"a-b c_d 2x", "title", "[]", "'A-b C_d 2x'"},
    {"e\u0301te\u0301", "title", "[]", "'E\u0301te\u0301'"},
    {"\u01c6emal", "title", "[]", "'\u01c4emal'"},
    {"\u00df", "capitalize", "[]", "'SS'"},
    {"\ufb01ne", "capitalize", "[]", "'FIne'"},
    {"\u01c6", "capitalize", "[]", "'\u01c4'"},
    // Digits are ASCII digits.
    {"\u00b2", "isdigit", "[]", "False"},
    {"\u0663\u0664", "isdigit", "[]", "False"},
    // Letters are the Alphabetic property; upper and lower case tests ask
    // for some letter and no letter of the other case.
    {"\u2160\u2161", "isalpha", "[]", "True"},
    {"\u0915\u093f", "isalpha", "[]", "True"},
    {"\u24b6", "isalpha", "[]", "True"},
    {"\u65e5\u672c", "isupper", "[]", "True"},
    {"\u65e5\u672c", "islower", "[]", "True"},
    {"\u01c5", "isupper", "[]", "True"},
    // The fill is the first character of any text; an empty one is a space.
    {"a", "ljust", "[3, \"xy\"]", "'axx'"},
    {"a", "center", "[3, \"\"]", "' a '"},
    // translate refuses a Bool and a code point that cannot be encoded.
    {"abc", "translate", "[{\"dict\": [[97, true]]}]", "Type: character mapping must return integer, None or str"},
    {"abc", "translate", "[{\"dict\": [[97, 55296]]}]", "Value: chr() arg not in range"},
};

TEST(StrMethods, AgreesWithPython) {
  std::vector<PyCase> cases = comparison_cases();
  // The count has to be taken before the deviations are added, for it marks the border between
  // cases that must agree and cases that must differ.
  const size_t compared = cases.size();
  for (const Deviation& d : kDeviations) {
    json::ParseError err;
    auto args = json::parse(d.args, &err);
    ASSERT_TRUE(args.has_value()) << d.args;
    cases.push_back({d.text, d.name, *args});
  }
  const std::vector<json::Value> expected = python_results(cases);
  // This check guards the indexing that follows: without an answer `expected` is empty. It also
  // means that a machine without python3 fails the test rather than passing it with nothing
  // compared.
  ASSERT_EQ(expected.size(), cases.size()) << "python3 did not answer";

  auto run = [](const PyCase& c) {
    std::vector<Value> args;
    for (const json::Value& a : c.args.items()) args.push_back(decode_arg(a));
    return py::str_method(S(c.text), c.name, args);
  };
  // The first 40 mismatches are described in full and later ones merely counted, so one broken
  // method cannot flood the log while the total stays exact.
  int mismatches = 0;
  for (size_t k = 0; k < compared; ++k) {
    const json::Value mine = encode_result(run(cases[k]));
    if (mine == expected[k]) continue;
    if (++mismatches > 40) continue;
    ADD_FAILURE() << py::str_repr(cases[k].text) << "." << cases[k].name << json::write(cases[k].args)
                  << ": runtime " << json::write(mine) << ", python3 " << json::write(expected[k]);
  }
  EXPECT_EQ(mismatches, 0);
  // A lower bound keeps the test from passing on a list that has shrunk by mistake. The search
  // loops alone give 66 calls for each of 7 search texts, 462 per text, and 30 texts make that
  // 13860.
  EXPECT_GT(compared, 10000u);

  for (size_t k = compared; k < cases.size(); ++k) {
    // The difference of the indices leads back to the row: the case at position `compared` belongs
    // to kDeviations[0].
    const Deviation& d = kDeviations[k - compared];
    const PyResult<Value> r = run(cases[k]);
    EXPECT_EQ(show(r), d.expected) << py::str_repr(d.text) << "." << d.name << d.args;
    // Each listed case really is one where python3 answers otherwise.
    EXPECT_NE(encode_result(r), expected[k]) << py::str_repr(d.text) << "." << d.name << d.args;
  }
}

}  // namespace
