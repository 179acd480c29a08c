// Reading the command line: the part of the program entry that needs neither
// the window nor the model's data, so that the command line's fuzz target
// links it alone.
#include <initializer_list>
#include <optional>
#include <string_view>

#include "app/entry.h"
#include "text/utf8.h"

namespace app {

namespace {

bool any_is(const std::vector<std::string>& args, std::initializer_list<std::string_view> names) {
  for (const std::string& arg : args)
    for (std::string_view name : names)
      if (arg == name) return true;
  return false;
}

// The argument after the first occurrence of `name`, whatever it looks like.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name) {
  for (size_t k = 0; k < args.size(); ++k)
    if (args[k] == name) return k + 1 < args.size() ? std::optional<std::string>(args[k + 1]) : std::nullopt;
  return std::nullopt;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  if (any_is(args, {"--version", "-V"})) {
    line.action = EntryAction::Version;
  } else if (any_is(args, {"--help", "-h"})) {
    line.action = EntryAction::Usage;
  } else if (any_is(args, {"--selftest"})) {
    line.action = EntryAction::SelfTest;
  } else {
    line.action = EntryAction::Run;
    line.options.open = option_value(args, "--open");
    line.options.theme = option_value(args, "--theme");
    line.options.ask = option_value(args, "--ask");
  }
  return line;
}

std::vector<std::string> argument_list(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.push_back(text::mend_utf8(argv[k]));
  return args;
}

}  // namespace app
