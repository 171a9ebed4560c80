// The robot's sends, one queue per robot account: in order, each at least the send interval after
// the robot's previous one. A queue holds at most kLimit sends; beyond that its oldest is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace taoke::host {

struct QueuedSend {
  std::int64_t robot = 0;
  std::string action;  // send_group_msg, send_private_msg
  nlohmann::json params;
  std::string description;  // "group 123", for the log
};

class SendQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kLimit = 1000;

  explicit SendQueue(std::chrono::milliseconds interval) : interval_(interval) {}

  // Queues the send; gives the one dropped to make room, if any.
  std::optional<QueuedSend> push(QueuedSend send);
  // The next send whose robot may send at `now` (the robot's pause starts over), or nothing; then
  // `wake` is when the next one may go (Clock::time_point::max() when nothing waits).
  std::optional<QueuedSend> take(Clock::time_point now, Clock::time_point& wake);
  // Puts back a send that could not go out, ahead of the others of its robot.
  void putBack(QueuedSend send);
  std::size_t size() const;

 private:
  struct RobotQueue {
    std::deque<QueuedSend> sends;
    std::optional<Clock::time_point> lastSent;
  };
  std::chrono::milliseconds interval_;
  std::map<std::int64_t, RobotQueue> robots_;
};

}  // namespace taoke::host
