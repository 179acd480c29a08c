// The built-in model record: the model package compiled into the program,
// read once per process into an model::Model whose native dispatcher is
// procedures::dispatch, and kept for the life of the process. Every thread
// may ask for it at any time; the first asker builds it, the others wait.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "model/record.h"

namespace model {

// The fatal error of a built-in package that does not read (a panic: caught
// at the edge of a worker thread, fatal on the main thread).
struct FatalLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns once the record is built: at once when it is, otherwise after
// building it (or waiting for the thread that is). A package that does not
// read is fatal: FatalLoadError is thrown and the record stays unbuilt.
void force_builtin_model();

// The built-in record, built on first use; valid for the life of the process.
const model::Model& builtin_model();

// Reads a package text into a record with the built-in dispatcher set, or
// throws FatalLoadError with the fatal message when it does not read. The
// built-in record is this applied to the compiled-in package.
model::Model build_record(std::string_view package_text);

// The fatal message of a package that does not read: "the bundled model
// data is valid: " and the reader's error inside double quotes, with double
// quotes and backslashes escaped and control characters written as escapes.
std::string fatal_load_message(std::string_view reader_error);

}  // namespace model
