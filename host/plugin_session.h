// The loaded plug-in as the robot host drives it: the manifest checked, the start steps (Initialize
// with a fresh authorisation code, _eventStartup, _eventEnable, the settings window opened and its
// load button pressed), events to their exports, and the stop steps. Used on the plug-in's thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "host/console/plugin_ui.h"
#include "onebot_events.h"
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
  using Simple = std::int32_t(TAOKE_CALL*)();
  using Initialize = std::int32_t(TAOKE_CALL*)(std::int32_t, std::int32_t);
  using Message = std::int32_t(TAOKE_CALL*)(std::int64_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t,
                                            std::int64_t, const char*, const char*, const char*, std::int32_t);
  using Push = std::int32_t(TAOKE_CALL*)(std::int64_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t,
                                         std::int64_t, std::int64_t, const char*, const char*, std::int32_t);
  using AddGroup = std::int32_t(TAOKE_CALL*)(std::int64_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t,
                                             std::int64_t, const char*, const char*, const char*);

  devhost::PluginLibrary library_;
  Initialize initialize_ = nullptr;
  Simple startup_ = nullptr, exit_ = nullptr, enable_ = nullptr, disable_ = nullptr, menuA_ = nullptr;
  Message groupMessage_ = nullptr, privateMessage_ = nullptr;
  Push pushNotice_ = nullptr;
  AddGroup groupRequest_ = nullptr;
  PluginUi ui_;
  bool fatal_ = false;
  bool started_ = false;
};

}  // namespace taoke::host
