// What the figure entry reads of the compute that came before it on the same
// thread: the last SOLVED result of each thread (engine::LAST_SOLUTION,
// filled by the compute entry) and the request key text that says which
// request it answered. Drawing figures is not this file's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/solution.h"

namespace json {
class Value;
}  // namespace json

namespace engine {

// The last SOLVED result of one thread, with the request it answered.
struct LastSolution {
  Solution solution;
  std::string key;    // figures::request_key of the request
  uint64_t work = 0;  // runtime operations the solve took
};

// One per thread (LAST_SOLUTION): only the thread that fills it reads it.
class LastSolutionSlot {
 public:
  // Replaces the entry; nothing empties it.
  void store(std::optional<LastSolution> entry) {
    entry_ = std::move(entry);
    pending_ = false;
  }
  // Replaces the entry with the solution of the request of this text (a
  // JSON request that has been read), whose key is worded only when a read
  // asks for it: most computes are never followed by a figure request for
  // them, so the text is kept, not a tree of it. The replaced solution's
  // lists are traded with those of `room`, for the thread's next solve.
  void store(Solution&& solution, std::string_view request_text, uint64_t work, SolutionRoom& room);
  // A copy of the entry when it answered the request with this key text.
  std::optional<LastSolution> read(std::string_view key) const;

 private:
  mutable std::optional<LastSolution> entry_;
  // The request of entry_ while its key is not worded yet.
  std::string request_text_;
  mutable bool pending_ = false;
};

// Defined inline in the header: every translation unit then sees the
// variable's initialisation, and none reaches it through a wrapper that the
// sanitizers misread in a new thread.
inline thread_local LastSolutionSlot LAST_SOLUTION;

}  // namespace engine

namespace figures {

// The compact JSON of [request "key", request "inputs", request "target"],
// each copied as written or null when absent; identifies a request.
std::string request_key(const json::Value& request);

}  // namespace figures
