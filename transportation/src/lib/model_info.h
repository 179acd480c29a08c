// The descriptor of the built-in model: how the application finds the
// model's id and its record. The program carries exactly one model.
#pragma once

#include <string_view>

namespace engine {
struct Model;
}

namespace model {

struct BuiltinModel {
  // "transportation", the same text as the record's model name.
  std::string_view id;
  // The record's accessor (model::builtin_model): builds it on first use.
  const engine::Model& (*model)();
};

extern const BuiltinModel BUILTIN;

// The id of the built-in model, NUL-terminated.
const char* model_id();

}  // namespace model
