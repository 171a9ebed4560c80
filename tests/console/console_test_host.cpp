// console_test_host: the settings console served with the real plug-in, for the browser tests
// until they drive the robot host itself. It loads the plug-in with the recording host library,
// runs it on a plug-in thread as the robot host does (start events, the window opened and its load
// button pressed, timers pumped between tasks) and serves the console.
//
//   console_test_host --plugin DIR/libtaoke.so --token TOKEN [--port N]
//
// Prints "console: http://127.0.0.1:PORT/" once it serves, then every host call the plug-in makes
// as "host> " and the recorded line (UTF-8). Reads commands from standard input (UTF-8), each
// answered by "ok" or "error: ...":
//   account QQ                   a login account of the robot
//   group GROUP NAME             a group that the host's group list holds
//   groupmsg ROBOT GROUP TEXT    a group message (TEXT is the rest of the line; \n stands for a line break)
// It ends at the end of its input or on SIGTERM.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "host/console/console_server.h"
#include "plugin/export_abi.h"
#include "plugin_library.h"
#include "plugin_thread.h"
#include "plugin_ui_lookup.h"
#include "tnoffer_control.h"
#include "util/charset.h"
#include "util/gbk_text.h"

namespace {

std::mutex printing;

void printLine(const std::string& line) {
  std::lock_guard lock(printing);
  std::cout << line << "\n" << std::flush;
}

void printHostCall(const char* line, void*) { printLine("host> " + taoke::gbkToUtf8(line)); }

std::string hostLibraryPath() {
  Dl_info info{};
  dladdr(reinterpret_cast<const void*>(&tnofferReset), &info);
  return info.dli_fname ? info.dli_fname : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath;
  std::string token;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--plugin") pluginPath = argv[i + 1];
    if (option == "--token") token = argv[i + 1];
    if (option == "--port") port = std::atoi(argv[i + 1]);
  }
  if (pluginPath.empty() || token.empty()) {
    std::cerr << "usage: console_test_host --plugin PATH --token TOKEN [--port N]\n";
    return 2;
  }

  // The plug-in must reach this very host library, whose calls are printed.
  setenv("TNOFFER_LIBRARY", hostLibraryPath().c_str(), 1);
  tnofferSetCallListener(printHostCall, nullptr);
  taoke::devhost::PluginLibrary plugin;
  std::string error;
  if (!plugin.load(pluginPath, error)) {
    std::cerr << "console_test_host: " << error << "\n";
    return 1;
  }
  const taoke::host::PluginUi ui = taoke::testing::lookUpPluginUi([&](const char* name) { return plugin.find(name); });

  taoke::host::ConsoleServer* serving = nullptr;
  std::mutex servingMutex;
  taoke::testing::PluginThread pluginThread(ui, [&](const taoke::host::PluginUi& ui) {
    std::lock_guard lock(servingMutex);
    if (serving) serving->afterPluginWork(ui);
  });
  using Event = std::int32_t(TAOKE_CALL*)();
  pluginThread.runOnPluginThread([&](const taoke::host::PluginUi& ui) {
    plugin.function<std::int32_t(TAOKE_CALL*)(std::int32_t, std::int32_t)>("Initialize")(1234, 0);
    plugin.function<Event>("_eventStartup")();
    plugin.function<Event>("_eventEnable")();
    plugin.function<Event>("_menuA")();
    ui.click(taoke::utf8ToGbk("按钮_载入").c_str());
  });

  taoke::host::ConsoleServer console(pluginThread, {"127.0.0.1", static_cast<std::uint16_t>(port), token});
  if (!console.start(error)) {
    std::cerr << "console_test_host: " << error << "\n";
    return 1;
  }
  {
    std::lock_guard lock(servingMutex);
    serving = &console;
  }
  printLine("console: http://127.0.0.1:" + std::to_string(console.port()) + "/");

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    bool done = true;
    if (command == "account") {
      std::int64_t account = 0;
      words >> account;
      pluginThread.runOnPluginThread([&](const taoke::host::PluginUi&) { tnofferAddLoginAccount(account); });
    } else if (command == "group") {
      std::int64_t group = 0;
      std::string name;
      words >> group >> std::ws;
      std::getline(words, name);
      pluginThread.runOnPluginThread(
          [&](const taoke::host::PluginUi&) { tnofferAddGroup(group, taoke::utf8ToGbk(name).c_str()); });
    } else if (command == "groupmsg") {
      std::int64_t robot = 0;
      std::int64_t group = 0;
      std::string text;
      words >> robot >> group >> std::ws;
      std::getline(words, text);
      const std::string message = taoke::utf8ToGbk(taoke::replaceAll(text, "\\n", "\r\n"));
      using GroupMessage =
          std::int32_t(TAOKE_CALL*)(std::int64_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t, std::int64_t,
                                    const char*, const char*, const char*, std::int32_t);
      pluginThread.runOnPluginThread([&](const taoke::host::PluginUi&) {
        plugin.function<GroupMessage>("_eventGroupMsg")(robot, 1, 0, 0, group, 20002, "", message.c_str(), "", 0);
      });
    } else {
      done = false;
    }
    printLine(done ? "ok" : "error: unknown command " + command);
  }
  {
    std::lock_guard lock(servingMutex);
    serving = nullptr;
  }
  console.stop();
  pluginThread.stop();
  return 0;
}
