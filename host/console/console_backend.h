// What the console needs from the running robot host. The console's own threads call these; the
// host answers from its plug-in thread and its link to OneBot.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "host/console/plugin_ui.h"

namespace taoke::host {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Runs `task` on the plug-in's thread, taking its turn with events and window timers, and
  // returns once it has run. False (task not run) when the host is stopping.
  virtual bool runOnPluginThread(std::function<void(const PluginUi&)> task) = 0;

  // The status panel beside the window, UTF-8 JSON object:
  // {"link":"connected"|"connecting"|"disconnected", "since":<unix seconds>, "robot":<account or 0>,
  //  "sendsWaiting":<n>, "lastErrors":[{"time":<unix seconds>,"text":"..."}...]}
  virtual nlohmann::json status() = 0;
};

}  // namespace taoke::host
