// python3 as the reference of the differential tests: one run of a script
// over a file of cases, and the texts of doubles and byte strings that both
// this process and the script read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_oracle {

// What one run of python3 gave back.
struct PythonRun {
  int status = -1;  // as pclose reports it; -1 when python3 could not be started
  std::string out;  // everything the script wrote to stdout
  std::string err;  // everything it wrote to stderr
  std::vector<std::string> lines() const;  // `out`, line by line
};

// Runs `script` with the python3 at QUON_PYTHON3, its only argument the path
// of a file that holds `input`. Output is UTF-8 whatever the locale.
PythonRun run_python_script(std::string_view script, std::string_view input);

// Runs the python3 at QUON_PYTHON3 with `args` (a script's path first), each
// passed as one word; for scripts that live in files, such as the build's
// generators.
PythonRun run_python_args(const std::vector<std::string>& args);

// The lines the script printed; none when python3 could not be run. What it
// wrote to stderr (a traceback) is passed on to this process's stderr.
std::vector<std::string> run_python(std::string_view script, std::string_view input);
// As above, the input file holding one line for each of `input_lines`.
std::vector<std::string> run_python(std::string_view script, const std::vector<std::string>& input_lines);

// C99 hex of a double ("0x1.8p+1"), "inf", "-inf" or "nan": exact, and read
// by float.fromhex.
std::string hex_double(double x);

// Two lowercase hex digits a byte; read by bytes.fromhex.
std::string hex_bytes(std::string_view bytes);

}  // namespace testing_oracle
