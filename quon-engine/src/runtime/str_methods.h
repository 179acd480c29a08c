// The methods of a Str value, called by name: searching, splitting and
// joining, trimming, case, filling to a width, the character tests and
// translate. The receiver never changes; every result is a new value.
// Positions, lengths and widths count characters, not bytes.
//
// The method dispatcher hands a Str receiver here; the other families live
// beside it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/value.h"

namespace py {

// The Str family of the method dispatcher: translate reads its one argument
// by the dispatcher's argument rule ("translate() missing an argument"),
// every other name goes to call_str_method.
PyResult<Value> str_method(const Value& receiver, std::string_view name, std::span<const Value> args);

// One method by its exact name on the receiver's text; an unknown name is
// Unsupported "str.{}".
PyResult<Value> call_str_method(std::string_view text, std::string_view name,
                                std::span<const Value> args);

// str.translate: each character looked up (by py::eq against its code point
// as an Int) among the Dict table's keys.
PyResult<Value> text_translate(std::string_view text, const Value& table);

// --- argument readers shared by the methods ---------------------------------------

// Argument i as a text: Type "missing argument" when absent, Type "a str is
// required" when not a Str. The view borrows the argument's payload.
PyResult<std::string_view> text_arg(std::span<const Value> args, size_t i);

// The part of the text that a start argument (argument 1) leaves: `rest` from
// character `start` to the end. `present` is false when the start lies past
// the end of the text.
struct TextSlice {
  bool present = false;
  std::string_view rest;
  int64_t start = 0;
};
PyResult<TextSlice> text_start_slice(std::string_view text, std::span<const Value> args);

}  // namespace py
