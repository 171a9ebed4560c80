/*
 * Timer ids come from one counter for the whole process, and each timer's tick sits with a running
 * flag in a map held through a shared pointer. run copies the tick, sets the flag, and a guard
 * clears it afterwards only if the timer still exists.
 */
#include "settings/window_timers.h"

#include <utility>

namespace taoke {

namespace {

// Starts at 1, so 0 never names a timer.
TimerId nextTimer = 1;

}  // namespace

TimerId WindowTimers::start(std::function<void()> tick) {
  const TimerId id = nextTimer++;
  timers_->emplace(id, Timer{std::move(tick)});
  return id;
}

void WindowTimers::stop(TimerId timer) { timers_->erase(timer); }

bool WindowTimers::ready(TimerId timer) const {
  const auto found = timers_->find(timer);
  return found != timers_->end() && !found->second.running;
}

std::vector<TimerId> WindowTimers::all() const {
  std::vector<TimerId> ids;
  for (const auto& [id, timer] : *timers_) ids.push_back(id);
  return ids;
}

void WindowTimers::run(TimerId timer) {
  const std::shared_ptr<Timers> timers = timers_;
  const auto found = timers->find(timer);
  if (found == timers->end() || found->second.running) return;
  const std::function<void()> tick = found->second.tick;  // the timer may be stopped while it runs
  found->second.running = true;
  const struct RunningMark {
    Timers& timers;
    TimerId id;
    ~RunningMark() {
      if (const auto still = timers.find(id); still != timers.end()) still->second.running = false;
    }
  } mark{*timers, timer};
  tick();
}

}  // namespace taoke
