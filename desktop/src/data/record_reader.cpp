// The reading rules of the index and catalogue records over json::Value.
// The JSON reader has already checked the syntax, so what is left are the
// record rules; they are applied in document order, so the first fault of a
// document is the one reported, as a streaming reader would report it.
#include "data/record_reader.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "text/debug_quote.h"

namespace data {

namespace {

using json::Value;

// Always returns false, so a reader can set the message and give up in one return statement.
bool fail(std::string& err, std::string message) {
  err = std::move(message);
  return false;
}

// ---------------------------------------------------------------- how a value is named in errors

// A number as the deserialiser sees it: a whole number that fits 64 bits,
// else a double ("-0" is the double -0.0); a double that overflows is out of
// range.
struct NumberClass {
  // Float is the default kind, so the branches that end in a double only have to set d.
  enum Kind { Unsigned, Signed, Float, OutOfRange } kind = Float;
  uint64_t u = 0;
  int64_t i = 0;
  double d = 0.0;
};

// Works on the number's source text, not on a converted double, so whole numbers above 2^53 keep
// all their digits.
NumberClass classify_number(const Value& v) {
  NumberClass c;
  const std::string& text = v.text();
  // A point or an exponent makes the number a double even when its value is whole: 3.0 and 3e0 are
  // Float, only 3 is Unsigned.
  if (text.find_first_of(".eE") == std::string::npos) {
    bool negative = !text.empty() && text[0] == '-';
    const char* first = text.data() + (negative ? 1 : 0);
    const char* last = text.data() + text.size();
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude);
    // Fails when the digits overflow 64 bits; the number then falls through to the double below,
    // so 18446744073709551616 is a Float, while one less is still Unsigned.
    if (ec == std::errc() && end == last) {
      if (!negative) {
        c.kind = NumberClass::Unsigned;
        c.u = magnitude;
        return c;
      }
      if (magnitude == 0) {
        c.d = -0.0;
        return c;
      }
      // The negative side reaches one further than the positive: -9223372036854775808 is Signed,
      // and the next lower number becomes a double.
      if (magnitude <= uint64_t(std::numeric_limits<int64_t>::max()) + 1) {
        c.kind = NumberClass::Signed;
        // The subtraction is done unsigned, where it wraps: 5 becomes 2^64 - 5, which converts to
        // -5. Negating an int64_t instead would overflow for the lowest value, whose magnitude
        // does not fit.
        c.i = int64_t(0 - magnitude);
        return c;
      }
    }
  }
  std::optional<double> d = v.to_double();
  if (!d || !std::isfinite(*d)) {
    c.kind = NumberClass::OutOfRange;
    return c;
  }
  c.d = *d;
  return c;
}

// A double the way the deserialiser prints it: the shortest digits that
// read back, laid out as 1.0, 12.34, 0.001234, 1e30 or 1.234e33.
std::string float_text(double d) {
  // Zero is settled first because the sign of -0.0 does not show in a comparison, only in signbit.
  if (d == 0.0) return std::signbit(d) ? "-0.0" : "0.0";
  char buf[64];
  // Without a precision to_chars writes the fewest digits that read back to the same double, and
  // 64 bytes are ample for them. Only the layout is then redone: 1234.5 arrives as 1.2345e+03.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, end);  // [-]d[.ddd]e(+|-)xx
  std::string out;
  size_t pos = 0;
  if (sci[0] == '-') {
    out += '-';
    pos = 1;
  }
  size_t e = sci.find('e');
  std::string digits;
  for (size_t k = pos; k < e; ++k)
    if (sci[k] != '.') digits += sci[k];
  // stoi takes the sign and the leading zero of the exponent, so "+03" gives 3 and "-05" gives -5.
  int exp10 = std::stoi(sci.substr(e + 1));
  int length = int(digits.size());
  // For 1234.5 the digits are 12345, exp10 is 3 and length 5, so kk is 4 (digits before the point)
  // and k is -1 (one digit after it).
  int kk = exp10 + 1;           // 10^(kk-1) <= |d| < 10^kk
  int k = kk - length;          // |d| = digits * 10^k
  // A whole number of at most 16 digits is written out with zeros: 1200 has digits 12, kk 4 and k
  // 2, giving 1200.0. At 1e16 kk is 17, so it falls to the exponent forms.
  if (0 <= k && kk <= 16) {
    out += digits;
    out.append(size_t(k), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    // The point falls inside the digits: with kk 4, 12345 is cut into 1234 and 5.
    out += digits.substr(0, size_t(kk));
    out += '.';
    out += digits.substr(size_t(kk));
  } else if (-5 < kk && kk <= 0) {
    // Small numbers get -kk zeros after the point: 0.001234 has kk -2, so two zeros and then 1234.
    // The smallest power of ten laid out this way is 0.00001 (kk -4); 0.000001 is written 1e-6.
    out += "0.";
    out.append(size_t(-kk), '0');
    out += digits;
  } else if (length == 1) {
    out += digits;
    out += 'e';
    // kk - 1 is exp10 again, printed without the plus sign or leading zero that to_chars gave it.
    out += std::to_string(kk - 1);
  } else {
    out += digits[0];
    out += '.';
    out += digits.substr(1);
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

// What was found instead of the expected value, or nullopt for a number out
// of range, which the deserialiser refuses before it looks at the type.
std::optional<std::string> unexpected(const Value& v) {
  switch (v.type()) {
    case json::Type::Null: return "null";
    case json::Type::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case json::Type::Number: {
      NumberClass c = classify_number(v);
      switch (c.kind) {
        case NumberClass::Unsigned: return "integer `" + std::to_string(c.u) + "`";
        case NumberClass::Signed: return "integer `" + std::to_string(c.i) + "`";
        case NumberClass::Float: return "floating point `" + float_text(c.d) + "`";
        case NumberClass::OutOfRange: return std::nullopt;
      }
      return std::nullopt;
    }
    case json::Type::String: return "string " + text::debug_quoted(v.text());
    case json::Type::Array: return "sequence";
    case json::Type::Object: return "map";
  }
  return "null";
}

// The range fault wins over the type fault: 1e999 where a string is expected reports "number out
// of range", while 5 there reports "invalid type: integer `5`, expected a string".
bool type_error(std::string& err, const Value& v, std::string_view expected) {
  std::optional<std::string> what = unexpected(v);
  if (!what) return fail(err, "number out of range");
  return fail(err, "invalid type: " + *what + ", expected " + std::string(expected));
}

bool length_error(std::string& err, size_t given, std::string_view expected) {
  return fail(err, "invalid length " + std::to_string(given) + ", expected " + std::string(expected));
}

// ---------------------------------------------------------------- values

bool read_text(const Value& v, std::string& out, std::string& err) {
  if (!v.is_string()) return type_error(err, v, "a string");
  out = v.text();
  return true;
}

// null reads as none, the same as a missing key.
bool read_optional_text(const Value& v, std::optional<std::string>& out, std::string& err) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  std::string s;
  if (!read_text(v, s, err)) return false;
  out = std::move(s);
  return true;
}

// Cannot fail; the unnamed error parameter is there so that the function fits ItemReader and can
// be handed to read_list.
bool read_optional_value(const Value& v, std::optional<json::Value>& out, std::string&) {
  if (v.is_null()) out.reset();
  else out = v;
  return true;
}

bool read_any_value(const Value& v, json::Value& out, std::string&) {
  out = v;
  return true;
}

// Takes whole numbers from 0 to 255. 256 and -1 have the right type but a wrong value, and 3.0 has
// the wrong type, so the two cases are worded differently.
bool read_u8(const Value& v, uint8_t& out, std::string& err) {
  if (!v.is_number()) return type_error(err, v, "u8");
  NumberClass c = classify_number(v);
  switch (c.kind) {
    case NumberClass::Unsigned:
      if (c.u > 255) return fail(err, "invalid value: integer `" + std::to_string(c.u) + "`, expected u8");
      out = uint8_t(c.u);
      return true;
    case NumberClass::Signed:
      return fail(err, "invalid value: integer `" + std::to_string(c.i) + "`, expected u8");
    case NumberClass::Float:
    case NumberClass::OutOfRange:
      // Serves both cases: type_error classifies the number again and picks the range message
      // itself when it is out of range.
      return type_error(err, v, "u8");
  }
  return false;
}

// Callers name T explicitly, as in read_list<CapTriple>, because it cannot be deduced from a plain
// function or lambda passed as a std::function.
template <class T>
using ItemReader = std::function<bool(const Value&, T&, std::string&)>;

template <class T>
bool read_list(const Value& v, std::vector<T>& out, std::string& err, const ItemReader<T>& item) {
  if (!v.is_array()) return type_error(err, v, "a sequence");
  out.clear();
  out.reserve(v.items().size());
  for (const Value& x : v.items()) {
    // A fresh, value-initialised item each time, so an optional field missing from one element
    // cannot keep the value of the element before it.
    T t{};
    if (!item(x, t, err)) return false;
    out.push_back(std::move(t));
  }
  return true;
}

// A later entry under the same key replaces the earlier one.
template <class T>
bool read_map(const Value& v, TextMap<T>& out, std::string& err, const ItemReader<T>& item) {
  if (!v.is_object()) return type_error(err, v, "a map");
  out.clear();
  for (const json::Member& m : v.members()) {
    T t{};
    if (!item(m.second, t, err)) return false;
    // The replacement is whole, not a merge, since t started empty. The earlier entry has still
    // been read by then, so a fault in it is reported although its value would not be kept.
    out.insert_or_assign(m.first, std::move(t));
  }
  return true;
}

// A fixed-length list: read item by item, so a wrong item before the end is
// reported before a missing one; more items than the tuple has are an error.
bool read_tuple(const Value& v, size_t size, std::string& err,
                const std::function<bool(size_t, const Value&)>& item) {
  std::string expected = "a tuple of size " + std::to_string(size);
  if (!v.is_array()) return type_error(err, v, expected);
  const std::vector<Value>& items = v.items();
  for (size_t k = 0; k < size; ++k) {
    // The length is tested position by position, not up front: for a tuple of three strings, ["a",
    // 1] reports the integer, and only ["a", "b"] reports invalid length 2.
    if (k >= items.size()) return length_error(err, items.size(), expected);
    // The item reader has no error parameter; the callers' lambdas write to the same err that is
    // passed to read_tuple.
    if (!item(k, items[k])) return false;
  }
  if (items.size() > size) return fail(err, "trailing characters");
  return true;
}

// ---------------------------------------------------------------- records

struct Field {
  // One field of a record: its key, whether it must be present, and a reader bound to the member
  // it fills. The readers hold references into the record being read, so a field list must not
  // outlive that record. The position in the list matters too: it is the field's index in the
  // array form.
  std::string_view key;
  bool required;
  std::function<bool(const Value&, std::string&)> read;
};

// A record from an object, or, where `array_form`, from an array of its
// field values in declared order. Optional fields missing from either form
// keep the defaults the record was made with.
bool read_record(const Value& v, std::string_view name, bool array_form, const std::vector<Field>& fields,
                 std::string& err) {
  std::string expected = "struct " + std::string(name);
  if (v.is_object()) {
    std::vector<bool> seen(fields.size(), false);
    for (const json::Member& m : v.members()) {
      size_t k = 0;
      while (k < fields.size() && fields[k].key != m.first) ++k;
      // The value under an unknown key is skipped without being looked at, so a document may carry
      // extra keys of any type.
      if (k == fields.size()) continue;  // not a key of this record
      // Stricter than read_map: a repeated record key is an error, reported before its second
      // value is read.
      if (seen[k]) return fail(err, "duplicate field `" + m.first + "`");
      seen[k] = true;
      if (!fields[k].read(m.second, err)) return false;
    }
    // Runs after all members, so a wrong value anywhere in the object is reported before a missing
    // field; of several missing ones, the first in declared order is named.
    for (size_t k = 0; k < fields.size(); ++k)
      if (!seen[k] && fields[k].required) return fail(err, "missing field `" + std::string(fields[k].key) + "`");
    return true;
  }
  if (array_form && v.is_array()) {
    const std::vector<Value>& items = v.items();
    for (size_t k = 0; k < fields.size(); ++k) {
      // A short array is accepted if only optional fields are left over: ["x"] is an Output with
      // just its symbol. ["x"] as an IndexTopic reports "invalid length 1, expected struct
      // IndexTopic with 2 elements".
      if (k >= items.size()) {
        if (fields[k].required)
          return length_error(err, items.size(), expected + " with " + std::to_string(fields.size()) + " elements");
        // Goes on instead of stopping, so that a required field declared after an optional one
        // would still be noticed.
        continue;
      }
      if (!fields[k].read(items[k], err)) return false;
    }
    if (items.size() > fields.size()) return fail(err, "trailing characters");
    return true;
  }
  // Also reached by an array where the array form is not allowed, which then reports "invalid
  // type: sequence".
  return type_error(err, v, expected);
}

bool read_triple(const Value& v, CapTriple& t, std::string& err) {
  // Maps the position in the triple to its member; the order id, name, kind is the document's
  // order and must not change alone.
  std::string* parts[3] = {&t.id, &t.name, &t.kind};
  return read_tuple(v, 3, err, [&](size_t k, const Value& x) { return read_text(x, *parts[k], err); });
}

bool read_index_topic(const Value& v, IndexTopic& t, std::string& err) {
  return read_record(v, "IndexTopic", true,
                     {
                         {"name", true, [&](const Value& x, std::string& e) { return read_text(x, t.name, e); }},
                         {"caps", true,
                          [&](const Value& x, std::string& e) {
                            return read_list<CapTriple>(x, t.caps, e, read_triple);
                          }},
                     },
                     err);
}

bool read_index_model(const Value& v, IndexModel& m, std::string& err) {
  // Makes the reader of a plain text member. It refers to the member of m itself, not to the
  // helper's parameter, so it stays valid for the whole read_record call.
  auto text = [](std::string& field) {
    return [&field](const Value& x, std::string& e) { return read_text(x, field, e); };
  };
  return read_record(v, "IndexModel", true,
                     {
                         {"id", true, text(m.id)},
                         {"display", true, text(m.display)},
                         {"field", true, text(m.field)},
                         {"summary", true, text(m.summary)},
                         {"version", true, text(m.version)},
                         {"topics", true,
                          [&](const Value& x, std::string& e) {
                            return read_list<IndexTopic>(x, m.topics, e, read_index_topic);
                          }},
                     },
                     err);
}

bool read_eq_piece(const Value& v, EqPiece& p, std::string& err) {
  // A piece is a pair such as ["x", 2]: its text, then a style from 0 to 255.
  return read_tuple(v, 2, err, [&](size_t k, const Value& x) {
    return k == 0 ? read_text(x, p.text, err) : read_u8(x, p.style, err);
  });
}

bool read_example_input(const Value& v, ExampleInput& in, std::string& err) {
  // Both halves must be strings, the value too: ["100", "W"] reads, while [100, "W"] is refused as
  // an integer where a string is expected.
  return read_tuple(v, 2, err, [&](size_t k, const Value& x) { return read_text(x, k == 0 ? in.value : in.unit, err); });
}

bool read_output(const Value& v, Output& o, std::string& err) {
  auto text = [](std::string& field) {
    return [&field](const Value& x, std::string& e) { return read_text(x, field, e); };
  };
  // With no required field, both {} and [] read as an Output that keeps its defaults.
  return read_record(v, "Output", true,
                     {
                         {"symbol", false, text(o.symbol)},
                         {"meaning", false, text(o.meaning)},
                         {"unit", false, text(o.unit)},
                     },
                     err);
}

bool read_explain(const Value& v, Explain& x, std::string& err) {
  // The names are shifted here: x is the record being filled and y the JSON value. For both fields
  // null and a missing key give the same result, none.
  return read_record(
      v, "Explain", true,
      {
          {"standard", false, [&](const Value& y, std::string& e) { return read_optional_text(y, x.standard, e); }},
          {"short", false, [&](const Value& y, std::string& e) { return read_optional_text(y, x.short_, e); }},
      },
      err);
}

// Only the name is required. The fields read with text may be left out but not be null, which is a
// type error; math and target take null as none.
bool read_cap_data(const Value& v, CapData& c, std::string& err) {
  auto text = [](std::string& field) {
    return [&field](const Value& x, std::string& e) { return read_text(x, field, e); };
  };
  return read_record(
      v, "CapData", true,
      {
          {"name", true, text(c.name)},
          {"kind", false, text(c.kind)},
          {"purpose", false, text(c.purpose)},
          {"eq", false, [&](const Value& x, std::string& e) { return read_list<EqPiece>(x, c.eq, e, read_eq_piece); }},
          {"math", false, [&](const Value& x, std::string& e) { return read_optional_value(x, c.math, e); }},
          {"conditions", false,
           [&](const Value& x, std::string& e) { return read_list<json::Value>(x, c.conditions, e, read_any_value); }},
          {"cond_math", false,
           [&](const Value& x, std::string& e) {
             // A null in the list becomes an empty optional rather than being dropped, so the
             // later entries keep their positions.
             return read_list<std::optional<json::Value>>(x, c.cond_math, e, read_optional_value);
           }},
          {"outputs", false,
           [&](const Value& x, std::string& e) { return read_list<Output>(x, c.outputs, e, read_output); }},
          {"question", false, text(c.question)},
          {"target", false, [&](const Value& x, std::string& e) { return read_optional_text(x, c.target, e); }},
          {"example", false,
           [&](const Value& x, std::string& e) {
             return read_map<ExampleInput>(x, c.example, e, read_example_input);
           }},
      },
      err);
}

bool read_model_catalogue(const Value& v, ModelCatalogue& m, std::string& err) {
  auto text = [](std::string& field) {
    return [&field](const Value& x, std::string& e) { return read_text(x, field, e); };
  };
  // The one record here without an array form: a catalogue must be an object with id, display and
  // caps.
  return read_record(
      v, "ModelCatalogue", false,
      {
          {"id", true, text(m.id)},
          {"dist", false, text(m.dist)},
          {"display", true, text(m.display)},
          {"version", false, text(m.version)},
          {"caps", true, [&](const Value& x, std::string& e) { return read_map<CapData>(x, m.caps, e, read_cap_data); }},
          {"explain", false,
           [&](const Value& x, std::string& e) { return read_map<Explain>(x, m.explain, e, read_explain); }},
      },
      err);
}

// Parses a whole document: one value, nothing but JSON white space after it.
std::optional<json::Value> parse_document(std::string_view text, std::string& err) {
  json::ParseError perr;
  std::optional<json::Value> v = json::parse(text, &perr);
  // The syntax error's own text becomes the reader's error, so callers handle syntax and record
  // faults alike.
  if (!v) err = perr.to_string();
  return v;
}

}  // namespace

ReadResult<std::vector<IndexModel>> read_models_index(std::string_view text) {
  std::string error;
  std::optional<json::Value> doc = parse_document(text, error);
  if (!doc) return error;
  std::vector<IndexModel> models;
  // On a fault the models read so far are dropped with the local vector; the caller gets either
  // the full list or the error, never a part.
  if (!read_list<IndexModel>(*doc, models, error, read_index_model)) return error;
  return models;
}

ReadResult<ModelCatalogue> read_catalogue(std::string_view text) {
  std::string error;
  std::optional<json::Value> doc = parse_document(text, error);
  if (!doc) return error;
  ModelCatalogue catalogue;
  // Returning the string makes a failed result and returning the record a good one, so a
  // half-filled catalogue does not leave this function.
  if (!read_model_catalogue(*doc, catalogue, error)) return error;
  return catalogue;
}

}  // namespace data
