// The settings window's timers as both window toolkits keep them. A timer's number is never
// reused, not even by a later window, so a stale number stops nothing. A tick never runs inside its
// own run (a tick that waits dispatches the window's timers meanwhile); a tick that fails (a host
// function missing) leaves its timer ready to run again; and a tick may stop or start timers or
// close the window, ending the window's timers with it. When a timer is due is the toolkit's to
// say: the system's timer messages, or the monotonic clock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "settings/window_toolkit.h"

namespace taoke {

class WindowTimers {
 public:
  TimerId start(std::function<void()> tick);
  void stop(TimerId timer);
  // The timer exists and is not running now.
  bool ready(TimerId timer) const;
  std::vector<TimerId> all() const;
  // Runs the timer's tick once when it is ready.
  void run(TimerId timer);

 private:
  struct Timer {
    std::function<void()> tick;
    bool running = false;
  };
  using Timers = std::map<TimerId, Timer>;
  // Shared with a run under way, which outlives this object when its tick closes the window.
  std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
};

}  // namespace taoke
