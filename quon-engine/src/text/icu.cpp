// Opening ICU on first use (see icu.h).
#include "text/icu.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <cstdlib>

namespace text {

namespace {

// ICU's headers rename every function after the library's version
// (u_charType is u_charType_72): the symbol to look up is the name the
// header's macro expands to.
#define QUON_ICU_SYMBOL_TEXT(name) #name
#define QUON_ICU_SYMBOL(name) QUON_ICU_SYMBOL_TEXT(name)

constexpr const char* kSoname = "libicuuc.so." U_ICU_VERSION_SHORT;

[[noreturn]] void broken_installation(const char* what) {
  std::fprintf(stderr,
               "Ostrel cannot read text: %s (ICU %s, the package libicu%s, is missing or damaged; install it)\n",
               what, U_ICU_VERSION, U_ICU_VERSION_SHORT);
  std::fflush(stderr);
  std::_Exit(127);
}

template <class F>
void bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  if (slot == nullptr) broken_installation(dlerror());
}

IcuFunctions load() {
  // Never closed: the case map and every caller keep using it.
  void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) broken_installation(dlerror());
  IcuFunctions f{};
  bind(library, QUON_ICU_SYMBOL(u_hasBinaryProperty), f.has_binary_property);
  bind(library, QUON_ICU_SYMBOL(u_getIntPropertyValue), f.get_int_property_value);
  bind(library, QUON_ICU_SYMBOL(u_charType), f.char_type);
  bind(library, QUON_ICU_SYMBOL(u_isalnum), f.is_alnum);
  bind(library, QUON_ICU_SYMBOL(ucasemap_open), f.casemap_open);
  bind(library, QUON_ICU_SYMBOL(ucasemap_close), f.casemap_close);
  bind(library, QUON_ICU_SYMBOL(ucasemap_utf8ToLower), f.casemap_utf8_to_lower);
  bind(library, QUON_ICU_SYMBOL(ucasemap_utf8ToUpper), f.casemap_utf8_to_upper);
  return f;
}

}  // namespace

const IcuFunctions& icu() {
  static const IcuFunctions functions = load();
  return functions;
}

}  // namespace text
