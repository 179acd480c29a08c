#pragma once

namespace app {
extern const char* kTitle;
extern const char* kAppVersion;
}  // namespace app
