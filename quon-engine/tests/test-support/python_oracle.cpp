// Runs python3 for the differential tests: the script and its input go to a
// fresh temporary directory, stdout comes back through the pipe, stderr
// through a file beside them, and the directory is removed afterwards.
#include "test-support/python_oracle.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace testing_oracle {

namespace {

namespace fs = std::filesystem;

// One word for the shell, whatever the text holds.
std::string shell_word(const std::string& s) {
  // Single quotes keep the shell from expanding anything inside. A quote in the text closes the
  // word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool write_file(const fs::path& path, std::string_view text) {
  std::ofstream f(path, std::ios::binary);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A failed open leaves the stream in a failed state, so the write does nothing and the result is
  // false.
  return static_cast<bool>(f);
}

std::string read_file(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs python3 with `args`, stderr going to `err_path`.
PythonRun run_with_args(const std::vector<std::string>& args, const fs::path& err_path) {
  PythonRun run;
  std::string cmd = "PYTHONIOENCODING=utf-8 " + shell_word(QUON_PYTHON3);
  for (const std::string& a : args) cmd += " " + shell_word(a);
  // popen with "r" carries stdout only, so stderr needs a file of its own; this also keeps a
  // traceback out of the answers.
  cmd += " 2>" + shell_word(err_path.string());
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    // pclose waits for the child to end, so the stderr file is complete when it is read next. The
    // pipe is drained first, as a child blocked on a full pipe would never finish.
    run.status = ::pclose(p);
    run.err = read_file(err_path);
  }
  return run;
}

// A fresh temporary directory, or an empty path when none could be made.
fs::path make_scratch_dir() {
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  std::string dir_name = ((ec ? fs::path("/tmp") : tmp) / "quon-oracle-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence the writable string; after success dir_name holds the
  // real path.
  if (!::mkdtemp(dir_name.data())) return {};
  return dir_name;
}

}  // namespace

std::vector<std::string> PythonRun::lines() const {
  std::vector<std::string> result;
  std::istringstream ss(out);
  // A final newline adds no extra line, but blank lines inside the output are kept, so "a\n\nb\n"
  // gives three entries and indexes still match the cases.
  for (std::string line; std::getline(ss, line);) result.push_back(line);
  return result;
}

PythonRun run_python_script(std::string_view script, std::string_view input) {
  PythonRun run;
  const fs::path dir = make_scratch_dir();
  if (dir.empty()) return run;
  const fs::path script_path = dir / "oracle.py";
  const fs::path input_path = dir / "input.txt";
  // If either file cannot be written, python3 is not started and run keeps status -1, but the
  // directory is still removed below.
  if (write_file(script_path, script) && write_file(input_path, input))
    run = run_with_args({script_path.string(), input_path.string()}, dir / "stderr.txt");
  std::error_code ec;
  // Removal comes after run_with_args has read stderr.txt into run. With ec, a failed removal does
  // not throw and the result is still returned.
  fs::remove_all(dir, ec);
  return run;
}

PythonRun run_python_args(const std::vector<std::string>& args) {
  PythonRun run;
  const fs::path dir = make_scratch_dir();
  if (dir.empty()) return run;
  run = run_with_args(args, dir / "stderr.txt");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

std::vector<std::string> run_python(std::string_view script, std::string_view input) {
  const PythonRun run = run_python_script(script, input);
  // The exit status is dropped here, so callers notice a script that stopped early by counting the
  // lines.
  if (!run.err.empty()) std::cerr << run.err;
  return run.lines();
}

std::vector<std::string> run_python(std::string_view script, const std::vector<std::string>& input_lines) {
  std::string input;
  for (const std::string& line : input_lines) {
    input += line;
    input += '\n';
  }
  return run_python(script, input);
}

std::string hex_double(double x) {
  // NaN and infinities are handled first, giving one fixed spelling each; the sign of a NaN is
  // dropped.
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

std::string hex_bytes(std::string_view bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps both indexes within 0 to 15: byte 0xAF gives 10 and 15, so "af". A
  // signed char could shift to a negative index.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace testing_oracle
