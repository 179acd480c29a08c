// The debug form of a text, which the runtime's error debug text, the data
// readers' messages and the fatal load messages all show.
#include "text/debug_quote.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace {

TEST(DebugQuoted, EscapesQuotesBackslashesAndEveryControlCharacter) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain it's", R"("plain it's")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"tab\tcr\rlf\n", R"("tab\tcr\rlf\n")"},
      {std::string("nul\0", 4), R"("nul\0")"},
      {"\x01\x07\x1B\x1F", R"("\u{1}\u{7}\u{1b}\u{1f}")"},
      {" ~\x7F", R"(" ~\u{7f}")"},
      // C1 controls are control characters too; U+00A0 is not.
      {"\xC2\x80\xC2\x85\xC2\x9F\xC2\xA0", "\"\\u{80}\\u{85}\\u{9f}\xC2\xA0\""},
      {"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x9A\x97", "\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x9A\x97\""},
      // A byte that is not UTF-8 is kept, and does not hide what follows it.
      {"\xC2\"\xFF\n", "\"\xC2\\\"\xFF\\n\""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::debug_quoted(c.text), c.quoted) << c.quoted;
}

TEST(DebugQuoted, IsTheFormOfARuntimeErrorsDebugText) {
  const std::string message = "bad \"x\"\xC2\x85";
  EXPECT_EQ(py::other_error(message).debug(), R"(Other("bad \"x\"\u{85}"))");
  EXPECT_EQ(py::type_error(message).debug_pretty(), "Type(\n    " R"("bad \"x\"\u{85}")" ",\n)");
}

}  // namespace
