// The operator's safeguards of the 增强 page through the real plug-in and the stand-ins: each
// switch on and off, the counters, and the page's section of the configuration file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "faked_clock.h"
#include "plugin_host.h"
#include "plugin_scenario.h"
#include "standin_answers.h"
#include "support/case_name.h"

namespace taoke::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// How long mirrored waits when no further bytes are expected. Every check that nothing arrives
// costs this long.
constexpr std::chrono::milliseconds nothingArrives{300};
// Added in some tests so that the same deal can arrive from a second group.
constexpr std::int64_t secondWatchedGroup = 3003;
// The friend number that failure alerts are sent to.
constexpr std::int64_t administrator = 55667788;

const std::string token = "AbCdEfGhIjK";
// The token between the scenario's front and back marks, both "￥".
const std::string yenToken = "￥" + token + "￥";

// How a converted token reads in a forwarded message, between the same marks.
std::string convertedYenToken(const std::string& original) { return "￥" + convertedToken(original) + "￥"; }

// Each copy goes to 2001 and then 2002, the standard forward groups; the order matters because
// takeSent results are compared in order.
std::vector<SentMessage> toForwardGroups(const std::string& text, int copies = 1) {
  std::vector<SentMessage> sent;
  for (int copy = 0; copy < copies; ++copy) {
    sent.push_back(forwarded(2001, text));
    sent.push_back(forwarded(2002, text));
  }
  return sent;
}

// char8_t names keep the Chinese folder and file names UTF-8 in the path.
std::filesystem::path pluginFolder(const char8_t* name) {
  return std::filesystem::path(taoke::testing::PluginHost::pluginDirectory()) / name;
}

// An unopened file gives no characters, so a missing file reads as "".
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The numbers of a counter label, in order.
std::vector<long> countersOf(const std::string& label) {
  std::vector<long> numbers;
  std::string digits;
  // The appended blank ends a trailing run of digits. Example: "监控 5 转发 12" gives {5, 12}.
  for (char c : label + " ") {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      numbers.push_back(std::stol(digits));
      digits.clear();
    }
  }
  return numbers;
}

std::vector<long> minus(std::vector<long> after, const std::vector<long>& before) {
  // Differences are taken over the common length only; any extra counters of after are kept
  // unchanged.
  for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) after[i] -= before[i];
  return after;
}

// ---------------------------------------------------------------------------------------------
// 只转发转链成功的消息

struct StrictCase {
  // strict sets 选择框_只转发转链成功 and forwardAll sets 选择框_转发全部消息.
  const char* name;
  bool strict;
  bool forwardAll;
  std::string message;
  // The expected sends, in order. mirrored is what the mirror peer must have received and is empty
  // when nothing should reach it.
  std::vector<SentMessage> sent;
  std::string mirrored;
  std::string logPart;  // "" for none expected
};

void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }

std::vector<StrictCase> strictCases() {
  const std::string mixed = yenToken + " ￥NOTOKabcdef￥";
  const std::string mixedAsBefore = convertedYenToken(token) + " ￥NOTOKabcdef￥";
  // Logged ahead of each list of failures when a message is held back.
  const std::string heldBack = "转链未完成，此消息不转发\r\n";
  return {
      // One token converted and one left as it came.
      {"mixed_tokens_held_back", true, false, mixed, {}, "", heldBack + "转链失败：￥NOTOKabcdef￥\r\n"},
      {"mixed_tokens_forwarded_as_before", false, false, mixed, toForwardGroups(mixedAsBefore), mixedAsBefore, ""},
      // A JD link without a product: the link is removed and the message emptied; forward-all
      // would still send the empty message with the tail.
      {"emptied_message_held_from_both_steps", true, true, "https://u.jd.com/noneab", {}, "",
       heldBack + "转链失败：https://u.jd.com/noneab\r\n"},
      {"emptied_message_forward_all_as_before", false, true, "https://u.jd.com/noneab", toForwardGroups(""), "", ""},
      // An apology for a Taobao link empties the message too.
      {"apology_held_back", true, false, "看看 https://s.click.taobao.com/SORRYab", {}, "",
       heldBack + "转链失败：https://s.click.taobao.com/SORRYab\r\n"},
      // The 11 characters before a yen token match the pattern and are asked for, but they stand
      // between no marks: their failure is none of the message's.
      {"echo_before_a_token_is_no_failure", true, false, "NOTOKabcdef" + yenToken,
       toForwardGroups("NOTOKabcdef" + convertedYenToken(token)), "NOTOKabcdef" + convertedYenToken(token), ""},
      // Everything converted: forwarded as it always was.
      {"all_converted_forwarded", true, false, yenToken, toForwardGroups(convertedYenToken(token)),
       convertedYenToken(token), ""},
  };
}

class StrictForwarding : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictForwarding, HoldsBackWhatDidNotConvert) {
  const StrictCase& c = GetParam();
  PluginScenario scenario;
  scenario.setCheck("选择框_只转发转链成功", c.strict);
  scenario.setCheck("选择框_转发全部消息", c.forwardAll);
  // Drops the setup's log, so the check below sees only this message's lines.
  scenario.takeLog();

  scenario.groupMessage(watchedGroup, c.message);

  EXPECT_EQ(scenario.takeSent(), c.sent);
  // Waits until the expected size has arrived; with an empty expectation it waits the full
  // nothingArrives and must still get "".
  EXPECT_EQ(scenario.mirrored(c.mirrored.size(), nothingArrives), c.mirrored);
  const std::string log = scenario.takeLog();
  // Without an expected part, only the absence of the held-back line is checked.
  if (c.logPart.empty()) {
    EXPECT_THAT(log, Not(HasSubstr("转链未完成"))) << log;
  } else {
    EXPECT_THAT(log, HasSubstr(c.logPart));
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, StrictForwarding, ::testing::ValuesIn(strictCases()), CaseName());

// ---------------------------------------------------------------------------------------------
// 重复消息不转发（分钟）

struct RepeatCase {
  const char* name;
  bool on;
  bool forwardAll;
  std::string first;
  std::string second;  // posted in the second watched group
  // Either 1 (the second message counts as a repeat) or 2.
  int forwardedMessages;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

std::vector<RepeatCase> repeatCases() {
  return {
      {"same_deal_two_groups_once", true, false, yenToken + " 好价", yenToken + " 好价", 1},
      {"same_deal_two_groups_twice_when_off", false, false, yenToken + " 好价", yenToken + " 好价", 2},
      // The deal is its tokens and links, whatever words go with them.
      {"same_token_other_words_once", true, false, "快抢" + yenToken, yenToken + "\r\n速度", 1},
      {"same_links_other_order_once", true, false,
       "https://u.jd.com/abc123 https://sugs.suning.com/AbCdEfGh",
       "https://sugs.suning.com/AbCdEfGh 和 https://u.jd.com/abc123", 1},
      {"other_token_forwarded", true, false, yenToken, "￥ZyXwVuTsRqP￥", 2},
      // Without tokens or links, the text without blanks.
      {"plain_text_blanks_ignored", true, true, "今天 大促", "今天大促\r\n", 1},
      {"plain_text_other_words", true, true, "今天大促", "明天大促", 2},
  };
}

class RepeatSuppression : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatSuppression, ForwardsADealOnceWithinTheMinutes) {
  const RepeatCase& c = GetParam();
  PluginScenario scenario;
  // The repeat comes from another watched group, so group identity does not keep it apart.
  scenario.addWatchedGroup(std::to_string(secondWatchedGroup));
  scenario.setCheck("选择框_重复消息不转发", c.on);
  scenario.setCheck("选择框_转发全部消息", c.forwardAll);
  scenario.takeLog();

  scenario.groupMessage(watchedGroup, c.first);
  // The counts are taken before the second message, because takeSent drains the calls.
  const std::size_t firstSends = scenario.takeSent().size();
  const std::size_t firstRequests = scenario.services().requests().size();
  // Waits for at least one byte and returns everything received so far, which is the baseline for
  // the repeat check.
  const std::string firstMirrored = scenario.mirrored(1, nothingArrives);
  scenario.groupMessage(secondWatchedGroup, c.second);
  const std::vector<SentMessage> secondSends = scenario.takeSent();

  ASSERT_EQ(firstSends, 2u);
  // A repeat sends nothing; otherwise each of the two forward groups gets the message again.
  EXPECT_EQ(secondSends.size(), c.forwardedMessages == 1 ? 0u : 2u);
  const std::string log = scenario.takeLog();
  if (c.forwardedMessages == 1) {
    // The 10 in the text is the minutes setting's default, the same value a file without the
    // section loads.
    EXPECT_THAT(log, HasSubstr("重复消息，10分钟内已转发过，此消息不转发\r\n"));
    // Suppressed before conversion: no request, nothing more mirrored.
    EXPECT_EQ(scenario.services().requests().size(), firstRequests);
    // Asks for one byte more than before; since nothing more arrives, the same text comes back
    // after the wait.
    EXPECT_EQ(scenario.mirrored(firstMirrored.size() + 1, nothingArrives), firstMirrored);
  } else {
    EXPECT_THAT(log, Not(HasSubstr("重复消息")));
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, RepeatSuppression, ::testing::ValuesIn(repeatCases()), CaseName());

// ---------------------------------------------------------------------------------------------
// 转链缓存（分钟）

struct CacheCase {
  const char* name;
  bool on;
  std::string message;  // posted twice
  const char* changedControl;  // changed between the two messages, or nullptr
  const char* changedText;
  std::size_t requests;  // for both messages together
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

// requests counts both messages together. One conversion asks once for a token, twice for a Taobao
// link, three times for a JD link and once for a Suning link. A total equal to a single conversion
// means the second message was served from what was kept.
std::vector<CacheCase> cacheCases() {
  return {
      {"token_once", true, yenToken, nullptr, nullptr, 1},
      {"token_twice_when_off", false, yenToken, nullptr, nullptr, 2},
      {"token_new_appkey", true, yenToken, "编辑框_appKey", "otherkey", 2},
      {"token_new_pid", true, yenToken, "编辑框_PID", "mm_1_1_1", 2},
      // New marks are no new credentials: the kept token gets the new marks.
      {"token_new_marks", true, yenToken, "编辑框_前符号", "【", 1},
      // A failure is never kept.
      {"failed_token_asked_again", true, "￥NOTOKabcdef￥", nullptr, nullptr, 2},
      {"taobao_link_once", true, "https://s.click.taobao.com/AbCdEfG", nullptr, nullptr, 2},
      {"taobao_link_twice_when_off", false, "https://s.click.taobao.com/AbCdEfG", nullptr, nullptr, 4},
      {"taobao_link_new_sid", true, "https://s.click.taobao.com/AbCdEfG", "编辑框_SID", "78", 4},
      {"jd_link_once", true, "https://u.jd.com/abc123", nullptr, nullptr, 3},
      {"jd_link_twice_when_off", false, "https://u.jd.com/abc123", nullptr, nullptr, 6},
      {"jd_link_new_cookies", true, "https://u.jd.com/abc123", "编辑框_京东", "pt_key=other; pt_pin=x", 6},
      {"suning_link_once", true, "https://sugs.suning.com/AbCdEfGh", nullptr, nullptr, 1},
      {"suning_link_new_key", true, "https://sugs.suning.com/AbCdEfGh", "编辑框_苏宁key", "k2", 2},
  };
}

class ConversionCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ConversionCache, ReusesWhatConvertedForTheSameCredentials) {
  const CacheCase& c = GetParam();
  PluginScenario scenario;
  scenario.setCheck("选择框_转链缓存", c.on);

  scenario.groupMessage(watchedGroup, c.message);
  const std::vector<SentMessage> first = scenario.takeSent();
  // Changes a setting between the messages, so the second message runs with the new value.
  if (c.changedControl) scenario.setText(c.changedControl, c.changedText);
  scenario.groupMessage(watchedGroup, c.message);
  const std::vector<SentMessage> second = scenario.takeSent();

  EXPECT_EQ(scenario.services().requests().size(), c.requests);
  // Without a change the second message goes out exactly as the first did.
  if (!c.changedControl) {
    // Compared only when nothing changed, because new credentials may legitimately give different
    // output.
    EXPECT_EQ(second, first);
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, ConversionCache, ::testing::ValuesIn(cacheCases()), CaseName());

TEST(ConversionCache, NewMarksGoAroundAKeptToken) {
  PluginScenario scenario;
  scenario.setCheck("选择框_转链缓存", true);
  scenario.groupMessage(watchedGroup, yenToken);
  // Drains the first message's sends; the log is dropped after the marks change, so only the
  // second message's lines are read.
  scenario.takeSent();
  scenario.setText("编辑框_前符号", "【");
  scenario.setText("编辑框_后符号", "】");
  scenario.takeLog();
  scenario.groupMessage(watchedGroup, yenToken);
  // The second message hits the cache, and the kept token comes out between the new 【 and 】 marks.
  EXPECT_THAT(scenario.takeLog(),
              HasSubstr("转链缓存命中\r\n淘宝转链成功\r\n【" + convertedToken(token) + "】\r\n"));
  EXPECT_EQ(scenario.services().requests().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// 日志文件

std::string todaysLogName() {
  // Names the local date as the plug-in's daily file, YYYY-MM-DD.log.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y-%m-%d.log", &local);
  return name;
}

std::string daysAgoLogName(int days) {
  // Steps back by whole days of seconds and names the local date at that moment.
  const std::time_t then = std::time(nullptr) - days * 86400;
  std::tm local{};
  localtime_r(&then, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y-%m-%d.log", &local);
  return name;
}

class LogFile : public ::testing::Test {
 protected:
  // Removing a missing folder does nothing, so a leftover from an earlier run never decides the
  // outcome.
  void SetUp() override { std::filesystem::remove_all(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  const std::filesystem::path folder = pluginFolder(u8"日志");
};

TEST_F(LogFile, KeepsEveryLineThatTheLogBoxLetsGo) {
  PluginScenario scenario;
  scenario.setCheck("选择框_日志文件", true);
  // Long marks make every success line long: a few messages outgrow the log box's megabyte. They
  // come in lines of their own, as a window's edit box lays out text fastest.
  std::string mark;
  while (mark.size() < 300 * 1024) mark += std::string(78, 'M') + "\r\n";
  // mark grows in 80-byte lines (78 M plus \r\n) to exactly 307200 bytes. Four success lines
  // carrying it come to more than 1,228,800 bytes, above the megabyte checked below.
  scenario.setText("编辑框_前符号", mark);
  const std::vector<std::string> tokens = {"AaAaAaAaAa1", "BbBbBbBbBb2", "CcCcCcCcCc3", "DdDdDdDdDd4"};
  for (const std::string& each : tokens) scenario.groupMessage(watchedGroup, "￥" + each + "￥");

  const std::string box = scenario.text("编辑框_日志");
  const std::string file = fileText(folder / todaysLogName());
  // The first token's lines have left the box but must still be in the file.
  EXPECT_THAT(box, Not(HasSubstr("发现淘宝口令\r\n" + tokens.front())));  // the box let it go
  EXPECT_GT(file.size(), 1024u * 1024u);
  ASSERT_GE(file.size(), box.size());
  // The box's whole content must match the file's last bytes.
  EXPECT_EQ(file.substr(file.size() - box.size()), box);  // the box's tail is the file's tail
  for (const std::string& each : tokens) {
    // The front mark is the long mark, and the back mark is still ￥.
    EXPECT_THAT(file, HasSubstr("发现淘宝口令\r\n" + each + "\r\n淘宝正在转链\r\n淘宝转链成功\r\n" + mark +
                                convertedToken(each) + "￥\r\n"));
  }
}

TEST_F(LogFile, NothingWrittenWhenOff) {
  PluginScenario scenario;
  scenario.groupMessage(watchedGroup, yenToken);
  // SetUp removed the folder, so any folder here would have been made by this run.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LogFile, AFolderThatCannotBeMadeLeavesThePipelineAlone) {
  // A regular file stands where the folder would go, so making the folder fails while conversion
  // and forwarding carry on.
  std::ofstream(folder) << "a file where the folder should be";
  PluginScenario scenario;
  scenario.setCheck("选择框_日志文件", true);
  scenario.groupMessage(watchedGroup, yenToken);
  EXPECT_EQ(scenario.takeSent(), toForwardGroups(convertedYenToken(token)));
  EXPECT_THAT(scenario.takeLog(), HasSubstr("淘宝转链成功"));
}

TEST_F(LogFile, KeepsThirtyDays) {
  std::filesystem::create_directories(folder);
  // Dated files of 29 days ago are kept and those of 30 or 400 days ago removed. notes.txt and the
  // name with month 13 are not dated log files and stay.
  const std::vector<std::pair<std::string, bool>> files = {
      {daysAgoLogName(29), true}, {daysAgoLogName(30), false}, {daysAgoLogName(400), false},
      {"notes.txt", true}, {"2020-13-01.log", true}};
  for (const auto& [name, kept] : files) std::ofstream(folder / name) << "old\r\n";
  PluginScenario scenario;
  scenario.setCheck("选择框_日志文件", true);
  // With 选择框_转发全部消息 off this plain message is not forwarded and adds nothing to the file; only the
  // second message's two sends are written, as checked below.
  scenario.groupMessage(watchedGroup, "大家好");
  scenario.setCheck("选择框_转发全部消息", true);
  scenario.groupMessage(watchedGroup, "大家好");
  for (const auto& [name, kept] : files) EXPECT_EQ(std::filesystem::exists(folder / name), kept) << name;
  EXPECT_EQ(fileText(folder / todaysLogName()), "发送成功2001\r\n发送成功2002\r\n");
}

// ---------------------------------------------------------------------------------------------
// 失败提醒 and 统计

TEST(FailureAlerts, FiveJdFailuresInARowAlertOnceUntilASuccess) {
  PluginScenario scenario;
  scenario.setCheck("选择框_失败提醒", true);
  scenario.setText("编辑框_管理员QQ", std::to_string(administrator));
  scenario.setText("编辑框_京东", "pt_pin=op");  // the login expired: no pt_key
  const std::string alert = "京东转链连续失败5次，京东cookies可能已过期，请重新登录京东联盟后更新";
  const SentMessage toAdministrator{"TN_sendFriendMsg", robotAccount, administrator, 0, alert};
  scenario.takeLog();

  // Four failures in a row send nothing and raise no alert.
  for (int i = 0; i < 4; ++i) scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  EXPECT_THAT(scenario.takeSent(), IsEmpty());
  EXPECT_THAT(scenario.takeLog(), Not(HasSubstr(alert)));
  // The fifth failure in a row sends one friend message to the administrator and writes the alert
  // to the log.
  scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  EXPECT_EQ(scenario.takeSent(), std::vector<SentMessage>{toAdministrator});
  EXPECT_THAT(scenario.takeLog(), HasSubstr(alert + "\r\n"));
  // Alerted once: more failures stay quiet.
  scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  EXPECT_THAT(scenario.takeSent(), IsEmpty());
  EXPECT_THAT(scenario.takeLog(), Not(HasSubstr(alert)));

  // A success re-arms it.
  scenario.setText("编辑框_京东", jdCookies);
  scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  // Drains the success's forwards before the failures are counted.
  scenario.takeSent();
  scenario.setText("编辑框_京东", "pt_pin=op");
  for (int i = 0; i < 5; ++i) scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  EXPECT_EQ(scenario.takeSent(), std::vector<SentMessage>{toAdministrator});
}

TEST(FailureAlerts, NamesEachPlatformsLikelyCause) {
  PluginScenario scenario;
  scenario.setCheck("选择框_失败提醒", true);
  // Taobao fails on the refused token and Suning on the wrong secret, so five messages make five
  // failures in a row for each platform.
  scenario.setText("编辑框_苏宁secret", "wrong-secret");
  scenario.takeLog();
  // Two platforms failing in the same messages: each counts its own failures.
  for (int i = 0; i < 5; ++i)
    scenario.groupMessage(watchedGroup, "￥NOTOKabcdef￥ https://sugs.suning.com/AbCdEfGh");
  const std::string log = scenario.takeLog();
  EXPECT_THAT(log, HasSubstr("淘宝转链连续失败5次，请检查淘客appkey、SID、PID是否有效\r\n"));
  EXPECT_THAT(log, HasSubstr("苏宁转链连续失败5次，请检查苏宁App key与App Secret（签名）是否正确\r\n"));
  // Without an account in 编辑框_管理员QQ nothing goes to a friend.
  for (const SentMessage& sent : scenario.takeSent()) EXPECT_NE(sent.function, "TN_sendFriendMsg");
}

TEST(FailureAlerts, SilentWhenOff) {
  PluginScenario scenario;
  scenario.setText("编辑框_管理员QQ", std::to_string(administrator));
  scenario.setText("编辑框_京东", "pt_pin=op");
  scenario.takeLog();
  for (int i = 0; i < 6; ++i) scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");
  EXPECT_THAT(scenario.takeSent(), IsEmpty());
  EXPECT_THAT(scenario.takeLog(), Not(HasSubstr("连续失败")));
}

TEST(RunCounters, FollowWhatBecameOfEachMessage) {
  // This value replaces the standard empty 不转发关键词, so messages containing 广告 are blocked.
  PluginScenario scenario({{"不转发", "不转发关键词", "广告#"}});
  scenario.addWatchedGroup(std::to_string(secondWatchedGroup));
  scenario.setCheck("选择框_重复消息不转发", true);
  scenario.setCheck("选择框_只转发转链成功", true);
  scenario.setCheck("选择框_转链缓存", true);
  // Only the differences are compared, so the counters' starting values do not matter.
  const auto messagesBefore = countersOf(scenario.text("标签_消息统计"));
  const auto conversionsBefore = countersOf(scenario.text("标签_转链统计"));
  const auto hitsBefore = countersOf(scenario.text("标签_缓存统计"));

  scenario.groupMessage(watchedGroup, yenToken);                        // forwarded
  scenario.groupMessage(secondWatchedGroup, yenToken);                  // repeat
  scenario.groupMessage(watchedGroup, "￥NOTOKabcdef￥");                // held back
  scenario.groupMessage(watchedGroup, "广告 https://u.jd.com/abc123");  // blocked
  scenario.groupMessage(watchedGroup, "https://u.jd.com/abc123");       // cache hit, forwarded
  scenario.groupMessage(otherGroup, yenToken);                          // not watched

  // 监控 转发 屏蔽 未转完 重复
  EXPECT_EQ(minus(countersOf(scenario.text("标签_消息统计")), messagesBefore),
            (std::vector<long>{5, 2, 1, 1, 1}));
  // 淘宝 成功/失败, 京东 成功/失败, 苏宁 成功/失败
  EXPECT_EQ(minus(countersOf(scenario.text("标签_转链统计")), conversionsBefore),
            (std::vector<long>{1, 1, 2, 0, 0, 0}));
  EXPECT_EQ(minus(countersOf(scenario.text("标签_缓存统计")), hitsBefore), std::vector<long>{1});
}

// ---------------------------------------------------------------------------------------------
// 镜像自动重连

struct ReconnectCase {
  const char* name;
  bool on;
};

void PrintTo(const ReconnectCase& c, std::ostream* os) { *os << c.name; }

class MirrorReconnect : public ::testing::TestWithParam<ReconnectCase> {};

TEST_P(MirrorReconnect, ARestartedPeerGetsTheNextMessages) {
  PluginScenario scenario;
  // With conversion off, messages are forwarded and mirrored exactly as posted.
  scenario.setCheck("选择框_开始转链", false);
  scenario.setCheck("选择框_镜像自动重连", GetParam().on);
  scenario.groupMessage(watchedGroup, "价格$1");
  // Waits up to the default two seconds for at least five bytes before the peer is restarted.
  ASSERT_EQ(scenario.mirrored(5), "价格$1");

  scenario.restartMirror();
  scenario.groupMessage(watchedGroup, "价格$2");
  scenario.groupMessage(watchedGroup, "价格$3");

  // With reconnection on, the restarted peer receives both later messages in order; with it off,
  // it receives nothing more.
  const std::string expected = GetParam().on ? "价格$2价格$3" : "";
  EXPECT_EQ(scenario.mirrored(expected.size(), nothingArrives), expected);
  // Both messages reached the forward groups either way.
  EXPECT_EQ(scenario.takeSent().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Switch, MirrorReconnect,
                         ::testing::Values(ReconnectCase{"on", true}, ReconnectCase{"off", false}),
                         CaseName());

// ---------------------------------------------------------------------------------------------
// The page's section 增强 of the configuration file

std::string configText() { return fileText(pluginFolder(u8"淘客配置.ini")); }

struct PageValue {
  const char* control;
  const char* saved;   // as set before saving: "1"/"0" for a check box
  const char* missing;  // as loaded from a file without the section
};

// Most saved values differ from the missing ones, so a load visibly changes them. 选择框_转链缓存 and
// 选择框_镜像自动重连 are saved as 0, the same as missing.
const std::vector<PageValue> pageValues = {
    {"选择框_只转发转链成功", "1", "0"}, {"选择框_重复消息不转发", "1", "0"},
    {"编辑框_重复消息分钟", "5", "10"},  {"选择框_转链缓存", "0", "0"},
    {"编辑框_转链缓存分钟", "30", "10"}, {"选择框_日志文件", "1", "0"},
    {"选择框_镜像自动重连", "0", "0"},   {"选择框_失败提醒", "1", "0"},
    {"编辑框_管理员QQ", "55667788", ""},
};

// Chooses by the control's prefix: a check box is on only for "1", and anything else is typed as
// text.
void setPageValue(const PluginScenario& scenario, const char* control, const std::string& value) {
  if (std::string_view(control).starts_with("选择框_")) {
    scenario.setCheck(control, value == "1");
  } else {
    scenario.setText(control, value);
  }
}

TEST(SafeguardSettings, RoundTripThroughTheirOwnSection) {
  PluginScenario scenario;
  scenario.click("按钮_保存");
  const std::string withDefaults = configText();
  // A page that was never touched adds nothing to the file.
  EXPECT_THAT(withDefaults, Not(HasSubstr("[增强]")));
  // Every control is changed, then saved.
  for (const PageValue& value : pageValues) setPageValue(scenario, value.control, value.saved);
  scenario.click("按钮_保存");
  const std::string saved = configText();

  EXPECT_THAT(saved, HasSubstr("[增强]\r\n只转发转链成功=1\r\n重复消息不转发=1\r\n重复消息分钟=5\r\n"
                               "转链缓存=0\r\n转链缓存分钟=30\r\n日志文件=1\r\n镜像自动重连=0\r\n"
                               "失败提醒=1\r\n管理员QQ=55667788\r\n"));
  // Every other section and key stays exactly as it was.
  EXPECT_EQ(saved.substr(0, saved.find("[增强]")), withDefaults);

  // Sets the controls to other values first, so the load is seen to bring back the saved ones;
  // check boxes read back as "1" or "0".
  for (const PageValue& value : pageValues) setPageValue(scenario, value.control, value.missing);
  scenario.click("按钮_载入");
  for (const PageValue& value : pageValues) EXPECT_EQ(scenario.text(value.control), value.saved) << value.control;

  // Back to the starting values: a file that holds the section keeps up with the page.
  for (const PageValue& value : pageValues) setPageValue(scenario, value.control, value.missing);
  // Once the file holds the section, saving writes it again even though the values are back to the
  // starting ones.
  scenario.click("按钮_保存");
  EXPECT_THAT(configText(), HasSubstr("[增强]\r\n只转发转链成功=0\r\n重复消息不转发=0\r\n重复消息分钟=10\r\n"));
}

TEST(SafeguardSettings, AFileWithoutTheSectionLoadsAllOff) {
  PluginScenario scenario;  // its file has no section 增强
  for (const PageValue& value : pageValues) setPageValue(scenario, value.control, value.saved);
  scenario.click("按钮_载入");
  for (const PageValue& value : pageValues) EXPECT_EQ(scenario.text(value.control), value.missing) << value.control;
  // Other sections still load from the same file.
  EXPECT_EQ(scenario.text("编辑框_转发群"), "2001#2002#");
}

// ---------------------------------------------------------------------------------------------
// The minutes, with the wall clock moved by faketime: the test program runs this case again under
// libfaketime, whose offset it changes between messages through the timestamp file.

const char* fakeClockFile() { return std::getenv("TAOKE_FAKE_CLOCK_FILE"); }

// Writes an offset such as "+70". With FAKETIME_NO_CACHE set, the next clock read in the plug-in
// sees it.
void moveClockTo(int secondsAhead) { std::ofstream(fakeClockFile()) << "+" << secondsAhead << "\n"; }

bool passesUnderFakeClock(const std::string& testName) {
  // The timestamp file starts at +0, so the rerun begins at the real time.
  const std::string file = taoke::testing::PluginHost::pluginDirectory() + "/clock.rc";
  std::ofstream(file) << "+0\n";
  // Reruns this one test in a child process under libfaketime. TAOKE_FAKE_CLOCK_FILE tells the
  // rerun that it is the inner run, and only the wall clock moves, not the monotonic clock.
  return taoke::testing::passesUnderFakedClock(
      testName, {"FAKETIME_TIMESTAMP_FILE=" + file, "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                 "TAOKE_FAKE_CLOCK_FILE=" + file});
}

TEST(SafeguardMinutes, RepeatsAndKeptConversionsExpire) {
  // libfaketime cannot reach into Wine's 32-bit processes.
  if (std::getenv("TAOKE_DEVHOST")) GTEST_SKIP() << "the clock of a development host under Wine stays real";
  // Without the variable this is the outer run: it passes only if the rerun passes, and checks
  // nothing itself.
  if (!fakeClockFile()) {
    EXPECT_TRUE(passesUnderFakeClock("SafeguardMinutes.RepeatsAndKeptConversionsExpire"));
    return;
  }
  PluginScenario scenario;
  scenario.addWatchedGroup(std::to_string(secondWatchedGroup));
  scenario.setCheck("选择框_重复消息不转发", true);
  // Repeats are remembered for one minute and conversions kept for three.
  scenario.setText("编辑框_重复消息分钟", "1");
  scenario.setCheck("选择框_转链缓存", true);
  scenario.setText("编辑框_转链缓存分钟", "3");
  const auto forwardedNow = toForwardGroups(convertedYenToken(token));

  scenario.groupMessage(watchedGroup, yenToken);
  EXPECT_EQ(scenario.takeSent(), forwardedNow);
  // At 30 s the same deal is still within the one-minute window, so it is a repeat.
  moveClockTo(30);
  scenario.groupMessage(secondWatchedGroup, yenToken);
  EXPECT_THAT(scenario.takeSent(), IsEmpty()) << "a repeat within the minute";
  // At 70 s the minute has passed, so the deal is forwarded again, served from the conversion kept
  // at 0 s.
  moveClockTo(70);
  scenario.groupMessage(secondWatchedGroup, yenToken);
  EXPECT_EQ(scenario.takeSent(), forwardedNow) << "the minute has passed";
  EXPECT_EQ(scenario.services().requests().size(), 1u) << "the kept conversion served";
  // At 250 s the kept conversion is past its 180 s and a new request goes out. 250 − 70 = 180 s
  // since the last forward, so this is no repeat either.
  moveClockTo(250);
  scenario.groupMessage(watchedGroup, yenToken);
  EXPECT_EQ(scenario.takeSent(), forwardedNow);
  EXPECT_EQ(scenario.services().requests().size(), 2u) << "three minutes have passed";
}

}  // namespace
}  // namespace taoke::test
