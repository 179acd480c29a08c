// The methods of a Str value by name, with their argument readers and one
// dispatch table at the end. Searching works on the UTF-8 bytes (a valid
// UTF-8 needle can only match on character boundaries); positions are turned
// into character counts afterwards, and a start position into a byte offset
// by walking that many characters.
#include "runtime/str_methods.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/compare.h"
#include "runtime/convert.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace py {
namespace {

using Args = std::span<const Value>;
using MethodFn = PyResult<Value> (*)(std::string_view, Args);

// The longest text a method builds: beyond it the call is refused with
// Overflow rather than exhausting memory (the same bound as repetition).
constexpr size_t kMaxTextBytes = size_t{1} << 30;

// Counts characters, not bytes: the character position of the end offset is the length, so "é" is
// two bytes and counts 1.
int64_t char_count(std::string_view s) { return static_cast<int64_t>(utf8_index(s, s.size())); }

Value str_value(std::string&& s) { return Value::from_str(std::move(s)); }

// The character that starts at byte offset i, as its bytes.
std::string_view char_at(std::string_view s, size_t i) { return s.substr(i, utf8_next(s, i) - i); }

// --- searching --------------------------------------------------------------------

// Character position of the first occurrence of sub in hay, or -1.
int64_t find_chars(std::string_view hay, std::string_view sub) {
  // The search gives a byte offset, which is turned into a character position before it leaves:
  // "a" in "éa" is found at byte 2 and reported as 1.
  const size_t at = hay.find(sub);
  if (at == std::string_view::npos) return -1;
  return static_cast<int64_t>(utf8_index(hay, at));
}

// Non-overlapping occurrences from the left; an empty sub occurs at every
// character boundary.
int64_t count_in(std::string_view hay, std::string_view sub) {
  // Handled apart because the loop below would step by zero bytes and never end. "abc" has 4
  // boundaries, and an empty text still has 1.
  if (sub.empty()) return char_count(hay) + 1;
  int64_t n = 0;
  // The next search starts past the whole match, so matches never overlap: "aa" in "aaaa" is found
  // at 0 and 2, giving 2.
  for (size_t at = hay.find(sub); at != std::string_view::npos; at = hay.find(sub, at + sub.size())) ++n;
  return n;
}

// Shared by find and index, which differ only in what they make of -1. The result is a character
// position in the whole text, even when a start position narrows the search.
PyResult<int64_t> find_position(std::string_view text, Args args) {
  PY_TRY(std::string_view sub, text_arg(args, 0));
  if (args.size() <= 1) return find_chars(text, sub);
  PY_TRY(TextSlice slice, text_start_slice(text, args));
  // A start past the end finds nothing, not even an empty sub: in "abc" an empty sub is found at
  // start 3 but not at start 4.
  if (!slice.present) return int64_t{-1};
  const int64_t at = find_chars(slice.rest, sub);
  // The hit is relative to the slice, so the start is added back, but -1 must pass unshifted. For
  // "an" in "banana" from 2, the rest is "nana", the hit is 1 and the answer is 3.
  return at < 0 ? at : at + slice.start;
}

PyResult<Value> m_find(std::string_view text, Args args) {
  PY_TRY(int64_t at, find_position(text, args));
  return Value::from_int(at);
}

PyResult<Value> m_index(std::string_view text, Args args) {
  PY_TRY(int64_t at, find_position(text, args));
  if (at < 0) return value_error("substring not found");
  return Value::from_int(at);
}

PyResult<Value> m_count(std::string_view text, Args args) {
  PY_TRY(std::string_view sub, text_arg(args, 0));
  if (args.size() <= 1) return Value::from_int(count_in(text, sub));
  PY_TRY(TextSlice slice, text_start_slice(text, args));
  // Past the end even an empty sub counts 0, while a start equal to the length leaves an empty
  // rest, where count_in gives 1.
  if (!slice.present) return Value::from_int(0);
  return Value::from_int(count_in(slice.rest, sub));
}

// A lone affix that is not a tuple is tested against the whole text at once. Every other form goes
// through the slice, so the start is read before the affix and a bad start is the error reported
// when both are bad.
PyResult<Value> affix_test(std::string_view text, Args args, bool at_end) {
  auto has = [at_end](std::string_view hay, std::string_view affix) {
    return at_end ? hay.ends_with(affix) : hay.starts_with(affix);
  };
  if (args.empty()) return type_error("missing argument");
  if (args.size() == 1 && !args[0].is(Tag::Tuple)) {
    PY_TRY(std::string_view affix, text_arg(args, 0));
    return Value::from_bool(has(text, affix));
  }
  PY_TRY(TextSlice slice, text_start_slice(text, args));
  // This answers before the affix is looked at, so with a start past the end an affix of the wrong
  // type gives false and not an error.
  if (!slice.present) return Value::from_bool(false);
  if (!args[0].is(Tag::Tuple)) {
    PY_TRY(std::string_view affix, text_arg(args, 0));
    return Value::from_bool(has(slice.rest, affix));
  }
  // Candidates are checked as they are reached: a match before a bad item wins.
  for (const Value& candidate : args[0].tuple()) {
    if (!candidate.is(Tag::Str)) return type_error("a str is required");
    if (has(slice.rest, candidate.str())) return Value::from_bool(true);
  }
  // Also the answer for an empty tuple, which has no candidate to match.
  return Value::from_bool(false);
}

PyResult<Value> m_startswith(std::string_view text, Args args) { return affix_test(text, args, false); }
PyResult<Value> m_endswith(std::string_view text, Args args) { return affix_test(text, args, true); }

// --- splitting and joining ----------------------------------------------------------

Value piece_list(std::string_view text, const std::vector<std::pair<size_t, size_t>>& spans) {
  // Each span is a half-open byte range, from inclusive and to exclusive, and must lie on
  // character boundaries. Equal ends make an empty string.
  std::vector<Value> items;
  items.reserve(spans.size());
  for (auto [from, to] : spans) items.push_back(Value::from_str(text.substr(from, to - from)));
  return Value::from_list(std::move(items));
}

PyResult<Value> m_split(std::string_view text, Args args) {
  std::vector<std::pair<size_t, size_t>> spans;
  // Without a separator, a run of white space counts as one break and no empty pieces arise: " a
  // b" gives the spans (1,2) and (4,5), and a blank text gives an empty list.
  if (args.empty()) {
    size_t i = 0;
    while (i < text.size()) {
      // utf8_decode moves next past the character it reads; i follows only if that character is
      // white space, so i stops at the first byte of the next word.
      size_t next = i;
      while (i < text.size() && is_space(utf8_decode(text, next))) i = next;
      // Trailing white space ends here, before a span is added for it.
      if (i >= text.size()) break;
      const size_t from = i;
      // The skipping loop has left next beyond the first character of the word, so it must be set
      // back to i or the two would run out of step.
      next = i;
      while (i < text.size() && !is_space(utf8_decode(text, next))) i = next;
      spans.emplace_back(from, i);
    }
    return piece_list(text, spans);
  }
  // A maxsplit argument is not read: every occurrence splits.
  PY_TRY(std::string_view sep, text_arg(args, 0));
  // An empty separator would leave the search below standing still. It splits at each character
  // boundary instead, both ends included: "ab" gives "", "a", "b", "".
  if (sep.empty()) {
    spans.emplace_back(0, 0);
    for (size_t i = 0; i < text.size(); i = utf8_next(text, i)) spans.emplace_back(i, utf8_next(text, i));
    spans.emplace_back(text.size(), text.size());
    return piece_list(text, spans);
  }
  size_t from = 0;
  for (size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, from)) {
    spans.emplace_back(from, at);
    from = at + sep.size();
  }
  // The tail is added even when empty, so n separators give n + 1 pieces: "a,b," split at "," ends
  // with an empty piece, and an empty text gives one empty piece.
  spans.emplace_back(from, text.size());
  return piece_list(text, spans);
}

// Lines end at a line feed only; a carriage return stays in its line.
PyResult<Value> m_splitlines(std::string_view text, Args) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t from = 0;
  // The strict test means that a final line feed opens no further line: "a\n\nb\n" gives "a", ""
  // and "b", and an empty text gives an empty list.
  while (from < text.size()) {
    size_t at = text.find('\n', from);
    if (at == std::string_view::npos) at = text.size();
    spans.emplace_back(from, at);
    // When no line feed was left, at is the text size, so this steps one past it and ends the
    // loop.
    from = at + 1;
  }
  return piece_list(text, spans);
}

PyResult<Value> m_join(std::string_view text, Args args) {
  if (args.empty()) return type_error("join");
  PY_TRY(std::vector<Value> items, collect_items(args[0]));
  // The first pass checks each item's type and adds up the sizes, so a bad item or an oversized
  // result is refused before any text is built.
  size_t total = 0;
  for (const Value& item : items) {
    if (!item.is(Tag::Str)) return type_error("a str is required");
    total += item.str().size();
    if (total > kMaxTextBytes) return overflow_error();
  }
  // With no items, size() - 1 would wrap round to a huge count; with one item no separator is
  // written.
  if (items.size() > 1) {
    // Dividing the room that is left avoids a product that could wrap. The subtraction cannot go
    // below zero, because the loop above has already held total to the limit.
    if (text.size() > 0 && items.size() - 1 > (kMaxTextBytes - total) / text.size()) return overflow_error();
    total += text.size() * (items.size() - 1);
  }
  std::string out;
  out.reserve(total);
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out.append(text);
    out.append(items[k].str());
  }
  return str_value(std::move(out));
}

PyResult<Value> m_replace(std::string_view text, Args args) {
  PY_TRY(std::string_view old_text, text_arg(args, 0));
  PY_TRY(std::string_view new_text, text_arg(args, 1));
  // A count argument is not read: every occurrence is replaced.
  const auto hits = static_cast<size_t>(count_in(text, old_text));
  // The bytes of the text that survive. count_in steps through matches just as the loop below
  // does, so the reserved size is exact: "banana" with "an" replaced by "x" has 2 hits, keeps 6 -
  // 4 = 2 bytes and needs 4 for "bxxa".
  const size_t kept = text.size() - (old_text.empty() ? 0 : hits * old_text.size());
  // The min keeps the subtraction from wrapping when the kept text alone is over the limit. An
  // empty replacement needs no test, as the result cannot outgrow the text.
  if (!new_text.empty() && hits > (kMaxTextBytes - std::min(kept, kMaxTextBytes)) / new_text.size())
    return overflow_error();
  std::string out;
  out.reserve(kept + hits * new_text.size());
  // The new text goes before each character and once at the end, matching the characters + 1 hits
  // counted above: "ab" with "-" gives "-a-b-". Stepping by whole characters keeps multi-byte ones
  // intact.
  if (old_text.empty()) {
    for (size_t i = 0; i < text.size();) {
      const size_t next = utf8_next(text, i);
      out.append(new_text);
      out.append(text.substr(i, next - i));
      i = next;
    }
    out.append(new_text);
    return str_value(std::move(out));
  }
  // The search runs over the original text only, so a replacement that contains the old text is
  // not replaced again.
  size_t from = 0;
  for (size_t at = text.find(old_text); at != std::string_view::npos; at = text.find(old_text, from)) {
    out.append(text.substr(from, at - from));
    out.append(new_text);
    from = at + old_text.size();
  }
  out.append(text.substr(from));
  return str_value(std::move(out));
}

// --- trimming -----------------------------------------------------------------------

enum StripSide : unsigned { kLeft = 1, kRight = 2, kBoth = 3 };

PyResult<Value> strip_text(std::string_view text, Args args, unsigned side) {
  // The set to remove: white space, or the characters of the argument
  // compared as their UTF-8 bytes.
  std::vector<std::string_view> chars;
  // No argument and an empty one differ: the first strips white space, the second leaves chars
  // empty and so removes nothing.
  const bool white = args.empty();
  if (!white) {
    PY_TRY(std::string_view set, text_arg(args, 0));
    for (size_t i = 0; i < set.size(); i = utf8_next(set, i)) chars.push_back(char_at(set, i));
  }
  auto removable = [&](std::string_view ch) {
    if (white) {
      size_t i = 0;
      return is_space(utf8_decode(ch, i));
    }
    return std::find(chars.begin(), chars.end(), ch) != chars.end();
  };
  // The kept part is the byte range from lo to hi, narrowed a whole character at a time. Stripping
  // "x" from "xxaxx" moves lo to 2 and then hi to 3.
  size_t lo = 0, hi = text.size();
  if (side & kLeft) {
    while (lo < hi) {
      const size_t next = utf8_next(text, lo);
      if (!removable(text.substr(lo, next - lo))) break;
      lo = next;
    }
  }
  if (side & kRight) {
    // If the left pass has used up the text, hi equals lo and this loop does not run.
    while (hi > lo) {
      // The max keeps the backward step from crossing the edge that the left pass has set.
      const size_t prev = std::max(utf8_prev(text, hi), lo);
      if (!removable(text.substr(prev, hi - prev))) break;
      hi = prev;
    }
  }
  return Value::from_str(text.substr(lo, hi - lo));
}

PyResult<Value> m_strip(std::string_view text, Args args) { return strip_text(text, args, kBoth); }
PyResult<Value> m_lstrip(std::string_view text, Args args) { return strip_text(text, args, kLeft); }
PyResult<Value> m_rstrip(std::string_view text, Args args) { return strip_text(text, args, kRight); }

// --- case ---------------------------------------------------------------------------

// The first character in upper case, the rest in lower case. The rest is
// lowered in the context of the whole text, so a capital sigma that ends a
// word after the first letter still takes its final form; the first
// character has nothing before it, so its lower form leads the lowered text.
std::string capitalize_text(std::string_view text) {
  // char_at below needs at least one character.
  if (text.empty()) return {};
  const std::string_view first = char_at(text, 0);
  std::string out = to_upper(first);
  const std::string lowered = to_lower(text);
  const std::string first_lowered = to_lower(first);
  // The lowered first character is cut off by its own lowered length, since a change of case can
  // change the number of bytes. "hELLO" gives "H", then "hello" without its "h". If the prefix
  // does not agree, the rest is lowered without the first character as context.
  if (std::string_view(lowered).starts_with(first_lowered))
    out.append(lowered, first_lowered.size());
  else
    out.append(to_lower(text.substr(first.size())));
  return out;
}

PyResult<Value> m_upper(std::string_view text, Args) { return str_value(to_upper(text)); }
PyResult<Value> m_lower(std::string_view text, Args) { return str_value(to_lower(text)); }
PyResult<Value> m_capitalize(std::string_view text, Args) { return str_value(capitalize_text(text)); }

// Words are separated by U+0020 alone; each is capitalized on its own.
PyResult<Value> m_title(std::string_view text, Args) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (true) {
    const size_t at = text.find(' ', from);
    const size_t to = at == std::string_view::npos ? text.size() : at;
    out.append(capitalize_text(text.substr(from, to - from)));
    // The last word ends the loop before a space is written. Adjacent spaces enclose empty words,
    // which stay empty, so the spacing is kept: "a  b" gives "A  B".
    if (at == std::string_view::npos) break;
    out.push_back(' ');
    from = at + 1;
  }
  return str_value(std::move(out));
}

// --- filling to a width -------------------------------------------------------------

enum class Fill { Left, Right, Center, Zeros };

// The mode names where the text goes, not the padding: Left writes the text first and pads after
// it. Width counts characters, while the size limit counts bytes.
PyResult<Value> fill_text(std::string_view text, Args args, Fill how) {
  if (args.empty()) return type_error(how == Fill::Zeros ? "zfill" : "width");
  PY_TRY(int64_t width, to_i64(args[0]));
  std::string_view fill = how == Fill::Zeros ? "0" : " ";
  if (how != Fill::Zeros && args.size() >= 2) {
    PY_TRY(std::string_view given, text_arg(args, 1));
    // Only the first character of the given fill is used, and an empty one leaves the space in
    // place. The fill is therefore never empty, which the division below relies on.
    if (!given.empty()) fill = char_at(given, 0);
  }
  const int64_t n = char_count(text);
  // This covers negative widths too, and it makes width - n positive, so the cast to unsigned
  // below is sound.
  if (width <= n) return Value::from_str(text);
  const auto pad = static_cast<uint64_t>(width - n);
  // A fill character can take several bytes, so the limit is divided by its size; multiplying a
  // very large pad could wrap.
  if (pad > (kMaxTextBytes - std::min(text.size(), kMaxTextBytes)) / fill.size()) return overflow_error();
  auto repeat = [&fill](std::string& out, uint64_t times) {
    for (uint64_t k = 0; k < times; ++k) out.append(fill);
  };
  std::string out;
  out.reserve(text.size() + pad * fill.size());
  switch (how) {
    case Fill::Left:
      out.append(text);
      repeat(out, pad);
      break;
    case Fill::Right:
      repeat(out, pad);
      out.append(text);
      break;
    case Fill::Center: {
      // When the padding is odd, the spare character goes left if the width is odd and right if it
      // is even. Two characters in width 5 have pad 3, split 2 and 1; one character in width 4 has
      // pad 3, split 1 and 2.
      const uint64_t left = pad / 2 + ((pad & static_cast<uint64_t>(width) & 1) ? 1 : 0);
      repeat(out, left);
      out.append(text);
      repeat(out, pad - left);
      break;
    }
    case Fill::Zeros:
      // A leading sign stays in front of the zeros: "-5" in width 4 gives "-005". The sign is one
      // byte, so substr(1) starts on a character boundary.
      if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        out.push_back(text[0]);
        repeat(out, pad);
        out.append(text.substr(1));
      } else {
        repeat(out, pad);
        out.append(text);
      }
      break;
  }
  return str_value(std::move(out));
}

PyResult<Value> m_ljust(std::string_view text, Args args) { return fill_text(text, args, Fill::Left); }
PyResult<Value> m_rjust(std::string_view text, Args args) { return fill_text(text, args, Fill::Right); }
PyResult<Value> m_center(std::string_view text, Args args) { return fill_text(text, args, Fill::Center); }
PyResult<Value> m_zfill(std::string_view text, Args args) { return fill_text(text, args, Fill::Zeros); }

// --- character tests ----------------------------------------------------------------

template <class Pred>
bool every_char(std::string_view text, Pred pred) {
  // The decoder advances i, which is why the loop has no step of its own. An empty text passes, so
  // callers that want false for it test for that themselves.
  for (size_t i = 0; i < text.size();)
    if (!pred(utf8_decode(text, i))) return false;
  return true;
}

template <class Pred>
bool some_char(std::string_view text, Pred pred) {
  // Some character passes exactly when not every character fails. The scan stops at the first one
  // that passes, and an empty text gives false.
  return !every_char(text, [&](char32_t c) { return !pred(c); });
}

PyResult<Value> m_isdigit(std::string_view text, Args) {
  // Bytes are enough here: those of a multi-byte character lie outside '0' to '9', so only ASCII
  // digits count.
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return Value::from_bool(!text.empty() && digits);
}

PyResult<Value> m_isascii(std::string_view text, Args) {
  // An empty text gives true, unlike the digit, letter and white space tests.
  return Value::from_bool(
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

PyResult<Value> m_isalpha(std::string_view text, Args) {
  return Value::from_bool(!text.empty() && every_char(text, is_alphabetic));
}

PyResult<Value> m_isupper(std::string_view text, Args) {
  // At least one letter is required and no lowercase one allowed: "A1" is true, "12" and "Ab" are
  // false.
  return Value::from_bool(some_char(text, is_alphabetic) && !some_char(text, is_lowercase));
}

PyResult<Value> m_islower(std::string_view text, Args) {
  // The mirror of isupper: "a1" is true, "12" and "Ab" are false.
  return Value::from_bool(some_char(text, is_alphabetic) && !some_char(text, is_uppercase));
}

PyResult<Value> m_isspace(std::string_view text, Args) {
  return Value::from_bool(!text.empty() && every_char(text, is_space));
}

// translate by name reads its table by the dispatcher's argument rule.
PyResult<Value> m_translate(std::string_view text, Args args) {
  // Checked ahead of text_translate, so a missing table is an error even for an empty text.
  if (args.empty()) return type_error("translate() missing an argument");
  return text_translate(text, args[0]);
}

// --- the dispatch table -------------------------------------------------------------

struct MethodEntry {
  std::string_view name;
  MethodFn fn;
};

// Searched from the top by call_str_method. A method can be called by name only through an entry
// here, and its function must have the MethodFn signature.
constexpr MethodEntry kMethods[] = {
    {"find", m_find},
    {"index", m_index},
    {"count", m_count},
    {"startswith", m_startswith},
    {"endswith", m_endswith},
    {"split", m_split},
    {"splitlines", m_splitlines},
    {"join", m_join},
    {"replace", m_replace},
    {"strip", m_strip},
    {"lstrip", m_lstrip},
    {"rstrip", m_rstrip},
    {"upper", m_upper},
    {"lower", m_lower},
    {"capitalize", m_capitalize},
    {"title", m_title},
    {"ljust", m_ljust},
    {"rjust", m_rjust},
    {"center", m_center},
    {"zfill", m_zfill},
    {"isdigit", m_isdigit},
    {"isascii", m_isascii},
    {"isalpha", m_isalpha},
    {"isupper", m_isupper},
    {"islower", m_islower},
    {"isspace", m_isspace},
    {"translate", m_translate},
};

// A method that runs out of memory while building its result reports
// Overflow instead of letting the allocator's exception escape the call.
template <class F>
PyResult<Value> guarded(F&& body) {
  // The size checks in the methods refuse results known to be too long; this catches allocations
  // that fail below that limit. Other exceptions pass through.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return overflow_error();
  } catch (const std::length_error&) {
    return overflow_error();
  }
}

}  // namespace

// --- argument readers ---------------------------------------------------------------

PyResult<std::string_view> text_arg(std::span<const Value> args, size_t i) {
  // The length is tested first, so args[i] is never read out of range. The view returned does not
  // own its bytes and must not outlive the argument.
  if (args.size() <= i) return type_error("missing argument");
  if (!args[i].is(Tag::Str)) return type_error("a str is required");
  return std::string_view(args[i].str());
}

// Reads the start from args[1] and leaves args[0] to the caller. The start is held between 0 and n
// + 1, where n is the length in characters and n + 1 stands for any start past the end.
PyResult<TextSlice> text_start_slice(std::string_view text, std::span<const Value> args) {
  const int64_t n = char_count(text);
  int64_t s = 0;
  if (args.size() >= 2 && !args[1].is_none()) {
    const Value& a = args[1];
    if (a.is(Tag::Bool)) {
      // True counts as 1, which on an empty text is already past the end.
      s = std::min<int64_t>(a.as_bool() ? 1 : 0, n + 1);
    } else if (a.is(Tag::Int)) {
      const int64_t i = a.as_int();
      // A negative start counts from the end and stops at 0; a large one stops at n + 1. For
      // "hello", -2 becomes 3, -9 becomes 0, 5 stays 5 and 99 becomes 6.
      s = i < 0 ? std::max<int64_t>(n + i, 0) : std::min<int64_t>(i, n + 1);
    } else if (a.is(Tag::BigInt)) {
      return unsupported("an integer beyond 64 bits");
    } else {
      return type_error("an integer is required");
    }
  }
  TextSlice slice;
  slice.start = s;
  // Only n + 1 leaves the slice absent. A start of exactly n is present with an empty rest, which
  // is how an empty needle can still match at the very end.
  if (s == n + 1) return slice;
  slice.present = true;
  // The start is in characters and substr wants bytes, so it is converted first.
  slice.rest = text.substr(utf8_offset(text, static_cast<size_t>(s)));
  return slice;
}

// --- entries ------------------------------------------------------------------------

PyResult<Value> call_str_method(std::string_view text, std::string_view name, std::span<const Value> args) {
  // The method runs inside guarded, so running out of memory comes back as Overflow. A name that
  // matches no entry is Unsupported.
  for (const MethodEntry& m : kMethods)
    if (m.name == name) return guarded([&] { return m.fn(text, args); });
  return unsupported(fmt1("str.{}", name));
}

PyResult<Value> str_method(const Value& receiver, std::string_view name, std::span<const Value> args) {
  if (!receiver.is(Tag::Str)) return unsupported(fmt1("method .{}", name));
  return call_str_method(receiver.str(), name, args);
}

PyResult<Value> text_translate(std::string_view text, const Value& table) {
  // An empty text is answered before the table is looked at, so a table that is not a Dict is not
  // refused here.
  if (text.empty()) return Value::from_str("");
  if (!table.is(Tag::Dict)) return unsupported_operand("translate");
  // Guarded here as well, since a direct call does not pass through call_str_method.
  return guarded([&]() -> PyResult<Value> {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      // Kept because decoding moves i on; from and i then bound the character's own bytes, which
      // are copied as they are if the table has no entry for it.
      const size_t from = i;
      const char32_t c = utf8_decode(text, i);
      const Value key = Value::from_int(static_cast<int64_t>(c));
      const Value* mapped = nullptr;
      // Keys are compared with eq against the code point as an Int, and the first equal key wins.
      // The table is scanned again for each character, so the cost grows with text length times
      // table size.
      for (const Pair& pair : table.dict()) {
        if (eq(pair.first, key)) {
          mapped = &pair.second;
          break;
        }
      }
      if (mapped == nullptr) {
        out.append(text.substr(from, i - from));
      } else if (mapped->is_none()) {
        // dropped
      } else if (mapped->is(Tag::Int)) {
        const int64_t v = mapped->as_int();
        // Surrogates and values above 0x10FFFF are not characters that UTF-8 can encode, so they
        // are refused before append_utf8 is called.
        if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return value_error("chr() arg not in range");
        text::append_utf8(out, static_cast<char32_t>(v));
      } else if (mapped->is(Tag::Str)) {
        out.append(mapped->str());
      } else {
        return type_error("character mapping must return integer, None or str");
      }
      // The final size depends on the lookups and cannot be worked out beforehand as in join and
      // replace. Testing after each character lets the text pass the limit by one mapped piece at
      // most.
      if (out.size() > kMaxTextBytes) return overflow_error();
    }
    return str_value(std::move(out));
  });
}

}  // namespace py
