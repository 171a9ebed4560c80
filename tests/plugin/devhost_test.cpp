// The development host as the operator runs it: build/devhost on the example scenario and on
// commands from standard input, its output read back in UTF-8; and as a program drives it through
// pipes in exact mode.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../settings/test_files.h"
#include "export_calls.h"
#include "plugin_host.h"

namespace taoke {
namespace {

struct DevhostRun {
  std::string output;
  int status = -1;
};

std::string quoted(const std::string& path) { return "'" + path + "'"; }

DevhostRun runDevhost(const std::string& arguments, const std::string& plugin = "") {
  const std::string build = testing::PluginHost::buildDirectory();
  const std::string command = quoted(build + "/devhost") + " " +
                              quoted(plugin.empty() ? build + "/libtaoke.so" : plugin) + " " + arguments;
  DevhostRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  run.status = pclose(pipe);
  return run;
}

// Console lines are UTF-8 whatever the compiler makes of narrow literals.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Runs the commands (UTF-8 lines) from standard input with the plug-in copied into a folder of its
// own, so that what the commands save stays there.
DevhostRun runCommands(const std::vector<std::string>& lines) {
  const testing::TempDir directory;
  const std::filesystem::path plugin = directory.path() / "libtaoke.so";
  std::filesystem::copy_file(std::filesystem::path(testing::PluginHost::buildDirectory()) / "libtaoke.so", plugin);
  const std::filesystem::path input = directory.path() / "input.txt";
  std::ofstream commands(input, std::ios::binary);
  for (const std::string& line : lines) commands << line << "\n";
  commands.close();
  return runDevhost("< " + quoted(input.string()), plugin.string());
}

std::string sourcePath(const std::string& relative) {
  const char* source = std::getenv("TAOKE_SOURCE_DIR");
  return std::string(source ? source : "..") + "/" + relative;
}

// Expected lines are UTF-8: the test's own literals are GBK, so they are spelled as UTF-8 bytes.
const char* const kGroupListed = "  \xE6\xB7\x98\xE5\xAE\xA2\xE4\xB8\x80\xE7\xBE\xA4\n";  // 淘客一群
const char* const kJoinAccepted =
    "host> TN_setGroupAddRequest authCode=1234 robot=10001 request=\"\xE7\x94\xB3\xE8\xAF\xB7\xE5\x85\xA5\xE7\xBE\xA4\" "
    "kind=0 answer=0 reason=\"\"\n";  // 申请入群
const char* const kConnectFailed =
    "box> [Tarnel\xE8\xBD\xAC\xE9\x93\xBE] \xE8\xBF\x9E\xE6\x8E\xA5\xE5\xA4\xB1\xE8\xB4\xA5\n";  // [Tarnel转链] 连接失败

TEST(Devhost, RunsTheExampleScenario) {
  // The example expects no mirror peer: TAOKE_CONNECT_TO sends 127.0.0.1:19730 where none listens,
  // whatever holds that port on this machine.
  ::setenv("TAOKE_CONNECT_TO", "127.0.0.1:19730:127.0.0.1:9", 1);
  const DevhostRun run = runDevhost(quoted(sourcePath("tools/devhost/examples/first_steps.txt")));
  ::unsetenv("TAOKE_CONNECT_TO");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("host> TN_getGroupList authCode=1234 robot=10001\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(kGroupListed), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(kJoinAccepted), std::string::npos) << run.output;
  // The first request came before the switch was on, the third is of type 3: one acceptance only.
  EXPECT_EQ(run.output.find("TN_setGroupAddRequest"), run.output.rfind("TN_setGroupAddRequest"));
  EXPECT_NE(run.output.find(kConnectFailed), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("host> TN_sendGroupTmpMsg authCode=1234 robot=10001 qq=5001 group=20001 text="),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("log> "), std::string::npos) << run.output;
}

TEST(Devhost, ConvertsBetweenTheTerminalsUtf8AndThePluginsGbk) {
  const std::string input = std::string(testing::PluginHost::buildDirectory()) + "/tests/devhost_input.txt";
  std::ofstream(input) << "menuA\n"
                          "set \xE7\xBC\x96\xE8\xBE\x91\xE6\xA1\x86_\xE5\xB0\x8F\xE5\xB0\xBE\xE5\xB7\xB4 "
                          "\xE5\xB0\xBE\xE5\xB7\xB4\\r\\n\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C\n"  // set 编辑框_小尾巴 尾巴\r\n第二行
                          "get \xE7\xBC\x96\xE8\xBE\x91\xE6\xA1\x86_\xE5\xB0\x8F\xE5\xB0\xBE\xE5\xB7\xB4\n"
                          "set no_such_box text\n";
  const DevhostRun run = runDevhost("< " + quoted(input));
  EXPECT_NE(run.output.find("  \xE5\xB0\xBE\xE5\xB7\xB4\n  \xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("error: set no_such_box: no such control"), std::string::npos)
      << run.output;
  EXPECT_NE(run.status, 0);
  std::remove(input.c_str());
}

// Each log line shows where the plug-in wrote it: between the host calls it came between, not after
// the whole command.
TEST(Devhost, PrintsLogLinesInOrderWithTheHostCalls) {
  const DevhostRun run = runCommands({
      "account 10001",
      "menuA",
      utf8(u8"set 编辑框_加入监控群 3001"),
      utf8(u8"click 按钮_加入群"),
      utf8(u8"set 编辑框_转发群 2001#2002"),
      utf8(u8"click 按钮_保存"),
      utf8(u8"check 选择框_转发全部消息 on"),
      "groupmsg 10001 3001 hello",
  });
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string forwarded = run.output.substr(run.output.find("> groupmsg"));
  const std::vector<std::string> inOrder = {
      "host> TN_sendGroupMsg authCode=1234 robot=10001 group=2001 text=\"hello\\r\\n\"\n",
      utf8(u8"log> 发送成功2001\n"),
      "host> TN_sendGroupMsg authCode=1234 robot=10001 group=2002 text=\"hello\\r\\n\"\n",
      utf8(u8"log> 发送成功2002\n"),
      "_eventGroupMsg -> 0\n",
  };
  std::size_t at = 0;
  for (const std::string& expected : inOrder) {
    at = forwarded.find(expected, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << expected << "\n" << forwarded;
    at += expected.size();
  }
}

// Every window command says what is wrong: the window closed, no such control, a control of another
// kind, an index past either end.
TEST(Devhost, WindowCommandsSayWhyTheyFailed) {
  struct Case {
    std::string command;
    std::string error;
  };
  const std::vector<Case> closedWindow = {
      {utf8(u8"get 编辑框_小尾巴"), utf8(u8"get 编辑框_小尾巴: the settings window is not open")},
      {utf8(u8"set 编辑框_小尾巴 x"), utf8(u8"set 编辑框_小尾巴: the settings window is not open")},
      {utf8(u8"check 选择框_开始转链 on"), utf8(u8"check 选择框_开始转链: the settings window is not open")},
      {utf8(u8"select 列表框_监控群 -1"), utf8(u8"select 列表框_监控群: the settings window is not open")},
      {utf8(u8"click 按钮_保存"), utf8(u8"click 按钮_保存: the settings window is not open")},
      {"log", "log: the settings window is not open"},
  };
  const std::vector<Case> openWindow = {
      {"get no_such_control", "get no_such_control: no such control"},
      {"set no_such_box x", "set no_such_box: no such control"},
      {"check no_such_box on", "check no_such_box: no such control"},
      {"select no_such_list 0", "select no_such_list: no such control"},
      {"click no_such_button", "click no_such_button: no such control"},
      {utf8(u8"set 选择框_开始转链 x"), utf8(u8"set 选择框_开始转链: a check box, not an edit box")},
      {utf8(u8"check 编辑框_小尾巴 on"), utf8(u8"check 编辑框_小尾巴: an edit box, not a check box")},
      {utf8(u8"select 编辑框_小尾巴 0"), utf8(u8"select 编辑框_小尾巴: an edit box, not a list box or a list view")},
      {utf8(u8"click 编辑框_小尾巴"), utf8(u8"click 编辑框_小尾巴: an edit box, not a button")},
      {utf8(u8"select 列表框_监控群 1"), utf8(u8"select 列表框_监控群: bad index 1 (a list box of 1 items: 0 to 0, or -1 to clear)")},
      {utf8(u8"select 列表框_监控群 -2"), utf8(u8"select 列表框_监控群: bad index -2 (a list box of 1 items: 0 to 0, or -1 to clear)")},
      {utf8(u8"select 超级列表框_替换关键词 0"),
       utf8(u8"select 超级列表框_替换关键词: bad index 0 (a list view of 0 rows: it is empty; -1 clears)")},
  };
  std::vector<std::string> lines;
  for (const Case& c : closedWindow) lines.push_back(c.command);
  lines.insert(lines.end(), {"menuA", utf8(u8"set 编辑框_加入监控群 3001"), utf8(u8"click 按钮_加入群")});
  for (const Case& c : openWindow) lines.push_back(c.command);
  // What may be done still works after the failures.
  lines.insert(lines.end(), {utf8(u8"select 列表框_监控群 0"), utf8(u8"select 列表框_监控群 -1")});

  const DevhostRun run = runCommands(lines);
  EXPECT_NE(run.status, 0);
  for (const std::vector<Case>* cases : {&closedWindow, &openWindow}) {
    for (const Case& c : *cases) {
      EXPECT_NE(run.output.find("> " + c.command + "\nerror: " + c.error), std::string::npos)
          << c.command << "\n" << run.output;
    }
  }
  const std::size_t errors = [&] {
    std::size_t count = 0;
    for (std::size_t at = run.output.find("\nerror: "); at != std::string::npos; at = run.output.find("\nerror: ", at + 1))
      ++count;
    return count;
  }();
  EXPECT_EQ(errors, closedWindow.size() + openWindow.size()) << run.output;
}

TEST(Devhost, HelpDocumentsEveryCommand) {
  const DevhostRun run = runDevhost("--help");
  EXPECT_EQ(run.status, 0);
  for (const char* command : {"account ", "group ", "member ", "friend ", "answer ", "groupmsg ", "privatemsg ",
                              "notice ", "joinrequest ", "event ", "exports", "reset", "menuA", "menuB", "appinfo",
                              "initialize ", "set ", "get ", "check ", "select ", "click ", "log", "isopen",
                              "close", "wait ", "echo ", "help", "quit"}) {
    EXPECT_NE(run.output.find("\n  " + std::string(command)), std::string::npos) << command;
  }
  // Every export with every word, named as `event` and the recorded calls name them.
  for (const devhost::ExportDescription& description : devhost::pluginExports()) {
    std::string line = "\n  " + std::string(description.name);
    for (const std::string& parameter : description.parameters) line += " " + parameter;
    EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << line;
  }
}

// `event` reaches every export of the table with all its words (0, or null for a text), whatever its
// signature, and a wrong number of words is refused with the words' names.
TEST(Devhost, EventCallsEveryExportWithAllItsWords) {
  std::vector<std::string> lines;
  for (const devhost::ExportDescription& description : devhost::pluginExports()) {
    std::string line = std::string("event ") + description.name;
    for (const char kind : description.kinds) line += kind == 's' ? " null" : " 0";
    lines.push_back(line);
  }
  lines.push_back("event _eventGroupMsg 1 2");
  const DevhostRun run = runCommands(lines);
  for (const devhost::ExportDescription& description : devhost::pluginExports()) {
    EXPECT_NE(run.output.find("\n" + std::string(description.name) + " -> "), std::string::npos)
        << description.name << "\n" << run.output;
  }
  // The short call is the only one refused.
  const std::size_t refused = run.output.find(
      "\nerror: _eventGroupMsg takes 10 words: robot type word4 word5 group qq text1 message text3 word13");
  EXPECT_NE(refused, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\nerror: "), refused) << run.output;
}

// The pipe mode through which the Windows DLL is tested: every byte of a GBK text passes both ways,
// into the plug-in and back from the window and from the recorded host calls.
TEST(Devhost, ExactModePassesEveryByteOfATextBothWays) {
  ::setenv("TAOKE_DEVHOST", (testing::PluginHost::buildDirectory() + "/devhost").c_str(), 1);
  testing::PluginHost host;
  ::unsetenv("TAOKE_DEVHOST");
  // Quotes, a backslash alone and as the second byte of a GBK character, a tab, a line end, a
  // control byte.
  const std::string text = "\"引号\" \\ \x81\x5c\t\r\n\x01 end";
  host.addLoginAccount(10001);
  host._menuA();
  EXPECT_EQ(host.uiSetText("编辑框_小尾巴", text), 0);
  EXPECT_EQ(host.uiGetText("编辑框_小尾巴"), text);
  EXPECT_EQ(host.uiSetText("编辑框_没有这个框", "x"), -1);

  ASSERT_EQ(host.uiSetCheck("选择框_自动同意入群", true), 0);
  EXPECT_EQ(host._eventRequest_AddGroup(10001, 1, 0, 0, 20001, 5001, nullptr, nullptr, text.c_str()), 0);
  const auto calls = host.takeCalls("TN_setGroupAddRequest");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text("request"), text);
}

}  // namespace
}  // namespace taoke
