// Regular expressions of the runtime, on PCRE2 (8-bit code units, UTF mode).
//
// This header owns the two payloads, Pattern (one pattern text compiled in
// four engine forms) and Match (the byte spans of one match), the per-thread
// cache that makes patterns, and the operations on both: search, match,
// fullmatch, split, sub, findall and the methods of a match. The engine's own
// types stay out of it.
//
// The dialect is the `re` module's. Its text is translated to PCRE2 syntax
// (end anchors, literal braces, class brackets) and handed over otherwise
// unchanged.
//
// \d, \s, \w and \b are Unicode-aware (the engine runs with PCRE2_UCP), as in
// the dialect on text patterns. The system's own readers depend on it:
//  - the edge-list reader separates node names and weights with \s and \S
//    after trimming the piece by Unicode white space, so a no-break space or
//    an ideographic space must separate there too, not become part of a name;
//  - the expression reader's function-power rewrite starts at \b before a
//    function name, and its tokenizer reads letters beyond ASCII as parts of
//    one identifier; a Unicode \b keeps "αsin**2(x)" a single word for both,
//    where an ASCII \b would rewrite inside it.
// With it \d is the Unicode decimal digits and \w letters, digits and "_",
// both exactly the sets of the dialect. \s is the runtime's 25 white-space
// characters plus U+180E; the dialect also counts U+001C..U+001F, which the
// runtime's white space leaves out as well.
//
// All positions shown to callers count characters; spans inside a Match are
// byte offsets of the UTF-8 subject. Patterns and matches are per-thread
// values like every runtime payload: they never leave the thread that made
// them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/rc.h"
#include "runtime/value.h"

struct pcre2_real_code_8;

namespace py {

// Byte span of one group, group 0 (the whole match) first; (-1, -1) for a
// group that took no part in the match.
using Span = std::pair<int64_t, int64_t>;
// (name, group number) of each named group, in ascending group number.
using GroupNames = std::vector<std::pair<std::string, uint32_t>>;

struct PatternObj final : RcObj {
  // P + T, P + \A(?:T), P + \A(?:T)\z and P + (?:T)\z, where P is the inline
  // flag prefix and T the translated text. The wrappers capture nothing, so
  // the four forms number their groups alike; each closes behind a line feed
  // that it reads as white space, so a comment ending T cannot reach it.
  pcre2_real_code_8* search_regex = nullptr;
  pcre2_real_code_8* match_regex = nullptr;
  pcre2_real_code_8* fullmatch_regex = nullptr;
  pcre2_real_code_8* end_regex = nullptr;
  std::string text;  // as the caller gave it, before translation
  GroupNames group_names;
  uint64_t flags = 0;
  uint32_t group_count = 0;  // capture groups, not counting group 0

  PatternObj() = default;
  ~PatternObj() override;
};

// The searched text of a match: one more reference to the caller's Str, so
// that a match never copies its subject.
class SharedText {
 public:
  SharedText() : v_(Value::from_str(std::string_view())) {}
  explicit SharedText(const Value& str) : v_(str) {}
  // A subject made from plain text (matches built by hand).
  SharedText& operator=(std::string_view s) {
    v_ = Value::from_str(s);
    return *this;
  }
  const std::string& text() const { return v_.str(); }
  operator const std::string&() const { return v_.str(); }
  const Value& value() const { return v_; }

 private:
  Value v_;  // always a Str
};

struct MatchObj final : RcObj {
  std::vector<Span> spans;  // group_count + 1 entries
  GroupNames group_names;   // the pattern's, copied
  SharedText subject;

  MatchObj() = default;
  explicit MatchObj(const Value& subject_str) : subject(subject_str) {}
};

}  // namespace py

namespace pyre {

using Pattern = py::PatternObj;
using Match = py::MatchObj;
using PatternRef = py::Rc<Pattern>;
// The spans of one match as the engine found it, group 0 first.
using Captures = std::vector<py::Span>;

inline constexpr uint64_t kFlagIgnoreCase = 2;
inline constexpr uint64_t kFlagMultiline = 8;
inline constexpr uint64_t kFlagDotAll = 16;
inline constexpr uint64_t kFlagVerbose = 64;
inline constexpr uint64_t kFlagMask = 0x5a;

// --- patterns --------------------------------------------------------------

// The shared compiled pattern of (text, flags), from this thread's cache or
// compiled and cached now. Failures: Unsupported "re flags {}" for a flag
// outside kFlagMask; Other "re.error: {}" for a text the dialect or the
// engine refuses. A failure caches nothing.
py::PyResult<PatternRef> compile(std::string_view text, uint64_t flags = 0);

// The translated text T of a pattern, as the engine receives it. The m
// flag, given in `flags` or inline in the text, keeps `$` as the engine's
// own where it is in force; under the x flag comments are copied untouched.
// Fails on a text ending in a lone backslash.
py::PyResult<std::string> translate(std::string_view text, uint64_t flags);

// Number of patterns in this thread's cache.
size_t cache_size();

// --- operations ------------------------------------------------------------

// Byte offset of the character at `pos`; a negative position is 0, one past
// the last character the end of the text.
size_t byte_range(std::string_view text, int64_t pos);
// Number of characters before a byte offset.
int64_t char_index(std::string_view text, int64_t byte);

// A Match value for one match of `pattern` in the Str `subject`.
py::Value make_match(const Pattern& pattern, const py::Value& subject, const Captures& caps);

// "search" finds the first match at or after the character position pos,
// "match" one that starts there, "fullmatch" one that also ends at the end of
// the text. A Match value or None.
py::PyResult<py::Value> search(const Pattern& pattern, std::string_view name, const py::Value& subject,
                               int64_t pos);
// The successive matches of the whole text, in order. An empty match that
// ends where the previously reported match ended is not reported.
py::PyResult<std::vector<Captures>> captures_all(const Pattern& pattern, std::string_view text);
// The pieces of `text` between matches, with the groups' texts of each
// separator between them; maxsplit < 1 splits at every match.
py::PyResult<py::Value> split(const Pattern& pattern, std::string_view text, int64_t maxsplit);
// Every match replaced: `repl` is a template Str or a Function of the Match.
py::PyResult<py::Value> sub(const Pattern& pattern, const py::Value& repl, const py::Value& subject);
// The texts of all matches from the character position pos (the groups'
// texts when the pattern has groups).
py::PyResult<py::Value> findall(const Pattern& pattern, std::string_view text, int64_t pos);

// The text of the group that `key` (an Int number or a Str name) selects, or
// None when it took no part; a bad key is an Index error.
py::PyResult<py::Value> group_value(const Match& match, const py::Value& key);

// The methods of the two receiver kinds, by name: search, match, fullmatch,
// findall, split and sub on a Pattern; group, groups, groupdict, start, end
// and span on a Match. Other names fail with Unsupported "re.{}" and
// "Match.{}".
py::PyResult<py::Value> pattern_method(const py::Value& receiver, std::string_view name,
                                       std::span<const py::Value> args);
py::PyResult<py::Value> match_method(const py::Value& receiver, std::string_view name,
                                     std::span<const py::Value> args);

inline const Pattern* as_pattern(const py::Value& v) {
  return v.is(py::Tag::Pattern) ? static_cast<const Pattern*>(v.obj()) : nullptr;
}
inline const Match* as_match(const py::Value& v) {
  return v.is(py::Tag::Match) ? static_cast<const Match*>(v.obj()) : nullptr;
}

}  // namespace pyre
