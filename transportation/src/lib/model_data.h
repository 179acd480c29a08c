// The built-in model package: the JSON document that the package reader
// turns into the model record, and the model's catalogue document. The texts
// are generated at build time from the sources under transportation/data and
// compiled into the program; this header only hands them out. Reading the
// package is the model record's business.
#pragma once

#include <cstddef>

namespace model {

// The package text, NUL-terminated; it holds no NUL of its own.
const char* builtin_package_json();

// Its length in bytes, without the terminating NUL.
size_t builtin_package_size();

// The model's catalogue: the application's presentation data of every
// capability, generated from the same sources. NUL-terminated, no NUL of its
// own; reading it is the application's business.
const char* builtin_catalogue_json();
size_t builtin_catalogue_size();

}  // namespace model
