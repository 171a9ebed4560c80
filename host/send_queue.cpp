/*
 * Keeps a deque of pending sends for each robot account, held in a map keyed by account. push
 * appends a send and trims that robot's deque to kLimit. take scans robots in ascending account
 * order and gives out the first send whose robot's interval has passed. putBack returns a send
 * that did not go out to the front of its robot's deque and clears that robot's pause.
 */
#include "send_queue.h"

namespace taoke::host {

std::optional<QueuedSend> SendQueue::push(QueuedSend send) {
  RobotQueue& queue = robots_[send.robot];
  queue.sends.push_back(std::move(send));
  if (queue.sends.size() <= kLimit) return std::nullopt;
  QueuedSend dropped = std::move(queue.sends.front());
  queue.sends.pop_front();
  return dropped;
}

std::optional<QueuedSend> SendQueue::take(Clock::time_point now, Clock::time_point& wake) {
  wake = Clock::time_point::max();
  for (auto& [robot, queue] : robots_) {
    if (queue.sends.empty()) continue;
    // A robot that has never sent, or whose send was put back, may send at once. Otherwise it
    // waits interval_ after its last send.
    const Clock::time_point allowed = queue.lastSent ? *queue.lastSent + interval_ : now;
    if (allowed <= now) {
      QueuedSend send = std::move(queue.sends.front());
      queue.sends.pop_front();
      queue.lastSent = now;
      return send;
    }
    wake = std::min(wake, allowed);
  }
  return std::nullopt;
}

void SendQueue::putBack(QueuedSend send) {
  RobotQueue& queue = robots_[send.robot];
  queue.sends.push_front(std::move(send));
  // Clearing lastSent lets the retried send go on the next take instead of waiting a full
  // interval.
  queue.lastSent.reset();
}

std::size_t SendQueue::size() const {
  std::size_t total = 0;
  for (const auto& [robot, queue] : robots_) total += queue.sends.size();
  return total;
}

}  // namespace taoke::host
