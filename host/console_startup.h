// The settings console beside the host: started on its address with its token, told after every
// piece of plug-in work, stopped with the host.
#pragma once

#include <memory>
#include <string>

#include "host/console/console_backend.h"
#include "host_options.h"

namespace taoke::host {

class RunningConsole {
 public:
  virtual ~RunningConsole() = default;
  virtual void afterPluginWork(const PluginUi& ui) = 0;
  virtual void stop() = 0;
};

// Nothing (with `error` set) when it cannot start.
std::unique_ptr<RunningConsole> startConsole(ConsoleBackend& backend, const Endpoint& where, const std::string& token,
                                             std::string& error);

}  // namespace taoke::host
