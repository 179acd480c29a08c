// The UTF-8 codec every layer shares: which bytes form a well-formed
// sequence, its scalar value, and the bytes of a scalar value. What a
// "character" of a malformed runtime text is (a lead byte with its
// continuation bytes) is the runtime's own rule, kept with the character
// properties (unicode.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacementChar = 0xFFFD;
// The UTF-8 bytes of U+FFFD, for a byte that begins no well-formed sequence.
inline constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at s[i] (1 for ASCII),
// or 0 when none starts there: overlong forms, UTF-16 surrogates, values
// above U+10FFFF, stray continuation bytes and truncated sequences are all
// refused. i < s.size().
size_t utf8_sequence_length(std::string_view s, size_t i);

// The scalar value of the well-formed sequence at s[i], advancing `i` past
// it; nullopt for a byte that begins none, advancing `i` by that one byte,
// so that no input can stall or overrun a reader. i < s.size().
std::optional<char32_t> decode_utf8(std::string_view s, size_t& i);

// The text with every byte that begins no well-formed sequence replaced by
// U+FFFD, one for each such byte: what a reader that needs UTF-8 is shown
// of a text from outside (an argument, a line of input).
std::string mend_utf8(std::string_view s);

// Appends the UTF-8 form of a scalar value; anything else (a surrogate or a
// value beyond U+10FFFF) appends U+FFFD.
void append_utf8(std::string& out, char32_t c);

}  // namespace text
