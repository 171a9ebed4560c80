#include "web/request_deadline.h"

#include <algorithm>
// std::chrono's clocks; <chrono> itself does not compile with the GBK execution character set.
#include <thread>

namespace taoke {

namespace {

constexpr long long noDeadline = -1;

// Less time than this before the deadline counts as none: a request given a few milliseconds can
// only time out, and the engines' timers round, so one that ended at the deadline could otherwise
// leave a sliver in which the next request starts and fails as timed out instead of not being made.
constexpr long long leastUsefulMs = 50;

// Milliseconds on the steady clock, or noDeadline.
thread_local long long threadDeadlineMs = noDeadline;

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RequestDeadline::RequestDeadline(int budgetMs) : previous_(threadDeadlineMs) {
  const long long deadline = nowMs() + std::max(budgetMs, 0);
  threadDeadlineMs = previous_ == noDeadline ? deadline : std::min(previous_, deadline);
}

RequestDeadline::~RequestDeadline() { threadDeadlineMs = previous_; }

int withinRequestDeadline(int ownMs) {
  if (threadDeadlineMs == noDeadline) return ownMs;
  const long long left = threadDeadlineMs - nowMs();
  if (left < leastUsefulMs) return 0;
  return static_cast<int>(std::min<long long>(ownMs, left));
}

}  // namespace taoke
