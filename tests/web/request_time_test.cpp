// A service that drips its answer cannot hold the calling thread beyond the request's time-out,
// which counts over the whole request, nor beyond the thread's request deadline. The bounds below
// are far above the time-outs: before, each call lasted as long as the drip (20 seconds here).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "http/loopback_server.h"
#include "support/case_name.h"
#include "util/gbk_text.h"
#include "web/fetch_page.h"
#include "web/fetch_page_inet.h"
#include "web/fetch_page_obj.h"
#include "web/request_deadline.h"

namespace taoke {
namespace {

using testing::LoopbackServer;
using testing::Reply;
using Clock = std::chrono::steady_clock;

constexpr int dripBytes = 200;
constexpr int dripPauseMs = 100;
constexpr auto farAboveTheTimeOut = std::chrono::seconds(10);

// A head at once, then the body one byte every dripPauseMs: never silent long enough for a
// per-read time-out.
Reply drippingAnswer() {
  Reply reply = Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(dripBytes) + "\r\n\r\n");
  for (int i = 0; i < dripBytes; ++i) reply.send("x").stall(dripPauseMs);
  return reply;
}

struct TimedEngine {
  const char* name;
  // A request for the URL with a two-second time-out of its own, or, for the engine that has no
  // time-out setting, within a two-second request deadline.
  std::function<std::string(const std::string& url)> fetch;
};

void PrintTo(const TimedEngine& engine, std::ostream* out) { *out << engine.name; }

const TimedEngine timedEngines[] = {
    {"fetchPage",
     [](const std::string& url) {
       FetchPageRequest request;
       request.url = url;
       request.timeoutSeconds = 2;
       return fetchPage(request);
     }},
    {"fetchPageObj",
     [](const std::string& url) {
       FetchPageObjRequest request;
       request.url = url;
       request.timeoutSeconds = 2;
       return textOf(fetchPageObj(request));
     }},
    {"fetchPageInet",
     [](const std::string& url) {
       const RequestDeadline deadline(2000);
       return textOf(fetchPageInetPost(url, "{}", ""));
     }},
};

class DrippingAnswer : public ::testing::TestWithParam<TimedEngine> {};

TEST_P(DrippingAnswer, EndsAtTheWholeRequestsTimeOut) {
  LoopbackServer server;
  server.enqueue(drippingAnswer());
  const Clock::time_point start = Clock::now();
  const std::string body = GetParam().fetch(server.url("/drip"));
  EXPECT_LT(Clock::now() - start, farAboveTheTimeOut);
  EXPECT_LT(body.size(), static_cast<std::size_t>(dripBytes));
}

INSTANTIATE_TEST_SUITE_P(Engines, DrippingAnswer, ::testing::ValuesIn(timedEngines), CaseName());

// Two dripping requests with their own 30-second time-outs inside a deadline of 1.5 seconds: the
// first ends at the deadline, the second is not made at all and fails as a request that could
// not be sent.
TEST(RequestDeadline, EndsTheRunningRequestAndMakesNoFurther) {
  LoopbackServer server;
  server.setFallback(drippingAnswer());
  const Clock::time_point start = Clock::now();
  FetchPageRequest first, second;
  {
    const RequestDeadline deadline(1500);
    first.url = second.url = server.url("/drip");
    fetchPage(first);
    EXPECT_EQ(fetchPage(second), "");
  }
  EXPECT_LT(Clock::now() - start, farAboveTheTimeOut);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(second.status, "711 发送请求失败!");
}

// A deadline set inside another never extends it; once the inner one is gone the outer counts.
TEST(RequestDeadline, NestedDeadlineNeverExtendsTheOuterOne) {
  EXPECT_EQ(withinRequestDeadline(30000), 30000);
  {
    const RequestDeadline outer(1000);
    {
      const RequestDeadline inner(120000);
      EXPECT_LE(withinRequestDeadline(30000), 1000);
    }
    {
      const RequestDeadline inner(0);
      EXPECT_EQ(withinRequestDeadline(30000), 0);
    }
    EXPECT_GT(withinRequestDeadline(30000), 0);
    EXPECT_LE(withinRequestDeadline(30000), 1000);
  }
  EXPECT_EQ(withinRequestDeadline(30000), 30000);
}

}  // namespace
}  // namespace taoke
