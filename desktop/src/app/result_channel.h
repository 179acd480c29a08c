// The result channel between the worker threads and the UI thread: an
// unbounded queue of WorkerMessage with any number of senders and one
// receiver. A send never blocks; once the receiver is gone a send hands the
// message back (it is dropped) and the queue is emptied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/compute_records.h"

namespace app {

// The answer of one compute thread.
struct Computed {
  ComputeResult result;
  std::string request;  // the request JSON; empty after a caught failure
  std::vector<RenderedFigure> figures;
  uint64_t request_id = 0;
  bool dark = false;  // the theme the figures were drawn for
};

// The figures of the shown result drawn again for another theme.
struct Rerendered {
  std::vector<RenderedFigure> figures;
  uint64_t request_id = 0;
  bool dark = false;
};

using WorkerMessage = std::variant<Computed, Rerendered>;

struct ChannelState;

class ResultSender {
 public:
  ResultSender() = default;
  explicit ResultSender(std::shared_ptr<ChannelState> state) : state_(std::move(state)) {}
  // Copying a sender is cloning it.
  ResultSender(const ResultSender&) = default;
  ResultSender& operator=(const ResultSender&) = default;

  // Queues the message; false (and the message dropped) when the receiver is
  // gone or this sender is not connected.
  bool send(WorkerMessage message) const;

 private:
  std::shared_ptr<ChannelState> state_;
};

class ResultReceiver {
 public:
  ResultReceiver() = default;
  explicit ResultReceiver(std::shared_ptr<ChannelState> state) : state_(std::move(state)) {}
  ResultReceiver(ResultReceiver&&) noexcept = default;
  ResultReceiver& operator=(ResultReceiver&& other) noexcept;
  ResultReceiver(const ResultReceiver&) = delete;
  ResultReceiver& operator=(const ResultReceiver&) = delete;
  // Closes the channel: later sends fail and what is queued is released.
  ~ResultReceiver();

  // The oldest waiting message, or nothing when the queue is empty. Never
  // waits.
  std::optional<WorkerMessage> try_receive();

 private:
  void close();
  std::shared_ptr<ChannelState> state_;
};

// A new channel: its first sender and its receiver.
std::pair<ResultSender, ResultReceiver> make_result_channel();

}  // namespace app
