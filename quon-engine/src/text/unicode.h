// The runtime's Unicode rules: the White_Space table, the character
// properties and case mappings that texts are judged and converted by, and
// the UTF-8 walking that turns byte offsets into character positions. They
// sit beneath everything, so that the units and package readers, the
// question reader and the figures judge texts as the runtime does.
//
// Texts are UTF-8 and positions count characters (scalar values). A
// character is a lead byte with the continuation bytes that follow it, so the
// walkers here agree with py::utf8_length even on malformed bytes; such a
// character decodes to U+FFFD and has none of the properties below.
//
// White space is the runtime's own fixed table; the other properties and the
// case mappings come from ICU (root locale, full mappings).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace py {

// --- character properties -------------------------------------------------------

// The Unicode White_Space set: 25 code points. U+001C..U+001F are not in it.
bool is_space(char32_t c);
bool is_alphabetic(char32_t c);
// Numeric_Type other than None: decimal digits, other digits and numerals.
bool is_numeric(char32_t c);
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);
// General category Cf: the byte-order mark, zero-width spaces and joiners,
// the soft hyphen, direction marks and the like, which show nothing.
bool is_format(char32_t c);
// The text without its format characters (bytes that are not UTF-8 stay).
std::string without_format(std::string_view s);

// --- UTF-8 ------------------------------------------------------------------------

inline bool utf8_is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The character starting at byte offset `i` (i < s.size()); advances `i` past
// it. A malformed sequence answers U+FFFD. Texts are built with
// text::append_utf8.
char32_t utf8_decode(std::string_view s, size_t& i);
// Byte offset of the character after the one at `i` (s.size() at the end).
size_t utf8_next(std::string_view s, size_t i);
// Byte offset of the character before the one at `i` (0 at the start).
size_t utf8_prev(std::string_view s, size_t i);
// Byte offset of character position `chars`; s.size() when the text is
// shorter.
size_t utf8_offset(std::string_view s, size_t chars);
// Character position of byte offset `byte` (the lead bytes in front of it).
size_t utf8_index(std::string_view s, size_t byte);

// The text without white space (is_space) at either end. Malformed bytes are
// never white space, so they are never split.
std::string_view trim_space(std::string_view s);

// Whether `s` is `lower` with any ASCII letters in either case (for words
// such as "inf" and "nan").
inline bool ascii_iequals(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// --- case mappings ----------------------------------------------------------------

// Full case mappings: one character may become several (ß upper is SS,
// U+0130 lower is i followed by U+0307), and a Greek capital sigma lowers to
// the final form at the end of a word.
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

}  // namespace py
