// The console's JSON API on top of the host: the window with its values, the operator's actions
// done on the plug-in's thread, and the host's status. Runs on the console's worker thread, one
// request at a time, so the operator's actions reach the plug-in in the order they were made.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/console/console_backend.h"
#include "host/console/window_state.h"

namespace taoke::host {

struct ApiAnswer {
  unsigned status = 200;
  nlohmann::ordered_json body;
};

class ConsoleApi {
 public:
  // `recordWork` is the server's afterPluginWork: called on the plug-in's thread after a task.
  ConsoleApi(ConsoleBackend& backend, WindowState& state, std::function<void(const PluginUi&)> recordWork);

  // GET /api/window: read afresh on the plug-in's thread.
  ApiAnswer window();

  // POST /api/set-text, set-check, select, click (`action` is the part after /api/).
  ApiAnswer act(std::string_view action, std::string_view body);

  // GET /api/status.
  ApiAnswer status();

  static bool isAction(std::string_view action);

 private:
  ConsoleBackend& backend_;
  WindowState& state_;
  std::function<void(const PluginUi&)> recordWork_;
};

}  // namespace taoke::host
