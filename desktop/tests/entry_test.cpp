// The program entry: the command line, the program's names, the window
// options with the icon, and the built program answering on the console.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/icon.h"

namespace {

using app::EntryAction;

// ---------------------------------------------------------------- command line

struct CommandCase {
  std::vector<std::string> args;
  // In every row whose action is not Run the three options below are empty, even for "--open x
  // --selftest": the table expects option values to be reported with Run alone.
  EntryAction action;
  // nullopt means the option was absent or stood last without a value. An empty string is a
  // different result, a value that was given and is empty, and optional's comparison keeps the two
  // apart.
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
};

// Brackets around each argument make empty ones and stray spaces visible in a failure message:
// {"--ask", ""} shows as "[--ask][]", and an empty list as "(none)".
std::string show(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += "[" + a + "]";
  return s.empty() ? "(none)" : s;
}

TEST(CommandLine, ReadsEveryCase) {
  using std::nullopt;
  // Each row lists the arguments, then the expected action, open, theme and ask, in the order of
  // the struct's fields. The last row passes the length 10 explicitly, so that the NUL after the
  // nine characters of "--version" stays part of the argument; built from the bare literal, the
  // string would end before it and equal the real option.
  const std::vector<CommandCase> cases = {
      // No arguments: the window opens on the home page.
      {{}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--version"}, EntryAction::Version, nullopt, nullopt, nullopt},
      {{"-V"}, EntryAction::Version, nullopt, nullopt, nullopt},
      {{"--help"}, EntryAction::Usage, nullopt, nullopt, nullopt},
      {{"-h"}, EntryAction::Usage, nullopt, nullopt, nullopt},
      {{"--selftest"}, EntryAction::SelfTest, nullopt, nullopt, nullopt},
      // The version test runs over all arguments before the usage test.
      {{"--help", "-V"}, EntryAction::Version, nullopt, nullopt, nullopt},
      {{"--selftest", "--help", "--version"}, EntryAction::Version, nullopt, nullopt, nullopt},
      // Usage before self-test.
      {{"--selftest", "--help"}, EntryAction::Usage, nullopt, nullopt, nullopt},
      {{"--selftest", "-h"}, EntryAction::Usage, nullopt, nullopt, nullopt},
      // Option values are looked at too.
      {{"--ask", "-V"}, EntryAction::Version, nullopt, nullopt, nullopt},
      {{"--open", "--help"}, EntryAction::Usage, nullopt, nullopt, nullopt},
      {{"--theme", "--selftest"}, EntryAction::SelfTest, nullopt, nullopt, nullopt},
      {{"--open", "x", "--selftest"}, EntryAction::SelfTest, nullopt, nullopt, nullopt},
      // An option in last place has no value.
      {{"--open"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--ask"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--theme", "dark", "--open"}, EntryAction::Run, nullopt, "dark", nullopt},
      // The first occurrence gives the value; later ones are never looked at.
      {{"--theme", "light", "--theme", "dark"}, EntryAction::Run, nullopt, "light", nullopt},
      {{"--open", "a/b", "--open"}, EntryAction::Run, "a/b", nullopt, nullopt},
      // Each option on its own: a value may be another option's name.
      {{"--open", "--theme", "dark"}, EntryAction::Run, "--theme", "dark", nullopt},
      {{"--theme", "--ask", "q"}, EntryAction::Run, nullopt, "--ask", "q"},
      {{"--ask", "--ask", "--ask"}, EntryAction::Run, nullopt, nullopt, "--ask"},
      // An empty argument is a value of its own: an empty question.
      {{"--ask", ""}, EntryAction::Run, nullopt, nullopt, ""},
      {{"--ask", "", "--theme", ""}, EntryAction::Run, nullopt, "", ""},
      // All three, in any order, among ignored arguments.
      {{"stray", "--ask", "Braking distance with speed = 100 km/h?", "x", "--theme", "dark", "--open",
        "transportation/transport_braking_distance", "tail"},
       EntryAction::Run,
       "transportation/transport_braking_distance",
       "dark",
       "Braking distance with speed = 100 km/h?"},
      // Exact comparisons: case, length and spelling.
      {{"-v"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"-H"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--VERSION"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--Help"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--SELFTEST"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--version "}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{" -V"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--versio"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"-version"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--version=1"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--self-test"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--Open", "x", "--THEME", "dark", "-ask", "q"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{"--open=x"}, EntryAction::Run, nullopt, nullopt, nullopt},
      {{std::string("--version\0", 10)}, EntryAction::Run, nullopt, nullopt, nullopt},
  };
  for (const CommandCase& c : cases) {
    // Names the row in the failures of all four checks below, which compare without a message of
    // their own.
    SCOPED_TRACE(show(c.args));
    app::CommandLine line = app::read_command_line(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.options.open, c.open);
    EXPECT_EQ(line.options.theme, c.theme);
    EXPECT_EQ(line.options.ask, c.ask);
  }
}

// All cases go through one call, as a single argument vector with the program's path in front.
// Result k must therefore belong to case k, which also shows that an empty argument is kept and
// not skipped.
TEST(CommandLine, ArgumentListDropsTheProgramAndMendsBrokenText) {
  struct Case {
    std::string arg;
    std::string text;
  };
  // U+FFFD, the replacement character, as its three UTF-8 bytes. The table expects one for each
  // byte that is not part of a valid sequence: the cut-short "\xE2\x82" gives two, the four bytes
  // beyond U+10FFFF give four.
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"--open", "--open"},
      {"", ""},
      {"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x9A\x97", "caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x9A\x97"},
      {"ab\xFF", "ab" + fffd},
      {"\xC0\xAF", fffd + fffd},              // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},   // a surrogate
      {"\xE2\x82", fffd + fffd},              // cut short
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {"\x80x", fffd + "x"},
  };
  // Element 0 stands for the program's path, which argument_list has to drop.
  std::vector<std::string> storage = {"/path/to/ostrel-transportation"};
  for (const Case& c : cases) storage.push_back(c.arg);
  // Pointers are taken once storage has its final size. Growing the vector afterwards could move
  // its strings and leave these pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& s : storage) argv.push_back(s.c_str());
  // The array has no null pointer at its end, so the count passed here is what bounds it.
  std::vector<std::string> args = app::argument_list(int(argv.size()), argv.data());
  // Fatal on a mismatch, because the loop below indexes args by the case number.
  ASSERT_EQ(args.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(args[k], cases[k].text) << k;
}

// ---------------------------------------------------------------- names and lines

TEST(ProgramNames, TitleIdAndLines) {
  EXPECT_EQ(app::product_title(), "Ostrel Transportation");
  EXPECT_EQ(app::app_id(), "ostrel-transportation");
  EXPECT_EQ(app::version_line(), "Ostrel Transportation 1.2.0 (model transportation)\n");
  EXPECT_EQ(app::usage_line(),
            "usage: ostrel-transportation [--open <model>/<capability>] [--theme dark|light] "
            "[--ask \"question\"] | --selftest | --version\n");
}

// ---------------------------------------------------------------- window options and icon

TEST(WindowOptions, TitleSizesAndIcon) {
  app::WindowOptions w = app::window_options();
  EXPECT_EQ(w.title, "Ostrel Transportation");
  EXPECT_EQ(w.app_id, "ostrel-transportation");
  EXPECT_EQ(w.width, 1320);
  EXPECT_EQ(w.height, 860);
  EXPECT_EQ(w.min_width, 760);
  EXPECT_EQ(w.min_height, 520);
  // Must stop the test when there is no icon, since the lines below dereference it.
  ASSERT_TRUE(w.icon.has_value());
  EXPECT_EQ(w.icon->width, 256);
  EXPECT_EQ(w.icon->height, 256);
  // Four bytes per pixel without row padding: 256 * 256 * 4 = 262144.
  EXPECT_EQ(w.icon->rgba.size(), size_t(256 * 256 * 4));
}

// Reads a whole file unchanged; binary mode rules out any newline translation. A file that cannot
// be opened gives an empty vector, not an error, so callers have to check for that.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(Icon, EmbedsTheCommittedPng) {
  std::vector<uint8_t> file = read_bytes(OSTREL_ICON_PNG);
  std::span<const uint8_t> embedded = app::program_icon_png();
  // Without this, an unreadable file and an empty embedded span would compare as equal.
  ASSERT_FALSE(file.empty());
  // The form with both end iterators compares the lengths too, so a truncated or longer copy
  // fails.
  EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));
}

TEST(Icon, DecodesToStraightAlphaWithTransparentCorners) {
  std::optional<app::IconImage> icon = app::program_icon();
  ASSERT_TRUE(icon.has_value());
  // Rows run from the top without padding, so pixel (2, 250) starts at byte (250 * 256 + 2) * 4 =
  // 256008. Index 3 of the returned pointer is the alpha.
  auto pixel = [&](int x, int y) { return &icon->rgba[size_t(y * icon->width + x) * 4]; };
  // Outside the rounded tile: fully transparent.
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(255, 255)[3], 0);
  EXPECT_EQ(pixel(2, 250)[3], 0);
  // Inside it: opaque. Some pixels are partly covered (smoothed edges).
  EXPECT_EQ(pixel(128, 20)[3], 255);
  EXPECT_EQ(pixel(128, 200)[3], 255);
  int partial = 0;
  // Starts at 3 and steps by 4 to visit the alpha bytes alone; each comparison pair adds 1 or 0.
  for (size_t k = 3; k < icon->rgba.size(); k += 4) partial += icon->rgba[k] > 0 && icon->rgba[k] < 255;
  EXPECT_GT(partial, 0);
}

TEST(Icon, DamagedPngsGiveNoIcon) {
  std::span<const uint8_t> png = app::program_icon_png();
  std::vector<uint8_t> whole(png.begin(), png.end());
  std::vector<uint8_t> half(png.begin(), png.begin() + png.size() / 2);
  // 33 bytes are the 8-byte PNG signature and the complete IHDR chunk (4 length, 4 type, 13 data,
  // 4 checksum), so the header is intact but no image data follows.
  std::vector<uint8_t> header_only(png.begin(), png.begin() + 33);
  std::vector<uint8_t> bad_signature = whole;
  // Byte 1 is the 'P' of the signature.
  bad_signature[1] = 'Q';
  std::vector<uint8_t> bad_data = whole;
  // Begins past the 33 bytes of signature and header, which stay intact. XOR with a nonzero value
  // is certain to change every byte it touches.
  for (size_t k = 60; k < 400 && k < bad_data.size(); ++k) bad_data[k] ^= 0x5A;
  std::vector<uint8_t> huge = whole;  // width 0x7fff0000 in the header
  // The width is a big-endian number at bytes 16 to 19, after the signature and the chunk's length
  // and type. Setting its two high bytes claims more than two billion pixels per row.
  huge[16] = 0x7F;
  huge[17] = 0xFF;
  const std::string text = "not a picture";
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"text", std::vector<uint8_t>(text.begin(), text.end())},
      {"first half", half},
      {"header only", header_only},
      {"bad signature", bad_signature},
      {"damaged data", bad_data},
      {"huge", huge},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(app::decode_png_rgba(bytes).has_value()) << what;
  // The control: the undamaged copy decodes, so the refusals above come from the damage and not
  // from a decoder that refuses everything.
  EXPECT_TRUE(app::decode_png_rgba(whole).has_value());
}

// ---------------------------------------------------------------- the program on the console

struct RunResult {
  int status = -1;  // exit code, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the built program with the given arguments (written as shell words),
// without a display, and collects its exit code and both outputs.
RunResult run_program(const std::string& args) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time from sharing one file. Runs
  // within a process reuse the name, which works because each run finishes and removes it before
  // the next.
  fs::path err_file = fs::temp_directory_path() / ("entry_test_" + std::to_string(::getpid()) + ".err");
  // The program's path is quoted against spaces, while args is left bare so that the shell splits
  // it into words. The error output goes to a file because popen's pipe carries standard output
  // alone.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(OSTREL_PROGRAM) + "' " + args + " 2>'" +
                    err_file.string() + "'";
  RunResult r;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
  // Waits for the program to end, so the error file is complete when it is read below.
  int status = ::pclose(pipe);
  // A program ended by a signal has no exit code; -1 cannot be confused with a real one, which
  // lies between 0 and 255.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(err_file, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  r.err = s.str();
  fs::remove(err_file);
  return r;
}

// Repeats the precedence rows of the command-line table end to end: exit code 0, the exact text on
// standard output, and silence on standard error, all with no display.
TEST(Program, AnswersVersionAndUsageOnTheConsole) {
  const std::string version = "Ostrel Transportation 1.2.0 (model transportation)\n";
  const std::string usage =
      "usage: ostrel-transportation [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | "
      "--selftest | --version\n";
  struct Case {
    const char* args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"--version", version},
      {"-V", version},
      {"--help -V", version},
      {"--ask -V", version},
      {"--selftest --open x --version", version},
      {"--help", usage},
      {"-h", usage},
      {"--selftest --help", usage},
      {"--theme --help", usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run_program(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Program, SelfTestRunsWithoutADisplay) {
  // Quiet: the first line, the summary's verdict, nothing on stderr.
  ::unsetenv("OSTREL_SELFTEST_VERBOSE");
  // The child inherits this process's environment, so the variable set or unset here decides how
  // the program behaves.
  RunResult quiet = run_program("--selftest");
  EXPECT_EQ(quiet.status, 0) << quiet.out;
  // rfind with position 0 can match at the very start and nowhere else, which makes this a prefix
  // test.
  EXPECT_EQ(quiet.out.rfind("Ostrel Transportation 1.2.0 self-test: 1 models\n", 0), 0u) << quiet.out;
  // The space at the end of the pattern closes the number, so solved=770 would not match.
  EXPECT_NE(quiet.out.find("SUMMARY models=1 capabilities=77 solved=77 "), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("=> PASS\n"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.err, "");
  // Set but empty still counts as set: each model's start goes to stderr.
  ::setenv("OSTREL_SELFTEST_VERBOSE", "", 1);
  RunResult verbose = run_program("--selftest");
  ::unsetenv("OSTREL_SELFTEST_VERBOSE");
  EXPECT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.err.find("start transportation\n"), std::string::npos) << verbose.err;
}

TEST(Program, SaysSoWhenNoWindowCanBeOpened) {
  // No display at all: the windowing layer cannot start.
  for (const char* args : {"", "-v", "--open transportation/transport_braking_distance --theme dark"}) {
    SCOPED_TRACE(args);
    // "-v" is not an option, so like the empty command line it leads to opening the window, which
    // fails here.
    RunResult r = run_program(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string prefix = "Ostrel could not open its window: ";
    EXPECT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << r.err;
    // Ends the test before back(), which is undefined on an empty string.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
  }
}

}  // namespace
