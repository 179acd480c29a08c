// The JSON value, its strict RFC 8259 reader (UTF-8 checked, depth bounded,
// errors with line and column) and the compact writer.
#include "json/json.h"


#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "num/text.h"
#include "text/utf8.h"

namespace json {

// ---------------------------------------------------------------------------
// Value

Value Value::boolean(bool b) {
  Value v;
  v.type_ = Type::Bool;
  v.bool_ = b;
  return v;
}

Value Value::number_text(std::string text) {
  Value v;
  v.type_ = Type::Number;
  v.parts_ = std::move(text);
  return v;
}

Value Value::number(int64_t i) { return number_text(std::to_string(i)); }

Value Value::number(double d) {
  // Written straight into the value's own text: one value, returned in place.
  Value v;
  if (!std::isfinite(d)) return v;
  v.type_ = Type::Number;
  write_number(d, std::get<std::string>(v.parts_));
  return v;
}

char* write_number(double d, char* out) {
  if (!std::isfinite(d)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  // -0.0 would otherwise be written "-0.0"; the writers of this project never
  // show a signed zero.
  return num::write_float_repr(d == 0.0 ? 0.0 : d, out);
}

void write_number(double d, std::string& out) {
  char buf[kNumberRoom];
  out.append(buf, static_cast<size_t>(write_number(d, buf) - buf));
}

Value Value::string(std::string s) {
  Value v;
  v.type_ = Type::String;
  v.parts_ = std::move(s);
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.type_ = Type::Array;
  v.parts_ = std::move(items);
  return v;
}

Value Value::object(std::vector<Member> members) {
  Value v;
  v.type_ = Type::Object;
  v.parts_ = std::move(members);
  return v;
}

const Value* Value::find(std::string_view key) const {
  for (const Member& m : members()) {
    if (m.first == key) return &m.second;
  }
  return nullptr;
}

std::optional<double> Value::to_double() const {
  if (type_ != Type::Number) return std::nullopt;
  return number_to_double(text());
}

bool Value::is_integer_text() const {
  return type_ == Type::Number && text().find_first_of(".eE") == std::string::npos;
}

std::optional<int64_t> Value::to_i64() const {
  if (type_ != Type::Number) return std::nullopt;
  return number_to_i64(text());
}

NumberFault scan_number(std::string_view s, size_t& pos) {
  auto digit = [&s, &pos] { return pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; };
  auto at = [&s, &pos](char c) { return pos < s.size() && s[pos] == c; };
  auto digits = [&pos, &digit] {
    while (digit()) ++pos;
  };
  if (at('-')) ++pos;
  if (!digit()) return NumberFault::NoDigit;
  if (at('0')) {
    ++pos;
    if (digit()) return NumberFault::LeadingZero;
  } else {
    digits();
  }
  if (at('.')) {
    ++pos;
    if (!digit()) return NumberFault::NoFractionDigit;
    digits();
  }
  if (at('e') || at('E')) {
    ++pos;
    if (at('+') || at('-')) ++pos;
    if (!digit()) return NumberFault::NoExponentDigit;
    digits();
  }
  return NumberFault::None;
}

std::optional<double> number_to_double(std::string_view text) { return num::read_decimal(text); }

bool written_nonzero(std::string_view number_text) {
  for (const char c : number_text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

std::optional<int64_t> number_to_i64(std::string_view text) {
  if (text.empty() || text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  int64_t out = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

NumberList::~NumberList() { delete items_.load(std::memory_order_acquire); }

const std::vector<Value>& NumberList::items() const {
  if (const std::vector<Value>* built = items_.load(std::memory_order_acquire)) return *built;
  auto* made = new std::vector<Value>();
  made->reserve(size());
  for (size_t i = 0; i < size(); ++i) made->push_back(Value::number_text(std::string(text(i))));
  // Two threads may build them at once: the first kept is everyone's.
  const std::vector<Value>* expected = nullptr;
  if (items_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
  delete made;
  return *expected;
}

bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  if (number_list() != nullptr && o.number_list() != nullptr) return *number_list() == *o.number_list();
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Number:
    case Type::String: return text() == o.text();
    case Type::Array: return items() == o.items();
    case Type::Object: return members() == o.members();
  }
  return false;
}

std::string ParseError::to_string() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// ---------------------------------------------------------------------------
// Reader

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes that a string holds as they are: ASCII, but no control
// character, quote or backslash. A table: every byte of every string is
// looked up.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();
bool plain_ascii(char ch) { return kPlainAscii[static_cast<unsigned char>(ch)]; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Not in the unnamed namespace: Value makes it a friend, to be filled in
// place rather than built and moved.
class Reader {
 public:
  explicit Reader(std::string_view text, size_t max_values = SIZE_MAX, std::span<const std::string_view> kept = {},
                  size_t max_items = SIZE_MAX, bool compact_numbers = false)
      : s_(text), left_(max_values), kept_(kept), max_items_(max_items), compact_numbers_(compact_numbers) {}

  // Whether values were left unbuilt past the bound.
  bool cut() const { return skipping_; }

  std::optional<Value> run(ParseError* err) {
    std::optional<Value> v;
    skip_ws();
    if (at_end()) {
      fail("expected a JSON value, found the end of the text");
    } else {
      v = Value();
      if (!parse_value(0, *v)) {
        v.reset();
      } else {
        skip_ws();
        if (!at_end()) {
          fail("unexpected characters after the JSON value");
          v.reset();
        }
      }
    }
    if (!v && err) {
      *err = ParseError{message_, 1, 1};
      locate(err_pos_, err->line, err->column);
    }
    return v;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
  std::string message_;
  size_t err_pos_ = 0;
  // The items and members of the arrays and objects being read, innermost
  // last: each becomes a vector of its own size once it is closed, rather
  // than one grown by doubling as it is read.
  std::vector<Value> items_;
  std::vector<Member> members_;
  static constexpr size_t kFirstRoom = 16;
  // The values still to be built; past them the rest of the text is only
  // checked, with the same messages, into `scratch_` where a text must be
  // decoded to be checked.
  size_t left_;
  // The names of the outermost object's members whose texts are kept past
  // the bound.
  std::span<const std::string_view> kept_;
  // The most items a list is built with: the item past them is the bound.
  size_t max_items_;
  bool skipping_ = false;
  std::string scratch_;
  // Whether a list of numbers is held as a NumberList, and the texts and
  // ends of the one being read (only one at a time: its items are numbers,
  // so no list opens inside it while it is one).
  bool compact_numbers_ = false;
  std::string number_texts_;
  std::vector<uint32_t> number_ends_;

  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }

  void skip_ws() {
    while (!at_end() && is_ws(peek())) ++pos_;
  }

  // Every caller returns at once after a fault, so the first one is kept.
  void fail(std::string msg) { fail_at(pos_, std::move(msg)); }
  void fail_at(size_t at, std::string msg) {
    message_ = std::move(msg);
    err_pos_ = at;
  }

  // Line and column (both from 1) of a byte offset. LF, CR LF and a lone CR
  // each end a line; a column counts characters, so the continuation bytes
  // of a UTF-8 sequence do not advance it.
  void locate(size_t at, int& line, int& column) const {
    line = 1;
    column = 1;
    for (size_t i = 0; i < at && i < s_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s_[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if (c == '\r') {
        if (i + 1 < s_.size() && s_[i + 1] == '\n') continue;
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
  }

  // What stands at the current position, for a message.
  std::string found() const {
    if (at_end()) return "the end of the text";
    unsigned char c = static_cast<unsigned char>(peek());
    if (c >= 0x21 && c < 0x7F) {
      std::string out = "'";
      out += static_cast<char>(c);
      out += "'";
      return out;
    }
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "byte 0x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    return out;
  }

  // Reads one value into `out`; false after a fault. Past the bound `out`
  // stays null.
  bool parse_value(int depth, Value& out) {
    if (at_end()) {
      fail("expected a JSON value, found the end of the text");
      return false;
    }
    if (left_ == 0) skipping_ = true;
    if (!skipping_) --left_;
    switch (peek()) {
      case '{': return parse_object(depth, out);
      case '[': return parse_array(depth, out);
      // `out` is a new null value: the others are made in it.
      case '"':
        if (skipping_) return parse_string(scratch_);
        out.type_ = Type::String;
        return parse_string(std::get<std::string>(out.parts_));
      case 't': return parse_literal("true", Type::Bool, true, out);
      case 'f': return parse_literal("false", Type::Bool, false, out);
      case 'n': return parse_literal("null", Type::Null, false, out);
      default:
        if (peek() == '-' || is_digit(peek())) return parse_number(out);
        fail("expected a JSON value, found " + found());
        return false;
    }
  }

  bool parse_literal(std::string_view word, Type type, bool b, Value& out) {
    if (s_.substr(pos_, word.size()) != word) {
      fail("invalid literal, expected '" + std::string(word) + "'");
      return false;
    }
    pos_ += word.size();
    if (skipping_) return true;
    out.type_ = type;
    out.bool_ = b;
    return true;
  }

  // A number, kept as written.
  bool parse_number(Value& out) {
    std::string_view text;
    if (!read_number_text(text)) return false;
    if (skipping_) return true;
    out.type_ = Type::Number;
    std::get<std::string>(out.parts_).assign(text);
    return true;
  }

  // The text of the number at pos_, checked, and pos_ moved past it.
  bool read_number_text(std::string_view& text) {
    const size_t start = pos_;
    switch (scan_number(s_, pos_)) {
      case NumberFault::None: break;
      case NumberFault::NoDigit: fail("expected a digit after '-'"); return false;
      case NumberFault::LeadingZero: fail("leading zeros are not allowed in numbers"); return false;
      case NumberFault::NoFractionDigit: fail("expected a digit after the decimal point"); return false;
      case NumberFault::NoExponentDigit: fail("expected a digit in the exponent"); return false;
    }
    text = s_.substr(start, pos_ - start);
    return true;
  }

  // Four hex digits after "\u"; pos_ is on the first.
  bool read_hex4(uint32_t& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
      int h = at_end() ? -1 : hex_value(peek());
      if (h < 0) {
        fail("expected four hex digits after '\\u'");
        return false;
      }
      out = out * 16 + static_cast<uint32_t>(h);
      ++pos_;
    }
    return true;
  }

  // pos_ is on the opening quote.
  bool parse_string(std::string& out) {
    out.clear();
    // Most strings have no escape: those are taken in one scan and one copy.
    std::string_view contents;
    if (plain_string(s_, pos_, contents)) {
      // Made, not assigned: `out` is new, and assign's general case costs
      // more than the short texts most strings are.
      out = std::string(contents);
      return true;
    }
    size_t open = pos_;
    ++pos_;
    while (true) {
      if (at_end()) {
        fail_at(open, "unterminated string");
        return false;
      }
      unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) {
        fail("control character in a string (it must be escaped)");
        return false;
      }
      if (c == '\\') {
        if (!parse_escape(out)) return false;
        continue;
      }
      if (c < 0x80) {
        // Plain ASCII is copied in runs: texts are mostly that.
        size_t end = pos_ + 1;
        while (end < s_.size() && plain_ascii(s_[end])) ++end;
        out.append(s_.substr(pos_, end - pos_));
        pos_ = end;
        continue;
      }
      size_t n = text::utf8_sequence_length(s_, pos_);
      if (n == 0) {
        fail("invalid UTF-8");
        return false;
      }
      out.append(s_.substr(pos_, n));
      pos_ += n;
    }
  }

  // pos_ is on the backslash.
  bool parse_escape(std::string& out) {
    size_t esc = pos_;
    ++pos_;
    if (at_end()) {
      fail("unterminated string");
      return false;
    }
    char e = peek();
    ++pos_;
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default:
        fail_at(esc, "invalid escape sequence in a string");
        return false;
    }
    uint32_t cp = 0;
    if (!read_hex4(cp)) return false;
    // A lone surrogate names no character: it has no UTF-8 form, and the
    // strings of this module are always valid UTF-8, so keeping it would
    // mean inventing bytes (or a replacement character) the writer never
    // wrote. Such text is refused instead.
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      fail_at(esc, "lone low surrogate in a \\u escape");
      return false;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (s_.substr(pos_, 2) != "\\u") {
        fail_at(esc, "high surrogate in a \\u escape without a low surrogate after it");
        return false;
      }
      size_t second = pos_;
      pos_ += 2;
      uint32_t lo = 0;
      if (!read_hex4(lo)) return false;
      if (lo < 0xDC00 || lo > 0xDFFF) {
        fail_at(second, "high surrogate in a \\u escape without a low surrogate after it");
        return false;
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
    }
    text::append_utf8(out, cp);
    return true;
  }

  // The depth is checked before descending, so no input can grow the call
  // stack beyond kMaxDepth frames of this reader.
  bool enter(int depth) {
    if (depth + 1 > kMaxDepth) {
      fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
      return false;
    }
    return true;
  }

  // The entries of `stack` from `first` on, moved into a vector of their
  // own, and taken off the stack.
  template <class T>
  static std::vector<T> take_from(std::vector<T>& stack, size_t first) {
    std::vector<T> out(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(first)),
                       std::make_move_iterator(stack.end()));
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    return out;
  }

  bool parse_array(int depth, Value& out) {
    std::optional<bool> empty = open(depth, ']');
    if (!empty) return false;
    if (*empty) {
      out.type_ = Type::Array;
      return true;
    }
    if (items_.capacity() == 0) items_.reserve(kFirstRoom);
    const size_t first = items_.size();
    // Held as a list of numbers while every item built is one.
    bool numbers = compact_numbers_ && !skipping_;
    if (numbers) {
      number_texts_.clear();
      number_ends_.clear();
    }
    while (true) {
      skip_ws();
      if (!at_end() && peek() == ']') {
        fail("trailing comma before ']'");
        return false;
      }
      // An item begun before the bound is kept with what it holds.
      if ((numbers ? number_ends_.size() : items_.size() - first) >= max_items_) left_ = 0;
      const bool built = !skipping_ && left_ > 0;
      if (numbers && built) {
        if (!at_end() && (peek() == '-' || is_digit(peek()))) {
          // As parse_value counts it.
          --left_;
          std::string_view text;
          if (!read_number_text(text)) return false;
          if (number_texts_.size() + text.size() <= UINT32_MAX) {
            number_texts_.append(text);
            number_ends_.push_back(static_cast<uint32_t>(number_texts_.size()));
          } else {
            // Ends are counted in 32 bits: a list of more text is held as Values.
            numbers = number_values(items_);
            items_.push_back(Value::number_text(std::string(text)));
          }
        } else {
          numbers = number_values(items_);
        }
      }
      if (!numbers || !built) {
        Value item;
        if (!parse_value(depth + 1, item)) return false;
        if (built) items_.push_back(std::move(item));
      }
      std::optional<bool> more = after_item(']');
      if (!more) return false;
      if (!*more) {
        out.type_ = Type::Array;
        if (numbers && !number_ends_.empty()) {
          // Copied at their size: the reader's room stays for the next list.
          out.parts_ = std::make_shared<const NumberList>(number_texts_, number_ends_);
        } else {
          out.parts_ = take_from(items_, first);
        }
        return true;
      }
    }
  }

  // The numbers of the list being read put on `stack` as Values, for a list
  // that turns out to hold something else; false, as the list is then no
  // longer one of numbers.
  bool number_values(std::vector<Value>& stack) {
    for (size_t i = 0; i < number_ends_.size(); ++i) {
      const size_t from = i == 0 ? 0 : number_ends_[i - 1];
      stack.push_back(Value::number_text(number_texts_.substr(from, number_ends_[i] - from)));
    }
    number_texts_.clear();
    number_ends_.clear();
    return false;
  }

  bool parse_object(int depth, Value& out) {
    std::optional<bool> empty = open(depth, '}');
    if (!empty) return false;
    if (*empty) {
      out.type_ = Type::Object;
      return true;
    }
    if (members_.capacity() == 0) members_.reserve(kFirstRoom);
    const size_t first = members_.size();
    while (true) {
      skip_ws();
      if (at_end()) {
        fail("expected a member name, found the end of the text");
        return false;
      }
      if (peek() == '}') {
        fail("trailing comma before '}'");
        return false;
      }
      if (peek() != '"') {
        fail("expected a member name in double quotes");
        return false;
      }
      std::string key;
      if (!parse_string(key)) return false;
      skip_ws();
      if (at_end() || peek() != ':') {
        fail("expected ':' after the member name");
        return false;
      }
      ++pos_;
      skip_ws();
      // The outermost object's texts of the names asked for are kept past
      // the bound: what a caller checks first (a request's "key") stays
      // there to check, and nothing else, however many members follow.
      const bool kept = skipping_ && depth == 0 && !at_end() && peek() == '"' &&
                        std::find(kept_.begin(), kept_.end(), key) != kept_.end();
      const bool built = !skipping_ && left_ > 0;
      Value val;
      if (kept) {
        val.type_ = Type::String;
        if (!parse_string(std::get<std::string>(val.parts_))) return false;
      } else if (!parse_value(depth + 1, val)) {
        return false;
      }
      if (built || kept) members_.emplace_back(std::move(key), std::move(val));
      std::optional<bool> more = after_item('}');
      if (!more) return false;
      if (!*more) {
        out.type_ = Type::Object;
        out.parts_ = take_from(members_, first);
        return true;
      }
    }
  }

  // On the opening bracket of an array or an object: descends one level and
  // consumes it. True when the closing bracket follows at once (consumed
  // too), false when an item is due; nullopt when nested too deep.
  std::optional<bool> open(int depth, char close) {
    if (!enter(depth)) return std::nullopt;
    ++pos_;
    skip_ws();
    if (at_end() || peek() != close) return false;
    ++pos_;
    return true;
  }

  // After an item of an array or a member of an object: true when a comma
  // follows (another item is due), false at the closing bracket; both are
  // consumed. Anything else is a fault.
  std::optional<bool> after_item(char close) {
    skip_ws();
    if (!at_end() && (peek() == ',' || peek() == close)) return s_[pos_++] == ',';
    const std::string expected = std::string("expected ',' or '") + close + "'";
    fail(at_end() ? expected + ", found the end of the text" : expected);
    return std::nullopt;
  }
};

size_t plain_string_end(std::string_view s, size_t i) {
  while (true) {
    while (i < s.size() && plain_ascii(s[i])) ++i;
    if (i >= s.size()) return std::string_view::npos;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"') return i;
    // A backslash or a control character.
    if (c < 0x80) return std::string_view::npos;
    const size_t n = text::utf8_sequence_length(s, i);
    if (n == 0) return std::string_view::npos;
    i += n;
  }
}

std::optional<Value> parse(std::string_view text, ParseError* err) {
  return Reader(text).run(err);
}

std::optional<Value> parse_bounded(std::string_view text, ParseError* err, size_t max_values, bool& cut,
                                   std::span<const std::string_view> kept, size_t max_items) {
  Reader reader(text, max_values, kept, max_items, true);
  std::optional<Value> v = reader.run(err);
  cut = reader.cut();
  return v;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

// The bytes a written string carries as they are: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> kWrittenAsIs = [] {
  std::array<bool, 256> as_is{};
  for (int c = 0x20; c < 0x7F; ++c) as_is[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return as_is;
}();

// Sixteen bytes of a text as a vector, which the compiler makes of SSE2 or
// NEON registers, or of plain words on a target without either.
using Chunk = signed char __attribute__((vector_size(16)));

// Whether each of the sixteen bytes at `p` is written as it is: printable
// ASCII, neither the quote nor the backslash. Compared as signed bytes,
// every byte from 0x80 on is below the space too.
bool chunk_written_as_is(const char* p) {
  Chunk v;
  std::memcpy(&v, p, sizeof v);
  const Chunk care = (v < ' ') | (v == 0x7F) | (v == '"') | (v == '\\');
  uint64_t halves[2];
  std::memcpy(halves, &care, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Where write_escaped leaves off: the end of what it wrote and the bytes of
// the text it took.
struct Escaped {
  char* out;
  size_t taken;
};

// The byte s[i] written at `out` as a JSON string holds it: escaped, or a
// whole UTF-8 sequence copied (U+FFFD for a byte that begins none). Kept out
// of line: the writer's own loop then needs few registers, and most texts
// never come here.
[[gnu::noinline]] Escaped write_escaped(std::string_view s, size_t i, char* out) {
  static const char* kHex = "0123456789abcdef";
  auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  const unsigned char c = static_cast<unsigned char>(s[i]);
  switch (c) {
    case '"': put("\\\""); return {out, 1};
    case '\\': put("\\\\"); return {out, 1};
    case '\b': put("\\b"); return {out, 1};
    case '\f': put("\\f"); return {out, 1};
    case '\n': put("\\n"); return {out, 1};
    case '\r': put("\\r"); return {out, 1};
    case '\t': put("\\t"); return {out, 1};
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    put("\\u00");
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0xF];
    return {out, 1};
  }
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
    return {out, 1};
  }
  // A text that is not valid UTF-8 would make a document no reader accepts
  // (this one included); each stray byte becomes U+FFFD.
  const size_t n = text::utf8_sequence_length(s, i);
  if (n == 0) {
    put(text::kReplacementBytes);
    return {out, 1};
  }
  put(s.substr(i, n));
  return {out, n};
}

// The text from s[i] on written at `out`, and the closing quote; the end of
// what it wrote. A text of sixteen bytes or more goes sixteen at a time
// while they are plain, its last part as the sixteen that end it, written
// over what is there already (when those are plain, each of them was
// written as itself); the bytes of a chunk that needs care go one by one.
[[gnu::noinline]] char* write_text(std::string_view s, size_t i, char* out) {
  constexpr size_t kChunk = sizeof(Chunk);
  const size_t n = s.size();
  const char* const text = s.data();
  while (i < n) {
    if (n >= kChunk) {
      // The next chunk, or the one that ends the text.
      const size_t left = n - i;
      const size_t at = left >= kChunk ? i : n - kChunk;
      if (chunk_written_as_is(text + at)) {
        std::memcpy(out - (i - at), text + at, kChunk);
        const size_t step = std::min(left, kChunk);
        out += step;
        i += step;
        continue;
      }
    }
    const size_t stop = std::min(n, i + kChunk);
    while (i < stop) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (kWrittenAsIs[c]) {
        *out++ = static_cast<char>(c);
        ++i;
      } else {
        const Escaped e = write_escaped(s, i, out);
        out = e.out;
        i += e.taken;
      }
    }
  }
  *out++ = '"';
  return out;
}

}  // namespace

// The texts written are mostly the model's own (names, equations, units,
// symbols) with nothing to escape. A short one goes byte by byte here, in a
// loop that needs no more registers than a call leaves free, until a byte
// that needs care; a longer one by chunks.
char* write_string(std::string_view s, char* out) {
  *out++ = '"';
  const size_t n = s.size();
  if (n >= sizeof(Chunk)) return write_text(s, 0, out);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!kWrittenAsIs[c]) return write_text(s, i, out);
    *out++ = static_cast<char>(c);
  }
  *out++ = '"';
  return out;
}

void write_string(std::string_view s, std::string& out) {
  const size_t used = out.size();
  // A plain text takes its own length and the quotes; any other the room of
  // the worst case, for this once.
  const bool plain = std::all_of(s.begin(), s.end(), [](char c) { return kWrittenAsIs[static_cast<unsigned char>(c)]; });
  out.resize(used + (plain ? s.size() + 2 : string_room(s.size())));
  out.resize(static_cast<size_t>(write_string(s, out.data() + used) - out.data()));
  // The room was six bytes a byte; a long text gives back what it did not use.
  constexpr size_t kLongText = 4096;
  if (s.size() > kLongText && out.capacity() > 2 * out.size()) out.shrink_to_fit();
}

void write_to(const Value& v, std::string& out) {
  switch (v.type()) {
    case Type::Null: out += "null"; return;
    case Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case Type::Number:
      // A number built by hand with an empty text would be no JSON at all.
      out += v.text().empty() ? "null" : v.text();
      return;
    case Type::String: write_string(v.text(), out); return;
    case Type::Array: {
      out += '[';
      if (const NumberList* n = v.number_list()) {
        for (size_t i = 0; i < n->size(); ++i) {
          if (i > 0) out += ',';
          out += n->text(i);
        }
        out += ']';
        return;
      }
      bool first = true;
      for (const Value& item : v.items()) {
        if (!first) out += ',';
        first = false;
        write_to(item, out);
      }
      out += ']';
      return;
    }
    case Type::Object: {
      out += '{';
      bool first = true;
      for (const Member& m : v.members()) {
        if (!first) out += ',';
        first = false;
        write_string(m.first, out);
        out += ':';
        write_to(m.second, out);
      }
      out += '}';
      return;
    }
  }
}

std::string write(const Value& v) {
  std::string out;
  write_to(v, out);
  return out;
}

}  // namespace json
