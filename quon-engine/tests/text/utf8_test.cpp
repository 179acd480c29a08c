// The shared UTF-8 codec: which byte sequences are well-formed, their
// values, and the encoding of every scalar value.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string bytes_of(char32_t c) {
  std::string s;
  text::append_utf8(s, c);
  return s;
}

TEST(Utf8Codec, KnownEncodings) {
  struct Case {
    char32_t c;
    std::string_view bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0x00, std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // Not scalar values: written as U+FFFD.
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.c), c.bytes) << std::hex << uint32_t(c.c);
  EXPECT_EQ(bytes_of(text::kReplacementChar), text::kReplacementBytes);
}

TEST(Utf8Codec, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string s = bytes_of(c);
    ASSERT_EQ(text::utf8_sequence_length(s, 0), s.size()) << std::hex << uint32_t(c);
    size_t i = 0;
    ASSERT_EQ(text::decode_utf8(s, i), c);
    ASSERT_EQ(i, s.size());
  }
}

// A sequence of up to three bytes is accepted exactly when it is the
// encoding of the value it decodes to: no overlong form, surrogate or
// truncated sequence gets through, whatever bytes follow it.
TEST(Utf8Codec, AcceptsOnlyTheEncodingOfAScalarValue) {
  std::string s(3, '\0');
  for (unsigned a = 0x80; a < 0x100; ++a) {
    for (unsigned b = 0; b < 0x100; ++b) {
      for (unsigned c = 0; c < 0x100; ++c) {
        s[0] = char(a), s[1] = char(b), s[2] = char(c);
        const size_t len = text::utf8_sequence_length(s, 0);
        size_t i = 0;
        const std::optional<char32_t> cp = text::decode_utf8(s, i);
        if (len == 0) {
          ASSERT_FALSE(cp.has_value());
          ASSERT_EQ(i, 1u);
          continue;
        }
        ASSERT_TRUE(cp.has_value());
        ASSERT_EQ(i, len);
        ASSERT_EQ(bytes_of(*cp), s.substr(0, len)) << std::hex << a << ' ' << b << ' ' << c;
      }
    }
  }
}

TEST(Utf8Codec, RefusesMalformedSequences) {
  const std::string_view cases[] = {
      "\x80",              // a stray continuation byte
      "\xBF",              //
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong DEL
      "\xE0\x9F\xBF",      // overlong U+07FF
      "\xED\xA0\x80",      // surrogate U+D800
      "\xED\xBF\xBF",      // surrogate U+DFFF
      "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // beyond any lead byte
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "\xC3",              // truncated at the end of the text
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xC3x",             // interrupted by a non-continuation byte
      "\xF0\x9F\x98x",
  };
  for (std::string_view s : cases) {
    EXPECT_EQ(text::utf8_sequence_length(s, 0), 0u) << testing::PrintToString(std::string(s));
    size_t i = 0;
    EXPECT_EQ(text::decode_utf8(s, i), std::nullopt);
    EXPECT_EQ(i, 1u);
  }
}

TEST(Utf8Codec, ReadsFromAnOffset) {
  const std::string_view s = "a\xC3\xA9\xE2\x82\xAC\x80z";
  const std::optional<char32_t> expect[] = {U'a', 0xE9, 0x20AC, std::nullopt, U'z'};
  size_t i = 0;
  for (const std::optional<char32_t>& e : expect) {
    ASSERT_LT(i, s.size());
    EXPECT_EQ(text::decode_utf8(s, i), e);
  }
  EXPECT_EQ(i, s.size());
}

}  // namespace

TEST(Utf8Codec, MendReplacesEachByteThatBeginsNoSequence) {
  const std::string fffd(text::kReplacementBytes);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"a\xFF" "b", "a" + fffd + "b"},
      {"\xE2\x82", fffd + fffd},           // a cut sequence, byte by byte
      {"\xC0\xAF", fffd + fffd},           // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},  // a surrogate
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(text::mend_utf8(in), out);
}
