// Fuzz target of the program's command line: the input split at NUL bytes
// is argv (after the program's path), read as main reads it, without a
// window. Every argument comes out as UTF-8, and what the line asks for
// follows from the options present.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kTarget = "command_line_fuzz";

bool has(const std::vector<std::string>& args, std::string_view word) {
  for (const std::string& a : args)
    if (a == word) return true;
  return false;
}

// An option's value is an argument that follows the option; there is none
// only when the option is absent or its first occurrence is last.
bool value_fits(const std::vector<std::string>& args, std::string_view name, const std::optional<std::string>& value) {
  size_t first = args.size();
  bool follows = false;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k] != name) continue;
    first = std::min(first, k);
    follows = follows || (value && k + 1 < args.size() && args[k + 1] == *value);
  }
  return value ? follows : first + 1 >= args.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // argv as the system hands it over: NUL-terminated words.
  std::vector<std::string> words = {"ostrel-transportation"};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    words.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  const std::vector<std::string> args = app::argument_list(static_cast<int>(words.size()), argv.data());
  if (args.size() + 1 != words.size()) fuzzcheck::fail(kTarget, "arguments lost or added", input);
  for (const std::string& a : args)
    if (!fuzzcheck::is_utf8(a)) fuzzcheck::fail(kTarget, "an argument that is not UTF-8", a);

  const app::CommandLine line = app::read_command_line(args);
  app::EntryAction want = app::EntryAction::Run;
  if (has(args, "--version") || has(args, "-V")) {
    want = app::EntryAction::Version;
  } else if (has(args, "--help") || has(args, "-h")) {
    want = app::EntryAction::Usage;
  } else if (has(args, "--selftest")) {
    want = app::EntryAction::SelfTest;
  }
  if (line.action != want) fuzzcheck::fail(kTarget, "an action the options do not ask for", input);
  if (want == app::EntryAction::Run &&
      !(value_fits(args, "--open", line.options.open) && value_fits(args, "--theme", line.options.theme) &&
        value_fits(args, "--ask", line.options.ask)))
    fuzzcheck::fail(kTarget, "an option value that is not the argument after the option", input);
  return 0;
}
