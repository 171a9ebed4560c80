// The TCP client against a listener of the test's own on 127.0.0.1.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>

#include <string>

#include "settings/tcp_client.h"

namespace taoke {
namespace {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket socket) { ::closesocket(socket); }
// The listener's own use of Winsock, whatever the client does.
void startSockets() {
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  ASSERT_EQ(started, 0);
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket socket) { ::close(socket); }
void startSockets() {}
#endif

class Listener {
 public:
  Listener() {
    startSockets();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 1);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (peer_ != kNoSocket) closeSocket(peer_);
    if (fd_ != kNoSocket) closeSocket(fd_);
  }
  std::uint16_t port() const { return port_; }
  void accept() { peer_ = ::accept(fd_, nullptr, nullptr); }
  std::string receive(std::size_t bytes) {
    std::string got;
    while (got.size() < bytes) {
      char buffer[256];
      const int n = static_cast<int>(::recv(peer_, buffer, sizeof buffer, 0));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void hangUp() {
    closeSocket(peer_);
    peer_ = kNoSocket;
  }
  void stopListening() {
    closeSocket(fd_);
    fd_ = kNoSocket;
  }

 private:
  Socket fd_ = kNoSocket;
  Socket peer_ = kNoSocket;
  std::uint16_t port_ = 0;
};

TEST(TcpClient, SendsTheBytesAsTheyAre) {
  Listener listener;
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", listener.port()));
  listener.accept();
  client.send("早安\r\n");
  EXPECT_EQ(listener.receive(6), "早安\r\n");
}

TEST(TcpClient, ConnectWithoutListenerFails) {
  std::uint16_t port = 0;
  {
    Listener closed;
    port = closed.port();
  }
  TcpClient client;
  EXPECT_FALSE(client.connect("127.0.0.1", port));
  EXPECT_FALSE(client.connected());
  client.send("nothing");
}

// Writing to a closed connection would raise SIGPIPE and end the host's process.
TEST(TcpClient, PeerThatHasGoneAwayMakesSendsDoNothing) {
  Listener listener;
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", listener.port()));
  listener.accept();
  listener.hangUp();
  listener.stopListening();
  for (int i = 0; i < 5; ++i) client.send(std::string(100000, 'x'));
  EXPECT_FALSE(client.connected());
}

}  // namespace
}  // namespace taoke
