// A member of a reader's answer as text, for the reader's tests: a string as
// it stands, anything else as JSON, "<absent>" when there is none.
#pragma once

#include <string>

#include "json/json.h"

namespace ask_test {

inline std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

// The value the answer read for an input.
inline std::string input(const json::Value& answer, const char* symbol) {
  const json::Value* inputs = answer.find("inputs");
  return inputs == nullptr ? "<absent>" : member(*inputs, symbol);
}

}  // namespace ask_test
