# Writes a C++ source that embeds a file's bytes behind one function:
#   std::span<const uint8_t> NAMESPACE::FUNCTION()
# Run in script mode at build time:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=dir/header.h
#         -DNAMESPACE=ns -DFUNCTION=name -P embed_bytes.cmake
foreach(var INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_bytes.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "embed_bytes.cmake: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's expressions have no counted repeats).
set(line_of_bytes "")
foreach(i RANGE 1 16)
  string(APPEND line_of_bytes "0x..,")
endforeach()
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${input_name}. Do not edit.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

namespace {
constexpr uint8_t kBytes[${size}] = {
    ${bytes}
};
}  // namespace

std::span<const uint8_t> ${FUNCTION}() { return kBytes; }

}  // namespace ${NAMESPACE}
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
