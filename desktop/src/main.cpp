// Program entry. Until the window exists, it answers --version and says what
// is built.
#include <cstdio>
#include <cstring>

#include "app_version.h"
#include "lib/model_info.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::printf("%s %s (model %s)\n", app::kTitle, app::kAppVersion, model::model_id());
      return 0;
    }
  }
  std::printf("%s %s: the engine's runtime is built; the model and the window are not yet.\n", app::kTitle,
              app::kAppVersion);
  return 0;
}
