// The command line, the program's names and its window options.
#include "app/entry.h"

#include <initializer_list>
#include <string_view>

#include "app/icon.h"
#include "app_version.h"
#include "data/builtin_data.h"
#include "lib/model_info.h"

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

// Length of the well-formed UTF-8 sequence at s[k], or 0.
size_t utf8_sequence(std::string_view s, size_t k) {
  auto byte = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
  unsigned char b = byte(k);
  if (b < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (k + len > s.size()) return 0;
  if (byte(k + 1) < lo || byte(k + 1) > hi) return 0;
  for (size_t j = 2; j < len; ++j)
    if (byte(k + j) < 0x80 || byte(k + j) > 0xBF) return 0;
  return len;
}

// The text of an argument: every byte that does not begin a well-formed
// UTF-8 sequence becomes U+FFFD, so the window and the readers only ever
// see UTF-8.
std::string mend_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t k = 0; k < s.size();) {
    size_t len = utf8_sequence(s, k);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++k;
    } else {
      out.append(s.substr(k, len));
      k += len;
    }
  }
  return out;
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
  for (int k = 1; k < argc; ++k) args.push_back(mend_utf8(argv[k]));
  return args;
}

std::string product_title() {
  const data::IndexModel* entry = data::find_index_model(data::models_index(), model::BUILTIN.id);
  return entry ? "Ostrel " + entry->display : "Ostrel";
}

std::string app_id() { return std::string("ostrel-") + "transportation"; }

std::string version_line() {
  return product_title() + " " + kAppVersion + " (model " + std::string(model::BUILTIN.id) + ")\n";
}

std::string usage_line() {
  return "usage: " + app_id() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version\n";
}

WindowOptions window_options() {
  WindowOptions options;
  options.title = product_title();
  options.app_id = app_id();
  options.width = 1320;
  options.height = 860;
  options.min_width = 760;
  options.min_height = 520;
  options.icon = program_icon();
  return options;
}

}  // namespace app
