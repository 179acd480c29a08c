// The Solution builders of the procedure path, the value texts of messages
// and the solve response.
#include "solver/engine_solution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "model/model.h"
#include "num/num_text.h"
#include "runtime/py_text.h"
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

Solution finish_solved(const model::Procedure& procedure, std::vector<ValueRow> rows, double check, SiList si,
                       const TextInputs& texts, const model::Model& model) {
  const model::OutputSpec* primary = procedure.find_output(procedure.primary);
  Solution s;
  // A NaN check value compares false and so passes.
  if (check > 1e-9) {
    s.outcome = Outcome::InternalError;
    s.message = "I computed a value but it did not pass the checks, so I am not showing it.";
  } else {
    s.outcome = Outcome::Solved;
    s.value = primary_value(rows, procedure.primary);
    s.values = std::move(rows);
  }
  s.unit = std::string(primary != nullptr ? kind_unit(kind_of(model, *primary)) : kind_unit(model, ""));
  s.solved_for = procedure.primary;
  s.target = procedure.primary;
  if (primary != nullptr) s.phrase = ShownText::of_model(primary->meaning);
  s.assumptions = ShownTexts::of_model(procedure.assumptions);
  s.name = procedure.name;
  s.equation = procedure.method;

  s.inputs.reserve(si.size() + texts.size());
  for (const auto& [symbol, x] : si) {
    const model::InputSpec* spec = procedure.find_input(symbol);
    s.inputs.push_back(
        InputRow{symbol, std::string(spec != nullptr ? kind_unit(kind_of(model, *spec)) : ""), x, std::string()});
  }
  s.si = std::move(si);
  for (const auto& [symbol, text] : texts) {
    s.inputs.push_back(InputRow{symbol, std::string(), std::numeric_limits<double>::quiet_NaN(), text});
  }
  return s;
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

namespace {

// The response text, written through a pointer into a buffer on the stack
// that a usual response fits, and moved to the heap only when one does not:
// a response is some thirty small pieces, and appending each to a string
// one call at a time cost more than the pieces themselves.
class ResponseText {
 public:
  ResponseText() = default;
  ResponseText(const ResponseText&) = delete;
  ResponseText& operator=(const ResponseText&) = delete;

  // `"name":` after "{" (the first) or ",": the names are literals, plain
  // ASCII words, so each is written at a constant size.
  template <size_t N>
  void member(const char (&name)[N]) {
    char* p = room(N + 3);
    const bool first = p == begin_;
    *p++ = first ? '{' : ',';
    *p++ = '"';
    std::memcpy(p, name, N - 1);
    p += N - 1;
    *p++ = '"';
    *p++ = ':';
    at_ = p;
  }
  void raw(std::string_view text) {
    char* p = room(text.size());
    std::memcpy(p, text.data(), text.size());
    at_ = p + text.size();
  }
  void ch(char c) {
    *room(1) = c;
    ++at_;
  }
  void text(std::string_view s) { at_ = json::write_string(s, room(json::string_room(s.size()))); }
  void number(double d) { at_ = json::write_number(d, room(json::kNumberRoom)); }
  void value(const json::Value& v) {
    if (v.is_number() && !v.text().empty()) {
      raw(v.text());
    } else if (v.is_string()) {
      text(v.text());
    } else {
      std::string written;
      json::write_to(v, written);
      raw(written);
    }
  }
  // Items of a list: "[" before the first and "," before each other; the
  // list's "]" is closed by the caller.
  void item(bool first) { ch(first ? '[' : ','); }

  std::string take() {
    if (begin_ == stack_) return std::string(begin_, at_);
    heap_.resize(static_cast<size_t>(at_ - begin_));
    return std::move(heap_);
  }

 private:
  // Where `n` more bytes go.
  char* room(size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) grow(n);
    return at_;
  }
  // Out of line: the writers above are called some thirty times a response
  // and all but never grow it.
  [[gnu::noinline]] void grow(size_t n) {
    const size_t used = static_cast<size_t>(at_ - begin_);
    const size_t size = std::max(2 * static_cast<size_t>(end_ - begin_), used + n);
    if (begin_ == stack_) {
      heap_.resize(size);
      std::memcpy(heap_.data(), stack_, used);
    } else {
      heap_.resize(size);
    }
    begin_ = heap_.data();
    at_ = begin_ + used;
    end_ = begin_ + heap_.size();
  }

  // The usual response, text members at their worst.
  static constexpr size_t kStackRoom = 2048;
  char stack_[kStackRoom];
  std::string heap_;
  char* begin_ = stack_;
  char* at_ = stack_;
  char* end_ = stack_ + kStackRoom;
};

// A text member, "name":"text".
template <size_t N>
void text_member(ResponseText& out, const char (&name)[N], std::string_view text) {
  out.member(name);
  out.text(text);
}

// A list member, each item written by `item`.
template <size_t N, class List, class Item>
void list_member(ResponseText& out, const char (&name)[N], const List& list, Item item) {
  out.member(name);
  bool first = true;
  for (const auto& x : list) {
    out.item(first);
    first = false;
    item(x);
  }
  if (first) out.ch('[');
  out.ch(']');
}

}  // namespace

// Written straight into the text rather than through a json::Value tree,
// whose many small parts cost more than the rest of a request's own work.
std::string write_response(const Solution& s) {
  ResponseText out;
  text_member(out, "outcome", outcome_code(s.outcome));
  text_member(out, "message", s.message);
  out.member("value");
  if (s.value) {
    out.number(*s.value);
  } else {
    out.raw("null");
  }
  out.member("unit");
  if (s.unit) {
    out.text(*s.unit);
  } else {
    out.raw("null");
  }
  if (s.solved_for) text_member(out, "solved_for", *s.solved_for);
  if (!s.si.empty()) {
    list_member(out, "si", s.si, [&](const std::pair<std::string, double>& entry) {
      out.ch('[');
      out.text(entry.first);
      out.ch(',');
      out.number(entry.second);
      out.ch(']');
    });
  }
  if (!s.values.empty()) {
    list_member(out, "values", s.values, [&](const ValueRow& row) {
      out.ch('[');
      out.text(row.symbol);
      out.ch(',');
      out.value(row.value);
      out.ch(',');
      out.text(row.unit);
      out.ch(']');
    });
  }
  if (s.target) text_member(out, "target", *s.target);
  if (!s.phrase.empty()) text_member(out, "phrase", s.phrase);
  if (!s.assumptions.empty()) {
    list_member(out, "assumptions", s.assumptions, [&](const std::string& a) { out.text(a); });
  }
  if (!s.name.empty()) text_member(out, "name", s.name);
  if (!s.equation.empty()) text_member(out, "equation", s.equation);
  out.ch('}');
  return out.take();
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
    case json::Type::Null: out += "None"; return;
    case json::Type::Bool: out += v.as_bool() ? "True" : "False"; return;
    case json::Type::Number: {
      if (std::optional<int64_t> i = v.to_i64()) {
        out += std::to_string(*i);
        return;
      }
      std::optional<double> d = v.to_double();
      out += num::float_repr(d && std::isfinite(*d) ? *d : std::numeric_limits<double>::quiet_NaN());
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
