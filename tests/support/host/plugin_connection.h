// How PluginHost reaches the plug-in and the recording host library: loaded into the test process
// with dlopen (the default), or inside a development host program that the test drives through its
// standard input and output in exact mode (`devhost --exact`), which is how the same tests run the
// Windows DLL under Wine:
//
//   TAOKE_DEVHOST         the development host program (build/devhost, or devhost.exe); it loads
//                         the plug-in beside it, whose folder is then the plug-in's run directory
//   TAOKE_DEVHOST_RUNNER  the program that runs it, if any (wine)
//
// A development host is started for each PluginHost, so that it sees the environment of that
// moment (TAOKE_CONNECT_TO of the stand-in services), and quits when the PluginHost goes.
// Texts are GBK both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export_calls.h"

namespace taoke::testing {

class PluginConnection {
 public:
  virtual ~PluginConnection() = default;

  // The control functions of the recording host library (tools/devhost/tnoffer_control.h).
  virtual void reset() = 0;
  virtual void addLoginAccount(std::int64_t account) = 0;
  virtual void addGroup(std::int64_t group, const std::string& name) = 0;
  virtual void addMember(std::int64_t group, std::int64_t account, const std::string& nick,
                         const std::string& card) = 0;
  virtual void addFriend(std::int64_t account, const std::string& name) = 0;
  virtual void setAnswer(const std::string& function, const std::string& text) = 0;
  // The calls recorded since the last take, each line ended by "\n".
  virtual std::string takeCalls() = 0;

  // The manifest, and any other export with all its words (as in the export table,
  // devhost::pluginExports()).
  virtual const char* appInfo() = 0;
  virtual std::int32_t callExport(const char* name, const std::vector<devhost::ExportArgument>& arguments) = 0;

  // The settings window's exports.
  virtual std::int32_t uiIsOpen() = 0;
  virtual std::int32_t uiSetText(const std::string& control, const std::string& text) = 0;
  virtual std::string uiGetText(const std::string& control) = 0;
  virtual std::int32_t uiSetCheck(const std::string& control, std::int32_t on) = 0;
  virtual std::int32_t uiSelect(const std::string& control, std::int32_t index) = 0;
  virtual std::int32_t uiClick(const std::string& button) = 0;
  virtual std::int32_t uiPump(std::int32_t milliseconds) = 0;
  virtual std::string uiTakeMessageBoxes() = 0;
  virtual std::int32_t uiClose() = 0;
  virtual std::string uiDescribe() = 0;
};

// The plug-in and libTNOffer.so of `buildDirectory`, loaded once per process.
std::unique_ptr<PluginConnection> connectInProcess(const std::string& buildDirectory);

// A development host started now (`runner` may be empty), its plug-in initialised with `authCode`.
std::unique_ptr<PluginConnection> startDevhost(const std::string& runner, const std::string& program,
                                               std::int32_t authCode);

}  // namespace taoke::testing
