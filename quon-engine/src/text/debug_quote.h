// The debug form of a text: the one quoting that every message showing a
// text as a literal uses (a runtime error's debug text, the data readers'
// "invalid type: string ..." and the fatal messages of the built-in data),
// so that no two of them can quote the same text differently.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `s` inside double quotes. The double quote and the backslash get a
// backslash; line feed, carriage return, tab and NUL are \n, \r, \t and \0;
// every other control character (U+0001..U+001F, U+007F, U+0080..U+009F) is
// \u{hex} in lower case; everything else is copied, a byte that is not
// well-formed UTF-8 included.
std::string debug_quoted(std::string_view s);

}  // namespace text
