// The runtime's Unicode layer: White_Space from a fixed table, the other
// properties and the full case mappings from ICU, and UTF-8 walking by the
// runtime's characters (the codec itself is text/utf8.h).
#include "text/unicode.h"

#include <cstdint>
#include <optional>

#include "text/icu.h"
#include "text/utf8.h"

namespace py {

// --- character properties -------------------------------------------------------

bool is_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

bool in_icu_range(char32_t c) { return c <= 0x10FFFF; }
bool ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return ascii_upper(c) || ascii_lower(c);
  return in_icu_range(c) && text::icu().has_binary_property(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return in_icu_range(c) &&
         text::icu().get_int_property_value(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) return ascii_upper(c);
  return in_icu_range(c) && text::icu().has_binary_property(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lowercase(char32_t c) {
  if (c < 0x80) return ascii_lower(c);
  return in_icu_range(c) && text::icu().has_binary_property(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_format(char32_t c) {
  if (c < 0x80) return false;
  return in_icu_range(c) && text::icu().char_type(static_cast<UChar32>(c)) == U_FORMAT_CHAR;
}

std::string without_format(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t from = i;
    const char32_t c = utf8_decode(s, i);
    if (!is_format(c)) out.append(s.substr(from, i - from));
  }
  return out;
}

// --- UTF-8 ------------------------------------------------------------------------

size_t utf8_next(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && utf8_is_continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

size_t utf8_prev(std::string_view s, size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) i = s.size();
  --i;
  while (i > 0 && utf8_is_continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

char32_t utf8_decode(std::string_view s, size_t& i) {
  // A well-formed sequence is a character only when no stray continuation
  // byte follows it; otherwise the whole walk is one malformed character.
  const size_t end = utf8_next(s, i);
  size_t at = i;
  const std::optional<char32_t> c = text::decode_utf8(s, at);
  i = end;
  return c && at == end ? *c : text::kReplacementChar;
}

size_t utf8_offset(std::string_view s, size_t chars) {
  size_t i = 0;
  while (chars > 0 && i < s.size()) {
    i = utf8_next(s, i);
    --chars;
  }
  return i;
}

size_t utf8_index(std::string_view s, size_t byte) {
  if (byte > s.size()) byte = s.size();
  if (byte == 0) return 0;
  // Offset 0 always starts a character, so a malformed text that begins with
  // a continuation byte counts the same here as in the walkers above.
  size_t n = 1;
  for (size_t i = 1; i < byte; ++i)
    if (!utf8_is_continuation(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// --- case mappings ----------------------------------------------------------------

namespace {

// The root-locale case map, made once and kept for the life of the process
// (ICU allows concurrent use of a case map that is not changed).
const UCaseMap* root_case_map() {
  static const UCaseMap* const map = [] {
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* m = text::icu().casemap_open("", 0, &err);
    if (U_FAILURE(err)) {
      if (m != nullptr) text::icu().casemap_close(m);
      return static_cast<UCaseMap*>(nullptr);
    }
    return m;
  }();
  return map;
}

// ICU takes 32-bit lengths and a mapping may triple the bytes, so longer
// texts are mapped in pieces cut at character boundaries.
constexpr size_t kCaseChunk = size_t{1} << 28;

void map_ascii(std::string_view s, bool upper, std::string& out) {
  for (char ch : s) {
    if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    out.push_back(ch);
  }
}

bool is_ascii(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

void map_piece(const UCaseMap* cm, std::string_view piece, bool upper, std::string& out) {
  if (cm == nullptr || is_ascii(piece)) {
    map_ascii(piece, upper, out);
    return;
  }
  auto run = [&](char* dest, int32_t cap, UErrorCode& err) {
    const auto len = static_cast<int32_t>(piece.size());
    return upper ? text::icu().casemap_utf8_to_upper(cm, dest, cap, piece.data(), len, &err)
                 : text::icu().casemap_utf8_to_lower(cm, dest, cap, piece.data(), len, &err);
  };
  const size_t base = out.size();
  int32_t cap = static_cast<int32_t>(piece.size() * 3 + 16);
  out.resize(base + static_cast<size_t>(cap));
  UErrorCode err = U_ZERO_ERROR;
  int32_t got = run(out.data() + base, cap, err);
  if (err == U_BUFFER_OVERFLOW_ERROR && got > cap) {
    cap = got;
    out.resize(base + static_cast<size_t>(cap));
    err = U_ZERO_ERROR;
    got = run(out.data() + base, cap, err);
  }
  if (U_FAILURE(err) || got < 0 || got > cap) {
    out.resize(base);
    out.append(piece);
    return;
  }
  out.resize(base + static_cast<size_t>(got));
}

std::string map_case(std::string_view s, bool upper) {
  std::string out;
  out.reserve(s.size());
  const UCaseMap* cm = root_case_map();
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.size();
    if (end - pos > kCaseChunk) {
      end = pos + kCaseChunk;
      while (end > pos + 1 && utf8_is_continuation(static_cast<unsigned char>(s[end]))) --end;
    }
    map_piece(cm, s.substr(pos, end - pos), upper, out);
    pos = end;
  }
  return out;
}

}  // namespace

std::string to_upper(std::string_view s) { return map_case(s, true); }
std::string to_lower(std::string_view s) { return map_case(s, false); }


std::string_view trim_space(std::string_view s) {
  // An ASCII byte that no stray continuation byte follows is a character of
  // its own: judged without decoding.
  auto ascii = [&s](size_t i) {
    return static_cast<unsigned char>(s[i]) < 0x80 &&
           (i + 1 == s.size() || !utf8_is_continuation(static_cast<unsigned char>(s[i + 1])));
  };
  size_t b = 0;
  while (b < s.size()) {
    if (ascii(b)) {
      if (!is_space(static_cast<unsigned char>(s[b]))) break;
      ++b;
      continue;
    }
    size_t next = b;
    if (!is_space(utf8_decode(s, next))) break;
    b = next;
  }
  size_t e = s.size();
  while (e > b) {
    if (ascii(e - 1)) {
      if (!is_space(static_cast<unsigned char>(s[e - 1]))) break;
      --e;
      continue;
    }
    size_t prev = utf8_prev(s, e);
    size_t at = prev;
    if (!is_space(utf8_decode(s, at))) break;
    e = prev;
  }
  return s.substr(b, e - b);
}

}  // namespace py
