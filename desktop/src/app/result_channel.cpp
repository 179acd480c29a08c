// The result channel: a mutex-guarded deque and a flag that the receiver
// clears when it goes away.
#include "app/result_channel.h"

#include <deque>
#include <mutex>

namespace app {

struct ChannelState {
  std::mutex mutex;
  std::deque<WorkerMessage> queue;
  bool receiver_alive = true;
};

bool ResultSender::send(WorkerMessage message) const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->receiver_alive) return false;  // `message` is released on return
  state_->queue.push_back(std::move(message));
  return true;
}

ResultReceiver& ResultReceiver::operator=(ResultReceiver&& other) noexcept {
  if (this != &other) {
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

ResultReceiver::~ResultReceiver() { close(); }

void ResultReceiver::close() {
  if (!state_) return;
  std::deque<WorkerMessage> dropped;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->receiver_alive = false;
    dropped.swap(state_->queue);
  }
  state_.reset();
  // `dropped` is released here, outside the lock.
}

std::optional<WorkerMessage> ResultReceiver::try_receive() {
  if (!state_) return std::nullopt;
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->queue.empty()) return std::nullopt;
  WorkerMessage message = std::move(state_->queue.front());
  state_->queue.pop_front();
  return message;
}

std::pair<ResultSender, ResultReceiver> make_result_channel() {
  auto state = std::make_shared<ChannelState>();
  return {ResultSender(state), ResultReceiver(state)};
}

}  // namespace app
