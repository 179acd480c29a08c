// The Solution builders of the procedure path, the value texts of messages
// and the solve response.
#include "engine/solution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "model/record.h"
#include "num/text.h"
#include "runtime/text.h"
#include "text/utf8.h"

namespace engine {

std::string_view outcome_code(Outcome o) {
  switch (o) {
    case Outcome::Solved: return "SOLVED";
    case Outcome::NeedsInput: return "NEEDS_INPUT";
    case Outcome::InvalidInput: return "INVALID_INPUT";
    case Outcome::OutOfScope: return "OUT_OF_SCOPE";
    case Outcome::InternalError: return "INTERNAL_ERROR";
    case Outcome::Ambiguous: return "AMBIGUOUS";
    case Outcome::UnrecognizedFormat: return "UNRECOGNIZED_FORMAT";
  }
  return "INTERNAL_ERROR";
}

Solution Solution::failure(Outcome code, std::string message) {
  Solution s;
  s.outcome = code;
  s.message = std::move(message);
  return s;
}

Solution Solution::internal_error() {
  return failure(Outcome::InternalError,
                 "Internal error: this is a defect in the engine, not a property of your question. "
                 "Please report it with the question.");
}

Solution Solution::invalid(const model::Procedure& procedure, const SiList& si, std::string_view reason) {
  Solution s = failure(Outcome::InvalidInput, procedure.name + ": " + std::string(reason) + ".");
  s.si = si;
  s.solved_for = procedure.primary;
  return s;
}

void SolutionRoom::trade(Solution& s) {
  constexpr size_t kKeptRows = 64;
  auto trade_list = [](auto& mine, auto& theirs) {
    mine.swap(theirs);
    if (mine.capacity() > kKeptRows) std::remove_reference_t<decltype(mine)>().swap(mine);
  };
  trade_list(si, s.si);
  trade_list(values, s.values);
  trade_list(inputs, s.inputs);
}

namespace {

// The primary row's number when it is a finite one.
std::optional<double> primary_value(const std::vector<ValueRow>& rows, std::string_view primary) {
  for (const ValueRow& row : rows) {
    if (row.symbol != primary) continue;
    if (!row.value.is_number()) return std::nullopt;
    std::optional<double> d = row.value.to_double();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
  }
  return std::nullopt;
}

}  // namespace

void finish_solved(Solution& s, const model::Procedure& procedure, std::vector<ValueRow> rows, double check,
                   SiList si, const TextInputs& texts, const model::Model& model) {
  const model::OutputSpec* primary = procedure.find_output(procedure.primary);
  // Every member is set: `s` is replaced whole, in place.
  // A NaN check value compares false and so passes.
  if (check > 1e-9) {
    s.outcome = Outcome::InternalError;
    s.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    s.value.reset();
    s.values.clear();
  } else {
    s.outcome = Outcome::Solved;
    s.message.clear();
    s.value = primary_value(rows, procedure.primary);
    s.values = std::move(rows);
  }
  s.unit = primary != nullptr ? kind_unit(kind_of(model, *primary)) : kind_unit(model, "");
  s.solved_for = procedure.primary;
  s.target = procedure.primary;
  s.phrase = primary != nullptr ? ShownText::of_model(primary->meaning) : ShownText();
  s.assumptions = ShownTexts::of_model(procedure.assumptions);
  s.name = procedure.name;
  s.equation = procedure.method;

  s.inputs.clear();
  s.inputs.reserve(si.size() + texts.size());
  for (const auto& [symbol, x] : si) {
    InputRow& row = s.inputs.emplace_back();
    if (const model::InputSpec* spec = procedure.find_input(symbol)) {
      row.symbol = ShownText::of_model(spec->symbol);
      if (const model::Kind* kind = kind_of(model, *spec)) row.unit = ShownText::of_model(kind->unit);
    } else {
      row.symbol = symbol;
    }
    row.value = x;
  }
  s.si = std::move(si);
  for (const auto& [symbol, text] : texts) {
    InputRow& row = s.inputs.emplace_back();
    row.symbol = symbol;
    row.value = std::numeric_limits<double>::quiet_NaN();
    row.text = text;
  }
}

namespace {

const model::Kind* find_kind(const model::Model& model, std::string_view name) {
  if (name == "number") return nullptr;
  auto it = model.kinds.find(std::string(name));
  return it != model.kinds.end() ? &it->second : nullptr;
}

const model::Kind* linked_kind(const model::Model& model, const model::KindLink& link, const std::string& name) {
  if (!link.linked) return find_kind(model, name);
  return link.kind ? &*link.kind : nullptr;
}

}  // namespace

std::string_view kind_unit(const model::Model& model, std::string_view kind) {
  return kind_unit(find_kind(model, kind));
}

const model::Kind* kind_of(const model::Model& model, const model::InputSpec& spec) {
  return linked_kind(model, spec.kind_link, spec.kind);
}

const model::Kind* kind_of(const model::Model& model, const model::OutputSpec& spec) {
  return linked_kind(model, spec.kind_link, spec.kind);
}

std::string_view kind_unit(const model::Kind* kind) { return kind != nullptr ? std::string_view(kind->unit) : ""; }

std::string kind_words(std::string_view kind) {
  std::string out(kind);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

std::string_view article(std::string_view words) {
  const char c = words.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(words.front())));
  return std::strchr("aeiou", c) != nullptr ? "an" : "a";
}

namespace {

// The units of a kind a user is told to write, "km/h, m/s or mph"; its SI
// unit when the model names none.
std::string units_to_write(const model::Kind& kind) {
  if (kind.units.empty()) return kind.unit;
  std::string out;
  for (size_t i = 0; i < kind.units.size(); ++i) {
    if (i > 0) out += i + 1 == kind.units.size() ? " or " : ", ";
    out += kind.units[i];
  }
  return out;
}


}  // namespace

std::string unreadable_quantity(std::string_view name, std::string_view shown, const model::Kind& kind,
                                const std::string_view* unit, std::span<const std::string> spellings) {
  const std::string words = kind_words(kind.name);
  std::string out = "cannot read " + std::string(name) + "=" + std::string(shown) + ": ";
  if (unit == nullptr) {
    return out + "give a number and a unit of " + words + " (e.g. '" +
           (kind.example.empty() ? "3 " + kind.unit : kind.example) + "')";
  }
  if (spellings.size() >= 2) {
    // A unit that reads in more than one letter case: which one is meant
    // is the user's to say ("mm" or "Mm").
    out += "'" + echoed(*unit) + "' is ";
    for (size_t i = 0; i < spellings.size(); ++i) {
      if (i > 0) out += i + 1 == spellings.size() ? " or " : ", ";
      out += spellings[i];
    }
    return out + " by its letter case; write the one meant";
  }
  out += "'" + echoed(*unit) + "' is not a unit here; for " + std::string(article(words)) + " " + words + " write ";
  if (kind.units.empty() && !kind.example.empty()) return out + "e.g. " + kind.example;
  return out + units_to_write(kind);
}

std::string other_kind_of_unit(std::string_view name, const model::Kind& kind, std::string_view unit) {
  const std::string words = kind_words(kind.name);
  return std::string(name) + " is " + std::string(article(words)) + " " + words + ": its unit must be like " +
         units_to_write(kind) + ", not '" + echoed(unit) + "'";
}

namespace {

// The solve response is made in two passes over the same pieces: the first
// adds up the room they take at most, the second writes them at a pointer
// into that room, with no check per piece. A response is some forty small
// pieces, and a check and a possible growth for each cost more than the
// pieces themselves.

// `,"name":[item,item]` with each item written by `item`; nothing for an
// empty list.
template <class Out, size_t N, class List, class Item>
void list_member(Out& out, const char (&name)[N], const List& list, Item item) {
  if (list.empty()) return;
  out.literal(name);
  char before = '[';
  for (const auto& x : list) {
    out.ch(before);
    before = ',';
    item(x);
  }
  out.ch(']');
}

// The pieces of the response in order, to a ResponseRoom or a ResponseWriter.
template <class Out>
void response_pieces(const Solution& s, Out& out) {
  out.literal(R"({"outcome":)");
  out.text(outcome_code(s.outcome));
  out.literal(R"(,"message":)");
  out.text(s.message);
  out.literal(R"(,"value":)");
  if (s.value) {
    out.number(*s.value);
  } else {
    out.literal("null");
  }
  out.literal(R"(,"unit":)");
  if (s.unit) {
    out.text(*s.unit);
  } else {
    out.literal("null");
  }
  if (s.solved_for) {
    out.literal(R"(,"solved_for":)");
    out.text(*s.solved_for);
  }
  list_member(out, R"(,"si":)", s.si, [&out](const std::pair<std::string, double>& entry) {
    out.ch('[');
    out.text(entry.first);
    out.ch(',');
    out.number(entry.second);
    out.ch(']');
  });
  list_member(out, R"(,"values":)", s.values, [&out](const ValueRow& row) {
    out.ch('[');
    out.text(row.symbol);
    out.ch(',');
    out.value(row.value);
    out.ch(',');
    out.text(row.unit);
    out.ch(']');
  });
  if (s.target) {
    out.literal(R"(,"target":)");
    out.text(*s.target);
  }
  if (!s.phrase.empty()) {
    out.literal(R"(,"phrase":)");
    out.text(s.phrase);
  }
  list_member(out, R"(,"assumptions":)", s.assumptions, [&out](const std::string& a) { out.text(a); });
  if (!s.name.empty()) {
    out.literal(R"(,"name":)");
    out.text(s.name);
  }
  if (!s.equation.empty()) {
    out.literal(R"(,"equation":)");
    out.text(s.equation);
  }
  out.ch('}');
}

// A value row's value as the response shows it: a number as its text, a
// text quoted; anything else (a list, a flag) as its JSON, made apart.
bool written_apart(const json::Value& v) { return !(v.is_number() && !v.text().empty()) && !v.is_string(); }

// The most bytes the pieces take.
struct ResponseRoom {
  size_t bytes = 0;

  template <size_t N>
  void literal(const char (&)[N]) {
    bytes += N - 1;
  }
  void ch(char) { ++bytes; }
  void text(std::string_view s) { bytes += json::string_room(s.size()); }
  void number(double) { bytes += json::kNumberRoom; }
  void value(const json::Value& v) {
    if (written_apart(v)) {
      bytes += json::write(v).size();
    } else if (v.is_string()) {
      text(v.text());
    } else {
      bytes += v.text().size();
    }
  }
};

// Writes the pieces at `at`, which has the room they take.
struct ResponseWriter {
  char* at;

  // The names are literals: each is copied at its constant size.
  template <size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    at += N - 1;
  }
  void ch(char c) { *at++ = c; }
  void text(std::string_view s) { at = json::write_string(s, at); }
  void number(double d) { at = json::write_number(d, at); }
  void value(const json::Value& v) {
    if (written_apart(v)) {
      put(json::write(v));
    } else if (v.is_string()) {
      text(v.text());
    } else {
      put(v.text());
    }
  }
  void put(std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    at += s.size();
  }
};

// The room of a response: on the stack for a usual one, else on the heap.
class ResponseBuffer {
 public:
  explicit ResponseBuffer(size_t bytes) {
    if (bytes > sizeof stack_) {
      heap_.resize(bytes);
      data_ = heap_.data();
    }
  }
  ResponseBuffer(const ResponseBuffer&) = delete;
  ResponseBuffer& operator=(const ResponseBuffer&) = delete;

  char* data() { return data_; }
  // The text written from data() to `end`.
  std::string text(const char* end) {
    const auto size = static_cast<size_t>(end - data_);
    if (data_ == stack_) return std::string(stack_, size);
    heap_.resize(size);
    return std::move(heap_);
  }

 private:
  char stack_[2048];
  std::string heap_;
  char* data_ = stack_;
};

}  // namespace

// Written straight into the text rather than through a json::Value tree,
// whose many small parts cost more than the rest of a request's own work.
std::string write_response(const Solution& s) {
  ResponseRoom room;
  response_pieces(s, room);
  ResponseBuffer buffer(room.bytes);
  ResponseWriter writer{buffer.data()};
  response_pieces(s, writer);
  return buffer.text(writer.at);
}

std::string echoed(std::string_view text) {
  constexpr size_t kMaxCharacters = 80;
  size_t end = 0;
  for (size_t n = 0; n < kMaxCharacters && end < text.size(); ++n) {
    // A byte that begins no sequence counts as one character.
    end += std::max<size_t>(text::utf8_sequence_length(text, end), 1);
  }
  if (end >= text.size()) return std::string(text);
  std::string out(text.substr(0, end));
  out += "...";
  return out;
}

std::string input_text(const EngineValue& value) {
  switch (engine_tag(value)) {
    case EngineTag::Json: return echoed(value_text(std::get<json::Value>(value)));
    case EngineTag::Text: return py::str_repr(echoed(std::get<std::string>(value)));
    case EngineTag::Int: return std::to_string(std::get<int64_t>(value));
    case EngineTag::Float: return num::float_repr(std::get<double>(value));
  }
  return std::string();
}

namespace {

void append_value_text(const json::Value& v, std::string& out) {
  switch (v.type()) {
    // In the request's own terms: JSON's words, not the runtime's.
    case json::Type::Null: out += "null"; return;
    case json::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case json::Type::Number: {
      if (std::optional<int64_t> i = v.to_i64()) {
        out += std::to_string(*i);
        return;
      }
      // A number that no double holds (1e999, 1e-999) as it was written.
      std::optional<double> d = v.to_double();
      if (d && std::isfinite(*d) && (*d != 0.0 || !json::written_nonzero(v.text()))) {
        out += num::float_repr(*d);
      } else {
        out += v.text();
      }
      return;
    }
    case json::Type::String: out += py::str_repr(v.text()); return;
    case json::Type::Array: {
      out += '[';
      bool first = true;
      for (const json::Value& item : v.items()) {
        if (!first) out += ", ";
        first = false;
        append_value_text(item, out);
      }
      out += ']';
      return;
    }
    case json::Type::Object: {
      out += '{';
      bool first = true;
      for (const json::Member& m : v.members()) {
        if (!first) out += ", ";
        first = false;
        out += py::str_repr(m.first);
        out += ": ";
        append_value_text(m.second, out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string value_text(const json::Value& value) {
  std::string out;
  append_value_text(value, out);
  return out;
}

}  // namespace engine
