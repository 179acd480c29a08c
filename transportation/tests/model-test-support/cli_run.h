// Runs a command-line program as a black box for the tests: its arguments as
// shell words, a text on its standard input, and what it printed with its exit
// status. It owns no knowledge of any verb.
#pragma once

#include <string>

namespace cli_run {

struct CliRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // the exit status, -1 when the program did not exit
};

// `program` followed by `args` (already quoted for the shell), with
// `stdin_text` fed from a temporary file.
CliRun run(const std::string& program, const std::string& args, const std::string& stdin_text);

// The same with standard input given by a shell redirection ("<&-" closes
// it, "</tmp" makes it a directory) instead of a text.
CliRun run_redirected(const std::string& program, const std::string& args, const std::string& input);

}  // namespace cli_run
