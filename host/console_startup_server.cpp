// The console served by the console library.
#include "console_startup.h"

#include "host/console/console_server.h"

namespace taoke::host {
namespace {

// Adapts ConsoleServer to RunningConsole. start stays off the interface so that startConsole can
// check it before handing the object out.
class ServedConsole : public RunningConsole {
 public:
  ServedConsole(ConsoleBackend& backend, ConsoleOptions options) : server_(backend, std::move(options)) {}
  bool start(std::string& error) { return server_.start(error); }
  void afterPluginWork(const PluginUi& ui) override { server_.afterPluginWork(ui); }
  void stop() override { server_.stop(); }

 private:
  ConsoleServer server_;
};

}  // namespace

std::unique_ptr<RunningConsole> startConsole(ConsoleBackend& backend, const Endpoint& where, const std::string& token,
                                             std::string& error) {
  auto console = std::make_unique<ServedConsole>(backend, ConsoleOptions{where.host, where.port, token});
  // When start fails, the server is destroyed here, error keeps the server's reason, and the
  // caller gets null.
  if (!console->start(error)) return nullptr;
  return console;
}

}  // namespace taoke::host
