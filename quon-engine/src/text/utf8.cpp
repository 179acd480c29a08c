// The UTF-8 codec: well-formed sequences, decoding and encoding (utf8.h).
#include "text/utf8.h"

namespace text {

size_t utf8_sequence_length(std::string_view s, size_t i) {
  // Reads past the end give 0, which is no continuation byte and lies below every `lo`, so a
  // truncated sequence is refused without a separate length check.
  auto byte = [&](size_t k) -> unsigned {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  auto cont = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
  const unsigned c = byte(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned c1 = byte(1);
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;  // E0 80..9F would be overlong
    const unsigned hi = c == 0xED ? 0x9F : 0xBF;  // ED A0..BF would be a surrogate
    if (c1 < lo || c1 > hi) return 0;
    return cont(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned c1 = byte(1);
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80;  // F0 80..8F would be overlong
    const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;  // F4 90.. is above U+10FFFF
    if (c1 < lo || c1 > hi) return 0;
    return cont(2) && cont(3) ? 4 : 0;
  }
  return 0;  // a continuation byte, C0/C1 (always overlong) or F5..FF
}

std::optional<char32_t> decode_utf8(std::string_view s, size_t& i) {
  const size_t len = utf8_sequence_length(s, i);
  if (len == 0) {
    ++i;
    return std::nullopt;
  }
  // The lead byte keeps 7, 5, 4 or 3 bits; each continuation byte adds 6.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // For E2 82 AC, 0xE2 & 0x0F is 2, then (2 << 6) | 0x02 is 0x82, and (0x82 << 6) | 0x2C is
  // 0x20AC.
  char32_t cp = static_cast<unsigned char>(s[i]) & kLeadMask[len];
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

void append_utf8(std::string& out, char32_t c) {
  // Replaced before the width is chosen, so the branches below see scalar values alone; U+FFFD
  // itself takes the three-byte one.
  if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // The reverse of decode_utf8: U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string mend_utf8(std::string_view s) {
  std::string out;
  // A first guess, not a bound: each replaced byte grows to three.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_sequence_length(s, i);
    if (n == 0) {
      out += kReplacementBytes;
      // Stepping one byte lets a good character right after a broken sequence survive: E2 82 41
      // gives U+FFFD twice, then 'A'.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace text
