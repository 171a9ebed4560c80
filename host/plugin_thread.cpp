/*
 * Runs one worker thread that takes tasks from a mutex-guarded deque, waking on the condition
 * variable or every kIdleSlice. postEvent() enqueues within the limits and returns at once. run()
 * enqueues with a promise and blocks until the worker has run the task. stop() sets stopping_,
 * hands over a last task and waits on the ended_ promise for at most the limit.
 */
#include "plugin_thread.h"

namespace taoke::host {

void PluginThread::start(Task idle, Task afterWork) {
  idle_ = std::move(idle);
  afterWork_ = std::move(afterWork);
  thread_ = std::thread([this] { loop(); });
}

bool PluginThread::postEvent(Task task, std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.size() >= kMaxWaitingEvents || waitingBytes_ + bytes > kMaxWaitingBytes) return false;
    tasks_.push_back({std::move(task), bytes});
    waitingBytes_ += bytes;
  }
  wake_.notify_one();
  return true;
}

bool PluginThread::run(Task task) {
  // Running inline avoids a deadlock: on the worker, waiting for the future would mean waiting for
  // itself.
  if (onThread()) {  // already in the plug-in's turn
    task();
    return true;
  }
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> ran = done->get_future();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    // Console tasks carry 0 bytes and skip the event limits, so they are refused only when
    // stopping.
    tasks_.push_back({[task = std::move(task), done] {
                        task();
                        done->set_value(true);
                      },
                      0});
  }
  wake_.notify_one();
  try {
    return ran.get();
  } catch (const std::future_error&) {  // dropped by stop()
    return false;
  }
}

bool PluginThread::stop(Task last, std::chrono::milliseconds limit) {
  // A promise's future can be taken only once, so stop() is to be called once.
  std::future<void> ended = ended_.get_future();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    last_ = std::move(last);
  }
  wake_.notify_one();
  if (ended.wait_for(limit) != std::future_status::ready) {
    // A thread that is still running must be detached before thread_ is destroyed, or
    // std::thread's destructor terminates the process.
    thread_.detach();
    return false;
  }
  thread_.join();
  return true;
}

void PluginThread::loop() {
  auto lastIdle = std::chrono::steady_clock::now();
  for (;;) {
    Waiting next;
    bool stopping = false;
    {
      std::unique_lock lock(mutex_);
      // The wait times out after kIdleSlice even when nothing is queued, so idle() runs about
      // every 10 ms.
      wake_.wait_for(lock, kIdleSlice, [this] { return stopping_ || !tasks_.empty(); });
      stopping = stopping_;
      if (stopping) {
        // Console tasks waiting in run() are told no by their promise's end; events are dropped.
        tasks_.clear();
        waitingBytes_ = 0;
      } else if (!tasks_.empty()) {
        next = std::move(tasks_.front());
        tasks_.pop_front();
        waitingBytes_ -= next.bytes;
      }
    }
    if (stopping) break;
    if (next.task) next.task();
    // The window's timers get their slice also while events keep coming.
    if (!next.task || std::chrono::steady_clock::now() - lastIdle >= kIdleSlice) {
      idle_();
      lastIdle = std::chrono::steady_clock::now();
    }
    afterWork_();
  }
  // last_ runs on this thread before ended_ is set, so the wait in stop() covers it too.
  if (last_) last_();
  ended_.set_value();
}

}  // namespace taoke::host
