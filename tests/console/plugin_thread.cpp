/*
 * Runs every console task on one worker thread, which the constructor starts, and pumps the
 * window's timers in 20 ms slices whenever no task is queued. A caller of runOnPluginThread blocks
 * on its job's promise until the loop has run the task and then the afterWork hook. stop wakes the
 * loop, joins it and answers every job still queued with false. One mutex guards the queue, the
 * stopping flag and the status document.
 */
#include "plugin_thread.h"

#include <chrono>

namespace taoke::testing {

namespace {

// How long one slice of window-timer pumping lasts between tasks.
constexpr int kPumpSliceMs = 20;

}  // namespace

PluginThread::PluginThread(const host::PluginUi& ui, Work afterWork)
    : ui_(ui),
      afterWork_(std::move(afterWork)),
      status_{{"link", "disconnected"},
              {"since", 0},
              {"robot", 0},
              {"sendsWaiting", 0},
              {"lastErrors", nlohmann::json::array()}},
      thread_([this] { loop(); }) {}

PluginThread::~PluginThread() { stop(); }

void PluginThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The thread is joined, so nothing else will run these; false releases their waiting callers.
  for (Job& job : jobs_) job.done.set_value(false);
  jobs_.clear();
}

bool PluginThread::runOnPluginThread(Work task) {
  std::future<bool> done;
  {
    std::lock_guard lock(mutex_);
    // Once stopping, no loop would keep the promise, so the caller gets false instead of waiting
    // forever.
    if (stopping_) return false;
    jobs_.push_back({std::move(task), {}});
    done = jobs_.back().done.get_future();
  }
  ready_.notify_all();
  return done.get();
}

nlohmann::json PluginThread::status() {
  std::lock_guard lock(mutex_);
  return status_;
}

void PluginThread::setStatus(nlohmann::json status) {
  std::lock_guard lock(mutex_);
  status_ = std::move(status);
}

void PluginThread::loop() {
  while (true) {
    std::unique_lock lock(mutex_);
    // With no job, the wait ends after one slice and the loop falls through to pumping.
    ready_.wait_for(lock, std::chrono::milliseconds(kPumpSliceMs), [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    if (!jobs_.empty()) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job.task(ui_);
      afterWork_(ui_);
      // Set last so the caller returns only after afterWork has seen the task's effects.
      job.done.set_value(true);
      continue;
    }
    lock.unlock();
    if (ui_.pump) ui_.pump(kPumpSliceMs);
    afterWork_(ui_);
  }
}

}  // namespace taoke::testing
