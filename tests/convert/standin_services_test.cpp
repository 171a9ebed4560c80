// The stand-in services never outlive the program that started them: a test or benchmark that
// dies half-way (an uncaught exception, a failed assertion, a signal) leaves nothing running.
#include "standin_services.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace taoke::test {
namespace {

bool listening(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

struct Started {
  int standinProcess = -1;
  int httpPort = 0;
};

// A program that starts the stand-ins, tells where they are, and waits to be killed.
pid_t startProgramWithStandins(Started& started) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(report[0]);
    const StandinServices services;
    const Started mine{services.processId(), services.httpPort()};
    if (::write(report[1], &mine, sizeof mine) != sizeof mine) std::_Exit(1);
    for (;;) ::pause();
  }
  ::close(report[1]);
  if (program > 0 && ::read(report[0], &started, sizeof started) != sizeof started) started = {};
  ::close(report[0]);
  return program;
}

TEST(StandinServices, EndWithTheProgramThatStartedThemWhenItIsKilled) {
  Started started;
  const pid_t program = startProgramWithStandins(started);
  ASSERT_GT(program, 0);
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  ASSERT_GT(started.standinProcess, 0) << "the program did not start the stand-ins";
  ASSERT_GT(started.httpPort, 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (listening(started.httpPort) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool stillListening = listening(started.httpPort);
  // Whatever the outcome, nothing is left behind.
  if (stillListening) ::kill(started.standinProcess, SIGKILL);
  EXPECT_FALSE(stillListening) << "the stand-ins outlived the program that started them";
}

}  // namespace
}  // namespace taoke::test
