// The descriptor of the built-in model: how the application finds the
// model's id, its record and its catalogue. The program carries exactly one
// model.
#pragma once

#include <string_view>

namespace model {
struct Model;
}  // namespace model

namespace model {

struct BuiltinModel {
  // "transportation", the same text as the record's model name.
  std::string_view id;
  // The record's accessor (model::builtin_model): builds it on first use.
  const model::Model& (*model)();
  // The text of the model's catalogue document (compact UTF-8 JSON), which
  // the application reads; a view of static data, valid for the process.
  std::string_view (*catalogue)();
};

extern const BuiltinModel BUILTIN;

// The id of the built-in model, NUL-terminated: the one place the program
// writes it (the data sources write it as the package's model name, and a
// test keeps the two equal).
const char* model_id();

}  // namespace model
