// The robot host's plug-in thread as the console's tests play it: every call of the window's
// exports on one thread, console tasks taking turns with slices of window-timer pumping, and the
// console told after each piece of work (ConsoleServer::afterPluginWork).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "host/console/console_backend.h"

namespace taoke::testing {

class PluginThread : public host::ConsoleBackend {
 public:
  using Work = std::function<void(const host::PluginUi&)>;

  // `afterWork` runs on the thread after every task and every pump slice.
  PluginThread(const host::PluginUi& ui, Work afterWork);
  ~PluginThread() override;

  // Tasks still queued are not run; a task running is finished first.
  void stop();

  bool runOnPluginThread(Work task) override;
  nlohmann::json status() override;
  void setStatus(nlohmann::json status);

 private:
  struct Job {
    Work task;
    std::promise<bool> done;
  };

  void loop();

  const host::PluginUi ui_;
  const Work afterWork_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  nlohmann::json status_;
  std::thread thread_;
};

}  // namespace taoke::testing
