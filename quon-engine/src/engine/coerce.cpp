// Reading inputs by declared type. One road per type name; the readers of
// numbers, lists and the typed-in forms of vectors, matrices and edge lists
// are shared between the roads. Messages quote values the way the rest of
// the solver does (engine::input_text), and never end with a full stop.
#include "engine/coerce.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "engine/solution.h"
#include "model/record.h"
#include "json/json.h"
#include "num/text.h"
#include "runtime/numbers.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "text/unicode.h"
#include "units/units.h"
#include "units/written.h"

namespace coerce {

using engine::EngineTag;
using engine::EngineValue;
using model::InputSpec;
using model::InputValue;

namespace {

#define QUON_EN_DASH "\xE2\x80\x93"     // U+2013
#define QUON_MINUS_SIGN "\xE2\x88\x92"  // U+2212

constexpr std::string_view kMinusSign = QUON_MINUS_SIGN;

// The two forms of one typed-in edge: "A-B 4" (names without white space or
// dashes, joined by "-" or an en dash) and "A B 4". The weight is optional
// in both and may carry the minus sign.
constexpr const char* kEdgeSeparator = R"([;,]\s*)";
constexpr const char* kEdgeDashed =
    R"(\s*([^\s\-)" QUON_EN_DASH R"(]+)\s*[-)" QUON_EN_DASH R"(]\s*([^\s\-)" QUON_EN_DASH
    R"(]+)(?:\s+([-+)" QUON_MINUS_SIGN R"(]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
constexpr const char* kEdgeSpaced =
    R"(\s*(\S+)\s+(\S+)(?:\s+([-+)" QUON_MINUS_SIGN R"(]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";

// Largest magnitude up to which every whole double is an exact integer.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// What is said of a number written finite that this program cannot hold,
// after the value: one message however the number is written (a JSON
// number, a text with or without a unit, an item of a list).
constexpr std::string_view kTooLarge = "is too large: this program represents numbers from about -1.8e308 to 1.8e308";
constexpr std::string_view kTooSmall =
    "is smaller than the smallest number this program can represent (about 1e-308)";

// The fault of a number whose text `written` reads as `x`: too large (it
// reads as an infinity), too small (not zero, yet it reads as zero), or
// none.
std::optional<std::string_view> range_fault(std::string_view written, double x) {
  if (std::isinf(x)) return kTooLarge;
  if (x == 0.0 && json::written_nonzero(written)) return kTooSmall;
  return std::nullopt;
}

// --- texts ---------------------------------------------------------------------------

std::string_view trim(std::string_view s) { return py::trim_space(s); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// trim() of a text, taken byte by byte when every byte is ASCII (each is
// then a character of its own): a unit text nearly always is.
std::string_view trim_ascii_first(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return trim(s);
  }
  size_t b = 0;
  size_t e = s.size();
  while (b < e && py::is_space(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && py::is_space(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string without_white_space(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    if (!py::is_space(py::utf8_decode(s, i))) out.append(s.substr(start, i - start));
  }
  return out;
}

std::string_view without_leading_space(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // An ASCII byte that no stray continuation byte follows is a character
    // of its own: judged without decoding.
    if (static_cast<unsigned char>(s[i]) < 0x80 &&
        (i + 1 == s.size() || !py::utf8_is_continuation(static_cast<unsigned char>(s[i + 1])))) {
      if (!py::is_space(static_cast<unsigned char>(s[i]))) break;
      ++i;
      continue;
    }
    size_t next = i;
    if (!py::is_space(py::utf8_decode(s, next))) break;
    i = next;
  }
  return s.substr(i);
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The value as its own words: a Text itself, an Int its digits, a Float its
// shortest text, a JSON value in the runtime's notation. A JSON string is
// its contents, like a Text, so that it reads the same as a choice or a
// boolean word.
std::string plain_text(const EngineValue& v) {
  switch (engine::engine_tag(v)) {
    case EngineTag::Text: return std::get<std::string>(v);
    case EngineTag::Int: return std::to_string(std::get<int64_t>(v));
    case EngineTag::Float: return num::float_repr(std::get<double>(v));
    case EngineTag::Json: {
      const json::Value& j = std::get<json::Value>(v);
      return j.is_string() ? j.text() : engine::value_text(j);
    }
  }
  return std::string();
}

// The value as messages quote it: texts in quotes.
std::string shown(const EngineValue& v) { return engine::input_text(v); }

std::string shown_list(const Values& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += shown(items[i]);
  }
  out += ']';
  return engine::echoed(out);
}

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// "{symbol}: {rest}"
CoerceError fail(std::string_view symbol, std::string_view rest) {
  std::string m(symbol);
  m += ": ";
  m += rest;
  return CoerceError::msg(std::move(m));
}

const json::Value* json_of(const EngineValue& v) { return std::get_if<json::Value>(&v); }

bool is_json_bool(const EngineValue& v) {
  const json::Value* j = json_of(v);
  return j && j->is_bool();
}

Values texts_of(std::vector<std::string> pieces) {
  Values out;
  out.reserve(pieces.size());
  for (std::string& p : pieces) out.emplace_back(std::move(p));
  return out;
}

// --- bounds ----------------------------------------------------------------------------

std::optional<CoerceError> check_length(const InputSpec& spec, uint64_t count) {
  if (spec.min_length && count < *spec.min_length) {
    return fail(spec.symbol, "needs at least " + std::to_string(*spec.min_length) + " entries, got " +
                                 std::to_string(count));
  }
  if (spec.max_length && count > *spec.max_length) {
    return fail(spec.symbol, "allows at most " + std::to_string(*spec.max_length) + " entries, got " +
                                 std::to_string(count));
  }
  return std::nullopt;
}

// A list of more entries than any capability uses, refused as one of more
// than its max_length.
std::optional<CoerceError> beyond_reading(const InputSpec& spec, uint64_t count) {
  if (count <= kMostListEntries) return std::nullopt;
  InputSpec bounded = spec;
  bounded.min_length.reset();
  bounded.max_length = std::min<uint64_t>(spec.max_length.value_or(kMostListEntries), kMostListEntries);
  return check_length(bounded, count);
}

// The entries of an edge-list text, counted as read_edge_text parts them:
// the pieces between commas and semicolons that hold more than white space.
size_t edge_text_entries(std::string_view text) {
  size_t n = 0;
  bool filled = false;
  for (const char c : text) {
    if (c == ';' || c == ',') {
      n += filled;
      filled = false;
    } else if (!py::is_space(static_cast<unsigned char>(c))) {
      filled = true;
    }
  }
  return n + filled;
}

Result<std::vector<double>> read_numbers(const Values& items, std::string_view symbol) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const EngineValue& item : items) {
    Result<double> x = read_number(item, symbol);
    if (!x.ok()) return x.error();
    out.push_back(x.value());
  }
  return out;
}

// --- integers ----------------------------------------------------------------------------

// The digits of an integer literal, with its sign, separators removed:
// "+", "-" or the minus sign, an ASCII digit, then ASCII digits, "," and "_".
// Nothing when the trimmed text is not one.
std::optional<std::string> integer_literal(std::string_view t) {
  std::string out;
  if (starts_with(t, kMinusSign)) {
    out = "-";
    t.remove_prefix(kMinusSign.size());
  } else if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    if (t[0] == '-') out = "-";
    t.remove_prefix(1);
  }
  if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      out += c;
    } else if (c != ',' && c != '_') {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<int64_t> read_i64(std::string_view digits) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return v;
}

CoerceError not_exact(const InputSpec& spec, const EngineValue& value) {
  return fail(spec.symbol, "expected a whole number written exactly, got " + shown(value));
}

Result<InputValue> coerce_integer(const InputSpec& spec, const EngineValue& value) {
  if (is_json_bool(value)) return fail(spec.symbol, "expected a whole number, got " + plain_text(value));
  std::optional<int64_t> n;
  if (const int64_t* i = std::get_if<int64_t>(&value)) {
    n = *i;
  } else if (const json::Value* j = json_of(value); j && j->is_number()) {
    n = j->to_i64();
  } else if (const std::string* s = std::get_if<std::string>(&value)) {
    // "3,4" is no 34: a comma before other than three digits is a decimal
    // comma.
    if (const std::optional<std::string> pointed = with_decimal_point(*s); pointed && !pointed->ends_with('.')) {
      return fail(spec.symbol, "use a point for decimals: " + *pointed + ", not " + shown(value));
    }
    if (std::optional<std::string> digits = integer_literal(trim(*s))) {
      n = read_i64(*digits);
      if (!n) return not_exact(spec, value);
    }
  }
  if (!n) {
    Result<double> x = read_number(value, spec.symbol);
    if (!x.ok()) return x.error();
    double d = x.value();
    if (d != std::floor(d) || std::fabs(d) > kExactLimit) return not_exact(spec, value);
    n = static_cast<int64_t>(d);
  }
  const double as_double = static_cast<double>(*n);
  if (spec.min && spec.min->value > as_double) {
    return fail(spec.symbol, "must be at least " + spec.min->text + ", got " + num::format_sig(as_double, 6));
  }
  if (spec.max && as_double > spec.max->value) {
    return fail(spec.symbol, "must be at most " + spec.max->text + ", got " + num::format_sig(as_double, 6));
  }
  return InputValue(*n);
}

// --- number inputs ----------------------------------------------------------------------

// Whether the number at the start of a quantity text has a digit other than
// 0 before its exponent: "1e-330 km/h" does, though it reads as 0.
bool written_nonzero(std::string_view text) {
  text = without_leading_space(text);
  return json::written_nonzero(text.substr(0, num::decimal_prefix(text)));
}

// "cannot read v='3,4 km/h': use a point for decimals: 3.4 km/h" for a
// value typed with a decimal comma.
std::optional<CoerceError> decimal_comma(const InputSpec& spec, const EngineValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  if (text == nullptr) return std::nullopt;
  std::optional<std::string> pointed = with_decimal_point(*text);
  // A suggestion that itself ends in a point would read as the end of the
  // message; such a text gets the general message instead.
  if (!pointed || pointed->ends_with('.')) return std::nullopt;
  return CoerceError::msg("cannot read " + spec.symbol + "=" + shown(value) + ": use a point for decimals: " + *pointed);
}

// The SI value of a number input: with a kind the model lists, a quantity in
// a unit of that kind's dimensions; otherwise a bare number.
Result<double> read_si_number(const model::Model& model, const InputSpec& spec, const EngineValue& value) {
  const model::Kind* kind = engine::kind_of(model, spec);
  // A JSON number keeps its text only when it is beyond the range
  // (engine::number_value).
  const json::Value* number = json_of(value);
  if (number != nullptr && !number->is_number()) number = nullptr;
  if (kind == nullptr) {
    std::optional<double> bare = number ? number->to_double() : read_bare_number(value);
    const std::string* text = std::get_if<std::string>(&value);
    if (bare && (number || text)) {
      const std::string written = number ? number->text() : without_white_space(*text);
      if (std::optional<std::string_view> fault = range_fault(written.substr(0, number_length(written)), *bare)) {
        return CoerceError::msg(spec.symbol + "=" + shown(value) + " " + std::string(*fault));
      }
    }
    if (!bare) {
      if (std::optional<CoerceError> e = decimal_comma(spec, value)) return *e;
      return CoerceError::msg(spec.symbol + "=" + shown(value) + " is not a number");
    }
    return *bare;
  }
  std::optional<Quantity> q = read_quantity(value, kind->unit);
  if (number) q = Quantity{number->to_double().value_or(std::numeric_limits<double>::infinity()), kind->unit};
  if (!q) return CoerceError::msg(engine::unreadable_quantity(spec.symbol, shown(value), *kind, nullptr));
  // The kind's own unit was read with the model.
  std::optional<units::Unit> other;
  const units::Unit* unit = nullptr;
  if (kind->unit_read && q->unit == kind->unit) {
    unit = &*kind->unit_read;
  } else {
    units::WrittenResult read = units::read_written(q->unit, &kind->dim);
    if (!read.ok()) {
      if (std::optional<CoerceError> e = decimal_comma(spec, value)) return *e;
      return CoerceError::msg(
          engine::unreadable_quantity(spec.symbol, shown(value), *kind, &q->unit, read.error().spellings));
    }
    unit = &other.emplace(read.value().unit);
  }
  if (!units::same_dims(unit->dim, kind->dim)) {
    return CoerceError::msg(engine::other_kind_of_unit(spec.symbol, *kind, q->unit));
  }
  double si = q->number * unit->scale;
  // A difference takes no offset: 20 degC as a temperature difference is 20 K.
  if (!kind->difference) si += unit->offset;
  const std::string* text = std::get_if<std::string>(&value);
  if (text != nullptr || number != nullptr) {
    // A number beyond the double range as written is too large, whatever
    // its unit.
    if (std::isinf(q->number)) return CoerceError::msg(spec.symbol + "=" + shown(value) + " " + std::string(kTooLarge));
    // A finite number that does not survive the way into SI is this
    // program's limit, not a fault of the value. A JSON number is in SI
    // already: only one that reads as zero is too small.
    const bool too_large = !std::isfinite(si);
    const bool too_small = text != nullptr ? std::fabs(si) < std::numeric_limits<double>::min() && written_nonzero(*text)
                                           : q->number == 0.0;
    if (too_large || too_small) {
      return CoerceError::msg(spec.symbol + "=" + shown(value) + " in SI units (" + kind->unit + ") is " +
                              (too_large ? "larger than the largest number this program can represent (about 1e308)"
                                         : "smaller than the smallest number this program can represent (about "
                                           "1e-308)") +
                              ": check the value and its unit");
    }
  }
  return si;
}

// --- the other roads -----------------------------------------------------------------------

Result<InputValue> coerce_text(const InputSpec& spec, const EngineValue& value) {
  if (const std::string* s = std::get_if<std::string>(&value)) {
    if (std::optional<CoerceError> e = check_length(spec, py::utf8_length(*s))) return *e;
    return InputValue(*s);
  }
  // A JSON string is taken as it is: the length bounds are for typed text.
  if (const json::Value* j = json_of(value); j && j->is_string()) return InputValue(j->text());
  return fail(spec.symbol, "expected text, got " + engine::echoed(plain_text(value)));
}

Result<InputValue> coerce_choice(const InputSpec& spec, const EngineValue& value) {
  const std::string given = py::to_lower(trim(plain_text(value)));
  for (const std::string& choice : spec.choices) {
    if (py::to_lower(choice) == given) return InputValue(choice);
  }
  return fail(spec.symbol, "one of " + joined(spec.choices, ", ") + "; got " + shown(value));
}

Result<InputValue> coerce_boolean(const InputSpec& spec, const EngineValue& value) {
  if (const json::Value* j = json_of(value); j && j->is_bool()) return InputValue(j->as_bool());
  const std::string word = py::to_lower(trim(plain_text(value)));
  if (word == "1" || word == "yes" || word == "true") return InputValue(true);
  if (word == "0" || word == "no" || word == "false") return InputValue(false);
  return fail(spec.symbol, "expected true or false, got " + shown(value));
}

// The entries of a list typed with a unit after its numbers: the pieces
// between commas, semicolons and a last "and", trimmed ("50 km/h, 60 km/h
// and 20 m/s"), brackets around the whole dropped.
Values unit_entries(std::string_view text) {
  std::string_view t = trim(text);
  if (t.size() > 1 && t.front() == '[' && t.back() == ']') t = trim(t.substr(1, t.size() - 2));
  Values out;
  size_t start = 0;
  auto keep = [&](size_t end) {
    std::string_view piece = trim(t.substr(start, end - start));
    if (piece.starts_with("and ")) piece = trim(piece.substr(4));
    if (!piece.empty()) out.emplace_back(std::string(piece));
  };
  for (size_t i = 0; i < t.size(); ++i) {
    const bool and_word = t.substr(i, 5) == " and " && i > start;
    if (t[i] == ',' || t[i] == ';' || and_word) {
      keep(i);
      start = and_word ? i + 4 : i + 1;
    }
  }
  keep(t.size());
  return out;
}

// The numbers of a list whose entries carry units, in the unit `own` of
// the list input's meaning: each entry converted as a single value in its
// unit would be ("22 min, 25 min, 0.5 h" in min: 22, 25, 30), and a number
// written bare taking the unit written after the numbers that follow it
// ("50, 60, 72 km/h"). Nothing when no entry carries a unit or an entry is
// no quantity at all: the list is then read as numbers, with that reading's
// message.
std::optional<Result<std::vector<double>>> read_with_units(const InputSpec& spec, const MeaningUnit& own,
                                                           const Values& entries) {
  struct Entry {
    double number;
    std::optional<units::Unit> unit;
  };
  std::vector<Entry> read;
  read.reserve(entries.size());
  bool any_unit = false;
  for (const EngineValue& e : entries) {
    std::optional<Quantity> q = read_quantity(e, "");
    if (!q) return std::nullopt;
    if (q->unit.empty()) {
      read.push_back({q->number, std::nullopt});
      continue;
    }
    units::WrittenResult u = units::read_written(q->unit, &own.unit.dim);
    if (!u.ok() || !units::same_dims(u.value().unit.dim, own.unit.dim)) {
      return Result<std::vector<double>>(
          fail(spec.symbol, shown(e) + " is not in a unit of " + own.text + "'s kind; write each entry in " +
                                own.text + " or a unit of its kind"));
    }
    read.push_back({q->number, u.value().unit});
    any_unit = true;
  }
  if (!any_unit) return std::nullopt;
  if (!read.back().unit) {
    return Result<std::vector<double>>(fail(spec.symbol, "the entries after the last unit have none: write a unit "
                                                         "after each number, or one after the last"));
  }
  std::vector<double> out(read.size());
  std::optional<units::Unit> next;
  for (size_t i = read.size(); i-- > 0;) {
    if (read[i].unit) next = read[i].unit;
    const double x = (read[i].number * next->scale + next->offset - own.unit.offset) / own.unit.scale;
    if (!std::isfinite(x)) return Result<std::vector<double>>(fail(spec.symbol, shown(entries[i]) + " " + std::string(kTooLarge)));
    out[i] = x;
  }
  return Result<std::vector<double>>(std::move(out));
}

// The numbers of a list of numbers as the request reader holds it, read
// where they lie: nothing when one of them is no finite number, which the
// general reading then refuses with its message.
std::optional<std::vector<double>> finite_numbers(const json::NumberList& list, std::string_view symbol) {
  std::vector<double> out;
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Result<double> x = read_number(engine::number_value(list.text(i)), symbol);
    if (!x.ok()) return std::nullopt;
    out.push_back(x.value());
  }
  return out;
}

Result<InputValue> coerce_vector(const InputSpec& spec, const EngineValue& value) {
  // A long list of numbers costs its doubles beside its texts, not a value
  // an item as well.
  if (const json::Value* j = json_of(value); j != nullptr && j->number_list() != nullptr) {
    if (std::optional<CoerceError> e = beyond_reading(spec, j->number_list()->size())) return *e;
    if (std::optional<std::vector<double>> numbers = finite_numbers(*j->number_list(), spec.symbol)) {
      if (std::optional<CoerceError> e = check_length(spec, numbers->size())) return *e;
      return InputValue(std::move(*numbers));
    }
  }
  Values items;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    if (std::optional<CoerceError> e = beyond_reading(spec, vector_text_entries(*s))) return *e;
    items = texts_of(split_vector_text(*s));
  } else {
    Result<Values> list = as_list(value);
    if (!list.ok()) return list.error();
    items = std::move(list.value());
    if (std::optional<CoerceError> e = beyond_reading(spec, items.size())) return *e;
  }
  Result<std::vector<double>> numbers = read_numbers(items, spec.symbol);
  if (!numbers.ok()) {
    // Entries with units, read in the unit of the input's meaning.
    const std::optional<MeaningUnit> own = meaning_unit(spec.meaning);
    const std::string* s = std::get_if<std::string>(&value);
    std::optional<Result<std::vector<double>>> with_units;
    if (own) with_units = read_with_units(spec, *own, s ? unit_entries(*s) : items);
    if (!with_units) return numbers.error();
    if (!with_units->ok()) return with_units->error();
    numbers = std::move(*with_units);
  }
  if (std::optional<CoerceError> e = check_length(spec, numbers.value().size())) return *e;
  return InputValue(std::move(numbers.value()));
}

Result<InputValue> coerce_matrix(const InputSpec& spec, const EngineValue& value) {
  // A matrix of more numbers than any capability uses; the message counts
  // them, as a list's counts its entries.
  auto too_many = [&spec](size_t count) -> std::optional<CoerceError> {
    if (count <= kMostMatrixNumbers) return std::nullopt;
    return fail(spec.symbol, "allows at most " + std::to_string(kMostMatrixNumbers) + " numbers in all, got " +
                                 std::to_string(count));
  };
  std::vector<Values> rows;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    const std::vector<std::string> texts = matrix_row_texts(*s);
    size_t count = 0;
    for (const std::string& row : texts) count += vector_text_entries(row);
    if (std::optional<CoerceError> e = too_many(count)) return *e;
    for (const std::string& row : texts) rows.push_back(texts_of(split_vector_text(row)));
  } else {
    Result<Values> list = as_list(value);
    if (!list.ok()) return list.error();
    size_t count = 0;
    for (const EngineValue& item : list.value()) {
      Result<Values> row = as_sequence(item);
      if (!row.ok()) return row.error();
      count += row.value().size();
      if (std::optional<CoerceError> e = too_many(count)) return *e;
      rows.push_back(std::move(row.value()));
    }
  }
  std::vector<std::vector<double>> matrix;
  matrix.reserve(rows.size());
  for (const Values& row : rows) {
    Result<std::vector<double>> numbers = read_numbers(row, spec.symbol);
    if (!numbers.ok()) return numbers.error();
    matrix.push_back(std::move(numbers.value()));
  }
  bool rectangular = !matrix.empty() && !matrix.front().empty();
  for (const std::vector<double>& row : matrix) rectangular = rectangular && row.size() == matrix.front().size();
  if (!rectangular) return fail(spec.symbol, "expected a rectangular matrix (rows of equal length)");
  return InputValue(std::move(matrix));
}

Result<InputValue> coerce_edges(const InputSpec& spec, const EngineValue& value) {
  std::vector<Values> items;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    if (std::optional<CoerceError> e = beyond_reading(spec, edge_text_entries(*s))) return *e;
    Result<std::vector<Values>> read = read_edge_text(*s, spec.symbol);
    if (!read.ok()) return read.error();
    items = std::move(read.value());
  } else {
    Result<Values> list = as_list(value);
    if (!list.ok()) return list.error();
    if (std::optional<CoerceError> e = beyond_reading(spec, list.value().size())) return *e;
    for (const EngineValue& item : list.value()) {
      Result<Values> entries = as_sequence(item);
      if (!entries.ok()) return entries.error();
      items.push_back(std::move(entries.value()));
    }
  }
  std::vector<model::Edge> edges;
  edges.reserve(items.size());
  size_t weighted = 0;
  for (const Values& item : items) {
    if (item.size() != 2 && item.size() != 3) {
      return fail(spec.symbol, "each edge is (u, v) or (u, v, weight); got " + shown_list(item));
    }
    model::Edge edge{plain_text(item[0]), plain_text(item[1]), std::nullopt};
    if (edge.from.empty() || edge.to.empty()) {
      return fail(spec.symbol, "an edge needs two node names; got " + shown_list(item));
    }
    if (item.size() == 3) {
      Result<double> w = read_number(item[2], spec.symbol);
      if (!w.ok()) return w.error();
      edge.weight = w.value();
      ++weighted;
    }
    edges.push_back(std::move(edge));
  }
  if (weighted != 0 && weighted != edges.size()) {
    return fail(spec.symbol, "give a weight for every edge or for none");
  }
  if (std::optional<CoerceError> e = check_length(spec, edges.size())) return *e;
  return InputValue(std::move(edges));
}

// The groups of a whole-piece match of `pattern`, the ones that took part, as
// Texts; nothing when the piece does not match.
py::PyResult<std::optional<Values>> edge_groups(const char* pattern, const py::Value& piece) {
  PY_TRY(pyre::PatternRef p, pyre::compile(pattern));
  PY_TRY(py::Value m, pyre::search(*p, "fullmatch", piece, 0));
  if (m.is_none()) return std::optional<Values>();
  PY_TRY(py::Value groups, pyre::match_method(m, "groups", std::span<const py::Value>()));
  PY_TRY(std::vector<py::Value> parts, py::collect_items(groups));
  Values out;
  for (const py::Value& g : parts) {
    if (g.is(py::Tag::Str)) out.emplace_back(g.str());
  }
  return std::optional<Values>(std::move(out));
}

}  // namespace

// --- the readers ------------------------------------------------------------------------------

size_t number_length(std::string_view text) {
  // A whole part grouped in thousands: one to three digits, then groups of
  // a comma and exactly three digits.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t first = i;
  while (i < text.size() && is_ascii_digit(text[i])) ++i;
  size_t groups = 0;
  if (i > first && i - first <= 3) {
    while (i + 3 < text.size() && text[i] == ',' && is_ascii_digit(text[i + 1]) && is_ascii_digit(text[i + 2]) &&
           is_ascii_digit(text[i + 3]) && (i + 4 == text.size() || !is_ascii_digit(text[i + 4]))) {
      i += 4;
      ++groups;
    }
  }
  if (groups == 0) return num::decimal_prefix(text);
  // The decimals and the exponent after the groups, as after any digit.
  const std::string rest = "0" + std::string(text.substr(i, 64));
  return i + num::decimal_prefix(rest) - 1;
}

std::optional<double> read_number_text(std::string_view number) {
  if (number.find(',') == std::string_view::npos) return num::read_decimal(number);
  std::string digits(number);
  std::erase(digits, ',');
  return num::read_decimal(digits);
}

std::optional<std::string> with_decimal_point(std::string_view text) {
  const std::string_view t = trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const size_t whole = i;
  while (i < t.size() && is_ascii_digit(t[i])) ++i;
  if (i == whole || i == t.size() || t[i] != ',') return std::nullopt;
  const size_t comma = i++;
  const size_t decimals = i;
  while (i < t.size() && is_ascii_digit(t[i])) ++i;
  // Three digits after the comma group thousands; a second comma makes a
  // list, not a number.
  if (i == decimals || i - decimals == 3 || (i < t.size() && (t[i] == ',' || t[i] == '.'))) return std::nullopt;
  std::string out(t);
  out[comma] = '.';
  return out;
}

std::optional<Quantity> read_quantity(const EngineValue& value, std::string_view default_unit) {
  switch (engine::engine_tag(value)) {
    case EngineTag::Int: return Quantity{static_cast<double>(std::get<int64_t>(value)), default_unit};
    case EngineTag::Float: return Quantity{std::get<double>(value), default_unit};
    case EngineTag::Json: return std::nullopt;
    case EngineTag::Text: break;
  }
  const std::string_view text = std::get<std::string>(value);
  // A text that begins with an ASCII byte other than white space has no
  // white space to skip: such a byte is a character of its own.
  const bool plain_start = !text.empty() && static_cast<unsigned char>(text[0]) < 0x80 &&
                           !py::is_space(static_cast<unsigned char>(text[0]));
  const std::string_view s = plain_start ? text : without_leading_space(text);
  const size_t len = number_length(s);
  if (len == 0) return std::nullopt;
  std::optional<double> number = read_number_text(s.substr(0, len));
  if (!number) return std::nullopt;
  std::string_view unit = trim_ascii_first(s.substr(len));
  return Quantity{*number, unit.empty() ? default_unit : unit};
}

std::optional<double> read_bare_number(const EngineValue& value) {
  switch (engine::engine_tag(value)) {
    case EngineTag::Int: return static_cast<double>(std::get<int64_t>(value));
    case EngineTag::Float: return std::get<double>(value);
    case EngineTag::Json: {
      const json::Value& j = std::get<json::Value>(value);
      if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
      return std::nullopt;
    }
    case EngineTag::Text: break;
  }
  const std::string text = without_white_space(std::get<std::string>(value));
  // The decimal reader takes no letters, so "inf" and "nan" are refused on
  // either side of a quotient as well as alone.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    // "1,500" groups thousands; "3,4" is no number.
    if (text.find(',') != std::string::npos && number_length(text) != text.size()) return std::nullopt;
    return read_number_text(text);
  }
  std::optional<double> top = num::read_decimal(std::string_view(text).substr(0, slash));
  std::optional<double> bottom = num::read_decimal(std::string_view(text).substr(slash + 1));
  if (!top || !bottom || *bottom == 0.0) return std::nullopt;
  return *top / *bottom;
}


Result<double> read_number(const EngineValue& value, std::string_view symbol) {
  switch (engine::engine_tag(value)) {
    case EngineTag::Int: return static_cast<double>(std::get<int64_t>(value));
    case EngineTag::Float: {
      double x = std::get<double>(value);
      if (!std::isfinite(x)) return fail(symbol, shown(value) + " is not a finite number");
      return x;
    }
    case EngineTag::Text:
    case EngineTag::Json: break;
  }
  const std::string* text = std::get_if<std::string>(&value);
  if (const json::Value* j = json_of(value)) {
    if (j->is_bool()) return fail(symbol, "expected a number, got " + plain_text(value));
    if (j->is_number()) {
      const double x = j->to_double().value_or(std::numeric_limits<double>::infinity());
      // A number beyond the double range reads as an infinity: it is a
      // number, and gets the message its text would get.
      if (std::optional<std::string_view> fault = range_fault(j->text(), x)) {
        return fail(symbol, shown(value) + " " + std::string(*fault));
      }
      return x;
    }
    if (!j->is_string()) return fail(symbol, shown(value) + " is not a number");
    text = &j->text();
  }
  std::string cleaned = replace_all(replace_all(*text, kMinusSign, "-"), ",", "");
  auto [ok, x] = py::parse_float(cleaned);
  if (!ok) return fail(symbol, shown(value) + " is not a number");
  // "inf" and "nan" are no numbers written finite; "1e999" is one.
  if (num::read_decimal(without_white_space(cleaned))) {
    if (std::optional<std::string_view> fault = range_fault(without_white_space(cleaned), x)) {
      return fail(symbol, shown(value) + " " + std::string(*fault));
    }
  }
  if (!std::isfinite(x)) return fail(symbol, shown(value) + " is not a finite number");
  return x;
}

Result<Values> as_list(const EngineValue& value) {
  const json::Value* j = json_of(value);
  if (j && j->is_array()) {
    Values out;
    if (const json::NumberList* numbers = j->number_list()) {
      // Each item as json_to_value makes it of its number, without the list's Values.
      out.reserve(numbers->size());
      for (size_t i = 0; i < numbers->size(); ++i) out.push_back(engine::number_value(numbers->text(i)));
      return out;
    }
    out.reserve(j->items().size());
    for (const json::Value& item : j->items()) out.push_back(engine::json_to_value(item));
    return out;
  }
  if (j && j->is_object()) {
    Values out;
    out.reserve(j->members().size());
    for (const json::Member& m : j->members()) out.emplace_back(m.first);
    return out;
  }
  return CoerceError::wrong_shape();
}

Result<Values> as_sequence(const EngineValue& value) {
  const std::string* s = std::get_if<std::string>(&value);
  if (!s) return as_list(value);
  Values out;
  for (size_t i = 0; i < s->size();) {
    size_t start = i;
    i = py::utf8_next(*s, i);
    if (i <= start) i = start + 1;
    out.emplace_back(s->substr(start, i - start));
  }
  return out;
}

namespace {

// Calls `each` on every entry of a vector text, in order.
template <class Each>
void each_vector_entry(std::string_view text, Each each) {
  std::string_view t = trim(text);
  if (py::utf8_length(t) > 1 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  std::string piece;
  for (size_t i = 0; i < t.size();) {
    size_t start = i;
    char32_t c = py::utf8_decode(t, i);
    if (i <= start) i = start + 1;
    if (c == U',' || c == U';' || py::is_space(c)) {
      if (!piece.empty()) each(std::move(piece));
      piece.clear();
    } else {
      piece.append(t.substr(start, i - start));
    }
  }
  if (!piece.empty()) each(std::move(piece));
}

}  // namespace

std::optional<MeaningUnit> meaning_unit(std::string_view meaning) {
  for (size_t at = meaning.find(" in "); at != std::string_view::npos; at = meaning.find(" in ", at + 1)) {
    const size_t from = at + 4;
    size_t to = from;
    while (to < meaning.size() && meaning[to] != ' ' && meaning[to] != ',' && meaning[to] != ')') ++to;
    const std::string_view text = meaning.substr(from, to - from);
    units::UnitResult u = units::parse_unit(text);
    if (u.ok()) return MeaningUnit{std::string(text), u.value()};
    // "veh/km": a unit as the trade writes it.
    if (const units::WrittenUnit* w = units::find_written(text); w != nullptr && w->factor == 1.0) {
      units::UnitResult r = units::parse_unit(w->reads_as);
      if (r.ok()) return MeaningUnit{std::string(text), r.value()};
    }
  }
  return std::nullopt;
}

std::vector<std::string> split_vector_text(std::string_view text) {
  std::vector<std::string> out;
  each_vector_entry(text, [&out](std::string&& piece) { out.push_back(std::move(piece)); });
  return out;
}

size_t vector_text_entries(std::string_view text) {
  size_t n = 0;
  each_vector_entry(text, [&n](std::string&&) { ++n; });
  return n;
}

std::vector<std::string> matrix_row_texts(std::string_view text) {
  std::string_view t = trim(text);
  std::vector<std::string> rows;
  auto keep = [&rows](std::string_view row) {
    if (!trim(row).empty()) rows.emplace_back(row);
  };
  if (!starts_with(t, "[[")) {
    size_t start = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
      if (i == t.size() || t[i] == ';') {
        keep(t.substr(start, i - start));
        start = i + 1;
      }
    }
    return rows;
  }
  while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
  // Rows end at "]", optional white space, an optional ",", optional white
  // space and "[".
  auto skip_space = [&t](size_t i) {
    while (i < t.size()) {
      size_t next = i;
      if (!py::is_space(py::utf8_decode(t, next))) break;
      i = next > i ? next : i + 1;
    }
    return i;
  };
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != ']') continue;
    size_t j = skip_space(i + 1);
    if (j < t.size() && t[j] == ',') j = skip_space(j + 1);
    if (j < t.size() && t[j] == '[') {
      keep(t.substr(start, i - start));
      start = j + 1;
      i = j;
    }
  }
  keep(t.substr(start));
  return rows;
}

Result<std::vector<Values>> read_edge_text(std::string_view text, std::string_view symbol) {
  auto separator = pyre::compile(kEdgeSeparator);
  if (!separator.ok()) return CoerceError::wrong_shape();
  py::PyResult<py::Value> split = pyre::split(*separator.value(), trim(text), 0);
  if (!split.ok()) return CoerceError::wrong_shape();
  py::PyResult<std::vector<py::Value>> pieces = py::collect_items(split.value());
  if (!pieces.ok()) return CoerceError::wrong_shape();
  std::vector<Values> items;
  for (const py::Value& piece : pieces.value()) {
    if (!piece.is(py::Tag::Str)) return CoerceError::wrong_shape();
    std::string_view trimmed = trim(piece.str());
    if (trimmed.empty()) continue;
    py::PyResult<std::optional<Values>> groups = edge_groups(kEdgeDashed, piece);
    if (groups.ok() && !groups.value()) groups = edge_groups(kEdgeSpaced, piece);
    if (!groups.ok()) return CoerceError::wrong_shape();
    if (!groups.value()) {
      return fail(symbol, "cannot read the edge " + py::str_repr(engine::echoed(trimmed)) + "; write 'A-B 4' or 'A B 4'");
    }
    items.push_back(std::move(*groups.value()));
  }
  return items;
}

// --- the entries ---------------------------------------------------------------------------------

Result<InputValue> read_input(const model::Model& model, const InputSpec& spec, const EngineValue& value) {
  if (!spec.type.empty() && spec.type != "number") return coerce_input(spec, value);
  Result<double> si = read_si_number(model, spec, value);
  if (!si.ok()) return si.error();
  return InputValue(si.value());
}

Result<double> read_number_input(const model::Model& model, const InputSpec& spec, const EngineValue& value) {
  return read_si_number(model, spec, value);
}

Result<InputValue> coerce_input(const InputSpec& spec, const EngineValue& value) {
  const std::string& type = spec.type;
  if (type == "text") return coerce_text(spec, value);
  if (type == "edges") return coerce_edges(spec, value);
  if (type == "vector") return coerce_vector(spec, value);
  if (type == "matrix") return coerce_matrix(spec, value);
  if (type == "choice") return coerce_choice(spec, value);
  if (type == "integer") return coerce_integer(spec, value);
  if (type == "boolean") return coerce_boolean(spec, value);
  return fail(spec.symbol, "unknown input type " + py::str_repr(type));
}

std::optional<CoerceError> list_beyond_reading(const InputSpec& spec, uint64_t count) {
  return beyond_reading(spec, count);
}

}  // namespace coerce
