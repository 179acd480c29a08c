// quon-cli: the engine's entries on the command line, for black-box tests,
// benchmarks and debugging. It prints exactly what the entry returns, one
// line per request (the usage text below lists the verbs).
//
// The entries run on a worker thread with the stack the desktop's workers
// have, and all requests of one invocation on the same thread, as the
// desktop's compute thread does. A line of standard input is answered as
// soon as it is complete, whatever arrives after it, so that a program on the
// other end of a pipe can write a request and wait for its answer; a line is
// read up to a bound, never held whole beyond it. Input that cannot be read
// and an answer that cannot be written end the run with a failure, so that a
// closed descriptor, a full disk or a closed pipe is not taken for success.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/compute.h"
#include "engine/worker.h"
#include "figures/entry.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "pysym/symparse.h"
#include "text/utf8.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kFailureExit = 1;

// The longest request line read from standard input: far beyond any request
// a person or the application writes, and short of what would make reading
// it a matter of seconds and gigabytes.
constexpr size_t kMaxLineBytes = size_t{16} << 20;

// The verbs, one line each; a usage error prints them after what was wrong.
constexpr const char* kShortUsage =
    "usage: quon-cli [--fixed-clock] VERB ARGUMENTS\n"
    "       quon-cli compute JSON\n"
    "       quon-cli compute -      (one request per line of standard input)\n"
    "       quon-cli figures JSON\n"
    "       quon-cli figures -      (one request per line of standard input)\n"
    "       quon-cli search TEXT [LIMIT]\n"
    "       quon-cli search - [LIMIT]   (one query per line of standard input)\n"
    "       quon-cli ask TEXT\n"
    "       quon-cli ask -          (one question per line of standard input)\n"
    "       quon-cli expr TEXT      (the expression TEXT reads as, or the reader's message with exit code 1)\n"
    "       quon-cli expr -         (one text per line of standard input; exit code 1 when any was refused)\n"
    "       quon-cli --help [VERB]  (or VERB --help: that verb's usage)\n";

constexpr const char* kUsageDetails =
    "\n"
    "With -, each line is answered as soon as it has been read, and the answer is written out before the\n"
    "next line is read. A line of standard input may hold at most 16 MiB (16777216 bytes); a longer one\n"
    "ends the run with a message and exit code 1. Exit code 1 also when standard input cannot be read\n"
    "(closed, a directory, a read error) or an answer cannot be written; 2 for a usage error. An empty\n"
    "input gives no answer and exit code 0.\n"
    "\n"
    "--fixed-clock   for tests: the figure planner's clock stands still, so its time bound (no evaluation\n"
    "                started 250 ms after the request) never cuts a figure list short, and the figures of a\n"
    "                request do not depend on the machine's speed or load. The bounds on the count of\n"
    "                evaluations and on their work still hold. The application never runs so.\n";

constexpr const char* kVerbs = "compute, figures, ask, search, expr";

void usage(std::FILE* to) {
  std::fputs(kShortUsage, to);
  std::fputs(kUsageDetails, to);
}

// A usage error: what was wrong on the first line, then the verbs.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "quon-cli: %s\n", what.c_str());
  std::fputs(kShortUsage, stderr);
  return kUsageExit;
}

// An argument as a message quotes it: valid UTF-8, on one line.
std::string quoted(std::string_view arg) {
  std::string out = "'";
  for (const char c : text::mend_utf8(arg)) {
    if (c == '\n' || c == '\r') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "'";
}


// Set once any answer could not be written; the run then stops.
bool g_write_failed = false;

void answer(std::string_view response) {
  if (g_write_failed) return;
  std::fwrite(response.data(), 1, response.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno;
    g_write_failed = true;
    std::fprintf(stderr, "quon-cli: cannot write the answers to standard output: %s\n", std::strerror(error));
  }
}

enum class LineRead { Line, End, TooLong, Unreadable };

// Whether standard input was closed when the program started. Looked at
// before anything else opens a file, which would otherwise take its place.
bool g_stdin_closed = false;

// Standard input read in blocks of what has arrived so far (a read returns
// as soon as any bytes are there, never waiting for a full block); the text
// after a line break waits in the block for the next line.
struct Input {
  char block[1 << 16];
  size_t at = 0, size = 0;
  bool ended = false;
  int error = 0;  // the errno of a failed read

  bool fill() {
    if (ended) return false;
    at = 0;
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    if (n < 0) error = errno;
    size = n > 0 ? static_cast<size_t>(n) : 0;
    ended = n <= 0;
    return !ended;
  }
};

void unreadable(int error) {
  const std::string why = g_stdin_closed ? "it is closed"
                          : error == EISDIR ? "it is a directory"
                                            : std::strerror(error);
  std::fprintf(stderr, "quon-cli: cannot read standard input: %s; give the requests on it, one per line\n",
               why.c_str());
}

// The next line of standard input without its line break; a last line
// without one counts. Stops reading at kMaxLineBytes.
LineRead next_line(Input& in, std::string& line) {
  line.clear();
  if (g_stdin_closed) {
    unreadable(EBADF);
    return LineRead::Unreadable;
  }
  bool any = false;
  for (;;) {
    if (in.at == in.size && !in.fill()) {
      if (in.error != 0) {
        unreadable(in.error);
        return LineRead::Unreadable;
      }
      return any ? LineRead::Line : LineRead::End;
    }
    any = true;
    const char* from = in.block + in.at;
    const size_t left = in.size - in.at;
    const void* br = std::memchr(from, '\n', left);
    const size_t take = br ? static_cast<size_t>(static_cast<const char*>(br) - from) : left;
    if (line.size() + take > kMaxLineBytes) {
      std::fprintf(stderr,
                   "quon-cli: a line of standard input is longer than %zu bytes (16 MiB) and is not read; give one "
                   "request per line, each shorter\n",
                   kMaxLineBytes);
      return LineRead::TooLong;
    }
    line.append(from, take);
    in.at += take;
    if (br) {
      ++in.at;
      return LineRead::Line;
    }
  }
}

// Runs `each` on every line of standard input; the exit code of the run
// (`each` answers false for a refused text, which gives 1 at the end).
template <class Each>
int each_line(Each each) {
  bool all_well = true;
  static Input in;
  std::string line;
  for (;;) {
    const LineRead r = next_line(in, line);
    if (r == LineRead::End) break;
    if (r == LineRead::TooLong || r == LineRead::Unreadable) return kFailureExit;
    all_well &= each(line);
    if (g_write_failed) return kFailureExit;
  }
  return all_well && !g_write_failed ? 0 : kFailureExit;
}

// One request from the argument, or one per line of standard input.
template <class Entry>
int each_request(std::string_view arg, Entry entry) {
  auto one = [&](std::string_view request) {
    answer(entry(request));
    return true;
  };
  if (arg != "-") {
    one(arg);
    return g_write_failed ? kFailureExit : 0;
  }
  return each_line(one);
}

// The search box's limit.
constexpr size_t kDefaultSearchLimit = 60;

int search(int argc, char** argv) {
  size_t limit = kDefaultSearchLimit;
  if (argc == 3) {
    const std::string_view text = argv[2];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) {
      return usage_error("the search limit " + quoted(text) + " is too large: give at most " +
                         std::to_string(SIZE_MAX) + " results, or a limit such as 6");
    }
    if (ec != std::errc() || end != text.data() + text.size()) {
      return usage_error("the search limit " + quoted(text) + " is not a whole number of results; give one such as 6");
    }
  }
  return each_request(argv[1], [limit](std::string_view q) { return ask::search(q, limit); });
}

// The printed expression, or the reader's message; false for a message.
bool read_expression(std::string_view text) {
  symparse::ReadResult r = symparse::read_expression(text);
  // Invalid UTF-8 of the text shows as U+FFFD, as the JSON entries show it.
  answer(text::mend_utf8(r.ok() ? sym::Expr::print(r.value()) : r.error()));
  return r.ok();
}

int expr(std::string_view arg) {
  if (arg != "-") {
    const bool read = read_expression(arg);
    return read && !g_write_failed ? 0 : kFailureExit;
  }
  return each_line(read_expression);
}

// A clock that stands still: every evaluation of the figure planner starts
// in time.
uint64_t fixed_clock() { return 0; }

// What each verb takes after it, for the message of a usage error.
struct Verb {
  std::string_view name;
  std::string_view argument;  // what its one argument is
  size_t most;                // the most arguments it takes
};
constexpr Verb kVerbTable[] = {
    {"compute", "a JSON request", 1}, {"figures", "a JSON request", 1}, {"ask", "a question", 1},
    {"search", "a query", 2},         {"expr", "an expression", 1},
};

// The usage error of this argument list, or nothing when it is well formed.
std::optional<std::string> misuse(int argc, char** argv, bool fixed) {
  if (argc < 1) {
    return std::string(fixed ? "no verb after --fixed-clock" : "no verb given") + "; the verbs are " + kVerbs;
  }
  const std::string_view verb = argv[0];
  for (const Verb& v : kVerbTable) {
    if (verb != v.name) continue;
    const size_t given = static_cast<size_t>(argc - 1);
    if (given == 0) {
      return std::string(v.name) + " needs " + std::string(v.argument) + ", or - to read one per line of standard input";
    }
    if (given > v.most) {
      std::string extra;
      for (size_t k = v.most + 1; k <= given; ++k) extra += (extra.empty() ? "" : ", ") + quoted(argv[k]);
      return std::string(v.name) + " takes " + (v.most == 1 ? "one argument" : "at most two arguments (the query and a limit)") +
             "; remove " + extra + " (quote a text of several words as one argument)";
    }
    return std::nullopt;
  }
  if (verb.starts_with("-") && verb != "-") {
    return "unknown option " + quoted(verb) + "; the options are --fixed-clock and --help";
  }
  return "unknown verb " + quoted(verb) + "; the verbs are " + kVerbs;
}

// argv[0] is the verb; the arguments are well formed.
int run(int argc, char** argv, bool fixed) {
  const std::string_view verb = argv[0];
  if (verb == "compute") {
    return each_request(argv[1], [](std::string_view r) { return engine::compute_json(r); });
  }
  if (verb == "figures") {
    if (fixed) {
      return each_request(argv[1], [](std::string_view r) {
        return figures::figures_json(model::builtin_model(), r, figures::Clock(&fixed_clock));
      });
    }
    return each_request(argv[1], [](std::string_view r) { return figures::figures_json(r); });
  }
  if (verb == "search") return search(argc, argv);
  if (verb == "ask") {
    return each_request(argv[1], [](std::string_view q) { return json::write(ask::ask(q)); });
  }
  return expr(argv[1]);
}

}  // namespace

bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// "--help" alone, or followed by a verb, or a verb followed by "--help"
// alone (argv[0] is the first argument after the options): the verbs'
// usage, or that verb's lines of it, and the details; nothing when the
// arguments ask for no help.
std::optional<int> help(int argc, char** argv) {
  if (argc == 2 && is_help(argv[1])) {
    for (const Verb& v : kVerbTable) {
      if (argv[0] == v.name) {
        char* swapped[] = {argv[1], argv[0]};
        return help(2, swapped);
      }
    }
  }
  if (argc < 1 || !is_help(argv[0])) return std::nullopt;
  if (argc > 2) return usage_error("--help takes at most one verb; the verbs are " + std::string(kVerbs));
  if (argc == 2) {
    const std::string_view verb = argv[1];
    const Verb* known = nullptr;
    for (const Verb& v : kVerbTable) known = verb == v.name ? &v : known;
    if (known == nullptr) return usage_error("unknown verb " + quoted(verb) + " after --help; the verbs are " + kVerbs);
    const std::string_view all = kShortUsage;
    const std::string line_start = "quon-cli " + std::string(verb) + " ";
    for (size_t at = 0; at < all.size();) {
      const size_t end = std::min(all.find('\n', at), all.size());
      const std::string_view line = all.substr(at, end - at);
      if (line.find(line_start) != std::string_view::npos) std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
      at = end + 1;
    }
    std::fputs(kUsageDetails, stdout);
  } else {
    usage(stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : kFailureExit;
}

int main(int argc, char** argv) {
  int first = 1;
  bool fixed = false;
  if (first < argc && std::strcmp(argv[first], "--fixed-clock") == 0) {
    fixed = true;
    ++first;
  }
  if (std::optional<int> helped = help(argc - first, argv + first)) return *helped;
  if (std::optional<std::string> wrong = misuse(argc - first, argv + first, fixed)) return usage_error(*wrong);
  errno = 0;
  g_stdin_closed = ::fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF;
  int status = kFailureExit;
  engine::WorkerThread worker;
  std::string why;
  if (!worker.start([&] { status = run(argc - first, argv + first, fixed); }, &why)) {
    std::fprintf(stderr, "quon-cli: cannot start the worker thread: %s\n", why.c_str());
    return kFailureExit;
  }
  worker.join();
  return status;
}
