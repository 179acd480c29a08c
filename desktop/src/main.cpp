// The program entry: answers --version, --help and --selftest on the console,
// or opens the one window and hands it the app creator.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/entry.h"
#include "app/window.h"
#include "lib/builtin_model.h"
#include "selftest/selftest.h"

namespace {

// The exit code of a fault of the program itself (a bundled document that
// does not read).
constexpr int kInternalFault = 70;

int run(const std::vector<std::string>& args) {
  app::CommandLine line = app::read_command_line(args);
  switch (line.action) {
    case app::EntryAction::Version:
      std::fputs(app::version_line().c_str(), stdout);
      return 0;
    case app::EntryAction::Usage:
      std::fputs(app::usage_line().c_str(), stdout);
      return 0;
    case app::EntryAction::SelfTest:
      return selftest::run_selftest();
    case app::EntryAction::Run:
      break;
  }
  app::WindowOptions options = app::window_options();
  app::StartOptions start = std::move(line.options);
  options.opens_on_home_page = !start.ask && !start.open;
  std::optional<std::string> error =
      app::run_window(std::move(options), [start]() { return app::create_app(start); });
  if (error) {
    std::fprintf(stderr, "Ostrel could not open its window: %s\n", error->c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(app::argument_list(argc, argv));
  } catch (const model::FatalLoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kInternalFault;
  }
}
