// quon-cli: the engine's entries on the command line, for black-box tests,
// benchmarks and debugging. It prints exactly what the entry returns, one
// line per request:
//
//   quon-cli compute JSON     one solve request
//   quon-cli compute -        one solve request per line of standard input
//
// The entries run on a worker thread with the stack the desktop's workers
// have, and all requests of one invocation on the same thread, as the
// desktop's compute thread does.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "lib/entries.h"
#include "solver/engine.h"
#include "solver/engine_worker.h"

namespace {

constexpr int kUsageExit = 2;

void usage() {
  std::fputs(
      "usage: quon-cli compute JSON\n"
      "       quon-cli compute -      (one request per line of standard input)\n",
      stderr);
}

void answer(const std::string& response) {
  std::fwrite(response.data(), 1, response.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int compute(std::string_view arg) {
  if (arg != "-") {
    answer(engine::compute_json(arg));
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) answer(engine::compute_json(line));
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return kUsageExit;
  }
  const std::string_view command = argv[1];
  if (command == "compute") {
    if (argc != 3) {
      usage();
      return kUsageExit;
    }
    return compute(argv[2]);
  }
  if (command == "figures" || command == "ask" || command == "search") {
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
