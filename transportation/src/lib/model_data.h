// The built-in model package: the JSON document that the package reader
// turns into the model record. The text is generated at build time from the
// sources under transportation/data and compiled into the program; this
// header only hands it out. Reading it is the model record's business.
#pragma once

#include <cstddef>

namespace model {

// The package text, NUL-terminated; it holds no NUL of its own.
const char* builtin_package_json();

// Its length in bytes, without the terminating NUL.
size_t builtin_package_size();

}  // namespace model
