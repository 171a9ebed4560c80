// The settings console: the settings window served as a web page with its JSON API, on its own
// threads. One thread serves the connections; one worker does the API's requests in order, each
// handing its work to the plug-in's thread through the backend.
//
//   ConsoleServer console(backend, {"127.0.0.1", 8780, token});
//   std::string error;
//   if (!console.start(error)) ...;
//   // on the plug-in's thread, after every event, console task and slice of timer pumping:
//   console.afterPluginWork(ui);
//   ...
//   console.stop();   // before the plug-in's thread stops taking tasks
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/console/console_backend.h"
#include "host/console/plugin_ui.h"

namespace taoke::host {

struct ConsoleOptions {
  std::string address;
  std::uint16_t port;
  std::string token;
};

class ConsoleServer {
 public:
  ConsoleServer(ConsoleBackend& backend, ConsoleOptions options);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Binds and serves on its own threads; false with `error` set when the address cannot be used.
  // A server serves once: after stop() it is not started again.
  bool start(std::string& error);

  // Returns after its threads ended. Called again, or without start, it does nothing.
  void stop();

  // Called by the host on the plug-in's thread after every piece of plug-in work (an event, a
  // console task, a slice of window-timer pumping): reads the controls' values and takes the
  // message boxes, and wakes /api/changes waiters when something changed.
  void afterPluginWork(const PluginUi& ui);

  // The port it listens on once started (the one chosen by the system when options.port was 0).
  std::uint16_t port() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace taoke::host
