#pragma once

namespace app {
// The program's version, shown by --version and in the About window.
inline constexpr const char* kAppVersion = "1.2.0";
}  // namespace app
