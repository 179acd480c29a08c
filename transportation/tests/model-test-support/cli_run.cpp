// The black-box runner of command-line programs shared by the tests.
#include "model-test-support/cli_run.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cli_run {

// Runs a command through the shell and collects what it printed and its exit status. The text for
// standard input goes into a temporary file, which run passes on to run_redirected as a
// redirection and removes after the command has ended. Standard error goes to a second temporary
// file, read once the pipe is closed, so a program that prints much on both streams cannot block
// on one while the other is being read.
CliRun run(const std::string& program, const std::string& args, const std::string& stdin_text) {
  char path[] = "/tmp/quon-cli-input-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    EXPECT_EQ(write(fd, stdin_text.data(), stdin_text.size()), static_cast<ssize_t>(stdin_text.size()));
    close(fd);
  }
  CliRun run = run_redirected(program, args, std::string("< ") + path);
  unlink(path);
  return run;
}

CliRun run_redirected(const std::string& program, const std::string& args, const std::string& input) {
  char err_path[] = "/tmp/quon-cli-errors-XXXXXX";
  const int err_fd = mkstemp(err_path);
  EXPECT_GE(err_fd, 0);
  // Just the name is needed here, since the shell opens the file itself for the redirection.
  if (err_fd >= 0) close(err_fd);
  const std::string command = program + " " + args + " " + input + " 2>" + err_path;
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe != nullptr) {
    char buf[65536];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (FILE* errors = fopen(err_path, "r")) {
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, errors)) > 0) run.err.append(buf, n);
    fclose(errors);
  }
  unlink(err_path);
  return run;
}

}  // namespace cli_run
