// ICU's character properties and case mappings, reached through a table of
// the few functions the engine calls. The library is opened on the first
// call, not by the dynamic loader at start: a program that never reads a
// non-ASCII character (the window before its first search) never loads it.
#pragma once

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

namespace text {

struct IcuFunctions {
  decltype(&::u_hasBinaryProperty) has_binary_property;
  decltype(&::u_getIntPropertyValue) get_int_property_value;
  decltype(&::u_charType) char_type;
  decltype(&::u_isalnum) is_alnum;
  decltype(&::ucasemap_open) casemap_open;
  decltype(&::ucasemap_close) casemap_close;
  decltype(&::ucasemap_utf8ToLower) casemap_utf8_to_lower;
  decltype(&::ucasemap_utf8ToUpper) casemap_utf8_to_upper;
};

// The functions, every one bound. Opens ICU on the first call, from any
// thread. If the library the program was built against cannot be opened or
// lacks one of them, the installation is broken: the process ends with a
// message on standard error naming the library and the package to install,
// and the exit code 127 that the dynamic loader gives a missing library.
const IcuFunctions& icu();

}  // namespace text
