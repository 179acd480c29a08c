// Worker threads with the 64 MiB stacks that deep evaluations need.
// std::thread cannot set a stack size, so this wraps pthreads; a thread that
// cannot start is reported to the caller instead of throwing.
#pragma once

#include <functional>
#include <string>

namespace engine {

inline constexpr size_t kWorkerStackBytes = size_t{64} << 20;

class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(WorkerThread&& o) noexcept;
  WorkerThread& operator=(WorkerThread&& o) noexcept;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Joins a thread that was neither joined nor detached.
  ~WorkerThread();

  // Starts `body` on a new thread. On failure returns false and, when `why`
  // is given, says why. An exception escaping `body` is caught at the
  // thread's edge and dropped: nothing terminates the process from a worker.
  bool start(std::function<void()> body, std::string* why = nullptr);
  void join();
  void detach();
  bool joinable() const { return running_; }

 private:
  unsigned long handle_ = 0;
  bool running_ = false;
};

// Starts a detached worker; false when it could not start.
bool spawn_detached(std::function<void()> body, std::string* why = nullptr);

}  // namespace engine
