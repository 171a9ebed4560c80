/*
 * Reruns one test case of this same program in a child process with libfaketime preloaded, and
 * reports whether it passed there. passesUnderFakedClock builds the child's environment from this
 * process's own, adds the preload, the child marker and the caller's settings, then spawns and
 * waits. The child finds the marker through underFakedClock and runs the case body itself instead
 * of asking for another rerun.
 */
#include "faked_clock.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace taoke::testing {
namespace {

constexpr const char* kChildMark = "TAOKE_UNDER_FAKED_CLOCK=1";

}  // namespace

bool underFakedClock() { return std::getenv("TAOKE_UNDER_FAKED_CLOCK") != nullptr; }

bool passesUnderFakedClock(const std::string& caseName, const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string("LD_PRELOAD=") + TAOKE_LIBFAKETIME);
  environment.push_back(kChildMark);
  environment.insert(environment.end(), settings.begin(), settings.end());
  std::vector<char*> environmentPointers;
  // These pointers point into the strings of environment, so that vector must stay alive and
  // unchanged until posix_spawn has returned.
  for (std::string& entry : environment) environmentPointers.push_back(entry.data());
  environmentPointers.push_back(nullptr);

  // On Linux /proc/self/exe names the running binary, so the child is this test program, limited
  // by --gtest_filter to the one case.
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + caseName;
  char* arguments[] = {program.data(), filter.data(), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environmentPointers.data()) != 0) return false;
  int status = 0;
  // waitpid is called again until it reports the child, so an interrupted wait does not leave
  // status unread.
  while (waitpid(child, &status, 0) < 0) {
  }
  // Passing means a normal exit with code 0; a child killed by a signal counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace taoke::testing
