// The request entry: reading a solve request (straight from its text when it
// is written plainly, else through a JSON tree), running solve with the work
// it takes measured, and keeping the thread's last solution.
#include "engine/compute.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/budget.h"
#include "engine/coerce.h"
#include "engine/last_solution.h"
#include "engine/solution.h"
#include "engine/solve.h"
#include "json/json.h"
#include "model/record.h"

namespace engine {

namespace {

// The inputs of a request's tree: copied from a const tree, taken out of
// one that is not (its lists and objects moved, the rest of the tree left
// as it is).
template <class Tree>
NamedInputs inputs_of(Tree& request) {
  NamedInputs named;
  if (!request.is_object()) return named;
  // The first member of the name, as find gives it.
  Tree* inputs = nullptr;
  for (auto& m : request.members()) {
    if (m.first == "inputs") {
      inputs = &m.second;
      break;
    }
  }
  if (inputs == nullptr) return named;
  auto convert = [](Tree& v) {
    if constexpr (std::is_const_v<Tree>) {
      return json_to_value(v);
    } else {
      return json_to_value(std::move(v));
    }
  };
  if (inputs->is_object()) {
    named.reserve(inputs->members().size());
    for (auto& m : inputs->members()) named.emplace_back(m.first, convert(m.second));
  } else if (inputs->is_array()) {
    named.reserve(inputs->items().size());
    json::Value null;
    for (auto& item : inputs->items()) {
      const size_t n = item.is_array() ? item.items().size() : 0;
      std::string name = n >= 1 && item.items()[0].is_string() ? item.items()[0].text() : std::string();
      named.emplace_back(std::move(name), n >= 2 ? convert(item.items()[1]) : json_to_value(null));
    }
  }
  return named;
}

template <class Tree>
RequestParts parts_of(Tree& request) {
  RequestParts parts;
  parts.inputs = inputs_of(request);
  const json::Value* key = request.is_object() ? request.find("key") : nullptr;
  const json::Value* target = request.is_object() ? request.find("target") : nullptr;
  if (key != nullptr) parts.key_type = key->type();
  if (key != nullptr && key->is_string()) parts.key = key->text();
  if (target != nullptr && target->is_string()) parts.target = target->text();
  return parts;
}

}  // namespace

NamedInputs request_inputs(const json::Value& request) { return inputs_of(request); }
NamedInputs take_request_inputs(json::Value& request) { return inputs_of(request); }

std::optional<std::string> repeated_member(const json::Value& request) {
  if (!request.is_object()) return std::nullopt;
  const std::vector<json::Member>& members = request.members();
  auto repeated = [](std::string_view name) {
    return "the request gives the member '" + echoed(name) + "' more than once: give each member once.";
  };
  // A request has a handful of members: comparing each with those before it
  // costs less than building a set.
  constexpr size_t kFewMembers = 16;
  if (members.size() <= kFewMembers) {
    for (size_t i = 1; i < members.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (members[j].first == members[i].first) return repeated(members[i].first);
      }
    }
    return std::nullopt;
  }
  std::unordered_set<std::string_view> seen;
  for (const json::Member& m : members) {
    if (!seen.insert(m.first).second) return repeated(m.first);
  }
  return std::nullopt;
}

RequestParts request_parts(const json::Value& request) { return parts_of(request); }
RequestParts take_request_parts(json::Value& request) { return parts_of(request); }

bool same_parts(const RequestParts& a, const RequestParts& b) {
  auto same_value = [](const EngineValue& x, const EngineValue& y) {
    const double* dx = std::get_if<double>(&x);
    const double* dy = std::get_if<double>(&y);
    if (dx != nullptr && dy != nullptr) return std::bit_cast<uint64_t>(*dx) == std::bit_cast<uint64_t>(*dy);
    return x == y;
  };
  if (a.key != b.key || a.key_type != b.key_type || a.target != b.target || a.inputs.size() != b.inputs.size()) {
    return false;
  }
  for (size_t i = 0; i < a.inputs.size(); ++i) {
    if (a.inputs[i].first != b.inputs[i].first || !same_value(a.inputs[i].second, b.inputs[i].second)) return false;
  }
  return true;
}

namespace {

// The plain reading of a request. Every request the application sends is
// written this way, and building a JSON tree only to copy its texts out cost
// more than the solve around the procedure; so this reader takes the texts
// as views of the request and the numbers from their text. It accepts only
// what the general reader accepts and reads it the same way: on anything it
// does not take it gives up, and the general reader reads the request (with
// its messages for what is wrong).
class PlainRequestReader {
 public:
  explicit PlainRequestReader(std::string_view text) : s_(text) {}

  std::optional<RequestParts> run(NamedInputs&& room) {
    RequestParts parts;
    room.clear();
    parts.inputs = std::move(room);
    skip_ws();
    if (!eat('{')) return std::nullopt;
    // The request's member names so far, to give up on a repeated one (the
    // general path refuses it by name); a request has a handful.
    std::array<std::string_view, kMostMembers> names;
    size_t count = 0;
    skip_ws();
    if (!eat('}')) {
      do {
        skip_ws();
        std::string_view name;
        if (!text(name) || count == names.size()) return std::nullopt;
        for (size_t i = 0; i < count; ++i) {
          if (names[i] == name) return std::nullopt;
        }
        names[count++] = name;
        if (!colon()) return std::nullopt;
        if (name == "inputs" && peek() == '{') {
          if (!inputs(parts.inputs)) return std::nullopt;
        } else {
          Plain v;
          if (!plain(v)) return std::nullopt;
          if (name == "key") parts.key_type = v.type;
          if (v.type == json::Type::String && name == "key") parts.key = v.text;
          if (v.type == json::Type::String && name == "target") parts.target = v.text;
        }
        skip_ws();
      } while (eat(','));
      if (!eat('}')) return std::nullopt;
    }
    skip_ws();
    if (pos_ != s_.size()) return std::nullopt;
    return parts;
  }

 private:
  static constexpr size_t kMostMembers = 8;
  // Room for a request's inputs at once: a capability takes a handful, and
  // only a request of unusually many grows the room.
  static constexpr size_t kFirstInputs = 16;
  static constexpr size_t kMostPlainInputs = 1024;

  // A value without parts: its type and, for a text or a number, its text
  // as written (a text has no escapes, so that is its contents).
  struct Plain {
    json::Type type = json::Type::Null;
    std::string_view text;
  };

  std::string_view s_;
  size_t pos_ = 0;

  // The end of the text reads as a NUL, which nothing here accepts.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Requests are mostly written without white space: one test passes the
  // rest.
  void skip_ws() {
    while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= ' ' && is_ws(s_[pos_])) ++pos_;
  }
  static bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  bool colon() {
    skip_ws();
    if (!eat(':')) return false;
    skip_ws();
    return true;
  }

  bool text(std::string_view& out) { return peek() == '"' && json::plain_string(s_, pos_, out); }

  bool number(std::string_view& out) {
    const size_t start = pos_;
    if (json::scan_number(s_, pos_) != json::NumberFault::None) return false;
    out = s_.substr(start, pos_ - start);
    return true;
  }

  bool word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  bool plain(Plain& out) {
    switch (peek()) {
      case '"': out.type = json::Type::String; return text(out.text);
      case 't': out.type = json::Type::Bool; out.text = "true"; return word("true");
      case 'f': out.type = json::Type::Bool; out.text = "false"; return word("false");
      case 'n': out.type = json::Type::Null; return word("null");
      default: out.type = json::Type::Number; return number(out.text);
    }
  }

  // The input as json_to_value gives it, made in its place.
  static void add_input(NamedInputs& out, std::string_view name, const Plain& v) {
    switch (v.type) {
      case json::Type::String:
        out.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                         std::forward_as_tuple(std::in_place_type<std::string>, v.text));
        return;
      case json::Type::Number: out.emplace_back(std::string(name), number_value(v.text)); return;
      case json::Type::Bool: out.emplace_back(std::string(name), json::Value::boolean(v.text == "true")); return;
      case json::Type::Null:
      case json::Type::Array:
      case json::Type::Object: break;
    }
    out.emplace_back(std::string(name), json::Value());
  }

  // The inputs object, on its opening brace: each member in order, names
  // repeating as they will.
  bool inputs(NamedInputs& out) {
    ++pos_;
    skip_ws();
    if (eat('}')) return true;
    out.reserve(kFirstInputs);
    do {
      skip_ws();
      std::string_view name;
      Plain v;
      // A request of very many inputs goes to the general reader, which
      // reads only as many as it bounds.
      if (out.size() == kMostPlainInputs || !text(name) || !colon() || !plain(v)) return false;
      add_input(out, name, v);
      skip_ws();
    } while (eat(','));
    return eat('}');
  }
};

std::string unrecognized(std::string message) {
  json::Value response = json::Value::object();
  response.add("outcome", json::Value::string("UNRECOGNIZED_FORMAT"));
  response.add("message", json::Value::string(std::move(message)));
  return json::write(response);
}

// A JSON text that is not an object would be read as a request for the
// empty key, and answered with the unknown capability '': say what it is.
std::string not_an_object(const json::Value& request) {
  const char* found = "a number";
  switch (request.type()) {
    case json::Type::Null: found = "null"; break;
    case json::Type::Bool: found = "true or false"; break;
    case json::Type::String: found = "a text"; break;
    case json::Type::Array: found = "a list"; break;
    case json::Type::Number:
    case json::Type::Object: break;
  }
  return std::string("not a JSON request: a request is a JSON object with \"key\", \"inputs\" and \"target\", "
                     "not ") + found;
}

// A request that names no capability in its "key", in its own terms: the
// member is missing, or is not a text; nothing for a text.
std::optional<std::string> key_fault(const RequestParts& parts, const model::Model& model) {
  if (parts.key_type == json::Type::String) return std::nullopt;
  std::string example;
  if (!model.procedures.empty()) example = ", such as \"" + model.procedures.front().key + "\"";
  if (!parts.key_type) {
    return "the request has no \"key\": give the key of the capability to compute" + example + ".";
  }
  const char* found = "a number";
  switch (*parts.key_type) {
    case json::Type::Null: found = "null"; break;
    case json::Type::Bool: found = "true or false"; break;
    case json::Type::Array: found = "a list"; break;
    case json::Type::Object: found = "an object"; break;
    case json::Type::Number:
    case json::Type::String: break;
  }
  return std::string("the request's \"key\" is ") + found + ", not a text: give the key of the capability to compute as a text" +
         example + ".";
}

// Whether a key names one of the model's capabilities.
bool names_capability(const model::Model& model, std::string_view key) {
  return model.find_procedure(key) != nullptr ||
         std::any_of(model.relations.begin(), model.relations.end(),
                     [&](const model::Relation& r) { return r.key == key; });
}

// The lists a request's "inputs" object gives, each by its name with the
// number of its entries, counted over a text that the outline has checked
// (so that only its brackets, commas and strings need looking at) without
// building any value. A name written with an escape is left as written.
struct CountedList {
  std::string_view name;
  uint64_t entries = 0;
};

class ListCounter {
 public:
  explicit ListCounter(std::string_view text) : s_(text) {}

  std::vector<CountedList> run() {
    std::vector<CountedList> lists;
    ws();
    if (peek() != '{') return lists;
    ++pos_;
    ws();
    while (peek() == '"') {
      const std::string_view name = string();
      ws();
      ++pos_;  // the colon
      ws();
      if (name == "inputs" && peek() == '{') {
        ++pos_;
        ws();
        if (peek() == '}') ++pos_;
        while (peek() == '"') {
          const std::string_view input = string();
          ws();
          ++pos_;
          ws();
          if (peek() == '[') {
            lists.push_back({input, entries()});
          } else {
            skip();
          }
          after();
        }
      } else {
        skip();
      }
      after();
    }
    return lists;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;

  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void ws() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Past a comma after a member, onto the next member's name; or past the
  // closing brace.
  void after() {
    ws();
    if (peek() == ',' || peek() == '}') ++pos_;
    ws();
  }
  // The string at the quote, as written between its quotes.
  std::string_view string() {
    const size_t open = pos_++;
    while (pos_ < s_.size() && s_[pos_] != '"') pos_ += s_[pos_] == '\\' ? 2 : 1;
    ++pos_;
    return s_.substr(open + 1, pos_ - open - 2);
  }
  // Past one value of any kind.
  void skip() {
    if (peek() == '"') {
      string();
      return;
    }
    if (peek() != '[' && peek() != '{') {
      while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']') ++pos_;
      return;
    }
    entries();
  }
  // Past the list or object at its opening bracket: its entries, the commas
  // at its own depth and one more (none when it is empty).
  uint64_t entries() {
    size_t depth = 0;
    uint64_t commas = 0;
    bool any = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '"') {
        string();
        any = true;
        continue;
      }
      ++pos_;
      if (c == '[' || c == '{') {
        if (depth > 0) any = true;
        ++depth;
      } else if (c == ']' || c == '}') {
        if (--depth == 0) break;
      } else if (c == ',' && depth == 1) {
        ++commas;
      } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        any = true;
      }
    }
    return any ? commas + 1 : 0;
  }
};

// The answer to a request that holds more values, or a list of more
// entries, than are read for its key: its key is checked first, as the
// cheapest fault to find and the one to mend first; then a list input of
// more entries than any capability uses, counted in the text, is refused as
// that list read whole would be; else the request is refused for its size.
Solution request_too_large(const model::Model& model, const RequestParts& parts, std::string_view text,
                           size_t most_entries) {
  if (parts.key_type == json::Type::String && !names_capability(model, parts.key)) {
    return solve(model, parts.key, {}, std::nullopt);
  }
  const model::Procedure* p = parts.key_type == json::Type::String ? model.find_procedure(parts.key) : nullptr;
  if (p != nullptr && p->native) {
    for (const CountedList& list : ListCounter(text).run()) {
      const model::InputSpec* spec = p->find_input(list.name);
      if (spec == nullptr || (spec->type != "vector" && spec->type != "edges")) continue;
      if (std::optional<coerce::CoerceError> e = coerce::list_beyond_reading(*spec, list.entries)) {
        return Solution::failure(Outcome::InvalidInput, e->message + ".");
      }
    }
  }
  std::string message = "the request holds more than " + std::to_string(kMostRequestValues) +
                        " values (numbers, texts, lists and their items in all)";
  if (p != nullptr && most_entries != SIZE_MAX) {
    message += ", or a list of more than " + std::to_string(most_entries) + " entries, more than " + p->key;
  } else {
    message += ", more than any capability";
  }
  return Solution::failure(Outcome::InvalidInput, std::move(message) + " takes: give fewer");
}

}  // namespace

std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  return text;
}

std::optional<RequestParts> read_plain_request(std::string_view text, NamedInputs room) {
  return PlainRequestReader(text).run(std::move(room));
}

size_t most_list_entries(const model::Model& model, std::string_view key) {
  const model::Procedure* p = model.find_procedure(key);
  if (p == nullptr) return SIZE_MAX;
  // A matrix's rows, and the numbers of a row, may each be as many as its
  // numbers in all; every other list of a capability holds at most as many
  // entries as any list is read with. One more is read, so that a list one
  // entry too long is refused as any list of its length. A capability that
  // takes no list has a list given it refused by what it holds (quoted),
  // within the bound of values.
  size_t most = SIZE_MAX;
  for (const model::InputSpec& in : p->inputs) {
    if (in.type == "matrix") return coerce::kMostMatrixNumbers + 1;
    if (in.type == "vector" || in.type == "edges") most = coerce::kMostListEntries + 1;
  }
  return most;
}

std::optional<json::Value> request_outline(std::string_view text, json::ParseError* err) {
  bool cut = false;
  static constexpr std::string_view kKey[] = {"key"};
  return json::parse_bounded(text, err, 0, cut, kKey);
}

std::optional<std::string_view> unknown_key(const model::Model& model, const json::Value& outline) {
  const json::Value* key = nullptr;
  for (const json::Member& m : outline.members()) {
    if (m.first != "key") continue;
    // A key given twice is refused as a repeated member, by the reading
    // that keeps every member.
    if (key != nullptr) return std::nullopt;
    key = &m.second;
  }
  if (key == nullptr || !key->is_string() || names_capability(model, key->text())) return std::nullopt;
  return std::string_view(key->text());
}

std::string compute_json(const model::Model& model, std::string_view request_text) {
  request_text = without_byte_order_mark(request_text);
  // The room of the inputs of the thread's last request, so that a request
  // written plainly asks the heap for nothing while it is read. Taken, not
  // shared: a compute within a compute would only find none.
  thread_local NamedInputs spare_inputs;
  std::optional<RequestParts> parts = read_plain_request(request_text, std::move(spare_inputs));
  // The general reading's tree, which the parts then point into.
  std::optional<json::Value> request;
  // A request refused before it is read whole: for its key when that names
  // no capability, else for holding more values than are read.
  std::optional<Solution> too_large;
  if (!parts) {
    json::ParseError err;
    // The cheap things first: the whole text is checked and only its key
    // kept, so that a request that is no JSON, or names no capability, is
    // refused before any of its values is built, however long its lists.
    request = request_outline(request_text, &err);
    if (!request) return unrecognized("not a JSON request: " + err.to_string());
    if (std::optional<std::string_view> unknown = request->is_object() ? unknown_key(model, *request) : std::nullopt) {
      parts = RequestParts{};
      parts->key = *unknown;
      parts->key_type = json::Type::String;
      too_large = solve(model, *unknown, {}, std::nullopt);
    } else {
      bool cut = false;
      // The entries of a list are bounded by what the capability the key
      // names can use. Past a bound only the key is kept: it is all a
      // refusal reads.
      const json::Value* key = request->is_object() ? request->find("key") : nullptr;
      const size_t most = most_list_entries(model, key != nullptr ? std::string_view(key->text()) : std::string_view());
      static constexpr std::string_view kKey[] = {"key"};
      request = json::parse_bounded(request_text, &err, kMostRequestValues, cut, kKey, most);
      if (!request) return unrecognized("not a JSON request: " + err.to_string());
      if (!request->is_object()) return unrecognized(not_an_object(*request));
      if (std::optional<std::string> repeated = repeated_member(*request)) return unrecognized(std::move(*repeated));
      // Taken, not copied: a long list is then held once, in the inputs.
      parts = take_request_parts(*request);
      if (cut) too_large = request_too_large(model, *parts, request_text, most);
    }
  }

  // The room of the lists of a solution this thread had before, so that
  // the solve fills them without asking the heap. Taken, as the inputs' are.
  thread_local SolutionRoom spare_lists;
  const uint64_t before = py::WorkBudget::count();
  std::optional<std::string> no_key = too_large ? std::nullopt : key_fault(*parts, model);
  Solution solution = too_large ? std::move(*too_large)
                      : no_key  ? Solution::failure(Outcome::InvalidInput, std::move(*no_key))
                                : solve(model, parts->key, parts->inputs, parts->target, std::move(spare_lists));
  const uint64_t work = py::WorkBudget::count() - before;

  std::string response = write_response(solution);
  if (solution.outcome == Outcome::Solved) {
    LAST_SOLUTION.store(std::move(solution), request_text, work, spare_lists);
  } else {
    LAST_SOLUTION.store(std::nullopt);
    spare_lists.trade(solution);
  }
  // A request of many inputs does not leave its room behind.
  constexpr size_t kKeptInputs = 64;
  if (parts->inputs.capacity() <= kKeptInputs) {
    parts->inputs.clear();
    spare_inputs = std::move(parts->inputs);
  }
  return response;
}

}  // namespace engine
