// taoke-host end to end: the program with the real plug-in, the OneBot stand-in (forward and
// reverse, CQ strings and segment arrays) and the service stand-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "host_process.h"
#include "onebot_standin.h"
#include "standin_answers.h"
#include "standin_services.h"
#include "support/case_name.h"

namespace taoke::test {
namespace {

using nlohmann::json;
using standin::OnebotStandin;
using standin::StandinOptions;
using namespace std::chrono_literals;

constexpr std::int64_t kRobot = 10001;
constexpr std::int64_t kWatchedGroup = 3001;
// No group named in operatorConfig, so messages here are read and then ignored.
constexpr std::int64_t kUnwatchedGroup = 3999;
constexpr const char* kToken = "AbCdEfGhIjK";
constexpr const char* kTail = "--尾巴--";

std::vector<IniEntry> operatorConfig() {
  // Group lists end in '#': 3001 is watched, and deals are forwarded to 2001 and then 2002. The
  // token marks are ￥ on both sides.
  return {{"监控群", "监控群号", "3001#"},  {"转发群", "转发群号", "2001#2002#"}, {"小尾巴", "附加小尾巴", kTail},
          {"appkey", "appkey", "opkey"},    {"sid", "sid", "77"},               {"pid", "pid", "mm_77_88_99"},
          {"taobao", "taobao1", "￥"},      {"taobao", "taobao2", "￥"},        {"私聊领券", "私聊领券", "领券"},
          {"私聊回复", "找到回复", "祝购物愉快"}, {"私聊回复", "没找到回复", "暂无优惠券"}};
}

json switchesOn(std::initializer_list<const char*> names) {
  // Only checkBoxes is set; every switch not named is left out of the state file.
  json state{{"checkBoxes", json::object()}};
  for (const char* name : names) state["checkBoxes"][name] = true;
  return state;
}

struct LinkMode {
  const char* name;
  bool reverse;
  bool arrays;
};

void PrintTo(const LinkMode& mode, std::ostream* os) { *os << mode.name; }

// Tests that need one fixed link use index 0 (forward, CQ strings) or index 2 (reverse, CQ
// strings).
const LinkMode kLinkModes[] = {
    {"forward_strings", false, false},
    {"forward_arrays", false, true},
    {"reverse_strings", true, false},
    {"reverse_arrays", true, true},
};

// The host and the OneBot stand-in, linked the mode's way, on a run directory of their own.
class HostRig {
 public:
  HostRig(const LinkMode& mode, const json& state, std::vector<std::string> arguments = {}, std::string hostToken = "",
          std::string standinToken = "") {
    run_.writeConfig(operatorConfig());
    run_.writeState(state);
    StandinOptions options;
    options.reverse = mode.reverse;
    options.arrayMessages = mode.arrays;
    options.selfId = kRobot;
    options.accessToken = standinToken;
    options.groups = {{2001, "福利一群"}, {2002, "福利二群 😀"}};
    // Unless the caller configures the console, it is switched off so parallel rigs do not contend
    // for a port.
    if (std::find(arguments.begin(), arguments.end(), "--console") == arguments.end())
      arguments.insert(arguments.end(), {"--console", "off"});
    if (!hostToken.empty()) arguments.insert(arguments.end(), {"--access-token", hostToken});
    if (mode.reverse) {
      const std::uint16_t port = freePort();
      arguments.insert(arguments.end(), {"--onebot-listen", "127.0.0.1:" + std::to_string(port)});
      host_ = std::make_unique<HostProcess>(run_, arguments);
      host_->waitForOutput("waiting for the implementation", 10s);
      options.reverseUrl = "ws://127.0.0.1:" + std::to_string(port) + "/";
      onebot_ = std::make_unique<OnebotStandin>(options);
    } else {
      options.port = freePort();
      onebot_ = std::make_unique<OnebotStandin>(options);
      arguments.insert(arguments.end(), {"--onebot", onebot_->url()});
      host_ = std::make_unique<HostProcess>(run_, arguments);
    }
  }

  OnebotStandin& onebot() { return *onebot_; }
  HostProcess& host() { return *host_; }
  RunDirectory& run() { return run_; }

  // Connected, and the host's first call (who the robot is) answered.
  void waitReady() {
    ASSERT_TRUE(onebot_->waitConnected(10s)) << host_->output();
    ASSERT_FALSE(onebot_->waitForActions("get_login_info", 1, 10s).empty()) << host_->output();
  }

 private:
  RunDirectory run_;
  std::unique_ptr<OnebotStandin> onebot_;
  std::unique_ptr<HostProcess> host_;
};

json privateMessage(const std::string& subType, std::int64_t user, const std::string& text, json extra = json::object()) {
  json event{{"post_type", "message"}, {"message_type", "private"}, {"sub_type", subType}, {"message_id", 7},
             {"user_id", user},        {"message", text},            {"raw_message", text},  {"font", 0},
             {"sender", {{"user_id", user}, {"nickname", "buyer"}}}};
  // With merge_objects true, nested objects merge key by key: an extra "sender" adds group_id and
  // keeps nickname.
  event.update(extra, true);
  return event;
}

json joinRequest(const std::string& subType, const std::string& flag) {
  return {{"post_type", "request"}, {"request_type", "group"}, {"sub_type", subType}, {"group_id", kWatchedGroup},
          {"user_id", 42},          {"comment", "我想进群"},     {"flag", flag}};
}

class HostLinkModes : public testing::TestWithParam<LinkMode> {};

TEST_P(HostLinkModes, WatchedDealReachesEveryForwardGroupConvertedAndPaced) {
  StandinServices services;
  // A 400 ms send interval, so the gap between the two forward groups can be measured below.
  HostRig rig(GetParam(), switchesOn({"选择框_开始转链"}), {"--send-interval", "400"});
  rig.waitReady();
  const std::string deal = std::string("今日好价￥") + kToken + "￥速抢 😀 &#91;限量&#93;";
  ASSERT_TRUE(rig.onebot().pushGroupMessage(kWatchedGroup, 555, deal));

  const std::vector<json> sends = rig.onebot().waitForActions("send_group_msg", 2, 20s);
  ASSERT_EQ(sends.size(), 2u) << rig.host().output();
  // The marks stay and only the token between them is converted. The HTML-style entities pass
  // through unchanged, and the tail follows after CRLF.
  const std::string expected = "今日好价￥" + convertedToken(kToken) + "￥速抢 😀 &#91;限量&#93;\r\n" + kTail;
  EXPECT_EQ(sends[0]["params"]["group_id"], 2001);
  EXPECT_EQ(sends[1]["params"]["group_id"], 2002);
  for (const json& send : sends) EXPECT_EQ(send["params"]["message"], expected);
  EXPECT_GE(sends[1]["receivedMs"].get<long long>() - sends[0]["receivedMs"].get<long long>(), 350);
  EXPECT_EQ(rig.host().stop(), 0);
}

TEST_P(HostLinkModes, CouponRequestsAreAnsweredToTheRightPerson) {
  StandinServices services;
  HostRig rig(GetParam(), switchesOn({"选择框_私聊领券"}), {"--send-interval", "0"});
  rig.waitReady();
  const std::string request = std::string("领券复制这行话￥") + kToken + "￥转移至淘宝";
  rig.onebot().push(privateMessage("friend", 20001, request));
  // Waiting for the first answer before pushing the second fixes the order of answers[0] and
  // answers[1].
  std::vector<json> answers = rig.onebot().waitForActions("send_private_msg", 1, 20s);
  // A temporary session through the watched group: the answer must go back through that group.
  rig.onebot().push(privateMessage("group", 20002, request, {{"sender", {{"user_id", 20002}, {"group_id", kWatchedGroup}}}}));
  answers = rig.onebot().waitForActions("send_private_msg", 2, 20s);
  ASSERT_EQ(answers.size(), 2u) << rig.host().output();

  EXPECT_EQ(answers[0]["params"]["user_id"], 20001);
  EXPECT_FALSE(answers[0]["params"].contains("group_id"));
  EXPECT_EQ(answers[1]["params"]["user_id"], 20002);
  EXPECT_EQ(answers[1]["params"]["group_id"], kWatchedGroup);
  EXPECT_EQ(answers[0]["params"]["message"], answers[1]["params"]["message"]);
  const std::string reply = answers[0]["params"]["message"].get<std::string>();
  EXPECT_THAT(reply, testing::HasSubstr("\r\n淘口令:￥"));
  EXPECT_THAT(reply, testing::EndsWith("\r\n祝购物愉快"));
  // Only the private-coupon switch is on, so nothing is forwarded to any group.
  EXPECT_TRUE(rig.onebot().actionsNamed("send_group_msg").empty());
}

TEST_P(HostLinkModes, TheLinkGoingAwayAndComingBackSendsWhatWasQueuedOnce) {
  StandinServices services;
  HostRig rig(GetParam(), switchesOn({"选择框_开始转链"}), {"--send-interval", "1500"});
  rig.waitReady();
  ASSERT_TRUE(rig.onebot().pushGroupMessage(kWatchedGroup, 555, std::string("好价￥") + kToken + "￥"));
  ASSERT_EQ(rig.onebot().waitForActions("send_group_msg", 1, 20s).size(), 1u) << rig.host().output();
  // The second forward group's send waits its turn; the link is gone when it comes.
  rig.onebot().drop();
  // 2.5 s is longer than the 1.5 s interval, so the second group's turn comes while the link is
  // down.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(rig.onebot().actionsNamed("send_group_msg").size(), 1u);
  rig.onebot().restore();
  ASSERT_TRUE(rig.onebot().waitConnected(15s)) << rig.host().output();

  const std::vector<json> sends = rig.onebot().waitForActions("send_group_msg", 2, 15s);
  // Only after this quiet period does the count show whether the queued send went out more than
  // once.
  std::this_thread::sleep_for(2000ms);  // anything sent twice would have come by now
  const std::vector<json> all = rig.onebot().actionsNamed("send_group_msg");
  ASSERT_EQ(all.size(), 2u) << rig.host().output();
  EXPECT_EQ(all[0]["params"]["group_id"], 2001);
  EXPECT_EQ(all[1]["params"]["group_id"], 2002);
  EXPECT_THAT(rig.host().output(), testing::HasSubstr("OneBot: link lost"));
}

INSTANTIATE_TEST_SUITE_P(Modes, HostLinkModes, testing::ValuesIn(kLinkModes), CaseName());

struct JoinCase {
  const char* name;
  bool switchOn;
  const char* subType;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class HostJoinRequests : public testing::TestWithParam<JoinCase> {};

TEST_P(HostJoinRequests, ApprovedWithTheirFlagOnlyWhenTheSwitchIsOn) {
  const JoinCase& c = GetParam();
  HostRig rig(kLinkModes[0], c.switchOn ? switchesOn({"选择框_自动同意入群"}) : json::object(), {"--send-interval", "0"});
  rig.waitReady();
  rig.onebot().push(joinRequest(c.subType, "flag-1|加群"));
  // A message after the request: once its turn is over, the request's is too.
  rig.onebot().push(privateMessage("other", 1, "x"));
  // With the switch off, no answer is expected, so a short wait is enough.
  const std::vector<json> answers = rig.onebot().waitForActions("set_group_add_request", 1, c.switchOn ? 10s : 2s);
  if (!c.switchOn) {
    EXPECT_TRUE(answers.empty());
    return;
  }
  ASSERT_EQ(answers.size(), 1u) << rig.host().output();
  EXPECT_EQ(answers[0]["params"], (json{{"flag", "flag-1|加群"}, {"sub_type", c.subType}, {"approve", true}}));
}

INSTANTIATE_TEST_SUITE_P(Switch, HostJoinRequests,
                         testing::Values(JoinCase{"on_add", true, "add"}, JoinCase{"on_invite", true, "invite"},
                                         JoinCase{"off", false, "add"}),
                         CaseName());

// One request to the host's settings console; the answer's body.
std::string consoleRequest(std::uint16_t port, boost::beast::http::verb verb, const std::string& target, const std::string& body = "") {
  namespace http = boost::beast::http;
  // One connection per call, one request and one response, with nothing reused.
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  // 11 is HTTP/1.1. The bearer token must match the --console-token given to the host, and the
  // Origin header names the console's own address.
  http::request<http::string_body> request(verb, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  request.set(http::field::authorization, "Bearer console-secret");
  request.set(http::field::origin, origin);
  request.set(http::field::content_type, "application/json");
  request.body() = body;
  // Sets Content-Length from the body, including 0 for GETs.
  request.prepare_payload();
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  return response.body();
}

TEST(HostConsole, LoadAllGroupsShowsTheImplementationsGroups) {
  const std::uint16_t consolePort = freePort();
  HostRig rig(kLinkModes[2], json::object(),
              {"--console", "127.0.0.1:" + std::to_string(consolePort), "--console-token", "console-secret"});
  rig.waitReady();
  ASSERT_TRUE(rig.host().waitForOutput("console: http://", 10s)) << rig.host().output();
  EXPECT_EQ(json::parse(consoleRequest(consolePort, boost::beast::http::verb::post, "/api/click",
                                       json{{"control", "按钮_载入群聊"}}.dump()))["ok"], true);
  const json window = json::parse(consoleRequest(consolePort, boost::beast::http::verb::get, "/api/window"));
  std::string allGroups;
  for (const json& control : window["controls"])
    if (control["name"] == "编辑框_所有群") allGroups = control["value"].get<std::string>();
  EXPECT_EQ(allGroups, "2001\r\n福利一群\r\n2002\r\n福利二群 😀");
  EXPECT_EQ(rig.onebot().actionsNamed("get_group_list").size(), 1u);
}

TEST(HostAccessToken, AWrongTokenGivesNoConnectionAndAClearLogLine) {
  {
    HostRig forward(kLinkModes[0], json::object(), {}, "wrong", "right");
    EXPECT_TRUE(forward.host().waitForOutput("refused the connection: wrong or missing access token (HTTP 401)", 10s))
        << forward.host().output();
    EXPECT_FALSE(forward.onebot().connected());
    EXPECT_GE(forward.onebot().refusals(), 1);
  }
  {
    HostRig reverse(kLinkModes[2], json::object(), {}, "right", "wrong");
    EXPECT_TRUE(reverse.host().waitForOutput("wrong or missing access token", 10s)) << reverse.host().output();
    EXPECT_FALSE(reverse.onebot().connected());
    EXPECT_EQ(reverse.onebot().connections(), 0);
  }
  // Same token on both sides: the link comes up.
  HostRig right(kLinkModes[2], json::object(), {}, "right", "right");
  EXPECT_TRUE(right.onebot().waitConnected(10s)) << right.host().output();
}

TEST(HostRobustness, BadFramesHugeFramesAndBurstsLeaveItRunningWithBoundedMemory) {
  StandinServices services;
  HostRig rig(kLinkModes[0], switchesOn({"选择框_开始转链"}), {"--send-interval", "0"});
  rig.waitReady();
  // Empty, malformed, wrongly typed and unknown frames, each of which the host must skip while the
  // link stays up.
  for (const char* frame : {"", "not json", "[1,2,3]", "{\"post_type\":", "{\"post_type\":\"message\"}", "\"text\"",
                            "{\"post_type\":\"notice\",\"notice_type\":\"poke\"}", "{\"echo\":\"unknown\",\"status\":\"ok\"}",
                            "{\"post_type\":\"message\",\"message_type\":\"group\",\"group_id\":\"x\",\"message\":{\"a\":1}}",
                            "{\"post_type\":\"message\",\"message_type\":\"group\",\"group_id\":1,\"message\":[1,{\"type\":5}]}"})
    ASSERT_TRUE(rig.onebot().sendRaw(frame));
  // 10 MB is read and handed on; beyond 16 MiB the frame ends the link, and the host connects again.
  ASSERT_TRUE(rig.onebot().push({{"post_type", "message"}, {"message_type", "group"}, {"group_id", kUnwatchedGroup},
                                 {"user_id", 1}, {"message", std::string(10 * 1024 * 1024, 'x')}}));
  // The burst goes to an unwatched group, so it is read and dropped without any conversion.
  for (int i = 0; i < 10000; ++i) rig.onebot().pushGroupMessage(kUnwatchedGroup, 1, "burst " + std::to_string(i));
  EXPECT_EQ(rig.onebot().connections(), 1);
  ASSERT_TRUE(rig.onebot().sendRaw("{\"post_type\":\"message\",\"message\":\"" + std::string(17 * 1024 * 1024, 'y') + "\"}"));
  ASSERT_TRUE(rig.host().waitForOutput("a frame larger than 16 MiB", 10s)) << rig.host().output();
  // Polls for up to 100 × 100 ms = 10 s for the host to dial again after the oversized frame.
  for (int waited = 0; rig.onebot().connections() < 2 && waited < 100; ++waited) std::this_thread::sleep_for(100ms);
  ASSERT_EQ(rig.onebot().connections(), 2) << rig.host().output();

  // Still there, and still converting.
  ASSERT_TRUE(rig.onebot().pushGroupMessage(kWatchedGroup, 555, std::string("好价￥") + kToken + "￥")) << rig.host().output();
  // 60 s, because the deal may sit behind the burst that the host is still working through.
  ASSERT_EQ(rig.onebot().waitForActions("send_group_msg", 2, 60s).size(), 2u) << rig.host().output();
  EXPECT_TRUE(rig.host().running());
  // 300 × 1024 KiB is 300 MiB of resident memory.
  EXPECT_LT(rig.host().residentKiB(), 300 * 1024);
  EXPECT_EQ(rig.host().stop(), 0);
}

TEST(HostState, ARestartRestoresTheCheckBoxesAndTheStartedSchedule) {
  StandinServices services;
  json first = switchesOn({"选择框_开始转链", "选择框_自动同意入群"});
  first["scheduleStarted"] = true;
  first["texts"] = {{"编辑框_定时时间1", "9时5分"}, {"编辑框_定时1", "早安 😀"}};
  HostRig one(kLinkModes[0], first, {"--send-interval", "0"});
  one.waitReady();
  ASSERT_EQ(one.host().stop(), 0) << one.host().output();
  const json saved = one.run().readState();
  EXPECT_EQ(saved["checkBoxes"]["选择框_开始转链"], true);
  EXPECT_EQ(saved["checkBoxes"]["选择框_自动同意入群"], true);
  // The saved state names every switch, including ones that were never set, which are written as
  // false.
  EXPECT_EQ(saved["checkBoxes"]["选择框_私聊领券"], false);
  EXPECT_EQ(saved["scheduleStarted"], true);
  EXPECT_EQ(saved["texts"]["编辑框_定时1"], "早安 😀");

  // The second run starts from what the first one kept, and works by it.
  HostRig two(kLinkModes[0], saved, {"--send-interval", "0"});
  two.waitReady();
  two.onebot().push(joinRequest("add", "again"));
  EXPECT_EQ(two.onebot().waitForActions("set_group_add_request", 1, 10s).size(), 1u) << two.host().output();
  ASSERT_TRUE(two.onebot().pushGroupMessage(kWatchedGroup, 555, std::string("好价￥") + kToken + "￥"));
  EXPECT_EQ(two.onebot().waitForActions("send_group_msg", 2, 20s).size(), 2u) << two.host().output();
  ASSERT_EQ(two.host().stop(), 0);
  EXPECT_EQ(two.run().readState()["scheduleStarted"], true);
  // The console token kept by the first run survives the second one unchanged.
  EXPECT_EQ(two.run().readState()["consoleToken"], saved["consoleToken"]);
}

TEST(HostState, AnUnreadableStateFileStartsCleanSaysSoAndIsKept) {
  RunDirectory run;
  run.writeConfig(operatorConfig());
  // The JSON is cut off mid-literal, so it cannot be parsed.
  std::ofstream(run.statePath(), std::ios::binary) << "{\"checkBoxes\": {\"选择框_开始转链\": tr";
  OnebotStandin onebot(StandinOptions{});
  HostProcess host(run, {"--console", "off", "--onebot", onebot.url()});
  EXPECT_TRUE(host.waitForOutput("the state file is unreadable", 10s)) << host.output();
  ASSERT_TRUE(onebot.waitConnected(10s));
  EXPECT_EQ(host.stop(), 0);
  // The unreadable file is kept byte for byte beside the state path, and a fresh state replaces
  // it.
  std::ifstream kept(run.statePath().string() + ".unreadable");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"checkBoxes\": {\"选择框_开始转链\": tr");
  EXPECT_EQ(run.readState()["checkBoxes"]["选择框_开始转链"], false);
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  bool badPlugin;
  int status;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class HostCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(HostCommandLine, ExitsWithTheStatusToolsRelyOn) {
  const CommandLineCase& c = GetParam();
  RunDirectory run;
  // Overwrites the plug-in library with text so that loading it fails.
  if (c.badPlugin) std::ofstream(run.pluginPath(), std::ios::trunc) << "not a library";
  HostProcess host(run, c.arguments);
  EXPECT_EQ(host.waitForExit(10s), c.status) << host.output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandLine,
    testing::Values(CommandLineCase{"no_onebot", {"--console", "off"}, false, 2},
                    CommandLineCase{"both_links", {"--onebot", "ws://127.0.0.1:1/", "--onebot-listen", "127.0.0.1:1"}, false, 2},
                    CommandLineCase{"bad_url", {"--onebot", "http://127.0.0.1:1/"}, false, 2},
                    CommandLineCase{"unknown_option", {"--onebot", "ws://127.0.0.1:1/", "--fast"}, false, 2},
                    CommandLineCase{"bad_interval", {"--onebot", "ws://127.0.0.1:1/", "--send-interval", "-5"}, false, 2},
                    CommandLineCase{"bad_plugin", {"--onebot", "ws://127.0.0.1:1/", "--console", "off"}, true, 1}),
    CaseName());

TEST(HostHeartbeats, ALinkSilentForThreeIntervalsIsDeadAndMadeAgain) {
  RunDirectory run;
  StandinOptions options;
  options.port = freePort();
  options.heartbeat = 300ms;
  OnebotStandin onebot(options);
  HostProcess host(run, {"--console", "off", "--onebot", onebot.url()});
  ASSERT_TRUE(onebot.waitConnected(10s)) << host.output();
  // 1500 ms is five 300 ms intervals. While heartbeats arrive, the link must not be dropped.
  std::this_thread::sleep_for(1500ms);  // heartbeats keep it alive well past three intervals
  EXPECT_EQ(onebot.connections(), 1) << host.output();
  onebot.stopHeartbeats();
  EXPECT_TRUE(host.waitForOutput("OneBot: link lost (no heartbeat for", 5s)) << host.output();
  // Polls for up to 50 × 100 ms = 5 s for the host to make the link again.
  for (int waited = 0; onebot.connections() < 2 && waited < 50; ++waited) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(onebot.connections(), 2) << host.output();
}

TEST(HostService, StopsCleanlyWithinTwoSecondsOfSigterm) {
  RunDirectory run;
  OnebotStandin onebot(StandinOptions{});
  HostProcess host(run, {"--console", "off", "--onebot", onebot.url()});
  ASSERT_TRUE(onebot.waitConnected(10s)) << host.output();
  // The clock covers the whole host.stop() call, which must return exit status 0 within two
  // seconds.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(host.stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
  EXPECT_THAT(host.output(), testing::HasSubstr("taoke-host: stopped"));
}

}  // namespace
}  // namespace taoke::test
