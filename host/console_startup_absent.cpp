// A build without the console library: the host runs without a console and says so.
#include "console_startup.h"

namespace taoke::host {

std::unique_ptr<RunningConsole> startConsole(ConsoleBackend&, const Endpoint&, const std::string&, std::string& error) {
  error = "this build has no settings console";
  return nullptr;
}

}  // namespace taoke::host
