// quon-cli: the engine's entries on the command line, for black-box tests,
// benchmarks and debugging. It prints exactly what the entry returns, one
// line per request:
//
//   quon-cli compute JSON          one solve request
//   quon-cli compute -             one solve request per line of standard input
//   quon-cli figures JSON          the figure list of one figure request
//   quon-cli figures -             one figure request per line of standard input
//   quon-cli search TEXT [LIMIT]   the ranked capabilities for a query (LIMIT 60)
//   quon-cli search - [LIMIT]      one query per line of standard input
//   quon-cli ask TEXT              the question reader's answer to a question
//   quon-cli ask -                 one question per line of standard input
//   quon-cli expr TEXT             the expression TEXT reads as, or the reader's
//                                  message with exit code 1
//   quon-cli expr -                one text per line of standard input (exit
//                                  code 1 when any was refused)
//
// The entries run on a worker thread with the stack the desktop's workers
// have, and all requests of one invocation on the same thread, as the
// desktop's compute thread does.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "lib/entries.h"
#include "solver/engine.h"
#include "solver/engine_worker.h"
#include "symbolic/symparse.h"

namespace {

constexpr int kUsageExit = 2;

void usage() {
  std::fputs(
      "usage: quon-cli compute JSON\n"
      "       quon-cli compute -      (one request per line of standard input)\n"
      "       quon-cli figures JSON\n"
      "       quon-cli figures -      (one request per line of standard input)\n"
      "       quon-cli search TEXT [LIMIT]\n"
      "       quon-cli search - [LIMIT]   (one query per line of standard input)\n"
      "       quon-cli ask TEXT\n"
      "       quon-cli ask -          (one question per line of standard input)\n"
      "       quon-cli expr TEXT\n"
      "       quon-cli expr -         (one text per line of standard input)\n",
      stderr);
}

void answer(const std::string& response) {
  std::fwrite(response.data(), 1, response.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One request from the argument, or one per line of standard input.
int each_request(std::string_view arg, std::string (*entry)(std::string_view)) {
  if (arg != "-") {
    answer(entry(arg));
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) answer(entry(line));
  return 0;
}

int ask_questions(std::string_view arg) {
  if (arg != "-") {
    answer(json::write(ask::ask(arg)));
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) answer(json::write(ask::ask(line)));
  return 0;
}

// The search box's limit.
constexpr size_t kDefaultSearchLimit = 60;

int search(int argc, char** argv) {
  size_t limit = kDefaultSearchLimit;
  if (argc == 4) {
    const std::string_view text = argv[3];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (ec != std::errc() || end != text.data() + text.size()) {
      std::fprintf(stderr, "quon-cli search: the limit %s is not a whole number of results; give one such as 6\n",
                   argv[3]);
      return kUsageExit;
    }
  }
  const std::string_view arg = argv[2];
  if (arg != "-") {
    answer(ask::search(arg, limit));
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) answer(ask::search(line, limit));
  return 0;
}

// The printed expression, or the reader's message; false for a message.
bool read_expression(std::string_view text) {
  symparse::ReadResult r = symparse::read_expression(text);
  answer(r.ok() ? sym::Expr::print(r.value()) : r.error());
  return r.ok();
}

int expr(std::string_view arg) {
  if (arg != "-") return read_expression(arg) ? 0 : 1;
  bool all_read = true;
  std::string line;
  while (std::getline(std::cin, line)) all_read &= read_expression(line);
  return all_read ? 0 : 1;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return kUsageExit;
  }
  const std::string_view command = argv[1];
  if (command == "compute" || command == "figures") {
    if (argc != 3) {
      usage();
      return kUsageExit;
    }
    if (command == "compute") return each_request(argv[2], [](std::string_view r) { return engine::compute_json(r); });
    return each_request(argv[2], [](std::string_view r) { return figures::figures_json(r); });
  }
  if (command == "search") {
    if (argc != 3 && argc != 4) {
      usage();
      return kUsageExit;
    }
    return search(argc, argv);
  }
  if (command == "ask") {
    if (argc != 3) {
      usage();
      return kUsageExit;
    }
    return ask_questions(argv[2]);
  }
  if (command == "expr") {
    if (argc != 3) {
      usage();
      return kUsageExit;
    }
    return expr(argv[2]);
  }
  if (command == "figures") {
    std::fprintf(stderr, "quon-cli %s: not built yet\n", argv[1]);
    return kUsageExit;
  }
  usage();
  return kUsageExit;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 1;
  engine::WorkerThread worker;
  std::string why;
  if (!worker.start([&] { status = run(argc, argv); }, &why)) {
    std::fprintf(stderr, "quon-cli: cannot start the worker thread: %s\n", why.c_str());
    return 1;
  }
  worker.join();
  return status;
}
