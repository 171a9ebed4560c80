// The robot host at run time: the plug-in on its thread, the OneBot client on the io thread, the
// state file, the plug-in's log lines, and the console.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host_options.h"

namespace taoke::host {

class RobotHost {
 public:
  explicit RobotHost(HostOptions options);
  ~RobotHost();

  // Loads and starts everything; false with `exitStatus` (1) when it cannot run.
  bool start(int& exitStatus);
  // Waits for SIGINT or SIGTERM (Ctrl+C on Windows), then stops within 2 s.
  void runUntilStopped();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace taoke::host
