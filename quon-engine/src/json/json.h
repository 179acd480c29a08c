// The project's JSON value, strict reader and compact writer. Numbers keep
// their text exactly as written (so 1e999 and integers of thousands of digits
// survive a round trip), objects keep their members in order, duplicates
// included, so readers can report a duplicate field themselves.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace json {

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

class Value;
class NumberList;
using Member = std::pair<std::string, Value>;

class Value {
 public:
  Value() = default;  // null
  static Value null() { return Value(); }
  static Value boolean(bool b);
  // A number from its JSON text; the caller guarantees the grammar.
  static Value number_text(std::string text);
  static Value number(int64_t i);
  // The shortest text that reads back to the same double; a non-finite
  // double is null and negative zero is written as 0.0.
  static Value number(double d);
  static Value string(std::string s);
  static Value array(std::vector<Value> items = {});
  static Value object(std::vector<Member> members = {});

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  bool as_bool() const { return bool_; }
  // The number's text as written, or the string's contents; empty for any
  // other value, as the items of a value not a list and the members of one
  // not an object are.
  const std::string& text() const;
  const std::vector<Value>& items() const;
  const std::vector<Member>& members() const;
  // The items or members to change. A value that holds something else (a
  // text, or members where items are asked for) keeps it, and what is
  // changed through these is then not kept.
  std::vector<Value>& items() { return held<std::vector<Value>>(); }
  std::vector<Member>& members() { return held<std::vector<Member>>(); }

  // The items of a list of numbers as parse_bounded reads it (their texts,
  // not a Value each), or nullptr for any other value; items() gives the
  // same items as Values.
  const NumberList* number_list() const;

  // First member with this key, or nullptr.
  const Value* find(std::string_view key) const;
  void push(Value v) { items().push_back(std::move(v)); }
  void add(std::string key, Value v) { members().emplace_back(std::move(key), std::move(v)); }

  // A number read as a double (correctly rounded; overflow gives infinity).
  std::optional<double> to_double() const;
  // A number written as an integer that fits 64 bits.
  std::optional<int64_t> to_i64() const;
  // Whether the number's text has no fraction and no exponent.
  bool is_integer_text() const;

  bool operator==(const Value& o) const;

 private:
  // The reader (json.cpp's own) fills each value in its place.
  friend class Reader;

  // A value holds one of its text, its items and its members at a time:
  // one place for the three keeps a value at a little over half the bytes
  // of three, which a long list pays for each of its items. A list of
  // numbers read from outside holds them as a NumberList, shared by the
  // copies of the value: it never changes once read.
  using Parts = std::variant<std::string, std::vector<Value>, std::vector<Member>, std::shared_ptr<const NumberList>>;

  template <class T>
  T& held();

  [[no_unique_address]] Parts parts_;
  Type type_ = Type::Null;
  bool bool_ = false;
};

// The items of a list whose items are all numbers, as parse_bounded reads
// the lists of a text from outside: their texts one after another and where
// each ends, a few bytes an item where a Value is forty. Readers that want
// the numbers take size() and text(i); items() builds the Values, once, the
// first time any thread asks, and keeps them with the list.
class NumberList {
 public:
  NumberList(std::string texts, std::vector<uint32_t> ends) : texts_(std::move(texts)), ends_(std::move(ends)) {}
  ~NumberList();
  NumberList(const NumberList&) = delete;
  NumberList& operator=(const NumberList&) = delete;

  size_t size() const { return ends_.size(); }
  // The text of item i as written, which the reader checked is a number.
  std::string_view text(size_t i) const {
    const size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(texts_).substr(from, ends_[i] - from);
  }
  const std::vector<Value>& items() const;
  bool operator==(const NumberList& o) const { return texts_ == o.texts_ && ends_ == o.ends_; }

 private:
  std::string texts_;
  std::vector<uint32_t> ends_;
  mutable std::atomic<const std::vector<Value>*> items_{nullptr};
};

// What a value that holds none reads as: empty.
inline const std::string kNoText;
inline const std::vector<Value> kNoItems;
inline const std::vector<Member> kNoMembers;

inline const std::string& Value::text() const {
  const std::string* t = std::get_if<std::string>(&parts_);
  return t != nullptr ? *t : kNoText;
}
inline const std::vector<Value>& Value::items() const {
  if (const std::vector<Value>* t = std::get_if<std::vector<Value>>(&parts_)) return *t;
  if (const NumberList* n = number_list()) return n->items();
  return kNoItems;
}
inline const NumberList* Value::number_list() const {
  const std::shared_ptr<const NumberList>* n = std::get_if<std::shared_ptr<const NumberList>>(&parts_);
  return n != nullptr ? n->get() : nullptr;
}
inline const std::vector<Member>& Value::members() const {
  const std::vector<Member>* t = std::get_if<std::vector<Member>>(&parts_);
  return t != nullptr ? *t : kNoMembers;
}

template <class T>
T& Value::held() {
  if (T* t = std::get_if<T>(&parts_)) return *t;
  // Items to change are items of their own: a list of numbers becomes its
  // Values (the list itself, which copies may share, stays as it is).
  if constexpr (std::is_same_v<T, std::vector<Value>>) {
    if (const NumberList* n = number_list()) {
      std::vector<Value> items = n->items();
      return parts_.emplace<T>(std::move(items));
    }
  }
  // An empty text is nothing to keep: the place takes the parts asked for.
  if (const std::string* t = std::get_if<std::string>(&parts_); t != nullptr && t->empty()) return parts_.emplace<T>();
  // A value that holds something else lends a place of the thread's own,
  // emptied, so that a change there cannot reach what it holds.
  thread_local T lent;
  lent.clear();
  return lent;
}

struct ParseError {
  std::string message;  // what is wrong, without the position
  int line = 1;         // 1-based
  int column = 1;       // 1-based, in characters
  // "{message} at line {line} column {column}"
  std::string to_string() const;
};

inline constexpr int kMaxDepth = 128;

// The bytes of eight bytes of a string (a little-endian word) that a string
// does not hold as they are in ASCII: control characters, the quote, the
// backslash and everything from 0x80 up, each marked by its high bit. A mark
// can be false only above a true one, so the lowest mark is exact.
constexpr uint64_t special_string_bytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  auto zero_bytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  return (w | ((w - kOnes * 0x20) & ~w) | zero_bytes(w ^ (kOnes * '"')) | zero_bytes(w ^ (kOnes * '\\'))) & kHigh;
}

// The offset of the closing quote of the plain string that goes on at s[i]
// (a byte at a time), or npos when it is no plain string: the part of
// plain_string past the bytes known to be plain ASCII.
size_t plain_string_end(std::string_view s, size_t i);

// For readers that take texts straight from a document: when the string
// whose opening quote is at s[pos] holds no escape and no control character
// and is valid UTF-8, its contents (which are then its text) and `pos` moved
// past its closing quote; false, with `pos` unchanged, for any other.
// Inline, eight bytes at a time: the readers take each string of a request
// through it, and most are a word or two long.
inline bool plain_string(std::string_view s, size_t& pos, std::string_view& contents) {
  size_t i = pos + 1;
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t w = 0;
    while (i + sizeof w <= s.size()) {
      std::memcpy(&w, s.data() + i, sizeof w);
      if (const uint64_t special = special_string_bytes(w)) {
        i += static_cast<size_t>(std::countr_zero(special)) / 8;
        break;
      }
      i += sizeof w;
    }
  }
  if (i >= s.size() || s[i] != '"') i = plain_string_end(s, i);
  if (i == std::string_view::npos) return false;
  contents = std::string_view(s.data() + pos + 1, i - pos - 1);
  pos = i + 1;
  return true;
}

// The JSON number grammar, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?,
// on the number that starts at s[pos]: `pos` moved past it, or left on the
// byte that breaks the grammar with the fault named.
enum class NumberFault : uint8_t { None, NoDigit, LeadingZero, NoFractionDigit, NoExponentDigit };
NumberFault scan_number(std::string_view s, size_t& pos);

// A number's text, as the reader checked it, read as Value::to_i64 and
// Value::to_double read a number of that text: for readers that take a
// number's text from a document without building a Value.
std::optional<int64_t> number_to_i64(std::string_view text);
std::optional<double> number_to_double(std::string_view text);
// Whether a number's text has a digit other than 0 before its exponent:
// "1e-999" has, though it reads as zero.
bool written_nonzero(std::string_view number_text);

// Strict RFC 8259: one value, optional surrounding white space, UTF-8 checked.
// Returns the value or fills `err`.
std::optional<Value> parse(std::string_view text, ParseError* err);
// The same reading with at most `max_values` values built, for a text of any
// size from outside: past them the rest of the text is still checked to its
// end (the same faults give the same errors) but nothing more is made, and
// `cut` is set. A list of more than `max_items` items reaches the bound at
// the first item past them. A member of the outermost object whose value is
// a text and whose name is one of `kept` is kept past the bound, so that a
// request's key can still be read. Time and memory then grow with the text
// and the bound, not with what the text would build. A list whose items
// are all numbers is held as a NumberList: a long list of numbers then
// costs a few bytes an item beside its text.
std::optional<Value> parse_bounded(std::string_view text, ParseError* err, size_t max_values, bool& cut,
                                   std::span<const std::string_view> kept = {}, size_t max_items = SIZE_MAX);

// Compact text: no spaces, members in order, non-ASCII written as itself.
std::string write(const Value& v);
void write_to(const Value& v, std::string& out);
// The quoted, escaped form of a text as it appears in JSON.
void write_string(std::string_view s, std::string& out);
// A double as Value::number writes it (null when not finite), without
// building the Value.
void write_number(double d, std::string& out);

// The same two written at `out`, which has room for them, for a writer that
// sizes its text once; each gives the end of what it wrote. A text of n
// bytes takes at most string_room(n), a number at most kNumberRoom.
constexpr size_t string_room(size_t n) { return 6 * n + 2; }
inline constexpr size_t kNumberRoom = 32;
char* write_string(std::string_view s, char* out);
char* write_number(double d, char* out);

}  // namespace json
