// Events delivered on several threads at once, as a host may deliver them, with the settings window
// driven from those threads too: the plug-in's work takes turns, so no log line, forwarded message
// or reply is lost or garbled, and a thread that calls the plug-in again while it holds the turn (a
// host that calls back into the plug-in during a host call) goes on instead of waiting for itself.
//
// The plug-in library is copied into a folder of this program's own, beside its configuration file,
// and loaded as the host loads it; the recording host library linked into this program answers it.
// The thread that opened the window keeps pumping it while the others run, as the host's window
// thread does: on Windows the others' log lines are messages to that window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_call.h"
#include "plugin/export_types.h"
#include "plugin_library.h"
#include "recording_host.h"
#include "test_files.h"
#include "tnoffer_control.h"
#include "util/gbk_text.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

constexpr std::int32_t kAuthCode = 1234;
constexpr std::int64_t kRobot = 10001;
constexpr std::int64_t kWatchedGroup = 3001;
constexpr int kThreads = 8;
constexpr int kMessagesPerThread = 6;
// After each message a thread types into its own box and reads it back this many times.
constexpr int kEditsPerMessage = 50;

// Every forwarded message goes to 2001 ... 2016, each with its own log line, so the threads' log
// lines come thick and fast.
constexpr int kForwardGroups = 16;

std::vector<std::string> forwardGroups() {
  std::vector<std::string> groups;
  for (int group = 2001; group < 2001 + kForwardGroups; ++group) groups.push_back(std::to_string(group));
  return groups;
}

// Watched group 3001, the forward groups, the tail, the shopping-page keyword 选购 whose short-link
// service refuses at once (nothing listens on port 1), the closing text of replies.
std::string configText() {
  return "[监控群]\r\n监控群号=3001#\r\n"
         "[转发群]\r\n转发群号=" + joinText(forwardGroups(), "#") + "#\r\n"
         "[小尾巴]\r\n附加小尾巴=尾\r\n"
         "[网页搜索]\r\n网页搜索=选购\r\n"
         "[短链]\r\n短链1=http://127.0.0.1:1/?u=\r\n短链2=\r\n"
         "[私聊回复]\r\n找到回复=完\r\n";
}

// Edit boxes that no feature reads or writes: each thread has one of its own to set and read back.
constexpr const char* kOwnBoxes[kThreads] = {"编辑框_被替换", "编辑框_替换为",       "编辑框_加入监控群",
                                             "编辑框_渠道ID", "编辑框_网页搜索地址", "编辑框_pdd",
                                             "编辑框_定时1",  "编辑框_定时2"};

// The plug-in as the host runs it, from a folder of this process's own, loaded once.
class LoadedPlugin {
 public:
  LoadedPlugin() {
    const std::filesystem::path library(TAOKE_PLUGIN_FILE);
    std::filesystem::copy_file(library, folder_.path() / library.filename());
    std::ofstream(folder_.path() / u8"淘客配置.ini", std::ios::binary) << configText();
    std::string error;
    if (!library_.load((folder_.path() / library.filename()).string(), error)) throw std::runtime_error(error);
    function<exported::Initialize>("Initialize")(kAuthCode, 0);
  }

  template <class Function>
  Function function(const char* name) const {
    const auto found = library_.function<Function>(name);
    if (!found) throw std::runtime_error(std::string("the plug-in has no ") + name);
    return found;
  }

  void groupMessage(std::int64_t group, const std::string& text) const {
    function<exported::_eventGroupMsg>("_eventGroupMsg")(kRobot, 1, 0, 0, group, 90001, nullptr, text.c_str(), nullptr, 0);
  }
  // A private message of the host's type 2 from account `qq`, through group `group`.
  void privateMessage(std::int64_t group, std::int64_t qq, const std::string& text) const {
    function<exported::_eventPrivateMsg>("_eventPrivateMsg")(kRobot, 2, 0, 0, group, qq, nullptr, text.c_str(), nullptr, 0);
  }
  void menuA() const { function<exported::_menuA>("_menuA")(); }
  std::int32_t setText(const char* control, const std::string& text) const {
    return function<exported::uiSetText>("uiSetText")(control, text.c_str());
  }
  // Copied at once: the handed-out text lasts until this thread's next ui call.
  std::string text(const char* control) const {
    const char* shown = function<exported::uiGetText>("uiGetText")(control);
    return shown ? shown : "";
  }
  void setCheck(const char* control, bool on) const {
    function<exported::uiSetCheck>("uiSetCheck")(control, on ? 1 : 0);
  }
  std::int32_t click(const char* button) const {
    return function<exported::uiClick>("uiClick")(button);
  }
  void pump(std::int32_t milliseconds) const { function<exported::uiPump>("uiPump")(milliseconds); }
  void close() const { function<exported::uiClose>("uiClose")(); }

 private:
  testing::TempDir folder_;
  devhost::PluginLibrary library_;
};

class ConcurrentEventsTest : public RecordingHostTest {
 protected:
  static void SetUpTestSuite() {
    RecordingHostTest::SetUpTestSuite();
    plugin_ = new LoadedPlugin;
  }
  static void TearDownTestSuite() {
    delete plugin_;
    plugin_ = nullptr;
  }

  // The window opened on this thread and loaded from the file (the clock runs from then on), the
  // conversion and the shopping-page reply on, the log empty.
  void SetUp() override {
    RecordingHostTest::SetUp();
    tnofferAddLoginAccount(kRobot);
    plugin().menuA();
    plugin().click("按钮_载入");
    plugin().setCheck("选择框_开始转链", true);
    plugin().setCheck("选择框_网页搜索词", true);
    plugin().setText("编辑框_日志", "");
    takeCalls();
  }

  void TearDown() override {
    tnofferSetCallListener(nullptr, nullptr);
    plugin().close();
  }

  static const LoadedPlugin& plugin() { return *plugin_; }

 private:
  static inline LoadedPlugin* plugin_ = nullptr;
};

std::string groupText(int thread, int message) {
  return "第" + std::to_string(thread) + "-" + std::to_string(message) + "条$5";
}

std::string productWords(int thread, int message) {
  return "手机" + std::to_string(thread) + "-" + std::to_string(message);
}

bool isGroupMessage(int thread, int message) { return (thread + message) % 2 == 0; }

// The log's lines by how often each occurs; every log text of the plug-in ends with its line end.
std::map<std::string, int> lineCounts(const std::string& log) {
  std::map<std::string, int> counts;
  for (const std::string& line : splitText(log, "\r\n")) ++counts[line];
  return counts;
}

// What reached the host, each as "function number text": forwarded messages by their group and
// text, private replies by the account they answer and the words they found a page for.
std::vector<std::string> sentMessages(const std::vector<testing::HostCall>& calls) {
  std::vector<std::string> sent;
  for (const testing::HostCall& call : calls) {
    if (call.function == "TN_sendGroupMsg")
      sent.push_back(call.function + " " + std::to_string(call.number("group")) + " " + call.text("text"));
    if (call.function == "TN_sendGroupTmpMsg") {
      const std::string reply = call.text("text");
      sent.push_back(call.function + " " + std::to_string(call.number("qq")) + " " +
                     textBetween(reply, "为您找到\r\n", "的选购页面"));
    }
  }
  std::sort(sent.begin(), sent.end());
  return sent;
}

// Ends the process when the plug-in has not returned in time: a thread that waits for ever (for
// itself, or for a window thread that no longer answers) must not hang the test.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "the plug-in did not return within %d s: a thread waits for ever\n",
                         static_cast<int>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

TEST_F(ConcurrentEventsTest, EveryThreadsMessagesAndLogLinesArriveWhole) {
  std::atomic<int> finished{0};
  std::vector<std::string> ownBoxReadings[kThreads];
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int message = 0; message < kMessagesPerThread; ++message) {
        if (isGroupMessage(thread, message))
          plugin().groupMessage(kWatchedGroup, groupText(thread, message));
        else
          plugin().privateMessage(kWatchedGroup, 5000 + thread, "选购" + productWords(thread, message));
        for (int edit = 0; edit < kEditsPerMessage; ++edit) {
          plugin().setText(kOwnBoxes[thread], productWords(thread, edit));
          ownBoxReadings[thread].push_back(plugin().text(kOwnBoxes[thread]));
        }
      }
      ++finished;
    });
  }
  {
    // The window's thread keeps its messages and timers going until every other thread is done.
    const Watchdog watchdog(std::chrono::seconds(300));
    while (finished < kThreads) plugin().pump(20);
    for (std::thread& thread : threads) thread.join();
  }

  std::map<std::string, int> expectedLines;
  std::vector<std::string> expectedSent;
  for (int thread = 0; thread < kThreads; ++thread) {
    std::vector<std::string> expectedReadings;
    for (int message = 0; message < kMessagesPerThread; ++message) {
      for (int edit = 0; edit < kEditsPerMessage; ++edit) expectedReadings.push_back(productWords(thread, edit));
      if (isGroupMessage(thread, message)) {
        for (const std::string& group : forwardGroups()) {
          ++expectedLines["发送成功" + group];
          expectedSent.push_back("TN_sendGroupMsg " + group + " " + groupText(thread, message) + "\r\n尾");
        }
      } else {
        ++expectedLines["发现私聊选购消息"];
        expectedSent.push_back("TN_sendGroupTmpMsg " + std::to_string(5000 + thread) + " " +
                               productWords(thread, message));
      }
    }
    EXPECT_EQ(ownBoxReadings[thread], expectedReadings) << "thread " << thread;
  }
  std::sort(expectedSent.begin(), expectedSent.end());
  EXPECT_EQ(lineCounts(plugin().text("编辑框_日志")), expectedLines);
  EXPECT_EQ(sentMessages(takeCalls()), expectedSent);
}

// The host calls back into the plug-in while a group message's handler is inside a host call: the
// operator adds a watched group through the window, and reads what was typed.
struct CallbackState {
  const LoadedPlugin* plugin;
  bool called = false;
  std::string typed;
};

void addWatchedGroupOnFirstSend(const char* line, void* context) {
  auto& state = *static_cast<CallbackState*>(context);
  if (state.called || std::string(line).rfind("TN_sendGroupMsg", 0) != 0) return;
  state.called = true;
  state.plugin->setText("编辑框_加入监控群", "3002");
  state.typed = state.plugin->text("编辑框_加入监控群");
  state.plugin->click("按钮_加入群");
}

TEST_F(ConcurrentEventsTest, TheThreadHoldingTheTurnCallsInAgain) {
  CallbackState state{&plugin(), false, ""};
  tnofferSetCallListener(addWatchedGroupOnFirstSend, &state);
  {
    const Watchdog watchdog(std::chrono::seconds(60));
    plugin().groupMessage(kWatchedGroup, "价格$5");
  }
  EXPECT_TRUE(state.called);
  EXPECT_EQ(state.typed, "3002");
  EXPECT_EQ(plugin().text("列表框_监控群"), "3002\r\n3001");
  std::map<std::string, int> expectedLines;
  for (const std::string& group : forwardGroups()) expectedLines["发送成功" + group] = 1;
  EXPECT_EQ(lineCounts(plugin().text("编辑框_日志")), expectedLines);
}

}  // namespace
}  // namespace taoke
