/*
 * Runs a callable on a pthread with a larger stack and turns a failed start into a false result.
 * start() moves the callable to the heap, and the new thread takes it over and frees it. While
 * running_ is set, the handle still owes one join or detach; a move passes that duty on.
 */
#include "engine/worker.h"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <utility>

namespace engine {

namespace {
void* thread_main(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  try {
    (*body)();
  } catch (...) {
    // A panic ends only this worker; its caller sees no result.
  }
  return nullptr;
}
}  // namespace

WorkerThread::WorkerThread(WorkerThread&& o) noexcept : handle_(o.handle_), running_(o.running_) {
  o.running_ = false;
}

WorkerThread& WorkerThread::operator=(WorkerThread&& o) noexcept {
  if (this != &o) {
    // Overwriting the handle of a running thread would leave nothing to join it by, so assignment
    // waits for that thread first.
    if (running_) join();
    handle_ = o.handle_;
    running_ = o.running_;
    o.running_ = false;
  }
  return *this;
}

WorkerThread::~WorkerThread() {
  if (running_) join();
}

bool WorkerThread::start(std::function<void()> body, std::string* why) {
  if (running_) {
    if (why) *why = "the thread is already running";
    return false;
  }
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    if (why) *why = std::strerror(rc);
    return false;
  }
  pthread_attr_setstacksize(&attr, kWorkerStackBytes);
  auto* arg = new std::function<void()>(std::move(body));
  pthread_t t;
  int rc = pthread_create(&t, &attr, thread_main, arg);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code; no thread took the callable over, so it is freed here.
  if (rc != 0) {
    delete arg;
    if (why) *why = std::strerror(rc);
    return false;
  }
  handle_ = t;
  running_ = true;
  return true;
}

void WorkerThread::join() {
  if (!running_) return;
  pthread_join(static_cast<pthread_t>(handle_), nullptr);
  running_ = false;
}

void WorkerThread::detach() {
  if (!running_) return;
  pthread_detach(static_cast<pthread_t>(handle_));
  running_ = false;
}

bool spawn_detached(std::function<void()> body, std::string* why) {
  WorkerThread t;
  if (!t.start(std::move(body), why)) return false;
  // Without this, the destructor of t would join and block until the body ends.
  t.detach();
  return true;
}

}  // namespace engine
