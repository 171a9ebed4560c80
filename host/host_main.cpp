// taoke-host: the robot host on OneBot v11.
#include <cstdio>
#include <string>

#include "host_options.h"
#include "robot_host.h"

// Exits with 0 after help or a normal stop, 2 after bad arguments, or the status start sets when
// startup fails.
int main(int argc, char** argv) {
  taoke::host::HostOptions options;
  std::string message;
  // argv + 1 skips the program name.
  switch (taoke::host::parseHostOptions(argc - 1, argv + 1, options, message)) {
    case taoke::host::ParseOutcome::Help:
      std::fputs(taoke::host::hostUsage(), stdout);
      return 0;
    case taoke::host::ParseOutcome::Wrong:
      std::fprintf(stderr, "taoke-host: %s\n%s", message.c_str(), taoke::host::hostUsage());
      return 2;
    case taoke::host::ParseOutcome::Run:
      break;
  }
  taoke::host::RobotHost host(std::move(options));
  int exitStatus = 0;
  if (!host.start(exitStatus)) return exitStatus;
  host.runUntilStopped();
  return 0;
}
