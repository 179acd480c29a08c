/*
 * Defines the program's title and version text as C strings.
 */
#include "app_version.h"

namespace app {
const char* kTitle = "Ostrel Transportation";
const char* kAppVersion = "1.2.0";
}  // namespace app
