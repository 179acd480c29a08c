// The per-thread last solution and the request key text.
#include "figures/last_solution.h"

#include <utility>

#include "json/json.h"

namespace engine {

void LastSolutionSlot::store(Solution&& solution, json::Value&& request, uint64_t work) {
  // Moved into the entry there is, if any: each request replaces the last.
  if (entry_) {
    entry_->solution = std::move(solution);
    entry_->key.clear();
    entry_->work = work;
  } else {
    entry_.emplace(LastSolution{std::move(solution), std::string(), work});
  }
  request_ = std::move(request);
}

std::optional<LastSolution> LastSolutionSlot::read(std::string_view key) const {
  if (entry_ && request_) {
    entry_->key = figures::request_key(*request_);
    request_.reset();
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
