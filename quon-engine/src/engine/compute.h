// The engine's JSON request entry on a model: a solve request text in, the
// solve response text out. It reads the request's key, inputs and target,
// measures the runtime work of the solve and keeps a SOLVED result in the
// calling thread's last-solution slot (engine/last_solution.h). What solve
// does with the inputs is solve.h's; the response is the Solution's
// (solution.h).
//
// The entry bound to the built-in model is the model library's
// (lib/entries.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/value.h"

namespace model {
struct Model;
}  // namespace model

namespace engine {

// The solve request's text answered with the solve response's text.
// Anything at all may be given; every answer is a response.
std::string compute_json(const model::Model& model, std::string_view request_text);

// The most JSON values a request is read with (every number, text, list,
// object and member counts one). No capability takes near so many: the
// reader's lists hold 2,000 numbers at most, a network 1,000 places. A
// request of more is checked to its end in time that grows with its size,
// builds no more than these, and is refused (for its key first, when that
// names no capability); so reading one costs a bounded tree beside its
// text, whatever its size.
inline constexpr size_t kMostRequestValues = 200000;

// The most entries a list of a request for `key` is read with: those a
// list of the capability the key names can hold, and one more; no bound
// for a key that names no procedure or one that takes no list. A request with a longer list is
// refused (a list input of more entries than any capability uses, counted
// in the text, as such) without building the rest.
size_t most_list_entries(const model::Model& model, std::string_view key);

// The first, cheap reading of a request that is not written plainly: the
// whole text checked as the general reading checks it (the same faults give
// the same errors), and of what it holds only the outermost object's "key"
// kept, when that is a text; nothing else is built, whatever the size.
std::optional<json::Value> request_outline(std::string_view text, json::ParseError* err);
// The outline's key when it is a text that names none of the model's
// capabilities: such a request is refused before its values are read.
std::optional<std::string_view> unknown_key(const model::Model& model, const json::Value& outline);

// The request's inputs: an object's members in order, or a list of
// [name, value] pairs (an item that is not one gives the empty name and a
// null value); anything else gives none.
NamedInputs request_inputs(const json::Value& request);
// The same, with the inputs' lists and objects taken out of the request
// rather than copied (a long list is then held once); the rest of the
// request stays as it was.
NamedInputs take_request_inputs(json::Value& request);

// What solve takes of a request: the "key" (empty when absent or not a
// text), the "target" when it is a text, and the inputs. The views point
// into what the parts were read from.
struct RequestParts {
  std::string_view key;
  std::optional<std::string_view> target;
  NamedInputs inputs;
  // The JSON type of the "key" member, when the request has one.
  std::optional<json::Type> key_type;
};
RequestParts request_parts(const json::Value& request);
// The same, with the inputs taken as take_request_inputs takes them.
RequestParts take_request_parts(json::Value& request);

// Whether two readings of a request agree: the same key, target and inputs
// in the same order, numbers alike to the bit (a NaN included). For the
// checks that the plain reading below and request_parts read alike.
bool same_parts(const RequestParts& a, const RequestParts& b);

// The parts read straight from the text, without a JSON tree, when the
// request is written the plain way callers write it: one object whose
// members are texts without escapes, numbers, true, false or null, and
// "inputs" an object of such values. Anything else (an escape, a list, a
// nested object elsewhere, a member given twice, text that is no JSON)
// gives nothing, and the request is read by request_parts of its parsed
// form: both readings give the same parts whenever this one gives any.
// The inputs are read into `room`, emptied first, whose capacity a caller
// may bring from the request before.
std::optional<RequestParts> read_plain_request(std::string_view text, NamedInputs room = {});

// The message refusing a request object that gives one of its members more
// than once (it would say two things, and JSON readers differ on which one
// counts), naming the first member repeated; nothing for any other value.
// The compute and figure requests both answer it as UNRECOGNIZED_FORMAT.
std::optional<std::string> repeated_member(const json::Value& request);

// The request text without a byte-order mark before it, which some editors
// write at the start of a file: the question and search entries drop it too.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace engine
