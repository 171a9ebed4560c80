// The plug-in library as the robot host loads it: build/libtaoke.so through dlopen with the
// recording host library, in a run directory of this test program's own.
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "plugin_host.h"
#include "support/case_name.h"
#include "util/charset.h"

namespace taoke {
namespace {

using testing::HostCall;
using testing::PluginHost;

// Compared with EXPECT_STREQ, so every byte counts. Like the other literals here, its Chinese text
// is in the source's GBK, and it holds no spaces or line breaks.
const char* const kManifest =
    "{\"ret\":1,\"apiver\":2018,\"appid\":\"com.lumora.testapp\",\"name\":\"Tarnel转链应用\",\"version\":\"1.0.0\","
    "\"version_id\":1,\"author\":\"Marven\",\"description\":\"Tarnel样例应用(v2018应用机制)\",\"event\":["
    "{\"id\":1001,\"type\":1001,\"name\":\"TN启动事件\",\"function\":\"_eventStartup\",\"priority\":30000},"
    "{\"id\":1002,\"type\":1002,\"name\":\"TN关闭事件\",\"function\":\"_eventExit\",\"priority\":30000},"
    "{\"id\":1003,\"type\":1003,\"name\":\"应用已被启用\",\"function\":\"_eventEnable\",\"priority\":30000},"
    "{\"id\":1004,\"type\":1004,\"name\":\"应用将被停用\",\"function\":\"_eventDisable\",\"priority\":30000},"
    "{\"id\":1,\"type\":166,\"name\":\"私聊消息处理\",\"function\":\"_eventPrivateMsg\",\"priority\":30000},"
    "{\"id\":2,\"type\":82,\"name\":\"群消息处理\",\"function\":\"_eventGroupMsg\",\"priority\":30000},"
    "{\"id\":3,\"type\":83,\"name\":\"讨论组消息处理\",\"function\":\"_eventDiscussMsg\",\"priority\":30000},"
    "{\"id\":4,\"type\":101,\"name\":\"推送消息事件\",\"function\":\"_eventPushMsgEvent\",\"priority\":30000},"
    "{\"id\":5,\"type\":102,\"name\":\"群管理变动事件处理\",\"function\":\"_eventSystem_GroupAdmin\",\"priority\":30000},"
    "{\"id\":6,\"type\":103,\"name\":\"群成员减少事件处理\",\"function\":\"_eventSystem_GroupMemberDecrease\","
    "\"priority\":30000},"
    "{\"id\":7,\"type\":104,\"name\":\"群成员增加事件处理\",\"function\":\"_eventSystem_GroupMemberIncrease\","
    "\"priority\":30000},"
    "{\"id\":8,\"type\":201,\"name\":\"好友事件处理\",\"function\":\"_eventFriendEvent\",\"priority\":30000},"
    "{\"id\":9,\"type\":301,\"name\":\"好友添加请求处理\",\"function\":\"_eventRequest_AddFriend\",\"priority\":30000},"
    "{\"id\":10,\"type\":302,\"name\":\"群添加请求处理\",\"function\":\"_eventRequest_AddGroup\",\"priority\":30000}],"
    "\"menu\":[{\"name\":\"设置A\",\"function\":\"_menuA\"},{\"name\":\"查看好友/群/讨论组列表\",\"function\":\"_menuB\"}],"
    "\"auth\":[101,102,103,104,105,110,111,112,113,114,115]}";

// The robot, the group to watch, and the forward target, which matches the 30001 in the
// configuration written by watchAndForwardEverything.
const std::int64_t kRobot = 10001;
const std::int64_t kWatchedGroup = 20001;
const std::int64_t kForwardGroup = 30001;

// Each test gets a fresh PluginHost through the host field, while the run directory is shared by
// the whole suite. TearDown deletes the configuration file so that one test's settings do not
// reach the next.
class PluginExportsTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, so configPath has its directory before any test writes.
  static void SetUpTestSuite() { runDirectory() = PluginHost::useOwnRunDirectory(); }

  void TearDown() override { std::remove(configPath().c_str()); }

  // Holds the suite's run directory in a function-local static, which SetUpTestSuite fills.
  static std::string& runDirectory() {
    static std::string directory;
    return directory;
  }

  // The configuration file beside the plug-in: a UTF-8 name on disk, GBK content with CRLF.
  static std::string configPath() { return runDirectory() + "/" + gbkToUtf8("淘客配置.ini"); }

  // Binary mode writes the GBK bytes and CRLF exactly as given.
  static void writeConfig(const std::string& gbkContent) {
    std::ofstream(configPath(), std::ios::binary) << gbkContent;
  }

  // The window open, kWatchedGroup watched, every message of it forwarded to kForwardGroup.
  void watchAndForwardEverything() {
    // The forward list names kForwardGroup; the file is written before the window is opened.
    writeConfig("[转发群]\r\n转发群号=30001#\r\n");
    ASSERT_EQ(host._menuA(), 0);
    ASSERT_EQ(host.uiSetText("编辑框_加入监控群", std::to_string(kWatchedGroup)), 0);
    ASSERT_EQ(host.uiClick("按钮_加入群"), 0);
    ASSERT_EQ(host.uiSetCheck("选择框_转发全部消息", true), 0);
    ASSERT_EQ(host.uiSetText("编辑框_小尾巴", "尾巴"), 0);
    // Drops the setup's calls, so each test sees only what its events cause.
    host.takeCalls();
  }

  PluginHost host;
};

TEST_F(PluginExportsTest, ManifestIsTheConstantGbkText) {
  // Two calls give the same pointer: the manifest is one constant buffer.
  const char* first = host.AppInfo();
  const char* second = host.AppInfo();
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, kManifest);
  // "转链" in code page 936, byte for byte.
  EXPECT_NE(std::strstr(first, "Tarnel\xD7\xAA\xC1\xB4\xD3\xA6\xD3\xC3"), nullptr);
  // No space, tab or line break appears anywhere in the manifest.
  EXPECT_EQ(std::strpbrk(first, " \r\n\t"), nullptr);
}

TEST_F(PluginExportsTest, InitializeKeepsTheAuthorisationCodeForEveryHostCall) {
  // Initialize's first word replaces the 1234 that the other tests see as authCode.
  EXPECT_EQ(host.Initialize(9876, 5), 0);
  host.addLoginAccount(kRobot);
  host.addGroup(kWatchedGroup, "群");
  host._menuA();
  // Loading the group chats makes host calls, so the loop below has calls to check.
  host.uiClick("按钮_载入群聊");
  const auto calls = host.takeCalls();
  ASSERT_FALSE(calls.empty());
  for (const HostCall& call : calls) EXPECT_EQ(call.number("authCode"), 9876) << call.line;
}

TEST_F(PluginExportsTest, GroupMessageGivesRobotGroupAndTextToThePipeline) {
  watchAndForwardEverything();
  // Words 6-7 are the group; words 8-9, the first and the third text are not read.
  EXPECT_EQ(host._eventGroupMsg(kRobot, 1, 2, 3, kWatchedGroup, 88888, "first", "消息", "third", 4), 0);
  // The forwarded text is the message, a CRLF, then the tail set in 编辑框_小尾巴.
  auto calls = host.takeCalls("TN_sendGroupMsg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number("robot"), kRobot);
  EXPECT_EQ(calls[0].number("group"), kForwardGroup);
  EXPECT_EQ(calls[0].text("text"), "消息\r\n尾巴");

  // The same numbers in the other places: the group is not watched, nothing goes out.
  EXPECT_EQ(host._eventGroupMsg(kRobot, 0, 0, 0, 88888, kWatchedGroup, "消息", "消息", "消息", 0), 0);
  EXPECT_TRUE(host.takeCalls("TN_sendGroupMsg").empty());
}

TEST_F(PluginExportsTest, NullTextsReachTheHandlersAsEmptyTexts) {
  watchAndForwardEverything();
  // Null texts give an empty message, so only the CRLF and the tail are forwarded.
  EXPECT_EQ(host._eventGroupMsg(kRobot, 0, 0, 0, kWatchedGroup, 0, nullptr, nullptr, nullptr, 0), 0);
  auto calls = host.takeCalls("TN_sendGroupMsg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text("text"), "\r\n尾巴");

  // With nulls, none of the other handlers makes a host call.
  EXPECT_EQ(host._eventPrivateMsg(kRobot, 2, 0, 0, 1, 2, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(host._eventPushMsgEvent(kRobot, 9, 0, 0, 1, 2, 3, nullptr, nullptr, 0), 0);
  EXPECT_EQ(host._eventRequest_AddGroup(kRobot, 1, 0, 0, 1, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(host._eventFriendEvent(kRobot, 0, 0, 0, 1, nullptr), 0);
  EXPECT_EQ(host._eventRequest_AddFriend(kRobot, 0, 0, 0, 1, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(host._eventDiscussMsg(kRobot, 0, 0, 0, 1, 2, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(host.takeCalls().empty());
}

// The pipeline rewrites its copy of the message (here by a replacement pair); the host's buffer stays.
TEST_F(PluginExportsTest, HandlersRewriteTheirCopyNotTheHostsBuffer) {
  watchAndForwardEverything();
  // Rewritten to add one replacement pair, turning 旧 into 新, beside the same forward group.
  writeConfig("[转发群]\r\n转发群号=30001#\r\n[替换关键词]\r\n被替换=旧#\r\n替换=新#\r\n");
  host.uiSetCheck("选择框_开始转链", true);
  // A writable buffer handed over as the message; afterwards it is compared with its copy.
  char buffer[] = "旧的消息";
  const std::string before = buffer;
  host._eventGroupMsg(kRobot, 0, 0, 0, kWatchedGroup, 0, nullptr, buffer, nullptr, 0);
  auto calls = host.takeCalls("TN_sendGroupMsg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text("text"), "新的消息\r\n尾巴");
  EXPECT_EQ(std::string(buffer), before);
}

// The answer goes back through the group's temporary session: robot, the event's qq (words 8-9),
// then its group (words 6-7), under the same names.
TEST_F(PluginExportsTest, PrivateMessageAnswersWithTheEventsNumbersInTheirOrder) {
  host._menuA();
  host.uiSetCheck("选择框_网页搜索词", true);
  host.uiSetText("编辑框_网页搜索词", "找");
  host.uiSetText("编辑框_短链前缀", "http://127.0.0.1:9/?u=");
  host.takeCalls();
  EXPECT_EQ(host._eventPrivateMsg(kRobot, 2, 0, 0, 111, 222, "x", "找手机", "y", 0), 0);
  auto calls = host.takeCalls("TN_sendGroupTmpMsg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number("robot"), kRobot);
  EXPECT_EQ(calls[0].number("qq"), 222);
  EXPECT_EQ(calls[0].number("group"), 111);

  // Type 1 gets no answer; only type 2 answers here.
  EXPECT_EQ(host._eventPrivateMsg(kRobot, 1, 0, 0, 111, 222, "x", "找手机", "y", 0), 0);
  EXPECT_TRUE(host.takeCalls("TN_sendGroupTmpMsg").empty());
}

// Whether the window is opened and the switch set, the request's type, and whether exactly one
// acceptance is expected.
struct JoinCase {
  const char* name;
  bool openWindow;
  bool autoAccept;
  std::int32_t requestType;
  bool accepted;
};

class JoinRequestTest : public PluginExportsTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinRequestTest, AcceptsOnlyTypesOneAndTwoWithTheSwitchOn) {
  const JoinCase& c = GetParam();
  if (c.openWindow) {
    host._menuA();
    host.uiSetCheck("选择框_自动同意入群", c.autoAccept);
  }
  host.takeCalls();
  // The group 20001 and qq 5001 sit in words 6-7 and 8-9; the request text is the third text.
  EXPECT_EQ(host._eventRequest_AddGroup(kRobot, c.requestType, 0, 0, 20001, 5001, "first", "second", "请求"), 0);
  const auto calls = host.takeCalls();
  if (!c.accepted) {
    EXPECT_TRUE(calls.empty());
    return;
  }
  ASSERT_EQ(calls.size(), 1u);
  // authCode is 1234 because Initialize is not called; the answer is kind 0, answer 0, with an
  // empty reason.
  EXPECT_EQ(calls[0].line, "TN_setGroupAddRequest\tauthCode=1234\trobot=10001\trequest=\"请求\"\tkind=0\tanswer=0\treason=\"\"");
}

// Acceptance needs all three: the window opened, the switch on, and type 1 or 2. A window never
// opened accepts nothing.
INSTANTIATE_TEST_SUITE_P(Cases, JoinRequestTest,
                         ::testing::Values(JoinCase{"windowNeverOpened", false, false, 1, false},
                                           JoinCase{"switchOff", true, false, 1, false},
                                           JoinCase{"typeOne", true, true, 1, true},
                                           JoinCase{"typeTwo", true, true, 2, true},
                                           JoinCase{"typeThree", true, true, 3, false},
                                           JoinCase{"typeZero", true, true, 0, false}),
                         CaseName());

// Types -1 to 10 arrive with a text that is not a pack and the largest unsigned 32-bit value,
// 4294967295; a type 9 notice also comes with a record text. None of them calls the host or
// changes the log box.
TEST_F(PluginExportsTest, NoticesOfEveryTypeAreReadAndShownNowhere) {
  host._menuA();
  const std::string log = host.uiGetText("编辑框_日志");
  host.takeCalls();
  for (std::int32_t type = -1; type <= 10; ++type) {
    EXPECT_EQ(host._eventPushMsgEvent(kRobot, type, 0, 0, 20001, 5001, 4294967295LL, "0", "not a pack", 0), 0);
  }
  EXPECT_EQ(host._eventPushMsgEvent(kRobot, 9, 0, 0, 20001, 5001, 0, "file", "AAAAAQAIAAdNc2dGaWxl", 0), 0);
  EXPECT_TRUE(host.takeCalls().empty());
  EXPECT_EQ(host.uiGetText("编辑框_日志"), log);
}

// Exports without handlers return 0 even with the window open and make no host calls.
TEST_F(PluginExportsTest, ExportsWithoutHandlersReturnZeroAndCallNothing) {
  host._menuA();
  host.takeCalls();
  EXPECT_EQ(host._menuB(), 0);
  EXPECT_EQ(host._eventStartup(), 0);
  EXPECT_EQ(host._eventExit(), 0);
  EXPECT_EQ(host._eventEnable(), 0);
  EXPECT_EQ(host._eventDisable(), 0);
  EXPECT_EQ(host._eventDiscussMsg(kRobot, 0, 0, 0, 1, 2, "a", "b", "c", 0), 0);
  EXPECT_EQ(host._eventSystem_GroupAdmin(kRobot, 1, 0, 0, 1, 2), 0);
  EXPECT_EQ(host._eventSystem_GroupMemberDecrease(kRobot, 1, 0, 0, 1, 2, 3), 0);
  EXPECT_EQ(host._eventSystem_GroupMemberIncrease(kRobot, 1, 0, 0, 1, 2, 3), 0);
  EXPECT_EQ(host._eventFriendEvent(kRobot, 1, 0, 0, 1, "t"), 0);
  EXPECT_EQ(host._eventRequest_AddFriend(kRobot, 1, 0, 0, 1, "a", "b", "c"), 0);
  EXPECT_TRUE(host.takeCalls().empty());
}

TEST_F(PluginExportsTest, MenuAOpensTheSettingsWindow) {
  EXPECT_FALSE(host.uiIsOpen());
  EXPECT_EQ(host._menuA(), 0);
  EXPECT_TRUE(host.uiIsOpen());
  // A second _menuA on an open window returns 0 and leaves it open.
  EXPECT_EQ(host._menuA(), 0);
  EXPECT_TRUE(host.uiIsOpen());
}

}  // namespace
}  // namespace taoke
