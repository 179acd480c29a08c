// The debug form of a text (debug_quote.h).
#include "text/debug_quote.h"

#include <cstdio>
#include <optional>

#include "text/utf8.h"

namespace text {

// Each pass decodes one character, then writes its escape or copies its source bytes, `from` up to
// `i`. decode_utf8 advances `i` even past a malformed byte, so the loop ends.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const size_t from = i;
    const std::optional<char32_t> c = decode_utf8(s, i);
    const char32_t cp = c.value_or(kReplacementChar);
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      // A malformed byte reads as U+FFFD, which matches no escape, so its original byte is copied
      // here.
      out.append(s.substr(from, i - from));
    }
  }
  out += '"';
  return out;
}

}  // namespace text
