// The command line's edges as a black box: its usage on --help, the fixed
// clock that tests give the figure planner, the bound on a line of standard
// input, answers that cannot be written, and texts that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "lib/entries.h"
#include "model-test-support/cli_run.h"

namespace {

#ifdef QUON_CLI

using cli_run::CliRun;

CliRun run_cli(const std::string& args, const std::string& stdin_text = "") {
  return cli_run::run(QUON_CLI, args, stdin_text);
}

const std::string kWorked =
    R"({"key":"transport_braking_distance","inputs":{"v":"100 km/h","a":"3.4 m/s^2"},"target":null})";

TEST(QuonCliEdges, HelpNamesEveryVerbAndTheTestClock) {
  for (const char* flag : {"--help", "-h"}) {
    CliRun r = run_cli(flag);
    EXPECT_EQ(r.status, 0) << flag;
    for (const char* part : {"compute JSON", "figures -", "search TEXT [LIMIT]", "ask TEXT", "expr TEXT",
                             "--fixed-clock", "16 MiB"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << flag << " " << part;
    }
  }
  // Misused, the usage goes to standard error.
  CliRun wrong = run_cli("--fixed-clock");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("--fixed-clock"), std::string::npos);
}

TEST(QuonCliEdges, FixedClockLeavesTheOtherVerbsAlone) {
  EXPECT_EQ(run_cli("--fixed-clock compute '" + kWorked + "'").out, engine::compute_json(kWorked) + "\n");
  EXPECT_EQ(run_cli("--fixed-clock search braking 2").out, ask::search("braking", 2) + "\n");
}

TEST(QuonCliEdges, ALineBeyondTheBoundEndsTheRun) {
  const size_t bound = size_t{16} << 20;
  // Lines up to the bound are read; the first longer one stops the run
  // after the answers before it, and nothing after it is read.
  const std::string longest = "\"" + std::string(bound - 2, 'x') + "\"";
  CliRun fits = run_cli("compute -", "{}\n" + longest + "\n{}");
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.out, engine::compute_json("{}") + "\n" + engine::compute_json(longest) + "\n" +
                          engine::compute_json("{}") + "\n");
  CliRun beyond = run_cli("compute -", "{}\n" + longest + "x\n{}\n");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.out, engine::compute_json("{}") + "\n");
  EXPECT_NE(beyond.err.find("longer than 16777216 bytes"), std::string::npos) << beyond.err;
}

TEST(QuonCliEdges, AnswersThatCannotBeWrittenFail) {
  struct Case {
    const char* output;  // the shell's redirection of standard output
    const char* reason;
  } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const Case& c : cases) {
    for (const std::string& args : {"compute '" + kWorked + "'", std::string("compute -"), std::string("expr x"),
                                    std::string("search braking")}) {
      CliRun r = run_cli(args + " " + c.output, "{}\n{}\n");
      EXPECT_EQ(r.status, 1) << args << " " << c.output;
      EXPECT_NE(r.err.find(std::string("cannot write the answers to standard output: ") + c.reason),
                std::string::npos)
          << args << " " << c.output << ": " << r.err;
    }
  }
}

TEST(QuonCliEdges, ExpressionMessagesAreUtf8) {
  // A byte that begins no UTF-8 sequence is shown as U+FFFD, as the JSON
  // entries show it; well-formed text passes unchanged.
  CliRun r = run_cli("expr -", "sin(\xff x\nx + \xc3\xa9\xe2\x82\n2*x\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find('\xff'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sin(\xEF\xBF\xBD x"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << r.out;  // a cut sequence, byte by byte
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "2*x\n");
}

#endif

}  // namespace
