// The program entry's logic without the window: reading the command line
// into what main does, the texts that name the program to the outside (the
// product title, the application id, the version and usage lines) and the
// options of the one window. main.cpp acts on them.
#pragma once

#include <string>
#include <vector>

#include "app/window.h"

namespace app {

// What the command line asks for. Version, usage and self-test are answered
// on the console without a window; Run opens the window.
enum class EntryAction { Version, Usage, SelfTest, Run };

struct CommandLine {
  EntryAction action = EntryAction::Run;
  StartOptions options;  // filled only for Run
};

// Reads the arguments (without the program's own path). "--version" or "-V"
// anywhere wins over everything, then "--help" or "-h", then "--selftest";
// every argument is looked at, option values included. Otherwise each of
// "--open", "--theme" and "--ask" takes the argument after its first
// occurrence, whatever it is; an option in last place, or absent, gives
// nothing. Comparisons are exact, byte for byte; other arguments are
// ignored.
CommandLine read_command_line(const std::vector<std::string>& args);

// The arguments of main as texts: without the program's path, each one's
// bytes that are not UTF-8 replaced by U+FFFD.
std::vector<std::string> argument_list(int argc, const char* const* argv);

// "Ostrel {}" with the display name of the models-index entry of the
// built-in model, or "Ostrel" when the index has no such entry. Reads the
// models index on first use.
std::string product_title();

// "ostrel-transportation". Reads no data.
std::string app_id();

// "{title} 1.2.0 (model transportation)\n".
std::string version_line();

// "usage: ostrel-transportation [--open <model>/<capability>] ... \n".
std::string usage_line();

// The window: the product title, the application id, 1320 x 860 inside,
// at least 760 x 520, and the program's icon when it decodes.
WindowOptions window_options();

}  // namespace app
