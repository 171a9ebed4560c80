// The loaded plug-in as the robot host drives it: the manifest checked, the start steps (Initialize
// with a fresh authorisation code, _eventStartup, _eventEnable, the settings window opened and its
// load button pressed), events to their exports, and the stop steps. Used on the plug-in's thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "host/console/plugin_ui.h"
#include "onebot_events.h"
#include "plugin/export_types.h"
#include "plugin_library.h"

namespace taoke::host {

class PluginSession {
 public:
  // False with `error` set when the library cannot be loaded, lacks an export the host calls, or
  // its manifest is not a Tarnel plug-in of apiver 2018.
  bool load(const std::string& path, std::string& error);
  void start(std::int32_t authCode);
  void deliver(const PluginEvent& event);
  void stop();

  const PluginUi& ui() const { return ui_; }
  // After the plug-in reported a fatal error it gets no further events.
  void fatal() { fatal_ = true; }
  bool isFatal() const { return fatal_; }

 private:
  devhost::PluginLibrary library_;
  exported::Initialize initialize_ = nullptr;
  exported::_eventStartup startup_ = nullptr;
  exported::_eventExit exit_ = nullptr;
  exported::_eventEnable enable_ = nullptr;
  exported::_eventDisable disable_ = nullptr;
  exported::_menuA menuA_ = nullptr;
  exported::_eventGroupMsg groupMessage_ = nullptr;
  exported::_eventPrivateMsg privateMessage_ = nullptr;
  exported::_eventPushMsgEvent pushNotice_ = nullptr;
  exported::_eventRequest_AddGroup groupRequest_ = nullptr;
  PluginUi ui_;
  bool fatal_ = false;
  bool started_ = false;
};

}  // namespace taoke::host
