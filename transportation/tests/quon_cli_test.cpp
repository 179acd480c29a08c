// The command line's edges as a black box: its usage on --help and on a
// misuse, the fixed clock that tests give the figure planner, the bound on a
// line of standard input, input that cannot be read, answers that cannot be
// written, texts that are not UTF-8, and a request answered before the next
// is written.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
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
  // With a verb, that verb's lines and what holds for every verb; asked
  // after the test clock's option, or after the verb as its only argument,
  // the same.
  for (const char* verb : {"ask", "search", "compute"}) {
    const std::string v = verb;
    for (const std::string& args : {"--help " + v, "--fixed-clock --help " + v, v + " --help", v + " -h",
                                    "--fixed-clock " + v + " --help"}) {
      CliRun r = run_cli(args);
      EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
      EXPECT_NE(r.out.find("quon-cli " + v + " "), std::string::npos) << args << "\n" << r.out;
      EXPECT_EQ(r.out.find("quon-cli expr"), std::string::npos) << args << "\n" << r.out;
      EXPECT_NE(r.out.find("16 MiB"), std::string::npos) << args;
    }
  }
  EXPECT_EQ(run_cli("--fixed-clock --help").out, run_cli("--help").out);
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

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Every way to misuse the command line or to give it input it cannot read:
// the exit code, and the first line of what it says (usage errors and
// unreadable input on standard error, nothing on standard output).
TEST(QuonCliEdges, ExitCodesAndFirstLines) {
  struct Case {
    std::string args;
    std::string input;  // a shell redirection of standard input
    int status;
    std::string first;  // standard error's first line
  } cases[] = {
      {"comput '{}'", "</dev/null", 2,
       "quon-cli: unknown verb 'comput'; the verbs are compute, figures, ask, search, expr"},
      {"Ask braking", "</dev/null", 2, "quon-cli: unknown verb 'Ask'; the verbs are compute, figures, ask, search, expr"},
      {"", "</dev/null", 2, "quon-cli: no verb given; the verbs are compute, figures, ask, search, expr"},
      {"--fixed-clock", "</dev/null", 2,
       "quon-cli: no verb after --fixed-clock; the verbs are compute, figures, ask, search, expr"},
      {"--verbose ask x", "</dev/null", 2, "quon-cli: unknown option '--verbose'; the options are --fixed-clock and --help"},
      {"compute", "</dev/null", 2,
       "quon-cli: compute needs a JSON request, or - to read one per line of standard input"},
      {"ask", "</dev/null", 2, "quon-cli: ask needs a question, or - to read one per line of standard input"},
      {"expr", "</dev/null", 2, "quon-cli: expr needs an expression, or - to read one per line of standard input"},
      {"figures a b", "</dev/null", 2,
       "quon-cli: figures takes one argument; remove 'b' (quote a text of several words as one argument)"},
      {"ask braking distance", "</dev/null", 2,
       "quon-cli: ask takes one argument; remove 'distance' (quote a text of several words as one argument)"},
      {"search brake 6 7 8", "</dev/null", 2,
       "quon-cli: search takes at most two arguments (the query and a limit); remove '7', '8' (quote a text of "
       "several words as one argument)"},
      {"search brake six", "</dev/null", 2,
       "quon-cli: the search limit 'six' is not a whole number of results; give one such as 6"},
      {"search - -1", "</dev/null", 2,
       "quon-cli: the search limit '-1' is not a whole number of results; give one such as 6"},
      {"search stopping 99999999999999999999", "</dev/null", 2,
       "quon-cli: the search limit '99999999999999999999' is too large: give at most 18446744073709551615 results, "
       "or a limit such as 6"},
      {"--help asking", "</dev/null", 2,
       "quon-cli: unknown verb 'asking' after --help; the verbs are compute, figures, ask, search, expr"},
      {"--help ask search", "</dev/null", 2,
       "quon-cli: --help takes at most one verb; the verbs are compute, figures, ask, search, expr"},
      {"compute -", "<&-", 1,
       "quon-cli: cannot read standard input: it is closed; give the requests on it, one per line"},
      {"ask -", "</", 1, "quon-cli: cannot read standard input: it is a directory; give the requests on it, one per line"},
      {"search - 3", "</", 1,
       "quon-cli: cannot read standard input: it is a directory; give the requests on it, one per line"},
      {"expr -", "0>/dev/null", 1,
       "quon-cli: cannot read standard input: Bad file descriptor; give the requests on it, one per line"},
      {"figures -", "</dev/null", 0, ""},
      {"compute -", "</dev/null", 0, ""},
  };
  for (const Case& c : cases) {
    const CliRun r = cli_run::run_redirected(QUON_CLI, c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.args << " " << c.input;
    EXPECT_EQ(first_line(r.err), c.first) << c.args << " " << c.input;
    EXPECT_EQ(r.out, "") << c.args << " " << c.input;
    // A usage error goes on with the verbs; unreadable input is one line.
    if (c.status == 2) {
      EXPECT_TRUE(r.err.substr(r.err.find('\n') + 1).starts_with("usage: quon-cli [--fixed-clock] VERB ARGUMENTS\n"))
          << c.args;
    } else if (c.status == 1) {
      EXPECT_EQ(r.err, c.first + "\n") << c.args;
    }
  }
}

// A number too large for a double is refused the same way however it is
// written: as a JSON number or in a text, in exponent form or in full, alone
// or with a unit, in a request or in a question; and by the check every
// procedure makes of its inputs, which names the input.
TEST(QuonCliEdges, ANumberBeyondRangeGetsOneAnswerWhateverItsForm) {
  const std::string digits = "1" + std::string(400, '0');
  // Each form quotes the value as it was written; what is said of it is one.
  const std::string refused = " is too large: this program represents numbers from about -1.8e308 to 1.8e308.";
  auto one_answer = [&](const std::string& message, const std::string& start) {
    return message.starts_with(start) && message.ends_with(refused);
  };
  std::string requests;
  const std::string values[] = {"1e400", digits, "\"1e400\"", "\"" + digits + "\"", "\"1e400 m\"", "\"1E4000 km\"",
                                "\"" + digits + " ft\"", "\"-1e999 m\""};
  for (const std::string& d : values) {
    requests += R"({"key":"transport_skid_speed","inputs":{"d":)" + d + R"(,"f":0.6}})" + "\n";
  }
  std::string questions;
  const std::string written[] = {"1e400 m", "1E4000 metres", digits + " ft", digits + " m"};
  for (const std::string& d : written) {
    questions += "Skid speed from " + d + " of skid marks with friction 0.6\n";
  }
  const CliRun computed = run_cli("compute -", requests);
  const CliRun asked = run_cli("ask -", questions);
  EXPECT_EQ(computed.status, 0);
  EXPECT_EQ(asked.status, 0);
  size_t lines = 0;
  for (const std::string* out : {&computed.out, &asked.out}) {
    for (size_t at = 0; at < out->size(); ++lines) {
      const size_t end = out->find('\n', at);
      const json::Value answer = json::parse(out->substr(at, end - at), nullptr).value();
      const json::Value* outcome = answer.find("outcome");
      const json::Value* message = answer.find("message");
      ASSERT_TRUE(outcome != nullptr && message != nullptr) << out->substr(at, end - at);
      EXPECT_EQ(outcome->text(), "INVALID_INPUT") << out->substr(at, 200);
      EXPECT_TRUE(one_answer(message->text(), "d=")) << out->substr(at, 200);
      at = end + 1;
    }
  }
  EXPECT_EQ(lines, 12u);
  // In a list, bracketed or not, with one unit or a unit on every number.
  std::string lists;
  const std::string written_lists[] = {"[1e400, 52, 61] km/h", "1e400, 52, 61 km/h", "1e400 km/h, 52 km/h and 61 km/h",
                                       "[" + digits + ", 52, 61] km/h", digits + ", 52, 61 km/h"};
  for (const std::string& l : written_lists) {
    lists += "Space mean speed of the spot speeds " + l + "\n";
  }
  const CliRun listed = run_cli("ask -", lists);
  EXPECT_EQ(listed.status, 0);
  size_t at = 0;
  for (int n = 0; n < 5; ++n) {
    const size_t end = listed.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const json::Value answer = json::parse(listed.out.substr(at, end - at), nullptr).value();
    EXPECT_EQ(answer.find("outcome")->text(), "INVALID_INPUT") << listed.out.substr(at, 200);
    EXPECT_TRUE(one_answer(answer.find("message")->text(), "speeds: ")) << listed.out.substr(at, 200);
    at = end + 1;
  }
}

// Through the command line, as a client sends them: a question with the
// marks a pasted text carries answers as the plain one does, and a grade per
// mille as the same grade in percent.
TEST(QuonCliEdges, TextsFromOutsideAnswerAsTheirPlainForms) {
  struct Case {
    std::string verb;
    std::string plain;
    std::string other;
  } cases[] = {
      {"ask", "Skid speed from 30 m of skid marks with friction 0.6", "\ufeffSkid speed from 30 m\u200b of skid marks with friction 0.6"},
      {"ask", "stopping sight distance at 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, on a 0.5 % grade",
       "stopping sight distance at 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, on a 5 \u2030 grade"},
      {"search", "braking distance", "\ufeffbraking\u200e distance"},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.verb + " -", c.plain + "\n" + c.other + "\n");
    EXPECT_EQ(r.status, 0) << c.other;
    const size_t br = r.out.find('\n');
    ASSERT_NE(br, std::string::npos) << c.other;
    EXPECT_EQ(r.out.substr(br + 1), r.out.substr(0, br + 1)) << c.other;
  }
}

// The program at the other end of two pipes, as a client drives it: a
// request written, its answer read before the next is written. A read waits
// at most the test's limit, so that an answer held back fails the test
// instead of hanging it.
class PipedCli {
 public:
  explicit PipedCli(const std::vector<std::string>& args) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], STDIN_FILENO);
      dup2(from[1], STDOUT_FILENO);
      for (const int fd : {to[0], to[1], from[0], from[1]}) close(fd);
      std::vector<char*> argv = {const_cast<char*>(QUON_CLI)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUON_CLI, argv.data());
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = to[1];
    out_ = from[0];
  }
  ~PipedCli() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool write_line(const std::string& line) {
    const std::string all = line + "\n";
    return write(in_, all.data(), all.size()) == static_cast<ssize_t>(all.size());
  }

  // The next line of the answers, or nothing when none came within the limit.
  std::optional<std::string> read_line(int limit_ms) {
    for (;;) {
      if (const size_t br = pending_.find('\n'); br != std::string::npos) {
        std::string line = pending_.substr(0, br);
        pending_.erase(0, br + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, limit_ms) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      pending_.append(buf, static_cast<size_t>(n));
    }
  }

  // Closes the requests' end and waits for the exit code.
  int finish() {
    close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = -1;
  std::string pending_;
};

TEST(QuonCliEdges, EachLineIsAnsweredBeforeTheNextIsRead) {
  // Far beyond any answer's time; only a program that holds its answers
  // back until more input comes reaches it.
  constexpr int kLimitMs = 120000;
  struct Verb {
    std::vector<std::string> args;
    std::vector<std::string> requests;
    std::string (*answer)(const std::string&);
  } verbs[] = {
      {{"compute", "-"}, {kWorked, "not json", ""}, [](const std::string& r) { return engine::compute_json(r); }},
      {{"search", "-", "3"}, {"braking", "queue length", ""}, [](const std::string& q) { return ask::search(q, 3); }},
      {{"ask", "-"},
       {"braking distance at 80 km/h with 4 m/s^2", "what is the capital of France"},
       [](const std::string& q) { return json::write(ask::ask(q)); }},
  };
  for (const Verb& v : verbs) {
    PipedCli cli(v.args);
    for (const std::string& request : v.requests) {
      ASSERT_TRUE(cli.write_line(request)) << v.args[0];
      const std::optional<std::string> got = cli.read_line(kLimitMs);
      ASSERT_TRUE(got.has_value()) << v.args[0] << ": no answer to '" << request << "' while the input stays open";
      EXPECT_EQ(*got, v.answer(request)) << v.args[0];
    }
    EXPECT_EQ(cli.finish(), 0) << v.args[0];
  }
  // The expression reader answers a refused text too, and the run's exit
  // code says one was refused.
  PipedCli expr({"expr", "-"});
  for (const char* text : {"x**2 + 1", "sin(", "2*y"}) {
    ASSERT_TRUE(expr.write_line(text));
    EXPECT_TRUE(expr.read_line(kLimitMs).has_value()) << text;
  }
  EXPECT_EQ(expr.finish(), 1);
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
