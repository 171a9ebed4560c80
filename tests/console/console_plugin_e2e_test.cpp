// The console server with the real plug-in: build/libtaoke.so loaded as the host loads it
// (tests/support/host), its window exports called on a plug-in thread that takes turns with the
// console's tasks and the window's timers, as the robot host runs them.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "console_client.h"
#include "host/console/console_server.h"
#include "plugin_host.h"
#include "plugin_thread.h"
#include "plugin_ui_lookup.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

using ::testing::AnyOf;
using testing::ConsoleAnswer;
using testing::consoleRequest;
using testing::PluginHost;
using Json = nlohmann::json;

// This token is the one the server checks in Bearer lines and in its cookie.
const std::string kToken = "console-e2e";

// The ui exports of the plug-in that PluginHost has loaded into this process.
PluginUi loadedPluginUi() {
  // RTLD_NOLOAD only finds a library that is already mapped, so the exports belong to the copy
  // PluginHost loaded; the call throws if that load has not happened.
  void* plugin = dlopen((PluginHost::buildDirectory() + "/libtaoke.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!plugin) throw std::runtime_error("the plug-in is not loaded");
  return testing::lookUpPluginUi([&](const char* name) { return dlsym(plugin, name); });
}

class ConsoleWithPlugin : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before any fixture, so every test shares the same run
  // directory.
  static void SetUpTestSuite() { PluginHost::useOwnRunDirectory(); }

  // The plug-in thread's after-work callback reads `serving`, which stays null until the server
  // has started, so work done before then never reaches a half-built server.
  ConsoleWithPlugin() {
    plugin = std::make_unique<testing::PluginThread>(loadedPluginUi(), [this](const PluginUi& ui) {
      if (ConsoleServer* server = serving.load()) server->afterPluginWork(ui);
    });
    // runOnPluginThread returns after the work has run, as pluginText relies on. _menuA therefore
    // runs on the plug-in thread before the server exists.
    plugin->runOnPluginThread([&](const PluginUi&) { host._menuA(); });
    // Port 0 lets the system choose a free port, which port() reports for `base`.
    server = std::make_unique<ConsoleServer>(*plugin, ConsoleOptions{"127.0.0.1", 0, kToken});
    std::string error;
    if (!server->start(error)) ADD_FAILURE() << error;
    serving = server.get();
    base = "http://127.0.0.1:" + std::to_string(server->port());
  }
  // Order matters. Stopping the server first ends its connections. Clearing `serving` keeps the
  // plug-in thread's callback away from the server, which member destruction frees before
  // `plugin`. Only then is the plug-in thread stopped.
  ~ConsoleWithPlugin() override {
    server->stop();
    serving = nullptr;
    plugin->stop();
  }

  Json get(const std::string& path) {
    const ConsoleAnswer answer = consoleRequest("GET", base + path, "", {"Authorization: Bearer " + kToken});
    EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
    // With exceptions off, a body that is not JSON parses to a discarded value rather than
    // throwing, and the status check above has already reported the failure.
    return Json::parse(answer.body, nullptr, false);
  }
  long post(const std::string& action, const Json& body) {
    // Only the status is returned; the bearer line alone authorises, since no Origin is sent.
    return consoleRequest("POST", base + "/api/" + action, body.dump(), {"Authorization: Bearer " + kToken}).status;
  }
  // What the plug-in's own export shows, as UTF-8.
  std::string pluginText(const std::string& control) {
    std::string text;
    // The name is turned into GBK for the export, and the text comes back as uiGetText gives it.
    // Callers compare it with GBK texts or pass it through gbkToUtf8.
    plugin->runOnPluginThread([&](const PluginUi&) { text = host.uiGetText(utf8ToGbk(control)); });
    return text;
  }
  // Waits for changes after `version` until `wanted` holds for one of them; false after `ms`.
  bool changesUntil(std::uint64_t version, int ms, const std::function<bool(const Json&)>& wanted) {
    // Each get is a long poll, so one loop pass can outlast the deadline by up to one poll's wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      const Json changes = get("/api/changes?since=" + std::to_string(version));
      if (wanted(changes)) return true;
      // Moving the version on makes the next poll wait only for changes newer than the ones just
      // seen.
      version = changes["version"];
    }
    return false;
  }

  PluginHost host;
  std::atomic<ConsoleServer*> serving{nullptr};
  std::unique_ptr<testing::PluginThread> plugin;
  std::unique_ptr<ConsoleServer> server;
  std::string base;
};

// Every control the plug-in describes comes with the value its own exports show.
TEST_F(ConsoleWithPlugin, WindowHasEveryDescribedControlWithThePluginsValue) {
  const Json window = get("/api/window");
  std::string described;
  plugin->runOnPluginThread([&](const PluginUi& ui) { described = ui.describe(); });
  // Each described control must appear once in the window's answer, no more and no fewer.
  ASSERT_EQ(window["controls"].size(), Json::parse(described)["controls"].size());
  for (const Json& control : window["controls"]) {
    const std::string name = control["name"];
    const std::string kind = control["kind"];
    SCOPED_TRACE(name + " (" + kind + ")");
    // Unnamed controls and containers carry no value.
    if (name.empty() || kind == "panel" || kind == "tabs" || kind == "page") {
      EXPECT_FALSE(control.contains("value"));
    } else if (kind == "check") {
      // A freshly loaded plug-in has every check box off and every list and table empty.
      EXPECT_EQ(control["value"], false);
    } else if (kind == "list" || kind == "table") {
      EXPECT_EQ(control["value"], Json::array());
    } else {
      // Every other kind shows the plug-in's own text, converted to UTF-8 as the console serves
      // it.
      EXPECT_EQ(control["value"], gbkToUtf8(pluginText(name)));
    }
  }
}

TEST_F(ConsoleWithPlugin, TextBeyondGbkReachesThePluginEscapedAndComesBackWhole) {
  // The emoji is outside GBK, so the console hands it to the plug-in as the entity "&#x1F389;".
  ASSERT_EQ(post("set-text", {{"control", "编辑框_小尾巴"}, {"text", "尾巴🎉\r\n第二行"}}), 200);
  EXPECT_EQ(pluginText("编辑框_小尾巴"), utf8ToGbk("尾巴&#x1F389;\r\n第二行"));
  const Json window = get("/api/window");
  for (const Json& control : window["controls"]) {
    if (control["name"] != "编辑框_小尾巴") continue;
    // The window's answer turns the entity back into the emoji, so the console sees what it sent.
    EXPECT_EQ(control["value"], "尾巴🎉\r\n第二行");
  }
}

TEST_F(ConsoleWithPlugin, ListButtonsChangeTheListThroughTheConsole) {
  const std::uint64_t version = get("/api/window")["version"];
  // Each pass types a group number into the edit box and clicks the add button.
  for (const char* group : {"111", "222"}) {
    ASSERT_EQ(post("set-text", {{"control", "编辑框_加入监控群"}, {"text", group}}), 200);
    ASSERT_EQ(post("click", {{"control", "按钮_加入群"}}), 200);
  }
  const Json changes = get("/api/changes?since=" + std::to_string(version));
  std::map<std::string, Json> changed;
  for (const Json& control : changes["controls"]) changed[control["name"]] = control["value"];
  // The newest group comes first in the list.
  EXPECT_EQ(changed["列表框_监控群"], Json::array({"222", "111"}));
  // Index 0 is "222", the last one added, so deleting it leaves only "111".
  ASSERT_EQ(post("select", {{"control", "列表框_监控群"}, {"index", 0}}), 200);
  ASSERT_EQ(post("click", {{"control", "按钮_删除群"}}), 200);
  const Json window = get("/api/window");
  for (const Json& control : window["controls"]) {
    if (control["name"] != "列表框_监控群") continue;
    EXPECT_EQ(control["value"], Json::array({"111"}));
  }
}

TEST_F(ConsoleWithPlugin, ConnectButtonsMessageBoxComesWithTheChanges) {
  const std::uint64_t version = get("/api/window")["version"];
  // The button tries a real connection, so the box says either success or failure; only its title
  // and its being a single box are fixed.
  ASSERT_EQ(post("click", {{"control", "按钮_连接可爱猫"}}), 200);
  const Json boxes = get("/api/changes?since=" + std::to_string(version))["messageBoxes"];
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["title"], "Tarnel转链");
  EXPECT_THAT(boxes[0]["text"].get<std::string>(), AnyOf("连接成功", "连接失败"));
}

// The clock runs on the window's timers, which the plug-in thread pumps between tasks: each tick
// reaches a waiting console.
TEST_F(ConsoleWithPlugin, ClockTicksReachTheConsoleBetweenTasks) {
  const std::uint64_t version = get("/api/window")["version"];
  // The clock only appears after this button has been clicked.
  ASSERT_EQ(post("click", {{"control", "按钮_载入"}}), 200);
  std::set<std::string> clockTexts;
  EXPECT_TRUE(changesUntil(version, 4000, [&](const Json& changes) {
    for (const Json& control : changes["controls"])
      if (control["name"] == "声明") clockTexts.insert(control["value"].get<std::string>());
    // Two different texts prove that at least one tick came after the first reading, carried by
    // the timers pumped between tasks.
    return clockTexts.size() >= 2;
  }));
}

}  // namespace
}  // namespace taoke::host
