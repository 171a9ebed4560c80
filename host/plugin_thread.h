// The one thread on which every export of the plug-in is called. Events, console tasks and the
// window's timers take turns: a task runs whole, and while none waits the window's timers are
// serviced in short slices. Waiting events are bounded in number and bytes; beyond that new ones
// are refused (the caller logs them).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace taoke::host {

class PluginThread {
 public:
  using Task = std::function<void()>;
  static constexpr std::size_t kMaxWaitingEvents = 10000;
  static constexpr std::size_t kMaxWaitingBytes = 64 * 1024 * 1024;
  static constexpr std::chrono::milliseconds kIdleSlice{10};

  // `idle` runs when no task waits (the window's timers), `afterWork` after every task and slice.
  void start(Task idle, Task afterWork);
  // Queues an event of about `bytes` bytes; false when too many wait or the thread is stopping.
  bool postEvent(Task task, std::size_t bytes);
  // Runs the task in its turn and returns once it ran; false (not run) when stopping.
  bool run(Task task);
  // Lets the running task finish, drops the waiting events, runs `last` and ends the thread. False
  // when that did not happen within `limit` (a plug-in call that does not return); the thread is
  // then left behind.
  bool stop(Task last, std::chrono::milliseconds limit);
  bool onThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Waiting {
    Task task;
    std::size_t bytes;
  };
  void loop();

  Task idle_;
  Task afterWork_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> tasks_;
  std::size_t waitingBytes_ = 0;
  bool stopping_ = false;
  Task last_;
  std::promise<void> ended_;
  std::thread thread_;
};

}  // namespace taoke::host
