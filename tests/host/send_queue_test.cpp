// The robot's send queue: order, pacing per robot, the bound.
#include <gtest/gtest.h>

#include "send_queue.h"

namespace taoke::host {
namespace {

using namespace std::chrono_literals;

// A group send for `robot`; tests tell sends apart by the group_id in params.
QueuedSend sendTo(std::int64_t robot, int group) {
  return QueuedSend{robot, "send_group_msg", {{"group_id", group}}, "group " + std::to_string(group)};
}

TEST(SendQueue, EachRobotSendsInOrderAtMostOncePerInterval) {
  SendQueue queue(1000ms);
  const auto start = SendQueue::Clock::now();
  queue.push(sendTo(1, 11));
  queue.push(sendTo(1, 12));
  queue.push(sendTo(2, 21));
  SendQueue::Clock::time_point wake;
  EXPECT_EQ(queue.take(start, wake)->params["group_id"], 11);
  // Pacing is per robot: robot 2's first send is not held behind robot 1's.
  EXPECT_EQ(queue.take(start, wake)->params["group_id"], 21);  // another robot need not wait
  EXPECT_FALSE(queue.take(start + 999ms, wake).has_value());
  // When nothing is due, take fills `wake` with the time the next send becomes due: 1000 ms after
  // robot 1's last send.
  EXPECT_EQ(wake, start + 1000ms);
  EXPECT_EQ(queue.take(start + 1000ms, wake)->params["group_id"], 12);
  EXPECT_FALSE(queue.take(start + 5000ms, wake).has_value());
  // With every queue empty, wake is time_point::max, meaning there is nothing to wait for.
  EXPECT_EQ(wake, SendQueue::Clock::time_point::max());
}

TEST(SendQueue, BeyondTheLimitTheOldestIsDropped) {
  SendQueue queue(0ms);
  // kLimit sends fit; push returns a send only when one had to be dropped.
  for (int i = 0; i < static_cast<int>(SendQueue::kLimit); ++i) EXPECT_FALSE(queue.push(sendTo(1, i)).has_value());
  const std::optional<QueuedSend> dropped = queue.push(sendTo(1, 99999));
  ASSERT_TRUE(dropped.has_value());
  // The dropped send is the first one pushed, group 0, not the newcomer.
  EXPECT_EQ(dropped->params["group_id"], 0);
  EXPECT_EQ(queue.size(), SendQueue::kLimit);
  EXPECT_FALSE(queue.push(sendTo(2, 1)).has_value());  // each robot has its own queue
}

TEST(SendQueue, ASendPutBackGoesFirst) {
  SendQueue queue(1000ms);
  queue.push(sendTo(1, 11));
  queue.push(sendTo(1, 12));
  SendQueue::Clock::time_point wake;
  const auto now = SendQueue::Clock::now();
  std::optional<QueuedSend> first = queue.take(now, wake);
  // The taken send goes back to the front, and taking again at the same instant returns it without
  // waiting out the 1000 ms interval.
  queue.putBack(std::move(*first));
  EXPECT_EQ(queue.take(now, wake)->params["group_id"], 11);
}

}  // namespace
}  // namespace taoke::host
