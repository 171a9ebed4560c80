// PluginHost: the plug-in as the robot host runs it, for end-to-end tests. It loads the development
// host library build/libTNOffer.so and the plug-in build/libtaoke.so with dlopen (from the
// TAOKE_BUILD_DIR directory, else the current directory, which is the build directory when ctest
// runs the tests), points the plug-in at that host library, reads the manifest and calls Initialize.
// With TAOKE_DEVHOST set it drives that development host program instead, with the plug-in beside
// it (the Windows DLL under Wine: see plugin_connection.h); the tests read the same either way.
//
//   PluginHost host;                                   // loaded and initialised, authorisation code kAuthCode
//   host.addLoginAccount(10001);                       // what TN_getLoginQQList answers
//   host.addGroup(20001, "测试群");                     // what TN_getGroupList answers
//   host._menuA();                                     // opens the headless settings window
//   host.uiSetCheck("选择框_开始转链", 1);
//   host.groupMessage(10001, 20001, "hello");
//   for (const HostCall& call : host.takeCalls("TN_sendGroupMsg"))
//     EXPECT_EQ(call.text("text"), "...");
//
// Texts are GBK std::strings both ways, as the plug-in sees them. Each recorded host call carries
// every argument by its parameter name (authCode, robot, group, qq, text, ...; see
// plugin/host_functions.h for the names of every function).
//
// Loaded in process, the two libraries stay loaded for the whole test process (a plug-in library is
// never unloaded while its host runs); a development host program lives as long as its PluginHost.
// Each PluginHost forgets the host's data and the recorded calls when it is made, and closes the
// settings window when it goes, so tests do not see each other's state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host_call.h"
#include "plugin/plugin_export_table.h"

// The exports PluginHost calls through its connection, from the export table: Initialize, the menu
// entries and the events (AppInfo and the ui functions have methods of their own).
#define TAOKE_PLUGIN_HOST_CALL(name, Result, parameters, arguments, role, ...) \
  TAOKE_PLUGIN_HOST_CALL_##role(name, parameters, arguments)
#define TAOKE_PLUGIN_HOST_CALL_start(name, parameters, arguments) TAOKE_PLUGIN_HOST_METHOD(name, parameters, arguments)
#define TAOKE_PLUGIN_HOST_CALL_menu(name, parameters, arguments) TAOKE_PLUGIN_HOST_METHOD(name, parameters, arguments)
#define TAOKE_PLUGIN_HOST_CALL_event(name, parameters, arguments) TAOKE_PLUGIN_HOST_METHOD(name, parameters, arguments)
#define TAOKE_PLUGIN_HOST_CALL_manifest(...)
#define TAOKE_PLUGIN_HOST_CALL_window(...)

namespace taoke::testing {

class PluginConnection;

inline constexpr std::int32_t kAuthCode = 1234;

class PluginHost {
 public:
  explicit PluginHost(std::int32_t authCode = kAuthCode);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The host's data, answered by the list functions.
  void addLoginAccount(std::int64_t account);
  void addGroup(std::int64_t group, const std::string& name);
  void addMember(std::int64_t group, std::int64_t account, const std::string& nick, const std::string& card);
  void addFriend(std::int64_t account, const std::string& name);
  // A fixed answer of a text function ("TN_getGroupList", ...), also to give a malformed one.
  void setAnswer(const std::string& function, const std::string& text);

  // Host calls made since the last take, in order; the filtered form drops other functions' calls.
  std::vector<HostCall> takeCalls();
  std::vector<HostCall> takeCalls(std::string_view function);

  // The manifest, as AppInfo hands it out.
  const char* AppInfo();
  // Every other export of the host's interface, one method each from the export table, named and
  // with words named as there (texts may be null): host._eventGroupMsg(robot, type, word4, word5,
  // group, qq, text1, message, text3, word13).
#define TAOKE_PLUGIN_HOST_METHOD(name, parameters, arguments) std::int32_t name parameters;
  TAOKE_PLUGIN_EXPORTS(TAOKE_PLUGIN_HOST_CALL)
#undef TAOKE_PLUGIN_HOST_METHOD

  // Shorthands for the common events: the words the handlers do not read are 0 / null.
  std::int32_t groupMessage(std::int64_t robot, std::int64_t group, const std::string& message);
  std::int32_t privateMessage(std::int64_t robot, std::int32_t type, std::int64_t group, std::int64_t qq,
                              const std::string& message);

  // The headless settings window's exports (texts GBK, control names as in the window).
  bool uiIsOpen();
  std::int32_t uiSetText(const std::string& control, const std::string& text);
  std::string uiGetText(const std::string& control);
  std::int32_t uiSetCheck(const std::string& control, bool on);
  std::int32_t uiSelect(const std::string& control, std::int32_t index);
  std::int32_t uiClick(const std::string& button);
  std::int32_t uiPump(std::int32_t milliseconds);
  // Message boxes shown since the last take, each "title\ttext".
  std::vector<std::string> uiTakeMessageBoxes();
  std::int32_t uiClose();
  // The window as data: UTF-8 JSON.
  std::string uiDescribe();

  // Where the libraries are loaded from: TAOKE_BUILD_DIR, else the build directory.
  static std::string buildDirectory();

  // The folder of the plug-in that the tests drive, where its configuration file lives: the run
  // directory of this process (below).
  static std::string pluginDirectory();
  // The plug-in's configuration file 淘客配置.ini as it is named on disk.
  static std::filesystem::path configFile();

  // Every test process runs the plug-in from a fresh directory of its own, so that the
  // configuration file beside the plug-in belongs to that test alone, even when tests run side by
  // side; the first PluginHost makes it, the directory goes when the process ends. It holds copies
  // of libtaoke.so and a host library (by default libTNOffer.so; given as a file name in the build
  // directory's tests/ folder, it is copied under the name libTNOffer.so), or of the development
  // host under TAOKE_DEVHOST with the libraries beside it. Call before the first PluginHost to name
  // another host library. Returns the directory.
  static std::string useOwnRunDirectory(const std::string& testHostLibrary = "");

 private:
  std::unique_ptr<PluginConnection> connection_;
};

}  // namespace taoke::testing
