// What the runtime does with matches once the engine has found them: split,
// sub with its replacement templates, the methods of a Match, and the reading
// of arguments for the methods of a Pattern. The engine runs themselves are
// in pyre.cpp.
#include <array>

#include "runtime/convert.h"
#include "runtime/pyre.h"
#include "runtime/text.h"

namespace pyre {

using py::PyResult;
using py::Span;
using py::Value;

namespace {

py::RuntimeError re_error(std::string_view msg) {
  std::string s = "re.error: ";
  s += msg;
  return py::other_error(std::move(s));
}

Value span_text(std::string_view text, const Span& span) {
  return Value::from_str(text.substr(static_cast<size_t>(span.first), static_cast<size_t>(span.second - span.first)));
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Bytes of the UTF-8 character whose first byte is at `at`.
size_t char_bytes(std::string_view s, size_t at) {
  size_t end = at + 1;
  while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

// --- replacement templates ---------------------------------------------------

// Appends the text of group n of one match; a group that took no part adds
// nothing.
py::Status expand_group(const Pattern& p, std::string_view text, const Captures& caps, uint64_t n,
                        std::string& out) {
  if (n > p.group_count) return re_error("invalid group reference " + std::to_string(n));
  const Span& s = caps[static_cast<size_t>(n)];
  if (s.first >= 0) out.append(text.substr(static_cast<size_t>(s.first), static_cast<size_t>(s.second - s.first)));
  return py::ok_status();
}

// A group name that reads as a number: digits after an optional "+", within
// 64 bits.
bool name_as_number(std::string_view name, uint64_t& n) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return false;
  n = 0;
  for (char c : name) {
    if (!is_ascii_digit(c)) return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - d) / 10) return false;
    n = n * 10 + d;
  }
  return true;
}

// Appends the expansion of `tmpl` for one match. The template is read afresh
// for each match, so its faults show at the first match.
py::Status expand_template(const Pattern& p, std::string_view tmpl, std::string_view text, const Captures& caps,
                           std::string& out) {
  const size_t n = tmpl.size();
  size_t i = 0;
  while (i < n) {
    size_t bs = tmpl.find('\\', i);
    if (bs == std::string_view::npos) {
      out.append(tmpl.substr(i));
      break;
    }
    out.append(tmpl.substr(i, bs - i));
    if (bs + 1 >= n) {  // a backslash at the very end stays
      out += '\\';
      break;
    }
    char d = tmpl[bs + 1];
    if (is_ascii_digit(d)) {
      uint64_t g = static_cast<uint64_t>(d - '0');
      i = bs + 2;
      if (i < n && is_ascii_digit(tmpl[i])) {
        g = g * 10 + static_cast<uint64_t>(tmpl[i] - '0');
        ++i;
      }
      PY_CHECK(expand_group(p, text, caps, g, out));
      continue;
    }
    i = bs + 2;
    switch (d) {
      case '\\': out += '\\'; continue;
      case 'a': out += '\a'; continue;
      case 'f': out += '\f'; continue;
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      case 'v': out += '\v'; continue;
      default: break;
    }
    if (d == 'g') {
      // The character after "g" stands for the "<" unseen; the name runs
      // from the next one to the first ">" after the backslash.
      size_t gt = tmpl.find('>', bs + 1);
      if (gt == std::string_view::npos) return re_error("missing >");
      size_t name_at = bs + 2 < n ? bs + 2 + char_bytes(tmpl, bs + 2) : n;
      if (gt < name_at) return re_error("missing group name");
      std::string_view name = tmpl.substr(name_at, gt - name_at);
      uint64_t g = 0;
      if (!name_as_number(name, g)) {
        bool known = false;
        for (const auto& [gname, number] : p.group_names) {
          if (gname == name) {
            g = number;
            known = true;
            break;
          }
        }
        if (!known) return re_error("unknown group name '" + std::string(name) + "'");
      }
      PY_CHECK(expand_group(p, text, caps, g, out));
      i = gt + 1;
      continue;
    }
    if (is_ascii_letter(d)) return re_error(std::string("bad escape \\") + d);
    // Any other character keeps its backslash; the rest of a longer
    // character follows as plain text.
    out += '\\';
    out += d;
  }
  return py::ok_status();
}

// --- match objects -------------------------------------------------------------

// The group number that a key selects: an Int in range or the name of a group.
PyResult<size_t> group_index(const Match& m, const Value& key) {
  size_t count = m.spans.size();
  if (key.is(py::Tag::Int)) {
    int64_t k = key.as_int();
    if (k >= 0 && static_cast<uint64_t>(k) < count) return static_cast<size_t>(k);
    return py::index_error();
  }
  if (key.is(py::Tag::Str)) {
    for (const auto& [name, number] : m.group_names)
      if (name == key.str() && number < count) return static_cast<size_t>(number);
  }
  return py::index_error();
}

Value group_or(const Match& m, size_t g, const Value& absent) {
  const Span& s = m.spans[g];
  if (s.first < 0) return absent;
  return span_text(m.subject.text(), s);
}

}  // namespace

PyResult<Value> group_value(const Match& m, const Value& key) {
  PY_TRY(size_t g, group_index(m, key));
  return group_or(m, g, Value::none());
}

PyResult<Value> match_method(const Value& receiver, std::string_view name, std::span<const Value> args) {
  const Match* mp = as_match(receiver);
  if (!mp) return py::unsupported(py::fmt1("Match.{}", name));
  const Match& m = *mp;

  if (name == "group") {
    if (args.empty()) return group_or(m, 0, Value::none());
    if (args.size() == 1) return group_value(m, args[0]);
    std::vector<Value> items;
    items.reserve(args.size());
    for (const Value& key : args) {
      PY_TRY(Value v, group_value(m, key));
      items.push_back(std::move(v));
    }
    return Value::from_tuple(std::move(items));
  }
  if (name == "groups") {
    Value absent = args.empty() ? Value::none() : args[0];
    std::vector<Value> items;
    items.reserve(m.spans.size());
    for (size_t g = 1; g < m.spans.size(); ++g) items.push_back(group_or(m, g, absent));
    return Value::from_tuple(std::move(items));
  }
  if (name == "groupdict") {
    Value absent = args.empty() ? Value::none() : args[0];
    std::vector<py::Pair> pairs;
    pairs.reserve(m.group_names.size());
    for (const auto& [gname, number] : m.group_names) {
      Value v = number < m.spans.size() ? group_or(m, number, absent) : absent;
      pairs.emplace_back(Value::from_str(gname), std::move(v));
    }
    return Value::from_pairs(std::move(pairs));
  }
  if (name == "start" || name == "end" || name == "span") {
    size_t g = 0;
    if (!args.empty()) {
      PY_TRY(size_t k, group_index(m, args[0]));
      g = k;
    }
    const Span& s = m.spans[g];
    const std::string& text = m.subject.text();
    int64_t start = s.first < 0 ? -1 : char_index(text, s.first);
    int64_t end = s.first < 0 ? -1 : char_index(text, s.second);
    if (name == "start") return Value::from_int(start);
    if (name == "end") return Value::from_int(end);
    return Value::from_tuple({Value::from_int(start), Value::from_int(end)});
  }
  return py::unsupported(py::fmt1("Match.{}", name));
}

// --- split and sub -------------------------------------------------------------

PyResult<Value> split(const Pattern& p, std::string_view text, int64_t maxsplit) {
  PY_TRY(std::vector<Captures> all, captures_all(p, text));
  std::vector<Value> pieces;
  size_t prev = 0;
  int64_t used = 0;
  for (const Captures& caps : all) {
    if (maxsplit >= 1 && used >= maxsplit) break;
    size_t start = static_cast<size_t>(caps[0].first);
    pieces.push_back(Value::from_str(text.substr(prev, start - prev)));
    for (uint32_t g = 1; g <= p.group_count; ++g)
      pieces.push_back(caps[g].first < 0 ? Value::none() : span_text(text, caps[g]));
    prev = static_cast<size_t>(caps[0].second);
    ++used;
  }
  pieces.push_back(Value::from_str(text.substr(prev)));
  return Value::from_list(std::move(pieces));
}

PyResult<Value> sub(const Pattern& p, const Value& repl_arg, const Value& subject_arg) {
  if (!subject_arg.is(py::Tag::Str)) return py::type_error("a str is required");
  // Own references: a replacement function may drop the caller's copies.
  const Value subject = subject_arg;
  const Value repl = repl_arg;
  const std::string& text = subject.str();
  PY_TRY(std::vector<Captures> all, captures_all(p, text));
  if (all.empty()) return Value::from_str(std::string_view(text));
  bool is_template = repl.is(py::Tag::Str);
  if (!is_template && !repl.is(py::Tag::Function)) return py::type_error("repl must be a str or a function");

  std::string out;
  out.reserve(text.size());
  size_t prev = 0;
  for (const Captures& caps : all) {
    size_t start = static_cast<size_t>(caps[0].first);
    out.append(text, prev, start - prev);
    if (is_template) {
      PY_CHECK(expand_template(p, repl.str(), text, caps, out));
    } else {
      std::array<Value, 1> arg{make_match(p, subject, caps)};
      PY_TRY(Value r, repl.function()(std::span<const Value>(arg)));
      PY_TRY(std::string piece, py::str_checked(r));
      out += piece;
    }
    prev = static_cast<size_t>(caps[0].second);
  }
  out.append(text, prev);
  return Value::from_str(std::move(out));
}

// --- pattern methods by name ---------------------------------------------------

PyResult<Value> pattern_method(const Value& receiver, std::string_view name, std::span<const Value> args) {
  const Pattern* pp = as_pattern(receiver);
  bool known = name == "search" || name == "match" || name == "fullmatch" || name == "findall" ||
               name == "split" || name == "sub";
  if (!pp || !known) return py::unsupported(py::fmt1("re.{}", name));
  // Keeps the pattern alive while a replacement function runs.
  const Value keep = receiver;
  const Pattern& p = *pp;

  if (name == "sub") {
    if (args.size() < 2) return py::type_error(py::fmt1("{}()", name));
    if (!args[1].is(py::Tag::Str)) return py::type_error("a str is required");
    return sub(p, args[0], args[1]);
  }
  if (args.empty()) return py::type_error(py::fmt1("{}()", name));
  if (!args[0].is(py::Tag::Str)) return py::type_error("a str is required");
  int64_t n = 0;
  if (args.size() >= 2) {
    PY_TRY(int64_t v, py::to_i64(args[1]));
    n = v;
  }
  if (name == "findall") return findall(p, args[0].str(), n);
  if (name == "split") return split(p, args[0].str(), n);
  return search(p, name, args[0], n);
}

}  // namespace pyre
