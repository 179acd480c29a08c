// The per-thread last solution and the request key text.
#include "engine/last_solution.h"

#include <string>
#include <utility>

#include "json/json.h"

namespace engine {

void LastSolutionSlot::store(Solution&& solution, std::string_view request_text, uint64_t work,
                             SolutionRoom& room) {
  // Moved into the entry there is, if any: each request replaces the last.
  if (entry_) {
    room.trade(entry_->solution);
    entry_->solution = std::move(solution);
    entry_->key.clear();
    entry_->work = work;
  } else {
    entry_.emplace(LastSolution{std::move(solution), std::string(), work});
  }
  // The text's room is reused from one request to the next, but a rare long
  // request does not keep its room for the short ones after it.
  constexpr size_t kKeptRoom = 4096;
  if (request_text_.capacity() > kKeptRoom && request_text.size() <= kKeptRoom) request_text_ = std::string();
  request_text_.assign(request_text);
  pending_ = true;
}

std::optional<LastSolution> LastSolutionSlot::read(std::string_view key) const {
  if (entry_ && pending_) {
    // The text was read as a JSON request when it was stored.
    std::optional<json::Value> request = json::parse(request_text_, nullptr);
    pending_ = false;
    if (request) {
      entry_->key = figures::request_key(*request);
    } else {
      entry_.reset();
    }
  }
  if (!entry_ || entry_->key != key) return std::nullopt;
  return LastSolution{entry_->solution.clone(), entry_->key, entry_->work};
}

}  // namespace engine

namespace figures {

std::string request_key(const json::Value& request) {
  std::string out;
  out.reserve(128);
  char sep = '[';
  for (const char* name : {"key", "inputs", "target"}) {
    out += sep;
    sep = ',';
    const json::Value* member = request.is_object() ? request.find(name) : nullptr;
    if (member != nullptr) {
      json::write_to(*member, out);
    } else {
      out += "null";
    }
  }
  out += ']';
  return out;
}

}  // namespace figures
