// Compiled patterns and the engine runs: translation of the dialect into
// PCRE2 syntax, the four compiled forms, the per-thread pattern cache, and the
// operations that walk the engine's matches (search, the successive matches,
// findall). Split, sub and the methods by name are in pyre_ops.cpp.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <unordered_map>

#include "runtime/pyre.h"

namespace py {

PatternObj::~PatternObj() {
  // pcre2_code_free ignores a null code: a pattern built by hand has none.
  pcre2_code_free(search_regex);
  pcre2_code_free(match_regex);
  pcre2_code_free(fullmatch_regex);
  pcre2_code_free(end_regex);
}

}  // namespace py

namespace pyre {

using py::PyResult;
using py::Span;
using py::Value;

namespace {

// Engine bounds of one match attempt. Backtracking that explodes, such as a
// nested repetition against a long text that almost matches, ends with the
// engine's error after this much work instead of running for hours.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;

py::RuntimeError re_error(std::string_view msg) {
  std::string s = "re.error: ";
  s += msg;
  return py::other_error(std::move(s));
}

std::string engine_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  if (n < 0) return "engine error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

struct KeyView {
  std::string_view text;
  uint64_t flags;
};
struct CacheKey {
  std::string text;
  uint64_t flags;
};
struct KeyHash {
  using is_transparent = void;
  size_t operator()(const KeyView& k) const noexcept {
    return std::hash<std::string_view>{}(k.text) ^ (static_cast<size_t>(k.flags) * 0x9e3779b97f4a7c15ULL);
  }
  size_t operator()(const CacheKey& k) const noexcept { return (*this)(KeyView{k.text, k.flags}); }
};
struct KeyEq {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const noexcept {
    return a.flags == b.flags && std::string_view(a.text) == std::string_view(b.text);
  }
};

// One thread's compiled patterns, keyed by the untranslated text and the
// flags; entries are only ever added. Destroyed with the thread, which drops
// the cache's reference on every pattern (and so frees its engine code).
class RegexCache {
 public:
  const PatternRef* lookup(KeyView key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  void insert(KeyView key, PatternRef pattern) {
    map_.insert_or_assign(CacheKey{std::string(key.text), key.flags}, std::move(pattern));
  }
  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<CacheKey, PatternRef, KeyHash, KeyEq> map_;
};

// The engine contexts and the cache of one thread, made on its first use.
struct ThreadRegex {
  RegexCache cache;
  pcre2_compile_context* compile_ctx = nullptr;
  pcre2_match_context* match_ctx = nullptr;

  ThreadRegex() {
    compile_ctx = pcre2_compile_context_create(nullptr);
    if (compile_ctx) pcre2_set_newline(compile_ctx, PCRE2_NEWLINE_LF);
    match_ctx = pcre2_match_context_create(nullptr);
    if (match_ctx) {
      pcre2_set_match_limit(match_ctx, kMatchLimit);
      pcre2_set_depth_limit(match_ctx, kDepthLimit);
      pcre2_set_heap_limit(match_ctx, kHeapLimitKiB);
    }
  }
  ~ThreadRegex() {
    pcre2_compile_context_free(compile_ctx);
    pcre2_match_context_free(match_ctx);
  }
  ThreadRegex(const ThreadRegex&) = delete;
  ThreadRegex& operator=(const ThreadRegex&) = delete;
};

ThreadRegex& thread_regex() {
  static thread_local ThreadRegex state;
  return state;
}

// --- translation -------------------------------------------------------------

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The text between the braces of a counted repetition: n, n, "n,m" or ",m"
// with ASCII digits.
bool is_repetition_body(std::string_view body) {
  size_t i = 0, n = body.size();
  size_t lead = 0;
  while (i < n && is_ascii_digit(body[i])) ++i, ++lead;
  if (i == n) return lead > 0;
  if (body[i] != ',') return false;
  ++i;
  size_t trail = 0;
  while (i < n && is_ascii_digit(body[i])) ++i, ++trail;
  if (i != n) return false;
  return lead > 0 || trail > 0;
}

// The modes that change how a text is translated: `$` under m, comments
// under x.
struct Modes {
  bool multiline;
  bool verbose;
};

// An inline flag group at t[at], "(?" letters ["-" letters] and then ")" or
// ":", with the modes it leaves in `modes`. Returns the offset just past the
// group's ")" or ":", or 0 when no flag group starts there. A group ending
// in ")" sets the modes for the rest of the enclosing group, one ending in
// ":" only inside itself; the engine reads them the same way.
size_t read_flag_group(std::string_view t, size_t at, Modes& modes) {
  if (!t.substr(at).starts_with("(?")) return 0;
  bool on = true;
  Modes m = modes;
  for (size_t i = at + 2; i < t.size(); ++i) {
    switch (t[i]) {
      case 'm': m.multiline = on; break;
      case 'x': m.verbose = on; break;
      case 'a': case 'i': case 'L': case 's': case 'u': break;
      case '-':
        if (!on) return 0;
        on = false;
        break;
      case ')':
      case ':':
        if (i == at + 2) return 0;  // "(?:" and "(?)" set nothing
        modes = m;
        return i + 1;
      default: return 0;
    }
  }
  return 0;
}

// --- compiling -----------------------------------------------------------------

struct CodeHolder {
  pcre2_code* code = nullptr;
  CodeHolder() = default;
  CodeHolder(const CodeHolder&) = delete;
  CodeHolder& operator=(const CodeHolder&) = delete;
  ~CodeHolder() { pcre2_code_free(code); }
  pcre2_code* release() {
    pcre2_code* c = code;
    code = nullptr;
    return c;
  }
};

// Compiles one form; the engine's refusal becomes the dialect's error.
py::Status compile_one(const std::string& text, CodeHolder& out) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  out.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), kCompileOptions, &err,
                           &offset, thread_regex().compile_ctx);
  if (!out.code) return re_error(engine_message(err));
  return py::ok_status();
}

// (name, number) of each named group, in ascending group number (the
// engine's table is sorted by name).
py::GroupNames group_names(const pcre2_code* code) {
  uint32_t count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  py::GroupNames names;
  if (count == 0) return names;
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  names.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    PCRE2_SPTR e = table + static_cast<size_t>(i) * entry_size;
    uint32_t number = (static_cast<uint32_t>(e[0]) << 8) | e[1];
    names.emplace_back(std::string(reinterpret_cast<const char*>(e + 2)), number);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return names;
}

// --- matching ------------------------------------------------------------------

struct MatchData {
  pcre2_match_data* md;
  explicit MatchData(uint32_t group_count) : md(pcre2_match_data_create(group_count + 1, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(md); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
};

// One engine run: the first match of `code` at or after byte `start` of the
// whole text. True with `caps` filled, false when nothing matches.
PyResult<bool> run(const Pattern& p, const pcre2_code* code, std::string_view text, size_t start,
                   uint32_t options, MatchData& data, Captures& caps) {
  if (!code) return re_error("the pattern was never compiled");
  if (!data.md) return re_error("out of memory");
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, options, data.md,
                       thread_regex().match_ctx);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) return re_error(engine_message(rc));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.md);
  uint32_t pairs = pcre2_get_ovector_count(data.md);
  caps.assign(p.group_count + 1, Span{-1, -1});
  // rc counts the pairs up to the highest group set; the rest took no part.
  uint32_t set = rc == 0 ? pairs : static_cast<uint32_t>(rc);
  for (uint32_t g = 0; g <= p.group_count && g < set; ++g) {
    if (ov[2 * g] == PCRE2_UNSET) continue;
    caps[g] = Span{static_cast<int64_t>(ov[2 * g]), static_cast<int64_t>(ov[2 * g + 1])};
  }
  return true;
}

// The byte offset one character after `at`, or one past the end.
size_t next_char(std::string_view text, size_t at) {
  if (at >= text.size()) return at + 1;
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// The walk over the successive matches from byte `start`. With
// `skip_adjacent_empty`, an empty match that ends where the previous reported
// match ended is passed over.
PyResult<std::vector<Captures>> walk(const Pattern& p, std::string_view text, size_t start,
                                     bool skip_adjacent_empty) {
  std::vector<Captures> out;
  MatchData data(p.group_count);
  size_t pos = start;
  int64_t last_end = -1;
  // The engine checks the text's UTF-8 on the first run; later runs of the
  // same walk skip that check, which would make the walk quadratic.
  uint32_t options = 0;
  while (pos <= text.size()) {
    Captures caps;
    PY_TRY(bool found, run(p, p.search_regex, text, pos, options, data, caps));
    options = PCRE2_NO_UTF_CHECK;
    if (!found) break;
    int64_t s = caps[0].first, e = caps[0].second;
    if (s >= e) {
      bool report = !(skip_adjacent_empty && e == last_end);
      if (report) {
        last_end = e;
        out.push_back(std::move(caps));
      }
      pos = next_char(text, static_cast<size_t>(e));
    } else {
      last_end = e;
      out.push_back(std::move(caps));
      pos = static_cast<size_t>(e);
    }
  }
  return out;
}

Value group_text(std::string_view text, const Span& span) {
  if (span.first < 0) return Value::from_str(std::string_view());
  return Value::from_str(text.substr(static_cast<size_t>(span.first), static_cast<size_t>(span.second - span.first)));
}

}  // namespace

// --- patterns ----------------------------------------------------------------

PyResult<std::string> translate(std::string_view t, uint64_t flags) {
  std::string out;
  out.reserve(t.size() + 16);
  bool in_class = false;
  size_t i = 0;
  const size_t n = t.size();
  // The modes in force, one entry per open group; inline flags change them
  // as the engine does (see read_flag_group).
  std::vector<Modes> groups{Modes{(flags & kFlagMultiline) != 0, (flags & kFlagVerbose) != 0}};
  // Copies t[i..end) unchanged: comments are the engine's to skip.
  auto copy_to = [&](size_t end) {
    out.append(t.substr(i, end - i));
    i = end;
  };
  // Bytes stand for characters here: every character with a rule is ASCII,
  // and the bytes of a longer character are copied in order.
  while (i < n) {
    char c = t[i];
    if (c == '\\') {
      if (i + 1 >= n) return re_error("bad escape (end of pattern)");
      char d = t[i + 1];
      if (d == 'Z' && !in_class) {
        out += "\\z";
      } else {
        out += '\\';
        out += d;
      }
      i += 2;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";
      } else {
        out += c;
        if (c == ']') in_class = false;
      }
      ++i;
      continue;
    }
    if (c == '#' && groups.back().verbose) {
      size_t eol = t.find('\n', i);
      copy_to(eol == std::string_view::npos ? n : eol + 1);
      continue;
    }
    switch (c) {
      case '(': {
        if (t.substr(i).starts_with("(?#")) {
          size_t close = t.find(')', i);
          copy_to(close == std::string_view::npos ? n : close + 1);
          break;
        }
        Modes inner = groups.back();
        size_t end = read_flag_group(t, i, inner);
        if (end != 0 && t[end - 1] == ')') {
          groups.back() = inner;  // to the end of the enclosing group
          copy_to(end);
          break;
        }
        groups.push_back(end != 0 ? inner : groups.back());
        copy_to(end != 0 ? end : i + 1);
        break;
      }
      case ')':
        if (groups.size() > 1) groups.pop_back();
        out += ')';
        ++i;
        break;
      case '$':
        out += groups.back().multiline ? "$" : "(?:\\z|(?=\\n\\z))";
        ++i;
        break;
      case '[':
        out += '[';
        ++i;
        if (i < n && t[i] == '^') {
          out += '^';
          ++i;
        }
        if (i < n && t[i] == ']') {
          out += "\\]";
          ++i;
        }
        in_class = true;
        break;
      case '{': {
        size_t close = t.find('}', i + 1);
        std::string_view body = close == std::string_view::npos ? std::string_view() : t.substr(i + 1, close - i - 1);
        if (close != std::string_view::npos && is_repetition_body(body)) {
          out += '{';
          if (body.front() == ',') out += '0';
          out += body;
          out += '}';
          i = close + 1;
        } else {
          out += "\\{";
          ++i;
        }
        break;
      }
      case '}':
        out += "\\}";
        ++i;
        break;
      default:
        out += c;
        ++i;
    }
  }
  return out;
}

PyResult<PatternRef> compile(std::string_view text, uint64_t flags) {
  ThreadRegex& tr = thread_regex();
  if (const PatternRef* hit = tr.cache.lookup(KeyView{text, flags})) return *hit;
  if (flags & ~kFlagMask) return py::unsupported(py::fmt1("re flags {}", std::to_string(flags)));

  std::string prefix;
  if (flags) {
    prefix = "(?";
    if (flags & kFlagIgnoreCase) prefix += 'i';
    if (flags & kFlagMultiline) prefix += 'm';
    if (flags & kFlagDotAll) prefix += 's';
    if (flags & kFlagVerbose) prefix += 'x';
    prefix += ')';
  }
  PY_TRY(std::string body, translate(text, flags));
  // In verbose mode a comment at the end of the text would run on over the
  // wrapper's closing parenthesis. Verbose mode may come from the flags or
  // from the text itself, so every wrapper closes with its own verbose
  // switch and a line feed: the line feed ends any comment, and under the
  // switch it is white space, whatever mode the text left in force. The
  // switch reaches no further than the wrapper.
  const char* close = "(?x)\n)";

  CodeHolder forms[4];
  PY_CHECK(compile_one(prefix + body, forms[0]));
  PY_CHECK(compile_one(prefix + "\\A(?:" + body + close, forms[1]));
  PY_CHECK(compile_one(prefix + "\\A(?:" + body + close + "\\z", forms[2]));
  PY_CHECK(compile_one(prefix + "(?:" + body + close + "\\z", forms[3]));

  auto pattern = PatternRef::make();
  uint32_t count = 0;
  pcre2_pattern_info(forms[0].code, PCRE2_INFO_CAPTURECOUNT, &count);  // group 0 not included
  pattern->group_count = count;
  pattern->group_names = group_names(forms[0].code);
  pattern->search_regex = forms[0].release();
  pattern->match_regex = forms[1].release();
  pattern->fullmatch_regex = forms[2].release();
  pattern->end_regex = forms[3].release();
  pattern->text = std::string(text);
  pattern->flags = flags;
  tr.cache.insert(KeyView{text, flags}, pattern);
  return pattern;
}

size_t cache_size() { return thread_regex().cache.size(); }

// --- positions -----------------------------------------------------------------

size_t byte_range(std::string_view text, int64_t pos) {
  if (pos <= 0) return 0;
  int64_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == pos) return i;
    ++chars;
  }
  return text.size();
}

int64_t char_index(std::string_view text, int64_t byte) {
  if (byte <= 0) return 0;
  size_t b = std::min(static_cast<size_t>(byte), text.size());
  return static_cast<int64_t>(py::utf8_length(text.substr(0, b)));
}

// --- operations ----------------------------------------------------------------

Value make_match(const Pattern& pattern, const Value& subject, const Captures& caps) {
  auto m = py::Rc<Match>::make(subject);
  m->spans = caps;
  m->spans.resize(pattern.group_count + 1, Span{-1, -1});
  m->group_names = pattern.group_names;
  return Value::from_match(std::move(m));
}

PyResult<Value> search(const Pattern& p, std::string_view name, const Value& subject, int64_t pos) {
  if (!subject.is(py::Tag::Str)) return py::type_error("a str is required");
  const std::string& text = subject.str();
  size_t b = byte_range(text, pos);
  const pcre2_code* code;
  uint32_t options = 0;
  if (b == 0) {
    code = name == "search" ? p.search_regex : name == "match" ? p.match_regex : p.fullmatch_regex;
  } else if (name == "search") {
    code = p.search_regex;
  } else {
    // A match that must start at b: the first match at or after b starts
    // there whenever one does, so the engine need not look further on.
    code = name == "match" ? p.search_regex : p.end_regex;
    options = PCRE2_ANCHORED;
  }
  MatchData data(p.group_count);
  Captures caps;
  PY_TRY(bool found, run(p, code, text, b, options, data, caps));
  if (!found) return Value::none();
  if (options & PCRE2_ANCHORED && caps[0].first != static_cast<int64_t>(b)) return Value::none();
  return make_match(p, subject, caps);
}

PyResult<std::vector<Captures>> captures_all(const Pattern& p, std::string_view text) {
  return walk(p, text, 0, true);
}

PyResult<Value> findall(const Pattern& p, std::string_view text, int64_t pos) {
  size_t b = byte_range(text, pos);
  // From the start the walk is the shared one; from a later position every
  // match counts, empty ones right after a match included.
  PY_TRY(std::vector<Captures> all, walk(p, text, b, b == 0));
  std::vector<Value> items;
  items.reserve(all.size());
  for (const Captures& caps : all) {
    if (p.group_count == 0) {
      items.push_back(group_text(text, caps[0]));
    } else if (p.group_count == 1) {
      items.push_back(group_text(text, caps[1]));
    } else {
      std::vector<Value> groups;
      groups.reserve(p.group_count);
      for (uint32_t g = 1; g <= p.group_count; ++g) groups.push_back(group_text(text, caps[g]));
      items.push_back(Value::from_tuple(std::move(groups)));
    }
  }
  return Value::from_list(std::move(items));
}

}  // namespace pyre
