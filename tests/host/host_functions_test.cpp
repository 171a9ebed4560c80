// The host functions on a live OneBot link (the stand-in, forward): records in the layout the
// plug-in's decoders read, actions with the right targets, failures not repeated.
#include <gtest/gtest.h>

#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include "onebot_client.h"
#include "onebot_host_functions.h"
#include "onebot_standin.h"
#include "plugin/host_api.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class LiveHostFunctions : public testing::Test {
 protected:
  LiveHostFunctions() {
    standin::StandinOptions options;
    options.selfId = 10001;
    // The second name holds an emoji that GBK cannot encode, so the list test expects it back as
    // the character reference "&#x1F600;".
    options.groups = {{2001, "福利一群"}, {2002, "福利二群 😀"}};
    onebot_ = std::make_unique<standin::OnebotStandin>(options);
    HostOptions hostOptions;
    hostOptions.onebot = parseWebSocketUrl(onebot_->url());
    // With no interval between sends, every send leaves at once, so the tests can count them
    // within their timeouts.
    hostOptions.sendIntervalMs = 0;
    client_ = std::make_unique<OnebotClient>(io_, hostOptions, [](json) {});
    std::string error;
    client_->start(error);
    // io_.run() keeps running on this thread while no handlers are pending, because work_ holds it
    // open until the destructor resets it.
    thread_ = std::thread([this] { io_.run(); });
    // "/run/" is the application directory that TN_getAppDirectory is expected to return verbatim.
    functions_ = std::make_unique<OnebotHostFunctions>(*client_, "/run/", [] {});
  }

  ~LiveHostFunctions() override {
    // stop() is posted so that it runs on the io thread that owns the client. The guard is then
    // released and the context stopped, so run() returns and join() can finish. Without the join,
    // destroying a joinable thread_ terminates the program.
    boost::asio::post(io_, [this] { client_->stop(); });
    work_.reset();
    io_.stop();
    thread_.join();
  }

  // On connecting, the client sends exactly one get_login_info. The test of unsupported functions
  // relies on that being the only action so far.
  void waitReady() {
    ASSERT_TRUE(onebot_->waitConnected(5s));
    ASSERT_EQ(onebot_->waitForActions("get_login_info", 1, 5s).size(), 1u);
  }

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{io_.get_executor()};
  std::unique_ptr<standin::OnebotStandin> onebot_;
  std::unique_ptr<OnebotClient> client_;
  std::unique_ptr<OnebotHostFunctions> functions_;
  std::thread thread_;
};

TEST_F(LiveHostFunctions, GroupAndLoginListsDecodeAsThePlugInReadsThem) {
  waitReady();
  std::vector<GroupEntry> groups;
  // The assertions treat a decoder result of 1 as success.
  ASSERT_EQ(HostApi::decodeGroupList(functions_->TN_getGroupList(1, 10001), groups), 1);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group, 2001);
  EXPECT_EQ(gbkToUtf8(groups[0].name), "福利一群");
  EXPECT_EQ(gbkToUtf8(groups[1].name), "福利二群 &#x1F600;");
  std::vector<std::int64_t> accounts;
  ASSERT_EQ(HostApi::decodeLoginQQList(functions_->TN_getLoginQQList(1), accounts), 1);
  EXPECT_EQ(accounts, std::vector<std::int64_t>{10001});
  EXPECT_EQ(gbkToUtf8(functions_->TN_getLoginNick(1, 10001)), "淘客机器人");
  EXPECT_STREQ(functions_->TN_getAppDirectory(1), "/run/");
}

TEST_F(LiveHostFunctions, PrivateAnswersNameThePersonAndTheSessionsGroup) {
  waitReady();
  // A nonzero group (3001) is carried as group_id. Group 0 and friend messages leave it out, and
  // GBK text is sent to OneBot as UTF-8.
  functions_->TN_sendGroupTmpMsg(1, 10001, 20002, 3001, utf8ToGbk("你好").c_str());
  functions_->TN_sendGroupTmpMsg(1, 10001, 20001, 0, "a");
  functions_->TN_sendFriendMsg(1, 10001, 20003, "b");
  const auto sends = onebot_->waitForActions("send_private_msg", 3, 5s);
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0]["params"], (json{{"user_id", 20002}, {"group_id", 3001}, {"message", "你好"}}));
  EXPECT_EQ(sends[1]["params"], (json{{"user_id", 20001}, {"message", "a"}}));
  EXPECT_EQ(sends[2]["params"], (json{{"user_id", 20003}, {"message", "b"}}));
}

TEST_F(LiveHostFunctions, ASendThatFailedIsNotRepeated) {
  waitReady();
  onebot_->failNext("send_group_msg", 100);
  functions_->TN_sendGroupMsg(1, 10001, 2001, "x");
  ASSERT_EQ(onebot_->waitForActions("send_group_msg", 1, 5s).size(), 1u);
  // This gives the client time to resend if it were going to; the count must stay at one, with
  // exactly one recorded error.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(onebot_->actionsNamed("send_group_msg").size(), 1u);
  EXPECT_EQ(client_->status()["lastErrors"].size(), 1u);
}

TEST_F(LiveHostFunctions, WhileTheLinkIsDownListsAnswerAtOnceAndSendsWait) {
  waitReady();
  onebot_->drop();
  // This gives the client time to notice the dropped link before the calls below.
  std::this_thread::sleep_for(200ms);
  const auto asked = std::chrono::steady_clock::now();
  // With no link, the list comes back empty at once instead of waiting for a reconnection.
  EXPECT_STREQ(functions_->TN_getGroupList(1, 10001), "");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
  functions_->TN_sendGroupMsg(1, 10001, 2001, "queued");
  std::this_thread::sleep_for(200ms);
  // The send is held in the queue rather than dropped, and it goes out after restore().
  EXPECT_EQ(client_->status()["sendsWaiting"], 1);
  onebot_->restore();
  // The 10 s limit leaves room for the reconnection backoff, which starts at about one second.
  const auto sends = onebot_->waitForActions("send_group_msg", 1, 10s);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0]["params"]["message"], "queued");
}

TEST_F(LiveHostFunctions, FunctionsOneBotLacksAnswerNothing) {
  waitReady();
  // These return 0 and nullptr without sending anything to OneBot.
  EXPECT_EQ(functions_->TN_setGroupWholeBanSpeak(1, 10001, 2001, 1), 0);
  EXPECT_EQ(functions_->TN_getCookies(1, 10001), nullptr);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(onebot_->actions().size(), 1u);  // get_login_info alone
}

}  // namespace
}  // namespace taoke::host
