// The built-in models index text. It is generated at build time from the
// model's sources (tools/gen_model_data.py --index-cpp) and compiled into
// the program; this header only hands it out.
#pragma once

#include <cstddef>

namespace data {

// The index text (compact UTF-8 JSON), NUL-terminated; it holds no NUL of
// its own.
const char* builtin_index_json();

// Its length in bytes, without the terminating NUL.
size_t builtin_index_size();

}  // namespace data
